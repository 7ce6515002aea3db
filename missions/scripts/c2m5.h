#pragma once
// Mission C2M5: the laboratory and its second wave.
#include "missions/scripts/frame.h"

extern const VNMISSION_ROW VNMISSION_C2M5;
