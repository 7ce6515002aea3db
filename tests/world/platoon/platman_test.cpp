// The platoon manager's soldiers as a mission fields them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/world/support/testworld.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace {

// Profile indices run in groups: male 2 to 14, female from 15, then more male (up to 81) and
// female (up to 105), then special from 107. Indices 0, 20 and 106 are empty, with no portrait and
// no voice. The voice follows the sex, 0 for men and 1 for women, except for special profiles such
// as 116, which has voice 4.
TEST(SoldierProfiles, RunsOfPortraitsWithTheVoiceOfTheirSex) {
  const struct {
    int32_t index;
    const char* portrait;
    int32_t woman;
    int32_t voice;
  } cases[] = {
      {0, "", 0, VNSOLDIER_NO_VOICE},
      {2, "Common/ProfileIcons/Male/PIML_0.ppm", 0, 0},
      {14, "Common/ProfileIcons/Male/PIML_12.ppm", 0, 0},
      {15, "Common/ProfileIcons/Female/PIFL_0.ppm", 1, 1},
      {20, "", 0, VNSOLDIER_NO_VOICE},
      {81, "Common/ProfileIcons/Male/PIM_59.ppm", 0, 0},
      {105, "Common/ProfileIcons/Female/PIF_21.ppm", 1, 1},
      {106, "", 0, VNSOLDIER_NO_VOICE},
      {107, "Common/ProfileIcons/Special/PIS_0.ppm", 0, 0},
      {116, "Common/ProfileIcons/Special/PIS_9.ppm", 0, 4},
  };
  for (const auto& c : cases) {
    const VNSOLDIER_PROFILE* p = vnPLATMAN_GetProfile(c.index);
    ASSERT_NE(p, nullptr) << c.index;
    EXPECT_EQ(p->nIndex, c.index);
    EXPECT_STREQ(p->pszPortrait, c.portrait) << c.index;
    EXPECT_EQ(p->bWoman, c.woman) << c.index;
    EXPECT_EQ(p->nVoiceType, c.voice) << c.index;
  }
  // A profile's large portrait adds "_H" to the portrait's name; a special profile such as 108
  // uses its portrait as its large one.
  EXPECT_STREQ(vnPLATMAN_GetProfile(2)->pszLargePortrait, "Common/ProfileIcons/Male/PIML_0_H.ppm");
  EXPECT_STREQ(vnPLATMAN_GetProfile(108)->pszLargePortrait, vnPLATMAN_GetProfile(108)->pszPortrait);
  // Indices outside 0 to VNSOLDIER_PROFILES - 1 give null.
  EXPECT_EQ(vnPLATMAN_GetProfile(-1), nullptr);
  EXPECT_EQ(vnPLATMAN_GetProfile(VNSOLDIER_PROFILES), nullptr);
}

class Roster : public ::testing::Test {
 protected:
  // Creates a soldier of the given type at rank 0 with profile 22 by default, named "Tam".
  VNPLATOON_UNIT* New(int32_t type, int32_t profile = 22) {
    VNPLATOON_UNIT* s = vnPLATMAN_CreateUnit(type, 0, profile, "Tam");
    EXPECT_NE(s, nullptr);
    return s;
  }
  void TearDown() override {
    // The platoon is value-initialized, so every slot a test leaves empty is null; each soldier
    // stored in a slot is freed here.
    for (VNPLATOON_UNIT* s : platoon.apUnits)
      if (s) vnPLATMAN_FreeUnit(s);
  }
  vnworld::TestWorld w;  // memory
  VNPLATOON platoon{};
};

TEST_F(Roster, ANewSoldierHasNothingYetAndAName) {
  VNPLATOON_UNIT* s = platoon.apUnits[0] = New(VN_UNIT_TYPE_TERRAN_ZR_0);
  EXPECT_STREQ(s->szName, "Tam");
  EXPECT_EQ(s->nSuitType, VNPLATOON_NONE);
  EXPECT_EQ(s->anWeapons[0], VNPLATOON_NONE);
  EXPECT_EQ(s->anEquipment[1], VNPLATOON_NONE);
  // With no name given, the soldier still gets a non-empty generated one; the unit test here uses
  // type 123, rank 1 and profile 84.
  VNPLATOON_UNIT* unnamed = platoon.apUnits[1] = vnPLATMAN_CreateUnit(123, 1, 84, nullptr);
  ASSERT_NE(unnamed, nullptr);
  EXPECT_GT(std::strlen(unnamed->szName), 0u);
}

TEST_F(Roster, OnlyTheFieldedSlotsMakeTheStrikeTeam) {
  VNPLATOON_UNIT* reserve = platoon.apUnits[3] = New(VN_UNIT_TYPE_TERRAN_ZR_0);
  // The soldier in slot 3 is in the reserve; the one at VNPLATOON_FIRST_FIELDED + 20 is fielded.
  // Roster ids 7 and 9 differ from the slots, so the lookups have to go by roster id.
  VNPLATOON_UNIT* fielded = platoon.apUnits[VNPLATOON_FIRST_FIELDED + 20] = New(VN_UNIT_TYPE_TERRAN_ZR_0);
  reserve->nRosterId = 7;
  fielded->nRosterId = 9;
  // FindStrikeTeamUnit searches only the fielded slots, while FindUnit searches them all.
  EXPECT_EQ(vnPLATMAN_FindStrikeTeamUnit(&platoon, 7), nullptr);
  EXPECT_EQ(vnPLATMAN_FindUnit(&platoon, 7), reserve);
  EXPECT_EQ(vnPLATMAN_FindStrikeTeamUnit(&platoon, 9), fielded);
  EXPECT_EQ(vnPLATMAN_FindStrikeTeamUnit(nullptr, 9), nullptr);
}

// What he may carry is the hand rules' (tests/frontend/equipment_test.cpp); without attribute
// rows that mark an item nothing is carried.
TEST_F(Roster, ASuitDecidesTheTypeAndUnmarkedItemsAreNotCarried) {
  VNPLATOON_UNIT* s = platoon.apUnits[VNPLATOON_FIRST_FIELDED] = New(VN_UNIT_TYPE_TERRAN_ZR_0);
  VNUNIT_ATTR rifle{};
  rifle.nType = VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0;
  EXPECT_EQ(vnPLATMAN_GetUnitType(s), VN_UNIT_TYPE_TERRAN_ZR_0);
  // The rifle row has only its type set and no flags, so it is refused in every hand, with or
  // without a suit.
  EXPECT_EQ(vnPLATMAN_EquipItem(s, &rifle, 0), 0);
  s->nSuitType = VN_UNIT_TYPE_SUIT_BRAKKAR_1;
  // With a suit set, the suit's type replaces the man's as the unit's type.
  EXPECT_EQ(vnPLATMAN_GetUnitType(s), VN_UNIT_TYPE_SUIT_BRAKKAR_1);
  EXPECT_EQ(vnPLATMAN_EquipItem(s, &rifle, 4), 0);
  EXPECT_EQ(vnPLATMAN_EquipItem(s, nullptr, 0), 0);
  EXPECT_EQ(s->anWeapons[0], VNPLATOON_NONE);
}

TEST_F(Roster, StatsAreTheSoldiersOwn) {
  VNPLATOON_UNIT* s = platoon.apUnits[0] = New(VN_UNIT_TYPE_TERRAN_ZR_0);
  s->stats.afStats[3] = 120.0f;
  VNPLATMAN_STATBLOCK out{};
  // The stats are copied out, so the 120 set just before comes back.
  EXPECT_EQ(vnPLATMAN_GetUnitStats(s, &out), 1);
  EXPECT_FLOAT_EQ(out.afStats[3], 120.0f);
  // A null soldier returns 0 and leaves the output zeroed.
  EXPECT_EQ(vnPLATMAN_GetUnitStats(nullptr, &out), 0);
  EXPECT_FLOAT_EQ(out.afStats[3], 0.0f);
}

TEST(PlatoonAttributes, TheRowsTheMissionRead) {
  // The manager's rows must be the same pointer as the mission's loaded row 0.
  EXPECT_EQ(vnPLATMAN_GetAttributes(), vnUNITATTR_LoadedRow(0));
}

}  // namespace
