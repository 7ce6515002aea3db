// The bug hole's controller: its set-up on its network node, its messages and its end.
#include "creatures/bugholetask.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "creatures/bughole_internal.h"
#include "creatures/bugholefile.h"
#include "creatures/patrolzone.h"
#include "engine/dobject/dobject.h"
#include "engine/feature/feature.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "interface/eventicon/eventicon.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "terran/behave.h"
#include "terran/handler.h"
#include "world/attach/attach.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/fobj/common_play.h"
#include "world/fobj/common_scenery.h"
#include "world/marker/marker.h"
#include "world/mission/context.h"
#include "world/mission/missiondef.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace {

// Holes stand on nodes of this kind with the mark; their direction nodes lack it.
constexpr uint32_t kHoleNodeKind = 9, kHoleNodeFlag = 0x1000000;
// A feature hole's pair, its range and its mouth's node; a dynamic hole's range.
constexpr char kOpenFeature[] = "Bug Hole", kClosedFeature[] = "BugHoleClosed";
// FindFeatures writes each range into the unit's range attribute, and BuildZones reads it back as
// the radius for the patrol zone's bounds, so it also sets how far the sleep checks look.
constexpr float kFeatureRange = 150.0f, kFeatureNodeRadius = 4.0f, kDynamicRange = 60.0f;
// The period of the repeating threat timer that Create adds; Timer runs vnBugHole_ThreatCheck on
// each tick.
constexpr uint32_t kThreatMs = 2000;
// Defaults raises the hidden health marker this far above the hole's position.
constexpr float kMarkerHeight = 5.5f;
// After Defaults, level 2 always has this rate. Levels 0 and 1 fall back to it only when the
// mission has no definition.
constexpr int32_t kDefaultRate = 20000;  // ms, every level without a mission's
// The explosion waits 1 below the hole, posed at the start of its animation.
constexpr char kExplosionModel[] = "Export/Pows/bugholeexplode2.pow", kExplodeAnim[] = "bugholeexplode";
// MakeExplosion stores the fade in the hole before it checks for a scene, so the hole has a fade
// value even when no explosion object is made.
constexpr float kExplosionDrop = 1.0f, kExplosionFade = 100.0f;
// What the hole tells the first soldier that attacks it: it is a tanker hole, or one to close.
constexpr SGE_PARAM kToldTankerHole = 0x4000, kToldHoleToClose = 0x100000;
// An inert hole shows the bugs icon when asked.
constexpr int32_t SGM_BUGHOLE_SHOW_ICON = 556, kEventIconBugs = 7;
// This message just hands back its second parameter.
constexpr int32_t kAnswerUnmarked = 789;

// The first node linked to the hole's node that is a hole node's direction: of the hole kind
// but no hole itself.
BSTAR_Node* DirectionNode(BSTAR_Node* node) {
  // Links are walked in list order, so when several direction nodes are linked, the first one
  // wins.
  for (const BSTAR_LINKCELL* cell : BSTAR_LinkCells(&node->lLinks)) {
    BSTAR_Node* other = BSTAR_LinkOther(cell->pLink, node);
    if (other && BSTAR_NodeKind(other) == kHoleNodeKind && !(other->dwFlags & kHoleNodeFlag))
      return other;
  }
  // When this returns null, FindExit turns the hole into a hopper hole with no direction.
  return nullptr;
}

// Without a direction node, the exit points up, the exit point is the node's centre (or the unit's
// position when there is no node), and NO_DIRECTION is set. That flag later stops Brief from
// sending bugs out, gives Defaults a worker cap of 0, and makes BuildZones put the root zone on
// the terrain.
void FindExit(VNBUGHOLE* hole, BSTAR_Node* node) {
  BSTAR_Node* direction = node ? DirectionNode(node) : nullptr;
  if (!direction) {
    PLAT_Trace("[BUGHOLE] Bughole with no direction node found...Creating Hopper Bughole\n");
    hole->vExitDir = {0.0f, 0.0f, 1.0f};
    hole->vExitPoint = node ? node->vCentre : hole->pUnit->vPos;
    hole->dwFlags |= VNBUGHOLE_F_NO_DIRECTION;
    return;
  }
  hole->vExitPoint = direction->vCentre;
  // The exit is flattened to the ground plane. For example, a node at (0,0) and a direction node
  // at (3,4) give a length of 5 and an exit of (0.6, 0.8, 0). A zero length falls back to (0,1,0).
  SPW_VECTOR d{direction->vCentre.x - node->vCentre.x, direction->vCentre.y - node->vCentre.y, 0.0f};
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  hole->vExitDir = length > 0.0f ? SPW_VECTOR{d.x / length, d.y / length, 0.0f}
                                 : SPW_VECTOR{0.0f, 1.0f, 0.0f};
}

// strnlen keeps the read inside the fixed-size name buffer even if the name has no terminator. The
// comparison ignores case.
bool ClassIs(const SPW_FEATUREINST* feature, const char* name) {
  if (!feature || !feature->pClass) return false;
  const std::string_view cls(feature->pClass->szClassName,
                             strnlen(feature->pClass->szClassName, SPW_FEATURE_NAME_SIZE));
  return PLAT_EqualNoCase(cls, name);
}

// The pair of features of a feature hole: it stands open from the start.
void FindFeatures(VNBUGHOLE* hole, const BSTAR_Node* node) {
  SPW_FEATUREINST *open = nullptr, *closed = nullptr;
  const BSTAR_FEATURELIST* list = node ? node->pFeatures : nullptr;
  // If several bindings share a class, the last one found is kept.
  for (int32_t i = 0; list && i < list->nCount; ++i) {
    SPW_FEATUREINST* feature = vnFOBJ_BoundFeature(&list->aBinding[i]);
    if (ClassIs(feature, kOpenFeature)) open = feature;
    if (ClassIs(feature, kClosedFeature)) closed = feature;
  }
  if (!open || !closed) {
    if (open || closed)
      PLAT_Trace("[BUGHOLE] Only one feature object linked to bughole, dynamic hole will be "
                 "created...but this is probably not what you want.\n");
    // With either feature missing, the hole is dynamic and inert, has the short range and is not
    // observable; no node is added for it.
    hole->nKind = VNBUGHOLE_KIND_DYNAMIC;
    hole->nState = VNBUGHOLE_INERT;
    vnUNIT_SetAttrFloat(hole->pUnit, VN_ATTR_RANGE, kDynamicRange);
    hole->pUnit->dwFlags &= ~VNUNIT_F_OBSERVABLE;
    return;
  }
  // A feature hole moves its unit onto the open feature, gets the long range, becomes observable,
  // adds its node and starts open.
  hole->nKind = VNBUGHOLE_KIND_FEATURE;
  hole->pOpenFeature = open;
  hole->pClosedFeature = closed;
  vnFOBJ_ShowFeature(open, true);
  vnFOBJ_ShowFeature(closed, false);
  const SPW_VECTOR at = vnFOBJ_FeaturePosition(open);
  vnUNITMAN_SetUnitPosition(vnUNITMAN_GetTask(), hole->pUnit, &at);
  vnUNIT_SetAttrFloat(hole->pUnit, VN_ATTR_RANGE, kFeatureRange);
  hole->pUnit->dwFlags |= VNUNIT_F_OBSERVABLE;
  vnBugHole_AddNode(hole, kFeatureNodeRadius);
  hole->nState = VNBUGHOLE_OPEN;
}

// This must run after FindExit and FindFeatures, because it reads nKind and the NO_DIRECTION flag
// they set. vnBugHole_ReadFile runs later in Create and can override these values.
void Defaults(VNBUGHOLE* hole) {
  const VNMISSION_DEF* def = vnMISSION_Context().pDef;
  const bool workers = hole->nKind == VNBUGHOLE_KIND_FEATURE && !(hole->dwFlags & VNBUGHOLE_F_NO_DIRECTION);
  hole->nWorkerCap = def && workers ? def->nWorkersPerHole : 0;
  // This is the mission's count minus one, but never below 1. For example, 4 gives 3, 2 gives 1,
  // and no definition gives 1.
  hole->nCentreBugs = def && def->nCentreBugs - 1 > 1 ? def->nCentreBugs - 1 : 1;
  // Create's memset leaves the reserve caps of levels 0 and 2 at 0. At those levels Adopt sends
  // fighting bugs only to the patrol unless something raises the cap.
  hole->anReserveCap[1] = def ? def->nAlertReserve : 0;
  hole->anRates[0] = def ? def->nPassiveRateMs : kDefaultRate;
  hole->anRates[1] = def ? def->nAlertRateMs : kDefaultRate;
  hole->anRates[2] = kDefaultRate;
  hole->nLeft = def ? def->nBugsPerHole : VNMISSION_UNLIMITED;
  // Slot 13 is the warrior's slot in the type slot table.
  vnBugHole_SetWeight(hole, VNBUGHOLE_WARRIOR_SLOT, VNBUGHOLE_DEFAULT_WEIGHT);
  hole->fThreshold = 1.0f;
  hole->nFixedType = VN_UNIT_TYPE_BUG_WORKER;
  hole->fThreatWeight = 1.0f;
  // Starting the timer at the limit keeps MarkerShows false until AttackedBy resets it to 0.
  hole->fMarkerTimer = VNBUGHOLE_MARKER_SECONDS;
  hole->alert.fAge = 1e17f;
  // Hopper holes keep a null region, so SendOut never scatters their bugs through the network.
  if (!(hole->dwFlags & VNBUGHOLE_F_NO_DIRECTION) && BSTAR_CurrentNetwork) {
    hole->pRegion = BSTAR_FindNodeAtPoint(BSTAR_CurrentNetwork, &hole->pUnit->vPos);
    if (!hole->pRegion)
      PLAT_Trace("[BUGHOLE] Bughole created outside BStar net: Pos[%f, %f].\n", hole->pUnit->vPos.x,
                 hole->pUnit->vPos.y);
  }
  SPW_VECTOR at = hole->pUnit->vPos;
  vnUNITMAN_SetUnitPosition(vnUNITMAN_GetTask(), hole->pUnit, &at);
  at.z += kMarkerHeight;
  // The marker starts hidden; AttackedBy clears the hidden flag.
  hole->pHealthMarker = vnMARK_Send2579(&at, VNMARKER_HIDDEN);
}

// Each failure returns early and leaves pExplosion null. On success the explosion is made hidden
// and handed to vnBugHole_WatchExplosion.
void MakeExplosion(VNBUGHOLE* hole) {
  SPW_SCENE* scene = vnMISSION_Context().pScene;
  hole->fExplosionFade = kExplosionFade;
  if (!scene) return;
  // Saves the scene's ambient colour, as many bytes as adwSavedColour holds, before anything is
  // loaded.
  std::memcpy(hole->adwSavedColour, &scene->ambient, sizeof hole->adwSavedColour);
  int32_t slot = SPW_NO_OBJECT_TYPE;
  if (!SPW_LoadObject(kExplosionModel, nullptr, &slot, 1.0f)) return;
  SPW_TRANSFORM t{};
  t.vPos = hole->pUnit->vPos;
  t.vPos.z -= kExplosionDrop;
  t.qRot = {0.0f, 0.0f, 0.0f, 1.0f};
  t.fScale = 1.0f;
  hole->pExplosion = SPW_CreateDynamicObject(scene, slot, nullptr, 0, &t, 0);
  if (!hole->pExplosion) return;
  hole->nExplodeAnim = SPW_LookupAnimationByName(hole->pExplosion, kExplodeAnim);
  vnFOBJPLAY_Play(hole->pExplosion, hole->nExplodeAnim, 0.0f, 0.0f, true);
  vnFOBJPLAY_Show(hole->pExplosion, false);
  vnBugHole_WatchExplosion(hole);
}

// The root zone at the hole (on the terrain for a hopper hole) and the chains of patrol nodes
// from its node; the hole keeps the sphere about the tree at its own range.
void BuildZones(VNBUGHOLE* hole, BSTAR_Node* node) {
  const VNMISSION_DEF* def = vnMISSION_Context().pDef;
  // Only a hopper hole (one with no direction node) builds its root zone on the terrain.
  const int32_t onTerrain = (hole->dwFlags & VNBUGHOLE_F_NO_DIRECTION) ? 1 : 0;
  hole->pPatrolZone = vnPatrolZone_Create(nullptr, hole->pUnit->dwId, &hole->pUnit->vPos,
                                          VNPATROLZONE_ROOT_RADIUS, hole->pUnit->dwPlayer, 0,
                                          hole->nCentreBugs, 0, &hole->vExitDir, onTerrain);
  // Without a zone, nPatrolCap stays 0 from the memset, and the sleep, level and reserve checks
  // all return at once.
  if (!hole->pPatrolZone) return;
  // The root takes the adjusted centre count, but the tree takes the mission's raw count whenever
  // there is a definition. For example, a mission count of 4 gives the root 3 and the tree 4.
  vnPatrolZone_BuildTree(hole->pPatrolZone, node, def ? def->nCentreBugs : hole->nCentreBugs);
  // The centre and radius worked out here are what EnemyNear and CameraNear measure against.
  vnPatrolZone_Bounds(hole->pPatrolZone, vnUNIT_AttrFloat(hole->pUnit, VN_ATTR_RANGE),
                      VNPATROLZONE_BOUNDS_GIVEN_RADIUS, &hole->vZoneCentre, &hole->fZoneRadius);
  // The patrol cap is the zone tree's whole capacity, and Adopt checks fighting bugs against it.
  hole->nPatrolCap = vnPatrolZone_TotalCapacity(hole->pPatrolZone);
}

const char* KindName(int32_t kind) {
  if (kind == VNBUGHOLE_KIND_FEATURE) return "Feature Object";
  if (kind == VNBUGHOLE_KIND_SPAWNING) return "Spawning Point";
  return "Dynamic Object";
}

// Call order matters here. vnBugHole_ReadFile runs after Defaults so the file can override them.
// The spawn timer restarts after the file so the file's rates apply. The sleep check runs last,
// once the zone exists.
void Create(SGE_TASK* task, VNBUGHOLE* hole, VNUNIT* unit, const VNUNIT_CREATE* create) {
  // If this returns early, pUnit stays null, so Handle never passes later messages on to Answer.
  std::memset(static_cast<void*>(hole), 0, sizeof *hole);
  const VNUNITMAN* manager = vnUNITMAN_Get();
  if (!unit || !manager || !(manager->dwMode & VNUNITMAN_MODE_RUN)) return;
  hole->pUnit = unit;
  // -1 marks an animation that has not been looked up.
  hole->nExplodeAnim = hole->nOpenAnim = hole->nCloseAnim = -1;
  hole->fInitialHealth = vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH);
  BSTAR_Node* node = create ? create->pNode : nullptr;
  FindExit(hole, node);
  FindFeatures(hole, node);
  Defaults(hole);
  hole->pThreatTimer = SGE_AddTimer(task, kThreatMs, nullptr, SGE_TIMER_REPEAT);
  MakeExplosion(hole);
  vnBugHole_ReadFile(hole, node, task);
  vnBugHole_RestartSpawnTimer(hole, task);
  BuildZones(hole, node);
  if (hole->dwFlags & (VNBUGHOLE_F_CAGE | VNBUGHOLE_F_HOPPER_CAGE | VNBUGHOLE_F_TRAINING_CAGE)) {
    vnBugHole_MakeModel(hole, 0.0f);
    vnFOBJPLAY_Play(hole->pModel, hole->nOpenAnim, 0.0f, 1.0f, true);
  }
  // Feature holes with a direction start asleep, so SleepCheck skips its timer and checks at once.
  // If a camera or enemy is near, the hole wakes and refills, spawning up to VNBUGHOLE_MAX_LIVE
  // bugs.
  if (hole->nKind == VNBUGHOLE_KIND_FEATURE && !(hole->dwFlags & VNBUGHOLE_F_NO_DIRECTION)) {
    hole->dwFlags |= VNBUGHOLE_F_ASLEEP;
    vnBugHole_SleepCheck(hole);
  }
  PLAT_Trace("[BUGHOLE] %s Bughole Created.\n", KindName(hole->nKind));
}

// Releases timers, marker, attachment, objects, explosion, zones and the held node, then zeroes
// the hole.
void End(VNBUGHOLE* hole) {
  if (!hole->pUnit) return;
  vnBugHole_StopTimers(hole);
  vnBugHole_RemoveMarker(hole);
  if (hole->pAttachment) vnFX_AttachNodeRelease(hole->pAttachment);
  vnUNIT_DestroyObjects(hole->pUnit);
  SPW_DestroyDynamicObject(hole->pExplosion);
  vnPatrolZone_Destroy(hole->pPatrolZone);
  BSTAR_ReleaseHeldNode(BSTAR_CurrentNetwork, &hole->dynamicNode);
  // A breakpoint or a message that comes late finds no hole.
  std::memset(static_cast<void*>(hole), 0, sizeof *hole);
}

bool MarkerShows(const VNBUGHOLE* hole) {
  // True only while the timer that AttackedBy resets is still below the marker time.
  return hole->pHealthMarker && hole->fMarkerTimer < VNBUGHOLE_MARKER_SECONDS;
}

void AttackedBy(VNBUGHOLE* hole, uint32_t attacker) {
  // Only erupting or open holes react. Each attack shows the marker again, but only the first
  // attacker hears a voice event. A tanker hole's message takes priority, and hopper holes and egg
  // clusters say nothing.
  if (hole->nState != VNBUGHOLE_ERUPTING && hole->nState != VNBUGHOLE_OPEN) return;
  hole->fMarkerTimer = 0.0f;
  if (hole->pHealthMarker) hole->pHealthMarker->data.dwFlags &= ~VNMARKER_HIDDEN;
  if (hole->dwFlags & VNBUGHOLE_F_ATTACKER_TOLD) return;
  hole->dwFlags |= VNBUGHOLE_F_ATTACKER_TOLD;
  if (hole->dwFlags & VNBUGHOLE_F_TANKER)
    vnUNITMAN_SendToUnit(attacker, SGM_TERUNIT_VOICE_EVENT, kToldTankerHole, 0);
  else if (!(hole->dwFlags & (VNBUGHOLE_F_NO_DIRECTION | VNBUGHOLE_F_EGG_CLUSTER)))
    vnUNITMAN_SendToUnit(attacker, SGM_TERUNIT_VOICE_EVENT, kToldHoleToClose, 0);
}

int32_t Damaged(VNBUGHOLE* hole) {
  // The damaged flag is set on every hit, even one the hole survives. Destruction, with argument
  // 1, comes only once health is 0 or below.
  hole->dwFlags |= VNBUGHOLE_F_DAMAGED;
  if (vnUNIT_AttrFloat(hole->pUnit, VN_ATTR_HEALTH) > 0.0f) return 0;
  return vnBugHole_Destroy(hole, 1);
}

bool Undamageable(const VNBUGHOLE* hole) {
  // Any hole that is not open counts as invulnerable, and so does every spawning point.
  return (hole->dwFlags & (VNBUGHOLE_F_INVULNERABLE | VNBUGHOLE_F_QUEEN)) ||
         hole->nState != VNBUGHOLE_OPEN || hole->nKind == VNBUGHOLE_KIND_SPAWNING;
}

// A bugs icon over an inert dynamic hole for the seconds.
void ShowIcon(SGE_TASK* task, VNBUGHOLE* hole, int32_t seconds) {
  // Kind and state are asked through messages to the hole's own task, which Answer handles.
  if (SGE_Send(task, SGM_BUGHOLE_GET_KIND, 0, 0) != VNBUGHOLE_KIND_DYNAMIC ||
      SGE_Send(task, SGM_BUGHOLE_GET_STATE, 0, 0) != VNBUGHOLE_INERT)
    return;
  const auto key = static_cast<int32_t>(hole->pUnit->dwId);
  // Removing the icon keyed by the unit id first keeps at most one bugs icon on the hole. A
  // negative index from AddIcon means no icon was made.
  vnEventIcon_RemoveAttached(key);
  const int32_t icon = vnEventIcon_AddIcon(kEventIconBugs, nullptr, nullptr, &hole->pUnit->vPos, 1);
  if (icon < 0) return;
  vnEventIcon_AttachToObject(icon, key);
  vnEventIcon_SetTimeout(icon, seconds);
}

void Timer(VNBUGHOLE* hole, const SGE_TIMER* timer) {
  if (timer == hole->pThreatTimer) {
    vnBugHole_ThreatCheck(hole);
  } else if (timer == hole->pSpawnTimer && hole->nState == VNBUGHOLE_OPEN &&
             !(hole->dwFlags & VNBUGHOLE_F_DEACTIVATED)) {
    vnBugHole_Spawn(hole, 0);
  }
}

void SetBit(VNBUGHOLE* hole, uint32_t bit, SGE_PARAM on) {
  // Any nonzero parameter sets the bit.
  if (on)
    hole->dwFlags |= bit;
  else
    hole->dwFlags &= ~bit;
}

int32_t SetRate(VNBUGHOLE* hole, int32_t ms, int32_t level) {
  // The message carries the rate first, but vnBugHole_SetRate takes the level first. The timer
  // restarts only when the changed level is the one in use.
  if (!vnBugHole_SetRate(hole, level, ms)) return 0;
  if (level == hole->nLevel) vnBugHole_RestartSpawnTimer(hole);
  return 1;
}

int32_t Erupt(VNBUGHOLE* hole, const float* bonus) {
  // Eruption forces level 2 and its rate before vnBugHole_Erupt runs. A null bonus counts as 0.
  hole->dwFlags &= ~VNBUGHOLE_F_DORMANT;
  hole->nLevel = 2;
  vnBugHole_RestartSpawnTimer(hole);
  return vnBugHole_Erupt(hole, 0, bonus ? *bonus : 0.0f);
}

void ReleaseAll(VNBUGHOLE* hole) {
  vnBugHole_SendAllHome(hole, 1);
  // Clearing the update flag stops the unit's updates after its bugs are told to go home.
  hole->pUnit->dwFlags &= ~VNUNIT_F_UPDATE;
}

int32_t WriteVector(SGE_PARAM out, const SPW_VECTOR& v) { return vnFOBJPLAY_WriteVector(out, v); }

// Handle sends a message here only after Create has set pUnit.
SGE_RESULT Answer(VNBUGHOLE* hole, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  switch (msg) {
    case SGM_TASK_TIMER: Timer(hole, SGE_ParamPtr<const SGE_TIMER>(p1)); return 0;
    case SGM_BUGHOLE_LOAD_TEXT: {
      const auto* file = SGE_ParamPtr<const VNAIEDIT_FILEDATA>(p1);
      if (file) vnBugHole_PlaceStringParsing(task, hole, file->pText, file->nLength);
      return 1;
    }
    case SGM_UNIT_ATTACKED_BY: AttackedBy(hole, static_cast<uint32_t>(p1)); return 0;
    case SGM_UNIT_UPDATE:
      vnBugHole_Update(hole);
      vnBugHole_ShowDebug(hole, task);
      return 0;
    case SGM_TASK_DRAW: vnBugHole_DrawDebug(hole, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1)); return 0;
    // The model is returned only while the health marker shows.
    case SGM_UNIT_GET_OBJECT: return MarkerShows(hole) ? SGE_PtrResult(hole->pModel) : 0;
    case SGM_UNIT_GET_FACING: return WriteVector(p1, {0.0f, 0.0f, 1.0f});
    case SGM_UNIT_DAMAGED: return Damaged(hole);
    case SGM_UNIT_IS_INVULNERABLE: return Undamageable(hole) ? 1 : 0;
    // Open holes answer alive only while the marker shows; every other case answers dead.
    case SGM_UNIT_IS_DEAD: return hole->nState == VNBUGHOLE_OPEN && MarkerShows(hole) ? 0 : 1;
    // An open hole answers dead while its marker hides, yet a pick by it must shell it: its
    // ground is aimed at where the player clicks, not the guard or the gib nearest.
    case SGM_UNIT_POINT_PICK:
      return hole->nState == VNBUGHOLE_OPEN ? VNUNIT_POINT_PICK_GROUND : VNUNIT_POINT_PICK_NEVER;
    case SGM_BUGHOLE_SHOW_ICON: ShowIcon(task, hole, static_cast<int32_t>(p1)); return 0;
    case SGM_UNIT_GET_LOCATOR: {
      SPW_VECTOR at = hole->pUnit->vPos;
      at.z += 2.0f;
      WriteVector(p1, at);
      return 1;
    }
    case SGM_UNIT_GET_CLASS: return 1;
    case SGM_UNIT_GET_SCALE: return SGE_PtrResult(&hole->fThreatWeight);
    case kAnswerUnmarked: return p2;
    case SGM_BUGHOLE_SPAWN: return vnBugHole_Spawn(hole, static_cast<int32_t>(p1)) ? 1 : 0;
    case SGM_BUGHOLE_ACTIVATE: hole->dwFlags &= ~VNBUGHOLE_F_DEACTIVATED; return 0;
    case SGM_BUGHOLE_DEACTIVATE: hole->dwFlags |= VNBUGHOLE_F_DEACTIVATED; return 0;
    case SGM_BUGHOLE_ERUPT: return Erupt(hole, SGE_ParamPtr<const float>(p1));
    case SGM_BUGHOLE_SET_RATE: return SetRate(hole, static_cast<int32_t>(p1), static_cast<int32_t>(p2));
    case SGM_BUGHOLE_SET_RESERVE:
      return vnBugHole_SetReserve(hole, static_cast<int32_t>(p2), static_cast<int32_t>(p1));
    // Destroy and damage pass 1 to vnBugHole_Destroy; closing passes 0.
    case SGM_BUGHOLE_DESTROY: return vnBugHole_Destroy(hole, 1);
    case SGM_BUGHOLE_BUG_GONE:
      return vnBugHole_BugGone(hole, static_cast<uint32_t>(p1), static_cast<int32_t>(p2));
    case SGM_BUGHOLE_CLEAR_WEIGHTS: vnBugHole_ClearWeights(hole); return 0;
    case SGM_BUGHOLE_SET_WEIGHT:
      return vnBugHole_SetWeight(hole, static_cast<int32_t>(p1), static_cast<int32_t>(p2));
    // Returns the hole's unit id when the caps accept the bug, 0 otherwise.
    case SGM_BUGHOLE_ADD_BUG: return vnBugHole_Adopt(hole, SGE_ParamPtr<VNUNIT>(p1));
    case SGM_BUGHOLE_GET_WAVE: return hole->nWave;
    case SGM_BUGHOLE_CLOSE: return vnBugHole_Destroy(hole, 0);
    case SGM_BUGHOLE_SET_FIXED_TYPE:
      hole->nFixedType = static_cast<int32_t>(p1);
      SetBit(hole, VNBUGHOLE_F_FIXED_TYPE, p2);
      return 0;
    case SGM_BUGHOLE_CLEAR_FIXED_TYPE: hole->dwFlags &= ~VNBUGHOLE_F_FIXED_TYPE; return 0;
    case SGM_BUGHOLE_SET_CALLBACK:
      hole->pfnOwner = reinterpret_cast<VNBUGHOLE_CALLBACK>(p1);
      return 0;
    case SGM_BUGHOLE_SET_LEVEL: return vnBugHole_SetLevel(hole, static_cast<int32_t>(p1));
    case SGM_BUGHOLE_GET_KIND: return hole->nKind;
    case SGM_BUGHOLE_GET_STATE: return hole->nState;
    case SGM_BUGHOLE_GET_LEVEL: return hole->nLevel;
    case SGM_BUGHOLE_SET_TANKER: SetBit(hole, VNBUGHOLE_F_TANKER, p1); return 0;
    case SGM_BUGHOLE_SET_DORMANT: SetBit(hole, VNBUGHOLE_F_DORMANT, p1); return 0;
    // Returns the raw flag bit, not 0 or 1 as IS_CAGE does.
    case SGM_BUGHOLE_IS_EGG_CLUSTER: return hole->dwFlags & VNBUGHOLE_F_EGG_CLUSTER;
    case SGM_BUGHOLE_GET_PATROLZONE: return SGE_PtrResult(hole->pPatrolZone);
    case SGM_BUGHOLE_SET_INVULNERABLE: SetBit(hole, VNBUGHOLE_F_INVULNERABLE, p1); return 0;
    case SGM_BUGHOLE_RELEASE_ALL: ReleaseAll(hole); return 0;
    case SGM_BUGHOLE_GET_TANKER: return hole->dwTankerId;
    case SGM_BUGHOLE_IS_CAGE: return (hole->dwFlags & VNBUGHOLE_F_CAGE) ? 1 : 0;
    default: return 0;
  }
}

SGE_RESULT Handle(VNBUGHOLE* hole, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  switch (msg) {
    case SGM_TASK_CREATE:
      Create(task, hole, SGE_ParamPtr<VNUNIT>(p1), SGE_ParamPtr<const VNUNIT_CREATE>(p2));
      // Reports 1 even when Create returned early without a unit.
      return 1;
    case SGM_TASK_DESTROY: End(hole); return 0;
    case SGM_UNIT_GET_UNIT: return SGE_PtrResult(hole->pUnit);
    default: return hole->pUnit ? Answer(hole, task, msg, p1, p2) : 0;
  }
}

}  // namespace

VNBUGHOLE* vnBugHole_FromUnitId(uint32_t unitId) {
  // Looks up the unit's controller data as a bug hole task.
  return static_cast<VNBUGHOLE*>(vnFOBJPLAY_Controller(unitId, VNTT_BUGHOLE));
}

SGE_RESULT vnBugHole_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2) {
  // Hands each message for the task's data to Handle through the shared unit controller handler.
  return vnUNIT_ControllerHandler<VNBUGHOLE, Handle>(task, data, msg, p1, p2);
}
