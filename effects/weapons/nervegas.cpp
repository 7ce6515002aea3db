// The nerve gas class.
#include "effects/weapons/nervegas.h"

#include <cmath>
#include <cstring>

#include "creatures/bughole.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/object/object.h"
#include "shell/sound/sound.h"
#include "world/combat/combat.h"
#include "world/grid/grid.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

// Pool size for every shockwave call in this class.
constexpr int32_t kShockwaves = 1;
// The canister leaves from above its holder's head and crosses 15 units a second; a hole
// straight below still takes the shortest flight.
constexpr float kThrowRaise = 2.1f;
// Flight time is horizontal distance over kSpeed, floored at kMinFlight: a hole 30 units away
// takes 2 s, one straight below 0.05 s.
constexpr float kSpeed = 15.0f;
constexpr float kMinFlight = 0.05f;
constexpr float kGasSeconds = 600.0f;
constexpr int32_t kGasSound = 697;
// Who the gas reaches: creatures and what can be seen, never soldiers, weapons or projectiles.
constexpr uint32_t kInclude = 0x420000;
constexpr uint32_t kExclude = 0x14088;

// Height follows s.z + v.z·t − 10·t², so the effective gravity is 20.
constexpr float kHalfGravity = 10.0f;
constexpr float kCanisterRaise = 0.45f;

// The gas: an endless column of smoke over the hole (no sphere, ring or pieces).
constexpr float kGasScale = 3.0f;
constexpr float kGasRate = 2.0f;
constexpr int32_t kGasPass = 3;
constexpr float kEndless = -1.0f;

// Also sets nState back to READY, so a canister whose hole vanished mid-flight can be thrown
// again.
void Reset(VNNERVEGAS* self) {
  self->nState = VNNERVEGAS_READY;
  self->fGasTimer = kGasSeconds;
}

// Zeroing first leaves every pointer null before the early return; with no unit there is no pool
// or model, and Answer and End then do nothing.
void Create(VNNERVEGAS* self, VNUNIT* unit, const VNUNIT_CREATE*) {
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->pUnit = unit;
  self->nModel = -1;
  self->bEndless = 1;
  Reset(self);
  if (!unit) return;
  vnShockwave_CreatePool(&self->pPool, kShockwaves);
  // A failed load leaves nModel at -1, so Throw places no canister.
  if (!SPW_LoadObject(VNNERVEGAS_MODEL, nullptr, &self->nModel, 1.0f)) self->nModel = -1;
}

// Destroys every object placed on the unit, not only the canister.
void RemoveCanister(VNNERVEGAS* self) {
  vnUNIT_DestroyObjects(self->pUnit);
  self->pCanister = nullptr;
}

void End(VNNERVEGAS* self) {
  if (!self->pUnit) return;
  vnShockwave_FreePool(&self->pPool, kShockwaves);
  RemoveCanister(self);
}

// A ballistic arc from above the holder's head to the hole under half-gravity 10.
int32_t Throw(VNNERVEGAS* self, uint32_t holeId) {
  const VNUNIT* holder = vnWEAPON_GetHolder(self->pUnit);
  const VNUNIT* hole = vnUNITMAN_GetUnit(holeId);
  // Refuses with 0 once SPENT, with no holder, or when the id is not a live bug hole.
  if (self->nState == VNNERVEGAS_SPENT || !holder || !hole || hole->nType != VN_UNIT_TYPE_PE_BUGHOLE)
    return 0;
  self->nState = VNNERVEGAS_FLYING;
  self->bEndless = 1;
  self->dwHole = holeId;
  self->vStart = {holder->vPos.x, holder->vPos.y, holder->vPos.z + kThrowRaise};
  self->pUnit->vPos = self->vStart;
  const float dx = hole->vPos.x - self->vStart.x, dy = hole->vPos.y - self->vStart.y;
  const float dz = hole->vPos.z - self->vStart.z;
  const float t = std::fmax(std::sqrt(dx * dx + dy * dy) / kSpeed, kMinFlight);
  self->fFlight = t;
  self->fFlown = 0.0f;
  // The extra kHalfGravity·t in z cancels the fall so the arc ends at the hole: at dz = −2.1 and t
  // = 2, v.z = −1.05 + 20 = 18.95.
  self->vVelocity = {dx / t, dy / t, dz / t + kHalfGravity * t};
  RemoveCanister(self);
  const SPW_TRANSFORM at{{hole->vPos.x, hole->vPos.y, self->vStart.z + kCanisterRaise},
                         {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  // Placed over the hole, but Fly moves it to the unit's position on each frame.
  if (self->nModel >= 0) self->pCanister = vnUNIT_PlaceObject(self->pUnit, self->nModel, &at);
  return 1;
}

void StartGas(VNNERVEGAS* self, SGE_TASK* task, VNUNIT* hole) {
  RemoveCanister(self);
  const VNSHOCKWAVE_REQUEST gas{.pOwner = task,
                                .dwPass = kGasPass,
                                .fSphereSize = kGasScale,
                                .fRingSize = kGasScale,
                                .fPieceSize = kGasRate,
                                .dwFlags = VNSHOCKWAVE_F_SMOKE,
                                .fSmokeSize = kGasScale,
                                .dwSmokeKind = VNSHOCKWAVE_SMOKE_GREEN,
                                .fDuration = kEndless,
                                .vPos = hole->vPos};
  vnShockwave_Start(self->pPool, &gas, kShockwaves);
  // The hole is told to deactivate and then close, and only when it has a controller.
  if (hole->pController) {
    SGE_Send(hole->pController, SGM_BUGHOLE_DEACTIVATE, 0, 0);
    SGE_Send(hole->pController, SGM_BUGHOLE_CLOSE, 0, 0);
  }
  vnSOUND_PlayEffect(kGasSound, &hole->vPos.x);
  self->nState = VNNERVEGAS_GASSING;
}

void Fly(VNNERVEGAS* self, SGE_TASK* task) {
  VNUNIT* hole = vnUNITMAN_GetUnit(self->dwHole);
  // A hole gone mid-flight drops the canister and returns to READY, not SPENT.
  if (!hole) {
    RemoveCanister(self);
    Reset(self);
    return;
  }
  // Tested before time advances, so gassing starts a frame after fFlown passes fFlight: with
  // fFlight 2 and 0.5 s frames, positions are drawn up to t = 2.5 first.
  if (self->fFlown > self->fFlight) {
    StartGas(self, task, hole);
    return;
  }
  // t is the total time since the throw, not the frame's step.
  const float t = self->fFlown += SGE_GetFrameTime();
  const SPW_VECTOR& s = self->vStart;
  const SPW_VECTOR& v = self->vVelocity;
  self->pUnit->vPos = {s.x + v.x * t, s.y + v.y * t, s.z + t * (v.z - kHalfGravity * t)};
  if (self->pCanister) self->pCanister->t.vPos = self->pUnit->vPos;
}

int32_t Poison(void* data, VNUNIT* unit, void*) {
  const SPW_VECTOR push{0.0f, 0.0f, 1.0f};
  // The gas unit, passed as the query's data, is the source; each unit gets distance 0 and an
  // upward push.
  vnInflictDamage(static_cast<VNUNIT*>(data), unit, 0.0f, &unit->vPos, &push, nullptr);
  return 1;
}

void Gas(VNNERVEGAS* self) {
  // Once the hole is gone the column stops and the state becomes SPENT, which blocks every later
  // throw; Reset's READY is overwritten.
  if (!vnUNITMAN_GetUnit(self->dwHole)) {
    Reset(self);
    vnShockwave_StopPool(self->pPool, kShockwaves);
    self->nState = VNNERVEGAS_SPENT;
    return;
  }
  vnShockwave_UpdatePool(self->pPool, kShockwaves);
  const VNUNITMAN* manager = vnUNITMAN_Get();
  if (manager && manager->pGrid)
    vnGrid_QueryRadius(Poison, nullptr, manager->pGrid, self->pUnit, &self->pUnit->vPos,
                       vnUNIT_AttrFloat(self->pUnit, VN_ATTR_RANGE), kInclude, kExclude);
}

void Update(VNNERVEGAS* self, SGE_TASK* task) {
  switch (self->nState) {
    case VNNERVEGAS_FLYING: Fly(self, task); return;
    case VNNERVEGAS_GASSING: Gas(self); return;
    default: return;
  }
}

SGE_RESULT Answer(VNNERVEGAS* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM) {
  if (!self->pUnit) return 0;
  switch (msg) {
    case SGM_UNIT_UPDATE: Update(self, task); return 0;
    case SGM_UNIT_GET_OBJECT: return SGE_PtrResult(self->pCanister);
    case SGM_WEAPON_FIRE: return Throw(self, static_cast<uint32_t>(p1));
    // Alternate fire answers 1 while flying, gassing or spent, 0 only when ready.
    case SGM_WEAPON_FIRE_ALTERNATE: return self->nState != VNNERVEGAS_READY ? 1 : 0;
    default: return 0;
  }
}

}  // namespace

SGE_RESULT vnNERVEGAS_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2) {
  return vnUNIT_ClassHandler<VNNERVEGAS, Create, End, Answer>(task, data, msg, p1, p2);
}

int32_t vnWEAPON_RegisterNerveGas() { return vnUNITMAN_RegisterClass(VNNERVEGAS_CLASSROW); }
