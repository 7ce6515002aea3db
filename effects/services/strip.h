#pragma once
// A textured strip between two points that turns its face to the camera, drawn additively from
// a node of the mission's effect list: the shock arc, the larval spit's gob and the plasma bolt's
// streak.
#include <cstdint>

#include "engine/math/vecmath.h"

struct VNFX_ATTACHNODE;

// The corners, in drawing order: from + side, from - side, to - side, to + side.
struct VNSTRIP {
  SPW_VECTOR vFrom, vTo;
  float fHalfWidth;  // to each side
  int32_t nTexture;
  float afUV[4][2];  // texture coordinates of the corners
};

// Texture coordinates that run u from u0 to u1 along the strip and v from v0 to v1 across it.
void vnSTRIP_AlongU(VNSTRIP* strip, float u0, float u1, float v0, float v1);

// Draws the strip through the driver of the node's view with the view's matrices: 1; 0 when it
// is seen end on (no side to widen it along), -1 when there is nothing to draw it with.
int32_t vnSTRIP_Draw(const VNFX_ATTACHNODE* node, const VNSTRIP& strip);
