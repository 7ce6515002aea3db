#pragma once
// Mission C3M3: the students' truck, the egg fall and the nova countdown.
#include "missions/scripts/frame.h"

extern const VNMISSION_ROW VNMISSION_C3M3;
