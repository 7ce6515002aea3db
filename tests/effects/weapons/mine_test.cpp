// Mines over the real unit manager: thrown, landed, triggered by a unit near, never by another
// mine, fused by their own thrower only, and what they leave behind when they go.
#include "effects/weapons/mine.h"

#include <gtest/gtest.h>

#include <cmath>

#include "effects/services/effectclass.h"
#include "engine/kernel/tasktypes.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "tests/effects/weapons/projectile_fixture.h"
#include "world/mission/misscont.h"

namespace VN_UNITY_ID {

namespace {

using projectiletest::kBugHealth;
using projectiletest::kSoldierType;

constexpr int32_t kMineType = VN_UNIT_TYPE_PROJECTILE_MINE_0;
constexpr float kRange = 8.0f;  // triggered within 4
constexpr float kFrame = 0.1f;

class MineTest : public projectiletest::ProjectileTest {
 protected:
  void SetUp() override {
    // Mines here are in each other's contact lists, so that only their own rule keeps them apart.
    constexpr uint32_t kMineFlags = VNUNIT_F_PROJECTILE | VNUNIT_F_OBSERVER |
                                    VNUNIT_F_OBSERVABLE | VNUNIT_F_UPDATE | VNUNIT_F_POSITION;
    StartWorld({vnworld::Row(kMineType, kMineFlags, {}, 0.2f, kRange, -50.0f)}, VNMINE_CLASSROW,
               kFrame);
    engineer = soldier;
  }

  // A mine thrown by the engineer from its feet to the point, run until it has landed.
  VNUNIT* Landed(SPW_VECTOR at) {
    VNUNIT* mine = w.Create(kMineType, w.Human(), {at.x, at.y, at.z + 1.0f});
    if (!mine) return nullptr;
    SGE_Send(mine->pController, SGM_MINE_THROW, SGE_PtrParam(&at), engineer->dwId);
    Run(3 * kFrame);
    return mine;
  }

  VNUNIT* engineer = nullptr;
};

TEST_F(MineTest, AThrownMineFliesToItsPointAndStaysThere) {
  VNUNIT* mine = w.Create(kMineType, w.Human(), {20, 20, 1});
  ASSERT_NE(mine, nullptr);
  const SPW_VECTOR land{50, 60, 0};
  SGE_Send(mine->pController, SGM_MINE_THROW, SGE_PtrParam(&land), engineer->dwId);
  EXPECT_EQ(SGE_Send(mine->pController, SGM_MINE_GET_THROWER, 0, 0),
            static_cast<SGE_RESULT>(engineer->dwId));
  Run(1.0f);  // 50 units across at 30 a second: not there yet
  EXPECT_GT(std::hypot(mine->vPos.x - land.x, mine->vPos.y - land.y), 10.0f);
  EXPECT_GT(mine->vPos.z, 1.0f);  // on its arc
  Run(1.0f);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(mine->vPos.x, land.x, 1e-3f);
    EXPECT_NEAR(mine->vPos.y, land.y, 1e-3f);
    EXPECT_NEAR(mine->vPos.z, land.z, 1e-3f);
    Run(1.0f);
  }
}

TEST_F(MineTest, AMineThrownStraightDownLandsWhereItIs) {
  VNUNIT* mine = w.Create(kMineType, w.Human(), {30, 30, 3});
  ASSERT_NE(mine, nullptr);
  const SPW_VECTOR land{30, 30, 0};
  SGE_Send(mine->pController, SGM_MINE_THROW, SGE_PtrParam(&land), engineer->dwId);
  Run(0.5f);
  EXPECT_NEAR(mine->vPos.x, 30.0f, 1e-3f);
  EXPECT_NEAR(mine->vPos.y, 30.0f, 1e-3f);
  EXPECT_NEAR(mine->vPos.z, 0.0f, 1e-3f);
}

TEST_F(MineTest, AUnitWithinHalfItsRangeSetsItOffAndOtherMinesNever) {
  VNUNIT* a = Landed({60, 60, 0});
  VNUNIT* b = Landed({61, 60, 0});
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  const uint32_t ida = a->dwId, idb = b->dwId;
  Run(3.0f);
  EXPECT_TRUE(Alive(ida));
  EXPECT_TRUE(Alive(idb));
  VNUNIT* bug = Bug({63, 60, 0});
  ASSERT_NE(bug, nullptr);
  Run(0.3f);
  EXPECT_FALSE(Alive(idb));  // 2 away
  EXPECT_FALSE(Alive(ida));  // 3 away
  EXPECT_LT(Health(bug), kBugHealth);
}

TEST_F(MineTest, OnlyTheThrowersDetonationLightsTheFuse) {
  VNUNIT* mine = Landed({60, 60, 0});
  ASSERT_NE(mine, nullptr);
  const uint32_t id = mine->dwId;
  VNUNIT* stranger = w.Create(kSoldierType, w.Human(), {30, 30, 0});
  ASSERT_NE(stranger, nullptr);
  SGE_Send(mine->pController, SGM_MINE_DETONATE, stranger->dwId, 0);
  Run(1.5f);  // longer than any fuse
  EXPECT_TRUE(Alive(id));
  SGE_Send(mine->pController, SGM_MINE_DETONATE, engineer->dwId, 0);
  Run(1.3f);
  EXPECT_FALSE(Alive(id));
}

// Fused with nobody within its trigger radius, it blows with four times that radius.
TEST_F(MineTest, AFusedMineBlastsTwiceItsRange) {
  VNUNIT* mine = Landed({60, 60, 0});
  ASSERT_NE(mine, nullptr);
  VNUNIT* bug = Bug({60 + 0.75f * kRange, 60, 0});
  ASSERT_NE(bug, nullptr);
  Run(1.0f);
  EXPECT_FLOAT_EQ(Health(bug), kBugHealth);
  SGE_Send(mine->pController, SGM_MINE_DETONATE, engineer->dwId, 0);
  Run(1.5f);
  EXPECT_LT(Health(bug), kBugHealth);
}

// Every mine makes its own two sets under shared ids: one mine going takes only its own.
TEST_F(MineTest, AMineGoingTakesItsOwnSpriteSetsAndLeavesTheOthers) {
  VNUNIT* a = Landed({40, 40, 0});
  VNUNIT* b = Landed({80, 80, 0});
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  Run(2.5f);  // both have blinked
  auto count = [](uint32_t id) {
    int32_t n = 0;
    for (SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&vnMISSCONT_GetScene()->sprites))
      if (s->pSet->dwId == id) ++n;
    return n;
  };
  const int32_t blinks = count(VNMINE_BLINK_SET);
  ASSERT_GE(blinks, 2);
  w.Destroy(a);
  EXPECT_NE(SPW_FindSpriteSet(VNMINE_BLINK_SET), nullptr);
  EXPECT_NE(SPW_FindSpriteSet(VNMINE_BURST_SET), nullptr);
  EXPECT_GE(count(VNMINE_BLINK_SET), 1);
  EXPECT_LT(count(VNMINE_BLINK_SET), blinks);
  w.Destroy(b);
  EXPECT_EQ(SPW_FindSpriteSet(VNMINE_BLINK_SET), nullptr);
  EXPECT_EQ(SPW_FindSpriteSet(VNMINE_BURST_SET), nullptr);
}

// The blink set shares the effect table's id 1638 and the burst set its id 1639: the table going
// first takes its own sets and every sprite of those ids, the mine keeps its sets for its blinks
// and its burst. The burst is made in the frame the mine goes: it plays on from the mine's burst
// set, and once it has played no set of either id and no sprite is left.
TEST_F(MineTest, AMineKeepsItsSetsWhenTheEffectTableGoesFirstAndTakesThemWithItsBurst) {
  ASSERT_EQ(vnSPRITEDEFS_Register(), 1);
  SGE_TASK* table = SGE_CreateTask(VNTT_SPRITEDEFS, nullptr, nullptr, 0, 0);
  ASSERT_NE(table, nullptr);
  VNUNIT* mine = Landed({40, 40, 0});
  ASSERT_NE(mine, nullptr);
  const uint32_t id = mine->dwId;
  Run(2.5f);  // it has blinked
  SGE_Send(table, SGM_TASK_DESTROY, 0, 0);
  EXPECT_TRUE(SGE_ListIsEmpty(&vnMISSCONT_GetScene()->sprites));
  Run(2.0f);
  int32_t blinks = 0;
  for (SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&vnMISSCONT_GetScene()->sprites))
    blinks += s->pSet->dwId == VNMINE_BLINK_SET;
  EXPECT_GE(blinks, 1) << "from the mine's own blink set";
  SGE_Send(mine->pController, SGM_MINE_DETONATE, engineer->dwId, 0);
  Run(1.5f);
  EXPECT_FALSE(Alive(id));
  EXPECT_EQ(SPW_FindSpriteSet(VNMINE_BLINK_SET), nullptr);
  int32_t bursts = 0;
  for (SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&vnMISSCONT_GetScene()->sprites))
    bursts += s->pSet->dwId == VNMINE_BURST_SET;
  EXPECT_EQ(bursts, 1) << "the burst outlives its mine";
  for (int32_t frame = 0; frame < 16; ++frame) SPW_SpritePass();  // its sixteen frames
  EXPECT_EQ(SPW_FindSpriteSet(VNMINE_BURST_SET), nullptr);
  EXPECT_TRUE(SGE_ListIsEmpty(&vnMISSCONT_GetScene()->sprites));
}

}  // namespace

}  // namespace VN_UNITY_ID
