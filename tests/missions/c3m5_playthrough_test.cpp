// C3M5 started with its script from the program's start on the demo tree: the platoon lands with
// Tovar at its head, the script has found the consort labelled "Leader", the plasma bugs and the
// lair hole, and the intro's end sets the consort on bug path 0. Tovar's death then loses with
// his line, and the retry brings him back.
#include "missions/scripts/c3m5.h"
#include "shell/locale.h"
#include "tests/missions/playthrough.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscenario;

class C3M5Playthrough : public Playthrough {
 protected:
  void BeforeStart() override { ScriptedMissionPlatoon("C3M5"); }
  static VNC3M5_STATE* Script() { return ScriptOf<VNC3M5_STATE>(VNTT_C3M5); }
};

TEST_F(C3M5Playthrough, TheEscortSetsOutAndTovarsDeathLosesWithHisLine) {
  PlayingScript(VNTT_C3M5);
  if (HasFatalFailure()) return;
  VNC3M5_STATE* s = Script();
  EXPECT_EQ(s->nPlasmaBugs, 2);
  ASSERT_NE(s->dwConsort, 0u) << "no consort labelled \"Leader\"";
  EXPECT_NE(s->dwLairHole, 0u) << "no lair hole";
  ASSERT_NE(s->dwTovar, 0u);
  ASSERT_TRUE(Until([&] { return (s->dwSteps & SGF_C3M5_CONSORT_MOVING) != 0; }, 600));
  EXPECT_EQ(s->nPhase, VN_C3M5_ESCORT);
  EXPECT_TRUE(s->dwHandedOver & 1u) << "Tovar is not in the strike team";
  const uint32_t tovar = s->dwTovar;
  Blast(vnUNITMAN_GetUnit(tovar));
  LostAndRetried(VNC3M5_LINE_TOVAR_KILLED);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(vnUNIT_IsDead(tovar)) << "the retry left him dead";
  EXPECT_EQ(s->nPhase, VN_C3M5_ESCORT);
}

}  // namespace

}  // namespace VN_UNITY_ID
