#include "engine/kernel/taskset.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

// Addresses only: the set never reads what they point at.
const SGE_TASK* At(uintptr_t address) { return reinterpret_cast<const SGE_TASK*>(address); }

// Inserts and erases in a fixed pseudo-random order over a pool of chunk-aligned addresses (many
// sharing a home slot as the table fills and grows), checking every address of the pool against
// a reference set after each step: an erase that loses an entry probed past it shows here.
TEST(TaskSet, AnswersAsAReferenceSetThroughGrowthAndErasures) {
  struct Case {
    uintptr_t base, stride;
    int pool, steps;
  };
  const Case cases[] = {
      {0x10000, 16, 40, 400},        // neighbouring chunks, the table grows from its smallest
      {0x7f0000000000, 4096, 200, 1000},  // page-spaced records, several growths
      {0x20000, 16 << 12, 64, 800},  // one stride for all: the hash's spread is all that helps
      {0x5000010, 144, 200, 800},    // back-to-back task records: shared and neighbouring homes
      // Records a unit's room apart, the pool wider than the slots' span of memory: the spans
      // fold onto the same slots.
      {0x7f0000000010, 2304, 400, 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stride);
    SGE_TASKSET set;
    std::set<const SGE_TASK*> reference;
    uint32_t x = 2463534242u;
    for (int step = 0; step < c.steps; ++step) {
      x ^= x << 13, x ^= x >> 17, x ^= x << 5;
      const SGE_TASK* task = At(c.base + c.stride * (x % static_cast<uint32_t>(c.pool)));
      if (x & 0x100000) {
        set.erase(task);
        reference.erase(task);
      } else {
        set.insert(task);
        reference.insert(task);
      }
      ASSERT_EQ(set.size(), reference.size()) << "step " << step;
      for (int i = 0; i < c.pool; ++i) {
        const SGE_TASK* t = At(c.base + c.stride * static_cast<uintptr_t>(i));
        ASSERT_EQ(set.contains(t), reference.count(t) == 1) << "step " << step << ", entry " << i;
      }
    }
  }
}

TEST(TaskSet, NoneIsNeverAMemberAndAnEmptiedSetHoldsNothing) {
  SGE_TASKSET set;
  EXPECT_FALSE(set.contains(nullptr));
  set.insert(nullptr);
  EXPECT_EQ(set.size(), 0u);
  std::vector<const SGE_TASK*> tasks;
  for (uintptr_t i = 1; i <= 1000; ++i) tasks.push_back(At(i * 48));
  for (const SGE_TASK* t : tasks) set.insert(t);
  EXPECT_FALSE(set.contains(nullptr));
  for (const SGE_TASK* t : tasks) set.erase(t);
  EXPECT_EQ(set.size(), 0u);
  for (const SGE_TASK* t : tasks) EXPECT_FALSE(set.contains(t));
}

}  // namespace
