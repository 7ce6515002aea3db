// Mission C3M2: three islands of gongs and teleporters. Its row has no steps: the handler only zeroes its state.
#include "missions/scripts/c3m2.h"

#include "engine/kernel/tasktypes.h"

const VNMISSION_ROW VNMISSION_C3M2 = {.nTypeId = VNTT_C3M2, .nStateBytes = 812};
