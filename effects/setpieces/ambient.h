#pragma once
// Sounds of a distant battle around the camera, and points put down onto the ground or onto
// whatever stands there. Mission scripts call them from their own frames.
#include <cstdint>

#include "engine/math/vecmath.h"

// What an ambient sound leaves its owner: the channel of the last sound played.
struct VNEFFECT_AMBIENT {
  int32_t nChannel;  // -1 before the first
};

// One of ten battle sounds near or far from the camera; its channel into the owner's record.
void vnEFFECT_PlayRandomAmbientSoundA(VNEFFECT_AMBIENT* owner);
// One of four creature sounds bound to a point near the camera, or nothing (two cases of six,
// the stored channel left as it was).
void vnEFFECT_PlayRandomAmbientSoundB(VNEFFECT_AMBIENT* owner);
// The point's height becomes the terrain's there, or the top of an object standing on it.
void vnEFFECT_DropPointToSurface(SPW_VECTOR* point);
