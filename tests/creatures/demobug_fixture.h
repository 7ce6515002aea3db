#pragma once
// The demo mission's world with the real unit manager and the demo tree's models, for the tests
// of a bug class: the fixture starts it, the test makes its bug.
#include <gtest/gtest.h>

#include "engine/object/object.h"
#include "tests/world/support/testworld.h"

class DemoBugTest : public ::testing::Test {
 protected:
  static vnworld::Options Demo() {
    vnworld::Options o;
    o.demoMission = "C1M1A";
    o.shadows = true;
    return o;
  }
  void StartDemo() {
    ASSERT_TRUE(vnworld::WriteDemoTree(w.content().path()));
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    ASSERT_TRUE(w.Start());
  }
  void TearDown() override {
    w.Stop();
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
  }

  vnworld::TestWorld w{Demo()};
};
