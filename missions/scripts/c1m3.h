#pragma once
// Mission C1M3: the camp-fire rescue against a countdown.
#include "missions/scripts/frame.h"

extern const VNMISSION_ROW VNMISSION_C1M3;
