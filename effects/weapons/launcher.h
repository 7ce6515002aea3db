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
// SGM_WEAPON_FIRE (p1 the target, p2 its locator) and SGM_WEAPON_FIRE_AT_POINT (p1 the point) of
// a launcher that ignores those reasons; VNWEAPON_CANNOT_FIRE without target or point.
int32_t vnLAUNCHER_FireAtUnit(VNLAUNCHER* self, SGE_PARAM target, SGE_PARAM locator, float minRange,
                              int32_t ignored, VNLAUNCHER_TELLFN tell);
int32_t vnLAUNCHER_FireAtPoint(VNLAUNCHER* self, SGE_PARAM point, float minRange, int32_t ignored,
                               VNLAUNCHER_TELLFN tell);
// What sets one launcher class apart: the nearest it fires, how it tells its projectile, the
// sound of loading, how it is held and by which grip it hangs alone and in a pair.
struct VNLAUNCHER_KIND {
  float fMinRange;
  VNLAUNCHER_TELLFN pTell;
  int32_t nLoadSound;
  int32_t (*pHoldKind)(const VNLAUNCHER* self);
  const char* (*pGrip)(const VNLAUNCHER* self);
  const char* pszPairGrip;
};
// A launcher class's answers to everything but its own messages: creation, both fire messages
// (ignoring only the aiming cone), reach, hold kind, loading with the sound, round type,
// hanging on and off the holder, ammunition, the model and the update; 0 for any other message.
SGE_RESULT vnLAUNCHER_Answer(VNLAUNCHER* self, const VNLAUNCHER_KIND& kind, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2);

SGE_RESULT vnLAUNCHER_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNLAUNCHER_CLASSROW{VNTT_WEAPON_GRENADE, vnLAUNCHER_Handler,
                                                     sizeof(VNLAUNCHER)};
