// A unit's scene object gives up its ground shadow.
#include <gtest/gtest.h>

#include "tests/world/shadow/shadow_fixture.h"
#include "world/shadow/unitattach.h"

namespace {

using shadowtest::ShadowTest;

// Removing a's shadow leaves a with no record and b with its own. A second removal for a, or a
// removal for a null object, does nothing to b's record.
TEST_F(ShadowTest, RemovingAnObjectsShadowLeavesTheOthers) {
  SPW_DOBJECT* a = Object(0, 0, 0);
  SPW_DOBJECT* b = Object(1, 0, 0);
  Add(a, 0);
  VNSHADOW* sb = Add(b, 0);
  vnUnit_RemoveShadow(a);
  EXPECT_EQ(vnShadow_Find(a), nullptr);
  EXPECT_EQ(vnShadow_Find(b), sb);
  vnUnit_RemoveShadow(a);
  vnUnit_RemoveShadow(nullptr);
  EXPECT_EQ(vnShadow_Find(b), sb);
}

}  // namespace
