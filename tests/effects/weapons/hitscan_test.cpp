// The hit-scan gun classes: a soldier's smart rifle fires at a bug through the real classes.
#include <gtest/gtest.h>

#include "effects/weapons/hitscan.h"
#include "engine/kernel/frametime.h"
#include "platform/clock.h"
#include "tests/effects/weapons/weapon_fixture.h"
#include "world/weapon/weapon.h"

namespace weapontest {
namespace {

// Health is read from the unit's VN_ATTR_HEALTH attribute.
float Health(const VNUNIT* u) { return vnUNIT_AttrFloat(u, VN_ATTR_HEALTH); }

TEST_F(WeaponTest, TheRifleHasItsModelAndAnswersAsALightWeapon) {
  EXPECT_NE(RifleObject(), nullptr);
  EXPECT_EQ(SGE_Send(rifle->pController, SGM_WEAPON_GET_HOLD_KIND, 0, 0), VNWEAPON_HOLD_LIGHT);
  EXPECT_EQ(SGE_Send(rifle->pController, SGM_WEAPON_GET_ROUND_TYPE, 0, 0), VNWEAPON_NO_ROUND);
  // The rifle reports ammo before any round is loaded, while its round type still reads
  // VNWEAPON_NO_ROUND.
  EXPECT_EQ(SGE_Send(rifle->pController, SGM_WEAPON_HAS_AMMO, 0, 0), 1);
}

TEST_F(WeaponTest, AShotHitsAtOnceAndPaysWithTheRound) {
  VNUNIT* bug = BugAhead(20.0f);
  EXPECT_EQ(Fire(bug), VNWEAPON_FIRED);
  // The bug starts at 50 and the shot adds kRifleDamage at once, without waiting for a frame.
  EXPECT_FLOAT_EQ(Health(bug), 50.0f + kRifleDamage);
  EXPECT_EQ(SGE_Send(rifle->pController, SGM_WEAPON_GET_ROUND_TYPE, 0, 0), kBullet);
  // The round is charged kShotCharge for the shot, so its amount ends at kRoundAmount +
  // kShotCharge.
  EXPECT_FLOAT_EQ(vnUNIT_AttrFloat(vnWEAPON_FirstRound(rifle), VNAMMO_ATTR_AMOUNT),
                  kRoundAmount + kShotCharge);
  // The shot is reported as a hit, then the credit: no kill yet.
  ASSERT_EQ(credits.size(), 2u);
  EXPECT_EQ(credits[0].nHits, 1);
  EXPECT_EQ(credits[1].nKills, 0);
  EXPECT_EQ(credits[1].nPoints, 0);
}

// A fake millisecond clock that the tests advance by hand; PLAT_SetClockOverride routes the
// platform clock to Clock.
uint32_t g_clockMs = 0;
uint32_t Clock() { return g_clockMs; }

TEST_F(WeaponTest, TheNextShotWaitsForTheInterval) {
  PLAT_SetClockOverride(Clock);
  g_clockMs = 100000;
  for (int i = 0; i < 4; ++i) {  // frames of 0.4 s from here on
    g_clockMs += 400;
    SGE_UpdateFrameTiming();
  }
  VNUNIT* bug = BugAhead(20.0f);
  ASSERT_EQ(Fire(bug), VNWEAPON_FIRED);
  const struct {
    int32_t reasons;
    float health;
  } frames[] = {{VNWEAPON_NOT_READY, 20.0f}, {VNWEAPON_NOT_READY, 20.0f}, {VNWEAPON_FIRED, 0.0f}};
  for (const auto& f : frames) {
    SGE_Send(rifle->pController, SGM_UNIT_UPDATE, 0, 0);
    EXPECT_EQ(Fire(bug), f.reasons);
    EXPECT_FLOAT_EQ(Health(bug), f.health);
  }
  EXPECT_FALSE(rifle->dwFlags & VNUNIT_F_UPDATE) << "its row asks for no frame updates";
  PLAT_SetClockOverride(nullptr);
}

// A rifle whose row asks for the frame updates.
class UpdatedRifleTest : public WeaponTest {
 protected:
  // A gtest fixture's constructor runs before its SetUp, so the flag is in place before the
  // fixture builds anything.
  UpdatedRifleTest() { rifleFlags |= VNUNIT_F_UPDATE; }
};

// Ready, with its smoke timer full, the rifle has nothing to do in a frame and leaves the
// updates; a shot brings them back, and the next shot still waits out its second.
TEST_F(UpdatedRifleTest, AReadyRifleSitsOutTheFramesUntilItFires) {
  vnworld::FrameClock clock{0.4f};
  VNUNIT* bug = BugAhead(20.0f);
  w.RunFrames(1);
  // After one frame the ready rifle has cleared its own VNUNIT_F_UPDATE flag.
  EXPECT_FALSE(rifle->dwFlags & VNUNIT_F_UPDATE) << "ready and at rest";
  ASSERT_EQ(Fire(bug), VNWEAPON_FIRED);
  EXPECT_TRUE(rifle->dwFlags & VNUNIT_F_UPDATE) << "after the shot";
  for (int32_t reasons : {VNWEAPON_NOT_READY, VNWEAPON_NOT_READY, VNWEAPON_FIRED}) {
    w.RunFrames(1);
    EXPECT_EQ(Fire(bug), reasons);
  }
}

TEST_F(WeaponTest, AKillIsCreditedWithTheVictimsPoints) {
  VNUNIT* bug = BugAhead(20.0f);
  // With only 10 health left, the single shot kills the bug, so the second credit carries the kill
  // and the bug's points.
  vnUNIT_SetAttrFloat(bug, VN_ATTR_HEALTH, 10.0f);
  ASSERT_EQ(Fire(bug), VNWEAPON_FIRED);
  ASSERT_EQ(credits.size(), 2u);
  EXPECT_EQ(credits[1].nKills, 1);
  EXPECT_EQ(credits[1].nPoints, kBugPoints);
}

TEST_F(WeaponTest, RefusedShotsCostNothing) {
  // One target stands 5 beyond kRange and the other only 0.5 ahead. Neither refusal changes either
  // bug's health or the round amount.
  VNUNIT* far = BugAhead(kRange + 5.0f);
  EXPECT_EQ(Fire(far), VNWEAPON_OUT_OF_RANGE);
  VNUNIT* near = BugAhead(0.5f);
  EXPECT_EQ(Fire(near), VNWEAPON_TOO_CLOSE);
  EXPECT_FLOAT_EQ(Health(far), 50.0f);
  EXPECT_FLOAT_EQ(Health(near), 50.0f);
  EXPECT_FLOAT_EQ(vnUNIT_AttrFloat(vnWEAPON_FirstRound(rifle), VNAMMO_ATTR_AMOUNT), kRoundAmount);
}

TEST_F(WeaponTest, AnEmptyRifleSaysSoAndAModelLessOneCannotFire) {
  // With a count of 0 the rifle answers VNWEAPON_NO_AMMO. With its object cleared it answers
  // VNWEAPON_CANNOT_FIRE, and it gives the same answer for a null target.
  stock->adwAttr[VNAMMO_ATTR_COUNT] = 0;
  VNUNIT* bug = BugAhead(20.0f);
  EXPECT_EQ(Fire(bug), VNWEAPON_NO_AMMO);
  EXPECT_EQ(SGE_Send(rifle->pController, SGM_WEAPON_HAS_AMMO, 0, 0), 0);
  SGE_TaskData<VNHITSCAN>(rifle->pController)->pObject = nullptr;
  EXPECT_EQ(Fire(bug), VNWEAPON_CANNOT_FIRE);
  EXPECT_EQ(Fire(nullptr), VNWEAPON_CANNOT_FIRE);
}

TEST_F(WeaponTest, AHitScanGunFiresOnlyAtUnits) {
  SPW_VECTOR muzzle, axis;
  Muzzle(&muzzle, &axis);
  const SPW_VECTOR point{muzzle.x + axis.x * 10, muzzle.y + axis.y * 10, muzzle.z + axis.z * 10};
  // Both point messages answer 0, load no round and report no credits.
  for (int32_t msg : {SGM_WEAPON_FIRE_AT_POINT, SGM_WEAPON_FIRE_ALTERNATE})
    EXPECT_EQ(SGE_Send(rifle->pController, msg, SGE_PtrParam(&point), 0), 0) << msg;
  EXPECT_EQ(vnWEAPON_FirstRound(rifle), nullptr) << "no round was loaded for a point";
  EXPECT_TRUE(credits.empty());
}

}  // namespace
}  // namespace weapontest
