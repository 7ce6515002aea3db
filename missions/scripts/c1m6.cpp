// Mission C1M6: the fort and its captured chariot. Its row has no steps: the handler only zeroes its state.
#include "missions/scripts/c1m6.h"

#include "engine/kernel/tasktypes.h"

const VNMISSION_ROW VNMISSION_C1M6 = {.nTypeId = VNTT_C1M6, .nStateBytes = 320};
