// The frozen outpost C2M1 played with its script from the program's start on the demo tree, by
// mouse and keys: the platoon reaches the gate area "SS12", Dravik's death there loses the
// mission with its line and the retry brings him back in the phase the mission stood in; the
// team, boxed about each snow mound on the ice points, burns all three away.
#include <filesystem>
#include <set>
#include <string>

#include "missions/control/controller/controller.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c2m1.h"
#include "shell/locale.h"
#include "tests/missions/playthrough.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

class C2M1Playthrough : public Playthrough {
 protected:
  void BeforeStart() override {
    ScriptedMissionPlatoon("C2M1");
    zoomOuts = 6;
  }
  static VNC2M1_STATE* Script() { return ScriptOf<VNC2M1_STATE>(VNTT_C2M1); }
  void Watch() override { lines.insert(HudLine()); }
  // The whole team picked, then a box dragged about the foe alone: the team attacks it.
  template <typename Pred>
  void BoxAttack(const VNUNIT* foe, Pred met) {
    for (int32_t box = 0; box < 6 && !met() && !HasFatalFailure(); ++box) {
      drawn = true;
      Tap(kBackquoteKey);
      Tap(kFromAboveKey);
      Pixel at{};
      if (OnScreen(foe->vPos, &at)) Drag({at.x - 6, at.y - 6}, {at.x + 6, at.y + 6});
      Until(met, 150);
    }
  }
  // The team's centre within that reach of the point.
  static bool TeamNear(const SPW_VECTOR& at, float reach) {
    const SPW_VECTOR centre = TeamCentre();
    return SPW_VecDist(&centre, &at) < reach;
  }
  std::set<std::string> lines;
};

TEST_F(C2M1Playthrough, DraviksDeathLosesTheRetryResumesAndTheTeamBurnsTheIceOffTheGates) {
  PlayingScript(VNTT_C2M1);
  if (HasFatalFailure()) return;
  VNC2M1_STATE* s = Script();
  ASSERT_TRUE(Until([&] { return (s->dwSteps & SGF_C2M1_STARTED) != 0; }, 600));
  MoveTeamFromAbove(NodeAt("SS12"), [&] { return (s->dwSteps & SGF_C2M1_SECOND_WAVE) != 0; });
  ASSERT_EQ(s->nPhase, VN_C2M1_GATE_AREA);
  EXPECT_EQ(s->nGateIndex, 1);
  // Dravik falls: lost with his line; the retry brings him back in the gate area's phase.
  VNUNIT* dravik = vnUNITMAN_GetUnit(s->dwDravik);
  ASSERT_NE(dravik, nullptr);
  Blast(dravik);
  ASSERT_TRUE(FramesUntil([] { return FailedPanel() != nullptr; }, 150));
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC2M1_LINE_FAILED));
  ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetPlayState() == 1 && !FailedPanel(); }, 200));
  EXPECT_FALSE(vnUNIT_IsDead(s->dwDravik)) << "the retry left him dead";
  ASSERT_EQ(s->nPhase, VN_C2M1_GATE_AREA);
  // The three snow mounds on the ice points, each boxed and attacked until it falls.
  for (int32_t kill = 1; kill <= VNC2M1_ICE_POINTS; ++kill) {
    VNUNIT* ice = LiveOfType(VN_UNIT_TYPE_PE_SNOW_MOUND);
    ASSERT_NE(ice, nullptr) << "kill " << kill;
    MoveTeamFromAbove(ice->vPos, [&] { return TeamNear(ice->vPos, 12.0f); });
    BoxAttack(ice, [&] { return s->nIceKills >= kill; });
    ASSERT_EQ(s->nIceKills, kill);
  }
  // The ice is off: each gate was told, and the HUD says so.
  for (int32_t gate = 1; gate < VNC2M1_GATES; ++gate) EXPECT_NE(s->adwGates[gate], 0u) << gate;
  EXPECT_EQ(lines.count(vnLOCALE_GetLine(VNC2M1_LINE_ICE_GONE)), 1u);
  EXPECT_EQ(lines.count(vnLOCALE_GetLine(VNC2M1_LINE_LANDED)), 1u);
  EXPECT_EQ(s->nPhase, VN_C2M1_GATE_AREA);
}

}  // namespace

}  // namespace VN_UNITY_ID
