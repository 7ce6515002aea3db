// The Mist soldier with its real sniper rifle over the real unit manager: the sniper view raises
// the rifle's scope and narrows the camera's view, the zoom passes to the rifle, a shot through
// the view hits what the barrel points at, and leaving the view gives the camera its view back.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/weapons/sniper.h"
#include "engine/math/vecops.h"
#include "engine/vdisplay/vdisplay.h"
#include "terran/behave.h"
#include "terran/mist.h"
#include "tests/terran/footclass_fixture.h"

namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr float kViewX = 1.2f, kViewY = 0.9f;

class MistRifleTest : public footclass::FootClassTest {
 protected:
  void SetUp() override {
    FootClassTest::SetUp();
    if (HasFatalFailure()) return;
    w.RegisterObserved(VNSNIPER_CLASSROW);  // the rifle's real class in place of the recorder
    view.fFovX = kViewX;
    view.fFovY = kViewY;
    vnMISSCONT_SetDisplay(&view);
    mist = Make(VN_UNIT_TYPE_TERRAN_MIST);
    ASSERT_NE(mist, nullptr);
    rifle = vnTERUNIT_FindItem(mist, VN_UNIT_TYPE_WEAPON_SNIPER, 1);
    ASSERT_NE(rifle, nullptr);
  }
  void TearDown() override {
    vnMISSCONT_SetDisplay(nullptr);
    FootClassTest::TearDown();
  }
  VNSNIPER* Rifle() const { return SGE_TaskData<VNSNIPER>(rifle->pController); }

  SPW_VDISPLAY view{};
  VNUNIT* mist = nullptr;
  VNUNIT* rifle = nullptr;
};

TEST_F(MistRifleTest, TheSniperViewRaisesTheScopeZoomsTheViewAndGivesItBack) {
  Send(mist, SGM_MIST_SNIPER_VIEW, 1, 0);
  ASSERT_TRUE(Rifle()->bScopeOn);
  EXPECT_NE(vnWEAPON_FirstRound(rifle), nullptr) << "the scope checks a round is loaded";
  w.RunFrames(10);  // the start-up zoom, on the rifle's own updates
  EXPECT_FLOAT_EQ(Rifle()->fZoom, VNSNIPER_ZOOM_START);
  EXPECT_NEAR(view.fFovY, 17.5f * kDegrees, 1e-5f);

  Send(mist, SGM_MIST_ZOOM, 1, 100);
  EXPECT_NEAR(Rifle()->fZoom, 3.25f, 1e-5f) << "the soldier passes the step on";
  EXPECT_NEAR(view.fFovY, 7.5f * kDegrees, 1e-5f);

  Send(mist, SGM_MIST_SNIPER_VIEW, 0, 0);
  EXPECT_FALSE(Rifle()->bScopeOn);
  EXPECT_FLOAT_EQ(view.fFovX, kViewX);
  EXPECT_FLOAT_EQ(view.fFovY, kViewY);
}

// The soldier's aim is steered over the rifle's real zoom: at zoom 2.25, 100 steps are
// 100 / (500 x 2.25) radians.
TEST_F(MistRifleTest, TheAimStepsByTheRiflesZoom) {
  Send(mist, SGM_MIST_SNIPER_VIEW, 1, 0);
  w.RunFrames(10);
  ASSERT_FLOAT_EQ(Rifle()->fZoom, VNSNIPER_ZOOM_START);
  VNTERUNIT* s = Soldier(mist);
  ASSERT_NE(s->model, nullptr);
  const float before = s->model->vOverrideAngles.x;
  Send(mist, SGM_MIST_SNIPER_AIM, 0, 1);
  EXPECT_NEAR(s->model->vOverrideAngles.x - before, 1.0f / (VNMIST_AIM_STEPS * 2.25f), 1e-6f);
}

// A soldier fresh from creation has never aimed in a fight: the pointer still raises and turns the
// barrel in her hands, by the steps over the zoom.
TEST_F(MistRifleTest, TheAimTurnsTheBarrelOfASoldierWhoNeverFought) {
  Send(mist, SGM_MIST_SNIPER_VIEW, 1, 0);
  w.RunFrames(10);
  ASSERT_FLOAT_EQ(Rifle()->fZoom, VNSNIPER_ZOOM_START);
  auto barrel = [&] {
    SPW_VECTOR muzzle{}, axis{};
    EXPECT_EQ(vnWEAPON_GetMuzzle(Rifle()->pObject, &muzzle, &axis), 1);
    SPW_VecNormalise(&axis);
    return axis;
  };
  const SPW_VECTOR before = barrel();
  constexpr int32_t kSteps = 225;  // 0.2 radians at zoom 2.25
  Send(mist, SGM_MIST_SNIPER_AIM, 0, kSteps);
  const SPW_VECTOR raised = barrel();
  const float turned = std::acos(std::fmin(1.0f, SPW_VDot(before, raised)));
  EXPECT_NEAR(turned, kSteps / (VNMIST_AIM_STEPS * VNSNIPER_ZOOM_START), 0.02f)
      << "the barrel did not follow the pointer";
  Send(mist, SGM_MIST_SNIPER_AIM, kSteps, 0);
  const SPW_VECTOR turnedAside = barrel();
  EXPECT_GT(std::acos(std::fmin(1.0f, SPW_VDot(raised, turnedAside))), 0.15f);
}

// A bug on the line of the barrel in the soldier's hands: the shot through the view hurts it and
// spends one of the round.
TEST_F(MistRifleTest, AShotThroughTheViewHitsWhatTheBarrelPointsAt) {
  Send(mist, SGM_MIST_SNIPER_VIEW, 1, 0);
  w.RunFrames(12);
  SPW_VECTOR muzzle{}, axis{};
  ASSERT_EQ(vnWEAPON_GetMuzzle(Rifle()->pObject, &muzzle, &axis), 1);
  SPW_VecNormalise(&axis);
  const SPW_VECTOR at = SPW_VAdd(muzzle, SPW_VScale(axis, 15.0f));
  // The soldiers' shape: its pelvis spans 0.75 to 0.95 above its feet.
  VNUNIT* bug = Make(VN_UNIT_TYPE_BUG_WARRIOR, {at.x, at.y, at.z - 0.85f}, w.Computer());
  ASSERT_NE(bug, nullptr);
  const SPW_TRANSFORM place{bug->vPos, {0, 0, 0, 1}, 1};
  int32_t slot = -1;
  VNINFANTRY_MODEL shape{};
  vnMIST_ModelFor(VN_UNIT_TYPE_TERRAN_MIST, 0, &shape);
  ASSERT_TRUE(SPW_LoadObject(shape.path, nullptr, &slot, 1.0f));
  SPW_DOBJECT* body = SPW_CreateDynamicObject(w.scene(), slot, nullptr, 0, &place, 0);
  ASSERT_NE(body, nullptr);
  vnUNIT_AddObject(bug, body);
  // The bug's recorder answers with its body, as its class would.
  w.SetHook([this, bug, body](VNUNIT* u, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) -> SGE_RESULT {
    if (u == bug && msg == SGM_UNIT_GET_OBJECT) return SGE_PtrResult(body);
    return Answer(u, msg, p1, p2);
  });
  const float health = vnUNIT_AttrFloat(bug, VN_ATTR_HEALTH);
  const float round = vnUNIT_AttrFloat(vnWEAPON_FirstRound(rifle), VNAMMO_ATTR_AMOUNT);
  w.ClearEvents();
  Send(mist, SGM_MIST_SNIPER_VIEW, 0, 1);
  ASSERT_EQ(EventsTo(rifle, SGM_SNIPER_FIRE).size(), 1u);
  EXPECT_EQ(vnUNIT_AttrFloat(vnWEAPON_FirstRound(rifle), VNAMMO_ATTR_AMOUNT), round - 1.0f);
  EXPECT_LT(vnUNIT_AttrFloat(bug, VN_ATTR_HEALTH), health);
}

}  // namespace
