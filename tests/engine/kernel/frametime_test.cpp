/*
 * Tests frame timing against a fake millisecond clock: SetUp starts timing at 50000 ms, and
 * Frame(ms) advances the clock and updates timing once. The cases cover clamping of frame steps,
 * the three-frame mean, seconds since the clock's zero, the frames-per-second window and a
 * wrapping clock.
 */
#include "engine/kernel/frametime.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace VN_UNITY_ID {

namespace {

uint32_t g_now = 0;
uint32_t FakeClock() { return g_now; }

class FrameTiming : public ::testing::Test {
 protected:
  void SetUp() override {
    g_now = 50000;
    PLAT_SetClockOverride(FakeClock);
    SGE_InitFrameTiming();
  }
  void TearDown() override { PLAT_SetClockOverride(nullptr); }
  void Frame(uint32_t ms) {
    g_now += ms;
    SGE_UpdateFrameTiming();
  }
};

// Steps of 0 or above 1000 ms count as 1 ms, steps of 1 to 1000 are taken as they are, and the
// frame start still follows the real clock.
TEST_F(FrameTiming, DeltasOutsideTheRangeCountAsOneMillisecond) {
  struct Case {
    uint32_t ms;
    float delta;
    int32_t frameMs;
  } cases[] = {
      {1500, 0.001f, 1}, {0, 0.001f, 1},   {1, 0.001f, 1},     {17, 0.017f, 17},
      {20, 0.02f, 20},   {1000, 1.0f, 1000}, {1001, 0.001f, 1},
  };
  for (const Case& c : cases) {
    Frame(c.ms);
    EXPECT_FLOAT_EQ(SGE_GetFrameDelta(), c.delta) << c.ms;
    EXPECT_EQ(SGE_GetFrameMs(), c.frameMs) << c.ms;
    EXPECT_EQ(SGE_GetFrameStartMs(), g_now);
  }
}

TEST_F(FrameTiming, FrameTimeIsTheMeanOfTheLastThreeDeltas) {
  // The reset filled the history with 1 ms frames.
  EXPECT_FLOAT_EQ(SGE_GetFrameTime(), 0.001f);
  Frame(20);
  Frame(30);
  Frame(40);
  // (20+30+40)/3 = 30 ms; after a 50 ms frame the oldest drops out, giving (30+40+50)/3 = 40 ms.
  EXPECT_NEAR(SGE_GetFrameTime(), 0.03f, 1e-6f);
  EXPECT_NEAR(SGE_GetFrameRate(), 1.0f / 0.03f, 1e-2f);
  Frame(50);
  EXPECT_NEAR(SGE_GetFrameTime(), 0.04f, 1e-6f);
}

TEST_F(FrameTiming, SecondsFollowTheFrameStart) {
  Frame(250);
  // 50000 + 250 = 50250 ms, which is 50.25 s.
  EXPECT_FLOAT_EQ(SGE_GetSeconds(), 50.25f);
}

TEST_F(FrameTiming, FrameCounterRestartsWithEachFramesPerSecondFigure) {
  // Start a fresh one-second window.
  Frame(1001);
  EXPECT_EQ(SGE_GetFrameCounter(), 0u);
  for (int i = 1; i <= 10; ++i) {
    // Ten 100 ms frames count up 1 to 10; the eleventh reaches 1100 ms since the last figure,
    // giving 11 frames over 1.1 s, which is 10 fps, and the counter restarts at 0.
    Frame(100);
    EXPECT_EQ(SGE_GetFrameCounter(), static_cast<uint32_t>(i));
  }
  Frame(100);  // 1100 ms after the last figure: 11 frames
  EXPECT_EQ(SGE_GetFrameCounter(), 0u);
  EXPECT_NEAR(SGE_GetFPS(), 10.0f, 1e-3f);
  Frame(16);
  EXPECT_EQ(SGE_GetFrameCounter(), 1u);
}

TEST_F(FrameTiming, ClockWrapGivesTheTrueStep) {
  // 0xFFFFFFF0 + 0x20 wraps to 0x10, and unsigned subtraction 0x10 - 0xFFFFFFF0 gives the true
  // step 0x20.
  g_now = 0xFFFFFFF0u;
  SGE_InitFrameTiming();
  Frame(0x20);
  EXPECT_EQ(SGE_GetFrameMs(), 0x20);
}

}  // namespace

}  // namespace VN_UNITY_ID
