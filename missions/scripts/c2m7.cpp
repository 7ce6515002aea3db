// Mission C2M7: the pens, the zombies and the fight with Graven. Its row has no steps: the handler only zeroes its state.
#include "missions/scripts/c2m7.h"

#include "engine/kernel/tasktypes.h"

const VNMISSION_ROW VNMISSION_C2M7 = {.nTypeId = VNTT_C2M7, .nStateBytes = 956, .pszName = "C2M7task"};
