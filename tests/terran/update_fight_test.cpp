// A soldier's choice of target over the real unit manager's sighting: the nearest enemy it
// sees and may shoot, friends and the dying passed over however near, the current target kept
// while the retarget time runs.
#include <gtest/gtest.h>

#include "terran/behave.h"
#include "terran/update.h"
#include "tests/terran/footclass_fixture.h"
#include "world/weapon/weapon.h"

namespace {

class TargetChoice : public footclass::FootClassTest {
 protected:
  void SetUp() override {
    FootClassTest::SetUp();
    if (HasFatalFailure()) return;
    // The fixture's soldier with eyes that reach: the psychic, a soldier class of its own.
    me = Make(VN_UNIT_TYPE_TERRAN_PSYCHIC, {10.0f, 10.0f, 0.0f});
    friendly = Make(VN_UNIT_TYPE_TERRAN_ZR_0, {11.0f, 10.0f, 0.0f});
    dying = Make(VN_UNIT_TYPE_TERRAN_ZR_0, {12.0f, 10.0f, 0.0f}, w.Computer());
    nearest = Make(VN_UNIT_TYPE_TERRAN_ZR_0, {10.0f, 15.0f, 0.0f}, w.Computer());
    farther = Make(VN_UNIT_TYPE_TERRAN_ZR_0, {18.0f, 10.0f, 0.0f}, w.Computer());
    for (VNUNIT* u : {me, friendly, dying, nearest, farther}) ASSERT_NE(u, nullptr);
    for (VNUNIT* u : {me, friendly, dying, nearest, farther}) w.Place(u, u->vPos);
    Hit(dying, -500.0f);
    w.RunFrames(1);
    ASSERT_GE(me->nSighted, 4) << "the soldier sees the four";
  }

  VNUNIT *me = nullptr, *friendly = nullptr, *dying = nullptr, *nearest = nullptr, *farther = nullptr;
};

TEST_F(TargetChoice, TheNearestEnemyThatMayBeShotIsChosenAndKeptWhileTheRetargetTimeRuns) {
  const struct {
    const char* name;
    VNUNIT* current;  // the target before the choice
    float retarget;   // seconds left before the soldier looks for a nearer one
    VNUNIT* chosen;
    bool keepsHit;  // the current target passes, so its hit mark stays
  } cases[] = {
      {"no target", nullptr, -1.0f, nearest, false},
      {"a farther target, time to look again", farther, 0.0f, nearest, true},
      {"a farther target kept", farther, 0.3f, farther, true},
      {"a dying target is dropped", dying, 0.3f, nearest, false},
      {"a friend is never kept", friendly, 0.3f, nearest, false},
  };
  VNTERUNIT* s = Soldier(me);
  for (const auto& c : cases) {
    s->targetId = c.current ? static_cast<int32_t>(c.current->dwId) : 0;
    s->retargetTimer = c.retarget;
    s->wasHit = 1;
    float distance2 = -1.0f;
    int32_t inRange = -1;
    EXPECT_EQ(vnTERUNIT_ChooseTarget(s, &distance2, &inRange), c.chosen) << c.name;
    EXPECT_EQ(s->targetId, static_cast<int32_t>(c.chosen->dwId)) << c.name;
    EXPECT_FLOAT_EQ(distance2, SPW_VecDistSq(&me->vPos, &c.chosen->vPos)) << c.name;
    EXPECT_EQ(s->wasHit, c.keepsHit ? 1 : 0) << c.name;
  }
}

// The kept target is looked for first where the last sighting list held it: the list is made
// anew every frame, and after the sightings of one soldier come the next one's.
TEST_F(TargetChoice, AKeptTargetIsKeptOnlyWhileTheNewestListHoldsIt) {
  VNTERUNIT* s = Soldier(me);
  const auto choose = [s] {
    s->retargetTimer = 0.3f;
    float distance2 = -1.0f;
    int32_t inRange = -1;
    return vnTERUNIT_ChooseTarget(s, &distance2, &inRange);
  };
  constexpr SPW_VECTOR kThere{18.0f, 10.0f, 0.0f};
  const struct {
    const char* name;
    SPW_VECTOR at;    // where the farther enemy stands for the frame
    bool suppressed;  // enemies are left out of the sighting: only the friend is listed
    VNUNIT* chosen;
  } frames[] = {
      {"seen", kThere, false, farther},
      {"out of sight", {10.0f, 45.0f, 0.0f}, false, nearest},
      {"seen again elsewhere", {10.0f, 4.0f, 0.0f}, false, farther},
      {"in reach but unlisted", kThere, true, nullptr},
      {"seen where it was", kThere, false, farther},
  };
  for (const auto& f : frames) {
    w.Place(farther, f.at);
    const int32_t kept = vnUNITMAN_SetSightingSuppressed(f.suppressed ? 1 : 0);
    w.RunFrames(1);
    vnUNITMAN_SetSightingSuppressed(kept);
    s->targetId = static_cast<int32_t>(farther->dwId);
    EXPECT_EQ(choose(), f.chosen) << f.name;
  }
}

// What the attack that follows takes instead of asking the target again: the chosen target, the
// aim cache's hit point, the aim point the target gives and the weapon type it was found a valid
// target for; nothing without a target.
TEST_F(TargetChoice, TheRangeTestHandsOnTheChosenTargetsOwnAimPoint) {
  VNTERUNIT* s = Soldier(me);
  // A record left from elsewhere, which the choice must not pass on.
  const auto choose = [s, this](VNTERUNIT_AIMED* aimed) {
    float distance2 = -1.0f;
    int32_t inRange = -1;
    aimed->unit = friendly;
    return vnTERUNIT_ChooseTarget(s, &distance2, &inRange, aimed);
  };
  for (VNUNIT* current : {farther, nearest}) {
    s->targetId = static_cast<int32_t>(current->dwId);
    s->retargetTimer = 0.3f;
    VNTERUNIT_AIMED aimed;
    ASSERT_EQ(choose(&aimed), current);
    EXPECT_EQ(aimed.unit, current);
    EXPECT_EQ(aimed.node, s->aimCache.nodes[0]);
    const VNUNIT* weapon = vnTERUNIT_CurrentItem(me);
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(aimed.checked, 1);
    EXPECT_EQ(aimed.weaponType, weapon->nType);
    SPW_VECTOR asked = current->vPos, dir{};
    int32_t node = s->aimCache.nodes[0];
    vnWEAPON_GetLocator(current, &node, &asked, &dir);
    EXPECT_EQ(aimed.at.x, asked.x);
    EXPECT_EQ(aimed.at.y, asked.y);
    EXPECT_EQ(aimed.at.z, asked.z);
  }
  for (VNUNIT* enemy : {nearest, farther}) Hit(enemy, -500.0f);
  VNTERUNIT_AIMED aimed;
  EXPECT_EQ(choose(&aimed), nullptr);
  EXPECT_EQ(aimed.unit, nullptr);
}

TEST_F(TargetChoice, WithNoEnemyToShootThereIsNoTarget) {
  for (VNUNIT* enemy : {nearest, farther}) Hit(enemy, -500.0f);
  VNTERUNIT* s = Soldier(me);
  s->targetId = static_cast<int32_t>(farther->dwId);
  float distance2 = -1.0f;
  int32_t inRange = -1;
  EXPECT_EQ(vnTERUNIT_ChooseTarget(s, &distance2, &inRange), nullptr);
  EXPECT_EQ(s->targetId, 0);
  EXPECT_EQ(s->retargetTimer, -1.0f);
  EXPECT_EQ(inRange, 0);
}

// A unit of the soldier's sight put out of play, even after the frame's sighting pass, hears
// that the soldier attacks; with none out of play nobody is told.
TEST_F(TargetChoice, TheSoldierTellsTheUnitsInSightThatAreOutOfPlay) {
  const struct {
    const char* name;
    VNUNIT* fallen;  // put out of play before the soldier tells
  } cases[] = {{"none out of play", nullptr}, {"one fell since the sighting", farther}};
  for (const auto& c : cases) {
    if (c.fallen) vnUNIT_SetFlags(c.fallen, VNUNIT_F_OUT_OF_PLAY, 0);
    w.ClearEvents();
    vnTERUNIT_TellNearbyUnits(me);
    const auto told = w.EventsOf(SGM_UNIT_ATTACKED_BY);
    ASSERT_EQ(told.size(), c.fallen ? 1u : 0u) << c.name;
    if (!c.fallen) continue;
    EXPECT_EQ(told[0].unitId, c.fallen->dwId) << c.name;
    EXPECT_EQ(told[0].p1, static_cast<SGE_PARAM>(me->dwId)) << c.name;
  }
}

}  // namespace
