// Mission C2M2: the burning oil field. Its row has no steps: the handler only zeroes its state.
#include "missions/scripts/c2m2.h"

#include "engine/kernel/tasktypes.h"

const VNMISSION_ROW VNMISSION_C2M2 = {.nTypeId = VNTT_C2M2, .nStateBytes = 900};
