#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {
uint32_t FixedClock() { return 0xFFFFFFF0u; }
}  // namespace

TEST(Clock, OverrideReplacesAndRestoresTheMillisecondClock) {
  PLAT_SetClockOverride(&FixedClock);
  EXPECT_EQ(PLAT_TimeMs(), 0xFFFFFFF0u);
  PLAT_SetClockOverride(nullptr);
  uint32_t a = PLAT_TimeMs();
  PLAT_SleepMs(2);
  EXPECT_NE(PLAT_TimeMs(), 0xFFFFFFF0u);
  EXPECT_GE(static_cast<uint32_t>(PLAT_TimeMs() - a), 2u);
}

// A scaled clock goes on from where it stood, its time a multiple of the real; back at 1 it goes
// on from the scaled time, not back to the real. Only lower bounds of time: a loaded machine
// sleeps longer, never shorter.
TEST(Clock, AScaledClockGoesOnAtItsPaceWithoutAJump) {
  const uint32_t before = PLAT_TimeMs();
  PLAT_SetClockScale(4.0);
  EXPECT_EQ(PLAT_ClockScale(), 4.0);
  const uint64_t realStart = PLAT_CounterNow();
  const uint32_t start = PLAT_TimeMs();
  const uint64_t realStarted = PLAT_CounterNow();
  EXPECT_LT(static_cast<uint32_t>(start - before), 1000u) << "the scaled clock jumped";
  PLAT_SleepMs(50);
  // The real time between the readings lies between these two spans, whatever a busy machine's
  // pauses between the calls.
  const uint64_t realBefore = PLAT_CounterNow();
  const uint32_t scaled = PLAT_TimeMs() - start;
  const uint64_t realAfter = PLAT_CounterNow();
  const double least = double(realBefore - realStarted) / 1e6, most = double(realAfter - realStart) / 1e6;
  EXPECT_GE(scaled, 200u);
  EXPECT_GE(scaled + 4.0, 4 * least) << "not four times the real time";
  EXPECT_LE(scaled, 4 * most + 4.0) << "not four times the real time";
  PLAT_SetClockScale(1.0);
  const uint32_t back = PLAT_TimeMs();
  EXPECT_GE(static_cast<uint32_t>(back - start), scaled) << "the clock went back at scale 1";
  EXPECT_LT(static_cast<uint32_t>(back - start), 60000u);
  for (double bad : {0.0, -1.0, std::nan("")}) {
    PLAT_SetClockScale(bad);
    EXPECT_EQ(PLAT_ClockScale(), 1.0) << bad;
  }
}

TEST(Clock, SleepLastsAtLeastTheAskedTime) {
  uint64_t start = PLAT_CounterNow();
  uint32_t startMs = PLAT_TimeMs();
  PLAT_SleepMs(30);
  uint64_t elapsed = PLAT_CounterNow() - start;
  EXPECT_EQ(PLAT_CounterFrequency(), 1000000000u);
  EXPECT_GE(elapsed, 30u * PLAT_CounterFrequency() / 1000);
  // Differences of the wrapping clock are taken in 32 bits, as the game does.
  EXPECT_GE(static_cast<uint32_t>(PLAT_TimeMs() - startMs), 30u);
}

// A test that drives the clock also fixes the calendar time the program seeds its random
// numbers from; the real one is the system's.
TEST(Clock, TheCalendarFollowsAnOverriddenClock) {
  PLAT_SetClockOverride(&FixedClock);
  EXPECT_EQ(PLAT_CalendarSeconds(), 0xFFFFFFF0u / 1000);
  PLAT_SetClockOverride(nullptr);
  const uint32_t calendar = PLAT_CalendarSeconds();
  EXPECT_LE(static_cast<uint32_t>(std::time(nullptr)) - calendar, 1u);
}
