// Mission C3M4: the consort battle. Its row has no steps: the handler only zeroes its state.
#include "missions/scripts/c3m4.h"

#include "engine/kernel/tasktypes.h"

const VNMISSION_ROW VNMISSION_C3M4 = {.nTypeId = VNTT_C3M4, .nStateBytes = 1112};
