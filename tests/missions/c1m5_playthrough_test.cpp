// The rescue C1M5 played with its script from the program's start on the demo tree, by mouse and
// keys: the platoon reaches the first waypoint, the engineers, the flare and the family, whose
// hoppers come; at the capture point they come down out of the sky and one killed is made again;
// the capture guns' carriers fall one by one, the last one's death loses the mission in the next
// frame with its line, and the retry brings him back. In another run a captor goes out alone,
// a hopper diving at him is netted and the ship lifts it, the zones shut and open, the boat takes
// everybody off and the mission is won.
#include <cmath>
#include <string>

#include "engine/gui/gui.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c1m5.h"
#include "missions/scripts/frame.h"
#include "shell/locale.h"
#include "terran/behave.h"
#include "tests/missions/playthrough.h"
#include "tools/mkcontent/c1m5.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

constexpr float kGround = 6.0f;  // the ground about the capture point lies below this
constexpr int32_t kWKey = 17, kAKey = 30;  // scan codes: the other weapon in hand; attack

class C1M5Playthrough : public Playthrough {
 protected:
  void BeforeStart() override {
    fs::copy_file(dir.file(VNMKCONTENT_RESCUE_PLATOON), dir.file(VNFRONTEND_INPLAY_PLATOON),
                  fs::copy_options::overwrite_existing);
    commandLine = "";  // the script runs
  }
  static VNC1M5_STATE* Script() {
    SGE_TASK* t = vnMISSION_Context().pScript;
    return t && t->nTypeId == VNTT_C1M5 ? SGE_TaskData<VNC1M5_STATE>(t) : nullptr;
  }
  static const BSTAR_Node* Node(const char* name) {
    return BSTAR_FindNodeByName(BSTAR_CurrentNetwork, name);
  }
  // The hoppers alive.
  static int32_t Hoppers() {
    int32_t n = 0;
    VNUNIT_FUNC count = [](VNUNIT* unit, SGE_PARAM user) -> int32_t {
      *SGE_ParamPtr<int32_t>(user) += unit->nType == VN_UNIT_TYPE_BUG_HOPPER && !vnUNIT_IsDeadUnit(unit);
      return 1;
    };
    SGE_Send(vnUNITMAN_GetTask(), SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(count), SGE_PtrParam(&n));
    return n;
  }
  // A living hopper down on the ground, or null.
  static VNUNIT* LandedHopper() {
    VNUNIT* found = nullptr;
    VNUNIT_FUNC pick = [](VNUNIT* unit, SGE_PARAM user) -> int32_t {
      if (unit->nType != VN_UNIT_TYPE_BUG_HOPPER || vnUNIT_IsDeadUnit(unit) || unit->vPos.z > kGround)
        return 1;
      *SGE_ParamPtr<VNUNIT*>(user) = unit;
      return 0;
    };
    SGE_Send(vnUNITMAN_GetTask(), SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(pick), SGE_PtrParam(&found));
    return found;
  }
  // From the landing by the waypoint, the engineers, the flare and the family to the three
  // hoppers.
  void ToTheHoppers() {
    PlayingScript(VNTT_C1M5);
    if (HasFatalFailure()) return;
    VNC1M5_STATE* s = Script();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(Until([&] { return !s->bSequenceRunning; }, 300)) << "the landing never ended";
    const BSTAR_Node* ss1 = Node("SS1");
    const BSTAR_Node* ss2 = Node("SS2");
    ASSERT_NE(ss1, nullptr);
    ASSERT_NE(ss2, nullptr);
    MoveTeamUntil(ss1->vCentre, [&] { return s->bWaypoint != 0; });
    ASSERT_EQ(s->nPhase, VN_C1M5_WAYPOINT) << "the first waypoint not reached";
    EXPECT_EQ(HudLine(), vnLOCALE_GetLine(VNC1M5_LINE_OBJECTIVE + VN_C1M5_WAYPOINT));
    MoveTeamUntil(ss2->vCentre, [&] { return s->bEngineersFound != 0; });
    ASSERT_EQ(s->nPhase, VN_C1M5_ENGINEERS) << "the engineers not found";
    EXPECT_NE(vnMISSION_Runner(s, VNC1M5_SSE_ENGINEERS), nullptr);
    // The flare, then the family: three hoppers come.
    const BSTAR_Node* ss3 = Node("SS3");
    const BSTAR_Node* ss4 = Node("SS4");
    ASSERT_NE(ss3, nullptr);
    ASSERT_NE(ss4, nullptr);
    ASSERT_TRUE(Until([&] { return !s->bSequenceRunning; }, 100)) << "the engineers' scene never ended";
    MoveTeamUntil(ss3->vCentre, [&] { return s->bFlareSeen != 0; });
    ASSERT_TRUE(s->bFlareSeen) << "the flare not seen";
    ASSERT_TRUE(Until([&] { return !s->bSequenceRunning && !s->bFlareRunning; }, 100));
    MoveTeamUntil(ss4->vCentre, [&] { return s->nPhase >= VN_C1M5_FAMILY_AREA; });
    ASSERT_TRUE(Until([&] { return s->nPhase == VN_C1M5_CAPTURE; }, 50)) << "the family not found";
    EXPECT_TRUE(s->bFamilyFound);
    ASSERT_EQ(Hoppers(), 3);
  }
  // The captor alone, picked out, walks in legs from above until he stands by the point.
  void SendAlone(VNUNIT* captor, const SPW_VECTOR& goal, float reach) {
    const auto there = [&] { return std::hypot(captor->vPos.x - goal.x, captor->vPos.y - goal.y) < reach; };
    for (int32_t leg = 0; leg < 24 && !there() && !HasFatalFailure(); ++leg) {
      ClickUnitUntil(captor, [&] { return SelectedAlone(captor); });
      drawn = true;
      Tap(kFromAboveKey);
      const float dx = goal.x - captor->vPos.x, dy = goal.y - captor->vPos.y;
      const float d = std::hypot(dx, dy), f = d > kAloneLeg ? kAloneLeg / d : 1.0f;
      Tap(kMKey);
      SPW_VECTOR clicked = captor->vPos;
      for (int32_t group = 0; group < 6 && !ClickGroundTowards(captor->vPos, {captor->vPos.x + f * dx, captor->vPos.y + f * dy, goal.z}, &clicked); ++group)
        Tap(kSpaceKey);
      drawn = false;
      Until([&] { return there() || SPW_VecDist(&captor->vPos, &clicked) < 3.0f; }, 120);
    }
  }
  // A hopper diving at the lone captor, low and near, netted by mouse and the capture ship
  // called on it. Whether the script heard of the pick-up.
  bool NetADivingHopper(VNUNIT* captor, VNC1M5_STATE* s) {
    const auto picked = [&] { return (s->dwFlags & VNC1M5_PICKED_UP) != 0; };
    for (int32_t dive = 0; dive < 8 && !picked() && !HasFatalFailure(); ++dive) {
      VNUNIT* hopper = nullptr;
      const auto diving = [&] {
        hopper = LowHopper();
        return hopper && hopper->vPos.z < kDiving && SPW_VecDist(&hopper->vPos, &captor->vPos) < kNetReach;
      };
      if (Until(diving, 300) && CaptureByMouse(captor, hopper)) Until(picked, 400);
    }
    return picked();
  }
  // The lowest living hopper, or null.
  static VNUNIT* LowHopper() {
    VNUNIT* found = nullptr;
    VNUNIT_FUNC pick = [](VNUNIT* unit, SGE_PARAM user) -> int32_t {
      VNUNIT*& low = *SGE_ParamPtr<VNUNIT*>(user);
      if (unit->nType == VN_UNIT_TYPE_BUG_HOPPER && !vnUNIT_IsDeadUnit(unit) &&
          (!low || unit->vPos.z < low->vPos.z))
        low = unit;
      return 1;
    };
    SGE_Send(vnUNITMAN_GetTask(), SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(pick), SGE_PtrParam(&found));
    return found;
  }
  static constexpr float kAloneLeg = 25.0f;  // the longest leg the view from above shows
  static constexpr float kDiving = 12.0f;   // a hopper this low strikes at someone
  static constexpr float kNetReach = 15.0f;  // the net catches it close by
};

TEST_F(C1M5Playthrough, TheWaypointEngineersFlareAndFamilyThenTheLastCaptorsDeathLosesTheRetryBringsHimBackAndKilledHoppersAreReplaced) {
  ToTheHoppers();
  if (HasFatalFailure()) return;
  VNC1M5_STATE* s = Script();
  // At the capture point the hoppers come down out of the sky; one killed, another is made.
  const SPW_VECTOR capture{VNC1M5_CAPTURE_AT.x, VNC1M5_CAPTURE_AT.y, TeamCentre().z};
  MoveTeamUntil(capture, [] { return LandedHopper() != nullptr; }, 50);
  ASSERT_TRUE(Until([] { return LandedHopper() != nullptr; }, 600)) << "no hopper came down";
  VNUNIT* landed = LandedHopper();
  const uint32_t killed = landed->dwId;
  Blast(landed);
  ASSERT_TRUE(Until([&] { return vnUNIT_IsDead(killed) != 0; }, 10));
  EXPECT_TRUE(Until([] { return Hoppers() == 3; }, 10)) << "the killed hopper was not replaced";
  // The capture guns' carriers: the first falls and a captor is left; the last one's death
  // loses in the next frame.
  VNUNIT* first = Fielded(VNPLATOON_FIRST_FIELDED + 1);
  VNUNIT* last = Fielded(VNPLATOON_FIRST_FIELDED + 2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  const uint32_t lastId = last->dwId;
  Blast(first);
  Until([] { return false; }, 3);
  EXPECT_FALSE(s->dwFlags & VNC1M5_NO_CAPTOR) << "a captor is left";
  Blast(last);
  ASSERT_TRUE(Until([&] { return (s->dwFlags & VNC1M5_NO_CAPTOR) != 0; }, 20));
  ASSERT_TRUE(Until([] { return FailedPanel() != nullptr; }, 20));
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC1M5_LINE_FAILED));
  EXPECT_TRUE(vnUNIT_IsDead(lastId));
  ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Until([] { return vnMISSCONT_GetPlayState() == 1 && !FailedPanel(); }, 200));
  EXPECT_FALSE(vnUNIT_IsDead(lastId)) << "the retry left the last captor dead";
  EXPECT_TRUE(vnC1M5_CaptorLeft(0));
}

// The captor alone at the capture point, far beyond the team's rifles, his capture gun in hand
// (no shot of his own): the hoppers dive at the lone soldier, he nets one and the ship lifts it.
// Ten seconds later the way out: the main zone shuts; the second zone shuts a minute after the
// family was found and opens again once it has gone. The boat called beside the main zone takes
// everybody off and the mission is won with its fade.
TEST_F(C1M5Playthrough, ALoneCaptorNetsADivingHopperTheShipLiftsItAndEverybodyLeavesByTheZones) {
  ToTheHoppers();
  if (HasFatalFailure()) return;
  VNC1M5_STATE* s = Script();
  VNUNIT* captor = Fielded(VNPLATOON_FIRST_FIELDED + 1);
  ASSERT_NE(captor, nullptr);
  ASSERT_TRUE(ClickUnitUntil(captor, [&] { return SelectedAlone(captor); }));
  Tap(kWKey);
  ASSERT_TRUE(vnTERUNIT_HoldsCaptureWeapon(captor)) << "W took up no capture gun";
  const SPW_VECTOR capture{VNC1M5_CAPTURE_AT.x, VNC1M5_CAPTURE_AT.y, TeamCentre().z};
  drawn = true;
  Tap(kFromAboveKey);
  for (int32_t out = 0; out < 3; ++out) Tap(kZoomOutKey);
  drawn = false;
  SendAlone(captor, capture, 6.0f);
  ASSERT_TRUE(NetADivingHopper(captor, s)) << "no hopper was netted and picked up";
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C1M5_RETRIEVAL; }, 150)) << s->nPhase;
  EXPECT_EQ(HudLine(), vnLOCALE_GetLine(VNC1M5_LINE_OBJECTIVE + VN_C1M5_RETRIEVAL));
  EXPECT_TRUE(vnMISSCONT_IsRZoneClosed(s->pMainZone)) << "the main zone stays open";
  ASSERT_TRUE(Until([&] { return (s->dwFlags & VNC1M5_SECOND_ZONE_CLOSED) != 0; }, 700));
  ASSERT_TRUE(Until([&] { return vnMISSION_Runner(s, VNC1M5_SSE_FAMILY) == nullptr; }, 400))
      << "the family never left";
  EXPECT_FALSE(vnMISSCONT_IsRZoneClosed(s->pSecondZone)) << "the second zone stays shut";
  // Beside the main zone Ctrl+R calls the boat; then everybody into the zone (` and R).
  const SPW_VECTOR zone = s->pMainZone->vCentre;
  const BSTAR_Node* door = Node("RDoor");
  ASSERT_NE(door, nullptr);
  const SPW_VECTOR beside{2.0f * door->vCentre.x - zone.x, 2.0f * door->vCentre.y - zone.y, zone.z};
  MoveTeamFromAbove(beside, [&] {
    const SPW_VECTOR centre = TeamCentre();
    return SPW_VecDist(&centre, &beside) < 8.0f;
  });
  ASSERT_TRUE(CallBoat([&] { return s->bRetrievalCalled != 0; })) << "Ctrl+R called no boat";
  ASSERT_TRUE(Until([&] { return vnMISSION_Done(s, SGF_C1M5_BOAT_IN); }, 300)) << "the boat never came";
  for (int32_t order = 0; order < 4 && !s->bRetOut; ++order) {
    Tap(kBackquoteKey);
    Tap(kRKey);
    Until([&] { return s->bRetOut != 0; }, 150);
  }
  ASSERT_TRUE(s->bRetOut) << "soldiers left on the field";
  ASSERT_TRUE(Until([&] { return s->nEnd == VNC1M5_END_IDLE; }, 150)) << "no result";
  EXPECT_EQ(vnMISSCONT_State().fFadeOut, static_cast<float>(VNC1M5_WIN_FADE));
  ASSERT_TRUE(Until([] { return vnMISSCONT_IsRunning() == 0; }, 300));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
}

}  // namespace

}  // namespace VN_UNITY_ID
