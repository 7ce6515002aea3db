#pragma once
// The combat engineer's mine layer: told a point (SGM_WEAPON_FIRE_AT_POINT), it lays a row of
// mines 15 long across the line from its holder to the point, one mine for each unit its shot
// takes from the round.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;

constexpr float VNMINELAYER_ROW_LENGTH = 15.0f;
// Each mine is pushed a random 0 to 2.97 along the approach.
constexpr float VNMINELAYER_PUSH_STEP = 0.03f;
// The ground under a mine: a probe down from this height over this length, and the mine's lift.
constexpr float VNMINELAYER_PROBE_RAISE = 1.5f;
constexpr float VNMINELAYER_PROBE_LENGTH = 2.25f;
constexpr float VNMINELAYER_MINE_LIFT = 0.25f;
constexpr int32_t VNMINELAYER_LAY_SOUND = 705;

struct VNMINELAYER {
  VNUNIT* pUnit;
  int32_t dwRoundType;  // of the loaded round, VNWEAPON_NO_ROUND: none
  float fSinceShot;     // seconds; starts at one interval so that the first row is ready
};

SGE_RESULT vnMINELAYER_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNMINELAYER_CLASSROW{VNTT_WEAPON_MINE, vnMINELAYER_Handler,
                                                      sizeof(VNMINELAYER)};
