// The puffs that rise from a soldier in the headless world at a fixed frame time, with the
// mission's effect classes alive: each is stepped every frame and goes at its last frame.
#include <gtest/gtest.h>

#include "effects/services/effectclass.h"
#include "engine/kernel/tasktypes.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "terran/terunit.h"
#include "terran/unitfx.h"
#include "tests/world/support/testworld.h"

namespace {

class PuffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.Start());
    SPW_InitSprites();
    ASSERT_EQ(vnSPRITEDEFS_Register(), 1);
    classes = SGE_CreateTask(VNTT_SPRITEDEFS, nullptr, nullptr, 0, 0);
    ASSERT_NE(classes, nullptr);
    soldier.unit = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), {20.0f, 20.0f, 0.0f});
    ASSERT_NE(soldier.unit, nullptr);
  }
  void TearDown() override {
    if (classes) SGE_Send(classes, SGM_TASK_DESTROY, 0, 0);
    SPW_DestroyAllSpriteSets();
    w.Stop();
  }
  SPW_SPRITE* OnlySprite() const {
    return SGE_ListCount(&w.scene()->sprites) == 1 ? SGE_ListFirstRecord<SPW_SPRITE>(&w.scene()->sprites)
                                                   : nullptr;
  }

  vnworld::TestWorld w;
  vnworld::FrameClock clock{0.02f};
  SGE_TASK* classes = nullptr;
  VNTERUNIT soldier{};
};

// A rising puff climbs and grows frame by frame, then goes: it does not hang where it was made.
TEST_F(PuffTest, AStatePuffRisesAndGrowsEachFrameThenGoes) {
  soldier.stepSide = 1;
  vnFX_StatePuff(&soldier);
  SPW_SPRITE* puff = OnlySprite();
  ASSERT_NE(puff, nullptr);
  const float z = puff->place.z, half = puff->fHalfWidth;
  SPW_SpritePass();
  EXPECT_GT(puff->place.z, z) << "it stood still";
  EXPECT_GT(puff->fHalfWidth, half) << "it did not grow";
  for (int32_t i = 0; i < 20; ++i) SPW_SpritePass();
  EXPECT_EQ(SGE_ListCount(&w.scene()->sprites), 0) << "the puff stayed";
}

}  // namespace
