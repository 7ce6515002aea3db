#pragma once
// Mission C1M4: the convoy.
#include "missions/scripts/frame.h"

extern const VNMISSION_ROW VNMISSION_C1M4;
