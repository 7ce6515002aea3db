// The frozen outpost C2M1 played with its script from the program's start on the demo tree, by
// mouse and keys: the drop ship lets Dravik go once the platoon is out and he walks off towards
// his place before he joins it; the platoon reaches the gate area "SS12", Dravik's death there loses the
// mission with its line and the retry brings him back in the phase the mission stood in; the
// team, boxed about each snow mound on the ice points, burns all three away and shoots the
// second gate down; Dravik walks to the base's door and in alone, the base gate closes behind
// him, the 180 s hold runs out, he comes back out and the gate closes again; the evacuation's timer runs
// out while the platoon waits by the boat it called with Ctrl+R, the base goes up wave after
// wave, the first bridge melts and leaves its wreck, and the platoon leaves by the boat.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "engine/feature/feature.h"
#include "missions/control/controller/controller.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c2m1.h"
#include "missions/scripts/frame.h"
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
  void Watch() override {
    lines.insert(HudLine());
    // The first bridge may fall on any frame once the evacuation has run long enough.
    if (const VNC2M1_STATE* s = Script(); s && s->apMelting[0] && s->abBridgeMelting[0]) meltSeen = true;
  }
  // The time a timer takes, in frames of a second: nobody walks meanwhile.
  template <typename Pred>
  bool Wait(Pred met, int32_t most) {
    frameMs = 1000;
    const bool ok = Until(met, most);
    frameMs = 100;
    return ok;
  }
  // The whole team picked, then a box dragged about the foe alone: the team attacks it.
  template <typename Pred>
  void BoxAttack(const VNUNIT* foe, Pred met) {
    for (int32_t box = 0; box < 6 && !met() && !HasFatalFailure(); ++box) {
      drawn = true;
      Tap(kBackquoteKey);
      Tap(kFromAboveKey);
      Pixel at{};
      if (!OnScreen(foe->vPos, &at)) continue;
      // A box that took in a trooper of the team would select him instead: of the four boxes
      // with the foe in a corner, the first with none of the team.
      Pixel mine[VNPLATOON_FIELDED];
      int32_t n = 0;
      for (const VNUNIT* soldier : Team())
        if (n < VNPLATOON_FIELDED && OnScreen(soldier->vPos, &mine[n])) ++n;
      for (const Pixel d : {Pixel{12, 12}, Pixel{-12, 12}, Pixel{12, -12}, Pixel{-12, -12}}) {
        const Pixel from{at.x - d.x / 6, at.y - d.y / 6}, to{at.x + d.x, at.y + d.y};
        const auto inside = [&](const Pixel& p) {
          return (p.x - from.x) * (p.x - to.x) <= 0 && (p.y - from.y) * (p.y - to.y) <= 0;
        };
        if (std::none_of(mine, mine + n, inside)) {
          Drag(from, to);
          break;
        }
      }
      Until(met, 150);
    }
  }
  // The team's centre within that reach of the point.
  static bool TeamNear(const SPW_VECTOR& at, float reach) {
    const SPW_VECTOR centre = TeamCentre();
    return SPW_VecDist(&centre, &at) < reach;
  }
  std::set<std::string> lines;
  bool meltSeen = false;
};

TEST_F(C2M1Playthrough, DraviksDeathLosesTheRetryResumesAndThePlatoonLeavesTheOutpostBehind) {
  PlayingScript(VNTT_C2M1);
  if (HasFatalFailure()) return;
  VNC2M1_STATE* s = Script();
  // Off the drop ship once the platoon is out, towards his place, until the mission starts.
  ASSERT_TRUE(Until([&] { return (s->dwSteps & SGF_C2M1_DISEMBARKED) != 0; }, 600));
  const VNUNIT* walker = vnUNITMAN_GetUnit(s->dwDravik);
  ASSERT_NE(walker, nullptr);
  const float aboard = SPW_VecDist(&walker->vPos, &VNC2M1_DRAVIK_PLACE);
  ASSERT_TRUE(Until([&] { return (s->dwSteps & SGF_C2M1_STARTED) != 0; }, 600));
  EXPECT_LT(SPW_VecDist(&walker->vPos, &VNC2M1_DRAVIK_PLACE), aboard - 5.0f)
      << "Dravik never walked off the drop ship";
  EXPECT_EQ(s->bJoined, 1) << "Dravik never joined the platoon";
  ASSERT_NE(s->apMelting[0], nullptr) << "no melting bridge was placed";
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
  // The second gate, still shut, shot down: its door stands open.
  VNUNIT* gate = vnUNITMAN_GetUnit(s->adwGates[2]);
  ASSERT_NE(gate, nullptr);
  const SPW_VECTOR before = NodeAt("SS12");
  MoveTeamFromAbove(before, [&] { return TeamNear(before, 12.0f); });
  BoxAttack(gate, [&] { return s->nPhase == VN_C2M1_GATE_OPEN; });
  ASSERT_EQ(s->nPhase, VN_C2M1_GATE_OPEN);
  // Dravik to the base's door; he walks in by himself and the base gate closes behind him.
  const auto atDoor = [&] { return (s->dwSteps & SGF_C2M1_SS3_IN) != 0; };
  MoveTeamFromAbove(NodeAt("SS3"), atDoor, dravik);
  // Held back behind the team by the base's wall, he goes on alone.
  const SPW_VECTOR door = NodeAt("SS3");
  SPW_VECTOR clicked{};
  if (!atDoor())
    WalkTo([&] { ClickUnitUntil(dravik, [&] { return SelectedAlone(dravik); }); },
           [&] { return ClickGroundTowards(dravik->vPos, door, &clicked); },
           [&] { return Until(atDoor, 150); }, 6);
  ASSERT_TRUE(atDoor()) << "Dravik never reached the door";
  // The team stays where it stood with him: the door's links admit Dravik alone, so an order
  // into the base is refused and nobody follows him in. The gate, which would first walk out
  // anyone who stood behind it, shuts behind him.
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C2M1_INSIDE || s->nPhase == VN_C2M1_HOLD; }, 600))
      << "Dravik at " << dravik->vPos.x << ", " << dravik->vPos.y;
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C2M1_HOLD; }, 100));
  // The hold: 180 s, then 30 s before the gate lets him out; he walks back to the door and the
  // gate closes behind him.
  ASSERT_TRUE(Wait([&] { return (s->dwSteps & SGF_C2M1_HOLD_OVER) != 0; }, 200));
  ASSERT_TRUE(Wait([&] { return (s->dwSteps & SGF_C2M1_GATE_ORDER) != 0; }, 40));
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C2M1_EVACUATION; }, 600))
      << "Dravik at " << dravik->vPos.x << ", " << dravik->vPos.y;
  // Everybody to the zone; the lieutenant calls the boat while the timer runs.
  const SPW_VECTOR zone = NodeAt("RZone");
  VNUNIT* lieutenant = Fielded(VNPLATOON_FIRST_FIELDED);
  ASSERT_NE(lieutenant, nullptr);
  // The leg ends when Dravik, who may walk behind the team, is there too.
  MoveTeamFromAbove({zone.x - 16.0f, zone.y, zone.z}, [&] {
    return SPW_VecDist(&lieutenant->vPos, &zone) < 30.0f && SPW_VecDist(&dravik->vPos, &zone) < 40.0f;
  }, lieutenant);
  // Dravik may stand before him: he is clicked until he alone is picked out.
  const auto landed = [&] { return (s->dwSteps & SGF_C2M1_BOAT_LANDED) != 0; };
  ASSERT_TRUE(ClickUnitUntil(lieutenant, [&] { return SelectedAlone(lieutenant); }))
      << "the lieutenant was never picked out alone";
  ASSERT_TRUE(CallBoat([&] { return landed() || vnMISSION_Runner(s, VNC2M1_SEQ_RET_IN) != nullptr; }))
      << "Ctrl+R called no boat";
  ASSERT_TRUE(Until(landed, 150)) << "the boat never landed";
  // The destruction, every step of it; the first bridge melts and its wreck takes its place;
  // then everybody into the boat.
  ASSERT_TRUE(Wait([&] { return s->dwDestroyed == 0x3fu; }, 100));
  EXPECT_EQ(s->nPhase, VN_C2M1_EVACUATION);
  ASSERT_TRUE(Wait([&] { return (s->dwSteps & SGF_C2M1_BRIDGE1) != 0; }, 220)) << "the bridge never fell";
  ASSERT_TRUE(Until([&] { return s->apMelting[0] == nullptr; }, 100)) << "the melt never ended";
  EXPECT_TRUE(meltSeen) << "the bridge fell without melting";
  ASSERT_NE(s->apBridgesDamaged[0], nullptr);
  EXPECT_FALSE(s->apBridgesDamaged[0]->dwFlags & SPW_FINST_IGNORED) << "no wreck";
  MoveTeamFromAbove(zone, [&] { return s->nPhase == VN_C2M1_LEAVING; });
  ASSERT_EQ(s->nPhase, VN_C2M1_LEAVING) << "soldiers left on the field";
  ASSERT_TRUE(Until([] { return vnMISSCONT_IsRunning() == 0; }, 300));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
  for (int32_t line : {VNC2M1_LINE_LANDED, VNC2M1_LINE_ICE_GONE, VNC2M1_LINE_GATE_OPEN,
                       VNC2M1_LINE_HOLD})
    EXPECT_EQ(lines.count(vnLOCALE_GetLine(line)), 1u) << "the HUD never showed line " << line;
}

}  // namespace

}  // namespace VN_UNITY_ID
