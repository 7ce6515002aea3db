// The walking bugs' own moves over their models' animations: the warrior's pause after each
// attack, the royal warrior's pounce and landing blow, the spit bug's hops.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "creatures/cortex.h"
#include "creatures/tanker.h"
#include "tests/creatures/fighters_fixture.h"
#include "tools/models/bugbodies.h"
#include "world/unittype/attributes.h"

namespace {

// A warrior sent to a point walks there: its mover carries the body along, and the unit stands
// where its body is each frame.
TEST_F(FighterTest, AWarriorSentToAPointWalksThereWithItsBody) {
  VNUNIT* warrior = Bug(VN_UNIT_TYPE_BUG_WARRIOR);
  ASSERT_NE(warrior, nullptr);
  const SPW_VECTOR from = warrior->vPos;
  SPW_VECTOR goal{from.x + 12.0f, from.y, 0.0f};
  SPW_GetTerrainHeight(w.scene(), &goal);
  Send(warrior, SGM_BUG_GOTO, SGE_PtrParam(&goal));
  float nearest = SPW_VecDist(&from, &goal);
  for (int32_t i = 0; i < 400 && nearest > 3.0f; ++i) {
    w.RunFrames(1);
    nearest = std::fmin(nearest, std::hypot(warrior->vPos.x - goal.x, warrior->vPos.y - goal.y));
  }
  EXPECT_LE(nearest, 3.0f) << "the warrior stayed at " << warrior->vPos.x << "," << warrior->vPos.y;
  const SPW_DOBJECT* body = Ai(warrior)->sceneObject;
  ASSERT_NE(body, nullptr);
  EXPECT_NEAR(warrior->vPos.x, body->t.vPos.x, 0.01f);
  EXPECT_NEAR(warrior->vPos.y, body->t.vPos.y, 0.01f);
}

// After each attack the warrior stands for "attackpause" in the puppet mode, its AI held off;
// then it is back in its mode to strike again. The blow lands on its target during the attack.
TEST_F(FighterTest, AfterEachAttackTheWarriorPausesInPuppetModeThenReturns) {
  VNUNIT* bug = Bug(VN_UNIT_TYPE_BUG_WARRIOR);
  auto* wr = Instance<VNWARRIOR>(bug);
  VNUNIT* target = Soldier({113.0f, 112.0f, 0.0f});
  Send(bug, SGM_BUG_SET_TARGET, target->dwId);
  Hold(bug, VNBUG_MODE_ATTACKING, VNBUG_MODE_ATTACKING);
  for (int32_t attack = 0; attack < 2; ++attack) {
    Step(bug);
    const int32_t state = wr->animState;
    ASSERT_TRUE(state == VNWARRIOR_ATTACK1 || state == VNWARRIOR_ATTACK2) << attack;
    shots.clear();
    int32_t frames = 0;
    while (wr->animState == state && frames++ < 100) {
      AnimateFrame(bug);
      Step(bug);
    }
    ASSERT_EQ(wr->animState, VNWARRIOR_ATTACKPAUSE) << attack;
    ASSERT_EQ(shots.size(), 1u) << attack << ": one blow an attack";
    EXPECT_EQ(shots[0].p1, SGE_PtrParam(target));
    EXPECT_EQ(wr->ai.mode, VNBUG_MODE_PUPPET) << attack;
    EXPECT_TRUE(wr->ai.flags & VNBUG_F_SCRIPTED) << attack;
    // The pause lasts its animation: the bug stays in the puppet mode until its end.
    frames = 0;
    while (wr->animState == VNWARRIOR_ATTACKPAUSE && frames++ < 100) {
      EXPECT_EQ(wr->ai.mode, VNBUG_MODE_PUPPET);
      AnimateFrame(bug);
      Step(bug);
    }
    EXPECT_GE(frames, static_cast<int32_t>(AnimFrames(VNMODELS_BUG_TICKS) / 1.5f) - 1) << attack;
    EXPECT_EQ(wr->ai.mode, VNBUG_MODE_ATTACKING) << attack;
    EXPECT_FALSE(wr->ai.flags & VNBUG_F_STAND_AND_FIGHT) << attack;
  }
}

// The attack animation lasts one cycle of the claw: its speed is its length in seconds times the
// claw's divisor.
TEST_F(FighterTest, AnAttackLastsOneCycleOfTheFirstWeapon) {
  VNUNIT* bug = Bug(VN_UNIT_TYPE_BUG_WARRIOR);
  auto* wr = Instance<VNWARRIOR>(bug);
  Hold(bug, VNBUG_MODE_ATTACKING, VNBUG_MODE_ATTACKING);
  Step(bug);
  const VNUNIT* claw = Weapon(bug, 0);
  ASSERT_NE(claw, nullptr);
  const float seconds = AnimFrames(VNMODELS_BUG_TICKS) / 30.0f;
  const SPW_ANIMSLOT& slot = wr->ai.sceneObject->pSlots[wr->anims[wr->animState]];
  EXPECT_FLOAT_EQ(slot.fSpeed, seconds * vnUNIT_AttrFloat(claw, VN_ATTR_DIVISOR));
}

// The landing hits every unit within twice the royal warrior's scale with its second weapon,
// pushed away from it, and nothing beyond; without a second weapon nothing is hit.
TEST_F(FighterTest, TheRoyalWarriorsLandingBlowHitsWithinTwiceItsScaleWithItsSecondWeapon) {
  VNUNIT* royal = Bug(VN_UNIT_TYPE_BUG_ROYALWARRIOR);
  auto* rw = Instance<VNROYALWARRIOR>(royal);
  const float reach = 2.0f * vnUNIT_AttrFloat(royal, VN_ATTR_RADIUS);
  const SPW_VECTOR at = royal->vPos;
  VNUNIT* near = Soldier({at.x + 0.5f * reach, at.y, 0.0f});
  VNUNIT* edge = Soldier({at.x, at.y - 0.9f * reach, 0.0f});
  VNUNIT* far = Soldier({at.x + 1.2f * reach, at.y, 0.0f});
  w.RunFrames(1);  // the contact lists
  ASSERT_GE(royal->nSighted, 3);
  VNUNIT* pounce = Weapon(royal, 1);
  ASSERT_NE(pounce, nullptr);
  ASSERT_EQ(pounce->nType, VN_UNIT_TYPE_WEAPON_BUG_POUNCE_ROYALWARRIOR);
  w.ClearEvents();
  Send(royal, SGM_BUG_LEAP_ENDED);
  std::set<uint32_t> hit;
  for (const vnworld::Event& e : w.EventsOf(SGM_UNIT_DAMAGED)) {
    if (e.unitId == royal->dwId) continue;
    hit.insert(e.unitId);
    EXPECT_EQ(static_cast<uint32_t>(e.p1), pounce->dwId) << "the second weapon deals the blow";
    const auto* damage = SGE_ParamPtr<const VNDAMAGE>(e.p2);
    if (e.unitId == near->dwId) {
      EXPECT_NEAR(damage->vDir.x, 1.0f, 1e-4f) << "pushed away";
    }
  }
  EXPECT_EQ(hit, (std::set<uint32_t>{near->dwId, edge->dwId}));
  EXPECT_FALSE(hit.count(far->dwId));
  EXPECT_EQ(rw->animState, VNROYAL_POUNCELAND);
  EXPECT_EQ(rw->classFlags & VNROYAL_F_LEFT_GROUND, 0u);
  EXPECT_EQ(rw->ai.step, 1);

  w.Destroy(pounce);
  ASSERT_EQ(Weapon(royal, 1), nullptr);
  w.ClearEvents();
  Send(royal, SGM_BUG_LEAP_ENDED);
  for (const vnworld::Event& e : w.EventsOf(SGM_UNIT_DAMAGED))
    EXPECT_EQ(e.unitId, royal->dwId) << "no second weapon, no landing blow";
}

// In the pounce the royal warrior crouches in "pounceleap", leaves the ground 57 frames in,
// flies in "pounceloop" once the leap animation is over and lands in "pounceland".
TEST_F(FighterTest, TheRoyalWarriorsPounceGoesFromLeapToLoopToLand) {
  ASSERT_TRUE(w.RunAsMission()) << "a pounce falls under the mission's gravity";
  VNUNIT* royal = Bug(VN_UNIT_TYPE_BUG_ROYALWARRIOR);
  auto* rw = Instance<VNROYALWARRIOR>(royal);
  Soldier({royal->vPos.x + 10.0f, royal->vPos.y, 0.0f});
  w.RunFrames(1);
  Hold(royal, VNBUG_MODE_POUNCING, VNBUG_MODE_NORMAL);
  Step(royal);
  ASSERT_EQ(rw->animState, VNROYAL_POUNCELEAP);
  bool leapt = false;
  for (int32_t frames = 0; rw->animState == VNROYAL_POUNCELEAP && frames < 100; ++frames) {
    const float t = TimeIn(royal, rw->anims, VNROYAL_POUNCELEAP);
    AnimateFrame(royal);
    if (!leapt && (rw->ai.flags & VNBUG_F_AIRBORNE)) {
      leapt = true;
      EXPECT_LE(t, VNROYAL_LEAP_FRAME) << "off the ground at 57 frames";
      EXPECT_GE(TimeIn(royal, rw->anims, VNROYAL_POUNCELEAP), VNROYAL_LEAP_FRAME);
    }
    Step(royal);
  }
  EXPECT_TRUE(leapt);
  EXPECT_TRUE(rw->classFlags & VNROYAL_F_LEFT_GROUND);
  EXPECT_EQ(rw->animState, VNROYAL_POUNCELOOP);
  Send(royal, SGM_BUG_LEAP_ENDED);
  EXPECT_EQ(rw->animState, VNROYAL_POUNCELAND);
  Step(royal);
  EXPECT_EQ(rw->animState, VNROYAL_POUNCELAND) << "the landing plays out";
}

// Strafing, the spit bug hops along its side axis (against it to the left) at 7 to 12, and only
// between 6 and 14 frames into "jump".
TEST_F(FighterTest, ASpitBugStrafingHopsSidewaysAtSevenToTwelveOnlyBetweenSixAndFourteen) {
  for (const int32_t mode : {VNBUG_MODE_STRAFE_RIGHT, VNBUG_MODE_STRAFE_LEFT}) {
    VNUNIT* spit = Bug(VN_UNIT_TYPE_BUG_SPITBUG);
    auto* sb = Instance<VNSPITBUG>(spit);
    w.RunFrames(1);
    ASSERT_NE(spit->pMove, nullptr);
    const SPW_VECTOR side = spit->pMove->vSide;
    ASSERT_GT(SPW_VLength(side), 0.5f);
    Hold(spit, mode, VNBUG_MODE_NORMAL);
    Step(spit);
    ASSERT_EQ(sb->animState, VNSPITBUG_JUMP) << mode;
    std::set<float> speeds;
    float last = -1.0f;
    for (int32_t frames = 0; frames < 40; ++frames) {
      AnimateFrame(spit);
      const float t = TimeIn(spit, sb->anims, VNSPITBUG_JUMP);
      if (t < last) break;  // the loop came round
      last = t;
      const float speed = sb->ai.stepTime[3];
      if (t < VNSPITBUG_HOP_START_FRAME || t > VNSPITBUG_HOP_END_FRAME) {
        EXPECT_EQ(speed, 0.0f) << mode << " at " << t;
        continue;
      }
      speeds.insert(speed);
      EXPECT_GE(speed, 7.0f) << mode << " at " << t;
      EXPECT_LE(speed, 12.0f) << mode << " at " << t;
      const float sign = mode == VNBUG_MODE_STRAFE_RIGHT ? 1.0f : -1.0f;
      EXPECT_NEAR(sb->ai.stepTime[0], sign * side.x, 1e-5f) << mode;
      EXPECT_NEAR(sb->ai.stepTime[1], sign * side.y, 1e-5f) << mode;
    }
    EXPECT_EQ(speeds.size(), 1u) << mode << ": one speed a hop";
    w.Destroy(spit);
  }
}

// With a target the spit leaves the muzzle node "w" at it; without one, at the point of its best
// goal of attacking a point, then as a shot at nothing.
TEST_F(FighterTest, TheSpitLeavesTheMuzzleAtTheTargetOrElseAtTheGoalsPoint) {
  VNUNIT* spit = Bug(VN_UNIT_TYPE_BUG_SPITBUG);
  VNBUG_AI* ai = Ai(spit);
  SPW_MATRIX m{};
  ASSERT_EQ(SPW_GetNamedNodeTransform(ai->sceneObject, VNSPITBUG_MUZZLE, &m, nullptr), 1);
  const SPW_VECTOR muzzle{m.m[3][0], m.m[3][1], m.m[3][2]};
  Send(spit, SGM_BUG_STRIKE);
  EXPECT_TRUE(shots.empty()) << "no target, no point";

  const SPW_VECTOR point{130.0f, 140.0f, 0.0f};
  Send(spit, SGM_BUG_ATTACK_POINT, SGE_PtrParam(&point));
  VNBUG_GOAL* best = vnBug_BestGoal(&ai->goals);
  ASSERT_NE(best, nullptr);
  ASSERT_EQ(best->goalType, 44);
  Send(spit, SGM_BUG_STRIKE);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].msg, SGM_WEAPON_FIRE_AT_POINT);
  EXPECT_EQ(shots[0].point.x, point.x);
  EXPECT_EQ(shots[0].point.y, point.y);
  EXPECT_EQ(shots[1].msg, SGM_WEAPON_FIRE);
  EXPECT_EQ(shots[1].p1, 0);
  for (const Shot& s : shots) {
    EXPECT_EQ(s.weapon->nType, VN_UNIT_TYPE_WEAPON_BUGSPIT_0);
    EXPECT_FLOAT_EQ(s.muzzle.x, muzzle.x);
    EXPECT_FLOAT_EQ(s.muzzle.z, muzzle.z);
  }

  shots.clear();
  VNUNIT* target = Soldier({113.0f, 112.0f, 0.0f});
  Send(spit, SGM_BUG_SET_TARGET, target->dwId);
  Send(spit, SGM_BUG_STRIKE);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].msg, SGM_WEAPON_FIRE);
  EXPECT_EQ(shots[0].p1, SGE_PtrParam(target));
  EXPECT_FLOAT_EQ(shots[0].muzzle.y, muzzle.y);
}

}  // namespace


// A wound holds a bug in its wounded mode only until the wound's animation ends; after that a
// call, like any action, hands the bug back to its AI at its end. The same for the tanker and
// the cortex, which end their actions otherwise.
TEST_F(FighterTest, AfterItsWoundABugsNextCallHandsItBackToItsAI) {
  w.RegisterObserved(VNTANKER_CLASSROW);
  w.RegisterObserved(VNCORTEX_CLASSROW);
  for (int32_t type : {VN_UNIT_TYPE_BUG_WARRIOR, VN_UNIT_TYPE_BUG_RHINO, VN_UNIT_TYPE_BUG_ROYALWARRIOR,
                       VN_UNIT_TYPE_BUG_SPITBUG, VN_UNIT_TYPE_BUG_TANKER, VN_UNIT_TYPE_BUG_CORTEX}) {
    VNUNIT* bug = Bug(type);
    VNBUG_AI* ai = Ai(bug);
    w.RunFrames(100);  // past the pause between wounds
    VNDAMAGE hit{};
    hit.fHealth = -20.0f;
    Send(bug, SGM_BUG_DAMAGED, 0, SGE_PtrParam(&hit));
    ASSERT_EQ(ai->mode, VNBUG_MODE_BEING_WOUNDED) << type;
    for (int32_t frames = 0; ai->mode == VNBUG_MODE_BEING_WOUNDED && frames < 200; ++frames) {
      Step(bug);
      AnimateFrame(bug);
    }
    EXPECT_NE(ai->mode, VNBUG_MODE_BEING_WOUNDED) << type;
    EXPECT_EQ(ai->flags & (VNBUG_F_HELD | VNBUG_F_SCRIPTED), 0u) << type << ": the wound still holds it";
    Send(bug, SGM_BUG_SET_MODE, VNBUG_MODE_COMMUNICATING);
    Step(bug);
    EXPECT_NE(ai->flags & VNBUG_F_SCRIPTED, 0u) << type;
    for (int32_t frames = 0; (ai->flags & VNBUG_F_SCRIPTED) && frames < 200; ++frames) {
      AnimateFrame(bug);
      Step(bug);
    }
    EXPECT_EQ(ai->flags & VNBUG_F_SCRIPTED, 0u) << type << ": the call keeps it from its AI";
    w.Destroy(bug);
  }
}

// A rhino charging a soldier far ahead runs at four times its speed: the charge sets its top
// speed each frame before the body steps, and the post-move step's walking speed in between
// does not hold it back.
TEST_F(FighterTest, ARhinosChargeRunsAtFourTimesItsSpeed) {
  VNUNIT* rhino = Bug(VN_UNIT_TYPE_BUG_RHINO);
  ASSERT_NE(rhino, nullptr);
  VNUNIT* soldier = Soldier({110.0f, 147.0f, 0.0f});
  ASSERT_NE(soldier, nullptr);
  VNBUG_AI* ai = Ai(rhino);
  ai->targetId = soldier->dwId;
  VNBUG_GOALTRIGGER charge{};
  charge.goalType = 9;
  charge.priority = 50;
  ASSERT_NE(vnBug_AddGoal(ai, &charge, vnBug_GoalDataSize), nullptr);
  const float walk = vnUNIT_AttrFloat(rhino, VN_ATTR_SPEED) * 0.2777778f;
  ASSERT_GT(walk, 0.0f);
  float fastest = 0.0f;
  for (int32_t i = 0; i < 60 && ai->targetId && rhino->vPos.y < 135.0f; ++i) {
    w.RunFrames(1);
    const SPW_VECTOR v = rhino->pMove->vVel;
    fastest = std::max(fastest, std::hypot(v.x, v.y));
  }
  EXPECT_GT(fastest, 3.5f * walk) << "the charge ran at " << fastest << " against a walk of " << walk;
  EXPECT_LE(fastest, 4.0f * walk + 1e-3f);
}
