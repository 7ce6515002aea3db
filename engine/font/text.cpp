// Drawing single lines of text: plain, aligned, shadowed, rotated and scaled.
#include <cmath>

#include "engine/font/glyph.h"
#include "engine/quad/quad.h"

// Read by SPW_DrawTextN on every call, so the angle set by SPW_SetTextMode applies to every plain
// and shadowed drawer until it is set again; the scaled drawers go through SPW_DrawGlyph and
// ignore it.
float g_spwTextAngle = 0.0f;
// The colour carried between laid-out lines: SPW_DrawTextBox seeds it, and each line drawn with a
// node leaves its last colour code here for the next line.
uint32_t g_spwTextColour = 0xffffffffu;

namespace {

using Drawer = int32_t (*)(SPW_DISPLAYNODE*, const SPW_FONT*, const char*, float, float, float,
                           uint32_t);

// The shadow goes first: the clear texels of the glyph cells write depth too, so a shadow
// drawn after the text would be hidden wherever it falls inside the text's cells.
int32_t Shadowed(Drawer draw, SPW_DISPLAYNODE* node, const SPW_FONT* font, const char* text,
                 float x, float y, float depth, uint32_t colour) {
  // The shadow's glyph count is dropped; the result is the count for the text itself.
  draw(node, font, text, x - 1, y + 1, depth + SPW_TEXT_SHADOW_DEPTH, SPW_TEXT_SHADOW_COLOUR);
  return draw(node, font, text, x, y, depth, colour);
}

}  // namespace

void SPW_SetTextMode(float angle) { g_spwTextAngle = angle; }

// Stops at n characters or at the terminator, whichever comes first. Characters without a glyph
// neither draw nor advance the pen, so "a?b" with no '?' glyph draws 2 and places 'b' right after
// 'a'.
int32_t SPW_DrawTextN(SPW_DISPLAYNODE* node, const SPW_FONT* font, const char* text, int32_t n,
                      float x, float y, float depth, uint32_t colour) {
  if (!node || !font || !text) return 0;
  const float angle = g_spwTextAngle;
  // A rotated line is laid out from the origin, turned, then moved to (x, y).
  float pen = angle != 0.0f ? 0.0f : x;
  int32_t drawn = 0;
  for (int32_t i = 0; i < n && text[i]; ++i) {
    const SPW_B2DFRAME* g = SPW_FontGlyph(font, text[i]);
    if (!g) continue;
    if (angle != 0.0f)
      SPW_DrawFrameRotated(node, g, pen, 0.0f, depth, colour, angle, x, y);
    else
      SPW_DrawFrame(node, g, pen, y, depth, colour);
    // The advance is the glyph's own width, so a line's width equals SPW_FontStringWidth of the
    // same characters.
    pen += static_cast<float>(g->nWidth);
    ++drawn;
  }
  return drawn;
}

int32_t SPW_DrawText(SPW_DISPLAYNODE* node, const SPW_FONT* font, const char* text, float x,
                     float y, float depth, uint32_t colour) {
  // INT32_MAX as the count leaves the terminator as the only end.
  return SPW_DrawTextN(node, font, text, INT32_MAX, x, y, depth, colour);
}

int32_t SPW_DrawTextCentred(SPW_DISPLAYNODE* node, const SPW_FONT* font, const char* text, float x,
                            float y, float depth, uint32_t colour) {
  // The width is halved as an integer first: a 15-pixel line gets a half of 7 and spans x - 7 to x
  // + 8.
  const float half = static_cast<float>(SPW_FontStringWidth(font, text) / 2);
  return SPW_DrawText(node, font, text, x - half, y, depth, colour);
}

int32_t SPW_DrawTextRight(SPW_DISPLAYNODE* node, const SPW_FONT* font, const char* text, float x,
                          float y, float depth, uint32_t colour) {
  // The line ends exactly at x; a null font or text measures 0 and draws nothing.
  const float width = static_cast<float>(SPW_FontStringWidth(font, text));
  return SPW_DrawText(node, font, text, x - width, y, depth, colour);
}

int32_t SPW_DrawTextShadowed(SPW_DISPLAYNODE* node, const SPW_FONT* font, const char* text,
                             float x, float y, float depth, uint32_t colour) {
  return Shadowed(SPW_DrawText, node, font, text, x, y, depth, colour);
}

// The shadow goes first, as in Shadowed; the line is measured once for both.
int32_t SPW_DrawTextCentredShadowed(SPW_DISPLAYNODE* node, const SPW_FONT* font, const char* text,
                                    float x, float y, float depth, uint32_t colour) {
  // The same integer half places both the shadow and the text, keeping them one pixel apart
  // exactly as in Shadowed.
  const float half = static_cast<float>(SPW_FontStringWidth(font, text) / 2);
  SPW_DrawText(node, font, text, x - 1 - half, y + 1, depth + SPW_TEXT_SHADOW_DEPTH,
               SPW_TEXT_SHADOW_COLOUR);
  return SPW_DrawText(node, font, text, x - half, y, depth, colour);
}

int32_t SPW_DrawTextRightShadowed(SPW_DISPLAYNODE* node, const SPW_FONT* font, const char* text,
                                  float x, float y, float depth, uint32_t colour) {
  const float width = static_cast<float>(SPW_FontStringWidth(font, text));
  SPW_DrawText(node, font, text, x - 1 - width, y + 1, depth + SPW_TEXT_SHADOW_DEPTH,
               SPW_TEXT_SHADOW_COLOUR);
  return SPW_DrawText(node, font, text, x - width, y, depth, colour);
}

// The pen moves in scaled widths, and SPW_DrawGlyph is given the centre of the scaled cell. At
// scale 2, an 8x10 glyph at x = 100 is centred at (108, y + 10) and the pen moves to 116. The pen
// advances even for a glyph that SPW_DrawGlyph does not report as drawn, so clipped glyphs keep
// their space but are not counted.
int32_t SPW_DrawScaledText(SPW_DISPLAYNODE* node, const SPW_FONT* font, const char* text, float x,
                           float y, float depth, float scale, uint32_t colour, const SPW_RECT* clip) {
  if (!node || !font || !text) return 0;
  float pen = x;
  int32_t drawn = 0;
  for (const char* p = text; *p; ++p) {
    const SPW_B2DFRAME* g = SPW_FontGlyph(font, *p);
    if (!g) continue;
    const float w = static_cast<float>(g->nWidth) * scale;
    const float h = static_cast<float>(g->nHeight) * scale;
    if (SPW_DrawGlyph(node, g, pen + w / 2.0f, y + h / 2.0f, depth, colour, clip, scale)) ++drawn;
    pen += w;
  }
  return drawn;
}

int32_t SPW_DrawScaledTextCentred(SPW_DISPLAYNODE* node, const SPW_FONT* font, const char* text,
                                  float x, float y, float depth, float scale, uint32_t colour,
                                  const SPW_RECT* clip) {
  if (!node || !font || !text) return 0;
  // Unlike SPW_DrawTextCentred, the width is not halved as an integer: a 15-pixel line at scale 2
  // starts at x - 15.
  const float left = x - static_cast<float>(SPW_FontStringWidth(font, text)) * scale / 2.0f;
  return SPW_DrawScaledText(node, font, text, left, y, depth, scale, colour, clip);
}
