// The first landing: the drop ship, the two groups of wounded, the bug holes and the retrieval
// as steps; the battlefield's fly-bys and distant fire as the ground phase's frame work.
#include "missions/scripts/c1m2.h"

#include <cmath>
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
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/services/striketeam.h"
#include "missions/scripts/frame.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "terran/handler.h"
#include "world/bstar/bstar.h"
#include "world/flyby/flyby.h"
#include "world/mission/accessors.h"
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
// Seconds into the landing phase before the landing sound plays.
constexpr float kLandingSoundDelay = 5.0f;
// Seconds after a group is reached before group B's sound plays.
constexpr float kGroupSoundDelay = 6.0f;
// Seconds after a group is reached before GroupPhase sends it and returns to the ground phase.
constexpr float kGroupSendDelay = 10.0f;
// PLAT_Rand() % 23 == 0, so a battle sound plays on about one frame in 23.
constexpr int32_t kAmbientChance = 23;  // one frame in this many plays a battle sound

// The wounded: a trooper at half health carrying what he had when he fell; one in three also
// a revolver. On reaching them he takes his gun up and fires at his own feet's side.
constexpr int32_t kWoundedType = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr char kWoundedName[] = "Trooper";
constexpr int32_t kCarried = VN_UNIT_TYPE_WEAPON_NUKEMISSILE_0;  // 172
constexpr int32_t kSideArm = VN_UNIT_TYPE_WEAPON_REVOLVER;       // 185
constexpr SGE_PARAM kAttackFlags = 20;
// The three troopers of a group: at the node's centre, 2.5 east of it, and 2.5 east and 2.5 north
// of it.
constexpr float kGroupOffsets[VNC1M2_GROUP][2] = {{0.0f, 0.0f}, {2.5f, 0.0f}, {2.5f, 2.5f}};
// Neither seen nor seeing, nor selected nor selectable until the platoon reaches them.
constexpr uint32_t kWoundedHidden =
    VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE | VNUNIT_F_SELECTED | VNUNIT_F_SELECTABLE;
// Restored by GroupReached; selection bits are not restored.
constexpr uint32_t kWoundedReached = VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE;

// The bug holes the first group's area wakes.
constexpr SGE_PARAM kWakeGroup = 3;

// Where the items are looked for.
constexpr SPW_VECTOR kStrangeAt{303.886f, 667.517f, 14.616f};
constexpr SPW_VECTOR kDamAt{1.0f, 0.0f, 0.0f};

// The battlefield.
constexpr float kFlyByReach = 49.0f;
// DropShipDone starts the fly-by clock here with a delay of 20-40 s, so the first fly-by comes 0
// to 10 s after the landing.
constexpr float kFirstFlyBy = 30.0f;
constexpr int32_t kExplosionClasses[2] = {35, 36};
constexpr int32_t kExplosionSounds[2] = {791, 789};
constexpr float kExplosionScale = 1.5f;
constexpr float kBoltHeight = 120.0f;
// A bolt runs 40 units in both x and y, plus up to 9 either way on each.
constexpr float kBoltRun = 40.0f;

// The "ss2B" sequence's report: the strange item shows.
constexpr int32_t SGM_C1M2_STRANGE_SHOWN = SGM_VN_MISSION_OWN;

constexpr const char* kPreload[] = {"Export/Pows/retboat.pow", "Export/Pows/Dropship.pow",
                                    "Export/Pows/MedEvacBoat.pow", "Export/Pows/captureboat.pow"};

VNC1M2_STATE* S(VNMISSION_HEAD* h) { return static_cast<VNC1M2_STATE*>(h); }

void PlayAtCamera(int32_t sound) {
  const SPW_VECTOR eye = vnMISSION_CameraAt();
  vnSOUND_PlayEffect(sound, &eye.x);
}

// Writes the hole count into szHudText, which must outlive the call for the HUD to draw it.
void ShowHoleCount(VNC1M2_STATE* s) {
  vnMISSION_HudCount(s, s->szHudText, sizeof s->szHudText, VNC1M2_LINE_HOLES, s->nBugHoles,
                     VNC1M2_LINE_HOLES_LEFT);
}

// An item of the scene found by name, hidden; null after one trace line naming it.
SPW_FEATUREINST* HiddenItem(const char* name, const SPW_VECTOR& near) {
  // Finds the item of that name nearest the point, hides it through SPW_FINST_IGNORED and returns
  // it; ShowItem clears the flag later.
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

bool Start(VNC1M2_STATE* s, int32_t k) {
  // bSequenceRunning is set only when the sequence starts; any sequence's end clears it.
  if (!vnMISSION_StartSequence(s, k)) return false;
  s->bSequenceRunning = 1;
  return true;
}

// The wounded.
void CreateWoundedGroup(const char* nodeName, uint32_t ids[VNC1M2_GROUP],
                        VNPLATOON_UNIT* records[VNC1M2_GROUP]) {
  const BSTAR_Node* node = vnMISSION_FindNode(kName, nodeName);
  // Without the node no group is made and its ids and records stay as they were.
  if (!node) return;
  for (int32_t i = 0; i < VNC1M2_GROUP; ++i) {
    VNMISSCONT_NEWUNIT create{};
    create.nType = kWoundedType;
    create.pszName = kWoundedName;
    // In the strike team from the start: the HUD shows them as squad members.
    create.bJoin = 1;
    create.bInWorld = 1;
    create.vPos = {node->vCentre.x + kGroupOffsets[i][0], node->vCentre.y + kGroupOffsets[i][1],
                   node->vCentre.z};
    create.vDir = {0.0f, 1.0f, 0.0f};
    // Without a human player the troopers belong to player 0.
    create.dwPlayer = vnUNITMAN_GetHumanPlayer() ? vnUNITMAN_GetHumanPlayer()->dwId : 0;
    records[i] = vnMISSCONT_CreateUnit(&create);
    VNUNIT* unit = records[i] ? vnUNITMAN_GetUnit(static_cast<uint32_t>(records[i]->nRosterId))
                              : nullptr;
    // A record without a unit is kept, and FreeWounded frees it later.
    if (!unit) {
      PLAT_Trace("%s: wounded trooper %d at \"%s\" not made\n", kName, i, nodeName);
      continue;
    }
    ids[i] = unit->dwId;
    // Half of whatever health the unit was made with.
    vnUNIT_SetAttrFloat(unit, VN_ATTR_HEALTH, 0.5f * vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH));
    if (unit->pController) {
      SGE_Send(unit->pController, SGM_TERUNIT_TAKE_ITEM, kCarried, 0);
      // The revolver goes to about one trooper in three, chosen per trooper.
      if (PLAT_Rand() % 3 == 0) SGE_Send(unit->pController, SGM_TERUNIT_TAKE_ITEM, kSideArm, 0);
    }
    unit->dwFlags &= ~kWoundedHidden;
    // The mover is also set to the spawn point.
    if (unit->pMover) SGE_Send(unit->pMover, SGM_MOVER_SET_POSITION, SGE_PtrParam(&create.vPos), 0);
  }
}

// The first id that still names a unit; null when none of the three do.
VNUNIT* FirstAlive(const uint32_t ids[VNC1M2_GROUP]) {
  for (int32_t i = 0; i < VNC1M2_GROUP; ++i)
    if (VNUNIT* unit = ids[i] ? vnUNITMAN_GetUnit(ids[i]) : nullptr) return unit;
  return nullptr;
}

void GroupReached(VNC1M2_STATE* s, const uint32_t ids[VNC1M2_GROUP], int32_t phase, const char* node) {
  PLAT_Trace("%s: the wounded by \"%s\" join the team\n", kName, node);
  // GroupPhase times the group's sound and its sending from here.
  s->fGroupClock = 0.0f;
  s->nPhase = phase;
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
  // Only the group's first living trooper is ordered to fire; the others get no order here.
  SGE_Send(unit->pController, SGM_UNIT_TAKE_WEAPON, kCarried, 1);
  SPW_VECTOR at{unit->vPos.x + dx, unit->vPos.y, unit->vPos.z};
  // The point lies dx along x from him: group B fires half a unit west, group C one unit east.
  SGE_Send(unit->pController, SGM_TERUNIT_ORDER_ATTACK_POINT, SGE_PtrParam(&at), kAttackFlags);
}

// The first group's area wakes the holes of its group.
int32_t WakeHole(VNUNIT* unit, SGE_PARAM) {
  // Every bug hole of any player has its fixed type cleared. Only the computer's holes of wave 3
  // are also set to level 1.
  if (unit->nType != VN_UNIT_TYPE_PE_BUGHOLE || !unit->pController) return 1;
  SGE_Send(unit->pController, SGM_BUGHOLE_SET_FIXED_TYPE, SGM_BUGHOLE_CLEAR_FIXED_TYPE, 0);
  if (unit->dwPlayer == vnUNITMAN_GetComputerPlayerId() &&
      SGE_Send(unit->pController, SGM_BUGHOLE_GET_WAVE, 0, 0) == kWakeGroup)
    SGE_Send(unit->pController, SGM_BUGHOLE_SET_LEVEL, 1, 0);
  // Returns 1 for every unit, holes or not.
  return 1;
}

void WakeHoles() {
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(&WakeHole), 0);
}

// The platoon owns a soldier that found a strike-team slot.
void FreeWounded(uint32_t ids[VNC1M2_GROUP], VNPLATOON_UNIT* records[VNC1M2_GROUP]) {
  const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
  for (int32_t i = 0; i < VNC1M2_GROUP; ++i) {
    if (VNUNIT* unit = ids[i] ? vnUNITMAN_GetUnit(ids[i]) : nullptr) vnUNITMAN_DestroyUnit(unit);
    // A record that found a strike-team slot stays the platoon's; only the others, or all of them
    // without a platoon, are freed here.
    if (records[i] && (!platoon || vnPLATMAN_GetUnitSlot(platoon, records[i]) < 0))
      vnPLATMAN_FreeUnit(records[i]);
    // Zeroed so a second call finds nothing to destroy or free.
    ids[i] = 0;
    records[i] = nullptr;
  }
}

// The battlefield.
void FlyBy(VNC1M2_STATE* s) {
  const SPW_VECTOR eye = vnMISSION_CameraAt();
  // A start up to 49 units from the camera on each axis, at the camera's height.
  SPW_VECTOR from{eye.x + vnMISSION_RandSign() * kFlyByReach * vnMISSION_Rand01(),
                  eye.y + vnMISSION_RandSign() * kFlyByReach * vnMISSION_Rand01(), eye.z};
  // Two in three fly-bys are DS10s, the rest fighters.
  const SGE_PARAM kind = PLAT_Rand() % 3 ? VNFLYBY_DS10 : VNFLYBY_FIGHTERS;
  s->pFlyBy = SGE_CreateTask(VNTT_FLYBY, s->pTask, nullptr, SGE_PtrParam(&from), kind);
  s->fFlyByClock = 0.0f;
  // The next fly-by comes 10-20 s later.
  s->fFlyByDelay = 10.0f + 10.0f * vnMISSION_Rand01();
}

void Explosion() {
  const SPW_VECTOR eye = vnMISSION_CameraAt();
  // 70 to 219 units from the camera on each axis, either side.
  SPW_VECTOR at{eye.x + vnMISSION_RandSign() * (70.0f + static_cast<float>(PLAT_Rand() % 150)),
                eye.y + vnMISSION_RandSign() * (70.0f + static_cast<float>(PLAT_Rand() % 150)),
                eye.z};
  vnEFFECT_DropPointToSurface(&at);
  // Dropped to the ground, then raised 20 to 40 units.
  at.z += 20.0f + static_cast<float>(PLAT_Rand() % 21);
  const int32_t pick = PLAT_Rand() % 2;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (SPW_SPRITESET* set = vnEFFECT_GetClass(kExplosionClasses[pick]); scene && set) {
    // Sprite half-sizes of 5 to 10.
    const float size = 10.0f + static_cast<float>(PLAT_Rand() % 11);
    const SPW_SPRITEPLACE place{at.x, at.y, at.z, 0.0f, {0.0f, 0.0f}, kExplosionScale};
    SPW_CreateSprite(scene, set, &place, 0.5f * size, 0.5f * size, 1.0f, nullptr,
                     SPW_SPRITE_ANIMATED);
  }
  vnSOUND_PlayEffect(kExplosionSounds[PLAT_Rand() % 2], &at.x);
}

void PlasmaBolt(VNC1M2_STATE* s) {
  const SPW_VECTOR eye = vnMISSION_CameraAt();
  const float angle = 2.0f * std::numbers::pi_v<float> * vnMISSION_Rand01();
  const float dx = 50.0f + static_cast<float>(PLAT_Rand() % 100);
  const float dy = 50.0f + static_cast<float>(PLAT_Rand() % 100);
  // The bolt starts 50 to 149 units out along a random angle, each axis scaled on its own, at
  // height 120.
  SPW_VECTOR from{eye.x + std::cos(angle) * dx, eye.y + std::sin(angle) * dy, kBoltHeight};
  SPW_VECTOR to{from.x + kBoltRun + vnMISSION_RandSign() * 9.0f * vnMISSION_Rand01(),
                from.y + kBoltRun + vnMISSION_RandSign() * 9.0f * vnMISSION_Rand01(), from.z};
  vnEFFECT_DropPointToSurface(&to);
  // Each bolt overwrites pEffect.
  s->pEffect = SGE_CreateTask(VNTT_PLASMAFIREEFFECT, s->pTask, nullptr, SGE_PtrParam(&from),
                              SGE_PtrParam(&to));
}

void Battlefield(VNC1M2_STATE* s) {
  // FlyBy resets the fly-by clock and picks the next delay itself.
  if (s->fFlyByClock > s->fFlyByDelay) FlyBy(s);
  if (s->fEffectClock > s->fEffectDelay) {
    if (PLAT_Rand() % 2)
      Explosion();
    else
      PlasmaBolt(s);
    s->fEffectClock = 0.0f;
    s->fEffectDelay = 10.0f + 10.0f * vnMISSION_Rand01();
  }
}

// Steps.
void LandingSound(VNMISSION_HEAD*) { PlayAtCamera(kLandingSound); }

const VNTH_DEF C1M2_Dialogue_Landed[2] = {{kHead, 120, kSubtitle}, vnMISSION_EndOf(120)};
const VNTH_DEF C1M2_Dialogue_SS4[2] = {{kHead, 121, kSubtitle}, vnMISSION_EndOf(121)};
const VNTH_DEF C1M2_Dialogue_HolesDone[2] = {{kHead, 122, kSubtitle}, vnMISSION_EndOf(122)};
const VNTH_DEF C1M2_Dialogue_Retrieved[2] = {{kHead, 124, kSubtitle}, vnMISSION_EndOf(124)};

void DropShipDone(VNMISSION_HEAD* h) {
  VNC1M2_STATE* s = S(h);
  vnMISSION_Say(h, C1M2_Dialogue_Landed);
  const SPW_VECTOR eye = vnMISSION_CameraAt();
  s->anChannels[VNC1M2_CH_LANDED] = vnSOUND_PlayEffect(kLandedEffect, &eye.x);
  // With the delay of 20-40 s set next, the first fly-by comes within 10 s.
  s->fFlyByClock = kFirstFlyBy;
  s->fFlyByDelay = 20.0f + 20.0f * vnMISSION_Rand01();
  ShowHoleCount(s);
}

void GroupBReached(VNMISSION_HEAD* h) {
  GroupReached(S(h), S(h)->adwGroupB, VN_C1M2_GROUP_B, VNC1M2_GROUP_B_NODE);
  // Only group B's arrival wakes the holes.
  WakeHoles();
}
void GroupCReached(VNMISSION_HEAD* h) {
  GroupReached(S(h), S(h)->adwGroupC, VN_C1M2_GROUP_C, VNC1M2_GROUP_C_NODE);
}
void GroupBSound(VNMISSION_HEAD* h) {
  // With none of group B left, nothing plays.
  if (const VNUNIT* first = FirstAlive(S(h)->adwGroupB))
    vnSOUND_PlayEffect(kGroupBSound, &first->vPos.x);
}
void GroupBSent(VNMISSION_HEAD* h) { SendGroup(S(h)->adwGroupB, -0.5f); }
void GroupCSent(VNMISSION_HEAD* h) { SendGroup(S(h)->adwGroupC, 1.0f); }
// The ss2B sequence reports SGM_C1M2_STRANGE_SHOWN, which reveals the strange item.
void Ss3(VNMISSION_HEAD* h) { Start(S(h), VNC1M2_SSE_SS2B); }
void Ss4(VNMISSION_HEAD* h) { vnMISSION_Say(h, C1M2_Dialogue_SS4); }

void HolesDone(VNMISSION_HEAD* h) {
  vnMISSION_Say(h, C1M2_Dialogue_HolesDone);
  // Set in the same call as the holes' line, the retrieval's message would be gone before the
  // HUD draws it: it covers the line for its time instead.
  vnMISSION_TimedHudLine(h, vnLOCALE_GetLine(VNC1M2_LINE_RETRIEVE), VNC1M2_RETRIEVE_LINE_SECONDS);
  // The retrieval zone is disabled once every hole is gone.
  if (S(h)->pRZone) vnMISSCONT_DisableRZone(S(h)->pRZone);
}

void RetrievalDone(VNMISSION_HEAD* h) {
  vnMISSION_Say(h, C1M2_Dialogue_Retrieved);
  ShowItem(S(h)->pDamRet);
  // In RETRIEVED, PhaseStep fires the win once fStepTime passes VNC1M2_WIN_DELAY.
  h->nPhase = VN_C1M2_RETRIEVED;
}

void Won(VNMISSION_HEAD* h) { vnMISSION_Win(h); }

// Events.
void HoleDestroyed(VNC1M2_STATE* s) {
  --s->nBugHoles;
  // From 3 to 2 the count is shown; from 2 to 1 the one-hole line; from 1 to 0 the holes-done step
  // fires once with its line.
  if (s->nBugHoles == 0) {
    vnMISSION_FireOnce(s, SGF_C1M2_HOLES_DONE);
    vnMISSION_HudLocaleLine(s, VNC1M2_LINE_HOLES_DONE);
  } else if (s->nBugHoles == 1) {
    vnMISSION_HudLocaleLine(s, VNC1M2_LINE_ONE_HOLE);
  } else {
    ShowHoleCount(s);
  }
}

// One boat, however often the lieutenant calls; without one the retrieval is over at once.
void CallRetrieval(VNC1M2_STATE* s) {
  switch (vnMISSION_CallBoat(s, VNC1M2_SSE_RETRIEVAL, SGF_C1M2_RETRIEVAL_DONE)) {
    case VNMISSION_BOAT::STARTED: s->bSequenceRunning = 1; break;
    // With no boat, the retrieval is marked done at once.
    case VNMISSION_BOAT::FAILED: vnMISSION_FireOnce(s, SGF_C1M2_RETRIEVAL_DONE); break;
    case VNMISSION_BOAT::REFUSED: break;
  }
}

// The frame.
void GroupPhase(VNC1M2_STATE* s, uint32_t reached, uint32_t sent) {
  s->fGroupClock += SGE_GetFrameDelta();
  // Waits 10 s from GroupReached.
  if (s->fGroupClock <= kGroupSendDelay) return;
  // The group is sent only if its area step was done. After 10 s the phase returns to ground
  // either way.
  if (vnMISSION_Done(s, reached)) vnMISSION_FireOnce(s, sent);
  s->nPhase = VN_C1M2_GROUND;
}

void PhaseStep(VNC1M2_STATE* s) {
  switch (s->nPhase) {
    case VN_C1M2_LANDING:
      if (s->fStepTime > kLandingSoundDelay) vnMISSION_FireOnce(s, SGF_C1M2_LANDING_SOUND);
      break;
    case VN_C1M2_LANDED:
      // LANDED lasts one frame: it goes straight to the ground phase and switches to the ground
      // music.
      s->nPhase = VN_C1M2_GROUND;
      vnSOUND_StopMusic();
      vnSOUND_PlayStream(kGroundMusic);
      break;
    case VN_C1M2_GROUP_B:
      if (s->fGroupClock > kGroupSoundDelay) vnMISSION_FireOnce(s, SGF_C1M2_GROUP_B_SOUND);
      GroupPhase(s, SGF_C1M2_SS2, SGF_C1M2_GROUP_B_SENT);
      break;
    case VN_C1M2_GROUP_C: GroupPhase(s, SGF_C1M2_SS2A, SGF_C1M2_GROUP_C_SENT); break;
    case VN_C1M2_GROUND: Battlefield(s); break;
    case VN_C1M2_RETRIEVED:
      if (s->fStepTime > VNC1M2_WIN_DELAY) vnMISSION_FireOnce(s, SGF_C1M2_WON);
      break;
    default: break;
  }
}

void Frame(VNMISSION_HEAD* h) {
  VNC1M2_STATE* s = S(h);
  const float delta = SGE_GetFrameDelta();
  // The clocks run in every phase, but Battlefield runs only in the ground phase, so an effect
  // that fell due during a group phase fires on the first ground frame.
  s->fFlyByClock += delta;
  s->fMissionClock += delta;
  s->fEffectClock += delta;
  if (PLAT_Rand() % kAmbientChance == 0) {
    // The ambient channel is kept between calls; Create starts it at -1.
    VNEFFECT_AMBIENT ambient{s->nAmbientChannel};
    vnEFFECT_PlayRandomAmbientSoundA(&ambient);
    s->nAmbientChannel = ambient.nChannel;
  }
  PhaseStep(s);
}

void Create(VNMISSION_HEAD* h) {
  VNC1M2_STATE* s = S(h);
  s->nAmbientChannel = -1;
  s->pStrange = HiddenItem(VNC1M2_STRANGE_ITEM, kStrangeAt);
  s->pDamRet = HiddenItem(VNC1M2_DAM_ITEM, kDamAt);
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    s->nBugHoles = static_cast<int32_t>(SGE_Send(manager, SGM_UNITMAN_COUNT_BUGHOLES, 0, 0));
  s->fEffectDelay = 10.0f + 10.0f * vnMISSION_Rand01();
  vnTactMap_HideTimer();
  s->pRZone = vnMISSION_AddRetrievalZone(kName);
  CreateWoundedGroup(VNC1M2_GROUP_B_NODE, s->adwGroupB, s->apGroupB);
  CreateWoundedGroup(VNC1M2_GROUP_C_NODE, s->adwGroupC, s->apGroupC);
  // Without its drop ship the platoon starts on the ground.
  s->bSequenceRunning = vnMISSION_Open(s, VNC1M2_SSE_DROPSHIP) ? 1 : 0;
  s->nPhase = s->bSequenceRunning ? VN_C1M2_LANDING : VN_C1M2_LANDED;
}

void Destroy(VNMISSION_HEAD* h) {
  // Removes both groups' troopers and frees the records no strike-team slot took.
  FreeWounded(S(h)->adwGroupB, S(h)->apGroupB);
  FreeWounded(S(h)->adwGroupC, S(h)->apGroupC);
  // The fly-by and the effects are children: they end with the script.
  S(h)->pFlyBy = nullptr;
  S(h)->pEffect = nullptr;
}

bool Own(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM p2, SGE_RESULT* answer) {
  VNC1M2_STATE* s = S(h);
  *answer = 0;
  switch (msg) {
    // Landing sets the LANDED phase, which moves on to the ground phase the next frame.
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_LANDED: vnMISSION_SetPhase(s, VN_C1M2_LANDED); return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_COMPLETE: return true;
    case SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED: HoleDestroyed(s); return true;
    case SGM_VN_MISSCONT_EVENT_LT_KILLED: vnMISSION_Keep(s); return true;
    case SGM_VN_MISSCONT_EVENT_RESURRECT: vnMISSION_Resume(s); return true;
    case SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL: CallRetrieval(s); return true;
    case SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK:
      vnMISSION_Disembark(s, VNC1M2_SSE_DROPSHIP, p1, p2);
      return true;
    case SGM_C1M2_STRANGE_SHOWN: ShowItem(s->pStrange); return true;
    case SGM_VN_FLYBY_DONE:
      s->pFlyBy = nullptr;
      *answer = 1;
      return true;
    default: return false;
  }
}

// The wounded hold strike-team places where they lie, in or by their groups' areas: one of them
// is not the team come to find them.
bool IsWounded(const VNC1M2_STATE* s, const VNUNIT* unit) {
  // Ids of 0 match no unit, since unit ids found here are non-zero.
  for (int32_t i = 0; i < VNC1M2_GROUP; ++i)
    if (unit->dwId == s->adwGroupB[i] || unit->dwId == s->adwGroupC[i]) return true;
  return false;
}

template <uint32_t kStep>
void FoundBy(VNMISSION_HEAD* h, const VNUNIT* unit) {
  // Only a trooper who is not one of the wounded fires the area's step, once.
  if (!IsWounded(S(h), unit)) vnMISSION_FireOnce(h, kStep);
}

const VNMISSION_AREA kAreas[] = {
    {"SS2", 0, FoundBy<SGF_C1M2_SS2>},
    {"SS2A", 0, FoundBy<SGF_C1M2_SS2A>},
    // Not while another sequence plays.
    {"SS3", 0, [](VNMISSION_HEAD* h, const VNUNIT*) {
       // SS3 fires only while no sequence is running, and is tried again on later entries.
       if (!S(h)->bSequenceRunning) vnMISSION_FireOnce(h, SGF_C1M2_SS3);
     }},
    {"SS4", SGF_C1M2_SS4},
};

const VNMISSION_SEQEND kSequenceEnds[] = {
    {VNMISSION_ANY_SEQUENCE, 0, [](VNMISSION_HEAD* h) { S(h)->bSequenceRunning = 0; }},
    {VNC1M2_SSE_RETRIEVAL, SGF_C1M2_RETRIEVAL_DONE},
    {VNC1M2_SSE_DROPSHIP, SGF_C1M2_DROPSHIP_DONE},
};

// The mission's clock runs by phases: only the last hole and the boat's arrival restart it.
const VNMISSION_STEP kSteps[] = {
    {SGF_C1M2_LANDING_SOUND, LandingSound, VNMISSION_KEEPS_TIME},
    {SGF_C1M2_DROPSHIP_DONE, DropShipDone, VNMISSION_KEEPS_TIME},
    {SGF_C1M2_SS2, GroupBReached, VNMISSION_KEEPS_TIME},
    {SGF_C1M2_GROUP_B_SOUND, GroupBSound, VNMISSION_KEEPS_TIME},
    {SGF_C1M2_SS2A, GroupCReached, VNMISSION_KEEPS_TIME},
    {SGF_C1M2_SS3, Ss3, VNMISSION_KEEPS_TIME},
    {SGF_C1M2_SS4, Ss4, VNMISSION_KEEPS_TIME},
    {SGF_C1M2_HOLES_DONE, HolesDone, false},
    {SGF_C1M2_RETRIEVAL_DONE, RetrievalDone, false},
    {SGF_C1M2_GROUP_B_SENT, GroupBSent, VNMISSION_KEEPS_TIME},
    {SGF_C1M2_GROUP_C_SENT, GroupCSent, VNMISSION_KEEPS_TIME},
    {SGF_C1M2_WON, Won, VNMISSION_KEEPS_TIME},
};

}  // namespace

const char* const VNC1M2_SSE_FILES[VNC1M2_SEQUENCES] = {
    "Export/SSE/c1m2/DropShip.SSE", "Export/SSE/c1m2/ss2B.SSE", "Export/SSE/c1m2/ret-in.SSE"};

namespace {
const VNMISSION_DIALOGUE kDialogues[] = {{C1M2_Dialogue_Landed}, {C1M2_Dialogue_SS4},
                                         {C1M2_Dialogue_HolesDone}, {C1M2_Dialogue_Retrieved}};
}  // namespace

const VNMISSION_ROW VNMISSION_C1M2 = {
    .nTypeId = VNTT_C1M2, .nStateBytes = static_cast<int32_t>(sizeof(VNC1M2_STATE)),
    .pszCode = kName, .dwSoundGroup = kSoundGroup,
    .dwSetup = VNMISSION_SETUP_MUSIC_LATER | VNMISSION_SETUP_OVERLAY,
    .sequences = VNC1M2_SSE_FILES, .preload = kPreload,
    .areas = kAreas, .dialogues = kDialogues, .sequenceEnds = kSequenceEnds, .steps = kSteps,
    .create = Create, .frame = Frame, .destroy = Destroy, .own = Own};
