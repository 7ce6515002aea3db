// Mission C1M4: the convoy. Its row has no steps: the handler only zeroes its state.
#include "missions/scripts/c1m4.h"

#include "engine/kernel/tasktypes.h"

const VNMISSION_ROW VNMISSION_C1M4 = {.nTypeId = VNTT_C1M4, .nStateBytes = 244};
