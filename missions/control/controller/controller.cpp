// The mission controller task: its handler, the mission events and the per-frame watch.
#include "missions/control/controller/controller.h"

#include <cinttypes>

#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/tess/tess.h"
#include "engine/tess/viewstack.h"
#include "frontend/frontend.h"
#include "frontend/ingame.h"
#include "frontend/letterbox.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/refresh.h"
#include "interface/input/userinput.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/state.h"
#include "missions/control/controller/worldunits.h"
#include "missions/control/controller_internal.h"
#include "missions/control/sequences/ssbind.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/services/striketeam.h"
#include "missions/control/services/teamreport.h"
#include "missions/scripts/frame.h"
#include "platform/trace.h"
#include "shell/fade/fade.h"
#include "shell/sound/sound.h"
#include "world/bstar/search.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/mover/mover.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"

namespace {

// The platoon slot of the strike team's leader, whom the controller watches as the lieutenant.
constexpr int32_t kLieutenantSlot = VNPLATOON_FIRST_FIELDED;
// The ensign's line when the lieutenant is down.
constexpr int32_t kLieutenantDownLine = 62;
// A fading item reaches full colour in three seconds.
constexpr float kFadeItemRate = 0.3333333f;
// The developer switch that runs a mission without its script.
constexpr int32_t kSwitchNoMissionTask = 2;

// Counted events are the seven from 2328 through 2334. For example, 2335 is not counted.
bool IsCounted(int32_t msg) {
  return msg >= VNMISSCONT_FIRST_EVENT && msg < VNMISSCONT_FIRST_EVENT + VNMISSCONT_EVENTS;
}

// The message is passed to the mission script, and the answer is 0 when there is no script task.
SGE_RESULT Forward(int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  SGE_TASK* script = vnMISSCONT_GetMissionTask();
  return script ? SGE_Send(script, msg, p1, p2) : 0;
}

void BugHoleDestroyed(SGE_PARAM wave) {
  VNMISSCONT_BUGHOLES& holes = vnMISSCONT_State().bugHoles;
  // Waves are numbered from 1, and a wave outside 1..VNMISSCONT_BUGHOLE_WAVES changes nothing. For
  // example, wave 2 lowers anLive[1].
  if (wave < 1 || wave > VNMISSCONT_BUGHOLE_WAVES) return;
  // Both counts stop at 0, so a report beyond the live holes leaves them at zero rather than
  // negative.
  if (holes.nLive > 0) --holes.nLive;
  if (holes.anLive[wave - 1] > 0) --holes.anLive[wave - 1];
}

// A soldier killed inside a network area leaves it, as far as the retrieval zones count.
void TerranKilled(SGE_PARAM id) {
  // The area is found from where the unit lies, and the last argument 0 counts it as leaving, as a
  // left message does in AreaEvent.
  const VNUNIT* unit = vnUNITMAN_GetUnit(static_cast<uint32_t>(id));
  VNMOVER_PLANNER* planner = vnMOVER_GetPathPlanner();
  if (unit && planner)
    if (const BSTAR_Node* area = BSTAR_FindNodeAtPoint(planner->pNetwork, &unit->vPos))
      vnMISSCONT_CountRZoneUnits(area, unit, 0);
  VNPLATOON* platoon = vnMISSION_Context().pPlatoon;
  // The fallen flag keeps this soldier out of the bug clearing that a retry does around the strike
  // team.
  if (VNPLATOON_UNIT* soldier =
          platoon ? vnPLATMAN_FindStrikeTeamUnit(platoon, static_cast<int32_t>(id)) : nullptr)
    soldier->dwFlags |= VNPLATOON_UNIT_FELL;
}

// Retrieval under way: the active zone closes and the selected soldiers go to its centre.
void CloseActiveZone() {
  const BSTAR_Node* zone = vnMISSCONT_GetActiveRZone();
  if (!zone) return;
  // The zone is disabled before the selected units are ordered to its centre, which they receive
  // through a pointer to a local copy.
  vnMISSCONT_DisableRZone(zone);
  SPW_VECTOR centre = zone->vCentre;
  vnUNITMAN_OrderSelected(SGM_UNIT_SET_POSITION_FACING, SGE_PtrParam(&centre), 0);
}

// The feature unit bound to the area hears of it first; then the zones count the unit.
void AreaEvent(int32_t msg, SGE_PARAM area, SGE_PARAM unit) {
  // Here area is a path-network node and unit a unit, both passed as pointer parameters.
  const auto* node = SGE_ParamPtr<const BSTAR_Node>(area);
  if (VNUNIT* feature = vnMISSCONT_FindBoundFeatureUnit(node))
    if (feature->pController) SGE_Send(feature->pController, msg, area, unit);
  // The last argument is 1 for an entry and 0 for a leave.
  vnMISSCONT_CountRZoneUnits(node, SGE_ParamPtr<const VNUNIT>(unit),
                             msg == SGM_VN_MISSCONT_EVENT_AREA_ENTERED);
}

void BugTypeCaptured(SGE_PARAM type, SGE_PARAM keep) {
  // Types below 1 are ignored, since 0 marks a free entry.
  if (type < 1) return;
  auto& tables = vnMISSCONT_State().anCaptured;
  // The type leaves every entry of the second table. With keep, it then takes the first free entry
  // of the first table, or is dropped when none is free: for type 7, every 7 in tables[1] becomes
  // 0 and the first 0 in tables[0] becomes 7.
  for (int32_t& t : tables[1])
    if (t == type) t = 0;
  if (!keep) return;
  for (int32_t& t : tables[0]) {
    if (t) continue;
    t = static_cast<int32_t>(type);
    return;
  }
}

SGE_RESULT Event(VNMISSCONT_DATA* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (IsCounted(msg)) {
    // The count's index is the offset from the first counted event, so 2330 goes to anEvents[2].
    ++self->anEvents[msg - VNMISSCONT_FIRST_EVENT];
    PLAT_Trace("MISSCONT: event %d, p1 %" PRIdPTR ", p2 %" PRIdPTR "\n", msg,
               static_cast<intptr_t>(p1), static_cast<intptr_t>(p2));
  }
  // Cases that forward return the script's answer once their own work is done. Capture, result,
  // settings, letterbox, retrieval points and the three ignored events stay here and return 0.
  switch (msg) {
    case SGM_VN_MISSCONT_EVENT_AREA_ENTERED:
    case SGM_VN_MISSCONT_EVENT_AREA_LEFT:
      AreaEvent(msg, p1, p2);
      return Forward(msg, p1, p2);
    case SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED:
      BugHoleDestroyed(p1);
      return Forward(msg, p1, p2);
    case SGM_VN_MISSCONT_EVENT_LT_KILLED: {
      const SGE_RESULT r = Forward(msg, p1, p2);
      // The script hears of the death first, and then the lieutenant-killed result goes back
      // through this task's handler to vnMISSCONT_OnResult.
      SGE_Send(task, SGM_VN_MISSCONT_RESULT, VNMISSCONT_EXIT_LT_KILLED, 0);
      return r;
    }
    case SGM_VN_MISSCONT_EVENT_TERRAN_KILLED: {
      TerranKilled(p1);
      const SGE_RESULT r = Forward(msg, p1, p2);
      // The HUD is refreshed after the script has handled the death.
      vnHUD_Refresh();
      return r;
    }
    case SGM_VN_MISSCONT_EVENT_BUG_CAPTURED:
      BugTypeCaptured(p1, p2);
      return 0;
    case SGM_VN_MISSCONT_RESULT:
      vnMISSCONT_OnResult(static_cast<int32_t>(p1), static_cast<int32_t>(p2));
      return 0;
    case SGM_VN_MISSCONT_OPEN_SETTINGS:
      SGE_CreateTask(VNTT_SETTINGS_PANEL, task, nullptr, 0, 0);
      return 0;
    case SGM_VN_MISSCONT_LETTERBOX:
      // With VNMISSCONT_INTERFACE_BACK the game interface comes back. Otherwise the letterbox
      // hides for VNMISSCONT_LETTERBOX_OFF and shows for any other value.
      if (p1 == VNMISSCONT_INTERFACE_BACK)
        vnLETTERBOX_EnableGameInterface(1);
      else
        vnLETTERBOX_Set(p1 != VNMISSCONT_LETTERBOX_OFF, VNLETTERBOX_SECONDS);
      return 0;
    case SGM_VN_MISSCONT_EVENT_UNUSED_A:
    case SGM_VN_MISSCONT_EVENT_UNUSED_B:
    case SGM_VN_MISSCONT_EVENT_CAMERA_CONTROL_END:
      return 0;
    case SGM_VN_MISSCONT_EVENT_RETRIEVAL_POINTS:
      vnMISSCONT_AddRetrievalPoint(SGE_ParamPtr<const BSTAR_Node>(p1));
      return 0;
    case SGM_VN_MISSCONT_EVENT_CLOSE_RZONES:
      CloseActiveZone();
      return Forward(msg, p1, p2);
    case SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL:
      vnMISSCONT_LockRZone(vnMISSCONT_GetActiveRZone());
      return Forward(msg, p1, p2);
    case SGM_VN_MISSCONT_EVENT_TECH_USED:
      // The item's place matters only for the nova bomb.
      return Forward(msg, p1, p1 == 196 ? p2 : 0);
    default:
      return Forward(msg, p1, p2);
  }
}

bool LieutenantSpared(int32_t type) {
  // This is a linear scan of the spared suit types, where a match means the death does not end the
  // mission.
  for (int32_t t : VNMISSCONT_LT_SPARED_TYPES)
    if (t == type) return true;
  return false;
}

// The lieutenant's death is reported once; the flag is cleared by a retry.
void WatchLieutenant(SGE_TASK* task) {
  VNMISSCONT_STATE& s = vnMISSCONT_State();
  const VNPLATOON* platoon = vnMISSION_Context().pPlatoon;
  // Once bLieutenantDown is set the watch stops, so the event and the voice line come only once
  // for each death.
  if (s.bLieutenantDown || !platoon) return;
  const VNPLATOON_UNIT* lt = platoon->apUnits[kLieutenantSlot];
  // The slot holds the platoon entry, and its roster id finds the live unit. A lieutenant with no
  // unit or controller is skipped for this frame.
  VNUNIT* unit = lt ? vnUNITMAN_GetUnit(static_cast<uint32_t>(lt->nRosterId)) : nullptr;
  if (!unit || !unit->pController) return;
  // The unit's controller answers nonzero while the unit is dead.
  if (!SGE_Send(unit->pController, SGM_UNIT_IS_DEAD, 0, 0)) return;
  if (LieutenantSpared(unit->nType)) return;
  // The flag is set before the event is sent, so whatever the event sets off already finds the
  // lieutenant down.
  s.bLieutenantDown = 1;
  SGE_Send(task, SGM_VN_MISSCONT_EVENT_LT_KILLED, 0, 0);
  vnSOUND_PlayVoice(s.def.nVoiceType, kLieutenantDownLine, nullptr);
  // Any command the player was giving is cancelled.
  if (VNUI_DATA* ui = vnUI_Get()) vnUI_CancelCommand(ui);
}

void Frame(SGE_TASK* task) {
  const float delta = SGE_GetFrameDelta();
  // Elapsed mission time grows by the frame delta, and each step below runs with that same delta.
  vnMISSCONT_State().fElapsed += delta;
  vnMISSCONT_SelectionRestoreStep(delta);
  // Developer switch kSwitchNoMissionTask turns off the lieutenant watch.
  if (!vnFRONTEND_IsDebugSwitchOn(kSwitchNoMissionTask)) WatchLieutenant(task);
  vnMISSCONT_CameraControlUpdate(delta);
  vnMISSCONT_TeamReportStep(vnMISSION_Context().pPlatoon, delta);
  vnMISSCONT_RZoneStep();
}

// An item that fades in over three seconds and then goes: its colour's alpha follows.
void FadeItemStep(SGE_TIMER* timer, SGE_DATAREF* data) {
  // The timer's data record is the fading item itself.
  auto* item = static_cast<VNMISSCONT_FADINGITEM*>(data->pData);
  // At a third per second, progress reaches 1 after three seconds: at 60 frames a second each
  // frame adds about 0.0056, about 180 frames in all.
  item->fProgress += SGE_GetFrameDelta() * kFadeItemRate;
  if (item->fProgress >= 1.0f) {
    // Killing the timer releases its data record, and with it the item: nothing of the item is
    // read after the kill.
    SPW_TESS* tess = item->pTess;
    // The tessellation is held in a local so it can still be released after the timer's kill has
    // taken the item.
    item->pTess = nullptr;
    item->pTimer = nullptr;
    SGE_KillTimer(timer);
    if (tess) SPW_ReleaseTessellation(tess);
    return;
  }
  if (!item->pTess) return;
  // Alpha fills the top byte, so progress 0.5 gives 127 << 24, and only that byte of each point's
  // colour changes.
  const uint32_t alpha = static_cast<uint32_t>(item->fProgress * 255.0f) << 24;
  for (uint32_t i = 0; i < item->pTess->dwNumPoints; ++i) {
    uint32_t& colour = item->pTess->pPoints[i].dwColour;
    colour = (colour & 0x00FFFFFFu) | alpha;
  }
}

void Timer(SGE_TIMER* timer) {
  SGE_DATAREF* data = SGE_GetTimerData(timer);
  // A timer with a data record is a fading item, and a timer without one steps the wind only if it
  // is the state's tenth timer. Any other timer is ignored.
  if (data && data->pData)
    FadeItemStep(timer, data);
  else if (timer == vnMISSCONT_State().pTenthTimer)
    vnMISSCONT_WindStep(SGE_GetFrameDelta());
}

// Drawn through its node on the effect draw list: the listener stands where the view is drawn
// from, the camera's transform on top of the stack.
void Draw() {
  const SPW_MATRIX* camera = SPW_MatStackTop(&SPW_CameraStack);
  // The camera matrix on top of the stack is handed over as the listener's transform.
  vnSOUND_UpdateListener(vnSOUND_GetStateRecord(), &camera->m[0][0], 1);
}

// Kernel messages are handled here, and messages in the mission-event range go to Event.
// Everything else answers 0.
SGE_RESULT Answer(VNMISSCONT_DATA* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  switch (msg) {
    case SGM_TASK_CREATE:
      // pTask is set before vnMISSCONT_Load runs. A failed load then posts the controller's
      // destroy with VNMISSCONT_EXIT_LOAD_FAILED through vnMISSCONT_Finish.
      self->pTask = task;
      if (!vnMISSCONT_Load(task, p1, p2)) vnMISSCONT_Finish(VNMISSCONT_EXIT_LOAD_FAILED);
      return 0;
    case SGM_TASK_DESTROY:
      vnMISSCONT_Teardown();
      return 0;
    case SGM_TASK_FRAME:
      Frame(task);
      return 0;
    case SGM_TASK_TIMER:
      Timer(SGE_ParamPtr<SGE_TIMER>(p1));
      return 0;
    case SGM_TASK_DRAW:
      Draw();
      return 0;
    case SGM_TASK_CHILD_ENDED:
      vnMISSCONT_OnChildEnded(SGE_ParamPtr<SGE_TASK>(p1), p2);
      return 0;
    case SGM_FADE_DONE:
      vnMISSCONT_OnFadeDone(SGE_ParamPtr<VNFADE_REQUEST>(p1));
      return 0;
    case SGM_SS_SEQUENCE_ENDED:
    case SGM_TALKHEAD_FINISHED:
      return Forward(msg, p1, p2);
    default:
      return msg >= VNMISSCONT_EVENTS_FIRST && msg <= VNMISSCONT_EVENTS_LAST ? Event(self, task, msg, p1, p2) : 0;
  }
}

// vnMISSCONT_EventCount compares a controller's handler with this value before it reads the task's
// data as VNMISSCONT_DATA.
constexpr SGE_TASKHANDLER kHandler = vnUNIT_ControllerHandler<VNMISSCONT_DATA, Answer>;

}  // namespace

int32_t vnMISSCONT_Register() {
  return SGE_RegisterTaskType(VNTT_MISSCONT, kHandler, SGE_TTF_ZERO_DATA,
                              static_cast<int32_t>(sizeof(VNMISSCONT_DATA)), "");
}

int32_t vnMISSCONT_RegisterTaskTypes() {
  // Registration stops at the first type the kernel refuses and answers 0, with the letterbox type
  // first and then type 4, the panels and the scripts.
  if (!vnLETTERBOX_Register()) return 0;
  return vnMISSCONT_Register() && vnINGAME_RegisterPanels() && vnMISSION_RegisterScripts() ? 1 : 0;
}

int32_t vnMISSCONT_EventCount(int32_t event) {
  // Only the controller recorded in the mission context is consulted.
  SGE_TASK* controller = vnMISSION_Context().pController;
  // A controller of another handler keeps its own record.
  const auto* self = controller && controller->pHandler == kHandler
                         ? SGE_TaskData<VNMISSCONT_DATA>(controller)
                         : nullptr;
  // An event that is not counted, such as 2335, answers 0 even while a controller runs.
  return self && IsCounted(event) ? self->anEvents[event - VNMISSCONT_FIRST_EVENT] : 0;
}

// Both values live in the record outside the mission state, so they survive the state reset at
// teardown.
int32_t vnMISSCONT_GetExitCode() { return vnMISSCONT_Outside().nExitCode; }
int32_t vnMISSCONT_GetMissionsPlayed() { return vnMISSCONT_Outside().nMissionsPlayed; }
