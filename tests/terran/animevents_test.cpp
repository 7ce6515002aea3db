// End-of-animation transitions, called directly and through the engine's animation pass.
#include <gtest/gtest.h>

#include <functional>

#include "engine/scenepass/scenepass.h"
#include "terran/terunit.h"
#include "tests/terran/soldier_fixture.h"
#include "world/mover/mover.h"
#include "world/unitman/unitman.h"

namespace vnterran {
namespace {

// Builds the slot list 0 to VNTERUNIT_SET_SLOTS - 1 with none left out and hands it to FirstSet,
// so every slot a case below ends or expects is loaded for Start.
std::vector<std::string> EverySlot() {
  std::vector<int32_t> slots;
  for (int32_t s = 0; s < VNTERUNIT_SET_SLOTS; ++s) slots.push_back(s);
  return FirstSet(slots);
}

class AnimEndTest : public SoldierTest {
 protected:
  // Each test starts on a soldier whose model carries every slot of the first set.
  void SetUp() override { Start(EverySlot()); }

  // A fresh idle soldier standing still, both halves locked on the turrethold pose.
  void Reset() {
    // Both halves take the LOWER_IDLE value, and the "previous" states match, so a case that
    // expects idle (1) after the call cannot be passing on leftovers of an earlier row.
    record->lowerState = record->upperState = VN_TERUNIT_LOWER_IDLE;
    record->prevLowerState = record->prevUpperState = VN_TERUNIT_LOWER_IDLE;
    // Locked halves let Unlocked() tell a call that released them from one that left them alone;
    // the fire and weapon-change rows check each lock separately.
    record->lowerLocked = record->upperLocked = 1;
    record->lowerAnim = record->upperAnim = AnimOf(VNTERUNIT_SLOT_TURRETHOLD);
    record->engagementMode = VNTERUNIT_ENGAGE_NORMAL;
    record->idleTime = 0.0f;
    record->idlePeriods = 0;
    // 1.0 counts as an old shot: the "fire lets go" row relies on it, and the "fire holds" row
    // lowers it to 0.1 to keep the locks.
    record->sinceShot = 1.0f;
    record->subState = 0;
    record->stateFlags = 0;
    record->trackPrevStates = 0;
    record->bounceStarted = 0;
    // A nonzero bounceTime lets the take-off row see the call reset it to 0.
    record->bounceTime = 3.0f;
    // Both mover marks cleared, so the death row sees them set by the call and not carried over
    // from an earlier row.
    unit->pMove->dwFlags &= ~(VNMOVER_F_LIFTED | VNMOVER_F_WITHDRAWN);
    // Full health makes the hit-ground row get up; the "dead one" row drops it to 0 to keep the
    // body down.
    vnUNIT_SetAttrFloat(unit, VN_ATTR_HEALTH, 100.0f);
  }
  // True only if both halves point at the model animation that AnimOf gives for this slot.
  bool Both(int32_t slot) const {
    return record->lowerAnim == AnimOf(slot) && record->upperAnim == AnimOf(slot);
  }
  bool BothStates(int32_t state) const {
    return record->lowerState == state && record->upperState == state;
  }
  // Reset puts both halves on turrethold, so this reads as "the ended animation left the choice
  // where it was" for rows that restart or only unlock.
  bool Unchanged() const { return Both(VNTERUNIT_SLOT_TURRETHOLD); }
  bool Unlocked() const { return !record->lowerLocked && !record->upperLocked; }
};

// One row: before changes the record after Reset, ended is the index handed to
// vnTERUNIT_AnimationEnded, and expect is judged on the record afterwards.
struct ENDCASE {
  const char* name;
  std::function<void(VNTERUNIT*)> before;
  int32_t ended;  // name index
  std::function<bool()> expect;
};

TEST_F(AnimEndTest, EachEndedAnimationMovesTheStatesOn) {
  // The expect lambdas capture r and this by reference; the before lambdas take their own r
  // parameter, which is the same record passed in at the call.
  VNTERUNIT* r = record;
  const ENDCASE cases[] = {
      {"a hit ends in idle", [](VNTERUNIT* r) { r->lowerState = r->upperState = 6; },
       VNTERUNIT_SLOT_BODYHITF,
       [&] { return BothStates(1) && Unlocked() && r->trackPrevStates == 1 && Unchanged(); }},
      {"a hit of the second hold set too", [](VNTERUNIT* r) { r->lowerState = r->upperState = 6; },
       VNTERUNIT_SET_SLOTS + VNTERUNIT_SLOT_KNOCKEDOVERB, [&] { return BothStates(1); }},
      {"a hit while possessed goes back to possession",
       [](VNTERUNIT* r) {
         // A hit state of 7 with a previous lower state of 15 must lead both halves back to 15 and
         // zero subState, so the previous state, not a fixed idle, picks where this hit ends.
         r->lowerState = r->upperState = 7;
         r->prevLowerState = 15;
         r->subState = 2;
       },
       VNTERUNIT_SLOT_KNOCKEDOVERF, [&] { return BothStates(15) && r->subState == 0; }},
      {"a hit while dying shows the death", [](VNTERUNIT* r) { r->lowerState = r->upperState = 8; },
       VNTERUNIT_SLOT_BODYHITB,
       [&] { return BothStates(8) && Both(VNTERUNIT_SLOT_DEATH1); }},
      {"a death ends twitching and marks the body",
       [](VNTERUNIT* r) { r->lowerState = r->upperState = 8; }, VNTERUNIT_SLOT_DEATH2,
       [&] {
         // Both marks must be set together: masking with marks and comparing to marks fails if
         // only one of them is on.
         const uint32_t marks = VNMOVER_F_LIFTED | VNMOVER_F_WITHDRAWN;
         return BothStates(9) && Both(VNTERUNIT_SLOT_DEATH2TWITCH) &&
                (unit->pMove->dwFlags & marks) == marks;
       }},
      {"a twitch only restarts", [](VNTERUNIT* r) { r->lowerState = r->upperState = 9; },
       VNTERUNIT_SLOT_DEATH1TWITCH, [&] { return BothStates(9) && Unchanged(); }},
      {"the third idle period relaxes",
       [](VNTERUNIT* r) {
         // Two periods already counted: the ended breath counts the third (2 to 3) and that third
         // one starts GOTORELAXED; at 4 the next row sees a plain restart with no count change.
         r->idlePeriods = 2;
         r->idleTime = 6.0f;
       },
       VNTERUNIT_SLOT_IDLE_BREATH,
       [&] { return r->idlePeriods == 3 && Both(VNTERUNIT_SLOT_GOTORELAXED); }},
      {"past the third period the idle restarts", [](VNTERUNIT* r) { r->idlePeriods = 4; },
       VNTERUNIT_SLOT_IDLE_BREATH, [&] { return Unchanged() && r->idlePeriods == 4; }},
      {"an early idle picks another idle",
       [](VNTERUNIT* r) { r->idleTime = 1.0f; }, VNTERUNIT_SLOT_IDLE_LKRIGHT,
       [&] {
         // The replacement idle is picked among slots 0, 1 and 3, never the one that just ended,
         // so the check accepts any of them; the period count stays at 0 with idleTime only 1.0.
         return r->idlePeriods == 0 && !Both(VNTERUNIT_SLOT_IDLE_LKRIGHT) &&
                (Both(0) || Both(1) || Both(3));
       }},
      {"an idle in stealth only restarts, unlocked",
       [](VNTERUNIT* r) { r->engagementMode = VNTERUNIT_ENGAGE_STEALTH; },
       VNTERUNIT_SLOT_IDLE_LKAROUND, [&] { return Unchanged() && Unlocked(); }},
      {"a stealth look picks another stealth look",
       [](VNTERUNIT* r) { r->engagementMode = VNTERUNIT_ENGAGE_STEALTH; },
       VNTERUNIT_SLOT_STEALTHLKLEFT,
       [&] { return Both(21) || Both(22) || Both(23); }},
      {"a stealth look out of stealth restarts",
       [](VNTERUNIT*) {}, VNTERUNIT_SLOT_STEALTHLKLEFT, [&] { return Unchanged() && Unlocked(); }},
      {"relaxing leads to the relaxed breath", [](VNTERUNIT*) {}, VNTERUNIT_SLOT_GOTORELAXED,
       [&] { return Both(VNTERUNIT_SLOT_RELAXEDBREATH); }},
      {"relaxing in stealth restarts",
       [](VNTERUNIT* r) { r->engagementMode = VNTERUNIT_ENGAGE_STEALTH; },
       VNTERUNIT_SLOT_RELAXEDSCRATCH, [&] { return Unchanged() && Unlocked(); }},
      {"an infantry soldier's relaxed breath keeps breathing", [](VNTERUNIT*) {},
       VNTERUNIT_SLOT_RELAXEDBREATH, [&] { return Both(VNTERUNIT_SLOT_RELAXEDBREATH); }},
      {"celebrating ends in idle", [](VNTERUNIT* r) { r->lowerState = r->upperState = 17; },
       VNTERUNIT_SLOT_CELEBRATE, [&] { return BothStates(1) && Unlocked() && Both(0); }},
      {"going possessed loops possessed", [](VNTERUNIT*) {}, VNTERUNIT_SLOT_GOTOPOSSESSED,
       [&] { return r->subState == 1 && Both(VNTERUNIT_SLOT_POSSESSED) && Unlocked(); }},
      {"out of possession", [](VNTERUNIT*) {}, VNTERUNIT_SLOT_OUTOFPOSSESSED,
       [&] { return r->subState == 3 && Both(0); }},
      {"the take-off starts the flight",
       [](VNTERUNIT* r) { r->lowerState = r->upperState = 10; }, VNTERUNIT_SLOT_BOUNCE_TAKEOFF,
       [&] {
         // The take-off end starts the flight: bounceTime goes from Reset's 3.0 to 0,
         // bounceStarted is set, both halves move to state 11 on BOUNCE_FLY and are freed.
         return r->bounceStarted == 1 && r->bounceTime == 0.0f && BothStates(11) &&
                Both(VNTERUNIT_SLOT_BOUNCE_FLY) && Unlocked();
       }},
      {"a hit in flight falls while airborne",
       [](VNTERUNIT* r) { r->stateFlags = VNTERUNIT_SF_AIRBORNE; }, VNTERUNIT_SLOT_BOUNCE_FLYHIT,
       [&] { return Both(VNTERUNIT_SLOT_BOUNCE_FALLING); }},
      {"a hit in flight hits the ground otherwise", [](VNTERUNIT*) {},
       VNTERUNIT_SLOT_BOUNCE_FLYHIT, [&] { return Both(VNTERUNIT_SLOT_BOUNCE_HITGROUND); }},
      {"falling goes on while airborne",
       [](VNTERUNIT* r) { r->stateFlags = VNTERUNIT_SF_AIRBORNE; }, VNTERUNIT_SLOT_BOUNCE_FALLING,
       [&] { return Unchanged(); }},
      {"falling ends on the ground", [](VNTERUNIT*) {}, VNTERUNIT_SLOT_BOUNCE_FALLING,
       [&] { return Both(VNTERUNIT_SLOT_BOUNCE_HITGROUND); }},
      {"a living soldier gets up", [](VNTERUNIT* r) { r->lowerState = r->upperState = 14; },
       VNTERUNIT_SLOT_BOUNCE_HITGROUND,
       [&] { return BothStates(1) && Both(0) && r->lowerLocked == 0; }},
      {"a dead one stays down",
       [this](VNTERUNIT* r) {
         // The lambda captures this to reach unit; at health 0 the hit-ground end leaves both
         // states at 9, the state the death row ends in, instead of getting up.
         r->lowerState = r->upperState = 14;
         vnUNIT_SetAttrFloat(unit, VN_ATTR_HEALTH, 0.0f);
       },
       VNTERUNIT_SLOT_BOUNCE_HITGROUND, [&] { return BothStates(9); }},
      {"landing ends in idle", [](VNTERUNIT* r) { r->lowerState = r->upperState = 12; },
       VNTERUNIT_SLOT_BOUNCE_LAND, [&] { return BothStates(1) && Both(0); }},
      {"a salute ends in idle", [](VNTERUNIT* r) { r->lowerState = r->upperState = 23; },
       VNTERUNIT_SLOT_SALUTE, [&] { return BothStates(1) && Both(0); }},
      {"fire holds while the shot is fresh",
       [](VNTERUNIT* r) {
         // A shot 0.1 old with the torso firing keeps both locks; the next row, with Reset's 1.0,
         // sees them released.
         r->sinceShot = 0.1f;
         r->upperState = VN_TERUNIT_UPPER_FIRING;
       },
       VNTERUNIT_SLOT_FIRE1, [&] { return r->lowerLocked == 1 && r->upperLocked == 1; }},
      {"fire lets go once the shot is old", [](VNTERUNIT*) {}, VNTERUNIT_SLOT_FIRE2,
       [&] { return Unlocked() && Unchanged(); }},
      {"a weapon change frees the torso", [](VNTERUNIT*) {}, VNTERUNIT_SLOT_CHANGEWEAPON,
       [&] { return r->upperLocked == 0 && r->lowerLocked == 1; }},
      {"walking back frees the legs", [](VNTERUNIT*) {}, VNTERUNIT_SLOT_WALKBACK,
       [&] { return r->lowerLocked == 0 && r->upperLocked == 1; }},
      {"anything else only unlocks", [](VNTERUNIT*) {}, VNTERUNIT_SLOT_COMMUNICATE,
       [&] { return Unlocked() && Unchanged(); }},
      {"an index past the table is ignored", [](VNTERUNIT*) {}, VNTERUNIT_ANIM_NAMES,
       [&] { return Unchanged() && r->lowerLocked == 1; }},
  };
  // Each row starts from Reset, then its own changes, then one direct call, so no row depends on
  // the state another row left.
  for (const ENDCASE& c : cases) {
    Reset();
    c.before(record);
    vnTERUNIT_AnimationEnded(record, c.ended);
    EXPECT_TRUE(c.expect()) << c.name;
  }
}

// The hit is started by the state switch and then ended by the engine itself, showing the end
// event reaches the same transition the first row checks directly.
TEST_F(AnimEndTest, AHitAnimationPlayedToItsEndReturnsTheSoldierToIdle) {
  Reset();
  // Unlocked halves let ApplyAnimation set both of them; a locked half is left alone by the
  // switch.
  record->lowerLocked = record->upperLocked = 0;
  record->settleTimer = 1.0f;
  // Equal previous and current positions with settleTimer at 1.0 mean no movement, so no walking
  // or shuffle slot can replace the hit.
  unit->pMove->vPrevPos = unit->pMove->vPos;
  record->lowerState = record->upperState = VN_TERUNIT_LOWER_TAKINGDAMAGE;
  record->hitSide = 1;
  vnTERUNIT_ApplyAnimation(unit->pController, record->model, record);
  ASSERT_TRUE(Both(VNTERUNIT_SLOT_BODYHITF));
  // TAKINGDAMAGE with hitSide 1 picks BODYHITF and locks the lower half until the animation ends.
  ASSERT_EQ(record->lowerLocked, 1);
  SPW_SetAnimationTime(record->model, AnimOf(VNTERUNIT_SLOT_BODYHITF), 0.0f);
  // Rewound to 0 and set to play once, the hit runs out within the five frames the loop below
  // allows.
  SPW_SetAnimationFlags(record->model, AnimOf(VNTERUNIT_SLOT_BODYHITF), SPW_ANIM_ONCE_FLAGS);
  // At most 5 frames, stopping as soon as the end has put the lower half back to idle.
  for (int32_t frame = 0; frame < 5 && record->lowerState != VN_TERUNIT_LOWER_IDLE; ++frame) {
    SPW_AnimateObjects(record->model);
    SPW_EventPass();
  }
  EXPECT_TRUE(BothStates(VN_TERUNIT_LOWER_IDLE));
  EXPECT_TRUE(Unlocked());
}

// Killed while a hit plays, the soldier is past his per-frame refresh (a dying soldier gets
// none), so the end of the hit itself puts the death on the model's bones: the figure falls.
TEST_F(AnimEndTest, ASoldierKilledWhileAHitPlaysFallsWhenTheHitEnds) {
  Reset();
  record->lowerLocked = record->upperLocked = 0;
  record->settleTimer = 1.0f;
  unit->pMove->vPrevPos = unit->pMove->vPos;
  record->lowerState = record->upperState = VN_TERUNIT_LOWER_TAKINGDAMAGE;
  record->hitSide = 1;
  vnTERUNIT_ApplyAnimation(unit->pController, record->model, record);
  ASSERT_TRUE(Both(VNTERUNIT_SLOT_BODYHITF));
  SPW_SetAnimationTime(record->model, AnimOf(VNTERUNIT_SLOT_BODYHITF), 0.0f);
  SPW_SetAnimationFlags(record->model, AnimOf(VNTERUNIT_SLOT_BODYHITF), SPW_ANIM_ONCE_FLAGS);
  // The killing blow while the hit plays: both halves die and nothing is applied.
  record->lowerState = record->upperState = VN_TERUNIT_LOWER_DEATH;
  record->lowerLocked = record->upperLocked = 0;
  // Animates until the record leaves BODYHITF, at most 5 frames; the assert after it names the
  // case where the end never arrived.
  for (int32_t frame = 0; frame < 5 && Both(VNTERUNIT_SLOT_BODYHITF); ++frame) {
    SPW_AnimateObjects(record->model);
    SPW_EventPass();
  }
  ASSERT_TRUE(Both(VNTERUNIT_SLOT_DEATH1)) << "the hit never ended";
  // Each node of both bone selections is checked, since the record alone could name DEATH1 while
  // the model still played the hit.
  for (const SPW_NODESELECTION* half : {record->lowerBones, record->upperBones})
    for (uint32_t i = 0; i < half->dwCount; ++i)
      EXPECT_EQ(half->ppNodes[i]->nPrimary, AnimOf(VNTERUNIT_SLOT_DEATH1)) << "node " << i;
}

TEST_F(AnimEndTest, TheEndOfAReplacedModelsAnimationIsIgnored) {
  Reset();
  record->lowerState = record->upperState = VN_TERUNIT_LOWER_TAKINGDAMAGE;
  const int32_t hit = AnimOf(VNTERUNIT_SLOT_BODYHITF);
  // old keeps the model that plays the hit; record->model is then pointed at a new object of the
  // same type.
  SPW_DOBJECT* old = record->model;
  SPW_SetAnimationTime(old, hit, 0.0f);
  SPW_SetAnimationFlags(old, hit, SPW_ANIM_ONCE_FLAGS);
  // The hit is started on the old model only, played once.
  SPW_PlayAnimation(old, hit, -1, nullptr, 0, SPW_ANIM_ONCE_FLAGS, 1.0f);
  const SPW_TRANSFORM at{unit->vPos, {0.0f, 0.0f, 1.0f, 0.0f}, 1.0f};
  record->model = SPW_CreateDynamicObject(w.scene(), old->nType, nullptr, 0, &at, 0);
  // Only the old model is animated, so any end event it raises comes from an object the record no
  // longer uses, and the states must stay at TAKINGDAMAGE.
  for (int32_t frame = 0; frame < 5; ++frame) {
    SPW_AnimateObjects(old);
    SPW_EventPass();
  }
  EXPECT_TRUE(BothStates(VN_TERUNIT_LOWER_TAKINGDAMAGE));
  // The record now owns the new model, so the old one is destroyed here by hand.
  SPW_DestroyDynamicObject(old);
}

}  // namespace
}  // namespace vnterran
