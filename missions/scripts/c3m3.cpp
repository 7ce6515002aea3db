// Mission C3M3: the students' truck, the egg fall and the nova countdown. Its row has no steps: the handler only zeroes its state.
#include "missions/scripts/c3m3.h"

#include "engine/kernel/tasktypes.h"

const VNMISSION_ROW VNMISSION_C3M3 = {.nTypeId = VNTT_C3M3, .nStateBytes = 528};
