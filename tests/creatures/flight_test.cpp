// The flight model over the demo mission's terrain: a hopper's take-off to its landing, attack
// runs at a soldier, the contact rule and the speed limit.
#include "creatures/flight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/feature/feature.h"
#include "engine/kernel/frametime.h"
#include "engine/terrain/terrain.h"
#include "platform/random.h"
#include "tests/world/support/testworld.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

constexpr float kFrame = 0.05f;
constexpr SPW_VECTOR kLaunchPoint{110.0f, 112.0f, 0.0f};

class FlightTest : public ::testing::Test {
 protected:
  static vnworld::Options Demo() {
    vnworld::Options o;
    o.demoMission = "C1M1A";
    return o;
  }
  void SetUp() override {
    ASSERT_TRUE(vnworld::WriteDemoTree(w.content().path()));
    w.WriteAttrs({vnworld::Row(VN_UNIT_TYPE_BUG_HOPPER, VNUNIT_F_OBSERVABLE),
                  vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_0, VNUNIT_F_SOLDIER | VNUNIT_F_OBSERVABLE)});
    w.RegisterRecorder(VNTT_BUG_HOPPER);
    w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    w.SetHook([this](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      if (msg == SGM_FLIGHT_ASK_TARGET && unit->dwId == soldierId) return targetAnswer;
      return -1;
    });
    ASSERT_TRUE(w.Start());
  }

  SPW_VECTOR Ground(SPW_VECTOR at) const {
    EXPECT_TRUE(SPW_GetTerrainHeight(w.scene(), &at));
    return at;
  }
  // A hopper taking off where it stands, facing -y.
  VNUNIT* Hopper(SPW_VECTOR at) {
    VNUNIT* unit = w.Create(VN_UNIT_TYPE_BUG_HOPPER, w.Computer(), at);
    EXPECT_NE(unit, nullptr);
    const SPW_QUAT rest{0.0f, 0.0f, 0.0f, 1.0f};
    vnFlight_Start(&flight, unit, &rest, &unit->vPos);
    return unit;
  }
  int32_t Count(int32_t msg) const { return static_cast<int32_t>(w.EventsOf(msg).size()); }

  vnworld::TestWorld w{Demo()};
  vnworld::FrameClock clock{kFrame};
  VNBUG_FLIGHT flight{};
  uint32_t soldierId = 0;
  SGE_RESULT targetAnswer = 0;
};

// A hopper that takes off facing half a radian off -y climbs, falls back and lands: its path,
// every sixth frame up to the landing, at 0.05 s a frame with the random numbers seeded.
TEST_F(FlightTest, TakeOffToLandingFollowsTheGoldenTrace) {
  const SPW_VECTOR golden[] = {
      {110.002f, 112.004f, 2.475f}, {110.124f, 112.228f, 4.799f}, {110.373f, 112.682f, 6.188f},
      {110.656f, 113.200f, 6.663f}, {110.914f, 113.672f, 6.303f}, {111.073f, 113.963f, 5.233f},
      {111.059f, 113.939f, 3.598f}, {110.891f, 113.630f, 2.000f}};
  PLAT_SRand(7);
  VNUNIT* hopper = w.Create(VN_UNIT_TYPE_BUG_HOPPER, w.Computer(), Ground(kLaunchPoint));
  ASSERT_NE(hopper, nullptr);
  const SPW_QUAT heading{0.0f, 0.0f, std::sin(-0.25f), std::cos(-0.25f)};
  vnFlight_Start(&flight, hopper, &heading, &hopper->vPos);
  EXPECT_NEAR(flight.yaw, 0.5f, 1e-5f);
  EXPECT_NEAR(flight.velocity.z, 10.0f, 1e-3f);  // the flat ground's normal
  std::vector<SPW_VECTOR> trace;
  int32_t frames = 0;
  while (frames < 400 && Count(SGM_FLIGHT_LANDED) == 0) {
    vnFlight_Step(&flight, 0.0f, 0.0f);
    if (frames++ % 6 == 0) trace.push_back(flight.pos);
  }
  EXPECT_EQ(frames, 43);
  ASSERT_EQ(trace.size(), std::size(golden));
  for (size_t i = 0; i < trace.size(); ++i) {
    EXPECT_NEAR(trace[i].x, golden[i].x, 2e-3f) << "point " << i;
    EXPECT_NEAR(trace[i].y, golden[i].y, 2e-3f) << "point " << i;
    EXPECT_NEAR(trace[i].z, golden[i].z, 2e-3f) << "point " << i;
  }
  // It comes down on the ground it took off from, without a bounce.
  EXPECT_NEAR(flight.pos.z, Ground(flight.pos).z, 1e-3f);
  EXPECT_EQ(Count(SGM_FLIGHT_LANDED), 1);
  EXPECT_EQ(Count(SGM_FLIGHT_BOUNCED), 0);
  EXPECT_EQ(flight.bounces, 0);
}

// A run at a soldier below: the strike goes once, when the flier is at its closest, and the
// run ends once it is more than 15 away again; the approach after it strikes nothing more.
TEST_F(FlightTest, AnAttackRunStrikesOnceAndEndsClearOfTheTarget) {
  PLAT_SRand(3);
  soldierId = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), Ground({110.0f, 100.0f, 0.0f}))->dwId;
  SPW_VECTOR at = Ground({110.0f, 160.0f, 0.0f});
  at.z += 40.0f;
  Hopper(at);
  vnFlight_SetTargetUnit(&flight, soldierId);
  float closest = 1e9f, atStrike = -1.0f;
  bool runSeen = false;
  for (int i = 0; i < 400; ++i) {
    vnFlight_Step(&flight, 0.0f, 0.0f);
    runSeen = runSeen || (flight.flags & VNBUG_FLIGHT_F_ATTACK_RUN);
    const float r = std::sqrt(SPW_VecDistSq(&flight.pos, &flight.targetPoint));
    if (Count(SGM_FLIGHT_STRIKE) == 0) closest = std::min(closest, r);
    if (Count(SGM_FLIGHT_STRIKE) == 1 && atStrike < 0.0f) atStrike = r;
    if (Count(SGM_FLIGHT_RUN_OVER) == 0 && Count(SGM_FLIGHT_STRIKE) == 1) {
      EXPECT_TRUE(flight.flags & VNBUG_FLIGHT_F_STRUCK) << "frame " << i;
    }
  }
  EXPECT_TRUE(runSeen);
  EXPECT_EQ(Count(SGM_FLIGHT_STRIKE), 1);
  EXPECT_EQ(Count(SGM_FLIGHT_RUN_OVER), 1);
  EXPECT_LT(closest, VNBUG_FLIGHT_CLOSE);
  EXPECT_GE(atStrike, closest);  // struck as the distance grew again
  EXPECT_FALSE(flight.flags & (VNBUG_FLIGHT_F_ATTACK_RUN | VNBUG_FLIGHT_F_STRUCK));
}

// A run whose target gets out of its way: the soldier, placed well behind the diving flier, is
// never within reach; the flier ends the run without a strike as soon as it draws away beyond
// the clear distance, and pursues him anew instead of flying off in its run.
TEST_F(FlightTest, AnAttackRunThatMissesEndsAsTheFlierDrawsAwayWithoutAStrike) {
  PLAT_SRand(3);
  VNUNIT* soldier = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), Ground({110.0f, 100.0f, 0.0f}));
  ASSERT_NE(soldier, nullptr);
  soldierId = soldier->dwId;
  SPW_VECTOR at = Ground({110.0f, 160.0f, 0.0f});
  at.z += 40.0f;
  Hopper(at);
  vnFlight_SetTargetUnit(&flight, soldierId);
  int32_t i = 0;
  for (; i < 400 && !(flight.flags & VNBUG_FLIGHT_F_ATTACK_RUN); ++i) vnFlight_Step(&flight, 0.0f, 0.0f);
  ASSERT_TRUE(flight.flags & VNBUG_FLIGHT_F_ATTACK_RUN) << "no run began";
  // Behind the flier, as far again as it is from where he stood.
  const SPW_VECTOR behind = Ground({110.0f, flight.pos.y + (flight.pos.y - 100.0f), 0.0f});
  w.Place(soldier, behind);
  for (int32_t k = 0; k < 100 && Count(SGM_FLIGHT_RUN_OVER) == 0; ++k) vnFlight_Step(&flight, 0.0f, 0.0f);
  EXPECT_EQ(Count(SGM_FLIGHT_RUN_OVER), 1) << "the missed run never ended";
  EXPECT_EQ(Count(SGM_FLIGHT_STRIKE), 0);
  EXPECT_FALSE(flight.flags & (VNBUG_FLIGHT_F_ATTACK_RUN | VNBUG_FLIGHT_F_CLOSE | VNBUG_FLIGHT_F_STRUCK));
  EXPECT_GT(std::sqrt(SPW_VecDistSq(&flight.pos, &flight.targetPoint)), VNBUG_FLIGHT_RUN_CLEAR);
  EXPECT_EQ(flight.mode, VNBUG_FLIGHT_PURSUE);
}

// A target that answers 1 makes the flier lunge (thrust 72, no drag, no gravity): however long
// it lunges, each frame starts from at most 35. The answer starts the run on the first frame; the
// lunge follows from the second.
TEST_F(FlightTest, ALungeNeverStartsAFrameAboveTheTopSpeed) {
  PLAT_SRand(5);
  soldierId = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), Ground({110.0f, 60.0f, 0.0f}))->dwId;
  targetAnswer = 1;
  SPW_VECTOR at = Ground({110.0f, 160.0f, 0.0f});
  at.z += 30.0f;
  Hopper(at);
  vnFlight_SetTargetUnit(&flight, soldierId);
  float fastest = 0.0f;
  for (int i = 0; i < 60 && Count(SGM_FLIGHT_LANDED) == 0; ++i) {
    vnFlight_Step(&flight, 0.0f, 0.0f);
    EXPECT_EQ((flight.flags & VNBUG_FLIGHT_F_LUNGE) != 0, i > 0) << "frame " << i;
    // One frame's thrust on top of the limit.
    EXPECT_LE(flight.speed, VNBUG_FLIGHT_MAX_SPEED + 72.0f * kFrame + 1e-3f) << "frame " << i;
    fastest = std::max(fastest, flight.speed);
  }
  EXPECT_GT(fastest, VNBUG_FLIGHT_MAX_SPEED);  // the limit was reached
}

// A frozen flier only lets go of its demands and targets: it hangs where it is.
TEST_F(FlightTest, AFrozenFlierStaysPutUntilItLands) {
  PLAT_SRand(1);
  SPW_VECTOR at = Ground(kLaunchPoint);
  at.z += 20.0f;
  Hopper(at);
  vnFlight_SetTargetPoint(&flight, &kLaunchPoint);
  vnFlight_Step(&flight, 0.0f, 0.0f);
  flight.flags |= VNBUG_FLIGHT_F_FROZEN;
  const SPW_VECTOR held = flight.pos;
  for (int i = 0; i < 10; ++i) vnFlight_Step(&flight, 0.3f, -0.2f);
  EXPECT_EQ(flight.pos.x, held.x);
  EXPECT_EQ(flight.pos.z, held.z);
  EXPECT_EQ(flight.yawRateDemand, 0.0f);
  EXPECT_EQ(flight.targetYaw, flight.yaw);
  vnFlight_Stop(&flight);
  vnFlight_Step(&flight, 0.0f, 0.0f);
  EXPECT_NE(flight.pos.z, held.z);
}

TEST(Flight, AHitLandsOnGroundThatFacesUpOrAfterFiveBounces) {
  SPW_FEATUREOBJ wall{}, deck{};
  deck.dwValueB = 1;
  SPW_FEATUREINST onWall{}, onDeck{};
  onWall.pClass = &wall;
  onDeck.pClass = &deck;
  const SPW_VECTOR up{0.0f, 0.0f, 1.0f}, steep{0.995f, 0.0f, 0.0999f}, slope{0.99f, 0.0f, 0.11f};
  const struct {
    const char* name;
    int32_t bounces;
    SPW_VECTOR normal;
    const SPW_FEATUREINST* object;
    bool lands;
  } cases[] = {
      {"terrain facing up", 0, up, nullptr, true},
      {"terrain just steeper than the limit", 0, steep, nullptr, false},
      {"terrain just flatter than the limit", 0, slope, nullptr, true},
      {"scenery one cannot stand on", 0, up, &onWall, false},
      {"scenery that counts as ground", 0, up, &onDeck, true},
      {"a wall after four bounces", 4, steep, nullptr, false},
      {"a wall after five bounces", 5, steep, nullptr, true},
      {"scenery after five bounces", 5, up, &onWall, true},
  };
  for (const auto& c : cases) EXPECT_EQ(vnFlight_HitLands(c.bounces, &c.normal, c.object), c.lands) << c.name;
}

TEST(Flight, TheYawTowardsAPointFacesItAlongMinusYAtZero) {
  const SPW_VECTOR from{10.0f, 10.0f, 5.0f};
  const struct {
    SPW_VECTOR to;
    float yaw;
  } cases[] = {
      {{10.0f, 0.0f, 0.0f}, 0.0f},          {{20.0f, 10.0f, 0.0f}, -SPW_PI / 2},
      {{0.0f, 10.0f, 9.0f}, SPW_PI / 2},    {{10.0f, 30.0f, 0.0f}, SPW_PI},
      {{20.0f, 0.0f, 0.0f}, -SPW_PI / 4},   {{10.0f, 10.0f, -40.0f}, 0.7f},  // straight below
  };
  for (const auto& c : cases)
    EXPECT_NEAR(vnFlight_YawTowards(&from, &c.to, 0.7f), c.yaw, 1e-5f) << c.to.x << "," << c.to.y;
}

}  // namespace VN_UNITY_ID
