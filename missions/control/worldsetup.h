#pragma once
// The pieces of a mission's loading that build its world: the terrain with its colour samples
// and feature objects, and the feature objects' attribute classes.
#include <cstdint>

struct SPW_SCENE;
struct SPW_DISPLAY;

// The terrain's tile subdivision may not exceed this: 2^16 samples a tile side.
constexpr int32_t VNMISSCONT_MAX_SAMPLE_SUBDIVISION = 16;
constexpr char VNMISSCONT_TERRAIN_FILE[] = "Export/Terrain/%s/terrain.ter";
constexpr char VNMISSCONT_SAMPLE_FILE[] = "Export/Terrain/%s/dobjsample.dat";
constexpr int32_t VNMISSCONT_FEATURE_CLASSES = 71;

// The colour samples the terrain takes: (2^subdivision x tiles + 1) across by the same down,
// into count. 0 (count 0) for negative tile counts, a subdivision outside 0..16 or a count past
// 32 bits.
int32_t vnMISSCONT_TerrainSampleCount(int32_t subdivision, int32_t tilesX, int32_t tilesY,
                                      uint32_t* count);
// Loads the mission's terrain, its samples and its feature objects into the scene; 1, or 0
// after a trace when the terrain file cannot be opened or read.
int32_t vnMISSCONT_LoadTerrain(SPW_SCENE* scene, SPW_DISPLAY* display, const char* mission);
// The attribute bits of a feature class name, matched over 20 characters; 0 for none.
uint32_t vnMISSCONT_FeatureClassAttributes(const char* className);
// Gives every feature object in use the attribute bits of its class.
void vnMISSCONT_SetFeatureAttributes();
