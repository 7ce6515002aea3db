#include "platform/pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/support/support.h"

namespace {

constexpr size_t kLargePage = size_t{2} << 20;

// The process's address space in kB.
long MappedKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return std::stol(line.substr(7));
  return -1;
}

}  // namespace

// The sizes round up to pages inside; every byte asked for must still be there, zeroed.
TEST(Pages, EveryByteAskedForReadsZeroAndTakesAWrite) {
  for (size_t bytes : {size_t{1}, size_t{4095}, size_t{4097}, kLargePage - 1, kLargePage + 3, 5 * kLargePage}) {
    auto* p = static_cast<uint8_t*>(PLAT_AllocPages(bytes));
    ASSERT_NE(p, nullptr) << bytes;
    size_t nonzero = 0;
    for (size_t i = 0; i < bytes; ++i) nonzero += p[i] != 0;
    EXPECT_EQ(nonzero, 0u) << bytes;
    std::memset(p, 0xA5, bytes);
    EXPECT_EQ(p[bytes - 1], 0xA5) << bytes;
    PLAT_FreePages(p, bytes);
  }
}

// Only a block that starts on a large page's boundary can lie on large pages.
TEST(Pages, ABlockOfALargePageOrMoreStartsOnALargePageBoundary) {
  for (size_t bytes : {kLargePage, kLargePage + 1, 7 * kLargePage + 4096}) {
    void* p = PLAT_AllocPages(bytes);
    ASSERT_NE(p, nullptr) << bytes;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % kLargePage, 0u) << bytes;
    PLAT_FreePages(p, bytes);
  }
}

// The room mapped to find the boundary goes back at once, and a freed block goes whole: a
// mission loaded again and again leaves nothing behind.
TEST(Pages, BlocksTakenAndFreedAgainAndAgainLeaveNoMappingBehind) {
  void* warm = PLAT_AllocPages(3 * kLargePage);
  PLAT_FreePages(warm, 3 * kLargePage);
  const long before = MappedKb();
  ASSERT_GT(before, 0);
  for (int i = 0; i < 50; ++i) {
    const size_t bytes = 3 * kLargePage + static_cast<size_t>(i) * 4096;
    auto* p = static_cast<uint8_t*>(PLAT_AllocPages(bytes));
    ASSERT_NE(p, nullptr);
    p[0] = p[bytes - 1] = 1;
    PLAT_FreePages(p, bytes);
  }
  // A large page's worth of slack left behind by each block would be 100 MB by now.
  EXPECT_LT(MappedKb() - before, 1024);
}

TEST(Pages, NoBytesOrMoreThanAnyMachineHasIsRefusedWithATrace) {
  for (size_t bytes : {size_t{0}, SIZE_MAX, SIZE_MAX / 2 + 1}) {
    vntest::TraceCapture trace;
    EXPECT_EQ(PLAT_AllocPages(bytes), nullptr) << bytes;
    EXPECT_TRUE(trace.contains("PLAT_AllocPages")) << bytes;
  }
  PLAT_FreePages(nullptr, 4096);  // nothing to give back
}
