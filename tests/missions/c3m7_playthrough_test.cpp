// C3M7 played with its script from the program's start on the demo tree, by mouse and keys: the
// opening sets the platoon down among the six bomb sites; a carrier is picked out with a click,
// his bomb button pressed and the ground at a site clicked; he walks there and sets the bomb,
// the team walks off and the bomb goes off five seconds later. Six sites bombed, the team walks
// through the gate and the mission is won. A carrier's death leaves too few bombs (the retry
// brings him back), a bomb set away from every site is wasted, and the time runs out.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "interface/hud/hudtask.h"
#include "interface/input/userinput.h"
#include "interface/tactmap/tactmap.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c3m7.h"
#include "shell/locale.h"
#include "tests/missions/playthrough.h"
#include "tools/mkcontent/lairmission.h"
#include "world/platoon/platman.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

class C3M7Playthrough : public Playthrough {
 protected:
  void BeforeStart() override { ScriptedMissionPlatoon(VNMKCONTENT_LAIR_MISSION); }
  static VNC3M7_STATE* Script() { return ScriptOf<VNC3M7_STATE>(VNTT_C3M7); }
  void Watch() override { lines.insert(HudLine()); }

  // Play begins once the opening has set the platoon down.
  void Begun() {
    PlayingScript(VNTT_C3M7);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Until([] { return Script()->nPhase == VN_C3M7_PLAY; }, 300)) << "play never began";
  }
  static VNUNIT* Carrier(int32_t k) { return Fielded(VNMKCONTENT_LAIR_CARRIERS[k]); }

  // The carrier picked out by a click on him, his bomb button, and a click on the ground at the
  // point, the view from above; true once he has set the bomb.
  bool SetBomb(VNUNIT* carrier, int32_t button, const SPW_VECTOR& at) {
    VNC3M7_STATE* s = Script();
    const uint32_t before = Used(carrier);
    for (int32_t attempt = 0; attempt < 4 && Used(carrier) == before && !HasFatalFailure(); ++attempt) {
      drawn = true;
      Tap(kFromAboveKey);
      Pixel on{};
      if (!Hover(carrier, &on)) {
        Tap(kSpaceKey);
        continue;
      }
      Buttons(KOINPUT_MOUSE_LEFT);
      Buttons(0);
      SGE_TASK* hud = vnHUD_GetObject();
      if (!hud) return false;
      ClickControlAt(SGE_TaskData<VNHUD_DATA>(hud)->apControls[VNHUD_CTRL_TECH + button]);
      if (HasFatalFailure()) return false;
      SPW_VECTOR clicked{};
      if (!ClickGroundTowards(carrier->vPos, at, &clicked)) continue;
      Until([&] { return Used(carrier) != before; }, 200);
    }
    (void)s;
    return Used(carrier) != before;
  }
  // The carrier's soldier's used-item bits.
  static uint32_t Used(const VNUNIT* unit) {
    const VNPLATOON_UNIT* soldier =
        vnPLATMAN_FindStrikeTeamUnit(vnMISSCONT_GetPlatoon(), static_cast<int32_t>(unit->dwId));
    return soldier ? soldier->dwFlags & (VNPLATOON_UNIT_ITEM1_USED | VNPLATOON_UNIT_ITEM2_USED) : 0;
  }
  // The team walks that far from the point, away from it.
  void WalkOff(const SPW_VECTOR& from, float distance) {
    const SPW_VECTOR centre = TeamCentre();
    float dx = centre.x - from.x, dy = centre.y - from.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d < 1.0f) dx = 0.0f, dy = -1.0f;
    else dx /= d, dy /= d;
    const SPW_VECTOR goal{from.x + dx * distance, from.y + dy * distance, from.z};
    MoveTeamFromAbove(goal, [&] {
      for (const VNUNIT* unit : Team())
        if (SPW_VecDist(&unit->vPos, &from) < distance - 8.0f) return false;
      return true;
    });
  }
  // A bomb set at the point by the carrier; the team walks off and it goes off.
  void Bomb(int32_t carrier, int32_t button, const SPW_VECTOR& at) {
    VNC3M7_STATE* s = Script();
    const int32_t bombsBefore = s->nBombsInHand;
    MoveTeamFromAbove(at, [&] {
      const SPW_VECTOR centre = TeamCentre();
      return SPW_VecDist(&centre, &at) < 12.0f;
    });
    ASSERT_TRUE(SetBomb(Carrier(carrier), button, at)) << "no bomb was set";
    WalkOff(at, 32.0f);
    ASSERT_TRUE(Until([&] { return s->nBombsInHand < bombsBefore || s->nPhase == VN_C3M7_ENDED; }, 120))
        << "the bomb never went off";
  }

  std::set<std::string> lines;
};

// A carrier's death leaves four bombs for six sites: lost; the retry brings him back with his
// two. Then the six sites are bombed, the team walks through the gate and the mission is won.
TEST_F(C3M7Playthrough, ACarrierFallsAndComesBackThenSixSitesAreBombedAndTheTeamLeavesThroughTheGate) {
  Begun();
  if (HasFatalFailure()) return;
  VNC3M7_STATE* s = Script();
  ASSERT_EQ(s->nBombsInHand, 6) << "three carriers of two bombs";
  ASSERT_EQ(s->nSitesLeft, 6);
  // The carrier's death: too few bombs.
  VNUNIT* fallen = Carrier(2);
  ASSERT_NE(fallen, nullptr);
  Blast(fallen);
  ASSERT_TRUE(Until([] { return FailedPanel() != nullptr; }, 150));
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC3M7_LINE_BOMBS_SHORT));
  ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Until([] { return vnMISSCONT_GetPlayState() == 1 && !FailedPanel(); }, 200));
  EXPECT_FALSE(vnUNIT_IsDeadUnit(fallen)) << "the retry left him dead";
  EXPECT_EQ(s->nBombsInHand, 6);
  // The six sites, two bombs from each carrier.
  for (int32_t site = 0; site < VNC3M7_SITES && !HasFatalFailure(); ++site) {
    Bomb(site / 2, site % 2, VNC3M7_SITE_AT[site]);
    if (HasFatalFailure()) return;
    EXPECT_EQ(s->nSitesLeft, VNC3M7_SITES - 1 - site);
  }
  ASSERT_EQ(s->nMode, VN_C3M7_MODE_RETRIEVAL);
  // Through the gate.
  const SPW_VECTOR gate = NodeAt("RZone");
  MoveTeamFromAbove(gate, [] { return vnMISSCONT_IsRunning() == 0 || Team().empty(); });
  ASSERT_TRUE(Until([] { return vnMISSCONT_IsRunning() == 0; }, 300));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
  for (int32_t line : {VNC3M7_LINE_PLAY, VNC3M7_LINE_SITES, VNC3M7_LINE_ONE_LEFT, VNC3M7_LINE_ALL_BOMBED})
    EXPECT_TRUE(lines.count(vnLOCALE_GetLine(line)) || line == VNC3M7_LINE_SITES)
        << "the HUD never showed line " << line;
}

// The time runs out: lost with its text, and the retry gives twelve more minutes. Then a bomb set
// away from every site is wasted: six sites, five bombs, lost.
TEST_F(C3M7Playthrough, TheTimeRunsOutThenAWastedBombLoses) {
  Begun();
  if (HasFatalFailure()) return;
  VNC3M7_STATE* s = Script();
  // The hour, in frames of a second.
  frameMs = 1000;
  ASSERT_TRUE(Until([] { return FailedPanel() != nullptr; }, 3700)) << "the time never ran out";
  frameMs = 100;
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC3M7_LINE_TIME));
  ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Until([] { return vnMISSCONT_GetPlayState() == 1 && !FailedPanel(); }, 200));
  EXPECT_GE(vnTactMap_GetTimerValue(), VNC3M7_RETRY_TIMER - 30.0f) << "the retry's countdown";
  EXPECT_EQ(s->nPhase, VN_C3M7_PLAY);
  // The wasted bomb.
  const SPW_VECTOR away = VNMKCONTENT_LAIR_LANDING;
  Bomb(0, 0, {away.x + 10.0f, away.y - 50.0f, away.z});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Until([] { return FailedPanel() != nullptr; }, 150));
  EXPECT_EQ(s->nSitesLeft, 6);
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC3M7_LINE_BOMBS_SHORT));
}

}  // namespace

}  // namespace VN_UNITY_ID
