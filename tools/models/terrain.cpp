// The generated mission terrain: heights from a few smooth bumps, materials chosen by height
// and slope, textures of noise over a base colour.
#include "tools/models/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A cell in engine units, 200 × 0.01 = 2: the step of the central differences in Slope and Shade.
constexpr float kCell = static_cast<float>(vnMODELS_TERRAIN_CELL) * 0.01f;
constexpr uint32_t kTextureSize = 64;
constexpr uint32_t kSourceSize = 128;  // a source texture covers 8 by 8 patches
constexpr uint32_t kSourcePatches = 8;

// A material's value indexes kLooks, is the number handed to vnTERRAIN_Surface and is its place in
// the material list, so all three must stay in step.
enum Material : uint32_t { kGrass, kRock, kSand, kPad, kCount };
struct Look {
  const char* name;
  uint8_t rgb[3];
  // Brightness swings by a factor from 1 - noise/2 to 1 + noise/2: 0.875 to 1.125 for grass.
  float noise;
};
constexpr Look kLooks[kCount] = {
    {"grass", {70, 120, 50}, 0.25f},
    {"rock", {120, 112, 104}, 0.35f},
    {"sand", {196, 176, 128}, 0.15f},
    {"pad", {150, 150, 140}, 0.05f},
};

// Value noise from a hash of the lattice point: the same picture on every run.
float Hash(int32_t x, int32_t y) {
  // Only the lattice point feeds the hash, so a point always gives the same value; the low 16 bits
  // map onto 0 to 1.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float Noise(float x, float y) {
  const auto ix = static_cast<int32_t>(std::floor(x)), iy = static_cast<int32_t>(std::floor(y));
  const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
  const float a = Hash(ix, iy), b = Hash(ix + 1, iy), c = Hash(ix, iy + 1), d = Hash(ix + 1, iy + 1);
  // Bilinear blend of the four corners; neighbouring cells share corners, so the noise has no
  // steps at cell edges.
  return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
}

float Bump(float x, float y, float cx, float cy, float r, float h) {
  const float d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
  // A Gaussian hill of peak h, down to h/e at distance r: with r 30 and h 14, about 5.15 at 30
  // units out.
  return h * std::exp(-d2 / (r * r));
}

float Slope(float x, float y) {
  const float dx = vnMODELS_TerrainHeight(x + kCell, y) - vnMODELS_TerrainHeight(x - kCell, y);
  const float dy = vnMODELS_TerrainHeight(x, y + kCell) - vnMODELS_TerrainHeight(x, y - kCell);
  // Rise per engine unit over two cells: a difference of 2 across x alone gives 2 / 4 = 0.5, above
  // MaterialAt's 0.45 rock limit.
  return std::sqrt(dx * dx + dy * dy) / (2 * kCell);
}

// Light from the north-west, for the source textures and the colour samples.
float Shade(float x, float y) {
  const float dx = vnMODELS_TerrainHeight(x + kCell, y) - vnMODELS_TerrainHeight(x - kCell, y);
  const float dy = vnMODELS_TerrainHeight(x, y + kCell) - vnMODELS_TerrainHeight(x, y - kCell);
  // Flat ground gives 0.8, and the result stays within 0.45 to 1.15. Like Slope, it reads the base
  // height, never a mission's own.
  return std::clamp(0.8f + (dx - dy) * 0.25f, 0.45f, 1.15f);
}

Material MaterialAt(float x, float y) {
  // The pad wins over slope and height; below 1 unit of height, ground is sand.
  if (std::hypot(x - vnMODELS_TERRAIN_PAD_X, y - vnMODELS_TERRAIN_PAD_Y) < vnMODELS_TERRAIN_PAD_RADIUS)
    return kPad;
  if (Slope(x, y) > 0.45f) return kRock;
  return vnMODELS_TerrainHeight(x, y) < 1.0f ? kSand : kGrass;
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

vnPPM_IMAGE Image(uint32_t size, const auto& colourAt) {
  vnPPM_IMAGE image;
  image.width = image.height = size;
  image.pixels.reserve(size * size * 3);
  for (uint32_t y = 0; y < size; ++y)
    for (uint32_t x = 0; x < size; ++x) {
      uint8_t rgb[3];
      colourAt(x, y, rgb);
      image.pixels.insert(image.pixels.end(), rgb, rgb + 3);
    }
  return image;
}

void Tint(Material m, float shade, float x, float y, uint8_t* rgb) {
  const Look& look = kLooks[m];
  const float n = 1.0f + (Noise(x, y) - 0.5f) * look.noise;
  for (int c = 0; c < 3; ++c) rgb[c] = Byte(look.rgb[c] * shade * n);
}

}  // namespace

float vnMODELS_TerrainHeight(float x, float y) {
  float h = 3.0f * std::sin(x / 23.0f) * std::cos(y / 31.0f) + 2.0f * std::sin((x + y) / 17.0f) +
            Bump(x, y, 60, 190, 30, 14) + Bump(x, y, 205, 60, 40, 18) + Bump(x, y, 210, 210, 25, 9) +
            Bump(x, y, 40, 50, 20, -4) + 2.0f;
  // The landing area is flat and eases into the hills over a ring of 14 units.
  const float pad = 2.0f;
  const float d = std::hypot(x - vnMODELS_TERRAIN_PAD_X, y - vnMODELS_TERRAIN_PAD_Y);
  // t is 0 inside the pad radius and 1 from 40 units out; at 33 units it is 0.5, giving 2 + (h -
  // 2) / 2.
  float t = std::clamp((d - vnMODELS_TERRAIN_PAD_RADIUS) / 14.0f, 0.0f, 1.0f);
  t = t * t * (3 - 2 * t);
  return pad + (h - pad) * t;
}

vnMODELS_TERRAIN vnMODELS_MissionTerrain(const std::string& folder, int32_t cellSize,
                                         uint32_t patchesX, uint32_t patchesY, vnMODELS_HEIGHT height) {
  if (!height) height = vnMODELS_TerrainHeight;
  constexpr float kRaisedRock = 4.0f;
  vnMODELS_TERRAIN out;
  vnTERRAIN& t = out.terrain;
  t.patchesX = patchesX;
  t.patchesY = patchesY;
  t.cellSize = cellSize;
  // Heights go row by row, y outer, stored in file units: 3.456 engine units rounds to 346.
  const uint32_t sideX = vnTERRAIN_Vertices(patchesX), sideY = vnTERRAIN_Vertices(patchesY);
  const float cell = static_cast<float>(cellSize) * 0.01f;
  for (uint32_t y = 0; y < sideY; ++y)
    for (uint32_t x = 0; x < sideX; ++x)
      t.heights.push_back(static_cast<int32_t>(
          std::lround(height(static_cast<float>(x) * cell, static_cast<float>(y) * cell) * 100)));
  const float patch = cell * vnTERRAIN_PATCH_CELLS;
  for (uint32_t py = 0; py < patchesY; ++py)
    for (uint32_t px = 0; px < patchesX; ++px) {
      const float mx = (static_cast<float>(px) + 0.5f) * patch, my = (static_cast<float>(py) + 0.5f) * patch;
      // Each patch takes one material, from its centre: mission ground more than 4 units over the
      // base is rock, otherwise MaterialAt decides.
      const Material m = height(mx, my) - vnMODELS_TerrainHeight(mx, my) > kRaisedRock ? kRock : MaterialAt(mx, my);
      // Natural ground turns its texture from patch to patch so that no grid shows.
      const uint32_t turn = m == kPad ? 0 : (px * 5 + py * 3) % 8;
      // Patch (1, 2) turns by (5 + 6) % 8 = 3; pad patches are never turned.
      t.surfaces.push_back(vnTERRAIN_Surface(m, turn));
    }
  for (uint32_t m = 0; m < kCount; ++m) {
    const std::string file = folder + "/textures/" + kLooks[m].name + ".ppm";
    vnMODEL_MATERIAL mat;
    mat.name = kLooks[m].name;
    mat.textures.push_back({1, file});
    t.materials.push_back(mat);
    // Noise is read at pixel / 6, about 10.7 lattice cells across 64 pixels; the pad gets 2-pixel
    // joints every 32 pixels.
    out.images.emplace_back(file, Image(kTextureSize, [m](uint32_t x, uint32_t y, uint8_t* rgb) {
      Tint(static_cast<Material>(m), 1.0f, static_cast<float>(x) / 6.0f, static_cast<float>(y) / 6.0f, rgb);
      if (m == kPad && (x % 32 < 2 || y % 32 < 2)) rgb[0] = rgb[1] = rgb[2] = 230;  // slab joints
    }));
    // The terrain's materials serve its scenery too, which a lower texture detail loads in "_l".
    out.images.emplace_back(vnPPM_LowDetailPath(file), vnPPM_Halved(out.images.back().second));
  }
  // The source textures: each pixel the material under it, shaded; rows from north to south.
  const float span = patch * kSourcePatches;
  // Integer division leaves patches beyond a multiple of 8 without a source texture.
  for (uint32_t sy = 0; sy < patchesY / kSourcePatches; ++sy)
    for (uint32_t sx = 0; sx < patchesX / kSourcePatches; ++sx) {
      char leaf[64];
      std::snprintf(leaf, sizeof leaf, "/tsource/mar%02u%02u128.ppm", sx, sy);
      out.images.emplace_back(folder + leaf, Image(kSourceSize, [&](uint32_t x, uint32_t y, uint8_t* rgb) {
        const float wx = static_cast<float>(sx) * span + (static_cast<float>(x) + 0.5f) * span / kSourceSize;
        // Pixel centres: row 0 lies half a pixel below the tile's north edge, (sy + 1) × span, so
        // y counts southward.
        const float wy = static_cast<float>(sy + 1) * span - (static_cast<float>(y) + 0.5f) * span / kSourceSize;
        Tint(MaterialAt(wx, wy), Shade(wx, wy), wx, wy, rgb);
      }));
    }
  out.samples.width = sideX;
  out.samples.height = sideY;
  for (uint32_t y = 0; y < sideY; ++y)
    for (uint32_t x = 0; x < sideX; ++x) {
      const float wx = static_cast<float>(x) * cell, wy = static_cast<float>(y) * cell;
      // One sample per height vertex: shade × 160, with green 4 and blue 8 above red, so flat
      // ground gives 128, 132, 136.
      const float s = Shade(wx, wy) * 160.0f;
      for (int c = 0; c < 3; ++c) out.samples.rgb.push_back(Byte(s + static_cast<float>(c) * 4));
    }
  return out;
}
