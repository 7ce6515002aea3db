#pragma once
// The grenade launcher: the plainest weapon that launches a projectile unit. Each shot asks the
// unit manager for the projectile that the loaded round names and aims it at the target.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecmath.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;
struct VNUNIT_CREATE;
struct SPW_DOBJECT;

struct VNLAUNCHER {
  VNUNIT* pUnit;
  SPW_DOBJECT* pObject;  // the model, null when it did not load
  float fSinceShot;      // seconds; starts at one shot interval so that the first shot is ready
  int32_t dwRoundType;   // of the loaded round as the fire check saw it, VNWEAPON_NO_ROUND: none
};

// One shot of a launcher: at a unit (its locator) or at a point (no target), refused when the
// target is nearer than the minimum range, and by any reason of the fire check but the ignored.
struct VNLAUNCHER_SHOT {
  VNUNIT* pTarget;
  int32_t nLocator;
  SPW_VECTOR vAim;
  float fMinRange;
  int32_t nIgnored;
};
// Tells the projectile just made what the shot was (holder: the weapon's holder).
using VNLAUNCHER_TELLFN = void (*)(VNLAUNCHER* self, VNUNIT* projectile, const VNUNIT* holder,
                                   const VNLAUNCHER_SHOT& shot);

// What every projectile launcher does alike. The instance from the creation message: the model
// for the holder and the first shot ready.
void vnLAUNCHER_Create(VNLAUNCHER* self, VNUNIT* unit, const VNUNIT_CREATE* create);
// The shot: the fire check from the muzzle, then the loaded round's projectile made at the
// holder and told by tell, then the round used. VNWEAPON_FIRED, the check's reasons, or
// VNWEAPON_CANNOT_FIRE without muzzle, holder or projectile.
int32_t vnLAUNCHER_Fire(VNLAUNCHER* self, const VNLAUNCHER_SHOT& shot, VNLAUNCHER_TELLFN tell);
// The shot at a unit's locator (aim point filled in); a null target leaves vAim at the origin.
VNLAUNCHER_SHOT vnLAUNCHER_AtUnit(VNUNIT* target, SGE_PARAM locator, float minRange, int32_t ignored);
// The launchers' common answers: destroy, update, model, loading (with the sound), round type,
// detach and ammunition; 0 for any other message.
SGE_RESULT vnLAUNCHER_CommonAnswer(VNLAUNCHER* self, int32_t msg, SGE_PARAM p1, int32_t loadSound);

SGE_RESULT vnLAUNCHER_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNLAUNCHER_CLASSROW{VNTT_WEAPON_GRENADE, vnLAUNCHER_Handler,
                                                     sizeof(VNLAUNCHER)};
