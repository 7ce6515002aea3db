// The plasma bug of the real class in the demo mission: its animations by mode, the shot from
// its muzzle, and its burst into an explosion model, gib units and gib pieces.
#include "creatures/plasma.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "tests/creatures/burstbug_fixture.h"
#include "tools/models/burstbugs.h"
#include "tools/writers/pow_writer.h"

namespace {

class PlasmaTest : public BurstBugTest {
 protected:
  void SetUp() override {
    BurstBugTest::SetUp();
    if (HasFatalFailure()) return;
    unit = Make(VN_UNIT_TYPE_BUG_PLASMA);
    ASSERT_NE(unit, nullptr);
    b = SGE_TaskData<VNPLASMABUG>(unit->pController);
    ASSERT_NE(b->ai.sceneObject, nullptr);
  }
  SGE_RESULT Send(int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) { return BurstBugTest::Send(unit, msg, p1, p2); }
  void Die() {
    Send(SGM_BUG_SET_MODE, VNBUG_MODE_DYING);
    Send(SGM_UNIT_FRAME_EXTRA);
  }
  VNUNIT* unit = nullptr;
  VNPLASMABUG* b = nullptr;
};

TEST_F(PlasmaTest, ItsModelGivesEveryAnimationItsOwnIndexAndStartsWithNone) {
  EXPECT_EQ(b->animState, VNPLASMA_ANIMS);
  for (int32_t i = 0; i < VNPLASMA_ANIMS; ++i)
    EXPECT_EQ(b->anims[i], SPW_FindAnimationByName(b->ai.sceneObject, VNPLASMA_ANIM_NAMES[i]))
        << VNPLASMA_ANIM_NAMES[i];
  EXPECT_EQ(b->ai.triggerList[1], &w.state()->aClassGoals[VNPLASMA_GOAL_TABLE].aLists[1]);
  EXPECT_EQ(b->ai.sceneObject->fRadius, 20.0f);
  EXPECT_TRUE(b->ai.sceneObject->fFlags & VNUNIT_WORLD_OBJECT);
}

TEST_F(PlasmaTest, ItAnswersTheSizeClassOfACountItself) {
  for (const auto& [count, size] : {std::pair{10, 0}, {15, 1}, {16, 2}}) {
    int32_t n = count;
    EXPECT_EQ(Send(SGM_BUG_SIZE_CLASS, SGE_PtrParam(&n)), size) << count;
  }
}

TEST_F(PlasmaTest, OnlyTheValueOneHoldsTheGoalCycle) {
  for (const auto& [value, held] : {std::pair{1, true}, {2, false}, {1, true}, {0, false}}) {
    Send(SGM_PLASMA_HOLD_CYCLE, value);
    EXPECT_EQ((b->classFlags & VNPLASMA_F_HOLD_CYCLE) != 0, held) << value;
  }
}

// Attacking plays "attack"; 181 frames in, the muzzle fires along its x axis, with no target.
TEST_F(PlasmaTest, TheAttackFiresFromTheMuzzleAlongItsAxisAt181Frames) {
  Send(SGM_BUG_SET_MODE, VNBUG_MODE_ATTACKING);
  Send(SGM_UNIT_FRAME_EXTRA);
  ASSERT_EQ(b->animState, VNPLASMA_ATTACK);
  SPW_SetAnimationSpeed(b->ai.sceneObject, b->anims[VNPLASMA_ATTACK], 1.0f);
  Animate({b->ai.sceneObject}, VNPLASMA_SHOT_FRAME - 2.0f);
  EXPECT_TRUE(shots.empty());
  Animate({b->ai.sceneObject}, 3.0f);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].weaponType, VN_UNIT_TYPE_WEAPON_BUGPLASMA);
  SPW_MATRIX m{};
  float scale = 1.0f;
  ASSERT_TRUE(SPW_GetNamedNodeTransform(b->ai.sceneObject, "w", &m, &scale));
  EXPECT_NEAR(shots[0].at.z, m.m[3][2], 0.5f);
  EXPECT_NEAR(shots[0].along.x, m.m[0][0], 1e-3f);
  EXPECT_NEAR(shots[0].along.y, m.m[0][1], 1e-3f);
}

// Held in mode 11 for many frames, the bug bursts once: its body becomes the explosion model,
// fifteen plasma gibs fly with ten gib requests each, and the flying-gibs model plays.
TEST_F(PlasmaTest, DyingBurstsOnceIntoFifteenGibsWithTenRequestsEach) {
  for (int i = 0; i < 5; ++i) Die();
  EXPECT_EQ(TypeName(b->ai.sceneObject), "plasmaexplode");
  EXPECT_EQ(vnUNIT_FirstObject(unit), b->ai.sceneObject);
  EXPECT_EQ(Launched(VN_UNIT_TYPE_PE_GIB_PLASMA), 15);
  EXPECT_EQ(g_gibRequests, 150);
  ASSERT_NE(b->burst.gibsObject, nullptr);
  EXPECT_EQ(TypeName(b->burst.gibsObject), "plasmaxpldngabdmn");
  EXPECT_TRUE(b->burst.gibsObject->fFlags & SPW_DOBJ_OWN_COLOUR);
  EXPECT_EQ(b->classFlags & (VNPLASMA_F_EXPLODED | VNPLASMA_F_DYING), VNPLASMA_F_EXPLODED | VNPLASMA_F_DYING);
  EXPECT_FALSE(unit->dwFlags & (VNUNIT_F_UPDATE | VNUNIT_F_POSITION));
  EXPECT_EQ(b->animState, VNPLASMA_ANIMS);
}

// The end of "die" leaves the bug dead with its remains; the end of "explode" takes the
// flying-gibs model away through the bug's own queue.
TEST_F(PlasmaTest, TheRemainsStayAndTheFlyingGibsGoAtTheirEnd) {
  Die();
  SPW_DOBJECT* remains = b->ai.sceneObject;
  Animate({remains, b->burst.gibsObject}, static_cast<float>(VNMODELS_EXPLODE_TICKS) / SPW_TICKS_PER_FRAME + 1.0f);
  SGE_DispatchMessages();
  EXPECT_EQ(b->burst.gibsObject, nullptr);
  EXPECT_EQ(b->ai.mode, VNBUG_MODE_DYING);
  Animate({remains}, static_cast<float>(VNMODELS_PLASMA_DIE_TICKS) / SPW_TICKS_PER_FRAME);
  EXPECT_EQ(b->ai.mode, VNBUG_MODE_DEAD);
  EXPECT_FALSE(b->classFlags & VNPLASMA_F_DYING);
  for (int i = 0; i < 100; ++i) Send(SGM_UNIT_FRAME_EXTRA);
  EXPECT_EQ(b->ai.sceneObject, remains) << "no fade: the remains stay";
  EXPECT_FALSE(remains->fFlags & SPW_DOBJ_HIDDEN);
  EXPECT_EQ(Launched(VN_UNIT_TYPE_PE_GIB_PLASMA), 15);
}

// Removed before the flying gibs end, the bug takes them along.
TEST_F(PlasmaTest, ARemovedBugTakesItsFlyingGibsAlong) {
  Die();
  ASSERT_NE(b->burst.gibsObject, nullptr);
  const int32_t before = SGE_ListCount(&w.scene()->dobjects);
  w.Destroy(unit);
  SGE_DispatchMessages();
  EXPECT_EQ(SGE_ListCount(&w.scene()->dobjects), before - 2) << "the remains and the flying gibs";
}

// The gib units fly as props: they come down around the burst, not far out of the mission.
class PlasmaGibFlightTest : public PlasmaTest {
 protected:
  bool RealProps() const override { return true; }
};

TEST_F(PlasmaGibFlightTest, ItsGibUnitsComeToRestAroundTheBug) {
  // Ten seconds of frames; a reach of a few bug lengths.
  constexpr int32_t kFrames = 200;
  constexpr float kReach = 60.0f;
  const SPW_VECTOR at = unit->vPos;
  Die();
  std::vector<uint32_t> gibs;
  for (const vnworld::Event& e : w.EventsOf(SGM_PROP_LAUNCH)) gibs.push_back(e.unitId);
  ASSERT_EQ(gibs.size(), 15u);
  w.RunFrames(kFrames);
  for (uint32_t id : gibs) {
    const VNUNIT* gib = vnUNITMAN_GetUnit(id);
    ASSERT_NE(gib, nullptr) << "gib " << id << " fell out of the world";
    const VNPROP* prop = SGE_TaskData<VNPROP>(gib->pController);
    ASSERT_NE(prop, nullptr);
    const SPW_VECTOR p = prop->t.vPos;
    EXPECT_FALSE(prop->dwFlags & VNPROP_F_FLYING) << "gib " << id << " still flies at " << p.x << ", " << p.y << ", " << p.z;
    EXPECT_LT(std::hypot(p.x - at.x, p.y - at.y), kReach) << "gib " << id;
    SPW_VECTOR ground = p;
    ASSERT_TRUE(SPW_GetTerrainHeight(w.scene(), &ground));
    EXPECT_NEAR(p.z, ground.z, 1.0f) << "gib " << id;
  }
}

// An explosion model without gib nodes throws no gibs and still bursts.
class PlasmaWithoutGibNodesTest : public PlasmaTest {
 protected:
  void Prepare() override {
    ASSERT_TRUE(vnWRITE_POW(w.content().path() + "/EXPORT/Pows/plasmaexplode.pow",
                            vnMODELS_FlyingGibs("plasmaexplode", 172, 10.0f)));
  }
};

TEST_F(PlasmaWithoutGibNodesTest, AnExplosionModelWithoutGibNodesThrowsNoGibs) {
  Die();
  EXPECT_EQ(TypeName(b->ai.sceneObject), "plasmaexplode");
  EXPECT_EQ(vnBugBurst_CountGibNodes(b->ai.sceneObject), 0);
  EXPECT_EQ(Launched(VN_UNIT_TYPE_PE_GIB_PLASMA), 0);
  EXPECT_EQ(g_gibRequests, 0);
  EXPECT_NE(b->burst.gibsObject, nullptr);
}

}  // namespace
