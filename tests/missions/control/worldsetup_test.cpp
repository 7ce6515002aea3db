// The terrain's sample count and the feature classes of the mission world set-up.
#include <gtest/gtest.h>

#include "missions/control/worldsetup.h"

namespace {

TEST(WorldSetupTest, TheSampleCountIsCheckedBeforeItIsUsed) {
  const struct {
    int32_t shift, x, y;
    int32_t ok;
    uint32_t count;
  } cases[] = {
      {2, 16, 16, 1, 65 * 65},
      {0, 0, 0, 1, 1},
      {16, 1, 1, 0, 0},  // 65537 squared does not fit in 32 bits
      {16, 0, 3, 1, 1 * (3u * 65536u + 1)},
      {17, 1, 1, 0, 0},
      {-1, 4, 4, 0, 0},
      {2, -1, 4, 0, 0},
      {2, 4, -8, 0, 0},
      {12, 40000, 40000, 0, 0},
  };
  for (const auto& c : cases) {
    uint32_t count = 123;
    EXPECT_EQ(vnMISSCONT_TerrainSampleCount(c.shift, c.x, c.y, &count), c.ok)
        << c.shift << " " << c.x << " " << c.y;
    EXPECT_EQ(count, c.count) << c.shift << " " << c.x << " " << c.y;
  }
}

TEST(WorldSetupTest, FeatureClassesMatchOverTwentyCharacters) {
  const struct {
    const char* name;
    uint32_t bits;
  } cases[] = {
      {"Building", 0xf7},       {"Tree", 0x6a},          {"Rock", 0x6a},
      {"Sky", 0x40},            {"Water", 0x0},          {"Fort Gate", 0xf2},
      {"Strange Asthetic Th", 0xea},  // the stored name of a longer class
      {"Target Red", 0xea},     {"Targe", 0x0},          {"building", 0x0},
      {"Bug Hole", 0xfa},       {"BugHoleClosed", 0xfb}, {"", 0x0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vnMISSCONT_FeatureClassAttributes(c.name), c.bits) << c.name;
}

}  // namespace
