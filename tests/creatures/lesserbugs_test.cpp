// The chameleon, chariot, blister bomber, consort and larval classes over the real unit manager
// in the demo mission: their models and tables, the chameleon's fading, the bomber's burst, the
// consort's weapon and the size classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <set>

#include "creatures/bugclass.h"
#include "platform/random.h"
#include "tests/creatures/lesserbug_fixture.h"
#include "tools/models/bugbodies.h"
#include "world/combat/combat.h"
#include "world/shadow/shadow.h"

namespace VN_UNITY_ID {

namespace {

struct ClassCase {
  int32_t type;
  int32_t slot;
  const char* const* names;
  int32_t count;
  size_t animsAt;  // where the class record keeps its animation indices
};
const ClassCase kClasses[] = {
    {VN_UNIT_TYPE_BUG_CHAMELEON, VNCHAMELEON_GOAL_TABLE, VNCHAMELEON_ANIM_NAMES, VNCHAMELEON_ANIMS,
     offsetof(VNCHAMELEON, anims)},
    {VN_UNIT_TYPE_BUG_CHARIOT, VNCHARIOT_GOAL_TABLE, VNCHARIOT_ANIM_NAMES, VNCHARIOT_ANIMS,
     offsetof(VNCHARIOT, anims)},
    {VN_UNIT_TYPE_BUG_BLISTERBOMBER, VNBLISTER_GOAL_TABLE, VNBLISTER_ANIM_NAMES, VNBLISTER_ANIMS,
     offsetof(VNBLISTER, anims)},
    {VN_UNIT_TYPE_BUG_CONSORT, VNCONSORT_GOAL_TABLE, VNCONSORT_ANIM_NAMES, VNCONSORT_ANIMS,
     offsetof(VNCONSORT, anims)},
    {VN_UNIT_TYPE_BUG_LARVAL, VNLARVAL_GOAL_TABLE, VNLARVAL_ANIM_NAMES, VNLARVAL_ANIMS,
     offsetof(VNLARVAL, anims)},
};

int32_t ListLength(const SGE_DLLNODE* list) {
  int32_t n = 0;
  for (const SGE_DLLNODE* l = list->pNext; l != list; l = l->pNext) ++n;
  return n;
}

// Every class makes its demo model, finds each of its animations there, reads its own goal
// table and starts with no animation running.
TEST_F(LesserBugTest, EachClassMakesItsModelWithEveryAnimationAndReadsItsTable) {
  for (const ClassCase& c : kClasses) {
    VNUNIT* unit = nullptr;
    auto* ai = Make<VNBUG_AI>(c.type, &unit);
    ASSERT_NE(ai, nullptr) << c.type;
    ASSERT_NE(ai->sceneObject, nullptr) << c.type;
    std::set<int32_t> seen;
    const auto* anims = reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(ai) + c.animsAt);
    for (int32_t i = 0; i < c.count; ++i) {
      EXPECT_EQ(anims[i], SPW_FindAnimationByName(ai->sceneObject, c.names[i])) << c.names[i];
      seen.insert(anims[i]);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.count)) << "type " << c.type;
    const VNBUG_GOALTABLE& table = w.state()->aClassGoals[c.slot];
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(ai->triggerList[k], &table.aLists[k]) << c.type;
    EXPECT_EQ(ai->aiState, VNBUG_AISTATE_FIRST);
    EXPECT_NE(ai->shadow, nullptr) << c.type;
  }
}

// The tables are built at start, each row at the front of its list: list 1 of the chameleon's
// slot begins with its last row.
TEST_F(LesserBugTest, TheManagersStartBuildsEachClasssTableWithItsRowsInReverse) {
  const struct {
    int32_t slot;
    int32_t lengths[3];
    int32_t lastTrigger, lastGoal, lastPriority;
  } cases[] = {{VNCHAMELEON_GOAL_TABLE, {5, 7, 4}, 27, 13, 6},
               {VNCHARIOT_GOAL_TABLE, {5, 6, 2}, 6, 38, 10},
               {VNBLISTER_GOAL_TABLE, {5, 10, 5}, 9, 25, 9},
               {VNCONSORT_GOAL_TABLE, {5, 8, 6}, 9, 25, 9},
               {VNLARVAL_GOAL_TABLE, {5, 8, 5}, 8, 6, 8}};
  for (const auto& c : cases) {
    const VNBUG_GOALTABLE& table = w.state()->aClassGoals[c.slot];
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(ListLength(&table.aLists[k]), c.lengths[k]) << "slot " << c.slot;
    const auto* first = SGE_ListFirstRecord<VNBUG_GOALTRIGGER>(&table.aLists[1]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->triggerType, c.lastTrigger) << "slot " << c.slot;
    EXPECT_EQ(first->goalType, c.lastGoal) << "slot " << c.slot;
    EXPECT_EQ(first->priority, c.lastPriority) << "slot " << c.slot;
    // List 0 ends with its first row: go home.
    const auto* home = SGE_ListLastRecord<VNBUG_GOALTRIGGER>(&table.aLists[0]);
    EXPECT_EQ(home->triggerType, VNBUG_TRIGGER_GO_HOME);
    EXPECT_EQ(home->priority, 0);
  }
}

// The creation record's AI-state word picks the list: 1 or 2, anything else 1.
TEST_F(LesserBugTest, TheCreationRecordsAIStateWordPicksTheFirstOrSecondList) {
  for (const auto& [word, state] : {std::pair{0, 1}, {1, 1}, {2, 2}, {3, 1}, {-2, 1}}) {
    VNUNIT_CREATE create{};
    create.nType = VN_UNIT_TYPE_BUG_CONSORT;
    create.dwPlayer = w.Computer();
    create.vPos = {110.0f, 112.0f, 0.0f};
    create.nBinding = 1;
    create.vDir = {0.0f, 1.0f, 0.0f};
    create.nReserved = word;
    auto* unit = SGE_Ask<VNUNIT>(w.manager(), SGM_UNITMAN_CREATE_UNIT, SGE_PtrParam(&create), 0);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(SGE_TaskData<VNBUG_AI>(unit->pController)->aiState, state) << "word " << word;
  }
}

// Every class splits counts at 5 and 9 but the larval bug, at 3 and 6.
TEST_F(LesserBugTest, TheLarvalBugCountsFourAsMediumWhereTheOthersCountItSmall) {
  const struct {
    int32_t type, count, size;
  } cases[] = {{VN_UNIT_TYPE_BUG_LARVAL, 3, 0},     {VN_UNIT_TYPE_BUG_LARVAL, 4, 1},
               {VN_UNIT_TYPE_BUG_LARVAL, 6, 1},     {VN_UNIT_TYPE_BUG_LARVAL, 7, 2},
               {VN_UNIT_TYPE_BUG_CONSORT, 4, 0},    {VN_UNIT_TYPE_BUG_CHAMELEON, 5, 0},
               {VN_UNIT_TYPE_BUG_CHARIOT, 9, 1},    {VN_UNIT_TYPE_BUG_BLISTERBOMBER, 10, 2}};
  for (const auto& c : cases) {
    VNUNIT* unit = nullptr;
    ASSERT_NE(Make<VNBUG_AI>(c.type, &unit), nullptr);
    int32_t n = c.count;
    EXPECT_EQ(Send(unit, SGM_BUG_SIZE_CLASS, SGE_PtrParam(&n)), c.size) << c.type << " of " << c.count;
  }
}

// Standing in `normal` the chameleon fades from full sight to none in 10 s: hidden, without its
// shadow, unseen by enemies and no threat; a hit brings it back to half sight.
TEST_F(LesserBugTest, AChameleonFadesOutInTenSecondsAndAHitShowsItAtHalf) {
  VNUNIT* unit = nullptr;
  VNCHAMELEON* c = Make<VNCHAMELEON>(VN_UNIT_TYPE_BUG_CHAMELEON, &unit);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->visibility, VNCHAMELEON_VISIBLE);
  Steps(unit, 199);  // 9.95 s
  EXPECT_NEAR(c->visibility, 0.5f, 0.01f);
  EXPECT_TRUE(unit->dwFlags & VNUNIT_F_OBSERVABLE);
  EXPECT_NE(c->ai.shadow, nullptr);
  EXPECT_FALSE(c->ai.sceneObject->fFlags & SPW_DOBJ_HIDDEN);
  Steps(unit, 2);
  EXPECT_EQ(c->visibility, 0.0f);
  EXPECT_FALSE(unit->dwFlags & VNUNIT_F_OBSERVABLE);
  EXPECT_EQ(c->ai.shadow, nullptr);
  EXPECT_TRUE(c->ai.sceneObject->fFlags & SPW_DOBJ_HIDDEN);
  EXPECT_EQ(c->ai.threatScale, 0.0f);
  const float amount = 5.0f;
  Send(unit, SGM_BUG_HIT, static_cast<SGE_PARAM>(std::bit_cast<uint32_t>(amount)));
  Steps(unit, 40);  // 2 s: up at 40 a second, held at 50
  EXPECT_EQ(c->visibility, VNCHAMELEON_HIT_VISIBLE);
  EXPECT_TRUE(unit->dwFlags & VNUNIT_F_OBSERVABLE);
  EXPECT_NE(c->ai.shadow, nullptr);
  EXPECT_FALSE(c->ai.sceneObject->fFlags & SPW_DOBJ_HIDDEN);
  EXPECT_NEAR(c->ai.sceneObject->colourA.a, 0.5f * 255.0f, 0.5f);
}

// In any mode but `normal` a chameleon shows itself at 40 a second up to full sight.
TEST_F(LesserBugTest, AChameleonOutOfNormalModeShowsItselfAgain) {
  VNUNIT* unit = nullptr;
  VNCHAMELEON* c = Make<VNCHAMELEON>(VN_UNIT_TYPE_BUG_CHAMELEON, &unit);
  Steps(unit, 201);
  ASSERT_EQ(c->visibility, 0.0f);
  SetMode(unit, VNBUG_MODE_AGGRESSIVE);
  Steps(unit, 25);
  EXPECT_NEAR(c->visibility, 50.0f, 0.01f);
  EXPECT_NEAR(c->ai.threatScale, 0.5f, 0.001f);
  Steps(unit, 30);
  EXPECT_EQ(c->visibility, VNCHAMELEON_VISIBLE);
}

// A chameleon that dies in full sight stays dead to the enemy: unseen and without a shadow.
TEST_F(LesserBugTest, ADyingChameleonIsNotShownToTheEnemyAgain) {
  VNUNIT* unit = nullptr;
  VNCHAMELEON* c = Make<VNCHAMELEON>(VN_UNIT_TYPE_BUG_CHAMELEON, &unit);
  ASSERT_NE(c, nullptr);
  SetMode(unit, VNBUG_MODE_DYING);
  Steps(unit, 3);
  EXPECT_EQ(c->animState, VNCHAMELEON_DEATH1);
  EXPECT_EQ(c->visibility, VNCHAMELEON_VISIBLE);
  EXPECT_FALSE(unit->dwFlags & VNUNIT_F_OBSERVABLE);
  EXPECT_EQ(c->ai.shadow, nullptr);
}

// A dying bomber plays "death1", "death2" or, three times in five, "attack2" by a random number
// mod 5; the end of "attack2" leaves a bug explosion where it stood and removes the bomber.
TEST_F(LesserBugTest, ABlisterBombersAttack2DeathExplodesIntoABugExplosionUnit) {
  const int32_t deaths[5] = {VNBLISTER_DEATH1, VNBLISTER_DEATH2, VNBLISTER_ATTACK2,
                             VNBLISTER_ATTACK2, VNBLISTER_ATTACK2};
  int32_t bursts = 0;
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    VNUNIT* unit = nullptr;
    VNBLISTER* b = Make<VNBLISTER>(VN_UNIT_TYPE_BUG_BLISTERBOMBER, &unit);
    ASSERT_NE(b, nullptr);
    PLAT_SRand(seed);
    const int32_t expected = deaths[PLAT_Rand() % 5];
    PLAT_SRand(seed);
    SetMode(unit, VNBUG_MODE_DYING);
    Steps(unit, 2);
    EXPECT_EQ(b->animState, expected) << "seed " << seed;
    if (expected != VNBLISTER_ATTACK2) continue;
    ++bursts;
    const uint32_t id = unit->dwId;
    const SPW_VECTOR at = unit->vPos;
    Animate(b->ai.sceneObject, VNMODELS_BUG_TICKS / SPW_TICKS_PER_FRAME + 1.0f);
    w.RunFrames(1);
    EXPECT_EQ(vnUNITMAN_GetUnit(id), nullptr) << "seed " << seed;
    VNUNIT* blast = nullptr;
    for (int32_t i = 0; i < w.state()->nUnits; ++i) {
      VNUNIT& u = w.state()->pUnitPool[i];
      if (u.nType == VN_UNIT_TYPE_WEAPON_BUGEXPLODE) blast = &u;
    }
    ASSERT_NE(blast, nullptr) << "seed " << seed;
    EXPECT_EQ(blast->vPos.x, at.x);
    EXPECT_EQ(blast->vPos.y, at.y);
    w.Destroy(blast);
  }
  EXPECT_GT(bursts, 0);
  EXPECT_LT(bursts, 8);
}

// A bomber next to its target turns about (hit and run) and, 49 frames into the turn, sprays:
// every frame its gas weapon fires from the node "w" along the node's forward axis.
TEST_F(LesserBugTest, ABlisterBomberTurnsAboutAndSpraysFromItsWeaponNode) {
  VNUNIT* unit = nullptr;
  VNBLISTER* b = Make<VNBLISTER>(VN_UNIT_TYPE_BUG_BLISTERBOMBER, &unit);
  ASSERT_NE(b, nullptr);
  VNUNIT* soldier = Soldier({110.5f, 112.0f, 0.0f});
  w.Place(soldier, soldier->vPos);
  Send(unit, SGM_BUG_SET_TARGET, soldier->dwId);
  bool turned = false;
  for (int32_t i = 0; i < 200 && Count(SGM_WEAPON_FIRE_AT_POINT) < 2; ++i) {
    w.RunFrames(1);
    Animate(b->ai.sceneObject, 1.5f);
    turned = turned || b->animState == VNBLISTER_TURN;
  }
  EXPECT_TRUE(turned);
  ASSERT_GE(Count(SGM_WEAPON_FIRE_AT_POINT), 2) << "a spray each frame";
  EXPECT_EQ(b->spray, 1);
  // The last spray (the gas is also updated every frame).
  const WeaponMessage& shot = *std::find_if(weaponMessages.rbegin(), weaponMessages.rend(),
                                            [](const WeaponMessage& m) { return m.msg == SGM_WEAPON_FIRE_AT_POINT; });
  EXPECT_EQ(shot.weaponType, VN_UNIT_TYPE_WEAPON_BUGFART);
  SPW_MATRIX m{};
  float scale = 1.0f;
  ASSERT_TRUE(SPW_GetNamedNodeTransform(b->ai.sceneObject, VNBLISTER_SPRAY_NODE, &m, &scale));
  EXPECT_NEAR(shot.from.x, m.m[3][0], 0.5f);
  EXPECT_NEAR(shot.from.y, m.m[3][1], 0.5f);
  EXPECT_NEAR(shot.direction.x * shot.direction.x + shot.direction.y * shot.direction.y +
                  shot.direction.z * shot.direction.z, 1.0f, 0.001f);
}

// Outside an attack the consort tells its weapon to stop on every step; entering one starts it
// once, and while it runs every frame strikes at the target with the parameter 1.
TEST_F(LesserBugTest, TheConsortSends7188EveryStepOutsideAnAttackAnd7187OnceInIt) {
  VNUNIT* unit = nullptr;
  VNCONSORT* c = Make<VNCONSORT>(VN_UNIT_TYPE_BUG_CONSORT, &unit);
  ASSERT_NE(c, nullptr);
  Steps(unit, 3);
  EXPECT_EQ(Count(SGM_WEAPON_STREAM_STOP), 3);
  EXPECT_EQ(Count(SGM_WEAPON_STREAM_START), 0);
  ASSERT_FALSE(weaponMessages.empty());
  EXPECT_EQ(weaponMessages[0].weaponType, VN_UNIT_TYPE_WEAPON_BUGSPARK);
  VNUNIT* soldier = Soldier();
  vnBug_SetTarget(&c->ai, soldier->dwId);
  weaponMessages.clear();
  SetMode(unit, VNBUG_MODE_ATTACKING);
  Steps(unit, 3);
  EXPECT_EQ(Count(SGM_WEAPON_STREAM_START), 1);
  EXPECT_EQ(Count(SGM_WEAPON_STREAM_STOP), 0);
  EXPECT_EQ(c->attacking, 1);
  const int32_t aggression = c->ai.aggression;
  Send(unit, SGM_UNIT_UPDATE);
  ASSERT_EQ(Count(SGM_WEAPON_FIRE), 1);
  EXPECT_EQ(weaponMessages.back().p1, SGE_PtrParam(soldier));
  EXPECT_EQ(weaponMessages.back().p2, 1);
  EXPECT_EQ(c->ai.aggression, aggression + 5);
  SetMode(unit, VNBUG_MODE_NORMAL);
  Steps(unit, 2);
  EXPECT_EQ(Count(SGM_WEAPON_STREAM_STOP), 2);
  EXPECT_EQ(c->attacking, 0);
}

TEST_F(LesserBugTest, TheConsortKeepsAWordForWhoeverAsks) {
  VNUNIT* unit = nullptr;
  ASSERT_NE(Make<VNCONSORT>(VN_UNIT_TYPE_BUG_CONSORT, &unit), nullptr);
  EXPECT_EQ(Send(unit, SGM_CONSORT_GET_WORD), -1);
  Send(unit, SGM_CONSORT_KEEP_WORD, 42);
  EXPECT_EQ(Send(unit, SGM_CONSORT_GET_WORD), 42);
}

// The larval bug's blow lands 16 frames into "attack": its spit fires at the target once.
TEST_F(LesserBugTest, ALarvalBugsAttackStrikesSixteenFramesIn) {
  VNUNIT* unit = nullptr;
  VNLARVAL* l = Make<VNLARVAL>(VN_UNIT_TYPE_BUG_LARVAL, &unit);
  ASSERT_NE(l, nullptr);
  VNUNIT* soldier = Soldier();
  vnBug_SetTarget(&l->ai, soldier->dwId);
  SetMode(unit, VNBUG_MODE_ATTACKING);
  Steps(unit, 1);
  ASSERT_EQ(l->animState, VNLARVAL_ATTACK);
  Animate(l->ai.sceneObject, VNLARVAL_BLOW_FRAME - 1.5f);
  EXPECT_EQ(Count(SGM_WEAPON_FIRE), 0);
  Animate(l->ai.sceneObject, 3.0f);
  ASSERT_EQ(Count(SGM_WEAPON_FIRE), 1);
  EXPECT_EQ(weaponMessages.back().weaponType, VN_UNIT_TYPE_WEAPON_LARVALSPIT_0);
  EXPECT_EQ(weaponMessages.back().p1, SGE_PtrParam(soldier));
}

// A strike without a target fires nothing; at the target the chameleon's and chariot's claws
// fire and the aggression grows by 5.
TEST_F(LesserBugTest, AStrikeFiresTheFirstWeaponAtTheTargetOnlyWhenThereIsOne) {
  VNUNIT* soldier = Soldier();
  for (int32_t type : {VN_UNIT_TYPE_BUG_CHAMELEON, VN_UNIT_TYPE_BUG_CHARIOT}) {
    weaponMessages.clear();
    VNUNIT* unit = nullptr;
    auto* ai = Make<VNBUG_AI>(type, &unit);
    Send(unit, SGM_BUG_STRIKE);
    EXPECT_EQ(Count(SGM_WEAPON_FIRE), 0) << type;
    vnBug_SetTarget(ai, soldier->dwId);
    const int32_t aggression = ai->aggression;
    Send(unit, SGM_BUG_STRIKE);
    ASSERT_EQ(Count(SGM_WEAPON_FIRE), 1) << type;
    EXPECT_EQ(weaponMessages.back().p1, SGE_PtrParam(soldier));
    EXPECT_EQ(ai->aggression, aggression + 5) << type;
  }
}

}  // namespace

// A hard hit wounds a bug and holds it in its wound. Whether the wound plays out or a call cuts
// it short, the bug's next call ends with the bug back under its AI, not held by the old wound
// for good.
TEST_F(LesserBugTest, AfterItsWoundABugsNextCallHandsItBackToItsAI) {
  const float whole = VNMODELS_BUG_TICKS / SPW_TICKS_PER_FRAME + 1.0f;
  for (int32_t type : {VN_UNIT_TYPE_BUG_CONSORT, VN_UNIT_TYPE_BUG_BLISTERBOMBER})
    for (bool cutShort : {false, true}) {
      VNUNIT* unit = nullptr;
      VNBUG_AI* ai = Make<VNBUG_AI>(type, &unit);
      ASSERT_NE(ai, nullptr);
      w.RunFrames(100);  // past the pause between wounds
      VNDAMAGE hit{};
      hit.fHealth = -20.0f;
      Send(unit, SGM_BUG_DAMAGED, 0, SGE_PtrParam(&hit));
      ASSERT_EQ(ai->mode, VNBUG_MODE_BEING_WOUNDED) << type;
      EXPECT_NE(ai->flags & VNBUG_F_HELD, 0u) << type;
      Steps(unit, 1);
      if (!cutShort) {
        Animate(ai->sceneObject, whole);
        EXPECT_EQ(ai->flags & (VNBUG_F_HELD | VNBUG_F_SCRIPTED), 0u) << type << ": the wound still holds it";
      }
      SetMode(unit, VNBUG_MODE_COMMUNICATING);
      Steps(unit, 1);
      EXPECT_NE(ai->flags & VNBUG_F_SCRIPTED, 0u) << type;
      Animate(ai->sceneObject, whole);
      EXPECT_EQ(ai->flags & VNBUG_F_SCRIPTED, 0u)
          << type << (cutShort ? " cut short" : "") << ": the call keeps it from its AI";
    }
}

}  // namespace VN_UNITY_ID
