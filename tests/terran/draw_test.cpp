// What soldiers draw themselves, through a view whose driver records what it is handed: the
// thruster flame's cells and length, the gauge's colour and the debug lines' switch.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "engine/math/vecops.h"
#include "terran/draw.h"
#include "terran/terunit.h"
#include "tests/world/dome/effectview.h"
#include "tests/world/support/testworld.h"
#include "world/attach/attach.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

// At 0.05 s a frame, a flame cell held for a tenth of a second shows on two draws in a row, which
// is why the expected cell list repeats each cell twice and wraps from 5 back to 0.
constexpr float kFrame = 0.05f;

using effectview::Line;
using effectview::Lines;
using effectview::RecordLine;

// One callable shared by DrawNode and the tests: a test sets it before view.Draw(), and TearDown
// empties it so a lambda holding a finished test's locals is not called again.
std::function<void(const VNFX_ATTACHNODE*)>& Drawer() {
  static std::function<void(const VNFX_ATTACHNODE*)> fn;
  return fn;
}
// Attached once to the view's list in SetUp; it hands each node to whatever Drawer() holds and
// returns VNFX_ATTACH_KEEP on every call, drawer set or not.
int32_t DrawNode(VNFX_ATTACHNODE* node, SGE_PARAM) {
  if (Drawer()) Drawer()(node);
  return VNFX_ATTACH_KEEP;
}

SPW_VECTOR Pos(const SPPD_VERTEX& v) { return {v.x, v.y, v.z}; }

class SoldierDrawTest : public ::testing::Test {
 protected:
  // World rows are written and the recorder registered before Start, and the view starts after the
  // world; RecordLine then takes over the driver's line call so Lines() collects the debug lines,
  // emptied here so none from setup count.
  void SetUp() override {
    w.WriteAttrs({vnworld::Row(VN_UNIT_TYPE_SUIT_BRAKKAR_0, VNUNIT_F_SOLDIER, {}, 0.5f, 40.0f)});
    w.RegisterRecorder(VNTT_SUIT_BRAKKAR);
    ASSERT_TRUE(w.Start());
    view.Start();
    // An ASSERT failing inside view.Start() only leaves that function, so the check here stops
    // SetUp too.
    if (HasFatalFailure()) return;
    effectview::SetFrameTime(kFrame);
    auto* table = static_cast<SPPD_DRIVERTABLE*>(view.driver->pData);
    table->SPPD_RenderLine = RecordLine;
    Lines().clear();
    ASSERT_NE(vnFX_AttachFunction(view.list, DrawNode, 0, 0), nullptr);
    record.unit = w.Create(VN_UNIT_TYPE_SUIT_BRAKKAR_0, w.Human(), {10.0f, 10.0f, 0.0f});
    ASSERT_NE(record.unit, nullptr);
  }
  void TearDown() override {
    // The drawer is cleared first, then the world and view stop in the reverse of their start
    // order.
    Drawer() = nullptr;
    w.Stop();
    view.Stop();
  }

  vnworld::TestWorld w;
  effectview::EffectView view;
  // A zeroed soldier record whose only filled field is unit, handed to the draw and debug routines
  // directly.
  VNTERUNIT record{};
};

TEST_F(SoldierDrawTest, TheThrusterFlameStepsThroughSixCellsATenthOfASecondEach) {
  // The first value comes back as the quad's texture id (7); the draw call moves frame on as time
  // passes.
  VNTERUNIT_THRUSTER state{7, 0.0f, 0};
  const SPW_VECTOR at{10.0f, 10.0f, 3.0f};
  Drawer() = [&](const VNFX_ATTACHNODE* node) {
    EXPECT_EQ(vnTERUNIT_DrawThruster(node, &record, &at, &state), 1);
  };
  std::vector<int32_t> frames;
  std::set<int32_t> lengths;
  for (int32_t draw = 0; draw < 14; ++draw) {
    const auto drawn = view.Draw();
    ASSERT_EQ(drawn.size(), 1u) << draw;
    const auto& q = drawn[0];
    ASSERT_EQ(q.v.size(), 4u);
    EXPECT_TRUE(q.additive);
    EXPECT_EQ(q.textureId, 7);
    frames.push_back(state.frame);
    // The cell of the frame: two across of 53/128, three down of 21/128.
    EXPECT_NEAR(q.v[0].u, (state.frame & 1) * 53.0f / 128.0f, 1e-5f) << draw;
    EXPECT_NEAR(q.v[0].v, (state.frame >> 1) * 21.0f / 128.0f, 1e-5f) << draw;
    EXPECT_NEAR(q.v[2].u - q.v[0].u, 53.0f / 128.0f, 1e-5f);
    EXPECT_NEAR(q.v[2].v - q.v[0].v, 21.0f / 128.0f, 1e-5f);
    // Length from vertex 0 to vertex 3, the flame's extent, which must stay within 0.75 to 1.485.
    const float length = SPW_VLength(SPW_VSub(Pos(q.v[3]), Pos(q.v[0])));
    EXPECT_GE(length, 0.75f - 1e-4f);
    EXPECT_LE(length, 1.485f + 1e-4f);
    // Rounded to millimetres so near-equal lengths count once; more than one kept value shows the
    // length changes between draws.
    lengths.insert(static_cast<int32_t>(std::lround(length * 1000)));
  }
  EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 0, 0, 1}));
  EXPECT_GT(lengths.size(), 1u) << "the flame flickers";
}

TEST_F(SoldierDrawTest, TheGaugeRunsFromCoolToHotOverItsTwentySteps) {
  struct Case {
    const char* text;
    float level;
  };
  // The level is the leading number over 20, clamped to 0..1: "10" gives 0.5, "7 s" reads 7 for
  // 0.35, "35" caps at 1, "-4" and text without a number give 0.
  const Case cases[] = {{"0", 0.0f},  {"10", 0.5f}, {"20", 1.0f}, {"35", 1.0f},
                        {"-4", 0.0f}, {"7 s", 0.35f}, {"none", 0.0f}, {nullptr, 0.0f}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(vnTERUNIT_GaugeLevel(c.text), c.level) << (c.text ? c.text : "null");
  const SPW_VECTOR at{10.0f, 10.0f, 4.0f};
  for (const Case& c : {Case{"0", 0.0f}, Case{"20", 1.0f}, Case{"10", 0.5f}}) {
    Drawer() = [&](const VNFX_ATTACHNODE* node) { vnTERUNIT_DrawGauge(node, c.text, &at); };
    const auto drawn = view.Draw();
    ASSERT_EQ(drawn.size(), 1u);
    const uint32_t colour = drawn[0].v[0].dwColour;
    // Red sits in bits 16-23 and green in 8-15; red follows the level and green its complement, so
    // level 0.5 gives about 128 of each.
    const uint32_t red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF;
    EXPECT_NEAR(red, 255.0f * c.level, 1.0f) << c.text;
    EXPECT_NEAR(green, 255.0f * (1.0f - c.level), 1.0f) << c.text;
    EXPECT_FALSE(drawn[0].additive);
  }
}

TEST_F(SoldierDrawTest, FacingLinesShowOnlyWhileTheManagersBitIsSet) {
  VNUNITMAN* manager = vnUNITMAN_Get();
  ASSERT_NE(manager, nullptr);
  // The facing bit is not yet set in dwMode, so nothing is drawn.
  vnTERUNIT_DebugLine(&record, VNTERUNIT_DEBUG_FACING, VNTERUNIT_FACING_LINE_HEIGHT,
                      VNTERUNIT_FACING_LINE_COLOUR, record.unit);
  EXPECT_TRUE(Lines().empty());
  manager->dwMode |= VNTERUNIT_DEBUG_FACING;
  // With only the facing bit set, a call for the aim bit still draws nothing.
  vnTERUNIT_DebugLine(&record, VNTERUNIT_DEBUG_AIM, VNTERUNIT_AIM_LINE_HEIGHT,
                      VNTERUNIT_AIM_LINE_COLOUR, record.unit);
  EXPECT_TRUE(Lines().empty()) << "the other bit";
  vnTERUNIT_DebugLine(&record, VNTERUNIT_DEBUG_FACING, VNTERUNIT_FACING_LINE_HEIGHT,
                      VNTERUNIT_FACING_LINE_COLOUR, record.unit);
  ASSERT_EQ(Lines().size(), 1u);
  const Line& l = Lines()[0];
  EXPECT_FLOAT_EQ(l.a.z, record.unit->vPos.z + 3.0f);
  EXPECT_FLOAT_EQ(l.a.x, record.unit->vPos.x);
  EXPECT_NEAR(SPW_VLength(SPW_VSub(l.b, l.a)), 40.0f, 1e-3f);
  EXPECT_FLOAT_EQ(l.b.z, l.a.z) << "along the ground";
  EXPECT_EQ(l.colour, 0xffff0000u);
  manager->dwMode &= ~VNTERUNIT_DEBUG_FACING;
}

}  // namespace

}  // namespace VN_UNITY_ID
