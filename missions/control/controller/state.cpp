// The running mission's state record.
#include "missions/control/controller/state.h"

#include "world/mission/misscont.h"

namespace {
VNMISSCONT_STATE g_state;
}  // namespace

VNMISSCONT_STATE& vnMISSCONT_State() { return g_state; }

VNMISSCONT_STATE* vnMISSCONT_GetStateRecord() { return vnMISSCONT_GetTask() ? &g_state : nullptr; }
