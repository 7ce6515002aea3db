// The spit globule over the real unit manager: its arc, its droplets' fall (on after the globule
// is gone), its burst and splash.
#include "effects/bugweapons/bugspit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "effects/services/effectclass.h"
#include "engine/kernel/frametime.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"

#include "tests/effects/weapons/projectile_fixture.h"

namespace VN_UNITY_ID {

namespace {

using projectiletest::kBugHealth;

constexpr int32_t kSpitType = VN_UNIT_TYPE_PROJECTILE_BUGSPIT;
constexpr float kFrame = 0.05f;
constexpr float kReach = 4.0f;

class BugSpitTest : public projectiletest::ProjectileTest {
 protected:
  void SetUp() override {
    StartWorld({vnworld::Row(kSpitType, VNUNIT_F_PROJECTILE | VNUNIT_F_POSITION, {}, 0.3f, kReach, -30.0f)},
               VNBUGSPIT_CLASSROW, kFrame);
    ASSERT_EQ(vnSPRITEDEFS_Register(), 1);
    classes = SGE_CreateTask(VNTT_SPRITEDEFS, nullptr, nullptr, 0, 0);
  }
  void TearDown() override {
    if (classes) SGE_Send(classes, SGM_TASK_DESTROY, 0, 0);
    ProjectileTest::TearDown();
  }
  VNUNIT* Lob(SPW_VECTOR at, SPW_VECTOR velocity) {
    VNUNIT_CREATE c{};
    c.nType = kSpitType;
    c.dwPlayer = w.Computer();
    c.vPos = at;
    c.vVelocity = velocity;
    c.nBinding = 1;
    VNUNIT* glob = vnUNITMAN_CreateUnit(&c, nullptr);
    if (glob) id = glob->dwId;
    return glob;
  }
  std::vector<SPW_SPRITE*> Drops() const {
    std::vector<SPW_SPRITE*> drops;
    for (SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&w.scene()->sprites))
      if (s->pfnCallback == vnBUGSPIT_StepDrop) drops.push_back(s);
    return drops;
  }
  bool Here() const { return Alive(id); }

  SGE_TASK* classes = nullptr;
  uint32_t id = 0;
};

// Equal steps under a constant pull change in height by pull x step squared from one to the next.
float Pull(float z0, float z1, float z2) { return -((z2 - z1) - (z1 - z0)) / (kFrame * kFrame); }

TEST_F(BugSpitTest, TheGlobuleFallsAtNineAndItsDropletsAtNinePointEight) {
  VNUNIT* glob = Lob({40, 40, 60}, {5, 0, 10});
  ASSERT_NE(glob, nullptr);
  float z[3];
  for (float& h : z) {
    Run(kFrame);
    h = glob->vPos.z;
  }
  EXPECT_NEAR(Pull(z[0], z[1], z[2]), VNBUGSPIT_GRAVITY, 0.05f);
  std::vector<SPW_SPRITE*> drops = Drops();
  ASSERT_FALSE(drops.empty());
  SPW_SPRITE* drop = drops.back();
  for (float& h : z) {
    SPW_SpritePass();
    h = drop->place.z;
  }
  EXPECT_NEAR(Pull(z[0], z[1], z[2]), VNBUGSPIT_DROP_GRAVITY, 0.05f);
}

// The droplet flies on its own velocity: the globule's end changes nothing of its fall.
TEST_F(BugSpitTest, ADropletFallsOnAtItsOwnPaceOnceTheGlobuleIsGone) {
  ASSERT_NE(Lob({40, 40, 60}, {5, 0, 10}), nullptr);
  Run(3 * kFrame);
  ASSERT_FALSE(Drops().empty());
  SPW_SPRITE* drop = Drops().front();
  const float z0 = drop->place.z;
  SPW_SpritePass();
  const float z1 = drop->place.z;
  // Its life runs out where it is: it bursts and is removed.
  Run(10.0f);
  ASSERT_FALSE(Here());
  std::vector<SPW_SPRITE*> left = Drops();
  ASSERT_NE(std::find(left.begin(), left.end(), drop), left.end()) << "the droplet is gone";
  SPW_SpritePass();
  const float z2 = drop->place.z;
  EXPECT_NEAR(Pull(z0, z1, z2), VNBUGSPIT_DROP_GRAVITY, 0.05f);
}

// Thrown straight up to stand still at the top of its arc after ten seconds: it bursts there
// and splashes the units within its reach of that point, and it is removed once.
TEST_F(BugSpitTest, AfterTenSecondsItBurstsWhereItIsAndSplashesOnlyTheUnitsInItsReach) {
  VNUNIT* glob = Lob({40, 40, 10}, {0, 0, 90});
  ASSERT_NE(glob, nullptr);
  Run(9.9f);
  ASSERT_TRUE(Here());
  const SPW_VECTOR top = glob->vPos;
  EXPECT_GT(top.z, 400.0f);
  VNUNIT* near = Bug({top.x + 2.0f, top.y, top.z});
  VNUNIT* far = Bug({top.x, top.y + 6.0f, top.z});
  ASSERT_NE(near, nullptr);
  ASSERT_NE(far, nullptr);
  Run(0.3f);
  EXPECT_FALSE(Here());
  EXPECT_LT(Health(near), kBugHealth);
  EXPECT_EQ(Health(far), kBugHealth);
  EXPECT_EQ(w.EventsOf(SGM_TASK_DESTROY).size(), 1u);
}

TEST_F(BugSpitTest, WithoutItsSpriteItFliesAllTheSameUnseen) {
  SGE_Send(classes, SGM_TASK_DESTROY, 0, 0);
  classes = nullptr;
  VNUNIT* glob = Lob({40, 40, 60}, {5, 0, 0});
  ASSERT_NE(glob, nullptr);
  Run(1.0f);
  EXPECT_GT(glob->vPos.x, 44.0f);
  EXPECT_LT(glob->vPos.z, 57.0f);
  EXPECT_TRUE(Drops().empty());
}

}  // namespace

}  // namespace VN_UNITY_ID
