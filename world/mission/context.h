#pragma once
// The running mission's record: its tasks and world objects, and what each service keeps for
// the length of one mission. The mission controller fills it as it makes each task and object;
// the unit manager, the path planner, the HUD and the other services that enter themselves do so
// when they start. The controller's teardown clears the whole record, so that the next mission
// starts from nothing the last one left; between missions every field is null or zero. Each
// service's getter is a thin read of this record.
#include <map>
#include <memory>
#include <string>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "engine/memory/lists.h"
#include "world/mission/filedata.h"

struct SPW_SCENE;
struct VNPLATOON;
struct VNMISSION_DEF;
struct VNMOVER_PLANNER;
struct VNFX_ATTACHLIST;
struct SPW_DOBJECT;
struct SPW_VDISPLAY;
struct SPW_DISPLAYNODE;
struct SPW_B2DFILE;
struct VNCOMMON_ICONS;
struct GUI_SCREEN;
struct VNGRID;
struct BSTAR_Node;
struct VNTACTMAP_POINTERS;
struct VNSMOKETRAIL;

// Retrieval zones a mission keeps count of.
constexpr int32_t VNMISSION_MAX_RZONES = 5;

// A retrieval zone: a region of the path network and the units inside it.
struct SPW_TESS;
struct VNMISSION_RZONE {
  const BSTAR_Node* pRegion;
  int32_t nUnits;
  int32_t bActive;
  int32_t bLocked;  // its region and walls closed to movement
  int32_t bClosed;  // retrieval under way
  SPW_TESS* pMarker;  // the retrieval point laid on it, or null
  int32_t bMarked;    // an event icon marks it instead of a retrieval point
  int32_t bDoorOpen;  // its door was unlocked: units walk straight in
  int32_t bLieutenantNear;  // the lieutenant stands within reach of its centre
  int32_t bEmptied;         // closed, emptied and locked: reported once
  int32_t bScriptMarked;    // the script takes no report of units taken out of it
  int32_t nState;           // the HUD's retrieval state last shown, 0 none
};

struct VNMISSION_CONTEXT {
  // The mission world.
  SGE_TASK* pController;
  SPW_SCENE* pScene;
  VNPLATOON* pPlatoon;
  const VNMISSION_DEF* pDef;
  // The world's own services.
  SGE_TASK* pUnitManager;
  VNMOVER_PLANNER* pPlanner;
  VNGRID* pGrid;  // the unit manager's spatial grid
  SGE_TASK* pRetBoats;
  // The tasks the world's objects talk to.
  SGE_TASK* pScript;
  SGE_TASK* pAirExplosion;
  SGE_TASK* pCamera;  // the camera-state task
  SGE_TASK* pSmokeTrail;
  // The overlay: the status marker task and the effect draw list.
  SGE_TASK* pOverlay;
  VNFX_ATTACHLIST* pAttachDisplay;
  // The view: the object whose transform sets it, the virtual display's node and its view.
  SPW_DOBJECT* pCameraObject;
  SPW_DISPLAYNODE* pDisplayNode;
  SPW_VDISPLAY* pDisplay;
  // Effect and zone tasks.
  SGE_TASK* pSpriteDefs;
  SGE_TASK* pParticleJets;
  SGE_TASK* pTriangleMarkers;
  SGE_TASK* pWeather;
  SGE_TASK* pAmbushZones;
  // The HUD, which enters itself when it starts, and the interface's panels.
  SGE_TASK* pHud;
  SGE_TASK* pSmallTactMap;
  SGE_TASK* pBigTactMap;
  SGE_TASK* pLetterbox;
  SGE_TASK* pTalkingHead;
  VNCOMMON_ICONS* pCommonIcons;  // the talking heads' portraits among them
  GUI_SCREEN* pGameScreen;
  // The user-input task, which enters itself when it starts.
  SGE_TASK* pUserInput;
  // The interface's event icons and the small tactical map's pointers.
  SGE_TASK* pEventIcons;
  // The unit-icon task, which enters itself when it starts.
  SGE_TASK* pUnitIcons;
  VNTACTMAP_POINTERS* pMapPointers;
  // 1 while the mission is in play.
  int32_t bInPlay;
  VNMISSION_RZONE aRZones[VNMISSION_MAX_RZONES];
  int32_t nRZones;
  // The HUD's current soldier (0: none) and the requests to rebuild its buttons since it last
  // took them.
  uint32_t dwSelectedUnit;
  int32_t nHudRefreshes;
  // The strike team's last ordered point and the smoke trail laid towards it, while one burns.
  SPW_VECTOR vMarkedPoint;
  VNSMOKETRAIL* pOrderTrail;
  // The scripted sequences loaded (an empty list has null links) and the manager of their
  // runners.
  SGE_DLLNODE sequenceDefs;
  SGE_TASK* pSequenceManager;
  // The AI network editor: whether its display is on (the unit manager then skips its per-frame
  // pass and its counting messages answer 0).
  int32_t bAIEditDisplay;
};

// The running mission's context, the one record every service getter reads.
VNMISSION_CONTEXT& vnMISSION_Context();
// Empties the record at a mission's end.
void vnMISSION_ClearContext();
