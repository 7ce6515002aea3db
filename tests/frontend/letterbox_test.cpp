// The letterbox over a headless world: its bars move in frame time, it answers where they stand,
// and the units of both players hold from the first move out until the bars are fully in again.
#include <gtest/gtest.h>

#include <vector>

#include "creatures/bugai.h"
#include "engine/kernel/tasktypes.h"
#include "frontend/letterbox.h"
#include "terran/handler.h"
#include "tests/world/support/testworld.h"

namespace {

constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;  // class 200
constexpr int32_t kBug = VN_UNIT_TYPE_BUG_WARRIOR;      // class 146
constexpr float kFrame = 0.05f;                         // ten frames make half a second

class Letterbox : public ::testing::Test {
 protected:
  void SetUp() override {
    world.WriteAttrs({vnworld::Row(kSoldier, VNUNIT_F_SOLDIER), vnworld::Row(kBug, 0)});
    for (int32_t type : {VNTT_TERRAN_INFANTRY, VNTT_BUG_WARRIOR}) world.RegisterRecorder(type);
    ASSERT_TRUE(world.Start());
    soldier = world.Create(kSoldier, world.Human());
    bug = world.Create(kBug, world.Computer());
    ASSERT_EQ(vnLETTERBOX_Register(), 1);
    bars = SGE_CreateTask(VNTT_LETTERBOX, nullptr, nullptr, 0, 0);
    ASSERT_NE(bars, nullptr);
  }
  void TearDown() override {
    if (bars) SGE_Send(bars, SGM_TASK_DESTROY, 0, 0);
  }
  void Set(int32_t on) {
    VNLETTERBOX_REQUEST request{on, VNLETTERBOX_SECONDS};
    SGE_Send(bars, SGM_LETTERBOX_SET, SGE_PtrParam(&request), 0);
  }
  float Top() {
    float top = -1.0f;
    SGE_Send(bars, SGM_LETTERBOX_GET_TOP, SGE_PtrParam(&top), 0);
    return top;
  }
  SGE_RESULT Active() { return SGE_Send(bars, SGM_LETTERBOX_IS_ACTIVE, 0, 0); }
  // The holds both sides were told since the last look: {unit, p1} in order.
  std::vector<std::pair<uint32_t, SGE_PARAM>> Holds() {
    std::vector<std::pair<uint32_t, SGE_PARAM>> out;
    for (const vnworld::Event& e : world.events())
      if (e.msg == SGM_TERUNIT_ORDER_WAIT) out.emplace_back(e.unitId, e.p1);
    world.ClearEvents();
    return out;
  }

  vnworld::TestWorld world;
  vnworld::FrameClock clock{kFrame};
  VNUNIT* soldier = nullptr;
  VNUNIT* bug = nullptr;
  SGE_TASK* bars = nullptr;
};

static_assert(SGM_TERUNIT_ORDER_WAIT == SGM_BUG_HOLD, "one message holds both sides");

TEST_F(Letterbox, TheBarsReachTheirFullHeightInHalfASecondAndGoBackAsFast) {
  EXPECT_EQ(Active(), 0);
  EXPECT_FLOAT_EQ(Top(), 0.0f);
  Set(1);
  EXPECT_EQ(Active(), 1) << "active from the request on, before the first move";
  world.RunFrames(5);
  EXPECT_NEAR(Top(), 32.0f, 0.01f);
  world.RunFrames(5);
  EXPECT_FLOAT_EQ(Top(), VNLETTERBOX_BAR_HEIGHT);
  world.RunFrames(3);
  EXPECT_FLOAT_EQ(Top(), VNLETTERBOX_BAR_HEIGHT) << "the bars stop at full height";
  EXPECT_EQ(Active(), 1) << "full bars are still out";
  Set(0);
  world.RunFrames(9);
  EXPECT_EQ(Active(), 1);
  world.RunFrames(1);
  EXPECT_FLOAT_EQ(Top(), 0.0f);
  EXPECT_EQ(Active(), 0);
}

TEST_F(Letterbox, BothSidesHoldAtOnceAndGoOnOnlyWhenTheBarsAreFullyIn) {
  world.ClearEvents();
  Set(1);
  const std::vector<std::pair<uint32_t, SGE_PARAM>> hold = {{soldier->dwId, 1}, {bug->dwId, 1}};
  EXPECT_EQ(Holds(), hold) << "both sides hold at the request, before any frame";
  world.RunFrames(10);
  Set(0);
  world.RunFrames(5);
  // Out again before they were in: the cut-scene goes on and nobody is let go.
  Set(1);
  EXPECT_EQ(Holds(), hold);
  world.RunFrames(10);
  Set(0);
  world.RunFrames(9);
  EXPECT_TRUE(Holds().empty()) << "let go while the bars were still in sight";
  world.RunFrames(1);
  const std::vector<std::pair<uint32_t, SGE_PARAM>> goOn = {{soldier->dwId, 0}, {bug->dwId, 0}};
  EXPECT_EQ(Holds(), goOn);
  world.RunFrames(5);
  EXPECT_TRUE(Holds().empty()) << "let go once only";
}

TEST_F(Letterbox, ARequestWithoutTimeMovesTheBarsAtTheNextFrame) {
  VNLETTERBOX_REQUEST request{1, 0.0f};
  SGE_Send(bars, SGM_LETTERBOX_SET, SGE_PtrParam(&request), 0);
  world.RunFrames(1);
  EXPECT_FLOAT_EQ(Top(), VNLETTERBOX_BAR_HEIGHT);
  SGE_Send(bars, SGM_LETTERBOX_SET, 0, 0);  // no request: nothing changes
  world.RunFrames(1);
  EXPECT_FLOAT_EQ(Top(), VNLETTERBOX_BAR_HEIGHT);
}

}  // namespace
