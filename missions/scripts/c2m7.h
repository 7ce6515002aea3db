#pragma once
// Mission C2M7: the pens, the zombies and the fight with Graven.
#include "missions/scripts/frame.h"

extern const VNMISSION_ROW VNMISSION_C2M7;
