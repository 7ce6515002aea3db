// The drill course, C1M1A, played from the program's start with its script, by the player's
// mouse and keys only: the cadet is clicked, sent on with "M" and a click on the ground, frozen
// with "S" and switched to the setting each code word names with "V", "X" and "Z". What the
// instructor says is read back from the HUD's line ("L<n>" in the demo's locale) and the
// mission's result from the controller.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>

#include "frontend/debrief.h"
#include "frontend/ingame.h"
#include "frontend/screens.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/scripts/c1m1a.h"
#include "shell/locale.h"
#include "tests/missions/playthrough.h"
#include "tools/mkcontent/c1m1a.h"
#include "world/fobj/poptarget.h"

namespace {

using namespace vnscenario;

constexpr int32_t kHudTop = 370;  // the HUD's panel lies below

class C1M1APlaythrough : public Playthrough {
 protected:
  void BeforeStart() override {
    commandLine = "";
    drawn = false;
  }

  static VNC1M1A_STATE* Script() {
    SGE_TASK* task = vnMISSCONT_GetMissionTask();
    return task && task->nTypeId == VNTT_C1M1A ? SGE_TaskData<VNC1M1A_STATE>(task) : nullptr;
  }
  static VNUNIT* Cadet() {
    const VNC1M1A_STATE* s = Script();
    return s && s->dwCadet ? vnUNITMAN_GetUnit(s->dwCadet) : nullptr;
  }
  // The number of the script's locale line the HUD shows, 0 when it shows none of them.
  static int32_t DrillLine() {
    return HudLineNumber(VNC1M1A_LINE_PHASE, VNC1M1A_LINE_PHASE + VN_C1M1A_FINAL);
  }
  // The HUD's lines in the order they showed, recorded at every frame of Until.
  void Record() {
    const int32_t line = DrillLine();
    if (line && (lines.empty() || lines.back() != line)) lines.push_back(line);
  }
  void Watch() override { Record(); }
  bool Phase(int32_t phase, int32_t most) {
    return Until([&] { return Script() && Script()->nPhase == phase; }, most);
  }
  static SPW_VECTOR Node(const char* name) {
    const BSTAR_Node* node = BSTAR_FindNodeByName(BSTAR_CurrentNetwork, name);
    EXPECT_NE(node, nullptr) << "no node " << name;
    return node ? node->vCentre : SPW_VECTOR{};
  }
  // The centre of a cell of the course.
  static SPW_VECTOR Cell(int32_t col, int32_t row) {
    const VNMKCONTENT_COURSE& c = VNMKCONTENT_DRILL_COURSE;
    return {c.x + (static_cast<float>(col) + 0.5f) * c.cell,
            c.y + (static_cast<float>(row) + 0.5f) * c.cell, 0.0f};
  }
  static bool InRegion(const VNUNIT* unit, const char* name) {
    return unit && unit->pMove && unit->pMove->pRegion &&
           std::strcmp(unit->pMove->pRegion->szName, name) == 0;
  }
  static bool Near(const VNUNIT* unit, const SPW_VECTOR& p, float reach) {
    return unit && std::hypot(unit->vPos.x - p.x, unit->vPos.y - p.y) < reach;
  }
  // Space brings the view to the cadet: out of a free view, then from group to group.
  void ViewCadet() {
    for (int32_t press = 0; press < 4; ++press) {
      Pixel seen{};
      if (OnScreen(Cadet()->vPos, &seen) && seen.y > 100 && seen.y < kHudTop && seen.x > 100 &&
          seen.x < 540)
        return;
      Tap(kSpaceKey);
      Frames(20);
    }
  }
  // The cadet alone selected: a click on him.
  void SelectCadet() {
    drawn = true;
    Pixel at{};
    VNUNIT* cadet = Cadet();
    ASSERT_NE(cadet, nullptr);
    ViewCadet();
    ASSERT_TRUE(Hover(cadet, &at)) << "the cadet is not to be found on screen";
    Buttons(KOINPUT_MOUSE_LEFT);
    Buttons(0);
    drawn = false;
  }
  // The way from the point towards the goal as it runs on screen: its angle from straight up,
  // positive to the right; none while the point is behind the view.
  static std::optional<float> ScreenHeading(const SPW_VECTOR& from, const SPW_VECTOR& goal) {
    const float dx = goal.x - from.x, dy = goal.y - from.y;
    const float len = std::hypot(dx, dy);
    if (len < 1e-3f) return 0.0f;
    Pixel a{-1, -1}, b{-1, -1};
    OnScreen(from, &a);
    OnScreen({from.x + dx / len * 4.0f, from.y + dy / len * 4.0f, from.z}, &b);
    if (a.x == -1 && a.y == -1) return std::nullopt;
    return std::atan2(static_cast<float>(b.x - a.x), static_cast<float>(a.y - b.y));
  }
  // The right button held and the mouse drawn sideways turns the view about the cadet until the
  // way to the goal runs up the screen.
  void FaceTowards(const SPW_VECTOR& goal) {
    for (int32_t i = 0; i < 30 && !HasFatalFailure(); ++i) {
      const std::optional<float> heading = ScreenHeading(Cadet()->vPos, goal);
      if (heading && std::fabs(*heading) < 0.3f) return;
      const int32_t step = !heading ? 60 : *heading > 0 ? 30 : -30;
      const Pixel mid{320, 200};
      MoveTo(mid);
      Buttons(KOINPUT_MOUSE_RIGHT);
      MoveTo({mid.x + step, mid.y});
      Buttons(0);
    }
  }
  // A click on the reachable ground as far along the way from the cadet to the point as the view
  // shows above the HUD's panel.
  bool ClickTowards(const SPW_VECTOR& goal) {
    VNUI_DATA* ui = vnUI_Get();
    if (!ui) return false;
    const SPW_VECTOR from = Cadet()->vPos;
    for (float t = 1.0f; t > 0.05f; t -= 0.05f) {
      const SPW_VECTOR p{from.x + (goal.x - from.x) * t, from.y + (goal.y - from.y) * t, from.z};
      Pixel at{};
      if (!OnScreen(p, &at) || at.y > kHudTop) continue;
      MoveTo(at);
      if (ui->iHoverGround != VNUI_GROUND_REACHABLE || ui->pHoverUnit) continue;
      Buttons(KOINPUT_MOUSE_LEFT);
      Buttons(0);
      return true;
    }
    return false;
  }
  // The view turned towards the point, "M" and a click on the way there; again whenever the
  // cadet stands, until he has arrived.
  template <typename Arrived>
  void WalkUntil(const SPW_VECTOR& goal, Arrived arrived, int32_t most = 1500) {
    if (HasFatalFailure() || arrived()) return;
    int32_t frames = 0;
    const auto aim = [&] {
      ASSERT_LT(frames, most) << "the cadet did not come to (" << goal.x << ", " << goal.y << ")";
      drawn = true;
      ViewCadet();
      FaceTowards(goal);
    };
    // On until he stands or is there.
    const auto walk = [&] {
      int32_t walked = 0;
      Until([&] { return arrived() || (++walked > 15 && Stopped()); }, most);
      frames += walked + 10;
      return arrived();
    };
    // A leg spends more than ten frames of the budget: `most` legs outlast it.
    const bool there = Playthrough::WalkTo(aim, [&] { return ClickTowards(goal); }, walk, most);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(there) << "no ground on the way to (" << goal.x << ", " << goal.y << ") in view";
  }
  // Into the named region, or near the point.
  void WalkTo(const char* region) {
    WalkUntil(Node(region), [&] { return InRegion(Cadet(), region); });
  }
  void WalkTo(const SPW_VECTOR& goal) {
    WalkUntil(goal, [&] { return Near(Cadet(), goal, 6.0f); });
  }
  static bool Stopped() {
    const VNUNIT* cadet = Cadet();
    if (!cadet || !cadet->pMove) return true;
    const SPW_VECTOR& v = cadet->pMove->vVel;
    return v.x * v.x + v.y * v.y < 0.01f;
  }
  // Waits for the HUD's line.
  bool Line(int32_t line, int32_t most) {
    return Until([&] { return DrillLine() == line; }, most);
  }
  void Press(int32_t key) {
    Tap(key);
    Record();
  }
  // Into the mission, through the opening flight and the introduction, the cadet alone
  // selected and walking.
  void ThroughTheIntroduction() {
    ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0 && !vnMAIN_IsPaused(); }, 300));
    ASSERT_NE(Script(), nullptr) << "the drill course's script did not start";
    ASSERT_TRUE(Phase(VN_C1M1A_WALK, 2000)) << "the introduction did not end";
    // The bars gone, Space brings the view to the cadet whom the instructor picked.
    Frames(60);
    Tap(kSpaceKey);
    Frames(30);
    SelectCadet();
  }
  // The first station, then the first freeze station: the order to freeze.
  void ToTheFirstFreeze() {
    WalkTo("SS2");
    ASSERT_TRUE(Line(VNC1M1A_LINE_PHASE + VN_C1M1A_WALK, 1000)) << "no line after the station";
    WalkTo("SS4");
    ASSERT_TRUE(Line(VNC1M1A_LINE_FREEZE[0], 500));
  }
  // The first freeze met with S, then the stealth drill with V.
  void MeetTheStealthDrill() {
    ToTheFirstFreeze();
    if (HasFatalFailure()) return;
    Press(kFreezeKey);
    ASSERT_TRUE(Line(VNC1M1A_LINE_PHASE + VN_C1M1A_STEALTH, 1500)) << "no stealth word";
    Press(kStealthKey);
    ASSERT_TRUE(Until([] { return Script()->dwObjectives & VNC1M1A_OBJ_STEALTH; }, 600));
  }
  // The first two drills met, on to the third freeze station: its order.
  void ToTheThirdFreeze() {
    MeetTheStealthDrill();
    if (HasFatalFailure()) return;
    WalkTo(Cell(15, 9));
    WalkTo("SS5");
    ASSERT_TRUE(Line(VNC1M1A_LINE_FREEZE[1], 500));
    Press(kFreezeKey);
    ASSERT_TRUE(Line(VNC1M1A_LINE_PHASE + VN_C1M1A_AGGRESSIVE, 1500)) << "no aggressive word";
    Press(kAggressiveKey);
    ASSERT_TRUE(Until([] { return Script()->dwObjectives & VNC1M1A_OBJ_AGGRESSIVE; }, 600));
    WalkTo(Cell(15, 1));
    WalkTo(Cell(3, 1));
    WalkTo("SS7");
    ASSERT_TRUE(Line(VNC1M1A_LINE_FREEZE[2], 500));
  }
  // The third freeze met, berserk, the worker bug killed and the last station: the course won.
  void BerserkToTheWin() {
    Press(kFreezeKey);
    ASSERT_TRUE(Line(VNC1M1A_LINE_PHASE + VN_C1M1A_BERSERK, 1500)) << "no berserk word";
    Press(kBerserkKey);
    ASSERT_TRUE(Until([] { return Script()->dwObjectives & VNC1M1A_OBJ_BERSERK; }, 600));
    WalkTo(Cell(3, 5));
    ASSERT_TRUE(Line(VNC1M1A_LINE_PHASE + VN_C1M1A_FINAL, 2000)) << "the worker bug lives";
    WalkTo("SS8");
    ASSERT_TRUE(Until([] { return vnMISSCONT_State().bResultTaken != 0; }, 1500));
    ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetTask() == nullptr; }, 600));
  }
  // The debriefing, once the won course comes back to the mission screen's debriefing page.
  VNDEBRIEF_DATA* Debriefing() {
    SGE_TASK* page = nullptr;
    FramesUntil([&] {
      SGE_TASK* screen = FrontEndScreen(VNTT_FE_MISSION);
      const VNFE_HUB* hub = screen ? &SGE_TaskData<VNFE_SCREEN>(screen)->hub : nullptr;
      page = hub && hub->apPage[0] && hub->apPage[0]->nTypeId == VNTT_FE_DEBRIEFING ? hub->apPage[0] : nullptr;
      return page != nullptr;
    }, 600);
    return page ? SGE_TaskData<VNDEBRIEF_DATA>(page) : nullptr;
  }
  // The pop-up targets of the type that stand raised.
  static int32_t Raised(int32_t type) {
    int32_t n = 0;
    const VNUNITMAN* manager = vnUNITMAN_Get();
    for (VNPLAYER* player : SGE_ListRecords<VNPLAYER>(const_cast<SGE_DLLNODE*>(&manager->players)))
      for (VNUNIT* unit : SGE_ListRecords<VNUNIT>(&player->units))
        if (unit->nType == type && unit->pController)
          n += SGE_TaskData<VNPOPTARGET>(unit->pController)->bUp ? 1 : 0;
    return n;
  }
  // The mission-failed panel's retry, clicked.
  void Retry() { ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY); }

  std::vector<int32_t> lines;
};

// The opening flight lasts its two legs, 14 s: the instructor's welcome, said a second in,
// ends it, and his head and subtitle show through it at full strength.
TEST_F(C1M1APlaythrough, TheWelcomeHoldsTheHeadAndSubtitleThroughTheWholeOpeningFlight) {
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0 && !vnMAIN_IsPaused(); }, 300));
  ASSERT_NE(Script(), nullptr);
  ASSERT_TRUE(Phase(VN_C1M1A_INTRO, 100));
  frameMs = 100;
  int32_t frames = 0, shown = 0;
  ASSERT_TRUE(Until([&] {
    ++frames;
    SGE_TASK* talk = vnMISSCONT_GetTalkingHeadTask();
    const auto* head = talk ? SGE_TaskData<VNTALKHEAD_STATE>(talk) : nullptr;
    if (head && head->bPlaying && head->fSlide == 1.0f && head->nText == C1M1A_Dialogue_SS1[0].nText &&
        head->pDialogue == C1M1A_Dialogue_SS1)
      ++shown;
    return Script()->nPhase == VN_C1M1A_WALK;
  }, 300)) << "the flight never ended";
  EXPECT_GE(frames, 140) << "the flight lasted " << frames / 10.0f << " s of its 14";
  EXPECT_GE(shown, 110) << "the head and subtitle showed " << shown / 10.0f << " s";
}

// Every drill met: the instructor's lines in order, then the result. The cadet, aggressive and
// not yet berserk, first walks at the worker let out of its cage and kills it: a warning, and
// the course starts again before the third freeze with a new worker, which he kills berserk.
// Both kills are his in the debriefing.
TEST_F(C1M1APlaythrough, EveryDrillMetWinsTheCourseAndAWorkerKilledTooEarlyCountsInTheDebriefing) {
  ThroughTheIntroduction();
  if (HasFatalFailure()) return;
  ToTheThirdFreeze();
  if (HasFatalFailure()) return;
  Press(kFreezeKey);
  ASSERT_TRUE(Line(VNC1M1A_LINE_PHASE + VN_C1M1A_BERSERK, 1500)) << "no berserk word";
  const uint32_t first = Script()->dwWorker;
  WalkTo(Cell(3, 5));
  ASSERT_TRUE(Until([&] { return vnUNIT_IsDead(first) != 0; }, 600)) << "the first worker lives";
  ASSERT_TRUE(Phase(VN_C1M1A_RESTART3, 1500)) << "no restart before the third freeze";
  EXPECT_EQ(Script()->nWarnings, 1);
  EXPECT_NE(Script()->dwWorker, first) << "no new worker";
  WalkTo("SS7");
  ASSERT_TRUE(Line(VNC1M1A_LINE_FREEZE[2], 500));
  int32_t cadetSlot = VNPLATOON_FIRST_FIELDED;
  while (cadetSlot < VNPLATOON_SLOTS && Fielded(cadetSlot) != Cadet()) ++cadetSlot;
  ASSERT_LT(cadetSlot, VNPLATOON_SLOTS) << "the cadet is in no slot of the strike team";
  BerserkToTheWin();
  if (HasFatalFailure()) return;
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
  // Past "NoLook" without a look round the start line shows again; the restart shows it too.
  const std::vector<int32_t> expected{611, 612, 611, 613, 614, 615, 616, 617, 618, 611, 617, 618, 619};
  EXPECT_EQ(lines, expected);
  const VNDEBRIEF_DATA* d = Debriefing();
  ASSERT_NE(d, nullptr) << "no debriefing after the won course";
  EXPECT_EQ(d->results.aKills[cadetSlot - VNPLATOON_FIRST_FIELDED].anWords[VNDEBRIEF_KILLS_WORD], 2);
}

// Out of stealth after the praise and before the next station: the red targets rise and two
// seconds on the first warning comes; once it has been said the drill starts again before the
// first freeze station, the targets down.
TEST_F(C1M1APlaythrough, LeavingStealthEarlyWarnsAndRestartsBeforeTheFirstFreeze) {
  ThroughTheIntroduction();
  if (HasFatalFailure()) return;
  MeetTheStealthDrill();
  if (HasFatalFailure()) return;
  ASSERT_EQ(Raised(VN_UNIT_TYPE_PE_POPTARGET_RED), 0);
  Press(kNormalKey);
  ASSERT_TRUE(Until([] { return Raised(VN_UNIT_TYPE_PE_POPTARGET_RED) == 2; }, 100))
      << "the red targets stayed down";
  EXPECT_EQ(Script()->nWarnings, 0) << "a warning before two seconds were out";
  ASSERT_TRUE(Until([] { return Script()->nWarnings == 1; }, 150)) << "no warning";
  EXPECT_EQ(Script()->nPhase, VN_C1M1A_WARNING);
  ASSERT_TRUE(Phase(VN_C1M1A_RESTART1, 1000)) << "the drill did not start again";
  EXPECT_TRUE(Near(Cadet(), {330.0f, 279.7f, 0.0f}, 1.0f)) << "the cadet is not back on the course";
  EXPECT_EQ(DrillLine(), VNC1M1A_LINE_START);
  Frames(60);
  EXPECT_EQ(Raised(VN_UNIT_TYPE_PE_POPTARGET_RED), 0) << "the red targets stayed up";
}

// A cadet who walks into the first freeze station and stands there has frozen, S or not: the
// stealth word comes. Never taking the stealth stance, he is warned once its time is out, and
// each warning restarts the drill before the first freeze; the third loses the course. The retry
// restarts it with no warnings given.
TEST_F(C1M1APlaythrough, StandingAtTheFreezeMeetsItAndThreeMissedStancesLoseAndTheRetryForgetsThem) {
  ThroughTheIntroduction();
  if (HasFatalFailure()) return;
  WalkTo("SS2");
  ASSERT_TRUE(Line(VNC1M1A_LINE_PHASE + VN_C1M1A_WALK, 1000)) << "no line after the station";
  for (int32_t warning = 1; warning <= 3 && !HasFatalFailure(); ++warning) {
    WalkTo("SS4");
    ASSERT_TRUE(Until([] { return Script()->dwSteps & SGF_C1M1A_FREEZE_LIVE; }, 300));
    ASSERT_TRUE(Line(VNC1M1A_LINE_PHASE + VN_C1M1A_STEALTH, 1000))
        << "standing did not meet the freeze " << warning;
    EXPECT_TRUE(Stopped()) << "he was not standing";
    ASSERT_TRUE(Until([&] { return Script()->nWarnings == warning; }, 1000))
        << "no warning " << warning;
    EXPECT_EQ(Script()->nFailedPhase, VN_C1M1A_STEALTH);
    if (warning < 3) {
      ASSERT_TRUE(Phase(VN_C1M1A_RESTART1, 1000)) << "no restart";
    }
  }
  if (HasFatalFailure()) return;
  EXPECT_EQ(Script()->nPhase, VN_C1M1A_ENDED);
  ASSERT_TRUE(Until([] { return vnMISSCONT_State().bResultTaken != 0; }, 1000)) << "no result";
  SGE_TASK* panel = nullptr;
  ASSERT_TRUE(FramesUntil([&] { return (panel = MissionPanel(VNTT_MISSION_FAILED)) != nullptr; }, 200))
      << "no mission-failed panel";
  Frames(20);
  Retry();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetPlayState() == 1; }, 300)) << "no retry";
  ASSERT_TRUE(Phase(VN_C1M1A_RESTART1, 300));
  EXPECT_EQ(Script()->nWarnings, 0);
  EXPECT_EQ(DrillLine(), VNC1M1A_LINE_START);
}

// The course's data short of its first station, its instructor and its bug cage: each lookup
// says what it missed, and the course still opens.
class C1M1APlaythroughBadData : public C1M1APlaythrough {
 protected:
  void BeforeStart() override {
    C1M1APlaythrough::BeforeStart();
    const std::string net = dir.file("missions/C1M1A/bstarnetwork.txt");
    std::string text = vntest::readFile(net);
    const size_t at = text.find(" SS1\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 4, " XS1");
    std::ofstream(net, std::ios::binary) << text;
    std::ofstream(dir.file(VNMKCONTENT_DRILL_KASDEN_FILE)) << "Label=Somebody\n";
    fs::remove(dir.file("EXPORT/Pows/c1m1_bugcage.pdo"));
  }
  vntest::TraceCapture traces;
};

TEST_F(C1M1APlaythroughBadData, AMissingStationInstructorOrCageIsTracedAndTheCourseOpens) {
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0 && !vnMAIN_IsPaused(); }, 300));
  ASSERT_NE(Script(), nullptr);
  ASSERT_TRUE(Phase(VN_C1M1A_WALK, 2000)) << "the introduction did not end";
  EXPECT_TRUE(traces.contains("C1M1A: no node \"SS1\""));
  EXPECT_TRUE(traces.contains("C1M1A: no character \"Kasden\""));
  EXPECT_TRUE(traces.contains("C1M1A: no bug cage"));
  EXPECT_EQ(Script()->anIcons[VNC1M1A_ICON_SS1], -1) << "an icon at no station";
  EXPECT_NE(Cadet(), nullptr);
}

}  // namespace
