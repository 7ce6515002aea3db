#pragma once
// Mission C3M4: the consort battle.
#include "missions/scripts/frame.h"

extern const VNMISSION_ROW VNMISSION_C3M4;
