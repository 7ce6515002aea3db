#pragma once
// The spitting bug's weapon: it lobs a globule of acid (the spit projectile) from the muzzle it
// is given so that the globule's arc meets the target where the target will be, or lands on a
// point.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecmath.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;

// The reach test at a point (p1 the point, p2 the aim or null).
constexpr int32_t SGM_BUGSPIT_IN_RANGE_OF_POINT = 576;

struct VNBUGSPITWEAPON {
  VNUNIT* pUnit;
  SPW_VECTOR vPos;
};

SGE_RESULT vnBUGSPITWEAPON_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                   SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNBUGSPITWEAPON_CLASSROW{
    VNTT_WEAPON_BUGSPIT, vnBUGSPITWEAPON_Handler, sizeof(VNBUGSPITWEAPON), "BugSpitWeapon"};
