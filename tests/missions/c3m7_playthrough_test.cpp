// C3M7 played with its script from the program's start on the demo tree, by mouse and keys: the
// opening sets the platoon down among the six bomb sites; a carrier is picked out with a click,
// his bomb button pressed and the ground at a site clicked; he walks there and sets the bomb,
// which the mission takes over and counts at once, and the team walks on. Six sites bombed, the
// team walks through the gate and the mission is won. The time runs out first (the retry gives
// twelve minutes), and a carrier's death leaves too few bombs (the retry brings him back).
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/dobject/dobject.h"
#include "interface/hud/hudtask.h"
#include "interface/input/userinput.h"
#include "interface/tactmap/tactmap.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c3m7.h"
#include "shell/locale.h"
#include "tests/missions/playthrough.h"
#include "tools/mkcontent/c3m7.h"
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

  // The team's walk from above, a leg done once its centre is within a formation's spread of
  // the point clicked: the sites lie close, the hour is short.
  template <typename Pred>
  void Walk(const SPW_VECTOR& goal, Pred met) {
    MoveTeamFromAbove(goal, met, nullptr, kSpread, kLegFrames);
  }
  static constexpr float kSpread = 8.0f;
  static constexpr int32_t kLegFrames = 80;

  // A bomb set at the site by the carrier counts at once; the team walks off all the same.
  void Bomb(int32_t carrier, int32_t button, const SPW_VECTOR& at) {
    VNC3M7_STATE* s = Script();
    const int32_t bombsBefore = s->nBombsInHand;
    ASSERT_TRUE(NovaBombAndClear(Carrier(carrier), button, at, [&] {
      return s->nBombsInHand < bombsBefore || s->nPhase == VN_C3M7_ENDED;
    }, kSpread, kLegFrames));
  }

  std::set<std::string> lines;
};

// The hour runs out: lost with its text, and the retry gives twelve more minutes. A carrier's
// death then leaves four bombs for six sites: lost; the retry brings him back with his two. The
// six sites are bombed, the team walks through the gate and the mission is won.
TEST_F(C3M7Playthrough, TheTimeRunsOutACarrierFallsThenSixSitesAreBombedAndTheTeamLeavesThroughTheGate) {
  Begun();
  if (HasFatalFailure()) return;
  VNC3M7_STATE* s = Script();
  ASSERT_EQ(s->nBombsInHand, 6) << "three carriers of two bombs";
  ASSERT_EQ(s->nSitesLeft, 6);
  EXPECT_NE(s->pGate, nullptr) << "no gate by the retrieval zone";
  ASSERT_TRUE(Until([] { return Script()->pQueen != nullptr; }, 50)) << "the queen was never placed";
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
  const int32_t order[VNC3M7_SITES] = {0, 1, 2, 3, 4, 5};
  for (int32_t k = 0; k < VNC3M7_SITES; ++k) {
    Bomb(k / 2, k % 2, VNC3M7_SITE_AT[order[k]]);
    if (HasFatalFailure()) return;
    EXPECT_EQ(s->nSitesLeft, VNC3M7_SITES - 1 - k);
  }
  ASSERT_EQ(s->nMode, VN_C3M7_MODE_RETRIEVAL);
  // Through the gate, whose effect plays once for each soldier it takes.
  const SPW_VECTOR gate = NodeAt("RZone");
  std::optional<uint32_t> gateShown;  // the effect's animation flags once it shows
  Walk(gate, [&] {
    if (vnMISSCONT_IsRunning() == 0) return true;
    if (const SPW_DOBJECT* fx = s->pGate; fx && fx->pSlots && !(fx->fFlags & SPW_DOBJ_HIDDEN))
      gateShown = fx->pSlots[0].fFlags;
    return Team().empty();
  });
  ASSERT_TRUE(gateShown.has_value()) << "the gate's effect never showed";
  EXPECT_TRUE(*gateShown & SPW_ANIM_ONCE) << "the gate's effect goes round and round";
  ASSERT_TRUE(Until([] { return vnMISSCONT_IsRunning() == 0; }, 300));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
  // The HUD counted the sites down.
  const std::string fiveLeft = std::string(vnLOCALE_GetLine(VNC3M7_LINE_SITES)) + " 5 " +
                               vnLOCALE_GetLine(VNC3M7_LINE_SITES_LEFT);
  for (const std::string& line : {std::string(vnLOCALE_GetLine(VNC3M7_LINE_PLAY)), fiveLeft,
                                  std::string(vnLOCALE_GetLine(VNC3M7_LINE_ONE_LEFT))})
    EXPECT_EQ(lines.count(line), 1u) << "the HUD never showed \"" << line << "\"";
}

}  // namespace

}  // namespace VN_UNITY_ID
