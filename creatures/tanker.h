#pragma once
// The tanker: the flame-throwing bug. It walks with a start-up step and a walking loop, raises
// its head before it attacks or turns, throws a flame stream from its head while the head is up,
// tilts its body to follow the ground, and when it dies it bursts into an explosion model with
// five tanker gib units, leaving its carcass as an obstacle node in the path network.
#include <cstdint>

#include "creatures/bugai.h"
#include "creatures/bugburst.h"
#include "creatures/buggoal.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/unitman/unitclass.h"

struct BSTAR_Node;

// The animations, in the order of the name list.
enum VNTANKER_ANIM : int32_t {
  VNTANKER_ERUPT,
  VNTANKER_ATTACK1,
  VNTANKER_WOUNDED,
  VNTANKER_DEATH,
  VNTANKER_STATIONARY,
  VNTANKER_HEADUP,
  VNTANKER_ATTACK2,
  VNTANKER_TURNRIGHT,
  VNTANKER_TURNLEFT,
  VNTANKER_HEADDOWN,
  VNTANKER_NEWWALK,
  VNTANKER_WALKSTART,
  VNTANKER_ANIMS,  // also the animation state of none
};
inline constexpr const char* VNTANKER_ANIM_NAMES[VNTANKER_ANIMS] = {
    "erupt",  "attack1",   "wounded",  "death",    "stationary", "headup",
    "attack2", "turnRight", "turnLeft", "headDown", "newwalk",    "walkstart"};
// Timed breakpoints' contexts.
constexpr int32_t VNTANKER_FLAME_ON = 13;
constexpr int32_t VNTANKER_FLAME_OFF = 14;
constexpr int32_t VNTANKER_TURNED_RIGHT = 15;
constexpr int32_t VNTANKER_TURNED_LEFT = 16;
constexpr int32_t VNTANKER_FOOTSTEP = 17;
constexpr int32_t VNTANKER_GOAL_TABLE = 12;

// The second explosion model goes.
constexpr int32_t SGM_TANKER_GIBS_ENDED = 864;

// Class flags.
constexpr uint32_t VNTANKER_F_EXPLODED = 0x1;
constexpr uint32_t VNTANKER_F_DYING = 0x2;

// Head states.
constexpr int32_t VNTANKER_HEAD_DOWN = 0;
constexpr int32_t VNTANKER_HEAD_RISING = 1;
constexpr int32_t VNTANKER_HEAD_UP = 2;

struct VNTANKER {
  VNBUG_AI ai;
  int32_t anims[VNTANKER_ANIMS];
  int32_t animState;  // the running animation's position in the name list, or VNTANKER_ANIMS
  uint32_t classFlags;
  int32_t flame;      // 1 while the flame stream runs
  int32_t turning;    // 1 while a turn of the turn modes runs
  int32_t head;       // VNTANKER_HEAD_*
  int32_t walkPhase;  // 1: the next walk starts with "walkstart"
  VNBUG_BURST burst;
  BSTAR_Node* carcass;  // the path-network node of its remains
  float speeds[2];      // the last two ground speeds
};

SGE_RESULT vnTankerBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNTANKER_CLASSROW{VNTT_BUG_TANKER, vnTankerBug_Handler,
                                                   sizeof(VNTANKER), "TankerBug"};
