// The running mission's accessors: each reads the state record while a controller exists.
#include "missions/control/accessors.h"

#include "missions/control/state.h"

namespace {

// The record only while a mission runs; its fields then, else the zeroes of an empty one.
const VNMISSCONT_STATE& Running() {
  // Thanks to this static empty record, every getter below can read a field without its own null
  // check, and each answers null or 0 while no mission runs.
  static const VNMISSCONT_STATE kNone{};
  const VNMISSCONT_STATE* s = vnMISSCONT_GetStateRecord();
  return s ? *s : kNone;
}

}  // namespace

// Running means only that the state record exists.
int32_t vnMISSCONT_IsRunning() { return vnMISSCONT_GetStateRecord() != nullptr; }
SPW_DISPLAYNODE* vnMISSCONT_GetDisplayNode() { return Running().pDisplay; }
SPW_DISPLAYCB* vnMISSCONT_GetNetworkDisplayNode() {
  // The network entry of the record's callback array is returned, or null without a mission.
  return Running().apCallbacks[VNMISSCONT_CB_NETWORK];
}
SGE_TASK* vnMISSCONT_GetUnitManager() { return Running().pUnitManager; }
SGE_TASK* vnMISSCONT_GetCameraStateTask() { return Running().pCameraState; }
SGE_TASK* vnMISSCONT_GetUnitIconTask() { return Running().pUnitIcons; }
SGE_TASK* vnMISSCONT_GetWeatherTask() { return Running().pWeather; }
SGE_TASK* vnMISSCONT_GetHUD() { return Running().pHud; }
SGE_TASK* vnMISSCONT_GetSmallTactMap() { return Running().pSmallTactMap; }
SGE_TASK* vnMISSCONT_GetBigTactMap() { return Running().pBigTactMap; }
SGE_TASK* vnMISSCONT_GetLetterboxTask() { return Running().pLetterbox; }
SGE_TASK* vnMISSCONT_GetTalkingHeadTask() { return Running().pTalkingHead; }
VNMOVER_PLANNER* vnMISSCONT_GetMoverContext() { return Running().pPlanner; }
SPW_B2DFILE* vnMISSCONT_GetCommonIcons() { return Running().pCommonIcons; }
GUI_SCREEN* vnMISSCONT_GetGameScreen() { return Running().pGameScreen; }
VNGRID* vnMISSCONT_GetSpatialGrid() { return Running().pGrid; }
// These two hand out writable addresses inside the record. They cannot point into the const empty
// record, so they return null while no mission runs.
void* vnMISSCONT_GetStatePart() {
  VNMISSCONT_STATE* s = vnMISSCONT_GetStateRecord();
  return s ? &s->cameraControl : nullptr;
}
VNMISSCONT_BUGHOLES* vnMISSCONT_GetBugHoleTable() {
  VNMISSCONT_STATE* s = vnMISSCONT_GetStateRecord();
  return s ? &s->bugHoles : nullptr;
}
// Like the task getters, this is 0 while no mission runs.
int32_t vnMISSCONT_IsDefaultRZoneOpen() { return Running().bDefaultRZoneOpen; }
