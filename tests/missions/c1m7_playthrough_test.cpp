// The Cortex haul C1M7 played with its script from the program's start on the demo tree, by
// mouse and keys: the landing and its opening shots, the squad found by name, and Ensign
// Marenko's death, which loses with its own line; the panel's retry brings her back and the
// mission goes on where it stood: the reports, the crash and her call, the rock wall and her
// rescue, Vollo's call, the spit bugs about the squad killed, the haul with its ropes, the
// flares and their glow, the boat, the team into the retrieval zone and the escorts after it:
// the win.

#include "effects/services/particlejet.h"
#include "engine/sprite/sprite.h"
#include "missions/control/controller/controller.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c1m7.h"
#include "missions/scripts/frame.h"
#include "tests/missions/playthrough.h"
#include "world/mission/missiontasks.h"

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
  static constexpr float kWalkLeg = 60.0f;
  static bool Done(const VNC1M7_STATE* s, uint32_t step) { return (s->dwSteps & step) != 0; }
  // Orders towards the goal until the step is met, each leg played until the step is met or
  // the team has stood still for half a second.
  template <typename Pred>
  void Walk(const SPW_VECTOR& goal, Pred met) {
    for (int32_t order = 0; order < 16 && !met() && !HasFatalFailure(); ++order) {
      // Legs the view takes in.
      const SPW_VECTOR from = TeamCentre();
      const float d = SPW_VecDist(&from, &goal), f = d > kWalkLeg ? kWalkLeg / d : 1.0f;
      MoveTeamTo({from.x + f * (goal.x - from.x), from.y + f * (goal.y - from.y), goal.z});
      SPW_VECTOR last = TeamCentre();
      int32_t still = 0;
      Until(
          [&] {
            const SPW_VECTOR now = TeamCentre();
            still = SPW_VecDist(&now, &last) < 0.02f ? still + 1 : 0;
            last = now;
            return met() || still > 5;
          },
          300);
    }
  }
  // The team into the area until its step fires.
  void Into(const char* area, const VNC1M7_STATE* s, uint32_t step) {
    Walk(NodeAt(area), [&] { return Done(s, step); });
    ASSERT_TRUE(Done(s, step)) << area;
  }
  void Quiet(const VNC1M7_STATE* s) {
    ASSERT_TRUE(Until([&] { return !Done(s, VNMISSION_STEP_TALKING); }, 400));
  }
};

TEST_F(C1M7Playthrough, MarenkosDeathLosesTheRetryBringsHerBackAndTheHaulPlaysToTheWin) {
  InPlay();
  if (HasFatalFailure()) return;
  VNC1M7_STATE* s = Script();
  ASSERT_NE(s, nullptr) << "the mission runs its script";
  ASSERT_TRUE(Until([&] { return Done(s, SGF_C1M7_OPENING_DONE); }, 200));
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

  // The two reports, each area after the one before, then the crash and Marenko's call.
  Into("SS1", s, SGF_C1M7_SS1);
  if (HasFatalFailure()) return;
  Quiet(s);
  Into("SS2", s, SGF_C1M7_SS2);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C1M7_REPORTS; }, 300));
  ASSERT_TRUE(Until([&] { return Done(s, SGF_C1M7_SS4); }, 500));
  EXPECT_TRUE(Done(s, SGF_C1M7_CRASH));
  // The rock wall, and Marenko rescued: she joins the team.
  Into("SS5", s, SGF_C1M7_SS5);
  if (HasFatalFailure()) return;
  Into("SS6", s, SGF_C1M7_SS6);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Until([&] { return (s->dwHandedOver & 1u) != 0; }, 100)) << "Marenko never joined";
  // Vollo's call and the answer to it.
  Into("SS7", s, SGF_C1M7_SS7);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Until([&] { return s->nPhase == VN_C1M7_SQUAD; }, 400));
  Into("SS8", s, SGF_C1M7_SS8);
  if (HasFatalFailure()) return;
  // The spit bugs about the squad, each killed by the team.
  for (int32_t bug = 0; bug < 8 && !Done(s, SGF_C1M7_SPITTERS_CLEAR) && !HasFatalFailure(); ++bug) {
    const VNUNIT* spitter = LiveOfType(VN_UNIT_TYPE_BUG_SPITBUG);
    if (!spitter) break;
    const uint32_t id = spitter->dwId;
    Walk(spitter->vPos, [&] { return vnUNIT_IsDead(id) || Done(s, SGF_C1M7_SPITTERS_CLEAR); });
  }
  ASSERT_TRUE(Until([&] { return Done(s, SGF_C1M7_SPITTERS_CLEAR); }, 50)) << s->nSpitters << " spit bugs left";
  EXPECT_EQ(s->nSpitters, 0);
  EXPECT_FALSE(vnUNIT_IsDead(marenko));
  // The squad at its haul points hauls: the ropes are drawn from the Cortex to each hauler.
  ASSERT_TRUE(Until([&] { return Done(s, SGF_C1M7_HAUL); }, 300));
  EXPECT_NE(s->pAttach, nullptr) << "nothing draws the ropes";
  EXPECT_NE(s->nRopeTexture, 0) << "the ropes' texture is missing";
  EXPECT_NE(s->pCortex, nullptr);
  // Each lit flare sparks: a jet of the glow's sprites, the two by the squad first.
  const auto sparking = [&] {
    int32_t n = 0;
    if (SGE_TASK* jets = vnMISSCONT_GetParticleJetTask())
      for (const VNJET* jet : SGE_ListRecords<VNJET>(&SGE_TaskData<VNJET_MANAGER>(jets)->emitters))
        n += jet->req.pSet && jet->req.pSet == s->pGlowSet ? 1 : 0;
    return n;
  };
  EXPECT_EQ(sparking(), 2);
  // The flares by the squad glow as they flicker.
  for (int32_t i = 0; i < 2; ++i) {
    const SPW_SPRITE* glow = s->apGlows[i];
    ASSERT_NE(glow, nullptr) << "flare " << i << " does not glow";
    EXPECT_EQ(glow->adwColour[0] >> 24, vnMISSION_GlowAlpha(s->afFlareRadius[i]));
    EXPECT_GE(2.0f * glow->fHalfWidth, vnMISSION_GlowSize(0.0f));
    EXPECT_LE(2.0f * glow->fHalfWidth, vnMISSION_GlowSize(1.0f));
  }
  // The camera follows the haul behind the bars until the boat is cleared in.
  ASSERT_TRUE(Until([&] { return Done(s, SGF_C1M7_CLEARED); }, 300));
  ASSERT_TRUE(Until([&] { return Done(s, SGF_C1M7_SHOTS_DONE) && !BarsIn(); }, 400));
  // The boat in, the flares lit for it.
  ASSERT_TRUE(Until([&] { return Done(s, SGF_C1M7_BOAT_LANDED); }, 400));
  ASSERT_TRUE(Until([&] { return Done(s, SGF_C1M7_FLARES); }, 100));
  for (int32_t i = 2; i < VNC1M7_FLARES; ++i) {
    EXPECT_NE(s->apFlareLights[i], nullptr) << i;
    EXPECT_NE(s->apFlares[i], nullptr) << i;
  }
  EXPECT_EQ(sparking(), VNC1M7_FLARES);
  // The team walks into the retrieval zone and leaves the field, the view from above drawn back
  // to take in the way; the escorts follow it in, each counted, and the mission is won.
  const SPW_VECTOR rzone = NodeAt("RZone");
  zoomOuts = 2;
  for (int32_t walk = 0; walk < 3 && !Done(s, SGF_C1M7_BOARD) && !HasFatalFailure(); ++walk)
    MoveTeamFromAbove(rzone, [&] { return Done(s, SGF_C1M7_BOARD); });
  ASSERT_TRUE(Done(s, SGF_C1M7_BOARD)) << "soldiers left on the field";
  EXPECT_EQ(s->nPhase, VN_C1M7_ESCORTS);
  ASSERT_TRUE(Until([&] { return Done(s, SGF_C1M7_ESCORTS_IN); }, 600))
      << s->nEscortsRetrieved << " escorts in";
  EXPECT_EQ(s->nEscortsRetrieved, VNC1M7_ESCORTS);
  EXPECT_TRUE(Done(s, SGF_C1M7_ESCORTS_DONE));
  ASSERT_TRUE(Until([&] { return Done(s, SGF_C1M7_WON); }, 100));
  EXPECT_EQ(s->nPhase, VN_C1M7_ENDED);
  EXPECT_EQ(vnMISSCONT_State().bResultTaken, 1);
  EXPECT_EQ(vnMISSCONT_State().fFadeOut, 3.0f) << "the win fades out over 3 s";
  ASSERT_TRUE(Until([] { return vnMISSCONT_IsRunning() == 0; }, 150));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
}

}  // namespace

}  // namespace VN_UNITY_ID
