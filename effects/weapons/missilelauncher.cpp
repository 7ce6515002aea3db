// The missile launchers and the specimen capture gun.
#include "effects/weapons/missilelauncher.h"

#include "effects/weapons/missile.h"
#include "effects/weapons/projectile.h"
#include "engine/dobject/dobject.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

constexpr int32_t kMissileLoadSound = 747;
constexpr int32_t kCaptureLoadSound = 756;
constexpr int32_t kCaptureFireSound = 724;
// 573 fires at a point whatever stands in the way: only a missing round stops it.
constexpr int32_t kAllButNoAmmo = ~VNWEAPON_NO_AMMO;

// Both nuclear launcher types count as nuclear here; this alone picks the 50-unit minimum range at
// creation and decides whether the holder hears the voice event after a shot.
bool IsNukeLauncher(int32_t type) {
  return type == VN_UNIT_TYPE_WEAPON_NUKEMISSILE_0 || type == VN_UNIT_TYPE_WEAPON_NUKEMISSILE_1;
}

// Missile launcher.

void TellMissile(VNLAUNCHER* self, VNUNIT* missile, const VNUNIT* holder, const VNLAUNCHER_SHOT& shot) {
  // With a target the missile is told the unit and its locator and gets no aim point; the aim is a
  // local, so the missile has to read it during the send.
  if (shot.pTarget) {
    const VNMISSILE_AIM aim{shot.pTarget, shot.nLocator, holder->dwId, self->pUnit->nType, nullptr};
    SGE_Send(missile->pController, SGM_WEAPON_FIRE, SGE_PtrParam(&aim), 0);
  } else {
    // At a point the locator is -1 and pAim points into the shot, which lasts only as long as this
    // call.
    const VNMISSILE_AIM aim{nullptr, -1, holder->dwId, self->pUnit->nType, &shot.vAim};
    SGE_Send(missile->pController, SGM_WEAPON_FIRE_AT_POINT, SGE_PtrParam(&aim), 0);
  }
}

// After each nuclear shot the holder hears of it.
int32_t AfterShot(VNMISSILELAUNCHER* self, int32_t answer) {
  // The answer is passed back unchanged; only a VNWEAPON_FIRED answer from a nuclear launcher
  // whose holder has a controller sends SGM_MISSILELAUNCHER_VOICE_EVENT.
  VNUNIT* holder = vnWEAPON_GetHolder(self->launcher.pUnit);
  if (answer == VNWEAPON_FIRED && IsNukeLauncher(self->launcher.pUnit->nType) && holder && holder->pController)
    SGE_Send(holder->pController, SGM_MISSILELAUNCHER_VOICE_EVENT, VNMISSILELAUNCHER_VOICE_NUKE, 0);
  return answer;
}

// The missile launcher's hold kind and grip never depend on the holder, unlike the capture gun's.
int32_t MissileHold(const VNLAUNCHER*) { return VNMISSILELAUNCHER_HOLD; }
const char* MissileGrip(const VNLAUNCHER*) { return "h2"; }

SGE_RESULT MissileAnswer(VNMISSILELAUNCHER* self, SGE_TASK*, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  VNLAUNCHER* l = &self->launcher;
  // The kind is rebuilt on every message, so it carries whatever fMinRange was set at creation
  // into each later call.
  const VNLAUNCHER_KIND kind{self->fMinRange, TellMissile, kMissileLoadSound, MissileHold, MissileGrip, "h4"};
  switch (msg) {
    case SGM_TASK_CREATE:
      vnLAUNCHER_Answer(l, kind, msg, p1, p2);
      // Set after the shared launcher has handled creation; pUnit may be null here, which falls
      // back to the 30-unit range.
      self->fMinRange = l->pUnit && IsNukeLauncher(l->pUnit->nType) ? VNMISSILELAUNCHER_NUKE_MIN_RANGE
                                                                      : VNMISSILELAUNCHER_MIN_RANGE;
      return 0;
    case SGM_WEAPON_FIRE:
    // Both kinds of fire go through the shared launcher and then AfterShot.
    case SGM_WEAPON_FIRE_AT_POINT: return AfterShot(self, vnLAUNCHER_Answer(l, kind, msg, p1, p2));
    case SGM_WEAPON_FIRE_ALTERNATE:
      if (!l->pUnit) return 0;
      // Alternate fire skips the shared answer and fires at the point in p1 directly with this
      // launcher's own minimum range.
      return AfterShot(self, vnLAUNCHER_FireAtPoint(l, p1, self->fMinRange, kAllButNoAmmo, TellMissile));
    default: return vnLAUNCHER_Answer(l, kind, msg, p1, p2);
  }
}

// Capture gun.

// The net is told its target and the trooper (through a pair) the capture is reported to.
void TellNet(VNLAUNCHER* self, VNUNIT* net, const VNUNIT* holder, const VNLAUNCHER_SHOT& shot) {
  // Only with a target does the net learn the target's id (p1) and the holder's id (p2); the fire
  // sound plays at the muzzle whenever a muzzle is found, target or not.
  if (shot.pTarget)
    SGE_Send(net->pController, SGM_WEAPON_FIRE, static_cast<SGE_PARAM>(shot.pTarget->dwId),
             static_cast<SGE_PARAM>(holder->dwId));
  SPW_VECTOR muzzle{};
  if (vnWEAPON_GetMuzzle(self->pObject, &muzzle, nullptr)) vnPROJECTILE_Sound(kCaptureFireSound, muzzle);
}

// Held two-handed by a trooper who may carry it; light in a pair.
int32_t CaptureHoldKind(const VNLAUNCHER* self) {
  // Heavy only when there is a parent, the gun is not in a pair and the parent's type may use it;
  // with no parent, or in a pair, it is light.
  const VNUNIT* holder = self->pUnit->pParent;
  const bool heavy = holder && !vnWEAPON_InPair(self->pUnit) &&
                     vnWEAPON_UnitCanUse(holder->nType, 0, self->pUnit->nType);
  return heavy ? VNWEAPON_HOLD_HEAVY : VNWEAPON_HOLD_LIGHT;
}

// Grip follows the hold kind: "h3" for heavy, "h1" for light.
const char* CaptureGrip(const VNLAUNCHER* self) { return CaptureHoldKind(self) == VNWEAPON_HOLD_HEAVY ? "h3" : "h1"; }

// Constant because the capture gun's minimum range never changes.
constexpr VNLAUNCHER_KIND kCaptureGun{VNCAPTUREGUN_MIN_RANGE, TellNet, kCaptureLoadSound, CaptureHoldKind,
                                      CaptureGrip, "h4"};

SGE_RESULT CaptureAnswer(VNLAUNCHER* self, SGE_TASK*, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  return vnLAUNCHER_Answer(self, kCaptureGun, msg, p1, p2);
}

}  // namespace

SGE_RESULT vnMISSILELAUNCHER_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                     SGE_PARAM p2) {
  // The data block is a VNMISSILELAUNCHER here and a bare VNLAUNCHER for the capture gun, matching
  // the sizes in their class rows.
  return vnUNIT_ControllerHandler<VNMISSILELAUNCHER, MissileAnswer>(task, data, msg, p1, p2);
}

SGE_RESULT vnCAPTUREGUN_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                SGE_PARAM p2) {
  return vnUNIT_ControllerHandler<VNLAUNCHER, CaptureAnswer>(task, data, msg, p1, p2);
}
