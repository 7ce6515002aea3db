// The demo tree's troopers fire the bolt guns of their rows: a scout suit engages a bug with its
// light cannon, whose bolts fly on the frame update and land on the bug.
#include <gtest/gtest.h>

#include <string>

#include "effects/services/effectclass.h"
#include "effects/weapons/boltgun.h"
#include "engine/kernel/tasktypes.h"
#include "platform/window/msgbox.h"
#include "terran/behave.h"
#include "tests/effects/weapons/weapon_fixture.h"
#include "tests/support/support.h"
#include "tests/terran/suit_fixture.h"
#include "tests/world/support/testworld.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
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

// A mission hands a soldier a weapon (the outpost of C3M6 hands plasma guns to a tier-1 command
// suit and to riflemen). One he has a hand for is held with its model from the demo tree; one he
// has none for leaves him without it, in the log, and no box stops the mission's load.
TEST_F(DemoBoltGun, AHandedWeaponIsHeldWithItsModelOrLeftOutInTheLogWithoutABox) {
  struct Case {
    int32_t soldier, weapon;
    bool held;
  };
  const Case cases[] = {
      {VN_UNIT_TYPE_SUIT_COMMAND_1, VN_UNIT_TYPE_WEAPON_PLASMAGUN_1, true},
      {VN_UNIT_TYPE_TERRAN_ZR_0, VN_UNIT_TYPE_WEAPON_PLASMAGUN_1, true},
      {VN_UNIT_TYPE_TERRAN_ZR_0_FEM, VN_UNIT_TYPE_WEAPON_PLASMAGUN_0, true},
      // The plasma cannon comes only in the variant the heavy suits hold.
      {VN_UNIT_TYPE_TERRAN_ZR_0, VN_UNIT_TYPE_WEAPON_PLASMACANNON_1, false},
      {VN_UNIT_TYPE_SUIT_COMMAND_1, VN_UNIT_TYPE_WEAPON_PLASMACANNON_0, false},
  };
  static int32_t boxes = 0;
  PLAT_SetMessageBoxDriver([](const char*, const char*, PLAT_MsgBoxButtons, PLAT_MsgBoxIcon,
                              PLAT_MsgBoxAnswer* answer, void*) {
    ++boxes;
    *answer = PLAT_MsgBoxAnswer::Ok;
    return true;
  }, nullptr);
  float x = 20.0f;
  for (const Case& c : cases) {
    const std::string pair = std::string(vnUNITMAN_GetTypeInfo(c.soldier)->pszName) + " with " +
                             vnUNITMAN_GetTypeInfo(c.weapon)->pszName;
    boxes = 0;
    vntest::TraceCapture traces;
    VNUNIT* soldier = w.Create(c.soldier, w.Human(), {x, 40.0f, 0.0f});
    x += 10.0f;
    ASSERT_NE(soldier, nullptr) << pair;
    SGE_Send(soldier->pController, SGM_UNIT_EQUIP_HAND, c.weapon, 0);
    const VNUNIT* weapon = vnTERUNIT_FindItem(soldier, c.weapon, 1);
    EXPECT_EQ(boxes, 0) << pair;
    if (c.held) {
      ASSERT_NE(weapon, nullptr) << pair;
      EXPECT_NE(vnWEAPON_ObjectOf(weapon), nullptr) << pair << ": its model is in the demo tree";
    } else {
      EXPECT_EQ(weapon, nullptr) << pair;
      EXPECT_TRUE(traces.contains("cannot hold this weapon")) << pair;
    }
  }
  PLAT_SetMessageBoxDriver(nullptr, nullptr);
}

}  // namespace
