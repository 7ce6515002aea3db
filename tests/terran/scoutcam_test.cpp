// The scout camera: taking and giving back the view, the battery by owner type, recall through
// the owner, turning, stepping, the box and ceiling, and the readout's numbers.
#include "terran/scoutcam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/display/display.h"
#include "engine/driver/sppd.h"
#include "engine/vdisplay/vdisplay.h"
#include "tests/terran/scoutcam_fixture.h"
#include "world/attach/attach.h"
#include "world/mission/overlay.h"

namespace vnscoutcam {
namespace {

constexpr float kQuarter = 1.5707964f;

// Throwing sends the camera task SGM_CAMERA_FREEZE with p1 1 and then SGM_CAMERA_NEXT_GROUP. The
// model starts VNSCOUTCAM_START_LIFT above the throw point, with pitch a quarter turn. A thrower
// facing +x gives a yaw of minus a quarter turn.
TEST_F(ScoutCamTest, ThrowingTakesTheViewAndTheEndGivesItBack) {
  Start();
  VNUNIT* owner = Owner(VN_UNIT_TYPE_SUIT_SCOUT_0);
  ASSERT_NE(Throw(owner->dwId, owner->nType), nullptr);
  EXPECT_EQ(CameraMessages(), (std::vector<int32_t>{SGM_CAMERA_FREEZE, SGM_CAMERA_NEXT_GROUP}));
  EXPECT_EQ(g_camera[0].p1, 1);
  const VNSCOUTCAM* cam = Cam();
  ASSERT_NE(cam->model, nullptr);
  EXPECT_EQ(SGE_Ask<SPW_DOBJECT>(camera->pController, SGM_UNIT_GET_OBJECT, 0, 0), cam->model);
  EXPECT_FLOAT_EQ(cam->model->t.vPos.z, VNSCOUTCAM_START_LIFT) << "raised above the thrower";
  EXPECT_FLOAT_EQ(cam->angles.x, kQuarter);
  EXPECT_FLOAT_EQ(cam->angles.z, -kQuarter) << "facing +x";
  EXPECT_EQ(cam->ownerId, static_cast<int32_t>(owner->dwId));

  // Clearing here leaves only what the end sends: SGM_CAMERA_FREEZE with p1 0, then
  // SGM_CAMERA_RESUME.
  g_camera.clear();
  SGE_Send(camera->pController, SGM_SCOUTCAM_END, 0, 0);
  EXPECT_EQ(CameraMessages(), (std::vector<int32_t>{SGM_CAMERA_FREEZE, SGM_CAMERA_RESUME}));
  EXPECT_EQ(g_camera[0].p1, 0);
  EXPECT_FALSE(CameraGone()) << "the removal is posted";
  // A second end adds no camera messages, so the view is given back only once. The unit itself
  // stays until the next frame removes it.
  SGE_Send(camera->pController, SGM_SCOUTCAM_END, 0, 0);
  EXPECT_EQ(g_camera.size(), 2u) << "a second end gives nothing back twice";
  w.RunFrames(1);
  EXPECT_TRUE(CameraGone());
}

// The thrown camera swaps in VNSCOUTCAM_FOV_Y and its tangent. The end restores both saved fields
// of view and recomputes the tangents from them: tan(1.2 / 2) = tan(0.6).
TEST_F(ScoutCamTest, TheViewIsWideWhileTheCameraIsOut) {
  Start();
  SPW_VDISPLAY view{};
  view.fFovX = 1.2f, view.fFovY = 0.9f;
  vnMISSCONT_SetDisplay(&view);
  VNUNIT* owner = Owner(VN_UNIT_TYPE_SUIT_SCOUT_1);
  ASSERT_NE(Throw(owner->dwId, owner->nType), nullptr);
  EXPECT_FLOAT_EQ(view.fFovY, VNSCOUTCAM_FOV_Y);
  EXPECT_NEAR(view.fTanHalfY, std::tan(VNSCOUTCAM_FOV_Y * 0.5f), 1e-5f);
  SGE_Send(camera->pController, SGM_SCOUTCAM_END, 0, 0);
  EXPECT_FLOAT_EQ(view.fFovX, 1.2f);
  EXPECT_FLOAT_EQ(view.fFovY, 0.9f);
  EXPECT_NEAR(view.fTanHalfX, std::tan(0.6f), 1e-5f);
  // Clears the pointer so nothing touches the stack display after the test returns.
  vnMISSCONT_SetDisplay(nullptr);
}

TEST_F(ScoutCamTest, TheBatteryDrainsByTheOwnersType) {
  struct Case {
    int32_t ownerType;
    float idle, moving;
  };
  for (const Case& c : {Case{VN_UNIT_TYPE_SUIT_SCOUT_0, 1.0f, 7.5f}, Case{VN_UNIT_TYPE_SUIT_SCOUT_0_FEM, 1.0f, 7.5f},
                        Case{VN_UNIT_TYPE_SUIT_SCOUT_1, 2.0f, 15.0f}, Case{VN_UNIT_TYPE_SUIT_SCOUT_2_FEM, 4.0f, 30.0f},
                        Case{VN_UNIT_TYPE_TERRAN_ZR_0, 2.0f, 15.0f}}) {
    const VNSCOUTCAM_DRAIN d = vnSCOUTCAM_Drain(c.ownerType);
    EXPECT_FLOAT_EQ(d.idle, c.idle) << c.ownerType;
    EXPECT_FLOAT_EQ(d.moving, c.moving) << c.ownerType;
  }
  Start();
  VNUNIT* owner = Owner(VN_UNIT_TYPE_SUIT_SCOUT_2);
  ASSERT_NE(Throw(owner->dwId, owner->nType), nullptr);
  w.RunFrames(1);
  EXPECT_NEAR(Health(), kFullHealth - 0.1f * 4.0f, 1e-4f) << "idle";
  SGE_Send(camera->pController, SGM_SCOUTCAM_MOVE, VNSCOUTCAM_MOVE_FORWARD, 0);
  w.RunFrames(1);
  EXPECT_NEAR(Health(), kFullHealth - 0.1f * 34.0f, 1e-4f) << "moved once";
  w.RunFrames(1);
  EXPECT_NEAR(Health(), kFullHealth - 0.1f * 38.0f, 1e-4f) << "idle again";
}

// At 3 per moving frame, 19 frames leave 3 of the 60.
TEST_F(ScoutCamTest, AnEmptyBatteryRecallsThroughTheOwner) {
  Start();
  VNUNIT* owner = Owner(VN_UNIT_TYPE_SUIT_SCOUT_2);
  ASSERT_NE(Throw(owner->dwId, owner->nType), nullptr);
  // Moving every frame a scout-2 camera lasts F / 30 seconds: 20 frames of 0.1 s.
  for (int32_t frame = 0; frame < 19; ++frame) {
    SGE_Send(camera->pController, SGM_SCOUTCAM_MOVE, VNSCOUTCAM_MOVE_BACK, 0);
    w.RunFrames(1);
  }
  EXPECT_EQ(recalls, 0);
  EXPECT_FALSE(CameraGone());
  // The twentieth moving frame empties the battery. The owner's hook then sees 598 and ends the
  // camera, and two frames cover the recall and the posted removal.
  SGE_Send(camera->pController, SGM_SCOUTCAM_MOVE, VNSCOUTCAM_MOVE_BACK, 0);
  w.RunFrames(2);
  EXPECT_EQ(recalls, 1);
  EXPECT_TRUE(CameraGone());
}

TEST_F(ScoutCamTest, ACameraWhoseOwnerIsGoneEndsItself) {
  Start();
  VNUNIT* owner = Owner(VN_UNIT_TYPE_SUIT_SCOUT_0);
  ASSERT_NE(Throw(owner->dwId, owner->nType), nullptr);
  // The owner is removed before the camera's next update, so the camera never finds it.
  w.Destroy(owner);
  w.RunFrames(1);
  // An idle scout-0 camera lasts F seconds.
  w.RunFrames(static_cast<int32_t>(kFullHealth / 0.1f) + 2);
  // No recall reaches the hook because there is no owner. The camera still gives the view back
  // itself, ending with SGM_CAMERA_RESUME.
  EXPECT_EQ(recalls, 0);
  EXPECT_TRUE(CameraGone());
  EXPECT_EQ(CameraMessages().back(), SGM_CAMERA_RESUME);
}

TEST_F(ScoutCamTest, ABatteryLeftBelowTheEmptyMarkStillRecalls) {
  // Full health 0.1005: one idle scout-0 frame drains 0.1, and the second drains more than the
  // remainder. The recall still fires and the camera is gone within those two frames.
  Start(0.1005f);
  VNUNIT* owner = Owner(VN_UNIT_TYPE_SUIT_SCOUT_0);
  ASSERT_NE(Throw(owner->dwId, owner->nType), nullptr);
  w.RunFrames(2);  // 0.0005 left after the first frame
  EXPECT_EQ(recalls, 1);
  EXPECT_TRUE(CameraGone());
}

TEST_F(ScoutCamTest, ACameraTypeWithoutHealthShowsAnEmptyBarAndNeverDrains) {
  Start(0.0f);
  VNUNIT* owner = Owner(VN_UNIT_TYPE_SUIT_SCOUT_0);
  ASSERT_NE(Throw(owner->dwId, owner->nType), nullptr);
  // Exact equality: a NaN would fail this, so a zero full health still yields exactly 0.
  EXPECT_EQ(vnSCOUTCAM_BatteryFraction(camera), 0.0f);
  w.RunFrames(3);
  EXPECT_EQ(recalls, 0);
  EXPECT_FALSE(CameraGone());
}

// The fraction is health over full health: after one idle frame it is (60 − 0.1) / 60 ≈ 0.99833.
// The colour is ARGB, with red falling and green rising. At 0.5 both channels come to 127.5 and
// are truncated to 0x7F, not rounded up to 0x80.
TEST_F(ScoutCamTest, TheBarShowsTheBatteryShareFromRedToGreen) {
  Start();
  VNUNIT* owner = Owner(VN_UNIT_TYPE_SUIT_SCOUT_0);
  ASSERT_NE(Throw(owner->dwId, owner->nType), nullptr);
  EXPECT_FLOAT_EQ(vnSCOUTCAM_BatteryFraction(camera), 1.0f);
  w.RunFrames(1);
  EXPECT_NEAR(vnSCOUTCAM_BatteryFraction(camera), (kFullHealth - 0.1f) / kFullHealth, 1e-5f);
  EXPECT_EQ(vnSCOUTCAM_BarColour(0.0f), 0xFFFF0000u);
  EXPECT_EQ(vnSCOUTCAM_BarColour(1.0f), 0xFF00FF00u);
  EXPECT_EQ(vnSCOUTCAM_BarColour(0.5f), 0xFF7F7F00u);
}

TEST_F(ScoutCamTest, TurningAddsToTheAnglesAndTellsTheCamera) {
  Start();
  VNUNIT* owner = Owner(VN_UNIT_TYPE_SUIT_SCOUT_0);
  ASSERT_NE(Throw(owner->dwId, owner->nType), nullptr);
  g_camera.clear();
  const float delta[3] = {-0.2f, 0.0f, 0.4f};
  // The delta is added to each angle, and the middle component is zero here. Exactly one
  // SGM_CAMERA_SET_ANGLES carries a pointer to the new angles, and the model's rotation is the
  // quaternion of those same Euler angles.
  SGE_Send(camera->pController, SGM_SCOUTCAM_TURN, SGE_PtrParam(delta), 0);
  ASSERT_EQ(CameraMessages(), std::vector<int32_t>{SGM_CAMERA_SET_ANGLES});
  EXPECT_FLOAT_EQ(g_lastAngles.x, kQuarter - 0.2f);
  EXPECT_FLOAT_EQ(g_lastAngles.z, -kQuarter + 0.4f);
  SPW_QUAT q{};
  SPW_QuatFromEuler(&g_lastAngles, &q);
  EXPECT_FLOAT_EQ(Cam()->model->t.qRot.w, q.w);
  EXPECT_FLOAT_EQ(Cam()->model->t.qRot.z, q.z);
}

TEST_F(ScoutCamTest, TheGameCameraTakesTheModelsPoseEachFrame) {
  Start();
  int32_t slot = -1;
  // Loads the grenade model Start wrote, only to have some dynamic object to act as the game
  // camera's eye.
  ASSERT_EQ(SPW_LoadObject("Export/Pows/grenade.pow", nullptr, &slot, 1.0f), 1);
  const SPW_TRANSFORM at{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f};
  SPW_DOBJECT* eye = SPW_CreateDynamicObject(w.scene(), slot, nullptr, 0, &at, 0);
  ASSERT_NE(eye, nullptr);
  vnMISSCONT_SetCameraDObject(eye);
  VNUNIT* owner = Owner(VN_UNIT_TYPE_SUIT_SCOUT_0);
  ASSERT_NE(Throw(owner->dwId, owner->nType), nullptr);
  // After one frame the eye holds the model's position and rotation.
  w.RunFrames(1);
  EXPECT_FLOAT_EQ(eye->t.vPos.x, Cam()->model->t.vPos.x);
  EXPECT_FLOAT_EQ(eye->t.vPos.z, Cam()->model->t.vPos.z);
  EXPECT_FLOAT_EQ(eye->t.qRot.w, Cam()->model->t.qRot.w);
  // Detached before destruction so no later frame writes into the freed object.
  vnMISSCONT_SetCameraDObject(nullptr);
  SPW_DestroyDynamicObject(eye);
}

TEST_F(ScoutCamTest, AStepMovesAlongTheViewAtTheTypesSpeed) {
  Start();
  VNUNIT* owner = Owner(VN_UNIT_TYPE_SUIT_SCOUT_0);
  ASSERT_NE(Throw(owner->dwId, owner->nType), nullptr);
  const SPW_VECTOR before = Cam()->model->t.vPos;
  // A step moves at once, not on the next frame. It covers one 0.1 s frame at the type's speed of
  // 20, so 2 units along the view.
  SGE_Send(camera->pController, SGM_SCOUTCAM_MOVE, VNSCOUTCAM_MOVE_FORWARD, 0);
  const SPW_VECTOR after = Cam()->model->t.vPos;
  const float moved = std::hypot(after.x - before.x, after.y - before.y, after.z - before.z);
  EXPECT_NEAR(moved, 0.1f * kSpeed, 1e-4f);
  // With both flags set the step goes back. It cancels the forward step and returns to the start
  // on every axis.
  SGE_Send(camera->pController, SGM_SCOUTCAM_MOVE, VNSCOUTCAM_MOVE_BACK | VNSCOUTCAM_MOVE_FORWARD, 0);
  for (float SPW_VECTOR::*axis : {&SPW_VECTOR::x, &SPW_VECTOR::y, &SPW_VECTOR::z})
    EXPECT_NEAR(Cam()->model->t.vPos.*axis, before.*axis, 1e-4f) << "backwards wins";
  SGE_Send(camera->pController, SGM_SCOUTCAM_MOVE, 0, 0);
  EXPECT_NEAR(Cam()->model->t.vPos.x, before.x, 1e-4f) << "no direction";
}

// The box is {border, border, hi.x − border, hi.y − border}. Without terrain both maxima come from
// 1000: 1000 − 4.9 = 995.1. In these cases the ceiling is 40 for borders of 1 up to but not
// including 5, and 100 for 0, 0.5, 5 and 100.
TEST(ScoutCamBox, TheBorderSetsTheBoxAndTheCeiling) {
  struct Case {
    float border;
    bool terrain;
    float maxX, ceiling;
  };
  const SPW_VECTOR lo{0.0f, 0.0f, 0.0f}, hi{160.0f, 120.0f, 1000.0f};
  for (const Case& c : {Case{100.0f, true, 60.0f, 100.0f}, Case{1.0f, true, 159.0f, 40.0f},
                        Case{0.0f, true, 160.0f, 100.0f}, Case{0.5f, true, 159.5f, 100.0f},
                        Case{4.9f, false, 995.1f, 40.0f}, Case{5.0f, false, 995.0f, 100.0f},
                        Case{1.0f, false, 999.0f, 40.0f}}) {
    VNSCOUTCAM cam{};
    vnSCOUTCAM_SetBox(&cam, c.border, c.terrain ? &lo : nullptr, c.terrain ? &hi : nullptr);
    EXPECT_FLOAT_EQ(cam.box[0], c.border) << c.border;
    EXPECT_FLOAT_EQ(cam.box[1], c.border) << c.border;
    EXPECT_FLOAT_EQ(cam.box[2], c.maxX) << c.border << " terrain " << c.terrain;
    EXPECT_FLOAT_EQ(cam.box[3], c.maxX - (c.terrain ? 40.0f : 0.0f)) << c.border;
    EXPECT_FLOAT_EQ(cam.ceiling, c.ceiling) << c.border;
  }
}

TEST_F(ScoutCamTest, TheMissionsBorderAndTheTerrainMakeTheBox) {
  Start();
  // A copy, so the stored definition keeps its border. The fixture's TearDown clears the pointer
  // to this stack copy.
  VNMISSION_DEF def = *vnMISSCONT_GetMissionDefByIndex(0);
  def.fBorder = 1.0f;
  vnMISSCONT_SetMissionDef(&def);
  VNUNIT* owner = Owner(VN_UNIT_TYPE_SUIT_SCOUT_0);
  ASSERT_NE(Throw(owner->dwId, owner->nType), nullptr);
  SPW_VECTOR lo{}, hi{};
  ASSERT_EQ(vnMISSCONT_GetTerrainBounds(&lo, &hi), 1);
  // A mission border of 1 gives the real terrain's hi.x − 1 and, as in the table above, a ceiling
  // of 40.
  EXPECT_FLOAT_EQ(Cam()->box[2], hi.x - 1.0f);
  EXPECT_FLOAT_EQ(Cam()->ceiling, 40.0f);
}

TEST_F(ScoutCamTest, TheClampKeepsTheBoxTheFloorAndTheCeiling) {
  Start();
  VNUNIT* owner = Owner(VN_UNIT_TYPE_SUIT_SCOUT_0);
  ASSERT_NE(Throw(owner->dwId, owner->nType), nullptr);
  // A copy, so SetBox changes nothing on the live camera.
  VNSCOUTCAM cam = *Cam();
  vnSCOUTCAM_SetBox(&cam, 1.0f, nullptr, nullptr);  // ceiling 40 over the flat ground at 0
  struct Case {
    SPW_VECTOR in, out;
  };
  // x and y clamp to [1, 999]. z is held at least 5 above the flat ground at 0, so both 2 and −8
  // become 5. z is also held at most at the ceiling of 40, so 90 becomes 40.
  for (const Case& c : {Case{{-5.0f, 30.0f, 20.0f}, {1.0f, 30.0f, 20.0f}},
                        Case{{30.0f, 2000.0f, 20.0f}, {30.0f, 999.0f, 20.0f}},
                        Case{{30.0f, 30.0f, 2.0f}, {30.0f, 30.0f, 5.0f}},
                        Case{{30.0f, 30.0f, -8.0f}, {30.0f, 30.0f, 5.0f}},
                        Case{{30.0f, 30.0f, 90.0f}, {30.0f, 30.0f, 40.0f}}}) {
    SPW_VECTOR p = c.in;
    vnSCOUTCAM_ClampPosition(&cam, &p);
    EXPECT_FLOAT_EQ(p.x, c.out.x) << c.in.x << "," << c.in.y << "," << c.in.z;
    EXPECT_FLOAT_EQ(p.y, c.out.y) << c.in.x << "," << c.in.y << "," << c.in.z;
    EXPECT_FLOAT_EQ(p.z, c.out.z) << c.in.x << "," << c.in.y << "," << c.in.z;
  }
}

// Ground at 45 puts the floor at 45 + 5 = 50, above the ceiling of 40. The clamp applies the
// ceiling last, so z ends at 40.
TEST(ScoutCamHigh, TheCeilingWinsOverTheFloor) {
  vnworld::Options o;
  o.height = 45.0f;
  vnworld::TestWorld w(o);
  ASSERT_TRUE(w.Start());
  VNSCOUTCAM cam{};
  vnSCOUTCAM_SetBox(&cam, 1.0f, nullptr, nullptr);
  SPW_VECTOR p{30.0f, 30.0f, 39.0f};
  vnSCOUTCAM_ClampPosition(&cam, &p);
  EXPECT_FLOAT_EQ(p.z, 40.0f) << "floor + 5 is 50";
  // A step into ground above the ceiling is refused; under the ceiling it is not.
  const SPW_VECTOR down{0.0f, 0.0f, -1.0f};
  const SPW_VECTOR from{30.0f, 30.0f, 40.0f};
  EXPECT_EQ(vnSCOUTCAM_TestStep(&cam, 3.0f, &down, &from), 1);
  // Raising the ceiling to 100 puts the ground at 45 under it, so the same 3-unit step down is no
  // longer refused.
  cam.ceiling = 100.0f;
  EXPECT_EQ(vnSCOUTCAM_TestStep(&cam, 3.0f, &down, &from), 0);
}

TEST(ScoutCamReadout, TheFirstLineShowsPitchPlusRollSecond) {
  char line[96];
  // The second number is x + y: 0.5 + 0.25 = 0.75. The third is z. Each is printed with six
  // decimals.
  vnSCOUTCAM_AngleLine({0.5f, 0.25f, -1.0f}, line, sizeof line);
  EXPECT_EQ(std::string(line), "0.500000 0.750000 -1.000000");
}

}  // namespace
}  // namespace vnscoutcam

namespace vnscoutcam {
namespace {

// The screen quads the readout hands the driver.
struct DrawnQuad {
  SPPD_VERTEX v[4];
  int32_t texture;
};
std::vector<DrawnQuad> g_quads;

// Keeps only four-vertex polygons and reports success to the display.
int32_t RecordQuad(SPW_DISPLAY*, const SPPD_VERTEX* v, uint32_t count, int32_t, int32_t texture) {
  if (count == 4) g_quads.push_back({{v[0], v[1], v[2], v[3]}, texture});
  return 1;
}

// A display whose driver records the quads, a node on it and the effect draw list hung there.
class ScoutCamReadoutTest : public ScoutCamTest {
 protected:
  // The driver table lives in a data ref sized to it, and only its polygon entry is set. The
  // effect list is registered as the attach display, so a throw made after Hang hangs the
  // readout's draw node on this list.
  void Hang() {
    g_quads.clear();
    SPPD_DRIVERTABLE table{};
    table.SPPD_RenderFVFPolygonPhysical = RecordQuad;
    driver_ = SGE_CreateDataRef(nullptr, sizeof table);
    ASSERT_NE(driver_, nullptr);
    std::memcpy(driver_->pData, &table, sizeof table);
    display_ = SPW_CreateDisplay(0, 640, 480, nullptr, nullptr, driver_);
    ASSERT_NE(display_, nullptr);
    const SPW_RECT rect{0, 0, 640, 480};
    const SPW_POINT origin{0, 0};
    node_ = SPW_CreateDisplayNode(1, 0.0f, &rect, &origin, 0, nullptr, display_, nullptr, 0, nullptr);
    ASSERT_NE(node_, nullptr);
    ASSERT_EQ(vnFX_AttachPoolInit(w.block(), 8), 1);
    list_ = vnFX_AttachListCreate(node_, VNMISSCONT_EFFECT_LIST_PRIORITY);
    ASSERT_NE(list_, nullptr);
    vnMISSCONT_SetAttachDisplay(list_);
  }
  // The camera is destroyed while the list and pool still exist, since its draw node may hang on
  // that list. The base teardown runs last.
  void TearDown() override {
    vnMISSCONT_SetAttachDisplay(nullptr);
    if (camera && !CameraGone()) w.Destroy(camera);
    if (list_) vnFX_AttachListDestroy(list_);
    vnFX_AttachPoolFree();
    if (display_) SPW_DestroyDisplay(display_);
    if (driver_) SGE_ReleaseDataRef(driver_);
    ScoutCamTest::TearDown();
  }
  void Draw() {
    g_quads.clear();
    ASSERT_NE(Cam()->drawNode, nullptr);
    // Draws the readout straight through the camera's controller, with its own node as the
    // parameter.
    SGE_Send(camera->pController, SGM_TASK_DRAW, SGE_PtrParam(Cam()->drawNode), 0);
  }

  SGE_DATAREF* driver_ = nullptr;
  SPW_DISPLAY* display_ = nullptr;
  SPW_DISPLAYNODE* node_ = nullptr;
  VNFX_ATTACHLIST* list_ = nullptr;
};

TEST_F(ScoutCamReadoutTest, TheBarFillsToTheBatteryShareOverItsBack) {
  Start();
  Hang();
  VNUNIT* owner = Owner(VN_UNIT_TYPE_SUIT_SCOUT_0);
  ASSERT_NE(Throw(owner->dwId, owner->nType), nullptr);
  EXPECT_EQ(Cam()->drawNode->nValue, VNSCOUTCAM_DRAW_PASS);
  // At scout-0's idle 1 per second, ten 0.1 s frames take 1 of the 60, leaving a share of 59/60.
  w.RunFrames(10);  // a sixtieth of the battery gone
  Draw();
  // The bar's back, its fill, then two rings for each dial.
  ASSERT_EQ(g_quads.size(), 6u);
  const DrawnQuad& back = g_quads[0];
  const DrawnQuad& fill = g_quads[1];
  // The back spans 320 ± 0.38 × 640 = 76.8 to 563.2. It is untextured and filled with translucent
  // grey.
  EXPECT_FLOAT_EQ(back.v[0].x, 320.0f - 0.38f * 640.0f);
  EXPECT_FLOAT_EQ(back.v[2].x, 320.0f + 0.38f * 640.0f);
  EXPECT_EQ(back.v[0].dwColour, 0x30E0E0E0u);
  EXPECT_EQ(back.texture, 0);
  const float share = (kFullHealth - 1.0f) / kFullHealth;
  // The fill is share × 486.4 ≈ 478.29 wide, coloured as BarColour gives for that share.
  EXPECT_NEAR(fill.v[2].x - fill.v[0].x, share * 2.0f * 0.38f * 640.0f, 0.01f);
  EXPECT_EQ(fill.v[0].dwColour, vnSCOUTCAM_BarColour(share));
  EXPECT_EQ(g_quads[2].texture, Cam()->circleTexture);
}

TEST_F(ScoutCamReadoutTest, ACameraTypeWithoutHealthDrawsAnEmptyBar) {
  Start(0.0f);
  Hang();
  VNUNIT* owner = Owner(VN_UNIT_TYPE_SUIT_SCOUT_0);
  ASSERT_NE(Throw(owner->dwId, owner->nType), nullptr);
  Draw();
  // Five quads: the back and two rings for each of two dials. The back's vertices stay finite even
  // with a zero full health.
  ASSERT_EQ(g_quads.size(), 5u) << "the back and the dials, no fill";
  for (const SPPD_VERTEX& v : g_quads[0].v) EXPECT_TRUE(std::isfinite(v.x));
}

TEST_F(ScoutCamReadoutTest, TheEndTakesTheReadoutOffTheList) {
  Start();
  Hang();
  VNUNIT* owner = Owner(VN_UNIT_TYPE_SUIT_SCOUT_0);
  ASSERT_NE(Throw(owner->dwId, owner->nType), nullptr);
  EXPECT_EQ(list_->nCount, 1);
  SGE_Send(camera->pController, SGM_SCOUTCAM_END, 0, 0);
  // The end takes the readout off the list at once, before the unit itself is removed a frame
  // later.
  EXPECT_EQ(list_->nCount, 0);
  w.RunFrames(1);
  EXPECT_TRUE(CameraGone());
}

}  // namespace
}  // namespace vnscoutcam

namespace vnscoutcam {
namespace {

// The real camera-state task: frozen while the camera is out, following again after it.
TEST_F(ScoutCamTest, TheMissionCameraIsFrozenWhileTheCameraIsOut) {
  Start();
  // Creating the registered camera-state task makes it the mission's camera task in place of the
  // fixture's recorder.
  ASSERT_EQ(vnCAMERA_Register(), 1);
  SGE_TASK* state = SGE_CreateTask(VNTT_CAMERA_STATE, nullptr, nullptr, 0, 0);
  ASSERT_NE(state, nullptr);
  ASSERT_EQ(vnMISSCONT_GetCameraTask(), state);
  const auto* s = SGE_TaskData<VNCAMERA_STATE>(state);
  VNUNIT* owner = Owner(VN_UNIT_TYPE_SUIT_SCOUT_0);
  ASSERT_NE(Throw(owner->dwId, owner->nType), nullptr);
  EXPECT_TRUE(s->dwFlags & VNCAMERA_FROZEN);
  SGE_Send(camera->pController, SGM_SCOUTCAM_END, 0, 0);
  EXPECT_FALSE(s->dwFlags & VNCAMERA_FROZEN);
  // The end unfreezes the camera and turns automatic zoom back on.
  EXPECT_TRUE(s->dwFlags & VNCAMERA_AUTO_ZOOM) << "following again";
  // Only this test's own state task is destroyed here; the fixture's TearDown destroys just its
  // recorder.
  SGE_Send(state, SGM_TASK_DESTROY, 0, 0);
  w.RunFrames(1);
  EXPECT_TRUE(CameraGone());
}

}  // namespace
}  // namespace vnscoutcam
