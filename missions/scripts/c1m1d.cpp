// Mission C1M1D: the squad and formation drill. Its row has no steps: the handler only zeroes its state.
#include "missions/scripts/c1m1d.h"

#include "engine/kernel/tasktypes.h"

const VNMISSION_ROW VNMISSION_C1M1D = {.nTypeId = VNTT_C1M1D, .nStateBytes = 116};
