// A trooper's capture gun nets a warrior of the real class in the demo mission: the net flies to
// the bug, closes on it and, asked by the capture, reports the specimen to the trooper.
#include <gtest/gtest.h>

#include <vector>

#include "effects/weapons/ammo.h"
#include "effects/weapons/capture.h"
#include "effects/weapons/missilelauncher.h"
#include "tests/creatures/fighters_fixture.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

class CaptureScenario : public FighterTest {
 protected:
  void SetUp() override {
    FighterTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(vnUNITMAN_RegisterClass(VNCAPTUREGUN_CLASSROW), 1);
    ASSERT_EQ(vnUNITMAN_RegisterClass(VNAMMO_CLASSROW), 1);
    w.RegisterObserved(VNCAPTURE_CLASSROW);
    w.SetHook([this](VNUNIT* u, int32_t msg, SGE_PARAM p1, SGE_PARAM) -> SGE_RESULT {
      if (msg == SGM_WEAPON_CREDIT_KILL && soldier && u->dwId == soldier->dwId)
        credits.push_back(*SGE_ParamPtr<const VNWEAPON_CREDIT>(p1));
      return -1;
    });
  }

  // A unit of the type in one of the soldier's lists, as its equipment is made.
  VNUNIT* Equip(int32_t type, VNUNIT_CHILDLIST list, SPW_VECTOR at) {
    VNUNIT_CREATE c{};
    c.nType = type;
    c.dwPlayer = soldier->dwPlayer;
    c.vPos = at;
    c.pTargetList = &soldier->aChildren[list];
    c.pParent = soldier;
    c.nBinding = 1;
    return vnUNITMAN_CreateUnit(&c, nullptr);
  }
  // The nets fired, by the unit that got the capture gun's aim.
  std::vector<uint32_t> Nets() const {
    std::vector<uint32_t> ids;
    for (const vnworld::Event& e : w.EventsOf(SGM_WEAPON_FIRE))
      if (const VNUNIT* u = vnUNITMAN_GetUnit(e.unitId); u && u->nType == VN_UNIT_TYPE_PROJECTILE_CAPTURE_0)
        ids.push_back(e.unitId);
    return ids;
  }

  VNUNIT* soldier = nullptr;
  std::vector<VNWEAPON_CREDIT> credits;
};

TEST_F(CaptureScenario, ANetClosesOnAWarriorAndTheCaptureIsCreditedToTheTrooper) {
  VNUNIT* bug = Bug(VN_UNIT_TYPE_BUG_WARRIOR, 110.0f, 112.0f);
  ASSERT_NE(bug, nullptr);
  soldier = Soldier({100.0f, 112.0f, 0.0f});
  ASSERT_NE(soldier, nullptr);
  // The gun in the trooper's hands, above the ground; the special rounds among its items.
  const SPW_VECTOR hands{soldier->vPos.x, soldier->vPos.y, soldier->vPos.z + 1.5f};
  VNUNIT* gun = Equip(VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_0, VNUNIT_CHILD_WEAPONS, hands);
  ASSERT_NE(gun, nullptr);
  ASSERT_NE(Equip(VN_UNIT_TYPE_AMMO_SPECIAL, VNUNIT_CHILD_ITEMS, hands), nullptr);
  ASSERT_NE(vnWEAPON_ObjectOf(gun), nullptr) << "the demo tree holds the gun's model";

  ASSERT_EQ(SGE_Send(gun->pController, SGM_WEAPON_FIRE, SGE_PtrParam(bug), -1), VNWEAPON_FIRED);
  const std::vector<uint32_t> nets = Nets();
  ASSERT_EQ(nets.size(), 1u);
  VNUNIT* net = vnUNITMAN_GetUnit(nets[0]);
  ASSERT_NE(net, nullptr);
  const auto* self = SGE_TaskData<VNCAPTURE>(net->pController);
  ASSERT_GT(self->net.nStrips, 0) << "the demo tree's net model";
  for (int32_t frame = 0; frame < 60 && !(self->dwState & VNCAPTURE_S_CLOSED); ++frame) w.RunFrames(1);
  ASSERT_NE(self->dwState & VNCAPTURE_S_CLOSED, 0u) << "within 3 s";
  EXPECT_GT(self->fNetSize, 0.0f);
  w.RunFrames(3);
  EXPECT_FLOAT_EQ(net->vPos.x, bug->vPos.x) << "the net keeps to the bug";
  // The bug names its net, as the capture and the ship ask it.
  EXPECT_EQ(SGE_Send(bug->pController, SGM_CAPTURE_ASK_HELD, 0, 0), static_cast<SGE_RESULT>(net->dwId));
  EXPECT_TRUE(credits.empty()) << "nothing until the capture asks";

  SGE_Send(net->pController, SGM_CAPTURE_REPORT, 0, 0);
  ASSERT_EQ(credits.size(), 1u);
  EXPECT_EQ(credits[0].nReserved3, 1);
  EXPECT_EQ(credits[0].nPoints, 40);

  // A net that is gone holds the bug no more.
  SGE_Post(vnUNITMAN_GetTask(), SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(net), 0);
  SGE_DispatchMessages();
  EXPECT_EQ(SGE_Send(bug->pController, SGM_CAPTURE_ASK_HELD, 0, 0), 0);
}

}  // namespace
