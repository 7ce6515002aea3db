// The mine class.
#include "effects/weapons/mine.h"

#include <cmath>
#include <cstring>

#include "effects/weapons/grenade.h"
#include "effects/weapons/projectile.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "engine/sprite/sprite.h"
#include "platform/random.h"
#include "world/mission/effecttexture.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

// 30 units a second across the ground, under half the grenade's gravity; a throw that covers
// no ground (straight down) still takes a moment.
constexpr float kSecondsPerUnit = 0.033333335f, kHalfGravity = 2.4f, kMinFlight = 0.01f;
// The fuse burns 100 ms and a random part of a second once the thrower detonates; while it
// waits, the mine blinks every 2 s.
constexpr int32_t kFuseMs = 100, kFuseSpreadMs = 1000;
constexpr float kBlinkSeconds = 2.0f;
constexpr float kModelRaise = 0.45f, kBlinkRaise = 0.25f;
constexpr uint32_t kIncludeCreatures = 0x20000;
constexpr int32_t kLandSound = 706;
constexpr int32_t kBurstSounds = 694, kBurstSoundCount = 3;  // one of the three at random
constexpr VNPROJECTILE_SPRITE kBurst{
    .fWidth = 4.0f, .fHeight = 4.0f, .dwFlags = VNPROJECTILE_SPRITE_COLOURED};
constexpr VNPROJECTILE_SPRITE kBlink{
    .fWidth = 0.25f, .fHeight = 0.25f, .dwFlags = VNPROJECTILE_SPRITE_COLOURED};

struct SETDEF {
  const char* pszTexture;
  uint32_t dwId;
  SPW_UV end;
  float fFrames;
};
constexpr SETDEF kBurstSet{"sprites/effects/airexplode.ppm", VNMINE_BURST_SET, {1.0f, 1.0f}, 16.0f};
constexpr SETDEF kBlinkSet{"sprites/effects/AirExplosionRed.ppm", VNMINE_BLINK_SET, {0.25f, 0.25f}, 8.0f};

SPW_SPRITESET* MakeSet(const SETDEF& d) {
  const SPW_UV start{0.0f, 0.0f};
  const SPW_UV quarter{0.25f, 0.25f};
  return SPW_CreateSpriteSet(vnMISSCONT_GetEffectTextureID(d.pszTexture), d.dwId, &start, &d.end,
                             &quarter, &quarter, d.fFrames);
}

void Create(VNMINE* self, VNUNIT* unit, const VNUNIT_CREATE* c) {
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->pUnit = unit;
  if (!unit) return;
  if (c) unit->vPos = c->vPos;
  self->vPos = unit->vPos;
  self->vStart = unit->vPos;
  const SPW_VECTOR& at = unit->vPos;
  const SPW_TRANSFORM place{{at.x, at.y, at.z + kModelRaise}, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  vnUNIT_CreateObject(unit, VNGRENADE_MODEL, vnUNIT_AttrFloat(unit, VN_ATTR_RADIUS), &place);
  self->pObject = vnUNIT_FirstObject(unit);
  self->pBurstSet = MakeSet(kBurstSet);
  self->pBlinkSet = MakeSet(kBlinkSet);
  unit->dwIncludeMask |= kIncludeCreatures;
}

// Every mine makes its own two sets under the same ids: they go by pointer, so that the other
// mines' sets and sprites stay. The burst is made in the frame the mine goes: its set stays
// until the burst has played.
void End(VNMINE* self) {
  if (self->pFuse) SGE_KillTimer(self->pFuse);
  self->pFuse = nullptr;
  vnUNIT_DestroyObjects(self->pUnit);
  self->pObject = nullptr;
  SPW_ReleaseSpriteSet(self->pBurstSet);
  SPW_FreeSpriteSet(self->pBlinkSet);
  self->pBurstSet = nullptr;
  self->pBlinkSet = nullptr;
}

void Throw(VNMINE* self, const SPW_VECTOR* land, SGE_PARAM thrower) {
  if (!land) return;
  self->fFlight = 0.0f;
  self->bLanded = 0;
  self->vStart = self->pUnit->vPos;
  self->vPos = self->vStart;
  const SPW_VECTOR d = SPW_VSub(*land, self->vStart);
  float t = std::sqrt(d.x * d.x + d.y * d.y) * kSecondsPerUnit;
  if (!(t >= kMinFlight)) t = kMinFlight;
  self->fPlanned = t;
  self->vVel = {d.x / t, d.y / t, d.z / t + kHalfGravity * t};
  self->dwFirer = static_cast<uint32_t>(thrower);
  self->pFirer = vnUNITMAN_GetUnit(self->dwFirer);
}

const SPW_VECTOR* Fly(VNMINE* self) {
  if (self->bLanded) return &self->vPos;
  self->fFlight += SGE_GetFrameTime();
  // It lands on its point, not a frame's flight beyond: after a short throw (straight down
  // takes the least flight time) that frame would carry it far under the ground.
  const float f = self->fFlight < self->fPlanned ? self->fFlight : self->fPlanned;
  self->vPos = {self->vStart.x + f * self->vVel.x, self->vStart.y + f * self->vVel.y,
                self->vStart.z + f * (self->vVel.z - kHalfGravity * f)};
  if (self->pObject) self->pObject->t.vPos = self->vPos;
  return &self->vPos;
}

void Detonate(VNMINE* self, SGE_TASK* task, SGE_PARAM unitId) {
  if (self->bArmed || static_cast<uint32_t>(unitId) != self->dwFirer) return;
  const auto ms = static_cast<uint32_t>(kFuseMs + PLAT_Rand() % kFuseSpreadMs);
  self->pFuse = SGE_AddTimer(task, ms, nullptr, 0);
  self->bArmed = 1;
}

// The units within the radius of the mine, other mines aside; the count hit.
int32_t BlastWithin(VNMINE* self, float radius) {
  return vnPROJECTILE_Blast(self->pUnit, {self->pUnit->vPos, 0.0f, radius,
                                          VN_UNIT_TYPE_PROJECTILE_MINE_0, self->dwFirer});
}

void Blink(VNMINE* self) {
  self->fBlink += SGE_GetFrameTime();
  if (self->fBlink <= kBlinkSeconds) return;
  self->fBlink = 0.0f;
  const SPW_VECTOR& p = self->pUnit->vPos;
  vnPROJECTILE_Sprite(self->pBlinkSet, {p.x, p.y, p.z + kBlinkRaise}, kBlink);
}

// 1 once the mine has gone off.
int32_t Update(VNMINE* self) {
  if (self->bRemovalPosted) return 1;
  if (!self->bLanded) {
    if (self->fFlight > self->fPlanned) {
      self->bLanded = 1;
      vnPROJECTILE_Sound(kLandSound, self->pUnit->vPos);
    }
    return 0;
  }
  const float range = vnUNIT_AttrFloat(self->pUnit, VN_ATTR_RANGE);
  const int32_t hits = BlastWithin(self, 0.5f * range);
  if (!hits && !self->bFused) {
    Blink(self);
    return 0;
  }
  // Fused with nobody near, it blows with four times the trigger radius.
  if (!hits) BlastWithin(self, 2.0f * range);
  vnPROJECTILE_PostRemoval(self->pUnit, &self->bRemovalPosted);
  const SPW_VECTOR at = self->pUnit->vPos;
  vnPROJECTILE_Sprite(self->pBurstSet, at, kBurst);
  vnPROJECTILE_Sound(kBurstSounds + PLAT_Rand() % kBurstSoundCount, at);
  return 1;
}

SGE_RESULT Answer(VNMINE* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (!self->pUnit) return 0;
  switch (msg) {
    case SGM_TASK_TIMER:
      if (SGE_ParamPtr<SGE_TIMER>(p1) != self->pFuse) return 0;
      self->pFuse = nullptr;
      self->bFused = 1;
      return 0;
    case SGM_UNIT_UPDATE: return Update(self);
    case SGM_UNIT_FRAME_POSITION: return SGE_PtrResult(Fly(self));
    case SGM_UNIT_GET_OBJECT: return SGE_PtrResult(vnUNIT_FirstObject(self->pUnit));
    case SGM_MINE_THROW: Throw(self, SGE_ParamPtr<const SPW_VECTOR>(p1), p2); return 0;
    case SGM_MINE_DETONATE: Detonate(self, task, p1); return 0;
    case SGM_MINE_GET_THROWER: return self->dwFirer;
    default: return 0;
  }
}

}  // namespace

SGE_RESULT vnMINE_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                          SGE_PARAM p2) {
  return vnUNIT_ClassHandler<VNMINE, Create, End, Answer>(task, data, msg, p1, p2);
}
