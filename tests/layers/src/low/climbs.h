// Climbs out of its folder by a relative path.
#pragma once

#include "../high/top.h"
