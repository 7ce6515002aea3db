// C3M1 played with its script from the program's start on the demo tree: the opening plays on
// the platoon, the blast site is marked and the hill stays shut until the blast.
#include "missions/scripts/c3m1.h"
#include "tests/missions/playthrough.h"
#include "world/bstar/bstar.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

class C3M1Playthrough : public Playthrough {
 protected:
  void BeforeStart() override {
    commandLine = "";  // the script runs
    ScriptedMissionPlatoon("C3M1");
  }
  static VNC3M1_STATE* Script() { return ScriptOf<VNC3M1_STATE>(VNTT_C3M1); }
};

TEST_F(C3M1Playthrough, TheOpeningPlaysAndTheBlastSiteWaitsForTheBomb) {
  PlayingScript(VNTT_C3M1);
  if (HasFatalFailure()) return;
  VNC3M1_STATE* s = Script();
  ASSERT_NE(s, nullptr);
  EXPECT_NE(s->nBlastIcon, -1);
  EXPECT_NE(s->pRZone, nullptr);
  ASSERT_TRUE(Until([&] { return s->nPhase == 3; }, 400)) << "the opening did not end";
  EXPECT_TRUE(s->dwEvents & VNC3M1_E_OPENING_ENDED);
  EXPECT_GT(s->nLiveUnits, 0) << "the platoon is in the field";
  EXPECT_FALSE(s->dwEvents & VNC3M1_E_BLAST);
}

}  // namespace
}  // namespace VN_UNITY_ID
