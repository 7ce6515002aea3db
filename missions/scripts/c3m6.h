#pragma once
// Mission C3M6: the outpost under the storm.
#include "missions/scripts/frame.h"

extern const VNMISSION_ROW VNMISSION_C3M6;
