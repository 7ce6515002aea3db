// The worker bug over the real unit manager in the demo mission, with real rocks: emerging with a
// rock below 30 rocks and erupting always, taking up and setting down its item, throwing it when
// it dies, an item that refuses to be held, and the burrowed steps of its ticks.
#include "creatures/worker.h"

#include <gtest/gtest.h>

#include "platform/random.h"
#include "tests/creatures/lesserbug_fixture.h"
#include "tools/models/bugbodies.h"
#include "world/fobj/prop.h"
#include "world/mover/mover.h"

namespace {

class WorkerTest : public LesserBugTest {
 protected:
  void RegisterWeapons() override {
    LesserBugTest::RegisterWeapons();
    w.RegisterObserved(VNWORKER_CLASSROW);
    RegisterRocks();
  }
  virtual void RegisterRocks() { w.RegisterObserved(VNPROP_CLASSROW); }

  int32_t Rocks() const {
    int32_t n = 0;
    for (int32_t i = 0; i < w.state()->nUnits; ++i) n += w.state()->pUnitPool[i].nType == VN_UNIT_TYPE_PE_ROCK;
    return n;
  }
  bool HasGoal(const VNBUG_AI* ai, int32_t goalType) const {
    for (const VNBUG_GOAL* g : SGE_ListRecords<VNBUG_GOAL>(&ai->goals))
      if (g->goalType == goalType) return true;
    return false;
  }
  // A worker that came out of its hole with a rock.
  void Emerge() {
    worker = Make<VNWORKER>(VN_UNIT_TYPE_BUG_WORKER, &unit);
    ASSERT_NE(worker, nullptr);
    Send(unit, SGM_WORKER_EMERGE);
    rock = vnUNITMAN_GetUnit(worker->ai.childUnitId);
    ASSERT_NE(rock, nullptr);
  }
  // Played from its start past its end.
  void PlayOut(uint32_t ticks) const {
    Animate(worker->ai.sceneObject, static_cast<float>(ticks) / SPW_TICKS_PER_FRAME + 1.0f);
  }
  // The worker starts in a mode (794) and plays its first step.
  void Start(int32_t mode) const {
    SetMode(unit, mode);
    Steps(unit, 1);
  }

  VNUNIT* unit = nullptr;
  VNUNIT* rock = nullptr;
  VNWORKER* worker = nullptr;
};

constexpr int32_t kGoalWork = 32;  // the row of the trigger the eruption fires

// Below 30 rocks a worker emerges holding a new rock and erupts; at 30 it erupts without one; a
// psycho worker does neither.
TEST_F(WorkerTest, AWorkerEmergesWithARockOnlyBelowThirtyRocksAndErupts) {
  ASSERT_NO_FATAL_FAILURE(Emerge());
  EXPECT_EQ(Rocks(), 1);
  EXPECT_EQ(SGE_TaskData<VNPROP>(rock->pController)->dwHolder, unit->dwId) << "held";
  EXPECT_EQ(worker->ai.mode, VNBUG_MODE_ERUPTING);
  EXPECT_EQ(worker->ai.returnMode, VNBUG_MODE_NORMAL);
  EXPECT_TRUE(worker->ai.flags & VNBUG_F_SCRIPTED);
  EXPECT_TRUE(HasGoal(&worker->ai, kGoalWork));
  for (int32_t i = Rocks(); i < VNWORKER_MAX_ROCKS; ++i)
    ASSERT_NE(w.Create(VN_UNIT_TYPE_PE_ROCK, w.Computer(), {60.0f + i, 60.0f, 0.0f}), nullptr);
  VNUNIT* second = nullptr;
  VNWORKER* late = Make<VNWORKER>(VN_UNIT_TYPE_BUG_WORKER, &second);
  Send(second, SGM_WORKER_EMERGE);
  EXPECT_EQ(Rocks(), VNWORKER_MAX_ROCKS);
  EXPECT_EQ(late->ai.childUnitId, 0u);
  EXPECT_EQ(late->ai.mode, VNBUG_MODE_ERUPTING);
  EXPECT_TRUE(HasGoal(&late->ai, kGoalWork));
  VNUNIT* third = nullptr;
  VNWORKER* psycho = Make<VNWORKER>(VN_UNIT_TYPE_BUG_PSYCHO_WORKER, &third);
  w.Destroy(rock);
  Send(third, SGM_WORKER_EMERGE);
  EXPECT_EQ(Rocks(), VNWORKER_MAX_ROCKS - 1);
  EXPECT_EQ(psycho->ai.mode, VNBUG_MODE_NORMAL);
  EXPECT_FALSE(HasGoal(&psycho->ai, kGoalWork));
}

// The two types read their own tables; the psycho worker runs at 30 km/h.
TEST_F(WorkerTest, ThePsychoWorkerReadsTheFightingTableAndRunsAtThirty) {
  worker = Make<VNWORKER>(VN_UNIT_TYPE_BUG_WORKER, &unit);
  VNUNIT* other = nullptr;
  VNWORKER* psycho = Make<VNWORKER>(VN_UNIT_TYPE_BUG_PSYCHO_WORKER, &other);
  ASSERT_TRUE(worker && psycho);
  EXPECT_EQ(worker->ai.triggerList[1], &w.state()->aClassGoals[VNWORKER_GOAL_TABLE].aLists[1]);
  EXPECT_EQ(psycho->ai.triggerList[1], &w.state()->aClassGoals[VNWORKER_PSYCHO_GOAL_TABLE].aLists[1]);
  EXPECT_EQ(vnUNIT_AttrFloat(other, VN_ATTR_SPEED), VNWORKER_PSYCHO_SPEED);
  EXPECT_NE(vnUNIT_AttrFloat(unit, VN_ATTR_SPEED), VNWORKER_PSYCHO_SPEED);
  for (int32_t i = 0; i < VNWORKER_ANIMS; ++i)
    EXPECT_EQ(worker->anims[i], SPW_FindAnimationByName(worker->ai.sceneObject, VNWORKER_ANIM_NAMES[i]));
  // Go home first of all but a script: the table's first row has priority 7.
  const auto* home = SGE_ListLastRecord<VNBUG_GOALTRIGGER>(&w.state()->aClassGoals[VNWORKER_GOAL_TABLE].aLists[0]);
  EXPECT_EQ(home->priority, 7);
}

// Picking its rock up the worker carries it (and takes no ambush zone for it); dead, it sets the
// rock down where it lies.
TEST_F(WorkerTest, AWorkerCarriesWhatItPicksUpAndDeadSetsItDown) {
  ASSERT_NO_FATAL_FAILURE(Emerge());
  Start(VNBUG_MODE_PICKINGUP);
  ASSERT_EQ(worker->animState, VNWORKER_PICKUPHEAVY);
  PlayOut(VNMODELS_WORKER_PICKUP_TICKS);
  EXPECT_TRUE(worker->ai.flags & VNBUG_F_AMBUSH) << "carrying";
  EXPECT_EQ(worker->ai.ambushZone, nullptr);
  EXPECT_EQ(worker->ai.childUnitId, rock->dwId);
  Start(VNBUG_MODE_DEAD);
  EXPECT_FALSE(worker->ai.flags & VNBUG_F_AMBUSH);
  EXPECT_EQ(rock->vPos.x, unit->vPos.x);
  EXPECT_EQ(rock->vPos.y, unit->vPos.y);
  EXPECT_FALSE(vnUNIT_FirstObject(rock)->fFlags & SPW_DOBJ_HIDDEN);
}

// Dying with its rock the worker lets go of it and throws it forward along its facing at 20.
TEST_F(WorkerTest, ADyingWorkerThrowsItsItemForward) {
  ASSERT_NO_FATAL_FAILURE(Emerge());
  Start(VNBUG_MODE_DYING);
  EXPECT_EQ(worker->animState, VNWORKER_DEATH1);
  EXPECT_EQ(worker->ai.childUnitId, 0u);
  const VNPROP* prop = SGE_TaskData<VNPROP>(rock->pController);
  EXPECT_EQ(prop->dwHolder, 0u);
  EXPECT_TRUE(prop->dwFlags & VNPROP_F_FLYING);
  const SPW_VECTOR facing = unit->pMove->vHeading;
  EXPECT_NEAR(prop->vVelocity.x, facing.x * VNWORKER_THROW_SPEED, 0.01f);
  EXPECT_NEAR(prop->vVelocity.y, facing.y * VNWORKER_THROW_SPEED, 0.01f);
  EXPECT_FALSE(unit->dwFlags & VNUNIT_F_OBSERVABLE) << "dead";
}

// The worker lets go of its item 44 frames into "drop" and leaves its work at the end.
TEST_F(WorkerTest, AWorkerLetsGoFortyFourFramesIntoItsDrop) {
  ASSERT_NO_FATAL_FAILURE(Emerge());
  Start(VNBUG_MODE_DROPPING);
  Animate(worker->ai.sceneObject, VNWORKER_LET_GO_FRAME - 1.5f);
  EXPECT_EQ(worker->ai.childUnitId, rock->dwId);
  Animate(worker->ai.sceneObject, 3.0f);
  EXPECT_EQ(worker->ai.childUnitId, 0u);
  EXPECT_EQ(SGE_TaskData<VNPROP>(rock->pController)->dwHolder, 0u);
  EXPECT_TRUE(HasGoal(&worker->ai, kGoalWork));
  PlayOut(VNMODELS_WORKER_DROP_TICKS);
  EXPECT_FALSE(HasGoal(&worker->ai, kGoalWork));
}

// Burrowed, the goal's steps 2 to 16 move on one tick in three; step 1, step 17 and a worker above
// ground stay.
TEST_F(WorkerTest, BurrowedTheGoalStepsMoveOnOneTickInThree) {
  worker = Make<VNWORKER>(VN_UNIT_TYPE_BUG_WORKER, &unit);
  ASSERT_NE(worker, nullptr);
  PLAT_SRand(5);
  const struct {
    bool burrowed;
    int32_t step;
    bool moves;
  } cases[] = {{true, 2, true}, {true, 16, true}, {true, 1, false}, {true, 17, false}, {false, 5, false}};
  for (const auto& c : cases) {
    int32_t moved = 0;
    for (int32_t i = 0; i < 300; ++i) {
      worker->ai.flags = c.burrowed ? VNBUG_F_BURROWED : 0;
      worker->ai.step = c.step;
      Send(unit, SGM_TASK_TIMER);
      moved += worker->ai.step == c.step + 1;
    }
    if (c.moves) {
      EXPECT_GT(moved, 70) << "step " << c.step;
      EXPECT_LT(moved, 130) << "step " << c.step;
    } else {
      EXPECT_EQ(moved, 0) << "step " << c.step << (c.burrowed ? " burrowed" : "");
    }
  }
}

// Rocks that refuse to be held: 55 frames into "pickupheavy" the worker is left without an item
// and without the carrying bit.
class RefusingRockTest : public WorkerTest {
 protected:
  void RegisterRocks() override { w.RegisterRecorder(VNTT_PE_PROP); }
};

TEST_F(RefusingRockTest, AnItemThatRefusesToBeHeldLeavesTheWorkerEmptyHanded) {
  ASSERT_NO_FATAL_FAILURE(Emerge());
  Start(VNBUG_MODE_PICKINGUP);
  Animate(worker->ai.sceneObject, VNWORKER_TAKE_HOLD_FRAME + 1.5f);
  EXPECT_EQ(worker->ai.childUnitId, 0u);
  PlayOut(VNMODELS_WORKER_PICKUP_TICKS);
  EXPECT_FALSE(worker->ai.flags & VNBUG_F_AMBUSH);
}

}  // namespace
