#pragma once
// The trooper's flame thrower: a flame stream drawn as stretched quads, fed by the round while
// the trigger is held, never limited by a rate of fire.
#include <cstdint>

#include "effects/weapons/flamestream.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/unitman/unitclass.h"

struct SPW_DOBJECT;
struct VNUNIT;

struct VNFLAMETHROWER {
  VNFLAME flame;  // first: the stream's record
  SPW_DOBJECT* pObject;  // the model, null when it did not load
  VNUNIT* pRound;
  int32_t dwRoundType;  // VNWEAPON_NO_ROUND: none
};

SGE_RESULT vnFLAMETHROWER_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                  SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNFLAMETHROWER_CLASSROW{VNTT_WEAPON_FLAME, vnFLAMETHROWER_Handler,
                                                         sizeof(VNFLAMETHROWER)};
