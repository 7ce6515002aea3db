// The repair sparks in the headless world at a fixed frame time, with the mission's effect
// classes alive so that every spark has its sprite.
#include <gtest/gtest.h>

#include <algorithm>

#include "effects/services/effectclass.h"
#include "engine/kernel/tasktypes.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "terran/unitfx.h"
#include "tests/world/support/testworld.h"

namespace {

// The sprite definitions are registered and their class task created before any spark starts, so
// every spark gets its sprite. TearDown frees the shower before that task and the sprite sets go.
class SparksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.Start());
    SPW_InitSprites();
    ASSERT_EQ(vnSPRITEDEFS_Register(), 1);
    classes = SGE_CreateTask(VNTT_SPRITEDEFS, nullptr, nullptr, 0, 0);
    ASSERT_NE(classes, nullptr);
    // Reset gives each test an inactive shower with no spark array.
    vnFX_SparksReset(&sparks);
  }
  void TearDown() override {
    vnFX_SparksFree(&sparks);
    if (classes) SGE_Send(classes, SGM_TASK_DESTROY, 0, 0);
    SPW_DestroyAllSpriteSets();
    w.Stop();
  }
  // Live counts the spark slots whose live field is nonzero, and it is 0 once the array is freed,
  // which a finished shower does.
  int32_t Live() const {
    if (!sparks.sparks) return 0;
    return static_cast<int32_t>(std::count_if(sparks.sparks, sparks.sparks + sparks.count,
                                              [](const VNFX_SPARK& k) { return k.live != 0; }));
  }
  int32_t Sprites() const { return SGE_ListCount(&w.scene()->sprites); }

  vnworld::TestWorld w;
  vnworld::FrameClock clock{0.02f};
  SGE_TASK* classes = nullptr;
  VNFX_SPARKS sparks{};
  const SPW_VECTOR at{20.0f, 20.0f, 0.0f};
};

// A count of 0 is refused. A start while active is refused and keeps the first count of 24. The
// emitter stands VNFX_SPARK_LIFT above the point given, and an update moves it with the same lift
// to the new point.
TEST_F(SparksTest, ASecondStartIsRefusedAndTheEmitterStandsAboveThePoint) {
  EXPECT_EQ(vnFX_SparksStart(&sparks, 0, 0, &at, 3.0f), 0) << "no sparks, no shower";
  ASSERT_EQ(vnFX_SparksStart(&sparks, 24, 0, &at, 3.0f), 1);
  EXPECT_EQ(vnFX_SparksStart(&sparks, 10, 0, &at, 1.0f), 0);
  EXPECT_EQ(sparks.count, 24);
  EXPECT_FLOAT_EQ(sparks.emitter.z, at.z + VNFX_SPARK_LIFT);
  const SPW_VECTOR moved{30.0f, 20.0f, 1.0f};
  vnFX_SparksUpdate(&sparks, &moved);
  EXPECT_FLOAT_EQ(sparks.emitter.x, 30.0f);
  EXPECT_FLOAT_EQ(sparks.emitter.z, 1.0f + VNFX_SPARK_LIFT);
}

// Each frame adds at most VNFX_SPARKS_PER_FRAME live sparks and never passes the 24 asked for,
// with one sprite for each live spark. After 30 frames more than two are live, so launching does
// not stop after one frame.
TEST_F(SparksTest, AtMostTwoNewSparksAFrameEachWithItsSprite) {
  ASSERT_EQ(vnFX_SparksStart(&sparks, 24, 0, &at, 3.0f), 1);
  int32_t before = 0;
  for (int32_t frame = 0; frame < 30; ++frame) {
    vnFX_SparksUpdate(&sparks, &at);
    EXPECT_LE(Live() - before, VNFX_SPARKS_PER_FRAME) << frame;
    EXPECT_LE(Live(), 24);
    EXPECT_EQ(Sprites(), Live()) << frame;
    before = Live();
  }
  EXPECT_GT(Live(), 2);
}

TEST_F(SparksTest, SparksFallBackToTheGroundAndSmokeComesWithTheFlag) {
  ASSERT_EQ(vnFX_SparksStart(&sparks, 4, VNFX_SPARK_SMOKE, &at, 1.0f), 1);
  vnFX_SparksUpdate(&sparks, &at);
  // Four sparks with the smoke flag give two sparks on the first update, each with a smoke sprite,
  // so four sprites in all.
  EXPECT_EQ(Live(), 2);
  EXPECT_EQ(Sprites(), 4) << "two sparks and their two puffs of smoke";
  vnFX_SparksStop(&sparks);
  // Each spark rises a little, then falls 12.5 x age squared: gone within a second.
  float highest = 0.0f;
  // Sixty frames of 0.02 s is 1.2 s, long enough for the fall. The loop ends as soon as the shower
  // goes inactive, while every live spark stays at or above z 0.
  for (int32_t frame = 0; frame < 60 && sparks.active; ++frame) {
    vnFX_SparksUpdate(&sparks, &at);
    for (int32_t i = 0; sparks.sparks && i < sparks.count; ++i)
      if (sparks.sparks[i].live) {
        EXPECT_GE(sparks.sparks[i].position.z, 0.0f);
        highest = std::max(highest, sparks.sparks[i].position.z);
      }
  }
  EXPECT_GT(highest, at.z + VNFX_SPARK_LIFT) << "they leap first";
  EXPECT_EQ(sparks.active, 0) << "a stopped shower ends once its sparks are down";
  EXPECT_EQ(sparks.sparks, nullptr);
}

// The smoke a spark leaves plays its frames once and goes, with the sparks down.
TEST_F(SparksTest, TheSmokeOfTheSparksPlaysOnceAndGoes) {
  ASSERT_EQ(vnFX_SparksStart(&sparks, 4, VNFX_SPARK_SMOKE, &at, 1.0f), 1);
  vnFX_SparksUpdate(&sparks, &at);
  vnFX_SparksStop(&sparks);
  for (int32_t frame = 0; frame < 60 && sparks.active; ++frame) {
    // The sprite pass steps the smoke's frames, and the update steps the sparks.
    SPW_SpritePass();
    vnFX_SparksUpdate(&sparks, &at);
  }
  ASSERT_EQ(sparks.active, 0);
  // One more pass after the shower ends lets smoke on its last frame go.
  SPW_SpritePass();
  EXPECT_EQ(Sprites(), 0) << "smoke stayed";
}

// The record could be freed under live sprites; now the sprites go with it.
TEST_F(SparksTest, FreeingTheShowerDestroysEverySparkSprite) {
  ASSERT_EQ(vnFX_SparksStart(&sparks, 8, 0, &at, 3.0f), 1);
  for (int32_t frame = 0; frame < 3; ++frame) vnFX_SparksUpdate(&sparks, &at);
  ASSERT_GT(Sprites(), 0);
  // Freeing a shower with live sprites removes them all and leaves it inactive, so the same record
  // can be started again.
  vnFX_SparksFree(&sparks);
  EXPECT_EQ(Sprites(), 0);
  EXPECT_EQ(sparks.active, 0);
  EXPECT_EQ(vnFX_SparksStart(&sparks, 8, 0, &at, 3.0f), 1) << "and it starts again";
}

}  // namespace
