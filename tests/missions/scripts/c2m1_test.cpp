// The frozen outpost's destruction over the headless test world: once the evacuation's timer runs
// out, its countdown fires each step once, in order, whether the frames are short or one frame
// passes every threshold. The fires and the columns are read from what the flame managers and
// the particle jets are sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/services/particlejet.h"
#include "effects/weapons/firespot.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "missions/scripts/c2m1.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/support/support.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

// The fires the destruction lit, in order: "F<x>" a fire's spots at x; "C" a fire column (none
// without the effect classes of a mission).
std::vector<std::string> g_made;

SGE_RESULT Jets(SGE_TASK* t, SGE_DATAREF* d, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_EFFECT_ADD) g_made.push_back("C");
  return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(t, d, msg, p1, p2);
}

class OutpostDestruction : public vnscripttest::ScriptTest {
 protected:
  void SetUp() override {
    g_made.clear();
    Build({"RZone", "SS3"}, {{vnworld::Row(VN_UNIT_TYPE_PROJECTILE_FLAME_MANAGER, 0)},
                             {VNTT_PROJECTILE_FLAME_MANAGER}});
    if (HasFatalFailure()) return;
    w.SetHook([](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      if (msg == SGM_FLAME_ADDSPOT && unit) {
        const std::string spot = "F" + std::to_string(static_cast<int>(unit->vPos.x));
        if (g_made.empty() || g_made.back() != spot) g_made.push_back(spot);
      }
      return -1;
    });
    ASSERT_EQ(SGE_RegisterTaskType(VNTT_PARTICLEJET, Jets, 0, 0, ""), 1);
    jets = SGE_CreateTask(VNTT_PARTICLEJET, nullptr, nullptr, 0, 0);
    vnMISSCONT_SetParticleJetTask(jets);
    ASSERT_NE(StartScript(VNMISSION_C2M1), nullptr);
    s = static_cast<VNC2M1_STATE*>(head);
  }
  void TearDown() override {
    vnMISSCONT_SetParticleJetTask(nullptr);
    ScriptTest::TearDown();
  }
  // The order of the steps as the fires and columns show them.
  static std::vector<std::string> Expected() {
    const auto fire = [](int32_t b) {
      return "F" + std::to_string(static_cast<int>(VNC2M1_FIRES[b].x));
    };
    return {fire(0), fire(4), fire(5), fire(1), fire(2), fire(3), fire(4)};
  }
  // The steps' thresholds as the trace tells them, in order.
  static std::vector<std::string> Steps(const vntest::TraceCapture& trace) {
    std::vector<std::string> out;
    for (const std::string& line : trace.lines())
      if (const size_t at = line.find("C2M1: destruction, "); at != std::string::npos)
        out.push_back(line.substr(at + 19, line.find(' ', at + 19) - at - 19));
    return out;
  }
  const std::vector<std::string> kOrder = {"15", "13", "11", "10", "9", "7"};

  SGE_TASK* jets = nullptr;
  VNC2M1_STATE* s = nullptr;
};

TEST_F(OutpostDestruction, NothingIsDestroyedBeforeTheEvacuationsTimerRunsOut) {
  Event(SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED);
  EXPECT_EQ(s->bDestruction, 0) << "outside the evacuation";
  s->nPhase = VN_C2M1_EVACUATION;
  RunSeconds(20.0f);
  EXPECT_EQ(s->dwDestroyed, 0u);
  EXPECT_TRUE(g_made.empty());
}

// Frames of a tenth of a second: each threshold passed fires its step alone, once.
TEST_F(OutpostDestruction, EachStepFiresOnceInCountdownOrder) {
  s->nPhase = VN_C2M1_EVACUATION;
  Event(SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED);
  ASSERT_EQ(s->bDestruction, 1);
  std::vector<uint32_t> order;
  vnworld::FrameClock clock(0.1f);
  for (int32_t frame = 0; frame < 100; ++frame) {
    const uint32_t before = s->dwDestroyed;
    w.RunFrames(1);
    if (const uint32_t fired = s->dwDestroyed & ~before) order.push_back(fired);
  }
  std::vector<uint32_t> expected;
  for (const VNC2M1_DESTRUCTION_STEP& step : VNC2M1_DESTRUCTION) expected.push_back(step.dwBit);
  EXPECT_EQ(order, expected);
  EXPECT_EQ(g_made, Expected());
  EXPECT_LT(s->fCountdown, 7.0f);
}

// One frame long enough to pass every threshold fires them all, still in order, still once.
TEST_F(OutpostDestruction, OneLongFrameFiresEveryStepInOrder) {
  s->nPhase = VN_C2M1_EVACUATION;
  Event(SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED);
  vntest::TraceCapture trace;
  // The engine clamps a frame's time: the countdown is handed the long frame directly.
  vnC2M1_Destruction(s, 20.0f);
  EXPECT_EQ(s->dwDestroyed, 0x3fu);
  EXPECT_EQ(Steps(trace), kOrder);
  EXPECT_EQ(g_made, Expected());
  vnC2M1_Destruction(s, 20.0f);
  EXPECT_EQ(Steps(trace), kOrder) << "a step fired twice";
  EXPECT_EQ(g_made, Expected());
}

// The last column pair stands by its first column, as the others do.
TEST_F(OutpostDestruction, EveryColumnPairStandsTogether) {
  for (const auto& pair : VNC2M1_COLUMN_PAIRS_AT)
    EXPECT_LE(SPW_VecDist(&pair[0], &pair[1]), 25.0f) << pair[1].x << ", " << pair[1].y;
}

}  // namespace

}  // namespace VN_UNITY_ID
