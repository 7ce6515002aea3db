#pragma once
// What the running mission keeps, for the rest of the game: its children, world objects and
// tables. Each is null or 0 while no mission runs.
#include <cstdint>

#include "engine/kernel/kernel.h"

struct SPW_DISPLAYNODE;
struct SPW_DISPLAYCB;
struct VNCOMMON_ICONS;
struct GUI_SCREEN;
struct VNGRID;
struct VNMOVER_PLANNER;
struct VNMISSCONT_BUGHOLES;
struct VNMISSCONT_STATE;

int32_t vnMISSCONT_IsRunning();
// The mission's display node, and its callback of the path network's editor overlay.
SPW_DISPLAYNODE* vnMISSCONT_GetDisplayNode();
SPW_DISPLAYCB* vnMISSCONT_GetNetworkDisplayNode();
SGE_TASK* vnMISSCONT_GetUnitManager();
SGE_TASK* vnMISSCONT_GetCameraStateTask();
SGE_TASK* vnMISSCONT_GetUnitIconTask();
SGE_TASK* vnMISSCONT_GetWeatherTask();
SGE_TASK* vnMISSCONT_GetSmallTactMap();
SGE_TASK* vnMISSCONT_GetBigTactMap();
SGE_TASK* vnMISSCONT_GetLetterboxTask();
SGE_TASK* vnMISSCONT_GetTalkingHeadTask();
VNMOVER_PLANNER* vnMISSCONT_GetMoverContext();
VNCOMMON_ICONS* vnMISSCONT_GetCommonIcons();
GUI_SCREEN* vnMISSCONT_GetGameScreen();
VNGRID* vnMISSCONT_GetSpatialGrid();
// A fixed place inside the state record.
void* vnMISSCONT_GetStatePart();
VNMISSCONT_BUGHOLES* vnMISSCONT_GetBugHoleTable();
// The result of opening the default retrieval zone.
int32_t vnMISSCONT_IsDefaultRZoneOpen();
