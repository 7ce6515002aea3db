#pragma once
// The chariot bug: a big walker that carries other bugs into battle; it strikes with its first
// weapon and is thrown back by blasts.
#include <cstdint>

#include "creatures/bugai.h"
#include "creatures/buggoal.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/unitman/unitclass.h"

enum VNCHARIOT_ANIM : int32_t {
  VNCHARIOT_WALK,
  VNCHARIOT_AGGRESSIVEWALK,
  VNCHARIOT_KNOCKEDBACK,
  VNCHARIOT_WOUNDED,
  VNCHARIOT_DEATH1,
  VNCHARIOT_COMMUNICATE,
  VNCHARIOT_STATIONARY,
  VNCHARIOT_ANIMS,  // also the animation state of none
};
inline constexpr const char* VNCHARIOT_ANIM_NAMES[VNCHARIOT_ANIMS] = {
    "walk", "aggressivewalk", "knockedback", "wounded", "death1", "communicate", "stationary"};
constexpr int32_t VNCHARIOT_GOAL_TABLE = 1;

struct VNCHARIOT {
  VNBUG_AI ai;
  int32_t anims[VNCHARIOT_ANIMS];
  int32_t animState;
};

SGE_RESULT vnChariotBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNCHARIOT_CLASSROW{VNTT_BUG_CHARIOT, vnChariotBug_Handler,
                                                    sizeof(VNCHARIOT), "ChariotBug"};
