// The drill course: the instructor's orders as steps, the drills as a per-frame phase routine.
#include "missions/scripts/c1m1a.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/object/object.h"
#include "interface/camera/camstate.h"
#include "interface/eventicon/eventicon.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/services.h"
#include "interface/input/userinput.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/controller.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "missions/scripts/frame.h"
#include "missions/scripts/frameverbs.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "terran/handler.h"
#include "world/bstar/bstar.h"
#include "world/fobj/poptarget.h"
#include "world/formation/formnode.h"
#include "world/mission/accessors.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/mover/mover.h"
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
constexpr float kStoppedSpeed2 = 0.125f;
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

VNC1M1A_STATE* State(SGE_TASK* task) { return SGE_TaskData<VNC1M1A_STATE>(task); }

void Say(SGE_TASK* task, VNC1M1A_STATE* s, const VNTH_DEF* dialogue) {
  vnMISSION_SayDialogue(task, s, dialogue);
}

void HudLine(int32_t line) { vnHUD_Message(vnLOCALE_GetLine(line), 1); }

void TurnCamera(float yaw) {
  if (SGE_TASK* camera = vnMISSCONT_GetCameraStateTask())
    SGE_Send(camera, SGM_CAMERA_SET_YAW, SGE_PtrParam(&yaw), 0);
}

int32_t Setting(const VNC1M1A_STATE* s) {
  // -1 while no cadet answers: no setting matches.
  return s->dwCadet ? vnUNITMAN_SendToUnit(s->dwCadet, SGM_UNIT_GET_SIDE, 0, 0) : -1;
}

// Without a mover only the Freeze command tells that he stopped.
bool CadetStopped(const VNC1M1A_STATE* s) {
  const VNUNIT* cadet = s->dwCadet ? vnUNITMAN_GetUnit(s->dwCadet) : nullptr;
  if (!cadet || !cadet->pMove) return false;
  const SPW_VECTOR& v = cadet->pMove->vVel;
  return v.x * v.x + v.y * v.y + v.z * v.z < kStoppedSpeed2;
}

void Targets(const VNC1M1A_STATE*, int32_t type, int32_t msg, SGE_PARAM p1) {
  vnUNITMAN_SendToPlayerType(vnUNITMAN_GetComputerPlayerId(), type, msg, p1, 0);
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
  if (VNUNIT* old = s->dwWorker ? vnUNITMAN_GetUnit(s->dwWorker) : nullptr)
    if (!vnUNIT_IsDeadUnit(old)) vnUNITMAN_DestroyUnit(old);
  VNUNIT_CREATE create{};
  create.nType = VN_UNIT_TYPE_BUG_WORKER;
  create.dwPlayer = vnUNITMAN_GetComputerPlayerId();
  create.vPos = kWorkerPos;
  create.vDir = kNorth;
  create.nBinding = 1;
  VNUNIT* worker = vnUNITMAN_CreateUnit(&create, nullptr);
  s->dwWorker = worker ? worker->dwId : 0;
  if (!worker) {
    PLAT_Trace("%s: no worker bug\n", kName);
    return;
  }
  vnUNIT_SetAttrFloat(worker, VN_ATTR_HEALTH,
                      kWorkerHealth * vnUNIT_AttrFloat(worker, VN_ATTR_HEALTH));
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

// A step: its bit, its action, the step timer from 0. Callers test that its bit is clear where
// it fires once.
void Fire(SGE_TASK* task, VNC1M1A_STATE* s, uint32_t step) {
  s->dwSteps |= step;
  switch (step) {
    case SGF_C1M1A_INTRO: Say(task, s, C1M1A_Dialogue_SS1); break;
    case SGF_C1M1A_STATION2: Say(task, s, C1M1A_Dialogue_SS2); break;
    case SGF_C1M1A_STEALTH_WORD: Say(task, s, C1M1A_Dialogue_SS4); break;
    case SGF_C1M1A_AGGRESSIVE_WORD: Say(task, s, C1M1A_Dialogue_SS5); break;
    case SGF_C1M1A_BERSERK_WORD: Say(task, s, C1M1A_Dialogue_SS7); break;
    case SGF_C1M1A_PASSED: Say(task, s, C1M1A_Dialogue_SS8); break;
    case SGF_C1M1A_PRAISE:
      s->dwSteps &= ~SGF_C1M1A_DRILL_ON;
      Say(task, s, C1M1A_Dialogue_SS9);
      break;
    case SGF_C1M1A_PRAISE2:
      s->dwSteps &= ~SGF_C1M1A_DRILL_ON;
      Say(task, s, C1M1A_Dialogue_SS10);
      break;
    case SGF_C1M1A_BUG_KILLED: Say(task, s, C1M1A_Dialogue_SS14); break;
    case SGF_C1M1A_FREEZE1:
    case SGF_C1M1A_FREEZE2:
    case SGF_C1M1A_FREEZE3: {
      const int32_t k = step == SGF_C1M1A_FREEZE1 ? 0 : step == SGF_C1M1A_FREEZE2 ? 1 : 2;
      s->dwSteps |= SGF_C1M1A_FREEZE_LIVE;
      Say(task, s, C1M1A_Dialogue_SS3);
      HudLine(VNC1M1A_LINE_FREEZE[k]);
      if (k == 1) Targets(s, VN_UNIT_TYPE_PE_POPTARGET_BLUE, SGM_POPTARGET_HITTABLE, 1);
      break;
    }
    case SGF_C1M1A_STEALTH_REACHED:
    case SGF_C1M1A_AGGRESSIVE_REACHED:
    case SGF_C1M1A_BERSERK_REACHED: s->dwSteps |= SGF_C1M1A_MET; break;
    case SGF_C1M1A_STEALTH_LEFT:
      s->dwSteps |= SGF_C1M1A_STEALTH_OUT;
      Targets(s, VN_UNIT_TYPE_PE_POPTARGET_RED, SGM_POPTARGET_UP, 1);
      break;
    case SGF_C1M1A_AGGRESSIVE_LEFT:
      s->dwSteps |= SGF_C1M1A_AGGRESSIVE_OUT;
      Targets(s, VN_UNIT_TYPE_PE_POPTARGET_BLUE, SGM_POPTARGET_HITTABLE, 0);
      Targets(s, VN_UNIT_TYPE_PE_POPTARGET_BLUE, SGM_POPTARGET_UP, 0);
      break;
    default: break;
  }
  s->fStepTime = 0.0f;
}

void Warn(SGE_TASK* task, VNC1M1A_STATE* s) {
  static const VNTH_DEF* const kWarnings[3] = {C1M1A_Dialogue_SS11, C1M1A_Dialogue_SS12,
                                               C1M1A_Dialogue_SS13};
  static constexpr uint32_t kSteps[3] = {SGF_C1M1A_WARNING1, SGF_C1M1A_WARNING2,
                                         SGF_C1M1A_WARNING3};
  const int32_t given = s->nWarnings < 3 ? s->nWarnings : 2;
  s->dwSteps |= kSteps[given];
  Say(task, s, kWarnings[given]);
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
    if (VNUNIT* cadet = s->dwCadet ? vnUNITMAN_GetUnit(s->dwCadet) : nullptr)
      vnUNITMAN_SetUnitPositionDirection(vnUNITMAN_GetTask(), cadet, &r.vPos, &r.vDir);
    TurnCamera(r.fYaw);
    if (k == 2) {
      CageAnim(s, s->nCageClose, 1.0f, SPW_ANIM_ONCE_FLAGS);
      NewWorker(s);
    }
    s->nDrill = r.nDrill;
    s->dwSteps &= ~r.dwClear;
    s->nPhase = r.nPhase;
  }
  HudLine(VNC1M1A_LINE_START);
}

void LowerRedTargets(VNC1M1A_STATE* s) {
  if (!(s->dwSteps & SGF_C1M1A_STEALTH_OUT)) return;
  Targets(s, VN_UNIT_TYPE_PE_POPTARGET_RED, SGM_POPTARGET_UP, 0);
  s->dwSteps &= ~SGF_C1M1A_STEALTH_OUT;
}

// Set-up.
int32_t FindKasden(VNUNIT* unit, SGE_PARAM user) {
  auto* s = SGE_ParamPtr<VNC1M1A_STATE>(user);
  const VNPLAYER* human = vnUNITMAN_GetHumanPlayer();
  if (!human || unit->dwPlayer != human->dwId || !(unit->dwFlags & VNUNIT_F_SOLDIER) ||
      !vnMISSION_EqualName(unit->szLabel, "Kasden"))
    return 1;
  s->dwKasden = unit->dwId;
  return 0;
}

int32_t CountType(int32_t type) {
  SGE_TASK* manager = vnUNITMAN_GetTask();
  return manager ? static_cast<int32_t>(SGE_Send(manager, SGM_UNITMAN_COUNT_TYPE, type, 0)) : 0;
}

void Create(SGE_TASK* task, VNC1M1A_STATE* s) {
  std::memset(s, 0, sizeof *s);
  s->nIcon = -1;
  s->nCageOpen = s->nCageClose = -1;
  s->nFailedPhase = VN_C1M1A_WARNING;
  if (const BSTAR_Node* rzone = vnMISSION_FindNode(kName, "RZone")) s->vRZone = rzone->vCentre;
  vnSOUND_ResetStateRecord(vnSOUND_GetStateRecord());
  vnSOUND_LoadGroup(kSoundGroup);
  s->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  vnMISSCONT_PlayMissionMusic();
  SGE_ResetFrameTiming();
  MakeCage(s);
  NewWorker(s);
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(&FindKasden),
             SGE_PtrParam(s));
  if (!s->dwKasden) PLAT_Trace("%s: no character \"Kasden\"\n", kName);
  s->nRed = CountType(VN_UNIT_TYPE_PE_POPTARGET_RED);
  s->nGreen = CountType(VN_UNIT_TYPE_PE_POPTARGET_GREEN);
  s->nBlue = CountType(VN_UNIT_TYPE_PE_POPTARGET_BLUE);
  float redScale = kRedScale, blueScale = kBlueScale;
  Targets(s, VN_UNIT_TYPE_PE_POPTARGET_RED, SGM_POPTARGET_HITTABLE, 0);
  Targets(s, VN_UNIT_TYPE_PE_POPTARGET_BLUE, SGM_POPTARGET_HITTABLE, 0);
  Targets(s, VN_UNIT_TYPE_PE_POPTARGET_RED, SGM_POPTARGET_RESET_PARTS, SGE_PtrParam(&redScale));
  Targets(s, VN_UNIT_TYPE_PE_POPTARGET_BLUE, SGM_POPTARGET_RESET_PARTS, SGE_PtrParam(&blueScale));
  if (const BSTAR_Node* ss1 = vnMISSION_FindNode(kName, "SS1"))
    s->nIcon = vnEventIcon_AddIcon(0, nullptr, nullptr, &ss1->vCentre, 1);
  vnHUD_SetFlag80000(1);
  vnHUD_EnableRetrievalZone(0);
  vnHUD_EnableCallRetrieval(0);
  vnHUD_EnableMedevac(0);
  vnHUD_EnableAirstrike(0);
  vnHUD_EnablePickUpBug(0);
}

void Begin(SGE_TASK* task, VNC1M1A_STATE* s) {
  if (const BSTAR_Node* ss1 = vnMISSION_FindNode(kName, "SS1")) {
    SPW_VECTOR at = ss1->vCentre;
    SGE_Send(task, SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED, SGE_PtrParam(&at), 0);
  }
  if (SGE_TASK* hud = vnHUD_GetObject())
    s->dwCadet = static_cast<uint32_t>(SGE_Send(hud, SGM_VN_HUD_LEADER_ID, 0, 0));
  if (!s->dwCadet) PLAT_Trace("%s: no cadet\n", kName);
  vnUNITMAN_SendToUnit(s->dwCadet, SGM_TERUNIT_SET_FLAG10000, 1, 0);
  if (VNUNIT* kasden = s->dwKasden ? vnUNITMAN_GetUnit(s->dwKasden) : nullptr)
    kasden->dwFlags &= ~kKasdenCleared;
  SetNodeLinks("SS8", 0);
  vnHUD_SetFreezeCallback(FreezeCallback);
  vnHUD_SetMoveCallback(MoveCallback);
  vnMISSION_Flight(kFirstLegTag, kFlightStart, kFlightStartRot, kFlightMid, kFlightMidRot, kFirstLeg);
  s->nPhase = VN_C1M1A_INTRO;
  HudLine(VNC1M1A_LINE_START);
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
void FreezeDrill(SGE_TASK* task, VNC1M1A_STATE* s) {
  const bool waitsForWord = s->nPhase != VN_C1M1A_FREEZE3;
  if ((s->dwSteps & SGF_C1M1A_FREEZE_LIVE) &&
      (!waitsForWord || (s->dwSteps & SGF_C1M1A_DRILL_ON))) {
    s->fDrillTime += SGE_GetFrameDelta();
    if (s->fDrillTime > kFreezeLimit) {
      s->fDrillTime = 0.0f;
      Warn(task, s);
      return;
    }
    if (s->dwSteps & SGF_C1M1A_MET) {
      static constexpr uint32_t kWords[3] = {SGF_C1M1A_STEALTH_WORD, SGF_C1M1A_AGGRESSIVE_WORD,
                                             SGF_C1M1A_BERSERK_WORD};
      // A restart says the code word again.
      Fire(task, s, kWords[s->nDrill < 3 ? s->nDrill : 2]);
      ++s->nDrill;
      s->dwSteps &= ~(SGF_C1M1A_MET | SGF_C1M1A_DRILL_ON | SGF_C1M1A_FREEZE_LIVE);
      s->fDrillTime = s->fStepTime = 0.0f;
      Advance(s);
      return;
    }
  }
  if ((s->dwSteps & SGF_C1M1A_FREEZE_LIVE) && CadetStopped(s)) s->dwSteps |= SGF_C1M1A_MET;
}

// The praise fires whenever the drill is met: its bit may stand from the look check or an
// earlier drill, and the drill's own flag keeps it to once.
void CodeCheck(SGE_TASK* task, VNC1M1A_STATE* s, const CodeDrill& d) {
  if (s->dwSteps & SGF_C1M1A_DRILL_ON) {
    s->fDrillTime += SGE_GetFrameDelta();
    if (s->fDrillTime > kCodeLimit) {
      s->fDrillTime = 0.0f;
      Warn(task, s);
      return;
    }
    if (s->dwSteps & SGF_C1M1A_MET) {
      Fire(task, s, d.dwPraise);
      s->dwObjectives |= d.dwObjective;
    }
  }
  if (!(s->dwSteps & d.dwReached) && Setting(s) == d.nSetting) Fire(task, s, d.dwReached);
}

// Leaving the setting after the praise and before the next station.
void LeaveCheck(SGE_TASK* task, VNC1M1A_STATE* s, const CodeDrill& d, uint32_t left,
                uint32_t out) {
  if (!(s->dwSteps & (SGF_C1M1A_DRILL_ON | out)) && (s->dwSteps & d.dwReached) &&
      Setting(s) != d.nSetting)
    Fire(task, s, left);
  if ((s->dwSteps & out) && s->fStepTime > kLeftLimit) Warn(task, s);
}

void LookCheck(VNC1M1A_STATE* s, SGE_TASK* task) {
  if (!(s->dwSteps & SGF_C1M1A_LOOK_CHECK)) return;
  float time = 0.0f;
  if (!vnUI_GetPointerWatch(&time) || (s->dwSteps & VNMISSION_STEP_TALKING)) return;
  Fire(task, s, SGF_C1M1A_PRAISE);
  s->dwSteps &= ~SGF_C1M1A_LOOK_CHECK;
  vnUI_SetPointerWatch(0);
}

void PhaseStep(SGE_TASK* task, VNC1M1A_STATE* s) {
  switch (s->nPhase) {
    case VN_C1M1A_BEGIN: Begin(task, s); break;
    case VN_C1M1A_INTRO:
      if (!(s->dwSteps & SGF_C1M1A_INTRO) && s->fStepTime > kIntroDelay)
        Fire(task, s, SGF_C1M1A_INTRO);
      break;
    case VN_C1M1A_WALK: LookCheck(s, task); break;
    case VN_C1M1A_FREEZE1:
    case VN_C1M1A_FREEZE2:
    case VN_C1M1A_FREEZE3: FreezeDrill(task, s); break;
    case VN_C1M1A_STEALTH:
      CodeCheck(task, s, kStealth);
      if (s->nPhase == VN_C1M1A_STEALTH)
        LeaveCheck(task, s, kStealth, SGF_C1M1A_STEALTH_LEFT, SGF_C1M1A_STEALTH_OUT);
      break;
    case VN_C1M1A_AGGRESSIVE:
      CodeCheck(task, s, kAggressive);
      if (s->nPhase == VN_C1M1A_AGGRESSIVE)
        LeaveCheck(task, s, kAggressive, SGF_C1M1A_AGGRESSIVE_LEFT, SGF_C1M1A_AGGRESSIVE_OUT);
      break;
    case VN_C1M1A_BERSERK:
      CodeCheck(task, s, kBerserk);
      if (s->nPhase == VN_C1M1A_BERSERK && (s->dwSteps & kBerserk.dwReached) &&
          !(s->dwSteps & SGF_C1M1A_DRILL_ON) && Setting(s) != kBerserk.nSetting)
        Warn(task, s);
      break;
    case VN_C1M1A_FINAL:
      if (!(s->dwSteps & VNMISSION_STEP_TALKING) && (s->dwObjectives & VNC1M1A_OBJ_FINAL) &&
          !(s->dwSteps & SGF_C1M1A_PASSED) && (s->dwSteps & SGF_C1M1A_BUG_KILLED))
        Fire(task, s, SGF_C1M1A_PASSED);
      break;
    default: break;
  }
}

void Frame(SGE_TASK* task, VNC1M1A_STATE* s) {
  const float delta = SGE_GetFrameDelta();
  s->fStepTime += delta;
  if (s->dwSteps & VNMISSION_STEP_TALK_END) {
    s->fCoolDown += delta;
    if (s->fCoolDown > kCoolDown) {
      s->dwSteps &= ~(VNMISSION_STEP_TALKING | VNMISSION_STEP_TALK_END);
      s->fCoolDown = 0.0f;
    }
  }
  PhaseStep(task, s);
  if (s->dwSteps & SGF_C1M1A_LOST) {
    s->dwSteps &= ~SGF_C1M1A_LOST;
    vnMISSION_SendResult(VNMISSCONT_EXIT_LOST, 0);
  }
}

// Events.
bool Idle(const VNC1M1A_STATE* s) { return !(s->dwSteps & VNMISSION_STEP_TALKING); }

void AreaEntered(SGE_TASK* task, VNC1M1A_STATE* s, SGE_PARAM area, SGE_PARAM unit) {
  const auto* node = SGE_ParamPtr<const BSTAR_Node>(area);
  if (!node || !vnMISSION_AreaUnit(unit)) return;
  const char* name = node->szName;
  const int32_t phase = s->nPhase;
  const uint32_t steps = s->dwSteps;
  if (vnMISSION_EqualName(name, "SS2")) {
    if (phase == VN_C1M1A_WALK && (steps & SGF_C1M1A_INTRO) && !(steps & SGF_C1M1A_STATION2))
      Fire(task, s, SGF_C1M1A_STATION2);
  } else if (vnMISSION_EqualName(name, "SS4")) {
    if ((phase == VN_C1M1A_WALK || phase == VN_C1M1A_RESTART1) && Idle(s) &&
        !(steps & SGF_C1M1A_FREEZE1) && (steps & SGF_C1M1A_STATION2)) {
      Fire(task, s, SGF_C1M1A_FREEZE1);
      Advance(s);
    }
  } else if (vnMISSION_EqualName(name, "SS5")) {
    if ((s->dwObjectives & VNC1M1A_OBJ_STEALTH) &&
        (phase == VN_C1M1A_STEALTH || phase == VN_C1M1A_RESTART2) && Idle(s) &&
        !(steps & SGF_C1M1A_FREEZE2) && (steps & SGF_C1M1A_STEALTH_WORD)) {
      Fire(task, s, SGF_C1M1A_FREEZE2);
      Advance(s);
    }
  } else if (vnMISSION_EqualName(name, "SS7")) {
    if ((s->dwObjectives & VNC1M1A_OBJ_AGGRESSIVE) &&
        (phase == VN_C1M1A_AGGRESSIVE || phase == VN_C1M1A_RESTART3) && Idle(s) &&
        !(steps & SGF_C1M1A_FREEZE3) && (steps & SGF_C1M1A_AGGRESSIVE_WORD)) {
      Fire(task, s, SGF_C1M1A_FREEZE3);
      Advance(s);
    }
  } else if (vnMISSION_EqualName(name, "SS8")) {
    if ((s->dwObjectives & VNC1M1A_OBJ_BERSERK) && phase == VN_C1M1A_FINAL)
      s->dwObjectives |= VNC1M1A_OBJ_FINAL;
  } else if (vnMISSION_EqualName(name, "NoLook")) {
    if (phase == VN_C1M1A_WALK) {
      s->dwSteps &= ~SGF_C1M1A_LOOK_CHECK;
      HudLine(VNC1M1A_LINE_START);
    }
  } else if (vnMISSION_EqualName(name, "Look")) {
    if (phase == VN_C1M1A_WALK) {
      vnUI_SetPointerWatch(1);
      s->dwSteps |= SGF_C1M1A_LOOK_CHECK;
    }
  }
}

// A code word has been said: its wall opens and its drill starts.
void CodeWordEnded(VNC1M1A_STATE* s) {
  HudLine(VNC1M1A_LINE_PHASE + s->nPhase);
  s->dwSteps |= SGF_C1M1A_DRILL_ON;
  s->fDrillTime = 0.0f;
}

void DialogueEnded(VNC1M1A_STATE* s, const VNTH_DEF* d) {
  if (d == C1M1A_Dialogue_SS1) {
    vnMISSCONT_CameraControlEnd();
    if (VNUNIT* cadet = s->dwCadet ? vnUNITMAN_GetUnit(s->dwCadet) : nullptr)
      if (SGE_TASK* manager = vnUNITMAN_GetTask())
        SGE_Send(manager, SGM_UNITMAN_SELECT, SGE_PtrParam(cadet), cadet->dwPlayer);
    TurnCamera(std::numbers::pi_v<float> / 2);
    Advance(s);
    s->fStepTime = 0.0f;
  } else if (d == C1M1A_Dialogue_SS2) {
    HudLine(VNC1M1A_LINE_PHASE + s->nPhase);
  } else if (d == C1M1A_Dialogue_SS3) {
    s->dwSteps |= SGF_C1M1A_DRILL_ON;
    s->fDrillTime = 0.0f;
  } else if (d == C1M1A_Dialogue_SS4) {
    SetNodeLinks("Wall4", 1);
    CodeWordEnded(s);
  } else if (d == C1M1A_Dialogue_SS5) {
    SetNodeLinks("Wall5", 1);
    CodeWordEnded(s);
  } else if (d == C1M1A_Dialogue_SS7) {
    CageAnim(s, s->nCageOpen, 1.0f, SPW_ANIM_ONCE_FLAGS);
    SetNodeLinks("SS8", 1);
    SetNodeLinks("Wall7", 1);
    CodeWordEnded(s);
  } else if (d == C1M1A_Dialogue_SS8) {
    if (!(s->dwSteps & SGF_C1M1A_WON)) {
      s->dwSteps |= SGF_C1M1A_WON;
      vnMISSION_SendResult(VNMISSCONT_EXIT_WON, 0);
      s->nPhase = VN_C1M1A_ENDED;
    }
  } else if (d == C1M1A_Dialogue_SS11 || d == C1M1A_Dialogue_SS12) {
    RestartObjective(s);
    LowerRedTargets(s);
  } else if (d == C1M1A_Dialogue_SS13) {
    LowerRedTargets(s);
    s->dwSteps |= SGF_C1M1A_LOST;
    s->nKeptPhase = s->nFailedPhase;
    s->nPhase = VN_C1M1A_ENDED;
  }
  s->dwSteps |= VNMISSION_STEP_TALK_END;
  s->fCoolDown = 0.0f;
}

void BugKilled(SGE_TASK* task, VNC1M1A_STATE* s, SGE_PARAM type) {
  if (type != VN_UNIT_TYPE_BUG_WORKER || s->nPhase != VN_C1M1A_BERSERK) return;
  if (!(s->dwSteps & SGF_C1M1A_BUG_KILLED) && (s->dwSteps & SGF_C1M1A_BERSERK_WORD))
    Fire(task, s, SGF_C1M1A_BUG_KILLED);
  Advance(s);
  HudLine(VNC1M1A_LINE_PHASE + s->nPhase);
}

void Destroy(VNC1M1A_STATE* s) {
  vnSOUND_FreeGroup(kSoundGroup);
  vnSOUND_StopMusic();
  if (s->nIcon != -1) vnEventIcon_Remove(s->nIcon);
  s->nIcon = -1;
  if (s->pTimer) SGE_KillTimer(s->pTimer);
  s->pTimer = nullptr;
  if (s->pCage) SPW_DestroyDynamicObject(s->pCage);
  s->pCage = nullptr;
}

bool Playing() { return vnMISSCONT_GetPlayState() != 0; }

}  // namespace

#define C1M1A_LINE(sound) {{kHead, sound, kSubtitle}, {-1, sound, 0}}
const VNTH_DEF C1M1A_Dialogue_SS1[2] = C1M1A_LINE(65);
const VNTH_DEF C1M1A_Dialogue_SS2[2] = C1M1A_LINE(66);
const VNTH_DEF C1M1A_Dialogue_SS3[2] = C1M1A_LINE(67);
const VNTH_DEF C1M1A_Dialogue_SS4[2] = C1M1A_LINE(68);
const VNTH_DEF C1M1A_Dialogue_SS5[2] = C1M1A_LINE(69);
const VNTH_DEF C1M1A_Dialogue_SS7[2] = C1M1A_LINE(71);
const VNTH_DEF C1M1A_Dialogue_SS8[2] = C1M1A_LINE(72);
const VNTH_DEF C1M1A_Dialogue_SS9[2] = C1M1A_LINE(73);
const VNTH_DEF C1M1A_Dialogue_SS10[2] = C1M1A_LINE(74);
const VNTH_DEF C1M1A_Dialogue_SS11[2] = C1M1A_LINE(75);
const VNTH_DEF C1M1A_Dialogue_SS12[2] = C1M1A_LINE(76);
const VNTH_DEF C1M1A_Dialogue_SS13[2] = C1M1A_LINE(77);
const VNTH_DEF C1M1A_Dialogue_SS14[2] = C1M1A_LINE(78);
#undef C1M1A_LINE

SGE_RESULT vnC1M1A_TaskHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2) {
  VNC1M1A_STATE* s = task ? State(task) : nullptr;
  if (!s) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  switch (msg) {
    case SGM_TASK_CREATE: Create(task, s); return 0;
    case SGM_TASK_DESTROY: Destroy(s); break;
    case SGM_TASK_FRAME: Frame(task, s); return 0;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED: PlaceSquad(p1); return 0;
    case SGM_VN_MISSCONT_EVENT_AREA_ENTERED:
      if (Playing()) AreaEntered(task, s, p1, p2);
      return 1;
    case SGM_VN_MISSCONT_EVENT_BUG_KILLED: BugKilled(task, s, p2); return 0;
    case SGM_C1M1A_FROZEN:
      if (s->dwSteps & SGF_C1M1A_FREEZE_LIVE) s->dwSteps |= SGF_C1M1A_MET;
      return 0;
    case SGM_VN_MISSCONT_EVENT_CAMERA_CONTROL_END:
      if (p1 == kFirstLegTag)
        vnMISSION_Flight(kSecondLegTag, kFlightMid, kFlightMidRot, kFlightEnd, kFlightEndRot, kSecondLeg);
      return 0;
    case SGM_VN_MISSCONT_EVENT_RESURRECT:
      RestartObjective(s);
      s->nWarnings = 0;
      return 0;
    case SGM_TALKHEAD_FINISHED:
      if (Playing()) DialogueEnded(s, SGE_ParamPtr<const VNTH_DEF>(p1));
      return 0;
    default: break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}
