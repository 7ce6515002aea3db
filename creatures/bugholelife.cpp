// A bug hole's life above its spawning: the threat it feels, its frame, the model it erupts
// with, its smoke, and its destruction with the explosion that fades after it.
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

#include "creatures/bughole_internal.h"
#include "creatures/patrolzone.h"
#include "effects/services/effectclass.h"
#include "effects/services/particlejet.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecmath.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "engine/terrain/terrain.h"
#include "interface/eventicon/eventicon.h"
#include "interface/tactmap/mappointer.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/combat/combat.h"
#include "world/fobj/common_play.h"
#include "world/fobj/common_scenery.h"
#include "world/marker/marker.h"
#include "world/mission/cammsg.h"
#include "world/mission/context.h"
#include "world/mission/missionevents.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace {

// The alarm holds 40 s after it rose, then falls by 0.2 a second; a damaged hole feels 5 more;
// the alert's age stops at 900 s.
constexpr float kAlarmHold = 40.0f, kAlarmFall = 0.2f, kDamageThreat = 5.0f, kAlertAgeLimit = 900.0f;
// The burst comes out 26 s into the opening.
constexpr float kBurstSeconds = 26.0f;
// The run-time network node of the hole's mouth.
constexpr char kNodeName[] = "BUG";

// The model of each kind of hole: the cages' and the queen's by their flags, else the hole's.
struct Model {
  uint32_t dwFlag;
  const char* pszFile;
  float fScale;       // times 1 + the bonus
  float fNodeRadius;  // of its network node "BUG", likewise
};
constexpr Model kModels[] = {
    {VNBUGHOLE_F_CAGE, "Export/Pows/c2m7bugcage.pdo", 1.0f, 6.0f},
    {VNBUGHOLE_F_HOPPER_CAGE, "Export/Pows/c2m7hoppercage.pdo", 1.0f, 6.0f},
    {VNBUGHOLE_F_TRAINING_CAGE, "Export/Pows/c1m1_simbughole.pdo", 1.0f, 6.0f},
    {VNBUGHOLE_F_QUEEN, "Export/Pows/c3m5queenbughole.pdo", 2.5f, 45.0f},
    {0, "Export/Pows/dynamicbughole.pow", 1.0f, 6.0f},
};

// Animations: by name, and the speeds they play at.
constexpr char kOpenAnim[] = "bugholeopen", kCloseAnim[] = "close";
constexpr float kOpenSpeed = 0.3f, kCloseSpeed = 0.8f, kExplodeSpeed = 0.5f;
constexpr float kTicksPerSecond = 4800.0f;
// The nodes smoke puffs come from.
constexpr char kSmokeNodePrefix = 'd';

// Camera shakes, which fade over 70 with half left at the edge.
constexpr float kEruptShake = 3.0f, kEruptShakeTime = 0.7f;
constexpr float kDestroyShake = 0.7f, kDestroyShakeTime = 1.2f;
constexpr float kShakeRadius = 70.0f;
constexpr uint32_t kShakeEdgePercent = 50;

// Sounds of the eruption and the end; the map marks a destroyed hole with its pointer kind.
constexpr int32_t kEruptSound = 537, kDestroySound = 538, kMapPointerKind = 5;

// Particle jets of an effect class with its frames: the erupting hole's smoke puffs and the
// dust of its end.
using JetKind = std::pair<int32_t, int32_t>;
constexpr JetKind kSmoke{13, 14}, kDust{6, 16};
constexpr float kJetRate = 25.0f;

// The explosion's flashes: class, size, height above the hole.
struct Flash {
  int32_t nClass;
  float fSize;
  float fLift;
};
constexpr Flash kFlashes[] = {{10, 10.0f, 0.0f}, {33, 10.0f, 5.0f}, {33, 14.0f, 8.0f}};
// Seven rocks fly out; the explosion's colour fades from 100 by 40 a second.
constexpr int32_t kRocks = 7;
constexpr float kRockSpeed = 7000.0f, kFadeRate = 40.0f;

enum BreakpointKind : uint32_t { kOpened, kBurst, kClosed, kExploded };

void Breakpoint(void*, uint32_t* values);

void AddBreakpoint(VNBUGHOLE* hole, SPW_DOBJECT* o, int32_t anim, float seconds,
                   BreakpointKind kind) {
  if (!o || anim < 0) return;
  const uint32_t user[2] = {hole->pUnit->dwId, kind};
  if (seconds < 0.0f)
    SPW_AddAnimEndBreakpoint(o, 0, anim, Breakpoint, user);
  else
    SPW_AddAnimBreakpoint(o, seconds * kTicksPerSecond, 0, anim, Breakpoint, user);
}

void Open(VNBUGHOLE* hole) {
  PLAT_Trace("[BUGHOLE] hole %u is open\n", hole->pUnit ? hole->pUnit->dwId : 0u);
  hole->nState = VNBUGHOLE_OPEN;
  hole->fSmokeRate = 0.0f;
  if (!(hole->dwFlags & VNBUGHOLE_F_QUEEN)) hole->pUnit->dwFlags |= VNUNIT_F_OBSERVABLE;
}

void StartFade(VNBUGHOLE* hole) {
  hole->dwFlags |= VNBUGHOLE_F_EXPLOSION_FADING;
}

void Breakpoint(void*, uint32_t* values) {
  VNBUGHOLE* hole = vnBugHole_FromUnitId(values[0]);
  if (!hole) return;
  switch (values[1]) {
    case kOpened:
      if (hole->nState == VNBUGHOLE_ERUPTING) Open(hole);
      break;
    case kBurst:
      if (hole->nState == VNBUGHOLE_ERUPTING) vnBugHole_Burst(hole);
      break;
    case kExploded: StartFade(hole); break;
    default: break;
  }
}

// The tilt that stands the model on the ground and the turn that faces it out of the exit.
SPW_QUAT Pose(const VNBUGHOLE* hole) {
  SPW_QUAT tilt{0.0f, 0.0f, 0.0f, 1.0f};
  SPW_VECTOR at = hole->pUnit->vPos, normal{0.0f, 0.0f, 1.0f};
  if (SPW_SCENE* scene = vnMISSION_Context().pScene) SPW_GetTerrainHeightNormal(scene, &at, &normal);
  const SPW_VECTOR up{0.0f, 0.0f, 1.0f};
  if (normal.z > 0.0f) SPW_QuatFromVectors(&up, &normal, &tilt);
  const float half = (std::atan2(-hole->vExitDir.x, hole->vExitDir.y) + SPW_PI) * 0.5f;
  const SPW_QUAT yaw{0.0f, 0.0f, std::sin(half), std::cos(half)};
  SPW_QUAT pose;
  SPW_QuatMultiply(&tilt, &yaw, &pose);
  return pose;
}

const Model& ModelOf(const VNBUGHOLE* hole) {
  for (const Model& m : kModels)
    if (!m.dwFlag || (hole->dwFlags & m.dwFlag)) return m;
  return kModels[std::size(kModels) - 1];
}

void MakeTanker(VNBUGHOLE* hole) {
  // The tanker stands this far out along the exit; its creation says a hole made it.
  constexpr float kTankerDistance = 16.0f;
  constexpr int32_t kTankerMadeByHole = 2;
  VNUNIT_CREATE create{};
  create.nType = VN_UNIT_TYPE_BUG_TANKER;
  create.dwPlayer = hole->pUnit->dwPlayer;
  create.vPos = {hole->pUnit->vPos.x + hole->vExitDir.x * kTankerDistance,
                 hole->pUnit->vPos.y + hole->vExitDir.y * kTankerDistance, hole->pUnit->vPos.z};
  create.nBinding = 1;
  create.vDir = hole->vExitDir;
  create.nReserved = kTankerMadeByHole;
  VNUNIT* tanker = vnUNITMAN_CreateUnit(&create, nullptr);
  if (!tanker || !tanker->pController) return;
  // The hole adopts its tanker itself (its task is still being made when a cage makes one).
  if (hole->pUnit->pController)
    SGE_Send(hole->pUnit->pController, SGM_BUGHOLE_ADD_BUG, SGE_PtrParam(tanker), 0);
  else
    vnBugHole_Adopt(hole, tanker);
  SGE_Send(tanker->pController, SGM_BUG_SET_MODE, VNBUG_MODE_ERUPTING, 0);
  SGE_Send(tanker->pController, SGM_BUG_HEAR_NOISE, hole->pUnit->dwId, SGE_PtrParam(&hole->alert));
  hole->dwTankerId = tanker->dwId;
}

int32_t CountSmokeNodes(const SPW_DOBJECT* model) {
  const SPW_DOBJTYPE* type = model ? SPW_GetObjectType(model->nType) : nullptr;
  if (!type || !type->dwNumLods) return 0;
  const SPW_DOBJLOD& lod = type->pLods[0];
  int32_t count = 0;
  for (uint32_t i = 0; i < lod.dwNumNodes; ++i)
    if (lod.pNodes[i].szName[0] == kSmokeNodePrefix) ++count;
  return count;
}

// The index of the n-th smoke node (from 1), -1 when there is none.
int32_t SmokeNode(const SPW_DOBJECT* model, int32_t n) {
  const SPW_DOBJTYPE* type = SPW_GetObjectType(model->nType);
  if (!type || !type->dwNumLods) return -1;
  const SPW_DOBJLOD& lod = type->pLods[0];
  for (uint32_t i = 0; i < lod.dwNumNodes; ++i)
    if (lod.pNodes[i].szName[0] == kSmokeNodePrefix && --n == 0) return static_cast<int32_t>(i);
  return -1;
}

void Jet(const SPW_VECTOR& at, const SPW_VECTOR& dir, const JetKind& kind) {
  SGE_TASK* jets = vnMISSION_Context().pParticleJets;
  SPW_SPRITESET* set = vnEFFECT_GetClass(kind.first);
  if (!jets || !set) return;
  // A short burst (the rate ramps up over half a second, then stops) of growing, fading puffs.
  VNJET_REQUEST request{};
  request.dwFlags = VNJET_F_FRAMES | VNJET_F_RAMP | VNJET_F_GROWTH | VNJET_F_FADE;
  request.vPos = at;
  request.vDir = dir;
  request.fSpread = 0.1f;
  request.fSpeed = 4.0f, request.fSpeedVar = 1.0f;
  request.fSize = 2.0f, request.fSizeVar = 0.5f;
  request.pSet = set;
  request.nFrames = kind.second;
  request.fRate = kJetRate;
  request.fGrowth = 1.0f, request.fRampTime = 0.5f;
  SGE_Send(jets, SGM_EFFECT_ADD, SGE_PtrParam(&request), 0);
}

// One puff from a smoke node drawn at random.
void SmokePuff(VNBUGHOLE* hole) {
  // A model without smoke nodes puffs nothing (and must not draw among none).
  if (!hole->pModel || hole->nSmokeNodes <= 0) return;
  const int32_t node = SmokeNode(hole->pModel, PLAT_Rand() % hole->nSmokeNodes + 1);
  SPW_MATRIX m;
  float scale = 1.0f;
  if (node < 0 || !SPW_GetNodeWorldTransform(hole->pModel, node, &m, &scale)) return;
  Jet({m.m[3][0], m.m[3][1], m.m[3][2]}, {m.m[2][0], m.m[2][1], m.m[2][2]}, kSmoke);
}

void FadeStep(VNBUGHOLE* hole) {
  hole->fExplosionFade -= kFadeRate * SGE_GetFrameTime();
  if (hole->fExplosionFade <= 0.0f || !hole->pExplosion) {
    SPW_DestroyDynamicObject(hole->pExplosion);
    hole->pExplosion = nullptr;
    hole->fExplosionFade = 0.0f;
    hole->dwFlags &= ~VNBUGHOLE_F_EXPLOSION_FADING;
    return;
  }
  SPW_COLOUR saved;
  std::memcpy(&saved, hole->adwSavedColour, sizeof saved);
  const float k = hole->fExplosionFade * 0.01f;
  hole->pExplosion->fFlags |= SPW_DOBJ_OWN_COLOUR;
  hole->pExplosion->colourA = {saved.r * k, saved.g * k, saved.b * k, saved.a * k};
}

void MarkerStep(VNBUGHOLE* hole) {
  if (!hole->pHealthMarker || hole->fMarkerTimer >= VNBUGHOLE_MARKER_SECONDS) return;
  hole->fMarkerTimer += SGE_GetFrameTime();
  if (hole->fMarkerTimer >= VNBUGHOLE_MARKER_SECONDS) {
    hole->fMarkerTimer = VNBUGHOLE_MARKER_SECONDS;
    hole->pHealthMarker->data.dwFlags |= VNMARKER_HIDDEN;
    return;
  }
  // A hole made with no health shows an empty marker.
  const float health = std::floor(vnUNIT_AttrFloat(hole->pUnit, VN_ATTR_HEALTH));
  vnMARK_Send2581(hole->pHealthMarker,
                  hole->fInitialHealth > 0.0f ? health / hole->fInitialHealth : 0.0f);
}

void AlarmStep(VNBUGHOLE* hole, float dt) {
  if (hole->alert.fAge < kAlertAgeLimit) hole->alert.fAge += dt;
  if (hole->fAlarmAge < kAlarmHold) {
    hole->fAlarmAge += dt;
    return;
  }
  hole->fAlarm = std::fmax(hole->fAlarm - kAlarmFall * dt, hole->fThreat);
}

void Explode(VNBUGHOLE* hole) {
  const SPW_VECTOR at = hole->pUnit->vPos;
  SPW_SCENE* scene = vnMISSION_Context().pScene;
  for (const Flash& f : kFlashes) {
    SPW_SPRITESET* set = vnEFFECT_GetClass(f.nClass);
    if (!scene || !set) continue;
    const SPW_SPRITEPLACE place{at.x, at.y, at.z + f.fLift, 0.0f, {0.0f, 0.0f}, 1.0f};
    // Stepped by the sprite pass, so that it goes at its last frame rather than stand for ever.
    SPW_CreateSprite(scene, set, &place, 0.5f * f.fSize, 0.5f * f.fSize, 1.0f, nullptr,
                     SPW_SPRITE_ANIMATED | SPW_SPRITE_DESTROY_AT_END);
  }
  if (hole->nKind == VNBUGHOLE_KIND_FEATURE) {
    vnFOBJ_ShowFeature(static_cast<SPW_FEATUREINST*>(hole->pOpenFeature), false);
    vnFOBJ_ShowFeature(static_cast<SPW_FEATUREINST*>(hole->pClosedFeature), true);
  } else if (hole->pModel) {
    vnFOBJPLAY_Play(hole->pModel, hole->nCloseAnim, 0.0f, kCloseSpeed, true);
  }
  if (hole->pExplosion) {
    vnFOBJPLAY_Show(hole->pExplosion, true);
    vnFOBJPLAY_Play(hole->pExplosion, hole->nExplodeAnim, 0.0f, kExplodeSpeed, true);
  }
  vnCOMBAT_SpawnDebris(&at, kRocks, VN_UNIT_TYPE_PE_ROCK, kRockSpeed);
  Jet(at, {0.0f, 0.0f, 1.0f}, kDust);
  vnFOBJPLAY_Sound(kDestroySound, at);
  vnBugHole_ShakeCamera(hole, kDestroyShake, kDestroyShakeTime);
}

}  // namespace

void vnBugHole_RemoveMarker(VNBUGHOLE* hole) {
  if (hole->pHealthMarker) vnMARK_Send2580(hole->pHealthMarker);
  hole->pHealthMarker = nullptr;
}

void vnBugHole_StopTimers(VNBUGHOLE* hole) {
  SGE_KillTimer(hole->pSpawnTimer);
  SGE_KillTimer(hole->pThreatTimer);
  hole->pSpawnTimer = hole->pThreatTimer = nullptr;
}

void vnBugHole_AddNode(VNBUGHOLE* hole, float radius) {
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  if (!network || hole->dynamicNode.pNode) return;
  BSTAR_Node* node = BSTAR_AddDynamicNode(network, &hole->pUnit->vPos, radius, kNodeName);
  if (!node) return;
  hole->dynamicNode = BSTAR_HoldDynamicNode(network, node);
  BSTAR_ConnectDynamicNodes(network);
}

void vnBugHole_ThreatCheck(VNBUGHOLE* hole) {
  const float range = vnUNIT_AttrFloat(hole->pUnit, VN_ATTR_RANGE);
  if (hole->nKind != VNBUGHOLE_KIND_DYNAMIC || (hole->dwFlags & VNBUGHOLE_F_DORMANT) || range <= 0.0f)
    return;
  hole->fThreat = vnBug_ThreatNear(hole->pUnit->dwPlayer, &hole->pUnit->vPos, range);
  if (hole->dwFlags & VNBUGHOLE_F_DAMAGED) {
    hole->dwFlags &= ~VNBUGHOLE_F_DAMAGED;
    hole->fThreat += kDamageThreat;
  }
  if (hole->fThreat >= hole->fAlarm) {
    hole->fAlarm = hole->fThreat;
    hole->fAlarmAge = 0.0f;
  }
}

void vnBugHole_Update(VNBUGHOLE* hole) {
  const float dt = SGE_GetFrameTime();
  vnPatrolZone_Update(hole->pPatrolZone);
  AlarmStep(hole, dt);
  MarkerStep(hole);
  switch (hole->nState) {
    case VNBUGHOLE_INERT:
      if (!(hole->dwFlags & VNBUGHOLE_F_DORMANT) && hole->fAlarm > hole->fThreshold)
        vnBugHole_Erupt(hole, 0);
      break;
    case VNBUGHOLE_ERUPTING:
      if (dt * hole->fSmokeRate > static_cast<float>(PLAT_Rand()) / PLAT_RAND_MAX) SmokePuff(hole);
      break;
    case VNBUGHOLE_OPEN:
      if (hole->nKind != VNBUGHOLE_KIND_SPAWNING && !(hole->dwFlags & VNBUGHOLE_F_NO_DIRECTION))
        vnBugHole_SleepCheck(hole);
      vnBugHole_LevelCheck(hole);
      vnBugHole_ReserveCheck(hole);
      break;
    case VNBUGHOLE_DESTROYED:
      if (hole->dwFlags & VNBUGHOLE_F_EXPLOSION_FADING) FadeStep(hole);
      break;
    default: break;
  }
}

void vnBugHole_ShakeCamera(const VNBUGHOLE* hole, float strength, float seconds) {
  SGE_TASK* camera = vnMISSION_Context().pCamera;
  if (!camera) return;
  VNCAMERA_SHAKE_REQUEST shake{hole->pUnit->vPos, strength, seconds, 1, kShakeRadius,
                               kShakeEdgePercent};
  SGE_Send(camera, SGM_CAMERA_SHAKE, SGE_PtrParam(&shake), 0);
}

void vnBugHole_MakeModel(VNBUGHOLE* hole, float bonus) {
  if (hole->pModel || !hole->pUnit) return;
  if (hole->dwFlags & VNBUGHOLE_F_TANKER) MakeTanker(hole);
  const float s = 1.0f + bonus;
  const Model& model = ModelOf(hole);
  SPW_TRANSFORM t{};
  t.vPos = hole->pUnit->vPos;
  t.qRot = Pose(hole);
  t.fScale = model.fScale * s;
  hole->pModel = vnUNIT_CreateObject(hole->pUnit, model.pszFile, t.fScale, &t);
  vnBugHole_AddNode(hole, model.fNodeRadius * s);
  if (!hole->pModel) {
    PLAT_Trace("[BUGHOLE] No model %s for the hole at [%f, %f].\n", model.pszFile,
               hole->pUnit->vPos.x, hole->pUnit->vPos.y);
    return;
  }
  vnUNIT_UpdateGroundLighting(hole->pUnit, 0);
  hole->nOpenAnim = SPW_LookupAnimationByName(hole->pModel, kOpenAnim);
  hole->nCloseAnim = SPW_LookupAnimationByName(hole->pModel, kCloseAnim);
  AddBreakpoint(hole, hole->pModel, hole->nOpenAnim, -1.0f, kOpened);
  AddBreakpoint(hole, hole->pModel, hole->nOpenAnim, kBurstSeconds, kBurst);
  hole->nSmokeNodes = CountSmokeNodes(hole->pModel);
}

void vnBugHole_WatchExplosion(VNBUGHOLE* hole) {
  AddBreakpoint(hole, hole->pExplosion, hole->nExplodeAnim, -1.0f, kExploded);
}

int32_t vnBugHole_Erupt(VNBUGHOLE* hole, int32_t alreadyErupted, float bonus) {
  if (hole->nKind != VNBUGHOLE_KIND_DYNAMIC) {
    PLAT_Trace("[BUGHOLE] Errupt message sent to non-dynamic bughole.\n");
    return 0;
  }
  if (hole->nState != VNBUGHOLE_INERT) {
    PLAT_Trace("[BUGHOLE] Errupt message sent to non-inert bughole.\n");
    return 0;
  }
  vnBugHole_MakeModel(hole, bonus);
  if (hole->pUnit && !(hole->dwFlags & VNBUGHOLE_F_QUEEN)) hole->pUnit->dwFlags |= VNUNIT_F_OBSERVABLE;
  if (alreadyErupted) {
    vnFOBJPLAY_Play(hole->pModel, hole->nCloseAnim, 0.0f, 0.0f, true);
    hole->nState = VNBUGHOLE_OPEN;
    hole->fSmokeRate = 0.0f;
  } else {
    vnFOBJPLAY_Play(hole->pModel, hole->nOpenAnim, 0.0f, kOpenSpeed, true);
    hole->nState = VNBUGHOLE_ERUPTING;
    hole->fSmokeRate = VNBUGHOLE_ERUPTING_SMOKE_RATE;
    if (hole->pUnit) {
      vnBugHole_ShakeCamera(hole, kEruptShake, kEruptShakeTime);
      vnFOBJPLAY_Sound(kEruptSound, hole->pUnit->vPos);
    }
  }
  if (hole->pUnit) vnEventIcon_RemoveAttached(static_cast<int32_t>(hole->pUnit->dwId));
  return 1;
}

int32_t vnBugHole_Destroy(VNBUGHOLE* hole, int32_t explode) {
  // A second blow, a close after the blast or a script's repeat: the mission hears of it once.
  if (hole->nState == VNBUGHOLE_DESTROYED) return 0;
  const SPW_VECTOR at = hole->pUnit->vPos;
  vnTactMap_AddPointer(&at, static_cast<int32_t>(hole->pUnit->dwId), kMapPointerKind, 0, 0, 1);
  hole->pUnit->dwFlags &= ~VNUNIT_F_OBSERVABLE;
  vnBugHole_RemoveMarker(hole);
  hole->nState = VNBUGHOLE_DESTROYED;
  vnBugHole_StopTimers(hole);
  hole->fThreat = hole->fAlarm = 0.0f;
  hole->nBurst = 0;
  vnMISSCONT_RaiseEvent(SGM_VN_MISSCONT_EVENT_BUGHOLE_DESTROYED, hole->nWave, hole->pUnit->dwId);
  if (explode) Explode(hole);
  return 1;
}
