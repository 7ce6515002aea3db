// Mission C1M7: the Cortex hauled on ropes. Its row has no steps: the handler only zeroes its state.
#include "missions/scripts/c1m7.h"

#include "engine/kernel/tasktypes.h"

const VNMISSION_ROW VNMISSION_C1M7 = {.nTypeId = VNTT_C1M7, .nStateBytes = 336};
