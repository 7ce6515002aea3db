#include "platform/testclock.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/clock.h"
#include "platform/trace.h"

namespace {

// The clock's first reading when it is stepped from the start: a second in, as a clock that has
// run a while reads, so that no time stamp of the start reads as "never".
constexpr uint32_t kStartClockMs = 1000;
constexpr double kMostStepMs = 60000;

uint32_t g_startStepMs = 0;  // VANTORIA_TEST_STEP_MS, 0 without
uint32_t g_stepMs = 0;       // the step now, 0 while the clock runs real
uint32_t g_clockMs = 0;
std::optional<uint32_t> g_calendar;

uint32_t SteppedClock() { return g_clockMs; }

// The switch's number when it names one from least to most (a whole one where asked), written
// plainly: digits first, nothing after; none when it is unset, none with a trace when it names
// anything else.
std::optional<double> ReadSwitch(const char* name, double least, double most, bool whole) {
  const char* text = std::getenv(name);
  if (!text || !*text) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text, &end);
  const bool plain = (*text >= '0' && *text <= '9') || (*text == '.' && !whole);
  if (!plain || *end || errno == ERANGE || !(value >= least && value <= most) ||
      (whole && value != std::floor(value))) {
    PLAT_Trace("PLAT: %s=\"%.40s\" is no %snumber of %g to %g; it is ignored\n", name, text,
               whole ? "whole " : "", least, most);
    return std::nullopt;
  }
  return value;
}

void TakeTimeScale() {
  const std::optional<double> scale = ReadSwitch("VANTORIA_TEST_TIME_SCALE", PLAT_CLOCK_SCALE_LEAST,
                                                 PLAT_CLOCK_SCALE_MOST, false);
  if (!scale) {
    if (PLAT_ClockScale() != 1.0) PLAT_SetClockScale(1.0);
    return;
  }
  PLAT_SetClockScale(*scale);
  PLAT_Trace("PLAT: the clock goes %g times as fast as real time\n", *scale);
}

void TakeStep() {
  const std::optional<double> step = ReadSwitch("VANTORIA_TEST_STEP_MS", 1, kMostStepMs, true);
  if (!step) {
    if (g_startStepMs) {
      g_startStepMs = 0;
      g_stepMs = 0;
      PLAT_SetClockOverride(nullptr);
    }
    return;
  }
  g_startStepMs = static_cast<uint32_t>(*step);
  g_stepMs = g_startStepMs;
  g_clockMs = kStartClockMs;
  PLAT_SetClockOverride(SteppedClock);
}

void TakeCalendar() {
  const std::optional<double> seconds = ReadSwitch("VANTORIA_TEST_CALENDAR", 0, UINT32_MAX, true);
  g_calendar.reset();
  if (seconds) g_calendar = static_cast<uint32_t>(*seconds);
}

}  // namespace

void PLAT_TakeTestClock() {
  TakeTimeScale();
  TakeStep();
  TakeCalendar();
}

void PLAT_StepTestClock(int ms) {
  if (ms <= 0) {
    PLAT_Trace("PLAT: test clock: a step of %d ms is no step\n", ms);
    return;
  }
  if (!g_stepMs) g_clockMs = PLAT_TimeMs();
  g_stepMs = static_cast<uint32_t>(ms);
  PLAT_SetClockOverride(SteppedClock);
}

void PLAT_TestClockPresented() { g_clockMs += g_stepMs; }

void PLAT_RestartTestClock() {
  if (g_startStepMs) {
    g_stepMs = g_startStepMs;
    return;
  }
  if (g_stepMs) PLAT_SetClockOverride(nullptr);
  g_stepMs = 0;
}

bool PLAT_TestCalendar(uint32_t* seconds) {
  if (!g_calendar) return false;
  *seconds = *g_calendar;
  return true;
}
