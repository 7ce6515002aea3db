// The queen's lair as a row over the mission frame: the bombs carried to their sites, the
// watchers that wake their holes, the queen, and the teleport gate the team leaves through.
#include "missions/scripts/c3m7.h"

#include <cmath>

#include "creatures/bugai.h"
#include "engine/collide/collide.h"
#include "engine/dobject/dobject.h"
#include "engine/feature/feature.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "engine/terrain/terrain.h"
#include "effects/setpieces/ambient.h"
#include "effects/setpieces/weather.h"
#include "effects/weapons/novabomb.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/services.h"
#include "interface/tactmap/tactmap.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/services/striketeam.h"
#include "missions/scripts/frame.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "terran/behave.h"
#include "terran/handler.h"
#include "world/bstar/bstar.h"
#include "world/mission/accessors.h"
#include "world/mission/cammsg.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

// The build stops here if any of the three unit type values this script tests against changes.
static_assert(VN_UNIT_TYPE_TECH_NOVABOMB == 196 && VN_UNIT_TYPE_PE_BUGHOLE == 34 &&
              VN_UNIT_TYPE_BUG_CORTEX == 13);
// Every sequence slot this script names must fit in the head's sequence table.
static_assert(VNC3M7_SEQUENCES <= VNMISSION_SEQUENCES);

// Site i is bombed by a blast within VNC3M7_SITE_REACH of entry i; its icon and pointer use slot
// VNC3M7_MARK_SITE + i.
const SPW_VECTOR VNC3M7_SITE_AT[VNC3M7_SITES] = {
    {495.1f, 1019.0f, 18.8f}, {592.7f, 982.5f, 11.2f}, {518.1f, 968.4f, 8.6f},
    {468.8f, 976.7f, 9.4f},   {447.6f, 927.5f, 18.3f}, {672.3f, 971.7f, 12.5f}};
// Entry i is the watch spot of group i + 1: a Cortex found near it wakes the holes whose wave is i
// + 1.
const SPW_VECTOR VNC3M7_WATCH_AT[VNC3M7_SITES] = {
    {1167.7f, 165.5f, 94.8f}, {846.1f, 168.9f, 81.3f},  {388.5f, 254.0f, 55.1f},
    {45.4f, 1015.6f, 34.2f},  {804.5f, 1236.1f, 23.0f}, {768.6f, 440.1f, 19.4f}};

namespace {

constexpr char kName[] = "C3M7";
// A null entry is a slot with no sequence file; SS2 is handled as a step, not a sequence.
constexpr const char* kSequenceFiles[VNC3M7_SEQUENCES] = {
    "Export/SSE/C3M7/C3m7_init.SSE", "Export/SSE/C3M7/C3m7_Intro.SSE", nullptr,
    "Export/SSE/C3M7/C3m7_SS3.SSE", nullptr, nullptr};

constexpr char kGateItem[] = "Teleport Gate";
constexpr char kGateObject[] = "Export/Pows/teleportereffect.pow";
constexpr char kQueenObject[] = "Export/Pows/queen.pow";
// kBreathe, kWakeup and kAlertLoop index both this list and the state's anQueenAnims.
constexpr const char* kQueenAnims[3] = {"Breathe", "wakeup", "alertloop"};
constexpr int32_t kBreathe = 0, kWakeup = 1, kAlertLoop = 2;
// kGateLift raises the gate above the ground or roof below it; kGateRay is how far above that
// point the downward probe starts.
constexpr float kGateLift = 6.0f, kGateRay = 1000.0f;
constexpr uint32_t kLoopFlags = SPW_ANIM_LOOP_FLAGS;
constexpr uint32_t kOnceFlags = SPW_ANIM_ONCE_FLAGS;

constexpr float kDialogueDelay = 5.0f;
constexpr int32_t kQueenSounds[3] = {690, 691, 692};
constexpr int32_t kQueenWakeSound = 692, kGateSound = 326, kBombSound = 756;

// The units that wake a watcher: soldiers, not those out of play, unseen or riding.
constexpr uint32_t kWakeInclude = VNUNIT_F_SOLDIER;
// Used only by Watch, as the exclude mask of the soldier search.
constexpr uint32_t kWakeExclude = 0x10240C8;
// The strike team still on the field.
constexpr uint32_t kLiveExclude = VNUNIT_F_NEVER_SIGHTED | VNUNIT_F_OUT_OF_PLAY;
constexpr uint32_t kLiveInclude = VNUNIT_F_SELECTABLE;

constexpr int32_t kSiteIconKind = 1, kSitePointerKind = 14;
constexpr int32_t kFakeTPointerKind = 9;
constexpr uint32_t kFakeTPointerFlags = 1024, kRed = 0xFFFF0000;

constexpr float kFlashIn = 0.75f, kFlashHold = 1.5f, kFlashOut = 3.0f;

// This cast holds because the row registers sizeof(VNC3M7_STATE) as the record size, with the head
// as its base.
VNC3M7_STATE* S(VNMISSION_HEAD* h) { return static_cast<VNC3M7_STATE*>(h); }

void PlayAt(int32_t sound, const SPW_VECTOR& at) { vnSOUND_PlayEffect(sound, &at.x); }

// The spread is scaled by PLAT_Rand() / 32767. For example, with PLAT_Rand() at 16383, Interval(3,
// 2) is about 4.0 seconds.
float Interval(float least, float spread) {
  return least + spread * static_cast<float>(PLAT_Rand()) / 32767.0f;
}

// Every unit, the walk stopping when the visit says 0.
template <typename Visit>
void ForEachUnit(Visit visit) {
  // With no unit manager the visit is never called, so the callers' counts stay 0.
  SGE_TASK* manager = vnUNITMAN_GetTask();
  if (!manager) return;
  // A capture-free lambda converts to the plain function pointer the manager takes. The visitor
  // itself travels through the user parameter as a pointer to the local copy, which lives until
  // SGE_Send returns.
  VNUNIT_FUNC call = [](VNUNIT* unit, SGE_PARAM user) -> int32_t {
    return (*SGE_ParamPtr<Visit>(user))(unit) ? 1 : 0;
  };
  SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(call), SGE_PtrParam(&visit));
}

// With no human player this yields 0, so CountBombs matches only units whose player id is 0.
uint32_t HumanPlayer() {
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  return human ? human->dwId : 0;
}

// The nova bombs in a unit's equipment that are not set yet.
int32_t BombsOf(const VNUNIT* unit) {
  // An item with no controller still counts as held. A controller that answers nonzero to
  // SGM_WEAPON_FIRE_ALTERNATE takes the bomb out of the count.
  int32_t n = 0;
  for (const VNUNIT* item : SGE_ListRecords<VNUNIT>(&unit->aChildren[VNTERUNIT_EQUIPMENT_LIST]))
    if (item->nType == VN_UNIT_TYPE_TECH_NOVABOMB &&
        !(item->pController && SGE_Send(item->pController, SGM_WEAPON_FIRE_ALTERNATE, 0, 0)))
      ++n;
  return n;
}

// The watchers and the holes of their groups, from the computer player's units.
void FindUnits(VNC3M7_STATE* s) {
  // Only living computer units are looked at; any other unit returns true, so the walk goes on.
  const uint32_t computer = vnUNITMAN_GetComputerPlayerId();
  ForEachUnit([&](VNUNIT* unit) {
    if (unit->dwPlayer != computer || vnUNIT_IsDeadUnit(unit)) return true;
    if (unit->nType == VN_UNIT_TYPE_PE_BUGHOLE && unit->pController) {
      // Wave g fills group g - 1. For example, a hole on wave 4 goes to adwHoles[3]. Waves outside
      // 1..VNC3M7_SITES and holes past VNC3M7_HOLES in a group are dropped without a trace.
      const auto group = static_cast<int32_t>(SGE_Send(unit->pController, SGM_BUGHOLE_GET_WAVE, 0, 0));
      if (group >= 1 && group <= VNC3M7_SITES && s->anHoles[group - 1] < VNC3M7_HOLES)
        s->adwHoles[group - 1][s->anHoles[group - 1]++] = unit->dwId;
    } else if (unit->nType == VN_UNIT_TYPE_BUG_CORTEX) {
      // Over the ground: the spots' heights are the lair's, the ground under them may lie lower.
      for (int32_t i = 0; i < VNC3M7_SITES; ++i)
        if (std::hypot(unit->vPos.x - VNC3M7_WATCH_AT[i].x, unit->vPos.y - VNC3M7_WATCH_AT[i].y) <=
            VNC3M7_WATCH_SPOT)
          s->adwWatchers[i] = unit->dwId;
    }
    // If one Cortex is near several spots it takes all of them, and a later Cortex near the same
    // spot replaces an earlier one.
    return true;
  });
  for (int32_t i = 0; i < VNC3M7_SITES; ++i)
    if (!s->adwWatchers[i]) PLAT_Trace("%s: no watcher at watch spot %d\n", kName, i + 1);
}

// The object loaded from its own file, as a unit's objects are.
SPW_DOBJECT* MakeObject(const char* file, const SPW_TRANSFORM& at, const char* what) {
  // The load gives back a type index that the dynamic object is then made from; creation itself
  // may still return null.
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  int32_t type = -1;
  if (!scene || !SPW_LoadObject(file, nullptr, &type, 1.0f)) {
    PLAT_Trace("%s: no %s \"%s\"\n", kName, what, file);
    return nullptr;
  }
  return SPW_CreateDynamicObject(scene, type, nullptr, 0, &at, 0);
}

void PlayAnim(SPW_DOBJECT* object, int32_t anim, uint32_t flags) {
  // An animation that was not found (-1) is skipped, so callers can pass indexes straight from
  // SPW_FindAnimationByName.
  if (!object || anim < 0) return;
  SPW_PlayAnimation(object, anim, -1, nullptr, 0, flags, 1.0f);
  // Restarting at time 0 makes a replayed once-animation, such as the gate's, run again from its
  // start.
  SPW_SetAnimationTime(object, anim, 0.0f);
}

// The gate's effect over the "Teleport Gate" item nearest the retrieval zone, hidden.
void SetUpGate(VNC3M7_STATE* s) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  SPW_TREENODE* node = nullptr;
  // Without a retrieval zone the search runs from the origin.
  const SPW_VECTOR near = s->pRZone ? s->pRZone->vCentre : SPW_VECTOR{};
  if (!scene || !SPW_CollideNearestByName(scene, kGateItem, &near, &node) || !node || !node->pItem) {
    PLAT_Trace("%s: no scene item \"%s\"; the team leaves without its gate\n", kName, kGateItem);
    return;
  }
  s->pGateItem = node->pItem;
  const SPW_MATRIX& m = node->pItem->mObjectToWorld;
  // The item's place is taken from the translation row of its object-to-world matrix.
  SPW_VECTOR at{m.m[3][0], m.m[3][1], m.m[3][2]};
  SPW_GetTerrainHeight(scene, &at);
  at.z += kGateLift;
  // Over whatever stands on the ground there.
  SPW_VECTOR top{at.x, at.y, at.z + kGateRay};
  vnEFFECT_DropPointToSurface(&top);
  // The higher of ground and surface wins. For example, ground at 20 puts the gate at 26, but a
  // roof at 30 lifts it to 36.
  if (top.z + kGateLift > at.z) at.z = top.z + kGateLift;
  s->pGate = MakeObject(kGateObject, {at, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f}, "teleporter");
  if (!s->pGate) {
    PLAT_Trace("[FEATURE_UNIT] Failed to create teleporter dynamic object: \n");
    return;
  }
  // The gate stays hidden until a soldier enters RZone during retrieval.
  s->pGate->fFlags |= SPW_DOBJ_HIDDEN;
  PlayAnim(s->pGate, 0, kOnceFlags);
}

void LoseShort(VNC3M7_STATE* s) {
  // For example, 3 bombs in hand with 4 sites left loses the mission; 4 with 4 does not.
  if (s->nBombsInHand < s->nSitesLeft) vnMISSION_Lose(s, vnLOCALE_GetLine(VNC3M7_LINE_BOMBS_SHORT));
}

// Declared ahead because kSteps names it before its body.
void AllBombed(VNMISSION_HEAD* h);

// Create, frame, destroy.
void Create(VNMISSION_HEAD* h) {
  VNC3M7_STATE* s = S(h);
  vnSOUND_LoadEffect(VNC3M7_BLAST_SOUND);
  // fWake starts at the cool-down, so a watcher can wake its group on the first frame that adds
  // any time.
  s->nSitesLeft = VNC3M7_SITES;
  s->fWake = VNC3M7_WAKE_COOL_DOWN;
  s->fQueenInterval = Interval(3.0f, 2.0f);
  // Every animation stays -1, and PlayAnim skips it, until PlaceQueen creates the queen and looks
  // the names up.
  for (int32_t& anim : s->anQueenAnims) anim = -1;
  // The zone must be found before SetUpGate, which places the gate near its centre.
  s->pRZone = vnMISSION_FindNode(kName, "RZone");
  FindUnits(s);
  SetUpGate(s);
  // The bombs are counted once here. Later losses and blasts adjust the count, and only a retry
  // recounts.
  s->nBombsInHand = vnC3M7_CountBombs();
  vnTactMap_HideTimer();
  if (s->pRZone) vnMISSCONT_AddRZone(s->pRZone, 1, 1);
  vnHUD_EnableBounce(0);
  // An opening that did not play ends on the first frame; nothing plays meanwhile.
  s->bSequencePlaying = vnMISSION_Open(h, VNC3M7_SEQ_INTRO) ? 1 : 0;
}

void Destroy(VNMISSION_HEAD* h) {
  VNC3M7_STATE* s = S(h);
  // The two dynamic objects are destroyed here; the pointers are cleared so a second call does
  // nothing.
  vnSOUND_FreeEffect(VNC3M7_BLAST_SOUND);
  if (s->pQueen) SPW_DestroyDynamicObject(s->pQueen);
  if (s->pGate) SPW_DestroyDynamicObject(s->pGate);
  s->pQueen = s->pGate = nullptr;
}

// A watcher with a soldier near wakes the holes of its group, one group in a cool-down.
void Watch(VNC3M7_STATE* s) {
  for (int32_t i = 0; i < VNC3M7_SITES; ++i) {
    const VNUNIT* watcher = s->adwWatchers[i] ? vnUNITMAN_GetUnit(s->adwWatchers[i]) : nullptr;
    // Once a group wakes, fWake is 0, so every later watcher in this loop is skipped too. At most
    // one group wakes per cool-down.
    if (!watcher || s->fWake <= VNC3M7_WAKE_COOL_DOWN) continue;
    if (!vnMISSCONT_FindUnitNear(&watcher->vPos, VNC3M7_WATCH_REACH, kWakeInclude, kWakeExclude, 0))
      continue;
    // Clearing the id means each watcher wakes its group only once.
    s->adwWatchers[i] = 0;
    s->fWake = 0.0f;
    PLAT_Trace("%s: watcher %d wakes %d holes\n", kName, i + 1, s->anHoles[i]);
    for (int32_t k = 0; k < s->anHoles[i]; ++k) {
      vnUNITMAN_SendToUnit(s->adwHoles[i][k], SGM_BUGHOLE_TRIGGER_A, 0, 0);
      vnUNITMAN_SendToUnit(s->adwHoles[i][k], SGM_BUGHOLE_TRIGGER_B, 0, 0);
    }
  }
}

void QueenSounds(VNC3M7_STATE* s) {
  // fQueenSound grows by the frame delta and is reset to 0 on each sound. The next gap is drawn
  // afresh from 3 plus up to 4 seconds.
  if (s->fQueenSound <= s->fQueenInterval) return;
  PlayAt(kQueenSounds[PLAT_Rand() % 3], s->vQueen);
  s->fQueenSound = 0.0f;
  s->fQueenInterval = Interval(3.0f, 4.0f);
}

const VNTH_DEF C3M7_Dialogue_Opening[2] = {{7, 377, 901}, VNMISSION_END};
const VNTH_DEF C3M7_Dialogue_SS2[2] = {{7, 378, 901}, VNMISSION_END};
const VNTH_DEF C3M7_Dialogue_AllBombed[2] = {{7, 379, 901}, VNMISSION_END};

void Frame(VNMISSION_HEAD* h) {
  VNC3M7_STATE* s = S(h);
  const float delta = SGE_GetFrameDelta();
  s->fQueenSound += delta;
  // Both timers run in every phase, even before play and after the end.
  s->fWake += delta;
  // Once "wakeup" has played out the queen stays alert.
  // A play-once animation stops at its end: its speed falls to 0, it stays marked playing.
  if (const SPW_ANIMSLOT* wakeup = s->bQueenWaking && s->pQueen && s->anQueenAnims[kWakeup] >= 0
                                       ? &s->pQueen->pSlots[s->anQueenAnims[kWakeup]]
                                       : nullptr;
      wakeup && (!(wakeup->fFlags & SPW_ANIM_PLAYING) || wakeup->fSpeed <= 0.0f)) {
    // The check runs before the end-phase return, so the queen still turns to her alert loop after
    // the mission is over.
    s->bQueenWaking = 0;
    PlayAnim(s->pQueen, s->anQueenAnims[kAlertLoop], kLoopFlags);
  }
  if (s->nPhase == VN_C3M7_ENDED) return;
  if (s->nMode == VN_C3M7_MODE_RETRIEVAL) {
    // In retrieval the win step fires once no live platoon unit is left or the human player is
    // gone. Frame returns early on that frame.
    s->nLiveTeam = vnUNITMAN_CountLivePlatoonUnits(kLiveExclude, kLiveInclude);
    if (s->nLiveTeam == 0 || !vnUNITMAN_GetHumanPlayer()) {
      vnMISSION_FireOnce(s, SGF_C3M7_WON);
      return;
    }
  }
  // The opening dialogue waits until the step time of the opening phase passes kDialogueDelay
  // seconds.
  if (s->nPhase == VN_C3M7_OPENING && s->fStepTime > kDialogueDelay) {
    vnMISSION_SetPhase(s, VN_C3M7_PLAY);
    vnMISSION_Say(s, C3M7_Dialogue_Opening);
  } else if (s->nPhase == VN_C3M7_PLAY) {
    // Watchers and the queen's sounds run only in the play phase.
    Watch(s);
    QueenSounds(s);
  }
}

// Events.
void PlayBegins(VNC3M7_STATE* s) {
  // Both the init report and the intro's sequence end call this; the phase test lets only the
  // first of them act.
  if (s->nPhase != 0) return;
  vnUNITMAN_SendToHumanUnits(SGM_TERUNIT_ORDER_WAIT, 0, 0);
  s->nMode = VN_C3M7_MODE_OPEN;
  vnMISSION_HudLocaleLine(s, VNC3M7_LINE_PLAY);
  // Setting the opening phase is what starts the kDialogueDelay wait that Frame checks.
  vnMISSION_SetPhase(s, VN_C3M7_OPENING);
  vnMISSCONT_SetLetterbox(VNMISSCONT_LETTERBOX_OFF);
  // Its queen's place comes back to the runner's second value, the script.
  vnMISSION_StartSequence(s, VNC3M7_SEQ_INIT, 0, SGE_PtrParam(s->pTask));
  vnTactMap_ShowTimer();
  // The timer runs for VNC3M7_TIMER seconds; when it expires the mission gets the event that Own
  // passes to TimeOut.
  vnTactMap_SetTimer(VNC3M7_TIMER, 0.0f, nullptr, 1, VNC3M7_TIMER_COLOUR);
  vnTactMap_StartTimer();
}

void PlaceQueen(VNC3M7_STATE* s, SGE_PARAM record) {
  const auto* at = SGE_ParamPtr<const SPW_TRANSFORM>(record);
  // The record is a transform; a missing record or a second report leaves the queen as she is.
  if (!at || s->pQueen) return;
  // vQueen is kept apart from the object, as the point the queen's sounds play at.
  s->vQueen = at->vPos;
  s->pQueen = MakeObject(kQueenObject, *at, "queen");
  if (!s->pQueen) {
    PLAT_Trace("[C3M7] Failed to create queen dynamic object: \n");
    return;
  }
  s->pQueen->fFlags &= ~SPW_DOBJ_HIDDEN;
  for (int32_t k = 0; k < 3; ++k) {
    s->anQueenAnims[k] = SPW_FindAnimationByName(s->pQueen, kQueenAnims[k]);
    if (s->anQueenAnims[k] < 0) PLAT_Trace("%s: the queen has no \"%s\"\n", kName, kQueenAnims[k]);
  }
  // She breathes in a loop until Ss3Entered plays "wakeup".
  PlayAnim(s->pQueen, s->anQueenAnims[kBreathe], kLoopFlags);
}

void Ss2(VNMISSION_HEAD* h) {
  VNC3M7_STATE* s = S(h);
  vnMISSION_Say(h, C3M7_Dialogue_SS2);
  if (const BSTAR_Node* fake = vnMISSION_FindNode(kName, "FakeT"))
    vnMISSION_PutPointer(s, VNC3M7_POINTER_FAKET, fake->vCentre, kFakeTPointerKind,
                         kFakeTPointerFlags, kRed, true);
}

void Ss3Entered(VNMISSION_HEAD* h, const VNUNIT*) {
  VNC3M7_STATE* s = S(h);
  // Entering SS3 again, or during any sequence, does nothing; the step bit makes this run once.
  if (s->bSequencePlaying || vnMISSION_Done(s, SGF_C3M7_SS3)) return;
  vnMISSION_Fire(s, SGF_C3M7_SS3);
  s->bSequencePlaying = 1;
  vnMISSION_StartSequence(s, VNC3M7_SEQ_SS3);
  PlayAt(kQueenWakeSound, vnMISSION_CameraAt());
  if (s->pQueen && s->anQueenAnims[kWakeup] >= 0) {
    PlayAnim(s->pQueen, s->anQueenAnims[kWakeup], kOnceFlags);
    // bQueenWaking hands the queen over to Frame, which switches to "alertloop" when "wakeup"
    // ends.
    s->bQueenWaking = 1;
  }
  // Reached after the last site the lair changes nothing: the team is on its way out.
  if (s->nMode < VN_C3M7_MODE_LAIR) s->nMode = VN_C3M7_MODE_LAIR;
  vnMISSION_HudLocaleLine(s, VNC3M7_LINE_SS3);
  // Every computer unit is sent the QUEEN node as its region, if that node exists.
  if (const BSTAR_Node* queen = vnMISSION_FindNode(kName, "QUEEN"))
    vnUNITMAN_SendToComputerUnits(SGM_BUG_SET_REGION, SGE_PtrParam(queen), 0);
}

// A slot range of -1 to the pointer slot is passed, as in the site unmark where both ends are the
// same slot.
void RemoveFakeTPointer(VNC3M7_STATE* s) { vnMISSION_Unmark(s, -1, VNC3M7_POINTER_FAKET); }

// Through the gate: the soldier is taken out of the mission as a retrieval takes him.
void GateEntered(VNMISSION_HEAD* h, const VNUNIT* unit) {
  VNC3M7_STATE* s = S(h);
  // Before every site is bombed, entering the zone does nothing.
  if (s->nMode != VN_C3M7_MODE_RETRIEVAL) return;
  // The unit is fetched again by id to get a mutable record; a unit the manager no longer has is
  // skipped.
  VNUNIT* soldier = vnUNITMAN_GetUnit(unit->dwId);
  if (!soldier) return;
  s->dwLastRetrieved = soldier->dwId;
  PlayAt(kGateSound, soldier->vPos);
  if (s->pGate) {
    s->pGate->fFlags &= ~SPW_DOBJ_HIDDEN;
    // Each soldier that passes shows the gate and restarts its once-animation.
    PlayAnim(s->pGate, 0, kOnceFlags);
  }
  vnMISSCONT_RetrieveUnit(soldier);
}

void SoldierKilled(VNC3M7_STATE* s, uint32_t id) {
  const VNUNIT* unit = vnUNITMAN_GetUnit(id);
  // A soldier who carried no unset bomb changes nothing.
  const int32_t held = unit ? BombsOf(unit) : 0;
  if (held == 0) return;
  s->nBombsInHand -= held;
  // For example, with 5 in hand and 3 sites left, a soldier killed with 2 leaves 3, which is still
  // enough. With 3, it leaves 1: he becomes the one a retry brings back, and the mission is lost.
  if (s->nBombsInHand >= s->nSitesLeft) return;
  s->dwRestore = id;
  LoseShort(s);
}

void BombWentOff(VNC3M7_STATE* s, SGE_PARAM type, SGE_PARAM position) {
  const auto* at = SGE_ParamPtr<const SPW_VECTOR>(position);
  // Only a nova bomb can bomb a site, and only the first unbombed site within reach of the blast.
  const int32_t site = type == VN_UNIT_TYPE_TECH_NOVABOMB && at ? vnC3M7_SiteAt(s, *at) : -1;
  if (at && type == VN_UNIT_TYPE_TECH_NOVABOMB) PlayAt(kBombSound, *at);
  // The count drops on every tech-used event, not only for a nova bomb.
  --s->nBombsInHand;
  if (site >= 0) {
    --s->nSitesLeft;
    s->abSiteBombed[site] = 1;
    // The site's icon and pointer share slot VNC3M7_MARK_SITE + site, so a single slot range
    // clears both.
    vnMISSION_Unmark(s, VNC3M7_MARK_SITE + site, VNC3M7_MARK_SITE + site);
    PLAT_Trace("%s: site %d bombed, %d left\n", kName, site + 1, s->nSitesLeft);
    if (s->nSitesLeft == 0) {
      s->nMode = VN_C3M7_MODE_RETRIEVAL;
      // With the last site bombed, the zone is turned off and the false-target pointer removed,
      // and the team leaves through the gate.
      if (s->pRZone) vnMISSCONT_DisableRZone(s->pRZone);
      RemoveFakeTPointer(s);
      vnMISSION_FireOnce(s, SGF_C3M7_ALL_BOMBED);
    } else if (s->nSitesLeft == 1) {
      vnMISSION_HudLocaleLine(s, VNC3M7_LINE_ONE_LEFT);
    } else {
      vnC3M7_ShowSitesLeft(s);
    }
  } else {
    PLAT_Trace("%s: a bomb went off away from every site\n", kName);
  }
  // This is checked after every blast. For example, with 2 sites left and 2 bombs, a blast away
  // from every site leaves 1 bomb for 2 sites, and the mission is lost.
  LoseShort(s);
}

void TimeOut(VNC3M7_STATE* s) {
  vnMISSION_Fire(s, SGF_C3M7_TIME_OUT);
  // The mode is saved so that Retry can put it back after the loss.
  s->nSavedMode = s->nMode;
  const SPW_VECTOR eye = vnMISSION_CameraAt();
  vnMISSION_ShakeAt(eye, 2.0f, 5.0f, 1000.0f);
  PlayAt(VNC3M7_BLAST_SOUND, eye);
  // The flash starts fading in.
  if (SGE_TASK* weather = vnMISSCONT_GetWeatherTask()) {
    // The flash fades in over kFlashIn seconds, holds for kFlashHold and fades out over kFlashOut.
    VNWEATHER_FLASH flash{0, 0, kFlashIn, kFlashHold, kFlashOut, 0.0f};
    SGE_Send(weather, SGM_WEATHER_FLASH, SGE_PtrParam(&flash), 0);
  }
  vnMISSION_Lose(s, vnLOCALE_GetLine(VNC3M7_LINE_TIME));
}

void Retry(VNC3M7_STATE* s) {
  vnMISSION_Resume(s);
  s->nMode = s->nSavedMode;
  s->fStepTime = 0.0f;
  // A loss for too few bombs takes this branch first. The soldier named in dwRestore is revived
  // and every bomb is counted again.
  if (s->nBombsInHand < s->nSitesLeft) {
    if (s->dwRestore) vnMISSCONT_ResurrectUnit(s->dwRestore);
    s->nBombsInHand = vnC3M7_CountBombs();
  } else if (vnMISSION_Done(s, SGF_C3M7_TIME_OUT)) {
    // After a time-out, the step bit is cleared so the next expiry loses again. The timer restarts
    // at VNC3M7_RETRY_TIMER, 12 minutes, not the full hour.
    s->dwSteps &= ~SGF_C3M7_TIME_OUT;
    vnTactMap_SetTimer(VNC3M7_RETRY_TIMER, 0.0f, nullptr, 1, VNC3M7_TIMER_COLOUR);
    vnTactMap_StartTimer();
    vnTactMap_ShowTimer();
  }
}

// A site counted by a sequence's report, the bombs in hand left alone.
void SiteReported(VNC3M7_STATE* s) {
  // Reports after the last site are ignored, so nSitesLeft never goes below 0.
  if (s->nSitesLeft <= 0) return;
  // Unlike a blast, this path leaves the site marks, the retrieval zone and the false-target
  // pointer as they are.
  if (--s->nSitesLeft == 0) {
    s->nMode = VN_C3M7_MODE_RETRIEVAL;
    vnMISSION_FireOnce(s, SGF_C3M7_ALL_BOMBED);
  } else {
    vnC3M7_ShowSitesLeft(s);
  }
}

void MarkSites(VNC3M7_STATE* s) {
  for (int32_t i = 0; i < VNC3M7_SITES; ++i) {
    // Bombed sites and sites that already hold an icon (slot not -1) are skipped, so this runs
    // safely again after each SS3 sequence.
    if (s->abSiteBombed[i] || s->anIcons[VNC3M7_MARK_SITE + i] != -1) continue;
    vnMISSION_PutIcon(s, VNC3M7_MARK_SITE + i, kSiteIconKind, VNC3M7_SITE_AT[i], true);
    vnMISSION_PutPointer(s, VNC3M7_MARK_SITE + i, VNC3M7_SITE_AT[i], kSitePointerKind, 0, kRed, true);
  }
}

bool Own(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM p2, SGE_RESULT* answer) {
  VNC3M7_STATE* s = S(h);
  *answer = 0;
  switch (msg) {
    case SGM_SS_REPORT_1: PlayBegins(s); return true;
    case SGM_SS_REPORT_2: SiteReported(s); return true;
    case SGM_SS_REPORT_3: PlaceQueen(s, p1); return true;
    case SGM_VN_MISSCONT_EVENT_LT_KILLED:
      // The mode is saved here as in TimeOut, so that a retry can restore it.
      s->nSavedMode = s->nMode;
      vnMISSION_Halt(s);
      return true;
    case SGM_VN_MISSCONT_EVENT_TERRAN_KILLED: SoldierKilled(s, static_cast<uint32_t>(p1)); return true;
    case SGM_VN_MISSCONT_EVENT_BUG_KILLED:
      // A killed Cortex stops being a watcher, so its group is not woken by it.
      for (uint32_t& watcher : s->adwWatchers)
        if (watcher == static_cast<uint32_t>(p1)) watcher = 0;
      return true;
    case SGM_VN_MISSCONT_EVENT_TECH_USED: BombWentOff(s, p1, p2); return true;
    case SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED: TimeOut(s); return true;
    case SGM_VN_MISSCONT_EVENT_RESURRECT: Retry(s); return true;
    // The soldier who sets a bomb is the one a retry brings back.
    case SGM_VN_HUD_TECH_USED:
      // Only a nova bomb changes dwRestore; the last soldier to set one is the one kept.
      if (p2 == VN_UNIT_TYPE_TECH_NOVABOMB) s->dwRestore = static_cast<uint32_t>(p1);
      return true;
    case SGM_VN_MISSCONT_EVENT_AREA_LEFT: *answer = 1; return true;
    // The mission takes every bomb over: it counts where it was set, and no fuse is lit that
    // would go off among the soldiers who set it.
    case SGM_NOVABOMB_PLACED: *answer = 1; return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_COMPLETE: PLAT_Trace("Dropship complete!\n"); return true;
    default: return false;
  }
}

// An entry names an area and either the step bit it fires or the handler it calls.
const VNMISSION_AREA kAreas[] = {
    {"SS2", SGF_C3M7_SS2},
    {"SS3", 0, Ss3Entered},
    {"FakeT", SGF_C3M7_FAKET},
    {"RZone", 0, GateEntered},
};

// An opening that ended without its report (its task missing) still lets play begin.
const VNMISSION_SEQEND kSequenceEnds[] = {
    {VNC3M7_SEQ_INTRO, 0, [](VNMISSION_HEAD* h) { PlayBegins(S(h)); }},
    {VNC3M7_SEQ_SS3, 0, [](VNMISSION_HEAD* h) { MarkSites(S(h)); }},
    {VNMISSION_ANY_SEQUENCE, 0, [](VNMISSION_HEAD* h) { S(h)->bSequencePlaying = 0; }},
};

const VNMISSION_STEP kSteps[] = {
    {SGF_C3M7_SS2, Ss2},
    {SGF_C3M7_FAKET, [](VNMISSION_HEAD* h) { RemoveFakeTPointer(S(h)); }},
    {SGF_C3M7_ALL_BOMBED, AllBombed},
    {SGF_C3M7_WON,
     [](VNMISSION_HEAD* h) {
       vnMISSION_Win(h);
       // The end phase makes Frame return before its play logic from then on.
       h->nPhase = VN_C3M7_ENDED;
     }},
};

void AllBombed(VNMISSION_HEAD* h) {
  vnMISSION_Say(h, C3M7_Dialogue_AllBombed);
  vnMISSION_HudLocaleLine(h, VNC3M7_LINE_ALL_BOMBED);
}

}  // namespace

// Distance here is 3D, unlike the watchers' 2D spot test. Where reaches overlap, the lower index
// wins.
int32_t vnC3M7_SiteAt(const VNC3M7_STATE* s, const SPW_VECTOR& at) {
  for (int32_t i = 0; i < VNC3M7_SITES; ++i)
    if (!s->abSiteBombed[i] && SPW_VecDist(&at, &VNC3M7_SITE_AT[i]) <= VNC3M7_SITE_REACH) return i;
  return -1;
}

int32_t vnC3M7_CountBombs() {
  const uint32_t human = HumanPlayer();
  int32_t n = 0;
  ForEachUnit([&](VNUNIT* unit) {
    // Dead units are skipped, so bombs on a fallen soldier are not counted.
    if (unit->dwPlayer == human && !vnUNIT_IsDeadUnit(unit)) n += BombsOf(unit);
    return true;
  });
  return n;
}

void vnC3M7_ShowSitesLeft(VNC3M7_STATE* s) {
  // The text is built into szHud, bounded by the buffer's size.
  vnMISSION_HudCount(s, s->szHud, sizeof s->szHud, VNC3M7_LINE_SITES, s->nSitesLeft,
                     VNC3M7_LINE_SITES_LEFT);
}

// nStateBytes makes the frame allocate the whole state record, with this script's fields after the
// head.
const VNMISSION_ROW VNMISSION_C3M7 = {
    .nTypeId = VNTT_C3M7, .nStateBytes = static_cast<int32_t>(sizeof(VNC3M7_STATE)),
    .pszCode = kName, .dwSoundGroup = VNC3M7_SOUND_GROUP, .nEndPhase = VN_C3M7_ENDED,
    .dwSetup = VNMISSION_SETUP_MUSIC | VNMISSION_SETUP_HUD_LOCKS, .sequences = kSequenceFiles,
    .areas = kAreas, .dialogues = VNMISSION_EVERY_END_FREES, .sequenceEnds = kSequenceEnds, .steps = kSteps,
    .create = Create, .frame = Frame, .destroy = Destroy, .own = Own};
