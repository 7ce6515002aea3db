// The rescue C1M5 played with its script from the program's start on the demo tree, by mouse and
// keys: the platoon reaches the first waypoint, the engineers, the flare and the family, whose
// hoppers come; at the capture point they come down out of the sky and one killed is made again;
// the capture guns' carriers fall one by one, the last one's death loses the mission in the next
// frame with its line, and the retry brings him back.
#include <string>

#include "engine/gui/gui.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c1m5.h"
#include "missions/scripts/frameverbs.h"
#include "shell/locale.h"
#include "tests/missions/playthrough.h"
#include "tools/mkcontent/rescuemission.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

constexpr float kGround = 6.0f;  // the ground about the capture point lies below this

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

}  // namespace

}  // namespace VN_UNITY_ID
