#pragma once
// The quad the driver was handed as four corners, for benchmarks that compare what a frame drew
// with what their plain loop drew.
#include <cstdint>

#include "engine/driver/sppd.h"
#include "engine/b2d/b2d.h"

// A drawn quad as the frame's side and the plain loop's side both record it.
struct VNBENCH_QUAD {
  SPW_B2DFRAME frame;
  float x, y, w, h, depth;
  uint32_t colour;
};

// Corners come top-left, bottom-left, bottom-right, top-right.
inline VNBENCH_QUAD vnBENCH_QuadFromCorners(const SPPD_VERTEX* v, int32_t texture) {
  VNBENCH_QUAD q{};
  q.frame.nTextureId = texture;
  q.frame.u = v[0].u;
  q.frame.v = v[0].v;
  q.frame.du = v[2].u - v[0].u;
  q.frame.dv = v[2].v - v[0].v;
  q.x = v[0].x;
  q.y = v[0].y;
  q.w = v[2].x - v[0].x;
  q.h = v[2].y - v[0].y;
  q.depth = v[0].z;
  q.colour = v[0].dwColour;
  return q;
}
