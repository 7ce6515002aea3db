// The consort battle's script over the headless test world: its node lists and their limits, the
// battle's rounds, the victor's walk and its re-creation on a retry, and the two losses. Consorts
// are stand-ins that keep the word the battle gives them and say where on their path they are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creatures/bugai.h"
#include "creatures/bughole.h"
#include "creatures/bugholeslots.h"
#include "creatures/bugpath.h"
#include "creatures/consort.h"
#include "engine/kernel/tasktypes.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/seqtasks/sstask.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c3m4.h"
#include "missions/scripts/frame.h"
#include "shell/locale.h"
#include "tests/missions/scripts/c3m4_fixture.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/locale_writer.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mission/missionevents.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

using namespace vnscripttest::c3m4;

// Each list at its limit keeps every node quietly; past it, the rest are ignored after one line.
struct NodeCase {
  int32_t kind;
  int32_t extra;  // nodes past the limit
};
class NodeLimits : public ConsortBattle, public ::testing::WithParamInterface<NodeCase> {};
TEST_P(NodeLimits, ListsKeepTheirLimitAndTraceOnceWhenPast) {
  const NodeCase c = GetParam();
  const VNC3M4_NODELIST_DEF& list = VNC3M4_NODELISTS[c.kind];
  std::vector<const char*> names(static_cast<size_t>(list.nMax + c.extra), list.pszName);
  vntest::TraceCapture trace;
  Build(names, 0);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(s->anNodes[c.kind], list.nMax) << list.pszName;
  int32_t lines = 0;
  for (const std::string& line : trace.lines())
    lines += line.find(std::string("increment ") + list.pszLimit) != std::string::npos;
  EXPECT_EQ(lines, c.extra > 0 ? 1 : 0) << list.pszName;
  for (int32_t k = 0; k < VNC3M4_NODEKINDS; ++k) {
    if (k != c.kind) {
      EXPECT_EQ(s->anNodes[k], 0) << VNC3M4_NODELISTS[k].pszName;
    }
  }
}
INSTANTIATE_TEST_SUITE_P(
    EachKind, NodeLimits,
    ::testing::Values(NodeCase{VNC3M4_BATTLE, 0}, NodeCase{VNC3M4_BATTLE, 2},
                      NodeCase{VNC3M4_PATROL, 0}, NodeCase{VNC3M4_PATROL, 2},
                      NodeCase{VNC3M4_REPAIR, 0}, NodeCase{VNC3M4_REPAIR, 2},
                      NodeCase{VNC3M4_TURRET, 0}, NodeCase{VNC3M4_TURRET, 2},
                      NodeCase{VNC3M4_BOUNCE, 0}, NodeCase{VNC3M4_BOUNCE, 2}));

// A battle node keeps six consorts' ids; a seventh is traced and left out, and the next node's
// record is untouched.
TEST_F(ConsortBattle, ABattleNodeKeepsSixConsortsAndLeavesTheSeventhOut) {
  Build({"Battle", "Battle"}, 0);
  ASSERT_FALSE(HasFatalFailure());
  vntest::TraceCapture trace;
  for (uint32_t id = 1; id <= 6; ++id) EXPECT_TRUE(vnC3M4_RecordAtBattleNode(s, 0, id));
  EXPECT_FALSE(vnC3M4_RecordAtBattleNode(s, 0, 7));
  EXPECT_TRUE(trace.contains("battle node 0 holds 6 consorts"));
  EXPECT_EQ(s->anBattleConsorts[0], C3M4_MAX_NODE_CONSORTS);
  for (int32_t k = 0; k < C3M4_MAX_NODE_CONSORTS; ++k)
    EXPECT_EQ(s->adwBattleConsorts[0][k], static_cast<uint32_t>(k + 1));
  EXPECT_EQ(s->anBattleConsorts[1], 0);
  EXPECT_EQ(s->adwBattleConsorts[1][0], 0u);
}

// The battle's start: fewer than six ready spawns the rest at the consort hole; the first round's
// three are sent to the battle nodes in turn, each keeping its node's index.
struct StartCase {
  int32_t ready, battleNodes, spawns, fighting, round;
};
class BattleStart : public ConsortBattle, public ::testing::WithParamInterface<StartCase> {};
TEST_P(BattleStart, TheFirstRoundTakesThreeAndTheShortfallIsSpawned) {
  const StartCase c = GetParam();
  std::vector<const char*> names(static_cast<size_t>(c.battleNodes), "Battle");
  Build(names, c.ready);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(s->nConsorts, c.ready);
  w.ClearEvents();
  vnC3M4_StartBattle(s);
  EXPECT_EQ(Spawns(), c.spawns);
  EXPECT_EQ(s->nFighting, c.fighting);
  EXPECT_EQ(s->nRound, c.round);
  EXPECT_TRUE(s->dwSteps & SGF_C3M4_BATTLE_BEGUN);
  for (int32_t i = 0; i < s->nFighting; ++i) {
    const auto words = ConsortGot(SGM_CONSORT_KEEP_WORD, s->adwFighting[i]);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].p1, i % c.battleNodes);
    const auto regions = ConsortGot(SGM_BUG_SET_REGION, s->adwFighting[i]);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(SGE_ParamPtr<BSTAR_Node>(regions[0].p1), s->apNodes[VNC3M4_BATTLE][i % c.battleNodes]);
    EXPECT_EQ(ConsortGot(SGM_BUG_SWITCH_ATTACK_CONSORTS, s->adwFighting[i]).size(), 1u);
  }
  EXPECT_EQ(ConsortGot(SGM_CONSORT_KEEP_WORD).size(), static_cast<size_t>(c.fighting))
      << "the idle ones keep no word";
}
INSTANTIATE_TEST_SUITE_P(Cases, BattleStart,
                         ::testing::Values(StartCase{7, 2, 0, 3, 1}, StartCase{6, 4, 0, 3, 1},
                                           StartCase{4, 4, 2, 3, 1}, StartCase{2, 4, 4, 2, 0},
                                           StartCase{6, 0, 0, 0, 0}));

// The rounds bring the fight to 3, 3 and 4 consorts as fighters die; the last one left walks to
// the ramp, and its death there loses the mission with the consort's text.
TEST_F(ConsortBattle, RoundsOfThreeThreeAndFourUntilOneWalksToTheRamp) {
  Build({"Battle", "Battle", "Battle", "Battle"}, 8);
  ASSERT_FALSE(HasFatalFailure());
  vnC3M4_StartBattle(s);
  ASSERT_EQ(s->nFighting, 3);
  const std::vector<int32_t> expected = {3, 4, 3};
  for (int32_t n : expected) {
    Kill(vnUNITMAN_GetUnit(Fighting()[0]));
    EXPECT_EQ(s->nFighting, n);
  }
  EXPECT_EQ(s->nConsorts, 5);
  // Idle consorts die unnoticed by the rounds until one is left.
  while (s->nConsorts > 1) {
    VNUNIT* next = nullptr;
    for (VNUNIT* c : consorts)
      if (!Of(c)->dead) next = c;
    Kill(next);
  }
  ASSERT_TRUE(s->dwSteps & SGF_C3M4_CONSORT_TO_RAMP);
  EXPECT_FALSE(s->dwSteps & SGF_C3M4_BATTLE_RUNNING);
  const VNUNIT* victor = vnUNITMAN_GetUnit(s->dwVictor);
  ASSERT_NE(victor, nullptr);
  EXPECT_FALSE(Of(victor)->dead);
  EXPECT_EQ(ConsortGot(SGM_BUG_SET_CALLBACK, victor->dwId).size(), 1u);
  EXPECT_EQ(ConsortGot(SGM_BUG_SET_PATH, victor->dwId).size(), 1u);
  EXPECT_TRUE(GotBoth(SGM_VN_MISSCONT_RESULT).empty());
  // At the ramp its death is the last consort's.
  Event(SGM_SS_REPORT_1);
  EXPECT_TRUE(s->dwSteps & SGF_C3M4_CONSORT_AT_RAMP);
  Kill(victor);
  const auto results = GotBoth(SGM_VN_MISSCONT_RESULT);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].p1, 2);
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC3M4_LINE_CONSORT_KILLED));
}

// The victor killed on its way: the mission is lost, and a retry makes a new one where the old
// one fell and sends it on from the path nodes it had reached.
TEST_F(ConsortBattle, ARetryRecreatesTheVictorOnItsSavedPath) {
  Build({"Battle", "Battle"}, 2);
  ASSERT_FALSE(HasFatalFailure());
  g_pathNode = BSTAR_FindNodeByName(w.network(), "PathA");
  g_pathLast = BSTAR_FindNodeByName(w.network(), "PathB");
  vnC3M4_StartBattle(s);
  Kill(consorts[0]);
  ASSERT_EQ(s->dwVictor, consorts[1]->dwId);
  w.Place(consorts[1], {321.0f, 54.0f, 0.0f});
  Kill(consorts[1]);
  auto results = GotBoth(SGM_VN_MISSCONT_RESULT);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].p1, 2);
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC3M4_LINE_CONSORT_KILLED));
  EXPECT_TRUE(s->dwSteps & SGF_C3M4_CONSORT_KILLED);
  const int32_t halted = s->nPhase;
  EXPECT_EQ(halted, VN_C3M4_ENDED);

  const uint32_t fallen = consorts[1]->dwId;
  g_consortHeard.clear();
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  const VNUNIT* victor = vnUNITMAN_GetUnit(s->dwVictor);
  ASSERT_NE(victor, nullptr);
  EXPECT_NE(victor->dwId, fallen);
  EXPECT_NEAR(victor->vPos.x, 321.0f, 0.01f);
  EXPECT_NEAR(victor->vPos.y, 54.0f, 0.01f);
  const auto paths = ConsortGot(SGM_BUG_SET_PATH, victor->dwId);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(SGE_ParamPtr<BSTAR_Node>(paths[0].p1), g_pathNode);
  EXPECT_EQ(SGE_ParamPtr<BSTAR_Node>(paths[0].p2), g_pathLast);
  EXPECT_TRUE(s->dwSteps & SGF_C3M4_CONSORT_RESPAWN);
  EXPECT_FALSE(s->dwSteps & SGF_C3M4_CONSORT_KILLED);
  EXPECT_EQ(s->nConsorts, 1);
  EXPECT_NE(s->nPhase, VN_C3M4_ENDED);
  // Held for ten seconds, then on its way again.
  RunSeconds(10.5f);
  EXPECT_FALSE(s->dwSteps & SGF_C3M4_CONSORT_RESPAWN);
  EXPECT_EQ(ConsortGot(SGM_BUG_SET_PATH, victor->dwId).size(), 2u);
}

// Tovar's death loses the mission with his text; a retry brings him back into play.
TEST_F(ConsortBattle, TovarsDeathLosesTheMission) {
  Build({}, 0);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(s->dwTovar, 0u);
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, s->dwTovar);
  const auto results = GotBoth(SGM_VN_MISSCONT_RESULT);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].p1, 2);
  EXPECT_STREQ(vnMISSCONT_GetFailureText(), vnLOCALE_GetLine(VNC3M4_LINE_TOVAR_KILLED));
  Event(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED, s->dwTovar + 1000);
  EXPECT_EQ(GotBoth(SGM_VN_MISSCONT_RESULT).size(), 1u) << "another soldier's death is not his";
}

// A retry before the battle began with no consort left spawns six.
TEST_F(ConsortBattle, ARetryBeforeTheBattleWithNoConsortsSpawnsSix) {
  Build({"Battle"}, 0);
  ASSERT_FALSE(HasFatalFailure());
  w.ClearEvents();
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  EXPECT_EQ(Spawns(), VNC3M4_BATTLE_LEAST);
}

// Each name the script looks up in the network: a missing one is traced by name, nothing crashes,
// and the mission starts.
class NodeMissing : public ConsortBattle, public ::testing::WithParamInterface<const char*> {};
TEST_P(NodeMissing, AMissingNodeIsTracedByNameAndTheMissionGoesOn) {
  const std::string name = GetParam();
  vntest::TraceCapture trace;
  Build({"Battle", "Repair"}, 2, true, name);
  ASSERT_FALSE(HasFatalFailure());
  RunSeconds(0.5f);
  EXPECT_TRUE(trace.contains("\"" + name + "\"")) << name;
  EXPECT_EQ(s->nPhase, VN_C3M4_PLASMA_BUGS) << name;
  // The steps that want it are skipped.
  Event(SGM_VN_MISSCONT_EVENT_RZONE_LOCKED);
  Ended(C3M4_Dialogue_SS2);
  EXPECT_EQ(s->nPhase, VN_C3M4_TOVAR) << name;
}
INSTANTIATE_TEST_SUITE_P(EachName, NodeMissing, ::testing::Values("RZone", "SS5"));

// The sequences missing or cut short: each is traced by its file, none starts, and the landing
// puts the team down without one.
TEST_F(ConsortBattle, MissingOrCutSequencesAreTracedByFileAndNothingStarts) {
  vntest::TraceCapture trace;
  WriteSequence("Export/SSE/c3m4/c3m4_DropShip.SSE", 2.0f, true);
  Build({"Battle"}, 2);
  ASSERT_FALSE(HasFatalFailure());
  RunSeconds(0.5f);
  for (const char* file : {"c3m4_DropShip.SSE", "c3m4_TovarDrop.SSE", "c3m4_Exit.SSE"})
    EXPECT_TRUE(trace.contains(file)) << file;
  EXPECT_EQ(s->nPhase, VN_C3M4_PLASMA_BUGS);
  for (int32_t slot = 0; slot < VNC3M4_SEQUENCES; ++slot)
    EXPECT_EQ(vnMISSION_Runner(s, slot), nullptr) << slot;
  s->dwSteps |= SGF_C3M4_SS2_DIALOGUE;
  s->nPhase = VN_C3M4_TOVAR;
  RunSeconds(3.5f);
  EXPECT_TRUE(s->dwSteps & SGF_C3M4_TOVAR_DROPSHIP);
  EXPECT_EQ(vnMISSION_Runner(s, VNC3M4_SEQ_TOVAR), nullptr);
}

// Bug path 0 without its end: the victor is traced and stays, given no path to walk.
TEST_F(ConsortBattle, ABugPathWithoutItsEndIsTracedAndTheVictorStays) {
  ASSERT_EQ(vnBugPath_RegisterClass(), 1);
  vntest::TraceCapture trace;
  Build({"PS_0", "Battle", "Battle"}, 2);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(vnBugPath_GetPath(vnBugPath_GetPaths(), 0), nullptr) << "the path task found no start";
  vnC3M4_StartBattle(s);
  Kill(consorts[0]);
  ASSERT_TRUE(s->dwSteps & SGF_C3M4_CONSORT_TO_RAMP);
  EXPECT_TRUE(trace.contains("bug path 0 has no end"));
  const auto paths = ConsortGot(SGM_BUG_SET_PATH, consorts[1]->dwId);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].p1, 0);
}

}  // namespace

}  // namespace VN_UNITY_ID
