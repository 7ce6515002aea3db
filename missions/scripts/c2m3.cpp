// Mission C2M3: the shield dome and its volunteer. Its row has no steps: the handler only zeroes its state.
#include "missions/scripts/c2m3.h"

#include "engine/kernel/tasktypes.h"

const VNMISSION_ROW VNMISSION_C2M3 = {.nTypeId = VNTT_C2M3, .nStateBytes = 1076};
