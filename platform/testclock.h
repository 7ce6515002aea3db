#pragma once
// An end-to-end test's clock, set through the program's environment. The switches are read
// here and nowhere else, once, when the program starts (PLAT_TakeTestClock, before anything
// reads the clock); a value that is set and names no number of its range is traced and ignored.
//   VANTORIA_TEST_STEP_MS=MS (1 to 60000) the clock reads a fixed first second and goes on by
//       MS at each presented picture, whatever the real time: a run reads no real time at all,
//       so what the program seeds from the clock and every timer start are the same in each
//       run of one input, whenever the machine started and however loaded it is. A control
//       file's "step" line may change the step; another control file keeps it.
//   VANTORIA_TEST_TIME_SCALE=K (PLAT_CLOCK_SCALE_LEAST to PLAT_CLOCK_SCALE_MOST) the clock that
//       is not stepped goes K times as fast as real time (PLAT_SetClockScale): every frame's
//       measured time is K times the real, as a machine that draws K times slower sees it
//       (K = 4), or K times faster (K = 0.25). A test runs the game as a much faster or slower
//       machine would, without such a machine.
//   VANTORIA_TEST_CALENDAR=SECONDS (0 to 4294967295) the calendar (PLAT_CalendarSeconds) reads
//       these seconds, before any clock override: the program still seeds from its calendar,
//       the test sets what the calendar reads, and a run plays the same each time.
// Taken again without a switch, as a test program does between cases, the clock runs real.
#include <cstdint>

void PLAT_TakeTestClock();
// A control file's "step MS": from now on the clock goes on by MS at each presented picture,
// from where it stands; 0 or less is traced and changes nothing.
void PLAT_StepTestClock(int ms);
// A picture went to the screen: a stepped clock goes on by its step.
void PLAT_TestClockPresented();
// Another control file starts over: with the real clock, unless it is stepped from the start.
void PLAT_RestartTestClock();
// The calendar VANTORIA_TEST_CALENDAR fixed; false without one.
bool PLAT_TestCalendar(uint32_t* seconds);
