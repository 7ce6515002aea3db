// The demo tree's fonts, as mkcontent writes them, load and draw under the names the root
// task asks for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/font/font.h"
#include "tests/engine/quad/screen_fixture.h"
#include "tests/support/support.h"

namespace screentest {
namespace {

TEST_F(ScreenTest, TheDemoFontsLoadWithEveryLetterTheTextsUse) {
  ASSERT_TRUE(vntest::CopyTree(VN_DEMOTREE_PATH, dir.path()));
  struct Slot {
    const char* file;
    const char* set;
  };
  const Slot slots[] = {{"Fonts/Fonts.b2d", "SmallNumbers"}, {"Fonts/Fonts.b2d", "BigNumbers"},
                        {"Fonts/Fonts.b2d", "Font1"},        {"Fonts/Fonts.b2d", "Font2"},
                        {"Fonts/Fonts.b2d", "Font3"},        {"Fonts/Fonts.b2d", "Font4"},
                        {"Fonts/Font.b2d", "FrontEnd"},      {"Fonts/Font.b2d", "ToolTips"},
                        {"Fonts/Font.b2d", "text blocks"},   {"Fonts/Font.b2d", "BigItalicFont"},
                        {"Fonts/Font.b2d", "Verdana20PT"}};
  // Only the "text blocks" font is kept past the loop, so one line can be measured and drawn with
  // it. Every other font is freed as soon as its glyphs have been checked.
  SPW_FONT* text = nullptr;
  for (const Slot& s : slots) {
    SPW_FONT* font = SPW_LoadFont(s.file, s.set, &display);
    ASSERT_NE(font, nullptr) << s.set;
    EXPECT_GT(font->nHeight, 8) << s.set;
    // The probe string covers the space, the ends of the digit and letter ranges, punctuation and
    // several codes above 127. Reading them as unsigned char makes those high codes index glyphs
    // 128 to 255 rather than going negative.
    for (unsigned char c : std::string(" 09AZaz.!?\xe4\xe9\xf1\xdf\xc7")) {
      EXPECT_NE(font->aGlyphs[c].nId, 0) << s.set << " code " << int{c};
      EXPECT_GT(font->aGlyphs[c].nTextureId, 0) << s.set << " code " << int{c};
    }
    if (std::string(s.set) == "text blocks") {
      text = font;
    } else {
      SPW_FreeFont(font);
    }
  }
  ASSERT_NE(text, nullptr);
  // The measured width, not a guess, sets the box the pixel scan checks below.
  const int32_t width = SPW_FontStringWidth(text, "Mission erf\xfcllt");
  EXPECT_GT(width, 60);
  SPW_DrawText(&node, text, "Mission erf\xfcllt", 100, 100, 1.0f, 0xFFFFFFFF);
  EndFrame();
  int lit = 0, outside = 0;
  // The scan covers the text's box, its width by the font height, widened by five pixels on each
  // side. Pixels brighter than mid grey count as lit inside the box and as spill outside it, so
  // the drawn text must lie within its measured size.
  for (int y = 95; y < 100 + text->nHeight + 5; ++y)
    for (int x = 95; x < 100 + width + 5; ++x) {
      const bool in = x >= 100 && x < 100 + width && y >= 100 && y < 100 + text->nHeight;
      if ((Pixel(x, y) & 0xFFFFFF) > 0x808080) ++(in ? lit : outside);
    }
  EXPECT_GT(lit, 40);
  EXPECT_EQ(outside, 0);
  SPW_FreeFont(text);
}

}  // namespace
}  // namespace screentest
