// Pop-up targets: rising when a soldier of the player's side comes near, the wrong-weapon event,
// the status bar's 30 seconds, and being shot down.
#include "tests/world/fobj/play_fixture.h"
#include "world/combat/combat.h"
#include "world/fobj/poptarget.h"
#include "world/mission/missionevents.h"
#include "world/unitman/unitmsg.h"
#include "world/weapon/weapon.h"

namespace playtest {
namespace VN_UNITY_ID {
namespace {

// Tests the pop-up targets on the shared play fixture: a plain test of which damage source types
// count as right for each colour, then fixture tests that create targets and soldiers, step frames
// with RunFrames and read the target's instance data through Target. Every fixture test calls
// StartTargets first, since it writes the attribute rows, registers the infantry and missile
// recorders and installs the side hook. Hits are sent as SGM_UNIT_DAMAGED straight to a target's
// controller. The mission events they cause are read back with Sent from the world's record, which
// holds every event of that message so far.
constexpr uint32_t kTargetFlags = VNUNIT_F_UPDATE;
constexpr uint32_t kSoldierFlags = VNUNIT_F_SOLDIER | VNUNIT_F_OBSERVABLE;
constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;

// Each case pairs a target colour with a damage source type and the verdict
// vnPOPTARGET_RightWeapon must give; -1 as the source is damage with no weapon behind it.
TEST(PopTargetWeaponTest, EachColourHasItsWeapons) {
  const struct {
    int32_t target, source;
    bool right;
  } cases[] = {
      {VN_UNIT_TYPE_PE_POPTARGET_BLUE, VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0, true},
      {VN_UNIT_TYPE_PE_POPTARGET_RED, VN_UNIT_TYPE_WEAPON_SMARTRIFLE_1, true},
      {VN_UNIT_TYPE_PE_POPTARGET_RED, VN_UNIT_TYPE_PROJECTILE_MISSILE_0, false},
      {VN_UNIT_TYPE_PE_POPTARGET_GREEN, VN_UNIT_TYPE_PROJECTILE_MISSILE_1, true},
      {VN_UNIT_TYPE_PE_POPTARGET_GREEN, VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_1, false},
      {VN_UNIT_TYPE_PE_POPTARGET_BLUE, -1, false},  // area damage: no weapon at all
  };
  // Streaming the target and source makes a failing case name itself among the six.
  for (const auto& c : cases)
    EXPECT_EQ(vnPOPTARGET_RightWeapon(c.target, c.source), c.right)
        << c.target << " hit by " << c.source;
}

class PopTargetTest : public PlayTest {
 protected:
  // soldierSide is what every hooked unit answers when asked its side. The default 0 is the side
  // whose soldiers raise targets in these tests, and 1 shows another side raising nothing. The
  // recorders registered for infantry and missiles let soldiers and missiles be created.
  void StartTargets(int32_t soldierSide = 0) {
    Start({vnworld::Row(VN_UNIT_TYPE_PE_POPTARGET_BLUE, kTargetFlags, {}, 1.0f, 0.0f, 50.0f),
           vnworld::Row(VN_UNIT_TYPE_PE_POPTARGET_GREEN, kTargetFlags, {}, 1.0f, 0.0f, 50.0f),
           vnworld::Row(VN_UNIT_TYPE_PE_POPTARGET_RED, kTargetFlags, {}, 1.0f, 0.0f, 50.0f),
           vnworld::Row(kSoldier, kSoldierFlags),
           vnworld::Row(VN_UNIT_TYPE_PROJECTILE_MISSILE_0, VNUNIT_F_PROJECTILE)},
          {VNTT_TERRAN_INFANTRY, VNTT_PROJECTILE_MISSILE});
    // Only the side query is answered; every other message gets -1 from the hook.
    w.SetHook([soldierSide](VNUNIT*, int32_t msg, SGE_PARAM, SGE_PARAM) {
      return msg == SGM_UNIT_GET_SIDE ? soldierSide : -1;
    });
  }
  static VNPOPTARGET* Target(VNUNIT* u) { return Instance<VNPOPTARGET>(u); }
  // Creates a soldier of the human player and then places it at the same point; tests later move
  // it with w.Place to cross a target's range.
  VNUNIT* Soldier(SPW_VECTOR at) {
    VNUNIT* s = w.Create(kSoldier, w.Human(), at);
    EXPECT_NE(s, nullptr);
    w.Place(s, at);
    return s;
  }
  // A null source sends 0 as the attacker id and no damage record, as the shot-down tests do after
  // setting health to zero; otherwise p1 carries the source's unit id.
  void Hit(VNUNIT* target, const VNUNIT* source) {
    SGE_Send(target->pController, SGM_UNIT_DAMAGED, source ? static_cast<SGE_PARAM>(source->dwId) : 0, 0);
  }
};

// A blue target's range lies between 25 and 35: a soldier 35 away leaves it lowered for a frame,
// and the same soldier 25 away raises it, makes it observable, plays the up animation on its first
// node and shows its status bar.
TEST_F(PopTargetTest, ALoweredTargetRisesWhenASoldierComesNear) {
  StartTargets();
  VNUNIT* u = Create(VN_UNIT_TYPE_PE_POPTARGET_BLUE, {50, 50, 0});
  VNPOPTARGET* t = Target(u);
  ASSERT_NE(t->pModel, nullptr);
  EXPECT_FALSE(t->bUp);
  EXPECT_FALSE(u->dwFlags & VNUNIT_F_OBSERVABLE);
  VNUNIT* s = Soldier({50, 85, 0});  // 35 away: too far for blue
  RunFrames(1);
  EXPECT_FALSE(t->bUp);
  w.Place(s, {50, 75, 0});
  RunFrames(1);
  EXPECT_TRUE(t->bUp);
  EXPECT_TRUE(u->dwFlags & VNUNIT_F_OBSERVABLE);
  EXPECT_EQ(t->pModel->pNodes[0].nPrimary, t->nUpAnim);
  EXPECT_FALSE(t->pBar->data.dwFlags & VNMARKER_HIDDEN);
}

// A green target rises for a soldier 50 away, well beyond the 35 that is too far for blue.
TEST_F(PopTargetTest, AGreenTargetSeesFurther) {
  StartTargets();
  VNPOPTARGET* t = Target(Create(VN_UNIT_TYPE_PE_POPTARGET_GREEN, {50, 50, 0}));
  Soldier({50, 100, 0});
  RunFrames(1);
  EXPECT_TRUE(t->bUp);
}

// With the hook answering side 1, a soldier only 5 away leaves the target down.
TEST_F(PopTargetTest, ASoldierOfAnotherSideRaisesNothing) {
  StartTargets(1);
  VNPOPTARGET* t = Target(Create(VN_UNIT_TYPE_PE_POPTARGET_BLUE, {50, 50, 0}));
  Soldier({50, 55, 0});
  RunFrames(1);
  EXPECT_FALSE(t->bUp);
}

// Frames last 0.1 s from SetUp. After the soldier leaves, 295 frames (29.5 s) still show the bar
// and 10 more (30.5 s in all) hide it, so the bar hides between those two times.
TEST_F(PopTargetTest, TheBarHidesThirtySecondsAfterItLastShowed) {
  StartTargets();
  VNPOPTARGET* t = Target(Create(VN_UNIT_TYPE_PE_POPTARGET_BLUE, {50, 50, 0}));
  VNUNIT* s = Soldier({50, 55, 0});
  RunFrames(1);
  ASSERT_FALSE(t->pBar->data.dwFlags & VNMARKER_HIDDEN);
  w.Place(s, {150, 150, 0});
  RunFrames(295);
  EXPECT_FALSE(t->pBar->data.dwFlags & VNMARKER_HIDDEN);
  RunFrames(10);
  EXPECT_TRUE(t->pBar->data.dwFlags & VNMARKER_HIDDEN);
}

// A missile is right for green and wrong for blue. Each wrong event carries the target's unit id
// in p1 and the source's type in p2.
TEST_F(PopTargetTest, AHitByTheWrongWeaponIsReported) {
  StartTargets();
  VNUNIT* blue = Create(VN_UNIT_TYPE_PE_POPTARGET_BLUE, {50, 50, 0});
  VNUNIT* green = Create(VN_UNIT_TYPE_PE_POPTARGET_GREEN, {70, 50, 0});
  VNUNIT* missile = w.Create(VN_UNIT_TYPE_PROJECTILE_MISSILE_0, w.Human(), {60, 40, 0});
  ASSERT_NE(missile, nullptr);
  Hit(green, missile);
  EXPECT_TRUE(Sent(SGM_VN_MISSCONT_EVENT_POPTARGET_WRONG).empty());
  Hit(blue, missile);
  const auto wrong = Sent(SGM_VN_MISSCONT_EVENT_POPTARGET_WRONG);
  ASSERT_EQ(wrong.size(), 1u);
  EXPECT_EQ(wrong[0].p1, static_cast<SGE_PARAM>(blue->dwId));
  EXPECT_EQ(wrong[0].p2, VN_UNIT_TYPE_PROJECTILE_MISSILE_0);
  // A rifle in a soldier's hands is no unit of the id index: the damage record names it.
  VNDAMAGE shot{};
  shot.nSourceType = VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0;
  // 12345 goes as the attacker id while the damage record carries the rifle's type in nSourceType.
  SGE_Send(green->pController, SGM_UNIT_DAMAGED, 12345, SGE_PtrParam(&shot));
  SGE_Send(blue->pController, SGM_UNIT_DAMAGED, 12345, SGE_PtrParam(&shot));
  const auto rifle = Sent(SGM_VN_MISSCONT_EVENT_POPTARGET_WRONG);
  // Sent returns every wrong event so far, so the first is still blue's missile hit and the second
  // must be green's rifle hit.
  ASSERT_EQ(rifle.size(), 2u) << "the rifle's hit on blue is right, on green wrong";
  EXPECT_EQ(rifle[1].p1, static_cast<SGE_PARAM>(green->dwId));
  EXPECT_EQ(rifle[1].p2, VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0);
}

// With health at zero, one hit shoots the target down. It becomes unobservable, its normal model
// is hidden, its damaged model is shown on its damaged-down animation, its bar is freed, it
// answers dead and is reported once. A later hit reports nothing more.
TEST_F(PopTargetTest, ATargetShotDownShowsItsDamagedModelAndIsReported) {
  StartTargets();
  VNUNIT* u = Create(VN_UNIT_TYPE_PE_POPTARGET_BLUE, {50, 50, 0});
  VNPOPTARGET* t = Target(u);
  // p1 of 1 raises the target; the script test shows that p1 of 0 lowers it.
  SGE_Send(u->pController, SGM_POPTARGET_UP, 1, 0);
  ASSERT_TRUE(u->dwFlags & VNUNIT_F_OBSERVABLE);
  vnUNIT_SetAttrFloat(u, VN_ATTR_HEALTH, 0.0f);
  Hit(u, nullptr);
  EXPECT_FALSE(u->dwFlags & VNUNIT_F_OBSERVABLE);
  EXPECT_TRUE(t->pModel->fFlags & SPW_DOBJ_HIDDEN);
  ASSERT_NE(t->pDamaged, nullptr);
  EXPECT_FALSE(t->pDamaged->fFlags & SPW_DOBJ_HIDDEN);
  EXPECT_EQ(t->pDamaged->pNodes[0].nPrimary, t->nDamagedDownAnim);
  EXPECT_EQ(t->pBar, nullptr);
  EXPECT_EQ(SGE_Send(u->pController, SGM_UNIT_IS_DEAD, 0, 0), 1);
  const auto reports = Sent(SGM_VN_FEATURE_DESTROYED);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].p1, static_cast<SGE_PARAM>(u->dwId));
  // A soldier near a shot-down target raises nothing.
  Soldier({50, 52, 0});
  RunFrames(1);
  EXPECT_FALSE(u->dwFlags & VNUNIT_F_OBSERVABLE);
  Hit(u, nullptr);
  EXPECT_EQ(Sent(SGM_VN_FEATURE_DESTROYED).size(), 1u);
}

// SGM_POPTARGET_DOWN lowers a raised target and clears its observable flag at once, with no frame
// run in between.
TEST_F(PopTargetTest, LoweringMakesItUnobservable) {
  StartTargets();
  VNUNIT* u = Create(VN_UNIT_TYPE_PE_POPTARGET_RED, {50, 50, 0});
  SGE_Send(u->pController, SGM_POPTARGET_UP, 1, 0);
  SGE_Send(u->pController, SGM_POPTARGET_DOWN, 0, 0);
  EXPECT_FALSE(u->dwFlags & VNUNIT_F_OBSERVABLE);
  EXPECT_FALSE(Target(u)->bUp);
}

// Weapons aim at a standing target's board, not at its foot on the ground: a missile or a shot at
// the foot met the ground first wherever it rose on the way. Lowered or fallen, the board lies
// flat at the foot.
TEST_F(PopTargetTest, AStandingTargetIsAimedAtMidBoardALoweredOrFallenOneAtItsFoot) {
  StartTargets();
  const SPW_VECTOR foot{50, 50, 3};
  VNUNIT* u = Create(VN_UNIT_TYPE_PE_POPTARGET_BLUE, foot);
  // Only the locator's point is checked; node and dir are outputs that go unused.
  const auto aim = [&] {
    int32_t node = -1;
    SPW_VECTOR at{};
    SPW_VECTOR dir{};
    vnWEAPON_GetLocator(u, &node, &at, &dir);
    return at;
  };
  EXPECT_FLOAT_EQ(aim().z, foot.z) << "lowered";
  SGE_Send(u->pController, SGM_POPTARGET_UP, 1, 0);
  const SPW_VECTOR up = aim();
  EXPECT_FLOAT_EQ(up.x, foot.x);
  EXPECT_FLOAT_EQ(up.y, foot.y);
  // Raised, the aim keeps the foot's x and y and lifts z by VNPOPTARGET_MID_BOARD above the foot's
  // height of 3.
  EXPECT_FLOAT_EQ(up.z, foot.z + VNPOPTARGET_MID_BOARD);
  vnUNIT_SetAttrFloat(u, VN_ATTR_HEALTH, 0.0f);
  Hit(u, nullptr);
  EXPECT_FLOAT_EQ(aim().z, foot.z) << "fallen";
}

// What a mission script asks of its targets: up or down by 571's value, whole while not
// hittable, and a health scaled with its full health.
TEST_F(PopTargetTest, AScriptRaisesAndLowersShieldsAndScalesATarget) {
  // RESET_PARTS takes a pointer to a float factor: 0.5 halves the current health and sets
  // fFullHealth to the same value. With HITTABLE at 0, a killing hit brings health back to that
  // value and the target stays alive. With HITTABLE at 1 the same hit kills it.
  StartTargets();
  VNUNIT* u = Create(VN_UNIT_TYPE_PE_POPTARGET_RED, {50, 50, 0});
  VNPOPTARGET* t = Target(u);
  SGE_Send(u->pController, SGM_POPTARGET_UP, 1, 0);
  EXPECT_TRUE(t->bUp);
  SGE_Send(u->pController, SGM_POPTARGET_UP, 0, 0);
  EXPECT_FALSE(t->bUp);
  EXPECT_FALSE(u->dwFlags & VNUNIT_F_OBSERVABLE);

  const float full = vnUNIT_AttrFloat(u, VN_ATTR_HEALTH);
  float factor = 0.5f;
  SGE_Send(u->pController, SGM_POPTARGET_RESET_PARTS, SGE_PtrParam(&factor), 0);
  EXPECT_FLOAT_EQ(vnUNIT_AttrFloat(u, VN_ATTR_HEALTH), full * 0.5f);
  EXPECT_FLOAT_EQ(t->fFullHealth, full * 0.5f);

  SGE_Send(u->pController, SGM_POPTARGET_HITTABLE, 0, 0);
  vnUNIT_SetAttrFloat(u, VN_ATTR_HEALTH, 0.0f);  // the damage model took the hit
  Hit(u, nullptr);
  EXPECT_FLOAT_EQ(vnUNIT_AttrFloat(u, VN_ATTR_HEALTH), full * 0.5f);
  EXPECT_EQ(SGE_Send(u->pController, SGM_UNIT_IS_DEAD, 0, 0), 0);
  SGE_Send(u->pController, SGM_POPTARGET_HITTABLE, 1, 0);
  vnUNIT_SetAttrFloat(u, VN_ATTR_HEALTH, 0.0f);
  Hit(u, nullptr);
  EXPECT_EQ(SGE_Send(u->pController, SGM_UNIT_IS_DEAD, 0, 0), 1);
}

}  // namespace
}  // namespace VN_UNITY_ID
}  // namespace playtest
