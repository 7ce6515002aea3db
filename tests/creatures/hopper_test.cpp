// The hopper of the real class in the demo mission: take-off from its launch animation and
// landing, the wounded flier, the strike's damage swap and the fade of a dead hopper.
#include "creatures/hopper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "tests/creatures/hopper_fixture.h"

namespace {

TEST_F(HopperTest, ItsModelGivesEveryAnimationItsOwnIndexAndStartsWithNone) {
  EXPECT_EQ(h->animState, VNHOPPER_ANIMS);
  for (int32_t i = 0; i < VNHOPPER_ANIMS; ++i)
    EXPECT_EQ(h->anims[i], SPW_FindAnimationByName(h->ai.sceneObject, VNHOPPER_ANIM_NAMES[i]))
        << VNHOPPER_ANIM_NAMES[i];
  EXPECT_NE(h->anims[VNHOPPER_LAUNCH], h->anims[VNHOPPER_THREATDISPLAY]);
  EXPECT_EQ(h->ai.aiState, VNBUG_AISTATE_FIRST);
  EXPECT_EQ(h->flight.owner, unit);
}

// 39 frames into "launch" the hopper is airborne on its air list; the landing puts it back.
TEST_F(HopperTest, TakeOffAt39FramesIntoLaunchAndLandingSwitchTheGoalList) {
  h->ai.mode = VNBUG_MODE_LAUNCHING;
  Send(SGM_UNIT_FRAME_EXTRA);
  ASSERT_EQ(h->animState, VNHOPPER_LAUNCH);
  Animate(VNHOPPER_TAKEOFF_FRAME - 1.5f);  // 37.5 frames in
  EXPECT_EQ(h->ai.aiState, VNBUG_AISTATE_FIRST);
  EXPECT_FALSE(h->ai.flags & VNBUG_F_BALLISTIC);
  Animate(3.0f);
  EXPECT_EQ(h->ai.aiState, VNBUG_AISTATE_SECOND);
  EXPECT_TRUE(h->ai.flags & VNBUG_F_BALLISTIC);
  EXPECT_TRUE(h->flight.flags & VNBUG_FLIGHT_F_CLIMB);
  EXPECT_FLOAT_EQ(h->flight.pos.z, unit->vPos.z);
  vnBug_Hooks()->flightStep(&h->ai, &unit->vPos);
  Send(SGM_HOPPER_LANDED);
  EXPECT_EQ(h->ai.aiState, VNBUG_AISTATE_FIRST);
  EXPECT_FALSE(h->ai.flags & VNBUG_F_BALLISTIC);
  // The body stands where the flight ended, still.
  ASSERT_NE(unit->pMove, nullptr);
  EXPECT_EQ(unit->pMove->vPos.z, h->flight.pos.z);
  EXPECT_EQ(unit->pMove->vPrevPos.z, h->flight.pos.z);
  EXPECT_EQ(unit->pMove->vVel.z, 0.0f);
}

// In flight the common handler asks the class for the hopper's position: the flight steps; on
// the ground there is none.
TEST_F(HopperTest, InFlightThePositionComesFromAFlightStep) {
  SPW_VECTOR out{};
  Launch();
  ASSERT_NE(vnBug_Hooks()->flightStep, nullptr);
  const SPW_VECTOR before = h->flight.pos;
  ASSERT_EQ(vnBug_Hooks()->flightStep(&h->ai, &out), 1);
  EXPECT_NE(out.z, before.z);
  EXPECT_EQ(out.z, h->flight.pos.z);
  EXPECT_EQ(h->flight.prevPos.z, before.z);
}

TEST_F(HopperTest, ItAnswersTheSizeClassOfACountItself) {
  for (const auto& [count, size] : {std::pair{5, 0}, {9, 1}, {10, 2}}) {
    int32_t n = count;
    EXPECT_EQ(Send(SGM_BUG_SIZE_CLASS, SGE_PtrParam(&n)), size) << count;
  }
}

// Hit down to 0.4 of its full health in the air, the hopper is being wounded at once and runs
// no AI that frame; on the ground the same health leaves the AI running.
TEST_F(HopperTest, AWoundedHopperInTheAirSkipsItsAIUpdate) {
  Launch();
  ASSERT_TRUE(h->ai.flags & VNBUG_F_BALLISTIC);
  const float full = vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH);
  vnUNIT_SetAttrFloat(unit, VN_ATTR_HEALTH, full * VNHOPPER_WOUNDED);
  const float lived = h->ai.lifeTime;
  Send(SGM_UNIT_UPDATE);
  EXPECT_EQ(h->ai.mode, VNBUG_MODE_BEING_WOUNDED);
  EXPECT_EQ(h->ai.returnMode, VNBUG_MODE_BEING_WOUNDED);
  EXPECT_EQ(h->ai.lifeTime, lived);
  Send(SGM_HOPPER_LANDED);
  Send(SGM_UNIT_UPDATE);
  EXPECT_GT(h->ai.lifeTime, lived);
}

// The claw strikes the current target; a target in the air is spared the claw's armour and
// health damage for that shot, and the claw's amounts are back afterwards.
TEST_F(HopperTest, AStrikeAtAnAirborneTargetSwapsTheClawsDamageForThatShotOnly) {
  VNUNIT* claw = SGE_ListFirstRecord<VNUNIT>(&unit->aChildren[VNUNIT_CHILD_WEAPONS]);
  ASSERT_NE(claw, nullptr);
  ASSERT_EQ(claw->nType, VN_UNIT_TYPE_WEAPON_BUG_CLAW_HOPPER);
  const float armour = vnUNIT_AttrFloat(claw, VN_ATTR_ARMOUR), health = vnUNIT_AttrFloat(claw, VN_ATTR_HEALTH);
  ASSERT_NE(health, -1000.0f);
  VNUNIT* soldier = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), {112.0f, 112.0f, unit->vPos.z});
  soldierId = soldier->dwId;
  Send(SGM_BUG_STRIKE);
  EXPECT_TRUE(shots.empty()) << "no target, no shot";
  vnBug_SetTarget(&h->ai, soldierId);
  const struct {
    SGE_RESULT airborne;
    float armour, health;
  } cases[] = {{0, armour, health}, {1, -1000.0f, -1000.0f}, {2, -1000.0f, -1000.0f}};
  for (const auto& c : cases) {
    shots.clear();
    airborneAnswer = c.airborne;
    Send(SGM_BUG_STRIKE);
    ASSERT_EQ(shots.size(), 1u) << "answer " << c.airborne;
    EXPECT_EQ(shots[0].target, soldier);
    EXPECT_EQ(shots[0].armour, c.armour) << "answer " << c.airborne;
    EXPECT_EQ(shots[0].health, c.health) << "answer " << c.airborne;
    EXPECT_EQ(vnUNIT_AttrFloat(claw, VN_ATTR_ARMOUR), armour);
    EXPECT_EQ(vnUNIT_AttrFloat(claw, VN_ATTR_HEALTH), health);
  }
}

// A dead hopper fades from full alpha over 2.5 s of the manager's frames at 0.05 s and is then
// removed.
TEST_F(HopperTest, ADeadHopperFadesOutInTwoAndAHalfSecondsAndGoes) {
  const uint32_t id = unit->dwId;
  h->ai.mode = VNBUG_MODE_DEAD;
  int32_t frames = 0;
  float halfway = -1.0f;
  while (frames < 100 && vnUNITMAN_GetUnit(id) == unit) {
    w.RunFrames(1);
    if (++frames == 25 && vnUNITMAN_GetUnit(id) == unit) halfway = h->ai.sceneObject->colourA.a;
  }
  EXPECT_NEAR(halfway, 255.0f * 0.52f, 1.0f);
  EXPECT_GE(frames, 51);
  EXPECT_LE(frames, 53);
  EXPECT_EQ(vnUNITMAN_GetUnit(id), nullptr);
}

}  // namespace
