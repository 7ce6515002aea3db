#pragma once
// Mission C3M1: the nova blast and the zombies.
#include "missions/scripts/frame.h"

extern const VNMISSION_ROW VNMISSION_C3M1;
