// The upgrade shop and the validation after a mission: points buy an upgrade once, "allavail"
// buys it without them, bought upgrades reach every soldier's items, the fallen leave.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/frontend.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/promote_writer.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

// The soldier type has no upgrade row, so buying it fails and it is always its own current
// version.
constexpr int32_t kMan = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kRifle = VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0, kRifleUp = VN_UNIT_TYPE_WEAPON_SMARTRIFLE_1;
constexpr int32_t kSights = VN_UNIT_TYPE_TECH_TARGETING_SYSTEM_1;
constexpr int32_t kSightsUp = VN_UNIT_TYPE_TECH_TARGETING_SYSTEM_2;
// The points the rifle upgrade takes: 48 points less 38 leaves the 10 the first test expects.
constexpr int32_t kRifleCost = 38;
// Attribute words for the rows in SetUp: the rifles are carried in the hand and the sights as
// tech.
constexpr uint32_t kHand = VNPLATMAN_ATTR_CARRIED | VNPLATMAN_ATTR_HAND;
constexpr uint32_t kTech = VNPLATMAN_ATTR_CARRIED | VNPLATMAN_ATTR_TECH;

class Upgrades : public ::testing::Test {
 protected:
  void SetUp() override {
    w.WriteAttrs({vnworld::Row(kMan, 0), vnworld::Row(kRifle, kHand), vnworld::Row(kRifleUp, kHand),
                  vnworld::Row(kSights, kTech), vnworld::Row(kSightsUp, kTech)});
    ASSERT_TRUE(w.Start());
    // The promotion file is written with no promotions under the content path before the platoon
    // model starts.
    ASSERT_TRUE(vnWRITE_PromoteFile(w.content().path() + "/units/vn_promote.txt", VNWRITE_PROMOTIONS{}));
    ASSERT_EQ(vnPLATMAN_Init(), 1);
    platoon = vnPLATMAN_CreatePlatoon();
    ASSERT_NE(platoon, nullptr);
  }
  void TearDown() override {
    // The all-available switch is set through a global call in one test, so it is turned off after
    // every test.
    vnFRONTEND_SetDebugSwitch(VNFE_SWITCH_ALLAVAIL, 0);
    vnPLATMAN_FreePlatoon(platoon);
    vnPLATMAN_Shutdown();
  }
  // The caller frees the unit and clears the slot again, as the validation loop does for each
  // case.
  VNPLATOON_UNIT* Soldier(int32_t slot) {
    VNPLATOON_UNIT* s = vnPLATMAN_CreateUnit(kMan, 0, 22, "Ira Vole");
    platoon->apUnits[slot] = s;
    return s;
  }
  vnworld::TestWorld w;
  VNPLATOON* platoon = nullptr;
};

TEST_F(Upgrades, AnUpgradeIsBoughtOnceWithThePointsItCosts) {
  // This gives 48 points. Naming the upgraded item is refused, because only its base item buys it.
  platoon->nUP = kRifleCost + 10;
  EXPECT_EQ(vnPLATMAN_BuyUpgrade(platoon, kRifleUp), 0) << "only by its base item";
  EXPECT_EQ(vnPLATMAN_BuyUpgrade(platoon, kRifle), 1);
  EXPECT_EQ(platoon->nUP, 10);
  EXPECT_EQ(vnPLATMAN_IsUpgradeBought(platoon, kRifleUp), 1);
  EXPECT_EQ(vnPLATMAN_CurrentVersion(platoon, kRifle), kRifleUp);
  // The points are raised so that the refusal can only come from the upgrade being bought already,
  // and no points are taken.
  platoon->nUP = 500;
  EXPECT_EQ(vnPLATMAN_BuyUpgrade(platoon, kRifle), 0) << "a second purchase";
  EXPECT_EQ(platoon->nUP, 500);
  EXPECT_EQ(vnPLATMAN_BuyUpgrade(platoon, kSights), 1);
  EXPECT_EQ(vnPLATMAN_BuyUpgrade(platoon, kMan), 0) << "no upgrade";
  platoon->nUP = 0;
  EXPECT_EQ(vnPLATMAN_BuyUpgrade(platoon, VN_UNIT_TYPE_WEAPON_SHOTGUN_0), 0) << "too few points";
}

TEST_F(Upgrades, TheVersionInUseIsTheBaseUntilItsUpgradeIsBought) {
  // Points equal to the cost are enough to buy the upgrade.
  platoon->nUP = kRifleCost;
  EXPECT_EQ(vnPLATMAN_IsCurrentVersion(platoon, kRifle), 1);
  EXPECT_EQ(vnPLATMAN_IsCurrentVersion(platoon, kRifleUp), 0);
  EXPECT_EQ(vnPLATMAN_IsCurrentVersion(platoon, kMan), 1) << "no upgrade row";
  ASSERT_EQ(vnPLATMAN_BuyUpgrade(platoon, kRifle), 1);
  EXPECT_EQ(vnPLATMAN_IsCurrentVersion(platoon, kRifle), 0);
  EXPECT_EQ(vnPLATMAN_IsCurrentVersion(platoon, kRifleUp), 1);
}

TEST_F(Upgrades, AllItemsAvailableBuysWithoutThePoints) {
  // The cost is still taken under the switch: 10 less 38 leaves -28, so the points may go below
  // zero.
  platoon->nUP = 10;
  vnFRONTEND_SetDebugSwitch(VNFE_SWITCH_ALLAVAIL, 1);
  EXPECT_EQ(vnPLATMAN_BuyUpgrade(platoon, kRifle), 1);
  EXPECT_EQ(platoon->nUP, 10 - kRifleCost);
  EXPECT_EQ(vnPLATMAN_BuyUpgrade(platoon, kRifle), 0) << "bought already";
}

// Validation clears the flags, lets the fallen go unless a casualty mark keeps them, and hands
// the upgraded version of every bought item.
TEST_F(Upgrades, ValidationRaisesBoughtItemsAndDropsTheFallen) {
  // Each case gives the unit's flags and whether validation keeps the soldier. A fall alone drops
  // the soldier, and a casualty mark keeps them.
  const struct {
    uint32_t flags;
    int32_t stays;
  } cases[] = {
      {0, 1},
      {VNPLATOON_UNIT_FELL, 0},
      {VNPLATOON_UNIT_FELL | VNPLATOON_UNIT_CASUALTY_A, 1},
      {VNPLATOON_UNIT_CASUALTY_A | VNPLATOON_UNIT_NOT_SAVED, 1},
  };
  // Both upgrades must be bought before validation, so that both items can be raised.
  platoon->nUP = 200;
  ASSERT_EQ(vnPLATMAN_BuyUpgrade(platoon, kRifle), 1);
  ASSERT_EQ(vnPLATMAN_BuyUpgrade(platoon, kSights), 1);
  for (const auto& c : cases) {
    // Each case starts from a fresh soldier in slot 0 with the base rifle and the base sights.
    VNPLATOON_UNIT* s = Soldier(0);
    s->anWeapons[0] = kRifle;
    s->anEquipment[1] = kSights;
    s->dwFlags = c.flags;
    EXPECT_EQ(vnPLATMAN_ValidateEquipment(platoon, s), c.stays) << c.flags;
    // The flags are cleared in every case, even for a soldier who is dropped.
    EXPECT_EQ(s->dwFlags, 0u) << c.flags;
    // Only a soldier who stays has their items checked for the upgraded versions.
    if (c.stays) {
      EXPECT_EQ(s->anWeapons[0], kRifleUp) << c.flags;
      EXPECT_EQ(s->anEquipment[1], kSightsUp) << c.flags;
    }
    vnPLATMAN_FreeUnit(s);
    platoon->apUnits[0] = nullptr;
  }
  // With no platoon there are no bought upgrades, so the soldier stays and keeps the base rifle.
  VNPLATOON_UNIT* alone = Soldier(1);
  alone->anWeapons[0] = kRifle;
  EXPECT_EQ(vnPLATMAN_ValidateEquipment(nullptr, alone), 1);
  EXPECT_EQ(alone->anWeapons[0], kRifle) << "no platoon, no upgrades";
}

}  // namespace

}  // namespace VN_UNITY_ID
