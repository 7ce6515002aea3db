#pragma once
// Mission C2M4: the dam, its farms and settlers.
#include "missions/scripts/frame.h"

extern const VNMISSION_ROW VNMISSION_C2M4;
