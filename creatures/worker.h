#pragma once
// The worker bug: it comes out of its hole with a rock, picks items up, carries and drops them,
// burrows, and strikes at nothing. The psycho worker is the same class on the fighting table and
// runs at 30 km/h.
#include <cstdint>

#include "creatures/bugai.h"
#include "creatures/buggoal.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/unitman/unitclass.h"

enum VNWORKER_ANIM : int32_t {
  VNWORKER_WALK,
  VNWORKER_AGGRESSIVEWALK,
  VNWORKER_STATIONARY,
  VNWORKER_PICKUPHEAVY,
  VNWORKER_PICKUPLIGHT,
  VNWORKER_CARRYWALK,
  VNWORKER_CARRYSTATIONARY,
  VNWORKER_DROP,
  VNWORKER_DEATH1,
  VNWORKER_KNOCKEDBACK,
  VNWORKER_COMMUNICATE,
  VNWORKER_ERUPT,
  VNWORKER_BURROW,
  VNWORKER_ANIMS,  // also the animation state of none
};
inline constexpr const char* VNWORKER_ANIM_NAMES[VNWORKER_ANIMS] = {
    "walk",   "aggressivewalk", "stationary",  "pickupheavy", "pickuplight", "carrywalk", "carrystationary",
    "drop",   "death1",         "knockedback", "communicate", "erupt",       "burrow"};
// The timed breakpoints' contexts: the item taken hold of in "pickupheavy", let go in "drop".
constexpr int32_t VNWORKER_TAKE_HOLD = 14;
constexpr int32_t VNWORKER_LET_GO = 15;
constexpr float VNWORKER_TAKE_HOLD_FRAME = 55.0f;
constexpr float VNWORKER_LET_GO_FRAME = 44.0f;
constexpr int32_t VNWORKER_GOAL_TABLE = 5;
constexpr int32_t VNWORKER_PSYCHO_GOAL_TABLE = 6;
// The trigger fired as the worker erupts: its table's rows of work answer it.
constexpr int32_t VNWORKER_TRIGGER_EMERGED = 15;
constexpr float VNWORKER_PSYCHO_SPEED = 30.0f;
// The hole that spawns a worker tells it to emerge (864): with a rock while fewer than 30 lie
// about.
constexpr int32_t SGM_WORKER_EMERGE = 864;
constexpr int32_t VNWORKER_MAX_ROCKS = 30;
// A dying worker throws its item forward at this speed.
constexpr float VNWORKER_THROW_SPEED = 20.0f;

struct VNWORKER {
  VNBUG_AI ai;
  int32_t anims[VNWORKER_ANIMS];
  int32_t animState;
};

SGE_RESULT vnWorkerBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNWORKER_CLASSROW{VNTT_BUG_WORKER, vnWorkerBug_Handler,
                                                   sizeof(VNWORKER), "WorkerBug"};
