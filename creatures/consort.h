#pragma once
// The consort bug: its continuous weapon runs while it attacks and is stopped on every other
// step; it strikes every frame of an attack.
#include <cstdint>

#include "creatures/bugai.h"
#include "creatures/buggoal.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/unitman/unitclass.h"

enum VNCONSORT_ANIM : int32_t {
  VNCONSORT_AGGRESSIVEWALK,
  VNCONSORT_WALK,
  VNCONSORT_ATTACK1,
  VNCONSORT_STATIONARY,
  VNCONSORT_DEATH1,
  VNCONSORT_COMMUNICATE,
  VNCONSORT_KNOCKEDBACK,
  VNCONSORT_WOUNDED,
  VNCONSORT_ANIMS,  // also the animation state of none
};
inline constexpr const char* VNCONSORT_ANIM_NAMES[VNCONSORT_ANIMS] = {
    "aggressivewalk", "walk", "attack1", "stationary", "death1", "communicate", "knockedback",
    "wounded"};
// The timed breakpoints' contexts in "attack1".
constexpr int32_t VNCONSORT_ATTACK_MID = 9;
constexpr int32_t VNCONSORT_ATTACK_LATE = 10;
constexpr int32_t VNCONSORT_GOAL_TABLE = 3;

// The continuous weapon's start and stop.
constexpr int32_t SGM_WEAPON_STREAM_START = 7187;
constexpr int32_t SGM_WEAPON_STREAM_STOP = 7188;
// A word kept for whoever sets it, and its answer (-1 until set).
constexpr int32_t SGM_CONSORT_KEEP_WORD = 865;
constexpr int32_t SGM_CONSORT_GET_WORD = 866;

struct VNCONSORT {
  VNBUG_AI ai;
  int32_t anims[VNCONSORT_ANIMS];
  int32_t attacking;  // 1 while the weapon runs
  int32_t animState;
  int32_t word;
};

SGE_RESULT vnConsortBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNCONSORT_CLASSROW{VNTT_BUG_CONSORT, vnConsortBug_Handler,
                                                    sizeof(VNCONSORT), "ConsortBug"};
