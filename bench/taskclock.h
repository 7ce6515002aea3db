#pragma once
// The seconds inside one task's handler, every message it handles counted, the calls it makes
// into itself once: what a job spent in the task, to be taken off the job's time. The task's
// handler is swapped for one that times it; one task a program. The clock is the steady one, read
// in tens of nanoseconds where the thread's own time is a system call of a microsecond, most of a
// short message's time; the least cost of a reading is taken off each message's time.
#include <algorithm>
#include <chrono>

#include "bench/goal.h"
#include "engine/kernel/kernel.h"

inline double vnBENCH_WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The seconds a job took on the steady clock, the one the task's time is read on.
template <typename Fn>
double vnBENCH_WallSecondsOf(Fn&& fn) {
  const double start = vnBENCH_WallSeconds();
  fn();
  return vnBENCH_WallSeconds() - start;
}

struct vnBENCH_TASKCLOCK {
  SGE_TASK* task = nullptr;
  SGE_TASKHANDLER handler = nullptr;
  double seconds = 0;
  int32_t depth = 0;
  double reading = 0;  // the least time of two readings with nothing between
};
inline vnBENCH_TASKCLOCK g_vnBenchTaskClock;

// The handler's call, its time less a reading's added to `seconds` unless a timed call is under
// way (`depth` counts them). With `twice`, the call spins on afterwards for as long as it took:
// the timed code costs the frame and the clock twice its time, as if it did its work twice.
inline SGE_RESULT vnBENCH_TimedCall(int32_t& depth, double reading, double& seconds, SGE_TASKHANDLER handler,
                                    SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2,
                                    bool twice = false) {
  if (depth++) {
    const SGE_RESULT r = handler(task, data, msg, p1, p2);
    --depth;
    return r;
  }
  const double start = vnBENCH_WallSeconds();
  const SGE_RESULT r = handler(task, data, msg, p1, p2);
  if (twice) {
    const double end = vnBENCH_WallSeconds();
    const double until = end + std::max(0.0, end - start - reading);
    while (vnBENCH_WallSeconds() < until) {
    }
  }
  seconds += std::max(0.0, vnBENCH_WallSeconds() - start - reading);
  --depth;
  return r;
}

inline SGE_RESULT vnBENCH_TimedHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                       SGE_PARAM p2) {
  vnBENCH_TASKCLOCK& c = g_vnBenchTaskClock;
  return vnBENCH_TimedCall(c.depth, c.reading, c.seconds, c.handler, task, data, msg, p1, p2);
}

// The least time of two readings of the clock with nothing between.
inline double vnBENCH_ClockReading() {
  double reading = 1.0;
  for (int32_t i = 0; i < 10000; ++i) {
    const double start = vnBENCH_WallSeconds();
    reading = std::min(reading, vnBENCH_WallSeconds() - start);
  }
  return reading;
}

// From now on the task's handler is timed; its seconds start at 0.
inline void vnBENCH_TimeTask(SGE_TASK* task) {
  vnBENCH_TASKCLOCK& c = g_vnBenchTaskClock;
  if (c.task != task) {
    c = {task, task->pHandler, 0, 0, vnBENCH_ClockReading()};
    task->pHandler = vnBENCH_TimedHandler;
  }
  c.seconds = 0;
}

// The seconds since the last call (or since vnBENCH_TimeTask).
inline double vnBENCH_TaskSeconds() {
  const double s = g_vnBenchTaskClock.seconds;
  g_vnBenchTaskClock.seconds = 0;
  return s;
}

// The same for every task of a type (a unit class's units): the type is registered again with a
// handler that times its own, and each type's seconds are kept apart. Calls made from inside any
// timed handler count once, with the call that made them. In a doubled run every timed call
// takes twice its time.
struct vnBENCH_TYPECLOCK {
  SGE_TASKHANDLER handler[SGE_MAX_TASKTYPES] = {};
  double seconds[SGE_MAX_TASKTYPES] = {};
  int32_t depth = 0;
  double reading = -1;  // measured at the first registration
};
inline vnBENCH_TYPECLOCK g_vnBenchTypeClock;

inline SGE_RESULT vnBENCH_TimedTypeHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                           SGE_PARAM p2) {
  vnBENCH_TYPECLOCK& c = g_vnBenchTypeClock;
  return vnBENCH_TimedCall(c.depth, c.reading, c.seconds[task->nTypeId], c.handler[task->nTypeId], task,
                           data, msg, p1, p2, vnBENCH_Twice());
}

// The handler to register for the type in place of `handler` so that its tasks are timed (those
// made from then on).
inline SGE_TASKHANDLER vnBENCH_TimeType(int32_t typeId, SGE_TASKHANDLER handler) {
  vnBENCH_TYPECLOCK& c = g_vnBenchTypeClock;
  if (c.reading < 0) c.reading = vnBENCH_ClockReading();
  c.handler[typeId] = handler;
  return vnBENCH_TimedTypeHandler;
}

// The seconds inside the type's handler since the last call, which starts them at 0 again.
inline double vnBENCH_TypeSeconds(int32_t typeId) {
  double& s = g_vnBenchTypeClock.seconds[typeId];
  const double out = s;
  s = 0;
  return out;
}
