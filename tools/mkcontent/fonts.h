#pragma once
// The demo tree's screen art: the font sets the root task loads, rasterised from DejaVu, and
// the image the screen fades draw with.
#include <cstdint>
#include <string>
#include <vector>

// Writes Fonts/Fonts.b2d and Fonts/Font.b2d with their glyph sheets,
// sprites/effects/fadeblank.ppm with its low-resolution variant, and the text panels' grid font
// sprites/fonts/rom.ppm; false (traced) on any failure.
bool vnMKCONTENT_Fonts(const std::string& root);

// One line of text as coverage: alpha by pixel, row by row, as wide as its advances and as high
// as the face's line.
struct VNMKCONTENT_INK {
  int width = 0, height = 0;
  std::vector<uint8_t> alpha;
};
// The text in DejaVu Sans Bold at the largest pixel size from `pixels` down to 8 whose line fits
// within `maxWidth`; an empty ink (traced) when the face does not load or nothing fits.
VNMKCONTENT_INK vnMKCONTENT_RenderCaption(const std::string& text, int pixels, int maxWidth);
