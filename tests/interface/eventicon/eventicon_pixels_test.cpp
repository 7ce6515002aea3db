// Event icons on screen: drawn from the task's node of the effect list by the render pass and the
// driver's own code, read back as pixels. An icon covers the same 32 x 24 pixels near and far,
// its picture the right way round; a hidden icon and one behind the camera leave the view black.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/kernel/tasktypes.h"
#include "engine/sprite/sprite.h"
#include "interface/eventicon/eventicon.h"
#include "tests/world/attach/pixel_view.h"
#include "tools/writers/ppm_writer.h"
#include "world/attach/attach.h"
#include "world/mission/missiontasks.h"
#include "world/mission/overlay.h"

namespace {

using drawtest::Near;

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF,
                   kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;
// The picture is drawn smaller than its 32 rows: the next smaller level of the texture, where
// the quarters run together, tints each a little.
constexpr int kMipBlend = 48;
// Effect textures are looked up in both sizes.
constexpr const char* kDestination[] = {"sprites/effects/world_destin.ppm",
                                        "sprites/effects/world_destin_l.ppm"};

// The destination's picture in quarters: red top left, green top right, blue bottom left, white
// bottom right.
vnPPM_IMAGE Quarters() {
  vnPPM_IMAGE image;
  image.kind = 7;
  image.width = image.height = 32;
  for (uint32_t y = 0; y < 32; ++y)
    for (uint32_t x = 0; x < 32; ++x) {
      const uint32_t c = y < 16 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : kWhite);
      image.pixels.insert(image.pixels.end(), {static_cast<uint8_t>(c >> 16),
                                               static_cast<uint8_t>(c >> 8),
                                               static_cast<uint8_t>(c), 255});
    }
  return image;
}

class EventIconPixels : public attachtest::PixelView {
 protected:
  void SetUp() override {
    StartView(0.5f);
    if (HasFatalFailure()) return;
    std::filesystem::create_directories("sprites/effects");
    for (const char* file : kDestination) ASSERT_TRUE(vnWRITE_PPMFile(dir.file(file), Quarters()));
    ASSERT_NE(list = vnFX_AttachListCreate(view, VNMISSCONT_EFFECT_LIST_PRIORITY), nullptr);
    vnMISSCONT_SetAttachDisplay(list);
    ASSERT_EQ(vnEventIcon_Register(), 1);
    ASSERT_NE(task = SGE_CreateTask(VNTT_EVENTICON, nullptr, nullptr, 0, 0), nullptr);
    EndFrame();  // the fixture's own frame
  }
  void TearDown() override {
    if (task) SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
    vnMISSCONT_SetAttachDisplay(nullptr);
    if (list) vnFX_AttachListDestroy(list);
    StopView();
  }
  int32_t Add(const SPW_VECTOR& at, int32_t shown = 1) {
    return vnEventIcon_AddIcon(0, nullptr, nullptr, &at, shown);
  }
  void Draw() {
    ASSERT_EQ(SPPD_BeginScene(&display), SPPD_OK);
    SPW_RenderDisplays();
    EndFrame();
  }
  // Pixels of the whole picture that are not black.
  int32_t Lit() {
    std::vector<uint32_t> p(static_cast<size_t>(surfaceWidth * surfaceHeight));
    EXPECT_TRUE(PLAT_GfxReadPixels(State()->pGfx, PLAT_GfxSurface::Back, 0, 0, surfaceWidth,
                                   surfaceHeight, p.data()));
    int32_t n = 0;
    for (uint32_t c : p) n += !Near(c, kBlack, 8);
    return n;
  }

  VNFX_ATTACHLIST* list = nullptr;
  SGE_TASK* task = nullptr;
};

TEST_F(EventIconPixels, AnIconIs32By24PixelsAtAnyDepthItsPictureUpright) {
  // The view shows 32 pixels a unit at 10 ahead, 8 at 40; the places fall between pixels.
  const struct {
    SPW_VECTOR at;
    int cx, cy;  // the pixel right and below the icon's middle
    const char* what;
  } depths[] = {{{-3.01f, 1.004f, -10.0f}, 224, 208, "near"},
                {{2.925f, -0.99f, -40.0f}, 344, 248, "far"}};
  for (const auto& d : depths) ASSERT_GE(Add(d.at), 0) << d.what;
  ASSERT_GE(Add({0.0f, 0.0f, -20.0f}, 0), 0);  // hidden
  ASSERT_GE(Add({0.0f, 0.0f, 10.0f}), 0);      // behind the camera
  Draw();
  for (const auto& d : depths) {
    const struct {
      int dx, dy;
      uint32_t colour;
    } cases[] = {{-16, -12, kRed},   {-17, -6, kBlack}, {-16, -13, kBlack}, {15, -12, kGreen},
                 {16, -6, kBlack},   {-16, 11, kBlue},  {-16, 12, kBlack},  {15, 11, kWhite},
                 {-1, -1, kRed},     {0, 0, kWhite},    {0, -1, kGreen},    {-1, 0, kBlue}};
    for (const auto& c : cases)
      EXPECT_TRUE(Near(Pixel(d.cx + c.dx, d.cy + c.dy), c.colour, kMipBlend))
          << d.what << " at (" << c.dx << ", " << c.dy << ") " << std::hex
          << Pixel(d.cx + c.dx, d.cy + c.dy);
  }
  EXPECT_EQ(Lit(), 2 * VNEVENTICON_WIDTH * VNEVENTICON_HEIGHT) << "only the two shown in front";
}

TEST_F(EventIconPixels, AnIconShowsOnceShownAndGoesWithItsRemoval) {
  const int32_t id = Add({0.0f, 0.0f, -10.0f}, 0);
  ASSERT_GE(id, 0);
  ASSERT_NE(SPW_FindSpriteSet(VNEVENTICON_SET_BASE + static_cast<uint32_t>(id)), nullptr);
  Draw();
  EXPECT_EQ(Lit(), 0);
  vnEventIcon_Show(id);
  Draw();
  EXPECT_EQ(Lit(), VNEVENTICON_WIDTH * VNEVENTICON_HEIGHT);
  vnEventIcon_Remove(id);
  EXPECT_EQ(SPW_FindSpriteSet(VNEVENTICON_SET_BASE + static_cast<uint32_t>(id)), nullptr);
  Draw();
  EXPECT_EQ(Lit(), 0);
}

}  // namespace
