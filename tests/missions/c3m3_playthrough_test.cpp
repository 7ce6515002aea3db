// The nova mission C3M3 played with its script from the program's start on the demo tree, by
// mouse and keys: the platoon lands, finds Tovar, who joins it, destroys the egg cluster, sees
// the egg fall, reaches the academy, drives the students' truck to their zone on the HUD's
// go/stop button, finds the technicians (their retrieval earns medal 5), calls the boat and is
// taken off under the nova countdown: won with a five-second fade. On the way the truck burns
// (848; the retry builds it again) and the countdown runs out once (849), the mission's two
// retries. And Tovar's death (847), retried in a run of its own.
#include <algorithm>
#include <set>
#include <string>

#include "effects/services/shockwave.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c3m3.h"
#include "missions/scripts/frame.h"
#include "interface/tactmap/tactmap.h"
#include "shell/locale.h"
#include "tests/missions/playthrough.h"
#include "world/platoon/platman.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

class C3M3Playthrough : public Playthrough {
 protected:
  void BeforeStart() override {
    ScriptedMissionPlatoon("C3M3");
    zoomOuts = 6;
  }
  static VNC3M3_STATE* Script() { return ScriptOf<VNC3M3_STATE>(VNTT_C3M3); }
  void Watch() override {
    lines.insert(HudLine());
    // The egg fall's shockwaves, as large as they were first seen and at their largest.
    const VNC3M3_STATE* s = Script();
    for (int32_t k = 0; s && s->pShockwaves && k < VNC3M3_SHOCKWAVES; ++k) {
      const VNSHOCKWAVE& e = s->pShockwaves[k];
      if (!e.bActive) continue;
      const float scale = std::max(e.sphere.fScale, e.ring.fScale);
      if (firstWave < 0.0f) firstWave = scale;
      largestWave = std::max(largestWave, scale);
    }
  }
  bool Done(uint32_t step) const { return vnMISSION_Done(Script(), step); }
  // Tovar alone, picked by a click on him, walked towards the goal until the step is met.
  template <typename Pred>
  void WalkTovar(const SPW_VECTOR& goal, Pred met) {
    for (int32_t order = 0; order < 12 && !met() && !HasFatalFailure(); ++order) {
      const VNUNIT* tovar = vnUNITMAN_GetUnit(Script()->dwTovar);
      if (!tovar) return;
      drawn = true;
      Tap(kFromAboveKey);
      for (; zoomOuts > 0; --zoomOuts) Tap(kZoomOutKey);
      Pixel at{};
      if (!OnScreen(tovar->vPos, &at)) Tap(kSpaceKey);
      if (!OnScreen(tovar->vPos, &at)) continue;
      ClickAt(at);
      Frame();
      Tap(kMKey);
      SPW_VECTOR clicked = tovar->vPos;
      const float dx = goal.x - tovar->vPos.x, dy = goal.y - tovar->vPos.y;
      const float d = std::sqrt(dx * dx + dy * dy), f = d > kLeg ? kLeg / d : 1.0f;
      const SPW_VECTOR leg{tovar->vPos.x + f * dx, tovar->vPos.y + f * dy, goal.z};
      const bool sent = ClickGroundTowards(tovar->vPos, leg, &clicked);
      drawn = false;
      if (!sent) {
        Until([] { return false; }, 20);
        continue;
      }
      Until([&] { return met() || SPW_VecDist(&tovar->vPos, &clicked) < 2.0f; }, 150);
    }
  }
  // The team walked into the named area until the step fires, or Tovar alone.
  void Reach(const char* area, uint32_t step, bool tovar = true) {
    if (tovar)
      WalkTovar(NodeAt(area), [&] { return Done(step); });
    else
      MoveTeamFromAbove(NodeAt(area), [&] { return Done(step); });
    ASSERT_TRUE(Done(step)) << "\"" << area << "\" not reached";
  }
  void Retry() {
    ASSERT_TRUE(Until([] { return FailedPanel() != nullptr; }, 100));
    ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Until([] { return vnMISSCONT_GetPlayState() == 1 && !FailedPanel(); }, 200));
  }
  // From the landing to Tovar in the team and the egg cluster destroyed: objective 3.
  void ToTheApproach() {
    VNC3M3_STATE* s = Script();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(Until([&] { return Done(SGF_C3M3_DROPSHIP_CLEAR); }, 400)) << "no landing";
    // The landing plays under the cinema bars, which go out after the drop ship clears: until
    // they are gone the player's keys are not read, and the view's zoom-outs would be lost.
    ASSERT_TRUE(Until([] { return !BarsIn(); }, 100)) << "the landing's bars stayed";
    Reach("SS1", SGF_C3M3_SS1, false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Until([&] { return s->nPhase == VN_C3M3_EGG_CLUSTER; }, 300));
    EXPECT_TRUE(s->dwG & 1u) << "Tovar did not join the strike team";
    VNUNIT* cluster = LiveOfType(VN_UNIT_TYPE_PE_EGG_CLUSTER);
    ASSERT_NE(cluster, nullptr) << "no egg cluster";
    Blast(cluster);
    Reach("SS3", SGF_C3M3_SS3);
    if (HasFatalFailure()) return;
    // The technicians found once Tovar's line has ended.
    ASSERT_TRUE(Until([&] { return !vnMISSION_Talking(s); }, 300));
    Reach("SS11", SGF_C3M3_SS11, false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Until([&] { return s->nPhase == VN_C3M3_APPROACH; }, 400));
  }

  std::set<std::string> lines;
  float firstWave = -1.0f, largestWave = 0.0f;
};

TEST_F(C3M3Playthrough, EachLossRetriedOnTheWayToTheBoatUnderTheNova) {
  PlayingScript(VNTT_C3M3);
  if (HasFatalFailure()) return;
  VNC3M3_STATE* s = Script();
  ToTheApproach();
  if (HasFatalFailure()) return;
  Reach("SS6", SGF_C3M3_SS6);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Until([&] { return Done(SGF_C3M3_EGG_FALL); }, 300));
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C3M3_ACADEMY; }, 400));
  EXPECT_TRUE(s->dwC & VNC3M3_C_STATION_DOWN) << "the egg fall left the power station";
  ASSERT_GE(firstWave, 0.0f) << "no shockwave at the egg's fall";
  EXPECT_GT(largestWave, firstWave) << "the shockwaves never grew";
  zoomOuts = 6;  // the egg's camera gave the view back close up
  Reach("SS8", SGF_C3M3_SS8);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C3M3_STUDENTS; }, 400));
  ASSERT_TRUE(Until([&] { return (s->dwE & VNC3M3_E_ALL_ABOARD) != 0; }, 600)) << "students";
  ASSERT_TRUE(Until([&] { return (s->dwE & VNC3M3_E_DRIVEN) != 0; }, 400)) << "no truck run";
  PressHook();
  EXPECT_EQ(s->bTruckGo, 1) << "the button did not start the truck";
  // The truck burns on its way: lost with 848; the retry builds it again where it burned, on
  // its run, and the button drives it on.
  Until([] { return false; }, 10);
  const uint32_t wreck = s->dwTruck;
  const SPW_VECTOR burned = vnUNITMAN_GetUnit(wreck)->vPos;
  Blast(vnUNITMAN_GetUnit(wreck));
  ASSERT_TRUE(Until([] { return FailedPanel() != nullptr; }, 100)) << "the truck did not burn";
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC3M3_LINE_STUDENTS_LOST));
  Retry();
  if (HasFatalFailure()) return;
  Until([] { return false; }, 2);
  const VNUNIT* truck = vnUNITMAN_GetUnit(s->dwTruck);
  ASSERT_NE(truck, nullptr) << "the retry did not build the truck again";
  EXPECT_NE(s->dwTruck, wreck);
  EXPECT_LT(SPW_VecDist(&truck->vPos, &burned), 1.0f);
  EXPECT_TRUE(s->dwE & VNC3M3_E_DRIVEN);
  PressHook();
  ASSERT_TRUE(Until([&] { return (s->dwE & VNC3M3_E_RETRIEVED) != 0; }, 400));
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C3M3_NOVA; }, 600)) << "the students' boat";
  ASSERT_TRUE(Until([&] { return Done(SGF_C3M3_CLEARED_FOR_RETRIEVAL); }, 300));
  // The technicians walk into their zone once their boat is down, and their boat takes them.
  ASSERT_TRUE(Until([&] { return Done(SGF_C3M3_TECHS_GONE); }, 1200)) << "the technicians' boat";
  EXPECT_EQ(s->nTechsLeft, 0);
  const VNPLATOON_UNIT* lt = vnMISSCONT_GetPlatoon()->apUnits[VNPLATOON_FIRST_FIELDED];
  EXPECT_NE(lt->anMedals[5], 0) << "no medal for the technicians";


  // The lieutenant calls the boat at the main zone; the nova counts down.
  BSTAR_Node* zone = s->apZones[VNC3M3_ZONE_MAIN];
  ASSERT_NE(zone, nullptr);
  // Beside the zone, nobody in it: the lieutenant may call. He walks to the pad beside it, the
  // team about him, until he is near the zone, as the zone sees him, and it is empty.
  const VNUNIT* lieutenant = Fielded(VNPLATOON_FIRST_FIELDED);
  ASSERT_NE(lieutenant, nullptr);
  const auto mayCall = [&] {
    return SPW_VecDist(&lieutenant->vPos, &zone->vCentre) < VNMISSCONT_RZONE_NEAR - 2.0f &&
           vnMISSCONT_IsRZoneEmpty(zone);
  };
  MoveTeamFromAbove(NodeAt("Pad"), mayCall, lieutenant);
  ASSERT_TRUE(CallBoat([&] { return (s->dwF & VNC3M3_F_CALLED) != 0; }, 4))
      << "the lieutenant could not call the boat";
  ASSERT_TRUE(Until([&] { return (s->dwD & VNC3M3_D_RUNNING) != 0; }, 150));
  ASSERT_TRUE(Until([&] { return Done(SGF_C3M3_BOAT_LANDED); }, 1400)) << "no boat came";
  EXPECT_EQ(s->dwD & (VNC3M3_D_CALL_200 | VNC3M3_D_CALL_130 | VNC3M3_D_CALL_100),
            VNC3M3_D_CALL_200 | VNC3M3_D_CALL_130 | VNC3M3_D_CALL_100);
  // The boat waits while the countdown runs out: the time is lost with its line; the retry
  // counts down again from the seconds it had run, the 2:00 call with it.
  ASSERT_TRUE(Until([] { return FailedPanel() != nullptr; }, 500)) << "the countdown never ran out";
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC3M3_LINE_TIME));
  EXPECT_EQ(s->dwD & VNC3M3_D_EXPLOSION, 0u) << "the nova went off with a retry left";
  Retry();
  if (HasFatalFailure()) return;
  EXPECT_GT(vnTactMap_GetTimerValue(), 120.0f);
  EXPECT_EQ(s->dwD & VNC3M3_D_CALL_200, 0u) << "the 2:00 call does not play again";
  EXPECT_EQ(s->nPhase, VN_C3M3_NOVA);
  zoomOuts = 6;
  MoveTeamFromAbove(zone->vCentre, [&] { return Done(SGF_C3M3_RETRIEVAL_OUT); });
  ASSERT_TRUE(Done(SGF_C3M3_RETRIEVAL_OUT)) << "soldiers left on the field";
  ASSERT_TRUE(Until([] { return vnMISSCONT_IsRunning() == 0; }, 400));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
  for (int32_t phase : {1, 2, 3, 4, 5})
    EXPECT_EQ(lines.count(vnLOCALE_GetString(VNC3M3_LINE_OBJECTIVE, phase)), 1u)
        << "the HUD never showed the objective of phase " << phase;
}

// Tovar's death loses with 847 and the retry brings him back.
TEST_F(C3M3Playthrough, TovarsDeathLosesAndTheRetryBringsHimBack) {
  PlayingScript(VNTT_C3M3);
  if (HasFatalFailure()) return;
  const uint32_t tovar = Script()->dwTovar;
  Blast(vnUNITMAN_GetUnit(tovar));
  ASSERT_TRUE(Until([] { return FailedPanel() != nullptr; }, 100)) << "Tovar did not fall";
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC3M3_LINE_TOVAR_KILLED));
  Retry();
  if (HasFatalFailure()) return;
  EXPECT_FALSE(vnUNIT_IsDead(tovar)) << "the retry left Tovar dead";
}

}  // namespace

}  // namespace VN_UNITY_ID
