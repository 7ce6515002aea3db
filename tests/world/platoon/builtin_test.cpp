// The built-in platoons, the platoon's slots and lieutenant, medals, random names and the names
// of the locale tables.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "shell/locale.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/locale_writer.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

// The plain male and female soldier types; the recruit test checks that a recruit's type follows
// the sex of its profile.
constexpr int32_t kMan = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kWoman = VN_UNIT_TYPE_TERRAN_ZR_0_FEM;

// Lists the indices of the filled slots in ascending order, so a whole platoon layout can be
// compared with one vector.
std::vector<int32_t> Occupied(const VNPLATOON* p) {
  std::vector<int32_t> slots;
  for (int32_t s = 0; s < VNPLATOON_SLOTS; ++s)
    if (p->apUnits[s]) slots.push_back(s);
  return slots;
}

class BuiltIn : public ::testing::Test {
 protected:
  // Rows for both soldier types and the three weapons the training platoons hand out, then a
  // started world.
  void SetUp() override {
    w.WriteAttrs({vnworld::Row(kMan, 0), vnworld::Row(kWoman, 0x2),
                  vnworld::Row(VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0, 0x9),
                  vnworld::Row(VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0, 0x9),
                  vnworld::Row(VN_UNIT_TYPE_WEAPON_MISSILE_0, 0x9)});
    ASSERT_TRUE(w.Start());
  }
  // The fixture's platoon starts as nullptr, and both TearDown and Soldiers free whatever it holds
  // at the time.
  void TearDown() override { vnPLATMAN_FreePlatoon(platoon); }
  // A platoon of bare soldiers of the ranks, by slot.
  void Soldiers(const std::vector<std::pair<int32_t, int32_t>>& slotRanks) {
    // Drops the previous case's platoon, so each table case starts from an empty platoon.
    vnPLATMAN_FreePlatoon(platoon);
    platoon = vnPLATMAN_CreatePlatoon();
    for (auto [slot, rank] : slotRanks) {
      platoon->apUnits[slot] = vnPLATMAN_NewUnitRecord(1);
      platoon->apUnits[slot]->nRank = rank;
      // The roster id is set to the slot, so a test can tell which slot's soldier a lookup
      // returned.
      platoon->apUnits[slot]->nRosterId = slot;
    }
  }
  vnworld::TestWorld w;
  VNPLATOON* platoon = nullptr;
};

TEST_F(BuiltIn, ANewPlatoonHasItsReserveAndTheEnteredLieutenant) {
  // The request carries the lieutenant's name, the platoon's name, insignia 5 and profile 3. The
  // insignia is checked on the platoon and the profile on the lieutenant.
  VNFE_NEWPLATOON_REQUEST request{"Lt Ash Corran", "Night Wardens", 5, 3};
  platoon = vnPLATMAN_BuildNewPlatoon(&request);
  ASSERT_NE(platoon, nullptr);
  // A new campaign platoon starts at mission c1m2.
  EXPECT_STREQ(platoon->szCurrentLevel, "c1m2");
  EXPECT_STREQ(platoon->szPlatoonName, "Night Wardens");
  EXPECT_EQ(platoon->nInsignia, 5);
  std::vector<int32_t> want;
  // Reserve slots 0 to 17 plus the lieutenant in the first fielded slot: 19 soldiers in all, with
  // nobody else fielded.
  for (int32_t s = 0; s < 18; ++s) want.push_back(s);
  want.push_back(VNPLATOON_FIRST_FIELDED);
  EXPECT_EQ(Occupied(platoon), want);

  const VNPLATOON_UNIT* lt = platoon->apUnits[VNPLATOON_FIRST_FIELDED];
  EXPECT_STREQ(lt->szName, "Lt Ash Corran");
  EXPECT_EQ(lt->nProfile, 3);
  // Rank 4 comes with 6000 experience, the rank's minimum, and level 20; PlatoonLevels in
  // platoon_test.cpp maps 6000 to the same pair.
  EXPECT_EQ(lt->nRank, 4);
  EXPECT_EQ(lt->nExperience, 6000);
  EXPECT_EQ(lt->pLevel->nLevel, 20);
  const struct {
    int32_t slot, rank, profile, type;
  } cases[] = {{0, 2, 22, kMan}, {1, 0, 84, kWoman}, {6, 1, 86, kWoman}, {12, 0, 17, kWoman},
               {17, 0, 34, kMan}};
  for (const auto& c : cases) {
    const VNPLATOON_UNIT* u = platoon->apUnits[c.slot];
    EXPECT_EQ(u->nRosterId, c.slot);
    EXPECT_EQ(u->nRank, c.rank) << c.slot;
    EXPECT_EQ(u->nProfile, c.profile) << c.slot;
    EXPECT_EQ(u->nUnitType, c.type) << c.slot;
    EXPECT_NE(u->szName[0], '\0') << c.slot;
  }
  // The lookup finds the builder's lieutenant, because no reserve soldier outranks him.
  EXPECT_EQ(vnPLATMAN_GetLieutenant(platoon), lt);
}

TEST_F(BuiltIn, TrainingPlatoonsGoIntoTheirCourseUnderTheirLieutenant) {
  // The armed training kinds fill slots 36 to 47. The unarmed reserve kind fills reserve slots 0
  // to 11 without slot 5, plus slot 36.
  const std::vector<int32_t> squads = {36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47};
  const std::vector<int32_t> reserve = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 36};
  const struct {
    int32_t kind;
    const char* level;
    std::vector<int32_t> slots;
    bool armed;
  } cases[] = {{0, "C1M1A", {36}, false},
               {1, "C1M1B", squads, true},
               {2, "C1M1C", reserve, false},
               {3, "C1M1D", squads, true}};
  // Each kind is built fresh. All four share the name "OCS Team", insignia 9, platoon profile 2
  // and a rank-4 lieutenant in slot 36 whose name is copied into szLtName.
  for (const auto& c : cases) {
    vnPLATMAN_FreePlatoon(platoon);
    platoon = vnPLATMAN_BuildTrainingPlatoon(c.kind);
    ASSERT_NE(platoon, nullptr) << c.kind;
    EXPECT_STREQ(platoon->szCurrentLevel, c.level);
    EXPECT_EQ(Occupied(platoon), c.slots) << c.kind;
    EXPECT_STREQ(platoon->szPlatoonName, "OCS Team");
    EXPECT_EQ(platoon->nInsignia, 9);
    const VNPLATOON_UNIT* lt = platoon->apUnits[36];
    EXPECT_EQ(lt->nRank, 4) << c.kind;
    EXPECT_STREQ(platoon->szLtName, lt->szName);
    EXPECT_EQ(platoon->nProfile, 2);
    // Only the armed kinds, 1 and 3, give weapons: a smart rifle to the lieutenant, missiles to
    // slots 41 and 47, and a light rifle to the rank-3 soldier in slot 42.
    EXPECT_EQ(lt->anWeapons[0], c.armed ? VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0 : VNPLATOON_NONE);
    if (c.armed) {
      EXPECT_EQ(platoon->apUnits[41]->anWeapons[0], VN_UNIT_TYPE_WEAPON_MISSILE_0);
      EXPECT_EQ(platoon->apUnits[42]->anWeapons[0], VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0);
      EXPECT_EQ(platoon->apUnits[42]->nRank, 3);
      EXPECT_EQ(platoon->apUnits[47]->anWeapons[0], VN_UNIT_TYPE_WEAPON_MISSILE_0);
    }
  }
  // A kind below 0 or at VNPLATMAN_TRAINING_KINDS builds nothing and leaves a trace. The trace
  // names kind 4, the count passed in, after kinds 0 to 3 built above.
  vntest::TraceCapture trace;
  EXPECT_EQ(vnPLATMAN_BuildTrainingPlatoon(-1), nullptr);
  EXPECT_EQ(vnPLATMAN_BuildTrainingPlatoon(VNPLATMAN_TRAINING_KINDS), nullptr);
  EXPECT_TRUE(trace.contains("no training platoon 4"));
}

TEST_F(BuiltIn, TheLieutenantIsTheHighestRankUpToSixAndTheFirstOfEquals) {
  const struct {
    std::vector<std::pair<int32_t, int32_t>> soldiers;  // slot, rank
    // The rule these cases pin down: take the highest rank up to 6, and let the first in slot
    // order win a tie. A higher rank is skipped unless it is the first soldier found. So {0:6,
    // 36:7} gives slot 0, because 7 is skipped. {0:8, 36:5} also gives slot 0, because the rank-8
    // soldier is met first.
    int32_t lieutenant;                                 // slot; -1 none
  } cases[] = {
      {{{0, 2}, {36, 4}, {42, 3}}, 36},
      {{{3, 4}, {36, 4}}, 3},            // equal ranks: the first in slot order
      {{{0, 6}, {36, 7}}, 0},            // rank 7 is passed over
      {{{0, 8}, {36, 5}}, 0},            // unless he is the first found
      {{{10, 0}}, 10},
      {{}, -1},
  };
  for (const auto& c : cases) {
    Soldiers(c.soldiers);
    const VNPLATOON_UNIT* lt = vnPLATMAN_GetLieutenant(platoon);
    EXPECT_EQ(lt ? lt->nRosterId : -1, c.lieutenant) << c.soldiers.size();
  }
  // A null platoon has no lieutenant.
  EXPECT_EQ(vnPLATMAN_GetLieutenant(nullptr), nullptr);
}

TEST_F(BuiltIn, FreeSlotsOfEachPartOfThePlatoon) {
  // Reserve slots 0 and 1 are taken, so slot 2 is the first free one. Squad 1 may take leader slot
  // 36, but squad 0 passes over 36 and 37 (37 is filled) and returns 38. Specialist slot 54 is
  // taken, so 55 comes back.
  Soldiers({{0, 0}, {1, 0}, {37, 0}, {54, 0}});
  EXPECT_EQ(vnPLATMAN_FindFreeReserveSlot(platoon), 2);
  EXPECT_EQ(vnPLATMAN_FindFreeSquadSlot(platoon, 1), 36);
  EXPECT_EQ(vnPLATMAN_FindFreeSquadSlot(platoon, 0), 38);
  EXPECT_EQ(vnPLATMAN_FindFreeSpecialistSlot(platoon), 55);
  // Full but for the leaders' slots.
  std::vector<std::pair<int32_t, int32_t>> full;
  // Everything filled but 36, 42 and 48. Only squad 1 still finds a slot, the leader slot 36,
  // because squad 0 never takes 36, 42 or 48.
  for (int32_t s = 0; s < VNPLATOON_SLOTS; ++s)
    if (s != 36 && s != 42 && s != 48) full.push_back({s, 0});
  Soldiers(full);
  EXPECT_EQ(vnPLATMAN_FindFreeReserveSlot(platoon), -1);
  EXPECT_EQ(vnPLATMAN_FindFreeSquadSlot(platoon, 0), -1);
  EXPECT_EQ(vnPLATMAN_FindFreeSquadSlot(platoon, 1), 36);
  EXPECT_EQ(vnPLATMAN_FindFreeSpecialistSlot(platoon), -1);
  // A slot index equal to VNPLATOON_SLOTS is out of range: GetUnit returns null and SwapSlots
  // returns 0. A null unit has no slot and gives -1.
  EXPECT_EQ(vnPLATMAN_GetUnitSlot(platoon, platoon->apUnits[55]), 55);
  EXPECT_EQ(vnPLATMAN_GetUnitSlot(platoon, nullptr), -1);
  EXPECT_EQ(vnPLATMAN_GetUnit(platoon, VNPLATOON_SLOTS), nullptr);
  EXPECT_EQ(vnPLATMAN_SwapSlots(platoon, 0, VNPLATOON_SLOTS), 0);
}

TEST_F(BuiltIn, MedalsEarnedInAMissionDoNotReplaceHeldOnes) {
  // The lieutenant sits in slot 36 and slot 40 holds a fielded soldier. Slot 0 is the reserve,
  // which the check at 281 uses.
  Soldiers({{0, 2}, {36, 4}, {40, 0}});
  VNPLATOON_UNIT* lt = platoon->apUnits[36];
  EXPECT_EQ(vnPLATMAN_StrikeTeamHasMedal5(platoon), 0);
  vnPLATMAN_SetLieutenantMedal5(platoon);
  // A medal set in a mission is stored as 2, "earned", and the strike-team check counts only 1,
  // "held", so it still reports none.
  EXPECT_EQ(lt->anMedals[5], 2);
  EXPECT_EQ(vnPLATMAN_StrikeTeamHasMedal5(platoon), 0);  // earned, not yet held
  lt->anMedals[5] = 1;
  vnPLATMAN_SetLieutenantMedal5(platoon);
  // A held medal stays at 1 when it is awarded again.
  EXPECT_EQ(lt->anMedals[5], 1);
  EXPECT_EQ(vnPLATMAN_StrikeTeamHasMedal5(platoon), 1);
  lt->anMedals[5] = 0;
  platoon->apUnits[0]->anMedals[5] = 1;  // the reserve is not the strike team
  // A held medal in reserve slot 0 does not count, because only fielded soldiers make the strike
  // team.
  EXPECT_EQ(vnPLATMAN_StrikeTeamHasMedal5(platoon), 0);
  vnPLATMAN_SetLieutenantMedal6(platoon);
  vnPLATMAN_SetUnitMedal7(platoon->apUnits[40]);
  EXPECT_EQ(lt->anMedals[6], 2);
  EXPECT_EQ(platoon->apUnits[40]->anMedals[7], 2);
  // Awarding to no unit must simply return.
  vnPLATMAN_SetUnitMedal7(nullptr);
}

// Over many draws every entry of each list comes up, and a woman's names never are a man's.
TEST_F(BuiltIn, RandomNamesComeFromTheListsOfTheProfilesSex) {
  std::set<std::string> menFirst, menLast, womenFirst, womenLast;
  // 4000 draws per sex make every entry of each list show up. Each name is split at its first
  // space into a first and a last name.
  for (int i = 0; i < 4000; ++i) {
    std::string man = vnPLATMAN_RandomName(22), woman = vnPLATMAN_RandomName(84);
    menFirst.insert(man.substr(0, man.find(' ')));
    menLast.insert(man.substr(man.find(' ') + 1));
    womenFirst.insert(woman.substr(0, woman.find(' ')));
    womenLast.insert(woman.substr(woman.find(' ') + 1));
  }
  // The sizes of the name lists: 79 for men (profile 22) and 47 for women (profile 84).
  EXPECT_EQ(menFirst.size(), 79u);
  EXPECT_EQ(menLast.size(), 79u);
  EXPECT_EQ(womenFirst.size(), 47u);
  EXPECT_EQ(womenLast.size(), 47u);
  for (const std::string& n : womenFirst) EXPECT_EQ(menFirst.count(n), 0u) << n;

  for (int i = 0; i < 200; ++i) {
    VNPLATOON_UNIT* recruit = vnPLATMAN_CreateRecruit();
    ASSERT_NE(recruit, nullptr);
    const bool woman = vnPLATMAN_IsFemale(recruit);
    EXPECT_EQ(recruit->nUnitType, woman ? kWoman : kMan);
    // A recruit's profile falls in his sex's range, 22 to 81 for men and 84 to 105 for women, and
    // his type follows the same sex.
    EXPECT_TRUE(woman ? recruit->nProfile >= 84 && recruit->nProfile <= 105
                      : recruit->nProfile >= 22 && recruit->nProfile <= 81)
        << recruit->nProfile;
    const std::string first = std::string(recruit->szName).substr(0, std::string(recruit->szName).find(' '));
    // The recruit's first name must come from his own sex's list, as collected by the draws above.
    EXPECT_EQ((woman ? womenFirst : menFirst).count(first), 1u) << recruit->szName;
    EXPECT_EQ(recruit->nRank, 0);
    vnPLATMAN_FreeUnit(recruit);
  }
}

TEST_F(BuiltIn, RankInsigniaAndMedalNamesComeFromTheirLocaleTables) {
  // The rank names take keys 424 to 432 (indices 0 to 8), and the rank titles start at 434. The
  // insignia take 445 to 453 and the medals 455 to 462.
  std::map<int, std::string> lines = {{424, "Private"},   {432, "Colonel"},  {434, "Pvt."},
                                      {445, "Hawk"},      {453, "Ninth"},    {455, "Star"},
                                      {462, "Last medal"}};
  // Writes the English locale file into the content root and then reads it, so the getters look
  // the lines up by key.
  ASSERT_TRUE(vnWRITE_LocaleFileKeys(w.content().path(), "eng", lines));
  ASSERT_EQ(vnLOCALE_Init(), 1);
  EXPECT_STREQ(vnPLATMAN_GetRankName(0), "Private");
  EXPECT_STREQ(vnPLATMAN_GetRankName(8), "Colonel");
  EXPECT_STREQ(vnPLATMAN_GetRankTitle(0), "Pvt.");
  EXPECT_STREQ(vnPLATMAN_GetInsigniaName(0), "Hawk");
  EXPECT_STREQ(vnPLATMAN_GetInsigniaName(8), "Ninth");
  EXPECT_STREQ(vnPLATMAN_GetMedalName(0), "Star");
  EXPECT_STREQ(vnPLATMAN_GetMedalName(7), "Last medal");
  // Outside each table: nothing, not the next table's first line.
  EXPECT_STREQ(vnPLATMAN_GetRankName(9), "");
  EXPECT_STREQ(vnPLATMAN_GetInsigniaName(9), "");
  EXPECT_STREQ(vnPLATMAN_GetMedalName(8), "");
  // Indices past either end of a table give an empty string.
  EXPECT_STREQ(vnPLATMAN_GetRankName(-1), "");
  vnLOCALE_Free();
}

}  // namespace

}  // namespace VN_UNITY_ID
