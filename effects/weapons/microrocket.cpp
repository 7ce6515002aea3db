// The micro-rocket salvo class.
#include "effects/weapons/microrocket.h"

#include <cstring>

#include "effects/services/airexplode.h"
#include "effects/services/effectclass.h"
#include "effects/services/smoketrail.h"
#include "effects/weapons/airsupport.h"
#include "engine/collide/collide.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "engine/terrain/terrain.h"
#include "platform/random.h"
#include "shell/sound/sound.h"
#include "world/mission/misscont.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"
#include "world/weapon/weapon.h"

namespace {

// Units a second the salvo covers from its first launch point to the target.
constexpr float kSpeed = 70.0f;

// The unit's contact list also holds creatures.
constexpr uint32_t kIncludeCreatures = 0x20000;
// When fT passes 1 it is set to 1.05. CurvePoint then lands a little beyond the target, and Fly's
// test fT > 1 triggers the final burst.
constexpr float kLateParameter = 1.05f;  // once the curve's end has passed
// Length of the ray Hits casts from the old position; it stays the same however far a rocket moved
// that frame.
constexpr float kRayLength = 3.0f;
constexpr int32_t kLaunchSound = 739;
// Burst adds 0 to 2 to this id; FinalBurst adds 0 or 1 to the next.
constexpr int32_t kBurstSounds = 740;       // three from here
constexpr int32_t kFinalBurstSounds = 741;  // two from here

// The rocket's sprite.
constexpr int32_t kRocketClass = 18;
// Used for both the width and the height of the rocket sprite.
constexpr float kRocketHalfSize = 0.1f;
constexpr uint32_t kRocketFlags = 0x100ac8;

// Its trail.
constexpr float kTrailStep = 0.2f;
// Just under the 0.2 step, so the first trail point is added after 0.01 s of frame delta.
constexpr float kTrailFirstTimer = 0.19f;
constexpr VNAIRSUPPORT_TRAIL kTrail{0.05f, 0.15f, 25, 0.4f, 0.5f, 3, 3,
                                    VNSMOKETRAIL_F_SOFT_NEAR | VNSMOKETRAIL_F_TEXTURED |
                                        VNSMOKETRAIL_F_HERMITE | VNSMOKETRAIL_F_POINT_FADE |
                                        VNSMOKETRAIL_F_WHOLE_SEGMENTS | VNSMOKETRAIL_F_RING_SIDES |
                                        VNSMOKETRAIL_F_SIDES};
// Pins the combined trail flags to the value the trail expects.
static_assert(kTrail.dwFlags == 0xc0ec);

// A random fraction in hundredths: Percent(20) gives 0.00 to 0.19.
float Percent(int32_t n) { return static_cast<float>(PLAT_Rand() % n) * 0.01f; }
// A random offset from -100/30 to 99/30, about -3.33 to 3.30.
float Sway() { return static_cast<float>(PLAT_Rand() % 200 - 100) / 30.0f; }

void PlayAt(int32_t id, const SPW_VECTOR& at) {
  const float pos[3] = {at.x, at.y, at.z};
  vnSOUND_PlayEffect(id, pos);
}

// dwSide 1 picks launch point B; 0 picks launch point A.
const SPW_VECTOR& LaunchPoint(const VNMICROROCKET* self, int32_t k) {
  return self->dwSide[k] ? self->vLaunchB : self->vLaunchA;
}

void Create(VNMICROROCKET* self, VNUNIT* unit, const VNUNIT_CREATE* create) {
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->pUnit = unit;
  self->fTrailTimer = kTrailFirstTimer;
  self->bFirstTrail = 1;
  const int32_t n = create ? create->nVariant : 0;
  // The variant is clamped into 1..VNMICROROCKET_MAX: 0 or no create record gives one rocket.
  self->dwRockets = n < 1 ? 1 : (n > VNMICROROCKET_MAX ? VNMICROROCKET_MAX : n);
  if (unit) unit->dwIncludeMask |= kIncludeCreatures;
}

// The rocket's sprite rides on its position.
int32_t Follow(SPW_SPRITE* sprite, void* user) {
  const auto* at = static_cast<const SPW_VECTOR*>(user);
  sprite->place.x = at->x;
  sprite->place.y = at->y;
  sprite->place.z = at->z;
  return 1;
}

bool InScene(const SPW_SPRITE* sprite) { return SPW_SpriteInScene(vnMISSCONT_GetScene(), sprite); }

// The sprite may have gone already with its effect class.
void DropSprite(VNMICROROCKET* self, int32_t k) {
  if (InScene(self->pSprite[k])) {
    SPW_SetSpriteUserData(self->pSprite[k], nullptr, nullptr);
    SPW_DestroySprite(self->pSprite[k]);
  }
  self->pSprite[k] = nullptr;
}

void Launch(VNMICROROCKET* self, int32_t k, int32_t split) {
  // In a split salvo, rockets past half the count start from B: with 6 rockets, k 4 and 5 do, and
  // k 0 to 3 start from A.
  self->dwSide[k] = split && k > self->dwRockets / 2 ? 1 : 0;
  const SPW_VECTOR p = LaunchPoint(self, k);
  self->vRocket[k] = p;
  self->bFlying[k] = 1;
  const SPW_VECTOR d = SPW_VSub(self->vTarget, p);
  // The first control point lies 1 to 20 percent of the way toward the target.
  self->vCtrl1[k] = SPW_VAdd(p, SPW_VScale(d, 0.01f + Percent(20)));
  const float f = 0.2f + Percent(80);
  // m runs from -0.6 to -1.39 and c is never negative. The sway's z part therefore pulls the
  // second control point down: c = 3 with m = -1 lowers it by 3.
  const float m = -(0.6f + Percent(80));
  const float a = Sway();
  const float b = Sway();
  const float c = static_cast<float>(PLAT_Rand() % 200) / 30.0f;
  self->vCtrl2[k] = SPW_VAdd(SPW_VAdd(p, SPW_VScale(d, f)), SPW_VScale({a, b, c}, m));
  self->pTrail[k] = vnAIRSUPPORT_StartTrail(kTrail, p, {});
  const SPW_SPRITEPLACE place{p.x, p.y, p.z, 0.0f, {0.0f, 0.0f}, 1.0f};
  const uint32_t white = SPW_SPRITE_WHITE;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  SPW_SPRITESET* set = vnEFFECT_GetClass(kRocketClass);
  // No sprite is made without a scene or a sprite set; the rocket still flies and bursts without
  // one.
  self->pSprite[k] = scene && set ? SPW_CreateSprite(scene, set, &place, kRocketHalfSize, kRocketHalfSize,
                                                     1.0f, &white, kRocketFlags)
                                  : nullptr;
  // The sprite is handed the address of vRocket[k] inside this instance, which is why DropSprite
  // clears the callback before the instance can go.
  if (self->pSprite[k]) SPW_SetSpriteUserData(self->pSprite[k], Follow, &self->vRocket[k]);
}

// One round of the launcher's, or of what its holder supplies, is spent on the salvo.
void SpendRound(VNMICROROCKET* self, SGE_TASK* task) {
  // The launcher's own first round is spent, or else the one the holder's task supplies. With
  // neither, the salvo flies anyway.
  VNUNIT* round = vnWEAPON_FirstRound(self->pUnit);
  if (!round) round = SGE_Ask<VNUNIT>(task, SGM_WEAPON_LOAD_ROUND, 0, 0);
  if (!round) return;
  SGE_ListUnlink(&round->link);
  vnUNITMAN_DestroyUnit(round);
}

SGE_RESULT Fire(VNMICROROCKET* self, SGE_TASK* task, const VNMICROROCKET_SALVO* salvo) {
  if (!salvo) return 0;
  self->dwCredit = salvo->dwCredit;
  self->vTarget = salvo->vTarget;
  self->vLaunchA = salvo->vLaunchA;
  self->vLaunchB = salvo->vLaunchB;
  self->fT = 0.0f;
  const SPW_VECTOR d = SPW_VSub(self->vTarget, self->vLaunchA);
  // Flight time comes from the distance to launch point A: at 70 units a second, a target 140 away
  // gives 2 s and fRate 0.5. Every rocket shares fT, so all of them arrive together.
  const float seconds = SPW_VLength(d) / kSpeed;
  self->fRate = seconds > 0.0f ? 1.0f / seconds : VNMICROROCKET_INSTANT_RATE;
  // dwRockets is still the full count here, and Launch uses it to split the salvo between sides.
  for (int32_t k = 0; k < self->dwRockets; ++k) Launch(self, k, salvo->bSplit);
  SpendRound(self, task);
  PlayAt(kLaunchSound, self->vLaunchA);
  return VNWEAPON_FIRED;
}

SPW_VECTOR CurvePoint(const VNMICROROCKET* self, int32_t k) {
  const float t = self->fT;
  const float u = 1.0f - t;
  // A cubic Bezier from the rocket's launch point through its two control points to the target: fT
  // 0 gives the launch point and fT 1 the target.
  SPW_VECTOR p = SPW_VScale(LaunchPoint(self, k), u * u * u);
  p = SPW_VAdd(p, SPW_VScale(self->vCtrl1[k], 3.0f * u * u * t));
  p = SPW_VAdd(p, SPW_VScale(self->vCtrl2[k], 3.0f * u * t * t));
  return SPW_VAdd(p, SPW_VScale(self->vTarget, t * t * t));
}

// The ground above the new position, or something in the scene just ahead of the old one.
bool Hits(const SPW_VECTOR& from, const SPW_VECTOR& to) {
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene) return false;
  SPW_VECTOR ground = to;
  // Terrain above the new position counts as a hit. Otherwise a fixed-length ray is cast along the
  // step, and a step of zero length never hits.
  if (SPW_GetTerrainHeight(scene, &ground) && ground.z > to.z) return true;
  SPW_VECTOR dir = SPW_VSub(to, from);
  if (!(SPW_VecNormalise(&dir) > 0.0f)) return false;
  SPW_VECTOR hit{};
  float best = kRayLength * kRayLength;
  return SPW_CollideQuery(scene, &from, &dir, kRayLength, &hit, &best) != nullptr;
}

void Flash(const SPW_VECTOR& at) {
  const VNAIREXPLODE_REQUEST r{.dwFlags = VNAIREXPLODE_F_PUFFS,
                               .dwTextureMask = 45,
                               .nPuffs = 3,
                               .fSize = 3.0f,
                               .fInterval = 0.09f,
                               .fDuration = 0.2f,
                               .fScatter = 3.0f,
                               .vPos = at};
  vnAIRSUPPORT_Flash(r);
}

void Burst(VNMICROROCKET* self, int32_t k) {
  const SPW_VECTOR at = self->vRocket[k];
  self->bFlying[k] = 0;
  DropSprite(self, k);
  // The last rocket to burst early marks the salvo done, which stops Fly's loop and lets Remove
  // post the unit's destruction.
  if (--self->dwRockets <= 0) self->bDone = 1;
  Flash(at);
  PlayAt(kBurstSounds + PLAT_Rand() % 3, at);
  // Around the burst itself: an early rocket hurts what it hit, not what stands at the target.
  vnAIRSUPPORT_Burst(self->pUnit, at, self->dwCredit, 1);
}

// The rockets still flying burst at the target together, each counted in the damage.
void FinalBurst(VNMICROROCKET* self) {
  // The count is read before it is zeroed, so the damage counts every rocket still flying.
  const int32_t count = self->dwRockets;
  self->bDone = 1;
  self->dwRockets = 0;
  // All slots are scanned, because early bursts leave gaps in bFlying.
  for (int32_t k = 0; k < VNMICROROCKET_MAX; ++k) {
    if (!self->bFlying[k]) continue;
    self->bFlying[k] = 0;
    DropSprite(self, k);
    Flash(self->vRocket[k]);
  }
  PlayAt(kFinalBurstSounds + PLAT_Rand() % 2, self->vTarget);
  vnAIRSUPPORT_Burst(self->pUnit, self->vTarget, self->dwCredit, count);
}

void Fly(VNMICROROCKET* self) {
  if (self->bDone) return;
  // fT advances by frame time times fRate.
  self->fT += SGE_GetFrameTime() * self->fRate;
  if (self->fT > 1.0f) self->fT = kLateParameter;
  for (int32_t k = 0; k < VNMICROROCKET_MAX && !self->bDone; ++k) {
    if (!self->bFlying[k]) continue;
    const SPW_VECTOR from = self->vRocket[k];
    self->vRocket[k] = CurvePoint(self, k);
    if (Hits(from, self->vRocket[k])) Burst(self, k);
  }
  // Skipped when every rocket has already burst early.
  if (self->fT > 1.0f && self->dwRockets > 0) FinalBurst(self);
}

void Remove(VNMICROROCKET* self) {
  // Runs once, only after the salvo is done; bRemoved keeps the destroy message from being posted
  // twice.
  if (!self->bDone || self->bRemoved) return;
  self->bRemoved = 1;
  if (SGE_TASK* manager = vnUNITMAN_GetTask())
    SGE_Post(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(self->pUnit), 0);
}

void Trails(VNMICROROCKET* self) {
  // On the first call the previous positions are copied, so the first direction along the trail is
  // zero.
  if (self->bFirstTrail) {
    std::memcpy(self->vRocketPrev, self->vRocket, sizeof self->vRocket);
    self->bFirstTrail = 0;
  }
  self->fTrailTimer += SGE_GetFrameDelta();
  const bool add = self->fTrailTimer >= kTrailStep;
  if (add) self->fTrailTimer -= kTrailStep;
  for (int32_t k = 0; k < VNMICROROCKET_MAX; ++k) {
    if (!self->bFlying[k] || !self->pTrail[k]) continue;
    const SPW_VECTOR along = SPW_VSub(self->vRocket[k], self->vRocketPrev[k]);
    // Every 0.2 s of frame delta a new trail point is added; in between, only the trail's head
    // follows the rocket.
    if (add)
      vnSmokeTrail_AddPoint(self->pTrail[k], &self->vRocket[k], &along);
    else
      vnAIRSUPPORT_MoveTrailHead(self->pTrail[k], self->vRocket[k], along);
  }
  // Updated for every slot, so the next direction covers one frame's movement.
  std::memcpy(self->vRocketPrev, self->vRocket, sizeof self->vRocket);
}

SGE_RESULT Step(VNMICROROCKET* self) {
  VNUNIT* unit = self->pUnit;
  if (!unit->pMover) return 0;
  SGE_Send(unit->pMover, SGM_MOVER_STEP, 0, 0);
  // After the mover steps, the address of its position is returned, or 0 when there is no move
  // record.
  return unit->pMove ? SGE_PtrResult(&unit->pMove->vPos) : 0;
}

void End(VNMICROROCKET* self) {
  // Clears every sprite callback before the instance and its vRocket slots go.
  for (int32_t k = 0; k < VNMICROROCKET_MAX; ++k) DropSprite(self, k);
  if (self->pUnit) vnUNIT_DestroyObjects(self->pUnit);
}

SGE_RESULT Answer(VNMICROROCKET* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM) {
  if (!self->pUnit) return 0;
  switch (msg) {
    case SGM_WEAPON_FIRE: return Fire(self, task, SGE_ParamPtr<const VNMICROROCKET_SALVO>(p1));
    case SGM_UNIT_UPDATE:
      Fly(self);
      // Run after Fly, so a salvo that finishes during this update is posted for destruction in
      // the same update.
      Remove(self);
      return 0;
    case SGM_UNIT_FRAME_EXTRA: Trails(self); return 0;
    case SGM_UNIT_FRAME_POSITION: return Step(self);
    case SGM_UNIT_GET_OBJECT: return SGE_PtrResult(vnUNIT_FirstObject(self->pUnit));
    case SGM_WEAPON_LOAD_ROUND: return SGE_PtrResult(vnWEAPON_LoadRound(self->pUnit));
    default: return 0;
  }
}

}  // namespace

SGE_RESULT vnMICROROCKET_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                 SGE_PARAM p2) {
  return vnUNIT_ClassHandler<VNMICROROCKET, Create, End, Answer>(task, data, msg, p1, p2);
}

int32_t vnWEAPON_RegisterMicroRockets() { return vnUNITMAN_RegisterClass(VNMICROROCKET_CLASSROW); }
