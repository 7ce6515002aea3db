// The prop class: its model, flight under gravity with bounces and rest, riding a holder's
// locator, the smoke trail and the burst.
#include "world/fobj/prop.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "effects/services/airexplode.h"
#include "effects/services/smoketrail.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "engine/terrain/terrain.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "world/combat/combat.h"
#include "world/fobj/common_scenery.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/shadow/unitattach.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

// Used to wrap the spin angle into [0, 2 pi) and to scale a random draw into a turn.
constexpr float kTwoPi = 2.0f * SPW_PI;
// A bounce leaves the surface by this much, so that the next sweep does not start inside it.
constexpr float kBounceLift = 0.01f;
// Burst writes this into both health and armour, so every later health check that looks for zero
// or less finds the prop dead.
constexpr float kBurstValue = -100.0f;
constexpr float kBurstSize = 3.0f;
constexpr int32_t kBurstSteps = 100;  // r in hundredths
constexpr uint32_t kBurstTexture = 0x1;  // the first explosion texture
// The look of a thrown prop's trail: grey smoke, each point fading out and spreading from 0.3 to
// 1.0 wide over its second.
constexpr uint32_t kTrailHead = 0xDC808080u, kTrailTail = 0x00808080u;
constexpr float kTrailLife = 1.0f;
// Passed in order as fWidth1, fWidth2 and fWidth3 of the trail request.
constexpr float kTrailWidths[3] = {0.3f, 1.0f, 0.1f};
constexpr int32_t kTrailSubdivisions = 4;
constexpr int32_t kTrailMaxSides = 16;
constexpr uint32_t kTrailFlags =
    VNSMOKETRAIL_F_WIDTH2 | VNSMOKETRAIL_F_SIDES | VNSMOKETRAIL_F_POINT_FADE | VNSMOKETRAIL_F_HERMITE;

// One row per prop unit type: the model scale and the files to pick from.
struct PROPMODELS {
  int32_t nType;
  float fScale;
  const char* apszFiles[5];  // the variants, null after the last
};

// Aggregate initialisation fills a row's unused file slots with null, and PickModel counts
// variants up to the first null.
constexpr PROPMODELS kModels[] = {
    {VN_UNIT_TYPE_PE_ROCK, VNPROP_ROCK_SCALE,
     {"Export/Pows/rock01.pow", "Export/Pows/rock02.pow", "Export/Pows/rock03.pow"}},
    {VN_UNIT_TYPE_PE_GIB_PLASMA, 1.0f,
     {"Export/Pows/plasmachunk.pow", "Export/Pows/plasmashell.pow"}},
    {VN_UNIT_TYPE_PE_GIB_TANKER, 1.0f, {"Export/Pows/tankerchunk.pow"}},
    {VN_UNIT_TYPE_PE_STATIONARY_VEHICLE, 1.0f,
     {"Export/Pows/genvehicle1.pow", "Export/Pows/genvehicle2.pow", "Export/Pows/genvehicle3.pow",
      "Export/Pows/genvehicle4.pow", "Export/Pows/genvehicle5.pow"}},
    {VN_UNIT_TYPE_PE_CONSTRUCTION_VEHICLE, 1.0f, {"Export/Pows/constructveh.pdo"}},
    {VN_UNIT_TYPE_PE_FARM_VEHICLE, 1.0f, {"Export/Pows/farmachine.pdo"}},
    {VN_UNIT_TYPE_PE_DRUM, 1.0f, {"Export/Pows/drumsingle.pow"}},
    {VN_UNIT_TYPE_PE_DRUM_GROUP, 1.0f, {"Export/Pows/drumcluster.pow"}},
    {VN_UNIT_TYPE_PE_FUNG, 1.0f, {"Export/Pows/mushroom1.pow", "Export/Pows/mushroom2.pow"}},
};

// Linear search by unit type; null for a type with no row, which Create reports and then leaves
// the prop without a model.
const PROPMODELS* Models(int32_t type) {
  for (const PROPMODELS& m : kModels)
    if (m.nType == type) return &m;
  return nullptr;
}

// Counts the leading non-null files and picks one at random only when there are several; the rock
// row, for example, has 3 files and picks with PLAT_Rand() % 3.
const char* PickModel(const PROPMODELS& m) {
  int32_t variants = 0;
  while (variants < static_cast<int32_t>(std::size(m.apszFiles)) && m.apszFiles[variants])
    ++variants;
  return variants > 1 ? m.apszFiles[PLAT_Rand() % variants] : m.apszFiles[0];
}

// Scales a random draw into [0, 2 pi) by dividing by PLAT_RAND_MAX + 1; a draw of half the range
// gives a turn of about pi.
float RandomTurn() {
  return static_cast<float>(PLAT_Rand()) * kTwoPi / static_cast<float>(PLAT_RAND_MAX + 1);
}

// The creation turn about z, then the spin about its axis.
void Orient(VNPROP* self) {
  const SPW_QUAT turn = vnFOBJ_TurnZ(self->fTurn);
  SPW_VECTOR axis = self->vSpinAxis;
  // A zero spin axis cannot be normalised; this is so before any launch, because Create zeroes the
  // prop. The prop then keeps only its creation turn.
  if (SPW_VecNormalise(&axis) <= 0.0f) {
    self->t.qRot = turn;
    return;
  }
  // Axis-angle quaternion from the half angle; for fAngle = pi, s = 1 and w = 0, which is a half
  // turn about the axis.
  const float s = std::sin(self->fAngle * 0.5f);
  const SPW_QUAT spin{axis.x * s, axis.y * s, axis.z * s, std::cos(self->fAngle * 0.5f)};
  SPW_QuatMultiply(&spin, &turn, &self->t.qRot);
}

// Keeps the model and the unit manager's record of the unit at the same position; either one may
// be missing.
void Place(VNPROP* self) {
  if (self->pObject) self->pObject->t = self->t;
  if (self->pUnit) vnUNITMAN_SetUnitPosition(vnUNITMAN_GetTask(), self->pUnit, &self->t.vPos);
}

void Create(VNPROP* self, VNUNIT* unit, const VNUNIT_CREATE* create) {
  // Zeroing clears every flag, timer and trail pointer, and leaves a zero spin axis, which Orient
  // treats as no spin.
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->pUnit = unit;
  // Identity rotation and unit scale, which hold even when there is no unit or the type has no
  // model row.
  self->t = {{}, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  if (!unit) return;
  self->t.vPos = create ? create->vPos : unit->vPos;
  const PROPMODELS* models = Models(unit->nType);
  if (!models) {
    PLAT_Trace("PROP: Unit type %d is no prop\n", unit->nType);
    return;
  }
  const char* file = PickModel(*models);
  self->fTurn = RandomTurn();
  Orient(self);
  self->pObject = vnUNIT_CreateObject(unit, file, models->fScale, &self->t);
  if (!self->pObject)
    PLAT_Trace("PROP: Failed to create dynamic object: %s\n", file);
  else
    self->pObject->fFlags |= VNUNIT_WORLD_OBJECT;
  Place(self);
}

// Clearing both pointers lets a later launch start a new trail, since StartTrail does nothing
// while pTrail is set.
void StopTrail(VNPROP* self) {
  SGE_KillTimer(self->pTrailTimer);
  self->pTrailTimer = nullptr;
  vnSmokeTrail_Release(self->pTrail);
  self->pTrail = nullptr;
}

void StartTrail(SGE_TASK* task, VNPROP* self) {
  // One trail at a time; a relaunch while the prop is still trailing keeps the old trail.
  if (self->pTrail) return;
  VNSMOKETRAIL_REQUEST r{};
  r.vPos = self->t.vPos;
  r.vVector = self->vVelocity;
  r.fWidth1 = kTrailWidths[0];
  r.fWidth2 = kTrailWidths[1];
  r.fWidth3 = kTrailWidths[2];
  r.nMaxSubdivisions = kTrailSubdivisions;
  r.fLifetime = kTrailLife;
  r.dwColour1Start = kTrailHead;
  r.dwColour1End = kTrailTail;
  r.nMinSides = VNSMOKETRAIL_MIN_SIDES;
  r.nMaxSides = kTrailMaxSides;
  r.dwFlags = kTrailFlags;
  self->pTrail = vnSmokeTrail_Start(&r);
  // The repeating timer is added only when a trail exists; each tick, every VNPROP_TRAIL_MS (80
  // ms), adds a point through TrailPoint.
  if (self->pTrail)
    self->pTrailTimer = SGE_AddTimer(task, VNPROP_TRAIL_MS, nullptr, SGE_TIMER_REPEAT);
}

// A point where the prop is, leaving along its motion.
void TrailPoint(VNPROP* self) {
  vnSmokeTrail_AddPoint(self->pTrail, &self->t.vPos, &self->vVelocity);
}

// Clearing the flying flag makes Fly return at once, even if another frame message arrives.
void StopFlight(VNPROP* self) {
  SGE_KillTimer(self->pFlight);
  self->pFlight = nullptr;
  self->dwFlags &= ~VNPROP_F_FLYING;
}

void StartFlight(SGE_TASK* task, VNPROP* self) {
  self->dwFlags |= VNPROP_F_FLYING;
  // The frame timer is made only once, so a second launch during a flight reuses it.
  if (!self->pFlight) self->pFlight = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
}

int32_t Launch(SGE_TASK* task, VNPROP* self, const VNPROP_LAUNCH* launch) {
  // Refused with 0 when there is no launch, no unit, or the prop is held or has burst; a launch
  // that is taken returns 1.
  if (!launch || !self->pUnit || (self->dwFlags & (VNPROP_F_HELD | VNPROP_F_BURST))) return 0;
  self->vVelocity = launch->vVelocity;
  self->vSpinAxis = launch->vSpinAxis;
  self->fSpin = launch->fSpin;
  // Only the quiet and trail bits come from the launch, and they are only ever added: a trail bit
  // from an earlier launch stays set.
  self->dwFlags |= launch->dwFlags & VNPROP_LAUNCH_FLAGS;
  StartFlight(task, self);
  if (self->dwFlags & VNPROP_F_TRAIL) StartTrail(task, self);
  return 1;
}

// Puts the prop at the hit point and ends all motion, the flight timer, the trail and the shadow.
void Rest(VNPROP* self, const SPW_VECTOR& at) {
  self->t.vPos = at;
  self->vVelocity = {};
  self->fSpin = 0.0f;
  StopFlight(self);
  StopTrail(self);
  vnUnit_RemoveShadow(self->pObject);
}

// v - 2 (v . n) n, keeping a quarter of the speed.
void Bounce(VNPROP* self, const SPW_VECTOR& at, const SPW_VECTOR& n) {
  SPW_VECTOR& v = self->vVelocity;
  // With v = (0,0,-8) and n = (0,0,1), d = -16, so v becomes (0,0,8) × 0.25 = (0,0,2).
  const float d = 2.0f * (v.x * n.x + v.y * n.y + v.z * n.z);
  v = {(v.x - d * n.x) * VNPROP_BOUNCE, (v.y - d * n.y) * VNPROP_BOUNCE,
       (v.z - d * n.z) * VNPROP_BOUNCE};
  self->t.vPos = {at.x + n.x * kBounceLift, at.y + n.y * kBounceLift, at.z + n.z * kBounceLift};
}

// Moves by the frame's step unless the sweep along it meets a surface first.
void Sweep(VNPROP* self, float dt) {
  // The step is this frame's displacement; gravity has already been applied to the velocity, so
  // the step includes this frame's fall.
  const SPW_VECTOR step{self->vVelocity.x * dt, self->vVelocity.y * dt, self->vVelocity.z * dt};
  const float length = SPW_VLength(step);
  // A zero step skips the trace; the negated test also catches NaN.
  if (!(length > 0.0f)) return;
  const SPW_VECTOR dir{step.x / length, step.y / length, step.z / length};
  SPW_VECTOR hit{}, normal{0.0f, 0.0f, 1.0f};
  // Traces from the current position along the step's direction for its length; a miss takes the
  // whole step.
  if (!vnCOMBAT_TraceShot(&self->t.vPos, &dir, length, &hit, &normal, nullptr, 0, nullptr)) {
    self->t.vPos = {self->t.vPos.x + step.x, self->t.vPos.y + step.y, self->t.vPos.z + step.z};
    return;
  }
  // The test uses the speed after this frame's gravity: a speed of 2.0 rests, while 2.1 bounces
  // and keeps 0.525.
  if (SPW_VLength(self->vVelocity) <= VNPROP_REST_SPEED)
    Rest(self, hit);
  else
    Bounce(self, hit, normal);
}

void Spin(VNPROP* self, float dt) {
  // fmod of a negative spin leaves a negative result, so 2 pi is added to bring it into [0, 2 pi).
  self->fAngle = std::fmod(self->fAngle + self->fSpin * dt, kTwoPi);
  if (self->fAngle < 0.0f) self->fAngle += kTwoPi;
  Orient(self);
}

// Counts as lost only where the terrain height is known and the prop is more than
// VNPROP_LOST_DEPTH (10) below it.
bool Lost(const VNPROP* self) {
  SPW_VECTOR ground = self->t.vPos;
  return SPW_GetTerrainHeight(vnMISSCONT_GetScene(), &ground) &&
         self->t.vPos.z < ground.z - VNPROP_LOST_DEPTH;
}

void Fly(VNPROP* self) {
  if (!(self->dwFlags & VNPROP_F_FLYING)) return;
  const float dt = SGE_GetFrameTime();
  self->vVelocity.z -= VNPROP_GRAVITY * dt;
  Sweep(self, dt);
  Spin(self, dt);
  if (Lost(self)) {
    StopFlight(self);
    StopTrail(self);
    // The unit is removed, and the return skips Place for it.
    vnFOBJ_RemoveUnit(self->pUnit);
    return;
  }
  Place(self);
}

// Id 0 means no holder; otherwise the holder's controller is asked for its model.
SPW_DOBJECT* HolderObject(uint32_t id) {
  VNUNIT* holder = id ? vnUNITMAN_GetUnit(id) : nullptr;
  if (!holder || !holder->pController) return nullptr;
  return SGE_Ask<SPW_DOBJECT>(holder->pController, SGM_UNIT_GET_OBJECT, 0, 0);
}

// Taken only by an unburst prop whose holder has a model with a node named VNPROP_HOLD_LOCATOR;
// returns 1 when taken, 0 when refused.
int32_t Hold(VNPROP* self, uint32_t holderId) {
  SPW_DOBJECT* holder = HolderObject(holderId);
  if (!self->pUnit || (self->dwFlags & VNPROP_F_BURST) || !holder ||
      SPW_FindNodeByName(holder, VNPROP_HOLD_LOCATOR) < 0)
    return 0;
  StopFlight(self);
  StopTrail(self);
  self->vVelocity = {};
  self->fSpin = 0.0f;
  self->dwFlags |= VNPROP_F_HELD;
  self->dwHolder = holderId;
  return 1;
}

// A released prop drops from where it was held.
void Release(SGE_TASK* task, VNPROP* self) {
  if (!(self->dwFlags & VNPROP_F_HELD)) return;
  self->dwFlags &= ~VNPROP_F_HELD;
  self->dwHolder = 0;
  // Hold zeroed the velocity, so the prop starts its flight from rest and falls from the locator.
  StartFlight(task, self);
}

// If the holder or its locator is gone, the prop is released and falls.
void Ride(SGE_TASK* task, VNPROP* self) {
  SPW_MATRIX m{};
  float scale = 1.0f;
  SPW_DOBJECT* holder = HolderObject(self->dwHolder);
  if (!holder || !SPW_GetNamedNodeTransform(holder, VNPROP_HOLD_LOCATOR, &m, &scale)) {
    Release(task, self);
    return;
  }
  // The fourth row of the node matrix holds its translation.
  self->t.vPos = {m.m[3][0], m.m[3][1], m.m[3][2]};
  Place(self);
}

// The model transform is refreshed every frame, held or not, so a spin or step from Fly shows.
int32_t FrameExtra(SGE_TASK* task, VNPROP* self) {
  if (self->dwFlags & VNPROP_F_HELD) Ride(task, self);
  if (self->pObject) self->pObject->t = self->t;
  return 0;
}

// The burst flag makes this run once; it also blocks later launches and holds.
void Burst(VNPROP* self) {
  VNUNIT* unit = self->pUnit;
  if (!unit || (self->dwFlags & VNPROP_F_BURST)) return;
  self->dwFlags |= VNPROP_F_BURST;
  vnUNIT_SetAttrFloat(unit, VN_ATTR_HEALTH, kBurstValue);
  vnUNIT_SetAttrFloat(unit, VN_ATTR_ARMOUR, kBurstValue);
  // A quiet prop is still marked dead but gets no explosion.
  if (self->dwFlags & VNPROP_F_QUIET) return;
  SGE_TASK* explosions = vnMISSCONT_GetAirExplosionTask();
  if (!explosions) return;
  // r lies in 0 to 0.99, so the puff is 3 to 5.97 in size and 1 to 1.99 above the prop.
  const float r = static_cast<float>(PLAT_Rand() % kBurstSteps) / static_cast<float>(kBurstSteps);
  const SPW_VECTOR& at = self->t.vPos;
  VNAIREXPLODE_REQUEST request{};
  request.dwTextureMask = kBurstTexture;
  request.nPuffs = 1;
  request.fSize = kBurstSize * (1.0f + r);
  request.vPos = {at.x, at.y, at.z + 1.0f + r};
  SGE_Send(explosions, SGM_AIREXPLODE_START, SGE_PtrParam(&request), 0);
}

// The prop bursts once damage has brought its health to zero or below.
void Damaged(VNPROP* self) {
  if (self->pUnit && vnUNIT_AttrFloat(self->pUnit, VN_ATTR_HEALTH) <= 0.0f) Burst(self);
}

int32_t IsDead(const VNPROP* self) {
  if (self->dwFlags & VNPROP_F_BURST) return 1;
  return self->pUnit && vnUNIT_AttrFloat(self->pUnit, VN_ATTR_HEALTH) <= 0.0f ? 1 : 0;
}

// Flight and trail stop before the models go, and pObject is cleared so later messages do not see
// a freed model.
void End(VNPROP* self) {
  StopFlight(self);
  StopTrail(self);
  vnUNIT_DestroyObjects(self->pUnit);
  self->pObject = nullptr;
}

// Any message not listed gets 0.
SGE_RESULT Answer(VNPROP* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM) {
  switch (msg) {
    // The trail's timer is the only one added with SGE_AddTimer here.
    case SGM_TASK_TIMER: TrailPoint(self); return 0;
    case SGM_TASK_FRAME: Fly(self); return 0;
    case SGM_UNIT_FRAME_EXTRA: return FrameExtra(task, self);
    case SGM_UNIT_GET_OBJECT: return SGE_PtrResult(self->pObject);
    case SGM_UNIT_GET_FACING:
      return vnFOBJ_WriteVector(SGE_ParamPtr<SPW_VECTOR>(p1), vnFOBJ_Ahead(self->t.qRot));
    case SGM_UNIT_DAMAGED: Damaged(self); return 0;
    case SGM_UNIT_IS_DEAD: return IsDead(self);
    case SGM_UNIT_GET_LOCATOR:
      return vnFOBJ_WriteVector(SGE_ParamPtr<SPW_VECTOR>(p1), self->t.vPos);
    case SGM_UNIT_GET_CLASS: return 0;
    case SGM_UNIT_GET_SCALE: return SGE_PtrResult(&self->t.fScale);
    case SGM_PROP_LAUNCH: return Launch(task, self, SGE_ParamPtr<const VNPROP_LAUNCH>(p1));
    case SGM_PROP_HOLD: return Hold(self, static_cast<uint32_t>(p1));
    case SGM_PROP_RELEASE: Release(task, self); return 0;
    case SGM_PROP_BURST: Burst(self); return 0;
    case SGM_PROP_COLLAPSE: self->dwFlags |= VNPROP_F_COLLAPSED; return 0;
    default: return 0;
  }
}

}  // namespace

// The unit class template runs Create, End and Answer with the prop's instance.
SGE_RESULT vnPROP_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                          SGE_PARAM p2) {
  return vnUNIT_ClassHandler<VNPROP, Create, End, Answer>(task, data, msg, p1, p2);
}
