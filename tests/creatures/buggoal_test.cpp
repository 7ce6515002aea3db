// Goal-trigger tables and the live goal list: add-or-refresh, decay, the best goal, standing
// goals, and the per-frame trigger conditions, over the real unit manager.
#include "creatures/buggoal.h"

#include <functional>
#include <vector>

#include "bug_fixture.h"
#include "engine/memory/memblock.h"
#include "world/bstar/bstar.h"

namespace {

// A plain copy of a trigger row's five fields, used for comparison. param defaults to 0 so that
// four-value brace lists can stand for most rows.
struct RowSpec {
  int32_t trigger, goal;
  float decay;
  int32_t priority;
  int32_t param = 0;
};

// Copies each row in list order, so comparing with an expected vector also checks the order.
std::vector<RowSpec> Rows(const SGE_DLLNODE* list) {
  std::vector<RowSpec> rows;
  for (const VNBUG_GOALTRIGGER* r : SGE_ListRecords<VNBUG_GOALTRIGGER>(list))
    rows.push_back({r->triggerType, r->goalType, r->decay, r->priority, r->param});
  return rows;
}

// Exact float equality is enough here, because every decay is a literal copied through unchanged.
bool operator==(const RowSpec& a, const RowSpec& b) {
  return a.trigger == b.trigger && a.goal == b.goal && a.decay == b.decay &&
         a.priority == b.priority && a.param == b.param;
}

// Fixture with its own three-list goal table and a bare AI record on a real warrior unit.
// triggerList[i] points at aLists[i], and aiState FIRST selects list 1 after list 0.
class BugGoalTest : public BugWorldTest {
 protected:
  // A sight of 20 puts the friend 5 away in ANearFriendIsConsultedOnceAndNotTheLastOne within
  // range.
  void AddRows(std::vector<VNWRITE_UNITATTR>* rows) override { GiveSight(rows, 20.0f); }
  void SetUp() override {
    BugWorldTest::SetUp();
    for (SGE_DLLNODE& l : table.aLists) SGE_ListInit(&l);
    ai.unit = world.Create(VN_UNIT_TYPE_BUG_WARRIOR, world.Computer(), {50, 50, 0});
    SGE_ListInit(&ai.goals);
    for (int i = 0; i < 3; ++i) ai.triggerList[i] = &table.aLists[i];
    ai.aiState = VNBUG_AISTATE_FIRST;
  }
  void TearDown() override {
    // Goals are cleared before the rows are freed, and every row a test added lives in these
    // lists.
    vnBug_ClearGoals(&ai);
    for (SGE_DLLNODE& l : table.aLists) SGE_ListFreeAll(&l);
  }
  VNBUG_GOALTRIGGER* Row(int32_t list, int32_t trigger, int32_t goal, float decay,
                         int32_t priority, int32_t param = 0) {
    return vnBug_AddRow(&table, list, trigger, goal, decay, priority, param);
  }
  std::vector<VNBUG_GOAL*> Goals() const {
    std::vector<VNBUG_GOAL*> goals;
    for (VNBUG_GOAL* g : SGE_ListRecords<VNBUG_GOAL>(&ai.goals)) goals.push_back(g);
    return goals;
  }

  VNBUG_GOALTABLE table{};
  VNBUG_AI ai{};
};

// The manager's default table, read back head first: each added row goes to the head, so the lists
// show the reverse of the adding order. List 2 stays empty.
TEST_F(BugGoalTest, TheManagerBuildsTheCortexTableAtStartInReverseOrderOfAdding) {
  const VNBUG_GOALTABLE& cortex = world.state()->defaultGoals;
  const std::vector<RowSpec> list0 = {
      {22, 35, 0, 21}, {30, 37, 0, 10}, {29, 1, 0, 11}, {28, 0, 0, 11}, {31, 29, 0, 0}};
  const std::vector<RowSpec> list1 = {{6, 16, 2.5f, 6}, {24, 41, 0, -5}, {0, 15, 0, -10}};
  EXPECT_EQ(Rows(&cortex.aLists[0]), list0);
  EXPECT_EQ(Rows(&cortex.aLists[1]), list1);
  EXPECT_TRUE(Rows(&cortex.aLists[2]).empty());
}

// Only goal types 20, 26, 27, 28, 43 and 44 carry data. Every other type, across the whole range,
// gets a size of 0.
TEST_F(BugGoalTest, GoalDataSizesFollowTheGoalType) {
  for (int32_t goal = 0; goal < VNBUG_GOAL_TYPES; ++goal) {
    int32_t bytes = 0;
    if (goal == 26 || goal == 28) bytes = 4;
    if (goal == 27) bytes = 8;
    if (goal == 44) bytes = 12;
    if (goal == 20) bytes = sizeof(void*);
    if (goal == 43) bytes = sizeof(VNBUG_SCOUTDATA);
    EXPECT_EQ(vnBug_GoalDataSize(goal), bytes) << "goal " << goal;
  }
}

// Firing an existing goal's trigger again returns the same goal, not a second one. It sets the
// priority back to the row's 7 and fresh back to 1, and leaves the data as the test wrote it.
TEST_F(BugGoalTest, RefiringATriggerRestoresThePriorityAndKeepsTheGoalsData) {
  Row(0, 17, 26, 1.0f, 7);
  VNBUG_GOAL* goal = vnBug_FireTrigger(&ai, 17, vnBug_GoalDataSize);
  ASSERT_NE(goal, nullptr);
  EXPECT_EQ(vnBug_GoalData(goal)[0], 0u) << "a new goal's data is zeroed";
  vnBug_GoalData(goal)[0] = 4242;
  goal->priority = -3.0f;
  goal->fresh = 0;
  EXPECT_EQ(vnBug_FireTrigger(&ai, 17, vnBug_GoalDataSize), goal);
  ASSERT_EQ(Goals().size(), 1u);
  EXPECT_EQ(goal->priority, 7.0f);
  EXPECT_EQ(goal->fresh, 1);
  EXPECT_EQ(vnBug_GoalData(goal)[0], 4242u);
}

// A null size function adds nothing even though a row exists. Trigger 10 has no row at all.
TEST_F(BugGoalTest, WithoutASizeFunctionOrARowNothingIsAdded) {
  Row(0, 9, 3, 1.0f, 7);
  EXPECT_EQ(vnBug_FireTrigger(&ai, 9, nullptr), nullptr);
  EXPECT_EQ(vnBug_FireTrigger(&ai, 10, vnBug_GoalDataSize), nullptr);
  EXPECT_TRUE(Goals().empty());
}

// Rows are looked up in list 0 first, then in the list chosen by aiState. Trigger 9 exists in
// lists 1 and 2 only, so the state decides which is found. Once a list-0 row exists it wins in any
// state.
TEST_F(BugGoalTest, ListZeroIsSearchedFirstThenOnlyTheListOfTheAiState) {
  VNBUG_GOALTRIGGER* inState1 = Row(1, 9, 3, 0, 1);
  VNBUG_GOALTRIGGER* inState2 = Row(2, 9, 4, 0, 1);
  EXPECT_EQ(vnBug_FindRow(&ai, 9), inState1);
  ai.aiState = VNBUG_AISTATE_SECOND;
  EXPECT_EQ(vnBug_FindRow(&ai, 9), inState2);
  VNBUG_GOALTRIGGER* inList0 = Row(0, 9, 6, 0, 1);
  EXPECT_EQ(vnBug_FindRow(&ai, 9), inList0);
  ai.aiState = 0;
  EXPECT_EQ(vnBug_FindRow(&ai, 5), nullptr) << "state 0 names no list";
}

// Two goals tie at priority 4; the one fired first wins. New goals are put at the head, so the
// list head is the last one fired, goal type 7.
TEST_F(BugGoalTest, EqualPrioritiesGoToTheOlderGoal) {
  Row(0, 9, 3, 0, 4);
  Row(0, 10, 6, 0, 4);
  Row(0, 11, 7, 0, 2);
  VNBUG_GOAL* older = vnBug_FireTrigger(&ai, 9, vnBug_GoalDataSize);
  vnBug_FireTrigger(&ai, 10, vnBug_GoalDataSize);
  vnBug_FireTrigger(&ai, 11, vnBug_GoalDataSize);
  EXPECT_EQ(vnBug_BestGoal(&ai.goals), older);
  EXPECT_EQ(Goals().front()->goalType, 7) << "new goals go to the head";
}

// Standing rows are trigger-0 rows. Only the list of the current state, list 1, contributes them,
// so list 2's row at 5 is not added.
TEST_F(BugGoalTest, AStandingGoalOfMinusTenIsChosenWhenNothingIsAbove) {
  Row(1, 0, 15, 0, -10);
  Row(1, 0, 2, 0, -11);
  Row(2, 0, 24, 0, 5);
  vnBug_AddStandingGoals(&ai, vnBug_GoalDataSize);
  ASSERT_EQ(Goals().size(), 2u) << "only list 1's standing rows";
  VNBUG_GOAL* best = vnBug_BestGoal(&ai.goals);
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(best->goalType, 15);
  {
    // One 100 s frame. Decay 0 leaves both goals where they are, and the one at -11, already below
    // -10, is dropped.
    vnworld::FrameClock clock(100.0f);
    vnBug_DecayGoals(&ai);
  }
  EXPECT_EQ(Goals().size(), 1u) << "decay 0 keeps the goal at -10; -11 is dropped";
  // At -10.5 the goal is below -10, and no goal is chosen at all.
  best->priority = -10.5f;
  EXPECT_EQ(vnBug_BestGoal(&ai.goals), nullptr);
}

// 6 - 2.5 × 6.4 = -10, which still stands. The goal goes on the first 0.05 s step that takes it
// below -10, so the loop ends between 6.4 and 6.5 s.
TEST_F(BugGoalTest, ADecayOfTwoAndAHalfFromSixDropsTheGoalAfterAlittleOverSixPointFourSeconds) {
  Row(0, 9, 3, 2.5f, 6);
  vnBug_FireTrigger(&ai, 9, vnBug_GoalDataSize);
  vnworld::FrameClock clock(0.05f);
  float seconds = 0.0f;
  while (!Goals().empty() && seconds < 10.0f) {
    vnBug_DecayGoals(&ai);
    seconds += 0.05f;
  }
  EXPECT_GT(seconds, 6.4f);
  EXPECT_LT(seconds, 6.5f);
}

// In one 1 s frame, the goals at rate 50 fall to -50 and are dropped on either side of the rate-1
// goal. That goal is still decayed, to -1, so the walk goes on past each removal.
TEST_F(BugGoalTest, DecayWalksOnPastADroppedGoal) {
  Row(0, 9, 3, 50.0f, 0);
  Row(0, 10, 6, 1.0f, 0);
  Row(0, 11, 7, 50.0f, 0);
  for (int32_t t : {9, 10, 11}) vnBug_FireTrigger(&ai, t, vnBug_GoalDataSize);
  vnworld::FrameClock clock(1.0f);
  vnBug_DecayGoals(&ai);
  ASSERT_EQ(Goals().size(), 1u);
  EXPECT_EQ(Goals()[0]->goalType, 6);
  EXPECT_EQ(Goals()[0]->priority, -1.0f);
}

// Goals that keep their priority and goals that lose it, in the record's slots and past them
// in the block, and one given its priority back: each goal ends where its own rate takes it.
TEST_F(BugGoalTest, EveryGoalDecaysAtItsOwnRateInTheRecordOrTheBlock) {
  // Eight goals all start at 5. The assertion messages say the first goals fill the record and the
  // last two come from the block; the lambda checks 5 - decay × seconds for each trigger.
  const float decays[] = {0.0f, 1.0f, 0.0f, 2.0f, 0.0f, 0.5f, 0.0f, 3.0f};
  constexpr int32_t kStart = 5;
  for (int32_t t = 1; t <= 8; ++t) Row(0, t, t, decays[t - 1], kStart);
  for (int32_t t = 1; t <= 8; ++t)
    ASSERT_NE(vnBug_FireTrigger(&ai, t, vnBug_GoalDataSize), nullptr);
  const auto expect = [&](const char* when, const std::vector<float>& seconds) {
    for (VNBUG_GOAL* goal : Goals()) {
      const float s = seconds[static_cast<size_t>(goal->triggerType - 1)];
      EXPECT_EQ(goal->priority, kStart - decays[goal->triggerType - 1] * s) << when << ", trigger "
                                                                            << goal->triggerType;
    }
  };
  vnworld::FrameClock clock(1.0f);
  vnBug_DecayGoals(&ai);
  expect("a second with two goals in the block", {1, 1, 1, 1, 1, 1, 1, 1});
  ASSERT_EQ(vnBug_RemoveGoalByTrigger(&ai, 7), 1);
  ASSERT_EQ(vnBug_RemoveGoalByTrigger(&ai, 8), 1);
  // Refiring puts trigger 2 back at 5. After the next second it has lost one second's worth, while
  // the others have lost two.
  vnBug_FireTrigger(&ai, 2, vnBug_GoalDataSize);
  vnBug_DecayGoals(&ai);
  expect("a second more, the goals all in the record", {2, 1, 2, 2, 2, 2, 0, 0});
  ASSERT_EQ(Goals().size(), 6u);
  // Six more seconds make 8 s for most goals and 7 s for trigger 2. Rate 2 reaches 5 - 16 = -11
  // and is dropped; rate 1 stands at -2; rate 0.5 at 1. The refired goal keeps its place in the
  // list.
  for (int32_t i = 0; i < 6; ++i) vnBug_DecayGoals(&ai);
  std::vector<int32_t> left;
  for (VNBUG_GOAL* goal : Goals()) left.push_back(goal->triggerType);
  EXPECT_EQ(left, (std::vector<int32_t>{6, 5, 3, 2, 1}))
      << "a decay of 2 falls below -10 in 8 s; the decay of 1 given its priority back stands at -2";
}

// Both goals have type 3. Removing by type takes the head, which is trigger 10, fired last; after
// that, removing by trigger 10 finds nothing.
TEST_F(BugGoalTest, RemovingByTypeOrTriggerTakesTheFirstFromTheHead) {
  Row(0, 9, 3, 0, 1);
  Row(0, 10, 3, 0, 1);
  vnBug_FireTrigger(&ai, 9, vnBug_GoalDataSize);
  vnBug_FireTrigger(&ai, 10, vnBug_GoalDataSize);
  EXPECT_EQ(vnBug_RemoveGoalByType(&ai, 3), 1);
  ASSERT_EQ(Goals().size(), 1u);
  EXPECT_EQ(Goals()[0]->triggerType, 9);
  EXPECT_EQ(vnBug_RemoveGoalByTrigger(&ai, 10), 0);
  EXPECT_EQ(vnBug_RemoveGoalByTrigger(&ai, 9), 1);
  EXPECT_EQ(vnBug_RemoveGoalByType(&ai, 3), 0);
}

// Changing state clears the fired goal and adds the standing rows of the new state's list, list
// 2's goal 24. List 1's standing row is not added.
TEST_F(BugGoalTest, ANewAiStateReplacesTheGoalsWithItsStandingGoals) {
  Row(1, 0, 15, 0, -10);
  Row(2, 0, 24, 0, 3);
  Row(0, 9, 3, 0, 8);
  vnBug_FireTrigger(&ai, 9, vnBug_GoalDataSize);
  vnBug_SetAiState(&ai, VNBUG_AISTATE_SECOND, vnBug_GoalDataSize);
  EXPECT_EQ(ai.aiState, VNBUG_AISTATE_SECOND);
  ASSERT_EQ(Goals().size(), 1u);
  EXPECT_EQ(Goals()[0]->goalType, 24);
}

// Each case arranges the bug so that one row fires or not.
TEST_F(BugGoalTest, PerFrameTriggersFireOnTheirConditions) {
  VNPATROLZONE* zone = Zone(nullptr, 4);
  VNUNIT* other = world.Create(VN_UNIT_TYPE_BUG_WARRIOR, world.Computer(), {60, 50, 0});
  // Only the address matters: the region and path cases need a non-null pointer.
  static BSTAR_Node region{};
  struct Case {
    const char* name;
    int32_t trigger;
    int32_t param;
    std::function<void(VNBUG_AI&)> arrange;
    bool fires;
  };
  // The cases mark limits on both sides. With param 5, a noise aged 4.5 fires and one aged 5.0
  // does not. With param 50, health 49 fires and health 50 does not.
  const Case cases[] = {
      {"patrol zone", 2, 0, [&](VNBUG_AI& a) { a.patrolZone = zone; }, true},
      {"no patrol zone", 2, 0, [](VNBUG_AI&) {}, false},
      {"region", 5, 0, [](VNBUG_AI& a) { a.regionNode = &region; }, true},
      {"young noise", 7, 5, [](VNBUG_AI& a) { a.noiseKey = 3, a.noiseAge = 4.5f; }, true},
      {"old noise", 7, 5, [](VNBUG_AI& a) { a.noiseKey = 3, a.noiseAge = 5.0f; }, false},
      {"handled noise", 7, 5,
       [](VNBUG_AI& a) { a.noiseKey = 3, a.noiseAge = 0.0f, a.noiseHandled = 1; }, false},
      {"no noise", 7, 5, [](VNBUG_AI& a) { a.noiseAge = 0.0f; }, false},
      {"live target", 8, 0, [&](VNBUG_AI& a) { a.targetId = other->dwId; }, true},
      {"gone target", 8, 0, [](VNBUG_AI& a) { a.targetId = 99999; }, false},
      {"target changed", 9, 0, [](VNBUG_AI& a) { a.flags = VNBUG_F_TARGET_CHANGED; }, true},
      {"outside wander", 20, 0, [](VNBUG_AI& a) { a.flags = VNBUG_F_OUTSIDE_WANDER; }, true},
      {"health below half", 21, 50,
       [](VNBUG_AI& a) { vnUNIT_SetAttrFloat(a.unit, VN_ATTR_HEALTH, 49.0f); }, true},
      {"health at half", 21, 50,
       [](VNBUG_AI& a) { vnUNIT_SetAttrFloat(a.unit, VN_ATTR_HEALTH, 50.0f); }, false},
      {"carrying", 22, 0, [](VNBUG_AI& a) { a.carried = &a; }, true},
      {"path", 24, 0, [](VNBUG_AI& a) { a.path = &region; }, true},
      {"no path", 24, 0, [](VNBUG_AI&) {}, false},
      {"damage is fired by the reaction", 18, 0, [](VNBUG_AI&) {}, false},
      {"standing rows are not per frame", 0, 0, [](VNBUG_AI&) {}, false},
  };
  for (const Case& c : cases) {
    // A fresh AI record for each case, so flags and fields one case sets cannot fire the next
    // case's row.
    VNBUG_AI bug{};
    bug.unit = ai.unit;
    // The unit is shared across cases, so health is reset after the health cases change it.
    vnUNIT_SetAttrFloat(ai.unit, VN_ATTR_HEALTH, 100.0f);
    SGE_ListInit(&bug.goals);
    for (int i = 0; i < 3; ++i) bug.triggerList[i] = &table.aLists[i];
    bug.aiState = VNBUG_AISTATE_FIRST;
    bug.noiseAge = VNBUG_NO_NOISE;
    VNBUG_GOALTRIGGER* row = Row(1, c.trigger, 3, 0, 5, c.param);
    c.arrange(bug);
    vnBug_EvaluateTriggers(world.Computer(), nullptr, &bug);
    EXPECT_EQ(!SGE_ListIsEmpty(&bug.goals), c.fires) << c.name;
    vnBug_ClearGoals(&bug);
    // The row is unlinked so that the next case's row is the only one in list 1.
    SGE_ListRemove(&row->link);
  }
  vnPatrolZone_Destroy(zone);
}

// The goal added while the flag is set is taken away by the first evaluation that runs without it.
TEST_F(BugGoalTest, TheBallisticGoalGoesWhenTheFlightEnds) {
  Row(0, 23, 35, 0, 21);
  ai.flags = VNBUG_F_BALLISTIC;
  vnBug_EvaluateTriggers(world.Computer(), nullptr, &ai);
  ASSERT_EQ(Goals().size(), 1u);
  ai.flags = 0;
  vnBug_EvaluateTriggers(world.Computer(), nullptr, &ai);
  EXPECT_TRUE(Goals().empty());
}

// A friend 5 away is consulted: its id goes into the goal's data and the consult flag is cleared.
// When that friend is recorded as lastFriend, no goal is added.
TEST_F(BugGoalTest, ANearFriendIsConsultedOnceAndNotTheLastOne) {
  Row(0, 17, 26, 1.0f, 4);
  VNUNIT* near = world.Create(VN_UNIT_TYPE_BUG_WARRIOR, world.Computer(), {55, 50, 0});
  world.Place(ai.unit, {50, 50, 0});
  world.Place(near, {55, 50, 0});
  world.RunFrames(1);
  ai.flags = VNBUG_F_CONSULT;
  vnBug_EvaluateTriggers(world.Computer(), nullptr, &ai);
  ASSERT_EQ(Goals().size(), 1u);
  EXPECT_EQ(vnBug_GoalData(Goals()[0])[0], near->dwId);
  EXPECT_EQ(ai.flags & VNBUG_F_CONSULT, 0u) << "consulting ends the readiness";
  vnBug_ClearGoals(&ai);
  ai.flags = VNBUG_F_CONSULT;
  ai.lastFriend = near->dwId;
  vnBug_EvaluateTriggers(world.Computer(), nullptr, &ai);
  EXPECT_TRUE(Goals().empty()) << "the friend consulted last is skipped";
}

// The first goals sit in the bug's record, the rest in the manager's block; each keeps its own
// zeroed data, a freed slot takes the next goal, and clearing frees every goal once.
TEST_F(BugGoalTest, GoalsPastTheRecordsRoomComeFromTheBlockAndEachIsFreedOnce) {
  // Two more goals than the record holds, with one row per trigger at priority t, plus a late row
  // for after a slot is freed.
  constexpr int32_t kScout = VNBUG_GOAL_SCOUT_ZONES, kGoals = VNBUG_GOAL_SLOTS + 2, kLate = 100;
  for (int32_t t = 1; t <= kGoals; ++t) Row(0, t, kScout, 0, t);
  Row(0, kLate, kScout, 0, kLate);
  SGE_MEMSTATS before{};
  SGE_GetMemBlockStats(&before, vnUNITMAN_Get()->pBlock);
  for (int32_t t = 1; t <= kGoals; ++t) {
    VNBUG_GOAL* goal = vnBug_FireTrigger(&ai, t, vnBug_GoalDataSize);
    ASSERT_NE(goal, nullptr) << "trigger " << t;
    EXPECT_EQ(vnBug_ScoutData(goal)->alerted, 0) << "trigger " << t;
    *vnBug_ScoutData(goal) = {t, nullptr, -t};
  }
  int32_t fromBlock = 0;
  for (VNBUG_GOAL* goal : Goals()) {
    // A goal in a record slot reports a MemSize of 0, and a goal from the block reports more than
    // 0.
    fromBlock += SGE_MemSize(goal) > 0;
    EXPECT_EQ(vnBug_ScoutData(goal)->state, goal->triggerType);
    EXPECT_EQ(vnBug_ScoutData(goal)->alerted, -goal->triggerType);
  }
  EXPECT_EQ(fromBlock, 2);

  // Trigger 1's goal was the first fired, so it sits in the record. Removing it frees a slot, and
  // the late goal takes that slot instead of using the block.
  ASSERT_EQ(vnBug_RemoveGoalByTrigger(&ai, 1), 1);
  VNBUG_GOAL* late = vnBug_FireTrigger(&ai, kLate, vnBug_GoalDataSize);
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(SGE_MemSize(late), 0u) << "the freed slot takes the next goal";
  EXPECT_EQ(vnBug_ScoutData(late)->state, 0) << "its data zeroed again";
  EXPECT_EQ(Goals().front(), late);
  EXPECT_EQ(Goals().size(), static_cast<size_t>(kGoals));

  vnBug_ClearGoals(&ai);
  EXPECT_TRUE(Goals().empty());
  EXPECT_EQ(ai.goalSlotsUsed, 0u);
  SGE_MEMSTATS after{};
  SGE_GetMemBlockStats(&after, vnUNITMAN_Get()->pBlock);
  // Clearing gives back every block goal: used bytes match what they were before any goal was
  // made.
  EXPECT_EQ(after.dwUsedBytes, before.dwUsedBytes) << "every goal from the block is back";
}

}  // namespace
