#pragma once
// Mission C2M1: the frozen outpost.
#include "missions/scripts/frame.h"

extern const VNMISSION_ROW VNMISSION_C2M1;
