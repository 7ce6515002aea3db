#pragma once
// Psychokinesis: the psychic's weapon. It has no gun and needs no ammunition; a throw pushes the
// target up and away from the holder with a glow over it, and it reaches farther at a bigger
// target.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;

struct VNPSYCHOKINESIS {
  VNUNIT* pUnit;
};

SGE_RESULT vnPSYCHOKINESIS_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                   SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNPSYCHOKINESIS_CLASSROW{
    VNTT_WEAPON_PSYCHOKINESIS, vnPSYCHOKINESIS_Handler, sizeof(VNPSYCHOKINESIS)};
