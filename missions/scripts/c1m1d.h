#pragma once
// Mission C1M1D: the squad and formation drill.
#include "missions/scripts/frame.h"

extern const VNMISSION_ROW VNMISSION_C1M1D;
