#pragma once
// The demo tree that tools/mkcontent writes, in a temporary folder the benchmark works in.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/tempdir.h"
#include "engine/biff/biff.h"
#include "engine/scene/scene.h"
#include "engine/terrain/terrain.h"

// Writes the tree with the mkcontent program into a new temporary folder named after tag and
// enters it; the folder, which goes with its owner. Aborts when it cannot.
inline vnBENCH_TEMPDIR vnBENCH_EnterDemoTree(const char* mkcontent, const char* tag) {
  vnBENCH_TEMPDIR dir;
  if (!dir.Make(tag)) std::abort();
  const std::string command = std::string(mkcontent) + " '" + dir.Path() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) std::abort();
  std::filesystem::current_path(dir.Path());
  return dir;
}

// A scene over the mission's terrain of the entered tree ("EXPORT/Terrain/<mission>/terrain.ter").
// Aborts when it cannot be made.
inline SPW_SCENE* vnBENCH_DemoScene(const char* mission) {
  const std::string path = std::string("EXPORT/Terrain/") + mission + "/terrain.ter";
  SPW_TERRAINHEADER header{};
  void* heap = nullptr;
  SPW_BIFF_FILE* reader = SPW_BIFF_OpenFile(path.c_str(), &heap, SPW_BIFF_LOD_HEAP);
  if (!reader) std::abort();
  const bool loaded = SPW_LoadTerrainData(reader, path.c_str(), &header, nullptr) == 1;
  SPW_BIFF_CloseFile(reader, heap);
  SPW_SCENE* scene = SPW_CreateScene(0, 1.0f, 1, 0);
  if (!loaded || !scene ||
      !(scene->pTerrain = SPW_InitTerrain(&header, nullptr, mission, nullptr, 0, 0, 0)))
    std::abort();
  SPW_FreeTerrainData(&header);
  return scene;
}
