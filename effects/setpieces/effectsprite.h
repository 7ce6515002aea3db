#pragma once
// A glow at a point: a holder that shows a fading, sinking teleport glow wherever it is told;
// each showing is a new sprite that burns out by itself.
#include <cstdint>

#include "engine/math/vecmath.h"

struct SPW_SPRITE;

constexpr int32_t VNEFFECTSPRITE_CLASS = 21;  // the effect class of the glow

struct VNEFFECTSPRITE_RECORD {
  SPW_SPRITE* pSprite;  // the newest glow; it ends by itself, so only for looking at
  SPW_VECTOR vPos;
  float fWidth, fHeight;
};

struct VNEFFECTSPRITE {
  int32_t bShown;
  VNEFFECTSPRITE_RECORD* pRecord;
};

// 1, or 0 when the record cannot be had.
int32_t vnEFFECTSPRITE_Create(VNEFFECTSPRITE* holder);
// A new glow at the position with the size (width, height).
void vnEFFECTSPRITE_Show(VNEFFECTSPRITE* holder, const SPW_VECTOR* position, const float* size);
void vnEFFECTSPRITE_Free(VNEFFECTSPRITE* holder);
