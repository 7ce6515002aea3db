/*
 * Exercises the kernel's millisecond and frame timers through the KernelTest fixture. Tick moves
 * the fixture's fake clock and runs the millisecond stage; SGE_UpdateFrameTimers runs the frame
 * stage. Tests count SGM_TASK_TIMER and SGM_TASK_FRAME deliveries in the fixture's log and read
 * countdowns from the kernel's timer table. Each test calls SGE_UpdateTimers once before adding
 * millisecond timers, so later ticks measure from that point. The fixture's hook lets a test act
 * inside a handler while a stage is delivering, to check kills, additions and posts made mid-tick.
 */
#include <cstring>

#include "engine/kernel/frametime.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/kernelstate.h"
#include "tests/engine/kernel/kernel_fixture.h"
#include "tests/support/support.h"

namespace kt {
namespace {

using Timers = KernelTest;

// Advances the fake clock and runs the millisecond stage of a frame.
void Tick(uint32_t ms) {
  // The clock is updated before the timer stage runs, so the stage measures against the advanced
  // time.
  KernelTest::now += ms;
  SGE_UpdateClock();
  SGE_UpdateTimers();
}

// The record behind a live handle.
const SGE_TIMERREC* RecordOf(SGE_TIMER* timer) { return g_sgeKernel.timers.find(timer); }

// Counts every logged message with this id since the log was last cleared, which is why tests
// clear the log just before the tick they measure.
int Fired(int32_t msg) {
  int n = 0;
  for (const Event& e : KernelTest::log) n += e.msg == msg;
  return n;
}

// All cases use a 100 ms period. With catch-up, the overshoot past the period is taken off the
// next period and stops at zero: 250 late overshoots by 150, leaving 0, so the next tick fires at
// once; 130 late leaves 100 - 30 = 70. Without catch-up the countdown goes back to the full 100.
TEST_F(Timers, RepeatingTimerCountdownAfterALateTick) {
  struct Case {
    int32_t flags;
    uint32_t late;
    uint32_t countdown;
    int firesNextTick;
  } cases[] = {
      {SGE_TIMER_REPEAT | SGE_TIMER_CATCHUP, 250, 0, 1},
      {SGE_TIMER_REPEAT | SGE_TIMER_CATCHUP, 130, 70, 0},
      {SGE_TIMER_REPEAT, 250, 100, 0},
  };
  for (const Case& c : cases) {
    // Each case makes a fresh task and destroys it at the end, so no timer outlives its case.
    SGE_TASK* t = Make();
    SGE_UpdateTimers();  // start the tick clock
    SGE_TIMER* timer = SGE_AddTimer(t, 100, nullptr, c.flags);
    log.clear();
    Tick(c.late);
    EXPECT_EQ(Fired(SGM_TASK_TIMER), 1) << c.flags << " " << c.late;
    // RecordOf looks the handle up in the kernel's timer table, which is how a test reads a
    // countdown the public calls do not expose.
    EXPECT_EQ(RecordOf(timer)->dwCountdown, c.countdown) << c.flags << " " << c.late;
    log.clear();
    Tick(0);
    EXPECT_EQ(Fired(SGM_TASK_TIMER), c.firesNextTick) << c.flags << " " << c.late;
    SGE_Send(t, SGM_TASK_DESTROY, 0, 0);
  }
}

TEST_F(Timers, TimerMessageCarriesTheTimerAndTheClock) {
  SGE_TASK* t = Make();
  SGE_UpdateTimers();
  SGE_TIMER* timer = SGE_AddTimer(t, 50, nullptr, 0);
  Tick(30);
  EXPECT_EQ(Fired(SGM_TASK_TIMER), 0);
  // 50 - 30 = 20 ms are left, so nothing has fired yet.
  EXPECT_EQ(RecordOf(timer)->dwCountdown, 20u);
  Tick(20);
  ASSERT_EQ(Fired(SGM_TASK_TIMER), 1);
  EXPECT_EQ(log.back().p1, SGE_PtrParam(timer));
  // The second parameter is the clock, which the two ticks have carried to 30 + 20 = 50.
  EXPECT_EQ(log.back().p2, 50);
  // The one-shot timer is gone.
  Tick(100);
  EXPECT_EQ(Fired(SGM_TASK_TIMER), 1);
  // Zero timers are left to kill: the one-shot was removed once it fired.
  EXPECT_EQ(SGE_KillTaskTimers(t), 0);
}

TEST_F(Timers, ClockCarriesAcrossTheSystemCounterWrap) {
  // Starting 16 ticks below the wrap, the counter reads 0x10 after Tick(0x20). The unsigned
  // difference 0x10 - 0xFFFFFFF0 still gives 0x20, so the clock keeps counting from SGE_InitClock.
  now = 0xFFFFFFF0u;
  SGE_InitClock();
  Tick(0x20);
  EXPECT_EQ(SGE_GetClock(), 0x20u);
}

TEST_F(Timers, SuspendedOrPausedTimersWait) {
  SGE_TASK* t = Make();
  SGE_UpdateTimers();
  SGE_TIMER* held = SGE_AddTimer(t, 10, nullptr, SGE_TIMER_REPEAT);
  SGE_TIMER* paused = SGE_AddTimer(Make(), 10, nullptr, SGE_TIMER_REPEAT | SGE_TIMER_PAUSED);
  SGE_SuspendTask(t);
  log.clear();
  Tick(50);
  EXPECT_EQ(Fired(SGM_TASK_TIMER), 0);
  // Neither countdown moved during the 50 ms, so the waiting time is not owed later.
  EXPECT_EQ(RecordOf(held)->dwCountdown, 10u);
  EXPECT_EQ(RecordOf(paused)->dwCountdown, 10u);
  SGE_ResumeTask(t);
  Tick(10);
  // Only the resumed task's timer fires; the paused one is still paused.
  EXPECT_EQ(Fired(SGM_TASK_TIMER), 1);
}

// Suspensions nest, and a task may end suspended or never suspended: whatever went before, a
// task still suspended holds its timers.
TEST_F(Timers, ATaskSuspendedTwiceAndResumedOnceStillHoldsItsTimers) {
  SGE_TASK* t = Make();
  SGE_TASK* endsSuspended = Make();
  SGE_TASK* endsFree = Make();
  SGE_UpdateTimers();
  SGE_TIMER* held = SGE_AddTimer(t, 10, nullptr, SGE_TIMER_REPEAT);
  SGE_SuspendTask(t);
  SGE_SuspendTask(t);
  SGE_SuspendTask(endsSuspended);
  SGE_ResumeTask(endsFree);  // not suspended: nothing to resume
  // Destroying a suspended task and resuming a task that was never suspended must leave t's
  // nesting untouched.
  SGE_Send(endsSuspended, SGM_TASK_DESTROY, 0, 0);
  SGE_Send(endsFree, SGM_TASK_DESTROY, 0, 0);
  SGE_ResumeTask(t);
  // Short of the period: a timer that counted down would show it.
  Tick(5);
  // One resume against two suspensions leaves t suspended, so its countdown stays at the full 10.
  EXPECT_EQ(RecordOf(held)->dwCountdown, 10u);
  log.clear();
  Tick(50);
  EXPECT_EQ(Fired(SGM_TASK_TIMER), 0);
  SGE_ResumeTask(t);
  Tick(10);
  EXPECT_EQ(Fired(SGM_TASK_TIMER), 1);
}

TEST_F(Timers, TimerAddedDuringATickIsHandledInTheSameTick) {
  SGE_TASK* t = Make();
  SGE_UpdateTimers();
  SGE_AddTimer(t, 10, nullptr, 0);
  int added = 0;
  hook = [&](SGE_TASK* task, SGE_DATAREF*, int32_t msg, SGE_PARAM, SGE_PARAM) {
    // The added counter lets only the first delivery add a timer. The new zero-period one-shot
    // must still be delivered in this same tick, which makes the count 2.
    if (msg == SGM_TASK_TIMER && added++ == 0) SGE_AddTimer(task, 0, nullptr, 0);
    return -1;
  };
  log.clear();
  Tick(10);
  EXPECT_EQ(Fired(SGM_TASK_TIMER), 2);
}

TEST_F(Timers, AHandlerMayKillItsOwnOrAnotherTimerWhileTicking) {
  SGE_TASK* t = Make();
  SGE_UpdateTimers();
  SGE_TIMER* first = SGE_AddTimer(t, 10, nullptr, 0);
  SGE_TIMER* second = SGE_AddTimer(t, 10, nullptr, SGE_TIMER_REPEAT);
  hook = [&](SGE_TASK*, SGE_DATAREF*, int32_t msg, SGE_PARAM p1, SGE_PARAM) {
    if (msg == SGM_TASK_TIMER && p1 == SGE_PtrParam(first)) {
      SGE_KillTimer(first);  // a one-shot killed by its own handler
      // Both timers fall due in the same tick and first is delivered first. Killing second here,
      // before its turn, is why only one message arrives.
      SGE_KillTimer(second);
    }
    return -1;
  };
  vntest::TraceCapture trace;
  log.clear();
  Tick(10);
  EXPECT_EQ(Fired(SGM_TASK_TIMER), 1);
  // An empty trace shows that killing a one-shot from its own handler is not reported as misuse.
  EXPECT_TRUE(trace.lines().empty());
  EXPECT_EQ(SGE_KillTaskTimers(t), 0);
}

TEST_F(Timers, TimersDieWithTheirTask) {
  SGE_TASK* t = Make();
  SGE_DATAREF* data = SGE_CreateDataRef(nullptr, 8);
  SGE_UpdateTimers();
  SGE_AddTimer(t, 10, data, SGE_TIMER_REPEAT);
  SGE_AddFrameTimer(t, 1, data, SGE_TIMER_REPEAT);
  // The data ref's count is 3: the test's own reference plus one for each timer.
  EXPECT_EQ(data->nCount, 3);
  SGE_Send(t, SGM_TASK_DESTROY, 0, 0);  // its handler never killed them
  // Back to 1: destroying the task released both timers' references.
  EXPECT_EQ(data->nCount, 1);
  log.clear();
  Tick(100);
  SGE_UpdateFrameTimers();
  EXPECT_TRUE(log.empty());
}

TEST_F(Timers, PurgeTaskKillsBothKindsAndQueuedMessages) {
  SGE_TASK* t = Make();
  SGE_AddTimer(t, 10, nullptr, SGE_TIMER_REPEAT);
  SGE_AddTimer(t, 20, nullptr, SGE_TIMER_REPEAT);
  SGE_AddFrameTimer(t, 1, nullptr, SGE_TIMER_REPEAT);
  SGE_Post(t, 100, 0, 0);
  // Only the frame timer is counted; the two millisecond timers are left for the purge. A frame
  // timer is then added again so the purge meets both kinds.
  EXPECT_EQ(SGE_KillTaskFrameTimers(t), 1);
  SGE_AddFrameTimer(t, 1, nullptr, SGE_TIMER_REPEAT);
  SGE_PurgeTask(t);
  log.clear();
  Tick(100);
  SGE_UpdateFrameTimers();
  SGE_DispatchMessages();
  EXPECT_TRUE(log.empty());
  // A null handle is refused with a result of 0.
  EXPECT_EQ(SGE_KillTimer(nullptr), 0);
}

TEST_F(Timers, FrameTimerOfPeriodThreeFiresEveryThirdFrame) {
  SGE_TASK* t = Make();
  SGE_TIMER* every3 = SGE_AddFrameTimer(t, 3, nullptr, SGE_TIMER_REPEAT);
  SGE_TIMER* every1 = SGE_AddFrameTimer(t, 1, nullptr, SGE_TIMER_REPEAT);
  // Period 0 behaves like period 1, so these two together fire 2 × 10 = 20 times over ten frames.
  SGE_TIMER* every0 = SGE_AddFrameTimer(t, 0, nullptr, SGE_TIMER_REPEAT);
  std::vector<int> frames3;
  int other = 0;
  for (int frame = 1; frame <= 10; ++frame) {
    log.clear();
    SGE_UpdateFrameTimers();
    for (const Event& e : log) {
      if (e.p1 == SGE_PtrParam(every3)) frames3.push_back(frame);
      if (e.p1 == SGE_PtrParam(every1) || e.p1 == SGE_PtrParam(every0))
        ++other;
      // Each frame message carries the frame counter as it stands when the message is delivered.
      EXPECT_EQ(e.p2, static_cast<SGE_PARAM>(SGE_GetFrameCounter()));
    }
  }
  EXPECT_EQ(frames3, (std::vector<int>{3, 6, 9}));
  EXPECT_EQ(other, 20);
}

TEST_F(Timers, SuspendedTasksFrameTimersKeepCountingButAreHeldBack) {
  SGE_TASK* t = Make();
  SGE_TIMER* once = SGE_AddFrameTimer(t, 2, nullptr, 0);
  SGE_TIMER* repeat = SGE_AddFrameTimer(t, 2, nullptr, SGE_TIMER_REPEAT);
  SGE_SuspendTask(t);
  log.clear();
  SGE_UpdateFrameTimers();
  SGE_UpdateFrameTimers();
  EXPECT_TRUE(log.empty());
  // The repeating timer expired after two frames and reloaded its period, though its message was
  // held back.
  EXPECT_EQ(RecordOf(repeat)->dwCountdown, 2u);
  // Only the repeating timer is left; the one-shot expired while suspended and was dropped.
  EXPECT_EQ(SGE_KillTaskFrameTimers(t), 1);  // the one-shot expired unseen
  (void)once;
}

TEST_F(Timers, KillingAnExpiredOneShotWhoseMemoryWasReusedIsRefused) {
  // Both sizes fit the freed record's chunk, so the allocator's newest-free-first order hands back
  // the same address.
  for (uint32_t reuse : {16u, 100u}) {
    SGE_TASK* t = Make();
    SGE_UpdateTimers();
    SGE_TIMER* once = SGE_AddTimer(t, 10, nullptr, 0);
    const void* record = RecordOf(once);
    Tick(10);  // fires and expires; the handle is stale now
    ASSERT_EQ(Fired(SGM_TASK_TIMER), 1);
    void* other = SGE_MemAlloc(SGE_TaskMem, reuse);
    ASSERT_EQ(other, record) << reuse;  // the newest free chunk is reused
    std::memset(other, 0x11, reuse);
    vntest::TraceCapture trace;
    EXPECT_EQ(SGE_KillTimer(once), 0) << reuse;
    EXPECT_TRUE(trace.contains("not a live timer")) << reuse;
    // The last byte keeps its fill, showing the refused kill wrote nothing into the reused memory.
    EXPECT_EQ(static_cast<unsigned char*>(other)[reuse - 1], 0x11) << reuse;
    // The chunk is still a valid used chunk, so freeing it succeeds.
    EXPECT_EQ(SGE_MemFree(other), 1) << reuse;
    SGE_Send(t, SGM_TASK_DESTROY, 0, 0);
    log.clear();
  }
}

// A handle kept past its one-shot's expiry, or one the kernel never made, is refused without
// reading any memory: the freed record (poisoned in the sanitized build), or the record reused
// by one that looks like a live timer, whose links would otherwise be unlinked from the live
// lists; a live record's address, or a live handle's slot under another serial.
TEST_F(Timers, KillingAStaleOrUnknownHandleReadsNothingAndKillsNothing) {
  enum class Stale { Freed, ReusedByATimersCopy, ARecordsAddress, AnotherSerial };
  for (Stale kind : {Stale::Freed, Stale::ReusedByATimersCopy, Stale::ARecordsAddress,
                     Stale::AnotherSerial}) {
    const int k = static_cast<int>(kind);
    SGE_TASK* t = Make();
    SGE_UpdateTimers();
    SGE_TIMER* live = SGE_AddFrameTimer(t, 1, nullptr, SGE_TIMER_REPEAT);
    SGE_TIMER* once = SGE_AddTimer(t, 10, nullptr, 0);
    const void* onceRecord = RecordOf(once);
    SGE_TIMER* handle = once;
    void* reused = nullptr;
    if (kind == Stale::ARecordsAddress) {
      // A record's own address is not a handle, so it must be refused even while that record is
      // live.
      handle = reinterpret_cast<SGE_TIMER*>(const_cast<SGE_TIMERREC*>(RecordOf(live)));
    } else if (kind == Stale::AnotherSerial) {
      // Adds one at bit 32, which the comment above names the serial, while the low bits still
      // name the live handle's slot.
      handle = reinterpret_cast<SGE_TIMER*>(reinterpret_cast<uintptr_t>(live) + (uintptr_t{1} << 32));
    }
    Tick(10);  // the one-shot fires and expires
    ASSERT_EQ(Fired(SGM_TASK_TIMER), 1) << k;
    if (kind == Stale::ReusedByATimersCopy) {
      reused = SGE_MemAlloc(SGE_TaskMem, SGE_TIMER_RECORD_SIZE);
      ASSERT_EQ(reused, onceRecord) << k;
      // A byte copy of the live record makes the reused chunk look like a live timer, links
      // included.
      std::memcpy(reused, RecordOf(live), SGE_TIMER_RECORD_SIZE);
    }
    vntest::TraceCapture trace;
    EXPECT_EQ(SGE_KillTimer(handle), 0) << k;
    EXPECT_TRUE(trace.contains("not a live timer")) << k;
    log.clear();
    SGE_UpdateFrameTimers();
    // The live frame timer still fires, so the refused kill did not unlink anything from the
    // lists.
    EXPECT_EQ(Fired(SGM_TASK_FRAME), 1) << k;  // the live timer is still listed
    if (reused) {
      EXPECT_EQ(SGE_MemFree(reused), 1) << k;
    }
    EXPECT_EQ(SGE_KillTimer(live), 1) << k;
    SGE_Send(t, SGM_TASK_DESTROY, 0, 0);
    log.clear();
  }
}

// A handle kept past its timer names that timer alone: a new timer of another task that took
// the same record neither dies by the old handle nor is mistaken for the old timer.
TEST_F(Timers, AStaleHandleNeverKillsTheTimerThatTookItsRecord) {
  enum class End { Expired, Killed };
  struct Case {
    End end;
    bool frameTimer;  // the new timer's kind
  } cases[] = {{End::Expired, false}, {End::Expired, true}, {End::Killed, false}};
  for (const Case& c : cases) {
    // Gives each case a distinct number for failure messages: 0, 1 and 2.
    const int k = static_cast<int>(c.end) * 2 + c.frameTimer;
    SGE_TASK* owner = Make();
    SGE_TASK* other = Make();
    SGE_UpdateTimers();
    SGE_TIMER* old = SGE_AddTimer(owner, 10, nullptr, 0);
    const void* oldRecord = RecordOf(old);
    if (c.end == End::Expired) {
      Tick(10);
      ASSERT_EQ(Fired(SGM_TASK_TIMER), 1) << k;
    } else {
      ASSERT_EQ(SGE_KillTimer(old), 1) << k;
    }
    SGE_TIMER* next = c.frameTimer ? SGE_AddFrameTimer(other, 1, nullptr, SGE_TIMER_REPEAT)
                                   : SGE_AddTimer(other, 10, nullptr, SGE_TIMER_REPEAT);
    // The new timer takes the old one's record, so only the handle can tell the two timers apart.
    ASSERT_EQ(RecordOf(next), oldRecord) << k;  // the newest free chunk is reused
    vntest::TraceCapture trace;
    EXPECT_EQ(SGE_KillTimer(old), 0) << k;
    EXPECT_TRUE(trace.contains("not a live timer")) << k;
    log.clear();
    Tick(10);
    SGE_UpdateFrameTimers();
    const int32_t msg = c.frameTimer ? SGM_TASK_FRAME : SGM_TASK_TIMER;
    ASSERT_EQ(Receivers(msg), std::vector<SGE_TASK*>{other}) << k;
    EXPECT_EQ(log.back().p1, SGE_PtrParam(next)) << k;
    // The new handle differs from the old one even though both name the same record.
    EXPECT_NE(log.back().p1, SGE_PtrParam(old)) << k;
    EXPECT_EQ(SGE_KillTimer(next), 1) << k;
    SGE_Send(owner, SGM_TASK_DESTROY, 0, 0);
    SGE_Send(other, SGM_TASK_DESTROY, 0, 0);
    log.clear();
  }
}

TEST_F(Timers, PostedDuringATickWaitsForTheDrain) {
  SGE_TASK* t = Make();
  SGE_UpdateTimers();
  SGE_AddTimer(t, 10, nullptr, 0);
  SGE_AddFrameTimer(t, 1, nullptr, 0);
  hook = [](SGE_TASK* task, SGE_DATAREF*, int32_t msg, SGE_PARAM, SGE_PARAM) {
    // Offsetting by 100 gives the posted messages ids that cannot be confused with the timer
    // messages themselves.
    if (msg == SGM_TASK_TIMER || msg == SGM_TASK_FRAME) SGE_Post(task, 100 + msg, 0, 0);
    return -1;
  };
  log.clear();
  Tick(10);
  SGE_UpdateFrameTimers();
  EXPECT_EQ(Fired(SGM_TASK_TIMER), 1);
  EXPECT_EQ(Fired(SGM_TASK_FRAME), 1);
  // Posts made inside a timer stage stay queued until the next SGE_DispatchMessages call.
  EXPECT_EQ(Fired(100 + SGM_TASK_TIMER), 0);
  EXPECT_EQ(Fired(100 + SGM_TASK_FRAME), 0);
  SGE_DispatchMessages();
  EXPECT_EQ(Fired(100 + SGM_TASK_TIMER), 1);
  EXPECT_EQ(Fired(100 + SGM_TASK_FRAME), 1);
}

TEST_F(Timers, AddingATimerToNoTaskFails) {
  vntest::TraceCapture trace;
  EXPECT_EQ(SGE_AddTimer(nullptr, 10, nullptr, 0), nullptr);
  EXPECT_EQ(SGE_AddFrameTimer(nullptr, 10, nullptr, 0), nullptr);
  // Each failed add writes exactly one trace line.
  EXPECT_EQ(trace.lines().size(), 2u);
}

}  // namespace
}  // namespace kt
