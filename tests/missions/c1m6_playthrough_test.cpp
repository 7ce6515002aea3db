// The fort mission C1M6 played with its script from the program's start on the demo tree, by
// mouse and keys: the drop ship sets the platoon down, the player walks it through "SS1" and
// past the chariot by "SS2" (which skips the capture), "SS9", into the fort "SS3" and out to the
// colonel at "SS4", brings the colonel into the fort, holds it and boards the boat; the mission
// is won 22 s after the boat leaves and the saved platoon holds the lieutenant's medal 5. The
// other run nets the chariot first and goes the same way through every state: the saved platoon
// holds medals 6 and 5.
#include <set>
#include <string>

#include "engine/kernel/frametime.h"
#include "missions/control/controller/controller.h"
#include "missions/control/controller/state.h"
#include "missions/scripts/c1m6.h"
#include "tests/missions/playthrough.h"
#include "terran/behave.h"
#include "terran/orders.h"
#include "world/platoon/platman.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

class C1M6Playthrough : public Playthrough {
 protected:
  void BeforeStart() override {
    ScriptedMissionPlatoon("C1M6");
    zoomOuts = 6;  // the first order's view takes in what lies ahead
  }
  static VNC1M6_STATE* Script() { return ScriptOf<VNC1M6_STATE>(VNTT_C1M6); }
  static SPW_VECTOR Node(const char* name) {
    const BSTAR_Node* node = BSTAR_FindNodeByName(BSTAR_CurrentNetwork, name);
    return node ? node->vCentre : SPW_VECTOR{};
  }
  void Watch() override {
    const VNC1M6_STATE* s = Script();
    if (!s) return;
    states.insert(s->nPhase);
    if (s->nPhase == VN_C1M6_STATE_LEAVING) leaving += SGE_GetFrameDelta();
  }
  bool In(int32_t state) const { return Script() && Script()->nPhase == state; }

  // From "SS9" on: the fort, its scene and alarm, the colonel brought in, the hold, the boat;
  // the mission won 22 s after the boat left.
  void FromSS9ToTheWin() {
    VNC1M6_STATE* s = Script();
    ASSERT_NE(s, nullptr);
    MoveTeamUntil(Node("SS9"), [&] { return s->nPhase == VN_C1M6_STATE_TO_FORT; });
    ASSERT_EQ(s->nPhase, VN_C1M6_STATE_TO_FORT);
    // The fort, its scene and its alarm; then the colonel's scene by "SS4".
    MoveTeamUntil(Node("SS3"), [&] { return s->nPhase >= VN_C1M6_STATE_FORT; });
    ASSERT_TRUE(Until([&] { return s->nPhase == VN_C1M6_STATE_TO_SS4; }, 300)) << s->nPhase;
    MoveTeamUntil(Node("SS4"), [&] { return s->nPhase >= VN_C1M6_STATE_COLONEL; });
    ASSERT_TRUE(Until([&] { return s->nPhase == VN_C1M6_STATE_ESCORT; }, 400)) << s->nPhase;
    ASSERT_NE(s->idUnit[VNC1M6_COLONEL], -1) << "the colonel was not registered";
    // The whole team, the colonel with it, into the fort's north end: 45 s there, the hold, the
    // retrieval. Short of the row's middle: a soldier at the formation's edge beyond it stands
    // in the zone's wall, which counts him inside and keeps the boat away.
    const SPW_VECTOR fortNorth{Node("SS4").x, Node("SS4").y + 18.0f, Node("SS4").z};
    MoveTeamUntil(fortNorth, [&] { return s->nPhase >= VN_C1M6_STATE_ESCORT_WAIT; });
    ASSERT_TRUE(Until([&] { return s->nPhase == VN_C1M6_STATE_HOLD; }, 500)) << s->nPhase;
    EXPECT_FALSE(s->dwFlags & VNC1M6_F_COLONEL_KILLED);
    ASSERT_TRUE(Until([&] { return s->nPhase == VN_C1M6_STATE_RETRIEVAL; }, 1250)) << s->nPhase;
    ASSERT_TRUE(Until([&] { return s->nPhase == VN_C1M6_STATE_BOARDING; }, 300)) << s->nPhase;
    ASSERT_TRUE(Until([&] { return (s->dwFlags & VNC1M6_F_RET_IN_ENDED) != 0; }, 200));
    MoveTeamUntil(Node("RZone"), [&] { return s->nPhase >= VN_C1M6_STATE_LEAVING; });
    ASSERT_EQ(s->nPhase, VN_C1M6_STATE_LEAVING) << "soldiers left on the field";
    ASSERT_TRUE(Until([&] { return (s->dwFlags & VNC1M6_F_RESULT_SENT) != 0; }, 300));
    EXPECT_GT(leaving, VNC1M6_WIN_SECONDS) << "the result came early";
    EXPECT_LT(leaving, VNC1M6_WIN_SECONDS + 0.5f) << "the result came late";
    ASSERT_TRUE(Until([] { return vnMISSCONT_IsRunning() == 0; }, 150));
    EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
  }
  // The lieutenant as the game saved him after the win: the platoon file read back.
  VNPLATOON_UNIT SavedLieutenant() {
    VNPLATOON* saved = vnPLATMAN_OpenPlatoon(dir.file("platoons/inplay.plt").c_str());
    EXPECT_NE(saved, nullptr) << "no saved platoon";
    if (!saved) return {};
    const VNPLATOON_UNIT* lieutenant = vnPLATMAN_GetLieutenant(saved);
    EXPECT_NE(lieutenant, nullptr);
    const VNPLATOON_UNIT copy = lieutenant ? *lieutenant : VNPLATOON_UNIT{};
    vnPLATMAN_FreePlatoon(saved);
    return copy;
  }

  std::set<int32_t> states;
  float leaving = 0.0f;  // seconds played since the boat left
};

TEST_F(C1M6Playthrough, ThePlatoonSkipsTheCaptureEscortsTheColonelAndWins) {
  InPlay();
  if (HasFatalFailure()) return;
  VNC1M6_STATE* s = Script();
  ASSERT_NE(s, nullptr) << "the mission runs its script";
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C1M6_STATE_LANDED; }, 400)) << s->nPhase;
  MoveTeamUntil(Node("SS1"), [&] { return s->nPhase >= VN_C1M6_STATE_BRIEFED; });
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C1M6_STATE_CAPTURE; }, 200)) << s->nPhase;
  // "SS2" before the capture skips it; "SS9" then shows the way to the fort.
  MoveTeamUntil(Node("SS2"), [&] { return s->nPhase == VN_C1M6_STATE_TO_SS9; });
  ASSERT_EQ(s->nPhase, VN_C1M6_STATE_TO_SS9);
  EXPECT_TRUE(s->dwFlags & VNC1M6_F_CAPTURE_OVER);
  FromSS9ToTheWin();
  if (HasFatalFailure()) return;
  for (int32_t state = VN_C1M6_STATE_LANDED; state <= VN_C1M6_STATE_WON; ++state)
    EXPECT_EQ(states.count(state), state == VN_C1M6_STATE_CAPTURED ? 0u : 1u) << state;
  // The saved platoon: the colonel lived, no chariot was taken.
  const VNPLATOON_UNIT saved = SavedLieutenant();
  EXPECT_NE(saved.anMedals[5], 0) << "medal 5";
  EXPECT_EQ(saved.anMedals[6], 0) << "no medal 6 without the capture";
}

// The capture by mouse and keys: the gun's carrier alone, "W" to the gun, "A" and a click on the
// chariot; the net holds it, Alt+R and a click call the capture ship, which lifts it: the mission
// hears of it, shows the way to the fort and gives the lieutenant medal 6.
TEST_F(C1M6Playthrough, TheCaptureGunNetsTheChariotTheShipLiftsItAndTheWonMissionSavesMedalsSixAndFive) {
  InPlay();
  if (HasFatalFailure()) return;
  VNC1M6_STATE* s = Script();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C1M6_STATE_LANDED; }, 400)) << s->nPhase;
  MoveTeamUntil(Node("SS1"), [&] { return s->nPhase >= VN_C1M6_STATE_BRIEFED; });
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C1M6_STATE_CAPTURE; }, 200)) << s->nPhase;
  VNUNIT* chariot = LiveOfType(VN_UNIT_TYPE_BUG_CHARIOT);
  VNUNIT* captor = Captor(chariot->vPos);
  ASSERT_NE(chariot, nullptr);
  ASSERT_NE(captor, nullptr);
  const int32_t netId = CaptureByMouse(captor, chariot);
  ASSERT_NE(netId, 0) << "the net never held the chariot";
  const VNUNIT* net = vnUNITMAN_GetUnit(static_cast<uint32_t>(netId));
  ASSERT_NE(net, nullptr);
  EXPECT_EQ(net->nType, VN_UNIT_TYPE_PROJECTILE_CAPTURE_0);
  EXPECT_EQ(vnTERUNIT_OrderKind(vnORDER_Current(captor)), VNTERUNIT_ORDER_NONE) << "one shot per order";
  EXPECT_EQ(vnUI_Get()->iCommand, VNUI_CMD_NONE) << "the pick-up was not given";
  ASSERT_TRUE(Until([&] { return (s->dwFlags & VNC1M6_F_CAPTURED) != 0; }, 400)) << "no 2335";
  ASSERT_TRUE(Until([&] { return s->nPhase >= VN_C1M6_STATE_CAPTURED; }, 20)) << s->nPhase;
  EXPECT_EQ(s->nPhase, VN_C1M6_STATE_CAPTURED);
  EXPECT_FALSE(s->dwFlags & VNC1M6_F_CAPTURE_OVER);
  const VNPLATOON_UNIT* lieutenant = vnPLATMAN_GetLieutenant(vnMISSCONT_GetPlatoon());
  ASSERT_NE(lieutenant, nullptr);
  EXPECT_NE(lieutenant->anMedals[6], 0) << "medal 6 for the capture";
  // On to the win through every state; the colonel lives: the saved platoon holds both medals.
  MoveTeamUntil(Node("SS2"), [&] { return s->nPhase == VN_C1M6_STATE_TO_SS9; });
  ASSERT_EQ(s->nPhase, VN_C1M6_STATE_TO_SS9);
  FromSS9ToTheWin();
  if (HasFatalFailure()) return;
  for (int32_t state = VN_C1M6_STATE_LANDED; state <= VN_C1M6_STATE_WON; ++state)
    EXPECT_EQ(states.count(state), 1u) << state;
  const VNPLATOON_UNIT saved = SavedLieutenant();
  EXPECT_NE(saved.anMedals[6], 0) << "medal 6 saved";
  EXPECT_NE(saved.anMedals[5], 0) << "medal 5 saved: the colonel lived";
}

}  // namespace

}  // namespace VN_UNITY_ID
