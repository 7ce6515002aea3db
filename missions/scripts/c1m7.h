#pragma once
// Mission C1M7: the Cortex hauled on ropes.
#include "missions/scripts/frame.h"

extern const VNMISSION_ROW VNMISSION_C1M7;
