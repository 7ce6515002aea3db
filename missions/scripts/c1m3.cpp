// Mission C1M3: the camp-fire rescue against a countdown. Its row has no steps: the handler only zeroes its state.
#include "missions/scripts/c1m3.h"

#include "engine/kernel/tasktypes.h"

const VNMISSION_ROW VNMISSION_C1M3 = {.nTypeId = VNTT_C1M3, .nStateBytes = 368};
