// The goal executor over the real unit manager: the dispatch, the target search and the step
// sequences of the fighting and walking goals.
#include <vector>

#include "bugexec_fixture.h"
#include "creatures/cortex.h"
#include "creatures/bughole.h"

namespace {

// Give puts goal 33 at priority 5. The GOTO row added below has priority 9, so firing it is
// expected to replace goal 33 on the next run, and the test expects VNBUG_GOAL_NORMAL to report as
// type 24.
TEST_F(BugExecTest, AChangeOfGoalResetsTheStepAndTheGoalsBitsOnce) {
  Give(33);
  Run();
  EXPECT_EQ(bug.ai.currentGoalType, 33);
  EXPECT_TRUE(Flag(VNBUG_F_GOAL_CHANGED));
  // The step and bits are set by hand between two runs of the same goal. The second run must keep
  // them, which shows the reset happens only when the goal type changes.
  bug.ai.step = 3;
  bug.ai.flags = VNBUG_F_STAND_AND_FIGHT | VNBUG_F_ROAMING;
  Run();
  EXPECT_EQ(bug.ai.step, 3) << "the same goal keeps its step";
  EXPECT_TRUE(Flag(VNBUG_F_ROAMING));
  vnBug_AddRow(&table, 1, VNBUG_TRIGGER_GOTO, VNBUG_GOAL_NORMAL, 0.0f, 9);
  vnBug_FireTrigger(&bug.ai, VNBUG_TRIGGER_GOTO, vnBug_GoalDataSize);
  Run();
  EXPECT_EQ(bug.ai.currentGoalType, 24);
  EXPECT_EQ(bug.ai.step, 1);
  // Both bits were set by hand before the change of goal; the change clears them as it puts the
  // step back to 1.
  EXPECT_FALSE(Flag(VNBUG_F_STAND_AND_FIGHT | VNBUG_F_ROAMING));
}

TEST_F(BugExecTest, GoalsOneAndFiveLeaveTheBugAsItWas) {
  for (int32_t type : {1, 5}) {
    vnBug_ClearGoals(&bug.ai);
    // ATTACKING is set before each run so that a goal which touched the mode would show it; both
    // goal types must leave it.
    bug.ai.mode = VNBUG_MODE_ATTACKING;
    // Each type gets its own trigger because Give adds a row only when none exists for the
    // trigger; reusing kGiven would fire goal 1's row again for type 5.
    Give(type, kGiven + type);
    Run();
    EXPECT_EQ(bug.ai.mode, VNBUG_MODE_ATTACKING) << type;
    EXPECT_EQ(bug.ai.currentGoalType, type);
  }
}

TEST_F(BugExecTest, TurnAttackCyclesThroughItsThreeStepsAndClearsOnlyTheHeadingBit) {
  Give(33);
  const struct {
    ModePair modes;
    bool heading;
  } steps[] = {{{VNBUG_MODE_ATTACKING, VNBUG_MODE_NORMAL}, false},
               {{VNBUG_MODE_NORMAL, VNBUG_MODE_TURN_LEFT}, false},
               {{VNBUG_MODE_TURN_LEFT, VNBUG_MODE_ATTACKING}, true},
               {{VNBUG_MODE_ATTACKING, VNBUG_MODE_NORMAL}, false}};
  // The first run takes the goal on before the loop, so each pass of the loop checks one step of
  // the same goal.
  Run();
  for (size_t i = 0; i < std::size(steps); ++i) {
    // Both bits are set again before every run so each step's clearing is seen afresh. Only the
    // third expected row keeps HEADING, and AMBUSH must survive every step.
    bug.ai.flags |= VNBUG_F_HEADING | VNBUG_F_AMBUSH;
    Run();
    EXPECT_EQ(Mode(), steps[i].modes) << "step " << bug.ai.step;
    EXPECT_EQ(Flag(VNBUG_F_HEADING), steps[i].heading) << "step " << bug.ai.step;
    EXPECT_TRUE(Flag(VNBUG_F_AMBUSH)) << "step " << bug.ai.step;
    EXPECT_FALSE(Flag(VNBUG_F_MOVING));
    // Step 1 goes to 2, 2 to 3 and 3 back to 1, so the fourth row repeats the first and checks the
    // wrap-around.
    EndAnimation(bug.ai.step % 3 + 1);
  }
}

TEST_F(BugExecTest, HitAndRunClosesInTurnsStrikesAndRetreats) {
  // The enemy starts 10 away, so the first run walks towards it in step 1.
  VNUNIT* enemy = Target({15, 25, 0});
  Give(8);
  Run();
  EXPECT_EQ(bug.ai.step, 1);
  EXPECT_EQ(Mode(), ModePair(VNBUG_MODE_AGGRESSIVE, VNBUG_MODE_NORMAL));
  EXPECT_TRUE(Flag(VNBUG_F_MOVING));
  world.Place(enemy, {15, 16, 0});  // nearer than radius + scale + 0.3
  Run();
  EXPECT_EQ(bug.ai.step, 2);
  Run();
  EXPECT_EQ(bug.ai.mode, VNBUG_MODE_TURN_PI);
  EXPECT_TRUE(Flag(VNBUG_F_STAND_AND_FIGHT));
  EXPECT_FALSE(Flag(VNBUG_F_HEADING | VNBUG_F_MOVING));
  // The turn does not end by itself: the step is moved on by hand, as the class's animation end
  // would move it.
  EndAnimation(3);
  Run();
  EXPECT_EQ(bug.ai.mode, VNBUG_MODE_ATTACKING);
  EXPECT_TRUE(Flag(VNBUG_F_STAND_AND_FIGHT));
  EndAnimation(4);
  bug.ai.flags &= ~VNBUG_F_STAND_AND_FIGHT;  // the strikes are over
  // With the stand-and-fight bit gone, step 4 takes a retreat point and walks to it with both
  // modes normal.
  Run();
  EXPECT_TRUE(Flag(VNBUG_F_RETREAT_POINT | VNBUG_F_MOVING));
  EXPECT_EQ(Mode(), ModePair(VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL));
  Run();
  EXPECT_EQ(bug.ai.step, 4) << "walking back";
  // Arrive clears the moving bit, and that is what lets step 4 go on to 5.
  Arrive();
  Run();
  EXPECT_EQ(bug.ai.step, 5);
  EXPECT_FALSE(Flag(VNBUG_F_RETREAT_POINT));
  // Step 5 turns about again, this time without standing to fight and with the heading bit
  // cleared.
  Run();
  EXPECT_EQ(bug.ai.mode, VNBUG_MODE_TURN_PI);
  EXPECT_FALSE(Flag(VNBUG_F_HEADING | VNBUG_F_STAND_AND_FIGHT));
}

TEST_F(BugExecTest, HitAndRunWithoutAnyRegionDropsTheTargetAndEveryGoalOfItsType) {
  // Goals are cleared before MakeBug because InitAI resets the whole AI record, goal list head
  // included.
  vnBug_ClearGoals(&bug.ai);
  MakeBug(VN_UNIT_TYPE_BUG_WARRIOR, {100, 100, 0});  // off the network
  Target({100, 101, 0});
  Give(8);
  // A second goal of the same type under another trigger; the failed retreat must remove both, not
  // only the running one.
  Give(8, kGiven + 1);
  ASSERT_EQ(GoalsOfType(8), 2);
  Run();
  Run();
  // Jumps straight to the retreat step, which the bug cannot carry out with no region node under
  // it.
  EndAnimation(4);
  Run();
  EXPECT_EQ(bug.ai.targetId, 0u);
  EXPECT_EQ(bug.ai.step, 1);
  EXPECT_EQ(GoalsOfType(8), 0);
}

TEST_F(BugExecTest, ChargeTurnsAsideWhileTooNearAndChargesAtFourTimesItsSpeedWhenFar) {
  // A large enemy: reach = 0.5 + 25 + 10 = 35.5, the margin 43.5.
  VNUNIT* enemy = Target({15, 48, 0});
  // The enemy stands 33 away, inside the 35.5 reach, so the charge has no room and the bug turns
  // aside in step 3.
  vnUNIT_SetAttrFloat(enemy, VN_ATTR_RADIUS, 25.0f);
  Give(9);
  // Two passes show that step 1 leads back to the same turn aside each time while the enemy stays
  // too near.
  for (int pass = 0; pass < 2; ++pass) {
    Run();
    EXPECT_EQ(bug.ai.step, 3) << "turned aside, pass " << pass;
    EXPECT_EQ(Mode(), ModePair(VNBUG_MODE_AGGRESSIVE, VNBUG_MODE_AGGRESSIVE));
    EXPECT_EQ(bug.ai.unit->pMove->fArrival, 2.0f);
    Run();
    EXPECT_EQ(bug.ai.step, 1) << "too slow to keep going";
  }
  // Events from the earlier passes are dropped so that only the charge's own event is counted
  // below.
  world.ClearEvents();
  // Now 45 away, beyond the 43.5 margin, so a charge can begin.
  world.Place(enemy, {15, 60, 0});
  Run();
  EXPECT_EQ(bug.ai.step, 2) << "charging";
  // The fixture's speed of 36, times four, times a fixed factor the test uses as it stands.
  EXPECT_FLOAT_EQ(bug.ai.unit->pMove->fMaxSpeed, 36.0f * 4.0f * 0.2777778f);
  // The charge sets an acceleration of 10, where the fixture's rows give 5.
  EXPECT_FLOAT_EQ(bug.ai.unit->pMove->fAccel, 10.0f);
  EXPECT_EQ(bug.ai.unit->pMove->fArrival, 0.0f);
  EXPECT_EQ(bug.ai.goalPoint.y, 60.0f);
  ASSERT_EQ(world.EventsOf(539).size(), 1u);
  EXPECT_EQ(world.EventsOf(539)[0].p1, 2);
}

TEST_F(BugExecTest, AChargeGoesOnOnlyWhileTheEnemyComesNoFartherInsideTheMargin) {
  VNUNIT* enemy = Target({15, 53, 0});  // 38 away: between reach and margin
  vnUNIT_SetAttrFloat(enemy, VN_ATTR_RADIUS, 25.0f);
  Give(9);
  // The first distance seen, 38, becomes the nearest, and later runs compare against it.
  Run();
  EXPECT_EQ(bug.ai.step, 2) << "the first distance seen is the nearest";
  EXPECT_TRUE(Flag(VNBUG_F_MOVING));
  // 37 away: nearer than any distance seen so far, so the charge goes on.
  world.Place(enemy, {15, 52, 0});
  Run();
  EXPECT_EQ(bug.ai.step, 2) << "nearer: still charging";
  // 39 away: farther than the 37 seen before, so the bug turns aside in step 3.
  world.Place(enemy, {15, 54, 0});
  Run();
  EXPECT_EQ(bug.ai.step, 3) << "farther than seen: turns aside";
}

TEST_F(BugExecTest, ANearEnemyIsApproachedInsteadOfCharged) {
  // The enemy is 10 away with its default radius, too near for a charge, so the goal takes step 4
  // and walks up to it.
  VNUNIT* enemy = Target({15, 25, 0});
  Give(9);
  Run();
  EXPECT_EQ(bug.ai.step, 4);
  EXPECT_EQ(Mode(), ModePair(VNBUG_MODE_AGGRESSIVE, VNBUG_MODE_NORMAL));
  // 2 away: within the 3 that the fixture's weapon hook answers as in range, so the bug stops to
  // fight.
  world.Place(enemy, {15, 17, 0});
  Run();
  EXPECT_EQ(Mode(), ModePair(VNBUG_MODE_ATTACKING, VNBUG_MODE_NORMAL));
  EXPECT_TRUE(Flag(VNBUG_F_STAND_AND_FIGHT));
  world.Destroy(enemy);
  Run();
  EXPECT_EQ(GoalsOfType(9), 0) << "no visible enemy";
}

TEST_F(BugExecTest, FacingTheCrowdTurnsTowardsTheSideWithMoreEnemiesInReach) {
  struct Case {
    const char* name;
    std::vector<SPW_VECTOR> at;  // offsets; the bug faces +y, its right is +x
    ModePair modes;
    bool fights;
    bool walks;
  };
  // Offsets of d on both axes put a soldier about 1.98 from the bug. The 0.2 nudges keep every
  // soldier between 1.84 and 2.13 away, all inside the claw reach of 3.
  const float d = 1.4f;
  // With one soldier straight ahead, four more on one front side turn the bug that way while three
  // do not. A lone soldier straight to one side turns it at once.
  const Case cases[] = {
      {"one in front", {{0, 2, 0}}, {VNBUG_MODE_ATTACKING, VNBUG_MODE_ATTACKING}, true, false},
      {"crowd front right",
       {{0, 2, 0}, {d, d, 0}, {d, d + 0.2f, 0}, {d + 0.2f, d, 0}, {d, d - 0.2f, 0}},
       {VNBUG_MODE_TURN_RIGHT, VNBUG_MODE_TURN_RIGHT}, true, false},
      {"crowd front left",
       {{0, 2, 0}, {-d, d, 0}, {-d, d + 0.2f, 0}, {-d - 0.2f, d, 0}, {-d, d - 0.2f, 0}},
       {VNBUG_MODE_TURN_LEFT, VNBUG_MODE_TURN_LEFT}, true, false},
      {"three front left stay", {{0, 2, 0}, {-d, d, 0}, {-d, d + 0.2f, 0}, {-d - 0.2f, d, 0}},
       {VNBUG_MODE_ATTACKING, VNBUG_MODE_ATTACKING}, true, false},
      {"right behind", {{2, 0, 0}}, {VNBUG_MODE_TURN_RIGHT, VNBUG_MODE_TURN_RIGHT}, true, false},
      {"left behind", {{-2, 0, 0}}, {VNBUG_MODE_TURN_LEFT, VNBUG_MODE_TURN_LEFT}, true, false},
      {"out of reach", {{0, 10, 0}}, {VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL}, false, true},
      {"nobody", {}, {VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL}, false, false},
  };
  for (const Case& c : cases) {
    std::vector<VNUNIT*> crowd;
    for (const SPW_VECTOR& o : c.at) crowd.push_back(Soldier({15 + o.x, 15 + o.y, 0}));
    world.RunFrames(1);
    // The goals, the current type and the flags are reset so that each case starts as a fresh
    // change of goal, not as a continuation of the last case's goal.
    vnBug_ClearGoals(&bug.ai);
    bug.ai.currentGoalType = VNBUG_NO_GOAL;
    bug.ai.flags = 0;
    Give(10);
    Run();
    EXPECT_EQ(Mode(), c.modes) << c.name;
    EXPECT_EQ(Flag(VNBUG_F_STAND_AND_FIGHT), c.fights) << c.name;
    EXPECT_EQ(Flag(VNBUG_F_MOVING), c.walks) << c.name;
    if (!crowd.empty()) {
      EXPECT_NE(bug.ai.targetId, 0u) << c.name << ": the nearest is the target";
    }
    for (VNUNIT* s : crowd) world.Destroy(s);
    // The target is dropped after the crowd is destroyed, so the next case's non-zero target check
    // cannot pass on a stale id.
    bug.ai.targetId = 0;
  }
}

TEST_F(BugExecTest, TheSearchRuleChoosesTheNearestOrTheLeastAttackedEnemy) {
  VNUNIT* invisible = Soldier({15, 16, 0}, 0, 0.0f);  // threat weight 0: never seen
  // Three attackers make this soldier crowded. No rule picks it, although it is nearer than every
  // winner.
  VNUNIT* crowded = Soldier({15, 18, 0}, 3);
  // Two attackers do not bar this soldier from the nearest rule. The fewest-attackers rule and a
  // bug with a commander prefer the unattacked soldier 9 away instead.
  VNUNIT* near = Soldier({15, 20, 0}, 2);
  VNUNIT* lonely = Soldier({15, 24, 0}, 0);
  VNUNIT* lonelyFar = Soldier({15, 30, 0}, 0);
  (void)invisible, (void)crowded, (void)lonelyFar;
  struct Case {
    int32_t rule;
    uint32_t commander;
    uint32_t winner;
  };
  const Case cases[] = {
      {VNBUG_SEARCH_NEAREST, 0, near->dwId},
      {VNBUG_SEARCH_FEWEST_ATTACKERS, 0, lonely->dwId},
      {VNBUG_SEARCH_NEAREST, 77, lonely->dwId},  // a commander's bugs spread out
  };
  for (const Case& c : cases) {
    vnBug_ClearGoals(&bug.ai);
    bug.ai.currentGoalType = VNBUG_NO_GOAL;
    bug.ai.targetId = 0;
    bug.ai.flags = 0;
    bug.ai.commander = c.commander;
    // List 1's rows are freed so that Give adds a new row carrying this case's rule as its
    // parameter; otherwise the first case's row would fire again.
    SGE_ListFreeAll(&table.aLists[1]);
    Give(3, kGiven, c.rule);
    world.ClearEvents();
    Run();
    EXPECT_EQ(bug.ai.targetId, c.winner) << "rule " << c.rule << " commander " << c.commander;
    // The noise age starts at VNBUG_NO_NOISE, so a value of 0 shows the search reset it along with
    // the key.
    EXPECT_EQ(bug.ai.noiseKey, c.winner);
    EXPECT_EQ(bug.ai.noiseAge, 0.0f);
    EXPECT_TRUE(Flag(VNBUG_F_TARGET_CHANGED));
    // The winner alone is sent the targeted message.
    ASSERT_EQ(Receivers(SGM_BUG_TARGETED).size(), 1u);
    EXPECT_EQ(Receivers(SGM_BUG_TARGETED)[0], c.winner);
  }
}

// The search meets the enemies cell by cell, not nearest first: whichever it meets first, the
// nearest free enemy it sees wins, past nearer ones that are crowded or unseen.
TEST_F(BugExecTest, TheNearestRuleTakesTheNearestFreeEnemyInWhateverOrderTheSearchMeetsThem) {
  struct Enemy {
    SPW_VECTOR at;
    int32_t attackers;
    float weight;
  };
  struct Case {
    const char* name;
    std::vector<Enemy> enemies;
    size_t winner;
  };
  // Measured from the bug at (15,15): 12 below against 7 above, then 7 below against 15 above. The
  // crowded enemy at 5 and the unseen one at 2 lose to free enemies 12 and 11 away.
  const Case cases[] = {
      {"the far one below, the near one above", {{{15, 3, 0}, 0, 1.0f}, {{15, 22, 0}, 0, 1.0f}}, 1},
      {"the near one below, the far one above", {{{15, 8, 0}, 0, 1.0f}, {{15, 30, 0}, 0, 1.0f}}, 0},
      {"a crowded one nearer", {{{15, 3, 0}, 0, 1.0f}, {{15, 20, 0}, 3, 1.0f}, {{15, 33, 0}, 0, 1.0f}}, 0},
      {"an unseen one nearer", {{{15, 27, 0}, 0, 1.0f}, {{15, 17, 0}, 0, 0.0f}, {{15, 4, 0}, 0, 1.0f}}, 2},
  };
  for (const Case& c : cases) {
    std::vector<VNUNIT*> enemies;
    for (const Enemy& e : c.enemies) enemies.push_back(Soldier(e.at, e.attackers, e.weight));
    vnBug_ClearGoals(&bug.ai);
    bug.ai.currentGoalType = VNBUG_NO_GOAL;
    bug.ai.targetId = 0;
    bug.ai.flags = 0;
    SGE_ListFreeAll(&table.aLists[1]);
    Give(3, kGiven, VNBUG_SEARCH_NEAREST);
    Run();
    EXPECT_EQ(bug.ai.targetId, enemies[c.winner]->dwId) << c.name;
    // Every enemy is destroyed so none is left over for the next case's search.
    for (VNUNIT* e : enemies) world.Destroy(e);
  }
}

TEST_F(BugExecTest, ANewTargetReleasesTheOldOne) {
  VNUNIT* old = Soldier({15, 40, 0}, 5);
  VNUNIT* fresh = Soldier({15, 20, 0}, 0);
  // The bug starts out holding the crowded soldier. The search must pick the free soldier and send
  // the release to the old one alone.
  bug.ai.targetId = old->dwId;
  Give(3);
  Run();
  EXPECT_EQ(bug.ai.targetId, fresh->dwId);
  EXPECT_EQ(Receivers(SGM_BUG_RELEASED), std::vector<uint32_t>{old->dwId});
}

TEST_F(BugExecTest, OnlyCrowdedEnemiesAreClosedInOnOrWaitedFor) {
  VNUNIT* crowded = Soldier({35, 38, 0}, 3);  // over 30 away
  Give(3);
  Run();
  EXPECT_EQ(bug.ai.targetId, 0u);
  EXPECT_TRUE(Flag(VNBUG_F_MOVING)) << "walks to a point short of it";
  EXPECT_TRUE(Flag(VNBUG_F_HEADING));
  // At 10 away the crowded soldier is near enough that the bug stops and waits. Arrive first
  // clears the earlier walk.
  world.Place(crowded, {15, 25, 0});
  Arrive();
  Run();
  EXPECT_EQ(bug.ai.targetId, 0u);
  EXPECT_FALSE(Flag(VNBUG_F_MOVING)) << "near enough: waits";
  EXPECT_EQ(Mode(), ModePair(VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL));
}

TEST_F(BugExecTest, AnUnknownSearchRuleFindsNobodyAndTheBugWandersCalling) {
  Soldier({15, 20, 0}, 0);
  // Rule 2 is neither of the rules used above, so nobody is picked even though a free soldier
  // stands 5 away.
  Give(3, kGiven, 2);
  Run();
  EXPECT_EQ(bug.ai.targetId, 0u);
  // The second run, still without a target, sends the bug to wander in communicating mode.
  Run();
  EXPECT_EQ(Mode(), ModePair(VNBUG_MODE_COMMUNICATING, VNBUG_MODE_NORMAL));
  EXPECT_TRUE(Flag(VNBUG_F_WANDER_PENDING));
}

class GoHomeTest : public BugExecTest {
 protected:
  // Remakes the bug as the given type, makes a hole at (35,35) its home and gives goal 29.
  void Home(int32_t type) {
    vnBug_ClearGoals(&bug.ai);
    MakeBug(type, {15, 15, 0});
    hole = world.Create(VN_UNIT_TYPE_PE_BUGHOLE, world.Computer(), {35, 35, 0});
    bug.ai.homeHoleId = hole->dwId;
    Give(29);
  }
  // The posted removal is delivered with the next frame.
  bool GoneAfterAFrame(uint32_t id) {
    world.RunFrames(1);
    return vnUNITMAN_GetUnit(id) == nullptr;
  }
  VNUNIT* hole = nullptr;
};

TEST_F(GoHomeTest, AWorkerBurrowsBeforeItIsRemoved) {
  Home(VN_UNIT_TYPE_BUG_WORKER);
  const uint32_t id = bug.ai.unit->dwId;
  Run();
  EXPECT_EQ(bug.ai.step, 2);
  EXPECT_TRUE(Flag(VNBUG_F_MOVING));
  Run();
  EXPECT_EQ(bug.ai.step, 2) << "still on its way";
  // Arriving takes the worker from step 2 to step 4 in one run, where it starts burrowing and sets
  // the calling bit.
  Arrive();
  Run();
  EXPECT_EQ(bug.ai.step, 4);
  EXPECT_EQ(bug.ai.mode, VNBUG_MODE_BURROWING);
  EXPECT_NE(bug.ai.flags2 & VNBUG_F2_CALLING, 0u);
  // While the calling bit stays set, the goal keeps the worker in the world.
  Run();
  ASSERT_FALSE(GoneAfterAFrame(id)) << "burrowing";
  bug.ai.flags2 &= ~VNBUG_F2_CALLING;  // the class's end of the burrowing
  // With the bit cleared, the goal posts the worker's removal.
  Run();
  EXPECT_TRUE(GoneAfterAFrame(id));
}

TEST_F(GoHomeTest, AnyOtherBugIsRemovedOnArrival) {
  // A warrior skips the burrowing: arriving is enough for it to be removed.
  Home(VN_UNIT_TYPE_BUG_WARRIOR);
  const uint32_t id = bug.ai.unit->dwId;
  Run();
  Arrive();
  Run();
  EXPECT_TRUE(GoneAfterAFrame(id));
}

TEST_F(GoHomeTest, WithoutItsHoleTheGoalGoes) {
  Home(VN_UNIT_TYPE_BUG_WARRIOR);
  // The hole is destroyed before the goal's first run; with its home gone, the goal removes
  // itself.
  world.Destroy(hole);
  Run();
  EXPECT_EQ(GoalsOfType(29), 0);
}

class FollowPathTest : public BugExecTest {
 protected:
  // A chain of three cells: PS_0, a middle cell and PE_0.
  void Prepare() override {
    BugExecTest::Prepare();
    // Written after the base's 4 x 4 grid, so this 3 x 1 row of 10-unit cells is the network the
    // tests walk.
    VNWRITE_BSTARNET net = vnWRITE_BstarGrid(3, 1, 10.0f, 0.0f);
    net.nodes[0].name = "PS_0";
    net.nodes[2].name = "PE_0";
    world.WriteNetwork(net);
  }
  void SetUp() override {
    BugExecTest::SetUp();
    vnBug_ClearGoals(&bug.ai);
    // (5,5) is the middle of the first cell, so the path starts at node 0.
    MakeBug(VN_UNIT_TYPE_BUG_WARRIOR, {5, 5, 0});
    start = BSTAR_FindNodeAtPoint(world.network(), &bug.ai.unit->vPos);
    ASSERT_NE(start, nullptr);
    bug.ai.path = start;
    // The path and its flag are set directly; the start node is where the walk begins.
    bug.ai.flags |= VNBUG_F_PATH;
    // ended is static so the plain-function callback can reach it, and it is emptied before each
    // test.
    ended.clear();
  }
  // Walks the path to its end; the points walked to, in order.
  std::vector<float> Walk() {
    std::vector<float> xs;
    // At most ten runs, stopping once goal 41 is gone. Each run that leaves the bug moving records
    // the x it walks to, and Arrive then ends that walk so the next run can go on.
    for (int i = 0; i < 10 && GoalsOfType(41); ++i) {
      Run();
      if (Flag(VNBUG_F_MOVING)) xs.push_back(bug.ai.goalPoint.x);
      Arrive();
    }
    return xs;
  }
  // A plain function, because ownerCallback cannot take a capture; it records which unit ended its
  // path and with what reason.
  static void Ended(VNUNIT* unit, int32_t reason) { ended.push_back({unit->dwId, reason}); }
  BSTAR_Node* start = nullptr;
  static inline std::vector<std::pair<uint32_t, int32_t>> ended;
};

TEST_F(FollowPathTest, TheBugWalksFromStartToEndAndLetsThePathGo) {
  bug.ai.ownerCallback = Ended;
  // The callback is called only with this end flag, as the next test shows by leaving it out.
  bug.ai.pathEndFlags = VNBUG_PATHEND_CALLBACK;
  Give(41);
  // The centre x of each 10-wide cell in turn: 5, 15 and 25.
  EXPECT_EQ(Walk(), (std::vector<float>{5, 15, 25}));
  EXPECT_EQ(GoalsOfType(41), 0);
  EXPECT_EQ(bug.ai.path, nullptr);
  EXPECT_FALSE(Flag(VNBUG_F_PATH));
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], std::make_pair(bug.ai.unit->dwId, 1));
  EXPECT_EQ(Mode(), ModePair(VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL));
  EXPECT_FLOAT_EQ(bug.ai.unit->pMove->fMaxSpeed, 36.0f * 0.33333334f);
}

TEST_F(FollowPathTest, TheOwnerHearsOfTheEndOnlyWhenItAsked) {
  bug.ai.ownerCallback = Ended;
  bug.ai.flags |= VNBUG_F_QUIET;  // the script's switch walks it aggressively
  // The quiet bit makes both modes aggressive for the walk.
  Give(41);
  Run();
  EXPECT_EQ(Mode(), ModePair(VNBUG_MODE_AGGRESSIVE, VNBUG_MODE_AGGRESSIVE));
  Walk();
  EXPECT_EQ(GoalsOfType(41), 0);
  // The end flags lack VNBUG_PATHEND_CALLBACK, so the callback set above is never called.
  EXPECT_TRUE(ended.empty());
}

}  // namespace

// A rhino of the executor's world, idling by goal 36.
class RhinoIdleTest : public BugExecTest {
 protected:
  // The rhino's row goes in ahead of the base's rows, so the base's loop gives it the mover flag,
  // speed and acceleration as well, but no claw.
  void AddRows(std::vector<VNWRITE_UNITATTR>* rows) override {
    rows->push_back(vnworld::Row(VN_UNIT_TYPE_BUG_RHINO, VNUNIT_F_IMMUNE2 | VNUNIT_F_OBSERVABLE));
    BugExecTest::AddRows(rows);
  }
  void Prepare() override {
    BugExecTest::Prepare();
    world.RegisterRecorder(VNTT_BUG_RHINO);
  }
  void SetUp() override {
    BugExecTest::SetUp();
    vnBug_ClearGoals(&bug.ai);
    // Remade as a rhino at the same spot as the warrior the base created.
    MakeBug(VN_UNIT_TYPE_BUG_RHINO, {15, 15, 0});
    Give(36);
    Run();  // goal 36 runs from now on: its picks take effect
  }
  // Steps 3 and 4 wait on a walk, so a step outside them shows that a new pick was made.
  bool Picked() const { return bug.ai.step == 1 || bug.ai.step == 2 || bug.ai.step >= 5; }
};

TEST_F(RhinoIdleTest, TheStandingStepsStopAndShowTheirMode) {
  const struct {
    int32_t step;
    ModePair modes;
  } cases[] = {{1, {VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL}},
               {5, {VNBUG_MODE_STATIONARY_ALERT, VNBUG_MODE_STATIONARY_ALERT}},
               {6, {VNBUG_MODE_COMMUNICATING, VNBUG_MODE_COMMUNICATING}}};
  for (const auto& c : cases) {
    // The moving bit is set before each run so the check shows the standing step clears it.
    bug.ai.flags |= VNBUG_F_MOVING;
    EndAnimation(c.step);
    Run();
    EXPECT_EQ(Mode(), c.modes) << c.step;
    EXPECT_FALSE(Flag(VNBUG_F_MOVING)) << c.step;
    EXPECT_EQ(bug.ai.step, c.step);
  }
}

// Step 2 walks off and step 3 waits for the arrival, which picks the next step; a walk the
// network cannot hold picks at once.
TEST_F(RhinoIdleTest, AWalkAwayEndsInANewPick) {
  EndAnimation(2);
  Run();
  EXPECT_EQ(bug.ai.step, 3);
  EXPECT_TRUE(Flag(VNBUG_F_MOVING));
  EXPECT_EQ(Mode(), ModePair(VNBUG_MODE_NORMAL, VNBUG_MODE_NORMAL));
  Run();
  EXPECT_EQ(bug.ai.step, 3) << "still walking";
  Arrive();
  Run();
  EXPECT_TRUE(Picked()) << bug.ai.step;
  // Off the network step 2 cannot make its walk, so each of the twenty tries must pick again at
  // once and never reach step 3.
  world.Place(bug.ai.unit, {100, 100, 0});  // off the network
  for (int i = 0; i < 20; ++i) {
    EndAnimation(2);
    Run();
    EXPECT_NE(bug.ai.step, 3);
    EXPECT_TRUE(Picked()) << bug.ai.step;
  }
}

// The stroll walks into a region next to its own with a wide arrival, and gets the usual
// arrival back when it is there.
TEST_F(RhinoIdleTest, AStrollGoesToANeighbouringRegionWithAWideArrival) {
  // The unit's own arrival attribute, to compare against once the stroll ends.
  const float usual = vnUNIT_AttrFloat(bug.ai.unit, VN_ATTR_ARRIVAL);
  EndAnimation(4);
  Run();
  EXPECT_TRUE(Flag(VNBUG_F_WANDER_PENDING | VNBUG_F_MOVING));
  EXPECT_FLOAT_EQ(bug.ai.unit->pMove->fArrival, 2.0f * vnUNIT_AttrFloat(bug.ai.unit, VN_ATTR_RADIUS) + 1.0f);
  Run();
  EXPECT_EQ(bug.ai.step, 4) << "on the way";
  Arrive();
  Run();
  EXPECT_FLOAT_EQ(bug.ai.unit->pMove->fArrival, usual);
  EXPECT_TRUE(Picked()) << bug.ai.step;
  EXPECT_FALSE(Flag(VNBUG_F_WANDER_PENDING));
}

TEST_F(RhinoIdleTest, AStuckWalkPicksAgain) {
  EndAnimation(3);
  bug.ai.flags |= VNBUG_F_MOVING;
  // A long bump while walking in step 3 counts as stuck, and the goal picks again without waiting
  // for an arrival.
  bug.ai.flags2 |= VNBUG_F2_BUMPED_LONG;
  Run();
  EXPECT_TRUE(Picked()) << bug.ai.step;
}

// A Cortex of the executor's world with its own class record; soldiers that attacked it answer
// with their soldier records and may carry a weapon.
class CortexGoalTest : public BugExecTest {
 protected:
  void AddRows(std::vector<VNWRITE_UNITATTR>* rows) override {
    // The weapon rows and the medic row are added to the base's rows for the soldiers the victim
    // tests create.
    BugExecTest::AddRows(rows);
    for (int32_t type : {VN_UNIT_TYPE_WEAPON_FLAME_0, VN_UNIT_TYPE_WEAPON_MISSILE_0,
                         VN_UNIT_TYPE_WEAPON_NUKEMISSILE_1, VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0})
      rows->push_back(vnworld::Row(type, VNUNIT_F_WEAPON));
    rows->push_back(vnworld::Row(VN_UNIT_TYPE_TERRAN_MEDIC, VNUNIT_F_SOLDIER | VNUNIT_F_OBSERVABLE));
  }
  void SetUp() override {
    BugExecTest::SetUp();
    // A second bug beside the fixture's warrior, at (25,25); both draw their goals from the same
    // table.
    InitAI(cortex.ai, &cortex, VN_UNIT_TYPE_BUG_CORTEX, {25, 25, 0});
  }
  void TearDown() override {
    // The Cortex's goals are cleared before the base's TearDown frees the trigger lists they came
    // from.
    vnBug_ClearGoals(&cortex.ai);
    BugExecTest::TearDown();
  }
  void RunCortex() { vnBug_ExecuteGoal(&cortex.ai, world.Computer(), nullptr); }
  void GiveCortex(int32_t goalType) {
    // Unlike Give, this adds a row on every call without checking for an existing one.
    vnBug_AddRow(&table, 1, kGiven, goalType, 0.0f, 5);
    vnBug_FireTrigger(&cortex.ai, kGiven, vnBug_GoalDataSize);
  }
  // A soldier in the attacker table's next slot: its engagement, whether it is possessed, the
  // weapon in its hands (0 none).
  VNUNIT* Attacker(uint32_t engagement, bool possessed = false, int32_t weapon = 0,
                   int32_t type = VN_UNIT_TYPE_TERRAN_ZR_0) {
    VNUNIT* s = world.Create(type, world.Human(), {10, 10, 0});
    VNTERUNIT& record = soldiers[s->dwId];
    record.engagementMode = engagement;
    // Either both halves of the soldier are possessed or neither is.
    record.lowerState = possessed ? VN_TERUNIT_LOWER_POSSESSED : 1;
    record.upperState = possessed ? VN_TERUNIT_UPPER_POSSESSED : 1;
    // The weapon is created as a child in the soldier's weapon list.
    if (weapon) world.Create(weapon, world.Human(), {10, 10, 0}, &s->aChildren[VNUNIT_CHILD_WEAPONS], s);
    cortex.attackers[slots++] = s->dwId;
    return s;
  }

  VNBUG_CORTEX cortex{};
  int32_t slots = 0;
};

// The psychic victim is the most engaged plain soldier that is not possessed; among equals the
// most feared weapon decides, and the first in the table wins what is left.
TEST_F(CortexGoalTest, TheVictimIsTheMostEngagedAndBestArmedSoldier) {
  constexpr int32_t kFlame = VN_UNIT_TYPE_WEAPON_FLAME_0, kMissile = VN_UNIT_TYPE_WEAPON_MISSILE_0,
                    kNuke = VN_UNIT_TYPE_WEAPON_NUKEMISSILE_1, kRifle = VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0;
  struct Soldier {
    uint32_t engagement;
    bool possessed;
    int32_t weapon;
    int32_t type;
  };
  // In these cases a flame beats a missile and a rifle, and a missile beats a nuke. With a rifle,
  // nothing and a nuke, the unarmed soldier is chosen.
  const struct {
    const char* name;
    std::vector<Soldier> soldiers;
    int32_t victim;  // its index, -1 none
  } cases[] = {
      {"more engaged", {{1, false, 0, 122}, {2, false, 0, 122}}, 1},
      {"possessed passed over", {{2, true, 0, 122}, {1, false, 0, 122}}, 1},
      {"medic passed over", {{3, false, 0, VN_UNIT_TYPE_TERRAN_MEDIC}, {1, false, 0, 122}}, 1},
      {"flame before missile", {{2, false, kRifle, 122}, {2, false, kMissile, 122}, {2, false, kFlame, 122}}, 2},
      {"a missile before a nuke", {{2, false, kNuke, 122}, {2, false, kMissile, 122}}, 1},
      {"unarmed stays beside the feared", {{2, false, kRifle, 122}, {2, false, 0, 122}, {2, false, kNuke, 122}}, 1},
      {"nothing feared: the first", {{2, false, kRifle, 122}, {2, false, kRifle, 122}}, 0},
      {"only the possessed", {{2, true, 0, 122}}, -1},
  };
  // Each case resets the slot counter and zeroes the table, so soldiers from earlier cases are no
  // longer candidates even though their units remain.
  for (const auto& c : cases) {
    std::vector<VNUNIT*> units;
    slots = 0;
    for (uint32_t& id : cortex.attackers) id = 0;
    for (const Soldier& s : c.soldiers) units.push_back(Attacker(s.engagement, s.possessed, s.weapon, s.type));
    EXPECT_EQ(vnBug_ChooseVictim(&cortex.ai), c.victim < 0 ? nullptr : units[c.victim]) << c.name;
  }
}

// Waiting, the Cortex takes its victim as the target of its second psychic attack; with an
// empty table it only waits.
TEST_F(CortexGoalTest, WaitingTakesTheVictimForTheSecondPsychicAttack) {
  GiveCortex(15);
  // With an empty attacker table, the Cortex only waits, in normal mode and with no target.
  RunCortex();
  EXPECT_EQ(cortex.ai.mode, VNBUG_MODE_NORMAL);
  EXPECT_EQ(cortex.ai.targetId, 0u);
  // One attacker that is not possessed is enough for the next run to take it as the victim.
  const VNUNIT* victim = Attacker(2);
  RunCortex();
  EXPECT_EQ(cortex.ai.targetId, victim->dwId);
  EXPECT_EQ(cortex.ai.mode, VNBUG_MODE_PSYCHIC2);
  EXPECT_EQ(cortex.ai.returnMode, VNBUG_MODE_NORMAL);
  EXPECT_TRUE(cortex.ai.flags & VNBUG_F_STAND_AND_FIGHT);
}

// The psychic goal calls the Cortex's wave of holes up once; another bug calls none.
TEST_F(CortexGoalTest, ThePsychicGoalEruptsTheCortexsWaveOnce) {
  VNUNIT* holes[3];
  // Waves 3, 2 and 3; only the holes whose wave matches the Cortex's group of 3 are expected to
  // erupt.
  const int32_t holeWaves[3] = {3, 2, 3};
  for (int i = 0; i < 3; ++i) {
    holes[i] = world.Create(VN_UNIT_TYPE_PE_BUGHOLE, world.Computer(), {5.0f + 10 * i, 5, 0});
    waves[holes[i]->dwId] = holeWaves[i];
  }
  auto erupted = [&] {
    std::vector<uint32_t> ids;
    for (const vnworld::Event& e : world.EventsOf(SGM_BUGHOLE_ERUPT)) ids.push_back(e.unitId);
    return ids;
  };
  // The warrior runs goal 16 first, and no eruption may follow.
  Give(16);
  Run();
  EXPECT_TRUE(erupted().empty()) << "a warrior has no wave";
  cortex.bugHoleGroup = 3;
  GiveCortex(16);
  RunCortex();
  // The second run adds no eruptions: each matching hole erupts once.
  RunCortex();
  EXPECT_EQ(erupted(), (std::vector<uint32_t>{holes[0]->dwId, holes[2]->dwId}));
}
