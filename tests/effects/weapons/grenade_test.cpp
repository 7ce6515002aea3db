// Grenades: the lead solve against a moving target, and grenades over the real unit manager that
// fly their arc, burst near their aim and hit the units about them, however they were launched.
#include "effects/weapons/grenade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/kernel/frametime.h"
#include "platform/random.h"
#include "tests/effects/weapons/projectile_fixture.h"
#include "world/mover/mover.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

// The first time at which a target moving from the aim at (v, w) is s t away from the start,
// found by stepping through time: what the solve must agree with. -1 when none within 100 s.
float FirstMeeting(const SPW_VECTOR& start, const SPW_VECTOR& aim, float s, float v, float w) {
  auto gap = [&](float t) {
    const float x = aim.x + v * t - start.x;
    const float y = aim.y + w * t - start.y;
    return std::sqrt(x * x + y * y) - s * t;
  };
  constexpr float kStep = 0.001f;
  for (float t = kStep; t < 100.0f; t += kStep)
    if ((gap(t - kStep) > 0.0f) != (gap(t) > 0.0f)) return t;
  return -1.0f;
}

struct LeadCase {
  const char* name;
  SPW_VECTOR start, aim;
  float s, v, w;
};

TEST(GrenadeLead, TheSolveMeetsTheTargetAtTheFirstPossibleTime) {
  const LeadCase cases[] = {
      {"standing", {0, 0, 0}, {30, 40, 0}, 25.0f, 0.0f, 0.0f},
      {"running away", {0, 0, 0}, {30, 40, 0}, 25.0f, 3.0f, 4.0f},
      {"running closer", {10, 10, 0}, {-20, 50, 0}, 20.0f, 2.0f, -6.0f},
      {"crossing", {5, 5, 0}, {45, 15, 0}, 30.0f, 0.0f, 10.0f},
      // Faster than the grenade and coming nearer: two meetings, the first is taken.
      {"fast and coming", {0, 0, 0}, {60, 20, 0}, 10.0f, -14.0f, -2.0f},
  };
  for (const auto& c : cases) {
    VNGRENADE_LEAD lead{};
    ASSERT_TRUE(vnGRENADE_Lead(c.start, c.aim, c.s, c.v, c.w, &lead)) << c.name;
    EXPECT_NEAR(std::hypot(lead.fUx, lead.fUy), c.s, 1e-3f * c.s) << c.name;
    const float t = lead.fTime;
    EXPECT_NEAR(c.start.x + lead.fUx * t, c.aim.x + c.v * t, 1e-2f) << c.name;
    EXPECT_NEAR(c.start.y + lead.fUy * t, c.aim.y + c.w * t, 1e-2f) << c.name;
    EXPECT_NEAR(t, FirstMeeting(c.start, c.aim, c.s, c.v, c.w), 2e-3f) << c.name;
  }
}

TEST(GrenadeLead, WithoutAMeetingOrASlopeThereIsNoLead) {
  const LeadCase cases[] = {
      {"outrunning it", {0, 0, 0}, {30, 40, 0}, 10.0f, 9.0f, 12.0f},
      {"same x", {10, 0, 0}, {10, 40, 0}, 25.0f, 1.0f, 0.0f},
      {"same y", {0, 40, 0}, {30, 40, 0}, 25.0f, 0.0f, 1.0f},
      {"no speed", {0, 0, 0}, {30, 40, 0}, 0.0f, 1.0f, 1.0f},
  };
  for (const auto& c : cases) {
    VNGRENADE_LEAD lead{};
    EXPECT_FALSE(vnGRENADE_Lead(c.start, c.aim, c.s, c.v, c.w, &lead)) << c.name;
  }
}

using projectiletest::kBugHealth;
using projectiletest::kSoldierType;

constexpr int32_t kGrenadeType = VN_UNIT_TYPE_PROJECTILE_GRENADE_0;
constexpr int32_t kStillGrenadeType = VN_UNIT_TYPE_PROJECTILE_GRENADE_1;  // a row of speed 0
constexpr float kSpeed = 20.0f, kReach = 8.0f;
constexpr float kFrame = 0.05f;

class GrenadeTest : public projectiletest::ProjectileTest {
 protected:
  void SetUp() override {
    constexpr uint32_t kFlight = VNUNIT_F_PROJECTILE | VNUNIT_F_OBSERVER | VNUNIT_F_UPDATE |
                                 VNUNIT_F_POSITION | VNUNIT_F_FRAME_EXTRA;
    VNWRITE_UNITATTR grenade = vnworld::Row(kGrenadeType, kFlight, {}, 0.1f, kReach, -30.0f);
    VNWRITE_UNITATTR still = grenade;
    still.type = kStillGrenadeType;
    grenade.floats[VN_ATTR_SPEED - 11] = kSpeed;
    StartWorld({grenade, still}, VNGRENADE_CLASSROW, kFrame);
  }

  VNUNIT* Grenade(SPW_VECTOR at, int32_t type = kGrenadeType) {
    VNUNIT* g = w.Create(type, w.Human(), at);
    if (g) id = g->dwId;
    return g;
  }
  void FireAtPoint(VNUNIT* g, SPW_VECTOR aim) {
    SGE_Send(g->pController, SGM_WEAPON_FIRE_AT_POINT, SGE_PtrParam(&aim), soldier->dwId);
  }
  void FireAtUnit(VNUNIT* g, VNUNIT* target) {
    VNWEAPON_LAUNCH aim{target, soldier->dwId, target->vPos};
    SGE_Send(g->pController, SGM_WEAPON_FIRE, SGE_PtrParam(&aim), 0);
  }
  bool Alive() const { return ProjectileTest::Alive(id); }

  uint32_t id = 0;
};

TEST_F(GrenadeTest, ItArcsToItsAimPointAndHitsTheUnitThere) {
  VNUNIT* bug = Bug({60, 50, 0});
  VNUNIT* g = Grenade({20, 20, 1});
  ASSERT_NE(bug, nullptr);
  ASSERT_NE(g, nullptr);
  FireAtPoint(g, bug->vPos);
  // 50 units at 20 a second: 2.5 s, bursting once within 2 units of the aim.
  float highest = 0.0f;
  int32_t frames = 0;
  while (Alive() && frames < 100) {
    Run(kFrame);
    ++frames;
    if (Alive()) highest = std::max(highest, g->vPos.z);
  }
  EXPECT_FALSE(Alive());
  EXPECT_NEAR(frames * kFrame, 2.5f, 0.2f);
  EXPECT_GT(highest, 5.0f);  // an arc, not a straight line
  EXPECT_LT(Health(bug), kBugHealth);
  EXPECT_EQ(w.EventsOf(SGM_TASK_DESTROY).size(), 1u);
}

// Launches that would take no time (or never arrive) stay finite and burst at once, where the
// grenade was launched.
TEST_F(GrenadeTest, ALaunchOfNoFlightTimeBurstsAtOnceWhereItIs) {
  const struct {
    const char* name;
    int32_t type;
    SPW_VECTOR aim;
  } cases[] = {{"at its own launch point", kGrenadeType, {20, 20, 1}},
               {"with no speed", kStillGrenadeType, {40, 40, 1}}};
  for (const auto& c : cases) {
    VNUNIT* g = Grenade({20, 20, 1}, c.type);
    ASSERT_NE(g, nullptr) << c.name;
    FireAtPoint(g, c.aim);
    const SPW_VECTOR last = LastPosition(g, 3);
    EXPECT_FALSE(Alive()) << c.name;
    EXPECT_NEAR(last.x, 20.0f, 0.5f) << c.name;
    EXPECT_NEAR(last.y, 20.0f, 0.5f) << c.name;
    EXPECT_NEAR(last.z, 1.0f, 0.5f) << c.name;
  }
}

TEST_F(GrenadeTest, ANeverLaunchedGrenadeBurstsAtItsFirstUpdate) {
  ASSERT_NE(Grenade({20, 20, 1}), nullptr);
  Run(kFrame);
  EXPECT_FALSE(Alive());
}

TEST_F(GrenadeTest, AgainstARunningTargetItAimsWhereTheTargetWillBe) {
  VNUNIT* bug = Bug({60, 50, 0});
  ASSERT_NE(bug, nullptr);
  ASSERT_NE(bug->pMove, nullptr);
  bug->pMove->vVel = {0.0f, 6.0f, 0.0f};  // as its mover runs it
  VNUNIT* g = Grenade({20, 20, 1});
  ASSERT_NE(g, nullptr);
  PLAT_SRand(7);
  FireAtUnit(g, bug);
  const SPW_VECTOR burst = LastPosition(g, 100);
  EXPECT_FALSE(Alive());
  EXPECT_NEAR(burst.x, 60.0f, 3.0f);
  EXPECT_GT(burst.y, 55.0f);  // well ahead of where the bug stood
}

TEST_F(GrenadeTest, ATargetWithoutAMovementRecordIsShotAtAsAPoint) {
  VNUNIT* other = w.Create(kSoldierType, w.Computer(), {50, 60, 0});
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(other->pMove, nullptr);
  VNUNIT* g = Grenade({20, 20, 1});
  ASSERT_NE(g, nullptr);
  FireAtUnit(g, other);
  const SPW_VECTOR burst = LastPosition(g, 100);
  EXPECT_FALSE(Alive());
  EXPECT_NEAR(burst.x, 50.0f, 2.5f);
  EXPECT_NEAR(burst.y, 60.0f, 2.5f);
}

}  // namespace

}  // namespace VN_UNITY_ID
