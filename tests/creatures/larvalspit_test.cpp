// The larval bug's real spit on the demo terrain: one gob at a time, run by the world's frames
// whether drawn or not, landing on the target it was spat at, and on nothing once that is gone.
#include "effects/bugweapons/larvalspit.h"

#include <gtest/gtest.h>

#include "creatures/bugai.h"
#include "creatures/bugclass.h"
#include "tests/creatures/lesserbug_fixture.h"

namespace {

class LarvalSpitTest : public LesserBugTest {
 protected:
  void RegisterWeapons() override {
    for (int32_t type : {VNTT_WEAPON_BUG_CLAW, VNTT_WEAPON_BUGFART, VNTT_WEAPON_BUGSPARK,
                         VNTT_WEAPON_BUGEXPLODE})
      w.RegisterRecorder(type);
    ASSERT_EQ(vnUNITMAN_RegisterClass(VNLARVALSPIT_CLASSROW), 1);
  }
  void SetUp() override {
    LesserBugTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(Make<VNLARVAL>(VN_UNIT_TYPE_BUG_LARVAL, &bug), nullptr);
    ASSERT_NE(target = Soldier(), nullptr);
  }
  // The bug's blow at its target, as its attack lands.
  void Strike(const VNUNIT* at) {
    vnBug_SetTarget(SGE_TaskData<VNBUG_AI>(bug->pController), at->dwId);
    Send(bug, SGM_BUG_STRIKE);
  }
  static float Health(const VNUNIT* u) { return vnUNIT_AttrFloat(u, VN_ATTR_HEALTH); }

  VNUNIT* bug = nullptr;
  VNUNIT* target = nullptr;
};

// A gob runs 27 frames at 56 a second: about half a second, ten frames of 0.05 s.
constexpr int32_t kFramesToLand = 10;

TEST_F(LarvalSpitTest, ABugSpitsAgainOnlyAfterItsGobHasLanded) {
  const float full = Health(target);
  Strike(target);
  Strike(target);  // while the first gob flies: nothing
  w.RunFrames(kFramesToLand);
  const float once = Health(target);
  EXPECT_LT(once, full);
  w.RunFrames(kFramesToLand);
  EXPECT_EQ(Health(target), once) << "a second gob was spat while the first flew";
  Strike(target);
  w.RunFrames(kFramesToLand);
  EXPECT_NEAR(full - Health(target), 2.0f * (full - once), 1e-3f);
}

// No effect list draws the gob here: it lands all the same, and only as the world's frames run.
TEST_F(LarvalSpitTest, TheGobRunsWithTheWorldsFramesDrawnOrNot) {
  const float full = Health(target);
  Strike(target);
  w.RunFrames(kFramesToLand - 2);
  EXPECT_EQ(Health(target), full) << "landed early";
  w.RunFrames(3);
  EXPECT_LT(Health(target), full);
}

TEST_F(LarvalSpitTest, AGobWhoseTargetIsGoneHurtsNoOne) {
  Strike(target);
  w.RunFrames(2);
  const SPW_VECTOR where = target->vPos;
  w.Destroy(target);
  VNUNIT* next = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), where);  // may take the same record
  ASSERT_NE(next, nullptr);
  const float full = Health(next);
  w.RunFrames(kFramesToLand);
  EXPECT_EQ(Health(next), full);
  // The bug may spit again at once.
  Strike(next);
  w.RunFrames(kFramesToLand);
  EXPECT_LT(Health(next), full);
}

// The target 2 m east of the bug (the demo row's reach is 15).
TEST_F(LarvalSpitTest, ItReachesWithinItsRangeAndWithinTenDegreesOfAFacingWhenGiven) {
  VNUNIT* spit = SGE_ListFirstRecord<VNUNIT>(&bug->aChildren[VNUNIT_CHILD_WEAPONS]);
  ASSERT_NE(spit, nullptr);
  ASSERT_EQ(spit->nType, VN_UNIT_TYPE_WEAPON_LARVALSPIT_0);
  VNUNIT* far = Soldier({130.0f, 112.0f, 0.0f});
  ASSERT_NE(far, nullptr);
  const SPW_VECTOR east{1, 0, 0}, north{0, 1, 0}, nearlyEast{0.99f, 0.1411f, 0};
  const struct {
    const char* name;
    const VNUNIT* target;
    const SPW_VECTOR* facing;
    SGE_RESULT want;
  } cases[] = {{"near, no facing", target, nullptr, VNWEAPON_FIRED},
               {"near, facing it", target, &east, VNWEAPON_FIRED},
               {"near, eight degrees off", target, &nearlyEast, VNWEAPON_FIRED},
               {"near, facing away", target, &north, VNWEAPON_OFF_AIM},
               {"far", far, nullptr, VNWEAPON_OUT_OF_RANGE},
               {"far and facing away", far, &north, VNWEAPON_OUT_OF_RANGE | VNWEAPON_OFF_AIM}};
  for (const auto& c : cases)
    EXPECT_EQ(Send(spit, SGM_WEAPON_IN_RANGE, SGE_PtrParam(c.target), SGE_PtrParam(c.facing)), c.want)
        << c.name;
}

}  // namespace
