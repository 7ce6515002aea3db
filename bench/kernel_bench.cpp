// Kernel throughput with a populated world: 10,000 live tasks and 10,000 timers of each kind.
// The goals: a posted message costs little more than a sent one, and a frame-timer tick little
// more than sending each timer's task its message directly.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/goal.h"
#include "engine/kernel/kernel.h"
#include "engine/memory/memblock.h"
#include "platform/clock.h"
#include "platform/pages.h"

namespace {

constexpr int kGroups = 100;
constexpr int kPerGroup = 99;  // with the group heads: 10,000 tasks under the root
constexpr int kTimers = 10000;
constexpr int32_t kBenchType = 1;
constexpr int32_t kWork = 100;
// 64-bit tasks and timers outgrow the standard SGE_TaskMem at these counts.
constexpr uint32_t kTaskMemSize = 8u << 20;

uint32_t g_now = 0;
uint32_t FakeClock() { return g_now; }
uint64_t g_handled = 0;

// A message the timers sent, while a tick cycle records them.
struct Fired {
  SGE_TASK* task;
  int32_t msg;
  SGE_PARAM p1, p2;
};
std::vector<Fired>* g_fired = nullptr;

SGE_RESULT Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  switch (msg) {
    case SGM_TASK_TIMER:
    case SGM_TASK_FRAME:
      if (g_fired) g_fired->push_back({task, msg, p1, p2});
      ++g_handled;
      return 1;
    case kWork:
      ++g_handled;
      return 1;
    default:
      return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  }
}

struct World {
  std::vector<SGE_TASK*> tasks;
  SGE_TASK* root = nullptr;
  void* taskMem = nullptr;

  World() {
    PLAT_SetClockOverride(FakeClock);
    if (!SGE_InitMemoryAndKernel(0) || !SPW_CreateEngineBlocks()) std::abort();
    // Taken as the engine takes its blocks, on large pages where the system has them.
    taskMem = PLAT_AllocPages(kTaskMemSize);
    SGE_TaskMem = SGE_FormatMemBlock(taskMem, kTaskMemSize, "SGE_TaskMem");
    SGE_TASKTYPE type{};
    type.nTypeId = kBenchType;
    type.pHandler = Handler;
    SGE_RegisterTaskType(type);
    root = SGE_CreateTask(kBenchType, nullptr, nullptr, 0, 0);
    for (int g = 0; g < kGroups; ++g) {
      SGE_TASK* head = SGE_CreateTask(kBenchType, root, nullptr, 0, 0);
      tasks.push_back(head);
      for (int i = 0; i < kPerGroup; ++i)
        tasks.push_back(SGE_CreateTask(kBenchType, head, nullptr, 0, 0));
    }
    for (int i = 0; i < kTimers; ++i) {
      SGE_TASK* t = tasks[static_cast<size_t>(i) % tasks.size()];
      SGE_AddFrameTimer(t, 1 + i % 4, nullptr, SGE_TIMER_REPEAT);
      SGE_AddTimer(t, 16 + i % 100, nullptr, SGE_TIMER_REPEAT | SGE_TIMER_CATCHUP);
    }
    if (SGE_GetTaskCount() != kGroups * (kPerGroup + 1) + 1) std::abort();
  }
  ~World() {
    SGE_ReleaseMemBlock(SGE_TaskMem);
    SGE_ShutdownKernelAndMemory();
    PLAT_FreePages(taskMem, kTaskMemSize);
    PLAT_SetClockOverride(nullptr);
  }
};

World& TheWorld() {
  static World world;
  return world;
}

void BM_Send(benchmark::State& state) {
  World& w = TheWorld();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SGE_Send(w.tasks[i], kWork, 1, 2));
    i = (i + 7919) % w.tasks.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Send);

void BM_PostAndDispatch(benchmark::State& state) {
  World& w = TheWorld();
  const int batch = static_cast<int>(state.range(0));
  size_t i = 0;
  for (auto _ : state) {
    for (int n = 0; n < batch; ++n) {
      SGE_Post(w.tasks[i], kWork, n, 0);
      i = (i + 7919) % w.tasks.size();
    }
    SGE_DispatchMessages();
  }
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PostAndDispatch)->Arg(1)->Arg(1000);

void BM_BroadcastTree(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) SGE_Broadcast(w.root, kWork, 0, 0);
  state.SetItemsProcessed(state.iterations() * SGE_GetTaskCount());
}
BENCHMARK(BM_BroadcastTree);

void BM_FrameTimerTick(benchmark::State& state) {
  TheWorld();
  for (auto _ : state) SGE_UpdateFrameTimers();
  state.SetItemsProcessed(state.iterations() * kTimers);
}
BENCHMARK(BM_FrameTimerTick);

void BM_MillisecondTimerTick(benchmark::State& state) {
  TheWorld();
  for (auto _ : state) {
    g_now += 16;
    SGE_UpdateClock();
    SGE_UpdateTimers();
  }
  state.SetItemsProcessed(state.iterations() * kTimers);
}
BENCHMARK(BM_MillisecondTimerTick);

constexpr int kMessages = 1000;
// Frame-timer periods run 1 to 4 frames: twelve ticks are a whole cycle of them, in which the
// timers of period p fire 12 / p times.
constexpr int kTickCycle = 12;
constexpr uint64_t kCycleFires = kTimers / 4 * (12 + 6 + 4 + 3);
// The ticks against the same messages sent to the same tasks in the order the timers fired them:
// both sides reach the same scattered tasks, so a busy machine's caches slow both alike, and what
// is left is the timers' own walk, through records scattered as the tasks are. It read 1.43 to
// 1.75 under load 30 (median 1.5), then 1.54 to 2.08 over five runs under load 5 to 37, the
// ticks' walk slowed more than the sends by a busy machine, and 1.63 to 1.91 in five quiet runs;
// with each run's ticks made twice (VN_BENCH_TWICE=1) 3.37 to 3.69. The line sits between.
constexpr double kTickTarget = 2.4;

void PrintGoals() {
  World& w = TheWorld();
  size_t post = 0, send = 0;
  // Before timing: the thousand posts are all handled by the dispatch, as the thousand sends are.
  {
    uint64_t before = g_handled;
    for (int n = 0; n < kMessages; ++n) SGE_Post(w.tasks[static_cast<size_t>(n) * 7919 % w.tasks.size()], kWork, n, 0);
    SGE_DispatchMessages();
    const uint64_t posted = g_handled - before;
    before = g_handled;
    for (int n = 0; n < kMessages; ++n) SGE_Send(w.tasks[static_cast<size_t>(n) * 7919 % w.tasks.size()], kWork, n, 0);
    if (posted != kMessages || g_handled - before != kMessages) {
      std::fprintf(stderr, "post_vs_send: %llu posts and %llu sends of %d handled\n",
                   static_cast<unsigned long long>(posted), static_cast<unsigned long long>(g_handled - before),
                   kMessages);
      std::abort();
    }
  }
  const double postRatio = vnBENCH_Compare(
      "1,000 messages posted and dispatched",
      [&] {
        for (int twice = vnBENCH_Doubled(1); twice > 0; --twice) {
          for (int n = 0; n < kMessages; ++n) {
            SGE_Post(w.tasks[post], kWork, n, 0);
            post = (post + 7919) % w.tasks.size();
          }
          SGE_DispatchMessages();
        }
      },
      "1,000 messages sent",
      [&] {
        for (int n = 0; n < kMessages; ++n) {
          benchmark::DoNotOptimize(SGE_Send(w.tasks[send], kWork, n, 0));
          send = (send + 7919) % w.tasks.size();
        }
      },
      // A run takes tens of microseconds: twenty-one pairs under load 22 read 3.38 on their median
      // where the minima read 2.38; three hundred give the median quiet pairs to stand on.
      301);
  // A post is a send plus the liveness check of its task and one record taken from and given
  // back to the kernel's free list. It read 1.51 to 1.63 on a quiet machine, 2.64 to 2.78 with
  // every message posted and dispatched twice (VN_BENCH_TWICE=1; the second finds the tasks
  // warm), up to 3.38 under load 22; the line sits between the quiet readings and the doubled.
  vnBENCH_GoalAtMost("post_vs_send", postRatio, 2.2);

  // The timers' periods of one to four frames fire a different share of them each tick, so a
  // run is twelve ticks, a whole cycle of the periods, against the messages they sent.
  auto ticks = [] {
    for (int i = 0; i < kTickCycle; ++i) SGE_UpdateFrameTimers();
  };
  // Before timing: a cycle fires every timer once for each of its periods in the twelve ticks,
  // and every message it sent is sent again and handled.
  std::vector<Fired> cycle;
  g_fired = &cycle;
  uint64_t before = g_handled;
  ticks();
  const uint64_t fired = g_handled - before;
  g_fired = nullptr;
  auto sends = [&cycle] {
    for (const Fired& f : cycle) benchmark::DoNotOptimize(SGE_Send(f.task, f.msg, f.p1, f.p2));
  };
  before = g_handled;
  sends();
  const uint64_t sent = g_handled - before;
  if (fired != kCycleFires || sent != fired) {
    std::fprintf(stderr, "frame timers: %llu fired in a cycle (expected %llu), %llu sends handled\n",
                 static_cast<unsigned long long>(fired), static_cast<unsigned long long>(kCycleFires),
                 static_cast<unsigned long long>(sent));
    std::abort();
  }
  auto timedTicks = [&ticks] {
    for (int twice = vnBENCH_Doubled(1); twice > 0; --twice) ticks();
  };
  const double tickRatio = vnBENCH_Compare("12 frame-timer ticks, 10,000 timers", timedTicks,
                                           "the same messages sent to the same tasks",
                                           sends, 21);
  vnBENCH_GoalAtMost("frame_timers_vs_sends", tickRatio, kTickTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
