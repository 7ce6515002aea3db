#pragma once
// The grenade launcher: the plainest weapon that launches a projectile unit. Each shot asks the
// unit manager for the projectile that the loaded round names and aims it at the target.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;
struct SPW_DOBJECT;

struct VNLAUNCHER {
  VNUNIT* pUnit;
  SPW_DOBJECT* pObject;  // the model, null when it did not load
  float fSinceShot;      // seconds; starts at one shot interval so that the first shot is ready
  int32_t dwRoundType;   // of the loaded round as the fire check saw it, VNWEAPON_NO_ROUND: none
};

SGE_RESULT vnLAUNCHER_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNLAUNCHER_CLASSROW{VNTT_WEAPON_GRENADE, vnLAUNCHER_Handler,
                                                     sizeof(VNLAUNCHER)};
