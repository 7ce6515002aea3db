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
  // The time a timer takes, in frames of half a second.
  template <typename Pred>
  bool Wait(Pred met, int32_t most) {
    frameMs = 500;
    const bool ok = Until(met, most);
    frameMs = 100;
    return ok;
  }
  // The soldier clicked, with Ctrl held to add him to the selection.
  bool ClickSoldier(const VNUNIT* unit, bool add) {
    drawn = true;
    Tap(kFromAboveKey);
    Pixel at{};
    if (!Hover(unit, &at)) return false;
    if (add) PLAT_InputInjectKey(kCtrlKey, true);
    Buttons(KOINPUT_MOUSE_LEFT);
    Buttons(0);
    if (add) PLAT_InputInjectKey(kCtrlKey, false);
    Frame();
    return true;
  }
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

// The group joins, Dravik meets Korvald and goes into the laboratory, the second wave falls, the
// self-destruct fails, Dravik and a trooper picked together name the trooper, the trooper picked
// alone goes, walks into the laboratory, and the platoon leaves by the boat it calls: won 22 s
// after the boat.
TEST_F(C2M5Playthrough, TheVolunteerGoesInAndThePlatoonLeavesWonAfterTheBoat) {
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0; }, 400));
  ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 400));
  VNC2M5_STATE* s = Script();
  ASSERT_NE(s, nullptr);
  frameMs = 100;
  ASSERT_TRUE(Until([&] { return (s->dwFlags & VNC2M5_F_DROPSHIP_LANDED) != 0; }, 600));
  MoveTeamFromAbove(NodeAt("SS3"), [&] { return (s->dwFlags & VNC2M5_F_JOINED) != 0; });
  ASSERT_EQ(s->nPhase, VN_C2M5_TO_BASE);
  VNUNIT* dravik = vnUNITMAN_GetUnit(s->adwGroup[0]);
  ASSERT_NE(dravik, nullptr);
  MoveTeamFromAbove(NodeAt("SS4"), [&] { return s->nPhase >= VN_C2M5_KORVALD; }, dravik);
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C2M5_TO_LAB; }, 300)) << "Korvald";
  MoveTeamFromAbove(NodeAt("SS5"), [&] { return s->nPhase >= VN_C2M5_LAB; }, dravik);
  ASSERT_GE(s->nPhase, VN_C2M5_LAB);
  // The second wave comes and falls, or is held off; the self-destruct counts down and fails.
  ASSERT_TRUE(Wait([&] { return (s->dwFlags & VNC2M5_F_SECOND_WAVE) != 0; }, 200));
  ASSERT_TRUE(Wait([&] { return s->nPhase == VN_C2M5_COUNTDOWN; }, 300));
  ASSERT_TRUE(Wait([&] { return s->nPhase == VN_C2M5_PICK; }, 300));
  // Dravik and a trooper picked together name the trooper; the trooper alone confirms him.
  VNUNIT* trooper = nullptr;
  for (VNUNIT* unit : Team())
    if (unit != Team().front() && unit->dwId != s->adwGroup[0]) trooper = unit;
  ASSERT_NE(trooper, nullptr);
  for (int32_t pick = 0; pick < 6 && s->nPhase == VN_C2M5_PICK; ++pick) {
    ClickSoldier(dravik, false);
    ClickSoldier(trooper, true);
    Until([&] { return s->nPhase != VN_C2M5_PICK; }, 20);
  }
  ASSERT_EQ(s->nPhase, VN_C2M5_CONFIRM);
  EXPECT_EQ(s->dwCandidate, trooper->dwId);
  for (int32_t pick = 0; pick < 6 && s->nPhase == VN_C2M5_CONFIRM; ++pick) {
    ClickSoldier(trooper, false);
    Until([&] { return s->nPhase != VN_C2M5_CONFIRM; }, 20);
  }
  ASSERT_EQ(s->nPhase, VN_C2M5_VOLUNTEER);
  EXPECT_EQ(s->dwVolunteer, trooper->dwId);
  // He walks into the laboratory.
  const SPW_VECTOR lab = NodeAt("SS5");
  for (int32_t order = 0; order < 8 && s->nPhase == VN_C2M5_VOLUNTEER; ++order) {
    ClickSoldier(trooper, false);
    Tap(kMKey);
    SPW_VECTOR clicked{};
    ClickGroundTowards(trooper->vPos, lab, &clicked);
    Until([&] { return s->nPhase != VN_C2M5_VOLUNTEER; }, 150);
  }
  ASSERT_GE(s->nPhase, VN_C2M5_RETRIEVE);
  // The boat, everybody in; the win 22 s after it leaves.
  const SPW_VECTOR zone = NodeAt("RZone");
  VNUNIT* lieutenant = Team().front();
  MoveTeamFromAbove(zone, [&] { return SPW_VecDist(&lieutenant->vPos, &zone) < 30.0f; }, lieutenant);
  for (int32_t call = 0; call < 6 && !(s->dwFlags & VNC2M5_F_BOAT_LANDED); ++call) {
    ClickSoldier(lieutenant, false);
    CtrlTap(kRKey);
    Until([&] { return (s->dwFlags & VNC2M5_F_BOAT_LANDED) != 0; }, 100);
  }
  ASSERT_TRUE(s->dwFlags & VNC2M5_F_BOAT_LANDED) << "Ctrl+R called no boat";
  MoveTeamFromAbove(zone, [&] { return s->nPhase == VN_C2M5_LEAVING; });
  ASSERT_EQ(s->nPhase, VN_C2M5_LEAVING) << "soldiers left on the field";
  // Frames of a tenth of a second until the mission ends: the win comes 22 s after the boat.
  int32_t frames = 0;
  ASSERT_TRUE(Until(
      [&] {
        ++frames;
        return vnMISSCONT_IsRunning() == 0;
      },
      400));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
  EXPECT_GE(frames, 220);
  EXPECT_LE(frames, 260);
}

}  // namespace

}  // namespace VN_UNITY_ID
