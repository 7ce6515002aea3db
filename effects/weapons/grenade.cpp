// The grenade class.
#include "effects/weapons/grenade.h"

#include <cmath>
#include <cstring>

#include "effects/services/effectclass.h"
#include "effects/weapons/projectile.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "platform/random.h"
#include "world/grid/grid.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/weapon/weapon.h"

namespace {

// Gravity of thrown things, half of it as the arcs use it.
constexpr float kHalfGravity = 4.9f;

// A launch whose flight would take no time (speed 0, or aimed at its own launch point) takes this
// long instead, so that its velocity stays finite.
constexpr float kMinFlight = 0.01f;

// The model sits this far above the flight point.
constexpr float kModelRaise = 0.45f;
// Radians the tumble turns each move.
constexpr float kSpin = 0.0720375f;
// Meeting times below this are taken as none.
constexpr float kSoonest = 0.00001f;
// The burst rays look this far ahead along the launch direction.
constexpr float kRayLength = 1.0f;
// It bursts within 2 units of its aim point.
constexpr float kNearAimSq = 4.0f;
// Units within the contact list are hit from the blast to their position raised by this.
constexpr float kHitRaise = 2.0f;
// The contact list also holds creatures.
constexpr uint32_t kIncludeCreatures = 0x20000;

constexpr int32_t kPuffClass = 12;
constexpr int32_t kBurstClass = 34;
constexpr VNPROJECTILE_SPRITE kPuff{};
constexpr VNPROJECTILE_SPRITE kBurst{.fWidth = 2.0f, .fHeight = 2.0f};
constexpr int32_t kLaunchSound = 698;
constexpr int32_t kBurstSounds = 700;  // three from here, one at random
constexpr int32_t kBurstSoundCount = 3;

// A velocity component's random spread: a factor of 0.5 to 1.499.
float Spread() { return 1.0f + static_cast<float>(PLAT_Rand() % 1000 - 500) * 0.001f; }

// One horizontal component of the lead solve along an axis whose slope to the other is k: the
// root whose meeting time is the sooner one still ahead.
bool Component(float k, float v, float w, float s, float d, float* u, float* t) {
  const float y = k * v - w;
  const float disc = s * s + k * k * s * s - y * y;
  if (!(disc >= 0.0f)) return false;
  const float r = std::sqrt(disc);
  const float u1 = (k * y + r) / (1.0f + k * k);
  const float u2 = (k * y - r) / (1.0f + k * k);
  const float t1 = d / (v - u1);
  const float t2 = d / (v - u2);
  const bool second = t1 < kSoonest || (t2 >= kSoonest && t2 < t1);
  *u = second ? u2 : u1;
  *t = second ? t2 : t1;
  return std::isfinite(*t) && *t >= kSoonest;
}

SPW_DOBJECT* ObjectOf(const VNUNIT* unit) { return vnUNIT_FirstObject(unit); }

void Create(VNGRENADE* self, VNUNIT* unit, const VNUNIT_CREATE* c) {
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->pUnit = unit;
  if (!unit) return;
  const SPW_VECTOR at = c ? c->vPos : unit->vPos;
  self->vStart = at;
  self->vPos = at;
  self->vAim = at;
  const SPW_TRANSFORM place{{at.x, at.y, at.z + kModelRaise}, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  vnUNIT_CreateObject(unit, VNGRENADE_MODEL, vnUNIT_AttrFloat(unit, VN_ATTR_RADIUS), &place);
  self->pObject = ObjectOf(unit);
  unit->dwIncludeMask |= kIncludeCreatures;
}

// What both launches end with.
void Launched(VNGRENADE* self) {
  vnPROJECTILE_Sprite(vnEFFECT_GetClass(kPuffClass), self->vStart, kPuff);
  self->vDir = self->vVel;
  SPW_VecNormalise(&self->vDir);
  vnPROJECTILE_Sound(kLaunchSound, self->vStart);
}

void LaunchAtPoint(VNGRENADE* self) {
  const SPW_VECTOR d = SPW_VSub(self->vAim, self->vStart);
  const float s = vnUNIT_AttrFloat(self->pUnit, VN_ATTR_SPEED);
  if (s > 0.0f) {
    float t = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) / s;
    if (!(t >= kMinFlight)) t = kMinFlight;
    self->vVel = SPW_VScale(d, 1.0f / t);
    self->vVel.z += kHalfGravity * t;
    self->fPlanned = t;
  } else {
    // Without speed it cannot get anywhere: it drops where it is and bursts at once.
    self->vVel = {};
    self->fPlanned = 0.0f;
  }
  Launched(self);
}

// Leads the target moving at its velocity; without a meeting it goes for the aim point.
void LaunchAtMover(VNGRENADE* self, const VNMOVER_RECORD* move) {
  const float v = move->vVel.x * Spread();
  const float w = move->vVel.y * Spread();
  VNGRENADE_LEAD lead{};
  if (!vnGRENADE_Lead(self->vStart, self->vAim, vnUNIT_AttrFloat(self->pUnit, VN_ATTR_SPEED), v, w,
                      &lead)) {
    LaunchAtPoint(self);
    return;
  }
  const float t = lead.fTime;
  self->vAim = {self->vAim.x + v * t, self->vAim.y + w * t, self->vAim.z + move->vVel.z * t};
  self->vVel = {lead.fUx, lead.fUy,
                (self->vAim.z - self->vStart.z) / t + kHalfGravity * t};
  self->fPlanned = t;
  Launched(self);
}

void FireAtUnit(VNGRENADE* self, const VNWEAPON_LAUNCH* aim) {
  if (!aim) return;
  self->dwFirer = aim->dwHolderId;
  self->vAim = aim->vAim;
  const VNUNIT* target = aim->pTarget;
  if (!target || !target->pMove) {
    LaunchAtPoint(self);
    return;
  }
  self->dwTarget = target->dwId;
  LaunchAtMover(self, target->pMove);
}

void FireAtPoint(VNGRENADE* self, const SPW_VECTOR* point, SGE_PARAM holder) {
  if (!point) return;
  self->dwFirer = static_cast<uint32_t>(holder);
  self->vAim = *point;
  LaunchAtPoint(self);
}

const SPW_VECTOR* Fly(VNGRENADE* self) {
  self->fFlight += SGE_GetFrameDelta();
  const float f = self->fFlight;
  self->vPos = {self->vStart.x + f * self->vVel.x, self->vStart.y + f * self->vVel.y,
                self->vStart.z + f * (self->vVel.z - kHalfGravity * f)};
  self->fSpin += kSpin;
  if (self->pObject) {
    self->pObject->t.vPos = self->vPos;
    self->pObject->t.qRot = {std::cos(self->fSpin), 0.0f, std::sin(self->fSpin), 0.0f};
  }
  return &self->vPos;
}

void Burst(VNGRENADE* self) {
  self->bBurst = 1;
  if (self->pObject) self->pObject->fFlags |= SPW_DOBJ_HIDDEN;
  const SPW_VECTOR flash{self->vPos.x, self->vPos.y, self->vPos.z + kModelRaise};
  vnPROJECTILE_Sprite(vnEFFECT_GetClass(kBurstClass), flash, kBurst);
  vnPROJECTILE_Blast(self->pUnit, {self->vPos, kHitRaise, 0.0f, -1, self->dwFirer});
}

void Update(VNGRENADE* self) {
  if (self->bBurst) return;
  const SPW_VECTOR d = SPW_VSub(self->vPos, self->vAim);
  const bool nearAim = d.x * d.x + d.y * d.y + d.z * d.z <= kNearAimSq;
  if (!nearAim && self->fFlight <= self->fPlanned &&
      !vnUNIT_IsSegmentBlocked(&self->vPos, &self->vDir, kRayLength)) {
    return;
  }
  Burst(self);
}

void AfterMove(VNGRENADE* self) {
  if (!self->bBurst || self->bRemovalPosted) return;
  vnPROJECTILE_PostRemoval(self->pUnit, &self->bRemovalPosted);
  vnPROJECTILE_Sound(kBurstSounds + PLAT_Rand() % kBurstSoundCount, self->vPos);
}

// The manager's frame in one message: the burst test, the move along the arc (filed again in the
// manager's grid) and the after-move, in the order and under the flags the walk asks them by;
// 1 so that the walk asks nothing more. A grenade has no children for the walk to visit. Three
// messages a grenade a frame were most of what the walk cost.
SGE_RESULT Step(VNGRENADE* self, VNUNITMAN* manager) {
  VNUNIT* unit = self->pUnit;
  const uint32_t id = unit->dwId;
  Update(self);
  if (unit->nType == VN_UNIT_TYPE_FREE || unit->dwId != id) return 1;
  if (unit->dwFlags & VNUNIT_F_POSITION) {
    unit->vPos = *Fly(self);
    if (manager->pGrid) vnGrid_UpdateUnit(manager->pGrid, unit);
  }
  if (unit->dwFlags & VNUNIT_F_FRAME_EXTRA) AfterMove(self);
  return 1;
}

void End(VNGRENADE* self) {
  vnUNIT_DestroyObjects(self->pUnit);
  self->pObject = nullptr;
}

SGE_RESULT Answer(VNGRENADE* self, SGE_TASK*, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (!self->pUnit) return 0;
  switch (msg) {
    case SGM_UNIT_UPDATE:
      // From the manager's walk p1 is the manager; sent otherwise it is the burst test alone.
      if (auto* manager = SGE_ParamPtr<VNUNITMAN>(p1)) return Step(self, manager);
      Update(self);
      return 0;
    case SGM_UNIT_FRAME_POSITION: return SGE_PtrResult(Fly(self));
    case SGM_UNIT_FRAME_EXTRA: AfterMove(self); return 0;
    case SGM_UNIT_GET_OBJECT: return SGE_PtrResult(ObjectOf(self->pUnit));
    case SGM_WEAPON_FIRE: FireAtUnit(self, SGE_ParamPtr<const VNWEAPON_LAUNCH>(p1)); return 0;
    case SGM_WEAPON_FIRE_AT_POINT: FireAtPoint(self, SGE_ParamPtr<const SPW_VECTOR>(p1), p2); return 0;
    default: return 0;
  }
}

}  // namespace

bool vnGRENADE_Lead(const SPW_VECTOR& start, const SPW_VECTOR& aim, float speed, float v, float w,
                    VNGRENADE_LEAD* out) {
  const float dx = start.x - aim.x;
  const float dy = start.y - aim.y;
  if (!out || dx == 0.0f || dy == 0.0f) return false;
  const float k = dy / dx;
  float ux = 0.0f, tx = 0.0f, uy = 0.0f, ty = 0.0f;
  if (!Component(k, v, w, speed, dx, &ux, &tx) || !Component(1.0f / k, w, v, speed, dy, &uy, &ty))
    return false;
  *out = {ux, uy, tx};
  return true;
}

SGE_RESULT vnGRENADE_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2) {
  return vnUNIT_ClassHandler<VNGRENADE, Create, End, Answer>(task, data, msg, p1, p2);
}
