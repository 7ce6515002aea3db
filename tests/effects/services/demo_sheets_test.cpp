// The demo tree's effect sheets as mkcontent writes them: each frame of a sheet holds a shape,
// clear at its cell's corner and seen in its middle, where flat cells stood as squares of colour
// in every explosion, puff of smoke, spark and splash, and about a soldier's jump jet.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "driver/texture/ppm.h"

namespace {

// A texel's channel of a sheet read whole, at (u, v) in texture units.
uint8_t Texel(const SPPD_PPMIMAGE& image, float u, float v, int channel) {
  const auto x = static_cast<uint32_t>(u * static_cast<float>(image.width));
  const auto y = static_cast<uint32_t>(v * static_cast<float>(image.height));
  return image.pixels[(static_cast<size_t>(y) * image.width + x) * 4 + channel];
}

TEST(DemoEffectSheets, EachFrameHoldsAShapeClearAtItsCorner) {
  // A sheet and its frames' cells as its effect reads them: size and origin in texture units.
  const struct {
    const char* name;
    float width, height, left, top;
  } sheets[] = {
      {"AirExplode", 0.25f, 0.25f, 0, 0},          {"AlphaSmoke2", 0.25f, 0.25f, 0, 0},
      {"smoky", 0.25f, 0.1875f, 0, 0},             {"TankerFlame", 0.25f, 0.25f, 0, 0},
      {"flamethrower", 0.25f, 0.25f, 0, 0},        {"Cons_lightningDest", 0.5f, 0.5f, 0, 0},
      {"bloodGroundSplat", 0.5f, 0.5f, 0, 0},      {"BUGblood1", 9.0f / 64, 9.0f / 64, 1.0f / 64, 1.0f / 64},
      {"plasmaair", 0.25f, 0.25f, 0, 0},           {"Dust", 1, 1, 0, 0},
      {"muzzlf03", 1, 1, 0, 0},                    {"smoketrail01", 1, 1, 0, 0},
      {"Effects", 0.25f, 0.25f, 0, 0},             {"fx_01", 0.5f, 0.5f, 0, 0},
      // The guns' hits: the light rifle's cells at the top, the smart rifle's below.
      {"laserhits02", 0.1875f, 0.1875f, 0, 0},     {"laserhits02", 37.0f / 256, 37.0f / 256, 0, 0.5625f},
  };
  for (const auto& s : sheets) {
    for (const char* suffix : {"", "_l"}) {
      const std::string file = std::string(VN_DEMOTREE_PATH) + "/sprites/effects/" + s.name + suffix + ".ppm";
      SPPD_PPMIMAGE image;
      ASSERT_EQ(SPPD_ReadPPMFile(file.c_str(), &image), SPPD_PPM_P7) << file;
      const auto alpha = [&](float u, float v) { return Texel(image, u, v, 3); };
      // The first two frames (one for a sheet of one).
      const int32_t frames = s.width < 1 ? 2 : 1;
      for (int32_t f = 0; f < frames; ++f) {
        const float u = s.left + s.width * static_cast<float>(f), v = s.top;
        EXPECT_LT(alpha(u + s.width * 0.04f, v + s.height * 0.04f), 16) << file << " frame " << f;
        EXPECT_GT(alpha(u + s.width * 0.5f, v + s.height * 0.5f), 64) << file << " frame " << f;
      }
    }
  }
}

// A sheet drawn additively adds its colour whatever its alpha: its colour is held in proportion to
// the alpha, dark at each frame's corner. The guns' hit sparks stood as pale squares in the air,
// full colour under a clear alpha, about every hopper the team fired at, and the thrusters' beams
// as flat rectangles under the drop ships.
TEST(DemoEffectSheets, EachAddedFrameIsDarkAtItsCorner) {
  const struct {
    const char* name;
    float width, height;  // a frame's, its frames from the sheet's top-left corner
  } sheets[] = {{"laserhits02", 0.1875f, 0.1875f},       {"thrusters2", 53.0f / 128, 21.0f / 128},
                {"TankerFlame", 0.25f, 0.25f},            {"spotfire_nofade", 0.25f, 0.25f},
                {"fx_01", 0.5f, 0.5f},                    {"Effects", 0.25f, 0.25f}};
  for (const auto& s : sheets) {
    for (const char* suffix : {"", "_l"}) {
      const std::string file = std::string(VN_DEMOTREE_PATH) + "/sprites/effects/" + s.name + suffix + ".ppm";
      SPPD_PPMIMAGE image;
      ASSERT_EQ(SPPD_ReadPPMFile(file.c_str(), &image), SPPD_PPM_P7) << file;
      for (int32_t f = 0; f < 2; ++f) {
        const float u = s.width * static_cast<float>(f);
        // The top corner away from where a flame's tongue starts.
        for (int c = 0; c < 3; ++c)
          EXPECT_LT(Texel(image, u + s.width * 0.96f, s.height * 0.04f, c), 16) << file << " frame " << f << " channel " << c;
        EXPECT_GT(Texel(image, u + s.width * 0.5f, s.height * 0.5f, 0), 64) << file << " frame " << f;
      }
    }
  }
}

// Sheets drawn additively add their colour whatever their alpha: where a texel is clear its colour
// must be black, or the whole quad shows as a flat square of it (a rifle's hit floating over the
// bug it killed, a drop ship's thrusters as bars).
TEST(DemoEffectSheets, AdditiveSheetsHoldNoColourWhereTheyAreClear) {
  for (const char* name : {"laserhits02", "thrusters2", "muzzlf03", "fx_02", "AirExplode", "TankerFlame"}) {
    for (const char* suffix : {"", "_l"}) {
      const std::string file = std::string(VN_DEMOTREE_PATH) + "/sprites/effects/" + name + suffix + ".ppm";
      SPPD_PPMIMAGE image;
      ASSERT_EQ(SPPD_ReadPPMFile(file.c_str(), &image), SPPD_PPM_P7) << file;
      int brighter = 0;
      for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        const uint8_t* p = &image.pixels[i];
        brighter += std::max({p[0], p[1], p[2]}) > p[3] + 2;
      }
      EXPECT_EQ(brighter, 0) << file << ": texels brighter than their alpha";
    }
  }
}

}  // namespace
