// World text on screen: drawn during the mission view's effect pass through the driver's own
// code, read back as pixels. Each character its glyph cell at the size, rows going down, a tab an
// empty cell; in the colour given.
#include <gtest/gtest.h>

#include <filesystem>

#include "interface/text/textpanel.h"
#include "interface/text/worldtext.h"
#include "tests/engine/quad/screen_fixture.h"
#include "tests/world/attach/pixel_view.h"
#include "world/attach/attach.h"
#include "world/mission/overlay.h"

namespace VN_UNITY_ID {

namespace {

using drawtest::Near;

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF,
                   kBlack = 0xFF000000;

// The font: the cell of "A" red, of "B" green, every other cell blue.
vnPPM_IMAGE Font() {
  constexpr uint32_t kSide = VNTEXT_FONT_CELLS * VNTEXT_GLYPH_PIXELS;
  return screentest::Image(kSide, kSide, [](uint32_t x, uint32_t y) {
    const uint32_t code = y / VNTEXT_GLYPH_PIXELS * VNTEXT_FONT_CELLS + x / VNTEXT_GLYPH_PIXELS;
    return code == 'A' ? kRed : code == 'B' ? kGreen : kBlue;
  });
}

struct Text {
  const char* text;
  SPW_VECTOR at;
  const uint32_t* colour;
  float size;
};

int32_t DrawText(VNFX_ATTACHNODE*, SGE_PARAM user) {
  const auto* t = SGE_ParamPtr<const Text>(user);
  vnUI_DrawWorldText(nullptr, t->text, &t->at, t->colour, t->size);
  return VNFX_ATTACH_KEEP;
}

class WorldTextPixels : public attachtest::PixelView {
 protected:
  void SetUp() override {
    StartView(0.5f);
    if (HasFatalFailure()) return;
    std::filesystem::create_directories(std::filesystem::path(dir.file(VNTEXT_FONT_FILE)).parent_path());
    ASSERT_TRUE(vnWRITE_PPMFile(dir.file(VNTEXT_FONT_FILE), Font()));
    ASSERT_GT(vnTEXT_LoadFont(&display), 0);
    ASSERT_NE(list = vnFX_AttachListCreate(view, VNMISSCONT_EFFECT_LIST_PRIORITY), nullptr);
    vnMISSCONT_SetAttachDisplay(list);
    EndFrame();  // the fixture's own frame
  }
  void TearDown() override {
    vnMISSCONT_SetAttachDisplay(nullptr);
    if (list) vnFX_AttachListDestroy(list);
    StopView();
  }
  void Draw(const Text& t) {
    ASSERT_NE(vnFX_AttachFunction(list, DrawText, SGE_PtrParam(&t), 0), nullptr);
    ASSERT_EQ(SPPD_BeginScene(&display), SPPD_OK);
    SPW_RenderDisplays();
    EndFrame();
  }

  VNFX_ATTACHLIST* list = nullptr;
};

TEST_F(WorldTextPixels, EachCharacterIsItsGlyphAtTheSizeRowsGoDownATabLeavesACell) {
  // Ten ahead, 32 pixels a unit: cells of a quarter unit are 8 pixels, from the middle on.
  const Text t{"A\tB\nxA", {0.0f, 0.0f, -10.0f}, nullptr, 0.25f};
  Draw(t);
  const struct {
    int x, y;
    uint32_t colour;
    const char* what;
  } cases[] = {
      {324, 244, kRed, "A, the first cell"},      {332, 244, kBlack, "the tab's cell"},
      {340, 244, kGreen, "B after the tab"},      {348, 244, kBlack, "past the first row"},
      {324, 252, kBlue, "x, the second row's first"}, {332, 252, kRed, "A after it"},
      {316, 244, kBlack, "left of the place"},    {324, 236, kBlack, "above the place"},
  };
  for (const auto& c : cases) EXPECT_TRUE(Near(Pixel(c.x, c.y), c.colour, 12)) << c.what;
}

TEST_F(WorldTextPixels, TheColourTintsTheGlyphs) {
  const uint32_t half = 0xFF808080;
  const Text t{"B", {-1.0f, 1.0f, -10.0f}, &half, 0.5f};
  Draw(t);
  // 16 pixels a cell from 32 left of and above the middle.
  EXPECT_TRUE(Near(Pixel(296, 216), 0xFF008000, 12));
  EXPECT_TRUE(Near(Pixel(316, 216), kBlack, 12));
}

}  // namespace

}  // namespace VN_UNITY_ID
