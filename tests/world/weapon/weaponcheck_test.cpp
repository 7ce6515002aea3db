// The fire check, rounds and the weapon's model, with a real rifle in the test world.
#include <gtest/gtest.h>

#include <string>

#include "platform/random.h"
#include "platform/window/msgbox.h"
#include "tests/effects/weapons/weapon_fixture.h"
#include "world/weapon/weapon.h"

namespace weapontest {
namespace {

// The axis serves both as the default shot direction and as the muzzle's facing, so a shot along
// it is exactly on aim.
constexpr SPW_VECTOR kAxis = {1.0f, 0.0f, 0.0f};

// The check with the shot straight along the axis from high above the flat terrain, at a
// distance, with a minimum range, accuracy and the soldier to report to.
struct Check {
  VNUNIT* rifle;
  float minRange = 1.0f;
  float accuracy = 100.0f;
  VNUNIT* creditTo = nullptr;
  SPW_VECTOR dir = kAxis;
  float check = 1.0f, threshold = 0.0f;

  // Each call starts with no round and an empty block vector, and returns the reason bits, 0 when
  // the shot may go.
  int32_t At(float distance) const {
    const SPW_VECTOR muzzle{50.0f, 50.0f, 10.0f};
    SPW_VECTOR block{};
    int32_t roundType = VNWEAPON_NO_ROUND;
    VNUNIT* round = nullptr;
    return vnWEAPON_CheckFire(distance, &dir, rifle, &roundType, &round, &muzzle, &kAxis,
                              &block, nullptr, check, threshold, 0.98481f, minRange, accuracy,
                              creditTo);
  }
};

// Both limits are inclusive: exactly kRange and exactly 1.0 pass, while 0.01 past either edge
// fails.
TEST_F(WeaponTest, RangeEdgesAreInsideTheirLimits) {
  const struct {
    const char* what;
    float distance;
    int32_t reasons;
  } cases[] = {
      {"at the range", kRange, 0},
      {"just beyond it", kRange + 0.01f, VNWEAPON_OUT_OF_RANGE},
      {"at the minimum range", 1.0f, 0},
      {"just under it", 0.99f, VNWEAPON_TOO_CLOSE},
  };
  for (const auto& c : cases) EXPECT_EQ((Check{rifle}.At(c.distance)), c.reasons) << c.what;
}

// The stock is emptied, the direction turned a right angle off the axis, the check set below its
// threshold and the distance put past the range: all four reasons come back together, so the check
// does not stop at its first failure.
TEST_F(WeaponTest, EveryReasonIsReportedAtOnce) {
  stock->adwAttr[VNAMMO_ATTR_COUNT] = 0;
  Check c{rifle};
  c.dir = {0.0f, 1.0f, 0.0f};
  c.check = 0.2f;
  c.threshold = 1.0f;
  EXPECT_EQ(c.At(kRange + 1.0f), VNWEAPON_OUT_OF_RANGE | VNWEAPON_NO_AMMO | VNWEAPON_OFF_AIM |
                                     VNWEAPON_NOT_READY);
}

// A passing check loads one round from the stock, so the stock drops by one.
TEST_F(WeaponTest, TheCheckLoadsARoundFromTheStock) {
  ASSERT_EQ(vnWEAPON_HasRoundLoaded(rifle), 0);
  EXPECT_EQ((Check{rifle}.At(10.0f)), 0);
  EXPECT_EQ(vnWEAPON_HasRoundLoaded(rifle), 1);
  EXPECT_EQ(vnWEAPON_FirstRound(rifle)->nType, kBullet);
  EXPECT_EQ(Count(), kStock - 1);
}

// A shot misses when accuracy + 40 is below the roll of 1 to 100: at 60 even a roll of 100 only
// ties, while at 0 every roll from 41 up misses.
TEST_F(WeaponTest, AccuracySixtyNeverMissesAndZeroMissesAboveForty) {
  for (float accuracy : {60.0f, 0.0f}) {
    for (uint32_t seed = 1; seed <= 200; ++seed) {
      PLAT_SRand(seed);
      const int32_t roll = PLAT_Rand() % 100 + 1;
      // Reseeding makes the check draw the same roll the test just computed.
      PLAT_SRand(seed);
      Check c{rifle};
      c.accuracy = accuracy;
      const bool misses = static_cast<int32_t>(accuracy) + 40 < roll;
      EXPECT_EQ(c.At(10.0f), misses ? VNWEAPON_MISSED : 0) << accuracy << " roll " << roll;
      if (accuracy == 60.0f) {
        EXPECT_FALSE(misses);
      }
    }
  }
}

TEST_F(WeaponTest, AShotReportsAHitAndAPureMissAMissButARefusalNothing) {
  Check c{rifle};
  c.creditTo = soldier;
  c.accuracy = 100.0f;
  ASSERT_EQ(c.At(10.0f), 0);
  // -41 + 40 is -1, below the lowest roll of 1, so every shot misses.
  c.accuracy = -41.0f;  // every roll misses
  ASSERT_EQ(c.At(10.0f), VNWEAPON_MISSED);
  // Out of range, the check still reports a miss but credits nothing, so only the hit and the
  // plain miss are recorded.
  ASSERT_EQ(c.At(kRange + 1.0f), VNWEAPON_OUT_OF_RANGE | VNWEAPON_MISSED);
  ASSERT_EQ(credits.size(), 2u);
  EXPECT_EQ(credits[0].nHits, 1);
  EXPECT_EQ(credits[0].nMisses, 0);
  EXPECT_EQ(credits[1].nHits, 0);
  EXPECT_EQ(credits[1].nMisses, 1);
}

TEST_F(WeaponTest, ALoadedRoundIsAmmunitionEvenWithAnEmptyStock) {
  ASSERT_NE(vnWEAPON_LoadRound(rifle), nullptr);
  stock->adwAttr[VNAMMO_ATTR_COUNT] = 0;
  EXPECT_EQ(vnWEAPON_HasAmmo(rifle), 1);
  // LoadRound returns null while a round is already loaded.
  EXPECT_EQ(vnWEAPON_LoadRound(rifle), nullptr);  // one is loaded already
  vnWEAPON_UseRound(rifle);
  vnWEAPON_UseRound(rifle);  // two shots use the round up; nothing is left to load
  EXPECT_EQ(vnWEAPON_HasRoundLoaded(rifle), 0);
  EXPECT_EQ(vnWEAPON_HasAmmo(rifle), 0);
}

// The second shot spends the round: it is removed from the world by its id, and the next round
// comes from the stock, leaving kStock - 2.
TEST_F(WeaponTest, ASpentRoundMakesWayForTheNext) {
  ASSERT_NE(vnWEAPON_LoadRound(rifle), nullptr);
  const uint32_t first = vnWEAPON_FirstRound(rifle)->dwId;
  vnWEAPON_UseRound(rifle);
  EXPECT_EQ(vnWEAPON_FirstRound(rifle)->dwId, first);  // half of it is left
  vnWEAPON_UseRound(rifle);
  ASSERT_NE(vnWEAPON_FirstRound(rifle), nullptr);
  EXPECT_NE(vnWEAPON_FirstRound(rifle)->dwId, first);
  EXPECT_EQ(vnUNITMAN_GetUnit(first), nullptr);
  EXPECT_EQ(Count(), kStock - 2);
}

// GetHolder steps past a double-weapon parent to the soldier above it.
TEST_F(WeaponTest, TheHolderPassesThroughTheDoubleWeapon) {
  EXPECT_EQ(vnWEAPON_GetHolder(rifle), soldier);
  VNUNIT pair{};
  pair.nType = VN_UNIT_TYPE_WEAPON_CLASS1DOUBLE;
  pair.pParent = soldier;
  VNUNIT gun{};
  gun.pParent = &pair;
  EXPECT_EQ(vnWEAPON_GetHolder(&gun), soldier);
  EXPECT_EQ(vnWEAPON_GetHolder(nullptr), nullptr);
}

// These record what the message box driver was asked to show.
bool g_boxShown = false;
std::string g_boxText;
bool RecordBox(const char* text, const char* caption, PLAT_MsgBoxButtons, PLAT_MsgBoxIcon,
               PLAT_MsgBoxAnswer* answer, void*) {
  // Only a box with this caption counts as shown; the answer is set to Ok as the driver must give
  // one.
  g_boxShown = std::string(caption) == "Unit/Weapon Combination Error";
  g_boxText = text;
  *answer = PLAT_MsgBoxAnswer::Ok;
  return true;
}

TEST_F(WeaponTest, AHolderThatSharesNoVariantIsReportedAndAModelStillLoads) {
  g_boxShown = false;
  PLAT_SetMessageBoxDriver(RecordBox, nullptr);
  // The soldier shares a variant with the rifle, so the model loads without a box.
  EXPECT_GE(vnWEAPON_LoadModel(rifle, VNWEAPON_HAND_SINGLE, nullptr), 0);
  EXPECT_FALSE(g_boxShown);
  // A bug shares no variant with the rifle: variant 0 has no file here, so nothing loads.
  VNUNIT* bug = w.Create(kBug, w.Computer(), {5, 5, 0});
  rifle->pParent = bug;
  EXPECT_EQ(vnWEAPON_LoadModel(rifle, VNWEAPON_HAND_SINGLE, nullptr), -1);
  // The parent and the box driver are put back before checking the box, so they are restored even
  // when an expectation fails.
  rifle->pParent = soldier;
  PLAT_SetMessageBoxDriver(nullptr, nullptr);
  EXPECT_TRUE(g_boxShown);
  EXPECT_EQ(g_boxText,
            "This unit [VN_UNIT_TYPE_BUG_WARRIOR] cannot hold this weapon "
            "[VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0].");
}

}  // namespace
}  // namespace weapontest
