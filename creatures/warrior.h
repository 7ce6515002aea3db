#pragma once
// The warrior bug: the common footsoldier. It walks, strikes with two alternating attacks and
// pauses after each.
#include <cstdint>

#include "creatures/bugai.h"
#include "creatures/buggoal.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/unitman/unitclass.h"

// The animations, in the order of the name list.
enum VNWARRIOR_ANIM : int32_t {
  VNWARRIOR_WALK,
  VNWARRIOR_AGGRESSIVEWALK,
  VNWARRIOR_COMMUNICATE,
  VNWARRIOR_ATTACK1,
  VNWARRIOR_ATTACKPAUSE,
  VNWARRIOR_DEATH1,
  VNWARRIOR_STATIONARY,
  VNWARRIOR_WOUNDED,
  VNWARRIOR_KNOCKEDBACK,
  VNWARRIOR_ERUPT,
  VNWARRIOR_DEATH2,
  VNWARRIOR_ATTACK2,
  VNWARRIOR_WOUNDEDWALK,
  VNWARRIOR_DEATH3,
  VNWARRIOR_ANIMS,  // also the animation state of none
};
inline constexpr const char* VNWARRIOR_ANIM_NAMES[VNWARRIOR_ANIMS] = {
    "walk",   "aggressivewalk", "communicate", "attack1", "attackpause", "death1",      "stationary",
    "wounded", "knockedback",   "erupt",       "death2",  "attack2",     "woundedwalk", "death3"};
// The blows land 7 frames into "attack1" and 9 into "attack2".
constexpr int32_t VNWARRIOR_STRIKE = 15;
constexpr float VNWARRIOR_ATTACK1_STRIKE_FRAME = 7.0f;
constexpr float VNWARRIOR_ATTACK2_STRIKE_FRAME = 9.0f;
constexpr int32_t VNWARRIOR_GOAL_TABLE = 7;

struct VNWARRIOR {
  VNBUG_AI ai;
  int32_t anims[VNWARRIOR_ANIMS];
  int32_t animState;  // the running animation's position in the name list, or VNWARRIOR_ANIMS
  int32_t strikeFlag;
};

SGE_RESULT vnWarriorBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNWARRIOR_CLASSROW{VNTT_BUG_WARRIOR, vnWarriorBug_Handler,
                                                    sizeof(VNWARRIOR), "WarriorBug"};
