#pragma once
// Mission C1M5: the engineers, the family and a captured hopper.
#include "missions/scripts/frame.h"

extern const VNMISSION_ROW VNMISSION_C1M5;
