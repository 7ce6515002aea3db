#pragma once
// The rhino bug: a heavy charger that sees only ahead of it. It rams with its charge weapon and
// gores with its horn.
#include <cstdint>

#include "creatures/bugai.h"
#include "creatures/bugexec.h"
#include "creatures/buggoal.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/unitman/unitclass.h"

// The animations, in the order of the name list.
enum VNRHINO_ANIM : int32_t {
  VNRHINO_WALK,
  VNRHINO_AGGRESSIVEWALK,
  VNRHINO_STATIONARYALERT,
  VNRHINO_STATIONARY,
  VNRHINO_COMMUNICATE,
  VNRHINO_KNOCKEDBACK,
  VNRHINO_DEATH1,
  VNRHINO_WOUNDED,
  VNRHINO_ATTACK1,
  VNRHINO_ANIMS,  // also the animation state of none
};
inline constexpr const char* VNRHINO_ANIM_NAMES[VNRHINO_ANIMS] = {
    "walk", "aggressivewalk", "stationaryalert", "stationary", "communicate",
    "knockedback", "death1", "wounded", "attack1"};
// The footfalls' frames in the walks.
constexpr float VNRHINO_WALK_STEPS[2] = {15.0f, 30.0f};
constexpr float VNRHINO_AGGRESSIVE_STEPS[2] = {8.0f, 16.0f};
constexpr int32_t VNRHINO_GOAL_TABLE = 8;
// The strike's first parameter: the horn (the first weapon) or the charge (the second).
constexpr int32_t VNRHINO_HORN = 1;
constexpr int32_t VNRHINO_CHARGE = 2;

struct VNRHINO {
  VNBUG_AI ai;
  VNBUG_CHARGER charge;  // the charge goal's own, first of the class fields
  int32_t anims[VNRHINO_ANIMS];
  int32_t animState;  // the running animation's position in the name list, or VNRHINO_ANIMS
};

SGE_RESULT vnRhinoBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNRHINO_CLASSROW{VNTT_BUG_RHINO, vnRhinoBug_Handler,
                                                  sizeof(VNRHINO), "RhinoBug"};
