// The rescue as a row over the mission frame: the units it makes, its areas, the family's wait,
// the hoppers, the capture-gun check, the two zones and the result.
#include "missions/scripts/c1m5.h"

#include "creatures/bughole.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "interface/hud/services.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/controller.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/services/striketeam.h"
#include "missions/scripts/frame.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "world/bstar/bstar.h"
#include "world/fobj/dropcapsule.h"
#include "world/mission/accessors.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

// The build stops if the mission needs more sequence slots or ambient channels than the mission
// head holds.
static_assert(VNC1M5_SEQUENCES <= VNMISSION_SEQUENCES && VNC1M5_AMBIENTS <= VNMISSION_CHANNELS);
static_assert(VN_UNIT_TYPE_TERRAN_COMBATENG == 116 && VN_UNIT_TYPE_BUG_HOPPER == 19);

namespace {

// The code that traces and node lookups print and search under.
constexpr char kName[] = "C1M5";
constexpr uint32_t kSoundGroup = 512;
constexpr int32_t kAmbientSound = 149, kFlareSound = 148;

// The sequence tasks' reports.
constexpr int32_t SGM_C1M5_ENGINEER_TALK = SGM_VN_MISSION_OWN + 0;
constexpr int32_t SGM_C1M5_CIVS_SHIP_LAND = SGM_VN_MISSION_OWN + 1;

// The units the mission makes stand out of sight and out of the player's hands until their
// sequences use them.
constexpr SPW_VECTOR kEngineersWait{0.0f, 0.0f, -100.0f};
constexpr SPW_VECTOR kCapsuleWait{0.0f, 0.0f, -300.0f};
constexpr SPW_VECTOR kFacing{0.0f, 1.0f, 0.0f};
constexpr uint32_t kEngineerHidden = 0x10400000;
constexpr uint32_t kCivilianHidden = 0x10600000;
constexpr uint32_t kCapsuleHidden = 0x10E00000;

// The family is alone once no soldier stands near "SS4".
constexpr float kFamilyReach = 10.0f;
constexpr uint32_t kFamilyInclude = 0x400000, kFamilyExclude = 0x010140CC;

// Bug holes by the group they answer 846 with: the family's holes stand invulnerable until the
// family is found; the waypoint's erupt when it is reached.
constexpr SGE_PARAM kFamilyHoles = 2, kWaypointHoles = 3;
constexpr int32_t kHoppers = 3;

// Soldiers still on the field.
constexpr uint32_t kLiveExclude = VNUNIT_F_NEVER_SIGHTED | VNUNIT_F_OUT_OF_PLAY;
constexpr uint32_t kLiveInclude = VNUNIT_F_SELECTABLE;

constexpr int32_t kPointerFlags = 0x400;
constexpr uint32_t kPointerColour = 0xFFFFFF00u;

constexpr const char* kEngineerComponents[VNC1M5_ENGINEER_COUNT] = {"Eng01", "Eng02", "Eng03"};

constexpr const char* kPreload[] = {"Export/Pows/retboat.pow", "Export/Pows/Dropship.pow",
                                    "Export/Pows/MedEvacBoat.pow", "Export/Pows/captureboat.pow"};

// Every VNMISSION_HEAD the row's callbacks receive is taken to be this mission's state, since the
// row asks for sizeof(VNC1M5_STATE) bytes.
VNC1M5_STATE* S(VNMISSION_HEAD* h) { return static_cast<VNC1M5_STATE*>(h); }

// Records the phase, then shows its objective line, which is VNC1M5_LINE_OBJECTIVE plus the phase,
// so phase 2 shows line VNC1M5_LINE_OBJECTIVE + 2.
void Objective(VNC1M5_STATE* s, int32_t phase) {
  s->nPhase = phase;
  vnMISSION_HudLocaleLine(s, VNC1M5_LINE_OBJECTIVE + phase);
}

// Marks a sequence as running only when it really started, so a refused start leaves the areas and
// objectives free to fire.
bool Start(VNC1M5_STATE* s, int32_t slot, SGE_PARAM user1 = 0, SGE_PARAM user2 = 0) {
  if (!vnMISSION_StartSequence(s, slot, user1, user2)) return false;
  s->bSequenceRunning = 1;
  return true;
}

// Units.
uint32_t Make(int32_t type, uint32_t player, const SPW_VECTOR& at, uint32_t hidden) {
  VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  VNUNIT_CREATE create{};
  create.nType = type;
  create.dwPlayer = player;
  create.vPos = at;
  // Only the human player's units go on the human target list; a computer unit gets none.
  create.pTargetList = human && player == human->dwId ? &human->units : nullptr;
  create.nBinding = 1;
  create.vDir = kFacing;
  VNUNIT* unit = vnUNITMAN_CreateUnit(&create, nullptr);
  if (!unit) {
    PLAT_Trace("%s: a unit of type %d not made\n", kName, type);
    return 0;
  }
  // Clears the given bits from the new unit's flags, and returns the unit's id, or 0 after a trace
  // when no unit was made.
  unit->dwFlags &= ~hidden;
  return unit->dwId;
}

// Makes the engineers, the two civilians and the capsule at their waiting spots; with no human
// player they go to player 0.
void CreateUnits(VNC1M5_STATE* s) {
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  const uint32_t player = human ? human->dwId : 0;
  for (uint32_t& id : s->adwEngineers)
    id = Make(VN_UNIT_TYPE_TERRAN_COMBATENG, player, kEngineersWait, kEngineerHidden);
  s->adwCivilians[0] = Make(VN_UNIT_TYPE_TERRAN_CIVILIAN_FEM, player, kEngineersWait, kCivilianHidden);
  s->adwCivilians[1] = Make(VN_UNIT_TYPE_TERRAN_CHILD, player, kEngineersWait, kCivilianHidden);
  s->dwCapsule = Make(VN_UNIT_TYPE_PE_DROPCAPSULE, player, kCapsuleWait, kCapsuleHidden);
  // A capsule that was made and has a controller is closed at once.
  if (VNUNIT* pod = s->dwCapsule ? vnUNITMAN_GetUnit(s->dwCapsule) : nullptr; pod && pod->pController)
    SGE_Send(pod->pController, SGM_CAPSULE_CLOSE, 0, 0);
}

// Posts a destroy for each id that still names a unit; ids of 0 (units never made) and a missing
// unit manager are skipped.
void DestroyUnits(VNC1M5_STATE* s) {
  SGE_TASK* manager = vnUNITMAN_GetTask();
  const uint32_t ids[] = {s->adwEngineers[0], s->adwEngineers[1], s->adwEngineers[2],
                          s->adwCivilians[0], s->adwCivilians[1], s->dwCapsule};
  for (uint32_t id : ids)
    if (VNUNIT* unit = id ? vnUNITMAN_GetUnit(id) : nullptr; unit && manager)
      SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(unit), 0);
}

// Places a hopper up to 99 units higher than VNC1M5_HOPPER_AT; a roll of 142 gives 142 % 100 = 42,
// so z rises by 42.
void CreateHopper() {
  SPW_VECTOR at = VNC1M5_HOPPER_AT;
  at.z += static_cast<float>(PLAT_Rand() % 100);
  if (!vnMISSION_MakeUnit(VN_UNIT_TYPE_BUG_HOPPER, vnUNITMAN_GetComputerPlayerId(), at, kFacing))
    PLAT_Trace("%s: no hopper made\n", kName);
}

// Bug holes of the computer player by their answer to 846.
struct HoleOrder {
  SGE_PARAM group;
  int32_t msg;
  SGE_PARAM p1;
};
// Called for each unit: only a computer-owned bug hole with a controller, whose wave answer equals
// the order's group, receives the order's message and parameter; every unit returns 1.
int32_t OrderHole(VNUNIT* unit, SGE_PARAM user) {
  const auto* order = SGE_ParamPtr<const HoleOrder>(user);
  if (unit->nType == VN_UNIT_TYPE_PE_BUGHOLE && unit->pController &&
      unit->dwPlayer == vnUNITMAN_GetComputerPlayerId() &&
      SGE_Send(unit->pController, SGM_BUGHOLE_GET_WAVE, 0, 0) == order->group)
    SGE_Send(unit->pController, order->msg, order->p1, 0);
  return 1;
}
// The order lives on this function's stack and is passed by address to the unit manager's
// for-each; nothing happens without a unit manager task.
void OrderHoles(SGE_PARAM group, int32_t msg, SGE_PARAM p1 = 0) {
  HoleOrder order{group, msg, p1};
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(&OrderHole),
             SGE_PtrParam(&order));
}

// Ambient sounds about the camp: one more every 0.47 s until five play.
void PlayAmbient(VNC1M5_STATE* s) {
  // Each call takes the next ambient position and channel in order; the caller must keep nAmbients
  // below VNC1M5_AMBIENTS.
  s->anChannels[s->nAmbients] =
      vnSOUND_PlayEffectAt(kAmbientSound, &VNC1M5_AMBIENT_AT[s->nAmbients].x);
  ++s->nAmbients;
}

// The first ambient is played by Create, so this timer only adds the rest, one each time the
// accumulated frame time passes the period.
void Ambient(VNC1M5_STATE* s) {
  if (s->nAmbients >= VNC1M5_AMBIENTS) return;
  s->fFlareTime += SGE_GetFrameTime();
  if (s->fFlareTime <= VNC1M5_AMBIENT_PERIOD) return;
  s->fFlareTime = 0.0f;
  PlayAmbient(s);
}

// Set-up.
void Marks(VNC1M5_STATE* s) {
  // The waypoint's icon and pointer are put with a last argument of 1, unlike the others.
  vnMISSION_PutIcon(s, VNC1M5_MARK_WAYPOINT, 0, VNC1M5_WAYPOINT_AT, 1);
  vnMISSION_PutPointer(s, VNC1M5_MARK_WAYPOINT, VNC1M5_WAYPOINT_AT,
                       15, kPointerFlags, kPointerColour, 1);
  vnMISSION_PutIcon(s, VNC1M5_MARK_ENGINEERS, 2, VNC1M5_ENGINEERS_AT, 0);
  // The engineers' pointer and the family marks depend on finding nodes "SS2" and "SS4"; vSS4,
  // used by the family check, is set only when "SS4" is found.
  if (const BSTAR_Node* ss2 = vnMISSION_FindNode(kName, "SS2"))
    vnMISSION_PutPointer(s, VNC1M5_MARK_ENGINEERS, ss2->vCentre,
                         15, kPointerFlags, kPointerColour, 0);
  if (const BSTAR_Node* ss4 = vnMISSION_FindNode(kName, "SS4")) {
    s->vSS4 = ss4->vCentre;
    vnMISSION_PutIcon(s, VNC1M5_MARK_FAMILY, 2, ss4->vCentre, 0);
    vnMISSION_PutPointer(s, VNC1M5_MARK_FAMILY, ss4->vCentre, 17, kPointerFlags, kPointerColour, 0);
  }
  vnMISSION_PutPointer(s, VNC1M5_POINTER_CAPTURE, VNC1M5_CAPTURE_AT,
                       17, kPointerFlags, kPointerColour, 0);
}

// The units come first because the init sequence is handed the capsule's id; the running flag is
// set before the start whatever the start returns.
void Create(VNMISSION_HEAD* h) {
  VNC1M5_STATE* s = S(h);
  CreateUnits(s);
  s->bSequenceRunning = 1;
  vnMISSION_StartSequence(s, VNC1M5_SSE_INIT, s->dwCapsule);
  vnMISSION_Open(s, VNC1M5_SSE_DROPSHIP);
  // The family's holes stay invulnerable until FamilyFound triggers them.
  OrderHoles(kFamilyHoles, SGM_BUGHOLE_SET_INVULNERABLE, 1);
  PlayAmbient(s);
  Marks(s);
  // The main zone is added with a first argument of 1, the second zone with 0 and marked;
  // retrieval calls and the zone button stay off on the HUD.
  s->pMainZone = vnMISSION_ZoneBeside(kName, "RDoor");
  if (s->pMainZone) vnMISSCONT_AddRZone(s->pMainZone, 1, 0);
  s->pSecondZone = vnMISSION_ZoneBeside(kName, "CDoor");
  if (s->pSecondZone) {
    vnMISSCONT_AddRZone(s->pSecondZone, 0, 0);
    vnMISSCONT_MarkRZone(s->pSecondZone);
  }
  vnHUD_SetLockFlag8000(1);
  vnMISSION_HudLocaleLine(s, VNC1M5_LINE_OBJECTIVE);
  vnHUD_EnableCallRetrieval(0);
  vnHUD_EnableRetrievalZone(0);
}

void Destroy(VNMISSION_HEAD* h) { DestroyUnits(S(h)); }

// Each dialogue list closes with VNMISSION_END.
const VNTH_DEF C1M5_Dialogue_Waypoint[2] = {{9, 143, 903}, VNMISSION_END};
const VNTH_DEF C1M5_Dialogue_CaptureReminder[2] = {{23, 144, 917}, VNMISSION_END};
const VNTH_DEF C1M5_Dialogue_Family[3] = {{9, 145, 903}, {1, 146, 895}, VNMISSION_END};
const VNTH_DEF C1M5_Dialogue_CaptureDone[2] = {{9, 147, 903}, VNMISSION_END};

// The objectives.
void FamilyFound(VNC1M5_STATE* s) {
  vnMISSION_Unmark(s, VNC1M5_MARK_FAMILY, VNC1M5_MARK_FAMILY);
  s->bSequenceRunning = 1;
  s->bFamilyFound = 1;
  vnMISSION_Say(s, C1M5_Dialogue_Family);
  vnMISSION_StartSequence(s, VNC1M5_SSE_FAMILY, SGE_PtrParam(s->adwEngineers),
                          SGE_PtrParam(s->adwCivilians));
  s->fPhaseTime = 0.0f;
  s->nEnd = VNC1M5_END_SECOND_ZONE;
  s->nAmbientState = 1;
  OrderHoles(kFamilyHoles, SGM_BUGHOLE_TRIGGER_B);
  vnMISSION_FlashMark(s, -1, VNC1M5_POINTER_CAPTURE);
  s->nPhase = VN_C1M5_CAPTURE;
  // Three hoppers appear now; each one killed later is replaced in Own.
  for (int32_t i = 0; i < kHoppers; ++i) CreateHopper();
  vnMISSION_HudLocaleLine(s, 683);
}

void Objectives(VNC1M5_STATE* s) {
  switch (s->nPhase) {
    case VN_C1M5_FAMILY_AREA:
      // The family is found only when no unit matching the include and exclude flags is within 10
      // of "SS4", the engineers were found, the family was not, and no sequence runs.
      if (!vnMISSCONT_FindUnitNear(&s->vSS4, kFamilyReach, kFamilyInclude, kFamilyExclude, 0) &&
          s->bEngineersFound && !s->bFamilyFound && !s->bSequenceRunning)
        FamilyFound(s);
      return;
    case VN_C1M5_CAPTURE:
      // VNC1M5_PICKED_UP is set in Own when a hopper is captured.
      if (!(s->dwFlags & VNC1M5_PICKED_UP)) return;
      vnMISSION_Unmark(s, VNC1M5_POINTER_CAPTURE, VNC1M5_POINTER_CAPTURE);
      s->nPhase = VN_C1M5_CAPTURED;
      s->fPhaseTime = 0.0f;
      return;
    case VN_C1M5_CAPTURED:
      if (s->fPhaseTime <= VNC1M5_CAPTURE_DONE_DELAY) return;
      vnMISSION_Say(s, C1M5_Dialogue_CaptureDone);
      s->nPhase = VN_C1M5_RETRIEVAL;
      vnMISSION_HudLocaleLine(s, 685);
      vnMISSCONT_DisableRZone(s->pMainZone);
      return;
    case VN_C1M5_BOATS:
      // The win starts once, when play state is 1, no sequence runs, a human player exists and no
      // live platoon units are counted; bRetOut keeps it from starting again.
      if (vnMISSCONT_GetPlayState() != 1 || s->bRetOut || s->bSequenceRunning ||
          !vnUNITMAN_GetHumanPlayer() ||
          vnUNITMAN_CountLivePlatoonUnits(kLiveExclude, kLiveInclude) != 0)
        return;
      s->bSequenceRunning = 1;
      s->bRetOut = 1;
      vnMISSION_StartSequence(s, VNC1M5_SSE_RET_OUT);
      vnMISSCONT_PlayEndgameMusic();
      s->nEnd = VNC1M5_END_WINNING;
      s->fPhaseTime = 0.0f;
      vnMISSION_WinAfter(s, VNC1M5_WIN_DELAY, VNC1M5_WIN_FADE);
      return;
    default: return;
  }
}

// Losing and winning fall through after their delays to the shared reset to idle; the second-zone
// case instead ends in the waiting state.
void EndPhase(VNC1M5_STATE* s) {
  switch (s->nEnd) {
    case VNC1M5_END_LANDED:
      if (s->fPhaseTime > VNC1M5_LANDED_DELAY) s->nEnd = VNC1M5_END_IDLE;
      return;
    case VNC1M5_END_SECOND_ZONE:
      if (s->fPhaseTime <= VNC1M5_SECOND_ZONE_DELAY) return;
      // The flag keeps the zone from being disabled again on later frames while it empties.
      if (!(s->dwFlags & VNC1M5_SECOND_ZONE_CLOSED)) {
        s->dwFlags |= VNC1M5_SECOND_ZONE_CLOSED;
        vnMISSCONT_DisableRZone(s->pSecondZone);
      }
      if (!vnMISSCONT_IsRZoneEmpty(s->pSecondZone)) return;
      // The family sequence is set back to speed 1.0 only once the second zone is empty.
      if (SGE_TASK* family = vnMISSION_Runner(s, VNC1M5_SSE_FAMILY)) vnSS_SetSpeed(family, 1.0f);
      s->nEnd = VNC1M5_END_WAITING;
      return;
    case VNC1M5_END_LOSING:
      if (s->fPhaseTime <= VNC1M5_LOSE_DELAY) return;
      break;
    case VNC1M5_END_WINNING:
      if (s->fPhaseTime <= VNC1M5_WIN_DELAY) return;
      break;
    default: return;
  }
  s->fPhaseTime = 0.0f;
  s->nEnd = VNC1M5_END_IDLE;
}

// All three timers grow by the same frame delta; objectives run before the end state, so a phase
// set this frame is seen by EndPhase at once.
void Frame(VNMISSION_HEAD* h) {
  VNC1M5_STATE* s = S(h);
  const float delta = SGE_GetFrameDelta();
  s->fPhaseTime += delta;
  s->fDeltaSum += delta;
  s->fEngineerTime += delta;
  Ambient(s);
  // fEngineerTime restarts when the engineers' sequence ends, so the family area is cleared once,
  // VNC1M5_ENGINEER_DELAY seconds after that end.
  if ((s->dwFlags & VNC1M5_ENGINEERS_ENDED) && !(s->dwFlags & VNC1M5_ENGINEER_TIME) &&
      s->fEngineerTime > VNC1M5_ENGINEER_DELAY) {
    s->dwFlags |= VNC1M5_ENGINEER_TIME;
    s->bFamilyArea = 0;
  }
  Objectives(s);
  EndPhase(s);
}

// Areas.
void WaypointReached(VNC1M5_STATE* s) {
  s->bWaypoint = 1;
  vnMISSION_Unmark(s, VNC1M5_MARK_WAYPOINT, VNC1M5_MARK_WAYPOINT);
  vnMISSION_FlashMark(s, VNC1M5_MARK_ENGINEERS, VNC1M5_MARK_ENGINEERS);
  vnMISSION_Say(s, C1M5_Dialogue_Waypoint);
  Objective(s, VN_C1M5_WAYPOINT);
  // Both triggers are sent to the waypoint's holes.
  OrderHoles(kWaypointHoles, SGM_BUGHOLE_TRIGGER_A);
  OrderHoles(kWaypointHoles, SGM_BUGHOLE_TRIGGER_B);
}

// Fires the waypoint only once, and not while a sequence runs.
void SS1(VNMISSION_HEAD* h, const VNUNIT*) {
  VNC1M5_STATE* s = S(h);
  if (!s->bWaypoint && !s->bSequenceRunning) WaypointReached(s);
}

void SS2(VNMISSION_HEAD* h, const VNUNIT*) {
  VNC1M5_STATE* s = S(h);
  if (s->bEngineersFound || s->bSequenceRunning) return;
  // Reaching "SS2" first still completes the skipped waypoint before the engineers are found.
  if (!s->bWaypoint) WaypointReached(s);
  s->bSequenceRunning = 1;
  s->bEngineersFound = 1;
  vnMISSION_Unmark(s, VNC1M5_MARK_ENGINEERS, VNC1M5_MARK_ENGINEERS);
  vnMISSION_FlashMark(s, VNC1M5_MARK_FAMILY, VNC1M5_MARK_FAMILY);
  vnMISSION_StartSequence(s, VNC1M5_SSE_ENGINEERS, SGE_PtrParam(s->adwEngineers), s->dwCapsule);
  // bFlareRunning holds "SS4" shut until the engineers' sequence ends and clears it.
  s->bFlareRunning = 1;
  Objective(s, VN_C1M5_ENGINEERS);
}

void SS3(VNMISSION_HEAD* h, const VNUNIT* unit) {
  VNC1M5_STATE* s = S(h);
  // Engineers entering "SS3" are ignored; the flare needs the engineers found and the family not,
  // and plays only once.
  if (unit->nType == VN_UNIT_TYPE_TERRAN_COMBATENG || !s->bEngineersFound || s->bFlareSeen ||
      s->bFamilyFound || s->bSequenceRunning)
    return;
  s->bFlareSeen = 1;
  // bFlareSeen is set before the start, so a refused start is not tried again.
  if (SGE_TASK* flare = Start(s, VNC1M5_SSE_FLARE) ? vnMISSION_Runner(s, VNC1M5_SSE_FLARE) : nullptr) {
    vnSS_SetSpeed(flare, 2.0f);
    if (const VNSS_COMPONENT* c = vnSS_FindComponent(s->apSequences[VNC1M5_SSE_FLARE], "Flare01"))
      vnSOUND_PlayEffectAt(kFlareSound, &c->vPos.x);
    else
      PLAT_Trace("%s: no component \"Flare01\"; the flare is silent\n", kName);
  }
}

// "SS4" only moves the phase on from the engineers phase; once changed, later entries do nothing.
void SS4(VNMISSION_HEAD* h, const VNUNIT* unit) {
  VNC1M5_STATE* s = S(h);
  if (unit->nType == VN_UNIT_TYPE_TERRAN_COMBATENG || s->nPhase != VN_C1M5_ENGINEERS ||
      s->bFlareRunning)
    return;
  s->bFamilyArea = 1;
  Objective(s, VN_C1M5_FAMILY_AREA);
}

// Events.
void Killed(VNC1M5_STATE* s, uint32_t id) {
  s->dwLastKilled = id;
  for (int32_t i = 0; id && i < VNC1M5_ENGINEER_COUNT; ++i) {
    if (s->adwEngineers[i] != id) continue;
    VNSS_DEF* def = s->apSequences[VNC1M5_SSE_ENGINEERS];
    if (VNSS_COMPONENT* c = def ? vnSS_FindComponent(def, kEngineerComponents[i]) : nullptr) {
      c->dwFlags &= ~VNSS_COMP_UNIT;
      c->dwFlags |= VNSS_COMP_DISABLED;
      c->pUnit = nullptr;
    }
  }
  // No loss once a hopper is picked up, a loss is already under way, or another fielded soldier
  // still carries a capture gun.
  if ((s->dwFlags & (VNC1M5_PICKED_UP | VNC1M5_NO_CAPTOR)) || vnC1M5_CaptorLeft(id)) return;
  s->dwFlags |= VNC1M5_NO_CAPTOR;
  // The end state and timer are kept so Retry can resume the family's wait.
  s->nEndBeforeLoss = s->nEnd;
  s->fPhaseTimeBeforeLoss = s->fPhaseTime;
  vnMISSION_LoseAfter(s, 0.0f, vnLOCALE_GetLine(VNC1M5_LINE_FAILED));
  s->nEnd = VNC1M5_END_LOSING;
  s->fPhaseTime = 10.0f;  // the end follows in the next frame
}

// A retry after the loss goes on with what the loss broke off: left idle, the family would wait
// by the second zone for good.
void Retry(VNC1M5_STATE* s) {
  s->nEnd = VNC1M5_END_IDLE;
  if (!(s->dwFlags & VNC1M5_NO_CAPTOR)) return;
  s->dwFlags &= ~VNC1M5_NO_CAPTOR;
  if (s->nEndBeforeLoss == VNC1M5_END_SECOND_ZONE || s->nEndBeforeLoss == VNC1M5_END_WAITING) {
    s->nEnd = s->nEndBeforeLoss;
    s->fPhaseTime = s->fPhaseTimeBeforeLoss;
  }
  vnMISSCONT_ResurrectUnit(s->dwLastKilled);
}

// One boat, however often the lieutenant calls.
void CallRetrieval(VNC1M5_STATE* s) {
  // A refused call changes nothing; a failed call fires the boat-in step itself, so the main
  // zone's door still opens.
  const VNMISSION_BOAT boat = vnMISSION_CallBoat(s, VNC1M5_SSE_RET_IN, SGF_C1M5_BOAT_IN);
  if (boat == VNMISSION_BOAT::REFUSED) return;
  s->bSequenceRunning = boat == VNMISSION_BOAT::STARTED;
  if (boat == VNMISSION_BOAT::FAILED) vnMISSION_FireOnce(s, SGF_C1M5_BOAT_IN);
  s->nPhase = VN_C1M5_BOATS;
  s->bRetrievalCalled = 1;
  s->nEnd = VNC1M5_END_RETRIEVAL;
}

// Every handled message returns true, with an answer of 0 unless set; only leaving an area answers
// 1, and unhandled messages return false.
bool Own(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM p2, SGE_RESULT* answer) {
  VNC1M5_STATE* s = S(h);
  *answer = 0;
  switch (msg) {
    case SGM_VN_MISSCONT_EVENT_AREA_LEFT: *answer = 1; return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED:
      vnMISSCONT_PlayMissionMusic();
      // The landing starts the end state's LANDED delay from zero.
      s->nEnd = VNC1M5_END_LANDED;
      s->fPhaseTime = 0.0f;
      return true;
    case SGM_VN_MISSCONT_EVENT_TERRAN_KILLED: Killed(s, static_cast<uint32_t>(p1)); return true;
    case SGM_VN_MISSCONT_EVENT_BUG_KILLED:
      if (p2 == VN_UNIT_TYPE_BUG_HOPPER) CreateHopper();
      return true;
    case SGM_VN_MISSCONT_EVENT_BUG_CAPTURED:
      if (p2 == VN_UNIT_TYPE_BUG_HOPPER) s->dwFlags |= VNC1M5_PICKED_UP;
      return true;
    case SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL: CallRetrieval(s); return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK:
      vnMISSION_Disembark(s, VNC1M5_SSE_DROPSHIP, p1, p2);
      return true;
    case SGM_VN_MISSCONT_EVENT_CLOSE_RZONES:
      s->nPhase = VN_C1M5_RETRIEVAL;
      vnMISSCONT_DisableRZone(s->pMainZone);
      return true;
    case SGM_VN_MISSCONT_EVENT_RESURRECT: Retry(s); return true;
    case SGM_C1M5_ENGINEER_TALK: vnMISSION_Say(s, C1M5_Dialogue_CaptureReminder); return true;
    case SGM_C1M5_CIVS_SHIP_LAND:
      vnMISSCONT_UnlockRZoneDoor(s->pSecondZone);
      // The second zone's door opens when the civilians' ship lands, with node ability 5, which
      // the family sequence's end later sets to 1.
      vnMISSION_SetNodeAbility(s->pSecondZone, 5);
      return true;
    default: return false;
  }
}

// Each area name from the map maps to its handler.
const VNMISSION_AREA kAreas[] = {{"SS1", 0, SS1}, {"SS2", 0, SS2}, {"SS3", 0, SS3}, {"SS4", 0, SS4}};

// The any-sequence entry clears the running flag on every sequence's end; the dropship's end
// reshows the current phase's objective; the boat's arrival raises its step bit.
const VNMISSION_SEQEND kSequenceEnds[] = {
    {VNMISSION_ANY_SEQUENCE, 0, [](VNMISSION_HEAD* h) { S(h)->bSequenceRunning = 0; }},
    {VNC1M5_SSE_DROPSHIP, 0,
     [](VNMISSION_HEAD* h) { vnMISSION_HudLocaleLine(S(h), VNC1M5_LINE_OBJECTIVE + h->nPhase); }},
    {VNC1M5_SSE_RET_IN, SGF_C1M5_BOAT_IN},
    {VNC1M5_SSE_ENGINEERS, 0,
     [](VNMISSION_HEAD* h) {
       // Starts the engineer timer that Frame uses to clear the family area.
       S(h)->fEngineerTime = 0.0f;
       S(h)->bFlareRunning = 0;
       S(h)->dwFlags |= VNC1M5_ENGINEERS_ENDED;
     }},
    {VNC1M5_SSE_FAMILY, 0,
     [](VNMISSION_HEAD* h) {
       // The second zone comes back when the family's sequence ends.
       vnMISSCONT_EnableRZone(S(h)->pSecondZone);
       vnMISSION_SetNodeAbility(S(h)->pSecondZone, 1);
     }},
    {VNC1M5_SSE_FLARE, 0, [](VNMISSION_HEAD* h) { S(h)->bFlareRunning = 0; }},
};

// The boat in, or no boat to come: the zone's door opens either way.
const VNMISSION_STEP kSteps[] = {{SGF_C1M5_BOAT_IN,
                                  [](VNMISSION_HEAD* h) {
                                    // Runs once the boat-in bit is raised, by the boat's sequence
                                    // or by a failed call.
                                    vnMISSCONT_UnlockRZoneDoor(S(h)->pMainZone);
                                    h->nPhase = VN_C1M5_BOATS;
                                  },
                                  VNMISSION_KEEPS_TIME}};

}  // namespace

// Indexed by sequence slot, so the files must stay in slot order.
const char* const VNC1M5_SSE_FILES[VNC1M5_SEQUENCES] = {
    "Export/SSE/c1m5/c1m5s2Initialise.SSE", "Export/SSE/c1m5/DropShip.SSE",
    "Export/SSE/c1m5/ss2.SSE", "Export/SSE/c1m5/ss3.SSE", "Export/SSE/c1m5/ss4.SSE",
    "Export/SSE/c1m5/Ret-in.SSE", "Export/SSE/c1m5/Ret-out.SSE"};
// One position per ambient sound, played in this order.
const SPW_VECTOR VNC1M5_AMBIENT_AT[VNC1M5_AMBIENTS] = {{731.0f, 487.0f, 16.0f},
                                                      {772.0f, 470.0f, 16.0f},
                                                      {750.0f, 510.0f, 16.0f},
                                                      {771.0f, 501.0f, 23.0f},
                                                      {805.0f, 515.0f, 16.0f}};

// True when a fielded soldier in the first VNC1M5_CAPTORS slots, other than the dead one, still
// exists, is alive and carries either capture gun; no platoon gives false.
bool vnC1M5_CaptorLeft(uint32_t deadId) {
  const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  for (int32_t slot = VNPLATOON_FIRST_FIELDED;
       platoon && slot < VNPLATOON_FIRST_FIELDED + VNC1M5_CAPTORS; ++slot) {
    const VNPLATOON_UNIT* soldier = platoon->apUnits[slot];
    const uint32_t id = soldier ? static_cast<uint32_t>(soldier->nRosterId) : 0;
    if (!id || id == deadId || !vnUNITMAN_GetUnit(id) || vnUNIT_IsDead(id)) continue;
    for (int32_t weapon : soldier->anWeapons)
      if (weapon == VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_0 ||
          weapon == VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_1)
        return true;
  }
  return false;
}

// Links the state size, sequences, areas, sequence ends, the boat step and the callbacks; the
// mission music starts at the dropship landing.
const VNMISSION_ROW VNMISSION_C1M5 = {
    .nTypeId = VNTT_C1M5, .nStateBytes = static_cast<int32_t>(sizeof(VNC1M5_STATE)),
    .pszCode = kName, .dwSoundGroup = kSoundGroup, .dwSetup = VNMISSION_SETUP_MUSIC_LATER,
    .sequences = VNC1M5_SSE_FILES, .preload = kPreload,
    .areas = kAreas, .dialogues = VNMISSION_EVERY_END_FREES, .sequenceEnds = kSequenceEnds, .steps = kSteps,
    .create = Create, .frame = Frame, .destroy = Destroy, .own = Own};
