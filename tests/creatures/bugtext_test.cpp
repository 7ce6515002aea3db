// The bug text file: each keyword's effect on the bug, its limits, and the writer's files read
// back.
#include "creatures/bugtext.h"

#include <string>
#include <vector>

#include "bug_fixture.h"
#include "standin_bugai.h"
#include "creatures/buggoal.h"
#include "creatures/cortex.h"
#include "tools/writers/bugtext_writer.h"
#include "world/unitman/orders.h"

namespace {

class BugTextTest : public BugWorldTest {
 protected:
  void SetUp() override {
    BugWorldTest::SetUp();
    bug.Make(world.Create(VN_UNIT_TYPE_BUG_WARRIOR, world.Computer(), {50, 50, 0}));
  }
  void TearDown() override { bug.Free(); }
  std::vector<int32_t> GoalTypes() const {
    std::vector<int32_t> types;
    // Goal types are collected in list order, so a test can compare the whole goal list against
    // one expected vector.
    for (const VNBUG_GOAL* g : SGE_ListRecords<VNBUG_GOAL>(&ai.goals)) types.push_back(g->goalType);
    return types;
  }
  static constexpr int32_t kFirstStanding = StandInBugAi::kFirstStanding;
  static constexpr int32_t kSecondStanding = StandInBugAi::kSecondStanding;
  void Read(const VNWRITE_BUGTEXT& file) {
    std::string text;
    // The file goes through the writer to text before it is read, so these tests cover the writer
    // and the reader together. Because this ASSERT sits in a void helper, a refused file ends only
    // this helper, not the test.
    ASSERT_TRUE(vnWRITE_BugTextText(file, &text));
    vnBug_ReadTextFile(&ai, text.c_str());
  }
  StandInBugAi bug;
  VNBUG_AI& ai = bug.ai;
};

TEST_F(BugTextTest, AWrittenFileSetsTheBugsStateGroupDistanceAndAggression) {
  VNWRITE_BUGTEXT f;
  f.comments = {"guards the gate"};
  f.state = 2;
  f.group = 12;
  f.groupDist = 20.0f;
  f.aggression = 40;
  f.placement.commands = {{"HP", "50"}};
  vntest::TraceCapture trace;
  Read(f);
  EXPECT_EQ(ai.baseAiState, 2);
  EXPECT_EQ(ai.aiState, 2);
  EXPECT_EQ(ai.targetId, 0u) << "a new state drops the target";
  ASSERT_NE(ai.group, nullptr);
  EXPECT_EQ(ai.group->nKey, 12);
  EXPECT_EQ(ai.group->apMembers[0], ai.unit);
  // The distance is stored squared: 20 becomes 400.
  EXPECT_FLOAT_EQ(ai.groupDistSq, 400.0f);
  EXPECT_EQ(ai.aggression, 40);
  // The placement command is no bug keyword, so the reader traces it as unrecognised. The trace
  // shows it in lower case, though the writer emits "HP=50".
  EXPECT_TRUE(trace.contains("Fail to recognise string: hp=50")) << "the manager's command";
}

TEST_F(BugTextTest, AGroupDistLineLeavesTheGroupUntouched) {
  // Only the squared distance is stored; the line joins no group.
  vnBug_ReadTextFile(&ai, "group_dist = 20\n");
  EXPECT_EQ(ai.group, nullptr);
  EXPECT_FLOAT_EQ(ai.groupDistSq, 400.0f);
}

TEST_F(BugTextTest, OnlyStatesOneAndTwoAreTaken) {
  // States 3, 0 and -2 are out of range, and "state=2" lacks the spaces around "=", so all four
  // lines are refused. The state, the target 77 and the single standing goal stay as they were.
  vnBug_ReadTextFile(&ai, "state = 3\nstate = 0\nstate = -2\nstate=2\n");
  EXPECT_EQ(ai.baseAiState, 1);
  EXPECT_EQ(ai.targetId, 77u);
  EXPECT_EQ(GoalTypes(), std::vector<int32_t>{kFirstStanding});
}

// A new state's goals are its own list's: the old list's standing goal goes.
TEST_F(BugTextTest, AStateLineRebuildsTheGoalsFromThatStatesList) {
  const struct {
    const char* text;
    int32_t state;
    int32_t goal;
  } cases[] = {{"state = 2\n", 2, kSecondStanding},
               {"state = 2\nstate = 1\n", 1, kFirstStanding},
               {"state = 1\n", 1, kFirstStanding}};
  for (const auto& c : cases) {
    // Each case first returns to state 1 with its goal list, so one case's state and goals do not
    // carry into the next.
    vnBug_SetAiState(&ai, VNBUG_AISTATE_FIRST, vnBug_GoalDataSize);
    ai.baseAiState = VNBUG_AISTATE_FIRST;
    vnBug_ReadTextFile(&ai, c.text);
    EXPECT_EQ(ai.baseAiState, c.state) << c.text;
    EXPECT_EQ(ai.aiState, c.state) << c.text;
    // Exactly one goal must remain: the rebuild replaces the old list's standing goal rather than
    // adding to it, and re-entering state 1 does not duplicate it.
    EXPECT_EQ(GoalTypes(), std::vector<int32_t>{c.goal}) << c.text;
  }
}

TEST_F(BugTextTest, LinesInCapitalsWithCarriageReturnsReadAsWell) {
  // Keywords match in any case, and a trailing carriage return does not spoil the value.
  vnBug_ReadTextFile(&ai, "STATE = 2\r\nAggression = 9\r\n");
  EXPECT_EQ(ai.baseAiState, 2);
  EXPECT_EQ(ai.aggression, 9);
}

TEST_F(BugTextTest, APsychicLevelAboveFiveActsAsFiveAndSetsACortexsEnergy) {
  // A psychic level above five is clamped to five, and on a plain bug it lands in aggression.
  vnBug_ReadTextFile(&ai, "psi_level = 9\n");
  EXPECT_EQ(ai.aggression, 5);
  VNBUG_CORTEX cortex{};
  cortex.ai.unit = world.Create(VN_UNIT_TYPE_BUG_CORTEX, world.Computer(), {60, 50, 0});
  cortex.ai.classRecord = &cortex;
  // Energy and maxEnergy both come out as 37: the 12.7 set on this attribute, truncated to 12,
  // plus 25.
  vnUNIT_SetAttrFloat(cortex.ai.unit, 16, 12.7f);
  vnBug_ReadTextFile(&cortex.ai, "psi_level = 9\ncortex_bughole_group = 4\n");
  EXPECT_EQ(cortex.energy, 12 + 25);
  EXPECT_EQ(cortex.maxEnergy, 12 + 25);
  // On a cortex the group line is taken and kept as its bughole group.
  EXPECT_EQ(cortex.bugHoleGroup, 4);
}

TEST_F(BugTextTest, ACortexGroupLineOnAnotherBugChangesNothing) {
  vntest::TraceCapture trace;
  // On a bug that is not a cortex the line is only traced.
  vnBug_ReadTextFile(&ai, "cortex_bughole_group = 4\n");
  EXPECT_TRUE(trace.contains("[BUG_UNIT] Bug text file contains cortex_bughole_group but bug is not a cortex."));
}

TEST_F(BugTextTest, LinesThatDoNotFullyReadChangeNothing) {
  // The cases are a word for a number, no space before "=", a missing value, and keywords with no
  // "= value" at all. Each must leave every field at its starting value.
  const char* lines[] = {"aggression = many", "aggression= 5", "group_dist =", "group = x",
                         "psi_level", "state"};
  for (const char* line : lines) {
    vnBug_ReadTextFile(&ai, (std::string(line) + "\n").c_str());
    EXPECT_EQ(ai.aggression, 1) << line;
    EXPECT_FLOAT_EQ(ai.groupDistSq, VNBUG_DEFAULT_GROUP_DIST_SQ) << line;
    EXPECT_EQ(ai.group, nullptr) << line;
    EXPECT_EQ(ai.baseAiState, 1) << line;
  }
}

// The numbers are decimal: a leading zero is no octal, "0x" no hexadecimal, a number with
// letters after it is refused whole, and one past an int is no number: none of them wraps.
TEST_F(BugTextTest, NumbersAreDecimalAndJunkOrNonePastAnIntIsRefused) {
  // 4294967298 is 2^32 + 2 and 4294967300 is 2^32 + 4, so a 32-bit wrap would yield the valid
  // state 2 and group 4; both must be refused. "02" reads as 2, "010" as 10 and psi_level 03 as
  // aggression 3, and "4\r" is accepted.
  const struct {
    const char* line;
    int32_t state, aggression;  // after the line, from 1 and 1
    int32_t group;              // the key of the bug's group, 0 none
    bool traced;
  } cases[] = {
      {"state = 4294967298", 1, 1, 0, true},       {"state = 02", 2, 1, 0, false},
      {"aggression = 010", 1, 10, 0, false},       {"aggression = 0x1f", 1, 1, 0, true},
      {"aggression = 3x", 1, 1, 0, true},          {"aggression = 4\r", 1, 4, 0, false},
      {"aggression = 99999999999", 1, 1, 0, true}, {"psi_level = 0x3", 1, 1, 0, true},
      {"psi_level = 03", 1, 3, 0, false},          {"group = 4294967300", 1, 1, 0, true},
      {"group = 7", 1, 1, 7, false},
  };
  for (const auto& c : cases) {
    bug.Free();
    bug.Make(ai.unit);
    vntest::TraceCapture trace;
    vnBug_ReadTextFile(&ai, (std::string(c.line) + "\n").c_str());
    EXPECT_EQ(ai.baseAiState, c.state) << c.line;
    EXPECT_EQ(ai.aggression, c.aggression) << c.line;
    EXPECT_EQ(ai.group ? ai.group->nKey : 0, c.group) << c.line;
    // Exactly the refused cases must trace the read failure; accepted ones must not.
    EXPECT_EQ(trace.contains("Failed to read the value"), c.traced) << c.line;
    // Takes the bug back out of group 7 so no group is carried from one case into the next.
    if (ai.group) vnUNITMAN_GroupRemoveUnit(vnUNITMAN_Get(), ai.unit, ai.group->nKey);
  }
}

// Each group line moves the bug to that key's group, and the group it leaves empty goes: a file
// of thousands of distinct keys ends with the bug in one group, and the mission block holds
// nothing more than that group, where every key's group used to stay until the mission ended.
TEST_F(BugTextTest, AFileOfManyDistinctGroupKeysLeavesTheBugInOneGroup) {
  constexpr int32_t kKeys = 20000;
  // The file has 20000 lines with keys 1 to 20000, each key different from the one before.
  std::string text;
  for (int32_t key = 1; key <= kKeys; ++key) text += "group = " + std::to_string(key) + "\n";
  VNUNITMAN* manager = vnUNITMAN_Get();
  SGE_MEMSTATS before{};
  // Chunk counts of the manager's block before the read measure what the groups leave behind.
  SGE_GetMemBlockStats(&before, manager->pBlock);
  vntest::TraceCapture trace;
  vnBug_ReadTextFile(&ai, text.c_str());
  // gtest builds the message only on failure, so front() is called only when the trace holds a
  // line.
  EXPECT_TRUE(trace.lines().empty()) << trace.lines().front();
  ASSERT_NE(ai.group, nullptr);
  EXPECT_EQ(ai.group->nKey, kKeys);
  EXPECT_EQ(ai.group->apMembers[0], ai.unit);
  EXPECT_EQ(SGE_ListCount(&manager->groups), 1);
  SGE_MEMSTATS after{};
  SGE_GetMemBlockStats(&after, manager->pBlock);
  // There must be exactly one chunk more than before, for the single group that remains, so each
  // group left behind must have been freed.
  EXPECT_EQ(after.dwUsedChunks, before.dwUsedChunks + 1);
  // Removing the last member returns 1, and the group goes with it, leaving the list empty.
  EXPECT_EQ(vnUNITMAN_GroupRemoveUnit(manager, ai.unit, kKeys), 1);
  EXPECT_TRUE(SGE_ListIsEmpty(&manager->groups));
}

// The distance is kept squared: one whose square passes a float's range is refused.
TEST_F(BugTextTest, AGroupDistanceWithoutAFiniteSquareIsRefused) {
  // Squaring 1e20 gives 1e40 and squaring -2e19 gives 4e38, both past a float's largest value of
  // about 3.4e38. inf and nan have no finite square either.
  for (const char* line : {"group_dist = 1e20", "group_dist = inf", "group_dist = nan",
                           "group_dist = -2e19"}) {
    vntest::TraceCapture trace;
    vnBug_ReadTextFile(&ai, (std::string(line) + "\n").c_str());
    EXPECT_FLOAT_EQ(ai.groupDistSq, VNBUG_DEFAULT_GROUP_DIST_SQ) << line;
    EXPECT_TRUE(trace.contains("Failed to read the value")) << line;
  }
}

TEST_F(BugTextTest, AnOverlongLineIsCutAndAnUnknownLineTraced) {
  vntest::TraceCapture trace;
  const std::string longWord(2000, 'a');
  // The first line runs to 2014 characters and is cut at 1023. "whatever" is traced as unknown,
  // and the final line, without a line feed, still sets aggression to 3.
  vnBug_ReadTextFile(&ai, ("aggression = 1" + longWord + "\n\nwhatever\naggression = 3").c_str());
  EXPECT_TRUE(trace.contains("Line longer than 1023 characters cut"));
  EXPECT_TRUE(trace.contains("Fail to recognise string: whatever"));
  EXPECT_EQ(ai.aggression, 3) << "the last line needs no line feed";
}

TEST_F(BugTextTest, TheWriterRefusesWhatTheReaderWouldNotTakeBack) {
  std::string text;
  VNWRITE_BUGTEXT f;
  f.state = 3;
  // The writer's limits match the reader's: a state outside 1 and 2, or a psychic level above 5,
  // is refused rather than written.
  EXPECT_FALSE(vnWRITE_BugTextText(f, &text));
  // Emptying the state drops its line from the output, as the expected text shows.
  f.state = {};
  f.psiLevel = 6;
  EXPECT_FALSE(vnWRITE_BugTextText(f, &text));
  f.psiLevel = 5;
  f.crlf = true;
  f.placement.commands = {{"HP", "50"}};
  ASSERT_TRUE(vnWRITE_BugTextText(f, &text));
  // With crlf each line ends in "\r\n". Keywords are written with " = ", while placement commands
  // keep their "KEY=value" form.
  EXPECT_EQ(text, "psi_level = 5\r\nHP=50\r\n");
}

}  // namespace
