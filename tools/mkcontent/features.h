#pragma once
// The demo missions' static scenery: rocks around the landing area, barrels on it (each with its
// wreck inside), a bridge, the sky and, where a mission has its feature hole, the hole's pair of
// features, added as feature objects to a mission's terrain with their textures.
#include <string>

#include "tools/writers/terrain_writer.h"

// Adds the scenery to the terrain before it is written, and writes the scenery's textures under
// the terrain's folder ("EXPORT/Terrain/<mission>", which must exist).
bool vnMKCONTENT_Features(const std::string& root, const std::string& terrainFolder,
                          bool featureHole, vnTERRAIN& terrain);
// A night mission's sky over the terrain's folder: dark blue with a few stars, in place of the
// day's.
bool vnMKCONTENT_NightSky(const std::string& root, const std::string& terrainFolder);
