// The rhino's charge and the spitting bug's spit, real classes held by real bugs over the real
// unit manager in the demo mission: the charge strikes what lies in the rhino's path once in
// 3 s; the spit is lobbed to meet a moving target where it will be.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/bugweapons/bugspit.h"
#include "effects/bugweapons/bugspitweapon.h"
#include "effects/bugweapons/rhinocharge.h"
#include "tests/creatures/fighters_fixture.h"
#include "world/unittype/attributes.h"

namespace {

class BugWeaponFightTest : public FighterTest {
 protected:
  void SetUp() override {
    FighterTest::SetUp();
    if (HasFatalFailure()) return;
    w.RegisterObserved(VNRHINOCHARGE_CLASSROW);
    w.RegisterObserved(VNBUGSPITWEAPON_CLASSROW);
    w.RegisterObserved(VNBUGSPIT_CLASSROW);
  }
  int32_t Damaged(const VNUNIT* unit) const {
    int32_t n = 0;
    for (const vnworld::Event& e : w.EventsOf(SGM_UNIT_DAMAGED)) n += e.unitId == unit->dwId;
    return n;
  }
  // The soldier put at the offsets along the rhino's heading and its side, on the ground.
  void PutBeside(VNUNIT* rhino, VNUNIT* soldier, float ahead, float aside) {
    const VNMOVER_RECORD* body = rhino->pMove;
    SPW_VECTOR at = SPW_VAdd(rhino->vPos, SPW_VAdd(SPW_VScale(body->vHeading, ahead), SPW_VScale(body->vSide, aside)));
    at.z = rhino->vPos.z;
    w.Place(soldier, at);
  }
  // The rhino's charge, as its class strikes with it while it runs.
  static void Charge(VNUNIT* rhino) { Send(rhino, SGM_BUG_STRIKE, VNRHINO_CHARGE); }
};

// The charge strikes a unit ahead of the rhino, within the rhino's size to either side and
// within the charge's range; not one behind, aside or beyond.
TEST_F(BugWeaponFightTest, TheChargeStrikesOnlyWhatLiesInTheRhinosPathWithinItsRange) {
  VNUNIT* rhino = Bug(VN_UNIT_TYPE_BUG_RHINO);
  ASSERT_EQ(Weapon(rhino, 1)->nType, VN_UNIT_TYPE_WEAPON_BUG_RHINOCHARGE);
  const float size = vnUNIT_AttrFloat(rhino, VN_ATTR_RADIUS);
  const float range = vnUNIT_AttrFloat(Weapon(rhino, 1), VN_ATTR_RANGE);
  ASSERT_GT(range, size);
  const struct {
    const char* name;
    float ahead, aside;
    int32_t struck;
  } cases[] = {
      {"ahead", 0.5f * range, 0.0f, 1},
      {"at the edge of its width", 0.5f * range, 0.9f * size, 1},
      {"the other edge", 0.3f * range, -0.9f * size, 1},
      {"aside", 0.3f * range, 1.1f * size, 0},
      {"beyond the range", range + 0.5f, 0.0f, 0},
      {"behind", -0.5f * range, 0.0f, 0},
  };
  for (const auto& c : cases) {
    VNUNIT* soldier = Soldier({rhino->vPos.x, rhino->vPos.y + 1.0f, 0.0f});
    w.RunFrames(1);  // the rhino's contacts of the frame
    PutBeside(rhino, soldier, c.ahead, c.aside);
    Charge(rhino);
    EXPECT_EQ(Damaged(soldier), c.struck) << c.name;
    w.Destroy(soldier);
  }
}

// A rhino charging through the same soldier again within 3 s strikes it once; after 3 s the
// soldier is struck anew.
TEST_F(BugWeaponFightTest, ARhinoChargingThroughAUnitTwiceWithinThreeSecondsStrikesItOnce) {
  VNUNIT* rhino = Bug(VN_UNIT_TYPE_BUG_RHINO);
  const float range = vnUNIT_AttrFloat(Weapon(rhino, 1), VN_ATTR_RANGE);
  VNUNIT* soldier = Soldier({rhino->vPos.x, rhino->vPos.y + 1.0f, 0.0f});
  const struct {
    int32_t frames;  // of 0.05 s before the charge
    int32_t struck;  // in all
  } steps[] = {{1, 1}, {1, 1}, {40, 1}, {15, 1}, {8, 2}, {1, 2}};
  int32_t frames = 0;
  for (const auto& s : steps) {
    w.RunFrames(s.frames);
    frames += s.frames;
    PutBeside(rhino, soldier, 0.5f * range, 0.0f);
    Charge(rhino);
    EXPECT_EQ(Damaged(soldier), s.struck) << "after " << frames << " frames";
  }
}

// The spit bug's strike lobs a globule from its muzzle at 13 across, so that under gravity its
// arc meets a warrior walking across where the warrior will be.
TEST_F(BugWeaponFightTest, TheSpitIsLobbedToMeetAMovingTargetWhereItWillBe) {
  VNUNIT* spitter = Bug(VN_UNIT_TYPE_BUG_SPITBUG, 110.0f, 112.0f);
  VNUNIT* walker = Bug(VN_UNIT_TYPE_BUG_WARRIOR, 118.0f, 104.0f);
  SPW_VECTOR goal{130.0f, 104.0f, 0.0f};
  SPW_GetTerrainHeight(w.scene(), &goal);
  Send(walker, SGM_BUG_GOTO, SGE_PtrParam(&goal));
  for (int32_t i = 0; i < 100 && std::hypot(walker->pMove->vVel.x, walker->pMove->vVel.y) < 1.0f; ++i)
    w.RunFrames(1);
  const SPW_VECTOR v = walker->pMove->vVel;
  ASSERT_GE(std::hypot(v.x, v.y), 1.0f) << "the warrior walks";
  const SPW_VECTOR p = walker->vPos;
  Send(spitter, SGM_BUG_SET_TARGET, walker->dwId);
  w.ClearEvents();
  Send(spitter, SGM_BUG_STRIKE);
  VNUNIT* globule = nullptr;
  for (const vnworld::Event& e : w.EventsOf(SGM_TASK_CREATE))
    if (VNUNIT* u = vnUNITMAN_GetUnit(e.unitId); u && u->nType == VN_UNIT_TYPE_PROJECTILE_BUGSPIT) globule = u;
  ASSERT_NE(globule, nullptr);
  const SPW_VECTOR muzzle = globule->vPos;
  const SPW_VECTOR launch = SGE_TaskData<VNBUGSPIT>(globule->pController)->vVel;
  EXPECT_NEAR(std::hypot(launch.x, launch.y), 13.0f, 1e-3f);
  // Where the globule is above the warrior's path, the warrior is there too.
  const float t = (p.x - muzzle.x) / (launch.x - v.x);
  ASSERT_GT(t, 0.0f);
  EXPECT_NEAR(muzzle.y + launch.y * t, p.y + v.y * t, 1e-2f);
  EXPECT_NEAR(muzzle.z + launch.z * t - 4.9f * t * t, p.z + v.z * t, 1e-2f);
}

// The spit weapon's reach: within its range of the holder, and within 10 degrees of an aim when
// one is given; a point is tested as a unit is.
TEST_F(BugWeaponFightTest, TheSpitReachesItsRangeWithinTheAimingCone) {
  VNUNIT* spitter = Bug(VN_UNIT_TYPE_BUG_SPITBUG);
  VNUNIT* weapon = Weapon(spitter, 0);
  const float range = vnUNIT_AttrFloat(weapon, VN_ATTR_RANGE);
  const SPW_VECTOR at = spitter->vPos;
  const SPW_VECTOR alongX{1.0f, 0.0f, 0.0f};
  const struct {
    float dx, dy;
    const SPW_VECTOR* aim;
    SGE_RESULT answer;
  } cases[] = {
      {range - 1.0f, 0.0f, nullptr, VNWEAPON_FIRED},
      {range + 1.0f, 0.0f, nullptr, VNWEAPON_OUT_OF_RANGE},
      {10.0f, 1.0f, &alongX, VNWEAPON_FIRED},   // about 5.7 degrees off
      {10.0f, 3.0f, &alongX, VNWEAPON_OFF_AIM}, // about 16.7 degrees off
  };
  for (const auto& c : cases) {
    const SPW_VECTOR point{at.x + c.dx, at.y + c.dy, at.z};
    EXPECT_EQ(Send(weapon, SGM_BUGSPIT_IN_RANGE_OF_POINT, SGE_PtrParam(&point), SGE_PtrParam(c.aim)), c.answer)
        << c.dx << "," << c.dy;
  }
  EXPECT_EQ(Send(weapon, SGM_WEAPON_GET_ROUND_TYPE), VN_UNIT_TYPE_PROJECTILE_BUGSPIT);
}

}  // namespace
