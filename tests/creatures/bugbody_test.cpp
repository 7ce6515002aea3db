// What every bug class does with its body, on a real hopper in the demo mission: the model
// turned to the body's facing each frame, the glow sprite of a bug bound to a commander, and the
// death that lets everything go and tells the mission.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "creatures/bugai.h"
#include "effects/services/effectclass.h"
#include "engine/kernel/tasktypes.h"
#include "engine/sprite/sprite.h"
#include "tests/creatures/hopper_fixture.h"
#include "tests/creatures/standin_controller.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"

namespace {

// The model's flag while only the bug's own side sees it.
constexpr uint32_t kSeenByOwnSideOnly = 0x800;

class BugBodyTest : public HopperTest {
 protected:
  void SetUp() override {
    HopperTest::SetUp();
    events().clear();
    ASSERT_EQ(vnSPRITEDEFS_Register(), 1);
    effects = SGE_CreateTask(VNTT_SPRITEDEFS, nullptr, nullptr, 0, 0);
    ASSERT_NE(effects, nullptr);
    ASSERT_EQ(SGE_RegisterTaskType(VNTT_MISSCONT, Controller::Handler, SGE_TTF_ZERO_DATA, 4, "Controller"), 1);
    controller = SGE_CreateTask(VNTT_MISSCONT, nullptr, nullptr, 0, 0);
    const VNMISSION_WORLD world{controller, w.scene(), nullptr};
    vnMISSCONT_SetWorld(&world);
    vnMISSION_Context().pCameraObject = &eye;
  }
  void TearDown() override {
    vnMISSION_Context().pCameraObject = nullptr;
    const VNMISSION_WORLD world{nullptr, w.scene(), nullptr};
    vnMISSCONT_SetWorld(&world);
    if (effects) SGE_Send(effects, SGM_TASK_DESTROY, 0, 0);
    HopperTest::TearDown();
  }

  using Controller = VNTEST_STANDINCONTROLLER<SGM_VN_MISSCONT_EVENT_BUG_KILLED>;
  static std::vector<VNTEST_CONTROLLEREVENT>& events() { return Controller::events(); }
  // A Cortex for the bug to be bound to.
  SGE_PARAM Commander() {
    if (!cortex) cortex = w.Create(VN_UNIT_TYPE_BUG_CORTEX, w.Computer(), unit->vPos);
    return cortex ? static_cast<SGE_PARAM>(cortex->dwId) : 0;
  }
  int32_t Sprites() const { return SGE_ListCount(&w.scene()->sprites); }
  // The camera that far from the bug along x.
  void EyeAt(float distance) { eye.t.vPos = {unit->vPos.x + distance, unit->vPos.y, unit->vPos.z}; }

  SGE_TASK* effects = nullptr;
  SGE_TASK* controller = nullptr;
  SPW_DOBJECT eye{};
  VNUNIT* cortex = nullptr;
};

// The model's back (-y) turns along the body's facing, the model sits on the unit, and it is
// marked while no one but its own side sees it. A facing kept for frames keeps the turn, and the
// turn follows every change, back to an earlier facing too.
TEST_F(BugBodyTest, TheModelFollowsTheBodysFacingAndWhoSeesIt) {
  ASSERT_NE(unit->pMove, nullptr);
  const SPW_VECTOR facings[] = {{0, 1, 0},  {0, 1, 0},  {1, 0, 0},        {0, -1, 0},
                                {-1, 0, 0}, {-1, 0, 0}, {0.6f, -0.8f, 0}, {0, 1, 0}};
  for (const SPW_VECTOR& f : facings) {
    unit->pMove->vHeading = f;
    vnBug_UpdateOrientation(&h->ai);
    const SPW_VECTOR back{0.0f, -1.0f, 0.0f};
    SPW_VECTOR turned;
    SPW_QuatRotateVector(&h->ai.sceneObject->t.qRot, &back, &turned);
    EXPECT_NEAR(turned.x, f.x, 1e-5f) << f.x << "," << f.y;
    EXPECT_NEAR(turned.y, f.y, 1e-5f) << f.x << "," << f.y;
    EXPECT_NEAR(turned.z, 0.0f, 1e-5f) << f.x << "," << f.y;
  }
  EXPECT_EQ(h->ai.sceneObject->t.vPos.x, unit->vPos.x);
  EXPECT_EQ(h->ai.sceneObject->t.vPos.z, unit->vPos.z);
  EXPECT_EQ(h->ai.sceneObject->t.fScale, 1.0f);
  unit->dwSeenBy = unit->dwPlayer;
  vnBug_UpdateOrientation(&h->ai);
  EXPECT_TRUE(h->ai.sceneObject->fFlags & kSeenByOwnSideOnly);
  unit->dwSeenBy = unit->dwPlayer | w.Human();
  vnBug_UpdateOrientation(&h->ai);
  EXPECT_FALSE(h->ai.sceneObject->fFlags & kSeenByOwnSideOnly);
}

// The model takes the colour of the ground it stood on at the last frame: a bug that stands
// keeps its colour (whatever was drawn over it meanwhile), one that moves takes the colour of
// the ground it moved to, here off the terrain where the scene's ambient colour alone lights it.
TEST_F(BugBodyTest, AStandingBugKeepsItsGroundColourAndAMovedOneTakesTheNewGrounds) {
  SPW_DOBJECT* model = h->ai.sceneObject;
  ASSERT_NE(model, nullptr);
  const auto fresh = [model] {
    SPW_DOBJECT copy = *model;
    vnUNIT_SampleGroundLight(&copy);
    return copy.colourA;
  };
  vnBug_UpdateOrientation(&h->ai);
  vnBug_UpdateOrientation(&h->ai);
  const SPW_COLOUR ground = model->colourA;
  EXPECT_EQ(ground.r, fresh().r);
  EXPECT_EQ(ground.g, fresh().g);
  model->colourA = {1.0f, 2.0f, 3.0f, model->colourA.a};
  vnBug_UpdateOrientation(&h->ai);
  EXPECT_EQ(model->colourA.r, ground.r);
  EXPECT_EQ(model->colourA.g, ground.g);
  EXPECT_EQ(model->colourA.b, ground.b);
  unit->vPos = {-500.0f, -500.0f, unit->vPos.z};
  vnBug_UpdateOrientation(&h->ai);
  vnBug_UpdateOrientation(&h->ai);
  const SPW_COLOUR& ambient = model->pScene->ambient;
  EXPECT_EQ(model->colourA.r, ambient.r);
  EXPECT_EQ(model->colourA.g, ambient.g);
  EXPECT_EQ(model->colourA.b, ambient.b);
  EXPECT_NE(model->colourA.r + model->colourA.g + model->colourA.b, ground.r + ground.g + ground.b);
}

// A bound bug glows for a camera within 100, fading in from 50 on; the glow is made anew each
// frame, so there is never more than one.
TEST_F(BugBodyTest, ABoundBugGlowsForANearCameraOneSpriteAtATime) {
  const int32_t none = Sprites();
  const struct {
    bool bound;
    float distance;
    bool glows;
    uint32_t alpha;
  } cases[] = {{true, 30.0f, true, 0},     {true, 80.0f, true, 153}, {true, 99.0f, true, 249},
               {true, 100.5f, false, 0},   {false, 60.0f, false, 0}};
  for (const auto& c : cases) {
    Send(SGM_BUG_BIND_COMMANDER, c.bound ? Commander() : 0);
    EyeAt(c.distance);
    vnBug_UpdateOrientation(&h->ai);
    vnBug_UpdateOrientation(&h->ai);
    ASSERT_EQ(h->ai.blob != nullptr, c.glows) << c.distance;
    EXPECT_EQ(Sprites(), none + (c.glows ? 1 : 0)) << c.distance;
    if (c.glows) {
      EXPECT_EQ(h->ai.blob->adwColour[0] >> 24, c.alpha) << c.distance;
    }
  }
}

// Death lets the glow, the shadow, the binding, the target and the walk go, takes the bug out
// of sight and tells the mission which bug died.
TEST_F(BugBodyTest, DeathLetsEverythingGoAndTellsTheMission) {
  VNUNIT* soldier = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), {unit->vPos.x + 5, unit->vPos.y, unit->vPos.z});
  Send(SGM_BUG_BIND_COMMANDER, Commander());
  EyeAt(60.0f);
  vnBug_UpdateOrientation(&h->ai);
  vnBug_SetTarget(&h->ai, soldier->dwId);
  const SPW_VECTOR there{unit->vPos.x + 10, unit->vPos.y, unit->vPos.z};
  vnBug_MoveTo(&h->ai, &there);
  ASSERT_NE(h->ai.blob, nullptr);
  ASSERT_NE(h->ai.shadow, nullptr);
  const int32_t sprites = Sprites();
  w.ClearEvents();
  vnBug_OnDeath(&h->ai);
  EXPECT_EQ(h->ai.blob, nullptr);
  EXPECT_EQ(Sprites(), sprites - 1);
  EXPECT_EQ(h->ai.shadow, nullptr);
  EXPECT_FALSE(h->ai.flags & (VNBUG_F_BOUND | VNBUG_F_MOVING));
  EXPECT_FALSE(unit->dwFlags & VNUNIT_F_OBSERVABLE);
  EXPECT_EQ(h->ai.targetId, 0u);
  ASSERT_EQ(w.EventsOf(SGM_BUG_RELEASED).size(), 1u);
  EXPECT_EQ(w.EventsOf(SGM_BUG_RELEASED)[0].unitId, soldier->dwId);
  ASSERT_EQ(events().size(), 1u);
  EXPECT_EQ(events()[0].p1, static_cast<SGE_PARAM>(unit->dwId));
  EXPECT_EQ(events()[0].p2, VN_UNIT_TYPE_BUG_HOPPER);
}

// A hopper dying on the ground dies once, however many frames its death takes.
TEST_F(BugBodyTest, AHopperDyingOnTheGroundTellsTheMissionOnce) {
  h->ai.mode = VNBUG_MODE_DYING;
  for (int i = 0; i < 3; ++i) Send(SGM_UNIT_FRAME_EXTRA);
  EXPECT_EQ(h->animState, VNHOPPER_INJUREDDEATH);
  EXPECT_EQ(events().size(), 1u);
}

}  // namespace
