// Millisecond and frame timers. Each timer sits in its kind's list and in its task's own list,
// so that ending a task can kill its timers without scanning every timer.
#include <cstddef>

#include "engine/kernel/frametime.h"
#include "engine/kernel/kernelstate.h"
#include "engine/memory/memblock.h"
#include "platform/trace.h"

// The memory budgets count timers at this size.
static_assert(sizeof(SGE_TIMERREC) == SGE_TIMER_RECORD_SIZE);

namespace {

// A task's own timers, listed through their second link.
using TaskTimers = SGE_ListRecords<SGE_TIMERREC, offsetof(SGE_TIMERREC, taskLink)>;

SGE_TIMER* NewTimer(SGE_TASK* task, uint32_t period, SGE_DATAREF* data, int32_t flags,
                    bool frame, const char* what) {
  if (!SGE_TaskIsLive(task)) {
    PLAT_Trace("%s: %p is not a live task\n", what, static_cast<void*>(task));
    return nullptr;
  }
  auto* t = static_cast<SGE_TIMERREC*>(SGE_MemAlloc(SGE_TaskMem, sizeof(SGE_TIMERREC)));
  if (!t) {
    PLAT_Trace("%s: no room for a timer of a type %d task\n", what, task->nTypeId);
    return nullptr;
  }
  t->hTimer = g_sgeKernel.timers.add(t);
  if (!t->hTimer) {
    PLAT_Trace("%s: no timer handle left for a type %d task\n", what, task->nTypeId);
    SGE_MemFree(t);
    return nullptr;
  }
  t->pTask = task;
  t->pData = data;
  t->dwPeriod = period;
  t->dwCountdown = period;
  t->fFlags = flags;
  t->bFrameTimer = frame ? 1 : 0;
  SGE_RetainDataRef(data);
  SGE_ListAddTail(frame ? g_sgeKernel.pFrameTimers : g_sgeKernel.pMsTimers, &t->link);
  SGE_ListAddTail(&task->timers, &t->taskLink);
  return t->hTimer;
}

void Kill(SGE_TIMERREC* t) {
  g_sgeKernel.timers.remove(t->hTimer);
  if (t == g_sgeKernel.pTicking) g_sgeKernel.bTickingKilled = 1;
  SGE_DATAREF* data = t->pData;
  SGE_ListUnlink(&t->link);
  SGE_ListUnlink(&t->taskLink);
  SGE_MemFree(t);
  SGE_ReleaseDataRef(data);
}

int32_t KillOwnTimers(SGE_TASK* task, bool frame) {
  if (!task) return 0;
  int32_t killed = 0;
  for (SGE_TIMERREC* t : TaskTimers(&task->timers)) {
    if ((t->bFrameTimer != 0) != frame) continue;
    Kill(t);
    ++killed;
  }
  return killed;
}

// Delivers a timer's message; kills a one-shot timer unless its handler already did.
void Fire(SGE_TIMERREC* t, int32_t msg, SGE_PARAM p2) {
  g_sgeKernel.pTicking = t;
  g_sgeKernel.bTickingKilled = 0;
  SGE_SendMessage(t->pTask, t->pData, msg, SGE_PtrParam(t->hTimer), p2);
  const bool killed = g_sgeKernel.bTickingKilled != 0;
  g_sgeKernel.pTicking = nullptr;
  if (!killed && !(t->fFlags & SGE_TIMER_REPEAT)) Kill(t);
}

// A battle's thousands of timers each count down every frame: the task's record is read only
// while some task is suspended.
void TickMs(SGE_TIMERREC* t, uint32_t elapsed) {
  if (t->fFlags & SGE_TIMER_PAUSED) return;
  if (g_sgeKernel.nSuspendedTasks > 0 && t->pTask->dwSuspend > 0) return;
  if (t->dwCountdown > elapsed) {
    t->dwCountdown -= elapsed;
    return;
  }
  if (t->fFlags & SGE_TIMER_REPEAT) {
    if (t->fFlags & SGE_TIMER_CATCHUP) {
      // The overshoot comes off the next period; more than a period late fires next tick.
      const int64_t next = int64_t(t->dwCountdown) + t->dwPeriod - elapsed;
      t->dwCountdown = next > 0 ? static_cast<uint32_t>(next) : 0;
    } else {
      t->dwCountdown = t->dwPeriod;
    }
  }
  Fire(t, SGM_TASK_TIMER, static_cast<SGE_PARAM>(g_sgeKernel.dwClockLo));
}

void TickFrame(SGE_TIMERREC* t) {
  if (t->fFlags & SGE_TIMER_PAUSED) return;
  if (t->dwCountdown > 1) {
    --t->dwCountdown;
    return;
  }
  t->dwCountdown = t->dwPeriod;
  Fire(t, SGM_TASK_FRAME, static_cast<SGE_PARAM>(SGE_GetFrameCounter()));
}

// Each timer moves to a holding list before it is handled, so timers added meanwhile (at the
// tail) are handled in the same tick and each timer at most once.
template <typename Tick>
void TickList(SGE_DLLNODE* list, Tick tick) {
  if (!list) return;
  SGE_DLLNODE hold;
  SGE_ListInit(&hold);
  while (SGE_TIMERREC* t = SGE_ListRecord<SGE_TIMERREC>(SGE_ListPopHead(list))) {
    SGE_ListAddTail(&hold, &t->link);
    tick(t);
  }
  SGE_ListAppendList(list, &hold);
}

}  // namespace

SGE_TIMER* SGE_AddTimer(SGE_TASK* task, uint32_t periodMs, SGE_DATAREF* data, int32_t flags) {
  return NewTimer(task, periodMs, data, flags, false, "SGE_AddTimer");
}

SGE_TIMER* SGE_AddFrameTimer(SGE_TASK* task, uint32_t periodFrames, SGE_DATAREF* data,
                             int32_t flags) {
  return NewTimer(task, periodFrames, data, flags, true, "SGE_AddFrameTimer");
}

int32_t SGE_KillTimer(SGE_TIMER* timer) {
  if (!timer) return 0;
  // A handle kept after its one-shot timer expired finds nothing, whoever took its memory.
  SGE_TIMERREC* t = g_sgeKernel.timers.find(timer);
  if (!t) {
    PLAT_Trace("SGE_KillTimer: %p is not a live timer\n", static_cast<void*>(timer));
    return 0;
  }
  Kill(t);
  return 1;
}

SGE_DATAREF* SGE_GetTimerData(SGE_TIMER* timer) {
  const SGE_TIMERREC* t = g_sgeKernel.timers.find(timer);
  return t ? t->pData : nullptr;
}

int32_t SGE_KillTaskTimers(SGE_TASK* task) { return KillOwnTimers(task, false); }
int32_t SGE_KillTaskFrameTimers(SGE_TASK* task) { return KillOwnTimers(task, true); }

void SGE_PurgeTask(SGE_TASK* task) {
  if (!task) return;
  SGE_PurgeMessages(task);
  SGE_KillTaskTimers(task);
  SGE_KillTaskFrameTimers(task);
}

void SGE_UpdateTimers() {
  const uint64_t now = SGE_GetClock();
  const auto elapsed = static_cast<uint32_t>(now - g_sgeKernel.qwPrevTick);
  g_sgeKernel.qwPrevTick = now;
  TickList(g_sgeKernel.pMsTimers, [elapsed](SGE_TIMERREC* t) { TickMs(t, elapsed); });
}

void SGE_UpdateFrameTimers() { TickList(g_sgeKernel.pFrameTimers, TickFrame); }
