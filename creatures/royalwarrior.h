#pragma once
// The royal warrior: a warrior that pounces. It leaps at the nearest enemy in sight and its
// landing strikes everything near the point where it comes down.
#include <cstdint>
#include <string_view>

#include "creatures/bugai.h"
#include "creatures/buggoal.h"
#include "creatures/warrior.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/unitman/unitclass.h"

// The animations, in the order of the name list: the warrior's (VNWARRIOR_ANIM), then the pounce.
enum VNROYAL_ANIM : int32_t {
  VNROYAL_POUNCELEAP = VNWARRIOR_ANIMS,
  VNROYAL_POUNCELOOP,
  VNROYAL_POUNCELAND,
  VNROYAL_ANIMS,  // also the animation state of none
};
inline constexpr const char* VNROYAL_ANIM_NAMES[VNROYAL_ANIMS] = {
    "walk",       "aggressivewalk", "communicate", "attack1",    "attackpause", "death1",
    "stationary", "wounded",        "knockedback", "erupt",      "death2",      "attack2",
    "woundedwalk", "death3",        "pounceleap",  "pounceloop", "pounceland"};
static_assert(
    [] {
      for (int32_t i = 0; i < VNWARRIOR_ANIMS; ++i)
        if (std::string_view(VNROYAL_ANIM_NAMES[i]) != VNWARRIOR_ANIM_NAMES[i]) return false;
      return true;
    }(),
    "the royal warrior's model begins with the warrior's animations");
// Timed breakpoints: the blows 7 frames into "attack1" and 9 into "attack2"; the leap leaves the
// ground 57 frames into "pounceleap".
constexpr int32_t VNROYAL_STRIKE = 18;
constexpr int32_t VNROYAL_LEAP = 19;
constexpr float VNROYAL_ATTACK1_STRIKE_FRAME = 7.0f;
constexpr float VNROYAL_ATTACK2_STRIKE_FRAME = 9.0f;
constexpr float VNROYAL_LEAP_FRAME = 57.0f;
constexpr int32_t VNROYAL_GOAL_TABLE = 9;
// The class flag bit set while the leap is off the ground.
constexpr uint32_t VNROYAL_F_LEFT_GROUND = 0x1;

struct VNROYALWARRIOR {
  VNBUG_AI ai;
  int32_t anims[VNROYAL_ANIMS];
  int32_t animState;  // the running animation's position in the name list, or VNROYAL_ANIMS
  uint32_t classFlags;
};

SGE_RESULT vnRoyalWarrior_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                  SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNROYALWARRIOR_CLASSROW{VNTT_BUG_ROYALWARRIOR,
                                                         vnRoyalWarrior_Handler,
                                                         sizeof(VNROYALWARRIOR), "RoyalWarrior"};
