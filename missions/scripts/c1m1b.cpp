// Mission C1M1B: the target range against the clock. Its row has no steps: the handler only zeroes its state.
#include "missions/scripts/c1m1b.h"

#include "engine/kernel/tasktypes.h"

const VNMISSION_ROW VNMISSION_C1M1B = {.nTypeId = VNTT_C1M1B, .nStateBytes = 548};
