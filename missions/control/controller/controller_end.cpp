// The mission controller's end: the result, the closing fade, the failure dialog and its retry,
// and the teardown of everything the load made.
#include "engine/b2d/b2d.h"
#include "engine/display/display.h"
#include "engine/gui/gui.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/terrain/terrain.h"
#include "frontend/frontend.h"
#include "frontend/letterbox.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/refresh.h"
#include "interface/hud/services.h"
#include "interface/pointer/pointer.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/controller.h"
#include "missions/control/controller/state.h"
#include "missions/control/controller/view.h"
#include "missions/control/controller/worldsetup.h"
#include "missions/control/controller/worldunits.h"
#include "missions/control/controller_internal.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/services/striketeam.h"
#include "missions/control/vehicles/vehicles.h"
#include "platform/trace.h"
#include "shell/fade/fade.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "terran/handler.h"
#include "world/bstar/bstar.h"
#include "world/combat/combat.h"
#include "world/mission/accessors.h"
#include "world/mission/context.h"
#include "world/mission/editortask.h"
#include "world/mission/misscont.h"
#include "world/mission/missiondef.h"
#include "world/mission/missiontasks.h"
#include "world/mover/mover.h"
#include "world/platoon/commonicons.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

// The fade's first value says the fade is the controller's closing one.
constexpr SGE_PARAM kClosingFade = 1;
// The music of a lost mission while the failure dialog shows.
constexpr int32_t kFailureMusic = 2;
// A retry clears the bugs crowding each living soldier: these kinds within this distance.
constexpr int32_t kRetryClearedTypes[] = {
    VN_UNIT_TYPE_BUG_CHAMELEON, VN_UNIT_TYPE_BUG_BLISTERBOMBER, VN_UNIT_TYPE_BUG_HOPPER,
    VN_UNIT_TYPE_BUG_RHINO,     VN_UNIT_TYPE_BUG_ROYALWARRIOR,  VN_UNIT_TYPE_BUG_SPITBUG,
    VN_UNIT_TYPE_BUG_WARRIOR,   0};
constexpr float kRetryClearRadius = 15.0f;
constexpr uint32_t kRetryClearGrid = 0x20000;
// The computer's units wait five seconds after a retry before they move again.
constexpr SGE_PARAM kRetryWaitSeconds = 5;

SGE_TASK* Task() { return vnMISSCONT_GetTask(); }

void DestroyChild(SGE_TASK*& slot) {
  SGE_TASK* child = slot;
  slot = nullptr;
  if (child) SGE_Send(child, SGM_TASK_DESTROY, 0, 0);
}

void ReportResult(int32_t code) {
  const VNMISSION_CONTEXT& c = vnMISSION_Context();
  for (SGE_TASK* t : {c.pHud, c.pSmallTactMap, c.pBigTactMap})
    if (t) SGE_Send(t, SGM_VN_HUD_MISSION_RESULT, code, 0);
}

void ResurrectLieutenant(const VNPLATOON* platoon) {
  if (const VNPLATOON_UNIT* lt = platoon ? vnPLATMAN_GetLieutenant(platoon) : nullptr)
    vnMISSCONT_ResurrectUnit(static_cast<uint32_t>(lt->nRosterId));
}

void ClearAroundStrikeTeam(const VNPLATOON* platoon) {
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; platoon && slot < VNPLATOON_SLOTS; ++slot) {
    const VNPLATOON_UNIT* soldier = platoon->apUnits[slot];
    if (!soldier || (soldier->dwFlags & VNPLATOON_UNIT_FELL)) continue;
    if (const VNUNIT* unit = vnUNITMAN_GetUnit(static_cast<uint32_t>(soldier->nRosterId)))
      vnCOMBAT_RemoveTypesInRadius(&unit->vPos, kRetryClearRadius, kRetryClearedTypes,
                                   kRetryClearGrid, 0);
  }
}

void Retry() {
  vnMISSCONT_State().bLieutenantDown = 0;
  ResurrectLieutenant(vnMISSION_Context().pPlatoon);
  vnMISSCONT_PlayMissionMusic();
  if (SGE_TASK* script = vnMISSCONT_GetMissionTask())
    SGE_Send(script, SGM_VN_MISSCONT_EVENT_RESURRECT, 0, 0);
  ClearAroundStrikeTeam(vnMISSION_Context().pPlatoon);
  vnUNITMAN_SendToComputerUnits(SGM_TERUNIT_ORDER_WAIT, 1, kRetryWaitSeconds);
  vnHUD_CancelOrders();
  // The dialogue the failure cut off is heard again from its start.
  if (vnMISSCONT_Outside().bDialogueInterrupted) vnTALKHEAD_Replay(vnMISSCONT_GetTalkingHeadTask());
  vnMISSCONT_Outside().bDialogueInterrupted = 0;
  vnMISSCONT_SetPlayState(1);
  vnFADE_To(nullptr, 0, 0, 1.0f, 1.0f);
  PLAT_Trace("MISSCONT: the mission goes on after a retry\n");
}

void SaveWonPlatoon(VNPLATOON* platoon) {
  if (vnMISSCONT_Outside().nExitCode != VNMISSCONT_EXIT_WON || !platoon) return;
  vnMISSCONT_SaveStrikeTeamKills(platoon);
  VNMISSION_RESULTS& r = vnMISSCONT_Outside().results;
  for (int32_t i = 0; i < VNPLATOON_FIELDED; ++i)
    r.aKills[i] = *vnMISSCONT_GetKillRecord(VNPLATOON_FIRST_FIELDED + i);
  const char* path = vnFRONTEND_GetPlatoonFileName();
  if (!vnPLATMAN_SavePlatoon(platoon, path))
    PLAT_Trace("MISSCONT: platoon not saved to %s\n", path ? path : "(none)");
}

void FreeWorld(VNMISSCONT_STATE& s, VNMISSION_CONTEXT& c) {
  if (c.pPlanner) vnMOVER_DestroyPathPlanner(c.pPlanner);
  if (BSTAR_CurrentNetwork) BSTAR_NetworkDestroy(BSTAR_CurrentNetwork);
  vnMISSCONT_FreeView(s);
  if (c.pScene) {
    if (c.pScene->pTerrain) SPW_FreeTerrain(c.pScene->pTerrain);
    c.pScene->pTerrain = nullptr;
    SPW_DestroyScene(c.pScene);
  }
  c.pPlanner = nullptr;
  BSTAR_CurrentNetwork = nullptr;
  c.pScene = nullptr;
}

// The next load, a mission's or the front end's, starts at full resolution.
void ForgetLowResTextures() {
  SPW_DISPLAY* display = vnMAIN_GetDisplay();
  if (SPPD_DRIVERTABLE* drv = display ? SPW_GetDisplayDriver(display) : nullptr)
    if (drv->SPPD_SetLowResEffectTextureState) drv->SPPD_SetLowResEffectTextureState(display, 0);
  SPW_SetPackedLowRes(0);
  vnMISSCONT_SetTerrainLowRes(0);
}

// A panel still up goes before the screen whose buttons it holds; it gives back the pause and
// the controller's tree it took.
void FreeGameScreen(VNMISSION_CONTEXT& c, SGE_TASK* task) {
  const auto panel = [task]() -> SGE_TASK* {
    for (SGE_TASK* child : SGE_ListRecords<SGE_TASK>(&task->children))
      if (child->nTypeId == VNTT_SETTINGS_PANEL || child->nTypeId == VNTT_MISSION_FAILED) return child;
    return nullptr;
  };
  // Ended with a code that neither panel's end acts on: the mission is going already.
  constexpr SGE_PARAM kGone = -1;
  while (SGE_TASK* child = task ? panel() : nullptr) SGE_Send(child, SGM_TASK_DESTROY, kGone, 0);
  if (c.pGameScreen) GUI_FreeScreen(c.pGameScreen);
  c.pGameScreen = nullptr;
}

}  // namespace

void vnMISSCONT_EndWithCode(int32_t code) {
  // Without a fade controller there is nothing to wait for.
  if (vnFADE_To(Task(), kClosingFade, code, 0.0f, vnMISSCONT_State().fFadeOut) == VN_FADE_REFUSED) {
    const VNFADE_REQUEST done{VN_FADE_TO, Task(), kClosingFade, code};
    vnMISSCONT_OnFadeDone(&done);
  }
}

void vnMISSCONT_EndWithProgram() {
  SGE_TASK* task = Task();
  if (!task) return;
  // The root would take the end for a finished mission and open the next screen.
  SGE_ReparentTask(task, nullptr);
  VNMISSCONT_OUTSIDE& o = vnMISSCONT_Outside();
  o.results.nExitCode = o.nExitCode;
  SGE_Send(task, SGM_TASK_DESTROY, SGE_PtrParam(&o.results), 0);
}

void vnMISSCONT_ShowFailureDialog(int32_t code) {
  SGE_TASK* talk = vnMISSCONT_GetTalkingHeadTask();
  vnMISSCONT_Outside().bDialogueInterrupted = vnTALKHEAD_IsPlaying(talk);
  vnTALKHEAD_Stop(talk);
  vnMISSCONT_SetPlayState(0);
  if (!SGE_CreateTask(VNTT_MISSION_FAILED, Task(), nullptr, code, 0))
    PLAT_Trace("MISSCONT: no mission-failed dialog; the mission ends with %d\n", code);
  else
    return;
  vnMISSCONT_EndWithCode(code);
}

void vnMISSCONT_OnResult(int32_t code, int32_t seconds) {
  VNMISSCONT_STATE& s = vnMISSCONT_State();
  if (seconds) s.fFadeOut = static_cast<float>(seconds);
  if (s.bResultTaken) return;
  s.bResultTaken = 1;
  vnLETTERBOX_Set(0, VNLETTERBOX_SECONDS);
  vnPOINTER_EnableInput(1);
  ReportResult(code);
  vnPOINTER_EnableToolTip(1);
  switch (code) {
    case VNMISSCONT_EXIT_QUIT:
    case VNMISSCONT_EXIT_WON:
    case VNMISSCONT_EXIT_RESTART:
      vnMISSCONT_EndWithCode(code);
      break;
    case VNMISSCONT_EXIT_LOST:
    case VNMISSCONT_EXIT_LT_KILLED:
      vnMISSCONT_ShowFailureDialog(code);
      vnSOUND_StopMusic();
      vnSOUND_PlayStream(kFailureMusic);
      break;
    default:
      break;
  }
}

void vnMISSCONT_OnFadeDone(const void* request) {
  const auto* r = static_cast<const VNFADE_REQUEST*>(request);
  if (!r || r->value1 != kClosingFade) return;
  const auto code = static_cast<int32_t>(r->value2);
  if (code == VNMISSCONT_EXIT_RETRY) {
    Retry();
    return;
  }
  vnMISSCONT_Finish(code);
  SGE_ResetFrameTiming();
}

void vnMISSCONT_Finish(int32_t code) {
  VNMISSCONT_OUTSIDE& o = vnMISSCONT_Outside();
  o.nExitCode = code;
  o.results.nExitCode = code;
  SGE_Post(Task(), SGM_TASK_DESTROY, SGE_PtrParam(&o.results), 0);
}

void vnMISSCONT_OnChildEnded(const SGE_TASK* child, SGE_PARAM codeParam) {
  if (!child) return;
  const auto code = static_cast<int32_t>(codeParam);
  VNMISSCONT_STATE& s = vnMISSCONT_State();
  if (child->nTypeId == VNTT_SETTINGS_PANEL) {
    if (code == 1) SGE_Send(Task(), SGM_VN_MISSCONT_RESULT, VNMISSCONT_EXIT_QUIT, 0);
    else if (code == 2) SGE_Send(Task(), SGM_VN_MISSCONT_RESULT, VNMISSCONT_EXIT_RESTART, 0);
  } else if (child->nTypeId == VNTT_MISSION_FAILED) {
    switch (code) {
      case VNMISSCONT_EXIT_QUIT:
      case VNMISSCONT_EXIT_LOST:
      case VNMISSCONT_EXIT_LT_KILLED:
        vnMISSCONT_EndWithCode(code);
        break;
      case VNMISSCONT_EXIT_RESTART:
        s.bResultTaken = 0;
        SGE_Send(Task(), SGM_VN_MISSCONT_RESULT, VNMISSCONT_EXIT_RESTART, 0);
        break;
      case VNMISSCONT_EXIT_RETRY:
        s.bResultTaken = 0;
        vnMISSCONT_EndWithCode(VNMISSCONT_EXIT_RETRY);
        break;
      default:
        break;
    }
  }
}

void vnMISSCONT_Teardown() {
  VNMISSCONT_STATE& s = vnMISSCONT_State();
  VNMISSION_CONTEXT& c = vnMISSION_Context();
  VNMISSCONT_OUTSIDE& o = vnMISSCONT_Outside();
  s.pszFailureText = nullptr;
  FreeGameScreen(c, Task());
  // The user-input task goes below: the pointer must not hand it input any more.
  vnPOINTER_SetInputTarget(nullptr);
  vnMISSCONT_FreeRetrievalPoints();
  DestroyChild(c.pScript);
  DestroyChild(c.pTalkingHead);
  DestroyChild(c.pLetterbox);
  DestroyChild(c.pBigTactMap);
  DestroyChild(c.pSmallTactMap);
  DestroyChild(c.pHud);
  vnSOUND_FreeVoiceTypes();
  vnSOUND_FreeGroup(VN_SOUND_GROUP_GAME);
  vnSOUND_StopMusic();
  vnSOUND_StopAllChannels();
  vnCommonIcons_Free(c.pCommonIcons);
  c.pCommonIcons = nullptr;
  DestroyChild(c.pUserInput);
  DestroyChild(c.pCamera);
  DestroyChild(c.pRetBoats);
  SaveWonPlatoon(c.pPlatoon);
  if (c.pUnitManager) vnUNITMAN_SetFlagBit0(0);
  // The units' destroy handlers look each other up through the manager while it ends (a bug
  // hole's zone tells its bugs to leave it): it stays in the context until it has gone.
  if (SGE_TASK* manager = c.pUnitManager) SGE_Send(manager, SGM_TASK_DESTROY, 0, 0);
  c.pUnitManager = nullptr;
  // An aim point offered to a shot that never came names a unit gone with the mission.
  vnWEAPON_OfferAimPoint(nullptr, 0, nullptr);
  for (SGE_TASK** t : {&c.pUnitIcons, &c.pEventIcons, &c.pParticleJets, &c.pWeather,
                       &c.pAmbushZones, &c.pAirExplosion, &c.pOverlay, &c.pSmokeTrail})
    DestroyChild(*t);
  vnMISSCONT_SetMissionDef(nullptr);
  vnMISSCONT_ForgetSceneryUnits();
  vnMISSCONT_ClearRZones();
  vnAIEDIT_Close();
  // Sequences and their runners live in the level memory, and their vehicles' objects in the
  // scene: they end before the scene goes.
  vnSS_FreeAll();
  vnSS_ResetVehicleLights();
  FreeWorld(s, c);
  // With the scene gone no object uses a class: the next mission loads its own into a fresh table.
  SPW_FreeAllObjectTypes();
  SPW_ResetClassTable();
  SPW_ForgetFailedObjects();
  vnPLATMAN_FreePlatoon(c.pPlatoon);
  c.pPlatoon = nullptr;
  if (s.pFrameTimer) SGE_KillTimer(s.pFrameTimer);
  if (s.pTenthTimer) SGE_KillTimer(s.pTenthTimer);
  ForgetLowResTextures();
  SGE_TASK* task = Task();
  if (task) SGE_PurgeMessages(task);
  // The level memory goes last: the network, the planner and the units lived in it. Its block
  // leaves the block list before its bytes go, or a later pointer into that range would be
  // taken for one of its chunks.
  if (o.pLevelBlock) SGE_ReleaseMemBlock(o.pLevelBlock);
  o.pLevelBlock = nullptr;
  o.levelMemory.reset();
  vnMISSCONT_SetPlayState(0);
  // The load paused the game until the root resumes the mission; a mission ended before that
  // (a result while the loading screen is still up) must not leave the next screen paused.
  vnMAIN_SetPaused(0);
  ++o.nMissionsPlayed;
  s = VNMISSCONT_STATE{};
  // What any service kept for this mission goes with it: the next one starts from nothing.
  vnMISSION_ClearContext();
}
