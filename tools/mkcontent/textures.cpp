// Generated textures: smooth shapes and gradients that show at a glance whether alpha, colour
// order and orientation survive conversion.
#include "tools/mkcontent/textures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <utility>

#include "interface/pointer/pointer.h"
#include "platform/files.h"
#include "platform/trace.h"
#include "tools/mkcontent/weather.h"
#include "tools/models/vehicles.h"
#include "tools/writers/b2d_writer.h"
#include "tools/writers/ppm_writer.h"

namespace {

using Shader = std::function<void(float u, float v, uint8_t* rgba)>;

uint8_t Byte(float v) { return static_cast<uint8_t>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f); }

bool Write(const std::string& root, const char* relative, int32_t kind, uint32_t size,
           const Shader& shade) {
  vnPPM_IMAGE image;
  image.kind = kind;
  image.width = image.height = size;
  const uint32_t channels = kind == 7 ? 4 : 3;
  image.pixels.resize(static_cast<size_t>(size) * size * channels);
  for (uint32_t y = 0; y < size; ++y) {
    for (uint32_t x = 0; x < size; ++x) {
      uint8_t rgba[4] = {0, 0, 0, 255};
      shade((x + 0.5f) / size, (y + 0.5f) / size, rgba);
      for (uint32_t c = 0; c < channels; ++c)
        image.pixels[(static_cast<size_t>(y) * size + x) * channels + c] = rgba[c];
    }
  }
  return vnWRITE_PPMFile(root + "/" + relative, image);
}

void Smoke(float u, float v, uint8_t* p) {
  const float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
  p[0] = p[1] = p[2] = Byte(0.8f - 0.2f * d);
  p[3] = Byte(1.0f - d);
}

void Ring(float u, float v, uint8_t* p) {
  const float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
  p[0] = 255;
  p[1] = 220;
  p[2] = 120;
  p[3] = Byte(1.0f - std::fabs(d - 0.8f) * 8.0f);
}

// Red grows to the right, green downwards: a flipped or swapped conversion shows at once.
// A helmet light's beam: warm white, strongest along its middle and at its near end (v = 0).
void Beam(float u, float v, uint8_t* p) {
  p[0] = 255;
  p[1] = 244;
  p[2] = 220;
  p[3] = Byte((1.0f - std::fabs(u - 0.5f) * 2.0f) * (1.0f - v));
}

// The pool a torch throws on the ground: a soft round spot.
void Pool(float u, float v, uint8_t* p) {
  const float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
  p[0] = 255;
  p[1] = 240;
  p[2] = 200;
  p[3] = Byte(1.0f - d * d);
}

void Gradient(float u, float v, uint8_t* p) {
  p[0] = Byte(u);
  p[1] = Byte(v);
  p[2] = Byte(0.5f);
}

// A pointer sheet of cells x cells frames, each painted to the shape's hot spot (hotX, hotY
// pixels from the cell's top-left): a shape that points from its corner is an arrow with its tip
// there, any other a cross hair centred there that turns a little further each frame, so an
// animated pointer visibly moves while its point stays. Refusal shapes ("_cant", "no") are red.
Shader CursorSheet(int32_t cells, bool refusal, int32_t hotX, int32_t hotY) {
  return [cells, refusal, hotX, hotY](float u, float v, uint8_t* p) {
    constexpr float kSide = 32.0f;
    const int32_t cx = static_cast<int32_t>(u * cells), cy = static_cast<int32_t>(v * cells);
    // In pixels of the cell, from the hot spot.
    const float lu = (u * cells - cx) * kSide - hotX, lv = (v * cells - cy) * kSide - hotY;
    p[0] = refusal ? 255 : 120;
    p[1] = refusal ? 40 : 255;
    p[2] = refusal ? 40 : 120;
    if (hotX == 0 && hotY == 0) {
      // The arrow: the triangle of its tip, (0, 18) and (13, 13), by its edges' distances
      // inwards: the left edge, the upper-right edge and the foot.
      const float left = lu, upper = (lv - lu) / std::sqrt(2.0f);
      const float foot = -(13.0f * (lv - 18.0f) + 5.0f * lu) / std::sqrt(194.0f);
      const bool inside = left >= 0 && upper >= 0 && foot >= 0;
      p[3] = inside ? 255 : 0;
      return;
    }
    const float turn = static_cast<float>(cy * cells + cx) * 0.2f;
    const float a = std::cos(turn) * lu + std::sin(turn) * lv;
    const float b = -std::sin(turn) * lu + std::cos(turn) * lv;
    const float r = std::hypot(lu, lv);
    // Arms within the cell's nearest edge to the hot spot.
    const float reach = static_cast<float>(std::min({hotX, hotY, 32 - hotX, 32 - hotY})) - 0.5f;
    const bool bar = std::fabs(a) < 1.9f || std::fabs(b) < 1.9f;
    p[3] = bar && r >= 4.8f && r < reach ? 255 : 0;
  };
}

// Every texture the pointer's shapes name, once: a sheet wide enough for its frames, painted to
// the hot spot of the first shape that names it (the shapes that share a texture share it).
bool WriteCursors(const std::string& root) {
  std::set<std::string> done;
  bool ok = true;
  const VNPOINTER_SHAPE* shapes = vnPOINTER_GetShapeTable();
  for (int32_t i = 0; i < VN_POINTER_NUM_SHAPES; ++i) {
    const std::string name = shapes[i].pszTexture;
    if (!done.insert(name).second) continue;
    const int32_t cells = shapes[i].nFrames > 1 ? static_cast<int32_t>(1.0f / shapes[i].fStepU) : 1;
    const bool refusal = name.find("cant") != std::string::npos || name.find("no.") != std::string::npos;
    ok = Write(root, name.c_str(), 7, static_cast<uint32_t>(32 * cells),
               CursorSheet(cells, refusal, -shapes[i].nHotX, -shapes[i].nHotY)) &&
         ok;
  }
  return ok;
}

// The terrain-noise overlay's grain: speckled grey, half transparent.
void Grain(float u, float v, uint8_t* p) {
  const uint32_t h = static_cast<uint32_t>(u * 977.0f) * 2654435761u ^ static_cast<uint32_t>(v * 631.0f) * 40503u;
  p[0] = p[1] = p[2] = static_cast<uint8_t>(96 + (h >> 13) % 96);
  p[3] = 128;
}

// A sheet of 8 x 8 numbered cells: red counts the column, green the row (32 apart, from 16),
// so a test that reads a drawn pixel knows which cell, and so which frame, was drawn.
void NumberedCells(float u, float v, uint8_t* p) {
  p[0] = static_cast<uint8_t>(16 + 32 * std::min(7, static_cast<int>(u * 8)));
  p[1] = static_cast<uint8_t>(16 + 32 * std::min(7, static_cast<int>(v * 8)));
  p[2] = 255;
  p[3] = 255;
}

// An explosion's sheet of 4 x 4 frames: in each a round puff, a hot core going over into smoke,
// clear at the frame's edges and growing from frame to frame. A flat cell drawn at an eruption's
// size would stand as a wall of colour.
void Puff(float u, float v, uint8_t* p) {
  const int frame = std::min(3, static_cast<int>(u * 4)) + 4 * std::min(3, static_cast<int>(v * 4));
  const float cu = u * 4 - std::floor(u * 4) - 0.5f, cv = v * 4 - std::floor(v * 4) - 0.5f;
  const float radius = 0.3f + 0.012f * static_cast<float>(frame);
  const float d = std::min(1.0f, std::hypot(cu, cv) / radius);
  const float alpha = (1.0f - d) * (1.0f - d);
  const float heat = std::max(0.0f, 1.0f - d * 1.6f) * (1.0f - static_cast<float>(frame) / 20.0f);
  // Colour held in proportion to the alpha: an additive pass fades to the edge as well.
  p[0] = static_cast<uint8_t>(alpha * (120.0f + 135.0f * heat));
  p[1] = static_cast<uint8_t>(alpha * (100.0f + 100.0f * heat));
  p[2] = static_cast<uint8_t>(alpha * (90.0f + 10.0f * heat));
  p[3] = static_cast<uint8_t>(alpha * 255.0f);
}

// The strips' sheets, frames down the texture: the shock arc's eight rows of 16 of 128, the
// larval spit's gob cells of 17 of 256.
bool WriteStrips(const std::string& root) {
  const struct {
    const char* name;
    uint32_t size, rows;
    float cell;
  } kStrips[] = {{"Cons_lightning", 128, 8, 16.0f}, {"larval_phlegm", 256, 15, 17.0f}};
  bool ok = true;
  for (const auto& s : kStrips) {
    const std::string file = root + "/sprites/effects/" + s.name;
    const auto side = static_cast<float>(s.size);
    ok = vnWRITE_PPMFile(file + ".ppm", vnPPM_NumberedCells(7, s.size, 1, s.rows, side, s.cell)) && ok;
    ok = vnWRITE_PPMFile(file + "_l.ppm",
                         vnPPM_NumberedCells(7, s.size / 2, 1, s.rows, side / 2, s.cell / 2)) && ok;
  }
  return ok;
}

// An event icon: a disc of the kind's colour in a white ring on a clear ground, so that a test
// tells the kinds apart and sees the icon's edges.
Shader EventIcon(int32_t kind) {
  return [kind](float u, float v, uint8_t* p) {
    const float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
    const bool ring = d > 0.75f && d <= 1.0f;
    p[0] = ring ? 255 : static_cast<uint8_t>(kind & 1 ? 255 : 40);
    p[1] = ring ? 255 : static_cast<uint8_t>(kind & 2 ? 255 : 40);
    p[2] = ring ? 255 : static_cast<uint8_t>(kind & 4 ? 255 : 40);
    p[3] = d <= 1.0f ? 255 : 0;
  };
}

// The event icons of the eight kinds and the retrieval point's square: green with a white
// cross, opaque to its edges.
bool WriteMarkers(const std::string& root) {
  static constexpr const char* kIcons[] = {"world_destin", "world_target", "world_rescue",
                                           "world_guard", "world_repair", "world_cameraman",
                                           "world_dogtags", "world_bugs"};
  bool ok = true;
  for (int32_t kind = 0; kind < 8; ++kind) {
    const std::string file = std::string("sprites/effects/") + kIcons[kind];
    ok = Write(root, (file + ".ppm").c_str(), 7, 32, EventIcon(kind)) && ok;
    ok = Write(root, (file + "_l.ppm").c_str(), 7, 16, EventIcon(kind)) && ok;
  }
  const auto point = [](float u, float v, uint8_t* p) {
    const bool cross = std::fabs(u - 0.5f) < 0.08f || std::fabs(v - 0.5f) < 0.08f;
    p[0] = p[2] = cross ? 255 : 60;
    p[1] = 255;
    p[3] = 255;
  };
  ok = PLAT_MakeDirectory((root + "/sprites/Icons").c_str()) && ok;
  ok = Write(root, "sprites/Icons/retrieval.ppm", 7, 32, point) && ok;
  ok = Write(root, "sprites/Icons/retrieval_l.ppm", 7, 16, point) && ok;
  return ok;
}

// The effect textures a mission's loading asks for, in both sizes: the effect classes' sheets,
// the guns' flashes and beam as numbered cells; glows as rings; the terrain's light glow; and
// the terrain-noise overlay's grain.
bool WriteEffects(const std::string& root) {
  static constexpr const char* kExplosions[] = {"AirExplode",  "airexplode2", "airexplode3",
                                                "airexplode4", "airexplode5", "airexplode6",
                                                "airexplode7", "mushstart"};
  static constexpr const char* kSheets[] = {
      "AlphaSmoke2", "BUGblood1", "bloodGroundSplat", "bloodGroundSplatB",
      "bloodGroundSplatO", "Cons_lightningDest", "Dust", "globule",
      "globule_impact", "mistmiss", "plasma_trail", "plasmaair", "plasmathrower",
      "Rain", "smoke2", "smoky", "spotfire_nofade", "TankerFlame", "LENSGlow", "lemon64",
      "TeleGlow", "muzzlf02", "muzzlf03", "fx_02", "lightcannon", "LIGHTING1", "LIGHTING2",
      "LIGHTING3"};
  static constexpr const char* kGlows[] = {"generalglow", "sphere_256c_2", "flare01",
                                           "BlisterBomberExplosion"};
  bool ok = true;
  auto both = [&](const char* name, const Shader& shade) {
    const std::string file = std::string("sprites/effects/") + name;
    ok = Write(root, (file + ".ppm").c_str(), 7, 64, shade) && ok;
    ok = Write(root, (file + "_l.ppm").c_str(), 7, 32, shade) && ok;
  };
  for (const char* name : kSheets) both(name, NumberedCells);
  for (const char* name : kExplosions) both(name, Puff);
  for (const char* name : kGlows) both(name, Ring);
  both("terrain_noise2", Grain);
  both("Output11", Grain);  // the Cortex mission's
  // The plasma bolt's streak runs through 15 frames, 3 columns of 5 rows of cells 85 x 51 of
  // 256; numbered, so that a test sees which one was drawn.
  for (const auto& [suffix, size] : {std::pair{"", 256u}, std::pair{"_l", 128u}}) {
    const float scale = static_cast<float>(size) / 256.0f;
    const std::string file = root + "/sprites/effects/bugplasma" + suffix + ".ppm";
    ok = vnWRITE_PPMFile(file, vnPPM_NumberedCells(7, size, 3, 5, 85.0f * scale, 51.0f * scale)) && ok;
  }
  ok = WriteStrips(root) && ok;
  return ok;
}

// A grid of columns x rows cells, cell k (left to right, top to bottom, counted from `first`)
// a flat colour whose red is 16 (k + 1) and green 255 - 16 (k + 1): a pixel tells which cell
// was drawn.
Shader NumberedCells(int32_t columns, int32_t rows, int32_t first = 0) {
  return [=](float u, float v, uint8_t* p) {
    const int32_t cx = std::min(static_cast<int32_t>(u * static_cast<float>(columns)), columns - 1);
    const int32_t cy = std::min(static_cast<int32_t>(v * static_cast<float>(rows)), rows - 1);
    const int32_t k = first + cy * columns + cx + 1;
    p[0] = static_cast<uint8_t>(16 * k);
    p[1] = static_cast<uint8_t>(255 - 16 * k);
    p[2] = 128;
    p[3] = 255;
  };
}

// The trails' four frames, each a cell of its own, and the sheets of 4 x 4 cells: explosions and
// the psychics' flare.
bool WriteBlasts(const std::string& root) {
  bool ok = true;
  for (int32_t i = 0; i < 4; ++i) {
    const std::string file = "sprites/effects/smoketrail0" + std::to_string(i + 1);
    ok = Write(root, (file + ".ppm").c_str(), 7, 32, NumberedCells(1, 1, i)) && ok;
    ok = Write(root, (file + "_l.ppm").c_str(), 7, 16, NumberedCells(1, 1, i)) && ok;
  }
  for (const char* name : {"AirExplosionRed", "fx_02", "Flare01", "flamethrower"}) {
    const std::string file = std::string("sprites/effects/") + name;
    ok = Write(root, (file + ".ppm").c_str(), 7, 64, NumberedCells(4, 4)) && ok;
    ok = Write(root, (file + "_l.ppm").c_str(), 7, 32, NumberedCells(4, 4)) && ok;
  }
  return ok;
}

// The scope's crosshair: a white cross with a gap at the middle, clear elsewhere; and its frame,
// dark toward the outer edge.
void Sight(float u, float v, uint8_t* p) {
  const float x = std::fabs(u - 0.5f), y = std::fabs(v - 0.5f);
  const bool line = (x < 0.02f || y < 0.02f) && std::max(x, y) > 0.06f;
  p[0] = p[1] = p[2] = 255;
  p[3] = line ? 255 : 0;
}

void ScopeFrame(float, float v, uint8_t* p) {
  p[0] = p[1] = p[2] = 0;
  p[3] = static_cast<uint8_t>(255.0f * std::min(1.0f, 0.4f + v));
}

bool WriteScope(const std::string& root) {
  bool ok = true;
  using ShadeFn = void (*)(float, float, uint8_t*);
  const std::pair<const char*, ShadeFn> textures[] = {{"sight", Sight}, {"sniper_frame", ScopeFrame}};
  for (const auto& [name, shade] : textures) {
    const std::string file = std::string("sprites/effects/") + name;
    ok = Write(root, (file + ".ppm").c_str(), 7, 64, shade) && ok;
    ok = Write(root, (file + "_l.ppm").c_str(), 7, 32, shade) && ok;
  }
  return ok;
}

void Checker(float u, float v, uint8_t* p) {
  const bool dark = (static_cast<int>(u * 8) + static_cast<int>(v * 8)) % 2 != 0;
  p[0] = p[1] = p[2] = dark ? 60 : 200;
}

// A vehicle's painted hull: two slate panels a side with a violet cast, no colour the ground,
// the sky or a soldier wears, framed by dark seams.
void Hull(float u, float v, uint8_t* p) {
  const auto seam = [](float t) { return std::fabs(t * 2 - std::round(t * 2)) < 0.05f; };
  const float shade = seam(u) || seam(v) ? 0.55f : 1.0f;
  p[0] = Byte(0.5f * shade), p[1] = Byte(0.45f * shade), p[2] = Byte(0.68f * shade);
}

}  // namespace

bool vnMKCONTENT_Textures(const std::string& root) {
  for (const char* folder : {"", "/sprites", "/sprites/effects", "/sprites/cursor",
                             "/sprites/editor", "/sprites/vehicles"}) {
    if (!PLAT_MakeDirectory((root + folder).c_str())) return false;
  }
  // Effects textures are looked up as their "_l" variants unless the game turns that off, so
  // each comes in both sizes.
  bool ok = Write(root, "sprites/effects/smoke.ppm", 7, 64, Smoke);
  ok = Write(root, "sprites/effects/smoke_l.ppm", 7, 32, Smoke) && ok;
  ok = Write(root, "sprites/effects/circle.ppm", 7, 64, Ring) && ok;
  ok = Write(root, "sprites/effects/circle_l.ppm", 7, 32, Ring) && ok;
  ok = Write(root, "sprites/effects/fx_01.ppm", 6, 64, Gradient) && ok;
  ok = Write(root, "sprites/effects/fx_01_l.ppm", 6, 32, Gradient) && ok;
  // The soldiers' jet glow, and their helmet lights' beams and pools.
  const struct {
    const char* name;
    int32_t kind;
    void (*shade)(float, float, uint8_t*);
  } soldierTextures[] = {{"Effects", 6, Gradient}, {"light", 7, Beam}, {"torchlight", 7, Pool}};
  for (const auto& t : soldierTextures) {
    const std::string file = std::string("sprites/effects/") + t.name;
    ok = Write(root, (file + ".ppm").c_str(), t.kind, 64, t.shade) && ok;
    ok = Write(root, (file + "_l.ppm").c_str(), t.kind, 32, t.shade) && ok;
  }
  ok = WriteEffects(root) && ok;
  ok = WriteMarkers(root) && ok;
  ok = WriteBlasts(root) && ok;
  ok = WriteCursors(root) && ok;
  ok = WriteScope(root) && ok;
  ok = vnMKCONTENT_WeatherTextures(root) && ok;
  // The network editor's markers: a region, a region's outline, a bound and an unbound ball.
  ok = Write(root, "sprites/editor/ball.ppm", 6, 32, Checker) && ok;
  // The models wear the ball too; a lower texture detail loads them with its "_l" variant.
  ok = Write(root, "sprites/editor/ball_l.ppm", 6, 16, Checker) && ok;
  const std::string hull = VNMODELS_HULL_TEXTURE;
  ok = Write(root, hull.c_str(), 6, 64, Hull) && ok;
  ok = Write(root, (hull.substr(0, hull.size() - 4) + "_l.ppm").c_str(), 6, 32, Hull) && ok;
  ok = Write(root, "sprites/editor/unball.ppm", 6, 32, Ring) && ok;
  ok = Write(root, "sprites/editor/netnode.ppm", 6, 32, Ring) && ok;
  ok = Write(root, "sprites/editor/netreg.ppm", 6, 32, Checker) && ok;
  if (!ok) PLAT_Trace("mkcontent: textures under %s are incomplete\n", root.c_str());
  return ok;
}
