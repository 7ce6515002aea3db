#pragma once
// The demo tree's mission terrains: a mission's terrain folder "Export/Terrain/<mission>" with
// its terrain file, colour samples and textures, all from the one generated ground.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/models/terrain.h"
#include "tools/writers/feature_writer.h"

// The first mission's, with its feature hole's pair of features.
bool vnMKCONTENT_Terrain(const std::string& root);
// The terrain of that mission, with or without the feature hole's pair, its cells that many file
// units, with the mission's own props when it has some, that many patches along x and y, its
// ground raised as `height` says when it is given. A night mission's ground is shaded by `light`
// (below 1) under a night sky.
bool vnMKCONTENT_MissionTerrain(const std::string& root, const std::string& mission,
                                bool featureHole, int32_t cellSize = vnMODELS_TERRAIN_CELL,
                                const vnFEATURE_SET* props = nullptr,
                                uint32_t patchesX = vnMODELS_TERRAIN_PATCHES,
                                uint32_t patchesY = vnMODELS_TERRAIN_PATCHES,
                                vnMODELS_HEIGHT height = nullptr, float light = 1.0f);

// A mission's ground as its terrain was written, for the pictures of its maps.
struct VNMKCONTENT_GROUND {
  std::string mission;
  int32_t cellSize;             // file units
  uint32_t patches;             // along the longer side
  vnMODELS_HEIGHT height;       // null: vnMODELS_TerrainHeight
};
// The grounds written so far, in the order they were written.
const std::vector<VNMKCONTENT_GROUND>& vnMKCONTENT_WrittenGrounds();
