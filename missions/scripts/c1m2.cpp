// The first landing: the drop ship, the two groups of wounded, the bug holes and the retrieval
// as steps; the battlefield's fly-bys and distant fire as the ground phase's frame work.
#include "missions/scripts/c1m2.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "creatures/bughole.h"
#include "effects/services/effectclass.h"
#include "effects/setpieces/ambient.h"
#include "engine/collide/collide.h"
#include "engine/dobject/dobject.h"
#include "engine/feature/feature.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/sprite/sprite.h"
#include "interface/hud/services.h"
#include "interface/tactmap/tactmap.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/controller.h"
#include "missions/control/sequences/ssbind.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/control/services/accessors.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/services/striketeam.h"
#include "missions/control/vehicles/vehicles.h"
#include "missions/scripts/frame.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "terran/handler.h"
#include "world/bstar/bstar.h"
#include "world/flyby/flyby.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/mover/mover.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace {

constexpr char kName[] = "C1M2";
constexpr uint32_t kSoundGroup = 64;
constexpr int32_t kHead = 7, kSubtitle = 901;
constexpr int32_t kLandingSound = 125, kGroupBSound = 126, kLandedEffect = 803;
constexpr int32_t kGroundMusic = 11;
constexpr float kLandingSoundDelay = 5.0f;
constexpr float kGroupSoundDelay = 6.0f;
constexpr float kGroupSendDelay = 10.0f;
constexpr int32_t kAmbientChance = 23;  // one frame in this many plays a battle sound

// The wounded: a trooper at half health carrying what he had when he fell; one in three also
// a revolver. On reaching them he takes his gun up and fires at his own feet's side.
constexpr int32_t kWoundedType = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr char kWoundedName[] = "Trooper";
constexpr int32_t kCarried = VN_UNIT_TYPE_WEAPON_NUKEMISSILE_0;  // 172
constexpr int32_t kSideArm = VN_UNIT_TYPE_WEAPON_REVOLVER;       // 185
constexpr SGE_PARAM kAttackFlags = 20;
constexpr float kGroupOffsets[VNC1M2_GROUP][2] = {{0.0f, 0.0f}, {2.5f, 0.0f}, {2.5f, 2.5f}};
// Neither seen nor seeing, nor selected nor selectable until the platoon reaches them.
constexpr uint32_t kWoundedHidden =
    VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE | VNUNIT_F_SELECTED | VNUNIT_F_SELECTABLE;
constexpr uint32_t kWoundedReached = VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE;

// The bug holes the first group's area wakes.
constexpr SGE_PARAM kWakeGroup = 3;

// Where the items are looked for.
constexpr SPW_VECTOR kStrangeAt{303.886f, 667.517f, 14.616f};
constexpr SPW_VECTOR kDamAt{1.0f, 0.0f, 0.0f};

// The battlefield.
constexpr float kFlyByReach = 49.0f;
constexpr float kFirstFlyBy = 30.0f;
constexpr int32_t kExplosionClasses[2] = {35, 36};
constexpr int32_t kExplosionSounds[2] = {791, 789};
constexpr float kExplosionScale = 1.5f;
constexpr float kBoltHeight = 120.0f;
constexpr float kBoltRun = 40.0f;

// Messages of the mission.
constexpr int32_t SGM_C1M2_STRANGE_SHOWN = SGM_SS_REPORT_1;  // 2362, from the "ss2B" sequence
constexpr int32_t SGM_C1M2_DEPLOYED = 2326;

constexpr const char* kPowsPreloaded[] = {"Export/Pows/retboat.pow", "Export/Pows/Dropship.pow",
                                          "Export/Pows/MedEvacBoat.pow",
                                          "Export/Pows/captureboat.pow"};

VNC1M2_STATE* State(SGE_TASK* task) { return SGE_TaskData<VNC1M2_STATE>(task); }

float Rand01() { return static_cast<float>(PLAT_Rand()) / static_cast<float>(PLAT_RAND_MAX); }
// Sign + or - at even odds.
float Sign() { return PLAT_Rand() % 2 ? 1.0f : -1.0f; }

SPW_VECTOR CameraAt() {
  const SPW_DOBJECT* eye = vnMISSCONT_GetCameraDObject();
  return eye ? eye->t.vPos : SPW_VECTOR{};
}

void Say(SGE_TASK* task, VNC1M2_STATE* s, const VNTH_DEF* dialogue) {
  vnMISSION_SayDialogue(task, s, dialogue);
}

// Traced too: a line shown in the same frame as another is gone before the HUD draws it.
void HudLine(const char* text) {
  PLAT_Trace("%s: HUD \"%s\"\n", kName, text);
  vnHUD_Message(text, 1);
}

// A line shown over the message line for its seconds; the line set after it shows again then.
void TimedHudLine(const char* text, float seconds) {
  PLAT_Trace("%s: HUD \"%s\" for %.0f s\n", kName, text, seconds);
  vnHUD_TimedMessage(text, seconds);
}

void ShowHoleCount(VNC1M2_STATE* s) {
  std::snprintf(s->szHudText, sizeof s->szHudText, "%s %d %s",
                vnLOCALE_GetLine(VNC1M2_LINE_HOLES), s->nBugHoles,
                vnLOCALE_GetLine(VNC1M2_LINE_HOLES_LEFT));
  HudLine(s->szHudText);
}

// An item of the scene found by name, hidden; null after one trace line naming it.
SPW_FEATUREINST* HiddenItem(const char* name, const SPW_VECTOR& near) {
  SPW_TREENODE* node = nullptr;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene || !SPW_CollideNearestByNameEx(scene, name, &near, &node) || !node || !node->pItem) {
    PLAT_Trace("%s: no scene item \"%s\"; it is never shown\n", kName, name);
    return nullptr;
  }
  node->pItem->dwFlags |= SPW_FINST_IGNORED;
  return node->pItem;
}

void ShowItem(SPW_FEATUREINST* item) {
  if (item) item->dwFlags &= ~SPW_FINST_IGNORED;
}

// Sequences.
SGE_TASK* Runner(const VNC1M2_STATE* s, int32_t k) { return vnSS_Resolve(s->aRunners[k]); }

bool StartSequence(VNC1M2_STATE* s, int32_t k) {
  SGE_TASK* runner = s->apSequences[k] ? vnSS_Start(s->apSequences[k], 0, 0) : nullptr;
  if (!runner) {
    PLAT_Trace("%s: sequence \"%s\" did not start; its step goes on without it\n", kName,
               VNC1M2_SSE_FILES[k]);
    s->aRunners[k] = {};
    return false;
  }
  s->aRunners[k] = vnSS_Handle(runner);
  s->bSequenceRunning = 1;
  return true;
}

// The wounded.
void CreateWoundedGroup(const char* nodeName, uint32_t ids[VNC1M2_GROUP],
                        VNPLATOON_UNIT* records[VNC1M2_GROUP]) {
  const BSTAR_Node* node = vnMISSION_FindNode(kName, nodeName);
  if (!node) return;
  for (int32_t i = 0; i < VNC1M2_GROUP; ++i) {
    VNMISSCONT_NEWUNIT create{};
    create.nType = kWoundedType;
    create.pszName = kWoundedName;
    create.bJoin = 0;
    create.bInWorld = 1;
    create.vPos = {node->vCentre.x + kGroupOffsets[i][0], node->vCentre.y + kGroupOffsets[i][1],
                   node->vCentre.z};
    create.vDir = {0.0f, 1.0f, 0.0f};
    create.dwPlayer = vnUNITMAN_GetHumanPlayer() ? vnUNITMAN_GetHumanPlayer()->dwId : 0;
    records[i] = vnMISSCONT_CreateUnit(&create);
    VNUNIT* unit = records[i] ? vnUNITMAN_GetUnit(static_cast<uint32_t>(records[i]->nRosterId))
                              : nullptr;
    if (!unit) {
      PLAT_Trace("%s: wounded trooper %d at \"%s\" not made\n", kName, i, nodeName);
      continue;
    }
    ids[i] = unit->dwId;
    vnUNIT_SetAttrFloat(unit, VN_ATTR_HEALTH, 0.5f * vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH));
    if (unit->pController) {
      SGE_Send(unit->pController, SGM_TERUNIT_TAKE_ITEM, kCarried, 0);
      if (PLAT_Rand() % 3 == 0) SGE_Send(unit->pController, SGM_TERUNIT_TAKE_ITEM, kSideArm, 0);
    }
    unit->dwFlags &= ~kWoundedHidden;
    if (unit->pMover) SGE_Send(unit->pMover, SGM_MOVER_SET_POSITION, SGE_PtrParam(&create.vPos), 0);
  }
}

VNUNIT* FirstAlive(const uint32_t ids[VNC1M2_GROUP]) {
  for (int32_t i = 0; i < VNC1M2_GROUP; ++i)
    if (VNUNIT* unit = ids[i] ? vnUNITMAN_GetUnit(ids[i]) : nullptr) return unit;
  return nullptr;
}

void GroupReached(const uint32_t ids[VNC1M2_GROUP]) {
  for (int32_t i = 0; i < VNC1M2_GROUP; ++i) {
    VNUNIT* unit = ids[i] ? vnUNITMAN_GetUnit(ids[i]) : nullptr;
    if (!unit) continue;
    unit->dwFlags |= kWoundedReached;
    if (unit->pController) SGE_Send(unit->pController, SGM_UNIT_TAKE_WEAPON, kCarried, 1);
  }
}

// The group's first trooper takes his gun up and fires beside himself, the others follow.
void SendGroup(const uint32_t ids[VNC1M2_GROUP], float dx) {
  VNUNIT* unit = FirstAlive(ids);
  if (!unit || !unit->pController) return;
  SGE_Send(unit->pController, SGM_UNIT_TAKE_WEAPON, kCarried, 1);
  SPW_VECTOR at{unit->vPos.x + dx, unit->vPos.y, unit->vPos.z};
  SGE_Send(unit->pController, SGM_TERUNIT_ORDER_ATTACK_POINT, SGE_PtrParam(&at), kAttackFlags);
}

// The first group's area wakes the holes of its group.
int32_t WakeHole(VNUNIT* unit, SGE_PARAM) {
  if (unit->nType != VN_UNIT_TYPE_PE_BUGHOLE || !unit->pController) return 1;
  SGE_Send(unit->pController, SGM_BUGHOLE_SET_FIXED_TYPE, SGM_BUGHOLE_CLEAR_FIXED_TYPE, 0);
  if (unit->dwPlayer == vnUNITMAN_GetComputerPlayerId() &&
      SGE_Send(unit->pController, SGM_BUGHOLE_GET_WAVE, 0, 0) == kWakeGroup)
    SGE_Send(unit->pController, SGM_BUGHOLE_SET_LEVEL, 1, 0);
  return 1;
}

void WakeHoles() {
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(&WakeHole), 0);
}

// The battlefield.
void FlyBy(SGE_TASK* task, VNC1M2_STATE* s) {
  const SPW_VECTOR eye = CameraAt();
  SPW_VECTOR from{eye.x + Sign() * kFlyByReach * Rand01(), eye.y + Sign() * kFlyByReach * Rand01(),
                  eye.z};
  const SGE_PARAM kind = PLAT_Rand() % 3 ? VNFLYBY_DS10 : VNFLYBY_FIGHTERS;
  s->pFlyBy = SGE_CreateTask(VNTT_FLYBY, task, nullptr, SGE_PtrParam(&from), kind);
  s->fFlyByClock = 0.0f;
  s->fFlyByDelay = 10.0f + 10.0f * Rand01();
}

void Explosion() {
  const SPW_VECTOR eye = CameraAt();
  SPW_VECTOR at{eye.x + Sign() * (70.0f + static_cast<float>(PLAT_Rand() % 150)),
                eye.y + Sign() * (70.0f + static_cast<float>(PLAT_Rand() % 150)), eye.z};
  vnEFFECT_DropPointToSurface(&at);
  at.z += 20.0f + static_cast<float>(PLAT_Rand() % 21);
  const int32_t pick = PLAT_Rand() % 2;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (SPW_SPRITESET* set = vnEFFECT_GetClass(kExplosionClasses[pick]); scene && set) {
    const float size = 10.0f + static_cast<float>(PLAT_Rand() % 11);
    const SPW_SPRITEPLACE place{at.x, at.y, at.z, 0.0f, {0.0f, 0.0f}, kExplosionScale};
    SPW_CreateSprite(scene, set, &place, 0.5f * size, 0.5f * size, 1.0f, nullptr,
                     SPW_SPRITE_ANIMATED);
  }
  vnSOUND_PlayEffect(kExplosionSounds[PLAT_Rand() % 2], &at.x);
}

void PlasmaBolt(SGE_TASK* task, VNC1M2_STATE* s) {
  const SPW_VECTOR eye = CameraAt();
  const float angle = 2.0f * std::numbers::pi_v<float> * Rand01();
  const float dx = 50.0f + static_cast<float>(PLAT_Rand() % 100);
  const float dy = 50.0f + static_cast<float>(PLAT_Rand() % 100);
  SPW_VECTOR from{eye.x + std::cos(angle) * dx, eye.y + std::sin(angle) * dy, kBoltHeight};
  SPW_VECTOR to{from.x + kBoltRun + Sign() * 9.0f * Rand01(),
                from.y + kBoltRun + Sign() * 9.0f * Rand01(), from.z};
  vnEFFECT_DropPointToSurface(&to);
  s->pEffect = SGE_CreateTask(VNTT_PLASMAFIREEFFECT, task, nullptr, SGE_PtrParam(&from),
                              SGE_PtrParam(&to));
}

void Battlefield(SGE_TASK* task, VNC1M2_STATE* s) {
  if (s->fFlyByClock > s->fFlyByDelay) FlyBy(task, s);
  if (s->fEffectClock > s->fEffectDelay) {
    if (PLAT_Rand() % 2)
      Explosion();
    else
      PlasmaBolt(task, s);
    s->fEffectClock = 0.0f;
    s->fEffectDelay = 10.0f + 10.0f * Rand01();
  }
}

void Result(int32_t result) {
  if (SGE_TASK* controller = vnMISSCONT_GetTask())
    SGE_Send(controller, SGM_VN_MISSCONT_RESULT, result, 0);
}

// Set-up.
void LoadSequences(VNC1M2_STATE* s) {
  for (int32_t k = 0; k < VNC1M2_SEQUENCES; ++k) {
    s->apSequences[k] = vnSS_LoadDefinition(VNC1M2_SSE_FILES[k]);
    if (!s->apSequences[k]) PLAT_Trace("%s: no sequence \"%s\"\n", kName, VNC1M2_SSE_FILES[k]);
  }
  for (const char* file : kPowsPreloaded) {
    int32_t type = -1;
    if (!SPW_LoadObject(file, nullptr, &type, 1.0f))
      PLAT_Trace("%s: no object \"%s\"\n", kName, file);
  }
}

// Each area the mission waits for is named once when the map lacks it: the mission cannot get
// past that step.
void CheckAreas() {
  for (const char* area : {"SS2", "SS2A", "SS3", "SS4"}) vnMISSION_FindNode(kName, area);
}

void Create(SGE_TASK* task, VNC1M2_STATE* s) {
  std::memset(s, 0, sizeof *s);
  s->nAmbientChannel = -1;
  s->nDialogueChannel = -1;
  s->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  LoadSequences(s);
  s->pStrange = HiddenItem(VNC1M2_STRANGE_ITEM, kStrangeAt);
  s->pDamRet = HiddenItem(VNC1M2_DAM_ITEM, kDamAt);
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    s->nBugHoles = static_cast<int32_t>(SGE_Send(manager, SGM_UNITMAN_COUNT_BUGHOLES, 0, 0));
  s->fEffectDelay = 10.0f + 10.0f * Rand01();
  vnTactMap_HideTimer();
  s->pRZone = vnMISSION_FindNode(kName, VNMISSCONT_RZONE_NAME);
  if (s->pRZone) vnMISSCONT_AddRZone(s->pRZone, 1, 0);
  CheckAreas();
  CreateWoundedGroup(VNC1M2_GROUP_B_NODE, s->adwGroupB, s->apGroupB);
  CreateWoundedGroup(VNC1M2_GROUP_C_NODE, s->adwGroupC, s->apGroupC);
  vnSOUND_ResetStateRecord(vnSOUND_GetStateRecord());
  vnSOUND_LoadGroup(kSoundGroup);
  vnMISSCONT_SetMusicFlag(1);
  // Without its drop ship the platoon starts on the ground.
  s->nPhase = StartSequence(s, VNC1M2_SSE_DROPSHIP) ? VN_C1M2_LANDING : VN_C1M2_LANDED;
  SGE_ResetFrameTiming();
}

// Steps.
void DropShipDone(SGE_TASK* task, VNC1M2_STATE* s) {
  s->dwSteps |= SGF_C1M2_DROPSHIP_DONE;
  Say(task, s, C1M2_Dialogue_Landed);
  const SPW_VECTOR eye = CameraAt();
  s->nDialogueChannel = vnSOUND_PlayEffect(kLandedEffect, &eye.x);
  s->aRunners[VNC1M2_SSE_DROPSHIP] = {};
  s->fFlyByClock = kFirstFlyBy;
  s->fFlyByDelay = 20.0f + 20.0f * Rand01();
  ShowHoleCount(s);
}

void RetrievalDone(SGE_TASK* task, VNC1M2_STATE* s) {
  s->dwSteps |= SGF_C1M2_RETRIEVAL_DONE;
  Say(task, s, C1M2_Dialogue_Retrieved);
  ShowItem(s->pDamRet);
  s->nPhase = VN_C1M2_RETRIEVED;
  s->fPhaseClock = 0.0f;
}

void HoleDestroyed(SGE_TASK* task, VNC1M2_STATE* s) {
  --s->nBugHoles;
  if (s->nBugHoles == 0) {
    if (!(s->dwSteps & SGF_C1M2_HOLES_DONE)) {
      s->dwSteps |= SGF_C1M2_HOLES_DONE;
      Say(task, s, C1M2_Dialogue_HolesDone);
      // Set in the same call as the holes' line, the retrieval's message would be gone before
      // the HUD draws it: it covers the line for its time instead.
      TimedHudLine(vnLOCALE_GetLine(VNC1M2_LINE_RETRIEVE), VNC1M2_RETRIEVE_LINE_SECONDS);
      s->fPhaseClock = 0.0f;
      if (s->pRZone) vnMISSCONT_DisableRZone(s->pRZone);
    }
    HudLine(vnLOCALE_GetLine(VNC1M2_LINE_HOLES_DONE));
    return;
  }
  if (s->nBugHoles == 1) {
    HudLine(vnLOCALE_GetLine(VNC1M2_LINE_ONE_HOLE));
    return;
  }
  ShowHoleCount(s);
}

// The lieutenant calls the boat: one boat, however often he calls.
void CallRetrieval(SGE_TASK* task, VNC1M2_STATE* s) {
  if (Runner(s, VNC1M2_SSE_RETRIEVAL) || (s->dwSteps & SGF_C1M2_RETRIEVAL_DONE)) return;
  if (!StartSequence(s, VNC1M2_SSE_RETRIEVAL)) RetrievalDone(task, s);
}

void AreaEntered(SGE_TASK* task, VNC1M2_STATE* s, SGE_PARAM area, SGE_PARAM unit) {
  const auto* node = SGE_ParamPtr<const BSTAR_Node>(area);
  if (!node || !vnMISSION_AreaUnit(unit)) return;
  const char* name = node->szName;
  if (vnMISSION_EqualName(name, "SS2")) {
    if (s->dwSteps & SGF_C1M2_SS2) return;
    s->dwSteps |= SGF_C1M2_SS2;
    s->fGroupClock = 0.0f;
    s->nPhase = VN_C1M2_GROUP_B;
    GroupReached(s->adwGroupB);
    WakeHoles();
  } else if (vnMISSION_EqualName(name, "SS2A")) {
    if (s->dwSteps & SGF_C1M2_SS2A) return;
    s->dwSteps |= SGF_C1M2_SS2A;
    s->fGroupClock = 0.0f;
    s->nPhase = VN_C1M2_GROUP_C;
    GroupReached(s->adwGroupC);
  } else if (vnMISSION_EqualName(name, "SS3")) {
    if ((s->dwSteps & SGF_C1M2_SS3) || s->bSequenceRunning) return;
    s->dwSteps |= SGF_C1M2_SS3;
    StartSequence(s, VNC1M2_SSE_SS2B);
  } else if (vnMISSION_EqualName(name, "SS4")) {
    if (s->dwSteps & SGF_C1M2_SS4) return;
    s->dwSteps |= SGF_C1M2_SS4;
    Say(task, s, C1M2_Dialogue_SS4);
  }
}

void SequenceEnded(SGE_TASK* task, VNC1M2_STATE* s, SGE_PARAM runner) {
  s->bSequenceRunning = 0;
  const auto* ended = SGE_ParamPtr<const SGE_TASK>(runner);
  auto is = [&](int32_t k) { return ended && s->aRunners[k].pTask == ended; };
  if (is(VNC1M2_SSE_RETRIEVAL)) {
    s->aRunners[VNC1M2_SSE_RETRIEVAL] = {};
    if (!(s->dwSteps & SGF_C1M2_RETRIEVAL_DONE)) RetrievalDone(task, s);
  } else if (is(VNC1M2_SSE_DROPSHIP)) {
    if (!(s->dwSteps & SGF_C1M2_DROPSHIP_DONE)) DropShipDone(task, s);
  }
}

void Disembark(SGE_TASK* task, VNC1M2_STATE* s, SGE_PARAM doors, SGE_PARAM ship) {
  SGE_TASK* runner = Runner(s, VNC1M2_SSE_DROPSHIP);
  if (!runner) return;
  VNSS_DISEMBARK_REQUEST request{};
  request.pDoors = SGE_ParamPtr<const float>(doors);
  request.pSequence = runner;
  request.dwFlags = VNSS_DISEMBARK_PLATOON | VNSS_DISEMBARK_RELEASE_CAMERA;
  request.pCameraShip = SGE_ParamPtr<SGE_TASK>(ship);
  SGE_CreateTask(VNTT_SSDROPSHIPLEAVE, task, nullptr, SGE_PtrParam(&request), doors);
}

// The frame.
void GroupPhase(VNC1M2_STATE* s, const uint32_t ids[VNC1M2_GROUP], uint32_t reached,
                uint32_t sent, float dx) {
  s->fGroupClock += SGE_GetFrameDelta();
  if (s->fGroupClock <= kGroupSendDelay) return;
  if ((s->dwSteps & reached) && !(s->dwSteps & sent)) {
    s->dwSteps |= sent;
    SendGroup(ids, dx);
  }
  s->nPhase = VN_C1M2_GROUND;
}

void PhaseStep(SGE_TASK* task, VNC1M2_STATE* s) {
  switch (s->nPhase) {
    case VN_C1M2_LANDING:
      if (!(s->dwSteps & SGF_C1M2_LANDING_SOUND) && s->fPhaseClock > kLandingSoundDelay) {
        s->dwSteps |= SGF_C1M2_LANDING_SOUND;
        const SPW_VECTOR eye = CameraAt();
        vnSOUND_PlayEffect(kLandingSound, &eye.x);
      }
      break;
    case VN_C1M2_LANDED:
      s->nPhase = VN_C1M2_GROUND;
      vnSOUND_StopMusic();
      vnSOUND_PlayStream(kGroundMusic);
      break;
    case VN_C1M2_GROUP_B:
      if (!(s->dwSteps & SGF_C1M2_GROUP_B_SOUND) && s->fGroupClock > kGroupSoundDelay) {
        s->dwSteps |= SGF_C1M2_GROUP_B_SOUND;
        if (const VNUNIT* first = FirstAlive(s->adwGroupB))
          vnSOUND_PlayEffect(kGroupBSound, &first->vPos.x);
      }
      GroupPhase(s, s->adwGroupB, SGF_C1M2_SS2, SGF_C1M2_GROUP_B_SENT, -0.5f);
      break;
    case VN_C1M2_GROUP_C:
      GroupPhase(s, s->adwGroupC, SGF_C1M2_SS2A, SGF_C1M2_GROUP_C_SENT, 1.0f);
      break;
    case VN_C1M2_GROUND: Battlefield(task, s); break;
    case VN_C1M2_RETRIEVED:
      if (!(s->dwSteps & SGF_C1M2_WON) && s->fPhaseClock > VNC1M2_WIN_DELAY) {
        s->dwSteps |= SGF_C1M2_WON;
        Result(1);
      }
      break;
    default: break;
  }
}

void Frame(SGE_TASK* task, VNC1M2_STATE* s) {
  const float delta = SGE_GetFrameDelta();
  s->fPhaseClock += delta;
  s->fFlyByClock += delta;
  s->fMissionClock += delta;
  s->fEffectClock += delta;
  if (PLAT_Rand() % kAmbientChance == 0) {
    VNEFFECT_AMBIENT ambient{s->nAmbientChannel};
    vnEFFECT_PlayRandomAmbientSoundA(&ambient);
    s->nAmbientChannel = ambient.nChannel;
  }
  PhaseStep(task, s);
}

void FreeWounded(uint32_t ids[VNC1M2_GROUP], VNPLATOON_UNIT* records[VNC1M2_GROUP]) {
  for (int32_t i = 0; i < VNC1M2_GROUP; ++i) {
    if (VNUNIT* unit = ids[i] ? vnUNITMAN_GetUnit(ids[i]) : nullptr) vnUNITMAN_DestroyUnit(unit);
    if (records[i]) vnPLATMAN_FreeUnit(records[i]);
    ids[i] = 0;
    records[i] = nullptr;
  }
}

void Destroy(VNC1M2_STATE* s) {
  if (s->nDialogueChannel != -1) vnSOUND_StopChannel(s->nDialogueChannel);
  s->nDialogueChannel = -1;
  FreeWounded(s->adwGroupB, s->apGroupB);
  FreeWounded(s->adwGroupC, s->apGroupC);
  vnSOUND_FreeGroup(kSoundGroup);
  vnSOUND_StopMusic();
  // The loaded sequences are the mission's: its end frees them all (vnSS_FreeAll), after ours.
  for (VNSS_DEF*& def : s->apSequences) def = nullptr;
  if (s->pTimer) SGE_KillTimer(s->pTimer);
  s->pTimer = nullptr;
  // The fly-by and the effects are children: they end with the script.
  s->pFlyBy = nullptr;
  s->pEffect = nullptr;
}

}  // namespace

const char* const VNC1M2_SSE_FILES[VNC1M2_SEQUENCES] = {
    "Export/SSE/c1m2/DropShip.SSE", "Export/SSE/c1m2/ss2B.SSE", "Export/SSE/c1m2/ret-in.SSE"};

#define C1M2_LINE(sound) {{kHead, sound, kSubtitle}, {VNTH_END_LINE, sound, 0}}
const VNTH_DEF C1M2_Dialogue_Landed[2] = C1M2_LINE(120);
const VNTH_DEF C1M2_Dialogue_SS4[2] = C1M2_LINE(121);
const VNTH_DEF C1M2_Dialogue_HolesDone[2] = C1M2_LINE(122);
const VNTH_DEF C1M2_Dialogue_Retrieved[2] = C1M2_LINE(124);
#undef C1M2_LINE

SGE_RESULT vnC1M2_TaskHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2) {
  VNC1M2_STATE* s = task ? State(task) : nullptr;
  if (!s) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  switch (msg) {
    case SGM_TASK_CREATE: Create(task, s); return 0;
    case SGM_TASK_DESTROY: Destroy(s); break;
    case SGM_TASK_FRAME: Frame(task, s); return 0;
    case SGM_VN_MISSCONT_EVENT_AREA_ENTERED:
      AreaEntered(task, s, p1, p2);
      return 1;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED:
      s->nPhase = VN_C1M2_LANDED;
      s->fPhaseClock = 0.0f;
      return 0;
    case SGM_C1M2_DEPLOYED: return 0;
    case SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED: HoleDestroyed(task, s); return 0;
    case SGM_VN_MISSCONT_EVENT_LT_KILLED: s->fSavedPhaseClock = s->fPhaseClock; return 0;
    case SGM_VN_MISSCONT_EVENT_RESURRECT: s->fPhaseClock = s->fSavedPhaseClock; return 0;
    case SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL: CallRetrieval(task, s); return 0;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK: Disembark(task, s, p1, p2); return 0;
    case SGM_C1M2_STRANGE_SHOWN: ShowItem(s->pStrange); return 0;
    case SGM_SS_SEQUENCE_ENDED: SequenceEnded(task, s, p1); return 0;
    case SGM_VN_FLYBY_DONE: s->pFlyBy = nullptr; return 1;
    case SGM_TALKHEAD_FINISHED:
      s->dwSteps &= ~VNMISSION_STEP_TALKING;
      return 0;
    default: break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}
