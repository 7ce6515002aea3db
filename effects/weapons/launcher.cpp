// The grenade launcher class, and the shot every projectile launcher shares.
#include "effects/weapons/launcher.h"

#include <cstring>

#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "engine/object/object.h"
#include "world/unitman/unitman.h"
#include "world/weapon/weapon.h"

namespace {

// Sound id that reaches vnWEAPON_LoadRoundWithSound through the kind's nLoadSound when
// SGM_WEAPON_LOAD_ROUND arrives.
constexpr int32_t kLoadSound = 746;
// A shell bursts this near its aim point, or on anything it meets there.
constexpr float kBurstReach = 2.0f;

// Seconds between shots, from the rate attribute: a rate of 4 gives 0.25. A rate of zero or below
// gives 0, which Create stores as fSinceShot and Fire hands to the fire check as the interval.
float Interval(const VNLAUNCHER* self) {
  const float rate = vnUNIT_AttrFloat(self->pUnit, VNWEAPON_ATTR_RATE);
  return rate > 0.0f ? 1.0f / rate : 0.0f;
}

// The projectile of the loaded round, made at the holder; the shot counts even when the unit
// manager makes nothing.
VNUNIT* Launch(VNLAUNCHER* self, const VNUNIT* holder, int32_t projectileType, const SPW_VECTOR& aim) {
  // The direction runs from the weapon unit's own position to the aim, normalised to unit length,
  // while the projectile is placed at the holder's position.
  SPW_VECTOR dir = SPW_VSub(aim, self->pUnit->vPos);
  SPW_VecNormalise(&dir);
  VNUNIT_CREATE c{};
  c.nType = projectileType;
  c.dwPlayer = self->pUnit->dwPlayer;
  c.vPos = holder->vPos;
  // The projectile works its flight out from its aim; the direction only seeds it.
  c.vVelocity = dir;
  c.nBinding = 1;
  c.vDir = dir;
  VNUNIT* projectile = vnUNITMAN_CreateUnit(&c, nullptr);
  // Only a projectile with a controller is returned, because every tell function sends its
  // messages to pController. Otherwise Fire skips the telling but still resets the timer and uses
  // the round.
  return projectile && projectile->pController ? projectile : nullptr;
}

// The grenade is told its target and aim, or its aim point.
void TellGrenade(VNLAUNCHER*, VNUNIT* grenade, const VNUNIT* holder, const VNLAUNCHER_SHOT& shot) {
  // With a target, a launch record (target, holder id, aim) goes by pointer with SGM_WEAPON_FIRE.
  // Without one, the aim's address is p1 and the holder id is p2 of SGM_WEAPON_FIRE_AT_POINT.
  if (shot.pTarget) {
    VNWEAPON_LAUNCH launch{shot.pTarget, holder->dwId, shot.vAim};
    SGE_Send(grenade->pController, SGM_WEAPON_FIRE, SGE_PtrParam(&launch), 0);
  } else {
    SGE_Send(grenade->pController, SGM_WEAPON_FIRE_AT_POINT, SGE_PtrParam(&shot.vAim),
             static_cast<SGE_PARAM>(holder->dwId));
  }
}

int32_t LightHold(const VNLAUNCHER*) { return VNWEAPON_HOLD_LIGHT; }
const char* HandGrip(const VNLAUNCHER*) { return "h1"; }

// The grenade kind, field by field: minimum range, tell function, load sound, hold kind, and grip
// "h1" both alone and in a pair.
constexpr VNLAUNCHER_KIND kGrenadeLauncher{VNWEAPON_LAUNCH_MIN_RANGE, TellGrenade, kLoadSound, LightHold,
                                           HandGrip, "h1"};

// Binds the shared answers to the grenade kind for vnUNIT_ControllerHandler.
SGE_RESULT Answer(VNLAUNCHER* self, SGE_TASK*, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  return vnLAUNCHER_Answer(self, kGrenadeLauncher, msg, p1, p2);
}

}  // namespace

// Without a unit the instance stays zeroed apart from the round type, and vnLAUNCHER_Answer
// answers 0 to every later message. Starting fSinceShot at one interval lets the first shot pass
// the fire check at once.
void vnLAUNCHER_Create(VNLAUNCHER* self, VNUNIT* unit, const VNUNIT_CREATE* create) {
  std::memset(static_cast<void*>(self), 0, sizeof *self);
  self->pUnit = unit;
  self->dwRoundType = VNWEAPON_NO_ROUND;
  if (!unit) return;
  self->fSinceShot = Interval(self);
  const SPW_VECTOR at = create ? create->vPos : unit->vPos;
  self->pObject = vnWEAPON_CreateModel(unit, vnWEAPON_HandOf(unit, create), &at);
}

int32_t vnLAUNCHER_Fire(VNLAUNCHER* self, const VNLAUNCHER_SHOT& shot, VNLAUNCHER_TELLFN tell) {
  SPW_VECTOR muzzle{}, axis{};
  if (!vnWEAPON_GetMuzzle(self->pObject, &muzzle, &axis)) return VNWEAPON_CANNOT_FIRE;
  VNUNIT* holder = vnWEAPON_GetHolder(self->pUnit);
  if (!holder) return VNWEAPON_CANNOT_FIRE;
  SPW_VECTOR dir = SPW_VSub(shot.vAim, muzzle);
  const float distance = SPW_VecNormalise(&dir);
  SPW_VECTOR block{};
  VNUNIT* round = nullptr;
  // The check may write dwRoundType and round. It uses a 10-degree cone and sure accuracy, and its
  // result is a set of reason bits.
  int32_t reasons = vnWEAPON_CheckFire(distance, &dir, self->pUnit, &self->dwRoundType, &round, &muzzle,
                                       &axis, &block, shot.pTarget, self->fSinceShot, Interval(self),
                                       VNWEAPON_CONE_10_DEGREES, shot.fMinRange,
                                       VNWEAPON_SURE_ACCURACY, nullptr);
  // Reasons named in the shot are dropped before anything else looks at the result.
  reasons &= ~shot.nIgnored;
  // Something met by the aim point does not stand in the way: the shell bursts on it and its blast
  // takes the aim all the same. A bug hole shelled in its middle has its own model there.
  if ((reasons & VNWEAPON_BLOCKED) && SPW_VecDistSq(&block, &shot.vAim) <= kBurstReach * kBurstReach)
    reasons &= ~VNWEAPON_BLOCKED;
  // Any reason left is returned as it stands, and nothing is spent.
  if (reasons) return reasons;
  // The round is fetched again rather than taken from the check's output; its linked type names
  // the projectile unit type.
  round = vnWEAPON_FirstRound(self->pUnit);
  const int32_t projectileType = round ? vnUNITMAN_GetLinkedType(round->nType) : -1;
  // With no round or no linked type the timer is left untouched, so a later try is not delayed.
  if (projectileType < 0) return VNWEAPON_CANNOT_FIRE;
  // The timer is reset before the launch, so the interval restarts even when no projectile is
  // made.
  self->fSinceShot = 0.0f;
  if (VNUNIT* projectile = Launch(self, holder, projectileType, shot.vAim)) tell(self, projectile, holder, shot);
  vnWEAPON_UseRound(self->pUnit);
  return VNWEAPON_FIRED;
}

int32_t vnLAUNCHER_FireAtUnit(VNLAUNCHER* self, SGE_PARAM target, SGE_PARAM locator, float minRange,
                              int32_t ignored, VNLAUNCHER_TELLFN tell) {
  // p1 carries the target unit and p2 its locator index.
  VNUNIT* unit = SGE_ParamPtr<VNUNIT>(target);
  if (!unit) return VNWEAPON_CANNOT_FIRE;
  VNLAUNCHER_SHOT shot{unit, static_cast<int32_t>(locator), {}, minRange, ignored};
  // A copy of the locator goes to vnWEAPON_GetLocator, which takes it by pointer, so shot.nLocator
  // keeps the requested value.
  int32_t node = shot.nLocator;
  vnWEAPON_GetLocator(unit, &node, &shot.vAim, nullptr);
  return vnLAUNCHER_Fire(self, shot, tell);
}

int32_t vnLAUNCHER_FireAtPoint(VNLAUNCHER* self, SGE_PARAM point, float minRange, int32_t ignored,
                               VNLAUNCHER_TELLFN tell) {
  const auto* at = SGE_ParamPtr<const SPW_VECTOR>(point);
  if (!at) return VNWEAPON_CANNOT_FIRE;
  return vnLAUNCHER_Fire(self, {nullptr, -1, *at, minRange, ignored}, tell);
}

SGE_RESULT vnLAUNCHER_Answer(VNLAUNCHER* self, const VNLAUNCHER_KIND& kind, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2) {
  // Creation comes before the pUnit test, since pUnit is only set here.
  if (msg == SGM_TASK_CREATE) {
    vnLAUNCHER_Create(self, SGE_ParamPtr<VNUNIT>(p1), SGE_ParamPtr<const VNUNIT_CREATE>(p2));
    return 0;
  }
  if (!self->pUnit) return 0;
  // A launched projectile need not leave along the barrel.
  constexpr int32_t kIgnored = VNWEAPON_OFF_AIM;
  switch (msg) {
    case SGM_TASK_DESTROY: vnUNIT_DestroyObjects(self->pUnit); self->pObject = nullptr; return 0;
    case SGM_UNIT_UPDATE: self->fSinceShot += SGE_GetFrameTime(); return 0;
    case SGM_UNIT_GET_OBJECT: return SGE_PtrResult(self->pObject);
    case SGM_WEAPON_FIRE: return vnLAUNCHER_FireAtUnit(self, p1, p2, kind.fMinRange, kIgnored, kind.pTell);
    case SGM_WEAPON_FIRE_AT_POINT: return vnLAUNCHER_FireAtPoint(self, p1, kind.fMinRange, kIgnored, kind.pTell);
    // Reach is always answered as fired; range is judged later by the fire check in
    // vnLAUNCHER_Fire.
    case SGM_WEAPON_IN_RANGE: return VNWEAPON_FIRED;
    case SGM_WEAPON_GET_HOLD_KIND: return kind.pHoldKind(self);
    case SGM_WEAPON_LOAD_ROUND:
      return SGE_PtrResult(vnWEAPON_LoadRoundWithSound(self->pUnit, self->pObject, p1, kind.nLoadSound));
    case SGM_WEAPON_GET_ROUND_TYPE: return self->dwRoundType;
    case SGM_WEAPON_ATTACH:
      vnWEAPON_AttachModel(self->pUnit, self->pObject, p1, kind.pGrip(self), kind.pszPairGrip);
      return 0;
    case SGM_WEAPON_DETACH: if (self->pObject) SPW_DetachObject(self->pObject); return 0;
    case SGM_WEAPON_HAS_AMMO: return vnWEAPON_HasAmmo(self->pUnit);
    default: return 0;
  }
}

SGE_RESULT vnLAUNCHER_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2) {
  return vnUNIT_ControllerHandler<VNLAUNCHER, Answer>(task, data, msg, p1, p2);
}
