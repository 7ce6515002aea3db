// Mission C2M5: the laboratory and its second wave. Its row has no steps: the handler only zeroes its state.
#include "missions/scripts/c2m5.h"

#include "engine/kernel/tasktypes.h"

const VNMISSION_ROW VNMISSION_C2M5 = {.nTypeId = VNTT_C2M5, .nStateBytes = 356};
