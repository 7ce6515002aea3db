#pragma once
// Kernel state shared by the kernel's own files; not for other modules.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/taskset.h"
#include "engine/kernel/timerhandles.h"

// A timer as the kernel keeps it; others hold its handle only.
struct SGE_TIMERREC {
  SGE_DLLNODE link;  // in the millisecond- or frame-timer list
  SGE_TASK* pTask;
  SGE_DATAREF* pData;
  SGE_TIMER* hTimer;  // its handle, sent with its messages
  uint32_t dwPeriod;
  uint32_t dwCountdown;
  int32_t fFlags;
  int32_t bFrameTimer;
  SGE_DLLNODE taskLink;  // in the owning task's timer list
};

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
  // Live tasks suspended at least once over: while none is, the timers' pass reads no task.
  int32_t nSuspendedTasks;
  // Every task created and not yet freed: whether a task lives is asked of this set, never of
  // the task's own memory, which may have been freed and reused.
  SGE_TASKSET liveTasks;
  uint32_t dwTaskEnds;  // tasks ended so far; wraps
  // Every timer added and not yet killed, by handle: a one-shot's handle outlives it.
  SGE_TIMERHANDLES timers;
  // The timer being delivered, and whether it was killed meanwhile.
  SGE_TIMERREC* pTicking;
  int32_t bTickingKilled;
};

extern SGE_KERNELSTATE g_sgeKernel;
