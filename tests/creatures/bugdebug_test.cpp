// The bugs' debug lines, through a view whose driver records the lines it is handed: a walk
// order shows its goal post and the way there while the unit manager's bit is set.
#include <gtest/gtest.h>

#include <vector>

#include "bugexec_fixture.h"
#include "tests/world/dome/effectview.h"

namespace {

using effectview::Lines;
using effectview::RecordLine;

class BugDebugTest : public BugExecTest {
 protected:
  void SetUp() override {
    BugExecTest::SetUp();
    view.Start();
    if (HasFatalFailure()) return;
    static_cast<SPPD_DRIVERTABLE*>(view.driver->pData)->SPPD_RenderLine = RecordLine;
    Lines().clear();
  }
  void TearDown() override {
    vnUNITMAN_Get()->dwMode &= ~VNBUG_DEBUG_WALKS;
    BugExecTest::TearDown();
    view.Stop();
  }
  effectview::EffectView view;
};

TEST_F(BugDebugTest, AWalkOrderShowsItsPostAndItsWayOnlyWhileTheBitIsSet) {
  const SPW_VECTOR to{25.0f, 15.0f, 0.0f};
  vnBug_MoveTo(&bug.ai, &to);
  EXPECT_TRUE(Lines().empty());
  vnUNITMAN_Get()->dwMode |= VNBUG_DEBUG_WALKS;
  vnBug_MoveTo(&bug.ai, &to);
  ASSERT_EQ(Lines().size(), 2u);
  EXPECT_EQ(Lines()[0].a.x, to.x);
  EXPECT_EQ(Lines()[0].b.x, to.x);
  EXPECT_EQ(Lines()[0].b.z, to.z + 7.0f);
  EXPECT_EQ(Lines()[0].colour, 0xff0000c8u);
  EXPECT_EQ(Lines()[1].a.x, bug.ai.unit->vPos.x);
  EXPECT_EQ(Lines()[1].b.x, to.x);
  EXPECT_EQ(Lines()[1].colour, 0xff0000ffu);
}

}  // namespace
