// The combat engineer with its real shock projector: the soldiers' muzzle query reaches the
// engineer's node "g" through the projector, and the heads-up report reads the projector's
// charge, which every order to fire runs down.
#include <gtest/gtest.h>

#include "effects/weapons/engshock.h"
#include "engine/dobject/dobject.h"
#include "terran/behave.h"
#include "terran/engineer.h"
#include "terran/weapons.h"
#include "tests/terran/footclass_fixture.h"
#include "world/weapon/weapon.h"

namespace {

class EngineerShockTest : public footclass::FootClassTest {
 protected:
  void SetUp() override {
    FootClassTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(vnWEAPON_RegisterEngShock(), 1);  // in place of the fixture's recorder
    engineer = Make(VN_UNIT_TYPE_TERRAN_COMBATENG);
    ASSERT_NE(engineer, nullptr);
    tool = vnTERUNIT_FindItem(engineer, VN_UNIT_TYPE_WEAPON_ENGSHOCK, 1);
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->pController->nTypeId, VNTT_WEAPON_ENGSHOCK);
  }
  float ShownCharge() const {
    VNWEAPON_AMMOQUERY q{};
    q.nSecondaryType = -1;
    vnWEAPON_AmmoQuery(Soldier(engineer), &q);
    return q.fShockTool;
  }

  VNUNIT* engineer = nullptr;
  VNUNIT* tool = nullptr;
};

TEST_F(EngineerShockTest, TheArcLeavesFromTheEngineersNodeG) {
  SPW_MATRIX node{};
  float scale = 1.0f;
  ASSERT_EQ(SPW_GetNamedNodeTransform(Soldier(engineer)->model, "g", &node, &scale), 1);
  SPW_VECTOR at{}, axis{};
  ASSERT_EQ(vnTERUNIT_GetMuzzlePoint(tool, &at, &axis), 1);
  EXPECT_EQ(at.x, node.m[3][0]);
  EXPECT_EQ(at.y, node.m[3][1]);
  EXPECT_EQ(at.z, node.m[3][2]);
}

TEST_F(EngineerShockTest, TheReportShowsTheChargeThatOrdersRunDown) {
  EXPECT_EQ(ShownCharge(), 1.0f);
  VNUNIT* bug = Make(VN_UNIT_TYPE_BUG_WARRIOR, {14.0f, 10.0f, 0.0f}, w.Computer());
  ASSERT_NE(bug, nullptr);
  for (int32_t i = 0; i < 5; ++i) Send(tool, SGM_WEAPON_FIRE, SGE_PtrParam(bug), -1);
  EXPECT_LT(ShownCharge(), 1.0f);
  EXPECT_GT(ShownCharge(), 0.0f);
}

}  // namespace
