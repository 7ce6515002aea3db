#pragma once
// A loaded scene of solid boxes one unit across on a terrain of 2 x 2 patches of 10-unit cells:
// flat ground at height 0 that rises to a ridge of height 4 along y = 40, the scene's collision
// tree built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/collide/collide.h"
#include "engine/terrain/terrain.h"
#include "tests/engine/feature/feature_fixture.h"
#include "tools/writers/terrain_writer.h"

class RidgeFixture : public FeatureFixture {
 protected:
  void TearDown() override {
    SPW_FreeTerrain(&SPW_Terrain);
    SPW_FreeTerrainData(&header);
    FeatureFixture::TearDown();
  }

  // A box of the class centred at (x, y, z) in units, half a unit each way.
  struct Box {
    std::string cls;
    float x;
    float y = 5.0f;
    float z = 1.0f;
  };
  void Build(const std::vector<Box>& boxes) {
    vnTERRAIN t;
    t.patchesX = t.patchesY = 2;
    t.cellSize = 1000;  // 10 units a cell
    const uint32_t n = vnTERRAIN_Vertices(2);
    for (uint32_t y = 0; y < n; ++y)
      for (uint32_t x = 0; x < n; ++x) t.heights.push_back(y == 4 ? 400 : 0);
    t.surfaces.assign(4, vnTERRAIN_Surface(0, 0));
    vnMODEL_MATERIAL ground;
    ground.name = "ground";
    ground.textures.push_back({1, "textures/ground.ppm"});
    t.materials.push_back(ground);
    vnFEATURE_SET set;
    for (size_t i = 0; i < boxes.size(); ++i) {
      vnFEATURE_GROUP* g = nullptr;
      for (vnFEATURE_GROUP& have : set.groups)
        if (have.cls.className == boxes[i].cls) g = &have;
      if (!g)
        g = &set.groups.emplace_back(
            vnFEATURE_GROUP{vnMODELS_FeatureBox(boxes[i].cls, 50, 50, 50), {}});
      g->instances.push_back(At(g->cls, "box" + std::to_string(i), boxes[i].x * 100,
                                boxes[i].y * 100, boxes[i].z * 100));
    }
    vnFEATURE_AddToTerrain(t, set);
    ASSERT_TRUE(vnWRITE_BIFF("terrain.ter", vnTERRAIN_Build(t)));
    void* heap = nullptr;
    SPW_BIFF_FILE* reader = SPW_BIFF_OpenFile("terrain.ter", &heap, SPW_BIFF_LOD_HEAP);
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(SPW_LoadTerrainData(reader, "terrain.ter", &header, &display), 1);
    ASSERT_EQ(SPW_LoadFeatureObject(reader, scene.get(), &display), 1);
    SPW_BIFF_CloseFile(reader, heap);
    for (SPW_FEATUREOBJ* c : Classes()) c->dwAttributes = kSolid;
    ASSERT_EQ(SPW_BuildSceneTree(scene.get()), 1);
    scene->pTerrain = SPW_InitTerrain(&header, &display, nullptr, nullptr, 0, 0, 0);
    ASSERT_NE(scene->pTerrain, nullptr);
  }
  SPW_FEATUREINST* Item(const char* name) { return SPW_CollideFindByName(scene.get(), name); }

  static constexpr uint32_t kSolid = 0x1;
  SPW_TERRAINHEADER header{};
};
