#pragma once
// Kernel state shared by the kernel's own files; not for other modules.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/taskset.h"

struct SGE_KERNELSTATE {
  SGE_TASKTYPE** ppTypes;  // SGE_MAX_TASKTYPES slots, none = empty
  SGE_DLLNODE* pTasks;
  SGE_DLLNODE* pQueue;
  SGE_DLLNODE* pFrameTimers;
  SGE_DLLNODE* pMsTimers;
  SGE_DLLNODE* pDisplays;
  // Message records taken off the queue, kept for the next post (see messages.cpp).
  SGE_DLLNODE freeMsgs;
  uint32_t dwClockLo;
  uint32_t dwClockHi;
  uint32_t dwLastSysTime;
  uint64_t qwPrevTick;
  int32_t nLiveTasks;
  // Every task created and not yet freed: whether a task lives is asked of this set, never of
  // the task's own memory, which may have been freed and reused.
  SGE_TASKSET liveTasks;
  // Every timer added and not yet killed, asked the same way: a one-shot's handle outlives it.
  SGE_TIMERSET liveTimers;
  // The timer being delivered, and whether it was killed meanwhile.
  SGE_TIMER* pTicking;
  int32_t bTickingKilled;
};

extern SGE_KERNELSTATE g_sgeKernel;
