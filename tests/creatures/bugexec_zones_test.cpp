// Goals of bugs in patrol zones: going to a child zone and disbanding it, scouting the zone
// tree, reporting to the parent, and investigating a noise.
#include "bugexec_fixture.h"
#include "creatures/patrolzone.h"

namespace {

// Fixture over BugExecTest that owns the zone tree a test builds from root. Its helpers drive the
// executor one AI update at a time and read back the join-zone events the bug sent.
class ZoneGoalTest : public BugExecTest {
 protected:
  void TearDown() override {
    // Only the zone tests build a tree. The noise test leaves root null, so nothing is destroyed
    // for it.
    if (root) vnPatrolZone_Destroy(root);
    BugExecTest::TearDown();
  }
  // A root at the bug's own place, with children along +x.
  VNPATROLZONE* Child(VNPATROLZONE* parent, float x) { return Zone(parent, 4, 0, {x, 15, 0}); }
  // Runs until the bug stands in the step, ending every walk and call on the way there.
  void RunTo(int32_t step) {
    // Gives up silently after ten updates. A step that is never reached then shows up as a failed
    // expectation in the test that follows.
    for (int i = 0; i < 10; ++i) {
      Update();
      // The step is checked straight after the update, before Arrive, so the loop stops on the
      // update that entered the step rather than one past it.
      if (bug.ai.step == step) return;
      Arrive();
      bug.ai.flags2 &= ~VNBUG_F2_CALLING;  // the class's end of the call
    }
  }
  // The executor's part of the AI update, which ends by clearing the goal-change bit.
  void Update() {
    Run();
    bug.ai.flags &= ~VNBUG_F_GOAL_CHANGED;
  }
  // The p1 of each SGM_BUG_JOIN_PATROL_ZONE event in the world's record, in send order. The tests
  // compare these with zone pointers passed through SGE_PtrParam.
  std::vector<SGE_PARAM> JoinTargets() const {
    std::vector<SGE_PARAM> zones;
    for (const vnworld::Event& e : world.EventsOf(SGM_BUG_JOIN_PATROL_ZONE)) zones.push_back(e.p1);
    return zones;
  }
  VNPATROLZONE* root = nullptr;
};

// A tree of root, middle and leaf, with children 10 apart along +x. The leaf's members are sent to
// the nearest alerted ancestor, or to the root when none is alerted. Case one leaves middle
// unalerted, so the root is the target; case two alerts middle, so middle is.
TEST_F(ZoneGoalTest, AChildZoneIsCalledToAndDisbandedTowardsTheFirstAlertedAncestor) {
  root = Zone(nullptr, 4, 0, {15, 15, 0});
  VNPATROLZONE* middle = Child(root, 25);
  VNPATROLZONE* leaf = Child(middle, 35);
  struct Case {
    const char* name;
    uint32_t middleFlags;
    const VNPATROLZONE* target;
  };
  const Case cases[] = {{"none alerted: the root", 0, root},
                        {"the middle alerted", VNPATROLZONE_F_ALERTED, middle}};
  for (const Case& c : cases) {
    // Fresh members each pass, so the join count in a pass matches this pass's two members.
    const std::vector<uint32_t> members = Fill(leaf, 2);
    // Assigned, not or'd, so the first case also leaves middle without an alert.
    middle->dwFlags = c.middleFlags;
    vnBug_ClearGoals(&bug.ai);
    bug.ai.currentGoalType = VNBUG_NO_GOAL;
    vnBug_AddRow(&table, 1, VNBUG_TRIGGER_CHILD_ZONE, VNBUG_GOAL_GO_TO_CHILD_ZONE, 0.0f, 15);
    VNBUG_GOAL* goal = vnBug_FireTrigger(&bug.ai, VNBUG_TRIGGER_CHILD_ZONE, vnBug_GoalDataSize);
    vnBug_ChildZoneData(goal)->zone = leaf;
    // Cleared after the goal is set up, so JoinTargets sees only what this pass's run sends.
    world.ClearEvents();
    Update();
    EXPECT_EQ(bug.ai.step, 2) << c.name;
    EXPECT_EQ(bug.ai.unit->pMove->fArrival, leaf->fRadius) << c.name;
    RunTo(4);
    EXPECT_EQ(bug.ai.mode, VNBUG_MODE_COMMUNICATING) << c.name;
    Update();
    // While the calling bit is still set, the bug waits on its call and sends no joins.
    EXPECT_TRUE(JoinTargets().empty()) << c.name << ": the call plays";
    bug.ai.flags2 &= ~VNBUG_F2_CALLING;
    bug.ai.lifeTime2 = 7.0f;
    Update();
    // One join per member, each naming the case's target: two copies of root, then two of middle.
    EXPECT_EQ(JoinTargets(), std::vector<SGE_PARAM>(members.size(), SGE_PtrParam(c.target)))
        << c.name;
    EXPECT_EQ(GoalsOfType(20), 0) << c.name;
    EXPECT_EQ(bug.ai.lifeTime2, 0.0f) << c.name;
    SGE_ListFreeAll(&table.aLists[1]);
  }
}

// With the leaf itself alerted, the goal ends without sending any member anywhere.
TEST_F(ZoneGoalTest, AnAlertedChildZoneIsLeftAsItIs) {
  root = Zone(nullptr, 4, 0, {15, 15, 0});
  VNPATROLZONE* leaf = Child(root, 35);
  Fill(leaf, 2);
  leaf->dwFlags |= VNPATROLZONE_F_ALERTED;
  vnBug_AddRow(&table, 1, VNBUG_TRIGGER_CHILD_ZONE, VNBUG_GOAL_GO_TO_CHILD_ZONE, 0.0f, 15);
  vnBug_ChildZoneData(vnBug_FireTrigger(&bug.ai, VNBUG_TRIGGER_CHILD_ZONE, vnBug_GoalDataSize))
      ->zone = leaf;
  world.ClearEvents();
  RunTo(4);
  bug.ai.flags2 &= ~VNBUG_F2_CALLING;
  Update();
  EXPECT_TRUE(JoinTargets().empty());
  EXPECT_EQ(GoalsOfType(20), 0);
}

TEST_F(ZoneGoalTest, AScoutPassesThinZonesOnToTheParentAndBringsTheAlertHome) {
  root = Zone(nullptr, 4, 0, {15, 15, 0});
  VNPATROLZONE* busy = Child(root, 25);
  VNPATROLZONE* thin = Child(busy, 35);
  Fill(busy, 2);
  Fill(thin, 1);
  busy->dwFlags |= VNPATROLZONE_F_ALERTED;
  // The bug's own zone stands apart from the root tree, so the alert found while scouting has to
  // be carried to it. It is destroyed by hand at the end because TearDown only frees root.
  VNPATROLZONE* own = Zone(nullptr, 4, 0, {15, 15, 0});
  bug.ai.patrolZone = own;
  vnBug_AddRow(&table, 1, VNBUG_TRIGGER_SCOUT_ZONES, VNBUG_GOAL_SCOUT_ZONES, 0.0f, 6);
  VNBUG_GOAL* goal = vnBug_FireTrigger(&bug.ai, VNBUG_TRIGGER_SCOUT_ZONES, vnBug_GoalDataSize);
  VNBUG_SCOUTDATA* d = vnBug_ScoutData(goal);
  *d = {1, thin, 0};
  std::vector<int32_t> states;
  std::vector<const VNPATROLZONE*> zones;
  // State and zone are recorded before each update, for as long as a type-43 goal exists, with at
  // most 20 updates.
  for (int i = 0; i < 20 && GoalsOfType(43); ++i) {
    states.push_back(d->state);
    zones.push_back(d->zone);
    Update();
    Arrive();
    bug.ai.flags2 &= ~VNBUG_F2_CALLING;
  }
  // States 1 to 4 run at the thin zone. Because it has one member, the scout moves up to busy and
  // runs 1 to 4 again, then 5 to 7 take it home. Eleven records mean the goal was gone after the
  // eleventh update.
  EXPECT_EQ(states, (std::vector<int32_t>{1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(zones[4], busy) << "one member is too few: on to the parent";
  EXPECT_NE(own->dwFlags & VNPATROLZONE_F_ALERTED, 0u) << "the busy zone's alert comes home";
  vnPatrolZone_Destroy(own);
}

// The noise at (15, 35) is heard with no one in sight. The bug first walks to it; from (15, 30), 5
// away, it marks the noise handled, reports it to its home hole alone and drops goal 37.
TEST_F(ZoneGoalTest, ANearNoiseWithNobodyInSightIsReportedHomeOnce) {
  VNUNIT* hole = world.Create(VN_UNIT_TYPE_PE_BUGHOLE, world.Computer(), {35, 35, 0});
  bug.ai.homeHoleId = hole->dwId;
  bug.ai.noiseKey = 4242;
  bug.ai.noiseAge = 2.0f;
  bug.ai.noisePos = {15, 35, 0};
  Give(37);
  Run();
  // The message gives the distance as 20, and that is enough to start a walk instead of a report.
  EXPECT_TRUE(Flag(VNBUG_F_MOVING)) << "20 away: goes to look";
  EXPECT_EQ(bug.ai.noiseHandled, 0);
  world.Place(bug.ai.unit, {15, 30, 0});
  Run();
  EXPECT_EQ(bug.ai.noiseHandled, 1);
  EXPECT_EQ(Receivers(SGM_BUG_REPORT_NOISE), std::vector<uint32_t>{hole->dwId});
  EXPECT_EQ(GoalsOfType(37), 0);
}

}  // namespace
