// Mission C2M4: the dam, its farms and settlers. Its row has no steps: the handler only zeroes its state.
#include "missions/scripts/c2m4.h"

#include "engine/kernel/tasktypes.h"

const VNMISSION_ROW VNMISSION_C2M4 = {.nTypeId = VNTT_C2M4, .nStateBytes = 1584};
