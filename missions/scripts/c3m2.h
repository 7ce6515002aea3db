#pragma once
// Mission C3M2: three islands of gongs and teleporters.
#include "missions/scripts/frame.h"

extern const VNMISSION_ROW VNMISSION_C3M2;
