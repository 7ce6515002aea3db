// The weather's textures: a soft snow flake, the flare's pieces (the bits sheet's four quarters
// each a colour of its own, so a drawn pixel tells which quarter), a ring, rays, a small glow
// and a flat haze that a flash shows at its own brightness.
#include "tools/mkcontent/weather.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "tools/writers/ppm_writer.h"

namespace {

using Shader = std::function<void(float u, float v, uint8_t* rgba)>;

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); }

float Distance(float u, float v) { return std::hypot(u - 0.5f, v - 0.5f) * 2.0f; }

void Flake(float u, float v, uint8_t* p) {
  p[0] = p[1] = p[2] = 255;
  p[3] = Byte(1.0f - Distance(u, v));
}

// Quarters: red, green, blue and yellow, top left first, clockwise.
void Bits(float u, float v, uint8_t* p) {
  static constexpr uint8_t kColours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
  const int32_t quarter = u < 0.5f ? (v < 0.5f ? 0 : 3) : (v < 0.5f ? 1 : 2);
  std::copy(kColours[quarter], kColours[quarter] + 3, p);
  p[3] = 255;
}

void MainRing(float u, float v, uint8_t* p) {
  p[0] = 200, p[1] = 230, p[2] = 255;
  p[3] = Byte(1.0f - std::fabs(Distance(u, v) - 0.7f) * 5.0f);
}

void Lines(float u, float v, uint8_t* p) {
  const float x = std::fabs(u - 0.5f), y = std::fabs(v - 0.5f);
  p[0] = p[1] = p[2] = 255;
  p[3] = Byte(1.0f - std::min({x, y, std::fabs(x - y)}) * 20.0f);
}

void SmallGlow(float u, float v, uint8_t* p) {
  p[0] = 255, p[1] = 240, p[2] = 200;
  p[3] = Byte(1.0f - 2.0f * Distance(u, v));
}

void Haze(float, float, uint8_t* p) { p[0] = p[1] = p[2] = p[3] = 255; }

bool Write(const std::string& path, uint32_t size, const Shader& shade) {
  vnPPM_IMAGE image;
  image.kind = 7;
  image.width = image.height = size;
  image.pixels.resize(static_cast<size_t>(size) * size * 4);
  for (uint32_t y = 0; y < size; ++y)
    for (uint32_t x = 0; x < size; ++x)
      shade((static_cast<float>(x) + 0.5f) / static_cast<float>(size),
            (static_cast<float>(y) + 0.5f) / static_cast<float>(size),
            &image.pixels[(static_cast<size_t>(y) * size + x) * 4]);
  return vnWRITE_PPMFile(path, image);
}

}  // namespace

bool vnMKCONTENT_WeatherTextures(const std::string& root) {
  const struct {
    const char* name;
    void (*shade)(float, float, uint8_t*);
  } kTextures[] = {{"Snow2", Flake},          {"lensflare_bits", Bits},     {"LensMainRing", MainRing},
                   {"LENSFLARELINES", Lines}, {"LENSFLARESMALL2", SmallGlow}, {"HAZE", Haze}};
  bool ok = true;
  for (const auto& t : kTextures) {
    const std::string file = root + "/sprites/effects/" + t.name;
    ok = Write(file + ".ppm", 64, t.shade) && ok;
    ok = Write(file + "_l.ppm", 32, t.shade) && ok;
  }
  return ok;
}
