// C3M5 played with its script from the program's start on the demo tree, by mouse and keys: the
// platoon lands with Tovar at its head, the script has found the consort labelled "Leader", the
// plasma bugs and the lair hole, and the intro's end sets the consort on bug path 0. Tovar's
// death loses with his line and the retry brings him back; the team then shoots the consort
// before Tovar's order: lost with the consort's line, and the retry makes it again where it
// fell.
#include <cmath>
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
  static bool Down(uint32_t id) {
    const VNUNIT* u = vnUNITMAN_GetUnit(id);
    return !u || vnUNIT_IsDeadUnit(u);
  }
  // Where the consort is, while it lives.
  void Watch() override {
    const VNC3M5_STATE* s = Script();
    if (const VNUNIT* consort = s ? vnUNITMAN_GetUnit(s->dwConsort) : nullptr;
        consort && !vnUNIT_IsDeadUnit(consort))
      consortAt = consort->vPos;
  }
  // The team sent at the bug and, once it shows, ordered to attack it with a click on it, until
  // it is down or the step is met.
  template <typename Pred>
  void PutDown(uint32_t id, Pred met) {
    for (int32_t order = 0; order < 8 && !HasFatalFailure() && !Down(id) && !met(); ++order) {
      MoveTeamTo(vnUNITMAN_GetUnit(id)->vPos);
      if (Until([&] { return Down(id) || met(); }, 40)) return;
      drawn = true;
      Pixel at{};
      if (Hover(vnUNITMAN_GetUnit(id), &at)) ClickAt(at);
      Until([&] { return Down(id) || met(); }, 90);
    }
  }
  SPW_VECTOR consortAt{};
};

TEST_F(C3M5Playthrough, TovarsDeathAndTheConsortsBeforeHisOrderLoseAndTheRetriesBringThemBack) {
  PlayingScript(VNTT_C3M5);
  if (HasFatalFailure()) return;
  VNC3M5_STATE* s = Script();
  const auto done = [&](uint32_t step) { return (s->dwSteps & step) == step; };
  EXPECT_EQ(s->nPlasmaBugs, 2);
  ASSERT_NE(s->dwConsort, 0u) << "no consort labelled \"Leader\"";
  EXPECT_NE(s->dwLairHole, 0u) << "no lair hole";
  ASSERT_NE(s->dwTovar, 0u);
  ASSERT_TRUE(Until([&] { return done(SGF_C3M5_CONSORT_MOVING); }, 600));
  EXPECT_EQ(s->nPhase, VN_C3M5_ESCORT);
  EXPECT_TRUE(s->dwHandedOver & 1u) << "Tovar is not in the strike team";
  // Tovar falls: lost with his line, and the retry brings him back.
  const uint32_t tovar = s->dwTovar;
  Blast(vnUNITMAN_GetUnit(tovar));
  LostAndRetried(VNC3M5_LINE_TOVAR_KILLED);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(vnUNIT_IsDead(tovar)) << "the retry left him dead";
  EXPECT_EQ(s->nPhase, VN_C3M5_ESCORT);
  // The team shoots the consort before Tovar's order: lost with the consort's line; the retry
  // makes it again where it fell, held a while before it walks on.
  const uint32_t first = s->dwConsort;
  PutDown(first, [] { return FailedPanel() != nullptr; });
  ASSERT_TRUE(Down(first)) << "the team did not bring the consort down";
  const SPW_VECTOR fell = consortAt;
  LostAndRetried(VNC3M5_LINE_CONSORT_KILLED);
  if (HasFatalFailure()) return;
  VNUNIT* consort = vnUNITMAN_GetUnit(s->dwConsort);
  ASSERT_NE(consort, nullptr);
  EXPECT_NE(consort->dwId, first);
  EXPECT_FALSE(vnUNIT_IsDeadUnit(consort));
  EXPECT_LT(std::hypot(consort->vPos.x - fell.x, consort->vPos.y - fell.y), 2.0f)
      << "made again where it fell";
  EXPECT_TRUE(done(SGF_C3M5_CONSORT_RESPAWN));
  EXPECT_EQ(s->nPhase, VN_C3M5_ESCORT);
}

}  // namespace

}  // namespace VN_UNITY_ID
