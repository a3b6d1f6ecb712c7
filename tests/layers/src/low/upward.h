// Reaches up to the layer above.
#pragma once

#include "high/top.h"
