// The target range, C1M1B, played with its script from the program's start on the demo tree with
// its own platoon, by mouse and keys only: the targets are counted and the clock runs out.
#include <set>
#include <string>

#include "interface/tactmap/tactmap.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c1m1b.h"
#include "tests/missions/playthrough.h"
#include "tools/mkcontent/rangemission.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

class C1M1BPlaythrough : public Playthrough {
 protected:
  void BeforeStart() override { ScriptedMissionPlatoon(VNMKCONTENT_RANGE_MISSION); }
  void Watch() override { lines.insert(HudLine()); }
  static VNC1M1B_STATE* Script() { return ScriptOf<VNC1M1B_STATE>(VNTT_C1M1B); }
  std::set<std::string> lines;
};

// Nothing is shot: the clock runs out after ten minutes and the mission is lost with its line; the
// retry gives a new try with the targets standing and the clock full again.
TEST_F(C1M1BPlaythrough, TheClockRunningOutLosesWithItsLineAndTheRetryStartsANewTry) {
  PlayingScript(VNTT_C1M1B);
  if (HasFatalFailure()) return;
  VNC1M1B_STATE* s = Script();
  EXPECT_EQ(s->nTargets, VNMKCONTENT_RANGE_TARGETS);
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C1M1B_TARGETS; }, 20));
  EXPECT_TRUE(lines.count(vnLOCALE_GetLine(VNC1M1B_LINE_START)));
  // Whole seconds a frame: the clock is the tactical map's.
  frameMs = 1000;
  ASSERT_TRUE(Until([] { return vnTactMap_GetTimerValue() <= 0.0f; }, 620)) << "the clock stopped";
  EXPECT_EQ(FailedPanel(), nullptr) << "lost before the time-out's words ended";
  ASSERT_TRUE(Until([] { return FailedPanel() != nullptr; }, 60)) << "no loss";
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC1M1B_LINE_TIME_OUT));
  frameMs = 100;
  ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Until([] { return vnMISSCONT_GetPlayState() == 1 && !FailedPanel(); }, 200));
  EXPECT_EQ(s->nTries, 1);
  EXPECT_EQ(s->nPhase, VN_C1M1B_TARGETS);
  EXPECT_EQ(s->nTargets, VNMKCONTENT_RANGE_TARGETS);
  ASSERT_TRUE(Until([] { return vnTactMap_GetTimerValue() > VNC1M1B_SECONDS - 5.0f; }, 20))
      << "the clock did not start again";
}

}  // namespace

}  // namespace VN_UNITY_ID
