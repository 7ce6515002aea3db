#pragma once
// The spit bug: it spits from its muzzle node at its target, or at the point a script gave it,
// and strafes sideways in hops.
#include <cstdint>

#include "creatures/bugai.h"
#include "creatures/buggoal.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/unitman/unitclass.h"

// The animations, in the order of the name list.
enum VNSPITBUG_ANIM : int32_t {
  VNSPITBUG_WALK,
  VNSPITBUG_AGGRESSIVEWALK,
  VNSPITBUG_ATTACK1,
  VNSPITBUG_DEATH1,
  VNSPITBUG_DEATH2,
  VNSPITBUG_WOUNDED,
  VNSPITBUG_KNOCKEDBACK,
  VNSPITBUG_COMMUNICATE,
  VNSPITBUG_STATIONARY,
  VNSPITBUG_JUMP,
  VNSPITBUG_ANIMS,  // also the animation state of none
};
inline constexpr const char* VNSPITBUG_ANIM_NAMES[VNSPITBUG_ANIMS] = {
    "walk", "aggressivewalk", "attack1", "death1", "death2", "wounded", "knockedback",
    "communicate", "stationary", "jump"};
// Timed breakpoints: the spit 14 frames into "attack1"; a hop from 6 to 14 frames into "jump".
constexpr int32_t VNSPITBUG_SPIT = 11;
constexpr int32_t VNSPITBUG_HOP_START = 12;
constexpr int32_t VNSPITBUG_HOP_END = 13;
constexpr float VNSPITBUG_SPIT_FRAME = 14.0f;
constexpr float VNSPITBUG_HOP_START_FRAME = 6.0f;
constexpr float VNSPITBUG_HOP_END_FRAME = 14.0f;
constexpr int32_t VNSPITBUG_GOAL_TABLE = 11;
// The node the spit leaves from.
constexpr const char* VNSPITBUG_MUZZLE = "w";

struct VNSPITBUG {
  VNBUG_AI ai;
  int32_t anims[VNSPITBUG_ANIMS];
  int32_t animState;  // the running animation's position in the name list, or VNSPITBUG_ANIMS
};

SGE_RESULT vnSpitBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNSPITBUG_CLASSROW{VNTT_BUG_SPITBUG, vnSpitBug_Handler,
                                                    sizeof(VNSPITBUG), "SpitBug"};
