#pragma once
// The hopper: the winged bug. It walks like any bug, takes off from its launch animation, flies
// under the flight model, dives or strikes at soldiers from the air and lands again.
#include <cstdint>

#include "creatures/bugai.h"
#include "creatures/bugclass.h"
#include "creatures/buggoal.h"
#include "creatures/flight.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/unitman/unitclass.h"

// The animations, in the order of the name list.
enum VNHOPPER_ANIM : int32_t {
  VNHOPPER_WALK,
  VNHOPPER_STATIONARY,
  VNHOPPER_LAUNCH,
  VNHOPPER_GLIDE,
  VNHOPPER_FLAP,
  VNHOPPER_THREATDISPLAY,
  VNHOPPER_ATTACKDIVE,
  VNHOPPER_AIRATTACK,
  VNHOPPER_ATTACKTOGLIDE,
  VNHOPPER_AIRWOUNDED,
  VNHOPPER_RECOVER,
  VNHOPPER_INJUREDWALK,
  VNHOPPER_INJUREDATTACK,
  VNHOPPER_INJUREDDEATH,
  VNHOPPER_ANIMS,  // also the animation state of none
};
inline constexpr const char* VNHOPPER_ANIM_NAMES[VNHOPPER_ANIMS] = {
    "walk",          "stationary", "launch",    "glide",         "flap",
    "threatdisplay", "attackdive", "airattack", "attacktoglide", "airwounded",
    "recover",       "injuredwalk", "injuredattack", "injureddeath"};
// The timed breakpoints' contexts: the take-off in "launch", a call in "threatdisplay".
constexpr int32_t VNHOPPER_TAKEOFF = 15;
constexpr int32_t VNHOPPER_THREAT_CALL = 16;
constexpr float VNHOPPER_TAKEOFF_FRAME = 39.0f;
constexpr float VNHOPPER_THREAT_CALL_FRAME = 23.0f;
constexpr int32_t VNHOPPER_GOAL_TABLE = 4;
// A hopper at or below this share of its type's full health is wounded.
constexpr float VNHOPPER_WOUNDED = 0.4f;

// Messages from its flight.
constexpr int32_t SGM_HOPPER_LANDED = SGM_FLIGHT_LANDED;
constexpr int32_t SGM_HOPPER_BOUNCED = SGM_FLIGHT_BOUNCED;

struct VNHOPPER {
  VNBUG_AI ai;
  int32_t anims[VNHOPPER_ANIMS];
  int32_t animState;    // the running animation's position in the name list, or VNHOPPER_ANIMS
  VNBUG_FLIGHT flight;  // its flag word is the hopper's animation flag word too
  float speeds[2];      // on the ground, the last two
};

SGE_RESULT vnHopperBug_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2);

// The flight record of a hopper's AI record; null for any other bug.
VNBUG_FLIGHT* vnHopper_Flight(VNBUG_AI* ai);

inline constexpr VNUNIT_CLASSROW VNHOPPER_CLASSROW{VNTT_BUG_HOPPER, vnHopperBug_Handler,
                                                   sizeof(VNHOPPER), "Hopper"};
