// Drawing a smoke trail: each pair of neighbouring points is a cubic curve segment swept with a
// ring into bands of quadrilaterals, in view space.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "effects/services/smoketrail_internal.h"
#include "engine/display/display.h"
#include "engine/driver/sppd.h"
#include "engine/math/vecops.h"
#include "engine/tess/viewstack.h"

namespace {

constexpr float kTwoPi = 2.0f * SPW_PI;
constexpr int32_t kTableSides = 11;  // rings of up to this many sides use the tables
constexpr float kSameAxis = 0.001f;
constexpr float kDepthError = 0.003f;
constexpr float kFarError = 0.5f;
constexpr float kHermiteFactor = 0.04f;
constexpr float kBezierFactor = 0.0004f;
constexpr uint32_t kClipAll = 0xFFFFFFFFu;
constexpr int32_t kQuad = 4;

float g_sin[kTableSides + 1][kTableSides + 1];
float g_cos[kTableSides + 1][kTableSides + 1];
bool g_filled = false;

// The fixed thresholds of 1 - cos(pi / n) for n = 4 to 12.
constexpr float kThresholds[] = {0.2929f, 0.191f, 0.134f, 0.099f, 0.0761f, 0.0603f, 0.0489f,
                                 0.0405f, 0.0341f};

using COLOUR = VNSMOKETRAIL_COLOUR;

COLOUR Mix(const COLOUR& a, const COLOUR& b, float t) {
  COLOUR out;
  for (int i = 0; i < 4; ++i) out.c[i] = a.c[i] + (b.c[i] - a.c[i]) * t;
  return out;
}

SPW_VECTOR Normalised(SPW_VECTOR v) {
  const float l = SPW_VLength(v);
  return l > 0.0f ? SPW_VScale(v, 1.0f / l) : SPW_VECTOR{0.0f, 0.0f, 0.0f};
}

// The view volume's planes in view space, as the driver clips with them: a point x is inside
// plane i when normal[i] . x - constant[i] >= 0. Unknown when the driver cannot tell them.
struct PLANES {
  bool known = false;
  uint32_t count = 0;
  float normal[SPPD_MAX_CLIP_PLANES][3];
  float constant[SPPD_MAX_CLIP_PLANES];
};

struct DRAW {
  SPW_DISPLAY* display;
  SPPD_DRIVERTABLE* drv;
  const SPW_MATRIX* view;
  VNSMOKETRAIL* trail;
  int32_t texture;
  const PLANES* planes;
};

// The cubic through four control points in view space.
struct CURVE {
  SPW_VECTOR p[4];
  bool hermite;
  bool straight;
  SPW_VECTOR At(float t) const {
    if (straight) return SPW_VAdd(p[0], SPW_VScale(SPW_VSub(p[2], p[0]), t));
    const float t2 = t * t, t3 = t2 * t;
    float w[4];
    if (hermite) {  // A, tangent A, B, tangent B
      w[0] = 2 * t3 - 3 * t2 + 1;
      w[1] = t3 - 2 * t2 + t;
      w[2] = -2 * t3 + 3 * t2;
      w[3] = t3 - t2;
    } else {  // A, handle A, mirrored handle B, B in p[0], p[1], p[3], p[2]
      const float s = 1 - t;
      w[0] = s * s * s;
      w[1] = 3 * t * s * s;
      w[3] = 3 * t2 * s;
      w[2] = t3;
    }
    SPW_VECTOR out{0, 0, 0};
    for (int i = 0; i < 4; ++i) out = SPW_VAdd(out, SPW_VScale(p[i], w[i]));
    return out;
  }
};

int32_t Clamp(const VNSMOKETRAIL* t, int32_t sides) {
  return std::clamp(sides, t->nMinSides, t->nMaxSides);
}

float LargerWidth(const VNSMOKETRAIL* t) { return std::max(t->fWidth1, t->fWidth2); }

struct FRAME {
  SPW_VECTOR d, s, u;
};

// Under the tube flag the segment's direction is completed with the first of the world's z, x
// and y axes that is not parallel to it; otherwise the ring stands on the view's up.
FRAME MakeFrame(const DRAW& dr, const SPW_VECTOR& from, const SPW_VECTOR& to) {
  FRAME f;
  f.d = Normalised(SPW_VSub(to, from));
  if (dr.trail->dwFlags & VNSMOKETRAIL_F_TUBE) {
    const SPW_VECTOR world[3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    for (const SPW_VECTOR& w : world) {
      SPW_VECTOR axis;
      SPW_MatRotateVector(dr.view, &w, &axis);
      const SPW_VECTOR side = SPW_VSub(axis, SPW_VScale(f.d, SPW_VDot(axis, f.d)));
      if (SPW_VLength(side) > kSameAxis) {
        f.s = Normalised(side);
        break;
      }
    }
  } else {
    const SPW_VECTOR up{0, 1, 0};
    f.s = Normalised(SPW_VCross(f.d, up));
    if (SPW_VLength(f.s) == 0.0f) f.s = {1, 0, 0};
  }
  f.u = SPW_VCross(f.d, f.s);
  return f;
}

PLANES ViewPlanes(SPPD_DRIVERTABLE* drv) {
  PLANES p;
  SPPD_SYSTEMRENDERSTATE rs;
  if (!drv->SPPD_GetSystemRenderState || drv->SPPD_GetSystemRenderState(&rs) != SPPD_OK) return p;
  p.known = true;
  p.count = std::min<uint32_t>(rs.rs.dwNumPlanes, SPPD_MAX_CLIP_PLANES);
  for (uint32_t i = 0; i < p.count; ++i) {
    for (int k = 0; k < 3; ++k) p.normal[i][k] = rs.fPlaneNormals[i][k];
    p.constant[i] = rs.fPlaneConst[i];
  }
  return p;
}

// The planes that may cut a ball: false when it lies wholly outside one of them; the planes it
// lies wholly inside are left out of the mask, so the driver does not clip against them.
bool BallMask(const PLANES& p, const SPW_VECTOR& centre, float radius, uint32_t* mask) {
  if (!p.known) {
    *mask = kClipAll;
    return true;
  }
  uint32_t m = 0;
  for (uint32_t i = 0; i < p.count; ++i) {
    const float d = p.normal[i][0] * centre.x + p.normal[i][1] * centre.y +
                    p.normal[i][2] * centre.z - p.constant[i];
    if (d < -radius) return false;
    if (d < radius) m |= 1u << i;
  }
  *mask = m;
  return true;
}

void Submit(const DRAW& dr, const SPPD_VERTEX* v, uint32_t n, int32_t texture, uint32_t mask) {
  if (dr.drv->SPPD_RenderFVFPolygon) dr.drv->SPPD_RenderFVFPolygon(dr.display, v, n, 1, texture, 0, mask);
}

void Triangle(const DRAW& dr, const SPW_VECTOR& a, const SPW_VECTOR& b, const SPW_VECTOR& c,
              uint32_t colour) {
  // Only the side that faces the camera, which sits at the view's origin.
  const SPW_VECTOR n = SPW_VCross(SPW_VSub(b, a), SPW_VSub(c, a));
  if (SPW_VDot(n, a) >= 0.0f) return;
  const SPPD_VERTEX v[3] = {{0, colour, a.x, a.y, a.z, 0, 0},
                            {0, colour, b.x, b.y, b.z, 0, 0},
                            {0, colour, c.x, c.y, c.z, 0, 0}};
  Submit(dr, v, 3, 0, kClipAll);
}

void HeadCap(const DRAW& dr, const SPW_VECTOR& e, const FRAME& f) {
  const float w = dr.trail->fWidth3;
  const uint32_t colour = dr.trail->adwColours[1];
  const SPW_VECTOR back = SPW_VSub(e, SPW_VScale(f.d, w));
  const SPW_VECTOR far = SPW_VSub(e, SPW_VScale(f.d, 5 * w));
  const SPW_VECTOR s1 = SPW_VAdd(back, SPW_VScale(f.s, 1.5f * w)), s2 = SPW_VSub(back, SPW_VScale(f.s, 1.5f * w));
  const SPW_VECTOR u1 = SPW_VAdd(far, SPW_VScale(f.u, 4 * w)), u2 = SPW_VSub(far, SPW_VScale(f.u, 4 * w));
  const SPW_VECTOR tip = SPW_VAdd(e, SPW_VScale(f.d, 5 * w));
  const SPW_VECTOR ring[4] = {s1, u1, s2, u2};
  for (int i = 0; i < 4; ++i) {
    Triangle(dr, tip, ring[i], ring[(i + 1) % 4], colour);
    Triangle(dr, tip, ring[(i + 1) % 4], ring[i], colour);
  }
}

void TailCap(const DRAW& dr, const SPW_VECTOR& e, const FRAME& f) {
  const float w = dr.trail->fWidth3;
  const uint32_t colour = dr.trail->adwColours[0];
  const SPW_VECTOR e1 = SPW_VAdd(e, SPW_VScale(f.s, w)), e2 = SPW_VSub(e, SPW_VScale(f.s, w));
  const SPW_VECTOR b = e2;
  const SPW_VECTOR b3 = SPW_VSub(b, SPW_VScale(f.d, 3 * w));
  const SPW_VECTOR b4 = SPW_VSub(b, SPW_VScale(f.d, 4 * w));
  const SPW_VECTOR c1 = SPW_VAdd(b4, SPW_VScale(f.u, 2 * w)), c2 = SPW_VSub(b4, SPW_VScale(f.u, 2 * w));
  const SPW_VECTOR u1 = SPW_VAdd(b, SPW_VScale(f.u, 3 * w)), u2 = SPW_VSub(b, SPW_VScale(f.u, 3 * w));
  const SPW_VECTOR tris[7][3] = {{e1, e2, u1}, {e1, u2, e2}, {u1, b3, c1}, {u2, c2, b3},
                                 {b3, c2, c1}, {e2, b3, u1}, {e2, u2, b3}};
  for (const auto& t : tris) {
    Triangle(dr, t[0], t[1], t[2], colour);
    Triangle(dr, t[0], t[2], t[1], colour);
  }
}

// The unit circle's point j of a ring of n sides.
inline void RingAngle(int32_t n, int32_t j, float* sn, float* cs) {
  if (n <= kTableSides) {
    *sn = g_sin[n][j];
    *cs = g_cos[n][j];
    return;
  }
  const float a = kTwoPi * static_cast<float>(j) / static_cast<float>(n);
  *sn = std::sin(a);
  *cs = std::cos(a);
}

// A ring whose colour differs only by the near fade of its alpha: the colour's other channels
// are packed once, and each vertex works out its alpha alone.
void NearFadedRing(const SPW_VECTOR& centre, const FRAME& f, int32_t sides, float width,
                   float alpha, uint32_t rgb, float v, SPPD_VERTEX* out) {
  const float nearDepth = -centre.z - width, twoWidth = 2 * width;
  for (int32_t j = 0; j <= sides; ++j) {
    float sn, cs;
    RingAngle(sides, j % sides, &sn, &cs);
    const SPW_VECTOR p{centre.x + (f.s.x * cs + f.u.x * sn) * width,
                       centre.y + (f.s.y * cs + f.u.y * sn) * width,
                       centre.z + (f.s.z * cs + f.u.z * sn) * width};
    // The near fade held to 255, then to a byte.
    float a = alpha * (-p.z - nearDepth) / twoWidth;
    a = a < 255.0f ? a : 255.0f;
    a = a < 0.0f ? 0.0f : a;
    const uint32_t colour = (width > 0.0f ? static_cast<uint32_t>(a) << 24 : 0u) | rgb;
    out[j] = {0, colour, p.x, p.y, p.z, static_cast<float>(j) / static_cast<float>(sides), v};
  }
}

// One ring's vertices around the centre. Without shading or the near fade every vertex takes
// the first colour, packed once.
void Ring(const DRAW& dr, const SPW_VECTOR& centre, const FRAME& f, int32_t sides, float width,
          const COLOUR& c1, const COLOUR& c2, float v, SPPD_VERTEX* out) {
  const VNSMOKETRAIL* t = dr.trail;
  const bool shaded = t->dwFlags & VNSMOKETRAIL_F_SHADED;
  const bool softNear = t->dwFlags & VNSMOKETRAIL_F_SOFT_NEAR;
  const SPW_VECTOR toCamera = shaded ? Normalised(SPW_VScale(centre, -1.0f)) : SPW_VECTOR{};
  const float centreDepth = -centre.z;
  const uint32_t plain = vnSmokeTrail_Pack(c1);
  if (softNear && !shaded) {
    NearFadedRing(centre, f, sides, width, c1.c[0], plain & 0x00FFFFFFu, v, out);
    return;
  }
  for (int32_t j = 0; j <= sides; ++j) {
    float sn, cs;
    RingAngle(sides, j % sides, &sn, &cs);
    const SPW_VECTOR radial = SPW_VAdd(SPW_VScale(f.s, cs), SPW_VScale(f.u, sn));
    const SPW_VECTOR p = SPW_VAdd(centre, SPW_VScale(radial, width));
    uint32_t colour = plain;
    if (shaded || softNear) {
      COLOUR c = c1;
      if (shaded) {
        const float facing = SPW_VDot(radial, toCamera);
        if (facing <= 0.0f) c = Mix(c1, c2, std::min(1.0f, -facing));
      }
      if (softNear)
        c.c[0] = width > 0.0f ? std::min(255.0f, c.c[0] * (-p.z - (centreDepth - width)) / (2 * width)) : 0.0f;
      colour = vnSmokeTrail_Pack(c);
    }
    out[j] = {0, colour, p.x, p.y, p.z, static_cast<float>(j) / static_cast<float>(sides), v};
  }
}

// The sides for the depths of the points that bound the curve.
int32_t SegmentSides(const DRAW& dr, const CURVE& c) {
  const float w = LargerWidth(dr.trail);
  int32_t sides = VNSMOKETRAIL_MIN_SIDES;
  const int32_t points[] = {0, 2, 1, 3};
  const int32_t n = c.hermite ? 2 : 4;
  for (int32_t i = 0; i < n; ++i) sides = std::max(sides, vnSmokeTrail_SidesFor(-c.p[points[i]].z, w));
  return Clamp(dr.trail, sides);
}

float Subdivisions(const VNSMOKETRAIL* t, const CURVE& c, int32_t sides) {
  float factor;
  if (c.hermite) {
    const SPW_VECTOR ab = SPW_VSub(c.p[2], c.p[0]);
    factor = kHermiteFactor * SPW_VDot(ab, ab);
  } else {
    const SPW_VECTOR l1 = SPW_VSub(c.p[1], c.p[0]), l2 = SPW_VSub(c.p[3], c.p[1]),
                     l3 = SPW_VSub(c.p[2], c.p[3]);
    factor = kBezierFactor * (SPW_VDot(l1, l1) + SPW_VDot(l2, l2) + SPW_VDot(l3, l3));
  }
  if (!(t->dwFlags & VNSMOKETRAIL_F_WHOLE_SEGMENTS)) factor = std::max(factor, 1.0f);
  const float count = std::round(static_cast<float>(sides) * factor);
  // A point at or near infinity makes the length not a number: one straight piece.
  if (std::isnan(count)) return 1.0f;
  return std::clamp(count, 1.0f, static_cast<float>(std::max(t->nMaxSubdivisions, 1)));
}

// The head's profile is widest at t = 0.8, 1.2 times the width.
constexpr float kHeadProfileMost = 1.2f;
float HeadProfile(float w, float t) {
  return t < 0.8f ? w * 1.5f * t : w * (1.0f - 5.0f * (t - 0.6f) * (t - 1.0f));
}

// The clip mask of a segment's bands, false when none of them can show. The curve stays within
// the hull of its four control points, and every ring within its largest width of the curve.
bool SegmentMask(const DRAW& dr, const CURVE& c, float width, float growth, uint32_t* mask) {
  SPW_VECTOR hull[4] = {c.p[0], c.p[1], c.p[3], c.p[2]};
  if (c.hermite) {
    hull[1] = SPW_VAdd(c.p[0], SPW_VScale(c.p[1], 1.0f / 3.0f));
    hull[2] = SPW_VSub(c.p[2], SPW_VScale(c.p[3], 1.0f / 3.0f));
  }
  SPW_VECTOR lo = hull[0], hi = hull[0];
  for (const SPW_VECTOR& h : hull) {
    lo = {std::min(lo.x, h.x), std::min(lo.y, h.y), std::min(lo.z, h.z)};
    hi = {std::max(hi.x, h.x), std::max(hi.y, h.y), std::max(hi.z, h.z)};
  }
  float reach = std::max(std::fabs(width), std::fabs(width + growth));
  if (dr.trail->dwFlags & VNSMOKETRAIL_F_HEAD_PROFILE) reach *= kHeadProfileMost;
  const SPW_VECTOR centre = SPW_VScale(SPW_VAdd(lo, hi), 0.5f);
  return BallMask(*dr.planes, centre, SPW_VLength(SPW_VSub(hi, centre)) + reach, mask);
}

void Segment(const DRAW& dr, const VNSMOKETRAIL_POINT& a, const VNSMOKETRAIL_POINT& b,
             bool first, bool last) {
  VNSMOKETRAIL* t = dr.trail;
  const uint32_t fl = t->dwFlags;
  float t0 = 0.0f, t1 = 1.0f;
  if (!(fl & (VNSMOKETRAIL_F_WHOLE | VNSMOKETRAIL_F_WHOLE_SEGMENTS))) {
    const float u = (t->fAge - b.fBirth) * t->fInvLifetime;
    const float end = (t->dwState & VNSMOKETRAIL_S_RELEASED) ? (t->fReleaseAge - b.fBirth) * t->fInvLifetime : u;
    t1 = std::min(end, 1.0f);
    t0 = std::max(u - t->fLinger * t->fInvLifetime, 0.0f);
  }
  if (!(t1 > t0)) return;
  if (std::fabs(a.vPos.x - b.vPos.x) < kSameAxis && std::fabs(a.vPos.y - b.vPos.y) < kSameAxis &&
      std::fabs(a.vPos.z - b.vPos.z) < kSameAxis)
    return;

  CURVE c{};
  c.hermite = fl & VNSMOKETRAIL_F_HERMITE;
  SPW_MatTransformPoint(dr.view, &a.vPos, &c.p[0]);
  SPW_MatTransformPoint(dr.view, &b.vPos, &c.p[2]);
  if (c.hermite) {
    SPW_MatRotateVector(dr.view, &a.vVector, &c.p[1]);
    const bool headTangent = &b != t->pHead || (fl & VNSMOKETRAIL_F_TUBE);
    if (headTangent)
      SPW_MatRotateVector(dr.view, &b.vVector, &c.p[3]);
  } else {
    SPW_MatTransformPoint(dr.view, &a.vVector, &c.p[1]);
    const SPW_VECTOR mirror = SPW_VAdd(b.vPos, SPW_VSub(b.vPos, b.vVector));
    SPW_MatTransformPoint(dr.view, &mirror, &c.p[3]);
  }
  int32_t sides = SegmentSides(dr, c);
  const float count = Subdivisions(t, c, sides);
  c.straight = count == 1.0f;
  const int32_t steps = static_cast<int32_t>(count);
  const float step = (t1 - t0) / count;

  const FRAME f = MakeFrame(dr, c.p[0], c.p[2]);
  if (fl & VNSMOKETRAIL_F_TUBE) {
    if (first) TailCap(dr, c.p[0], f);
    if (last) HeadCap(dr, c.p[2], f);
  }

  float width = t->fWidth1;
  COLOUR c1 = vnSmokeTrail_Unpack(t->adwColours[0]), c2 = vnSmokeTrail_Unpack(t->adwColours[2]);
  COLOUR dc1{}, dc2{};
  if (fl & VNSMOKETRAIL_F_POINT_FADE) {
    width = t->fWidth1 + (t->fAge - a.fBirth) * t->fInvLifetime * (t->fWidth2 - t->fWidth1);
    c1 = vnSmokeTrail_Unpack(a.dwColour);
  } else if (fl & (VNSMOKETRAIL_F_COLOUR_ENDS | VNSMOKETRAIL_F_SHADED)) {
    for (int i = 0; i < 4; ++i) {
      dc1.c[i] = t->colour1Diff.c[i] / count;
      dc2.c[i] = t->colour2Diff.c[i] / count;
    }
  }
  const float dw = (!(fl & VNSMOKETRAIL_F_POINT_FADE) && (fl & VNSMOKETRAIL_F_WIDTH2))
                       ? (t->fWidth2 - t->fWidth1) / count
                       : 0.0f;

  uint32_t mask;
  if (!SegmentMask(dr, c, width, dw * count, &mask)) return;

  SPPD_VERTEX rings[2][VNSMOKETRAIL_MAX_SIDES + 1];
  int32_t ringSides[2] = {sides, sides};
  for (int32_t i = 0; i <= steps; ++i) {
    const float at = t0 + step * static_cast<float>(i);
    const SPW_VECTOR centre = c.At(at);
    float w = width + dw * static_cast<float>(i);
    if (fl & VNSMOKETRAIL_F_HEAD_PROFILE) w = HeadProfile(w, at);
    COLOUR k1 = c1, k2 = c2;
    for (int ch = 0; ch < 4; ++ch) {
      k1.c[ch] += dc1.c[ch] * static_cast<float>(i);
      k2.c[ch] += dc2.c[ch] * static_cast<float>(i);
    }
    if (fl & VNSMOKETRAIL_F_RING_SIDES) sides = Clamp(t, vnSmokeTrail_SidesFor(-centre.z, w));
    ringSides[i & 1] = sides;
    Ring(dr, centre, f, sides, w, k1, k2, at, rings[i & 1]);
    if (i == 0) continue;
    const SPPD_VERTEX* prev = rings[(i - 1) & 1];
    const SPPD_VERTEX* cur = rings[i & 1];
    // Neighbouring rings of different side counts meet at the smaller count's vertices.
    const int32_t n = std::min(ringSides[0], ringSides[1]);
    const int32_t ps = ringSides[(i - 1) & 1], cs = ringSides[i & 1];
    if (ps == cs) {  // the common case: vertex for vertex, without the index arithmetic
      for (int32_t j = 0; j < n; ++j) {
        const SPPD_VERTEX quad[kQuad] = {prev[j], prev[j + 1], cur[j + 1], cur[j]};
        Submit(dr, quad, kQuad, dr.texture, mask);
      }
      continue;
    }
    for (int32_t j = 0; j < n; ++j) {
      const SPPD_VERTEX quad[kQuad] = {prev[j * ps / n], prev[(j + 1) * ps / n],
                                       cur[(j + 1) * cs / n], cur[j * cs / n]};
      Submit(dr, quad, kQuad, dr.texture, mask);
    }
  }
}

}  // namespace

void vnSmokeTrail_FillRingTables() {
  if (g_filled) return;
  for (int32_t n = VNSMOKETRAIL_MIN_SIDES; n <= kTableSides; ++n)
    for (int32_t j = 0; j < n; ++j) {
      const float a = kTwoPi * static_cast<float>(j) / static_cast<float>(n);
      g_sin[n][j] = std::sin(a);
      g_cos[n][j] = std::cos(a);
    }
  g_filled = true;
}

int32_t vnSmokeTrail_SidesFor(float depth, float width) {
  if (width == 0.0f) return VNSMOKETRAIL_MIN_SIDES;
  const float e = std::fabs(depth * kDepthError / width);
  if (e > kFarError) return VNSMOKETRAIL_MIN_SIDES;
  if (1.0f - std::cos(SPW_PI / 3.0f) <= e) return 3;
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kThresholds)); ++i)
    if (kThresholds[i] <= e) return 4 + i;
  for (int32_t n = 13; n < VNSMOKETRAIL_MAX_SIDES; ++n)
    if (1.0f - std::cos(SPW_PI / static_cast<float>(n)) <= e) return n;
  return VNSMOKETRAIL_MAX_SIDES;
}

void vnSmokeTrail_Draw(VNSMOKETRAIL* t, SPW_DISPLAYNODE* view) {
  SPW_DISPLAY* display = view ? view->pDisplay : nullptr;
  SPPD_DRIVERTABLE* drv = display ? SPW_GetDisplayDriver(display) : nullptr;
  if (!drv) return;
  while (t->fTextureTimer > VNSMOKETRAIL_TEXTURE_SECONDS) {
    t->fTextureTimer -= VNSMOKETRAIL_TEXTURE_SECONDS;
    t->nTextureFrame = (t->nTextureFrame + 1) % VNSMOKETRAIL_TEXTURES;
  }
  const PLANES planes = ViewPlanes(drv);
  const DRAW dr{display, drv, SPW_MatStackTop(&SPW_ViewStack), t, t->anTextures[t->nTextureFrame],
                &planes};
  const VNSMOKETRAIL_POINT* prev = nullptr;
  const VNSMOKETRAIL_POINT* firstPoint = SGE_ListFirstRecord<VNSMOKETRAIL_POINT>(&t->points);
  for (const VNSMOKETRAIL_POINT* p : SGE_ListRecords<VNSMOKETRAIL_POINT>(&t->points)) {
    if (prev) Segment(dr, *prev, *p, prev == firstPoint, p == t->pHead);
    prev = p;
  }
  if (t->dwFlags & VNSMOKETRAIL_F_ONE_DRAW) vnSmokeTrail_End(t);
}
