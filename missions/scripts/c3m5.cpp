// Mission C3M5: the stampede and the lair. Its row has no steps: the handler only zeroes its state.
#include "missions/scripts/c3m5.h"

#include "engine/kernel/tasktypes.h"

const VNMISSION_ROW VNMISSION_C3M5 = {.nTypeId = VNTT_C3M5, .nStateBytes = 172};
