// The tanker of the real class in the demo mission: the head that rises before the flame and the
// turns, the walk's start-up step, and its burst that leaves a carcass in the path network.
#include "creatures/tanker.h"

#include <gtest/gtest.h>

#include <utility>

#include "tests/creatures/burstbug_fixture.h"
#include "tools/models/burstbugs.h"

namespace {

class TankerTest : public BurstBugTest {
 protected:
  void SetUp() override {
    BurstBugTest::SetUp();
    if (HasFatalFailure()) return;
    unit = Make(VN_UNIT_TYPE_BUG_TANKER);
    ASSERT_NE(unit, nullptr);
    t = SGE_TaskData<VNTANKER>(unit->pController);
    ASSERT_NE(t->ai.sceneObject, nullptr);
  }
  SGE_RESULT Send(int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) { return BurstBugTest::Send(unit, msg, p1, p2); }
  void Mode(int32_t mode) { Send(SGM_BUG_SET_MODE, mode); }
  void PostMove() { Send(SGM_UNIT_FRAME_EXTRA); }
  void Animate(float frames) { BurstBugTest::Animate({t->ai.sceneObject}, frames); }
  float Speed(int32_t state) const { return t->ai.sceneObject->pSlots[t->anims[state]].fSpeed; }
  void RaiseHead() {
    Mode(VNBUG_MODE_TURN_LEFT);
    PostMove();
    Animate(static_cast<float>(VNMODELS_TANKER_HEADUP_TICKS) / SPW_TICKS_PER_FRAME / 4.0f + 1.0f);
    ASSERT_EQ(t->head, VNTANKER_HEAD_UP);
  }
  VNUNIT* unit = nullptr;
  VNTANKER* t = nullptr;
};

TEST_F(TankerTest, ItStartsWithItsHeadDownReadyToStepOffAndItsRangeFromTheDivisor) {
  EXPECT_EQ(t->animState, VNTANKER_ANIMS);
  EXPECT_EQ(t->head, VNTANKER_HEAD_DOWN);
  EXPECT_EQ(t->walkPhase, 1);
  EXPECT_EQ(t->flame, 0);
  for (int32_t i = 0; i < VNTANKER_ANIMS; ++i)
    EXPECT_EQ(t->anims[i], SPW_FindAnimationByName(t->ai.sceneObject, VNTANKER_ANIM_NAMES[i]))
        << VNTANKER_ANIM_NAMES[i];
  EXPECT_EQ(vnUNIT_AttrFloat(unit, VN_ATTR_RANGE), vnUNIT_AttrFloat(unit, VN_ATTR_DIVISOR));
  EXPECT_EQ(t->ai.sceneObject->fRadius, 50.0f);
  int32_t n = 16;
  EXPECT_EQ(Send(SGM_BUG_SIZE_CLASS, SGE_PtrParam(&n)), 2);
}

// Told to attack with its head down, it raises the head (at four times the speed) and only then
// starts "attack2" and the flame, one shot a frame from its head along minus the nozzle's y axis.
TEST_F(TankerTest, AnAttackRaisesTheHeadBeforeTheFlame) {
  Mode(VNBUG_MODE_ATTACKING);
  PostMove();
  EXPECT_EQ(t->animState, VNTANKER_HEADUP);
  EXPECT_EQ(t->head, VNTANKER_HEAD_RISING);
  EXPECT_EQ(Speed(VNTANKER_HEADUP), 4.0f);
  EXPECT_EQ(t->flame, 0);
  PostMove();
  Send(SGM_UNIT_UPDATE);
  EXPECT_EQ(t->animState, VNTANKER_HEADUP) << "nothing while the head rises";
  EXPECT_TRUE(shots.empty());
  Animate(static_cast<float>(VNMODELS_TANKER_HEADUP_TICKS) / SPW_TICKS_PER_FRAME / 4.0f + 1.0f);
  EXPECT_EQ(t->head, VNTANKER_HEAD_UP);
  PostMove();
  EXPECT_EQ(t->animState, VNTANKER_ATTACK2);
  EXPECT_EQ(t->flame, 1);
  Mode(VNBUG_MODE_ATTACKING);
  for (int i = 0; i < 3; ++i) Send(SGM_UNIT_UPDATE);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].weaponType, VN_UNIT_TYPE_WEAPON_TANKERFLAME);
  SPW_MATRIX m{};
  float scale = 1.0f;
  ASSERT_TRUE(SPW_GetNamedNodeTransform(t->ai.sceneObject, "w", &m, &scale));
  EXPECT_NEAR(shots[0].along.x, -m.m[1][0], 1e-3f);
  EXPECT_NEAR(shots[0].along.y, -m.m[1][1], 1e-3f);
}

TEST_F(TankerTest, AScriptsAggressiveModeIsNormalAfterTheNextStep) {
  Mode(VNBUG_MODE_AGGRESSIVE);
  PostMove();
  EXPECT_EQ(t->ai.mode, VNBUG_MODE_NORMAL);
  EXPECT_EQ(t->animState, VNTANKER_STATIONARY);
}

// A walk after standing begins with "walkstart" (x 0.15 of the ground speed), then loops
// "newwalk" (x 0.1); standing still again readies the start-up step.
TEST_F(TankerTest, AWalkBeginsWithWalkstartThenNewwalk) {
  Mode(VNBUG_MODE_NORMAL);
  PostMove();
  ASSERT_EQ(t->animState, VNTANKER_STATIONARY);
  SPW_VECTOR to = unit->vPos;
  to.x += 0.1f;
  ASSERT_EQ(SGE_Send(unit->pMover, SGM_MOVER_MOVE_TO, SGE_PtrParam(&to), 0), 1);
  PostMove();
  const float speed = t->speeds[0];
  ASSERT_GT(speed, 0.0f);
  EXPECT_EQ(t->animState, VNTANKER_WALKSTART);
  EXPECT_FLOAT_EQ(Speed(VNTANKER_WALKSTART), speed * 0.15f);
  Animate(static_cast<float>(VNMODELS_BURST_TICKS) / SPW_TICKS_PER_FRAME / (speed * 0.15f) + 1.0f);
  EXPECT_EQ(t->walkPhase, 0);
  PostMove();
  EXPECT_EQ(t->animState, VNTANKER_NEWWALK);
  EXPECT_FLOAT_EQ(Speed(VNTANKER_NEWWALK), speed * 0.1f);
}

// Leaving a turn mode while the turn runs ends the turn; with its head up, the walking mode then
// lowers the head first, from where it stands, and holds the bug where it is.
TEST_F(TankerTest, LeavingATurnEndsItAndAWalkLowersTheHeadFirst) {
  RaiseHead();
  PostMove();
  ASSERT_EQ(t->animState, VNTANKER_TURNLEFT);
  EXPECT_EQ(t->turning, 1);
  Mode(VNBUG_MODE_NORMAL);
  PostMove();
  EXPECT_EQ(t->turning, 0);
  EXPECT_EQ(t->animState, VNTANKER_HEADDOWN);
  EXPECT_EQ(Speed(VNTANKER_HEADDOWN), 1.5f);
  EXPECT_TRUE(t->ai.flags & VNBUG_F_HOLD_POSITION);
  Animate(static_cast<float>(VNMODELS_TANKER_HEADUP_TICKS) / SPW_TICKS_PER_FRAME / 1.5f + 1.0f);
  EXPECT_EQ(t->head, VNTANKER_HEAD_DOWN);
  PostMove();
  EXPECT_FALSE(t->ai.flags & VNBUG_F_HOLD_POSITION);
  EXPECT_EQ(t->animState, VNTANKER_STATIONARY);
}

// Held in mode 11, the tanker bursts once into five tanker gibs with ten requests each and leaves
// one carcass node in the path network.
TEST_F(TankerTest, DyingBurstsOnceIntoFiveGibsAndLeavesOneCarcassNode) {
  for (int i = 0; i < 5; ++i) {
    Mode(VNBUG_MODE_DYING);
    PostMove();
  }
  EXPECT_EQ(TypeName(t->ai.sceneObject), "tankerexplode");
  EXPECT_EQ(Launched(VN_UNIT_TYPE_PE_GIB_TANKER), 5);
  for (const vnworld::Event& e : w.EventsOf(SGM_PROP_LAUNCH)) {
    const VNUNIT* gib = vnUNITMAN_GetUnit(e.unitId);
    ASSERT_NE(gib, nullptr);
  }
  EXPECT_EQ(g_gibRequests, 50);
  ASSERT_NE(t->carcass, nullptr);
  EXPECT_EQ(t->classFlags & (VNTANKER_F_EXPLODED | VNTANKER_F_DYING), VNTANKER_F_EXPLODED | VNTANKER_F_DYING);
  ASSERT_NE(t->burst.gibsObject, nullptr);
  EXPECT_EQ(TypeName(t->burst.gibsObject), "tankergibs");
  BurstBugTest::Animate({t->ai.sceneObject}, static_cast<float>(VNMODELS_BURST_TICKS) / SPW_TICKS_PER_FRAME + 1.0f);
  EXPECT_EQ(t->ai.mode, VNBUG_MODE_DEAD);
}

// The gibs model goes with the tanker: its end would otherwise post to a freed task.
TEST_F(TankerTest, ARemovedTankerTakesItsGibsModelAlong) {
  Mode(VNBUG_MODE_DYING);
  PostMove();
  SPW_DOBJECT* gibs = t->burst.gibsObject;
  ASSERT_NE(gibs, nullptr);
  const int32_t before = SGE_ListCount(&w.scene()->dobjects);
  w.Destroy(unit);
  SGE_DispatchMessages();
  EXPECT_EQ(SGE_ListCount(&w.scene()->dobjects), before - 2) << "the remains and the gibs model";
}

}  // namespace
