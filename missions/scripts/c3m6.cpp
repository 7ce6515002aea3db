// Mission C3M6: the outpost under the storm. Its row has no steps: the handler only zeroes its state.
#include "missions/scripts/c3m6.h"

#include "engine/kernel/tasktypes.h"

const VNMISSION_ROW VNMISSION_C3M6 = {.nTypeId = VNTT_C3M6, .nStateBytes = 680};
