#pragma once
// The combat engineer's mine layer: told a point (SGM_WEAPON_FIRE_AT_POINT), it lays a row of
// mines 15 long across the line from its holder to the point, one mine for each unit its shot
// takes from the round.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;

struct VNMINELAYER {
  VNUNIT* pUnit;
  int32_t dwRoundType;  // of the loaded round, VNWEAPON_NO_ROUND: none
  float fSinceShot;     // seconds; starts at one interval so that the first row is ready
};

SGE_RESULT vnMINELAYER_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNMINELAYER_CLASSROW{VNTT_WEAPON_MINE, vnMINELAYER_Handler,
                                                      sizeof(VNMINELAYER)};
