// The laboratory C2M5 played with its script from the program's start on the demo tree: the
// platoon meets Dravik's group at "SS3" and the group joins; Dravik's death loses the mission with
// its line and the retry brings him back; the strike team falling below three loses with its own.
#include <filesystem>
#include <vector>

#include "missions/control/controller/controller.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c2m5.h"
#include "shell/locale.h"
#include "tests/missions/playthrough.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

class C2M5Playthrough : public Playthrough {
 protected:
  // The mission's own platoon in play, as scripts/run-game C2M5 puts it.
  void BeforeStart() override {
    commandLine = "";  // the script runs
    zoomOuts = 6;      // the first order's view takes in the way ahead
    fs::copy_file(dir.file("platoons/C2M5.plt"), dir.file("platoons/inplay.plt"),
                  fs::copy_options::overwrite_existing);
  }
  static VNC2M5_STATE* Script() {
    SGE_TASK* t = vnMISSION_Context().pScript;
    return t && t->nTypeId == VNTT_C2M5 ? SGE_TaskData<VNC2M5_STATE>(t) : nullptr;
  }
  static SGE_TASK* FailedPanel() { return MissionPanel(VNTT_MISSION_FAILED); }
  // The loss shown with its line; the retry taken.
  void LostAndRetried(int32_t line) {
    ASSERT_TRUE(FramesUntil([] { return FailedPanel() != nullptr; }, 150)) << line;
    EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(line));
    ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetPlayState() == 1 && !FailedPanel(); }, 200));
  }
};

TEST_F(C2M5Playthrough, DraviksDeathAndTheTeamFallingBelowThreeEachLoseWithTheirLines) {
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0; }, 400));
  ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 400));
  VNC2M5_STATE* s = Script();
  ASSERT_NE(s, nullptr) << "the mission runs its script";
  frameMs = 100;
  ASSERT_TRUE(Until([&] { return (s->dwFlags & VNC2M5_F_DROPSHIP_LANDED) != 0; }, 600));
  EXPECT_EQ(s->nPlasmaBugs, 2) << "the placed plasma bug and the first sequence's, counted at the start";
  // The platoon comes for Dravik's group at "SS3"; with no bug about, it joins.
  MoveTeamFromAbove(NodeAt("SS3"), [&] { return (s->dwFlags & VNC2M5_F_JOINED) != 0; });
  ASSERT_TRUE(s->dwFlags & VNC2M5_F_JOINED);
  EXPECT_EQ(s->nPhase, VN_C2M5_TO_BASE);
  // Dravik falls: lost with his line, and the retry brings him back.
  VNUNIT* dravik = vnUNITMAN_GetUnit(s->adwGroup[0]);
  ASSERT_NE(dravik, nullptr);
  Blast(dravik);
  LostAndRetried(VNC2M5_LINE_DRAVIK_KILLED);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(vnUNIT_IsDead(s->adwGroup[0])) << "the retry left him dead";
  EXPECT_EQ(s->nPhase, VN_C2M5_TO_BASE);
  // All but the lieutenant and Dravik fall: too few are left.
  const std::vector<VNUNIT*> team = Team();
  ASSERT_GT(team.size(), 3u);
  for (size_t i = 1; i < team.size(); ++i)
    if (team[i]->dwId != s->adwGroup[0]) Blast(team[i]);
  LostAndRetried(VNC2M5_LINE_TOO_FEW);
}

}  // namespace

}  // namespace VN_UNITY_ID
