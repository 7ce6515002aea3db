// The stampede script over the headless test world: the nova strike's weather flash, the one
// retrieval boat however often it is called, Tovar's death and the consort's death before and
// after his order, and the consort made again where it fell on a retry.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "creatures/bugai.h"
#include "effects/setpieces/weather.h"
#include "engine/kernel/tasktypes.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c3m5.h"
#include "missions/scripts/frame.h"
#include "platform/files.h"
#include "shell/locale.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/locale_writer.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mission/cammsg.h"
#include "world/mission/missionevents.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

std::vector<VNWEATHER_FLASH> g_flashes;

// Stands in for the weather: the flashes it is asked for.
SGE_RESULT Weather(SGE_TASK* t, SGE_DATAREF* d, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_WEATHER_FLASH && p1) g_flashes.push_back(*SGE_ParamPtr<const VNWEATHER_FLASH>(p1));
  return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(t, d, msg, p1, p2);
}

std::vector<float> g_yaws;

// Stands in for the camera's state: the yaws it is turned to.
SGE_RESULT CameraState(SGE_TASK* t, SGE_DATAREF* d, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_CAMERA_SET_YAW && p1) g_yaws.push_back(*SGE_ParamPtr<const float>(p1));
  return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(t, d, msg, p1, p2);
}

class Stampede : public vnscripttest::ScriptTest {
 protected:
  // Content the script names, left out or cut short.
  struct Damage {
    std::string node;         // a node left out
    bool noLeader = false;    // the consort unlabelled
    bool cutIntro = false;    // the intro's file cut short
    bool intro = false;       // the intro's file written whole
  };
  void SetUp() override { Build({}); }
  void Build(const Damage& damage) {
    g_flashes.clear();
    std::vector<const char*> nodes = {"RZone", "RDoor", "SS5", "PathA", "PathB"};
    for (const char*& name : nodes)
      if (name == damage.node) name = "Other";
    ScriptTest::Build(nodes,
                      {{vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_COL_TOVAR, VNUNIT_F_SOLDIER),
                        vnworld::Row(VN_UNIT_TYPE_BUG_CONSORT, VNUNIT_F_IMMUNE2),
                        vnworld::Row(VN_UNIT_TYPE_BUG_PLASMA, VNUNIT_F_IMMUNE2)},
                       {VNTT_TERRAN_PSYCHIC, VNTT_BUG_CONSORT, VNTT_BUG_PLASMA}});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(vnWRITE_LocaleFileKeys(w.content().path(), "eng",
                                       {{871, "Tovar fell."}, {872, "The consort fell too soon."}}));
    ASSERT_EQ(vnLOCALE_Init(), 1);
    WriteSequence("Export/SSE/c3m5/c3m5RET_IN.SSE", 3.0f);
    if (damage.cutIntro || damage.intro)
      WriteSequence("Export/SSE/c3m5/c3m5_intro.SSE", 2.0f, damage.cutIntro);
    ASSERT_EQ(SGE_RegisterTaskType(VNTT_WEATHER, Weather, 0, 0, ""), 1);
    ctx().pWeather = SGE_CreateTask(VNTT_WEATHER, nullptr, nullptr, 0, 0);
    pathNode = BSTAR_FindNodeByName(w.network(), "PathA");
    pathLast = BSTAR_FindNodeByName(w.network(), "PathB");
    // The consort answers where on its path it is, and whether it is dead.
    w.SetHook([this](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      if (!unit || unit->nType != VN_UNIT_TYPE_BUG_CONSORT) return -1;
      if (msg == SGM_BUG_GET_PATH) return SGE_PtrResult(pathNode);
      if (msg == SGM_BUG_GET_PATH2) return SGE_PtrResult(pathLast);
      if (msg == SGM_UNIT_IS_DEAD) return dead.count(unit->dwId) ? 1 : 0;
      return -1;
    });
    consort = w.Create(VN_UNIT_TYPE_BUG_CONSORT, w.Computer(), {30, 5, 0});
    ASSERT_NE(consort, nullptr);
    if (!damage.noLeader) vnUNIT_SetLabel(consort, "leader");
    ASSERT_NE(StartScript(VNMISSION_C3M5), nullptr);
    s = static_cast<VNC3M5_STATE*>(head);
  }
  void TearDown() override {
    if (ctx().pWeather) SGE_Send(ctx().pWeather, SGM_TASK_DESTROY, 0, 0);
    ctx().pWeather = nullptr;
    ScriptTest::TearDown();
    vnLOCALE_Free();
  }
  void KillConsort() {
    dead.insert(consort->dwId);
    Event(SGM_VN_MISSCONT_EVENT_BUG_KILLED, consort->dwId, VN_UNIT_TYPE_BUG_CONSORT);
  }
  std::vector<Params> Results() const { return GotBoth(SGM_VN_MISSCONT_RESULT); }
  int32_t Runners() const {
    int32_t n = 0;
    for (SGE_TASK* runner : SGE_ListRecords<SGE_TASK>(&vnSS_GetManager()->children)) {
      const auto* r = SGE_TaskData<VNSS_RUNNER>(runner);
      n += r && r->pDef == s->apSequences[VNC3M5_SEQ_RET_IN];
    }
    return n;
  }

  VNC3M5_STATE* s = nullptr;
  VNUNIT* consort = nullptr;
  BSTAR_Node* pathNode = nullptr;
  BSTAR_Node* pathLast = nullptr;
  std::set<uint32_t> dead;
};

// The nova strike's flash: every word of the request set, its phase the first.
TEST_F(Stampede, TheNovaStrikesFlashStartsFromItsFirstPhase) {
  ASSERT_EQ(s->dwConsort, consort->dwId) << "the consort labelled \"Leader\" in any case";
  vnMISSION_Fire(s, SGF_C3M5_NOVA_STRIKE);
  ASSERT_EQ(g_flashes.size(), 1u);
  EXPECT_EQ(g_flashes[0].nKind, 0);
  EXPECT_EQ(g_flashes[0].nPhase, 0);
  EXPECT_FLOAT_EQ(g_flashes[0].fFadeIn, 0.75f);
  EXPECT_FLOAT_EQ(g_flashes[0].fHold, 1.5f);
  EXPECT_FLOAT_EQ(g_flashes[0].fFadeOut, 3.0f);
}

// The opening's end turns the player's camera back to yaw 0, before the first words.
class StampedeOpening : public Stampede {
 protected:
  void SetUp() override {
    Damage whole;
    whole.intro = true;
    Build(whole);
  }
};
TEST_F(StampedeOpening, TheOpeningsEndResetsTheCamerasYaw) {
  w.RunFrames(1);
  g_yaws.clear();
  ASSERT_EQ(SGE_RegisterTaskType(VNTT_CAMERA_STATE, CameraState, 0, 0, ""), 1);
  ctx().pCamera = SGE_CreateTask(VNTT_CAMERA_STATE, nullptr, nullptr, 0, 0);
  Ended(VNC3M5_SEQ_INTRO);
  SGE_Send(ctx().pCamera, SGM_TASK_DESTROY, 0, 0);
  ctx().pCamera = nullptr;
  EXPECT_EQ(g_yaws, std::vector<float>{0.0f});
  EXPECT_TRUE(s->dwSteps & SGF_C3M5_SS1_DIALOGUE);
}

// The lieutenant calls the boat three times: one boat comes; once it stands, none more.
TEST_F(Stampede, OneBoatHoweverOftenItIsCalled) {
  for (int32_t call = 0; call < 3; ++call) Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_EQ(Runners(), 1);
  EXPECT_EQ(s->nPhase, VN_C3M5_RETRIEVAL);
  Ended(VNC3M5_SEQ_RET_IN);
  EXPECT_TRUE(s->dwSteps & SGF_C3M5_BOAT_LANDED);
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_EQ(vnMISSION_Runner(s, VNC3M5_SEQ_RET_IN), nullptr) << "a second boat after the first";
}

// Tovar's clearance, said while the dialogue still plays, clears the squad as its line ends; the
// zones' close waits for quiet.
TEST_F(Stampede, TovarsClearanceEndsTheEscortAsHisLineEnds) {
  RunSeconds(0.5f);
  vnMISSION_Fire(s, SGF_C3M5_SS7_DIALOGUE);
  ASSERT_TRUE(vnMISSION_Talking(s));
  Event(SGM_VN_MISSCONT_EVENT_CLOSE_RZONES);
  EXPECT_EQ(s->nPhase, VN_C3M5_ESCORT) << "the zones closed while Tovar spoke";
  Event(SGM_TALKHEAD_FINISHED, SGE_PtrParam(C3M5_Dialogue_SS7), 0);
  EXPECT_TRUE(s->dwSteps & SGF_C3M5_CLEARED_FOR_RETRIEVAL);
  EXPECT_EQ(s->nPhase, VN_C3M5_CLEARED);
}

// Tovar's death loses with his line.
TEST_F(Stampede, TovarsDeathLosesWithHisLine) {
  ASSERT_NE(s->dwTovar, 0u);
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, s->dwTovar);
  const auto results = Results();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].p1, 2);
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC3M5_LINE_TOVAR_KILLED));
}

// The consort killed before Tovar's order loses; the retry makes it again where it fell and
// sends it on from its path nodes. After the order its death is the mission's next step.
TEST_F(Stampede, TheConsortKilledTooEarlyLosesAndComesBackWhereItFell) {
  w.Place(consort, {44.0f, 7.0f, 0.0f});
  const uint32_t fallen = consort->dwId;
  KillConsort();
  auto results = Results();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].p1, 2);
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC3M5_LINE_CONSORT_KILLED));
  EXPECT_EQ(s->nPhase, VN_C3M5_ENDED);
  w.ClearEvents();
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  const VNUNIT* again = vnUNITMAN_GetUnit(s->dwConsort);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->dwId, fallen);
  EXPECT_NEAR(again->vPos.x, 44.0f, 0.01f);
  EXPECT_NEAR(again->vPos.y, 7.0f, 0.01f);
  EXPECT_FALSE(s->dwSteps & SGF_C3M5_CONSORT_LOST);
  EXPECT_TRUE(s->dwSteps & SGF_C3M5_CONSORT_RESPAWN);
  bool restarted = false;
  for (const vnworld::Event& e : w.EventsOf(SGM_BUG_SET_PATH))
    restarted |= e.unitId == again->dwId && SGE_ParamPtr<BSTAR_Node>(e.p1) == pathNode &&
                 SGE_ParamPtr<BSTAR_Node>(e.p2) == pathLast;
  EXPECT_TRUE(restarted) << "not sent on from its path nodes";
  // After Tovar's order its death is no loss.
  consort = const_cast<VNUNIT*>(again);
  s->dwSteps |= SGF_C3M5_SS6_DIALOGUE;
  Forget();
  KillConsort();
  EXPECT_TRUE(Results().empty());
  EXPECT_TRUE(s->dwSteps & SGF_C3M5_CONSORT_KILLED);
}

// Bad content: a missing node, the consort without its label, the intro cut short. Each is traced
// by name, nothing crashes, and the escort starts.
class StampedeDamaged : public Stampede, public ::testing::WithParamInterface<int32_t> {
 protected:
  void SetUp() override {}
};
TEST_P(StampedeDamaged, BadContentIsTracedByNameAndTheEscortStarts) {
  const Damage cases[] = {{"RZone"}, {"RDoor"}, {"SS5"}, {"", true}, {"", false, true}};
  const char* named[] = {"\"RZone\"", "\"RDoor\"", "\"SS5\"", "\"Leader\"", "c3m5_intro.SSE"};
  const int32_t c = GetParam();
  vntest::TraceCapture trace;
  Build(cases[c]);
  ASSERT_FALSE(HasFatalFailure());
  RunSeconds(0.5f);
  EXPECT_TRUE(trace.contains(named[c])) << named[c];
  EXPECT_EQ(s->nPhase, VN_C3M5_ESCORT) << named[c];
  // An intro that did not play ends all the same: Tovar's welcome, and at its end the consort
  // sets off.
  EXPECT_TRUE(s->dwSteps & SGF_C3M5_SS1_DIALOGUE) << named[c];
  Event(SGM_TALKHEAD_FINISHED, SGE_PtrParam(C3M5_Dialogue_SS1), 0);
  EXPECT_TRUE(s->dwSteps & SGF_C3M5_CONSORT_MOVING) << named[c];
  RunSeconds(2.5f);
  // The steps that want what is missing go by without it.
  vnMISSION_Fire(s, SGF_C3M5_CONSORT_AT_HOLE);
  Event(SGM_VN_MISSCONT_EVENT_CLOSE_RZONES);
  EXPECT_EQ(s->nPhase, VN_C3M5_CLEARED) << named[c];
  Event(SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL);
  EXPECT_EQ(s->nPhase, VN_C3M5_RETRIEVAL) << named[c];
}
INSTANTIATE_TEST_SUITE_P(EachDamage, StampedeDamaged, ::testing::Range(0, 5));

}  // namespace

}  // namespace VN_UNITY_ID
