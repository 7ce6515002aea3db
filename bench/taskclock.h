#pragma once
// The thread's seconds inside one task's handler, every message it handles counted, the calls it
// makes into itself once: a task's own part of a larger job, timed where it runs. The task's
// handler is swapped for one that times it; one task a program.
#include "bench/goal.h"
#include "engine/kernel/kernel.h"

struct vnBENCH_TASKCLOCK {
  SGE_TASK* task = nullptr;
  SGE_TASKHANDLER handler = nullptr;
  double seconds = 0;
  int32_t depth = 0;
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
  const double start = vnBENCH_ThreadSeconds();
  const SGE_RESULT r = c.handler(task, data, msg, p1, p2);
  c.seconds += vnBENCH_ThreadSeconds() - start;
  --c.depth;
  return r;
}

// From now on the task's handler is timed; its seconds start at 0.
inline void vnBENCH_TimeTask(SGE_TASK* task) {
  vnBENCH_TASKCLOCK& c = g_vnBenchTaskClock;
  if (c.task != task) {
    c = {task, task->pHandler, 0, 0};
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
