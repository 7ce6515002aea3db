// Kill credit, locator points and who may hold which weapon.
#include <gtest/gtest.h>

#include "tests/effects/weapons/weapon_fixture.h"
#include "world/weapon/weapon.h"

namespace weapontest {
namespace {

// Only bug holes, kills and points are compared; the other fields of the expected credit are not
// checked.
TEST_F(WeaponTest, KillsAreWorthTheVictimsPointsWithTheWeaponsExceptions) {
  VNUNIT* bug = w.Create(kBug, w.Computer(), {5, 5, 0});
  const struct {
    const char* what;
    int32_t weapon;
    int32_t victimType;
    bool victim;
    VNWEAPON_CREDIT expected;
  } cases[] = {
      {"a rifle's kill", kRifle, kBug, true, {{0, 0}, 0, 0, 1, kBugPoints, 0, 0}},
      {"a twin gun's kill, a tenth truncated", VN_UNIT_TYPE_WEAPON_TWIN50, kBug, true,
       {{0, 0}, 0, 0, 1, kBugPoints / 10, 0, 0}},
      {"a sniper's Cortex, whatever its row", VN_UNIT_TYPE_WEAPON_SNIPER, VN_UNIT_TYPE_BUG_CORTEX,
       true, {{0, 0}, 0, 0, 1, VNWEAPON_SNIPER_CORTEX_POINTS, 0, 0}},
      {"a bug hole", kRifle, VN_UNIT_TYPE_PE_BUGHOLE, true, {{0, 0}, 1, 0, 0, 0, 0, 0}},
      {"a victim of type 0, without points", kRifle, 0, true, {{0, 0}, 0, 0, 1, 0, 0, 0}},
      {"no victim", kRifle, kBug, false, {}},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so each case must record exactly one credit.
    credits.clear();
    vnWEAPON_CreditKill(rifle, c.victim ? bug : nullptr, c.weapon, c.victimType,
                        VNWEAPON_CREDIT_HOLDER);
    ASSERT_EQ(credits.size(), 1u) << c.what;
    EXPECT_EQ(credits[0].nBugHoles, c.expected.nBugHoles) << c.what;
    EXPECT_EQ(credits[0].nKills, c.expected.nKills) << c.what;
    EXPECT_EQ(credits[0].nPoints, c.expected.nPoints) << c.what;
  }
}

TEST_F(WeaponTest, CreditGoesToTheHolderOrTheUnitGivenAndNowhereElse) {
  VNUNIT* bug = w.Create(kBug, w.Computer(), {5, 5, 0});
  // VNWEAPON_CREDIT_UNIT credits the unit passed in.
  vnWEAPON_CreditKill(soldier, bug, kRifle, kBug, VNWEAPON_CREDIT_UNIT);
  EXPECT_EQ(credits.size(), 1u);
  // The holder mode on a unit with no holder records nothing, and so does mode 2, leaving the
  // single credit.
  vnWEAPON_CreditKill(soldier, bug, kRifle, kBug, VNWEAPON_CREDIT_HOLDER);  // he has no holder
  vnWEAPON_CreditKill(rifle, bug, kRifle, kBug, 2);
  EXPECT_EQ(credits.size(), 1u);
}

TEST_F(WeaponTest, ALocatorFallsBackToTheUnitsOwnAimPoint) {
  VNUNIT* bug = w.Create(kBug, w.Computer(), {5, 6, 0});
  SPW_VECTOR pos{}, dir{};
  int32_t node = 3;  // the bug has no model
  // Without a model no node is found: the node becomes -1, the point is the bug's position raised
  // by 1, and 0 is returned.
  EXPECT_EQ(vnWEAPON_GetLocatorMatrix(bug, &node, &pos, &dir), 0);
  EXPECT_EQ(node, -1);
  EXPECT_FLOAT_EQ(pos.z, 1.0f);
  EXPECT_EQ(vnWEAPON_GetLocator(bug, &node, &pos, &dir), 0);
  EXPECT_FLOAT_EQ(dir.z, 1.0f);
  // The rifle's own model has nodes: node 0 is found.
  node = 0;
  // With a model node 0 exists, so 1 is returned and the node is kept.
  EXPECT_EQ(vnWEAPON_GetLocator(rifle, &node, &pos, &dir), 1);
  EXPECT_EQ(node, 0);
}

// A controller that leaves the point unanswered must not send a shot at the world's origin.
TEST_F(WeaponTest, AnUnansweredAimPointIsTheUnitsPosition) {
  SPW_VECTOR pos{}, dir{};
  int32_t node = -1;
  rifle->vPos = {40.0f, 30.0f, 2.0f};
  // With node -1 the point is exactly the unit's position, not the origin.
  vnWEAPON_GetLocator(rifle, &node, &pos, &dir);
  EXPECT_FLOAT_EQ(pos.x, 40.0f);
  EXPECT_FLOAT_EQ(pos.y, 30.0f);
  EXPECT_FLOAT_EQ(pos.z, 2.0f);
}

// A point a holder offers goes to the next take for its target and node, once; any other take,
// or one after the offer is withdrawn, asks the target.
TEST_F(WeaponTest, AnOfferedAimPointIsTakenOnceForItsTargetAndNodeOnly) {
  VNUNIT* bug = w.Create(kBug, w.Computer(), {5, 6, 0});
  SPW_VECTOR atNode{}, rifleOwn{}, bugOwn{};
  int32_t node = 0, none = -1;
  // The points each target and node gives without an offer are taken first, to compare against;
  // the offer lies 7 along x from the node point.
  ASSERT_EQ(vnWEAPON_GetLocator(rifle, &node, &atNode, nullptr), 1);
  vnWEAPON_GetLocator(rifle, &none, &rifleOwn, nullptr);
  vnWEAPON_GetLocator(bug, &none, &bugOwn, nullptr);
  const SPW_VECTOR offered{atNode.x + 7.0f, atNode.y, atNode.z};
  enum class Offer { Make, Keep, Withdraw };
  const struct {
    const char* what;
    Offer offer;
    VNUNIT* target;
    int32_t node;
    SPW_VECTOR expected;
  } cases[] = {
      {"another target", Offer::Make, bug, -1, bugOwn},
      {"another node", Offer::Make, rifle, -1, rifleOwn},
      {"its target and node", Offer::Make, rifle, 0, offered},
      {"a second take", Offer::Keep, rifle, 0, atNode},
      {"after the withdrawal", Offer::Withdraw, rifle, 0, atNode},
  };
  for (const auto& c : cases) {
    // An offer is made again before each case that needs one, so each case tests one take.
    if (c.offer == Offer::Make) vnWEAPON_OfferAimPoint(rifle, 0, &offered);
    if (c.offer == Offer::Withdraw) {
      vnWEAPON_OfferAimPoint(rifle, 0, &offered);
      // Null, -1 and null withdraw the pending offer.
      vnWEAPON_OfferAimPoint(nullptr, -1, nullptr);
    }
    SPW_VECTOR pos{};
    int32_t n = c.node;
    vnWEAPON_TakeAimPoint(c.target, &n, &pos);
    // A take leaves the node as it was passed.
    EXPECT_EQ(n, c.node) << c.what;
    EXPECT_EQ(pos.x, c.expected.x) << c.what;
    EXPECT_EQ(pos.y, c.expected.y) << c.what;
    EXPECT_EQ(pos.z, c.expected.z) << c.what;
  }
}

TEST(WeaponUse, WhoMayHoldWhat) {
  const struct {
    int32_t soldier, slot, weapon, allowed;
  } cases[] = {
      {VN_UNIT_TYPE_TERRAN_COMBATENG, 0, VN_UNIT_TYPE_WEAPON_MINE, 1},
      {VN_UNIT_TYPE_TERRAN_COMBATENG_FEM, 0, VN_UNIT_TYPE_WEAPON_MINE, 0},
      {VN_UNIT_TYPE_SUIT_BRAKKAR_0, 0, VN_UNIT_TYPE_WEAPON_MISSILE_0, 1},
      {VN_UNIT_TYPE_SUIT_BRAKKAR_0, 3, VN_UNIT_TYPE_WEAPON_MISSILE_0, 1},
      {VN_UNIT_TYPE_SUIT_BRAKKAR_0, 1, VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0, 0},
      {VN_UNIT_TYPE_SUIT_SCOUT_0_FEM, 2, VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0, 0},
      {VN_UNIT_TYPE_SUIT_BRAKKAR_1, 0, VN_UNIT_TYPE_WEAPON_MISSILE_0, 0},
      {VN_UNIT_TYPE_SUIT_BRAKKAR_1, 3, VN_UNIT_TYPE_WEAPON_NUKEMISSILE_1, 0},
      {VN_UNIT_TYPE_SUIT_COMMAND_1_FEM, 1, VN_UNIT_TYPE_WEAPON_CHAINCANNON_0, 1},
      {VN_UNIT_TYPE_TERRAN_ZOMBIE, 0, VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0, 0},
      {VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE, 0, VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0, 1},
  };
  // The answer depends on the slot as well as the types: the Brakkar suit may hold the missile
  // launcher in slots 0 and 3 but not the smart rifle in slot 1, and the inactive zombie may hold
  // nothing the active one may.
  for (const auto& c : cases)
    EXPECT_EQ(vnWEAPON_UnitCanUse(c.soldier, c.slot, c.weapon), c.allowed)
        << c.soldier << " slot " << c.slot << " weapon " << c.weapon;
}

}  // namespace
}  // namespace weapontest
