// Builds on the layer below, as it may.
#pragma once

#include "low/fine.h"
