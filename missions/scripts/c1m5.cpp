// Mission C1M5: the engineers, the family and a captured hopper. Its row has no steps: the handler only zeroes its state.
#include "missions/scripts/c1m5.h"

#include "engine/kernel/tasktypes.h"

const VNMISSION_ROW VNMISSION_C1M5 = {.nTypeId = VNTT_C1M5, .nStateBytes = 300};
