// The running mission's getters that read its world record.
#include "world/mission/accessors.h"

#include "world/mission/context.h"

namespace {

// Nothing is cached: each getter call reads the record as the controller or a service last set it.
const VNMISSION_CONTEXT& Mission() { return vnMISSION_Context(); }

}  // namespace

// This is the display node, not the record's pDisplay, which has no getter here.
SPW_DISPLAYNODE* vnMISSCONT_GetDisplayNode() { return Mission().pDisplayNode; }
SGE_TASK* vnMISSCONT_GetUnitManager() { return Mission().pUnitManager; }
SGE_TASK* vnMISSCONT_GetCameraStateTask() { return Mission().pCamera; }
SGE_TASK* vnMISSCONT_GetUnitIconTask() { return Mission().pUnitIcons; }
SGE_TASK* vnMISSCONT_GetWeatherTask() { return Mission().pWeather; }
SGE_TASK* vnMISSCONT_GetSmallTactMap() { return Mission().pSmallTactMap; }
SGE_TASK* vnMISSCONT_GetBigTactMap() { return Mission().pBigTactMap; }
SGE_TASK* vnMISSCONT_GetLetterboxTask() { return Mission().pLetterbox; }
SGE_TASK* vnMISSCONT_GetTalkingHeadTask() { return Mission().pTalkingHead; }
// The mover context is the record's path planner.
VNMOVER_PLANNER* vnMISSCONT_GetMoverContext() { return Mission().pPlanner; }
VNCOMMON_ICONS* vnMISSCONT_GetCommonIcons() { return Mission().pCommonIcons; }
GUI_SCREEN* vnMISSCONT_GetGameScreen() { return Mission().pGameScreen; }
VNGRID* vnMISSCONT_GetSpatialGrid() { return Mission().pGrid; }
