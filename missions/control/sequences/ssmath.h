#pragma once
// Where a sequence's component stands at a point of its timeline: the key span, the Bezier of
// positions, the quadrangle of rotations and the look-at towards a target.
#include <cstdint>

#include "engine/math/vecmath.h"
#include "missions/control/sequences/sequences.h"

struct SPW_DOBJECT;

inline float vnSS_Clamp01(float f) { return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f); }

// The keys around the tick: first == second at a single key; t the part of the span passed.
struct VNSS_SPAN {
  int32_t nFirst;
  int32_t nSecond;
  float t;
};
// Keys are read by their tick, the first int32 of a record of `stride` bytes; count > 0.
VNSS_SPAN vnSS_FindSpan(const void* keys, int32_t count, uint32_t stride, int32_t tick);

// The inner control points of the curve from key a to key b: a's position moved along its
// out-tangent, b's along its in-tangent, each by a third of the span's ticks.
void vnSS_ControlPoints(const VNSS_POSKEY& a, const VNSS_POSKEY& b, SPW_VECTOR* first,
                        SPW_VECTOR* second);
SPW_VECTOR vnSS_Bezier(const VNSS_POSKEY& a, const VNSS_POSKEY& b, float t);
// The spherical interpolation of two quaternions (x, y, z, w).
void vnSS_Slerp(const float* a, const float* b, float t, float* out);
// The quadrangle of a rotation span: the values' and the controls' slerps, blended by 2t(1-t).
void vnSS_Squad(const VNSS_ROTKEY& a, const VNSS_ROTKEY& b, float t, float* out);
// The rotation that looks from `from` to `to`.
void vnSS_LookAt(const SPW_VECTOR& from, const SPW_VECTOR& to, float* out);

// The tick that a fraction of the definition's length reaches, the fraction clamped to -1..1.
int32_t vnSS_TickAt(const VNSS_DEF* def, float fraction);

// The component's position and rotation at that fraction of the definition's length; keyed
// positions are moved by the offset.
void vnSS_Pose(const VNSS_DEF* def, VNSS_COMPONENT& c, float fraction, const SPW_VECTOR& offset);
// The object takes the component's position and rotation.
void vnSS_PoseObject(const VNSS_COMPONENT& c, SPW_DOBJECT* object);
