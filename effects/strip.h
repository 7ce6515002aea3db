#pragma once
// A textured strip between two points that turns its face to the camera, drawn additively from
// a node of the mission's effect list: the shock arc and the larval spit's gob.
#include <cstdint>

#include "engine/math/vecmath.h"

struct VNFX_ATTACHNODE;

struct VNSTRIP {
  SPW_VECTOR vFrom, vTo;
  float fHalfWidth;  // to each side
  int32_t nTexture;
  float fU0, fU1;  // along the strip, from vFrom to vTo
  float fV0, fV1;  // across it
};

// Draws the strip through the driver of the node's view with the view's matrices; 0 when there
// is nothing to draw it with, or when it is seen end on (no side to widen it along).
int32_t vnSTRIP_Draw(const VNFX_ATTACHNODE* node, const VNSTRIP& strip);
