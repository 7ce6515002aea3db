#pragma once
// Scenery fires: a set of burning spots that share one looping fire sound, lit one by one and
// later burnt out together, the sound fading over 5 s. The owner (a mission script or a
// sequence task) keeps the set, calls the fade every frame and frees the set when it ends.
#include <cstdint>

#include "engine/math/vecmath.h"

struct SPW_SPRITE;

constexpr int32_t VNFLAMESET_SOUND = 195;
constexpr int32_t VNFLAMESET_CLASS = 16;  // the effect class of the flames
constexpr float VNFLAMESET_FADE_SECONDS = 5.0f;

struct VNFLAMESET_ENTRY {
  SPW_SPRITE* pSprite;
  SPW_VECTOR vPos;
  float fWidth, fHeight;
};

struct VNFLAMESET {
  int32_t bLit;
  int32_t nCount;
  VNFLAMESET_ENTRY* pEntries;
  int32_t nChannel;
  int32_t nStartVolume;  // the channel's when the first flame lit
  float fFadeTime;       // seconds of fading; -1.0 while no fade runs
};

// count zeroed entries; 1, or 0 when they cannot be had (a count of 0 or less among them).
int32_t vnFLAMESET_Create(VNFLAMESET* set, int32_t count);
// Lights entry index at the position with the size (width, height), its flames starting at
// that frame; the first call of a set starts the fire sound there. An index outside the set is
// refused with a trace.
void vnFLAMESET_SetFlame(VNFLAMESET* set, int32_t index, const SPW_VECTOR* position,
                         const float* size, int32_t startFrame);
// Starts the burn-out: every flame shrinks and fades away, and a lit set's sound starts fading.
void vnFLAMESET_BurnOut(VNFLAMESET* set);
// Every frame: while fading, lowers the sound; past 5 s stops it, once.
void vnFLAMESET_FadeSound(VNFLAMESET* set);
void vnFLAMESET_Free(VNFLAMESET* set);

// A scenery effect's sprite of the effect class at the position, width by height, animated
// and looping; null outside a mission.
SPW_SPRITE* vnEFFECT_ClassSprite(int32_t effectClass, const SPW_VECTOR* position, float width,
                                 float height);
// The burn-out of a flame or glow sprite, each frame: colours down by 1, size and height by
// 0.995, gone once the first corner's alpha is below 2.
int32_t vnEFFECT_BurnOutSprite(SPW_SPRITE* sprite, void* user);
