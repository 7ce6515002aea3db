// The drill course: the instructor's orders as steps, the drills as the frame's phase routine.
#include "missions/scripts/c1m1a.h"

#include <numbers>

#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "interface/camera/camstate.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/services.h"
#include "interface/input/userinput.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/controller.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "missions/scripts/frame.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/state.h"
#include "terran/handler.h"
#include "world/bstar/bstar.h"
#include "world/fobj/poptarget.h"
#include "world/formation/formnode.h"
#include "world/mission/accessors.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace {

constexpr char kName[] = "C1M1A";
constexpr uint32_t kSoundGroup = 0x4000000;
constexpr int32_t kHead = 14, kSubtitle = 908;
constexpr float kCoolDown = 1.0f;
constexpr float kIntroDelay = 1.0f;
constexpr float kFreezeLimit = 6.0f;   // seconds to freeze once ordered
constexpr float kCodeLimit = 10.0f;    // seconds to take the code word's setting
constexpr float kLeftLimit = 2.0f;     // seconds out of the setting before the warning
constexpr float kWorkerHealth = 0.4f;
constexpr float kRedScale = 0.08f, kBlueScale = 0.065f;
// The instructor's order to freeze comes to the script from the HUD's Freeze command.
constexpr int32_t SGM_C1M1A_FROZEN = SGM_VN_MISSION_OWN;

// The instructor stands by: neither selectable nor a target.
constexpr uint32_t kKasdenCleared = 0x10C00000u;

constexpr SPW_VECTOR kCagePos{199.5f, 240.1f, 12.2f};
constexpr SPW_VECTOR kWorkerPos{199.7f, 239.9f, 16.5f};
constexpr SPW_VECTOR kNorth{0.0f, 1.0f, 0.0f};
constexpr char kCageFile[] = "Export/Pows/c1m1_bugcage.pow";

// The opening flight, in two legs.
constexpr SPW_VECTOR kFlightStart{563.801f, 335.352f, 124.337f};
constexpr SPW_QUAT kFlightStartRot{0.298f, 0.5225f, 0.6939f, 0.3958f};
constexpr SPW_VECTOR kFlightMid{182.481f, 363.186f, 68.337f};
constexpr SPW_QUAT kFlightMidRot{-0.1578f, 0.5164f, 0.8049f, -0.246f};
constexpr SPW_VECTOR kFlightEnd{170.959f, 279.648f, 12.981f};
constexpr SPW_QUAT kFlightEndRot{-0.4747f, 0.4688f, 0.5235f, -0.53f};
constexpr float kFirstLeg = 10.0f, kSecondLeg = 4.0f;
constexpr int32_t kFirstLegTag = 2, kSecondLegTag = 3;

// Where a restart puts the cadet, by the drill restarted.
struct Restart {
  SPW_VECTOR vPos, vDir;
  float fYaw;
  int32_t nDrill;
  uint32_t dwClear;
  int32_t nPhase;
};
constexpr Restart kRestarts[3] = {
    {{330.0f, 279.7f, 6.4f}, {1.0f, 0.0f, 0.0f}, std::numbers::pi_v<float> / 2, 0, 0x50220000u,
     VN_C1M1A_RESTART1},
    {{400.2f, 200.0f, 6.4f}, {0.0f, -1.0f, 0.0f}, 0.0f, 1, 0x58440000u, VN_C1M1A_RESTART2},
    {{221.0f, 145.0f, 6.4f}, {0.0f, 1.0f, 0.0f}, std::numbers::pi_v<float>, 2, 0x58900000u,
     VN_C1M1A_RESTART3},
};

// One code drill: the setting, its reached step, its praise and its objective.
struct CodeDrill {
  int32_t nSetting;
  uint32_t dwReached, dwPraise, dwObjective;
};
constexpr CodeDrill kStealth{VNC1M1A_STEALTH, SGF_C1M1A_STEALTH_REACHED, SGF_C1M1A_PRAISE,
                             VNC1M1A_OBJ_STEALTH};
constexpr CodeDrill kAggressive{VNC1M1A_AGGRESSIVE, SGF_C1M1A_AGGRESSIVE_REACHED,
                                SGF_C1M1A_PRAISE2, VNC1M1A_OBJ_AGGRESSIVE};
constexpr CodeDrill kBerserk{VNC1M1A_BERSERK, SGF_C1M1A_BERSERK_REACHED, SGF_C1M1A_PRAISE,
                             VNC1M1A_OBJ_BERSERK};

VNC1M1A_STATE* S(VNMISSION_HEAD* h) { return static_cast<VNC1M1A_STATE*>(h); }

// The line of the phase the course is in.
void PhaseLine(const VNC1M1A_STATE* s) { vnMISSION_HudLocaleLine(s, VNC1M1A_LINE_PHASE + s->nPhase); }

int32_t Setting(const VNC1M1A_STATE* s) {
  // -1 while no cadet answers: no setting matches.
  const VNUNIT* cadet = vnMISSION_Unit(s->dwCadet);
  return cadet && cadet->pController ? static_cast<int32_t>(vnMISSION_ToUnit(cadet, SGM_UNIT_GET_SIDE)) : -1;
}

bool CadetStands(const VNC1M1A_STATE* s) {
  const VNUNIT* cadet = vnMISSION_Unit(s->dwCadet);
  return cadet && vnMISSION_SpeedSquared(cadet) < VNMISSION_STANDING;
}

// The cage and its worker bug.
void CageAnim(VNC1M1A_STATE* s, int32_t anim, float speed, uint32_t flags) {
  if (!s->pCage || anim < 0) return;
  SPW_PlayAnimation(s->pCage, anim, -1, nullptr, 0, flags, speed);
  SPW_SetAnimationTime(s->pCage, 0, 0.0f);
  s->pCage->fFlags &= ~SPW_DOBJ_HIDDEN;
}

void MakeCage(VNC1M1A_STATE* s) {
  int32_t type = -1;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene || !SPW_LoadObject(kCageFile, vnMAIN_GetDisplay(), &type, 1.0f)) {
    PLAT_Trace("%s: no bug cage \"%s\"; the worker bug stands in the open\n", kName, kCageFile);
    return;
  }
  const SPW_TRANSFORM at{kCagePos, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  s->pCage = SPW_CreateDynamicObject(scene, type, nullptr, 0, &at, 0);
  if (!s->pCage) return;
  s->nCageOpen = SPW_LookupAnimationByName(s->pCage, "open");
  s->nCageClose = SPW_LookupAnimationByName(s->pCage, "close");
  CageAnim(s, s->nCageOpen, 0.0f, SPW_ANIM_PLAYING);
}

void NewWorker(VNC1M1A_STATE* s) {
  if (VNUNIT* old = vnMISSION_Unit(s->dwWorker))
    if (!vnUNIT_IsDeadUnit(old)) vnUNITMAN_DestroyUnit(old);
  VNUNIT* worker =
      vnMISSION_MakeUnit(VN_UNIT_TYPE_BUG_WORKER, vnUNITMAN_GetComputerPlayerId(), kWorkerPos, kNorth);
  s->dwWorker = worker ? worker->dwId : 0;
  if (!worker) {
    PLAT_Trace("%s: no worker bug\n", kName);
    return;
  }
  vnUNIT_SetAttrFloat(worker, VN_ATTR_HEALTH,
                      kWorkerHealth * vnUNIT_AttrFloat(worker, VN_ATTR_HEALTH));
}

// The berserk drill is passed by killing the worker: one killed before the drill (an attack
// order on the cage, a stray shot) is made again as the drill begins.
void WorkerForTheDrill(VNC1M1A_STATE* s) {
  const VNUNIT* worker = vnMISSION_Unit(s->dwWorker);
  if (worker && !vnUNIT_IsDeadUnit(worker)) return;
  PLAT_Trace("%s: the worker bug died before the berserk drill; a new one in the cage\n", kName);
  NewWorker(s);
}

void SetNodeLinks(const char* node, int32_t enable) {
  vnMISSION_SetNodeLinksEnabled(kName, node, enable);
}

void FreezeCallback(int32_t) {
  if (SGE_TASK* mission = vnMISSCONT_GetMissionTask()) SGE_Send(mission, SGM_C1M1A_FROZEN, 0, 0);
}
void MoveCallback(int32_t) {}

// The phase that follows a drill's.
int32_t NextPhase(int32_t phase) {
  switch (phase) {
    case VN_C1M1A_INTRO: return VN_C1M1A_WALK;
    case VN_C1M1A_WALK:
    case VN_C1M1A_RESTART1: return VN_C1M1A_FREEZE1;
    case VN_C1M1A_FREEZE1: return VN_C1M1A_STEALTH;
    case VN_C1M1A_STEALTH:
    case VN_C1M1A_RESTART2: return VN_C1M1A_FREEZE2;
    case VN_C1M1A_FREEZE2: return VN_C1M1A_AGGRESSIVE;
    case VN_C1M1A_AGGRESSIVE:
    case VN_C1M1A_RESTART3: return VN_C1M1A_FREEZE3;
    case VN_C1M1A_FREEZE3: return VN_C1M1A_BERSERK;
    case VN_C1M1A_BERSERK: return VN_C1M1A_FINAL;
    default: return phase;
  }
}
void Advance(VNC1M1A_STATE* s) { s->nPhase = NextPhase(s->nPhase); }

void Warn(VNC1M1A_STATE* s) {
  static const VNTH_DEF* const kWarnings[3] = {C1M1A_Dialogue_SS11, C1M1A_Dialogue_SS12,
                                               C1M1A_Dialogue_SS13};
  static constexpr uint32_t kSteps[3] = {SGF_C1M1A_WARNING1, SGF_C1M1A_WARNING2,
                                         SGF_C1M1A_WARNING3};
  const int32_t given = s->nWarnings < 3 ? s->nWarnings : 2;
  s->dwSteps |= kSteps[given];
  vnMISSION_Say(s, kWarnings[given]);
  ++s->nWarnings;
  // A retry after the third warning goes back to the drill that failed, as a restart does.
  s->nFailedPhase = s->nPhase;
  s->nPhase = given >= 2 ? VN_C1M1A_ENDED : VN_C1M1A_WARNING;
}

void RestartObjective(VNC1M1A_STATE* s) {
  const int32_t f = s->nFailedPhase;
  const int32_t k = (f == 3 || f == 4) ? 0 : (f == 5 || f == 6) ? 1 : (f == 7 || f == 8) ? 2 : -1;
  if (k >= 0) {
    const Restart& r = kRestarts[k];
    if (VNUNIT* cadet = vnMISSION_Unit(s->dwCadet))
      vnUNITMAN_SetUnitPositionDirection(vnUNITMAN_GetTask(), cadet, &r.vPos, &r.vDir);
    vnMISSION_SetCameraYaw(r.fYaw);
    if (k == 2) {
      CageAnim(s, s->nCageClose, 1.0f, SPW_ANIM_ONCE_FLAGS);
      NewWorker(s);
    }
    s->nDrill = r.nDrill;
    s->dwSteps &= ~r.dwClear;
    s->nPhase = r.nPhase;
  }
  vnMISSION_HudLocaleLine(s, VNC1M1A_LINE_START);
}

void LowerRedTargets(VNC1M1A_STATE* s) {
  if (!(s->dwSteps & SGF_C1M1A_STEALTH_OUT)) return;
  vnMISSION_ToComputerType(VN_UNIT_TYPE_PE_POPTARGET_RED, SGM_POPTARGET_UP, 0);
  s->dwSteps &= ~SGF_C1M1A_STEALTH_OUT;
}

// Set-up.
void Create(VNMISSION_HEAD* h) {
  VNC1M1A_STATE* s = S(h);
  s->nCageOpen = s->nCageClose = -1;
  s->nFailedPhase = VN_C1M1A_WARNING;
  if (const BSTAR_Node* rzone = vnMISSION_FindNode(kName, "RZone")) s->vRZone = rzone->vCentre;
  MakeCage(s);
  NewWorker(s);
  s->dwKasden = vnMISSION_FindCharacter(kName, "Kasden");
  s->nRed = vnMISSION_CountType(VN_UNIT_TYPE_PE_POPTARGET_RED);
  s->nGreen = vnMISSION_CountType(VN_UNIT_TYPE_PE_POPTARGET_GREEN);
  s->nBlue = vnMISSION_CountType(VN_UNIT_TYPE_PE_POPTARGET_BLUE);
  float redScale = kRedScale, blueScale = kBlueScale;
  vnMISSION_ToComputerType(VN_UNIT_TYPE_PE_POPTARGET_RED, SGM_POPTARGET_HITTABLE, 0);
  vnMISSION_ToComputerType(VN_UNIT_TYPE_PE_POPTARGET_BLUE, SGM_POPTARGET_HITTABLE, 0);
  vnMISSION_ToComputerType(VN_UNIT_TYPE_PE_POPTARGET_RED, SGM_POPTARGET_RESET_PARTS, SGE_PtrParam(&redScale));
  vnMISSION_ToComputerType(VN_UNIT_TYPE_PE_POPTARGET_BLUE, SGM_POPTARGET_RESET_PARTS, SGE_PtrParam(&blueScale));
  if (const BSTAR_Node* ss1 = vnMISSION_FindNode(kName, "SS1"))
    vnMISSION_PutIcon(s, VNC1M1A_ICON_SS1, 0, ss1->vCentre, 1);
  vnHUD_SetFlag80000(1);
}

void Begin(VNC1M1A_STATE* s) {
  if (const BSTAR_Node* ss1 = vnMISSION_LandingNode(s, "SS1")) {
    SPW_VECTOR at = ss1->vCentre;
    SGE_Send(s->pTask, SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED, SGE_PtrParam(&at), 0);
  }
  s->dwCadet = vnMISSION_LeaderId();
  if (!s->dwCadet) PLAT_Trace("%s: no cadet\n", kName);
  vnMISSION_ToUnit(s->dwCadet, SGM_TERUNIT_SET_FLAG10000, 1);
  if (VNUNIT* kasden = vnMISSION_Unit(s->dwKasden))
    kasden->dwFlags &= ~kKasdenCleared;
  SetNodeLinks("SS8", 0);
  vnHUD_SetFreezeCallback(FreezeCallback);
  vnHUD_SetMoveCallback(MoveCallback);
  vnMISSION_Flight(kFirstLegTag, kFlightStart, kFlightStartRot, kFlightMid, kFlightMidRot, kFirstLeg);
  s->nPhase = VN_C1M1A_INTRO;
  vnMISSION_HudLocaleLine(s, VNC1M1A_LINE_START);
}

void PlaceSquad(SGE_PARAM p1) {
  const auto* at = SGE_ParamPtr<const SPW_VECTOR>(p1);
  if (!at) return;
  VNFORMNODE_ORDER order{};
  order.vPoint = *at;
  order.vDir = kNorth;
  vnUNITMAN_ApplyFormation("launch_v", &order);
  vnHUD_LockFormation();
}

// Drills.
// The drill timer runs; past the limit the cadet is warned and the timer starts again.
bool OutOfTime(VNC1M1A_STATE* s, float limit) {
  s->fDrillTime += SGE_GetFrameDelta();
  if (s->fDrillTime <= limit) return false;
  s->fDrillTime = 0.0f;
  Warn(s);
  return true;
}

// The Freeze command meets the drill, and so does a cadet standing still while the order is live:
// the check of his stillness follows the drill's, so that it counts from the next frame.
void FreezeDrill(VNC1M1A_STATE* s) {
  const bool waitsForWord = s->nPhase != VN_C1M1A_FREEZE3;
  if ((s->dwSteps & SGF_C1M1A_FREEZE_LIVE) &&
      (!waitsForWord || (s->dwSteps & SGF_C1M1A_DRILL_ON))) {
    if (OutOfTime(s, kFreezeLimit)) return;
    if (s->dwSteps & SGF_C1M1A_MET) {
      static constexpr uint32_t kWords[3] = {SGF_C1M1A_STEALTH_WORD, SGF_C1M1A_AGGRESSIVE_WORD,
                                             SGF_C1M1A_BERSERK_WORD};
      // A restart says the code word again.
      vnMISSION_Fire(s, kWords[s->nDrill < 3 ? s->nDrill : 2]);
      ++s->nDrill;
      s->dwSteps &= ~(SGF_C1M1A_MET | SGF_C1M1A_DRILL_ON | SGF_C1M1A_FREEZE_LIVE);
      s->fDrillTime = s->fStepTime = 0.0f;
      Advance(s);
      if (s->nPhase == VN_C1M1A_BERSERK) WorkerForTheDrill(s);
    }
  }
}

// The praise fires whenever the drill is met: its bit may stand from the look check or an
// earlier drill, and the drill's own flag keeps it to once.
void CodeCheck(VNC1M1A_STATE* s, const CodeDrill& d) {
  if (s->dwSteps & SGF_C1M1A_DRILL_ON) {
    if (OutOfTime(s, kCodeLimit)) return;
    if (s->dwSteps & SGF_C1M1A_MET) {
      vnMISSION_Fire(s, d.dwPraise);
      s->dwObjectives |= d.dwObjective;
    }
  }
  if (!vnMISSION_Done(s, d.dwReached) && Setting(s) == d.nSetting) vnMISSION_Fire(s, d.dwReached);
}

// Leaving the setting after the praise and before the next station.
void LeaveCheck(VNC1M1A_STATE* s, const CodeDrill& d, uint32_t left, uint32_t out) {
  if (!(s->dwSteps & (SGF_C1M1A_DRILL_ON | out)) && (s->dwSteps & d.dwReached) &&
      Setting(s) != d.nSetting)
    vnMISSION_Fire(s, left);
  if ((s->dwSteps & out) && s->fStepTime > kLeftLimit) Warn(s);
}

void LookCheck(VNC1M1A_STATE* s) {
  if (!(s->dwSteps & SGF_C1M1A_LOOK_CHECK)) return;
  float time = 0.0f;
  if (!vnUI_GetPointerWatch(&time) || vnMISSION_Talking(s)) return;
  vnMISSION_Fire(s, SGF_C1M1A_PRAISE);
  s->dwSteps &= ~SGF_C1M1A_LOOK_CHECK;
  vnUI_SetPointerWatch(0);
}

void PhaseStep(VNC1M1A_STATE* s) {
  switch (s->nPhase) {
    case VN_C1M1A_BEGIN: Begin(s); break;
    case VN_C1M1A_INTRO:
      if (s->fStepTime > kIntroDelay) vnMISSION_FireOnce(s, SGF_C1M1A_INTRO);
      break;
    case VN_C1M1A_WALK: LookCheck(s); break;
    case VN_C1M1A_FREEZE1:
    case VN_C1M1A_FREEZE2:
    case VN_C1M1A_FREEZE3:
      FreezeDrill(s);
      if ((s->dwSteps & SGF_C1M1A_FREEZE_LIVE) && CadetStands(s)) s->dwSteps |= SGF_C1M1A_MET;
      break;
    case VN_C1M1A_STEALTH:
      CodeCheck(s, kStealth);
      if (s->nPhase == VN_C1M1A_STEALTH)
        LeaveCheck(s, kStealth, SGF_C1M1A_STEALTH_LEFT, SGF_C1M1A_STEALTH_OUT);
      break;
    case VN_C1M1A_AGGRESSIVE:
      CodeCheck(s, kAggressive);
      if (s->nPhase == VN_C1M1A_AGGRESSIVE)
        LeaveCheck(s, kAggressive, SGF_C1M1A_AGGRESSIVE_LEFT, SGF_C1M1A_AGGRESSIVE_OUT);
      break;
    case VN_C1M1A_BERSERK:
      CodeCheck(s, kBerserk);
      if (s->nPhase == VN_C1M1A_BERSERK && (s->dwSteps & kBerserk.dwReached) &&
          !(s->dwSteps & SGF_C1M1A_DRILL_ON) && Setting(s) != kBerserk.nSetting)
        Warn(s);
      break;
    case VN_C1M1A_FINAL:
      if (!vnMISSION_Talking(s) && (s->dwObjectives & VNC1M1A_OBJ_FINAL) &&
          vnMISSION_Done(s, SGF_C1M1A_BUG_KILLED))
        vnMISSION_FireOnce(s, SGF_C1M1A_PASSED);
      break;
    default: break;
  }
}

void Frame(VNMISSION_HEAD* h) { PhaseStep(S(h)); }

void Destroy(VNMISSION_HEAD* h) {
  VNC1M1A_STATE* s = S(h);
  if (s->pCage) SPW_DestroyDynamicObject(s->pCage);
  s->pCage = nullptr;
}

// Steps.
template <const VNTH_DEF* Dialogue>
void Say(VNMISSION_HEAD* h) {
  vnMISSION_Say(h, Dialogue);
}

void Praise(VNMISSION_HEAD* h, const VNTH_DEF* dialogue) {
  h->dwSteps &= ~SGF_C1M1A_DRILL_ON;
  vnMISSION_Say(h, dialogue);
}

// The order to freeze, the k-th; the second also makes the blue targets hittable. The code
// drill before it was met by the same flag: only the Freeze command after the order meets this one.
template <int32_t K>
void Freeze(VNMISSION_HEAD* h) {
  h->dwSteps = (h->dwSteps | SGF_C1M1A_FREEZE_LIVE) & ~SGF_C1M1A_MET;
  vnMISSION_Say(h, C1M1A_Dialogue_SS3);
  vnMISSION_HudLocaleLine(S(h), VNC1M1A_LINE_FREEZE[K]);
  if (K == 1) vnMISSION_ToComputerType(VN_UNIT_TYPE_PE_POPTARGET_BLUE, SGM_POPTARGET_HITTABLE, 1);
}

void Met(VNMISSION_HEAD* h) { h->dwSteps |= SGF_C1M1A_MET; }

void StealthLeft(VNMISSION_HEAD* h) {
  h->dwSteps |= SGF_C1M1A_STEALTH_OUT;
  vnMISSION_ToComputerType(VN_UNIT_TYPE_PE_POPTARGET_RED, SGM_POPTARGET_UP, 1);
}

void AggressiveLeft(VNMISSION_HEAD* h) {
  h->dwSteps |= SGF_C1M1A_AGGRESSIVE_OUT;
  vnMISSION_ToComputerType(VN_UNIT_TYPE_PE_POPTARGET_BLUE, SGM_POPTARGET_HITTABLE, 0);
  vnMISSION_ToComputerType(VN_UNIT_TYPE_PE_POPTARGET_BLUE, SGM_POPTARGET_UP, 0);
}

void Won(VNMISSION_HEAD* h) {
  vnMISSION_Win(h);
  h->nPhase = VN_C1M1A_ENDED;
}

// Events.
// The stations of the freeze orders: the objective passed before, the phase and its restart,
// the order's step and the step before it.
struct FreezeStation {
  uint32_t dwObjective;
  int32_t nPhase, nRestart;
  uint32_t dwFreeze, dwBefore;
};
constexpr FreezeStation kFreezeStations[3] = {
    {0, VN_C1M1A_WALK, VN_C1M1A_RESTART1, SGF_C1M1A_FREEZE1, SGF_C1M1A_STATION2},
    {VNC1M1A_OBJ_STEALTH, VN_C1M1A_STEALTH, VN_C1M1A_RESTART2, SGF_C1M1A_FREEZE2,
     SGF_C1M1A_STEALTH_WORD},
    {VNC1M1A_OBJ_AGGRESSIVE, VN_C1M1A_AGGRESSIVE, VN_C1M1A_RESTART3, SGF_C1M1A_FREEZE3,
     SGF_C1M1A_AGGRESSIVE_WORD},
};

// The order is given once, with no dialogue playing.
template <int32_t K>
void FreezeArea(VNMISSION_HEAD* h, const VNUNIT*) {
  const FreezeStation& f = kFreezeStations[K];
  VNC1M1A_STATE* s = S(h);
  if ((s->dwObjectives & f.dwObjective) == f.dwObjective &&
      (s->nPhase == f.nPhase || s->nPhase == f.nRestart) && !vnMISSION_Talking(s) &&
      !vnMISSION_Done(s, f.dwFreeze) && vnMISSION_Done(s, f.dwBefore)) {
    vnMISSION_Fire(s, f.dwFreeze);
    Advance(s);
  }
}

// A worker killed before the cadet went berserk fails the drill: the final station could never
// be passed without it. The restart brings a new worker.
void BugKilled(VNC1M1A_STATE* s, SGE_PARAM type) {
  if (type != VN_UNIT_TYPE_BUG_WORKER || s->nPhase != VN_C1M1A_BERSERK) return;
  if (!(s->dwObjectives & VNC1M1A_OBJ_BERSERK) || !vnMISSION_Done(s, SGF_C1M1A_BERSERK_WORD)) {
    Warn(s);
    return;
  }
  vnMISSION_FireOnce(s, SGF_C1M1A_BUG_KILLED);
  Advance(s);
  PhaseLine(s);
}

// The introduction's end gives the player the cadet and the view.
void EndIntro(VNC1M1A_STATE* s) {
  vnMISSCONT_CameraControlEnd();
  vnMISSION_Select(vnMISSION_Unit(s->dwCadet));
  vnMISSION_SetCameraYaw(std::numbers::pi_v<float> / 2);
  Advance(s);
  s->fStepTime = 0.0f;
}

bool Own(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM p2, SGE_RESULT* answer) {
  VNC1M1A_STATE* s = S(h);
  *answer = 0;
  switch (msg) {
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED: PlaceSquad(p1); return true;
    case SGM_VN_MISSCONT_EVENT_BUG_KILLED: BugKilled(s, p2); return true;
    case SGM_C1M1A_FROZEN:
      if (s->dwSteps & SGF_C1M1A_FREEZE_LIVE) s->dwSteps |= SGF_C1M1A_MET;
      return true;
    case SGM_VN_MISSCONT_EVENT_CAMERA_CONTROL_END:
      if (p1 == kFirstLegTag)
        vnMISSION_Flight(kSecondLegTag, kFlightMid, kFlightMidRot, kFlightEnd, kFlightEndRot,
                         kSecondLeg);
      else if (p1 == kSecondLegTag && s->nPhase == VN_C1M1A_INTRO && (s->dwSteps & SGF_C1M1A_WELCOMED))
        EndIntro(s);
      return true;
    case SGM_VN_MISSCONT_EVENT_RESURRECT:
      RestartObjective(s);
      s->nWarnings = 0;
      return true;
    default: return false;
  }
}

const VNMISSION_AREA kAreas[] = {
    {"SS2", 0,
     [](VNMISSION_HEAD* h, const VNUNIT*) {
       if (h->nPhase == VN_C1M1A_WALK && vnMISSION_Done(h, SGF_C1M1A_INTRO))
         vnMISSION_FireOnce(h, SGF_C1M1A_STATION2);
     }},
    {"SS4", 0, FreezeArea<0>},
    {"SS5", 0, FreezeArea<1>},
    {"SS7", 0, FreezeArea<2>},
    {"SS8", 0,
     [](VNMISSION_HEAD* h, const VNUNIT*) {
       if ((S(h)->dwObjectives & VNC1M1A_OBJ_BERSERK) && h->nPhase == VN_C1M1A_FINAL)
         S(h)->dwObjectives |= VNC1M1A_OBJ_FINAL;
     }},
    {"NoLook", 0,
     [](VNMISSION_HEAD* h, const VNUNIT*) {
       if (h->nPhase != VN_C1M1A_WALK) return;
       h->dwSteps &= ~SGF_C1M1A_LOOK_CHECK;
       vnMISSION_HudLocaleLine(S(h), VNC1M1A_LINE_START);
     }},
    {"Look", 0,
     [](VNMISSION_HEAD* h, const VNUNIT*) {
       if (h->nPhase != VN_C1M1A_WALK) return;
       vnUI_SetPointerWatch(1);
       h->dwSteps |= SGF_C1M1A_LOOK_CHECK;
     }},
};

// The welcome ends the introduction, or, said faster than the flight (a line with no voice lasts
// only its text's reading time), the flight's landing does: the flight is not cut short.
void IntroEnded(VNMISSION_HEAD* h) {
  h->dwSteps |= SGF_C1M1A_WELCOMED;
  const VNMISSCONT_CAMCONTROL* flight = vnMISSCONT_GetCameraControl();
  if (!flight || !(flight->dwFlags & VNMISSCONT_CAMCTL_FLY)) EndIntro(S(h));
}

void DrillOn(VNMISSION_HEAD* h) {
  h->dwSteps |= SGF_C1M1A_DRILL_ON;
  S(h)->fDrillTime = 0.0f;
}

// A code word has been said: its wall opens and its drill starts.
template <const char* Wall>
void CodeWordEnded(VNMISSION_HEAD* h) {
  SetNodeLinks(Wall, 1);
  PhaseLine(S(h));
  DrillOn(h);
}

void WarningEnded(VNMISSION_HEAD* h) {
  RestartObjective(S(h));
  LowerRedTargets(S(h));
}

// The third warning halts the course at the drill that failed, for a retry.
void FailedEnded(VNMISSION_HEAD* h) {
  VNC1M1A_STATE* s = S(h);
  LowerRedTargets(s);
  s->nPhase = s->nFailedPhase;
  vnMISSION_Halt(s);
  vnMISSION_LoseAfter(s, 0.0f, nullptr);
}

constexpr char kWall4[] = "Wall4", kWall5[] = "Wall5", kWall7[] = "Wall7";

// Each step restarts the step timer.
const VNMISSION_STEP kSteps[] = {
    {SGF_C1M1A_INTRO, Say<C1M1A_Dialogue_SS1>},
    {SGF_C1M1A_STATION2, Say<C1M1A_Dialogue_SS2>},
    {SGF_C1M1A_STEALTH_WORD, Say<C1M1A_Dialogue_SS4>},
    {SGF_C1M1A_AGGRESSIVE_WORD, Say<C1M1A_Dialogue_SS5>},
    {SGF_C1M1A_BERSERK_WORD, Say<C1M1A_Dialogue_SS7>},
    {SGF_C1M1A_PASSED, Say<C1M1A_Dialogue_SS8>},
    {SGF_C1M1A_PRAISE, [](VNMISSION_HEAD* h) { Praise(h, C1M1A_Dialogue_SS9); }},
    {SGF_C1M1A_PRAISE2, [](VNMISSION_HEAD* h) { Praise(h, C1M1A_Dialogue_SS10); }},
    {SGF_C1M1A_BUG_KILLED, Say<C1M1A_Dialogue_SS14>},
    {SGF_C1M1A_FREEZE1, Freeze<0>},
    {SGF_C1M1A_FREEZE2, Freeze<1>},
    {SGF_C1M1A_FREEZE3, Freeze<2>},
    {SGF_C1M1A_STEALTH_REACHED, Met},
    {SGF_C1M1A_AGGRESSIVE_REACHED, Met},
    {SGF_C1M1A_BERSERK_REACHED, Met},
    {SGF_C1M1A_STEALTH_LEFT, StealthLeft},
    {SGF_C1M1A_AGGRESSIVE_LEFT, AggressiveLeft},
    {SGF_C1M1A_WON, Won},
};

}  // namespace

// Each says the sound of its station's number plus 64.
#define C1M1A_LINE(station)                        \
  const VNTH_DEF C1M1A_Dialogue_SS##station[2] = { \
      {kHead, 64 + (station), kSubtitle}, vnMISSION_EndOf(64 + (station))}
C1M1A_LINE(1);
C1M1A_LINE(2);
C1M1A_LINE(3);
C1M1A_LINE(4);
C1M1A_LINE(5);
C1M1A_LINE(7);
C1M1A_LINE(8);
C1M1A_LINE(9);
C1M1A_LINE(10);
C1M1A_LINE(11);
C1M1A_LINE(12);
C1M1A_LINE(13);
C1M1A_LINE(14);
#undef C1M1A_LINE

namespace {
// Any other line, the praises' and the bug's too, ends with nothing more than the cool-down.
const VNMISSION_DIALOGUE kDialogues[] = {
    {C1M1A_Dialogue_SS1, 0, IntroEnded},
    {C1M1A_Dialogue_SS2, 0, [](VNMISSION_HEAD* h) { PhaseLine(S(h)); }},
    {C1M1A_Dialogue_SS3, 0, DrillOn},
    {C1M1A_Dialogue_SS4, 0, CodeWordEnded<kWall4>},
    {C1M1A_Dialogue_SS5, 0, CodeWordEnded<kWall5>},
    {C1M1A_Dialogue_SS7, 0,
     [](VNMISSION_HEAD* h) {
       CageAnim(S(h), S(h)->nCageOpen, 1.0f, SPW_ANIM_ONCE_FLAGS);
       SetNodeLinks("SS8", 1);
       CodeWordEnded<kWall7>(h);
     }},
    {C1M1A_Dialogue_SS8, SGF_C1M1A_WON},
    {C1M1A_Dialogue_SS11, 0, WarningEnded},
    {C1M1A_Dialogue_SS12, 0, WarningEnded},
    {C1M1A_Dialogue_SS13, 0, FailedEnded},
    {VNMISSION_ANY_DIALOGUE},
};
}  // namespace

const VNMISSION_ROW VNMISSION_C1M1A = {
    .nTypeId = VNTT_C1M1A, .nStateBytes = static_cast<int32_t>(sizeof(VNC1M1A_STATE)),
    .pszCode = kName, .dwSoundGroup = kSoundGroup, .fCoolDown = kCoolDown,
    .nEndPhase = VN_C1M1A_ENDED, .dwSetup = VNMISSION_SETUP_MUSIC | VNMISSION_SETUP_HUD_LOCKS,
    .areas = kAreas, .dialogues = kDialogues, .steps = kSteps,
    .create = Create, .frame = Frame, .destroy = Destroy, .own = Own};
