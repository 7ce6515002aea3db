#pragma once
// The larval bug: a small squirming bug that strikes once per attack and reports where it dies
// on every dying step. It counts small and large groups by its own limits (3 and 6).
#include <cstdint>

#include "creatures/bugai.h"
#include "creatures/buggoal.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/unitman/unitclass.h"

enum VNLARVAL_ANIM : int32_t {
  VNLARVAL_SQUIRM,
  VNLARVAL_STATIONARY,
  VNLARVAL_ATTACK,
  VNLARVAL_DEATH1,
  VNLARVAL_DEATH2,
  VNLARVAL_DEATH3,
  VNLARVAL_WOUNDED,
  VNLARVAL_KNOCKEDBACK,
  VNLARVAL_COMMUNICATE,
  VNLARVAL_ANIMS,  // also the animation state of none
};
inline constexpr const char* VNLARVAL_ANIM_NAMES[VNLARVAL_ANIMS] = {
    "squirm", "stationary", "attack", "death1", "death2", "death3", "wounded", "knockedback",
    "communicate"};
// The timed breakpoint's context: the blow of "attack".
constexpr int32_t VNLARVAL_BLOW = 10;
constexpr float VNLARVAL_BLOW_FRAME = 16.0f;
constexpr int32_t VNLARVAL_GOAL_TABLE = 10;

struct VNLARVAL {
  VNBUG_AI ai;
  int32_t anims[VNLARVAL_ANIMS];
  int32_t animState;
};

SGE_RESULT vnLarvalBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNLARVAL_CLASSROW{VNTT_BUG_LARVAL, vnLarvalBug_Handler,
                                                   sizeof(VNLARVAL), "LarvalBug"};
