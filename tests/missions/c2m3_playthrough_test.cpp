// The shield dome C2M3 played with its script from the program's start on the demo tree, by mouse
// and keys: the platoon finds the base, the depot and the power station, a trooper switches the
// power on, the first to reach "SS5" volunteers and walks to the shield button, Dravik
// goes through the second gate, both timers run out while the depot blows up, and the platoon
// leaves by the boat it calls with Ctrl+R; before that, Dravik's death loses the mission with its
// line and the retry brings him back where the mission stood.
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "missions/control/controller/controller.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "engine/dobject/dobject.h"
#include "missions/scripts/c2m3.h"
#include "shell/locale.h"
#include "tests/missions/playthrough.h"
#include "world/combat/combat.h"
#include "world/unittype/attributes.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;


class C2M3Playthrough : public Playthrough {
 protected:
  // The mission's own platoon in play, as scripts/run-game C2M3 puts it.
  void BeforeStart() override {
    commandLine = "";  // the script runs
    zoomOuts = 6;      // the first order's view takes in the way ahead
    fs::copy_file(dir.file("platoons/C2M3.plt"), dir.file("platoons/inplay.plt"),
                  fs::copy_options::overwrite_existing);
  }
  static VNC2M3_STATE* Script() {
    SGE_TASK* t = vnMISSION_Context().pScript;
    return t && t->nTypeId == VNTT_C2M3 ? SGE_TaskData<VNC2M3_STATE>(t) : nullptr;
  }
  void Watch() override { lines.insert(HudLine()); }
  void Landed() {
    ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0; }, 400));
    ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 400));
    ASSERT_NE(Script(), nullptr) << "the mission runs its script";
    frameMs = 100;
  }
  // The soldier the script picked out alone sent towards the goal until the step is met.
  template <typename Pred>
  void MoveSelectedUntil(const VNUNIT* unit, const SPW_VECTOR& goal, Pred met) {
    for (int32_t order = 0; order < 6 && !met() && !HasFatalFailure(); ++order) {
      drawn = true;
      Tap(kFromAboveKey);
      Tap(kMKey);
      SPW_VECTOR clicked{};
      for (int32_t group = 0; group < 6 && !ClickGroundTowards(unit->vPos, goal, &clicked); ++group)
        Tap(kSpaceKey);
      Until(met, 200);
    }
  }
  // The time a timer takes, in frames of a second: nobody walks meanwhile.
  template <typename Pred>
  bool Wait(Pred met, int32_t most) {
    frameMs = 1000;
    const bool ok = Until(met, most);
    frameMs = 100;
    return ok;
  }
  std::set<std::string> lines;
};

// Dravik's death on the way loses the mission with its line; the retry brings him back where the
// mission stood, and the mission is then played to its end.
TEST_F(C2M3Playthrough, DraviksDeathLosesTheRetryGoesOnAndThePlatoonLeavesAsTheDepotBlows) {
  Landed();
  if (HasFatalFailure()) return;
  VNC2M3_STATE* s = Script();
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C2M3_FIND_BASE; }, 600));
  VNUNIT* dravik = vnUNITMAN_GetUnit(s->dwDravik);
  ASSERT_NE(dravik, nullptr);
  Blast(dravik);
  ASSERT_TRUE(FramesUntil([] { return MissionPanel(VNTT_MISSION_FAILED) != nullptr; }, 100));
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC2M3_LINE_FAILED));
  EXPECT_EQ(s->nPhase, VN_C2M3_LOST);
  ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(FramesUntil(
      [] { return vnMISSCONT_GetPlayState() == 1 && !MissionPanel(VNTT_MISSION_FAILED); }, 200));
  EXPECT_FALSE(vnUNIT_IsDead(s->dwDravik)) << "the retry left him dead";
  ASSERT_EQ(s->nPhase, VN_C2M3_FIND_BASE);
  MoveTeamFromAbove(NodeAt("SS2"), [&] { return s->nPhase == VN_C2M3_FIND_DEPOT; });
  MoveTeamFromAbove(NodeAt("SS3"), [&] { return s->nPhase == VN_C2M3_FIND_POWER; });
  MoveTeamFromAbove(NodeAt("SS4"), [&] { return s->nPhase == VN_C2M3_POWERING; });
  ASSERT_EQ(s->nPhase, VN_C2M3_POWERING);
  // The power unit walks in through the gate, the gate closes behind him and the power comes on.
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C2M3_VOLUNTEER; }, 600));
  EXPECT_TRUE(s->dwSteps & SGF_C2M3_POWER_GATE_CLOSED);
  ASSERT_TRUE(Until([&] { return (s->dwSteps & SGF_C2M3_SS4B) != 0; }, 400)) << "he came back out";
  // The first to reach "SS5" other than Dravik volunteers; the script picks him out alone.
  MoveTeamFromAbove(NodeAt("SS5"), [&] { return s->nPhase >= VN_C2M3_TO_BUTTON; });
  ASSERT_GE(s->nPhase, VN_C2M3_TO_BUTTON);
  VNUNIT* volunteer = vnUNITMAN_GetUnit(s->dwVolunteer);
  ASSERT_NE(volunteer, nullptr);
  EXPECT_NE(s->dwVolunteer, s->dwDravik);
  MoveSelectedUntil(volunteer, NodeAt("SS6"), [&] { return s->nPhase == VN_C2M3_SHIELD_DOWN; });
  ASSERT_EQ(s->nPhase, VN_C2M3_SHIELD_DOWN);
  ASSERT_NE(s->pDome, nullptr);
  EXPECT_TRUE(s->bDomeFailing || (s->pDome->fFlags & SPW_DOBJ_HIDDEN)) << "the dome still stands";
  // Dravik to the second gate; the script takes him through it.
  MoveTeamFromAbove(NodeAt("SS7"), [&] { return (s->dwSteps & SGF_C2M3_SS7) != 0; }, dravik);
  ASSERT_TRUE(s->dwSteps & SGF_C2M3_SS7) << "Dravik never reached the second gate";
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C2M3_FIRST_TIMER; }, 400))
      << "Dravik at " << dravik->vPos.x << ", " << dravik->vPos.y << " gate B " << s->dwGateB;
  // The first timer; Dravik walks back out by himself.
  ASSERT_TRUE(Wait([&] { return s->nPhase == VN_C2M3_EVACUATE; }, 150));
  ASSERT_TRUE(Until([&] { return (s->dwSteps & SGF_C2M3_SS7C) != 0; }, 400));
  // Everybody to the zone, the lieutenant calls the boat, the depot blows up meanwhile.
  const SPW_VECTOR zone = NodeAt("RZone");
  const SPW_VECTOR nearZone{zone.x - 24.0f, zone.y, zone.z};
  VNUNIT* lieutenant = Team().front();
  MoveTeamFromAbove(nearZone, [&] { return SPW_VecDist(&lieutenant->vPos, &zone) < 36.0f; }, lieutenant);
  // The lieutenant, picked out with a click, calls it.
  ASSERT_TRUE(PickedLieutenantCallsBoat(lieutenant, [&] { return (s->dwSteps & SGF_C2M3_BOAT_LANDED) != 0; }))
      << "Ctrl+R called no boat";
  ASSERT_TRUE(Wait([&] { return s->dwDestructionSteps == 0x3fu; }, 150));
  EXPECT_EQ(s->nPhase, VN_C2M3_EVACUATE);
  MoveTeamFromAbove(zone, [&] { return s->nPhase == VN_C2M3_EVACUATED; });
  ASSERT_EQ(s->nPhase, VN_C2M3_EVACUATED) << "soldiers left on the field";
  ASSERT_TRUE(Until([] { return vnMISSCONT_IsRunning() == 0; }, 300));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
  for (int32_t line : {VNC2M3_LINE_LANDED, VNC2M3_LINE_SS2, VNC2M3_LINE_SS3, VNC2M3_LINE_POWER_ON,
                       VNC2M3_LINE_SS5, VNC2M3_LINE_SS6, VNC2M3_LINE_TIMER, VNC2M3_LINE_EVACUATE})
    EXPECT_EQ(lines.count(vnLOCALE_GetLine(line)), 1u) << "the HUD never showed line " << line;
}

}  // namespace

}  // namespace VN_UNITY_ID
