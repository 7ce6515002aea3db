// The missile and nuclear missile classes.
#include "effects/weapons/missile.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "effects/services/airexplode.h"
#include "effects/services/effectclass.h"
#include "effects/services/shockwave.h"
#include "effects/services/smoketrail.h"
#include "effects/weapons/projectile.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/math/argb.h"
#include "engine/math/vecops.h"
#include "engine/scene/scene.h"
#include "world/attach/attach.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mission/cammsg.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/mover/mover.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

// Without a speed the fuel lasts this long.
constexpr uint32_t kFuelWithoutSpeedMs = 8000;
// It bursts once within this distance, squared, of a point it was aimed at.
constexpr float kNearAimSq = 4.0f;

// What differs between the two classes.
struct KIND {
  // The model path and scale are handed to vnUNIT_CreateObject at creation.
  const char* pszModel;
  float fModelScale;
  // The light's radius and colour are used when the first aim creates the light.
  float fLightRadius;
  uint32_t dwLightColour;
  int32_t nBurstSound;
  float fBlastDrop, fBlastRaise;  // the blast comes from this far below and reaches this far up
};
// The plain missile's blast starts 2.5 below the burst and reaches 1 up; the nuke's starts at the
// burst point and reaches 2 up.
constexpr KIND kMissile{VNMISSILE_MODEL, 1.5f, 7.0f, 0xFFFFFF00u, 703, 2.5f, 1.0f};
constexpr KIND kNuke{VNNUKE_MODEL, 1.75f, 10.0f, 0xFFFFFF88u, 704, 0.0f, 2.0f};

// The model sits this far above the flight point, turned to face along -y.
constexpr float kModelRaise = 0.45f;
// This quaternion is a half turn about z, which points the model's forward along -y, the same
// vector Follow rotates from.
constexpr SPW_QUAT kModelTurn{0.0f, 0.0f, 1.0f, 0.0f};
constexpr SPW_VECTOR kModelForward{0.0f, -1.0f, 0.0f};
constexpr int32_t kLaunchSound = 699;
// The burst rays look this far ahead along the flight.
constexpr float kRayLength = 2.0f;
// A bunker turns it this far back and up.
constexpr float kDeflectBack = 50.0f;
constexpr float kDeflectUp = 50.0f;
// No fuel lasts longer than a day.
constexpr float kLongestFuelMs = 86400000.0f;
// The contact list also holds creatures.
constexpr uint32_t kIncludeCreatures = 0x20000;

// The trail: a thin white line widening into vapour that fades away within a second; the scene's
// light tints it.
constexpr float kTrailStep = VNMISSILE_TRAIL_STEP;
// The trail timer starts here rather than at zero, counting toward kTrailStep before the first new
// trail point.
constexpr float kTrailFirstTimer = 0.07f;
// Each colour channel is ((int)ambient + 510) * 0.333, cut to 8 bits: an ambient of 0 gives 169
// and 255 gives 254. The trail stays pale, and the light only shifts it.
constexpr float kTrailLift = 510.0f;
constexpr float kTrailShare = 0.333f;
constexpr uint32_t kTrailAlpha = 220;
constexpr uint32_t kTrailFlags = VNSMOKETRAIL_F_SOFT_NEAR | VNSMOKETRAIL_F_TEXTURED |
                                 VNSMOKETRAIL_F_HERMITE | VNSMOKETRAIL_F_POINT_FADE |
                                 VNSMOKETRAIL_F_WHOLE_SEGMENTS | VNSMOKETRAIL_F_RING_SIDES |
                                 VNSMOKETRAIL_F_SIDES;
static_assert(kTrailFlags == 0xc0ec);

// The missile's flash: one puff of the second explosion texture with a smoke ring that grows to
// 18.75 at 25 units a second.
constexpr VNAIREXPLODE_REQUEST kFlash{VNAIREXPLODE_F_VALUE | VNAIREXPLODE_F_RING_SMOKE,
                                      2, 1, 9.0f, 0.0f, 0.0f, 0.0f, nullptr, 0.8f, 15.0f, 0.25f,
                                      {}, {}};

// The nuclear blast: flashes 8 above the burst, a swelling sphere with scorch marks, a ring, two
// sprays of debris and a long camera shake.
constexpr float kBlastRaise = 8.0f;
constexpr int32_t kBlastClass = 34;
constexpr int32_t kGlareClass = 19;
constexpr VNPROJECTILE_SPRITE kBlast{.fWidth = 10.0f, .fHeight = 8.0f};
constexpr VNPROJECTILE_SPRITE kGlare{.fWidth = 15.0f, .fHeight = 15.0f};
// The nuke's blast is the big blast whose first wave also scorches and grows its sphere and ring
// at its own rates.
constexpr VNSHOCKWAVE_WAVE WithFlags(VNSHOCKWAVE_WAVE w, uint32_t more) {
  w.dwFlags |= more;
  return w;
}
// The first wave is the big blast's first with scorching and its own sphere and ring rates. The
// second is unchanged, and the count must match the pool size, as the assert checks.
constexpr VNSHOCKWAVE_WAVE kWaves[] = {
    WithFlags(VNSHOCKWAVE_BIG_BLAST[0],
              VNSHOCKWAVE_F_SCORCH | VNSHOCKWAVE_F_SPHERE_RATE | VNSHOCKWAVE_F_RING_RATE),
    VNSHOCKWAVE_BIG_BLAST[1]};
static_assert(kWaves[0].dwFlags == 0x8ce && std::size(kWaves) == VNNUKE_SHOCKWAVES);
constexpr VNCAMERA_SHAKE_REQUEST kShake{{}, 1.0f, 3.0f, 1, 200.0f, 50};
// The nuclear missile may go once neither of these still runs.
constexpr uint32_t kLastingParts = VNSHOCKWAVE_F_RING | VNSHOCKWAVE_F_SPHERE;

// The task's type id picks the kind: a null task or any type but the nuke gets the plain missile.
// IsNuke compares addresses, so it follows whatever KindOf picks.
const KIND& KindOf(const SGE_TASK* task) {
  return task && task->nTypeId == VNTT_PROJECTILE_NUKE ? kNuke : kMissile;
}
bool IsNuke(const SGE_TASK* task) { return &KindOf(task) == &kNuke; }

// This is the mover's flight record; it may be null, and every caller checks it.
const VNMOVER_RECORD* Flight(const VNMISSILE* self) { return self->pUnit->pMove; }

// Steering only sends the mover a goto; a unit without a mover is never steered.
void Steer(const VNMISSILE* self, const SPW_VECTOR& to) {
  if (SGE_TASK* mover = self->pUnit->pMover) SGE_Send(mover, SGM_MOVER_GOTO, SGE_PtrParam(&to), 0);
}

uint32_t TrailChannel(float ambient) {
  return static_cast<uint32_t>((static_cast<float>(static_cast<int32_t>(ambient)) + kTrailLift) *
                               kTrailShare) & 0xFFu;
}

void StartTrail(VNMISSILE* self, const SPW_VECTOR& at) {
  const SPW_SCENE* scene = vnMISSCONT_GetScene();
  // The tint comes from the scene's ambient light, or black when there is no scene.
  const VNSMOKETRAIL_REQUEST r = vnMISSILE_TrailRequest(at, scene ? scene->ambient : SPW_COLOUR{});
  // No trail task or no memory: it flies without one.
  self->pTrail = vnSmokeTrail_Start(&r);
  const SPW_VECTOR still{};
  // The first trail point sits at the start with no drag.
  if (self->pTrail) vnSmokeTrail_AddPoint(self->pTrail, &at, &still);
}

// Sets the caller's flag on the first bunker region seen and returns 0, as EnterBunker does after
// a match.
int32_t HasBunker(BSTAR_Network*, BSTAR_Node*, void* user) {
  *static_cast<bool*>(user) = true;
  return 0;
}

BSTAR_Network* Network() {
  const VNMOVER_PLANNER* planner = vnMOVER_GetPathPlanner();
  return planner ? planner->pNetwork : nullptr;
}

// Bunker regions are looked up once, here; only missiles created where some exist search them in
// flight. nLocator -1 means no locator. Only the nuke gets a shockwave pool.
void Create(VNMISSILE* self, SGE_TASK* task, VNUNIT* unit, const VNUNIT_CREATE* c) {
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->pUnit = unit;
  self->fTrailTimer = kTrailFirstTimer;
  self->nLocator = -1;
  if (!unit) return;
  bool bunkers = false;
  BSTAR_ForEachNamedNode(Network(), VNMISSILE_BUNKER_REGION, HasBunker, &bunkers);
  if (bunkers) self->dwState |= VNMISSILE_S_BUNKERS;
  const KIND& kind = KindOf(task);
  const SPW_VECTOR at = c ? c->vPos : unit->vPos;
  const SPW_TRANSFORM place{{at.x, at.y, at.z + kModelRaise}, kModelTurn, 1.0f};
  vnUNIT_CreateObject(unit, kind.pszModel, kind.fModelScale, &place);
  if (IsNuke(task)) vnShockwave_CreatePool(&self->pPool, VNNUKE_SHOCKWAVES);
  // The mover is placed with the create record's direction, which goes in p2.
  if (unit->pMover && c) SGE_Send(unit->pMover, SGM_MOVER_SET_POSITION, 0, SGE_PtrParam(&c->vDir));
  const VNMOVER_RECORD* flight = Flight(self);
  // The trail starts where the mover puts the missile when there is one, else at the create
  // position.
  StartTrail(self, flight ? flight->vPos : at);
  self->pObject = vnUNIT_FirstObject(unit);
  unit->dwIncludeMask |= kIncludeCreatures;
}

void End(VNMISSILE* self) {
  if (self->pLight) SPW_FreeLight(self->pLight);
  self->pLight = nullptr;
  if (self->pFuel) SGE_KillTimer(self->pFuel);
  self->pFuel = nullptr;
  vnUNIT_DestroyObjects(self->pUnit);
  self->pObject = nullptr;
  vnShockwave_FreePool(&self->pPool, VNNUKE_SHOCKWAVES);
}

// Aiming.

uint32_t FuelMs(const VNMISSILE* self, int32_t launcherType) {
  // With no positive speed (NaN included) the fuel lasts 8000 ms. Otherwise, e.g. a reach of 500 m
  // at 90 km/h gives 500 / 90 * 3.6 * 1000 = 20000 ms, capped at a day.
  const float s = vnUNIT_AttrFloat(self->pUnit, VN_ATTR_SPEED);
  if (!(s > 0.0f)) return kFuelWithoutSpeedMs;
  const VNUNIT_ATTR* rows = vnPLATMAN_GetAttributes();
  const bool known = rows && launcherType >= 0 && launcherType < VN_UNIT_TYPE_COUNT;
  const float reach = known ? vnUNITATTR_Float(rows[launcherType], VNMISSILE_ATTR_FUEL_REACH) : 0.0f;
  // The reach in metres at a speed in km/h. A launcher without a reach leaves no fuel: the
  // missile burns out at the next tick rather than wrap round to a fuel of weeks.
  const float ms = reach / s * 3.6f * 1000.0f;
  return ms > 0.0f ? static_cast<uint32_t>(std::min(ms, kLongestFuelMs)) : 0u;
}

// The aimed flag makes Bursts test the distance to vAim. The light is made only on the first aim
// and reused after, while the launch sound plays on every aim.
void Aimed(VNMISSILE* self, SGE_TASK* task, int32_t launcherType) {
  self->dwState |= VNMISSILE_S_AIMED;
  Steer(self, self->vAim);
  // A second aim restarts the fuel rather than leave the first timer running.
  if (self->pFuel) SGE_KillTimer(self->pFuel);
  self->pFuel = SGE_AddTimer(task, FuelMs(self, launcherType), nullptr, 0);
  const VNMOVER_RECORD* flight = Flight(self);
  const SPW_VECTOR at = flight ? flight->vPos : self->pUnit->vPos;
  const KIND& kind = KindOf(task);
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!self->pLight && scene)
    self->pLight = SPW_CreateLight(scene, &at, kind.fLightRadius, kind.dwLightColour, 1, 0);
  vnPROJECTILE_Sound(kLaunchSound, self->pUnit->vPos);
}

// The target is kept by id, so SteerOn looks it up afresh each frame and stops re-aiming once it
// is gone. The locator index is copied to a local, so the requested one stays in nLocator.
void AimAtUnit(VNMISSILE* self, SGE_TASK* task, const VNMISSILE_AIM* aim) {
  if (!aim || !aim->pTarget) return;
  self->nLocator = aim->nLocator;
  self->dwFirer = aim->dwFirer;
  self->dwTarget = aim->pTarget->dwId;
  int32_t node = self->nLocator;
  vnWEAPON_GetLocator(aim->pTarget, &node, &self->vAim, nullptr);
  Aimed(self, task, aim->nLauncherType);
}

// A point aim drops any target and locator and keeps vAim fixed for the whole flight.
void AimAtPoint(VNMISSILE* self, SGE_TASK* task, const VNMISSILE_AIM* aim) {
  if (!aim || !aim->pAim) return;
  self->dwState |= VNMISSILE_S_AT_POINT;
  self->nLocator = -1;
  self->dwTarget = 0;
  self->dwFirer = aim->dwFirer;
  self->vAim = *aim->pAim;
  Aimed(self, task, aim->nLauncherType);
}

// The flight.

struct BUNKER_SEARCH {
  SGE_TASK* pTask;
  SPW_VECTOR vAt;
};

// Tests the missile's position against one bunker region. Inside it, the missile sends itself the
// deflect message with that region and returns 0; otherwise it returns 1 to go on.
int32_t EnterBunker(BSTAR_Network* network, BSTAR_Node* region, void* user) {
  const auto* s = static_cast<const BUNKER_SEARCH*>(user);
  if (!BSTAR_NodeContainsPoint(network, region, &s->vAt)) return 1;
  SGE_Send(s->pTask, SGM_MISSILE_DEFLECT, SGE_PtrParam(region), 0);
  return 0;
}

// The new goal lies 50 back along the heading and 50 up from where the missile is. The deflected
// flag stops further bunker searches and overrides every other goal in SteerOn.
void Deflect(VNMISSILE* self, const BSTAR_Node* region) {
  const VNMOVER_RECORD* flight = Flight(self);
  if (!region || !flight) return;
  self->dwState |= VNMISSILE_S_DEFLECTED;
  const SPW_VECTOR& at = self->pUnit->vPos;
  const SPW_VECTOR& h = flight->vHeading;
  self->vDeflect = {at.x - kDeflectBack * h.x, at.y - kDeflectBack * h.y, at.z + kDeflectUp};
  self->vBunker = region->vCentre;
}

// Goals are tried in order: the deflection point, then a fixed point, then the target's locator,
// re-read each frame. With the target gone, the mover keeps its last goal.
void SteerOn(VNMISSILE* self, SGE_TASK* task) {
  if ((self->dwState & VNMISSILE_S_BUNKERS) && !(self->dwState & VNMISSILE_S_DEFLECTED)) {
    BUNKER_SEARCH search{task, self->pUnit->vPos};
    BSTAR_ForEachNamedNode(Network(), VNMISSILE_BUNKER_REGION, EnterBunker, &search);
  }
  if (self->dwState & VNMISSILE_S_DEFLECTED) {
    Steer(self, self->vDeflect);
  } else if (self->dwState & VNMISSILE_S_AT_POINT) {
    Steer(self, self->vAim);
  } else if (VNUNIT* target = self->dwTarget ? vnUNITMAN_GetUnit(self->dwTarget) : nullptr) {
    int32_t node = self->nLocator;
    vnWEAPON_GetLocator(target, &node, &self->vAim, nullptr);
    Steer(self, self->vAim);
  }
}

// Whether it bursts this frame: out of fuel, something close ahead, or at its aim. A missile
// never aimed bursts on contact only.
bool Bursts(const VNMISSILE* self) {
  // A missile within 2 of its aim bursts (4 is that distance squared). With zero velocity, no ray
  // is cast; otherwise a ray of kRayLength runs along the normalised velocity.
  if (self->dwState & VNMISSILE_S_BURNT_OUT) return true;
  const SPW_VECTOR& at = self->pUnit->vPos;
  if (self->dwState & VNMISSILE_S_AIMED) {
    const SPW_VECTOR d = SPW_VSub(at, self->vAim);
    if (d.x * d.x + d.y * d.y + d.z * d.z <= kNearAimSq) return true;
  }
  const VNMOVER_RECORD* flight = Flight(self);
  SPW_VECTOR h = flight ? flight->vVel : SPW_VECTOR{};
  if (SPW_VecNormalise(&h) == 0.0f) return false;
  return vnUNIT_IsSegmentBlocked(&at, &h, kRayLength) != 0;
}

// The plain missile posts its removal at once, while the nuke stays for its shockwaves. The blast
// starts fBlastDrop below the burst: a missile bursting at z 10 blasts from z 7.5 up to z 11.
// Kills are credited to the firer.
void Burst(VNMISSILE* self, SGE_TASK* task) {
  const KIND& kind = KindOf(task);
  self->dwState |= VNMISSILE_S_BURST;
  if (self->pObject) self->pObject->fFlags |= SPW_DOBJ_HIDDEN;
  if (SGE_TASK* mover = self->pUnit->pMover) SGE_Send(mover, SGM_MOVER_STOP, 0, 0);
  if (!IsNuke(task)) vnPROJECTILE_PostRemoval(self->pUnit, &self->bRemovalPosted);
  const SPW_VECTOR at = self->pUnit->vPos;
  const SPW_VECTOR from{at.x, at.y, at.z - kind.fBlastDrop};
  vnPROJECTILE_Blast(self->pUnit, {from, kind.fBlastRaise, 0.0f, -1, self->dwFirer});
  vnPROJECTILE_Sound(kind.nBurstSound, at);
}

// The nuclear missile goes once its shockwaves' ring and sphere have played out; without a pool
// there is nothing to wait for.
void EndWhenPlayedOut(VNMISSILE* self) {
  // With a pool, it waits until Blast has started the waves and the first wave's sphere is done.
  // It then asks which of the ring and sphere still run, passing them in as the parts to query,
  // and posts removal once, when none does.
  if (self->bRemovalPosted) return;
  vnShockwave_UpdatePool(self->pPool, VNNUKE_SHOCKWAVES);
  if (self->pPool && !(self->bShockwaves && self->pPool[0].sphere.bDone)) return;
  uint32_t running = kLastingParts;
  vnShockwave_PoolQuery(self->pPool, VNNUKE_SHOCKWAVES, &running);
  if (!running) vnPROJECTILE_PostRemoval(self->pUnit, &self->bRemovalPosted);
}

// After the burst only the nuke has work left. Before it, the missile steers on every update, and
// for the nuke even before its first step.
void Update(VNMISSILE* self, SGE_TASK* task) {
  const bool nuke = IsNuke(task);
  if (self->dwState & VNMISSILE_S_BURST) {
    if (nuke) EndWhenPlayedOut(self);
    return;
  }
  SteerOn(self, task);
  // The nuclear missile waits for its first step before it may burst.
  if (nuke && !(self->dwState & VNMISSILE_S_MOVED)) return;
  if (Bursts(self)) Burst(self, task);
}

// The trail timer advances with the frame delta here, before the mover steps. The result is the
// new flight position, or null without a flight record.
const SPW_VECTOR* Move(VNMISSILE* self, SGE_TASK* task) {
  self->fTrailTimer += SGE_GetFrameDelta();
  if (SGE_TASK* mover = self->pUnit->pMover) SGE_Send(mover, SGM_MOVER_STEP, 0, 0);
  if (IsNuke(task)) self->dwState |= VNMISSILE_S_MOVED;
  const VNMOVER_RECORD* flight = Flight(self);
  return flight ? &flight->vPos : nullptr;
}

// Once the timer reaches a step, a new point is added and the step subtracted, keeping the
// remainder. Between points, the live head is moved to the missile and given a fresh birth time,
// so the trail's front keeps up with it.
void FollowTrail(VNMISSILE* self, const VNMOVER_RECORD* flight) {
  VNSMOKETRAIL* trail = self->pTrail;
  if (!trail) return;
  const SPW_VECTOR drag = SPW_VScale(flight->vVel, kTrailStep);
  if (self->fTrailTimer >= kTrailStep) {
    self->fTrailTimer -= kTrailStep;
    vnSmokeTrail_AddPoint(trail, &flight->vPos, &drag);
  } else if (VNSMOKETRAIL_POINT* head = vnSmokeTrail_LiveHead(trail)) {
    head->vPos = flight->vPos;
    head->vVector = drag;
    head->fBirth = trail->fAge;
  }
}

// Turns the model from its -y forward onto the heading. pObject must not be null; AfterMove checks
// it.
void Follow(VNMISSILE* self, const VNMOVER_RECORD* flight) {
  SPW_QuatFromVectors(&kModelForward, &flight->vHeading, &self->pObject->t.qRot);
  self->pObject->t.vPos = flight->vPos;
  FollowTrail(self, flight);
  if (self->pLight) SPW_SetLightPosition(self->pLight, &flight->vPos);
}

void Flash(const SPW_VECTOR& at) {
  SGE_TASK* explosions = vnMISSCONT_GetAirExplosionTask();
  if (!explosions) return;
  VNAIREXPLODE_REQUEST r = kFlash;
  r.vPos = at;
  SGE_Send(explosions, SGM_AIREXPLODE_START, SGE_PtrParam(&r), 0);
}

// The sprites go 8 above the burst, with the glare drawn twice. The sphere grows to twice the
// range and the ring to three times it: a range of 20 gives 40 and 60. bShockwaves lets
// EndWhenPlayedOut start waiting on the sphere.
void Blast(VNMISSILE* self, SGE_TASK* task, const SPW_VECTOR& at) {
  const SPW_VECTOR high{at.x, at.y, at.z + kBlastRaise};
  vnPROJECTILE_Sprite(vnEFFECT_GetClass(kBlastClass), high, kBlast);
  vnPROJECTILE_Sprite(vnEFFECT_GetClass(kGlareClass), high, kGlare);
  vnPROJECTILE_Sprite(vnEFFECT_GetClass(kGlareClass), high, kGlare);
  const float range = vnUNIT_AttrFloat(self->pUnit, VN_ATTR_RANGE);
  const VNSHOCKWAVE_REQUEST blast{.pOwner = task,
                                  .dwPass = VNNUKE_NODE_VALUE,
                                  .fSphereSize = 2.0f * range,
                                  .fSphereRate = 0.7f,
                                  .fRingSize = 3.0f * range,
                                  .fRingRate = 0.7f,
                                  .vPos = at};
  vnShockwave_StartWaves(self->pPool, VNNUKE_SHOCKWAVES, blast, kWaves);
  self->bShockwaves = 1;
  if (SGE_TASK* camera = vnMISSCONT_GetCameraTask()) {
    VNCAMERA_SHAKE_REQUEST shake = kShake;
    shake.vCentre = at;
    SGE_Send(camera, SGM_CAMERA_SHAKE, SGE_PtrParam(&shake), 0);
  }
}

// Before the burst, the model, trail and light follow the flight. After it, the blast or flash is
// shown exactly once, at the flight position.
void AfterMove(VNMISSILE* self, SGE_TASK* task) {
  const VNMOVER_RECORD* flight = Flight(self);
  if (!flight || !self->pObject) return;
  if (!(self->dwState & VNMISSILE_S_BURST)) {
    Follow(self, flight);
    return;
  }
  if (self->bBlastShown) return;
  self->bBlastShown = 1;
  if (IsNuke(task))
    Blast(self, task, flight->vPos);
  else
    Flash(flight->vPos);
}

// Only the attach node that carries the nuke's value, the pass given to the shockwave request,
// draws the pool.
void Draw(VNMISSILE* self, const VNFX_ATTACHNODE* node) {
  if (node && node->nValue == VNNUKE_NODE_VALUE) vnShockwave_DrawPool(self->pPool, VNNUKE_SHOCKWAVES);
}

SGE_RESULT Answer(VNMISSILE* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1) {
  if (!self->pUnit) return 0;
  switch (msg) {
    case SGM_TASK_DESTROY: End(self); return 0;
    // Any timer message is taken as the fuel running out, since the fuel timer is the only one
    // this task adds.
    case SGM_TASK_TIMER:
      // The fuel timer fires once and is gone.
      self->pFuel = nullptr;
      self->dwState |= VNMISSILE_S_BURNT_OUT;
      return 0;
    case SGM_TASK_DRAW: Draw(self, SGE_ParamPtr<const VNFX_ATTACHNODE>(p1)); return 0;
    case SGM_UNIT_UPDATE: Update(self, task); return 0;
    case SGM_UNIT_FRAME_POSITION: return SGE_PtrResult(Move(self, task));
    case SGM_UNIT_FRAME_EXTRA: AfterMove(self, task); return 0;
    case SGM_UNIT_GET_OBJECT: return SGE_PtrResult(vnUNIT_FirstObject(self->pUnit));
    case SGM_UNIT_GET_UNIT: return SGE_PtrResult(self->pUnit);
    case SGM_WEAPON_FIRE: AimAtUnit(self, task, SGE_ParamPtr<const VNMISSILE_AIM>(p1)); return 0;
    case SGM_WEAPON_FIRE_AT_POINT: AimAtPoint(self, task, SGE_ParamPtr<const VNMISSILE_AIM>(p1)); return 0;
    case SGM_MISSILE_DEFLECT: Deflect(self, SGE_ParamPtr<const BSTAR_Node>(p1)); return 0;
    default: return 0;
  }
}

// Both handlers share this, and the kind is chosen from the task's type each time. The default
// task handler runs after every message, creation included.
SGE_RESULT Handle(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  auto* self = SGE_TaskData<VNMISSILE>(task);
  SGE_RESULT answer = 0;
  if (self && msg == SGM_TASK_CREATE)
    Create(self, task, SGE_ParamPtr<VNUNIT>(p1), SGE_ParamPtr<const VNUNIT_CREATE>(p2));
  else if (self)
    answer = Answer(self, task, msg, p1);
  SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  return answer;
}

}  // namespace

// The first colour starts at alpha 220 and ends at the same tint with alpha 0, so the vapour fades
// out.
VNSMOKETRAIL_REQUEST vnMISSILE_TrailRequest(const SPW_VECTOR& at, const SPW_COLOUR& ambient) {
  const uint32_t rgb =
      SPW_Argb(0, TrailChannel(ambient.r), TrailChannel(ambient.g), TrailChannel(ambient.b));
  return {.vPos = at,
          .fWidth1 = 0.1f,
          .fWidth2 = 0.75f,
          .nMaxSubdivisions = 25,
          .fLifetime = 1.0f,
          .fFadeStart = 0.5f,
          .dwColour1Start = kTrailAlpha << 24 | rgb,
          .dwColour1End = rgb,
          .nMinSides = 6,
          .nMaxSides = 12,
          .dwFlags = kTrailFlags};
}

SGE_RESULT vnMISSILE_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2) {
  return Handle(task, data, msg, p1, p2);
}

SGE_RESULT vnNUKE_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                          SGE_PARAM p2) {
  return Handle(task, data, msg, p1, p2);
}
