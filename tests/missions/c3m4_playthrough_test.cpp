// C3M4 played with its script from the program's start on the demo tree, by mouse and keys: the
// drop ship sets the platoon down by the plasma bugs, which it kills; Tovar's ship lands his
// team, which takes its posts; the platoon walks up to Tovar, who joins, and takes him into the
// arena, where the consorts fight in rounds of three, three and four until one is left, which
// takes its bug path to the ramp while the platoon keeps clear; Tovar goes there and the camera
// pans: won. On the way Tovar's death loses with his line and the retry brings him back, and the
// victor's death during the pan loses with the consort's line and the retry makes it again where
// it fell.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "missions/control/controller/gamescreen.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c3m4.h"
#include "shell/locale.h"
#include "tests/missions/playthrough.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

class C3M4Playthrough : public Playthrough {
 protected:
  void BeforeStart() override {
    ScriptedMissionPlatoon("C3M4");
    zoomOuts = 6;  // the first order's view takes in the plasma bugs
  }
  static VNC3M4_STATE* Script() { return ScriptOf<VNC3M4_STATE>(VNTT_C3M4); }
  void Watch() override { lines.insert(HudLine()); }
  std::set<std::string> lines;
};

TEST_F(C3M4Playthrough, TovarFollowsTheVictorOfTheConsortBattleToTheRampAndWins) {
  PlayingScript(VNTT_C3M4);
  if (HasFatalFailure()) return;
  VNC3M4_STATE* s = Script();
  EXPECT_EQ(s->nPlasmaBugs, 2);
  EXPECT_EQ(s->nPassengers, 3);
  EXPECT_EQ(s->nConsortHoles, 1);
  ASSERT_TRUE(Until([&] { return (s->dwSteps & SGF_C3M4_DROPSHIP_CLEAR) != 0; }, 600));
  // The plasma bugs.
  for (int32_t order = 0; order < 8 && LiveOfType(VN_UNIT_TYPE_BUG_PLASMA); ++order)
    MoveTeamFromAbove(LiveOfType(VN_UNIT_TYPE_BUG_PLASMA)->vPos,
                      [] { return LiveOfType(VN_UNIT_TYPE_BUG_PLASMA) == nullptr; });
  ASSERT_EQ(LiveOfType(VN_UNIT_TYPE_BUG_PLASMA), nullptr);
  ASSERT_TRUE(Until([&] { return (s->dwSteps & SGF_C3M4_SS2_DIALOGUE) != 0; }, 300));
  // Tovar's ship lands his team, which takes its posts.
  ASSERT_TRUE(Until([&] { return (s->dwSteps & SGF_C3M4_DISEMBARK_ORDERS) != 0; }, 900));
  EXPECT_NE(s->adwHeld[VNC3M4_REPAIR][0], 0u) << "the engineer at the repair post";
  EXPECT_NE(s->adwHeld[VNC3M4_BOUNCE][0], 0u) << "the light suit at a bounce post";
  EXPECT_NE(s->adwHeld[VNC3M4_PATROL][0], 0u) << "the trooper on patrol";
  // The platoon walks up to Tovar at "SS5": he wakes and joins.
  MoveTeamFromAbove(NodeAt("SS5"), [&] { return (s->dwSteps & SGF_C3M4_SS5_DIALOGUE) != 0; });
  ASSERT_TRUE(s->dwSteps & SGF_C3M4_SS5_DIALOGUE);
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C3M4_ARENA; }, 300));
  // Tovar falls: lost with his line, and the retry brings him back.
  const uint32_t tovar = s->dwTovar;
  Blast(vnUNITMAN_GetUnit(tovar));
  LostAndRetried(VNC3M4_LINE_TOVAR_KILLED);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(vnUNIT_IsDead(tovar)) << "the retry left him dead";
  EXPECT_EQ(s->nPhase, VN_C3M4_ARENA);
  // Into the arena with Tovar: the battle begins.
  MoveTeamFromAbove(NodeAt("SS3"), [&] { return (s->dwSteps & SGF_C3M4_SS3_DIALOGUE) != 0; },
                    vnUNITMAN_GetUnit(tovar));
  ASSERT_TRUE(s->dwSteps & SGF_C3M4_BATTLE_BEGUN);
  // The fighters fall one by one until one consort is left: each death brings the fight up to
  // the next round's number.
  std::vector<int32_t> rounds = {s->nFighting};
  for (int32_t kill = 0; kill < 20 && !(s->dwSteps & SGF_C3M4_CONSORT_TO_RAMP); ++kill) {
    VNUNIT* fighter = s->nFighting > 0 ? vnUNITMAN_GetUnit(s->adwFighting[0])
                                       : LiveOfType(VN_UNIT_TYPE_BUG_CONSORT);
    ASSERT_NE(fighter, nullptr);
    const uint32_t id = fighter->dwId;
    Blast(fighter);
    Until([&] { return vnUNIT_IsDead(id) && s->nConsorts >= 0; }, 20);
    Until([] { return false; }, 2);
    rounds.push_back(s->nFighting);
  }
  ASSERT_TRUE(s->dwSteps & SGF_C3M4_CONSORT_TO_RAMP);
  ASSERT_GE(rounds.size(), 3u);
  EXPECT_EQ(rounds[0], 3) << "the first round";
  EXPECT_EQ(rounds[1], 3) << "the second round";
  EXPECT_EQ(rounds[2], 4) << "the third round";
  // The platoon falls back to the landing, out of the victor's way, while it goes on to the ramp.
  const SPW_VECTOR zone = NodeAt("RZone");
  const SPW_VECTOR back{zone.x - 40.0f, zone.y + 24.0f, zone.z};
  MoveTeamFromAbove(back, [&] {
    const SPW_VECTOR c = TeamCentre();
    return std::hypot(c.x - back.x, c.y - back.y) < 12.0f;
  });
  ASSERT_TRUE(Until([&] { return (s->dwSteps & SGF_C3M4_CONSORT_AT_RAMP) != 0; }, 300));
  // Tovar to the ramp with the platoon about him: the camera pans. The view is drawn back: in
  // the one the battle left, the pointer found no ground beyond a few steps towards the ramp.
  zoomOuts = 2;
  MoveTeamFromAbove(NodeAt("PE_0"), [&] { return (s->dwSteps & SGF_C3M4_SS4_DIALOGUE) != 0; },
                    vnUNITMAN_GetUnit(tovar));
  ASSERT_TRUE(s->dwSteps & SGF_C3M4_SS4_DIALOGUE);
  ASSERT_TRUE(Until([&] { return (s->dwSteps & SGF_C3M4_CAMERA_PAN) != 0; }, 300));
  // The victor falls during the pan: lost with the consort's line; the retry makes it again where
  // it fell, and the pan goes on to the win.
  VNUNIT* victor = vnUNITMAN_GetUnit(s->dwVictor);
  ASSERT_NE(victor, nullptr);
  const uint32_t first = victor->dwId;
  const SPW_VECTOR fell = victor->vPos;
  Blast(victor);
  LostAndRetried(VNC3M4_LINE_CONSORT_KILLED);
  if (HasFatalFailure()) return;
  victor = vnUNITMAN_GetUnit(s->dwVictor);
  ASSERT_NE(victor, nullptr);
  EXPECT_NE(victor->dwId, first);
  EXPECT_FALSE(vnUNIT_IsDeadUnit(victor));
  EXPECT_LT(std::hypot(victor->vPos.x - fell.x, victor->vPos.y - fell.y), 2.0f)
      << "made again where it fell";
  EXPECT_TRUE(s->dwSteps & SGF_C3M4_CONSORT_RESPAWN);
  EXPECT_EQ(s->nPhase, VN_C3M4_PAN);
  ASSERT_TRUE(Until([] { return vnMISSCONT_IsRunning() == 0; }, 600));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
  for (int32_t line : {VNC3M4_LINE_BATTLE_OVER, VNC3M4_LINE_ARENA})
    EXPECT_EQ(lines.count(vnLOCALE_GetLine(line)), 1u) << "the HUD never showed line " << line;
}

}  // namespace

}  // namespace VN_UNITY_ID
