// The convoy C1M4 played with its script from the program's start on the demo tree, by mouse and
// keys: the platoon reaches "SS1", the trucks roll fifteen seconds later on the HUD's go/stop
// button, stop at their zones, are taken away, the lieutenant calls the boat with Ctrl+R and the
// platoon goes aboard; won eighteen seconds after. And the trucks lost: a second loss within five
// seconds is silent, the last one loses the mission, and the retry rebuilds them.
#include <set>
#include <string>

#include "engine/gui/gui.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c1m4.h"
#include "missions/scripts/frame.h"
#include "shell/locale.h"
#include "tests/missions/playthrough.h"
#include "tools/mkcontent/c1m4.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

class C1M4Playthrough : public Playthrough {
 protected:
  void BeforeStart() override {
    fs::copy_file(dir.file(VNMKCONTENT_CONVOY_PLATOON), dir.file(VNFRONTEND_INPLAY_PLATOON),
                  fs::copy_options::overwrite_existing);
    commandLine = "";  // the script runs
  }
  static VNC1M4_STATE* Script() {
    SGE_TASK* t = vnMISSION_Context().pScript;
    return t && t->nTypeId == VNTT_C1M4 ? SGE_TaskData<VNC1M4_STATE>(t) : nullptr;
  }
  static const BSTAR_Node* Node(const char* name) {
    return BSTAR_FindNodeByName(BSTAR_CurrentNetwork, name);
  }
  void Watch() override { lines.insert(HudLine()); }
  // "SS1" reached and the trucks rolling fifteen seconds later.
  void TrucksStarted() {
    VNC1M4_STATE* s = Script();
    ASSERT_TRUE(Until([&] { return s->aRunners[VNC1M4_SSE_DROPSHIP].pTask == nullptr ||
                                   !vnSS_Resolve(s->aRunners[VNC1M4_SSE_DROPSHIP]); }, 300));
    const BSTAR_Node* ss1 = Node("SS1");
    ASSERT_NE(ss1, nullptr);
    MoveTeamUntil(ss1->vCentre, [&] { return s->anIcons[VNC1M4_ICON_SS1] == -1; });
    ASSERT_EQ(s->anIcons[VNC1M4_ICON_SS1], -1) << "\"SS1\" not reached";
    ASSERT_TRUE(Until([&] { return s->nPhase == VN_C1M4_CONVOY; }, 200));
  }
  static VNUNIT* Truck(int32_t i) { return vnUNITMAN_GetUnit(Script()->adwTrucks[i]); }

  std::set<std::string> lines;
};

TEST_F(C1M4Playthrough, TheButtonDrivesTheConvoyThroughItsZonesAndTheBoatTakesThePlatoonHome) {
  PlayingScript(VNTT_C1M4);
  if (HasFatalFailure()) return;
  VNC1M4_STATE* s = Script();
  TrucksStarted();
  if (HasFatalFailure()) return;
  const SPW_VECTOR start = Truck(VNC1M4_LAST_TRUCK)->vPos;
  PressHook();
  EXPECT_EQ(s->nSpeedMode, VNC1M4_ACCELERATING) << "the button did not start the trucks";
  ASSERT_TRUE(Until([&] { return s->nSpeedMode == VNC1M4_CRUISING; }, 300));
  Until([] { return false; }, 10);
  const SPW_VECTOR moving = Truck(VNC1M4_LAST_TRUCK)->vPos;
  EXPECT_GT(SPW_VecDist(&start, &moving), 1.0f) << "the last truck did not move";
  // Stopped and started again on the way.
  PressHook();
  EXPECT_EQ(s->nSpeedMode, VNC1M4_BRAKING);
  ASSERT_TRUE(Until([&] { return s->nSpeedMode == VNC1M4_STOPPED; }, 300));
  PressHook();
  EXPECT_EQ(s->nSpeedMode, VNC1M4_ACCELERATING);
  // The zones: the trucks stop, go on once the platoon is out, are taken away.
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C1M4_TRUCK_ZONES; }, 600));
  EXPECT_EQ(s->bDraw, 0);
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C1M4_RETRIEVAL; }, 600));
  EXPECT_TRUE(s->dwFlags & VNC1M4_ZONES_LOCKED);
  EXPECT_TRUE(s->dwFlags & VNC1M4_TRUCKS_REMOVED);
  // The lieutenant calls the boat at the main zone. It lies back west, behind the view that
  // followed the team east: the walk is ordered from above, which shows the way whatever the
  // view looked at.
  const BSTAR_Node* rdoor = Node("RDOOR");
  ASSERT_NE(rdoor, nullptr);
  BSTAR_Node* zone = s->apZones[VNC1M4_ZONE_MAIN];
  ASSERT_NE(zone, nullptr);
  const VNUNIT* lieutenant = Team().empty() ? nullptr : Team().front();
  ASSERT_NE(lieutenant, nullptr);
  MoveTeamFromAbove(rdoor->vCentre, [&] {
    return SPW_VecDist(&lieutenant->vPos, &zone->vCentre) < 30.0f;
  }, lieutenant);
  ASSERT_LT(SPW_VecDist(&lieutenant->vPos, &zone->vCentre), 30.0f) << "the lieutenant is not by the zone";
  for (int32_t tries = 0; tries < 4 && !vnMISSION_Runner(s, VNC1M4_SSE_RET_IN) &&
                          !(s->dwSteps & SGF_C1M4_BOAT_IN);
       ++tries) {
    drawn = true;
    CtrlTap(kRKey);
    drawn = false;
    Until([] { return false; }, 5);
  }
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C1M4_BOAT_LANDED; }, 300)) << "no boat came";
  MoveTeamFromAbove(zone->vCentre, [&] { return s->nPhase == VN_C1M4_LEAVING; });
  ASSERT_EQ(s->nPhase, VN_C1M4_LEAVING) << "soldiers left on the field";
  ASSERT_TRUE(Until([] { return vnMISSCONT_IsRunning() == 0; }, 400));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
  for (int32_t phase : {0, 1, 3})
    EXPECT_EQ(lines.count(vnLOCALE_GetString(VNC1M4_LINE_OBJECTIVE, phase)), 1u)
        << "the HUD never showed the objective of phase " << phase;
}

TEST_F(C1M4Playthrough, LosingTheLastTruckLosesAndTheRetryRebuildsTheTrucks) {
  PlayingScript(VNTT_C1M4);
  if (HasFatalFailure()) return;
  VNC1M4_STATE* s = Script();
  TrucksStarted();
  if (HasFatalFailure()) return;
  // Two trucks lost within five seconds: the second is silent, and it is no loss.
  Blast(Truck(0));
  ASSERT_TRUE(Until([&] { return s->nTrucksLeft == 2; }, 20));
  EXPECT_EQ(s->anDelay[1], 1) << "the first loss's line plays";
  Until([] { return false; }, 10);
  Blast(Truck(1));
  ASSERT_TRUE(Until([&] { return s->nTrucksLeft == 1; }, 20));
  EXPECT_EQ(s->anDelay[1], 1) << "the first loss's line still plays";
  EXPECT_EQ(s->anDelay[2], 0) << "the second loss started no line of its own";
  // The last truck: the mission fails five seconds later with its line.
  const uint32_t last = s->adwTrucks[VNC1M4_LAST_TRUCK];
  Blast(Truck(VNC1M4_LAST_TRUCK));
  ASSERT_TRUE(Until([&] { return s->nEnd == VNC1M4_END_LOSING; }, 20));
  EXPECT_FALSE(Until([] { return FailedPanel() != nullptr; }, 40)) << "failed before 5 s";
  ASSERT_TRUE(Until([] { return FailedPanel() != nullptr; }, 40));
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC1M4_LINE_FAILED));
  ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Until([] { return vnMISSCONT_GetPlayState() == 1 && !FailedPanel(); }, 200));
  Until([] { return false; }, 2);
  EXPECT_EQ(s->nTrucksLeft, 3);
  EXPECT_EQ(vnUNITMAN_GetUnit(last), nullptr) << "the wreck stayed";
  for (int32_t i = 0; i < VNC1M4_TRUCKS; ++i) {
    ASSERT_NE(Truck(i), nullptr) << i;
    EXPECT_FALSE(vnUNIT_IsDead(s->adwTrucks[i])) << i;
  }
  PressHook();
  EXPECT_EQ(s->nSpeedMode, VNC1M4_ACCELERATING) << "the rebuilt convoy answers the button";
}

}  // namespace

}  // namespace VN_UNITY_ID
