// The one handler of every mission row: the head made and taken down, the timers and the
// talking-head pacing, and the mission events dispatched through the row's tables.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/display/display.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "interface/eventicon/eventicon.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/services.h"
#include "interface/tactmap/mappointer.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/controller.h"
#include "missions/control/sequences/ssbind.h"
#include "missions/control/services/services.h"
#include "missions/control/services/striketeam.h"
#include "missions/control/vehicles/vehicles.h"
#include "missions/scripts/frame.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "world/bstar/bstar.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"

namespace {

void LoadSequences(const VNMISSION_ROW& row, VNMISSION_HEAD* h) {
  int32_t slot = 0;
  for (const char* file : row.sequences.first(std::min<size_t>(row.sequences.size(),
                                                                 VNMISSION_SEQUENCES))) {
    if (file && !(h->apSequences[slot] = vnSS_LoadDefinition(file)))
      PLAT_Trace("%s: no sequence \"%s\"; its step goes on without it\n", row.pszCode, file);
    ++slot;
  }
  if (row.sequences.size() > VNMISSION_SEQUENCES)
    PLAT_Trace("%s: ERROR - increment VNMISSION_SEQUENCES\n", row.pszCode);
}

void Preload(const VNMISSION_ROW& row) {
  SPW_DISPLAY* display = vnMAIN_GetDisplay();
  for (const char* file : row.preload) {
    int32_t slot = -1;
    if (!SPW_LoadObject(file, display, &slot, 1.0f))
      PLAT_Trace("%s: no object \"%s\"\n", row.pszCode, file);
  }
}

void LockHud() {
  vnHUD_EnableRetrievalZone(0);
  vnHUD_EnableCallRetrieval(0);
  vnHUD_EnableMedevac(0);
  vnHUD_EnableAirstrike(0);
  vnHUD_EnablePickUpBug(0);
}

constexpr int32_t kOverlayLayer = 4;
constexpr float kOverlayValue = 10.0f;

void MakeOverlay(const VNMISSION_ROW& row, VNMISSION_HEAD* h) {
  SPW_DISPLAY* display = vnMAIN_GetDisplay();
  h->pOverlay = display ? SPW_CreateFullScreenNode(display, kOverlayLayer, kOverlayValue) : nullptr;
  if (!h->pOverlay) {
    PLAT_Trace("%s: no overlay node; the HUD box is drawn by the HUD alone\n", row.pszCode);
    return;
  }
  // The callback keeps the one reference; taking it down frees it.
  SGE_DATAREF* state = SGE_CreateDataRef(h, 0);
  h->pOverlayDraw = SPW_AddDisplayNode(h->pOverlay, vnHUD_DrawBox, 0, state);
  SGE_ReleaseDataRef(state);
}

void TakeDownOverlay(VNMISSION_HEAD* h) {
  if (h->pOverlayDraw) SPW_FreeDisplayCallback(h->pOverlayDraw);
  if (h->pOverlay) SPW_DestroyDisplayNode(h->pOverlay);
  h->pOverlayDraw = nullptr;
  h->pOverlay = nullptr;
}

void Create(SGE_TASK* task, const VNMISSION_ROW& row, VNMISSION_HEAD* h) {
  // The controller's script is the running mission's from its first message on: the sequences
  // its set-up starts report to it from their first tick.
  if (task->pParent && task->pParent == vnMISSION_Context().pController)
    vnMISSCONT_SetMissionTask(task);
  h->pTask = task;
  h->pRow = &row;
  for (int32_t& channel : h->anChannels) channel = -1;
  for (int32_t& icon : h->anIcons) icon = -1;
  for (int32_t& pointer : h->anPointers) pointer = -1;
  h->nOpeningSlot = VNMISSION_NO_OPENING;
  if (row.dwSetup & VNMISSION_SETUP_OVERLAY) MakeOverlay(row, h);
  if (row.dwSoundGroup) {
    vnSOUND_ResetStateRecord(vnSOUND_GetStateRecord());
    vnSOUND_LoadGroup(row.dwSoundGroup);
  }
  h->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  LoadSequences(row, h);
  Preload(row);
  // Each area the mission waits for is named once when the map lacks it: the mission cannot
  // get past that step.
  for (const VNMISSION_AREA& area : row.areas) vnMISSION_FindNode(row.pszCode, area.pszNode);
  if (row.create) row.create(h);
  if (row.dwSetup & VNMISSION_SETUP_MUSIC_LATER) vnMISSCONT_SetMusicFlag(1);
  if (row.dwSetup & VNMISSION_SETUP_MUSIC) vnMISSCONT_PlayMissionMusic();
  if (row.dwSetup & VNMISSION_SETUP_HUD_LOCKS) LockHud();
  // The time spent loading is not one long frame.
  SGE_ResetFrameTiming();
}

void Destroy(const VNMISSION_ROW& row, VNMISSION_HEAD* h) {
  if (row.destroy) row.destroy(h);
  for (int32_t& channel : h->anChannels) {
    if (channel != -1) vnSOUND_StopChannel(channel);
    channel = -1;
  }
  for (int32_t& icon : h->anIcons) {
    if (icon != -1) vnEventIcon_Remove(icon);
    icon = -1;
  }
  for (int32_t& pointer : h->anPointers) {
    if (pointer != -1) vnTactMap_RemovePointer(pointer);
    pointer = -1;
  }
  if (h->pTimer) SGE_KillTimer(h->pTimer);
  h->pTimer = nullptr;
  if (row.dwSoundGroup) vnSOUND_FreeGroup(row.dwSoundGroup);
  vnSOUND_StopMusic();
  TakeDownOverlay(h);
  // The definitions are the mission's: its end frees them all (vnSS_FreeAll) after the script
  // has gone, so the script only forgets them. Its runners end with the sequence manager.
  for (VNSS_DEF*& def : h->apSequences) def = nullptr;
  for (VNSS_HANDLE& runner : h->aRunners) runner = {};
}

// A dialogue's end frees the talking head at once, or after the row's cool-down.
void Pace(const VNMISSION_ROW& row, VNMISSION_HEAD* h, float delta) {
  if (!(h->dwSteps & VNMISSION_STEP_TALK_END)) return;
  h->fCoolDown += delta;
  if (h->fCoolDown <= row.fCoolDown) return;
  h->dwSteps &= ~(VNMISSION_STEP_TALKING | VNMISSION_STEP_TALK_END);
  h->fCoolDown = 0.0f;
}

void SequenceEnded(const VNMISSION_ROW& row, VNMISSION_HEAD* h, int32_t slot, bool lost = false);

void Frame(const VNMISSION_ROW& row, VNMISSION_HEAD* h) {
  const float delta = SGE_GetFrameDelta();
  h->fStepTime += delta;
  Pace(row, h, delta);
  vnMISSION_SendDueResult(h, delta);
  // An opening that did not play ends here, after the set-up or the step that started it.
  if (h->bOpeningLost) {
    h->bOpeningLost = 0;
    SequenceEnded(row, h, h->nOpeningSlot, true);
  }
  if (row.frame) row.frame(h);
}

// The drop ship's events, in the order its run raises them: its doors open, its troops are out,
// it has landed; a bit each of the head's dwShipHeard.
constexpr int32_t kShipEvents[] = {SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK, SGM_SS_DISEMBARK_DONE,
                                   SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED};
constexpr const char* kShipEventNames[] = {"doors", "troops out", "landing"};
static_assert(std::size(kShipEventNames) == std::size(kShipEvents));

uint32_t ShipBit(int32_t msg) {
  for (size_t k = 0; k < std::size(kShipEvents); ++k)
    if (kShipEvents[k] == msg) return 1u << k;
  return 0;
}

// A disembark the script started still lets troops out, and says so when they are.
bool StillDisembarking(const VNMISSION_HEAD* h) {
  for (const SGE_TASK* t : SGE_ListRecords<SGE_TASK>(&h->pTask->children))
    if (t->nTypeId == VNTT_SSDROPSHIPLEAVE) return true;
  return false;
}

// An opening that brought nobody down raised none of its ship's events, and the script's steps
// tied to them would never come: it hears those it missed, as the ship would have raised them.
// False when the script ended as it heard them.
bool RaiseMissedShipEvents(const VNMISSION_ROW& row, VNMISSION_HEAD* h, int32_t slot) {
  const BSTAR_Node* area = vnMISSCONT_LandingArea();
  SPW_VECTOR at = area ? area->vCentre : vnMISSION_CameraAt(), north{0.0f, 1.0f, 0.0f};
  // Both doors at the landing area facing north, each a position and a direction, four words.
  float doors[16];
  for (int32_t door = 0; door < 2; ++door) {
    const float record[8] = {at.x, at.y, at.z, 1.0f, north.x, north.y, north.z, 1.0f};
    std::copy(std::begin(record), std::end(record), doors + 8 * door);
  }
  const SGE_PARAM params[][2] = {{SGE_PtrParam(doors), 0}, {0, 0},
                                 {SGE_PtrParam(&at), SGE_PtrParam(&north)}};
  static_assert(std::size(params) == std::size(kShipEvents));
  uint32_t missed = ~h->dwShipHeard & ((1u << std::size(kShipEvents)) - 1);
  if (StillDisembarking(h)) missed &= ~ShipBit(SGM_SS_DISEMBARK_DONE);
  if (!missed) return true;
  std::string names;
  for (size_t k = 0; k < std::size(kShipEvents); ++k)
    if (missed & (1u << k)) names += (names.empty() ? "" : ", ") + std::string(kShipEventNames[k]);
  const char* file = slot >= 0 && static_cast<size_t>(slot) < row.sequences.size() &&
                             row.sequences[slot]
                         ? row.sequences[slot]
                         : "(none)";
  PLAT_Trace("%s: the opening \"%s\" did not land the team; the script hears its drop ship's "
             "%s now\n", row.pszCode, file, names.c_str());
  // A step may end the script: its state goes with it.
  SGE_TASK* task = h->pTask;
  for (size_t k = 0; k < std::size(kShipEvents); ++k) {
    if (!(missed & (1u << k))) continue;
    SGE_Send(task, kShipEvents[k], params[k][0], params[k][1]);
    if (!SGE_TaskIsLive(task)) return false;
  }
  return true;
}

bool Playing() { return vnMISSCONT_GetPlayState() != 0; }

void AreaEntered(const VNMISSION_ROW& row, VNMISSION_HEAD* h, SGE_PARAM area, SGE_PARAM unit) {
  const auto* node = SGE_ParamPtr<const BSTAR_Node>(area);
  const auto* entered = SGE_ParamPtr<const VNUNIT>(unit);
  if (!Playing() || !node || !entered) return;
  for (const VNMISSION_AREA& r : row.areas)
    if (r.bExactCase ? std::strcmp(node->szName, r.pszNode) == 0
                     : vnMISSION_EqualName(node->szName, r.pszNode)) {
      const VNUNIT* who = r.bAnyUnit ? entered : vnMISSION_AreaUnit(unit);
      if (!who) return;
      if (r.dwStep) vnMISSION_FireOnce(h, r.dwStep);
      if (r.act) r.act(h, who);
      return;
    }
}

// A dialogue that is none of the mission's changes nothing, unless the row takes any.
void DialogueEnded(const VNMISSION_ROW& row, VNMISSION_HEAD* h, SGE_PARAM dialogue) {
  if (!Playing()) return;
  const auto* ended = SGE_ParamPtr<const VNTH_DEF>(dialogue);
  for (const VNMISSION_DIALOGUE& r : row.dialogues) {
    if (r.pDialogue != VNMISSION_ANY_DIALOGUE && (!ended || r.pDialogue != ended)) continue;
    if (r.dwStep) vnMISSION_FireOnce(h, r.dwStep);
    if (r.act) r.act(h);
    if (row.fCoolDown > 0.0f) {
      h->dwSteps |= VNMISSION_STEP_TALK_END;
      h->fCoolDown = 0.0f;
    } else {
      h->dwSteps &= ~VNMISSION_STEP_TALKING;
    }
    return;
  }
}

// The slot of the ended sequence: its runner, or its definition; -1 when none of the mission's.
int32_t EndedSlot(const VNMISSION_HEAD* h, SGE_PARAM runner, SGE_PARAM def) {
  const auto* task = SGE_ParamPtr<const SGE_TASK>(runner);
  const auto* ended = SGE_ParamPtr<const VNSS_DEF>(def);
  for (int32_t k = 0; task && k < VNMISSION_SEQUENCES; ++k)
    if (h->aRunners[k].pTask == task) return k;
  for (int32_t k = 0; ended && k < VNMISSION_SEQUENCES; ++k)
    if (h->apSequences[k] == ended) return k;
  return -1;
}

void SequenceEnded(const VNMISSION_ROW& row, VNMISSION_HEAD* h, int32_t slot, bool lost) {
  if (slot >= 0 && slot < VNMISSION_SEQUENCES) h->aRunners[slot] = {};
  // As a ship that came down would have: its events before its sequence's end.
  if (slot >= 0 && slot == h->nOpeningSlot && (lost || vnMISSCONT_CountStrays() > 0) &&
      !RaiseMissedShipEvents(row, h, slot))
    return;
  for (const VNMISSION_SEQEND& r : row.sequenceEnds) {
    if (r.nSlot != VNMISSION_ANY_SEQUENCE && (slot < 0 || r.nSlot != slot)) continue;
    if (r.dwStep) vnMISSION_FireOnce(h, r.dwStep);
    if (r.act) r.act(h);
  }
  // After the rows: a row may land the team itself at the opening's end.
  vnMISSION_OpeningEnded(h, slot);
}

}  // namespace

VNMISSION_HEAD* vnMISSION_HeadOf(SGE_TASK* task) {
  const VNMISSION_ROW* row = task ? vnMISSION_RowOf(task->nTypeId) : nullptr;
  if (!row || vnMISSION_IsFrameOnlyRow(*row) || !task->pInstance ||
      task->pInstance->nSize < static_cast<int32_t>(sizeof(VNMISSION_HEAD)))
    return nullptr;
  return SGE_TaskData<VNMISSION_HEAD>(task);
}

SGE_RESULT vnMISSION_FrameHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                  SGE_PARAM p2) {
  const VNMISSION_ROW* row = task ? vnMISSION_RowOf(task->nTypeId) : nullptr;
  if (msg == SGM_TASK_CREATE && task && task->pInstance && task->pInstance->pData)
    std::memset(task->pInstance->pData, 0, static_cast<size_t>(task->pInstance->nSize));
  VNMISSION_HEAD* h = vnMISSION_HeadOf(task);
  // A row without steps has nothing but its zeroed record.
  if (!row || !h)
    return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  h->dwShipHeard |= ShipBit(msg);
  switch (msg) {
    case SGM_TASK_CREATE: Create(task, *row, h); return 0;
    case SGM_TASK_DESTROY: Destroy(*row, h); break;
    case SGM_TASK_FRAME: Frame(*row, h); return 0;
    case SGM_VN_MISSCONT_EVENT_AREA_ENTERED: AreaEntered(*row, h, p1, p2); return 1;
    case SGM_TALKHEAD_FINISHED: DialogueEnded(*row, h, p1); return 0;
    case SGM_SS_SEQUENCE_ENDED: SequenceEnded(*row, h, EndedSlot(h, p1, p2)); return 0;
    default:
      if (SGE_RESULT answer = 0; row->own && row->own(h, msg, p1, p2, &answer)) return answer;
      break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}
