// The flame manager over the real unit manager: the spots it keeps, whom they burn and how
// often, and when the manager leaves.
#include "effects/weapons/flamemanager.h"

#include <gtest/gtest.h>

#include "effects/services/effectclass.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "tests/effects/weapons/projectile_fixture.h"

namespace VN_UNITY_ID {

namespace {

using projectiletest::kBugHealth;

constexpr int32_t kManagerType = VN_UNIT_TYPE_PROJECTILE_FLAME_MANAGER;
constexpr float kFrame = 0.1f;
constexpr float kBurnPerSecond = 10.0f;  // by each spot, the row having no divisor

class FlameManagerTest : public projectiletest::ProjectileTest {
 protected:
  void SetUp() override {
    StartWorld({vnworld::Row(kManagerType, VNUNIT_F_PROJECTILE | VNUNIT_F_UPDATE, {}, 0.5f, 0.0f,
                             -kBurnPerSecond)},
               VNFLAMEMAN_CLASSROW, kFrame);
    ASSERT_EQ(vnSPRITEDEFS_Register(), 1);
    classes = SGE_CreateTask(VNTT_SPRITEDEFS, nullptr, nullptr, 0, 0);
    manager = w.Create(kManagerType, w.Human(), {0, 0, 0});
    ASSERT_NE(manager, nullptr);
    id = manager->dwId;
  }
  void TearDown() override {
    if (classes) SGE_Send(classes, SGM_TASK_DESTROY, 0, 0);
    ProjectileTest::TearDown();
  }
  void Spot(SPW_VECTOR at, float size, float life, uint32_t kind = VNFIRESPOT_KIND_PLAIN) {
    VNFIRESPOT_RECORD r{{at.x, at.y, at.z}, size, life, {0.0f, 0.0f}, 0, 0, kind};
    SGE_Send(manager->pController, SGM_FLAME_ADDSPOT, SGE_PtrParam(&r), 0);
  }
  bool Here() const { return Alive(id); }
  int32_t Flames() const {
    int32_t n = 0;
    for (SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&w.scene()->sprites))
      n += s->pSet == vnEFFECT_GetClass(VNFLAMEMAN_SPOT_CLASS);
    return n;
  }

  SGE_TASK* classes = nullptr;
  VNUNIT* manager = nullptr;
  uint32_t id = 0;
};

TEST_F(FlameManagerTest, AUnitIsBurntOnceAFrameByEverySpotItStandsIn) {
  const struct {
    const char* name;
    SPW_VECTOR at;
    float burns;
  } cases[] = {{"in both spots", {41, 40, 0}, 2.0f},
               {"in one spot", {44, 40, 0}, 1.0f},
               {"within their reach but in neither spot", {41, 43.1f, 0}, 0.0f}};
  Spot({40, 40, 0}, 3.0f, 30.0f);
  Spot({42, 40, 0}, 3.0f, 30.0f);
  VNUNIT* bugs[3] = {};
  for (int32_t i = 0; i < 3; ++i) ASSERT_NE(bugs[i] = Bug(cases[i].at), nullptr) << cases[i].name;
  Run(0.95f);  // ten frames
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_NEAR(kBugHealth - Health(bugs[i]), cases[i].burns * kBurnPerSecond, 0.5f) << cases[i].name;
}

TEST_F(FlameManagerTest, AnEleventhSpotWhileTenBurnIsDropped) {
  for (int32_t i = 0; i < VNFLAMEMAN_SPOTS; ++i)
    Spot({10.0f + 3.0f * static_cast<float>(i), 10, 0}, 1.0f, i == 0 ? 0.5f : 30.0f);
  VNUNIT* bug = Bug({60, 60, 0});
  ASSERT_NE(bug, nullptr);
  Spot({60, 60, 0}, 2.0f, 30.0f);
  Run(0.3f);
  EXPECT_EQ(Health(bug), kBugHealth) << "the eleventh spot burns";
  // The first spot has gone out by now: a place is free again.
  Run(0.5f);
  Spot({60, 60, 0}, 2.0f, 30.0f);
  Run(0.5f);
  EXPECT_LT(Health(bug), kBugHealth);
}

TEST_F(FlameManagerTest, ItLeavesSixtySecondsAfterItsLastSpotAndANewSpotStartsTheCountAgain) {
  Spot({10, 10, 0}, 1.0f, 1.0f);
  Run(1.0f + 58.0f);
  ASSERT_TRUE(Here());
  Spot({10, 10, 0}, 1.0f, 1.0f);
  Run(1.0f + 58.0f);
  EXPECT_TRUE(Here()) << "the count went on through the second spot";
  Run(3.0f);
  EXPECT_FALSE(Here());
}

TEST_F(FlameManagerTest, EachSpotKeepsItsOwnFlamesColouredByItsKind) {
  Spot({10, 10, 0}, 2.0f, 1.0f, VNFIRESPOT_KIND_COLOURED);
  Spot({20, 10, 0}, 4.0f, 30.0f, VNFIRESPOT_KIND_PLAIN);
  int32_t flames = 0;
  for (SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&w.scene()->sprites)) {
    if (s->pSet != vnEFFECT_GetClass(VNFLAMEMAN_SPOT_CLASS)) continue;
    ++flames;
    const bool coloured = s->place.x == 10.0f;
    EXPECT_EQ(s->fHalfWidth, coloured ? 1.0f : 2.0f);
    EXPECT_EQ((s->fFlags & SPW_SPRITE_COLOURED) != 0, coloured);
    if (coloured) {
      EXPECT_EQ(s->adwColour[0], 0xFFFF28FFu);
    }
  }
  EXPECT_EQ(flames, 2);
  Run(1.5f);  // the coloured spot goes out, and its flames with it
  EXPECT_EQ(Flames(), 1);
}

// The scripts' camp fires and fire rings: a spot given a lifetime of -1 burns on past the idle
// limit, and its flames go with the manager.
TEST_F(FlameManagerTest, ASpotWithoutALifetimeBurnsUntilTheManagerGoes) {
  Spot({10, 10, 0}, 2.0f, -1.0f);
  Run(VNFLAMEMAN_IDLE_LIMIT + 10.0f);
  ASSERT_TRUE(Here());
  EXPECT_EQ(Flames(), 1);
  VNUNIT* bug = Bug({10, 10.5f, 0});
  ASSERT_NE(bug, nullptr);
  Run(0.45f);
  EXPECT_LT(Health(bug), kBugHealth) << "the fire still burns";
  w.Destroy(manager);
  EXPECT_FALSE(Here());
  EXPECT_EQ(Flames(), 0);
}

}  // namespace

}  // namespace VN_UNITY_ID
