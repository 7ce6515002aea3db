// Mission text files read and laid out as the screens lay them out: every section counted into
// lines and scrolled through in boxes of the screens' widths with the demo tree's text font,
// line by line to its end.
#include <string>

#include "engine/font/font.h"
#include "frontend/missiontext.h"
#include "tests/fuzz/fuzz.h"

namespace {

// Boxes from a sliver to the whole screen, and a height of a few lines.
constexpr int32_t kWidths[] = {1, 24, 180, 400, 640};
constexpr int32_t kHeight = 120;

// The text font of the demo tree. Read without a display, its glyphs have no driver texture: each
// takes its texture's number, as the driver would give it one, so that it counts as present.
const SPW_FONT* Font() {
  static SPW_FONT* font = [] {
    vnfuzz::EngineMemory();
    SPW_FONT* f = SPW_LoadFont(VN_DEMOTREE_PATH "/Fonts/Font.b2d", "text blocks", nullptr);
    if (!f || f->nHeight <= 0) vnfuzz::Fail("no text font");
    for (SPW_B2DFRAME& glyph : f->aGlyphs)
      if (glyph.nId) glyph.nTextureId = glyph.nTexture ? glyph.nTexture : 1;
    return f;
  }();
  return font;
}

void LayOut(const char* text) {
  const SPW_FONT* font = Font();
  SPW_FontStringWidth(font, text);
  for (int32_t width : kWidths) {
    const int32_t lines = SPW_CountTextLines(font, text, width);
    if (lines < 0) vnfuzz::Fail("a text counts fewer than no lines");
    SPW_CountTextLinesInHeight(font, text, width, kHeight);
    // Scrolled to every line, as the briefing's scroll bar does.
    for (int32_t line = 0; line <= lines && line < 64; line++) SPW_DrawTextLines(font, text, width, line);
    // Line by line, each a step further, to the end.
    for (const char* at = text; at && *at;) {
      const char* next = SPW_LayoutLine(nullptr, font, at, width, 0.0f, 0.0f, 0.0f, 0xFFFFFFFFu);
      if (next && next <= at) vnfuzz::Fail("a line that takes nothing of the text");
      at = next;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vnfuzz::Setup();
  Font();
  vnfuzz::Write("missiontext.eng", data, size);
  VNMISSION_TEXT* text = vnMISSIONTEXT_LoadFile("missiontext.eng");
  if (text) {
    for (const char* section : text->apszSection) {
      if (!section) vnfuzz::Fail("a loaded mission text misses a section");
      LayOut(section);
    }
    vnMISSIONTEXT_Free(text);
  }
  return 0;
}
