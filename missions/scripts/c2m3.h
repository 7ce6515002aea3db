#pragma once
// Mission C2M3: the shield dome and its volunteer.
#include "missions/scripts/frame.h"

extern const VNMISSION_ROW VNMISSION_C2M3;
