// The running mission's accessors: each reads the mission record, or the controller's state
// record while a controller exists.
#include "missions/control/services/accessors.h"

#include "missions/control/controller/state.h"
#include "world/mission/context.h"

namespace {

const VNMISSION_CONTEXT& Mission() { return vnMISSION_Context(); }

}  // namespace

int32_t vnMISSCONT_IsRunning() { return vnMISSCONT_GetStateRecord() != nullptr; }
SPW_DISPLAYNODE* vnMISSCONT_GetDisplayNode() { return Mission().pDisplayNode; }
SPW_DISPLAYCB* vnMISSCONT_GetNetworkDisplayNode() {
  const VNMISSCONT_STATE* s = vnMISSCONT_GetStateRecord();
  return s ? s->apCallbacks[VNMISSCONT_CB_NETWORK] : nullptr;
}
SGE_TASK* vnMISSCONT_GetUnitManager() { return Mission().pUnitManager; }
SGE_TASK* vnMISSCONT_GetCameraStateTask() { return Mission().pCamera; }
SGE_TASK* vnMISSCONT_GetUnitIconTask() { return Mission().pUnitIcons; }
SGE_TASK* vnMISSCONT_GetWeatherTask() { return Mission().pWeather; }
SGE_TASK* vnMISSCONT_GetHUD() { return Mission().pHud; }
SGE_TASK* vnMISSCONT_GetSmallTactMap() { return Mission().pSmallTactMap; }
SGE_TASK* vnMISSCONT_GetBigTactMap() { return Mission().pBigTactMap; }
SGE_TASK* vnMISSCONT_GetLetterboxTask() { return Mission().pLetterbox; }
SGE_TASK* vnMISSCONT_GetTalkingHeadTask() { return Mission().pTalkingHead; }
VNMOVER_PLANNER* vnMISSCONT_GetMoverContext() { return Mission().pPlanner; }
VNCOMMON_ICONS* vnMISSCONT_GetCommonIcons() { return Mission().pCommonIcons; }
GUI_SCREEN* vnMISSCONT_GetGameScreen() { return Mission().pGameScreen; }
VNGRID* vnMISSCONT_GetSpatialGrid() { return Mission().pGrid; }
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
