#pragma once
// Mission C1M1B: the target range against the clock.
#include "missions/scripts/frame.h"

extern const VNMISSION_ROW VNMISSION_C1M1B;
