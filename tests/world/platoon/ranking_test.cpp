// Ranking soldiers against one another, squad leaders and free squad places.
#include <gtest/gtest.h>

#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace {

// Builds a zero-initialized unit with only the fields the ranking reads filled in; afStats[3] is
// the last tie-break the ranking looks at.
VNPLATOON_UNIT Soldier(uint32_t flags, int32_t rank, int32_t experience, int32_t kills, float stat3) {
  VNPLATOON_UNIT s{};
  s.dwFlags = flags;
  s.nRank = rank;
  s.nExperience = experience;
  s.nKills = kills;
  s.stats.afStats[3] = stat3;
  return s;
}

// Cases run in the order of precedence the ranking uses. A fallen unit is worse whatever its
// numbers. A VNPLATOON_UNIT_NOT_SAVED unit is worse even with rank 5 against 3. After that, the
// lower rank, experience, kills and afStats[3] are each worse, in that order. Where everything
// ties, including both being fallen, the first argument comes back.
TEST(PlatoonRanking, EachRuleDecidesOnlyWhereTheOnesBeforeItTie) {
  const struct {
    const char* rule;
    VNPLATOON_UNIT a, b;
    bool aWorse;
  } cases[] = {
      {"fallen", Soldier(VNPLATOON_UNIT_FELL, 8, 9, 9, 9), Soldier(0, 0, 0, 0, 0), true},
      {"both fallen: a", Soldier(VNPLATOON_UNIT_FELL, 8, 9, 9, 9), Soldier(VNPLATOON_UNIT_FELL, 0, 0, 0, 0), true},
      {"made here", Soldier(0, 3, 0, 0, 0), Soldier(VNPLATOON_UNIT_NOT_SAVED, 5, 9, 9, 9), false},
      {"rank", Soldier(0, 2, 900, 9, 9), Soldier(0, 3, 0, 0, 0), true},
      {"experience", Soldier(0, 2, 900, 0, 0), Soldier(0, 2, 800, 9, 9), false},
      {"kills", Soldier(0, 2, 900, 4, 9), Soldier(0, 2, 900, 5, 0), true},
      {"stat 3", Soldier(0, 2, 900, 5, 1.5f), Soldier(0, 2, 900, 5, 1.0f), false},
      {"all equal: a", Soldier(0, 2, 900, 5, 1.0f), Soldier(0, 2, 900, 5, 1.0f), true},
  };
  for (const auto& c : cases) {
    // The answer is one of the two argument pointers, so the cases compare by address rather than
    // by content.
    const VNPLATOON_UNIT* worse = vnPLATMAN_WorseUnit(&c.a, &c.b);
    EXPECT_EQ(worse, c.aWorse ? &c.a : &c.b) << c.rule;
  }
}

// Slots 36, 42 and 6 act as leader places here. Slot 36 is the lieutenant's and keeps him although
// a rank 6 soldier sits at 40. Slot 42's squad and the reserve at 6 each get their best member
// swapped in.
TEST(PlatoonRanking, TheBestLeadsEverySquadButTheLieutenantsOwn) {
  VNPLATOON platoon{};
  VNPLATOON_UNIT lt = Soldier(0, 1, 0, 0, 0), star = Soldier(0, 6, 0, 0, 0);
  VNPLATOON_UNIT sgt = Soldier(0, 2, 0, 0, 0), vet = Soldier(0, 4, 0, 0, 0);
  VNPLATOON_UNIT reserveLead = Soldier(0, 0, 0, 0, 0), reserveBest = Soldier(0, 3, 0, 0, 0);
  platoon.apUnits[36] = &lt;
  platoon.apUnits[40] = &star;
  platoon.apUnits[42] = &sgt;
  platoon.apUnits[47] = &vet;
  platoon.apUnits[6] = &reserveLead;
  platoon.apUnits[9] = &reserveBest;
  // Searching from 36 picks the rank 6 soldier at 40 over ranks 2 and 4, whether the second
  // argument is 6 or -1.
  EXPECT_EQ(vnPLATMAN_FindBest(&platoon, 36, 6), 40);
  EXPECT_EQ(vnPLATMAN_FindBest(&platoon, 36, -1), 40);
  // From slot 48 onward no unit is placed in this platoon, so the search reports -1.
  EXPECT_EQ(vnPLATMAN_FindBest(&platoon, 48, 6), -1);
  // Swaps rank 4 at 47 with rank 2 at 42, and rank 3 at 9 with rank 0 at 6; the lieutenant at 36
  // stays.
  vnPLATMAN_SortSquadLeaders(&platoon);
  EXPECT_EQ(platoon.apUnits[36], &lt);
  EXPECT_EQ(platoon.apUnits[42], &vet);
  EXPECT_EQ(platoon.apUnits[47], &sgt);
  EXPECT_EQ(platoon.apUnits[6], &reserveBest);
  EXPECT_EQ(platoon.apUnits[9], &reserveLead);
}

// Squad places are 36 to 53, and specialist places 54 to 56. With the second argument 0, the
// leader places 36 and 42 are passed over, so an empty platoon yields 37. With 1 they count, so 36
// is found first.
TEST(PlatoonRanking, FreeSquadPlacesPassTheLeadersUnlessAsked) {
  VNPLATOON platoon{};
  VNPLATOON_UNIT s{};
  EXPECT_EQ(vnPLATMAN_FindFreeSquadSlot(&platoon, 0), 37);
  EXPECT_EQ(vnPLATMAN_FindFreeSquadSlot(&platoon, 1), 36);
  // Fills every squad place but 42, so only a leader place stays free.
  for (int32_t slot = 36; slot < 54; ++slot)
    if (slot != 42) platoon.apUnits[slot] = &s;
  EXPECT_EQ(vnPLATMAN_FindFreeSquadSlot(&platoon, 0), -1);
  EXPECT_EQ(vnPLATMAN_FindFreeSquadSlot(&platoon, 1), 42);
  EXPECT_EQ(vnPLATMAN_FindFreeSpecialistSlot(&platoon), 54);
  platoon.apUnits[54] = platoon.apUnits[55] = platoon.apUnits[56] = &s;
  EXPECT_EQ(vnPLATMAN_FindFreeSpecialistSlot(&platoon), -1);
  // A null platoon yields -1 rather than a slot.
  EXPECT_EQ(vnPLATMAN_FindFreeSquadSlot(nullptr, 1), -1);
}

// With 54 taken, only a count of at least 2 reaches 55. Counts 0, 1 and -1 find nothing, and 9
// still gives the first free place, 55.
TEST(PlatoonRanking, FreeSpecialistPlacesAreSoughtAmongTheFirstOnesAsked) {
  VNPLATOON platoon{};
  VNPLATOON_UNIT s{};
  platoon.apUnits[54] = &s;
  const struct {
    int32_t count, slot;
  } cases[] = {{0, -1}, {1, -1}, {2, 55}, {3, 55}, {9, 55}, {-1, -1}};
  for (const auto& c : cases) EXPECT_EQ(vnPLATMAN_FindFreeSpecialistSlotIn(&platoon, c.count), c.slot) << c.count;
  EXPECT_EQ(vnPLATMAN_FindFreeSpecialistSlotIn(nullptr, 3), -1);
}

// The first strike-squad soldier with an empty tech word; the reserve and the specialists are
// not asked.
TEST(PlatoonRanking, TheFirstSquadSoldierMissingTechIsFound) {
  VNPLATOON platoon{};
  VNPLATOON_UNIT reserve{}, full{}, half{}, specialist{};
  reserve.anEquipment[0] = reserve.anEquipment[1] = VNPLATOON_NONE;
  specialist.anEquipment[0] = specialist.anEquipment[1] = VNPLATOON_NONE;
  full.anEquipment[0] = full.anEquipment[1] = VN_UNIT_TYPE_TECH_COMBAT_HARNESS;
  half.anEquipment[0] = VN_UNIT_TYPE_TECH_COMBAT_HARNESS;
  half.anEquipment[1] = VNPLATOON_NONE;
  // The reserve at 3 and the specialist at 54 lack both tech words but are never reported. The
  // full unit at 36 keeps the answer at -1 until the half-equipped unit appears at 40.
  platoon.apUnits[3] = &reserve;
  platoon.apUnits[54] = &specialist;
  platoon.apUnits[36] = &full;
  EXPECT_EQ(vnPLATMAN_FindUnitMissingTech(&platoon), -1);
  platoon.apUnits[40] = &half;
  EXPECT_EQ(vnPLATMAN_FindUnitMissingTech(&platoon), 40);
  EXPECT_EQ(vnPLATMAN_FindUnitMissingTech(nullptr), -1);
}

}  // namespace
