// Writes the demo terrain again with its feature objects and their textures.
#include "tools/mkcontent/features.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/math/vecmath.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "tools/models/features.h"
#include "tools/mkcontent/network.h"
#include "tools/models/terrain.h"
#include "tools/writers/feature_writer.h"

namespace {

// A texture name, used as the material name and the file stem, and a function that returns one
// pixel packed as 0xRRGGBB.
struct Look {
  const char* name;
  std::function<uint32_t(uint32_t x, uint32_t y)> rgb;
};

// Multiplication wraps in unsigned arithmetic, and % 32 keeps the result between 0 and 31.
uint32_t Noise(uint32_t x, uint32_t y) { return (x * 73856093u ^ y * 19349663u) % 32; }

// Each offset stays small enough that no channel passes 255 and carries into the next byte. For
// rock, g runs from 110 to 141, so g - 14 never goes below 96; Noise 0 gives 0x6E6860. Sky adds y
// / 2, at most 31, to the top two bytes.
const Look kLooks[] = {
    {"rock", [](uint32_t x, uint32_t y) { uint32_t g = 110 + Noise(x, y); return g << 16 | (g - 6) << 8 | (g - 14); }},
    {"barrel", [](uint32_t x, uint32_t y) { return (y % 16 < 2 ? 0x303030u : 0x7A2A18u) + Noise(x, y) * 0x010101u; }},
    {"bridge", [](uint32_t x, uint32_t y) { return (x % 16 == 0 ? 0x3A2810u : 0x6E5030u) + Noise(x, y) * 0x010100u; }},
    {"sky", [](uint32_t, uint32_t y) { return 0x4070C0u + (y / 2) * 0x010100u; }},
};

// 64 by 64 pixels, stored row by row as three bytes each, 12288 bytes in all. Each cast keeps only
// the low byte of the shifted value.
vnPPM_IMAGE Image(const Look& look) {
  vnPPM_IMAGE image;
  image.width = image.height = 64;
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 64; ++x) {
      const uint32_t c = look.rgb(x, y);
      image.pixels.insert(image.pixels.end(), {static_cast<uint8_t>(c >> 16),
                                               static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
    }
  return image;
}

// Baked light: brighter towards the top of the class.
std::vector<std::vector<uint32_t>> Shade(const vnFEATURE_CLASS& cls, float top) {
  std::vector<std::vector<uint32_t>> out;
  for (const vnFEATURE_MESH& m : cls.meshes) {
    std::vector<uint32_t> colours;
    for (const vnFEATURE_VERTEX& v : m.vertices) {
      const float k = std::clamp(0.55f + 0.45f * v.pos[2] / top, 0.3f, 1.0f);
      const uint32_t g = static_cast<uint32_t>(255 * k);
      colours.push_back(0xFF000000u | g << 16 | g << 8 | g);
    }
    out.push_back(colours);
  }
  return out;
}

// x, y and z are scaled to file units by 100. z is the terrain height at (x, y) plus the lift, and
// a negative lift sinks the object.
vnFEATURE_INSTANCE On(const std::string& name, const vnFEATURE_CLASS& cls, float top, float x,
                      float y, float angle, float scale, float lift = 0) {
  vnFEATURE_INSTANCE inst;
  inst.name = name;
  vnFEATURE_Place(inst, x * 100, y * 100, (vnMODELS_TerrainHeight(x, y) + lift) * 100, angle, scale);
  inst.colours = Shade(cls, top);
  return inst;
}

// Linear in PLAT_Rand's value: a value of 32767 gives hi, and 0 gives lo.
float Uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(PLAT_Rand()) / 32767.0f; }

vnFEATURE_SET Scenery(const std::string& folder, bool featureHole) {
  vnFEATURE_SET set;
  for (const Look& look : kLooks) {
    vnMODEL_MATERIAL m;
    m.name = look.name;
    m.textures.push_back({1, folder + "/textures/" + look.name + ".ppm"});
    set.materials.push_back(m);
  }
  // A fixed seed before the first Uniform call makes the rocks' angles, radii, turns and scales
  // come out the same on every build. Adding Uniform calls inside the loop shifts every later
  // rock.
  PLAT_SRand(1999);
  vnFEATURE_GROUP rocks{vnMODELS_FeatureRock("Rock", 150, 11, 0), {}};
  for (int i = 0; i < 14; ++i) {
    // Fourteen evenly spaced angles, each jittered by up to 0.2 radians. Each rock sits 4 to 20
    // units outside the pad's radius and 0.3 units sunk.
    const float a = 2 * SPW_PI * static_cast<float>(i) / 14 + Uniform(-0.2f, 0.2f);
    const float r = vnMODELS_TERRAIN_PAD_RADIUS + Uniform(4, 20);
    rocks.instances.push_back(On("rock" + std::to_string(i), rocks.cls, 150,
                                 vnMODELS_TERRAIN_PAD_X + r * std::cos(a),
                                 vnMODELS_TERRAIN_PAD_Y + r * std::sin(a), Uniform(0, 2 * SPW_PI),
                                 Uniform(0.6f, 1.8f), -0.3f));
  }
  vnFEATURE_GROUP barrels{vnMODELS_FeatureBarrel("Barrel", 40, 120, 10, 1), {}};
  // Each barrel's wreck stands inside it, for the barrel's feature unit to show once shot.
  vnFEATURE_GROUP wrecks{vnMODELS_FeatureBarrel("Barrel_Destroyed", 36, 30, 10, 1), {}};
  for (int i = 0; i < 6; ++i) {
    // A 3 by 2 block: i % 3 steps x and i / 3 steps y. For example, i = 4 lands at pad + (9, -5).
    const float x = vnMODELS_TERRAIN_PAD_X + 8 + static_cast<float>(i % 3);
    const float y = vnMODELS_TERRAIN_PAD_Y - 6 + static_cast<float>(i / 3);
    barrels.instances.push_back(On("barrel" + std::to_string(i), barrels.cls, 120, x, y, 0, 1));
    // Each wreck shares its barrel's spot.
    wrecks.instances.push_back(On("barrelwreck" + std::to_string(i), wrecks.cls, 30, x, y, 0, 1));
  }
  vnFEATURE_GROUP bridge{vnMODELS_FeatureBridge("Bridge", 2400, 500, 300, 2), {}};
  bridge.instances.push_back(On("bridge", bridge.cls, 400, vnMODELS_TERRAIN_PAD_X - 40,
                                vnMODELS_TERRAIN_PAD_Y + 30, 0.4f, 1));
  // The feature hole's pair: a wide mound for the open hole and a flat one, hidden until the
  // hole is destroyed, for the closed.
  const float hx = vnMODELS_TERRAIN_PAD_X + VNMKCONTENT_FEATURE_HOLE_DX;
  const float hy = vnMODELS_TERRAIN_PAD_Y + VNMKCONTENT_FEATURE_HOLE_DY;
  vnFEATURE_GROUP hole{vnMODELS_FeatureRock("Bug Hole", 300, 17, 0), {}};
  // Both mounds share one spot, the closed one sunk deeper, -1.5 against -1.
  hole.instances.push_back(On(VNMKCONTENT_BUGHOLE_OPEN, hole.cls, 300, hx, hy, 0, 1, -1.0f));
  vnFEATURE_GROUP closed{vnMODELS_FeatureRock("BugHoleClosed", 250, 19, 0), {}};
  closed.instances.push_back(On(VNMKCONTENT_BUGHOLE_CLOSED, closed.cls, 250, hx, hy, 0, 1, -1.5f));
  vnFEATURE_GROUP sky{vnMODELS_FeatureSky(30000, 3), {}};
  vnFEATURE_INSTANCE dome;
  dome.name = "sky";
  sky.instances.push_back(dome);
  // Groups always go in this order, with the optional hole pair inserted before the sky, so the
  // sky is always last.
  set.groups = {rocks, barrels, wrecks, bridge};
  if (featureHole) set.groups.insert(set.groups.end(), {hole, closed});
  set.groups.push_back(sky);
  return set;
}

}  // namespace

bool vnMKCONTENT_Features(const std::string& root, const std::string& terrainFolder,
                          bool featureHole, vnTERRAIN& terrain) {
  // Files are written under root, while Scenery gets the folder without root so its materials
  // refer to it relatively.
  const std::string folder = root + "/" + terrainFolder;
  // The terrain is changed before any texture is written and stays changed even if a write fails.
  vnFEATURE_AddToTerrain(terrain, Scenery(terrainFolder, featureHole));
  bool ok = true;
  // A lower texture detail loads the scenery in its "_l" variants.
  for (const Look& look : kLooks) {
    const std::string file = folder + "/textures/" + look.name + ".ppm";
    // The chain stops at the first failed file. Each look is drawn twice, once full size and once
    // for the halved low-detail copy.
    ok = ok && vnWRITE_PPMFile(file, Image(look)) &&
         vnWRITE_PPMFile(vnPPM_LowDetailPath(file), vnPPM_Halved(Image(look)));
  }
  if (!ok) PLAT_Trace("vnMKCONTENT_Features: the scenery of %s could not be written\n",
                      terrainFolder.c_str());
  return ok;
}

// Writes the same sky.ppm path that vnMKCONTENT_Features writes, so it must run after that for the
// night sky to stay.
bool vnMKCONTENT_NightSky(const std::string& root, const std::string& terrainFolder) {
  const Look night{"sky", [](uint32_t x, uint32_t y) {
                     // A star wherever Noise is 0 below the top eight rows, about one pixel in 32.
                     // Elsewhere the background steps up once every eight rows.
                     return Noise(x, y) == 0 && y > 8 ? 0xC8C8D8u : 0x060A20u + (y / 8) * 0x010103u;
                   }};
  const std::string file = root + "/" + terrainFolder + "/textures/sky.ppm";
  const bool ok = vnWRITE_PPMFile(file, Image(night)) &&
                  vnWRITE_PPMFile(vnPPM_LowDetailPath(file), vnPPM_Halved(Image(night)));
  if (!ok) PLAT_Trace("vnMKCONTENT_NightSky: the sky of %s could not be written\n", terrainFolder.c_str());
  return ok;
}
