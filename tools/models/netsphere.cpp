// The capture net's model.
#include "tools/models/netsphere.h"

#include <cmath>

#include "engine/math/vecmath.h"
#include "tools/models/models.h"

namespace {

// Z is up. Latitude runs from the +z pole at band 0 to -z at band 4, and longitude moves in 60°
// steps over 6 sectors. Position is the unit normal times 1.4.
vnMODEL_VERTEX Vertex(int band, int sector) {
  const float lat = SPW_PI * static_cast<float>(band) / VNMODELS_NET_BANDS;
  const float lon = 2.0f * SPW_PI * static_cast<float>(sector) / VNMODELS_NET_SECTORS;
  vnMODEL_VERTEX v;
  v.normal[0] = std::sin(lat) * std::cos(lon);
  v.normal[1] = std::sin(lat) * std::sin(lon);
  v.normal[2] = std::cos(lat);
  for (int k = 0; k < 3; ++k) v.pos[k] = v.normal[k] * VNMODELS_NET_RADIUS;
  // Sector 6 repeats sector 0's position with u = 1, so the texture wraps without a seam jump.
  v.u = static_cast<float>(sector) / VNMODELS_NET_SECTORS;
  v.v = static_cast<float>(band) / VNMODELS_NET_BANDS;
  return v;
}

}  // namespace

vnMODEL vnMODELS_Netsphere() {
  vnMODEL m = vnMODELS_Start("Netsphere", 160, VNMODELS_NET_RADIUS, "Net",
                             "sprites/effects/laserhits02.ppm");
  vnMODEL_NODE node;
  node.name = "Net";
  node.vertsPerFace = 4;
  // Seven vertices per band, row by row: 5 × 7 = 35 vertices and 24 quads.
  const auto index = [](int band, int sector) {
    return static_cast<uint32_t>(band * (VNMODELS_NET_SECTORS + 1) + sector);
  };
  for (int band = 0; band <= VNMODELS_NET_BANDS; ++band)
    for (int sector = 0; sector <= VNMODELS_NET_SECTORS; ++sector) node.vertices.push_back(Vertex(band, sector));
  for (int band = 0; band < VNMODELS_NET_BANDS; ++band)
    for (int sector = 0; sector < VNMODELS_NET_SECTORS; ++sector) {
      vnMODEL_FACE f;
      // In the first and last bands two corners of each quad share the pole point.
      f.index[0] = index(band, sector);
      f.index[1] = index(band + 1, sector);
      f.index[2] = index(band + 1, sector + 1);
      f.index[3] = index(band, sector + 1);
      node.faces.push_back(f);
    }
  m.lods.push_back({{node}});
  return m;
}
