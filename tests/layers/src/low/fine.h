// Below everything: may include only its own folder.
#pragma once

#include "low/sound.h"
