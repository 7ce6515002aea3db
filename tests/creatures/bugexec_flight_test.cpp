// The hopper's goals over the real unit manager in the demo mission: its goal-trigger table,
// the goals of each of its two lists, and the goals that steer its flight record.
#include <gtest/gtest.h>

#include <vector>

#include "creatures/bugexec.h"
#include "creatures/buggoal.h"
#include "creatures/patrolzone.h"
#include "tests/creatures/hopper_fixture.h"

namespace {

class HopperGoalTest : public HopperTest {
 protected:
  void Run() { vnBug_ExecuteGoal(&h->ai, unit->dwPlayer, unit->pController); }
  VNBUG_GOAL* Give(int32_t trigger) { return vnBug_FireTrigger(&h->ai, trigger, vnBug_GoalDataSize); }
  std::vector<int32_t> LiveGoals() const {
    std::vector<int32_t> types;
    for (const VNBUG_GOAL* g : SGE_ListRecords<VNBUG_GOAL>(&h->ai.goals)) types.push_back(g->goalType);
    return types;
  }
  bool Has(int32_t goalType) const {
    for (int32_t t : LiveGoals())
      if (t == goalType) return true;
    return false;
  }
  // Out of the soldiers' reach: the test's own noise source.
  VNUNIT* FarUnit() {
    return w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(),
                    {unit->vPos.x + 150.0f, unit->vPos.y, unit->vPos.z});
  }
};

struct RowCase {
  int32_t trigger, goal;
  float decay;
  int32_t priority;
};

// The table sits in the manager's slot 4, each list running from the last row built to the
// first; the hopper's three list heads point at it.
TEST_F(HopperGoalTest, TheManagerBuildsTheHoppersTableInItsSlot) {
  const VNBUG_GOALTABLE& table = w.state()->aClassGoals[VNHOPPER_GOAL_TABLE];
  const std::vector<RowCase> lists[3] = {
      {{22, 35, 0.0f, 21}, {30, 37, 0.0f, 10}, {29, 1, 0.0f, 11}, {28, 0, 0.0f, 11}},
      {{6, 40, 2.5f, 6}, {24, 41, 0.0f, -8}, {0, 42, 0.0f, -10}},
      {{6, 11, 0.5f, 8}, {0, 39, 0.0f, -10}},
  };
  for (int32_t list = 0; list < 3; ++list) {
    EXPECT_EQ(h->ai.triggerList[list], &table.aLists[list]) << list;
    std::vector<RowCase> rows;
    for (const VNBUG_GOALTRIGGER* r : SGE_ListRecords<VNBUG_GOALTRIGGER>(&table.aLists[list]))
      rows.push_back({r->triggerType, r->goalType, r->decay, r->priority});
    ASSERT_EQ(rows.size(), lists[list].size()) << "list " << list;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].trigger, lists[list][i].trigger) << list << "/" << i;
      EXPECT_EQ(rows[i].goal, lists[list][i].goal) << list << "/" << i;
      EXPECT_EQ(rows[i].decay, lists[list][i].decay) << list << "/" << i;
      EXPECT_EQ(rows[i].priority, lists[list][i].priority) << list << "/" << i;
    }
  }
}

// On the ground the hopper stands by its ground list's goal; the take-off puts it on the air
// list, whose standing goal orders a glide; the landing brings the ground goal back.
TEST_F(HopperGoalTest, TakeOffAndLandingSwapTheStandingGoals) {
  EXPECT_EQ(LiveGoals(), std::vector<int32_t>{42});
  Launch();
  EXPECT_EQ(LiveGoals(), std::vector<int32_t>{39});
  Run();
  EXPECT_EQ(h->flight.mode, VNBUG_FLIGHT_GLIDE);
  Send(SGM_HOPPER_LANDED);
  EXPECT_EQ(LiveGoals(), std::vector<int32_t>{42});
}

// The flight order glides until the flier is more than 60 over the terrain, then dives and
// turns; with a patrol zone it flies 20 above the zone's centre.
TEST_F(HopperGoalTest, TheFlightOrderGlidesUpThenDivesOrGoesToItsZone) {
  Launch();
  Run();
  EXPECT_EQ(h->ai.step, 1);
  EXPECT_EQ(h->flight.mode, VNBUG_FLIGHT_GLIDE);
  EXPECT_EQ(h->ai.mode, VNBUG_MODE_NORMAL);
  unit->vPos.z += 59.0f;
  Run();
  EXPECT_EQ(h->ai.step, 1) << "not yet high enough";
  unit->vPos.z += 2.0f;
  Run();
  EXPECT_EQ(h->ai.step, 2);
  Run();
  EXPECT_EQ(h->flight.mode, VNBUG_FLIGHT_DIVE_TURN);
  const SPW_VECTOR centre{unit->vPos.x + 30.0f, unit->vPos.y, 0.0f};
  VNPATROLZONE* zone = vnPatrolZone_Create(nullptr, 0, &centre, VNPATROLZONE_CHILD_RADIUS,
                                           w.Computer(), VNPATROLZONE_F_NO_LEADER_SEARCH, 5, 0,
                                           nullptr, 1);
  ASSERT_NE(zone, nullptr);
  ASSERT_NE(Send(SGM_BUG_JOIN_PATROL_ZONE, SGE_PtrParam(zone), 0), 0);
  Run();
  EXPECT_EQ(h->flight.mode, VNBUG_FLIGHT_GOTO);
  EXPECT_EQ(h->flight.targetPoint.x, zone->vCentre.x);
  EXPECT_EQ(h->flight.targetPoint.z, zone->vCentre.z + 20.0f);
  Send(SGM_BUG_LEAVE_PATROL_ZONE);
  vnPatrolZone_Destroy(zone);
}

// The flight target pursues an enemy, else climbs 40 above the noise's source; without
// either the goal goes.
TEST_F(HopperGoalTest, TheFlightTargetPursuesAnEnemyOrFliesAboveTheNoise) {
  Launch();
  ASSERT_NE(Give(VNBUG_TRIGGER_SEES_ENEMY), nullptr);
  VNUNIT* source = FarUnit();
  h->ai.noiseKey = source->dwId;
  Run();
  EXPECT_EQ(h->flight.mode, VNBUG_FLIGHT_GOTO);
  EXPECT_EQ(h->flight.targetPoint.x, source->vPos.x);
  EXPECT_EQ(h->flight.targetPoint.z, source->vPos.z + 40.0f);
  EXPECT_EQ(h->ai.mode, VNBUG_MODE_NORMAL);
  VNUNIT* soldier = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(),
                             {unit->vPos.x + 10.0f, unit->vPos.y, unit->vPos.z});
  w.Place(soldier, soldier->vPos);
  Run();
  EXPECT_EQ(h->ai.targetId, soldier->dwId) << "the lone soldier near by is found";
  EXPECT_EQ(h->flight.mode, VNBUG_FLIGHT_PURSUE);
  EXPECT_EQ(h->flight.targetUnitId, soldier->dwId);
  w.Destroy(soldier);
  w.Destroy(source);
  Run();
  EXPECT_FALSE(Has(11));
}

// A go-to in the air aims the flight at the point; a hold freezes the flight, while on the
// ground the same hold stops the bug to fight where it stands.
TEST_F(HopperGoalTest, GoToAndHoldSteerTheFlightInTheAir) {
  const SPW_VECTOR point{unit->vPos.x + 20.0f, unit->vPos.y - 5.0f, unit->vPos.z + 8.0f};
  Launch();
  Send(SGM_BUG_GOTO, SGE_PtrParam(&point));
  ASSERT_TRUE(Has(0));
  Run();
  EXPECT_EQ(h->flight.mode, VNBUG_FLIGHT_PURSUE);
  EXPECT_EQ(h->flight.targetPoint.x, point.x);
  EXPECT_EQ(h->flight.targetPoint.y, point.y);
  EXPECT_TRUE(h->ai.flags & VNBUG_F_MOVING);
  ASSERT_NE(Give(VNBUG_TRIGGER_CARRIED), nullptr);
  Run();
  EXPECT_TRUE(h->flight.flags & VNBUG_FLIGHT_F_FROZEN);
  Send(SGM_HOPPER_LANDED);
  EXPECT_FALSE(h->flight.flags & VNBUG_FLIGHT_F_FROZEN);
  ASSERT_NE(Give(VNBUG_TRIGGER_CARRIED), nullptr);
  Run();
  EXPECT_EQ(h->ai.mode, VNBUG_MODE_ATTACKING);
  EXPECT_EQ(h->ai.returnMode, VNBUG_MODE_ATTACKING);
  EXPECT_FALSE(h->ai.flags & VNBUG_F_MOVING);
}

// A selected hopper on the ground that the player steers asks to take off: its launch goal
// comes from the ground list's enemy row.
TEST_F(HopperGoalTest, SteeringAGroundedHopperAsksForItsLaunch) {
  VNUNITMAN* manager = w.state();
  Send(SGM_UNIT_UPDATE);
  EXPECT_FALSE(Has(40));
  manager->anScroll[0] = 1;
  Send(SGM_UNIT_UPDATE);
  manager->anScroll[0] = 0;
  EXPECT_TRUE(Has(40));
}

}  // namespace
