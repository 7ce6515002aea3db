// A text panel on screen: each character the cell of its code in the font texture, a tab an
// empty cell, and what is drawn cleared so that only lines printed again show next frame.
#include <gtest/gtest.h>

#include <filesystem>

#include "interface/text/textpanel.h"
#include "tests/engine/quad/screen_fixture.h"

namespace screentest {
namespace VN_UNITY_ID {
namespace {

using drawtest::Near;

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF,
                   kBlack = 0xFF000000;

// The font: the cell of "A" red, of "B" green, every other cell blue.
vnPPM_IMAGE Font() {
  constexpr uint32_t kSide = VNTEXT_FONT_CELLS * VNTEXT_GLYPH_PIXELS;
  return Image(kSide, kSide, [](uint32_t x, uint32_t y) {
    const uint32_t code = y / VNTEXT_GLYPH_PIXELS * VNTEXT_FONT_CELLS + x / VNTEXT_GLYPH_PIXELS;
    return code == 'A' ? kRed : code == 'B' ? kGreen : kBlue;
  });
}

class TextPixels : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    JoinRenderPass();
    std::filesystem::create_directories(std::filesystem::path(dir.file(VNTEXT_FONT_FILE)).parent_path());
    ASSERT_TRUE(vnWRITE_PPMFile(dir.file(VNTEXT_FONT_FILE), Font()));
  }
};

TEST_F(TextPixels, EachCharacterIsItsGlyphCellAndATabLeavesAnEmptyCell) {
  ASSERT_GT(vnTEXT_LoadFont(&display), 0);
  VNTEXT_PANEL* panel = vnTEXT_CreatePanel(&display, nullptr, 4, 16, 0, nullptr, 0);
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->pNode, nullptr);
  EXPECT_EQ(vnTEXT_PrintLine(panel, 2, "A\tBx"), 1);
  vnTEXT_Draw(panel);
  EndFrame();
  const struct {
    int32_t x, y;
    uint32_t colour;
    const char* what;
  } cases[] = {
      {4, 20, kRed, "A, line 2's first cell"},   {4, 12, kBlack, "line 1 is empty"},
      {12, 20, kBlack, "the tab's cell"},        {20, 20, kGreen, "B after the tab"},
      {28, 20, kBlue, "x, another glyph's cell"}, {36, 20, kBlack, "past the line's end"},
  };
  for (const auto& c : cases) EXPECT_TRUE(Near(Pixel(c.x, c.y), c.colour)) << c.what;
  EXPECT_STREQ(vnTEXT_GetLine(panel, 2), "") << "drawn lines are gone until printed again";
  vnTEXT_FreePanel(panel);
}

}  // namespace
}  // namespace VN_UNITY_ID
}  // namespace screentest
