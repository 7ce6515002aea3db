// The sniper scope's overlay on screen: the rifle of a soldier in the test world draws from the
// effect list of a camera view through the render pass and the driver's own code, read back as
// pixels, at two display sizes. The crosshair's texture is plain white, so its pixels show the
// crosshair's colour.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "shell/classes/unitclasses.h"
#include "tests/effects/weapons/sniper_fixture.h"
#include "tests/world/attach/pixel_view.h"
#include "tools/writers/ppm_writer.h"
#include "world/mission/overlay.h"
#include "world/unitman/unitman.h"

namespace VN_UNITY_ID {

namespace {

using drawtest::Near;
using snipertest::kBodyMiddle;

constexpr uint32_t kBlack = 0xFF000000u;
constexpr float kCameraBack = 2.0f;

struct Size {
  int32_t width, height;
};

class ScopePixels : public attachtest::PixelView, public ::testing::WithParamInterface<Size> {
 protected:
  void SetUp() override {
    surfaceWidth = GetParam().width;
    surfaceHeight = GetParam().height;
    StartView(0.5f, false);
    if (HasFatalFailure()) return;
    ASSERT_NE(list = vnFX_AttachListCreate(view, VNMISSCONT_EFFECT_LIST_PRIORITY), nullptr);
    vnMISSCONT_SetAttachDisplay(list);
    snipertest::WriteSniperContent(w);
    if (HasFatalFailure()) return;
    WriteTextures();
    if (HasFatalFailure()) return;
    w.SetHook([this](VNUNIT* u, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      if (msg != SGM_UNIT_GET_OBJECT) return -1;
      return SGE_PtrResult(u == bug ? bugModel : nullptr);
    });
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    ASSERT_TRUE(w.Start());
    ASSERT_EQ(SPW_LoadObjectFile("Export/target.pow", nullptr, &targetSlot, 1.0f, 0), 1);
    ASSERT_EQ(vnUNITMAN_RegisterUnitClasses(), 1);
    ASSERT_EQ(vnWEAPON_RegisterSniper(), 1);
    w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    w.RegisterRecorder(VNTT_BUG_WARRIOR);
    VNUNIT* soldier = w.Create(snipertest::kSoldier, w.Human(), {50, 50, 0});
    ASSERT_NE(soldier, nullptr);
    rifle = SGE_ListFirstRecord<VNUNIT>(&soldier->aChildren[VNUNIT_CHILD_WEAPONS]);
    ASSERT_NE(rifle, nullptr);
    Rifle()->pObject->t.vPos = snipertest::kHeld;
    ASSERT_EQ(vnWEAPON_GetMuzzle(Rifle()->pObject, &muzzle, &axis), 1);
    LookAlongTheBarrel();
    if (HasFatalFailure()) return;
    EndFrame();  // the fixture's own frame
  }
  void TearDown() override {
    if (bugModel) SPW_DestroyDynamicObject(bugModel);
    w.Stop();
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
    vnMISSCONT_SetAttachDisplay(nullptr);
    if (list) vnFX_AttachListDestroy(list);
    StopView();
  }

  // The crosshair and the flash sheet plain white and the frame grey, in both sizes the driver may
  // look for.
  void WriteTextures() {
    const vntest::TempDir& c = w.content();
    ASSERT_TRUE(PLAT_MakeDirectory(c.file("sprites").c_str()) &&
                PLAT_MakeDirectory(c.file("sprites/effects").c_str()));
    for (const char* name : {"sight", "sight_l", "sniper_frame", "sniper_frame_l", "muzzlf03", "muzzlf03_l"}) {
      vnPPM_IMAGE image;
      image.kind = 6;
      image.width = image.height = 8;
      const uint8_t v = std::string(name).starts_with("sniper_frame") ? 128 : 255;
      image.pixels.assign(8 * 8 * 3, v);
      ASSERT_TRUE(vnWRITE_PPMFile(c.file((std::string("sprites/effects/") + name + ".ppm").c_str()), image));
    }
  }

  // The camera a little behind the muzzle, looking along the barrel with the world's z up.
  void LookAlongTheBarrel() { LookAt(muzzle, SPW_VScale(axis, -1.0f), kCameraBack); }

  void PlaceBug(float distance) {
    const SPW_VECTOR feet{muzzle.x + axis.x * distance, muzzle.y + axis.y * distance,
                          muzzle.z + axis.z * distance - kBodyMiddle};
    bug = w.Create(snipertest::kBug, w.Computer(), feet);
    const SPW_TRANSFORM at{feet, {0, 0, 0, 1}, 1};
    bugModel = SPW_CreateDynamicObject(w.scene(), targetSlot, nullptr, 0, &at, 0);
    ASSERT_TRUE(bug && bugModel);
  }

  VNSNIPER* Rifle() const { return SGE_TaskData<VNSNIPER>(rifle->pController); }
  void Send(int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) { SGE_Send(rifle->pController, msg, p1, p2); }
  // A frame: the bug lights its model from the ground when it lives as a bug does, the rifle's
  // update, then the view drawn.
  void NextFrame() {
    if (bugLit && bugModel) vnUNIT_RelightObject(bugModel, &bugLight);
    Send(SGM_UNIT_UPDATE);
    ASSERT_EQ(SPPD_BeginScene(&display), SPPD_OK);
    SPW_RenderDisplays();
    EndFrame();
  }
  // The scope raised, frames until the lock box settles and tints the unit (100 at most).
  int ScopeUntilTinted() {
    Send(SGM_SNIPER_SCOPE, 1, 0);
    int frames = 0;
    for (; !(Rifle()->dwState & VNSNIPER_TINTED) && frames < 100; ++frames) NextFrame();
    return frames;
  }
  // The crosshair's half-sizes on this display: 30 by 50 of a 640 x 480 screen.
  float HalfW() const { return 30.0f * static_cast<float>(surfaceWidth) / 640.0f; }
  float HalfH() const { return 50.0f * static_cast<float>(surfaceHeight) / 480.0f; }
  int Cx() const { return surfaceWidth / 2; }
  int Cy() const { return surfaceHeight / 2; }

  vnworld::TestWorld w;
  vnworld::FrameClock clock{0.1f};
  VNFX_ATTACHLIST* list = nullptr;
  VNUNIT* rifle = nullptr;
  VNUNIT* bug = nullptr;
  SPW_DOBJECT* bugModel = nullptr;
  bool bugLit = false;
  VNUNIT_GROUNDLIGHT bugLight{};
  int32_t targetSlot = -1;
  SPW_VECTOR muzzle{}, axis{};
};

// Red over nothing, green over a unit, white with a forced target: at the screen's centre and to
// the crosshair's edges as the display's size scales them, and not past them.
TEST_P(ScopePixels, TheCrosshairShowsItsColourAtTheCentreAndScalesWithTheDisplay) {
  const int x = Cx(), y = Cy();
  const int inX = static_cast<int>(0.8f * HalfW()), outX = static_cast<int>(1.2f * HalfW()) + 1;
  const int inY = static_cast<int>(0.8f * HalfH()), outY = static_cast<int>(1.2f * HalfH()) + 1;
  NextFrame();
  EXPECT_TRUE(Near(Pixel(x, y), kBlack)) << "no overlay while the scope is down";

  Send(SGM_SNIPER_SCOPE, 1, 0);
  const struct {
    const char* what;
    uint32_t colour;
  } cases[] = {{"nothing under it", 0xFFFF0000u}, {"a unit under it", 0xFF00FF00u},
               {"a forced target", 0xFFFFFFFFu}};
  for (const auto& c : cases) {
    if (c.colour == 0xFF00FF00u) PlaceBug(20.0f);
    if (c.colour == 0xFFFFFFFFu) Send(SGM_SNIPER_FORCE_TARGET, SGE_PtrParam(bug));
    NextFrame();
    EXPECT_TRUE(Near(Pixel(x, y), c.colour)) << c.what << std::hex << " " << Pixel(x, y);
    for (const auto& [dx, dy] : {std::pair{inX, 0}, std::pair{-inX, 0}, std::pair{0, inY}, std::pair{0, -inY}})
      EXPECT_TRUE(Near(Pixel(x + dx, y + dy), c.colour)) << c.what << " inside at " << dx << "," << dy;
    for (const auto& [dx, dy] : {std::pair{outX, 0}, std::pair{-outX, 0}, std::pair{0, outY}, std::pair{0, -outY}})
      EXPECT_FALSE(Near(Pixel(x + dx, y + dy), c.colour)) << c.what << " outside at " << dx << "," << dy;
  }
  Send(SGM_SNIPER_SCOPE, 0, 0);
  NextFrame();
  EXPECT_TRUE(Near(Pixel(x, y), kBlack)) << "gone with the scope";
}

// Locked after half a second, the box closes on the unit in the draws; where it settles the unit's
// model takes the lock's tint, which comes off half a second later, its own colour back.
TEST_P(ScopePixels, TheLockBoxSettlesOnTheUnitTintsItAndTheTintComesOffHalfASecondLater) {
  PlaceBug(20.0f);
  bugModel->colourA = {10.0f, 20.0f, 30.0f, 40.0f};
  const int frames = ScopeUntilTinted();
  ASSERT_TRUE(Rifle()->dwState & VNSNIPER_TINTED);
  EXPECT_GT(frames, 5) << "not before the lock";
  EXPECT_TRUE(Rifle()->dwState & VNSNIPER_SETTLED);
  EXPECT_FLOAT_EQ(bugModel->colourA.r, 255.0f);
  EXPECT_FLOAT_EQ(bugModel->colourA.g, 200.0f);
  EXPECT_FLOAT_EQ(bugModel->colourA.b, 255.0f);
  // The box stands around the unit at the screen's centre.
  EXPECT_LT(Rifle()->box.fLeft, static_cast<float>(Cx()));
  EXPECT_GT(Rifle()->box.fRight, static_cast<float>(Cx()));
  for (int i = 0; i < 4; ++i) NextFrame();
  EXPECT_TRUE(Rifle()->dwState & VNSNIPER_TINTED) << "0.4 s";
  for (int i = 0; i < 2; ++i) NextFrame();
  EXPECT_FALSE(Rifle()->dwState & VNSNIPER_TINTED) << "0.6 s";
  EXPECT_FLOAT_EQ(bugModel->colourA.r, 10.0f);
  EXPECT_FLOAT_EQ(bugModel->colourA.a, 40.0f);
  EXPECT_TRUE(Rifle()->dwState & VNSNIPER_LOCKED) << "still locked, not tinted again";
}

// One icon a shot left in the loaded round, in a row along the bottom, 0.025 of the width apart.
TEST_P(ScopePixels, TheRoundIconsCountTheShotsLeftInTheRound) {
  Send(SGM_SNIPER_SCOPE, 1, 0);  // loads a round of four shots
  const float sx = static_cast<float>(surfaceWidth) / 640.0f, sy = static_cast<float>(surfaceHeight) / 480.0f;
  auto iconLit = [&](int32_t i) {
    const float x = 48.0f * sx + 0.025f * static_cast<float>(surfaceWidth) * static_cast<float>(i) + 6.0f * sy;
    return Near(Pixel(static_cast<int>(x), static_cast<int>(436.0f * sy)), 0xFFFFFFFFu);
  };
  const struct {
    const char* what;
    bool fire;
    int32_t icons;
  } cases[] = {{"a full round", false, 4}, {"after a shot", true, 3}};
  for (const auto& c : cases) {
    if (c.fire) {
      for (int i = 0; i < 5; ++i) Send(SGM_UNIT_UPDATE);
      ASSERT_EQ(SGE_Send(rifle->pController, SGM_SNIPER_FIRE, 0, 0), VNWEAPON_FIRED);
    }
    NextFrame();
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(iconLit(i), i < c.icons) << c.what << ", icon " << i;
  }
}

std::string SizeName(const ::testing::TestParamInfo<Size>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

INSTANTIATE_TEST_SUITE_P(Displays, ScopePixels, ::testing::Values(Size{640, 480}, Size{1024, 768}), SizeName);

// The tint is the model's colour, whatever the display's size: one size suffices.
class ScopeTint : public ScopePixels {};

// A bug lights its model from the ground every frame: the lock's tint still shows for its half
// second, and the ground's light is back once it comes off.
TEST_P(ScopeTint, ABugLitFromTheGroundEveryFrameKeepsTheTintForItsHalfSecond) {
  PlaceBug(20.0f);
  bugLit = true;
  NextFrame();
  const SPW_COLOUR ground = bugModel->colourA;
  ASSERT_NE(ground.g, 200.0f) << "the ground's light must differ from the tint";
  ScopeUntilTinted();
  ASSERT_TRUE(Rifle()->dwState & VNSNIPER_TINTED);
  for (int i = 0; i < 4; ++i) {
    NextFrame();
    EXPECT_FLOAT_EQ(bugModel->colourA.r, 255.0f) << "frame " << i;
    EXPECT_FLOAT_EQ(bugModel->colourA.g, 200.0f) << "frame " << i;
    EXPECT_FLOAT_EQ(bugModel->colourA.b, 255.0f) << "frame " << i;
  }
  for (int i = 0; i < 3; ++i) NextFrame();
  ASSERT_FALSE(Rifle()->dwState & VNSNIPER_TINTED);
  EXPECT_FLOAT_EQ(bugModel->colourA.r, ground.r);
  EXPECT_FLOAT_EQ(bugModel->colourA.g, ground.g);
  EXPECT_FLOAT_EQ(bugModel->colourA.b, ground.b);
}

INSTANTIATE_TEST_SUITE_P(OneDisplay, ScopeTint, ::testing::Values(Size{640, 480}), SizeName);

}  // namespace

}  // namespace VN_UNITY_ID
