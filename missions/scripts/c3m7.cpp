// Mission C3M7: six nova bombs in the queen's lair. Its row has no steps: the handler only zeroes its state.
#include "missions/scripts/c3m7.h"

#include "engine/kernel/tasktypes.h"

const VNMISSION_ROW VNMISSION_C3M7 = {.nTypeId = VNTT_C3M7, .nStateBytes = 724};
