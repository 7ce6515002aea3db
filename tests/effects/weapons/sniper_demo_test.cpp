// A Mist soldier of the demo tree, made through the program's class table, takes the sniper view:
// its rifle's model and row come from the demo tree, and a warrior on the barrel's line is tracked
// and locked after half a second.
#include <gtest/gtest.h>

#include "effects/weapons/sniper.h"
#include "engine/math/vecops.h"
#include "shell/classes/unitclasses.h"
#include "terran/behave.h"
#include "terran/mist.h"
#include "tests/terran/demo_fixture.h"
#include "world/unitman/unitclass.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

class DemoSniper : public soldiertest::DemoMissionTest {
 protected:
  void SetUp() override {
    DemoMissionTest::SetUp();
    if (HasFatalFailure()) return;
    // The program's classes, the rifle's among them.
    ASSERT_EQ(vnUNITMAN_RegisterUnitClasses(), 1);
    ASSERT_EQ(vnWEAPON_RegisterSniper(), 1);
    mist = w.Create(VN_UNIT_TYPE_TERRAN_MIST, w.Human(), {40.0f, 40.0f, 0.0f});
    ASSERT_NE(mist, nullptr);
    rifle = vnTERUNIT_FindItem(mist, VN_UNIT_TYPE_WEAPON_SNIPER, 1);
    ASSERT_NE(rifle, nullptr);
  }
  VNSNIPER* Rifle() const { return SGE_TaskData<VNSNIPER>(rifle->pController); }

  // A warrior whose body the barrel's line crosses that far ahead, that high above its feet.
  VNUNIT* WarriorOnTheLine(float distance, float height) {
    SPW_VECTOR muzzle{}, axis{};
    EXPECT_EQ(vnWEAPON_GetMuzzle(Rifle()->pObject, &muzzle, &axis), 1);
    SPW_VecNormalise(&axis);
    const SPW_VECTOR on = SPW_VAdd(muzzle, SPW_VScale(axis, distance));
    return w.Create(VN_UNIT_TYPE_BUG_WARRIOR, w.Computer(), {on.x, on.y, on.z - height});
  }

  VNUNIT* mist = nullptr;
  VNUNIT* rifle = nullptr;
};

TEST_F(DemoSniper, TheSniperViewLocksAWarriorOnTheLineAfterHalfASecond) {
  SGE_Send(mist->pController, SGM_MIST_SNIPER_VIEW, 1, 0);
  ASSERT_TRUE(Rifle()->bScopeOn);
  ASSERT_NE(Rifle()->pObject, nullptr) << "the demo tree's rifle model";
  EXPECT_NE(vnWEAPON_FirstRound(rifle), nullptr) << "a round of the demo tree's bullets";
  VNUNIT* warrior = WarriorOnTheLine(15.0f, 0.5f);
  ASSERT_NE(warrior, nullptr);
  w.RunFrames(2);  // 0.1 s
  EXPECT_EQ(Rifle()->dwTrackedId, warrior->dwId);
  EXPECT_FALSE(Rifle()->dwState & VNSNIPER_LOCKED);
  w.RunFrames(16);  // 0.9 s
  EXPECT_EQ(Rifle()->dwTrackedId, warrior->dwId);
  EXPECT_TRUE(Rifle()->dwState & VNSNIPER_LOCKED);
}

}  // namespace
