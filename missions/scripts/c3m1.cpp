// Mission C3M1: the nova blast and the zombies. Its row has no steps: the handler only zeroes its state.
#include "missions/scripts/c3m1.h"

#include "engine/kernel/tasktypes.h"

const VNMISSION_ROW VNMISSION_C3M1 = {.nTypeId = VNTT_C3M1, .nStateBytes = 896, .pszName = "C3M1task"};
