// The running mission's services to its units: play state, retrieval zone counts, the strike
// team and kill credit.
#include <gtest/gtest.h>

#include <cstring>

#include "missions/control/services/rzone.h"
#include "missions/control/services/striketeam.h"
#include "tests/world/support/testworld.h"
#include "world/bstar/bstar.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/weapon/weapon.h"

namespace {

// The mission context is zeroed before and after each test, so the world pointer and play state
// start empty.
class MissionServices : public ::testing::Test {
 protected:
  void SetUp() override { vnMISSION_Context() = {}; }
  void TearDown() override { vnMISSION_Context() = {}; }
};

TEST_F(MissionServices, PlayStateAndGravity) {
  EXPECT_EQ(vnMISSCONT_GetPlayState(), 0);
  // The setter returns the previous state. Any nonzero value is stored as 1, so after setting 5
  // the getter reads 1.
  EXPECT_EQ(vnMISSCONT_SetPlayState(5), 0) << "the state before";
  EXPECT_EQ(vnMISSCONT_GetPlayState(), 1);
  EXPECT_EQ(vnMISSCONT_SetPlayState(0), 1);
  EXPECT_EQ(vnMISSCONT_GetPlayState(), 0);
  EXPECT_EQ(vnMISSCONT_GetGravity(), 0.0f) << "no mission runs";
  // Setting a world with a controller task makes gravity read 9.8; with no world, gravity reads 0.
  SGE_TASK controller{};
  const VNMISSION_WORLD running{&controller, nullptr, nullptr};
  vnMISSCONT_SetWorld(&running);
  EXPECT_FLOAT_EQ(vnMISSCONT_GetGravity(), 9.8f);
  vnMISSCONT_SetWorld(nullptr);
  EXPECT_EQ(vnMISSCONT_GetGravity(), 0.0f) << "the mission ended";
}

// A zone is added once; a second call with 0 for the same zone returns 0. Two entries of a soldier
// count as 2. A node that was never added answers -1, and a null unit is ignored. Three exits take
// the count from 2 down to 0, never below zero.
TEST_F(MissionServices, OnlyZonesCountUnitsInAndOut) {
  BSTAR_Node zone{}, elsewhere{};
  VNUNIT unit{};
  unit.dwFlags = VNUNIT_F_SOLDIER;  // the player's side, whom the zones count
  ASSERT_EQ(vnMISSCONT_AddRZone(&zone, 1), 1);
  EXPECT_EQ(vnMISSCONT_AddRZone(&zone, 0), 0);
  vnMISSCONT_CountRZoneUnits(&zone, &unit, 1);
  vnMISSCONT_CountRZoneUnits(&zone, &unit, 1);
  vnMISSCONT_CountRZoneUnits(&elsewhere, &unit, 1);
  vnMISSCONT_CountRZoneUnits(&zone, nullptr, 1);
  EXPECT_EQ(vnMISSCONT_GetRZoneUnits(&zone), 2);
  EXPECT_EQ(vnMISSCONT_GetRZoneUnits(&elsewhere), -1);
  for (int32_t k = 0; k < 3; ++k) vnMISSCONT_CountRZoneUnits(&zone, &unit, 0);
  EXPECT_EQ(vnMISSCONT_GetRZoneUnits(&zone), 0);
}

// Exactly the maximum number of zones is accepted and one more is refused. ClearRZones forgets
// them all, so a former zone answers -1.
TEST_F(MissionServices, ZonesRunOutWithATrace) {
  BSTAR_Node regions[VNMISSION_MAX_RZONES + 1]{};
  for (int32_t i = 0; i < VNMISSION_MAX_RZONES; ++i)
    EXPECT_EQ(vnMISSCONT_AddRZone(&regions[i], 1), 1);
  EXPECT_EQ(vnMISSCONT_AddRZone(&regions[VNMISSION_MAX_RZONES], 1), 0);
  vnMISSCONT_ClearRZones();
  EXPECT_EQ(vnMISSCONT_GetRZoneUnits(&regions[0]), -1);
}

// Without a platoon in play the call returns -1. Once the world supplies the platoon, the first
// three fielded slots are taken, so the woken soldier gets slot FIRST_FIELDED+3. With every
// fielded slot full, or with a null soldier, the result is -1.
TEST_F(MissionServices, AWokenSoldierTakesTheFirstFreeStrikeTeamSlot) {
  VNPLATOON platoon{};
  VNPLATOON_UNIT taken{}, woken{}, another{};
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_FIRST_FIELDED + 3; ++slot)
    platoon.apUnits[slot] = &taken;
  EXPECT_EQ(vnMISSCONT_AddUnitToStrikeTeam(&woken), -1);  // no platoon in play
  const VNMISSION_WORLD world{nullptr, nullptr, &platoon};
  vnMISSCONT_SetWorld(&world);
  EXPECT_EQ(vnMISSCONT_AddUnitToStrikeTeam(&woken), VNPLATOON_FIRST_FIELDED + 3);
  EXPECT_EQ(platoon.apUnits[VNPLATOON_FIRST_FIELDED + 3], &woken);
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_SLOTS; ++slot)
    platoon.apUnits[slot] = &taken;
  EXPECT_EQ(vnMISSCONT_AddUnitToStrikeTeam(&another), -1);
  EXPECT_EQ(vnMISSCONT_AddUnitToStrikeTeam(nullptr), -1);
}

VNWEAPON_CREDIT g_credit{};
int32_t g_credits = 0;
// Copies the credit record that the first parameter points to, and counts each credit message.
SGE_RESULT Credited(SGE_TASK*, SGE_DATAREF*, int32_t msg, SGE_PARAM p1, SGE_PARAM) {
  if (msg == SGM_WEAPON_CREDIT_KILL) {
    g_credit = *SGE_ParamPtr<VNWEAPON_CREDIT>(p1);
    ++g_credits;
  }
  return 0;
}

// The credit goes to the unit's controller task. A null unit sends nothing, so exactly one credit
// arrives. The bytewise comparison requires every field but nPoints to be zero.
TEST_F(MissionServices, ASeizedCreatureIsCreditedWithItsPointsAlone) {
  vnworld::TestWorld w;  // the kernel
  constexpr int32_t kPsychicClass = 480;
  ASSERT_EQ(SGE_RegisterTaskType(kPsychicClass, Credited, 0, 0, "Psychic"), 1);
  VNUNIT psychic{};
  psychic.pController = SGE_CreateTask(kPsychicClass, nullptr, nullptr, 0, 0);
  ASSERT_NE(psychic.pController, nullptr);
  g_credits = 0;
  vnMISSCONT_SendCreditKill(&psychic, 25);
  vnMISSCONT_SendCreditKill(nullptr, 25);
  ASSERT_EQ(g_credits, 1);
  // Points only: the seizure is no kill of the psychic's own.
  VNWEAPON_CREDIT want{};
  want.nPoints = 25;
  EXPECT_EQ(std::memcmp(&g_credit, &want, sizeof want), 0);
}

}  // namespace
