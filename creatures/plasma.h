#pragma once
// The plasma bug: it does not walk. It stands, turns in place and fires plasma from the muzzle
// node of its model; when it dies it bursts into an explosion model, fifteen plasma gib units and
// showers of gib pieces.
#include <cstdint>

#include "creatures/bugai.h"
#include "creatures/bugburst.h"
#include "creatures/buggoal.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/unitman/unitclass.h"

// The animations, in the order of the name list.
enum VNPLASMA_ANIM : int32_t {
  VNPLASMA_ATTACK,
  VNPLASMA_STATIONARY,
  VNPLASMA_TURNLEFT,
  VNPLASMA_ANIMS,  // also the animation state of none
};
inline constexpr const char* VNPLASMA_ANIM_NAMES[VNPLASMA_ANIMS] = {"attack", "stationary", "turnleft"};
// Timed breakpoints: the shot and the roar in "attack", the steps of "turnleft".
constexpr int32_t VNPLASMA_SHOT = 4;
constexpr int32_t VNPLASMA_ROAR = 5;
constexpr int32_t VNPLASMA_STEP = 6;
constexpr float VNPLASMA_SHOT_FRAME = 181.0f;
constexpr float VNPLASMA_ROAR_FRAME = 76.0f;
constexpr float VNPLASMA_STEP_FRAMES[2] = {39.0f, 80.0f};
constexpr int32_t VNPLASMA_GOAL_TABLE = 13;
constexpr int32_t VNPLASMA_GOAL_TABLE_SPARE = 14;  // built with the same rows, read by no class

// Messages of its own.
constexpr int32_t SGM_PLASMA_HOLD_CYCLE = 864;   // p1 1: the end of "attack" keeps the goal step
constexpr int32_t SGM_PLASMA_GIBS_ENDED = 865;   // the second explosion model goes

// Class flags.
constexpr uint32_t VNPLASMA_F_HOLD_CYCLE = 0x1;
constexpr uint32_t VNPLASMA_F_EXPLODED = 0x2;
constexpr uint32_t VNPLASMA_F_DYING = 0x4;

struct VNPLASMABUG {
  VNBUG_AI ai;
  int32_t anims[VNPLASMA_ANIMS];
  int32_t animState;  // the running animation's position in the name list, or VNPLASMA_ANIMS
  uint32_t classFlags;
  VNBUG_BURST burst;
};

SGE_RESULT vnPlasmaBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNPLASMA_CLASSROW{VNTT_BUG_PLASMA, vnPlasmaBug_Handler,
                                                   sizeof(VNPLASMABUG), "PlasmaBug"};
