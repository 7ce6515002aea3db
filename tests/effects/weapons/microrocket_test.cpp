// The micro-rocket salvo over the real unit manager: which launch point each rocket leaves from,
// the salvo that bursts at once at its own launch point, the final burst that counts every rocket
// still flying, an early burst that hurts what is around it and not what stands at the target,
// the trails, flashes and the round each salvo spends.
#include "effects/weapons/microrocket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/math/vecops.h"
#include "tests/effects/weapons/airsupport_fixture.h"

namespace VN_UNITY_ID {

namespace {

using namespace airsupporttest;

constexpr int32_t kRocketType = VN_UNIT_TYPE_WEAPON_MICROROCKETS;
constexpr int32_t kPackType = VN_UNIT_TYPE_AMMO_MICRO_ROCKET_PACK;
constexpr float kReach = 5.0f;
constexpr float kHit = -1.0f;
constexpr int32_t kStock = 3;

class MicroRocketTest : public AirSupportTest {
 protected:
  void Start() {
    VNWRITE_UNITATTR pack = vnworld::Row(kPackType, VNUNIT_F_ITEM);
    pack.ints[4] = kStock;
    pack.floats[VNAMMO_ATTR_AMOUNT - 11] = 1.0f;
    VNWRITE_UNITATTR launcher =
        WeaponRow(kRocketType, VNUNIT_F_UPDATE | VNUNIT_F_FRAME_EXTRA, kReach, kHit);
    launcher.linked = {kPackType};
    StartWorld({launcher, pack}, VNMICROROCKET_CLASSROW, {kPackType});
  }
  // A salvo unit of the soldier's with that many rockets, fired from A (and B) at the target.
  VNUNIT* Salvo(int32_t rockets, SPW_VECTOR a, SPW_VECTOR target, int32_t split = 0, SPW_VECTOR b = {}) {
    VNUNIT* u = Make(kRocketType, a, rockets, soldier);
    if (!u) return nullptr;
    VNMICROROCKET_SALVO s{};
    s.dwCredit = soldier->dwId;
    s.bSplit = split;
    s.vTarget = target;
    s.vLaunchA = a;
    s.vLaunchB = b;
    EXPECT_EQ(SGE_Send(u->pController, SGM_WEAPON_FIRE, SGE_PtrParam(&s), 0), VNWEAPON_FIRED);
    return u;
  }
  static const VNMICROROCKET* Self(const VNUNIT* u) { return SGE_TaskData<VNMICROROCKET>(u->pController); }
  static int32_t Stock(const VNUNIT* holder) {
    const VNUNIT* item = vnWEAPON_FindAmmoItem(holder, kPackType);
    return item ? vnUNIT_AttrInt(item, VNAMMO_ATTR_COUNT) : -1;
  }
};

// The creation word says how many rockets fly (at least one, at most ten); with the split flag
// those above half the count leave from the second launch point, the others from the first.
TEST_F(MicroRocketTest, SplitRocketsAboveHalfTheCountLeaveFromTheSecondLaunchPoint) {
  Start();
  const SPW_VECTOR a{50.0f, 50.0f, 3.0f}, b{52.0f, 50.0f, 3.0f}, target{100.0f, 90.0f, 1.0f};
  const struct {
    int32_t variant, split, rockets;
    std::string fromB;  // the rockets from B, by index
  } cases[] = {{10, 1, 10, "6789"}, {6, 1, 6, "45"}, {10, 0, 10, ""}, {0, 1, 1, ""}, {15, 1, 10, "6789"}};
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.variant) + (c.split ? " split" : " together");
    VNUNIT* u = Salvo(c.variant, a, target, c.split, b);
    ASSERT_NE(u, nullptr) << name;
    const VNMICROROCKET* s = Self(u);
    EXPECT_EQ(s->dwRockets, c.rockets) << name;
    std::string fromB;
    for (int32_t k = 0; k < VNMICROROCKET_MAX; ++k) {
      if (!s->bFlying[k]) continue;
      const bool onB = s->dwSide[k] == 1;
      EXPECT_EQ(SPW_VecDist(&s->vRocket[k], onB ? &b : &a), 0.0f) << name << " rocket " << k;
      if (onB) fromB += static_cast<char>('0' + k);
    }
    EXPECT_EQ(fromB, c.fromB) << name;
  }
}

// Fired at its own launch point the salvo takes a thousandth of a second: every rocket bursts at
// the target in the first frame, the burst hurting the units about the target once for each
// rocket, and the unit goes.
TEST_F(MicroRocketTest, ASalvoAtItsOwnLaunchPointBurstsAtOnceCountingEachRocket) {
  Start();
  const int32_t counts[] = {1, 4, 10};
  VNUNIT* bugs[3] = {};
  uint32_t ids[3] = {};
  for (int32_t i = 0; i < 3; ++i) {
    const SPW_VECTOR at{60.0f + 40.0f * static_cast<float>(i), 100.0f, 1.0f};
    bugs[i] = Bug({at.x + 2.0f, at.y, 0.0f});
    ASSERT_NE(bugs[i], nullptr);
    VNUNIT* u = Salvo(counts[i], at, at);
    ASSERT_NE(u, nullptr);
    EXPECT_FLOAT_EQ(Self(u)->fRate, VNMICROROCKET_INSTANT_RATE);
    ids[i] = u->dwId;
  }
  Frame();
  Frame();
  EXPECT_EQ(Flashes().size(), 15u);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(vnUNITMAN_GetUnit(ids[i]), nullptr) << counts[i] << " rockets";
    EXPECT_NEAR(Lost(bugs[i]), static_cast<float>(counts[i]) * Lost(bugs[0]), 1e-3f) << counts[i] << " rockets";
  }
  EXPECT_GT(Lost(bugs[0]), 0.0f);
}

// A rocket that bursts on the way hurts the units around the point where it burst: a salvo whose
// rockets meet the ground as they leave hurts the unit beside the launch point and leaves the one
// at the far target untouched.
TEST_F(MicroRocketTest, AnEarlyBurstHurtsTheUnitsAroundItsBurstPointNotAtTheTarget) {
  Start();
  const SPW_VECTOR a{50.0f, 50.0f, -2.0f}, target{110.0f, 50.0f, 1.0f};
  VNUNIT* beside = Bug({52.0f, 50.0f, 0.0f});
  VNUNIT* atTarget = Bug({110.0f, 50.0f, 0.0f});
  ASSERT_NE(beside, nullptr);
  ASSERT_NE(atTarget, nullptr);
  VNUNIT* u = Salvo(VNMICROROCKET_MAX, a, target);
  ASSERT_NE(u, nullptr);
  Run(0.2f);
  EXPECT_FALSE(Alive());
  ASSERT_EQ(Flashes().size(), 10u);
  for (const VNAIREXPLODE_REQUEST& f : Flashes()) EXPECT_LT(SPW_VecDist(&f.vPos, &a), 3.0f);
  EXPECT_GT(Lost(beside), 0.0f);
  EXPECT_EQ(Lost(atTarget), 0.0f);
}

// A salvo over open ground flies for its distance / 70 seconds with a trail behind each rocket;
// whatever of it has not burst on the way bursts at the target then, and the unit goes. Every
// rocket flashes once; each salvo spends one round of the holder's packs.
TEST_F(MicroRocketTest, ASalvoFliesItsTimeWithTrailsAndEveryRocketBurstsOnce) {
  Start();
  ASSERT_EQ(Stock(soldier), kStock);
  const SPW_VECTOR a{50.0f, 50.0f, 4.0f}, target{120.0f, 50.0f, 4.0f};
  VNUNIT* bug = Bug({120.0f, 51.0f, 0.0f});
  ASSERT_NE(bug, nullptr);
  VNUNIT* u = Salvo(VNMICROROCKET_MAX, a, target);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(Stock(soldier), kStock - 1);
  EXPECT_EQ(vnSmokeTrail_Count(trails), VNMICROROCKET_MAX);
  EXPECT_NEAR(Self(u)->fRate, 1.0f, 1e-5f);
  Run(0.5f);
  EXPECT_TRUE(Alive());
  Run(0.6f);
  EXPECT_FALSE(Alive());
  EXPECT_EQ(Flashes().size(), static_cast<size_t>(VNMICROROCKET_MAX));
  for (const VNAIREXPLODE_REQUEST& f : Flashes()) EXPECT_EQ(f.nPuffs, 3);
  Run(1.0f);
  EXPECT_EQ(vnSmokeTrail_Count(trails), 0) << "the trails fade out after their rockets";
}

// A fire message without its record fires nothing.
TEST_F(MicroRocketTest, AFireWithoutASalvoRecordFiresNothing) {
  Start();
  VNUNIT* u = Make(kRocketType, {50.0f, 50.0f, 1.0f}, 10, soldier);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(SGE_Send(u->pController, SGM_WEAPON_FIRE, 0, 0), 0);
  EXPECT_EQ(Stock(soldier), kStock);
  Run(0.5f);
  EXPECT_TRUE(Alive());
  EXPECT_TRUE(Flashes().empty());
}

}  // namespace

}  // namespace VN_UNITY_ID
