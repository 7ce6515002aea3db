// The squad drill, C1M1D, played with its script from the program's start on the demo tree with
// its own platoon, by keys and the mouse only: "1" and "2" select the squads, F1, F3 and F4 give
// the formations, clicks pick the demolition party out, "M" and a click send it into the marked
// area and Alt+7 gives it its group. The instructor's orders are read back from the HUD's line and
// the result from the controller.
#include <cmath>
#include <set>

#include "missions/control/controller/gamescreen.h"
#include "missions/scripts/c1m1d.h"
#include "missions/scripts/frame.h"
#include "tests/missions/playthrough.h"
#include "tools/mkcontent/c1m1d.h"
#include "tools/mkcontent/platoon.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

constexpr int32_t kDigit1 = 2;  // scan codes: "1" to "9" run on from here, F1 to F8 likewise
constexpr int32_t kF1 = 59;
constexpr int32_t kAltKey = KOINPUT_KEY_LALT;
constexpr int32_t kHudTop = 370;  // the HUD's panel lies below
// Formations by their keys: F1 arrow head, F3 extended line, F4 spearhead.
constexpr int32_t kArrowHead = 0, kExtendedLine = 2, kSpearHead = 3;

class C1M1DPlaythrough : public Playthrough {
 protected:
  // The mission's own platoon in play, as scripts/run-game puts it: Continue plays it.
  void BeforeStart() override {
    commandLine = "";
    fs::copy_file(dir.file(vnMKCONTENT_MissionPlatoonFile(VNMKCONTENT_SQUAD_MISSION)),
                  dir.file(VNFRONTEND_INPLAY_PLATOON), fs::copy_options::overwrite_existing);
  }
  static VNC1M1D_STATE* Script() {
    SGE_TASK* task = vnMISSCONT_GetMissionTask();
    return task && task->nTypeId == VNTT_C1M1D ? SGE_TaskData<VNC1M1D_STATE>(task) : nullptr;
  }
  void Watch() override {
    if (const int32_t line = HudLineNumber(VNC1M1D_LINE_ORDER + 1, VNC1M1D_LINE_ORDER + 10))
      lines.insert(line);
  }
  // In play with the script, the clock at a tenth of a second a frame, the introduction over.
  void Landed() {
    ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0 && !vnMAIN_IsPaused(); }, 400));
    ASSERT_NE(Script(), nullptr) << "the squad drill's script did not start";
    frameMs = 100;
    ASSERT_TRUE(Until([] { return Script()->nPhase == VN_C1M1D_SELECT_SQUAD1; }, 600))
        << "the introduction did not end";
  }
  // Until the phase's order has been given (its line may still be said).
  void Ordered(int32_t phase, uint32_t order) {
    ASSERT_TRUE(Until([&] { return Script()->nPhase == phase && vnMISSION_Done(Script(), order); }, 400))
        << "no order in phase " << phase;
  }
  void Phase(int32_t phase) {
    ASSERT_TRUE(Until([&] { return Script()->nPhase == phase; }, 400)) << "not on to phase " << phase;
  }
  void Digit(int32_t n) { Tap(kDigit1 + n - 1); }
  void Formation(int32_t k) { Tap(kF1 + k); }
  void AltDigit(int32_t n) {
    PLAT_InputInjectKey(kAltKey, true);
    Digit(n);
    PLAT_InputInjectKey(kAltKey, false);
    Frame();
  }
  // Space brings the view from group to group, the keypad's minus draws it back, until the
  // soldier shows above the HUD.
  void View(const VNUNIT* unit) {
    for (int32_t press = 0; press < 8; ++press) {
      Pixel seen{};
      if (OnScreen(unit->vPos, &seen) && seen.y > 60 && seen.y < kHudTop - 20 && seen.x > 60 &&
          seen.x < 580)
        return;
      Tap(press % 2 ? kZoomOutKey : kSpaceKey);
      Frames(10);

    }
  }
  // A click on the soldier, with Ctrl to add him to the selection.
  void Click(const VNUNIT* unit, bool add) {
    Pixel at{};
    ASSERT_TRUE(Hover(unit, &at)) << "soldier " << unit->dwId << " not to be found on screen";
    if (add) PLAT_InputInjectKey(kCtrlKey, true);
    Buttons(KOINPUT_MOUSE_LEFT);
    Buttons(0);
    if (add) PLAT_InputInjectKey(kCtrlKey, false);
  }
  bool AllShown(const std::vector<VNUNIT*>& units) {
    for (const VNUNIT* unit : units) {
      Pixel seen{};
      if (!OnScreen(unit->vPos, &seen) || seen.y < 40 || seen.y > kHudTop - 20 || seen.x < 40 ||
          seen.x > 600)
        return false;
    }
    return true;
  }
  std::vector<VNUNIT*> Party() const {
    std::vector<VNUNIT*> out;
    for (uint32_t id : Script()->adwParty)
      if (VNUNIT* unit = vnUNITMAN_GetUnit(id)) out.push_back(unit);
    return out;
  }
  // The party picked out by clicks, then "M" and a click in the marked area, until it stands
  // there.
  void PartyIntoTheArea() {
    const std::vector<VNUNIT*> party = Party();
    ASSERT_EQ(party.size(), 3u) << "the platoon gives no party of three";
    const SPW_VECTOR area{(VNC1M1D_AREA_X0 + VNC1M1D_AREA_X1) / 2,
                          (VNC1M1D_AREA_Y0 + VNC1M1D_AREA_Y1) / 2, 0.0f};
    for (int32_t order = 0; order < 4 && Script()->nPhase == VN_C1M1D_PARTY_AREA; ++order) {
      drawn = true;
      // The view drawn back until it takes the whole party in, then a click on each.
      View(party[0]);
      for (int32_t out = 0; out < 4 && !AllShown(party); ++out) Tap(kZoomOutKey), Frames(10);
      for (size_t k = 0; k < party.size() && !HasFatalFailure(); ++k) Click(party[k], k > 0);
      if (HasFatalFailure()) return;
      Tap(kMKey);
      SPW_VECTOR clicked{};
      ClickGroundTowards(party[0]->vPos, {area.x, area.y, party[0]->vPos.z}, &clicked);
      drawn = false;
      Until([&] { return Script()->nPhase != VN_C1M1D_PARTY_AREA; }, 200);
    }
    ASSERT_EQ(Script()->nPhase, VN_C1M1D_PARTY_GROUP) << "the party did not reach the area";
  }

  std::set<int32_t> lines;
};

TEST_F(C1M1DPlaythrough, TheEightOrdersMetPassTheDrill) {
  Landed();
  if (HasFatalFailure()) return;
  VNC1M1D_STATE* s = Script();
  Ordered(VN_C1M1D_SELECT_SQUAD1, SGF_C1M1D_SELECT_SQUAD1);
  Digit(1);
  Ordered(VN_C1M1D_SQUAD1_SPEARHEAD, SGF_C1M1D_SQUAD1_SPEARHEAD);
  // The formation while its order is still said: it counts.
  EXPECT_FALSE(s->dwSteps & SGF_C1M1D_ORDER_LIVE);
  Formation(kSpearHead);
  Ordered(VN_C1M1D_SELECT_SQUAD2, SGF_C1M1D_SELECT_SQUAD2);
  Digit(2);
  Ordered(VN_C1M1D_SQUAD2_ARROWHEAD, SGF_C1M1D_SQUAD2_ARROWHEAD);
  Formation(kArrowHead);
  // The formation keys while the squads still walk into their last ones.
  Ordered(VN_C1M1D_SWAP, SGF_C1M1D_SWAP);
  Digit(1);
  Formation(kArrowHead);
  Digit(2);
  Formation(kSpearHead);
  Ordered(VN_C1M1D_PARTY_AREA, SGF_C1M1D_PARTY_AREA);
  PartyIntoTheArea();
  if (HasFatalFailure()) return;
  Ordered(VN_C1M1D_PARTY_GROUP, SGF_C1M1D_PARTY_GROUP);
  AltDigit(7);
  Ordered(VN_C1M1D_GROUP_LINE, SGF_C1M1D_GROUP_LINE);
  Formation(kExtendedLine);
  ASSERT_TRUE(Until([&] { return vnMISSION_Done(s, SGF_C1M1D_PASSED); }, 200));
  EXPECT_EQ(s->nWarnings, 0);
  ASSERT_TRUE(Until([] { return vnMISSCONT_IsRunning() == 0; }, 400));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
  for (int32_t phase : {2, 3, 4, 5, 6, 8, 9, 10})
    EXPECT_EQ(lines.count(VNC1M1D_LINE_ORDER + phase), 1u) << "no order line of phase " << phase;
}

// Nothing done: three warnings, and the third's end loses. The panel's retry gives the order
// again with no warnings, and the squad selected then is praised.
TEST_F(C1M1DPlaythrough, ThreeMissedOrdersLoseAndTheRetryGivesTheOrderAgain) {
  Landed();
  if (HasFatalFailure()) return;
  VNC1M1D_STATE* s = Script();
  ASSERT_TRUE(Until([] { return MissionPanel(VNTT_MISSION_FAILED) != nullptr; }, 1200))
      << "three missed orders did not lose";
  EXPECT_EQ(s->nWarnings, 3);
  EXPECT_EQ(s->nPhase, VN_C1M1D_ENDED);
  ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Until([] { return vnMISSCONT_GetPlayState() == 1 && !MissionPanel(VNTT_MISSION_FAILED); }, 200));
  EXPECT_EQ(s->nWarnings, 0);
  EXPECT_EQ(s->nPhase, VN_C1M1D_SELECT_SQUAD1);
  Ordered(VN_C1M1D_SELECT_SQUAD1, SGF_C1M1D_SELECT_SQUAD1);
  Digit(1);
  Phase(VN_C1M1D_SQUAD1_SPEARHEAD);
}

}  // namespace

}  // namespace VN_UNITY_ID
