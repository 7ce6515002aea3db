// A talking head on screen: its panel at the screen's top right and the portrait on it at the
// line's opacity as it fades in, drawn through the driver's own code and read back as pixels.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/gui/gui.h"
#include "interface/talkhead/talkhead.h"
#include "shell/state.h"
#include "tests/driver/batch/draw_fixture.h"
#include "tests/engine/quad/screen_fixture.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/b2d_writer.h"
#include "world/platoon/commonicons.h"

namespace VN_UNITY_ID {

namespace {

using drawtest::Near;

constexpr uint32_t kBlack = 0xFF000000, kPlate = 0xFF0000FF, kWhite = 0xFFFFFFFF;
// A quarter of the fade a frame.
constexpr float kFrame = VNTALKHEAD_SLIDE_SECONDS / 4.0f;
constexpr int32_t kPlateW = 128, kPlateH = 80, kPortrait = 64;

vnPPM_IMAGE Plain(uint32_t argb) {
  return screentest::Image(8, 8, [argb](uint32_t, uint32_t) { return argb; });
}

class TalkHeadPixels : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    drawtest::DrawTest::SetUp();
    if (HasFatalFailure()) return;
    BindDriverTable();
    ASSERT_TRUE(w.Start());
    shown = SPW_CreateDisplay(0, surfaceWidth, surfaceHeight, SPPD_VPGet, SPPD_VPSet, &ref);
    ASSERT_NE(shown, nullptr);
    vnMAIN_SetDisplay(shown);
    // The panel: a blue plate, the portrait's place its top-left corner.
    vnB2D_FILE file;
    file.textures.push_back({"plate.ppm", 0, Plain(kPlate)});
    vnB2D_SET set{VNTALKHEAD_PANEL_SET, {0, 0}, {}};
    set.frames = {{"Plate", 0, 0, 0, 0, kPlateW, kPlateH, 0, 0, 1, 1}};
    file.sets.push_back(set);
    std::filesystem::create_directories("Common");
    ASSERT_TRUE(vnWRITE_B2DFile((std::filesystem::current_path() / VNTALKHEAD_FILE).string(), file));
    // The portrait table as the common icons give it: one white face.
    ASSERT_TRUE(vnWRITE_PPMFile((std::filesystem::current_path() / "face.ppm").string(), Plain(kWhite)));
    int32_t face = 0;
    ASSERT_EQ(SPPD_TextureGetID(shown, "face.ppm", &face, 1), SPPD_OK);
    SPW_B2DFRAME& f = portraits.aTalkingHeads[0].frame;
    f.nWidth = f.nHeight = kPortrait;
    f.du = f.dv = 1.0f;
    f.nTextureId = face;
    portraits.aTalkingHeads[0].bLoaded = 1;
    ASSERT_EQ(vnTALKHEAD_Register(), 1);
    ASSERT_NE(talk = vnTALKHEAD_Create(nullptr, &portraits), nullptr);
  }
  void TearDown() override {
    if (talk) SGE_Send(talk, SGM_TASK_DESTROY, 0, 0);
    vnMAIN_SetDisplay(nullptr);
    if (shown) SPW_DestroyDisplay(shown);
    w.Stop();
    drawtest::DrawTest::TearDown();
  }
  void Render() {
    if (drawn) {
      ASSERT_EQ(SPPD_BeginScene(&display), SPPD_OK);  // the set-up began the first
    }
    drawn = true;
    Clear(kBlack);
    SPW_RenderDisplays();
    EndFrame();
  }

  vnworld::TestWorld w;
  vnworld::FrameClock clock{kFrame};
  VNCOMMON_ICONS portraits{};
  SPW_DISPLAY* shown = nullptr;
  SGE_TASK* talk = nullptr;
  bool drawn = false;
};

TEST_F(TalkHeadPixels, ThePortraitFadesInOnThePanelAtTheTopRight) {
  static const VNTH_DEF dialogue[] = {{0, 5, 0}, {VNTH_END_LINE, 0, 0}};
  const int x = surfaceWidth - kPlateW;  // the panel's left edge
  const int faceX = x + kPortrait / 2, faceY = kPortrait / 2, plateX = x + kPortrait + 16;
  Render();
  EXPECT_TRUE(Near(Pixel(plateX, faceY), kBlack, 8)) << "nothing before a dialogue plays";
  vnTALKHEAD_Play(talk, dialogue);
  const struct {
    int frames;   // run before the picture
    uint32_t face;
    const char* what;
  } steps[] = {
      {0, kPlate, "a line starts unseen"},
      {2, 0xFF8080FF, "half-way in: half the face over the plate"},
      {2, kWhite, "faded in"},
  };
  for (const auto& s : steps) {
    w.RunFrames(s.frames);
    Render();
    EXPECT_TRUE(Near(Pixel(faceX, faceY), s.face, 12)) << s.what << std::hex << " " << Pixel(faceX, faceY);
    EXPECT_TRUE(Near(Pixel(plateX, faceY), kPlate, 8)) << s.what;
    EXPECT_TRUE(Near(Pixel(x - 1, faceY), kBlack, 8)) << s.what << ": left of the panel";
    EXPECT_TRUE(Near(Pixel(plateX, kPlateH), kBlack, 8)) << s.what << ": under the panel";
  }
}

}  // namespace

}  // namespace VN_UNITY_ID
