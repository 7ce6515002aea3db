#include "platform/testclock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/clock.h"
#include "tests/support/support.h"

namespace VN_UNITY_ID {

uint32_t FixedClock() { return 0xFFFFFFF0u; }

// Each case's switch set, taken, and the clock back to real time after it.
struct ScopedSwitch {
  ScopedSwitch(const char* name, const char* value) : name(name) {
    setenv(name, value, 1);
    PLAT_TakeTestClock();
  }
  ~ScopedSwitch() {
    unsetenv(name);
    PLAT_TakeTestClock();
  }
  const char* name;
};

// An end-to-end test fixes the calendar through the environment, ahead of any clock override; a
// value that is no count of seconds leaves the calendar as it would be without it.
TEST(TestClock, TheCalendarSwitchFixesTheCalendarWhenItNamesSeconds) {
  struct Case {
    const char* value;
    bool fixed;
    uint32_t seconds;
  };
  const Case cases[] = {{"0", true, 0},          {"1765700000", true, 1765700000},
                        {"4294967295", true, 0xFFFFFFFFu},
                        {"4294967296", false, 0}, {"99999999999999999999", false, 0},
                        {"-5", false, 0},         {" 12", false, 0},
                        {"12s", false, 0},        {"1.5", false, 0},
                        {"", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    vntest::TraceCapture trace;
    ScopedSwitch calendar("VANTORIA_TEST_CALENDAR", c.value);
    EXPECT_EQ(trace.contains("VANTORIA_TEST_CALENDAR=\""), !c.fixed && *c.value);
    PLAT_SetClockOverride(&FixedClock);
    EXPECT_EQ(PLAT_CalendarSeconds(), c.fixed ? c.seconds : 0xFFFFFFF0u / 1000);
    PLAT_SetClockOverride(nullptr);
    if (c.fixed) EXPECT_EQ(PLAT_CalendarSeconds(), c.seconds);
    else
      EXPECT_LE(static_cast<uint32_t>(std::time(nullptr)) - PLAT_CalendarSeconds(), 1u);
  }
}

// The time scale has one range, the switch's and the clock's alike: what the switch takes the
// clock takes, and what the clock refuses the switch refuses with a trace.
TEST(TestClock, TheTimeScaleSwitchAndTheClockTakeOneRange) {
  struct Case {
    const char* value;
    double scale;  // 1 where refused
  };
  const Case cases[] = {{"0.01", 0.01}, {"100", 100.0}, {"4", 4.0},     {"0.25", 0.25},
                        {".5", 0.5},    {"0.009", 1.0}, {"100.5", 1.0}, {"1000", 1.0},
                        {"0", 1.0},     {"-2", 1.0},    {"nan", 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    {
      vntest::TraceCapture trace;
      ScopedSwitch scale("VANTORIA_TEST_TIME_SCALE", c.value);
      EXPECT_EQ(PLAT_ClockScale(), c.scale);
      EXPECT_EQ(trace.contains("VANTORIA_TEST_TIME_SCALE=\""), c.scale == 1.0);
    }
    EXPECT_EQ(PLAT_ClockScale(), 1.0) << "the scale outlived its switch";
    // As a number, the same value to the clock.
    PLAT_SetClockScale(std::strtod(c.value, nullptr));
    EXPECT_EQ(PLAT_ClockScale(), c.scale) << "the clock's range is not the switch's";
    PLAT_SetClockScale(1.0);
  }
}

}  // namespace VN_UNITY_ID
