#pragma once
// The pieces of a mission's loading that build its world: the terrain with its colour samples
// and feature objects, and the feature objects' attribute classes.
#include <cstdint>

struct SPW_SCENE;
struct SPW_DISPLAY;
struct SPW_FEATUREMESH;

// The terrain's tile subdivision may not exceed this: 2^16 samples a tile side.
constexpr int32_t VNMISSCONT_MAX_SAMPLE_SUBDIVISION = 16;
constexpr char VNMISSCONT_TERRAIN_FOLDER[] = "Export/Terrain/%s";
constexpr char VNMISSCONT_TERRAIN_FILE[] = "Export/Terrain/%s/terrain.ter";
constexpr char VNMISSCONT_SAMPLE_FILE[] = "Export/Terrain/%s/dobjsample.dat";
constexpr int32_t VNMISSCONT_FEATURE_CLASSES = 71;

// The colour samples the terrain takes: (2^subdivision x tiles + 1) across by the same down,
// into count. 0 (count 0) for negative tile counts, a subdivision outside 0..16 or a count past
// 32 bits.
int32_t vnMISSCONT_TerrainSampleCount(int32_t subdivision, int32_t tilesX, int32_t tilesY,
                                      uint32_t* count);
// Set: the terrain's feature objects load their textures at low resolution. The previous flag.
int32_t vnMISSCONT_SetTerrainLowRes(int32_t flag);
// Loads the mission's terrain, its samples and its feature objects into the scene; 1, or 0
// after a trace when the terrain file cannot be opened or read.
int32_t vnMISSCONT_LoadTerrain(SPW_SCENE* scene, SPW_DISPLAY* display, const char* mission);
// The sky's top keeps this texel: the texture's corner, whatever the top's faces were mapped to.
constexpr float VNMISSCONT_SKY_TOP_UV = 0.0078125f;
// Fits the sky object's meshes inside the distance around their centre: every vertex scaled
// so that the farthest lies at the distance, raised by the least height, the centre moved to
// 0; the top vertex and the faces that shared its texel take VNMISSCONT_SKY_TOP_UV. Nothing
// without a sky or for a distance not above 0.
void vnMISSCONT_FitSky(SPW_SCENE* scene, float distance);
// The same for one mesh: nothing for a mesh without vertices or a distance not above 0.
void vnMISSCONT_FitSkyMesh(SPW_FEATUREMESH* mesh, float distance);
// Builds the scene's feature tree, which finds the sky, sets the collision mask and fits the
// sky just inside the view distance.
void vnMISSCONT_BuildSceneTree(SPW_SCENE* scene, float viewDistance);
// The attribute bits of a feature class name, matched over 20 characters; 0 for none.
uint32_t vnMISSCONT_FeatureClassAttributes(const char* className);
// Gives every feature object in use the attribute bits of its class.
void vnMISSCONT_SetFeatureAttributes();
