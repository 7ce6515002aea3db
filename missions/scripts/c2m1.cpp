// Mission C2M1: the frozen outpost. Its row has no steps: the handler only zeroes its state.
#include "missions/scripts/c2m1.h"

#include "engine/kernel/tasktypes.h"

const VNMISSION_ROW VNMISSION_C2M1 = {.nTypeId = VNTT_C2M1, .nStateBytes = 1152};
