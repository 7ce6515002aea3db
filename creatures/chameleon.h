#pragma once
// The chameleon bug: it fades out of sight while it stands in `normal`, shows itself again when
// it walks, fights or is hit, and strikes from a wind-up, a loop and a wind-down.
#include <cstdint>

#include "creatures/bugai.h"
#include "creatures/buggoal.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/unitman/unitclass.h"

enum VNCHAMELEON_ANIM : int32_t {
  VNCHAMELEON_WALK,
  VNCHAMELEON_AGGRESSIVEWALK,
  VNCHAMELEON_STATIONARY,
  VNCHAMELEON_COMMUNICATE,
  VNCHAMELEON_KNOCKEDBACK,
  VNCHAMELEON_DEATH1,
  VNCHAMELEON_ATTACKWINDUP,
  VNCHAMELEON_ATTACKLOOP,
  VNCHAMELEON_ATTACKWINDDOWN,
  VNCHAMELEON_STEALTHSTATIONARY,
  VNCHAMELEON_STEALTHWALK,
  VNCHAMELEON_ATTACK2,
  VNCHAMELEON_STEALTHTHREATDISPLAY,
  VNCHAMELEON_STEALTHTOWALK,
  VNCHAMELEON_ANIMS,  // also the animation state of none
};
inline constexpr const char* VNCHAMELEON_ANIM_NAMES[VNCHAMELEON_ANIMS] = {
    "walk",          "aggressivewalk", "stationary",        "communicate",
    "knockedback",   "death1",         "attackwindup",      "attackloop",
    "attackwinddown", "stealthstationary", "stealthwalk",   "attack2",
    "stealththreatdisplay", "stealthtowalk"};
// The timed breakpoints' context: the blows of "attackloop" and "attack2".
constexpr int32_t VNCHAMELEON_BLOW = 15;
constexpr int32_t VNCHAMELEON_GOAL_TABLE = 0;

// Visibility: full, and what a hit brings it back to.
constexpr float VNCHAMELEON_VISIBLE = 100.0f;
constexpr float VNCHAMELEON_HIT_VISIBLE = 50.0f;

struct VNCHAMELEON {
  VNBUG_AI ai;
  uint32_t stealth;
  int32_t anims[VNCHAMELEON_ANIMS];
  float visibility;  // 0 to 100
  int32_t phase;     // of an attack: wind-up, loop, wind-down
  int32_t animState;
};

SGE_RESULT vnChameleonBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                  SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNCHAMELEON_CLASSROW{VNTT_BUG_CHAMELEON, vnChameleonBug_Handler,
                                                      sizeof(VNCHAMELEON), "ChameleonBug"};
