// The demo tree's troopers fire the bolt guns of their rows: a scout suit engages a bug with its
// light cannon, whose bolts fly on the frame update and land on the bug.
#include <gtest/gtest.h>

#include "effects/services/effectclass.h"
#include "effects/weapons/boltgun.h"
#include "engine/kernel/tasktypes.h"
#include "terran/behave.h"
#include "tests/effects/weapons/weapon_fixture.h"
#include "tests/terran/suit_fixture.h"
#include "tests/world/support/testworld.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

class DemoBoltGun : public suitfix::DemoTree {
 protected:
  void SetUp() override {
    suitfix::DemoTree::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(vnSPRITEDEFS_Register(), 1);
    table = SGE_CreateTask(VNTT_SPRITEDEFS, nullptr, nullptr, 0, 0);
    ASSERT_NE(table, nullptr);
  }
  void TearDown() override {
    if (table) SGE_Send(table, SGM_TASK_DESTROY, 0, 0);
    suitfix::DemoTree::TearDown();
  }
  SGE_TASK* table = nullptr;
  vnworld::FrameClock clock{0.05f};
};

TEST_F(DemoBoltGun, AScoutSuitShootsABugWithItsLightCannon) {
  // The bug stands still and is aimed at a metre above its feet.
  w.SetHook(weapontest::AimAMetreUp());
  w.RegisterRecorder(VNTT_BUG_WARRIOR);
  VNUNIT* suit = w.Create(VN_UNIT_TYPE_SUIT_SCOUT_1, w.Human(), {40.0f, 40.0f, 0.0f});
  ASSERT_NE(suit, nullptr);
  const VNUNIT* cannon = vnTERUNIT_FindItem(suit, VN_UNIT_TYPE_WEAPON_LIGHTCANNON_0, 1);
  ASSERT_NE(cannon, nullptr) << "the light cannon of the suit's row";
  ASSERT_NE(vnWEAPON_ObjectOf(cannon), nullptr) << "its model is in the demo tree";
  ASSERT_TRUE(cannon->dwFlags & VNUNIT_F_UPDATE) << "its row asks for the frame update";
  // Straight ahead of the suit, which faces along y as it is made.
  VNUNIT* bug = w.Create(VN_UNIT_TYPE_BUG_WARRIOR, w.Computer(), {40.0f, 60.0f, 0.0f});
  ASSERT_NE(bug, nullptr);
  w.Place(bug, {40.0f, 60.0f, 0.0f});
  const float health = vnUNIT_AttrFloat(bug, VN_ATTR_HEALTH);
  const auto* gun = SGE_TaskData<VNBOLTGUN>(cannon->pController);
  bool flew = false;
  for (int32_t frame = 0; frame < 200 && vnUNIT_AttrFloat(bug, VN_ATTR_HEALTH) >= health; ++frame) {
    w.RunFrames(1);
    for (const VNBOLT& b : gun->aBolts) flew = flew || (b.bActive && b.fTravelled > 0.0f);
  }
  EXPECT_TRUE(flew) << "a bolt was seen in flight";
  EXPECT_LT(vnUNIT_AttrFloat(bug, VN_ATTR_HEALTH), health);
}

}  // namespace
