// The terrain, its samples and feature objects, and the feature objects' attribute classes.
#include "missions/control/controller/worldsetup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/biff/biff.h"
#include "engine/collide/collide.h"
#include "engine/display/display.h"
#include "engine/feature/feature.h"
#include "engine/memory/memblock.h"
#include "engine/scene/scene.h"
#include "engine/terrain/terrain.h"
#include "platform/trace.h"

namespace {

// The name has one more character than a class name, so a full-length name still ends in a
// terminator.
struct FeatureClass {
  char szName[SPW_FEATURE_NAME_SIZE + 1];
  uint32_t dwBits;
};
// The bits are read by the damage and collision code.
constexpr FeatureClass kFeatureClasses[VNMISSCONT_FEATURE_CLASSES] = {
    {"Building", 0xf7}, {"Tree", 0x6a}, {"Bridge", 0xfb}, {"Bug Hole", 0xfa},
    {"Strange Asthetic Th", 0xea}, {"Swing Arm", 0x6a}, {"WindMill Blade", 0x2a},
    {"WindMillShaft", 0x6a}, {"OilPipeUnit", 0x76}, {"Laser Fencing Post", 0x6a},
    {"Statue", 0x7a}, {"Radar", 0x6a}, {"Water", 0x0}, {"Solar Panel", 0x62},
    {"Sentry Gun Cannon", 0x6a}, {"Sentry Gun Cabin", 0x6a}, {"Vertical Gate", 0xf6},
    {"Conveyor Tube", 0x66}, {"Light Tower", 0x6a}, {"Horizontal Gate", 0x66}, {"Fog", 0x0},
    {"Force Dome", 0x60}, {"Snow Mound", 0xfb}, {"Sky", 0x40}, {"Dam Drum", 0x6a},
    {"Ice Floe", 0xe6}, {"Parapet", 0xea}, {"Laser Fence", 0x60}, {"Guard Boom", 0x6a},
    {"Twin80 Base", 0x6a}, {"Shield Tower", 0x66}, {"Dead Guy", 0x6a}, {"Light Pole", 0x6a},
    {"Skirt", 0xc0}, {"TelePort Gate", 0xf7}, {"Ammo Dump", 0xf7}, {"Ammo Door", 0xe6},
    {"Target", 0xea}, {"BugHoleClosed", 0xfb}, {"Fort Wall", 0xf3},
    {"Fort Wall Broken", 0xf3}, {"Fort Corner", 0xf3}, {"Fort Gate", 0xf2},
    {"Fort Ramp", 0xf3}, {"Bridge Damaged", 0xfb}, {"Building Damaged", 0xf7},
    {"Gate Damaged", 0xfa}, {"Tree Damaged", 0x6a}, {"Barrel Damaged", 0x6a},
    {"Twin50 Base", 0x6a}, {"Bug Egg", 0x6a}, {"Bug Egg White", 0x6a}, {"Heli Pad", 0xf5},
    {"Barrel", 0x6a}, {"Hand", 0x62}, {"Hand Damaged", 0x62}, {"Discard Shell", 0x60},
    {"Water Fall", 0x20}, {"Water Drum", 0x6a}, {"Fire Bowl", 0x6a},
    {"GeoThermalGenerator", 0x6a}, {"Light Shaft", 0x20}, {"Lava Skirt", 0x0},
    {"Egg Fall", 0xea}, {"Egg Fall Destroyed", 0xea}, {"Maze Wall", 0x6a}, {"Lava", 0x0},
    {"Target Green", 0xea}, {"Target Blue", 0xea}, {"Target Red", 0xea}, {"Rock", 0x6a},
};

// Closes the terrain file on every way out; a failed open hands its heap back to be freed here.
struct BiffFile {
  // The heap that SPW_BIFF_OpenFile fills is released with the file when the open succeeded, and
  // on its own when it failed.
  SPW_BIFF_FILE* file = nullptr;
  void* heap = nullptr;
  ~BiffFile() {
    if (file) SPW_BIFF_CloseFile(file, heap);
    else SPW_BIFF_FreeHeap(heap);
  }
};

// Runs when vnMISSCONT_LoadTerrain returns, whether it succeeded or failed, and frees the header's
// tables and the samples.
struct TerrainTables {
  SPW_TERRAINHEADER header{};
  uint8_t* samples = nullptr;
  ~TerrainTables() {
    SPW_FreeTerrainData(&header);
    if (samples) SGE_MemFree(samples);
  }
};

// Feature objects load their textures at low resolution while this is set.
int32_t g_terrainLowRes = 0;

// What the mission's objects collide with.
constexpr uint32_t kCollideMask = 64;

// An exact float comparison: only the very same texel matches.
bool SameUV(const SPW_FEATUREVERTEX& v, float u, float w) { return v.fU == u && v.fV == w; }

// Whether every corner of the face carries the texel; all faces are judged on the texels the
// mesh had before any was moved.
bool FaceAllAt(const SPW_FEATUREMESH& m, const SPW_FEATUREFACE& face, float u, float w) {
  // Capped at the face's index array. A face with no corners, or with an index past the vertex
  // table, does not count as all at the texel.
  const uint32_t corners = std::min<uint32_t>(m.dwVertsPerFace, SPW_FEATURE_MAX_FACE_VERTICES);
  bool all = corners > 0;
  for (uint32_t c = 0; c < corners && all; ++c)
    all = face.adwIndex[c] < m.dwNumVertices && SameUV(m.pVertices[face.adwIndex[c]], u, w);
  return all;
}

}  // namespace

// The vertex with the highest z and every vertex of a face whose corners all share its texel get
// the top texel. The mesh is then scaled about its centre so that the farthest vertex lies at the
// distance, and lifted by the lowest z the mesh had. Example: with a farthest vertex 50 from the
// centre and a distance of 1000, k is 20, so a vertex 30 above the centre ends at 600 plus that
// lowest z.
void vnMISSCONT_FitSkyMesh(SPW_FEATUREMESH* mesh, float distance) {
  if (!mesh || !mesh->pVertices || mesh->dwNumVertices == 0 || !(distance > 0.0f)) return;
  SPW_FEATUREMESH& m = *mesh;
  SPW_FEATUREVERTEX* v = m.pVertices;
  uint32_t top = 0;
  float low = v[0].vPos.z;
  for (uint32_t i = 1; i < m.dwNumVertices; ++i) {
    // The comparison is strict, so on a tie the first highest vertex is kept.
    if (v[i].vPos.z > v[top].vPos.z) top = i;
    low = std::min(low, v[i].vPos.z);
  }
  const float topU = v[top].fU, topV = v[top].fV;
  // Marking the vertices first and writing in a later pass keeps the texels that FaceAllAt
  // compares unchanged while the faces are checked.
  std::vector<uint8_t> moved(m.dwNumVertices, 0);
  moved[top] = 1;
  const uint32_t corners = std::min<uint32_t>(m.dwVertsPerFace, SPW_FEATURE_MAX_FACE_VERTICES);
  for (uint32_t f = 0; m.pFaces && f < m.dwNumFaces; ++f)
    if (FaceAllAt(m, m.pFaces[f], topU, topV))
      for (uint32_t c = 0; c < corners; ++c) moved[m.pFaces[f].adwIndex[c]] = 1;
  for (uint32_t i = 0; i < m.dwNumVertices; ++i)
    if (moved[i]) v[i].fU = v[i].fV = VNMISSCONT_SKY_TOP_UV;
  const SPW_VECTOR c = m.vCentre;
  float far = 0.0f;
  for (uint32_t i = 0; i < m.dwNumVertices; ++i) {
    const float dx = v[i].vPos.x - c.x, dy = v[i].vPos.y - c.y, dz = v[i].vPos.z - c.z;
    far = std::max(far, std::sqrt(dx * dx + dy * dy + dz * dz));
  }
  // When every vertex sits on the centre, the texels have already changed but the positions are
  // left as they were.
  if (far <= 0.0f) return;
  const float k = distance / far;
  for (uint32_t i = 0; i < m.dwNumVertices; ++i) {
    SPW_VECTOR& p = v[i].vPos;
    p = {(p.x - c.x) * k, (p.y - c.y) * k, (p.z - c.z) * k + low};
  }
  // The recorded centre and radius now match the scaled mesh.
  m.vCentre = {0.0f, 0.0f, 0.0f};
  m.fRadius = distance;
}

void vnMISSCONT_FitSky(SPW_SCENE* scene, float distance) {
  SPW_FEATUREINST* sky = SPW_GetSceneSky(scene);
  if (!sky || !sky->pClass || !sky->pClass->pMeshes || distance <= 0.0f) return;
  for (uint32_t i = 0; i < sky->pClass->dwNumMeshes; ++i)
    vnMISSCONT_FitSkyMesh(&sky->pClass->pMeshes[i], distance);
}

void vnMISSCONT_BuildSceneTree(SPW_SCENE* scene, float viewDistance) {
  // A failed tree is only traced; the collide mask and the sky are still set.
  if (SPW_BuildSceneTree(scene) != 1)
    PLAT_Trace("vnMISSCONT_BuildSceneTree: no feature tree; objects are neither hit nor drawn\n");
  SPW_SetCollideMask(kCollideMask);
  // The sky is fitted one unit short of the view distance. A view distance of 1 or less leaves the
  // sky as it is, because vnMISSCONT_FitSky returns on 0 or below.
  vnMISSCONT_FitSky(scene, viewDistance - 1.0f);
}

// Each tile has 2^subdivision cells per side, and the count is the grid's corner points. For
// example, subdivision 2 with 16 by 8 tiles gives side 4 and (64 + 1) * (32 + 1) = 2145. Counting
// in 64 bits catches products past 32 bits. On any failure 0 is returned and count is 0.
int32_t vnMISSCONT_TerrainSampleCount(int32_t subdivision, int32_t tilesX, int32_t tilesY,
                                      uint32_t* count) {
  *count = 0;
  if (tilesX < 0 || tilesY < 0 || subdivision < 0 ||
      subdivision > VNMISSCONT_MAX_SAMPLE_SUBDIVISION)
    return 0;
  const uint64_t side = uint64_t{1} << subdivision;
  const uint64_t n = (side * static_cast<uint64_t>(tilesX) + 1) *
                     (side * static_cast<uint64_t>(tilesY) + 1);
  if (n > UINT32_MAX) return 0;
  *count = static_cast<uint32_t>(n);
  return 1;
}

// Returns the old flag so the caller can put it back.
int32_t vnMISSCONT_SetTerrainLowRes(int32_t flag) {
  const int32_t previous = g_terrainLowRes;
  g_terrainLowRes = flag;
  return previous;
}

int32_t vnMISSCONT_LoadTerrain(SPW_SCENE* scene, SPW_DISPLAY* display, const char* mission) {
  char terrainPath[256];
  char samplePath[256];
  std::snprintf(terrainPath, sizeof terrainPath, VNMISSCONT_TERRAIN_FILE, mission);
  std::snprintf(samplePath, sizeof samplePath, VNMISSCONT_SAMPLE_FILE, mission);
  // The terrain's tables, its samples and the feature objects share the feature block: a fresh
  // one now, as making it later would pull it from under the tables already read into it.
  if (!SPW_ResetFeatureObjects()) {
    PLAT_Trace("vnMISSCONT_LoadTerrain: no feature block for %s\n", terrainPath);
    return 0;
  }
  // From here each return runs the destructors: the terrain tables are freed first, then the file
  // is closed.
  BiffFile pow;
  pow.file = SPW_BIFF_OpenFile(terrainPath, &pow.heap, SPW_BIFF_LOD_HEAP);
  if (!pow.file) {
    PLAT_Trace("vnMISSCONT_LoadTerrain: %s cannot be opened\n", terrainPath);
    return 0;
  }
  TerrainTables t;
  if (SPW_LoadTerrainData(pow.file, terrainPath, &t.header, display) != 1) {
    PLAT_Trace("vnMISSCONT_LoadTerrain: %s holds no terrain\n", terrainPath);
    return 0;
  }
  uint32_t want = 0, w = 0, h = 0, got = 0;
  // The mask keeps the shift to 0 through 31. Without a sample count the terrain is still set up,
  // with no samples and width, height and count of 0.
  if (!vnMISSCONT_TerrainSampleCount(t.header.nCellShift & 31, t.header.nPatchesX,
                                     t.header.nPatchesY, &want))
    PLAT_Trace("vnMISSCONT_LoadTerrain: %s takes no samples (shift %d, %d x %d patches)\n",
               terrainPath, t.header.nCellShift, t.header.nPatchesX, t.header.nPatchesY);
  else
    t.samples = SPW_LoadTerrainSamples(samplePath, want, &w, &h, &got);
  {
    // Low-resolution textures apply only while the feature objects are read. A failed read is only
    // traced.
    SPW_LowResTextureScope lowRes(display, g_terrainLowRes);
    if (!SPW_LoadFeatureObject(pow.file, scene, display))
      PLAT_Trace("vnMISSCONT_LoadTerrain: %s: feature objects not read\n", terrainPath);
  }
  // The patches find their source textures in the terrain's own folder.
  char folder[256];
  std::snprintf(folder, sizeof folder, VNMISSCONT_TERRAIN_FOLDER, mission);
  // Without a terrain in the scene, the view's terrain callbacks skip their work.
  scene->pTerrain = SPW_InitTerrain(&t.header, display, folder, t.samples, w, h, got);
  if (!scene->pTerrain) {
    PLAT_Trace("vnMISSCONT_LoadTerrain: %s: the terrain could not be set up\n", terrainPath);
    return 0;
  }
  return 1;
}

// Compares at most one class name's length and returns the bits of the first match. A class
// missing from the table gets 0.
uint32_t vnMISSCONT_FeatureClassAttributes(const char* className) {
  for (const FeatureClass& c : kFeatureClasses)
    if (std::strncmp(c.szName, className, SPW_FEATURE_NAME_SIZE) == 0) return c.dwBits;
  return 0;
}

void vnMISSCONT_SetFeatureAttributes() {
  // Does nothing when the feature-object table has not been made.
  if (!SPW_FeatureObjects) return;
  for (int32_t i = 0; i < SPW_MAX_FEATURE_OBJECTS; ++i) {
    SPW_FEATUREOBJ& f = SPW_FeatureObjects[i];
    if (!(f.dwInUse & SPW_FEATURE_IN_USE)) continue;
    // The class name fills its 20 characters without a terminator when it is that long.
    char name[SPW_FEATURE_NAME_SIZE + 1] = {};
    // Copying exactly the name size into the zeroed buffer leaves its last byte as the terminator.
    std::memcpy(name, f.szClassName, SPW_FEATURE_NAME_SIZE);
    f.dwAttributes = vnMISSCONT_FeatureClassAttributes(name);
  }
}
