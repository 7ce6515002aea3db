// Clipping against the user clip planes. Vertices that are not cut are referenced, never
// copied; cut ones go to a static store, so clipping allocates nothing.
#include "driver/batch/clip.h"

#include <bit>
#include <cstring>

#include "driver/batch/primitive.h"
#include "driver/device/renderstate.h"
#include "engine/math/polyclip.h"
#include "platform/trace.h"

namespace {

constexpr uint32_t kColourOffset = 4;
constexpr uint32_t kPositionOffset = 8;
constexpr uint32_t kMaxStride = SPPD_ClipVertexStride(SPPD_CLIP_MAX_PAIRS);
constexpr uint32_t kSide = 4;  // corners measured side by side

// A vertex of the working lists: the record (an input vertex or a cut one in the store) and its
// colour kept in floats, so that a vertex cut again is not rounded twice.
struct ClipVertex {
  const uint8_t* ref;
  float colour[4];
};

ClipVertex g_lists[2][SPPD_CLIP_MAX_VERTICES];
const uint8_t* g_result[SPPD_CLIP_MAX_VERTICES];
alignas(8) uint8_t g_store[SPPD_CLIP_MAX_NEW_VERTICES * kMaxStride];
int g_storeUsed;
float g_line[6];

float Distance(const SPPD_CLIPPLANES& p, uint32_t i, const float* x) {
  return SPPD_ClipDistance(p, i, x[0], x[1], x[2]);
}

void ReadFloats(const uint8_t* v, uint32_t offset, float* out, int n) {
  std::memcpy(out, v + offset, sizeof(float) * static_cast<size_t>(n));
}

void SplitColour(uint32_t c, float out[4]) {
  for (int k = 0; k < 4; ++k) out[k] = static_cast<float>((c >> (8 * k)) & 0xFF);
}

uint32_t JoinColour(const float in[4]) {
  uint32_t c = 0;
  for (int k = 0; k < 4; ++k) {
    float f = in[k] < 0.0f ? 0.0f : (in[k] > 255.0f ? 255.0f : in[k]);
    c |= static_cast<uint32_t>(f + 0.5f) << (8 * k);
  }
  return c;
}

// The cut vertex at t along prev->cur in the store: position and pairs mixed, colour mixed or
// taken from prev. False when the store is full.
bool Cut(const ClipVertex& prev, const ClipVertex& cur, float t, int pairs, uint32_t flags,
         ClipVertex& out) {
  if (g_storeUsed >= SPPD_CLIP_MAX_NEW_VERTICES) return false;
  uint8_t* v = g_store + static_cast<size_t>(g_storeUsed++) * kMaxStride;
  std::memcpy(v, prev.ref, 4);
  // x, y, z and the pairs that follow them, a float at a time: copies of a length known only
  // here, read back whole, would stall on every cut.
  const int n = 3 + 2 * pairs;
  for (int k = 0; k < n; ++k) {
    const uint32_t at = kPositionOffset + 4 * static_cast<uint32_t>(k);
    float a, b;
    std::memcpy(&a, prev.ref + at, 4);
    std::memcpy(&b, cur.ref + at, 4);
    a += (b - a) * t;
    std::memcpy(v + at, &a, 4);
  }
  for (int k = 0; k < 4; ++k)
    out.colour[k] = (flags & SPPD_CLIP_COLOURS)
                        ? prev.colour[k] + (cur.colour[k] - prev.colour[k]) * t
                        : prev.colour[k];
  uint32_t c = JoinColour(out.colour);
  std::memcpy(v + kColourOffset, &c, 4);
  out.ref = v;
  return true;
}

// A vertex of the small clipper's lists: the view vertex as it will be read out, and its colour
// in floats as the working lists keep it.
struct SmallVertex {
  SPPD_VIEWVERTEX v;
  float colour[4];
};

SmallVertex g_small[2][SPPD_CLIP_MAX_VERTICES];

}  // namespace

SPPD_CLIPPLANES SPPD_ClipPlanesOfState() {
  const SPPD_SYSTEMRENDERSTATE* s = SPPD_CurrentRenderState();
  return {s->rs.dwNumPlanes, s->fPlaneNormals, s->fPlaneConst};
}

const uint8_t* const* SPPD_ClipPolygonRefs(const SPPD_CLIPPLANES& planes,
                                           const uint8_t* const* refs, int pairs,
                                           uint32_t* count, uint32_t mask, uint32_t flags) {
  if (!count) return nullptr;
  if (!refs || pairs < 0 || pairs > SPPD_CLIP_MAX_PAIRS || *count > SPPD_CLIP_MAX_VERTICES) {
    PLAT_Trace("GFXDRV: SPPD_ClipPolygon: bad polygon (%u vertices, %d pairs)\n", *count, pairs);
    *count = 0;
    return nullptr;
  }
  g_storeUsed = 0;
  // Only the planes that some vertex lies outside of can cut: the rest would pass every vertex,
  // and every cut vertex, which lies between them. Every vertex is measured against every
  // plane, without branches: which vertex lies outside which plane is as good as random.
  uint32_t cutting = 0;
  const uint32_t masked = mask & SPPD_ClipPlaneBits(planes);
  for (uint32_t i = 0; i < *count; ++i) {
    uint32_t c;
    std::memcpy(&c, refs[i] + kColourOffset, 4);
    g_lists[0][i].ref = refs[i];
    SplitColour(c, g_lists[0][i].colour);
    float pos[3];
    ReadFloats(refs[i], kPositionOffset, pos, 3);
    for (uint32_t rest = masked; rest != 0; rest &= rest - 1) {
      const auto plane = static_cast<uint32_t>(std::countr_zero(rest));
      cutting |= static_cast<uint32_t>(!(Distance(planes, plane, pos) >= 0.0f)) << plane;
    }
  }
  const ClipVertex* out = SPW_ClipPolygon(
      g_lists[0], g_lists[1], SPPD_CLIP_MAX_VERTICES, count, cutting,
      [&](int plane, const ClipVertex& v) {
        float pos[3];
        ReadFloats(v.ref, kPositionOffset, pos, 3);
        return Distance(planes, static_cast<uint32_t>(plane), pos);
      },
      [&](const ClipVertex& prev, const ClipVertex& cur, float t, ClipVertex& cut) {
        return Cut(prev, cur, t, pairs, flags, cut);
      });
  if (!out) {
    PLAT_Trace("GFXDRV: SPPD_ClipPolygon: more than %d vertices or %d cuts\n",
               SPPD_CLIP_MAX_VERTICES, SPPD_CLIP_MAX_NEW_VERTICES);
    return nullptr;
  }
  for (uint32_t i = 0; i < *count; ++i) g_result[i] = out[i].ref;
  return g_result;
}

uint32_t SPPD_ClipOutsidePlanes(const SPPD_CLIPPLANES& planes, const void* vertices, int pairs,
                                uint32_t count, uint32_t mask) {
  if (!vertices || pairs < 0 || pairs > SPPD_CLIP_MAX_PAIRS) return mask;
  // The masked planes' terms side by side, read once.
  float nx[SPPD_MAX_CLIP_PLANES], ny[SPPD_MAX_CLIP_PLANES], nz[SPPD_MAX_CLIP_PLANES];
  float nc[SPPD_MAX_CLIP_PLANES];
  uint32_t bit[SPPD_MAX_CLIP_PLANES];
  uint32_t used = 0;
  for (uint32_t rest = mask & SPPD_ClipPlaneBits(planes); rest != 0; rest &= rest - 1, ++used) {
    const auto i = static_cast<uint32_t>(std::countr_zero(rest));
    nx[used] = planes.normals[i][0], ny[used] = planes.normals[i][1];
    nz[used] = planes.normals[i][2], nc[used] = planes.consts[i];
    bit[used] = 1u << i;
  }
  const auto* base = static_cast<const uint8_t*>(vertices) + kPositionOffset;
  const uint32_t stride = SPPD_ClipVertexStride(pairs);
  // Without early exits: whether a polygon near the view's edge crosses is as good as random.
  // A distance that is not a number counts as outside, as the clipper has it.
  uint32_t outside = 0;
  if (count >= 1 && count <= kSide) {
    // A triangle or quad: its corners side by side (a triangle's last one twice), each plane
    // measured against all four at once.
    float xs[kSide], ys[kSide], zs[kSide];
    for (uint32_t k = 0; k < kSide; ++k) {
      const uint8_t* at = base + (k < count ? k : count - 1) * stride;
      std::memcpy(&xs[k], at, 4);
      std::memcpy(&ys[k], at + 4, 4);
      std::memcpy(&zs[k], at + 8, 4);
    }
    for (uint32_t i = 0; i < used; ++i) {
      uint32_t out = 0;
      for (uint32_t k = 0; k < kSide; ++k)
        out |=
            static_cast<uint32_t>(!(nx[i] * xs[k] + ny[i] * ys[k] + nz[i] * zs[k] - nc[i] >= 0.0f));
      outside |= bit[i] & (0u - out);
    }
    return outside;
  }
  for (uint32_t k = 0; k < count; ++k) {
    float x, y, z;
    std::memcpy(&x, base + k * stride, 4);
    std::memcpy(&y, base + k * stride + 4, 4);
    std::memcpy(&z, base + k * stride + 8, 4);
    for (uint32_t i = 0; i < used; ++i)
      outside |= bit[i] &
                 (0u - static_cast<uint32_t>(!(nx[i] * x + ny[i] * y + nz[i] * z - nc[i] >= 0.0f)));
  }
  return outside;
}

bool SPPD_ClipAllInside(const SPPD_CLIPPLANES& planes, const void* vertices, int pairs,
                        uint32_t count, uint32_t mask) {
  if (!vertices || pairs < 0 || pairs > SPPD_CLIP_MAX_PAIRS) return false;
  return SPPD_ClipOutsidePlanes(planes, vertices, pairs, count, mask) == 0;
}

const uint8_t* const* SPPD_ClipPolygon(const SPPD_CLIPPLANES& planes, const void* vertices,
                                       int pairs, uint32_t* count, uint32_t mask,
                                       uint32_t flags) {
  if (!count) return nullptr;
  if (!vertices || pairs < 0 || pairs > SPPD_CLIP_MAX_PAIRS || *count > SPPD_CLIP_MAX_VERTICES) {
    PLAT_Trace("GFXDRV: SPPD_ClipPolygon: bad polygon (%u vertices, %d pairs)\n", *count, pairs);
    *count = 0;
    return nullptr;
  }
  static const uint8_t* refs[SPPD_CLIP_MAX_VERTICES];
  const auto* base = static_cast<const uint8_t*>(vertices);
  for (uint32_t i = 0; i < *count; ++i) refs[i] = base + i * SPPD_ClipVertexStride(pairs);
  return SPPD_ClipPolygonRefs(planes, refs, pairs, count, mask, flags);
}

uint32_t SPPD_ClipSmallPolygon(const SPPD_CLIPPLANES& planes, const SPPD_VERTEX* vertices,
                               uint32_t count, uint32_t mask, SPPD_VIEWVERTEX* out) {
  if (!vertices || !out || count > SPPD_CLIP_SMALL_VERTICES) return 0;
  const uint32_t masked = mask & SPPD_ClipPlaneBits(planes);
  uint32_t cutting = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const SPPD_VERTEX& in = vertices[i];
    g_small[0][i].v = {in.dwColour, in.x, in.y, in.z, in.u, in.v};
    SplitColour(in.dwColour, g_small[0][i].colour);
    for (uint32_t rest = masked; rest != 0; rest &= rest - 1) {
      const auto plane = static_cast<uint32_t>(std::countr_zero(rest));
      cutting |=
          static_cast<uint32_t>(!(SPPD_ClipDistance(planes, plane, in.x, in.y, in.z) >= 0.0f))
          << plane;
    }
  }
  // The cuts the store would hold, counted against its size as SPPD_ClipPolygonRefs counts them.
  int cuts = 0;
  uint32_t n = count;
  const SmallVertex* result = SPW_ClipPolygon(
      g_small[0], g_small[1], SPPD_CLIP_MAX_VERTICES, &n, cutting,
      [&](int plane, const SmallVertex& p) {
        return SPPD_ClipDistance(planes, static_cast<uint32_t>(plane), p.v.x, p.v.y, p.v.z);
      },
      [&](const SmallVertex& prev, const SmallVertex& cur, float t, SmallVertex& cut) {
        if (cuts >= SPPD_CLIP_MAX_NEW_VERTICES) return false;
        ++cuts;
        const SPPD_VIEWVERTEX& a = prev.v;
        const SPPD_VIEWVERTEX& b = cur.v;
        cut.v.x = a.x + (b.x - a.x) * t;
        cut.v.y = a.y + (b.y - a.y) * t;
        cut.v.z = a.z + (b.z - a.z) * t;
        cut.v.u = a.u + (b.u - a.u) * t;
        cut.v.v = a.v + (b.v - a.v) * t;
        for (int k = 0; k < 4; ++k)
          cut.colour[k] = prev.colour[k] + (cur.colour[k] - prev.colour[k]) * t;
        cut.v.dwColour = JoinColour(cut.colour);
        return true;
      });
  if (!result) {
    PLAT_Trace("GFXDRV: SPPD_ClipPolygon: more than %d vertices or %d cuts\n",
               SPPD_CLIP_MAX_VERTICES, SPPD_CLIP_MAX_NEW_VERTICES);
    return 0;
  }
  for (uint32_t i = 0; i < n; ++i) out[i] = result[i].v;
  return n;
}

const float* SPPD_ClipLine(const SPPD_CLIPPLANES& planes, const float a[3], const float b[3],
                           uint32_t mask, uint32_t flags, uint32_t colourA, uint32_t colourB,
                           uint32_t outColours[2]) {
  if (!a || !b) return nullptr;
  float* p0 = g_line;
  float* p1 = g_line + 3;
  std::memcpy(p0, a, sizeof(float) * 3);
  std::memcpy(p1, b, sizeof(float) * 3);
  float c0[4], c1[4];
  SplitColour(colourA, c0);
  SplitColour(colourB, c1);
  const uint32_t n = SPPD_ClipPlaneCount(planes);
  for (uint32_t i = 0; i < n; ++i) {
    if (!(mask & (1u << i))) continue;
    float d0 = Distance(planes, i, p0), d1 = Distance(planes, i, p1);
    if (d0 < 0.0f && d1 < 0.0f) return nullptr;
    if (d0 >= 0.0f && d1 >= 0.0f) continue;
    float t = d0 / (d0 - d1);
    // Move the outside end onto the plane; the inside end stays.
    float* moved = d0 < 0.0f ? p0 : p1;
    float* colour = d0 < 0.0f ? c0 : c1;
    float q[3], qc[4];
    for (int k = 0; k < 3; ++k) q[k] = p0[k] + (p1[k] - p0[k]) * t;
    for (int k = 0; k < 4; ++k) qc[k] = c0[k] + (c1[k] - c0[k]) * t;
    std::memcpy(moved, q, sizeof q);
    if (flags & SPPD_CLIP_COLOURS) std::memcpy(colour, qc, sizeof qc);
  }
  if ((flags & SPPD_CLIP_COLOURS) && outColours) {
    outColours[0] = JoinColour(c0);
    outColours[1] = JoinColour(c1);
  }
  return g_line;
}
