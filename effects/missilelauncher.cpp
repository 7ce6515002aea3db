// The missile launchers and the specimen capture gun.
#include "effects/missilelauncher.h"

#include "effects/missile.h"
#include "effects/projectile.h"
#include "effects/weapon.h"
#include "engine/dobject/dobject.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

constexpr int32_t kMissileLoadSound = 747;
constexpr int32_t kCaptureLoadSound = 756;
constexpr int32_t kCaptureFireSound = 724;
// 573 fires at a point whatever stands in the way: only a missing round stops it.
constexpr int32_t kAllButNoAmmo = ~VNWEAPON_NO_AMMO;

// Only these two types get the larger minimum range and the nuke voice event.
bool IsNukeLauncher(int32_t type) {
  return type == VN_UNIT_TYPE_WEAPON_NUKEMISSILE_0 || type == VN_UNIT_TYPE_WEAPON_NUKEMISSILE_1;
}

// Missile launcher.

void TellMissile(VNLAUNCHER* self, VNUNIT* missile, const VNUNIT* holder, const VNLAUNCHER_SHOT& shot) {
  // With a target the missile gets the unit and its locator; without one it gets the shot's point
  // and locator -1. Both carry the holder's id and the launcher's type. The aim record exists on
  // this stack frame only for the send.
  if (shot.pTarget) {
    const VNMISSILE_AIM aim{shot.pTarget, shot.nLocator, holder->dwId, self->pUnit->nType, nullptr};
    SGE_Send(missile->pController, SGM_WEAPON_FIRE, SGE_PtrParam(&aim), 0);
  } else {
    const VNMISSILE_AIM aim{nullptr, -1, holder->dwId, self->pUnit->nType, &shot.vAim};
    SGE_Send(missile->pController, SGM_WEAPON_FIRE_AT_POINT, SGE_PtrParam(&aim), 0);
  }
}

// The voice event goes to the holder only after a shot that fired, and only while the holder has a
// controller.
int32_t FireMissile(VNMISSILELAUNCHER* self, const VNLAUNCHER_SHOT& shot) {
  const int32_t answer = vnLAUNCHER_Fire(&self->launcher, shot, TellMissile);
  VNUNIT* holder = vnWEAPON_GetHolder(self->launcher.pUnit);
  if (answer == VNWEAPON_FIRED && IsNukeLauncher(self->launcher.pUnit->nType) && holder && holder->pController)
    SGE_Send(holder->pController, SGM_MISSILELAUNCHER_VOICE_EVENT, VNMISSILELAUNCHER_VOICE_NUKE, 0);
  return answer;
}

int32_t MissileAtPoint(VNMISSILELAUNCHER* self, const SPW_VECTOR* point, int32_t ignored) {
  // A null point cannot fire. Otherwise the point becomes a shot with no target and locator -1.
  if (!point) return VNWEAPON_CANNOT_FIRE;
  return FireMissile(self, {nullptr, -1, *point, self->fMinRange, ignored});
}

void CreateMissileLauncher(VNMISSILELAUNCHER* self, SGE_PARAM p1, SGE_PARAM p2) {
  vnLAUNCHER_Create(&self->launcher, SGE_ParamPtr<VNUNIT>(p1), SGE_ParamPtr<const VNUNIT_CREATE>(p2));
  const VNUNIT* unit = self->launcher.pUnit;
  // Chosen once at creation from the unit type. When creation left no unit, the ordinary minimum
  // range is used.
  self->fMinRange = unit && IsNukeLauncher(unit->nType) ? VNMISSILELAUNCHER_NUKE_MIN_RANGE
                                                         : VNMISSILELAUNCHER_MIN_RANGE;
}

SGE_RESULT MissileAnswer(VNMISSILELAUNCHER* self, SGE_TASK*, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TASK_CREATE) {
    CreateMissileLauncher(self, p1, p2);
    return 0;
  }
  VNLAUNCHER* l = &self->launcher;
  // Until creation has set a unit, every other message is answered 0.
  if (!l->pUnit) return 0;
  switch (msg) {
    case SGM_WEAPON_FIRE: {
      VNUNIT* target = SGE_ParamPtr<VNUNIT>(p1);
      // A null target is refused; it does not become a point shot.
      if (!target) return VNWEAPON_CANNOT_FIRE;
      // Off-aim is ignored, so the shot fires even when the fire check finds the launcher not
      // facing the target.
      return FireMissile(self, vnLAUNCHER_AtUnit(target, p2, self->fMinRange, VNWEAPON_OFF_AIM));
    }
    case SGM_WEAPON_FIRE_AT_POINT:
      return MissileAtPoint(self, SGE_ParamPtr<const SPW_VECTOR>(p1), VNWEAPON_OFF_AIM);
    // The alternate fire ignores every reason but a missing round.
    case SGM_WEAPON_FIRE_ALTERNATE: return MissileAtPoint(self, SGE_ParamPtr<const SPW_VECTOR>(p1), kAllButNoAmmo);
    // Always reported in range: the minimum range is checked only when a shot is fired.
    case SGM_WEAPON_IN_RANGE: return VNWEAPON_FIRED;
    case SGM_WEAPON_GET_HOLD_KIND: return VNMISSILELAUNCHER_HOLD;
    case SGM_WEAPON_ATTACH: vnWEAPON_AttachModel(l->pUnit, l->pObject, p1, "h2", "h4"); return 0;
    // Everything else goes to the shared launcher answers, loading with the missile sound among
    // them.
    default: return vnLAUNCHER_CommonAnswer(l, msg, p1, kMissileLoadSound);
  }
}

// Capture gun.

// The net is told its target and the trooper (through a pair) the capture is reported to.
void TellNet(VNLAUNCHER* self, VNUNIT* net, const VNUNIT* holder, const VNLAUNCHER_SHOT& shot) {
  // Both ids go by value. A point shot tells the net nothing and only plays the sound.
  if (shot.pTarget)
    SGE_Send(net->pController, SGM_WEAPON_FIRE, static_cast<SGE_PARAM>(shot.pTarget->dwId),
             static_cast<SGE_PARAM>(holder->dwId));
  SPW_VECTOR muzzle{};
  // The fire sound plays only when the model gives a muzzle.
  if (vnWEAPON_GetMuzzle(self->pObject, &muzzle, nullptr)) vnPROJECTILE_Sound(kCaptureFireSound, muzzle);
}

// Held two-handed by a trooper who may carry it; light in a pair.
int32_t CaptureHoldKind(const VNLAUNCHER* self) {
  const VNUNIT* holder = self->pUnit->pParent;
  // Heavy needs all three: a parent, no pair, and a parent type that can use the gun. A trooper
  // holding it in a pair gets light.
  const bool heavy = holder && !vnWEAPON_InPair(self->pUnit) &&
                     vnWEAPON_UnitCanUse(holder->nType, 0, self->pUnit->nType);
  return heavy ? VNWEAPON_HOLD_HEAVY : VNWEAPON_HOLD_LIGHT;
}

SGE_RESULT CaptureAnswer(VNLAUNCHER* self, SGE_TASK*, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TASK_CREATE) {
    vnLAUNCHER_Create(self, SGE_ParamPtr<VNUNIT>(p1), SGE_ParamPtr<const VNUNIT_CREATE>(p2));
    return 0;
  }
  if (!self->pUnit) return 0;
  switch (msg) {
    case SGM_WEAPON_FIRE: {
      VNUNIT* target = SGE_ParamPtr<VNUNIT>(p1);
      if (!target) return VNWEAPON_CANNOT_FIRE;
      // Unit and point shots use the same fixed minimum range, and both ignore off-aim.
      return vnLAUNCHER_Fire(self, vnLAUNCHER_AtUnit(target, p2, VNCAPTUREGUN_MIN_RANGE, VNWEAPON_OFF_AIM),
                             TellNet);
    }
    case SGM_WEAPON_FIRE_AT_POINT: {
      const auto* point = SGE_ParamPtr<const SPW_VECTOR>(p1);
      if (!point) return VNWEAPON_CANNOT_FIRE;
      return vnLAUNCHER_Fire(self, {nullptr, -1, *point, VNCAPTUREGUN_MIN_RANGE, VNWEAPON_OFF_AIM}, TellNet);
    }
    case SGM_WEAPON_IN_RANGE: return VNWEAPON_FIRED;
    case SGM_WEAPON_GET_HOLD_KIND: return CaptureHoldKind(self);
    case SGM_WEAPON_ATTACH:
      // The first node name follows the hold kind ("h3" when heavy, "h1" when light); "h4" is
      // passed in both cases.
      vnWEAPON_AttachModel(self->pUnit, self->pObject, p1,
                           CaptureHoldKind(self) == VNWEAPON_HOLD_HEAVY ? "h3" : "h1", "h4");
      return 0;
    default: return vnLAUNCHER_CommonAnswer(self, msg, p1, kCaptureLoadSound);
  }
}

}  // namespace

SGE_RESULT vnMISSILELAUNCHER_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                     SGE_PARAM p2) {
  return vnUNIT_ControllerHandler<VNMISSILELAUNCHER, MissileAnswer>(task, data, msg, p1, p2);
}

SGE_RESULT vnCAPTUREGUN_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                SGE_PARAM p2) {
  // The capture gun keeps a plain VNLAUNCHER, because its minimum range is a constant rather than
  // a field.
  return vnUNIT_ControllerHandler<VNLAUNCHER, CaptureAnswer>(task, data, msg, p1, p2);
}
