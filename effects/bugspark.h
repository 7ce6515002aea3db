#pragma once
// The consort's sparks: a continuous weapon. Started (7187) it crackles; each shot (571) binds it
// to a target within its range, which it then burns every frame until it is stopped (7188) or
// aimed again.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;

constexpr int32_t SGM_BUGSPARK_START = 7187;
constexpr int32_t SGM_BUGSPARK_STOP = 7188;
// The crackle: one of two effects.
constexpr int32_t VNBUGSPARK_SOUND = 649;

struct VNBUGSPARK {
  VNUNIT* pUnit;
  uint32_t dwTarget;  // unit id of the unit it burns, 0 none
};

SGE_RESULT vnBUGSPARK_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNBUGSPARK_CLASSROW{VNTT_WEAPON_BUGSPARK, vnBUGSPARK_Handler,
                                                     sizeof(VNBUGSPARK), "BugSpark"};
