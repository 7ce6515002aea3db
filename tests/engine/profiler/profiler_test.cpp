/*
 * Exercises the profiler's counter groups, which are allocated from the global SPW_ObjsMem block
 * and timed through a stamp source that can be replaced. The fixture swaps in a private 64 KiB
 * block and a fake stamp that the tests advance by hand, so each Start/Stop span lasts exactly the
 * ticks added between the two calls. Each counter's mean is taken over ten slots that wrap around.
 * EndFrame closes counters that are still running and turns their times into shares of the frame.
 * Init and Trace read a millisecond clock that can be overridden, and TearDown must undo both
 * overrides before the block is released.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/memory/memblock.h"
#include "engine/profiler/profiler.h"
#include "platform/clock.h"
#include "tests/support/support.h"

namespace {

// The value FakeStamp hands to the profiler; it moves only when a test adds to it.
uint64_t g_stamp = 0;
uint64_t FakeStamp() { return g_stamp; }

// The milliseconds the clock override reports to Init and Trace; tests set it before installing
// FakeMs.
uint32_t g_ms = 0;
uint32_t FakeMs() { return g_ms; }

// A private SPW_ObjsMem and a stamp clock the test moves by hand.
class Profiler : public ::testing::Test {
 protected:
  // 64 * 1024 / 8 gives 8192 uint64_t elements, which is 65536 bytes, and the uint64_t element
  // type keeps the block 8-byte aligned. Stamps start at 1000 rather than 0 so a recorded start is
  // never zero.
  void SetUp() override {
    saved_ = SPW_ObjsMem;
    memory_.assign(64 * 1024 / sizeof(uint64_t), 0);
    SPW_ObjsMem = SGE_FormatMemBlock(memory_.data(), static_cast<uint32_t>(memory_.size() * sizeof(uint64_t)),
                                     "SPW_ObjsMem");
    ASSERT_NE(SPW_ObjsMem, nullptr);
    g_stamp = 1000;
    KOPROFILE_SetStampSource(&FakeStamp);
  }
  // The overrides are removed before the block is released, and the saved global is put back so
  // later tests see the original block.
  void TearDown() override {
    KOPROFILE_SetStampSource(nullptr);
    PLAT_SetClockOverride(nullptr);
    SGE_ReleaseMemBlock(SPW_ObjsMem);
    SPW_ObjsMem = saved_;
  }
  // One timed span of exactly `ticks` stamps, because the fake stamp moves only here.
  void Run(KOPROFILE_GROUP* g, int32_t index, uint64_t ticks) {
    KOPROFILE_Start(g, index);
    g_stamp += ticks;
    KOPROFILE_Stop(g, index);
  }

  // Backing storage for SPW_ObjsMem; it must stay alive until TearDown releases the block.
  std::vector<uint64_t> memory_;
  SGE_MEMBLOCK* saved_ = nullptr;
};

TEST_F(Profiler, CreateGroupGivesNamedZeroedCounters) {
  KOPROFILE_GROUP* g = KOPROFILE_CreateGroup(4, "System");
  ASSERT_NE(g, nullptr);
  EXPECT_STREQ(g->szName, "System");
  EXPECT_EQ(g->nCounters, 4);
  // NameCounter answers 1 on success and 0 for an index outside the group.
  EXPECT_EQ(KOPROFILE_NameCounter(g, 3, "DORender"), 1);
  EXPECT_STREQ(g->pCounter[3].szName, "DORender");
  EXPECT_EQ(g->pCounter[3].nPos, 0);
  EXPECT_EQ(g->pCounter[3].dwMean, 0u);
  // Names keep at most 31 characters and a terminator.
  const std::string longName(50, 'n');
  EXPECT_EQ(KOPROFILE_NameCounter(g, 0, longName.c_str()), 1);
  EXPECT_EQ(std::strlen(g->pCounter[0].szName), 31u);
  // Counters that were never named keep an empty name.
  EXPECT_STREQ(g->pCounter[1].szName, "");
}

// The mean divides the ten-slot sum by ten even when slots are unused: 500 / 10 = 50, then (500 +
// 1500) / 10 = 200.
TEST_F(Profiler, StopKeepsDurationAndMeanOverTenSlots) {
  KOPROFILE_GROUP* g = KOPROFILE_CreateGroup(1, "G");
  ASSERT_NE(g, nullptr);
  Run(g, 0, 500);
  const KOPROFILE_COUNTER& c = g->pCounter[0];
  EXPECT_EQ(c.dwLast, 500u);
  EXPECT_EQ(c.dwMean, 50u);  // nine empty slots count as 0
  EXPECT_EQ(c.nPos, 1);
  EXPECT_EQ(c.bRunning, 0);
  Run(g, 0, 1500);
  EXPECT_EQ(c.dwLast, 1500u);
  EXPECT_EQ(c.dwMean, 200u);
}

// Ten runs fill every slot and wrap nPos back to 0. The eleventh run lands in slot 0, so the mean
// becomes (9 * 100 + 1100) / 10 = 200.
TEST_F(Profiler, EleventhRunOverwritesTheOldestSlot) {
  KOPROFILE_GROUP* g = KOPROFILE_CreateGroup(1, "G");
  ASSERT_NE(g, nullptr);
  for (int i = 0; i < 10; ++i) Run(g, 0, 100);
  const KOPROFILE_COUNTER& c = g->pCounter[0];
  EXPECT_EQ(c.nPos, 0);
  EXPECT_EQ(c.dwMean, 100u);
  const uint64_t eleventhStart = g_stamp;
  Run(g, 0, 1100);
  EXPECT_EQ(c.nPos, 1);
  EXPECT_EQ(c.aqStart[0], eleventhStart);
  EXPECT_EQ(c.aqStop[0], eleventhStart + 1100);
  EXPECT_EQ(c.dwMean, 200u);
}

// Each frame is 250 + 750 = 1000 stamps. Counter 1 is closed by EndFrame, so its last time is 750
// and the shares are 25% and 75%. The loop runs KOPROFILE_HISTORY frames so every frame slot holds
// 1000 and the mean equals it.
TEST_F(Profiler, EndFrameStopsRunningCountersAndWorksOutPercentages) {
  g_ms = 0;
  PLAT_SetClockOverride(&FakeMs);
  ASSERT_EQ(KOPROFILE_Init(), 1);  // stamps frozen across the sleep: no rate
  KOPROFILE_GROUP* g = KOPROFILE_CreateGroup(2, "System");
  ASSERT_NE(g, nullptr);
  for (int frame = 0; frame < KOPROFILE_HISTORY; ++frame) {
    KOPROFILE_StartFrame(g);
    Run(g, 0, 250);
    KOPROFILE_Start(g, 1);  // never stopped: runs to the end of the frame
    g_stamp += 750;
    KOPROFILE_EndFrame(g);
  }
  EXPECT_EQ(g->frame.dwLast, 1000u);
  EXPECT_EQ(g->frame.dwMean, 1000u);
  EXPECT_EQ(g->pCounter[1].bRunning, 0);
  EXPECT_EQ(g->pCounter[1].dwLast, 750u);
  EXPECT_FLOAT_EQ(g->pCounter[0].fPercentFrame, 25.0f);
  EXPECT_FLOAT_EQ(g->pCounter[1].fPercentFrame, 75.0f);
  EXPECT_FLOAT_EQ(g->frame.fPercentFrame, 100.0f);
  // No rate was measured: 0 rather than infinity.
  EXPECT_EQ(KOPROFILE_GetCyclesPerSecond(), 0u);
  // With a measured rate of 0, the share of a second is reported as 0 rather than divided out.
  EXPECT_EQ(g->pCounter[0].fPercentSecond, 0.0f);
}

// A zero-length frame would divide 0 by 0. The test requires 0 shares and no NaN.
TEST_F(Profiler, EmptyFrameGivesZeroPercentages) {
  KOPROFILE_GROUP* g = KOPROFILE_CreateGroup(1, "G");
  ASSERT_NE(g, nullptr);
  KOPROFILE_StartFrame(g);
  KOPROFILE_Start(g, 0);
  KOPROFILE_EndFrame(g);  // no time passed at all
  EXPECT_EQ(g->frame.dwMean, 0u);
  EXPECT_EQ(g->pCounter[0].fPercentFrame, 0.0f);
  EXPECT_FALSE(std::isnan(g->frame.fPercentFrame));
}

// With no fake source, the measured rate must be within 10% of the platform counter frequency. A
// near-instant frame must then take a share of a second in [0, 100).
TEST_F(Profiler, InitMeasuresTheStampRate) {
  KOPROFILE_SetStampSource(nullptr);  // the real counter against itself
  ASSERT_EQ(KOPROFILE_Init(), 1);
  const double rate = static_cast<double>(KOPROFILE_GetCyclesPerSecond());
  const double frequency = static_cast<double>(PLAT_CounterFrequency());
  EXPECT_NEAR(rate / frequency, 1.0, 0.1);
  KOPROFILE_GROUP* g = KOPROFILE_CreateGroup(1, "G");
  ASSERT_NE(g, nullptr);
  KOPROFILE_StartFrame(g);
  KOPROFILE_Start(g, 0);
  KOPROFILE_EndFrame(g);
  EXPECT_GE(g->pCounter[0].fPercentSecond, 0.0f);
  EXPECT_LT(g->pCounter[0].fPercentSecond, 100.0f);
}

// A negative size, an out-of-range index, a null group and a bad name index are each traced and
// leave the counters untouched. The byte comparison of counter 1 checks that nothing was written.
TEST_F(Profiler, BadGroupsAndIndicesAreTracedAndIgnored) {
  vntest::TraceCapture trace;
  EXPECT_EQ(KOPROFILE_CreateGroup(-1, "Bad"), nullptr);
  KOPROFILE_GROUP* g = KOPROFILE_CreateGroup(2, "G");
  ASSERT_NE(g, nullptr);
  const KOPROFILE_COUNTER before = g->pCounter[1];
  KOPROFILE_Start(g, 2);
  KOPROFILE_Stop(g, -1);
  KOPROFILE_Start(nullptr, 0);
  KOPROFILE_StartFrame(nullptr);
  KOPROFILE_EndFrame(nullptr);
  EXPECT_EQ(KOPROFILE_NameCounter(g, 5, "x"), 0);
  EXPECT_EQ(std::memcmp(&before, &g->pCounter[1], sizeof before), 0);
  EXPECT_TRUE(trace.contains("counter 2 outside group G"));
  EXPECT_GE(trace.lines().size(), 6u);
}

// Without a memory block, even a small group fails, and the trace names the group that got no
// memory.
TEST_F(Profiler, CreateGroupFailsWithoutMemory) {
  vntest::TraceCapture trace;
  SGE_MEMBLOCK* block = SPW_ObjsMem;
  SPW_ObjsMem = nullptr;
  EXPECT_EQ(KOPROFILE_CreateGroup(2, "System"), nullptr);
  EXPECT_EQ(KOPROFILE_CreateGroup(100000, "Huge"), nullptr);
  SPW_ObjsMem = block;
  EXPECT_TRUE(trace.contains("no memory for System"));
}

// 0xFFFFFF00 + 250 is still below 2^32, but the next 350 wraps the raw clock to 344. Unsigned
// subtraction 344 - 0xFFFFFF00 still gives 600 ms since Init. Each line shows the total since Init
// and the step since the previous trace.
TEST_F(Profiler, TimedTraceStampsElapsedMilliseconds) {
  g_ms = 0xFFFFFF00u;  // the stamps must survive the clock's wrap
  PLAT_SetClockOverride(&FakeMs);
  KOPROFILE_Init();
  vntest::TraceCapture trace;
  g_ms += 250;
  KOPROFILE_Trace("load %s\n", "terrain");
  g_ms += 350;
  KOPROFILE_Trace("done\n");
  ASSERT_EQ(trace.lines().size(), 2u);
  EXPECT_EQ(trace.lines()[0], "[250 ms, +250 ms] load terrain\n");
  EXPECT_EQ(trace.lines()[1], "[600 ms, +350 ms] done\n");
}

}  // namespace
