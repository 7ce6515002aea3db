#pragma once
// What the trail manager and the trail drawing share.
#include <algorithm>
#include <cstdint>

#include "effects/services/smoketrail.h"

struct SPW_DISPLAYNODE;

// Colours travel as 0xAARRGGBB words and blend as float channels.
inline VNSMOKETRAIL_COLOUR vnSmokeTrail_Unpack(uint32_t argb) {
  return {{static_cast<float>(argb >> 24 & 0xFF), static_cast<float>(argb >> 16 & 0xFF),
           static_cast<float>(argb >> 8 & 0xFF), static_cast<float>(argb & 0xFF)}};
}
inline uint32_t vnSmokeTrail_Pack(const VNSMOKETRAIL_COLOUR& c) {
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i)
    out |= static_cast<uint32_t>(std::clamp(c.c[i], 0.0f, 255.0f)) << (24 - 8 * i);
  return out;
}

// A point at the head of a trail known to be live.
VNSMOKETRAIL_POINT* vnSmokeTrail_AddPointTo(VNSMOKETRAIL* trail, const SPW_VECTOR* pos,
                                            const SPW_VECTOR* vector);
// Asks the trail's manager to end it.
void vnSmokeTrail_End(VNSMOKETRAIL* trail);
// Sweeps the trail into the view whose matrices the draw list has pushed; a one-draw trail ends
// afterwards.
void vnSmokeTrail_Draw(VNSMOKETRAIL* trail, SPW_DISPLAYNODE* view);
// The sines and cosines of the ring tables, filled once.
void vnSmokeTrail_FillRingTables();
