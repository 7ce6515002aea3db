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
#include "tools/models/models.h"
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

// A sheet of cells x cells frames, each a soft white spot clear at its cell's edge: sprites tint
// it (the jet's glow, its puffs, flashes), and under either blend its cell shows as a glow, where
// a flat frame stood as a square of colour.
Shader Spots(int32_t cells) {
  return [cells](float u, float v, uint8_t* p) {
    const float cu = u * static_cast<float>(cells), cv = v * static_cast<float>(cells);
    const float d = std::min(std::hypot(cu - std::floor(cu) - 0.5f, cv - std::floor(cv) - 0.5f) * 2.0f, 1.0f);
    const float glow = (1.0f - d) * (1.0f - d);
    p[0] = p[1] = p[2] = Byte(glow);
    p[3] = Byte(glow);
  };
}

// A pointer sheet of cells x cells frames, each painted to the shape's hot spot (hotX, hotY
// pixels from the cell's top-left): a shape that points from its corner is an arrow with its tip
// there, any other a cross hair centred there that turns a little further each frame, so an
// animated pointer visibly moves while its point stays. Refusal frames, from `refusalV` down the
// sheet, are red.
Shader CursorSheet(int32_t cells, float refusalV, int32_t hotX, int32_t hotY) {
  return [cells, refusalV, hotX, hotY](float u, float v, uint8_t* p) {
    constexpr float kSide = 32.0f;
    const int32_t cx = static_cast<int32_t>(u * cells), cy = static_cast<int32_t>(v * cells);
    const bool refusal = v >= refusalV;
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

// Where a pointer sheet's refusal frames start: the whole of a "_cant" or "no" sheet; the frames
// of the move order's shape over ground the selection cannot reach, which shares its sheet with
// the shape over reachable ground: green there too, a click that moved nobody looked taken.
float RefusalV(const std::string& name) {
  constexpr float kNone = 2.0f;
  if (name.find("cant") != std::string::npos || name.find("no.") != std::string::npos) return 0.0f;
  const VNPOINTER_SHAPE& refused = vnPOINTER_GetShapeTable()[VN_POINTER_SHAPE_UNREACHABLE];
  const VNPOINTER_SHAPE& taken = vnPOINTER_GetShapeTable()[VN_POINTER_SHAPE_REACHABLE];
  const bool shared = name == refused.pszTexture && refused.fFirstV > taken.fFirstV;
  return shared ? refused.fFirstV : kNone;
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
    ok = Write(root, name.c_str(), 7, static_cast<uint32_t>(32 * cells),
               CursorSheet(cells, RefusalV(name), -shapes[i].nHotX, -shapes[i].nHotY)) &&
         ok;
  }
  return ok;
}

// The terrain-noise overlay's grain: speckled grey, faint enough that the ground keeps its colour
// under it.
void Grain(float u, float v, uint8_t* p) {
  const uint32_t h = static_cast<uint32_t>(u * 977.0f) * 2654435761u ^ static_cast<uint32_t>(v * 631.0f) * 40503u;
  p[0] = p[1] = p[2] = static_cast<uint8_t>(96 + (h >> 13) % 96);
  p[3] = 64;
}

// An effect sheet's frames: cells of the given size (in texture units) from the origin, left to
// right and down, each painted by a shape at its point about the cell's middle (-0.5 to 0.5) with
// its frame's number; outside the cells the sheet is clear.
using CellShape = std::function<void(float x, float y, int32_t frame, uint8_t* rgba)>;
struct Cells {
  float width = 0.25f, height = 0.25f, left = 0.0f, top = 0.0f;
};
Shader Frames(Cells cells, CellShape shape) {
  return [=](float u, float v, uint8_t* p) {
    p[0] = p[1] = p[2] = p[3] = 0;
    const float cu = (u - cells.left) / cells.width, cv = (v - cells.top) / cells.height;
    if (cu < 0 || cv < 0) return;
    const auto columns = std::max(1, static_cast<int32_t>((1.0f - cells.left) / cells.width + 0.01f));
    const auto col = static_cast<int32_t>(cu), row = static_cast<int32_t>(cv);
    if (col >= columns) return;
    shape(cu - static_cast<float>(col) - 0.5f, cv - static_cast<float>(row) - 0.5f, row * columns + col, p);
  };
}
constexpr Cells kQuarters{}, kHalves{0.5f, 0.5f}, kWhole{1.0f, 1.0f};

// The colour of a puff: its smoke, and what its hot core adds.
struct Tint {
  float r, g, b, hotR, hotG, hotB;
};
constexpr Tint kFire{120, 100, 90, 135, 100, 10}, kSmoke{150, 150, 150, 0, 0, 0},
               kDust{165, 145, 110, 0, 0, 0}, kMist{190, 215, 225, 30, 30, 20},
               kPlasma{70, 130, 255, 150, 120, 0}, kAcid{120, 170, 30, 110, 80, 40},
               kBugBlood{90, 130, 30, 40, 40, 0}, kRedGlow{200, 30, 20, 55, 120, 60},
               kPsychicGlow{170, 120, 255, 85, 120, 0}, kLemon{230, 220, 90, 25, 35, 120},
               kTeleport{60, 200, 255, 120, 55, 0};

// A round puff growing from frame to frame, its hot core going over into its smoke, clear at the
// cell's edges. A flat cell drawn at an eruption's size would stand as a wall of colour.
CellShape PuffOf(Tint tint) {
  return [tint](float x, float y, int32_t frame, uint8_t* p) {
    const float radius = 0.3f + 0.012f * static_cast<float>(frame);
    const float d = std::min(1.0f, std::hypot(x, y) / radius);
    const float alpha = (1.0f - d) * (1.0f - d);
    const float heat = std::max(0.0f, 1.0f - d * 1.6f) * (1.0f - static_cast<float>(frame) / 20.0f);
    // Colour held in proportion to the alpha: an additive pass fades to the edge as well.
    p[0] = Byte(alpha * (tint.r + tint.hotR * heat) / 255.0f);
    p[1] = Byte(alpha * (tint.g + tint.hotG * heat) / 255.0f);
    p[2] = Byte(alpha * (tint.b + tint.hotB * heat) / 255.0f);
    p[3] = Byte(alpha);
  };
}

// A tongue of flame, its tip up and swaying from frame to frame: white-yellow at the root,
// orange, red at its soft edge. The colour is held in proportion to a full alpha: flames are
// drawn additively, where a colour under a clear alpha would still add.
void Flame(float x, float y, int32_t frame, uint8_t* p) {
  const float sway = 0.06f * std::sin(static_cast<float>(frame) * 1.7f) * std::max(0.0f, -y);
  const float up = y < 0 ? y * 0.55f : y * 1.2f;
  const float d = std::min(1.0f, std::hypot((x - sway) * 1.3f, up) / 0.46f);
  const float heat = 1.0f - d, alpha = std::min(1.0f, heat * 2.2f);
  p[0] = Byte(alpha);
  p[1] = Byte(alpha * (0.35f + 0.65f * heat * heat));
  p[2] = Byte(alpha * 0.5f * heat * heat * heat);
  p[3] = Byte(alpha);
}

// A spark: a small bright core with four rays, turning from frame to frame.
CellShape SparkOf(float r, float g, float b) {
  return [=](float x, float y, int32_t frame, uint8_t* p) {
    const float turn = 0.4f * static_cast<float>(frame);
    const float a = x * std::cos(turn) - y * std::sin(turn), c = x * std::sin(turn) + y * std::cos(turn);
    const float ray = std::max(std::max(0.0f, 1.0f - std::fabs(a) / 0.04f) * std::max(0.0f, 1.0f - std::fabs(c) / 0.45f),
                               std::max(0.0f, 1.0f - std::fabs(c) / 0.04f) * std::max(0.0f, 1.0f - std::fabs(a) / 0.45f));
    const float core = std::max(0.0f, 1.0f - std::hypot(x, y) / 0.12f);
    const float i = std::min(1.0f, ray + core);
    const float white = core * core;
    p[0] = Byte(i * (r + (1.0f - r) * white));
    p[1] = Byte(i * (g + (1.0f - g) * white));
    p[2] = Byte(i * (b + (1.0f - b) * white));
    p[3] = Byte(i);
  };
}

// A splash on the ground: a blob with lobes, dark and nearly opaque, its edge soft.
CellShape SplatOf(float r, float g, float b) {
  return [=](float x, float y, int32_t frame, uint8_t* p) {
    const float angle = std::atan2(y, x), f = static_cast<float>(frame);
    const float lobes = 1.0f + 0.14f * std::sin(5.0f * angle + f * 1.3f) + 0.1f * std::sin(3.0f * angle + f * 2.1f);
    const float d = std::hypot(x, y) / (0.34f * lobes);
    const float alpha = std::clamp((1.0f - d) * 6.0f, 0.0f, 1.0f) * 0.9f;
    p[0] = Byte(alpha * r);
    p[1] = Byte(alpha * g);
    p[2] = Byte(alpha * b);
    p[3] = Byte(alpha);
  };
}

// A falling drop's streak: white down the quad's length, soft at its sides. The drops are small
// on the screen; the rain's own colour tints them.
void Streak(float x, float, int32_t, uint8_t* p) {
  const float i = std::clamp((0.45f - std::fabs(x)) / 0.15f, 0.0f, 1.0f);
  p[0] = p[1] = p[2] = 255;
  p[3] = Byte(i);
}

// A lightning bolt: a jagged bright line from top to bottom.
void Bolt(float x, float y, int32_t, uint8_t* p) {
  const float middle = 0.12f * std::sin(y * 17.0f) + 0.06f * std::sin(y * 41.0f);
  const float i = std::max(0.0f, 1.0f - std::fabs(x - middle) / 0.04f);
  p[0] = p[1] = Byte(i * 0.9f);
  p[2] = Byte(i);
  p[3] = Byte(i);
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

// The effect textures a mission's loading asks for, in both sizes: the effect classes' sheets and
// the guns' flashes painted as what they show; glows as rings; the terrain's light glow; and the
// terrain-noise overlay's grain.
bool WriteEffects(const std::string& root) {
  static constexpr const char* kExplosions[] = {"AirExplode",  "airexplode2", "airexplode3",
                                                "airexplode4", "airexplode5", "airexplode6",
                                                "airexplode7", "mushstart"};
  static constexpr const char* kGlows[] = {"generalglow", "sphere_256c_2", "flare01",
                                           "BlisterBomberExplosion"};
  bool ok = true;
  auto both = [&](const char* name, const Shader& shade) {
    const std::string file = std::string("sprites/effects/") + name;
    ok = Write(root, (file + ".ppm").c_str(), 7, 64, shade) && ok;
    ok = Write(root, (file + "_l.ppm").c_str(), 7, 32, shade) && ok;
  };
  // Each sheet painted as the effect it is, in the cells its class reads.
  const Cells bloodCells{9.0f / 64, 9.0f / 64, 1.0f / 64, 1.0f / 64};
  const std::pair<const char*, Shader> sheets[] = {
      {"AlphaSmoke2", Frames(kQuarters, PuffOf(kSmoke))},
      {"smoke2", Frames(kQuarters, PuffOf(kSmoke))},
      {"smoky", Frames({0.25f, 0.1875f}, PuffOf(kSmoke))},
      {"Dust", Frames(kWhole, PuffOf(kDust))},
      {"mistmiss", Frames(kHalves, PuffOf(kMist))},
      {"plasma_trail", Frames(kQuarters, PuffOf(kPlasma))},
      {"plasmaair", Frames(kQuarters, PuffOf(kPlasma))},
      {"plasmathrower", Frames({0.25f, 32.0f / 129}, PuffOf(kPlasma))},
      {"globule", Frames(kQuarters, PuffOf(kAcid))},
      {"globule_impact", Frames(kQuarters, PuffOf(kAcid))},
      {"BUGblood1", Frames(bloodCells, PuffOf(kBugBlood))},
      {"bloodGroundSplat", Frames(kHalves, SplatOf(0.45f, 0.03f, 0.03f))},
      {"bloodGroundSplatB", Frames(kHalves, SplatOf(0.3f, 0.45f, 0.05f))},
      {"bloodGroundSplatO", Frames(kHalves, SplatOf(0.6f, 0.3f, 0.05f))},
      {"TankerFlame", Frames(kQuarters, Flame)},
      {"spotfire_nofade", Frames(kQuarters, Flame)},
      {"Cons_lightningDest", Frames(kHalves, SparkOf(0.9f, 0.4f, 1.0f))},
      {"muzzlf02", Frames(kWhole, SparkOf(1.0f, 0.85f, 0.4f))},
      {"muzzlf03", Frames(kWhole, SparkOf(1.0f, 0.85f, 0.4f))},
      {"lightcannon", Frames(kWhole, SparkOf(0.6f, 0.8f, 1.0f))},
      {"Rain", Frames(kWhole, Streak)},
      {"LIGHTING1", Frames(kWhole, Bolt)},
      {"LIGHTING2", Frames(kWhole, Bolt)},
      {"LIGHTING3", Frames(kWhole, Bolt)},
      {"LENSGlow", Frames(kWhole, PuffOf(kLemon))},
      {"TeleGlow", Frames(kWhole, PuffOf(kTeleport))},
      {"lemon64", Frames(kQuarters, PuffOf(kLemon))}};
  for (const auto& [name, shade] : sheets) both(name, shade);
  for (const char* name : kExplosions) both(name, Frames(kQuarters, PuffOf(kFire)));
  for (const char* name : kGlows) both(name, Ring);
  // Every mission's terrain-noise grain, as the mission table names them: a mission whose grain
  // is missing lays a plain white square on the ground before the camera once it comes near.
  for (const char* grain : {"terrain_noise2", "Output11", "Output11_ugrnd", "Output15A", "Output15b",
                            "Output19A", "terrain_6", "terrain_7"})
    both(grain, Grain);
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

// The trails' four frames, each a sheet of its own, a puff of smoke that grows from one to the
// next; and the sheets of 4 x 4 frames: the mine's red blink, the rifle's hits, the psychics'
// flare and the flame thrower's stream.
bool WriteBlasts(const std::string& root) {
  bool ok = true;
  for (int32_t i = 0; i < 4; ++i) {
    const std::string file = "sprites/effects/smoketrail0" + std::to_string(i + 1);
    const CellShape smoke = PuffOf(kSmoke);
    const Shader trail = Frames(kWhole, [=](float x, float y, int32_t, uint8_t* p) { smoke(x, y, 4 * i, p); });
    ok = Write(root, (file + ".ppm").c_str(), 7, 32, trail) && ok;
    ok = Write(root, (file + "_l.ppm").c_str(), 7, 16, trail) && ok;
  }
  const std::pair<const char*, Shader> sheets[] = {
      {"AirExplosionRed", Frames(kQuarters, PuffOf(kRedGlow))},
      {"fx_02", Frames(kQuarters, SparkOf(1.0f, 0.9f, 0.6f))},
      {"Flare01", Frames(kQuarters, PuffOf(kPsychicGlow))},
      {"flamethrower", Frames(kQuarters, Flame)}};
  for (const auto& [name, shade] : sheets) {
    const std::string file = std::string("sprites/effects/") + name;
    ok = Write(root, (file + ".ppm").c_str(), 7, 64, shade) && ok;
    ok = Write(root, (file + "_l.ppm").c_str(), 7, 32, shade) && ok;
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

// The bugs' chitin: amber-brown plates, darker toward their rims and split by black seams, red
// their strongest channel and blue their weakest, as no ground, sky or soldier shows.
void Chitin(float u, float v, uint8_t* p) {
  const float across = std::fabs(u * 4 - std::round(u * 4)), along = std::fabs(v * 3 - std::round(v * 3));
  const float shade = across < 0.06f || along < 0.06f ? 0.35f : 1.0f - 0.5f * std::max(0.5f - across, 0.5f - along);
  p[0] = Byte(0.66f * shade), p[1] = Byte(0.36f * shade), p[2] = Byte(0.12f * shade);
}

// The soldiers' fatigues: white cloth split by faint grey seams, as light as the plain white
// figure the end-to-end cases find soldiers by, and no bug's chitin. A seam is two texels wide
// in both sizes: the small one's texel centres lie 1/16 of a panel from it.
void Fatigues(float u, float v, uint8_t* p) {
  const auto seam = [](float t) { return std::fabs(t * 4 - std::round(t * 4)) < 0.07f; };
  p[0] = p[1] = p[2] = seam(u) || seam(v) ? 236 : 255;
}

}  // namespace

bool vnMKCONTENT_Textures(const std::string& root) {
  for (const char* folder : {"", "/sprites", "/sprites/effects", "/sprites/cursor",
                             "/sprites/editor", "/sprites/vehicles", "/sprites/bugs", "/sprites/soldiers"}) {
    if (!PLAT_MakeDirectory((root + folder).c_str())) return false;
  }
  // Effects textures are looked up as their "_l" variants unless the game turns that off, so
  // each comes in both sizes.
  bool ok = Write(root, "sprites/effects/smoke.ppm", 7, 64, Smoke);
  ok = Write(root, "sprites/effects/smoke_l.ppm", 7, 32, Smoke) && ok;
  ok = Write(root, "sprites/effects/circle.ppm", 7, 64, Ring) && ok;
  ok = Write(root, "sprites/effects/circle_l.ppm", 7, 32, Ring) && ok;
  // Its frames are the halves of a side: the jet's puffs, flashes and the nuclear blast's glow.
  ok = Write(root, "sprites/effects/fx_01.ppm", 7, 64, Spots(2)) && ok;
  ok = Write(root, "sprites/effects/fx_01_l.ppm", 7, 32, Spots(2)) && ok;
  // The soldiers' jet glow (frames a quarter of a side), and their helmet lights' beams and pools.
  const struct {
    const char* name;
    int32_t kind;
    Shader shade;
  } soldierTextures[] = {{"Effects", 7, Spots(4)}, {"light", 7, Beam}, {"torchlight", 7, Pool}};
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
  for (const auto& [file, shade] : {std::pair<std::string, Shader>{VNMODELS_CHITIN_TEXTURE, Chitin},
                                     {VNMODELS_FATIGUES_TEXTURE, Fatigues}}) {
    ok = Write(root, file.c_str(), 6, 64, shade) && ok;
    ok = Write(root, (file.substr(0, file.size() - 4) + "_l.ppm").c_str(), 6, 32, shade) && ok;
  }
  ok = Write(root, "sprites/editor/unball.ppm", 6, 32, Ring) && ok;
  ok = Write(root, "sprites/editor/netnode.ppm", 6, 32, Ring) && ok;
  ok = Write(root, "sprites/editor/netreg.ppm", 6, 32, Checker) && ok;
  if (!ok) PLAT_Trace("mkcontent: textures under %s are incomplete\n", root.c_str());
  return ok;
}
