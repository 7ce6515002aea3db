#pragma once
// Mission C2M2: the burning oil field.
#include "missions/scripts/frame.h"

extern const VNMISSION_ROW VNMISSION_C2M2;
