// The spit globule: its arc, droplets, burst and splash.
#include "effects/bugweapons/bugspit.h"

#include <bit>
#include <cstring>

#include "effects/services/effectclass.h"
#include "effects/weapons/projectile.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "engine/sprite/sprite.h"
#include "platform/random.h"
#include "world/combat/combat.h"
#include "world/grid/grid.h"
#include "world/mission/misscont.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/weapon/weapon.h"

namespace {

// Effect classes of the globule and its droplets, and of the splash.
constexpr int32_t kGlobClass = 32;
// The splash sprite comes from this class, while the globule and droplets come from kGlobClass.
constexpr int32_t kSplashClass = 26;
// Units the splash reaches (grid masks).
constexpr uint32_t kInclude = 0x400000;
constexpr uint32_t kExclude = 0x10000c8;
// A unit whose flag word has this bit sounds hit by acid as armour does.
constexpr uint32_t kArmoured = 0x4;

constexpr float kRaise = 0.3f;
constexpr float kSplashRaise = 0.45f;
constexpr float kGlobValuePerSecond = 20.0f;  // its animation value is this x the frame time
constexpr VNPROJECTILE_SPRITE kSplash{
    .fWidth = 3.0f, .fHeight = 3.0f, .afPlace = {0.0f, 0.0f, 0.0f, 50.0f}};
constexpr uint32_t kGlobFlags = 0x1008c8u;
constexpr uint32_t kDropFlags = 0x180888u;
constexpr float kDropValue = 2.0f;
constexpr float kDropShrink = 0.9375f;
// A droplet leaves with six tenths of the globule's velocity and up to four tenths of its speed
// more in each direction.
constexpr float kDropKeep = 0.6f, kDropSpread = 0.4f;
constexpr float kDropSize = 0.1f, kDropSizeSpread = 0.2f;
// Acid on armour, and on flesh.
constexpr int32_t kArmourSound = 583, kArmourSounds = 3;
constexpr int32_t kFleshSound = 587, kFleshSounds = 4;

constexpr SPW_VECTOR kUp{0.0f, 0.0f, 1.0f};

// Scales PLAT_Rand into 0 to 1.
float Rand01() { return static_cast<float>(PLAT_Rand()) / static_cast<float>(PLAT_RAND_MAX); }

// The globule and its droplets share one sprite set. The sprite sits kRaise above the point, and
// size is the full width, halved into the half-width and half-height. The result is null without a
// scene or set, and callers allow for that.
SPW_SPRITE* MakeSprite(const SPW_VECTOR& at, float size, float value, uint32_t flags, float scale) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  SPW_SPRITESET* set = vnEFFECT_GetClass(kGlobClass);
  if (!scene || !set) return nullptr;
  const SPW_SPRITEPLACE place{at.x, at.y, at.z + kRaise, 0.0f, {0.0f, 0.0f}, scale};
  return SPW_CreateSprite(scene, set, &place, 0.5f * size, 0.5f * size, value, nullptr, flags);
}

void SetDropVelocity(SPW_SPRITE* drop, const SPW_VECTOR& v) {
  drop->place.fSpare[0] = v.x;
  drop->place.fSpare[1] = v.y;
  // The vertical velocity's bits go whole into the pointer-sized user word; vnBUGSPIT_DropVelocity
  // reverses this.
  drop->pUser = reinterpret_cast<void*>(static_cast<uintptr_t>(std::bit_cast<uint32_t>(v.z)));
}

void Create(VNBUGSPIT* self, SGE_TASK* task, VNUNIT* unit, const VNUNIT_CREATE* c) {
  // Zeroing leaves bBurst, bStarted, pGlob and pLife clear, so End and Burst behave even when
  // creation stops early.
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->pUnit = unit;
  if (!unit) return;
  // Starting at 8 makes the first Drop write slot (8 + 1) % 8 = 1, then 2 up to 7, then 0.
  self->dwDrop = VNBUGSPIT_DROPS;
  // The manager places the unit after its class has made it: the launch point is the record's.
  if (c) unit->vPos = c->vPos;
  // Without a creation record the velocity is zero and the globule simply falls.
  self->vVel = c ? c->vVelocity : SPW_VECTOR{};
  self->vPrev = self->vNext = unit->vPos;
  // The animation value is the frame time times 20: a 0.05 s frame gives 1.0.
  self->pGlob = MakeSprite(unit->vPos, 1.0f, SGE_GetFrameTime() * kGlobValuePerSecond, kGlobFlags, 1.0f);
  // On the repeating timer's first tick the globule bursts where it is; bBurst makes later ticks
  // do nothing.
  self->pLife = SGE_AddTimer(task, VNBUGSPIT_LIFE_MS, nullptr, SGE_TIMER_REPEAT);
}

// Only the timer and the globule sprite are ended; droplets keep flying on their own velocities.
void End(VNBUGSPIT* self) {
  if (self->pLife) SGE_KillTimer(self->pLife);
  self->pLife = nullptr;
  vnPROJECTILE_DestroySprite(self->pGlob);
  self->pGlob = nullptr;
}

// Armoured units get sound 583 to 585, and others get 587 to 590.
void HitSound(const VNUNIT* unit) {
  const bool armour = (unit->dwFlags & kArmoured) != 0;
  const int32_t id = armour ? kArmourSound + PLAT_Rand() % kArmourSounds
                            : kFleshSound + PLAT_Rand() % kFleshSounds;
  vnPROJECTILE_Sound(id, unit->vPos);
}

// The grid radius is refined to the exact distance from the globule. A unit at the very same point
// is pushed straight up at distance 0.
int32_t Splash(void*, VNUNIT* unit, void* user) {
  auto* self = static_cast<VNBUGSPIT*>(user);
  if (unit == self->pUnit) return 1;
  SPW_VECTOR dir = SPW_VSub(unit->vPos, self->pUnit->vPos);
  float d = SPW_VecNormalise(&dir);
  if (d > vnUNIT_AttrFloat(self->pUnit, VN_ATTR_RANGE)) return 1;
  if (!(d > 0.0f)) dir = kUp, d = 0.0f;
  vnInflictDamage(self->pUnit, unit, d, &unit->vPos, &dir, nullptr);
  HitSound(unit);
  return 1;
}

void Burst(VNBUGSPIT* self, const SPW_VECTOR& at) {
  if (self->bBurst) return;
  VNUNIT* unit = self->pUnit;
  // The unit moves to the burst point before the grid query, which is centred on unit->vPos. vNext
  // makes Move answer that point.
  vnUNITMAN_SetUnitPosition(vnUNITMAN_GetTask(), unit, &at);
  self->vNext = at;
  self->bBurst = 1;
  vnPROJECTILE_DestroySprite(self->pGlob);
  self->pGlob = nullptr;
  vnPROJECTILE_Sprite(vnEFFECT_GetClass(kSplashClass), {at.x, at.y, at.z + kSplashRaise}, kSplash);
  if (VNUNITMAN* manager = vnUNITMAN_Get(); manager && manager->pGrid)
    vnGrid_QueryRadius(Splash, self, manager->pGrid, nullptr, &unit->vPos,
                       vnUNIT_AttrFloat(unit, VN_ATTR_RANGE), kInclude, kExclude);
  // The unit's removal is posted together with bRemovalPosted.
  vnPROJECTILE_PostRemoval(unit, &self->bRemovalPosted);
}

// Each droplet takes the next ring slot. Random terms only add: with vVel (10, 0, -2), its length
// is about 10.2, and b = 0.5 gives x = 10.2 * 0.5 * 0.4 + 10 * 0.6 ≈ 8.04. The same b shifts the
// droplet's start and sets its size to 0.1 + 0.2 * 0.5 = 0.2.
void Drop(VNBUGSPIT* self, const SPW_VECTOR& at) {
  self->dwDrop = (self->dwDrop + 1) % VNBUGSPIT_DROPS;
  const float b = Rand01(), c = Rand01(), d = Rand01();
  const float v = SPW_VLength(self->vVel);
  const SPW_VECTOR& u = self->vVel;
  const SPW_VECTOR vel{v * b * kDropSpread + u.x * kDropKeep, v * c * kDropSpread + u.y * kDropKeep,
                       v * d * kDropSpread + u.z * kDropKeep};
  self->vDropVel[self->dwDrop] = vel;
  SPW_SPRITE* drop = MakeSprite({at.x + b, at.y + c, at.z + d}, kDropSize + kDropSizeSpread * b,
                                kDropValue, kDropFlags, 1.0f);
  if (!drop) return;
  // The sprite is stepped by vnBUGSPIT_StepDrop; its velocity is set only after the callback is
  // attached.
  SPW_SetSpriteUserData(drop, vnBUGSPIT_StepDrop, nullptr);
  SetDropVelocity(drop, vel);
}

// Gravity updates the velocity before the step, so each frame moves by the new velocity. The trace
// runs from vPrev along the step, and a hit bursts the globule at the hit point, which is then
// what Move answers.
const SPW_VECTOR* Move(VNBUGSPIT* self) {
  VNUNIT* unit = self->pUnit;
  // A globule whose sprite could not be made flies all the same, unseen.
  if (self->bBurst) return &unit->vPos;
  const float t = SGE_GetFrameTime();
  self->fStep = t;
  self->vVel.z -= VNBUGSPIT_GRAVITY * t;
  const SPW_VECTOR step = SPW_VScale(self->vVel, t);
  const SPW_VECTOR next = SPW_VAdd(unit->vPos, step);
  SPW_VECTOR dir = step;
  const float length = SPW_VecNormalise(&dir);
  SPW_VECTOR hit{};
  // A zero-length step, as with a zero frame time, skips the trace.
  if (length > 0.0f && vnCOMBAT_TraceShot(&self->vPrev, &dir, length, &hit, nullptr, nullptr, 0, nullptr)) {
    Burst(self, hit);
    return &self->vNext;
  }
  if (self->pGlob) {
    self->pGlob->place.x = next.x;
    self->pGlob->place.y = next.y;
    self->pGlob->place.z = next.z + kRaise;
  }
  // The first move sheds no droplet; every later move sheds one.
  if (self->bStarted)
    Drop(self, next);
  else
    self->bStarted = 1;
  // next is measured from unit->vPos, not from vNext.
  self->vPrev = self->vNext = next;
  return &self->vNext;
}

SGE_RESULT Answer(VNBUGSPIT* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TASK_CREATE) {
    Create(self, task, SGE_ParamPtr<VNUNIT>(p1), SGE_ParamPtr<const VNUNIT_CREATE>(p2));
    return 0;
  }
  if (!self->pUnit) return 0;
  switch (msg) {
    case SGM_TASK_DESTROY: End(self); return 0;
    case SGM_UNIT_GET_UNIT: return SGE_PtrResult(self->pUnit);
    // The life timer bursts the globule wherever it is.
    case SGM_TASK_TIMER: Burst(self, self->pUnit->vPos); return 0;
    case SGM_UNIT_FRAME_POSITION: return SGE_PtrResult(Move(self));
    case SGM_WEAPON_GET_ROUND_TYPE: return VNWEAPON_NO_ROUND;
    default: return 0;
  }
}

}  // namespace

SPW_VECTOR vnBUGSPIT_DropVelocity(const SPW_SPRITE* drop) {
  const auto up = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(drop->pUser));
  return {drop->place.fSpare[0], drop->place.fSpare[1], std::bit_cast<float>(up)};
}

// Each frame adds 9.8 t of fall, then moves by the new velocity. The size shrinks by 15/16 per
// frame, so after 16 frames it is about 0.36 of its start.
int32_t vnBUGSPIT_StepDrop(SPW_SPRITE* drop, void*) {
  const float t = SGE_GetFrameTime();
  SPW_VECTOR v = vnBUGSPIT_DropVelocity(drop);
  v.z -= VNBUGSPIT_DROP_GRAVITY * t;
  SetDropVelocity(drop, v);
  drop->place.x += v.x * t;
  drop->place.y += v.y * t;
  drop->place.z += v.z * t;
  drop->fHalfWidth *= kDropShrink;
  drop->fHalfHeight *= kDropShrink;
  return 1;
}

SGE_RESULT vnBUGSPIT_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2) {
  return vnUNIT_ControllerHandler<VNBUGSPIT, Answer>(task, data, msg, p1, p2);
}
