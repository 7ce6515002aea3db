// The warrior, rhino, royal warrior and spit bug of their real classes in the demo mission:
// creation from their models, the size classes, the strikes, the warrior's pause, the royal
// warrior's landing blow and the spit bug's hops.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "shell/classes/unitclasses.h"
#include "tests/creatures/fighters_fixture.h"

namespace VN_UNITY_ID {

namespace {

struct ClassCase {
  const char* name;
  int32_t type;
  const char* const* names;
  int32_t count;
  int32_t table;
  size_t animsOffset, stateOffset;
};
const ClassCase kClasses[] = {
    {"warrior", VN_UNIT_TYPE_BUG_WARRIOR, VNWARRIOR_ANIM_NAMES, VNWARRIOR_ANIMS, 7,
     offsetof(VNWARRIOR, anims), offsetof(VNWARRIOR, animState)},
    {"rhino", VN_UNIT_TYPE_BUG_RHINO, VNRHINO_ANIM_NAMES, VNRHINO_ANIMS, 8, offsetof(VNRHINO, anims),
     offsetof(VNRHINO, animState)},
    {"royal warrior", VN_UNIT_TYPE_BUG_ROYALWARRIOR, VNROYAL_ANIM_NAMES, VNROYAL_ANIMS, 9,
     offsetof(VNROYALWARRIOR, anims), offsetof(VNROYALWARRIOR, animState)},
    {"spit bug", VN_UNIT_TYPE_BUG_SPITBUG, VNSPITBUG_ANIM_NAMES, VNSPITBUG_ANIMS, 11,
     offsetof(VNSPITBUG, anims), offsetof(VNSPITBUG, animState)},
};

// Each class makes its bug from its model: every animation name found, the state none, the
// goal lists of its own table slot, a shadow, the first goal list.
TEST_F(FighterTest, EachClassMakesItsBugFromItsModelWithItsOwnGoalTable) {
  for (const ClassCase& c : kClasses) {
    VNUNIT* unit = Bug(c.type);
    ASSERT_NE(unit, nullptr) << c.name;
    VNBUG_AI* ai = Ai(unit);
    ASSERT_NE(ai->sceneObject, nullptr) << c.name;
    const auto* base = reinterpret_cast<const char*>(ai);
    const auto* anims = reinterpret_cast<const int32_t*>(base + c.animsOffset);
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(base + c.stateOffset), c.count) << c.name;
    EXPECT_EQ(vnBugClass_Info(unit->pController->nTypeId)->animNames, c.count) << c.name << " in the family table";
    for (int32_t i = 0; i < c.count; ++i) {
      EXPECT_EQ(anims[i], SPW_FindAnimationByName(ai->sceneObject, c.names[i])) << c.name << " " << c.names[i];
      if (i > 0) {
        EXPECT_NE(anims[i], 0) << c.name << " " << c.names[i] << " is in the model";
      }
    }
    EXPECT_EQ(ai->triggerList[1], &w.state()->aClassGoals[c.table].aLists[1]) << c.name;
    EXPECT_EQ(ai->aiState, VNBUG_AISTATE_FIRST) << c.name;
    EXPECT_NE(ai->shadow, nullptr) << c.name;
  }
}

// The manager's start-up builds each table: list 0 the five common rows, newest first, and the
// class's own rows in lists 1 and 2.
TEST_F(FighterTest, TheManagerBuildsEachClassTableWithTheCommonRowsFirst) {
  const struct {
    const char* name;
    int32_t slot;
    size_t rows1, rows2;
    int32_t firstGoal1;  // of the last row given to list 1
  } cases[] = {{"warrior", 7, 9, 6, 25}, {"rhino", 8, 5, 6, 9}, {"royal warrior", 9, 9, 6, 25},
               {"spit bug", 11, 9, 5, 25}};
  for (const auto& c : cases) {
    const VNBUG_GOALTABLE& t = w.state()->aClassGoals[c.slot];
    std::vector<const VNBUG_GOALTRIGGER*> rows[3];
    for (int32_t k = 0; k < 3; ++k)
      for (const VNBUG_GOALTRIGGER* r : SGE_ListRecords<VNBUG_GOALTRIGGER>(&t.aLists[k])) rows[k].push_back(r);
    ASSERT_EQ(rows[0].size(), 5u) << c.name;
    EXPECT_EQ(rows[0][0]->triggerType, VNBUG_TRIGGER_CARRIED) << c.name;
    EXPECT_EQ(rows[0][0]->priority, 21) << c.name;
    EXPECT_EQ(rows[0][4]->triggerType, VNBUG_TRIGGER_GO_HOME) << c.name;
    EXPECT_EQ(rows[0][4]->goalType, 29) << c.name;
    EXPECT_EQ(rows[1].size(), c.rows1) << c.name;
    EXPECT_EQ(rows[2].size(), c.rows2) << c.name;
    ASSERT_FALSE(rows[1].empty()) << c.name;
    EXPECT_EQ(rows[1][0]->goalType, c.firstGoal1) << c.name;
    // The standing row was given first: it ends list 1.
    EXPECT_EQ(rows[1].back()->triggerType, VNBUG_TRIGGER_STANDING) << c.name;
  }
  // The rhino stands in its idle goal and charges at a target.
  const VNBUG_GOALTABLE& rhino = w.state()->aClassGoals[VNRHINO_GOAL_TABLE];
  EXPECT_EQ(SGE_ListLastRecord<VNBUG_GOALTRIGGER>(&rhino.aLists[1])->goalType, 36);
}

TEST_F(FighterTest, TheSizeClassOfACountSplitsAtEachClasssLimits) {
  const struct {
    int32_t type, count, size;
  } cases[] = {{VN_UNIT_TYPE_BUG_RHINO, 6, 0},         {VN_UNIT_TYPE_BUG_RHINO, 7, 1},
               {VN_UNIT_TYPE_BUG_RHINO, 12, 1},        {VN_UNIT_TYPE_BUG_RHINO, 13, 2},
               {VN_UNIT_TYPE_BUG_WARRIOR, 5, 0},       {VN_UNIT_TYPE_BUG_WARRIOR, 9, 1},
               {VN_UNIT_TYPE_BUG_WARRIOR, 10, 2},      {VN_UNIT_TYPE_BUG_ROYALWARRIOR, 5, 0},
               {VN_UNIT_TYPE_BUG_ROYALWARRIOR, 9, 1},  {VN_UNIT_TYPE_BUG_ROYALWARRIOR, 10, 2},
               {VN_UNIT_TYPE_BUG_SPITBUG, 6, 1},       {VN_UNIT_TYPE_BUG_SPITBUG, 10, 2}};
  VNUNIT* bugs[VN_UNIT_TYPE_BUG_PSYCHO_WORKER + 1] = {};
  for (const auto& c : cases) {
    if (!bugs[c.type]) bugs[c.type] = Bug(c.type);
    int32_t n = c.count;
    EXPECT_EQ(Send(bugs[c.type], SGM_BUG_SIZE_CLASS, SGE_PtrParam(&n)), c.size) << c.type << " with " << c.count;
  }
}

// Rhino, royal warrior and warrior strike the unit they carry (aggression + 25) before their
// target (+ 5); the spit bug spits at nothing while it carries one; with neither nothing fires.
TEST_F(FighterTest, AStrikeGoesAtTheCarriedUnitFirstAndTheSpitBugCarryingHoldsIts) {
  const struct {
    int32_t type;
    bool firesAtCarried;
  } cases[] = {{VN_UNIT_TYPE_BUG_RHINO, true},
               {VN_UNIT_TYPE_BUG_ROYALWARRIOR, true},
               {VN_UNIT_TYPE_BUG_WARRIOR, true},
               {VN_UNIT_TYPE_BUG_SPITBUG, false}};
  VNUNIT* carried = Soldier({100.0f, 100.0f, 0.0f});
  VNUNIT* target = Soldier({104.0f, 100.0f, 0.0f});
  float x = 90.0f;
  for (const auto& c : cases) {
    VNUNIT* bug = Bug(c.type, x += 6.0f, 120.0f);
    VNBUG_AI* ai = Ai(bug);
    const SGE_PARAM horn = c.type == VN_UNIT_TYPE_BUG_RHINO ? VNRHINO_HORN : 0;
    shots.clear();
    Send(bug, SGM_BUG_STRIKE, horn);
    EXPECT_TRUE(shots.empty()) << c.type << ": neither carried nor target";
    Send(bug, SGM_BUG_SET_TARGET, target->dwId);
    const int32_t calm = ai->aggression;
    Send(bug, SGM_BUG_STRIKE, horn);
    ASSERT_EQ(shots.size(), 1u) << c.type;
    EXPECT_EQ(shots[0].p1, SGE_PtrParam(target)) << c.type;
    EXPECT_EQ(shots[0].weapon, Weapon(bug, 0)) << c.type;
    if (c.firesAtCarried) {
      EXPECT_EQ(ai->aggression, calm + 5) << c.type;
    }
    shots.clear();
    Send(bug, SGM_BUG_HAND_OVER, SGE_PtrParam(carried));
    const int32_t before = ai->aggression;
    Send(bug, SGM_BUG_STRIKE, horn);
    if (!c.firesAtCarried) {
      EXPECT_TRUE(shots.empty()) << c.type;
      EXPECT_EQ(ai->aggression, before) << c.type;
      continue;
    }
    ASSERT_EQ(shots.size(), 1u) << c.type;
    EXPECT_EQ(shots[0].p1, SGE_PtrParam(carried)) << c.type;
    EXPECT_EQ(ai->aggression, before + 25) << c.type;
  }
}

// The horn is the first weapon, the charge the second; both are told full strength.
TEST_F(FighterTest, TheRhinosStrikeFiresTheWeaponItsParameterNames) {
  VNUNIT* rhino = Bug(VN_UNIT_TYPE_BUG_RHINO);
  VNUNIT* target = Soldier({104.0f, 100.0f, 0.0f});
  Send(rhino, SGM_BUG_SET_TARGET, target->dwId);
  ASSERT_EQ(Weapon(rhino, 0)->nType, VN_UNIT_TYPE_WEAPON_BUG_CLAW_RHINO);
  ASSERT_EQ(Weapon(rhino, 1)->nType, VN_UNIT_TYPE_WEAPON_BUG_RHINOCHARGE);
  for (const auto& [p1, weapon] : {std::pair{VNRHINO_HORN, 0}, {VNRHINO_CHARGE, 1}}) {
    shots.clear();
    Send(rhino, SGM_BUG_STRIKE, p1);
    ASSERT_EQ(shots.size(), 1u) << p1;
    EXPECT_EQ(shots[0].weapon, Weapon(rhino, weapon)) << p1;
    EXPECT_EQ(shots[0].strength, 1.0f) << p1;
  }
  shots.clear();
  Send(rhino, SGM_BUG_STRIKE, 3);
  EXPECT_TRUE(shots.empty());
}

}  // namespace

namespace {

// The rhino's sight reaches only ahead of it: a soldier behind it leaves it idle; one ahead
// sets it attacking (and then it may take either as its target).
TEST_F(FighterTest, ARhinoNoticesASoldierAheadButNotOneBehindIt) {
  VNUNIT* rhino = Bug(VN_UNIT_TYPE_BUG_RHINO);
  ASSERT_NE(rhino->pMove, nullptr);
  const SPW_VECTOR f = rhino->pMove->vHeading;
  const SPW_VECTOR at = rhino->vPos;
  Soldier({at.x - 8.0f * f.x, at.y - 8.0f * f.y, 0.0f});
  w.RunFrames(3);
  EXPECT_EQ(Ai(rhino)->noiseKey, 0u);
  EXPECT_EQ(vnBug_GetTarget(Ai(rhino)), 0u);
  EXPECT_EQ(Ai(rhino)->currentGoalType, 36) << "idle";
  Soldier({at.x + 8.0f * f.x, at.y + 8.0f * f.y, 0.0f});
  w.RunFrames(1);
  EXPECT_EQ(Ai(rhino)->currentGoalType, 3) << "attacking";
  EXPECT_NE(vnBug_GetTarget(Ai(rhino)), 0u);
}

// Dying, each class plays one of its death animations once and, at its end, is dead.
TEST_F(FighterTest, ADyingBugPlaysADeathAnimationAndIsDeadAtItsEnd) {
  for (const ClassCase& c : kClasses) {
    VNUNIT* bug = Bug(c.type);
    VNBUG_AI* ai = Ai(bug);
    const auto* base = reinterpret_cast<const char*>(ai);
    const auto* state = reinterpret_cast<const int32_t*>(base + c.stateOffset);
    Hold(bug, VNBUG_MODE_DYING, VNBUG_MODE_DYING);
    Step(bug);
    ASSERT_LT(*state, c.count) << c.name;
    EXPECT_EQ(std::string(c.names[*state]).rfind("death", 0), 0u) << c.name << " plays " << c.names[*state];
    for (int32_t frames = 0; ai->mode == VNBUG_MODE_DYING && frames < 40; ++frames) {
      AnimateFrame(bug);
      Step(bug);
    }
    EXPECT_EQ(ai->mode, VNBUG_MODE_DEAD) << c.name;
  }
}

}  // namespace

namespace {

// The program's class table registers the four classes with their handlers and instance sizes.
TEST(FighterClasses, TheProgramRegistersTheFourWalkingClasses) {
  vnworld::TestWorld world;
  ASSERT_EQ(vnUNITMAN_RegisterUnitClasses(), 1);
  const struct {
    int32_t type;
    SGE_TASKHANDLER handler;
    size_t bytes;
  } cases[] = {{VNTT_BUG_WARRIOR, vnWarriorBug_Handler, sizeof(VNWARRIOR)},
               {VNTT_BUG_RHINO, vnRhinoBug_Handler, sizeof(VNRHINO)},
               {VNTT_BUG_ROYALWARRIOR, vnRoyalWarrior_Handler, sizeof(VNROYALWARRIOR)},
               {VNTT_BUG_SPITBUG, vnSpitBug_Handler, sizeof(VNSPITBUG)}};
  for (const auto& c : cases) {
    const SGE_TASKTYPE* type = SGE_GetTaskType(c.type);
    ASSERT_NE(type, nullptr) << c.type;
    EXPECT_EQ(type->pHandler, c.handler) << c.type;
    EXPECT_EQ(type->nInstanceSize, static_cast<int32_t>(c.bytes)) << c.type;
  }
}

}  // namespace

}  // namespace VN_UNITY_ID
