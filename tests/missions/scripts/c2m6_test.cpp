// The volcano rescue's script over the headless test world: the officers it makes, its steps and
// dialogue ends, the eruption's volleys and fire balls, the retrieval boat and the officers'
// deaths, driven by the messages the mission sends it. Its sequences are written inline.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "effects/services/effectclass.h"
#include "effects/setpieces/scriptfx.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/controller.h"
#include "missions/control/controller/state.h"
#include "missions/control/controller_internal.h"
#include "missions/control/seqtasks/seqtasks.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/control/sequences/sequences.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/vehicles/vehicles.h"
#include "missions/scripts/c2m6.h"
#include "missions/scripts/frame.h"
#include "platform/files.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/locale_writer.h"
#include "tools/writers/sse_writer.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

std::vector<VNEXPLOSIONFX_REQUEST> g_blasts;
std::vector<int32_t> g_blastMsgs;

// Stands in for the explosion effect: the requests it is sent.
SGE_RESULT Explosions(SGE_TASK* t, SGE_DATAREF* d, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  // Only the two explosion messages are recorded, and the request behind p1 is copied by value, so
  // the record keeps the values as they were sent.
  if (msg == SGM_EXPLOSIONFX_A_OFFSET || msg == SGM_EXPLOSIONFX_B) {
    g_blastMsgs.push_back(msg);
    g_blasts.push_back(*SGE_ParamPtr<const VNEXPLOSIONFX_REQUEST>(p1));
  }
  // Answering 1 to SGM_TASK_CREATE is what lets the script's explosion task be made, which the
  // setup check on s->pExplosions depends on.
  return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(t, d, msg, p1, p2);
}

// Sequence lengths are written in these ticks: a 2-second sequence is 9600 ticks, a 1-second one
// 4800.
constexpr int32_t kTicksPerSecond = 4800;

// One component with a single position key at time 0 at the origin; with the default empty keys it
// carries no commands, which is what every sequence here except the transports' needs.
VNWRITE_SSE_COMPONENT Comp(const std::string& name, std::vector<VNWRITE_SSE_CMDKEY> keys = {}) {
  VNWRITE_SSE_COMPONENT c;
  c.name = name;
  c.positions.push_back({0, {}, {}, {0.0f, 0.0f, 0.0f}});
  c.commands = std::move(keys);
  return c;
}

// Passed to the ScriptTest constructor, so every VolcanoRescue world is built with 20-unit cells.
vnworld::Options Ground() {
  vnworld::Options o;
  o.cellSize = 20.0f;
  return o;
}

// Each test starts with the script running in phase BEGIN over a world holding the named nodes,
// two plasma bugs at x 300 and one trooper at x 100. s is the script's state, taken from head.
class VolcanoRescue : public vnscripttest::ScriptTest {
 protected:
  VolcanoRescue() : ScriptTest(Ground()) {}
  // An empty name matches none of the nodes, so the default build keeps them all.
  void SetUp() override { Build(""); }
  void TearDown() override {
    ScriptTest::TearDown();
    bugs.clear();
    vnLOCALE_Free();
  }

  // The world with every node the script names but the one given.
  void Build(const std::string& missingNode, bool withSequences = true) {
    // Cleared before the script starts, so blast counts cover only this build and what follows it.
    g_blasts.clear();
    g_blastMsgs.clear();
    // The missing node is renamed to "Other" rather than dropped, so the world keeps seven nodes
    // while the script's lookup of that one name fails.
    std::vector<const char*> names = {"SS2", "SS4", "SS5", "SS8", "br_03", "RZone", "Open"};
    for (const char*& name : names)
      if (name == missingNode) name = "Other";
    ScriptTest::Build(names, {{vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_DRAVIK, VNUNIT_F_SOLDIER),
                               vnworld::Row(VN_UNIT_TYPE_TERRAN_ZR_QUELLIN, VNUNIT_F_SOLDIER),
                               vnworld::Row(VN_UNIT_TYPE_TERRAN_MIST, VNUNIT_F_SOLDIER),
                               vnworld::Row(VN_UNIT_TYPE_BUG_PLASMA, 0)},
                              {VNTT_TERRAN_MIST, VNTT_BUG_PLASMA}});
    // A fatal failure in the base build leaves no world to write into, so nothing more is done.
    if (HasFatalFailure()) return;
    // Without sequences the Export/SSE/C2M6 files are never written, which the missing-sequence
    // test uses to check that each failed load is traced.
    if (withSequences) WriteSequences();
    // The officers' failure lines, matched in the death test as Dravik 804, Brannoch 805 and
    // Quellin 806.
    ASSERT_TRUE(vnWRITE_LocaleFileKeys(w.content().path(), "eng",
                                       {{804, "Dravik fell."}, {805, "Brannoch fell."},
                                        {806, "Quellin fell."}}));
    ASSERT_EQ(vnLOCALE_Init(), 1);
    // Registered before StartScript, because the script makes its explosion task as it starts.
    ASSERT_EQ(SGE_RegisterTaskType(VNTT_EXPLOSIONEFFECT, Explosions, 0, 0, ""), 1);
    ForwardSequenceEnds();
    // The bugs exist before the script starts, so its count of live plasma bugs is 2 from the
    // first check on.
    for (int i = 0; i < 2; ++i)
      bugs.push_back(w.Create(VN_UNIT_TYPE_BUG_PLASMA, w.Computer(), {300, 5, 0}));
    // A plain soldier rather than an officer: the one who finds Brannoch, and a death that must
    // fail nothing.
    trooper = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), {100, 5, 0});
    ASSERT_NE(StartScript(VNMISSION_C2M6), nullptr);
    s = static_cast<VNC2M6_STATE*>(head);
  }
  // The mission's sequences, each short: the transports wait for the script's word.
  void WriteSequences() {
    // Each directory level is made in turn, outermost first, before any file is written into the
    // innermost.
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export").c_str()));
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export/SSE").c_str()));
    ASSERT_TRUE(PLAT_MakeDirectory(w.content().file("Export/SSE/C2M6").c_str()));
    auto write = [&](const std::string& name, std::vector<VNWRITE_SSE_COMPONENT> comps,
                     int32_t seconds) {
      std::string text;
      // The length is seconds times kTicksPerSecond, so ret_in's 2 s is 9600 ticks and c2m6s3's 1
      // s is 4800.
      ASSERT_TRUE(vnWRITE_SseText({name, seconds * kTicksPerSecond, std::move(comps)}, &text));
      w.content().write("Export/SSE/C2M6/" + name + ".SSE", text);
    };
    // At key 0 the transports' sequence creates the "TransportExit" task; the all-clear test
    // expects the transports' runner gone within 1.5 s of the SS3 dialogue ending.
    const VNWRITE_SSE_COMMAND exit{SSCOMMAND_CREATETASK, {"SSC2M6SS3", "TransportExit", ""}};
    // The drop ship and both boat sequences run 2 s, which is why landing checks wait 2.2 s; the
    // others run 1 s and are waited on for 1.5 s.
    write("dropplusone", {Comp("Ship")}, 2);
    write("c2m6s3", {Comp("Transports", {{0, {exit}}})}, 1);
    write("c2m6s4", {Comp("Mist")}, 1);
    write("c2m6s5", {Comp("Quellin")}, 1);
    write("ret_in", {Comp("Boat")}, 2);
    write("ret_out", {Comp("Boat")}, 2);
  }

  // Tells the script a talking-head dialogue finished, passing its definition by pointer; the
  // const_cast is only needed to build the pointer parameter.
  void Ended(const VNTH_DEF* dialogue) {
    SGE_Send(script, SGM_TALKHEAD_FINISHED, SGE_PtrParam(const_cast<VNTH_DEF*>(dialogue)), 0);
  }
  // Live runners of the slot's definition.
  int32_t RunnersOf(int32_t slot) const {
    int32_t n = 0;
    for (SGE_TASK* runner : SGE_ListRecords<SGE_TASK>(&vnSS_GetManager()->children)) {
      const auto* r = SGE_TaskData<VNSS_RUNNER>(runner);
      // The bool adds 0 or 1 per runner.
      n += r && r->pDef == s->apSequences[slot] && vnSS_Resolve(vnSS_Handle(runner)) != nullptr;
    }
    return n;
  }
  VNUNIT* Officer(int32_t which) const { return vnUNITMAN_GetUnit(s->adwOfficers[which]); }
  // Only events of msg addressed to this unit; a null unit gives an empty list rather than a
  // crash.
  std::vector<vnworld::Event> Got(const VNUNIT* unit, int32_t msg) const {
    std::vector<vnworld::Event> out;
    for (const vnworld::Event& e : w.EventsOf(msg))
      if (unit && e.unitId == unit->dwId) out.push_back(e);
    return out;
  }
  using ScriptTest::Got;
  std::vector<Params> Results() const { return GotBoth(SGM_VN_MISSCONT_RESULT); }

  std::vector<VNUNIT*> bugs;
  VNUNIT* trooper = nullptr;
  VNC2M6_STATE* s = nullptr;
};

// Built by the test itself, under its trace capture.
class VolcanoRescueUnbuilt : public VolcanoRescue {
 protected:
  void SetUp() override {}
};
class VolcanoRescueMissing : public VolcanoRescueUnbuilt,
                             public ::testing::WithParamInterface<const char*> {};

TEST_F(VolcanoRescue, SetUpMakesTheOfficersStandingByAndCountsThePlasmaBugs) {
  EXPECT_EQ(s->nPlasmaBugs, 2);
  EXPECT_NE(s->pExplosions, nullptr);
  ASSERT_NE(s->pRZone, nullptr);
  // A zone named "RZone" is found, and it holds no units at the start.
  EXPECT_EQ(vnMISSCONT_GetRZoneUnits(s->pRZone), 0) << "\"RZone\" is a zone";
  struct Case {
    int32_t officer, type;
    SGE_PARAM active;
    bool hidden;
  } cases[] = {{VNC2M6_DRAVIK, VN_UNIT_TYPE_TERRAN_ZR_DRAVIK, 0, false},
               {VNC2M6_QUELLIN, VN_UNIT_TYPE_TERRAN_ZR_QUELLIN, 1, true},
               {VNC2M6_BRANNOCH, VN_UNIT_TYPE_TERRAN_MIST, 1, true}};
  for (const Case& c : cases) {
    const VNUNIT* unit = Officer(c.officer);
    ASSERT_NE(unit, nullptr) << c.officer;
    EXPECT_EQ(unit->nType, c.type) << c.officer;
    ASSERT_NE(s->apSoldiers[c.officer], nullptr) << c.officer;
    const auto dormant = Got(unit, SGM_UNIT_SET_DORMANT);
    ASSERT_EQ(dormant.size(), 1u) << c.officer;
    EXPECT_EQ(dormant[0].p1, 1) << c.officer;
    const auto activity = Got(unit, SGM_UNIT_SET_DORMANT_ACTIVITY);
    ASSERT_EQ(activity.size(), 1u) << c.officer;
    EXPECT_EQ(activity[0].p1, c.active) << c.officer;
    EXPECT_EQ(Got(unit, SGM_UNIT_SET_VISIBLE).size(), c.hidden ? 1u : 0u) << c.officer;
  }
  EXPECT_EQ(s->nPhase, VN_C2M6_BEGIN);
  // One frame takes the script from BEGIN to LANDED and starts the drop ship's sequence.
  w.RunFrames(1);
  EXPECT_EQ(s->nPhase, VN_C2M6_LANDED);
  EXPECT_EQ(RunnersOf(VNC2M6_SEQ_DROPSHIP), 1) << "the drop ship comes in on the first frame";
}

// Each name the script looks up: a missing one is traced by name and its step is skipped.
TEST_P(VolcanoRescueMissing, AMissingNodeIsTracedByNameAndItsStepSkipped) {
  const char* name = GetParam();
  vntest::TraceCapture trace;
  Build(name);
  if (HasFatalFailure()) return;
  w.RunFrames(1);
  EXPECT_TRUE(trace.contains(std::string("\"") + name + "\"")) << name;
  EXPECT_EQ(s->nPhase, VN_C2M6_LANDED) << name;
  // Without its zone, closing the zones still clears the way for retrieval rather than leaving the
  // mission stuck.
  if (std::string(name) == "RZone") {
    EXPECT_EQ(s->pRZone, nullptr);
    SGE_Send(script, SGM_VN_MISSCONT_EVENT_CLOSE_RZONES, 0, 0);
    EXPECT_TRUE(s->dwSteps & SGF_C2M6_CLEARED_FOR_RETRIEVAL);
  }
  // Without SS5, two frames in FIND_QUELLIN must not find her.
  if (std::string(name) == "SS5") {
    s->nPhase = VN_C2M6_FIND_QUELLIN;
    w.RunFrames(2);
    EXPECT_FALSE(s->dwSteps & SGF_C2M6_QUELLIN_FOUND);
  }
}
INSTANTIATE_TEST_SUITE_P(EachName, VolcanoRescueMissing,
                         ::testing::Values("SS4", "SS5", "br_03", "RZone"));

// With no sequences, each load is traced by file name, the phase still advances, retrieval still
// starts and the all-clear's end still runs its step.
TEST_F(VolcanoRescueUnbuilt, AMissingSequenceIsTracedByNameAndNothingStarts) {
  vntest::TraceCapture trace;
  Build("", false);
  if (HasFatalFailure()) return;
  w.RunFrames(1);
  for (const char* file : {"dropplusone.SSE", "c2m6s3.SSE", "c2m6s4.SSE", "ret_in.SSE"})
    EXPECT_TRUE(trace.contains(file)) << file;
  EXPECT_EQ(s->nPhase, VN_C2M6_LANDED);
  SGE_Send(script, SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL, 0, 0);
  EXPECT_TRUE(s->dwSteps & SGF_C2M6_RETRIEVAL_START);
  // Set by hand so that the SS3 dialogue's end is taken as the all-clear.
  s->dwSteps |= SGF_C2M6_PLASMA_BUGS_KILLED;
  Ended(C2M6_Dialogue_SS3);
  EXPECT_TRUE(trace.contains("TransportExit"));
}

// The drop ship's doors open: Dravik joins and the platoon leaves the ship; later doors do
// nothing.
TEST_F(VolcanoRescue, TheDisembarkHandsDravikOverAndUnloadsTheShipOnlyOnLanding) {
  w.RunFrames(1);
  ASSERT_NE(vnSS_Resolve(s->aRunners[VNC2M6_SEQ_DROPSHIP]), nullptr);
  auto leaving = [&] {
    int32_t n = 0;
    for (SGE_TASK* t : SGE_ListRecords<SGE_TASK>(&script->children))
      n += t->nTypeId == VNTT_SSDROPSHIPLEAVE;
    return n;
  };
  // Passed by pointer as p1; the same array is sent both times, so only the phase differs between
  // the two calls.
  float doors[16] = {960, 930, 0, 0, 1, 0, 0, 0, 968, 930, 0, 0, 1, 0, 0, 0};
  // Outside LANDED the disembark starts no leaving task and hands nobody over.
  s->nPhase = VN_C2M6_PLASMA_BUGS;
  SGE_Send(script, SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK, SGE_PtrParam(doors), 0);
  EXPECT_EQ(leaving(), 0);
  // dwHandedOver holds one bit per officer index.
  EXPECT_FALSE(s->dwHandedOver & (1u << VNC2M6_DRAVIK));
  s->nPhase = VN_C2M6_LANDED;
  SGE_Send(script, SGM_VN_MISSCONT_EVENT_DROPSHIP_DISEMBARK, SGE_PtrParam(doors), 0);
  EXPECT_EQ(leaving(), 1);
  EXPECT_TRUE(s->dwHandedOver & (1u << VNC2M6_DRAVIK));
  EXPECT_TRUE(Officer(VNC2M6_DRAVIK)->dwFlags & VNUNIT_F_OBSERVABLE);
  // Disembark completion is a separate message and sets its own step.
  SGE_Send(script, SGM_SS_DISEMBARK_DONE, 0, 0);
  EXPECT_TRUE(s->dwSteps & SGF_C2M6_DISEMBARK_COMPLETE);
}

// The count is taken once; a bug that was not counted drives it below 0.
TEST_F(VolcanoRescue, PlasmaBugKillsCountDownToTheAllClearAndMayGoBelowZero) {
  // Only the plasma kind counts down; the id is not checked against the bugs counted at the start.
  s->nPhase = VN_C2M6_PLASMA_BUGS;
  SGE_Send(script, SGM_VN_MISSCONT_EVENT_BUG_KILLED, bugs[0]->dwId, VN_UNIT_TYPE_BUG_WORKER);
  EXPECT_EQ(s->nPlasmaBugs, 2) << "another kind of bug";
  SGE_Send(script, SGM_VN_MISSCONT_EVENT_BUG_KILLED, bugs[0]->dwId, VN_UNIT_TYPE_BUG_PLASMA);
  EXPECT_EQ(s->nPlasmaBugs, 1);
  EXPECT_FALSE(s->dwSteps & SGF_C2M6_PLASMA_BUGS_KILLED);
  SGE_Send(script, SGM_VN_MISSCONT_EVENT_BUG_KILLED, bugs[1]->dwId, VN_UNIT_TYPE_BUG_PLASMA);
  EXPECT_EQ(s->nPlasmaBugs, 0);
  // The mask is an OR, so this passes if either step is set, not only if both are.
  EXPECT_TRUE(s->dwSteps & (SGF_C2M6_PLASMA_BUGS_KILLED | SGF_C2M6_DIALOGUE_PLAYING));
  // An id that was never counted still counts down, to -1; nothing clamps it at 0.
  SGE_Send(script, SGM_VN_MISSCONT_EVENT_BUG_KILLED, 999, VN_UNIT_TYPE_BUG_PLASMA);
  EXPECT_EQ(s->nPlasmaBugs, -1);
}

// The all-clear's end sends the transports off and reveals the crash site.
TEST_F(VolcanoRescue, TheAllClearSendsTheTransportsOffAndRevealsTheCrashSite) {
  // After the first frame the transports' runner exists but waits.
  w.RunFrames(1);
  ASSERT_EQ(RunnersOf(VNC2M6_SEQ_TRANSPORTS), 1) << "the transports wait";
  s->nPhase = VN_C2M6_PLASMA_BUGS;
  s->dwSteps |= SGF_C2M6_PLASMA_BUGS_KILLED;
  Ended(C2M6_Dialogue_SS3);
  EXPECT_TRUE(s->dwSteps & SGF_C2M6_TRANSPORTS_LEAVE);
  EXPECT_TRUE(s->dwSteps & SGF_C2M6_CRASH_SITE_REVEALED);
  EXPECT_EQ(s->nPhase, VN_C2M6_CRASH_SITE);
  // 1.5 s covers the 1 s c2m6s3 sequence after it was told to go on.
  RunSeconds(1.5f);
  EXPECT_EQ(RunnersOf(VNC2M6_SEQ_TRANSPORTS), 0) << "the transports did not leave";
}

TEST_F(VolcanoRescue, BrannochIsFoundByAnotherTrooperNotByHimself) {
  s->nPhase = VN_C2M6_CRASH_SITE;
  // Before the crash site is revealed, entering SS4 finds nobody.
  Area("SS4", trooper);
  EXPECT_FALSE(s->dwSteps & SGF_C2M6_BRANNOCH_FOUND) << "before the site was revealed";
  s->dwSteps |= SGF_C2M6_CRASH_SITE_REVEALED;
  VNUNIT* brannoch = Officer(VNC2M6_BRANNOCH);
  ASSERT_NE(brannoch, nullptr);
  // Brannoch entering his own area does not count as finding him.
  Area("SS4", brannoch);
  EXPECT_FALSE(s->dwSteps & SGF_C2M6_BRANNOCH_FOUND);
  Area("SS4", trooper);
  EXPECT_TRUE(s->dwSteps & SGF_C2M6_BRANNOCH_FOUND);
  EXPECT_EQ(s->dwFinder, trooper->dwId);
  SGE_TASK* reveal = vnSS_Resolve(s->aRunners[VNC2M6_SEQ_REVEAL]);
  ASSERT_NE(reveal, nullptr);
  SGE_PARAM officer = 0;
  // The reveal's first user value holds the found officer's id.
  vnSS_GetUserData(reveal, &officer, nullptr);
  EXPECT_EQ(officer, static_cast<SGE_PARAM>(brannoch->dwId)) << "the reveal binds the officer";
  // The reveal's end hands him to the player.
  RunSeconds(1.5f);
  EXPECT_TRUE(s->dwHandedOver & (1u << VNC2M6_BRANNOCH));
  EXPECT_TRUE(brannoch->dwFlags & VNUNIT_F_OBSERVABLE);
}

TEST_F(VolcanoRescue, TheEruptionFliesTwiceThenFireBallsFlyAndLand) {
  s->nPhase = VN_C2M6_CRASH_SITE;
  s->dwSteps |= SGF_C2M6_BRANNOCH_RESCUED;
  // Once Brannoch is rescued, 5.2 s in the crash-site phase start the eruption.
  RunSeconds(5.2f);
  // An OR mask again: either step set passes.
  EXPECT_TRUE(s->dwSteps & (SGF_C2M6_ERUPTION_BEGUN | SGF_C2M6_IN_ERUPTION));
  const VNMISSCONT_CAMCONTROL* camera = vnMISSCONT_GetCameraControl();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->nReportValue, 0);
  // The rumble's end: the eruption proper and its first volley.
  SGE_Send(script, SGM_SOUND_FINISHED, 0, C2M6_MISSION_SOUND_VOLCANO_ERRUPT_RUMBLE);
  EXPECT_TRUE(s->dwSteps & SGF_C2M6_ERUPTING);
  EXPECT_EQ(g_blasts.size(), 4u);
  // Camera-control end with p1 0 moves to the second leg; with p1 1 it ends the eruption.
  SGE_Send(script, SGM_VN_MISSCONT_EVENT_CAMERA_CONTROL_END, 0, 0);
  EXPECT_EQ(camera->nReportValue, 1) << "the second leg";
  RunSeconds(2.0f);
  EXPECT_GE(g_blasts.size(), 8u) << "a volley a second while erupting";
  SGE_Send(script, SGM_VN_MISSCONT_EVENT_CAMERA_CONTROL_END, 1, 0);
  EXPECT_TRUE(s->dwSteps & SGF_C2M6_ERUPTION_ENDED);
  EXPECT_FALSE(s->dwSteps & SGF_C2M6_IN_ERUPTION);
  g_blasts.clear();
  // The first fire ball flies at once, lands within its flight and the next comes 5-10 s on.
  vnworld::FrameClock clock(0.1f);
  w.RunFrames(2);
  EXPECT_TRUE(s->dwSteps & SGF_C2M6_FIREBALL_IN_FLIGHT);
  const int32_t first = s->nFireball;
  w.RunFrames(20);
  EXPECT_FALSE(s->dwSteps & SGF_C2M6_FIREBALL_IN_FLIGHT);
  // The next fire ball's delay is drawn between 5 and 10 s once one lands.
  EXPECT_GE(s->fFireballDelay, 5.0f);
  EXPECT_LE(s->fFireballDelay, 10.0f);
  EXPECT_TRUE(g_blasts.empty()) << "volleys stop with the eruption";
  EXPECT_GE(first, 0);
  EXPECT_LT(first, VNC2M6_FIREBALLS);
  // Three more seconds bring the SS4B dialogue.
  RunSeconds(3.0f);
  EXPECT_TRUE(s->dwSteps & SGF_C2M6_SS4B_DIALOGUE);
}

// A fire ball lands in a sprite 20 to 35 wide and high, which the engine holds as half extents.
TEST_F(VolcanoRescue, AFireBallLandsInASpriteOfItsSize) {
  // The sprite-definition task must exist for a landing fire ball to make its sprite.
  ASSERT_EQ(vnSPRITEDEFS_Register(), 1);
  SGE_TASK* classes = SGE_CreateTask(VNTT_SPRITEDEFS, nullptr, nullptr, 0, 0);
  ASSERT_NE(classes, nullptr);
  s->nPhase = VN_C2M6_CRASH_SITE;
  s->dwSteps |= SGF_C2M6_BRANNOCH_RESCUED;
  RunSeconds(5.2f);
  SGE_Send(script, SGM_SOUND_FINISHED, 0, C2M6_MISSION_SOUND_VOLCANO_ERRUPT_RUMBLE);
  SGE_Send(script, SGM_VN_MISSCONT_EVENT_CAMERA_CONTROL_END, 0, 0);
  SGE_Send(script, SGM_VN_MISSCONT_EVENT_CAMERA_CONTROL_END, 1, 0);
  vnworld::FrameClock clock(0.1f);
  // Two frames to launch plus twenty in flight, as in the eruption test, so at least one ball has
  // landed.
  w.RunFrames(22);
  std::vector<float> halves;
  for (const SPW_SPRITE* sprite : SGE_ListRecords<SPW_SPRITE>(&w.scene()->sprites))
    halves.push_back(sprite->fHalfWidth);
  ASSERT_FALSE(halves.empty()) << "no fire ball landed";
  // Half widths of 10 to 17.5 are full sizes of 20 to 35.
  for (float half : halves) {
    EXPECT_GE(half, 10.0f);
    EXPECT_LE(half, 17.5f);
  }
  SGE_Send(classes, SGM_TASK_DESTROY, 0, 0);
}

TEST_F(VolcanoRescue, VolleysSendTheCycledPairThenTheFixedPair) {
  struct Case {
    int32_t kind;
    size_t sent;
    int32_t cycleAfter;
  } cases[] = {{0, 4, 1}, {0, 4, 2}, {0, 4, 0}, {1, 2, 0}, {2, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    g_blasts.clear();
    g_blastMsgs.clear();
    vnC2M6_ExplosionVolley(s, c.kind);
    ASSERT_EQ(g_blasts.size(), c.sent) << c.kind;
    EXPECT_EQ(s->nVolley, c.cycleAfter) << c.kind;
    if (c.sent == 0) continue;
    // The last two blasts of any non-empty volley are the fixed pair: a B at x 864 sized 40, then
    // an A_OFFSET sized 50.
    const VNEXPLOSIONFX_REQUEST& fixedB = g_blasts[c.sent - 2];
    EXPECT_EQ(g_blastMsgs[c.sent - 2], SGM_EXPLOSIONFX_B);
    EXPECT_EQ(fixedB.vPos.x, 864.0f);
    EXPECT_EQ(fixedB.fSize, 40.0f);
    EXPECT_EQ(g_blastMsgs[c.sent - 1], SGM_EXPLOSIONFX_A_OFFSET);
    EXPECT_EQ(g_blasts[c.sent - 1].fSize, 50.0f);
    // Only a four-blast volley carries the cycled pair first, sized in [150, 225) and [160, 210).
    if (c.sent == 4) {
      EXPECT_GE(g_blasts[0].fSize, 150.0f);
      EXPECT_LT(g_blasts[0].fSize, 225.0f);
      EXPECT_GE(g_blasts[1].fSize, 160.0f);
      EXPECT_LT(g_blasts[1].fSize, 210.0f);
    }
  }
}

TEST_F(VolcanoRescue, DravikAndBrannochAtTheSecondSiteFindQuellinAndTheThreeWalk) {
  const BSTAR_Node* ss5 = BSTAR_FindNodeByName(w.network(), "SS5");
  VNUNIT* dravik = Officer(VNC2M6_DRAVIK);
  VNUNIT* brannoch = Officer(VNC2M6_BRANNOCH);
  ASSERT_TRUE(ss5 && dravik && brannoch);
  s->nPhase = VN_C2M6_FIND_QUELLIN;
  w.Place(dravik, {ss5->vCentre.x + 10.0f, ss5->vCentre.y, ss5->vCentre.z});
  // Dravik stands 10 units from the SS5 centre and Brannoch 16; only when Brannoch is moved 15
  // units off is Quellin found.
  w.Place(brannoch, {ss5->vCentre.x + 16.0f, ss5->vCentre.y, ss5->vCentre.z});
  w.RunFrames(2);
  EXPECT_FALSE(s->dwSteps & SGF_C2M6_QUELLIN_FOUND) << "Brannoch 16 units away";
  w.Place(brannoch, {ss5->vCentre.x, ss5->vCentre.y - 15.0f, ss5->vCentre.z});
  // Events are cleared here so that the walk orders below are counted from the find alone.
  w.ClearEvents();
  w.RunFrames(1);
  EXPECT_TRUE(s->dwSteps & SGF_C2M6_QUELLIN_FOUND);
  EXPECT_TRUE(s->dwSteps & SGF_C2M6_SS5_DIALOGUE);
  EXPECT_TRUE(s->dwWalk & VNC2M6_WALK_RUNNING);
  // Dravik after 2 s, Quellin after 5.5 s, Brannoch after 7 s, each once.
  RunSeconds(2.2f);
  EXPECT_EQ(Got(dravik, SGM_UNIT_GOTO_POINT).size(), 1u);
  EXPECT_EQ(Got(brannoch, SGM_UNIT_GOTO_POINT).size(), 0u);
  RunSeconds(5.5f);
  EXPECT_EQ(Got(dravik, SGM_UNIT_GOTO_POINT).size(), 1u);
  EXPECT_EQ(Got(Officer(VNC2M6_QUELLIN), SGM_UNIT_GOTO_POINT).size(), 1u);
  EXPECT_EQ(Got(brannoch, SGM_UNIT_GOTO_POINT).size(), 1u);
  // Quellin's words end: she joins and the zone is cleared for retrieval.
  Ended(C2M6_Dialogue_SS5);
  EXPECT_FALSE(s->dwWalk & VNC2M6_WALK_RUNNING);
  EXPECT_TRUE(s->dwHandedOver & (1u << VNC2M6_QUELLIN));
  EXPECT_TRUE(s->dwSteps & SGF_C2M6_CLEARED_FOR_RETRIEVAL);
  EXPECT_EQ(s->nPhase, VN_C2M6_RETRIEVAL);
}

// A second call while the boat comes in, or after it landed, brings no second boat.
TEST_F(VolcanoRescue, TwoRetrievalCallsBringOneBoatAndTheWinFollowsItsDeparture) {
  w.RunFrames(1);
  SGE_Send(script, SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL, 0, 0);
  const VNSS_HANDLE first = s->aRunners[VNC2M6_SEQ_RET_IN];
  ASSERT_NE(vnSS_Resolve(first), nullptr);
  EXPECT_EQ(s->nPhase, VN_C2M6_RETRIEVAL);
  // A second call three frames into the boat's approach reuses the running sequence rather than
  // starting another.
  w.RunFrames(3);
  SGE_Send(script, SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL, 0, 0);
  EXPECT_EQ(RunnersOf(VNC2M6_SEQ_RET_IN), 1);
  EXPECT_EQ(s->aRunners[VNC2M6_SEQ_RET_IN].pTask, first.pTask);
  // 2.2 s cover the 2 s ret_in sequence.
  RunSeconds(2.2f);
  EXPECT_TRUE(s->dwSteps & SGF_C2M6_RETBOAT_LANDED);
  SGE_Send(script, SGM_VN_MISSCONT_EVENT_LT_CALL_RETRIEVAL, 0, 0);
  EXPECT_EQ(RunnersOf(VNC2M6_SEQ_RET_IN), 0) << "a boat after the landing";
  // Nobody left on the field: the boat leaves, a last volley after 3 s, the win after 7 s.
  w.RunFrames(1);
  EXPECT_TRUE(s->dwSteps & SGF_C2M6_RETRIEVAL_OUT);
  RunSeconds(3.0f);
  EXPECT_TRUE(s->dwSteps & SGF_C2M6_FINAL_VOLLEY);
  EXPECT_TRUE(Results().empty());
  RunSeconds(4.0f);
  ASSERT_EQ(Results().size(), 1u);
  EXPECT_EQ(Results()[0].p1, 1);
  EXPECT_EQ(Results()[0].p2, 5);
  EXPECT_EQ(s->nPhase, VN_C2M6_ENDED);
}

TEST_F(VolcanoRescue, ClosingTheZonesWhileADialoguePlaysChangesNothing) {
  s->nPhase = VN_C2M6_FIND_QUELLIN;
  s->dwSteps |= SGF_C2M6_DIALOGUE_PLAYING;
  // While a dialogue plays, closing the zones neither clears for retrieval nor moves the phase.
  SGE_Send(script, SGM_VN_MISSCONT_EVENT_CLOSE_RZONES, 0, 0);
  EXPECT_FALSE(s->dwSteps & SGF_C2M6_CLEARED_FOR_RETRIEVAL);
  EXPECT_EQ(s->nPhase, VN_C2M6_FIND_QUELLIN);
  s->dwSteps &= ~SGF_C2M6_DIALOGUE_PLAYING;
  SGE_Send(script, SGM_VN_MISSCONT_EVENT_CLOSE_RZONES, 0, 0);
  EXPECT_TRUE(s->dwSteps & SGF_C2M6_CLEARED_FOR_RETRIEVAL);
  EXPECT_EQ(s->nPhase, VN_C2M6_RETRIEVAL);
}

TEST_F(VolcanoRescue, AForeignDialogueOnlyStartsTheCoolDownAndGatedEventsAfterTheEndDoNothing) {
  const VNTH_DEF foreign[2] = {{12, 262, 902}, {-1, -1, 0}};
  s->nPhase = VN_C2M6_LANDED;
  // Only the playing step is set, so any other step appearing afterwards comes from the foreign
  // dialogue's end.
  s->dwSteps = SGF_C2M6_DIALOGUE_PLAYING;
  s->fCoolDown = 1.5f;
  // A definition that is none of the script's own only marks the dialogue ended and restarts the
  // cooldown at 0; after 2.1 s both steps are gone.
  Ended(foreign);
  EXPECT_EQ(s->dwSteps, SGF_C2M6_DIALOGUE_PLAYING | SGF_C2M6_DIALOGUE_ENDED);
  EXPECT_EQ(s->fCoolDown, 0.0f);
  EXPECT_EQ(s->nPhase, VN_C2M6_LANDED);
  RunSeconds(2.1f);
  EXPECT_FALSE(s->dwSteps & (SGF_C2M6_DIALOGUE_PLAYING | SGF_C2M6_DIALOGUE_ENDED));
  // With the play state at 0, entering SS2 and the SS2 dialogue's end change neither steps nor
  // phase.
  vnMISSCONT_SetPlayState(0);
  s->dwSteps = 0;
  EXPECT_EQ(Area("SS2", trooper), 1);
  Ended(C2M6_Dialogue_SS2);
  EXPECT_EQ(s->dwSteps, 0u);
  EXPECT_EQ(s->nPhase, VN_C2M6_LANDED);
}

// Each officer's death loses the mission with his own line; a retry brings him back and the
// mission goes on where it stopped.
TEST_F(VolcanoRescue, AnOfficersDeathLosesWithHisLineAndARetryResurrectsHim) {
  struct Case {
    int32_t officer, line;
  } cases[] = {{VNC2M6_DRAVIK, 804}, {VNC2M6_QUELLIN, 806}, {VNC2M6_BRANNOCH, 805}};
  for (const Case& c : cases) {
    // Results and events pile up across cases, so both are cleared for each officer.
    Forget();
    w.ClearEvents();
    VNUNIT* officer = Officer(c.officer);
    ASSERT_NE(officer, nullptr);
    s->nPhase = VN_C2M6_FIND_QUELLIN;
    // fStepTime and the phase are set before the death so the retry can be checked to restore
    // them.
    s->fStepTime = 4.0f;
    SGE_Send(script, SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, trooper->dwId, 0);
    EXPECT_TRUE(Results().empty()) << "a trooper's death fails nothing";
    // An officer's death sends the result at once, with p1 2, and sets the failure text to his own
    // locale line.
    SGE_Send(script, SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, officer->dwId, 0);
    ASSERT_EQ(Results().size(), 1u) << c.officer;
    EXPECT_EQ(Results()[0].p1, 2);
    ASSERT_NE(vnMISSCONT_GetFailureText(), nullptr);
    EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(c.line)) << c.officer;
    EXPECT_STRNE(vnLOCALE_GetLine(c.line), "");
    EXPECT_EQ(s->nPhase, VN_C2M6_ENDED);
    // The hook captures officer by reference, so it is removed right after the resurrect, before
    // officer goes out of scope; only he reports dead.
    w.SetHook([&](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      return msg == SGM_UNIT_IS_DEAD ? (unit == officer ? 1 : 0) : -1;
    });
    SGE_Send(script, SGM_VN_MISSCONT_EVENT_RESURRECT, 0, 0);
    w.SetHook(nullptr);
    EXPECT_EQ(Got(officer, SGM_UNIT_RESURRECT).size(), 1u) << c.officer;
    for (int32_t other = 0; other < VNC2M6_OFFICERS; ++other) {
      if (other == c.officer) continue;
      EXPECT_TRUE(Got(Officer(other), SGM_UNIT_RESURRECT).empty()) << other;
    }
    EXPECT_EQ(s->nPhase, VN_C2M6_FIND_QUELLIN);
    EXPECT_EQ(s->fStepTime, 4.0f);
  }
}

}  // namespace

}  // namespace VN_UNITY_ID
