// Bug behaviour modes looked up by the names mission scripts use.
#include <gtest/gtest.h>

#include "creatures/bugai.h"

namespace {

TEST(BugModes, NamesAreMatchedExactlyInTheirOrder) {
  const struct {
    const char* name;
    int32_t mode;
  } cases[] = {{"puppet", VNBUG_MODE_PUPPET}, {"normal", VNBUG_MODE_NORMAL},
               {"stationary-alert", 3},       {"dying", VNBUG_MODE_DYING},
               {"dead", VNBUG_MODE_DEAD},     {"pickingup-corpse", 14},
               {"pouncing", VNBUG_MODES - 1}, {"Normal", -1},
               {"normal ", -1},               {"", -1},
               {nullptr, -1}};
  for (const auto& c : cases) EXPECT_EQ(vnBug_ModeFromName(c.name), c.mode) << (c.name ? c.name : "null");
}

}  // namespace
