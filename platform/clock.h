#pragma once
// Time: a 32-bit millisecond clock that wraps (like the multimedia timer), a high-resolution
// counter and sleeping. Tests may replace the millisecond clock to drive timers exactly.
#include <cstdint>

uint32_t PLAT_TimeMs();
// The calendar time in whole seconds; under a clock override, the override's milliseconds in
// seconds, so that a test that drives the clock also fixes what is seeded from the time. An
// end-to-end test's VANTORIA_TEST_CALENDAR fixes it before either (platform/testclock.h).
uint32_t PLAT_CalendarSeconds();
uint64_t PLAT_CounterNow();
uint64_t PLAT_CounterFrequency();
void PLAT_SleepMs(uint32_t ms);

// From now on the real clock as PLAT_TimeMs reads it goes `scale` times as fast as real time, on
// from where it stood: each frame's measured time scaled, as a machine that draws 1/scale times
// as fast would measure it. 1 is real time; a scale outside the range below, or not a number,
// is traced and refused. Set before other threads read the clock (the program's start, a
// test's set-up); an override still replaces it.
void PLAT_SetClockScale(double scale);
// The frame timing counts a frame's time from 1 ms to 1 s: a 10 ms frame read 100 times as long
// is already the longest frame it counts, and a 100 ms one read a hundredth as long the
// shortest. Past these a scaled run shows no slower or faster machine, only clipped frames.
constexpr double PLAT_CLOCK_SCALE_LEAST = 0.01;
constexpr double PLAT_CLOCK_SCALE_MOST = 100.0;
double PLAT_ClockScale();

// Replaces PLAT_TimeMs with a function of the caller's; none restores the real clock.
using PLAT_ClockFn = uint32_t (*)();
void PLAT_SetClockOverride(PLAT_ClockFn fn);
bool PLAT_ClockOverridden();
