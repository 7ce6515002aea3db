#pragma once
// Lightning on the horizon: a mission script keeps a record, creates it once, starts a strike
// when it wants, updates it every frame and stops each strike before the next. A strike stands
// a bolt sprite on the ground some 300 units from the camera, lights that point and flashes the
// terrain's ambient light above the base grey the caller sets.
#include <cstdint>

struct SPW_SPRITE;
struct SPW_SPRITESET;
struct SPW_LIGHT;

constexpr int32_t VNLIGHTNING_BOLTS = 3;
constexpr uint32_t VNLIGHTNING_SET_ID = 1648;

struct VNLIGHTNING {
  SPW_SPRITESET* apSets[VNLIGHTNING_BOLTS];  // one per bolt texture
  int32_t bActive;
  float fElapsed;  // seconds since the strike began
  SPW_SPRITE* pBolt;
  float afBoltPos[3];
  float fBoltWidth, fBoltHeight;
  uint8_t byBaseGrey;  // the caller's; the flash returns to it
  SPW_LIGHT* pLight;
};

// Inactive, no light; the three bolt sets made from their textures.
void vnLIGHTNING_Create(VNLIGHTNING* lightning);
// Starts a strike; the bolt sprite (null outside a mission).
SPW_SPRITE* vnLIGHTNING_Strike(VNLIGHTNING* lightning);
// The flash, every frame while a strike runs.
void vnLIGHTNING_Update(VNLIGHTNING* lightning);
// Ends a running strike: light freed, ambient back to the base grey, bolt gone next frame.
void vnLIGHTNING_Stop(VNLIGHTNING* lightning);
// Stops a running strike and frees the record's own sets (by pointer: the effect classes share
// ids with them); the owner calls it when it ends.
void vnLIGHTNING_Free(VNLIGHTNING* lightning);
