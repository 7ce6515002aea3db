#pragma once
// Mission C3M7: six nova bombs in the queen's lair.
#include "missions/scripts/frame.h"

extern const VNMISSION_ROW VNMISSION_C3M7;
