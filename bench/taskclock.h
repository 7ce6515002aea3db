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

inline SGE_RESULT vnBENCH_TimedHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                       SGE_PARAM p2) {
  vnBENCH_TASKCLOCK& c = g_vnBenchTaskClock;
  if (c.depth++) {
    const SGE_RESULT r = c.handler(task, data, msg, p1, p2);
    --c.depth;
    return r;
  }
  const double start = vnBENCH_WallSeconds();
  const SGE_RESULT r = c.handler(task, data, msg, p1, p2);
  c.seconds += std::max(0.0, vnBENCH_WallSeconds() - start - c.reading);
  --c.depth;
  return r;
}

// From now on the task's handler is timed; its seconds start at 0.
inline void vnBENCH_TimeTask(SGE_TASK* task) {
  vnBENCH_TASKCLOCK& c = g_vnBenchTaskClock;
  if (c.task != task) {
    c = {task, task->pHandler, 0, 0, 1.0};
    for (int32_t i = 0; i < 10000; ++i) {
      const double start = vnBENCH_WallSeconds();
      c.reading = std::min(c.reading, vnBENCH_WallSeconds() - start);
    }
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
