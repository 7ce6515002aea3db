// The Mist soldier over the real unit manager: its models, the cloak's charge, the sniper view
// with its camera and saved item, and the aim steered through it.
#include "terran/mist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "interface/camera/camstate.h"
#include "terran/behave.h"
#include "terran/handler.h"
#include "terran/orders.h"
#include "tests/terran/footclass_fixture.h"
#include "world/mover/mover.h"
#include "world/unitman/orders.h"

namespace {

// Makes one Mist with its sniper rifle. Its soldier record is kept as s and its class data as
// self.
class MistTest : public footclass::FootClassTest {
 protected:
  void SetUp() override {
    FootClassTest::SetUp();
    // After a fatal failure in the base setup, this returns before Make would run on a world that
    // failed to build.
    if (HasFatalFailure()) return;
    mist = Make(VN_UNIT_TYPE_TERRAN_MIST);
    ASSERT_NE(mist, nullptr);
    s = Soldier(mist);
    self = SGE_TaskData<VNMIST>(mist->pController);
    rifle = vnTERUNIT_FindItem(mist, VN_UNIT_TYPE_WEAPON_SNIPER, 1);
    ASSERT_NE(rifle, nullptr) << "the row's rifle";
  }
  // Each update message is one frame, and the cloak test counts frames as tenths of a second.
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) Send(mist, SGM_UNIT_UPDATE);
  }
  bool Cloaked() const { return (s->stateFlags & VNTERUNIT_SF_CLOAKED) != 0; }
  // Keeps only the events whose unitId is 0, which the tests read as the messages sent to the
  // camera.
  std::vector<vnworld::Event> CameraHeard(int32_t msg) const {
    std::vector<vnworld::Event> out;
    for (const vnworld::Event& e : w.EventsOf(msg))
      if (e.unitId == 0) out.push_back(e);
    return out;
  }

  VNUNIT* mist = nullptr;
  VNUNIT* rifle = nullptr;
  VNTERUNIT* s = nullptr;
  VNMIST* self = nullptr;
};

TEST(MistModels, EachMistTypeLoadsItsOwnModelAndAnyOtherTheMaleOne) {
  struct Case {
    int32_t type;
    uint32_t rowFlags;
    int32_t modelOf;
    const char* infix;
  };
  // Only MIST_FEM with the female row flag gets the "fe" model. Any other type falls back to the
  // male Mist model, female flag or not, and every case uses the shared animation set.
  const Case cases[] = {
      {VN_UNIT_TYPE_TERRAN_MIST, 0, VN_UNIT_TYPE_TERRAN_MIST, "ma"},
      {VN_UNIT_TYPE_TERRAN_MIST_FEM, VNINFANTRY_ROW_FEMALE, VN_UNIT_TYPE_TERRAN_MIST_FEM, "fe"},
      {VN_UNIT_TYPE_TERRAN_ZR_0, VNINFANTRY_ROW_FEMALE, VN_UNIT_TYPE_TERRAN_MIST, "ma"},
  };
  for (const Case& c : cases) {
    VNINFANTRY_MODEL model{};
    vnMIST_ModelFor(c.type, c.rowFlags, &model);
    EXPECT_EQ(std::string(model.path), vnUNITMAN_BuildPowPath(c.modelOf, c.infix, "manims"))
        << c.type;
    EXPECT_STREQ(model.set, VNMIST_SHARED_SET) << c.type;
  }
}

TEST_F(MistTest, CreationGivesTheMistARevolverBesideItsRifleAndAFullCloak) {
  ASSERT_NE(s->model, nullptr);
  EXPECT_NE(vnTERUNIT_FindItem(mist, VN_UNIT_TYPE_WEAPON_REVOLVER, 1), nullptr);
  // The cloak starts full, with its energy counted in seconds of cloak.
  EXPECT_FLOAT_EQ(self->cloakEnergy, VNMIST_CLOAK.fSeconds);
  EXPECT_EQ(self->sniperItem, nullptr);
}

// From full the cloak lasts 30 s, then drops by itself; from empty it takes 10 s to come back.
TEST_F(MistTest, TheCloakLastsThirtySecondsAndRechargesInTen) {
  Send(mist, SGM_MIST_CLOAK, 1, 0);
  ASSERT_TRUE(Cloaked());
  // 299 frames is 29.9 s; the two frames after it pass 30 s.
  Frames(299);
  EXPECT_TRUE(Cloaked()) << "29.9 s in";
  Frames(2);
  EXPECT_FALSE(Cloaked()) << "spent after 30 s";
  // Thirty seconds of charge refilled in 10 s is 30 / 100 = 0.3 a frame, so 0.31 allows at most
  // one frame of recharge.
  EXPECT_LT(self->cloakEnergy, 0.31f) << "at most a frame's recharge since";
  // About 98 frames of recharge leaves the cloak just short of full. Three more frames fill it,
  // and the energy clamps at fSeconds.
  Frames(97);
  EXPECT_LT(self->cloakEnergy, VNMIST_CLOAK.fSeconds);
  Frames(3);
  EXPECT_FLOAT_EQ(self->cloakEnergy, VNMIST_CLOAK.fSeconds) << "full again, and no more";
}

TEST_F(MistTest, CloakingHidesTheSoldierAndUncloakingShowsItAsItsModeAndAttackersSay) {
  Send(mist, SGM_MIST_CLOAK, 0, 1);  // a toggle from uncloaked
  EXPECT_TRUE(Cloaked());
  EXPECT_TRUE(s->stateFlags & VNTERUNIT_SF_HIDDEN);
  EXPECT_FLOAT_EQ(s->visibility, 0.0f);
  EXPECT_FLOAT_EQ(s->fadeTarget, VNMIST_CLOAK.fFade);
  EXPECT_EQ(self->foot.shadow, nullptr);
  // Uncloaking: visibility by the engagement mode, the fade by whether attackers are about.
  struct Case {
    uint32_t mode;
    bool attackers;
    float visibility, fade;
  };
  // Stealth mode uncloaks at half visibility and other modes at full visibility. Attackers nearby
  // lower the fade target to 0.4.
  const Case cases[] = {{VNTERUNIT_ENGAGE_STEALTH, false, 0.5f, 1.0f},
                        {VNTERUNIT_ENGAGE_STEALTH + 1, false, 1.0f, 1.0f},
                        {VNTERUNIT_ENGAGE_STEALTH + 1, true, 1.0f, 0.4f}};
  VNUNIT* enemy = Make(VN_UNIT_TYPE_BUG_WARRIOR, {30.0f, 10.0f, 0.0f}, w.Computer());
  ASSERT_NE(enemy, nullptr);
  for (const Case& c : cases) {
    Send(mist, SGM_INFANTRY_ENGAGEMENT, c.mode);
    if (c.attackers) Send(mist, SGM_TERUNIT_ADD_ATTACKER_ID, 0, enemy->dwId);
    ASSERT_EQ((s->stateFlags & VNTERUNIT_SF_ATTACKERS) != 0, c.attackers) << c.mode;
    // Cloaks with p1 of 1, then uncloaks with p1 of 0, so each round sets the state outright
    // instead of toggling it.
    Send(mist, SGM_MIST_CLOAK, 1, 0);
    Send(mist, SGM_MIST_CLOAK, 0, 0);
    EXPECT_FALSE(Cloaked()) << c.mode;
    EXPECT_FALSE(s->stateFlags & VNTERUNIT_SF_HIDDEN) << c.mode;
    EXPECT_FLOAT_EQ(s->visibility, c.visibility) << c.mode << c.attackers;
    EXPECT_FLOAT_EQ(s->fadeTarget, c.fade) << c.mode << c.attackers;
    EXPECT_NE(self->foot.shadow, nullptr) << "the shadow is back";
  }
}

TEST_F(MistTest, TheSniperViewTakesTheRifleAndTheCameraAndGivesBothBack) {
  VNUNIT* revolver = vnTERUNIT_FindItem(mist, VN_UNIT_TYPE_WEAPON_REVOLVER, 1);
  ASSERT_NE(revolver, nullptr);
  // The revolver is selected first so the test can see leaving the view restore it instead of
  // keeping the rifle.
  vnTERUNIT_SelectItem(s, static_cast<int32_t>(revolver->dwId), 0);
  // Cleared so that only the events of entering the view are counted.
  w.ClearEvents();
  Send(mist, SGM_MIST_SNIPER_VIEW, 1, 0);
  EXPECT_EQ(self->sniperItem, rifle);
  EXPECT_EQ(vnTERUNIT_CurrentItemId(mist), static_cast<int32_t>(rifle->dwId));
  EXPECT_TRUE(s->stateFlags & VNTERUNIT_SF_SNIPER_VIEW);
  const VNORDER* order = vnORDER_Current(mist);
  ASSERT_NE(order, nullptr);
  // Entering the view puts the soldier on a sniper-aim order in the firing upper state. It also
  // raises the scope with p1 of 1, freezes the camera with p1 of 1 and sends one next-group
  // message.
  EXPECT_EQ(order->anWord[0], VNTERUNIT_ORDER_SNIPER_AIM);
  EXPECT_EQ(s->upperState, VN_TERUNIT_UPPER_FIRING);
  ASSERT_EQ(EventsTo(rifle, SGM_SNIPER_SCOPE).size(), 1u);
  EXPECT_EQ(EventsTo(rifle, SGM_SNIPER_SCOPE)[0].p1, 1);
  ASSERT_EQ(CameraHeard(SGM_CAMERA_FREEZE).size(), 1u);
  EXPECT_EQ(CameraHeard(SGM_CAMERA_FREEZE)[0].p1, 1);
  EXPECT_EQ(CameraHeard(SGM_CAMERA_NEXT_GROUP).size(), 1u);

  w.ClearEvents();
  // Leaving sends the scope and freeze messages again with p1 of 0 and restores the saved item.
  Send(mist, SGM_MIST_SNIPER_VIEW, 0, 0);
  EXPECT_EQ(self->sniperItem, nullptr);
  EXPECT_FALSE(s->stateFlags & VNTERUNIT_SF_SNIPER_VIEW);
  EXPECT_EQ(vnTERUNIT_CurrentItemId(mist), static_cast<int32_t>(revolver->dwId)) << "saved item";
  ASSERT_EQ(EventsTo(rifle, SGM_SNIPER_SCOPE).size(), 1u);
  EXPECT_EQ(EventsTo(rifle, SGM_SNIPER_SCOPE)[0].p1, 0);
  ASSERT_EQ(CameraHeard(SGM_CAMERA_FREEZE).size(), 1u);
  EXPECT_EQ(CameraHeard(SGM_CAMERA_FREEZE)[0].p1, 0);
}

TEST_F(MistTest, WithoutARifleTheSniperViewChangesNothingButTheSavedItem) {
  // MIST_FEM is made without a sniper rifle, as the assert confirms.
  VNUNIT* other = Make(VN_UNIT_TYPE_TERRAN_MIST_FEM, {20.0f, 10.0f, 0.0f});
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(vnTERUNIT_FindItem(other, VN_UNIT_TYPE_WEAPON_SNIPER, 1), nullptr);
  VNTERUNIT* o = Soldier(other);
  const auto* mine = SGE_TaskData<VNMIST>(other->pController);
  const uint32_t flags = o->stateFlags;
  w.ClearEvents();
  // Without a rifle the request still records the current item as saved, but it sets no flag and
  // sends nothing to the camera.
  Send(other, SGM_MIST_SNIPER_VIEW, 1, 0);
  EXPECT_EQ(mine->sniperItem, nullptr);
  EXPECT_EQ(mine->savedItemId, vnTERUNIT_CurrentItemId(other));
  EXPECT_EQ(o->stateFlags, flags);
  EXPECT_TRUE(CameraHeard(SGM_CAMERA_FREEZE).empty());
}

TEST_F(MistTest, DyingInTheSniperViewGivesTheCameraAndTheSavedItemBack) {
  VNUNIT* revolver = vnTERUNIT_FindItem(mist, VN_UNIT_TYPE_WEAPON_REVOLVER, 1);
  vnTERUNIT_SelectItem(s, static_cast<int32_t>(revolver->dwId), 0);
  Send(mist, SGM_MIST_SNIPER_VIEW, 1, 0);
  ASSERT_NE(self->sniperItem, nullptr);
  w.ClearEvents();
  // A hit of -1000 health kills the Mist while it is in the view.
  Hit(mist, -1000.0f);
  EXPECT_TRUE(vnTERUNIT_IsDying(s));
  // Dying ends the view the same way leaving it does: the saved item comes back and the camera is
  // unfrozen.
  EXPECT_EQ(self->sniperItem, nullptr);
  EXPECT_FALSE(s->stateFlags & VNTERUNIT_SF_SNIPER_VIEW);
  EXPECT_EQ(vnTERUNIT_CurrentItemId(mist), static_cast<int32_t>(revolver->dwId));
  ASSERT_EQ(CameraHeard(SGM_CAMERA_FREEZE).size(), 1u);
  EXPECT_EQ(CameraHeard(SGM_CAMERA_FREEZE)[0].p1, 0);
  // A dead soldier does not take the view again.
  Send(mist, SGM_MIST_SNIPER_VIEW, 1, 0);
  EXPECT_EQ(self->sniperItem, nullptr);
}

// The aim moves by the pointer's steps over 500 times the rifle's zoom; past the yaw limit the
// rest turns the soldier. Outside the sniper view there is no rifle to ask and nothing moves.
TEST_F(MistTest, TheSniperAimStepsTheTorsoByTheZoomAndTurnsTheSoldierPastItsYawLimit) {
  ASSERT_NE(s->model, nullptr);
  const SPW_VECTOR before = s->model->vOverrideAngles;
  // Outside the view the aim message moves neither angle.
  Send(mist, SGM_MIST_SNIPER_AIM, 50, 50);
  EXPECT_EQ(s->model->vOverrideAngles.x, before.x) << "no sniper view";
  EXPECT_EQ(s->model->vOverrideAngles.z, before.z) << "no sniper view";

  Send(mist, SGM_MIST_SNIPER_VIEW, 1, 0);
  // With zoom at 2, a step is 1 / (500 × 2) = 1/1000 radian. So p2 of 50 gives 0.05 of pitch, and
  // p1 of -100 gives 0.1 of yaw, the sign reversed.
  zoom = 2.0f;
  s->model->vOverrideAngles = {};
  Send(mist, SGM_MIST_SNIPER_AIM, -100, 50);
  EXPECT_NEAR(s->model->vOverrideAngles.x, 50.0f / 1000.0f, 1e-6f);
  EXPECT_NEAR(s->model->vOverrideAngles.z, 100.0f / 1000.0f, 1e-6f);

  // A huge pitch step stops at aimPitchLimit.
  Send(mist, SGM_MIST_SNIPER_AIM, 0, 100000);
  EXPECT_FLOAT_EQ(s->model->vOverrideAngles.x, s->aimPitchLimit) << "pitch clamps";

  w.ClearEvents();
  // -100000 steps drive the yaw to aimYawLimit. This single aim message sends exactly one zoom
  // query to the rifle.
  Send(mist, SGM_MIST_SNIPER_AIM, -100000, 0);
  EXPECT_FLOAT_EQ(s->model->vOverrideAngles.z, s->aimYawLimit) << "yaw clamps";
  EXPECT_EQ(EventsTo(rifle, SGM_SNIPER_ZOOM).size(), 1u) << "the zoom is asked each step";
}

TEST_F(MistTest, TheRiflesMessagesPassOnlyInTheSniperViewAndFireSaysWhetherTheSoldierIsHidden) {
  w.ClearEvents();
  // Outside the view none of these three messages reaches the rifle. The view message with p1 of 0
  // and p2 of 1 is a shot, not a request to leave.
  Send(mist, SGM_MIST_FORCE_TARGET, 7, 0);
  Send(mist, SGM_MIST_ZOOM, 1, 20);
  Send(mist, SGM_MIST_SNIPER_VIEW, 0, 1);
  EXPECT_TRUE(EventsTo(rifle, SGM_SNIPER_FORCE_TARGET).empty());
  EXPECT_TRUE(EventsTo(rifle, SGM_SNIPER_ZOOM_STEP).empty());
  EXPECT_TRUE(EventsTo(rifle, SGM_SNIPER_FIRE).empty());

  Send(mist, SGM_MIST_SNIPER_VIEW, 1, 0);
  // Cloaking hides the soldier, so the shot that follows carries p1 of 1.
  Send(mist, SGM_MIST_CLOAK, 1, 0);
  w.ClearEvents();
  Send(mist, SGM_MIST_FORCE_TARGET, 7, 0);
  Send(mist, SGM_MIST_ZOOM, 1, 20);
  Send(mist, SGM_MIST_SNIPER_VIEW, 0, 1);
  ASSERT_EQ(EventsTo(rifle, SGM_SNIPER_FORCE_TARGET).size(), 1u);
  EXPECT_EQ(EventsTo(rifle, SGM_SNIPER_FORCE_TARGET)[0].p1, 7);
  ASSERT_EQ(EventsTo(rifle, SGM_SNIPER_ZOOM_STEP).size(), 1u);
  // The zoom step's p2 reaches the rifle unchanged.
  EXPECT_EQ(EventsTo(rifle, SGM_SNIPER_ZOOM_STEP)[0].p2, 20);
  ASSERT_EQ(EventsTo(rifle, SGM_SNIPER_FIRE).size(), 1u);
  EXPECT_EQ(EventsTo(rifle, SGM_SNIPER_FIRE)[0].p1, 1) << "fired while hidden";
  EXPECT_TRUE(s->stateFlags & VNTERUNIT_SF_SNIPER_VIEW) << "firing keeps the view";
}

}  // namespace
