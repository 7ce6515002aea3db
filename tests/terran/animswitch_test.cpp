// The state switch: body-half states become animations on a real model at a fixed frame time.
#include <gtest/gtest.h>

#include <cmath>

#include "terran/anim_internal.h"
#include "terran/terunit.h"
#include "tests/terran/soldier_fixture.h"
#include "world/mover/mover.h"

namespace vnterran {
namespace {

// Every slot of the first hold set but the relaxed look-around (so the fallback shows).
std::vector<std::string> AllButRelaxedLook() {
  std::vector<int32_t> slots;
  for (int32_t s = 0; s < VNTERUNIT_SET_SLOTS; ++s)
    if (s != VNTERUNIT_SLOT_RELAXEDLKARND) slots.push_back(s);
  // The first set is loaded without RELAXEDLKARND, so asking for that slot shows what
  // vnTERUNIT_Anim returns for a missing one.
  return FirstSet(slots);
}

class AnimSwitchTest : public SoldierTest {
 protected:
  void SetUp() override { Start(AllButRelaxedLook()); }
  // One pass of the state switch on the record's own model.
  void Apply() { vnTERUNIT_ApplyAnimation(unit->pController, record->model, record); }
  // Standing still, past the moment after a shuffle when the torso follows the legs.
  void Settle() {
    unit->pMove->vPrevPos = unit->pMove->vPos;
    record->settleTimer = 1.0f;
  }
};

// One row: the input states and the inputs that steer the choice, then the slot each half must
// show, the locks and the states after the call.
struct SWITCHCASE {
  const char* name;
  int32_t lower, upper;
  int32_t hitSide;
  float sinceShot;
  uint32_t engagement;
  int32_t subState;
  int32_t expectLower, expectUpper;  // slots, -1: the animation stays as it was
  int32_t lowerLocked, upperLocked;
  int32_t lowerStateAfter, upperStateAfter;
};

TEST_F(AnimSwitchTest, StatesChooseTheirSlotsAndLocks) {
  // Matches the -1 of the expect fields: that half must still hold the animation the row started
  // with.
  const int32_t kStay = -1;
  const SWITCHCASE cases[] = {
      {"idle looks around and frees the torso", 1, 1, 0, 1.0f, 1, 1, 0, 0, 1, 1, 1, 1},
      {"idle in stealth looks about stealthily", 1, 1, 0, 1.0f, 0, 1, 23, 23, 1, 1, 1, 1},
      {"idle just after a shot holds fire1", 1, 1, 0, 0.1f, 1, 1, 4, kStay, 0, 0, 1, 1},
      {"hit from the front", 6, 6, 1, 1.0f, 1, 1, 6, 6, 1, 1, 6, 6},
      {"hit from behind", 6, 6, 0, 1.0f, 1, 1, 7, 7, 1, 1, 6, 6},
      {"knocked over backwards", 7, 7, 1, 1.0f, 1, 1, 8, 8, 1, 1, 7, 7},
      {"knocked over forwards", 7, 7, 0, 1.0f, 1, 1, 9, 9, 1, 1, 7, 7},
      {"unsuited death", 8, 8, 0, 1.0f, 1, 1, 10, 10, 1, 1, 8, 8},
      {"bounce launch", 10, 10, 0, 1.0f, 1, 1, 58, 58, 1, 1, 10, 10},
      {"bounce travel", 11, 11, 0, 1.0f, 1, 1, 59, 59, 1, 1, 11, 11},
      {"bounce land", 12, 12, 0, 1.0f, 1, 1, 64, 64, 1, 1, 12, 12},
      {"bounce damage", 13, 13, 0, 1.0f, 1, 1, 62, 62, 1, 1, 13, 13},
      {"bounce splat", 14, 14, 0, 1.0f, 1, 1, 63, 63, 1, 1, 14, 14},
      {"going possessed", 15, 15, 0, 1.0f, 1, 0, 38, 38, 1, 1, 15, 15},
      {"possessed", 15, 15, 0, 1.0f, 1, 1, 39, 39, 1, 1, 15, 15},
      {"out of possession", 15, 15, 0, 1.0f, 1, 2, 40, 40, 1, 1, 15, 15},
      {"celebrate", 17, 17, 0, 1.0f, 1, 1, 33, 33, 1, 1, 17, 17},
      {"heal", 19, 19, 0, 1.0f, 1, 1, 37, 37, 0, 0, 19, 19},
      {"salute", 23, 23, 0, 1.0f, 1, 1, 68, 68, 0, 0, 23, 23},
      {"turret holds once the phase passes", 24, 24, 0, 1.0f, 1, 0, kStay, 69, 0, 0, 24, 24},
      {"turret swings left", 24, 24, 0, 1.0f, 1, 1, 66, 69, 0, 0, 24, 24},
      {"reload", 1, 26, 0, 1.0f, 1, 1, 0, 28, 1, 1, 1, 26},
      {"change weapon", 1, 27, 0, 1.0f, 1, 1, 0, 18, 1, 1, 1, 27},
      {"firing over idle legs", 1, 28, 0, 1.0f, 1, 1, 4, 4, 0, 1, 1, 28},
      {"pullrope applies nothing", 25, 25, 0, 1.0f, 1, 1, kStay, kStay, 0, 0, 25, 25},
  };
  for (const SWITCHCASE& c : cases) {
    // Every row starts both halves on turrethold; no row expects turrethold as a result, so a half
    // still holding it after Apply was not touched.
    const int32_t before = AnimOf(VNTERUNIT_SLOT_SALUTE + 1);  // turrethold: never the start
    record->lowerAnim = record->upperAnim = before;
    record->lowerState = c.lower;
    record->upperState = c.upper;
    // Both halves start unlocked, so any lock seen afterwards was set by this Apply.
    record->lowerLocked = record->upperLocked = 0;
    record->hitSide = static_cast<int16_t>(c.hitSide);
    record->sinceShot = c.sinceShot;
    record->engagementMode = c.engagement;
    record->subState = c.subState;
    // phaseTimer is zeroed for every row, so the two turret rows differ only by subState (0 holds,
    // 1 swings left).
    record->phaseTimer = 0.0f;
    // No movement, so only the states, hitSide, sinceShot, engagement and subState choose.
    Settle();
    Apply();
    EXPECT_EQ(record->lowerAnim, c.expectLower < 0 ? before : AnimOf(c.expectLower)) << c.name;
    EXPECT_EQ(record->upperAnim, c.expectUpper < 0 ? before : AnimOf(c.expectUpper)) << c.name;
    EXPECT_EQ(record->lowerLocked, c.lowerLocked) << c.name;
    EXPECT_EQ(record->upperLocked, c.upperLocked) << c.name;
    EXPECT_EQ(record->lowerState, c.lowerStateAfter) << c.name;
    EXPECT_EQ(record->upperState, c.upperStateAfter) << c.name;
  }
}

TEST_F(AnimSwitchTest, ALockedHalfIsLeftAloneUnlessScripted) {
  record->lowerState = record->upperState = VN_TERUNIT_LOWER_CELEBRATE;
  record->lowerLocked = record->upperLocked = 1;
  record->lowerAnim = record->upperAnim = AnimOf(VNTERUNIT_SLOT_IDLE_BREATH);
  Settle();
  Apply();
  EXPECT_EQ(record->lowerAnim, AnimOf(VNTERUNIT_SLOT_IDLE_BREATH));
  EXPECT_EQ(record->upperAnim, AnimOf(VNTERUNIT_SLOT_IDLE_BREATH));
  // With scripted set the same locked halves are overridden and take the CELEBRATE slot of their
  // state.
  record->scripted = 1;
  Apply();
  EXPECT_EQ(record->lowerAnim, AnimOf(VNTERUNIT_SLOT_CELEBRATE));
  EXPECT_EQ(record->upperAnim, AnimOf(VNTERUNIT_SLOT_CELEBRATE));
}

TEST_F(AnimSwitchTest, TheFirePoseIsHeldAtSpeedZeroAndTheModelPlaysBothHalves) {
  record->upperState = VN_TERUNIT_UPPER_FIRING;
  Settle();
  Apply();
  const int32_t fire = AnimOf(VNTERUNIT_SLOT_FIRE1);
  // Speed 0 holds the fire pose on its frame instead of playing it through.
  EXPECT_EQ(record->model->pSlots[fire].fSpeed, 0.0f);
  // The first node of each bone selection shows the model really plays the chosen animation on
  // both halves, not just the record.
  EXPECT_EQ(record->lowerBones->ppNodes[0]->nPrimary, fire);
  EXPECT_EQ(record->upperBones->ppNodes[0]->nPrimary, fire);
}

TEST_F(AnimSwitchTest, ARunnerPlaysRunAtItsSpeedAndFallsBackToIdleOnceStopped) {
  record->lowerState = record->upperState = VN_TERUNIT_LOWER_RUNNING;
  VNMOVER_RECORD* move = unit->pMove;
  ASSERT_NE(move, nullptr);
  Settle();
  move->vPrevPos = {0.0f, 0.0f, 0.0f};
  // A 0.6 displacement in a 0.1 s frame is 6 m/s.
  move->vPos = {0.0f, 0.6f, 0.0f};  // 6 m/s at 0.1 s a frame
  Apply();
  const int32_t run = AnimOf(VNTERUNIT_SLOT_RUN);
  EXPECT_EQ(record->lowerAnim, run);
  EXPECT_EQ(record->upperAnim, run);
  // The run plays at the ground speed times 0.167: 6 m/s gives 1.002.
  EXPECT_FLOAT_EQ(record->model->pSlots[run].fSpeed, 6.0f * 0.167f);
  move->vPrevPos = move->vPos;  // stopped: one grace frame, then idle
  // The first still frame keeps the run, as one grace frame.
  Apply();
  EXPECT_EQ(record->lowerAnim, run);
  // The second still frame gives up the run for the idle look-around.
  Apply();
  EXPECT_EQ(record->lowerAnim, AnimOf(VNTERUNIT_SLOT_IDLE_LKAROUND));
}

TEST_F(AnimSwitchTest, AnIdleSoldierSlidSidewaysShuffles) {
  VNMOVER_RECORD* move = unit->pMove;
  // The heading is +y, so a slide along y goes straight on and one along x goes sideways.
  move->vHeading = {0.0f, 1.0f, 0.0f};
  struct SLIDE {
    SPW_VECTOR d;
    int32_t slot;
  };
  // Straight along the heading gives SHUFFLE; a mostly sideways slide of 0.1 in x gives SHUFFLEL
  // or SHUFFLER by the sign of the small 0.01 in y.
  const SLIDE slides[] = {{{0.0f, 0.1f, 0.0f}, VNTERUNIT_SLOT_SHUFFLE},
                          {{0.1f, 0.01f, 0.0f}, VNTERUNIT_SLOT_SHUFFLEL},
                          {{0.1f, -0.01f, 0.0f}, VNTERUNIT_SLOT_SHUFFLER}};
  for (const SLIDE& s : slides) {
    // No Settle here: each slide is a fresh frame of movement, and every shuffle must leave the
    // lower half unlocked.
    move->vPrevPos = {0.0f, 0.0f, 0.0f};
    move->vPos = s.d;
    Apply();
    EXPECT_EQ(record->lowerAnim, AnimOf(s.slot)) << s.slot;
    EXPECT_EQ(record->upperAnim, AnimOf(s.slot)) << s.slot;
    EXPECT_EQ(record->lowerLocked, 0);
  }
}

TEST_F(AnimSwitchTest, AMissingSlotFallsBackAndTheModelIsTurnedToTheHeading) {
  record->lowerState = record->upperState = VN_TERUNIT_LOWER_IDLE;
  record->animSet = 0;
  // The relaxed look-around was left out of the loaded set, so asking for it returns slot 0's
  // animation.
  EXPECT_EQ(vnTERUNIT_Anim(record, VNTERUNIT_SLOT_RELAXEDLKARND), AnimOf(0));
  unit->pMove->vHeading = {1.0f, 0.0f, 0.0f};
  Settle();
  Apply();
  // Facing +x: atan2(-1, 0) + pi = pi/2, half of it in the rotation about z.
  EXPECT_NEAR(record->model->t.qRot.z, std::sin(SPW_PI / 4), 1e-5f);
  EXPECT_NEAR(record->model->t.qRot.w, std::cos(SPW_PI / 4), 1e-5f);
  // The model is also moved to the unit's position, not only turned.
  EXPECT_FLOAT_EQ(record->model->t.vPos.x, unit->vPos.x);
}

// Placed again and again, the model takes each new facing's turn, also back to one it had, and
// the facing's height does not turn it.
TEST_F(AnimSwitchTest, TheModelPlacedAgainTakesEveryNewFacingsTurn) {
  // The facings repeat (+x three times, once after a turn away) and one has a height of 0.5, so a
  // turn back to an earlier facing and a raised facing are both covered.
  const SPW_VECTOR facings[] = {{1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f},
                                {0.6f, 0.8f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.5f},
                                {-0.6f, 0.8f, 0.0f}};
  for (const SPW_VECTOR& f : facings) {
    unit->pMove->vHeading = f;
    // The unit moves 1 each round, so every placement has a new position to copy as well.
    unit->vPos.x += 1.0f;
    vnTERUNIT_PlaceModel(record, record->model);
    // The turn is atan2(-x, y) + pi, and half of it goes into the rotation about z; for (0, -1)
    // that is pi + pi, half pi, so z is sin(pi) and w is -1.
    const float half = 0.5f * (std::atan2(-f.x, f.y) + SPW_PI);
    // Exact comparisons: the placed rotation must equal this same expression, which for the facing
    // with height 0.5 uses only its x and y.
    EXPECT_EQ(record->model->t.qRot.z, std::sin(half)) << f.x << " " << f.y;
    EXPECT_EQ(record->model->t.qRot.w, std::cos(half)) << f.x << " " << f.y;
    EXPECT_EQ(record->model->t.qRot.x, 0.0f);
    EXPECT_EQ(record->model->t.vPos.x, unit->vPos.x);
  }
}

// The halves set again hold their animations whatever changed the nodes in between: another
// call on the whole model, or the soldier's own new animation; set again unchanged, a finished
// cross-fade is dropped as by any setting.
TEST_F(AnimSwitchTest, TheHalvesSetAgainTakeBackTheirAnimationsFromAnyOtherChoice) {
  SPW_DOBJECT* model = record->model;
  const int32_t run = AnimOf(VNTERUNIT_SLOT_RUN), fire = AnimOf(VNTERUNIT_SLOT_FIRE1);
  const int32_t other = AnimOf(VNTERUNIT_SLOT_SALUTE);
  ASSERT_NE(record->lowerBones, nullptr);
  ASSERT_NE(record->upperBones, nullptr);
  ASSERT_GT(record->lowerBones->dwCount, 0u);
  // True only if every node of the selection plays anim as its primary animation.
  const auto holds = [](const SPW_NODESELECTION* sel, int32_t anim) {
    for (uint32_t i = 0; i < sel->dwCount; ++i)
      if (sel->ppNodes[i]->nPrimary != anim) return false;
    return true;
  };
  const struct {
    const char* name;
    int32_t lower, upper;
    // Shown in the third and last steps; the rest only change what the record asks for.
    bool wholeModelChanged;  // the nodes are all given another animation first
  } steps[] = {
      {"first", run, fire, false},   {"again", run, fire, false},
      {"whole model changed", run, fire, true}, {"again after it", run, fire, false},
      {"legs change", fire, fire, false},      {"both change", run, other, false},
      {"whole model changed to the same", run, other, true},
  };
  for (const auto& step : steps) {
    // Gives every node `other` first, so PlayHalves has to put the halves' own animations back on
    // the nodes.
    if (step.wholeModelChanged) SPW_SetAllNodesAnimation(model, other, -1, SPW_DefaultNodeProc, 0);
    record->lowerAnim = step.lower;
    record->upperAnim = step.upper;
    // Set before each call, so each step shows PlayHalves clears it again even when nothing else
    // changed.
    model->fFlags |= SPW_DOBJ_CROSSFADE_DONE;
    vnTERUNIT_PlayHalves(record, model, 1.0f);
    EXPECT_TRUE(holds(record->lowerBones, step.lower)) << step.name;
    EXPECT_TRUE(holds(record->upperBones, step.upper)) << step.name;
    EXPECT_FALSE(model->fFlags & SPW_DOBJ_CROSSFADE_DONE) << step.name;
  }
}

class SuitSwitchTest : public SoldierTest {
 protected:
  // The same switch on a suit type, loaded with the same slots.
  void SetUp() override { Start(AllButRelaxedLook(), VN_UNIT_TYPE_SUIT_COMMAND_0); }
};

// Each hitSide is tried on the same unit; the locks are cleared before each try so the zeros seen
// after it are the switch's own.
TEST_F(SuitSwitchTest, ATier0SuitKnockedHardPlaysABodyHitUnlockedAndNeverCelebrates) {
  unit->pMove->vPrevPos = unit->pMove->vPos;
  record->settleTimer = 1.0f;
  for (int32_t side : {1, 0}) {
    record->lowerState = record->upperState = VN_TERUNIT_LOWER_TAKINGMAJORDAMAGE;
    record->lowerLocked = record->upperLocked = 0;
    record->hitSide = static_cast<int16_t>(side);
    vnTERUNIT_ApplyAnimation(unit->pController, record->model, record);
    // For this suit, hitSide 1 gives BODYHITB and 0 gives BODYHITF, the opposite of the soldier's
    // TAKINGDAMAGE test, where hitSide 1 gives BODYHITF.
    const int32_t slot = side == 1 ? VNTERUNIT_SLOT_BODYHITB : VNTERUNIT_SLOT_BODYHITF;
    EXPECT_EQ(record->lowerAnim, AnimOf(slot)) << side;
    EXPECT_EQ(record->upperAnim, AnimOf(slot)) << side;
    EXPECT_EQ(record->lowerLocked, 0);
    EXPECT_EQ(record->upperLocked, 0);
  }
  record->lowerState = record->upperState = VN_TERUNIT_LOWER_CELEBRATE;
  // CELEBRATE must leave the lower half on the body hit chosen by the last try.
  const int32_t before = record->lowerAnim;
  vnTERUNIT_ApplyAnimation(unit->pController, record->model, record);
  EXPECT_EQ(record->lowerAnim, before);
}

}  // namespace
}  // namespace vnterran
