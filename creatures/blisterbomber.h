#pragma once
// The blister bomber: it sprays its gas from the node "w" after turning about, and may burst in
// death, leaving a bug explosion where it stood.
#include <cstdint>

#include "creatures/bugai.h"
#include "creatures/buggoal.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/unitman/unitclass.h"

enum VNBLISTER_ANIM : int32_t {
  VNBLISTER_WALK,
  VNBLISTER_AGGRESSIVEWALK,
  VNBLISTER_STATIONARY,
  VNBLISTER_ATTACK1,
  VNBLISTER_DEATHEXPLOSIVE,
  VNBLISTER_DEATH1,
  VNBLISTER_DEATH2,
  VNBLISTER_KNOCKEDBACK,
  VNBLISTER_ATTACK2,
  VNBLISTER_WOUNDED,
  VNBLISTER_COMMUNICATE,
  VNBLISTER_TURN,
  VNBLISTER_SPRAY,
  VNBLISTER_ANIMS,  // also the animation state of none
};
inline constexpr const char* VNBLISTER_ANIM_NAMES[VNBLISTER_ANIMS] = {
    "walk",   "aggressivewalk", "stationary", "attack1",     "deathexplosive", "death1", "death2",
    "knockedback", "attack2",   "wounded",    "communicate", "turn",           "spray"};
// The timed breakpoint's context: far enough into "turn" to spray.
constexpr int32_t VNBLISTER_SPRAY_READY = 14;
constexpr float VNBLISTER_SPRAY_READY_FRAME = 49.0f;
constexpr int32_t VNBLISTER_GOAL_TABLE = 2;
// Sent to itself when "attack2" ends: the bomber bursts.
constexpr int32_t SGM_BLISTER_BURST = 864;
// The weapon's node the spray leaves from.
constexpr char VNBLISTER_SPRAY_NODE[] = "w";

struct VNBLISTER {
  VNBUG_AI ai;
  int32_t anims[VNBLISTER_ANIMS];
  int32_t animState;
  int32_t spray;  // 1 while the gas flows
  int32_t burst;  // 1 once the explosion is made
};

SGE_RESULT vnBlisterbomberBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg,
                                      SGE_PARAM p1, SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNBLISTER_CLASSROW{VNTT_BUG_BLISTERBOMBER,
                                                    vnBlisterbomberBug_Handler, sizeof(VNBLISTER),
                                                    "BlisterBomber"};
