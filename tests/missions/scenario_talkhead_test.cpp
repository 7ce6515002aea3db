// Dialogue in the demo mission: the mission's talking head speaks a line with a sound and one
// without (held as if spoken), its panel drawn, and reports the end to the script.
#include "interface/talkhead/talkhead.h"
#include "tests/missions/scenario_fixture.h"

namespace vnscenario {
namespace VN_UNITY_ID {
namespace {

constexpr int32_t kScriptType = 460;  // the script's part: it hears the end of the dialogue
constexpr int32_t kClickSound = 59;   // a sound the mission has loaded
constexpr int32_t kNoSound = -1;

std::vector<SGE_PARAM> g_finished;
SGE_RESULT Script(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TALKHEAD_FINISHED) g_finished.push_back(p2);
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

TEST_F(Scenario, ATwoLineDialogueWithASilentLineEndsWithItsReport) {
  PlayMission();
  if (HasFatalFailure()) return;
  drawn = false;
  g_finished.clear();
  ASSERT_NE(SGE_RegisterTaskType(kScriptType, Script, 0, 0, ""), 0);
  SGE_TASK* script = SGE_CreateTask(kScriptType, nullptr, nullptr, 0, 0);
  vnMISSCONT_SetMissionTask(script);
  SGE_TASK* talk = vnMISSCONT_GetTalkingHeadTask();
  ASSERT_NE(talk, nullptr) << "the mission made its talking head";
  static const VNTH_DEF dialogue[] = {{0, kClickSound, 0}, {1, kNoSound, 0}, {VNTH_END_LINE, 42, 0}};
  vntest::TraceCapture trace;
  vnTALKHEAD_Play(talk, dialogue);
  EXPECT_EQ(vnTALKHEAD_IsPlaying(talk), 1);
  // Drawn, the head's panel makes its plate's texture: the driver takes it.
  drawn = true;
  Frames(10);
  drawn = false;
  for (const std::string& line : trace.lines())
    EXPECT_EQ(line.find("no surface"), std::string::npos) << line;
  // Each line at most its hold of 2 s and two fades of a quarter second: 3 s a line at 20 ms.
  ASSERT_TRUE(FramesUntil([] { return !g_finished.empty(); }, 2 * 150 + 20)) << "the dialogue ends";
  EXPECT_EQ(g_finished.size(), 1u);
  EXPECT_EQ(g_finished[0], 42) << "the end line's value";
  EXPECT_EQ(vnTALKHEAD_IsPlaying(talk), 0);
  vnMISSCONT_SetMissionTask(nullptr);
  SGE_Send(script, SGM_TASK_DESTROY, 0, 0);
}

}  // namespace
}  // namespace VN_UNITY_ID
}  // namespace vnscenario
