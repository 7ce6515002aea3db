// Writes the generated mission terrains into the demo tree.
#include "tools/mkcontent/terrain.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/trace.h"
#include "tools/mkcontent/c1m1a.h"
#include "tools/mkcontent/features.h"
#include "tools/models/terrain.h"

namespace {
// Each ground is appended only after its terrain is written in full, in call order, and the list
// lasts for the whole run. Map pictures made later cover only the grounds recorded here.
std::vector<VNMKCONTENT_GROUND> written;
}  // namespace

const std::vector<VNMKCONTENT_GROUND>& vnMKCONTENT_WrittenGrounds() { return written; }

bool vnMKCONTENT_MissionTerrain(const std::string& root, const std::string& mission,
                                bool featureHole, int32_t cellSize, const vnFEATURE_SET* props,
                                uint32_t patchesX, uint32_t patchesY, vnMODELS_HEIGHT height,
                                float light) {
  // The game asks for "Export/Terrain/%s"; lookups ignore case, and the object folder already
  // spells the first part "EXPORT".
  const std::string relative = "EXPORT/Terrain/" + mission;
  const std::string folder = root + "/" + relative;
  // The folders are made from the outermost inward, so each parent exists before its child.
  for (const std::string& dir : {root + "/EXPORT", root + "/EXPORT/Terrain", folder,
                                 folder + "/textures", folder + "/tsource"}) {
    if (!PLAT_MakeDirectory(dir.c_str())) return false;
  }
  vnMODELS_TERRAIN t = vnMODELS_MissionTerrain(relative, cellSize, patchesX, patchesY, height);
  // The features go into the terrain first; the mission's own props are added only when a set is
  // given.
  if (!vnMKCONTENT_Features(root, relative, featureHole, t.terrain)) return false;
  if (props) vnFEATURE_AddToTerrain(t.terrain, *props);
  bool ok = vnWRITE_Terrain(folder + "/terrain.ter", t.terrain) &&
            vnWRITE_TerrainSamples(folder + "/dobjsample.dat", t.samples);
  for (auto& [path, image] : t.images) {
    // Each colour byte is scaled by `light`, so at 0.5 a byte of 200 becomes 100. A light of 1
    // leaves the pixels as they are and adds no night sky.
    if (light < 1.0f)
      for (uint8_t& c : image.pixels) c = static_cast<uint8_t>(static_cast<float>(c) * light);
    ok = ok && vnWRITE_PPMFile(root + "/" + path, image);
  }
  if (light < 1.0f) ok = ok && vnMKCONTENT_NightSky(root, relative);
  if (!ok)
    PLAT_Trace("vnMKCONTENT_Terrain: the terrain of %s could not be written\n", relative.c_str());
  else
    written.push_back({mission, cellSize, std::max(patchesX, patchesY), height});
  return ok;
}

bool vnMKCONTENT_Terrain(const std::string& root) {
  return vnMKCONTENT_MissionTerrain(root, VNMKCONTENT_DRILL_MISSION, true, VNMKCONTENT_DRILL_CELL);
}
