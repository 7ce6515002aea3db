#pragma once
// Mission C3M5: the stampede and the lair.
#include "missions/scripts/frame.h"

extern const VNMISSION_ROW VNMISSION_C3M5;
