// The running mission's getters that read the controller's state record while a controller
// exists.
#include "world/mission/accessors.h"

#include "missions/control/controller/state.h"

// Every getter here gives null or 0 while no state record exists, so callers may ask before or
// after a controller runs.
int32_t vnMISSCONT_IsRunning() { return vnMISSCONT_GetStateRecord() != nullptr; }
SPW_DISPLAYCB* vnMISSCONT_GetNetworkDisplayNode() {
  const VNMISSCONT_STATE* s = vnMISSCONT_GetStateRecord();
  // Picks the network entry out of the record's callback array by its index constant.
  return s ? s->apCallbacks[VNMISSCONT_CB_NETWORK] : nullptr;
}
void* vnMISSCONT_GetStatePart() {
  VNMISSCONT_STATE* s = vnMISSCONT_GetStateRecord();
  return s ? &s->cameraControl : nullptr;
}
VNMISSCONT_BUGHOLES* vnMISSCONT_GetBugHoleTable() {
  VNMISSCONT_STATE* s = vnMISSCONT_GetStateRecord();
  return s ? &s->bugHoles : nullptr;
}
int32_t vnMISSCONT_IsDefaultRZoneOpen() {
  const VNMISSCONT_STATE* s = vnMISSCONT_GetStateRecord();
  return s ? s->bDefaultRZoneOpen : 0;
}
