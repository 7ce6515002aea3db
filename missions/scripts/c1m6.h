#pragma once
// Mission C1M6: the fort and its captured chariot.
#include "missions/scripts/frame.h"

extern const VNMISSION_ROW VNMISSION_C1M6;
