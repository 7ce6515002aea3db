#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "tests/support/support.h"

namespace VN_UNITY_ID {

// A refusal is taken by one start each, in order, and named in the trace; a holder that still
// holds a thread, or nothing to run, is refused without touching the holder.
TEST(Thread, RefusalsAreFailuresOfTheStartThatMetThem) {
  std::atomic<int> ran{0};
  auto body = [&ran] { ++ran; };
  vntest::TraceCapture trace;
  PLAT_RefuseThreads(2);
  std::thread first, second, third;
  EXPECT_FALSE(PLAT_StartThread(&first, "the first", body));
  EXPECT_FALSE(PLAT_StartThread(&second, "the second", body));
  ASSERT_TRUE(PLAT_StartThread(&third, "the third", body));
  EXPECT_FALSE(first.joinable());
  EXPECT_FALSE(second.joinable());
  EXPECT_TRUE(trace.contains("cannot start the first"));
  EXPECT_TRUE(trace.contains("cannot start the second"));
  EXPECT_FALSE(trace.contains("the third"));

  EXPECT_FALSE(PLAT_StartThread(&third, "a thread in a full holder", body));
  EXPECT_FALSE(PLAT_StartThread(&first, "nothing", {}));
  EXPECT_FALSE(PLAT_StartThread(nullptr, "no holder", body));
  EXPECT_TRUE(trace.contains("a thread in a full holder: no place for the thread"));
  third.join();
  EXPECT_EQ(ran.load(), 1);
  PLAT_RefuseThreads(0);
}

}  // namespace VN_UNITY_ID
