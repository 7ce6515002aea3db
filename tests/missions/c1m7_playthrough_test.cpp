// The Cortex haul C1M7 played with its script from the program's start on the demo tree: the
// landing and its opening shots, the squad found by name, and Ensign Marenko's death, which loses
// with its own line; the panel's retry brings her back and the mission goes on where it stood.

#include "missions/control/controller/controller.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c1m7.h"
#include "tests/missions/playthrough.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

class C1M7Playthrough : public Playthrough {
 protected:
  void BeforeStart() override {
    ScriptedMissionPlatoon("C1M7");
    zoomOuts = 6;  // the first order's view takes in what lies ahead
  }
  static VNC1M7_STATE* Script() { return ScriptOf<VNC1M7_STATE>(VNTT_C1M7); }
};

TEST_F(C1M7Playthrough, MarenkosDeathLosesWithHerLineAndTheRetryBringsHerBack) {
  InPlay();
  if (HasFatalFailure()) return;
  VNC1M7_STATE* s = Script();
  ASSERT_NE(s, nullptr) << "the mission runs its script";
  ASSERT_TRUE(Until([&] { return (s->dwSteps & SGF_C1M7_OPENING_DONE) != 0; }, 200));
  EXPECT_EQ(s->nPhase, VN_C1M7_OPENING);
  EXPECT_NE(s->dwVollo, 0u);
  for (uint32_t id : s->adwTroops) EXPECT_NE(id, 0u);
  EXPECT_EQ(s->nEscorts, VNC1M7_ESCORTS);
  const uint32_t marenko = s->dwMarenko;
  VNUNIT* unit = vnUNITMAN_GetUnit(marenko);
  ASSERT_NE(unit, nullptr);
  Blast(unit);
  ASSERT_TRUE(FramesUntil([] { return FailedPanel() != nullptr; }, 100));
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC1M7_LINE_FAILED));
  EXPECT_EQ(s->nPhase, VN_C1M7_ENDED);
  ClickFailedPanel(VNGAMESCREEN_FAILED_RETRY);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetPlayState() == 1 && !FailedPanel(); }, 200));
  EXPECT_FALSE(vnUNIT_IsDead(marenko)) << "the retry left her dead";
  EXPECT_EQ(s->nPhase, VN_C1M7_OPENING);
}

}  // namespace

}  // namespace VN_UNITY_ID
