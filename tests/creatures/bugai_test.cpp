// The bug AI core over the real unit manager: modes, the common handler's answers, the early
// exits of the per-frame step, noises, stuns, goal lists and leaps.
#include <climits>
#include <cmath>
#include <cstring>

#include "creatures/buggoal.h"
#include "creatures/bughole.h"
#include "tests/creatures/bugai_fixture.h"
#include "world/bstar/bstar.h"
#include "world/combat/combat.h"
#include "world/placement/placement.h"
#include "world/unitman/unitman.h"

namespace bugaitest {
namespace {

// Bug() makes a warrior whose controller is TestBugHandler. The values checked here are what the
// create path and vnBug_InitAI leave behind.
TEST_F(BugAiTest, InitGivesTheStartingValuesAndTheStandingGoals) {
  VNBUG_AI* ai = Bug();
  ASSERT_NE(ai, nullptr);
  // The goal state: the class's base list, no goal run yet, step 1.
  EXPECT_EQ(ai->aiState, VNBUG_AISTATE_FIRST);
  EXPECT_EQ(ai->currentGoalType, VNBUG_NO_GOAL);
  EXPECT_EQ(ai->step, 1);
  // Behaviour: normal, calm, no noise, in its group's default reach.
  EXPECT_EQ(ai->mode, VNBUG_MODE_NORMAL);
  EXPECT_EQ(ai->returnMode, VNBUG_MODE_NORMAL);
  EXPECT_EQ(ai->noiseAge, VNBUG_NO_NOISE);
  EXPECT_EQ(ai->aggression, 1);
  // 225 is 15 squared.
  EXPECT_EQ(ai->groupDistSq, 225.0f);
  // The body: upright, facing +y, fully shown.
  EXPECT_EQ(ai->upVector.z, 1.0f);
  EXPECT_EQ(ai->heading.y, 1.0f);
  EXPECT_EQ(ai->fade, 100.0f);
  // The unit sees no weapons nor unsighted units, at first only 15 far (its row says 30).
  EXPECT_EQ(ai->unit->dwExcludeMask, 0x1000008u);
  EXPECT_EQ(vnUNIT_AttrFloat(ai->unit, VN_ATTR_RANGE), 15.0f);
  EXPECT_NE(ai->msTimer, nullptr);
  // The Cortex table's first list holds one standing row.
  EXPECT_EQ(GoalCount(ai), 1);
}

// Each bug stands at z = 2, so the answer's z is 2 plus the height for its kind, and x is the
// unit's own.
TEST_F(BugAiTest, TheAimPointStandsAtTheHeightOfTheBugsKind) {
  struct Case {
    int32_t type;
    float height;
  };
  const Case cases[] = {
      {VN_UNIT_TYPE_BUG_CORTEX, 6.0f},  {VN_UNIT_TYPE_BUG_CHARIOT, 1.0f},
      {VN_UNIT_TYPE_BUG_LARVAL, 2.0f},  {VN_UNIT_TYPE_BUG_RHINO, 4.0f},
      {VN_UNIT_TYPE_BUG_PLASMA, 10.0f}, {VN_UNIT_TYPE_BUG_WARRIOR, 2.5f},
      // Kinds without their own height take the default.
      {VN_UNIT_TYPE_BUG_HOPPER, 3.0f},  {VN_UNIT_TYPE_BUG_ROYALWARRIOR, 3.0f},
  };
  for (const Case& c : cases) {
    VNBUG_AI* ai = Bug(c.type, {40, 30, 2});
    ASSERT_NE(ai, nullptr) << c.type;
    SPW_VECTOR out{};
    EXPECT_EQ(Send(ai, SGM_BUG_GET_AIM_POINT, SGE_PtrParam(&out)), 1);
    EXPECT_EQ(out.x, ai->unit->vPos.x) << c.type;
    EXPECT_FLOAT_EQ(out.z, ai->unit->vPos.z + c.height) << c.type;
  }
}

// The scale is answered as an integer: 1 before any set, and 2 once 2.75 is set, since the
// fraction is cut off.
TEST_F(BugAiTest, SightScaleIsAnsweredTruncated) {
  VNBUG_AI* ai = Bug();
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(Send(ai, SGM_BUG_GET_SIGHT_SCALE), 1);
  const float scale = 2.75f;
  Send(ai, SGM_BUG_SET_SIGHT_SCALE, SGE_PtrParam(&scale));
  EXPECT_EQ(Send(ai, SGM_BUG_GET_SIGHT_SCALE), 2);
}

// The per-frame step clears this frame's bump bits only when it runs the AI.
constexpr uint32_t kBump = VNBUG_F2_BUMPED_BY_NAME;

// Each case makes a fresh bug, forces the mode and flags, sets the bump and goal-changed bits, and
// runs one step. The bump bit being gone shows the AI ran, and goal-changed must be cleared on
// every path out.
TEST_F(BugAiTest, TheAiRunsOnlyForALivingFreeBug) {
  struct Case {
    const char* what;
    int32_t mode;
    uint32_t flags;
    uint32_t flags2;
    bool runs;
  };
  const Case cases[] = {
      {"free", VNBUG_MODE_NORMAL, 0, 0, true},
      {"dying", VNBUG_MODE_DYING, 0, 0, false},
      {"dead", VNBUG_MODE_DEAD, 0, 0, false},
      {"script-owned", VNBUG_MODE_NORMAL, VNBUG_F_SCRIPTED, 0, false},
      {"stunned", VNBUG_MODE_NORMAL, VNBUG_F_STUNNED, 0, false},
      {"held", VNBUG_MODE_NORMAL, 0, VNBUG_F2_HELD, false},
      {"communicating", VNBUG_MODE_NORMAL, 0, VNBUG_F2_HELD | VNBUG_F2_COMMUNICATE_HOLD, false},
  };
  for (const Case& c : cases) {
    VNBUG_AI* ai = Bug();
    ASSERT_NE(ai, nullptr);
    ai->mode = c.mode;
    ai->flags |= c.flags | VNBUG_F_GOAL_CHANGED;
    ai->flags2 |= c.flags2 | kBump;
    // The stun is given time left, so it is still running during this step.
    if (c.flags & VNBUG_F_STUNNED) ai->stunTime = 5.0f;
    vnBug_UpdateAI(ai, ai->unit->dwPlayer, Task(ai));
    EXPECT_EQ((ai->flags2 & kBump) == 0, c.runs) << c.what;
    EXPECT_EQ(ai->flags & VNBUG_F_GOAL_CHANGED, 0u) << c.what << ": cleared at every end";
  }
}

TEST_F(BugAiTest, AStunRunsOutAndGivesTheBugBack) {
  VNBUG_AI* ai = Bug(VN_UNIT_TYPE_BUG_LARVAL);
  ASSERT_NE(ai, nullptr);
  vnworld::FrameClock clock(0.1f);
  const float seconds = 0.6f;  // resistance 4: 0.15 s
  Send(ai, SGM_BUG_DAZE, SGE_PtrParam(&seconds));
  ASSERT_TRUE(ai->flags & VNBUG_F_STUNNED);
  EXPECT_FLOAT_EQ(ai->stunTime, 0.15f);
  vnBug_UpdateAI(ai, ai->unit->dwPlayer, Task(ai));
  // The first step of 0.1 s leaves 0.05 of the 0.15, and the bug is in the stunned mode.
  EXPECT_EQ(ai->mode, VNBUG_MODE_STUNNED);
  // The second step passes zero. The stun flag is cleared and the time is held at 0, not left
  // negative.
  vnBug_UpdateAI(ai, ai->unit->dwPlayer, Task(ai));
  EXPECT_FALSE(ai->flags & VNBUG_F_STUNNED);
  EXPECT_EQ(ai->stunTime, 0.0f);
}

TEST_F(BugAiTest, ADazeStunsOnlyByAPositiveQuotientOfTheResistance) {
  struct Case {
    int32_t type;
    float seconds;
    bool stunned;
  };
  const Case cases[] = {
      {VN_UNIT_TYPE_BUG_LARVAL, 2.0f, true},    // resistance 4
      {VN_UNIT_TYPE_BUG_LARVAL, -2.0f, false},  // a negative daze adds nothing positive
      {VN_UNIT_TYPE_BUG_WARRIOR, 2.0f, false},  // resistance 0: no stun, no infinite time
      {VN_UNIT_TYPE_BUG_HOPPER, 2.0f, false},   // resistance -2: the sign is kept
      {VN_UNIT_TYPE_BUG_HOPPER, -2.0f, true},
  };
  for (const Case& c : cases) {
    VNBUG_AI* ai = Bug(c.type);
    ASSERT_NE(ai, nullptr);
    // The stun time is the seconds divided by the resistance, and only a positive result stuns:
    // 2/4 = 0.5 stuns, -2/4 does not, 2/-2 = -1 does not, and -2/-2 = 1 does.
    Send(ai, SGM_BUG_DAZE, SGE_PtrParam(&c.seconds));
    EXPECT_EQ((ai->flags & VNBUG_F_STUNNED) != 0, c.stunned) << c.type << " " << c.seconds;
    EXPECT_TRUE(std::isfinite(ai->stunTime)) << c.type;
  }
}

TEST_F(BugAiTest, ADyingBugIgnoresDazesAndTicks) {
  VNBUG_AI* ai = Bug(VN_UNIT_TYPE_BUG_LARVAL);
  ASSERT_NE(ai, nullptr);
  ai->mode = VNBUG_MODE_DYING;
  const float seconds = 8.0f;
  // A dying bug's daze leaves the stun time at 0.
  Send(ai, SGM_BUG_DAZE, SGE_PtrParam(&seconds));
  EXPECT_EQ(ai->stunTime, 0.0f);
  ai->tickDamage = -5.0f;
  // The timer is still answered with 1, but the tick count and the tick damage stay as they were.
  EXPECT_EQ(Send(ai, SGM_TASK_TIMER, SGE_PtrParam(ai->msTimer)), 1);
  EXPECT_EQ(ai->tick, 0);
  EXPECT_EQ(ai->tickDamage, -5.0f);
}

TEST_F(BugAiTest, TheTickShiftsDamageAndRunsTheSecondCheckEveryFifthTick) {
  VNBUG_AI* ai = Bug();
  ASSERT_NE(ai, nullptr);
  // The base list and aggression are set so the cooling can be counted from a known start.
  ai->baseAiState = VNBUG_AISTATE_FIRST;
  ai->aggression = 10;
  ai->tickDamage = -3.0f;
  for (int32_t i = 0; i < 4; ++i) Send(ai, SGM_TASK_TIMER);
  EXPECT_EQ(ai->lastTickDamage, 0.0f) << "shifted on the first tick, zero since";
  EXPECT_EQ(ai->aggression, 10);
  Send(ai, SGM_TASK_TIMER);
  EXPECT_EQ(ai->tick, 5);
  EXPECT_EQ(ai->aggression, 9) << "cools once a second";
  // Ten more ticks hold two more fifth ticks, so 9 cools to 7, and the count wraps to 0 at the
  // fifteenth tick.
  for (int32_t i = 0; i < 10; ++i) Send(ai, SGM_TASK_TIMER);
  EXPECT_EQ(ai->tick, 0) << "past 14 the count starts again";
  EXPECT_EQ(ai->aggression, 7);
}

// A bug text file may start the aggression anywhere in an int: what damage and strikes add
// stops at its ends instead of wrapping.
TEST_F(BugAiTest, AggressionStopsAtAnIntsEndsWhateverAFileStartedItAt) {
  VNBUG_AI* ai = Bug();
  ASSERT_NE(ai, nullptr);
  const struct {
    int32_t from;
    float health;  // of the blow: negative hurts and raises the aggression
    int32_t to;
  } cases[] = {
      {INT32_MAX - 5, -20.0f, INT32_MAX}, {10, -1e30f, INT32_MAX},  {INT32_MIN + 5, 20.0f, INT32_MIN},
      {10, -2.75f, 12},                   {10, 3.5f, 7},
  };
  // The blow's health turns into whole aggression with the fraction dropped: -2.75 raises 10 to
  // 12, 3.5 lowers it to 7, and -1e30 stops at INT32_MAX.
  for (const auto& c : cases) {
    ai->aggression = c.from;
    VNDAMAGE hit{};
    hit.fHealth = c.health;
    vnBug_TakeDamage(ai, 0, &hit);
    EXPECT_EQ(ai->aggression, c.to) << c.from << " hit by " << c.health;
  }
  // One below the maximum plus a strike of 25 stays at the maximum.
  ai->aggression = INT32_MAX - 1;
  vnBug_AddAggression(ai, 25);
  EXPECT_EQ(ai->aggression, INT32_MAX) << "a strike's 25";
}

// The noise is made at a fixed point unless another is given. The age is how long ago it was made,
// so a smaller age is younger.
VNBUG_NOISE Noise(uint32_t key, float age, int32_t kind = 0, SPW_VECTOR at = {1, 2, 3}) {
  return VNBUG_NOISE{at, age, key, kind};
}

TEST_F(BugAiTest, NoisesAreAdoptedWhenYoungerAndMarkedWhenHeardAgain) {
  struct Step {
    const char* what;
    VNBUG_NOISE noise;
    uint32_t key;  // held afterwards
    float age;
    int32_t handled;
  };
  const Step steps[] = {
      {"no source", Noise(0, 1.0f), 0, VNBUG_NO_NOISE, 0},
      {"first", Noise(7, 5.0f), 7, 5.0f, 0},
      {"older", Noise(8, 6.0f), 7, 5.0f, 0},
      {"as old", Noise(8, 5.0f), 7, 5.0f, 0},
      {"repeat too far", Noise(7, 5.2f, VNBUG_NOISE_REPEAT), 7, 5.0f, 0},
      {"repeat", Noise(7, 5.05f, VNBUG_NOISE_REPEAT), 7, 5.0f, 1},
      {"younger", Noise(9, 2.0f), 9, 2.0f, 0},
  };
  VNBUG_AI* ai = Bug();
  ASSERT_NE(ai, nullptr);
  // The steps run in order on one bug. A key of 0 is ignored, and an older or equally old noise is
  // not taken. A repeat of the held key is marked handled only close to its age (5.05 against 5.0,
  // not 5.2), and a younger noise replaces the held one.
  for (const Step& s : steps) {
    Send(ai, SGM_BUG_HEAR_NOISE, 0, SGE_PtrParam(&s.noise));
    EXPECT_EQ(ai->noiseKey, s.key) << s.what;
    EXPECT_EQ(ai->noiseAge, s.age) << s.what;
    EXPECT_EQ(ai->noiseHandled, s.handled) << s.what;
  }
}

TEST_F(BugAiTest, ABoundBugPassesAdoptedNoisesToItsCommander) {
  VNUNIT* soldier = world.Create(VN_UNIT_TYPE_TERRAN_ZR_0, world.Human(), {10, 10, 0});
  VNBUG_AI* ai = Bug();
  ASSERT_NE(ai, nullptr);
  ASSERT_NE(soldier, nullptr);
  Send(ai, SGM_BUG_BIND_COMMANDER, soldier->dwId);
  EXPECT_EQ(Send(ai, SGM_BUG_GET_COMMANDER), soldier->dwId);
  EXPECT_EQ(Send(ai, SGM_BUG_IS_COMMANDER, soldier->dwId), 1);
  world.ClearEvents();
  const VNBUG_NOISE first = Noise(7, 1.0f), older = Noise(8, 3.0f);
  Send(ai, SGM_BUG_HEAR_NOISE, 0, SGE_PtrParam(&first));
  // The second noise is older than the held one, so it is not adopted and not passed on. The one
  // passed carries the bug's id in p1.
  Send(ai, SGM_BUG_HEAR_NOISE, 0, SGE_PtrParam(&older));
  const auto passed = EventsTo(soldier->dwId, SGM_BUG_NOISE_TO_COMMANDER);
  ASSERT_EQ(passed.size(), 1u) << "only the adopted noise";
  EXPECT_EQ(passed[0].p1, static_cast<SGE_PARAM>(ai->unit->dwId));
  // Binding 0 leaves the bug with no commander.
  Send(ai, SGM_BUG_BIND_COMMANDER, 0);
  EXPECT_EQ(Send(ai, SGM_BUG_GET_COMMANDER), 0);
}

TEST_F(BugAiTest, ANoiseIsForgottenOnceOlderThan300Seconds) {
  vnworld::FrameClock clock(0.5f);
  // A noise ages by the frame time; past 300 s it is forgotten; past 900 s it no longer ages, so
  // it is never forgotten by age.
  const std::pair<float, float> ageAfter[] = {
      {299.0f, 299.5f}, {299.8f, VNBUG_NO_NOISE}, {950.0f, 950.0f}};
  // With frames of 0.5 s: 299 ages to 299.5 and is kept, 299.8 reaches 300.3 and is dropped along
  // with its key, and 950 stays 950.
  for (const auto& [age, after] : ageAfter) {
    VNBUG_AI* ai = Bug();
    ASSERT_NE(ai, nullptr);
    const VNBUG_NOISE noise = Noise(7, age);
    Send(ai, SGM_BUG_HEAR_NOISE, 0, SGE_PtrParam(&noise));
    vnBug_UpdateAI(ai, ai->unit->dwPlayer, Task(ai));
    EXPECT_EQ(ai->noiseAge, after) << age;
    EXPECT_EQ(ai->noiseKey, after == VNBUG_NO_NOISE ? 0u : 7u) << age;
  }
}

// The Cortex is given the same age that a warrior forgets in one step, and keeps both its key and
// its age.
TEST_F(BugAiTest, ACortexKeepsItsNoiseForever) {
  VNBUG_AI* ai = Bug(VN_UNIT_TYPE_BUG_CORTEX);
  ASSERT_NE(ai, nullptr);
  ai->noiseKey = 7;
  ai->noiseAge = 299.8f;
  vnworld::FrameClock clock(0.5f);
  vnBug_UpdateAI(ai, ai->unit->dwPlayer, Task(ai));
  EXPECT_EQ(ai->noiseKey, 7u);
  EXPECT_EQ(ai->noiseAge, 299.8f);
}

TEST_F(BugAiTest, OnlyTheTwoStateListsCanBeSelected) {
  struct Case {
    SGE_PARAM state;
    int32_t base;
  };
  // Only 1 and 2 select a list. 0, 3, -1 and a 64-bit value leave the bug on the first list.
  const Case cases[] = {{2, 2}, {1, 1}, {0, 1}, {3, 1}, {-1, 1}, {0x100000001LL, 1}};
  for (const Case& c : cases) {
    VNBUG_AI* ai = Bug();
    ASSERT_NE(ai, nullptr);
    Send(ai, SGM_BUG_SELECT_GOAL_LIST, c.state);
    EXPECT_EQ(ai->baseAiState, c.base) << c.state;
    EXPECT_EQ(ai->aiState, c.base) << c.state;
  }
}

TEST_F(BugAiTest, SelectingTheCurrentStateStillRebuildsTheGoals) {
  VNBUG_AI* ai = Bug();
  ASSERT_NE(ai, nullptr);
  vnBug_ClearGoals(ai);
  ASSERT_EQ(GoalCount(ai), 0);
  // Selecting the list already held is not skipped, so the cleared goals are rebuilt.
  Send(ai, SGM_BUG_SELECT_GOAL_LIST, VNBUG_AISTATE_FIRST);
  EXPECT_EQ(GoalCount(ai), 1) << "the standing goal is back";
}

TEST_F(BugAiTest, AHoldEndsByItselfWhenItsTimeRunsOut) {
  VNBUG_AI* ai = Bug();
  ASSERT_NE(ai, nullptr);
  const float seconds = 0.3f;
  uint32_t bits;
  std::memcpy(&bits, &seconds, sizeof bits);
  // The hold time is passed as the bit pattern of a float in p2, copied with memcpy.
  Send(ai, SGM_BUG_HOLD, 1, bits);
  ASSERT_TRUE(ai->flags2 & VNBUG_F2_HELD);
  vnworld::FrameClock clock(0.2f);
  // After 0.2 s of the 0.3 the bug is still held. After 0.4 s it is released, and not left blind.
  vnBug_UpdateAI(ai, ai->unit->dwPlayer, Task(ai));
  EXPECT_TRUE(ai->flags2 & VNBUG_F2_HELD);
  vnBug_UpdateAI(ai, ai->unit->dwPlayer, Task(ai));
  EXPECT_FALSE(ai->flags2 & VNBUG_F2_HELD);
  EXPECT_FALSE(ai->flags2 & VNBUG_F2_BLIND);
}

TEST_F(BugAiTest, ScriptModesHoldTheBugUntilReleased) {
  VNBUG_AI* ai = Bug();
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(Send(ai, SGM_BUG_SET_MODE, VNBUG_MODE_ERUPTING), 1);
  EXPECT_EQ(ai->mode, VNBUG_MODE_ERUPTING);
  EXPECT_TRUE(ai->flags & VNBUG_F_SCRIPTED);
  // The held mode takes its return mode from p2.
  Send(ai, SGM_BUG_SET_MODE_HELD, VNBUG_MODE_COMMUNICATING, VNBUG_MODE_AGGRESSIVE);
  EXPECT_EQ(ai->returnMode, VNBUG_MODE_AGGRESSIVE);
  EXPECT_TRUE(ai->flags & VNBUG_F_HELD);
  // Release clears both bits and puts the mode and the return mode back to normal.
  Send(ai, SGM_BUG_RELEASE);
  EXPECT_FALSE(ai->flags & (VNBUG_F_SCRIPTED | VNBUG_F_HELD));
  EXPECT_EQ(ai->mode, VNBUG_MODE_NORMAL);
  EXPECT_EQ(ai->returnMode, VNBUG_MODE_NORMAL);
}

TEST_F(BugAiTest, ANewHomeHoleReleasesTheOldOne) {
  // A soldier unit stands in as the old hole, so the messages sent to it are recorded.
  VNUNIT* oldHole = world.Create(VN_UNIT_TYPE_TERRAN_ZR_0, world.Computer(), {5, 5, 0});
  ASSERT_NE(oldHole, nullptr);
  VNBUG_AI* ai = Bug();
  ASSERT_NE(ai, nullptr);
  Send(ai, SGM_BUG_SET_HOME_HOLE, oldHole->dwId);
  EXPECT_EQ(Send(ai, SGM_BUG_GET_HOME_HOLE), oldHole->dwId);
  world.ClearEvents();
  // Changing the hole tells the old one the bug is gone, with the bug's id in p1 and its type in
  // p2.
  Send(ai, SGM_BUG_SET_HOME_HOLE, 12345);
  const auto gone = EventsTo(oldHole->dwId, SGM_BUGHOLE_BUG_GONE);
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0].p1, static_cast<SGE_PARAM>(ai->unit->dwId));
  EXPECT_EQ(gone[0].p2, VN_UNIT_TYPE_BUG_WARRIOR);
  // The new hole does not exist: the bug's end tells nobody.
  world.ClearEvents();
  world.Destroy(ai->unit);
  EXPECT_TRUE(world.EventsOf(SGM_BUGHOLE_BUG_GONE).empty());
}

TEST_F(BugAiTest, TargetsAreToldWhenTakenAndReleased) {
  VNUNIT* a = world.Create(VN_UNIT_TYPE_TERRAN_ZR_0, world.Human(), {10, 10, 0});
  VNUNIT* b = world.Create(VN_UNIT_TYPE_TERRAN_ZR_0, world.Human(), {20, 10, 0});
  VNBUG_AI* ai = Bug();
  ASSERT_TRUE(a && b && ai);
  world.ClearEvents();
  Send(ai, SGM_BUG_SET_TARGET, a->dwId);
  EXPECT_TRUE(ai->flags & VNBUG_F_TARGET_CHANGED);
  // The flag is cleared by hand, so the second set can be seen raising it again.
  ai->flags &= ~VNBUG_F_TARGET_CHANGED;
  Send(ai, SGM_BUG_SET_TARGET, b->dwId);
  EXPECT_EQ(vnBug_GetTarget(ai), b->dwId);
  EXPECT_TRUE(ai->flags & VNBUG_F_TARGET_CHANGED);
  EXPECT_EQ(EventsTo(a->dwId, SGM_BUG_TARGETED).size(), 1u);
  EXPECT_EQ(EventsTo(a->dwId, SGM_BUG_RELEASED).size(), 1u);
  EXPECT_EQ(EventsTo(b->dwId, SGM_BUG_TARGETED).size(), 1u);
  // Clearing the target tells b that it is released.
  vnBug_ClearTarget(ai);
  EXPECT_EQ(vnBug_GetTarget(ai), 0u);
  EXPECT_EQ(EventsTo(b->dwId, SGM_BUG_RELEASED).size(), 1u);
}

TEST_F(BugAiTest, ThreatNearAPointWeighsEachLivingEnemyByItsNearness) {
  const SPW_VECTOR hole{50, 50, 0};
  EXPECT_EQ(vnBug_ThreatNear(world.Computer(), &hole, 10.0f), 0.0f) << "nobody near";
  ASSERT_NE(world.Create(VN_UNIT_TYPE_TERRAN_ZR_0, world.Human(), {55, 50, 0}), nullptr);
  // Stun resistance 0 and weight 1 count 2; at half the radius 3/4 of that, and the first
  // one counted adds 1.
  EXPECT_FLOAT_EQ(vnBug_ThreatNear(world.Computer(), &hole, 10.0f), 2.5f);
  // An enemy at the centre counts the full 2, so 2.5 + 2 = 4.5.
  ASSERT_NE(world.Create(VN_UNIT_TYPE_TERRAN_ZR_0, world.Human(), {50, 50, 0}), nullptr);
  EXPECT_FLOAT_EQ(vnBug_ThreatNear(world.Computer(), &hole, 10.0f), 4.5f);
  // 20 from the centre is outside the radius of 10.
  ASSERT_NE(world.Create(VN_UNIT_TYPE_TERRAN_ZR_0, world.Human(), {70, 50, 0}), nullptr);
  EXPECT_FLOAT_EQ(vnBug_ThreatNear(world.Computer(), &hole, 10.0f), 4.5f) << "out of the radius";
  // Its own side is no threat to the player, nor is a radius of 0.
  EXPECT_EQ(vnBug_ThreatNear(world.Human(), &hole, 10.0f), 0.0f);
  EXPECT_EQ(vnBug_ThreatNear(world.Computer(), &hole, 0.0f), 0.0f);
}

TEST_F(BugAiTest, ZonesAndScriptsAddTheGoalsOfTheBuiltInRows) {
  struct Case {
    int32_t msg;
    int32_t goalType;
    float priority;
  };
  const Case cases[] = {
      {SGM_BUG_ZONE_ALERTED, 19, 15.0f},
      {SGM_BUG_GO_TO_CHILD_ZONE, 20, 15.0f},
      {SGM_BUG_SCOUT_ZONES, 43, 6.0f},
      {SGM_BUG_LAUNCH, 40, 11.0f},
      {SGM_BUG_ATTACK_POINT, 44, 4.0f},
  };
  SPW_VECTOR point{7, 8, 9};
  for (const Case& c : cases) {
    VNBUG_AI* ai = Bug();
    ASSERT_NE(ai, nullptr);
    // Each message goes to a fresh bug with no goals, so the best goal is the one the message
    // added.
    vnBug_ClearGoals(ai);
    Send(ai, c.msg, SGE_PtrParam(&point));
    VNBUG_GOAL* goal = vnBug_BestGoal(&ai->goals);
    ASSERT_NE(goal, nullptr) << c.msg;
    EXPECT_EQ(goal->goalType, c.goalType) << c.msg;
    EXPECT_EQ(goal->priority, c.priority) << c.msg;
    if (c.msg == SGM_BUG_ATTACK_POINT) {
      SPW_VECTOR kept;
      std::memcpy(&kept, vnBug_GoalData(goal), sizeof kept);
      EXPECT_EQ(kept.z, 9.0f);
    }
  }
  VNBUG_AI* ai = Bug();
  ASSERT_NE(ai, nullptr);
  vnBug_ClearGoals(ai);
  // A zero parameter means no point.
  Send(ai, SGM_BUG_ATTACK_POINT, 0);
  EXPECT_EQ(GoalCount(ai), 0) << "no point, no attack";
}

TEST_F(BugAiTest, AGotoInFlightAimsAboveThePoint) {
  for (const bool flying : {false, true}) {
    VNBUG_AI* ai = Bug();
    ASSERT_NE(ai, nullptr);
    if (flying) ai->flags |= VNBUG_F_BALLISTIC;
    vnBug_ClearGoals(ai);
    SPW_VECTOR point{10, 20, 5};
    EXPECT_EQ(Send(ai, SGM_BUG_GOTO, SGE_PtrParam(&point)), 1);
    // In flight the point is lifted by 2, from z = 5 to 7.
    EXPECT_EQ(ai->goalPoint.z, flying ? 7.0f : 5.0f);
    VNBUG_GOAL* goal = vnBug_BestGoal(&ai->goals);
    ASSERT_NE(goal, nullptr) << "the walk row of the table";
    EXPECT_EQ(goal->goalType, 0);
    SPW_VECTOR other{1, 2, 3};
    Send(ai, SGM_BUG_GOTO_ALT, SGE_PtrParam(&other));
    EXPECT_EQ(ai->goalPoint.z, 3.0f) << "the other order is never lifted";
  }
}

TEST_F(BugAiTest, AirborneIsSetAndAnsweredTogetherWithTheScriptBit) {
  VNBUG_AI* ai = Bug();
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(Send(ai, SGM_BUG_IS_AIRBORNE), 0);
  Send(ai, SGM_BUG_SET_AIRBORNE, 1);
  EXPECT_EQ(Send(ai, SGM_BUG_IS_AIRBORNE), 1);
  EXPECT_TRUE(ai->flags & VNBUG_F_SCRIPTED);
  Send(ai, SGM_BUG_SET_AIRBORNE, 0);
  EXPECT_EQ(Send(ai, SGM_BUG_IS_AIRBORNE), 0);
  EXPECT_FALSE(ai->flags & VNBUG_F_SCRIPTED);
}

TEST_F(BugAiTest, ABugWalksIntoObstaclesNamedForBugsOnly) {
  struct Case {
    const char* name;
    bool nameCheckOff;
    SGE_RESULT answer;
  };
  const Case cases[] = {
      {"BUGNEST", false, 0}, {"ROCK", false, 1}, {"BUGNEST", true, 1}, {"bugnest", false, 1}};
  for (const Case& c : cases) {
    VNBUG_AI* ai = Bug();
    ASSERT_NE(ai, nullptr);
    Send(ai, SGM_BUG_SWITCH_NAME_CHECK_OFF, c.nameCheckOff ? 1 : 0);
    BSTAR_Node node{};
    std::strncpy(node.szName, c.name, sizeof node.szName - 1);
    EXPECT_EQ(Send(ai, SGM_BUG_CHECK_NAME, 0, SGE_PtrParam(&node)), c.answer) << c.name;
    EXPECT_EQ((ai->flags2 & VNBUG_F2_BUMPED_BY_NAME) != 0, c.answer == 0) << c.name;
  }
}

TEST_F(BugAiTest, AChangeOfSideCountsOnceAndRunsOut) {
  VNBUG_AI* ai = Bug();
  ASSERT_NE(ai, nullptr);
  const uint32_t computer = world.Computer(), human = world.Human();
  const float seconds = 0.3f;
  uint32_t bits;
  std::memcpy(&bits, &seconds, sizeof bits);
  // The time goes in as a float's bit pattern in p1 and the new player in p2. The bug's former
  // player is kept in lastPlayer.
  Send(ai, SGM_BUG_CHANGE_SIDE, bits, human);
  EXPECT_EQ(ai->unit->dwPlayer, human);
  EXPECT_EQ(ai->lastPlayer, computer);
  Send(ai, SGM_BUG_CHANGE_SIDE, bits, computer);
  EXPECT_EQ(ai->unit->dwPlayer, human) << "only the first change counts";
  EXPECT_FLOAT_EQ(ai->damageTaken, 0.6f);
  // The first step of 0.4 s leaves the bug on the human side. The second step returns it to the
  // computer and clears the side-changed flag.
  vnworld::FrameClock clock(0.4f);
  vnBug_UpdateAI(ai, ai->unit->dwPlayer, Task(ai));
  EXPECT_EQ(ai->unit->dwPlayer, human);
  vnBug_UpdateAI(ai, ai->unit->dwPlayer, Task(ai));
  EXPECT_EQ(ai->unit->dwPlayer, computer) << "back to its side";
  EXPECT_FALSE(ai->flags & VNBUG_F_SIDE_CHANGED);
}

TEST_F(BugAiTest, DeathIsAnsweredFromTheModeOrTheHealth) {
  VNBUG_AI* ai = Bug();
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(Send(ai, SGM_BUG_IS_DEAD), 0);
  ai->mode = VNBUG_MODE_DEAD;
  EXPECT_EQ(Send(ai, SGM_BUG_IS_DEAD), 1);
  ai->mode = VNBUG_MODE_NORMAL;
  // With the mode normal, zero health alone makes the bug count as dead.
  vnUNIT_SetAttrFloat(ai->unit, VN_ATTR_HEALTH, 0.0f);
  EXPECT_EQ(Send(ai, SGM_BUG_IS_DEAD), 1);
  vnBug_UpdateAI(ai, ai->unit->dwPlayer, Task(ai));
  EXPECT_EQ(ai->mode, VNBUG_MODE_DYING) << "the death check starts every step";
}

TEST_F(BugAiTest, StepRoutinesActOnlyWhileTheirGoalRuns) {
  VNBUG_AI* ai = Bug();
  ASSERT_NE(ai, nullptr);
  // Goal type 7 is not this routine's goal, so the step is left alone.
  ai->currentGoalType = 7;
  ai->step = 1;
  vnBug_StepCycle3(ai);
  EXPECT_EQ(ai->step, 1) << "not its goal";
  ai->currentGoalType = 33;
  // With goal type 33 running, the step cycles 1, 2, 3 and back to 1.
  for (const int32_t next : {2, 3, 1, 2}) {
    vnBug_StepCycle3(ai);
    EXPECT_EQ(ai->step, next);
  }
  // The retreat's last step gives up the target and the retreat goal.
  VNUNIT* soldier = world.Create(VN_UNIT_TYPE_TERRAN_ZR_0, world.Human(), {10, 10, 0});
  ASSERT_NE(soldier, nullptr);
  vnBug_SetTarget(ai, soldier->dwId);
  const VNBUG_GOALTRIGGER retreat{{}, 5, 8, 0.0f, 3, 0, 0};
  ASSERT_NE(vnBug_AddGoal(ai, &retreat, vnBug_GoalDataSize), nullptr);
  const int32_t goals = GoalCount(ai);
  ai->currentGoalType = 8;
  // Step 5 is the retreat's last step. Running it puts the step back to 1, drops the target and
  // removes the retreat goal added just above.
  ai->step = 5;
  vnBug_StepRetreat(ai);
  EXPECT_EQ(ai->step, 1);
  EXPECT_EQ(vnBug_GetTarget(ai), 0u);
  EXPECT_EQ(GoalCount(ai), goals - 1);
}

TEST_F(BugAiTest, ALeapGoesForTheNearestEnemyOnlyWhenItCanReachIt) {
  ASSERT_TRUE(world.RunAsMission()) << "a leap falls under the mission's gravity";
  // 10 away the launch line rises 10 x tan(0.15), about 1.5.
  const std::pair<float, bool> heightLeaps[] = {{0.0f, true}, {1.0f, true}, {1.6f, false},
                                                {5.0f, false}};
  for (const auto& [height, leaps] : heightLeaps) {
    VNBUG_AI* ai = Bug();
    VNUNIT* soldier = world.Create(VN_UNIT_TYPE_TERRAN_ZR_0, world.Human(), {60, 50, height});
    ASSERT_TRUE(ai && soldier);
    world.Place(ai->unit, {50, 50, 0});
    world.Place(soldier, {60, 50, height});
    // One frame is run so that the bug's sighting picks up the soldier before the leap looks for
    // an enemy.
    world.RunFrames(1);
    ASSERT_GT(ai->unit->nSighted, 0) << "the bug sees the soldier";
    vnBug_BeginLeap(ai);
    EXPECT_EQ((ai->flags & VNBUG_F_AIRBORNE) != 0, leaps) << height;
    if (leaps) {
      EXPECT_GT(ai->velocity.x, 0.0f);
      EXPECT_EQ(ai->velocity.y, 0.0f);
      // The velocity rises at the launch angle of 0.15 radians, straight along +x toward the
      // soldier.
      EXPECT_NEAR(ai->velocity.z / ai->velocity.x, std::tan(0.15f), 1e-4f);
      EXPECT_TRUE(ai->flags & VNBUG_F_SCRIPTED);
      // Aborting the leap clears both the airborne and scripted bits, the same state the refused
      // leaps are left in.
      vnBug_AbortLeap(ai);
    } else {
      EXPECT_EQ(ai->velocity.x, 0.0f);
    }
    EXPECT_FALSE(ai->flags & (VNBUG_F_AIRBORNE | VNBUG_F_SCRIPTED));
    world.Destroy(soldier);
    world.Destroy(ai->unit);
  }
}

TEST(BugLeap, NoLeapReachesATargetAtOrAboveTheLaunchLine) {
  const float tan015 = std::tan(0.15f);
  struct Case {
    float d;
    float h;
    bool leaps;
  };
  const Case cases[] = {
      {10.0f, 0.0f, true},
      {10.0f, -5.0f, true},
      {10.0f, 10.0f * tan015 * 0.5f, true},
      {10.0f, 10.0f * tan015, false},  // the root of 0 would be infinite
      {10.0f, 5.0f, false},            // the root of a negative number
      {0.0f, 0.0f, false},
  };
  for (const Case& c : cases) {
    const float speed = vnBug_LeapSpeed(c.d, c.h, 9.8f);
    EXPECT_EQ(speed > 0.0f, c.leaps) << c.d << " " << c.h;
    EXPECT_TRUE(std::isfinite(speed)) << c.d << " " << c.h;
  }
  // For h = 0 and d = 10 the speed squared is 9.8 × 100 over 2·cos(0.15)·10·tan(0.15).
  const float expected = std::sqrt(9.8f * 100.0f / (2.0f * std::cos(0.15f) * 10.0f * tan015));
  EXPECT_FLOAT_EQ(vnBug_LeapSpeed(10.0f, 0.0f, 9.8f), expected);
}

// Bugs placed with "group = 4" leave their group as they go: one killed in the mission, the
// rest when the mission ends, after the manager has taken its groups down.
TEST_F(BugAiTest, GroupedBugsLeaveTheirGroupWhenKilledAndEndWithTheMission) {
  // Every bug is created with the same command block, so all three land in one group.
  const VNPLACE_COMMANDBLOCK block{"guards", "group = 4\n"};
  VNUNIT* bugs[3] = {};
  for (int32_t i = 0; i < 3; ++i) {
    bugs[i] = world.Create(VN_UNIT_TYPE_BUG_WARRIOR, world.Computer(), {50.0f + 2.0f * i, 50, 0},
                           nullptr, nullptr, &block);
    ASSERT_NE(bugs[i], nullptr);
  }
  const VNBUG_AI* first = &SGE_TaskData<TestBug>(bugs[0]->pController)->ai;
  ASSERT_NE(first->group, nullptr);
  const VNUNIT_GROUP* group = first->group;
  ASSERT_EQ(group->nCount, 3);
  // Destroying the middle member shrinks the group and moves bugs[2] down into slot 1.
  world.Destroy(bugs[1]);
  ASSERT_EQ(group->nCount, 2);
  EXPECT_EQ(group->apMembers[0], bugs[0]);
  EXPECT_EQ(group->apMembers[1], bugs[2]);
  // Stopping the world ends the mission and takes the unit manager down, so no manager is left.
  world.Stop();
  EXPECT_EQ(vnUNITMAN_Get(), nullptr);
}

}  // namespace
}  // namespace bugaitest
