// The running mission's world record.
#include "engine/scene/scene.h"
#include "engine/terrain/terrain.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"

// A null world stores a value-initialised record, so the controller, scene and platoon pointers
// are cleared together. Only those three fields are copied, and the play state is left as it was.
void vnMISSCONT_SetWorld(const VNMISSION_WORLD* world) {
  const VNMISSION_WORLD w = world ? *world : VNMISSION_WORLD{};
  VNMISSION_CONTEXT& c = vnMISSION_Context();
  c.pController = w.pController;
  c.pScene = w.pScene;
  c.pPlatoon = w.pPlatoon;
}

// A null controller is the test for "no mission running"; vnMISSCONT_GetGravity relies on it.
SGE_TASK* vnMISSCONT_GetTask() { return vnMISSION_Context().pController; }

VNPLATOON* vnMISSCONT_GetPlatoon() { return vnMISSION_Context().pPlatoon; }

SPW_SCENE* vnMISSCONT_GetScene() { return vnMISSION_Context().pScene; }

// Returns 0 without writing either output when any link is missing. Example: 257 vertices across
// with 2.0 cells gives max.x = 256 × 2.0 = 512.
int32_t vnMISSCONT_GetTerrainBounds(SPW_VECTOR* min, SPW_VECTOR* max) {
  const SPW_SCENE* scene = vnMISSCONT_GetScene();
  const SPW_TERRAIN* terrain = scene ? scene->pTerrain : nullptr;
  if (!terrain || !terrain->pRoot || !min || !max) return 0;
  // The terrain starts at the origin; the root node's box holds every height.
  const SPW_TERRAINNODE* root = terrain->pRoot;
  *min = {0.0f, 0.0f, root->fMinHeight};
  *max = {static_cast<float>(terrain->dwVertsX - 1) * terrain->fCellSize,
          static_cast<float>(terrain->dwVertsY - 1) * terrain->fCellSize,
          root->fMaxHeight + VNMISSCONT_BOUNDS_HEADROOM};
  return 1;
}

int32_t vnMISSCONT_GetPlayState() { return vnMISSION_Context().bInPlay; }

// Any non-zero value is stored as 1, so SetPlayState(5) followed by SetPlayState(0) returns 1.
int32_t vnMISSCONT_SetPlayState(int32_t inPlay) {
  const int32_t previous = vnMISSION_Context().bInPlay;
  vnMISSION_Context().bInPlay = inPlay ? 1 : 0;
  return previous;
}

// Like every accessor of the running mission, none while no mission runs.
float vnMISSCONT_GetGravity() { return vnMISSCONT_GetTask() ? VNMISSCONT_GRAVITY : 0.0f; }
