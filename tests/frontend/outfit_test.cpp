// The outfitting screen's lists and drops: suits by rank, sex and campaign with the worn one
// showing his own type, hand items in the version in use without the excluded ones, tech items
// off at the strike team's limit or beside binoculars, and drops into the four words.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/outfit.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/promote_writer.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

// The types come from the unit-type enumeration; only those given attribute rows in SetUp take
// part in the lists below.
constexpr int32_t kMan = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kMedic = VN_UNIT_TYPE_TERRAN_MEDIC;
constexpr int32_t kRifle = VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0, kRifleUp = VN_UNIT_TYPE_WEAPON_SMARTRIFLE_1;
constexpr int32_t kSuitClass1 = VN_UNIT_TYPE_SUIT_BRAKKAR_2;
constexpr int32_t kSuitClass2 = VN_UNIT_TYPE_SUIT_SCOUT_2;
constexpr int32_t kHarness = VN_UNIT_TYPE_TECH_COMBAT_HARNESS;
constexpr int32_t kBinoculars = VN_UNIT_TYPE_TECH_FIELD_BINOCULARS_1;
constexpr int32_t kBooster = VN_UNIT_TYPE_TECH_COMBAT_BOOSTER_1;
// Rows written with kHand are the hand items that ItemList returns, and rows written with kTech
// are the candidates for TechList; both carry the carried bit as well.
constexpr uint32_t kHand = VNPLATMAN_ATTR_CARRIED | VNPLATMAN_ATTR_HAND;
constexpr uint32_t kTech = VNPLATMAN_ATTR_CARRIED | VNPLATMAN_ATTR_TECH;

// Builds a carried suit row whose value10 holds the suit's class. The first test shows that class
// decides the campaign: class 1 is listed for campaign 1 but not for campaign 0.
VNWRITE_UNITATTR Suit(int32_t type, int32_t slotClass) {
  VNWRITE_UNITATTR row = vnworld::Row(type, VNPLATMAN_ATTR_CARRIED | VNPLATMAN_ATTR_SUIT);
  row.value10 = slotClass;
  return row;
}

// Flattens a list into its entries' types, in list order, so EXPECT_EQ can compare whole lists and
// print them on failure.
std::vector<int32_t> Types(const VNOUTFIT_LIST& list) {
  std::vector<int32_t> types;
  for (int32_t i = 0; i < list.nCount; ++i) types.push_back(list.aEntries[i].nType);
  return types;
}
// Flattens the entries' enabled flags in the same order as Types, so the two vectors line up entry
// by entry.
std::vector<int32_t> Enabled(const VNOUTFIT_LIST& list) {
  std::vector<int32_t> on;
  for (int32_t i = 0; i < list.nCount; ++i) on.push_back(list.aEntries[i].bEnabled);
  return on;
}

class Outfit : public ::testing::Test {
 protected:
  void SetUp() override {
    // The attribute rows must be written before w.Start(), and the promotion file must exist
    // before vnPLATMAN_Init.
    w.WriteAttrs({vnworld::Row(kMan, 0), vnworld::Row(kMedic, VNPLATMAN_ATTR_CARRIED | VNPLATMAN_ATTR_SPECIALIST),
                  Suit(kSuitClass1, 1), Suit(kSuitClass2, 2), vnworld::Row(kRifle, kHand),
                  vnworld::Row(kRifleUp, kHand), vnworld::Row(kHarness, kTech),
                  vnworld::Row(kBinoculars, kTech), vnworld::Row(kBooster, kTech)});
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(vnWRITE_PromoteFile(w.content().path() + "/units/vn_promote.txt", VNWRITE_PROMOTIONS{}));
    ASSERT_EQ(vnPLATMAN_Init(), 1);
    platoon = vnPLATMAN_CreatePlatoon();
    ASSERT_NE(platoon, nullptr);
    // Only the harness and the binoculars get mission rows. The booster's row stays zeroed, and
    // the tech test expects it never to be listed. The harness is held to one in the strike team,
    // as that test relies on.
    table.aRows[kHarness] = {0, 1, 1, 0, 0, 0, 0};
    table.aRows[kBinoculars] = {0, 1, 2, 0, 0, 0, 0};
  }
  void TearDown() override {
    vnPLATMAN_FreePlatoon(platoon);
    vnPLATMAN_Shutdown();
  }
  // Creates a man of the given rank with both equipment words cleared and puts him in the slot. In
  // these tests slots 36 and 37 act as the strike team and slot 0 as the reserve.
  VNPLATOON_UNIT* Soldier(int32_t slot, int32_t rank = 1) {
    VNPLATOON_UNIT* s = vnPLATMAN_CreateUnit(kMan, rank, 22, "Ira Vole");
    s->anEquipment[0] = s->anEquipment[1] = VNPLATOON_NONE;
    platoon->apUnits[slot] = s;
    return s;
  }
  vnworld::TestWorld w;
  VNPLATOON* platoon = nullptr;
  VNMISSION_INTERFACE table{};
  VNOUTFIT_LIST list{};
};

TEST_F(Outfit, SuitsByCampaignWithTheWornOneShowingHisOwnType) {
  VNPLATOON_UNIT* s = Soldier(36);
  vnOUTFIT_SuitList(s, 1, &list);
  EXPECT_EQ(Types(list), (std::vector<int32_t>{kSuitClass1, kSuitClass2}));
  vnOUTFIT_SuitList(s, 0, &list);
  EXPECT_EQ(Types(list), std::vector<int32_t>{kSuitClass2}) << "class 1 closed in the first campaign";
  s->nSuitType = kSuitClass2;
  vnOUTFIT_SuitList(s, 1, &list);
  // Wearing class 2 replaces its entry with the soldier's own type, which is the entry that takes
  // the suit off, while class 1 stays offered.
  EXPECT_EQ(Types(list), (std::vector<int32_t>{kSuitClass1, kMan}));
  s->nSpecialistType = kMedic;
  vnOUTFIT_SuitList(s, 1, &list);
  EXPECT_EQ(list.nCount, 0) << "a specialist";
}

TEST_F(Outfit, ItemsInTheVersionInUseWithoutTheExcluded) {
  VNPLATOON_UNIT* s = Soldier(36);
  vnOUTFIT_ItemList(platoon, s, &table, &list);
  EXPECT_EQ(Types(list), std::vector<int32_t>{kRifle}) << "the upgrade is not bought";
  // Setting anUpgrade at the base type's index swaps the listed version from kRifle to kRifleUp
  // rather than adding a second entry.
  platoon->anUpgrade[kRifle] = 1;
  vnOUTFIT_ItemList(platoon, s, &table, &list);
  EXPECT_EQ(Types(list), std::vector<int32_t>{kRifleUp}) << "the upgrade is bought";
  table.aRows[kRifleUp].bExcluded = 1;
  vnOUTFIT_ItemList(platoon, s, &table, &list);
  EXPECT_EQ(list.nCount, 0) << "excluded";
  s->nSpecialistType = kMedic;
  table.aRows[kRifleUp].bExcluded = 0;
  vnOUTFIT_ItemList(platoon, s, &table, &list);
  EXPECT_EQ(list.nCount, 0) << "a specialist";
}

TEST_F(Outfit, TechItemsAreOffAtTheStrikeTeamsLimitOrBesideBinoculars) {
  VNPLATOON_UNIT* fielded = Soldier(36);
  VNPLATOON_UNIT* reserve = Soldier(0);
  // The soldier in slot 37 wears the only harness the strike team may have, so the harness is
  // switched off for the other team soldier but stays on in the reserve.
  Soldier(37)->anEquipment[0] = kHarness;  // the harness's limit of 1 is reached
  struct Case {
    const char* who;
    VNPLATOON_UNIT* s;
    int32_t carried, suit;
    std::vector<int32_t> enabled;  // harness, binoculars
  } cases[] = {
      {"in the strike team", fielded, VNPLATOON_NONE, VNPLATOON_NONE, {0, 1}},
      {"in the reserve", reserve, VNPLATOON_NONE, VNPLATOON_NONE, {1, 1}},
      {"in a suit", reserve, VNPLATOON_NONE, kSuitClass2, {0, 1}},
      {"with binoculars", reserve, kBinoculars, VNPLATOON_NONE, {0, 0}},
  };
  // Each case sets the carried word and the suit, then clears them again so that no case leaks
  // into the next.
  for (const Case& c : cases) {
    c.s->anEquipment[1] = c.carried;
    c.s->nSuitType = c.suit;
    vnOUTFIT_TechList(platoon, c.s, &table, &list);
    EXPECT_EQ(Types(list), (std::vector<int32_t>{kHarness, kBinoculars})) << c.who << ": the booster is not allowed";
    EXPECT_EQ(Enabled(list), c.enabled) << c.who;
    c.s->anEquipment[1] = VNPLATOON_NONE;
    c.s->nSuitType = VNPLATOON_NONE;
  }
}

TEST_F(Outfit, DropsFillTheFourWords) {
  VNPLATOON_UNIT* fielded = Soldier(36);
  VNPLATOON_UNIT* reserve = Soldier(0);
  Soldier(37)->anEquipment[0] = kHarness;
  // Words 0 and 1 are weapon words and words 2 and 3 are equipment words: word 2 lands in
  // anEquipment[0] and word 3 in anEquipment[1].
  EXPECT_EQ(vnOUTFIT_Drop(platoon, fielded, &table, 0, kRifle), 1);
  EXPECT_EQ(fielded->anWeapons[0], kRifle);
  EXPECT_EQ(vnOUTFIT_Drop(platoon, fielded, &table, 2, kHarness), 0) << "at its limit";
  EXPECT_EQ(vnOUTFIT_Drop(platoon, fielded, &table, 3, kBinoculars), 1);
  EXPECT_EQ(fielded->anEquipment[1], kBinoculars);
  EXPECT_EQ(vnOUTFIT_Drop(platoon, reserve, &table, 2, kHarness), 1) << "the reserve has no limit";
  EXPECT_EQ(reserve->anEquipment[0], kHarness);
  EXPECT_EQ(vnOUTFIT_Drop(platoon, reserve, &table, 2, kRifle), 0) << "no tech item";
  EXPECT_EQ(vnOUTFIT_Drop(platoon, reserve, &table, 4, kBinoculars), 0) << "no such word";
  EXPECT_EQ(vnOUTFIT_Drop(platoon, reserve, &table, 0, VN_UNIT_TYPE_COUNT), 0) << "no such type";
}

}  // namespace

}  // namespace VN_UNITY_ID
