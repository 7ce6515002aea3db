// The user-plane clipper: plane selection, cuts with interpolated coordinates and colours,
// lines, and the bounds of its working buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "driver/batch/clip.h"
#include "driver/batch/primitive.h"

namespace {

// A polygon vertex with one pair of texture coordinates, as the clipper reads it.
struct Vtx {
  uint32_t first;
  uint32_t colour;
  float x, y, z, u, v;
};
// The clipper steps through vertices by SPPD_ClipVertexStride bytes, so this layout must match the
// stride for one texture pair exactly; otherwise Read and the pointer comparisons below would land
// inside a vertex.
static_assert(sizeof(Vtx) == SPPD_ClipVertexStride(1));

// The clipper hands back byte pointers to either input vertices or ones it built, so the bytes are
// copied out rather than read through a cast.
Vtx Read(const uint8_t* p) {
  Vtx v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Plane 0: x >= 0. Plane 1: y >= 0. Plane 2: z >= 5 (normal +z, constant 5).
const float kNormals[SPPD_MAX_CLIP_PLANES][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
// Each plane keeps a point where normal · point − constant >= 0, so plane 2 keeps z − 5 >= 0; rows
// past the third are zero-filled.
const float kConsts[SPPD_MAX_CLIP_PLANES] = {0, 0, 5};
// The count limits which planes exist: with a count of 0 no mask bit selects anything.
SPPD_CLIPPLANES Planes(uint32_t count = 3) { return {count, kNormals, kConsts}; }

// A triangle with vertex 0 behind plane 0 (x = -1) and the others in front (x = 1).
std::vector<Vtx> OneBehind() {
  // Vertex 0 is black and the others white, so a cut's colour shows whether it was interpolated or
  // copied from one end.
  return {{7, 0xFF000000, -1, 0, 10, 0, 0},
          {7, 0xFFFFFFFF, 1, 0, 10, 1, 0},
          {7, 0xFFFFFFFF, 1, 1, 10, 1, 1}};
}

TEST(ClipPolygon, NoPlaneSelectedReturnsThePolygonUnchanged) {
  struct Case {
    uint32_t planeCount;
    uint32_t mask;
  } cases[] = {{3, 0}, {0, 0xFFFFFFFF}, {3, 0x8}};  // bit 3 lies beyond the plane count
  std::vector<Vtx> tri = OneBehind();
  for (const Case& c : cases) {
    uint32_t n = 3;
    // With nothing to cut, the returned list points at the caller's own vertices rather than
    // copies.
    const uint8_t* const* out = SPPD_ClipPolygon(Planes(c.planeCount), tri.data(), 1, &n, c.mask, 0);
    ASSERT_EQ(n, 3u) << c.planeCount << " " << c.mask;
    for (uint32_t i = 0; i < 3; ++i)
      EXPECT_EQ(out[i], reinterpret_cast<const uint8_t*>(&tri[i])) << "vertices are referenced";
  }
}

TEST(ClipPolygon, WhollyBehindOnePlaneGivesNothing) {
  std::vector<Vtx> tri = {{0, 0, 1, 1, 1, 0, 0}, {0, 0, 2, 1, 1, 0, 0}, {0, 0, 1, 2, 1, 0, 0}};
  uint32_t n = 3;
  // All three vertices sit at z = 1, so z − 5 = −4 fails plane 2 everywhere.
  SPPD_ClipPolygon(Planes(), tri.data(), 1, &n, 0x4, 0);  // z >= 5, all at z = 1
  EXPECT_EQ(n, 0u);
}

TEST(ClipPolygon, OneVertexBehindGivesAQuadWithCutsOnThePlane) {
  // Runs once copying colours and once interpolating them, with the same geometry expected both
  // times.
  for (uint32_t flags : {0u, SPPD_CLIP_COLOURS}) {
    std::vector<Vtx> tri = OneBehind();
    uint32_t n = 3;
    const uint8_t* const* out = SPPD_ClipPolygon(Planes(), tri.data(), 1, &n, 0x1, flags);
    ASSERT_EQ(n, 4u);
    // Edges run from the last vertex: cut(2->0), cut(0->1), then vertices 1 and 2.
    Vtx b = Read(out[0]), a = Read(out[1]);
    EXPECT_EQ(out[2], reinterpret_cast<const uint8_t*>(&tri[1]));
    EXPECT_EQ(out[3], reinterpret_cast<const uint8_t*>(&tri[2]));
    EXPECT_FLOAT_EQ(a.x, 0.0f);
    EXPECT_FLOAT_EQ(a.u, 0.5f);  // halfway from u 0 to u 1
    EXPECT_FLOAT_EQ(a.v, 0.0f);
    EXPECT_FLOAT_EQ(b.x, 0.0f);
    EXPECT_FLOAT_EQ(b.y, 0.5f);
    EXPECT_FLOAT_EQ(b.u, 0.5f);
    EXPECT_FLOAT_EQ(b.v, 0.5f);
    if (flags & SPPD_CLIP_COLOURS) {
      // 0xFF × 0.5 = 127.5 per colour channel gives 0x80, and alpha stays 0xFF because both ends
      // are opaque.
      EXPECT_EQ(a.colour, 0xFF808080u) << std::hex << a.colour;  // 127.5 rounds up
      EXPECT_EQ(b.colour, 0xFF808080u) << std::hex << b.colour;
    } else {
      EXPECT_EQ(a.colour, 0xFF000000u) << "edge 0->1 starts at vertex 0";
      EXPECT_EQ(b.colour, 0xFFFFFFFFu) << "edge 2->0 starts at vertex 2";
    }
  }
}

TEST(ClipPolygon, SuccessivePlanesWorkOnTheListJustMade) {
  // A square from -1 to 1 cut by x >= 0 and y >= 0 leaves the quarter square.
  std::vector<Vtx> sq = {{0, 0, -1, -1, 10, 0, 0}, {0, 0, 1, -1, 10, 1, 0},
                         {0, 0, 1, 1, 10, 1, 1}, {0, 0, -1, 1, 10, 0, 1}};
  uint32_t n = 4;
  // After x >= 0 the square spans x 0..1; y >= 0 then leaves the unit quarter square, still four
  // vertices.
  const uint8_t* const* out = SPPD_ClipPolygon(Planes(), sq.data(), 1, &n, 0x3, 0);
  ASSERT_EQ(n, 4u);
  for (uint32_t i = 0; i < n; ++i) {
    Vtx v = Read(out[i]);
    EXPECT_GE(v.x, 0.0f);
    EXPECT_GE(v.y, 0.0f);
    // u and v were set linearly in x and y, so every cut vertex must still satisfy u = (x + 1) / 2
    // and v = (y + 1) / 2.
    EXPECT_FLOAT_EQ(v.u, (v.x + 1) / 2);
    EXPECT_FLOAT_EQ(v.v, (v.y + 1) / 2);
  }
}

TEST(ClipPolygon, PlaneCountAbove32ReadsOnly32Planes) {
  // Arrays of exactly 32 planes: a count of 40 must not read past them (ASan run).
  std::vector<float> normals(SPPD_MAX_CLIP_PLANES * 3, 0.0f), consts(SPPD_MAX_CLIP_PLANES, -1.0f);
  // Zero normals with constant −1 make every plane evaluate to 1 for any point, so all vertices
  // pass and only the read bound is tested.
  SPPD_CLIPPLANES planes{40, reinterpret_cast<const float(*)[3]>(normals.data()), consts.data()};
  std::vector<Vtx> tri = OneBehind();
  uint32_t n = 3;
  SPPD_ClipPolygon(planes, tri.data(), 1, &n, 0xFFFFFFFF, 0);
  EXPECT_EQ(n, 3u);  // 0 . x - (-1) >= 0 everywhere
}

TEST(ClipPolygon, InputBeyondTheBuffersIsRefused) {
  std::vector<Vtx> many(SPPD_CLIP_MAX_VERTICES + 1, Vtx{0, 0, 1, 1, 10, 0, 0});
  uint32_t n = static_cast<uint32_t>(many.size());
  // Too many vertices gives a null list and zeroes the count, so a caller that ignores the null
  // still draws nothing.
  EXPECT_EQ(SPPD_ClipPolygon(Planes(), many.data(), 1, &n, 1, 0), nullptr);
  EXPECT_EQ(n, 0u);
  // The buffer holds three vertices at the wider stride for one texture pair more than the clipper
  // allows.
  std::vector<uint8_t> wide(3 * SPPD_ClipVertexStride(SPPD_CLIP_MAX_PAIRS + 1));
  n = 3;
  EXPECT_EQ(SPPD_ClipPolygon(Planes(), wide.data(), SPPD_CLIP_MAX_PAIRS + 1, &n, 1, 0), nullptr);
  EXPECT_EQ(n, 0u);
}

TEST(ClipPolygon, ASawtoothThatWouldOverflowTheListIsRefused) {
  // 256 vertices alternating across the plane: each pass nearly doubles the crossings.
  std::vector<Vtx> saw(SPPD_CLIP_MAX_VERTICES);
  for (size_t i = 0; i < saw.size(); ++i)
    saw[i] = {0, 0, (i % 2) ? 1.0f : -0.5f, static_cast<float>(i), 10, 0, 0};
  uint32_t n = static_cast<uint32_t>(saw.size());
  SPPD_ClipPolygon(Planes(), saw.data(), 1, &n, 0x1, 0);
  EXPECT_LE(n, static_cast<uint32_t>(SPPD_CLIP_MAX_VERTICES));
}

// Only planes some vertex lies outside of are named, and clipping against those alone gives,
// vertex for vertex, what clipping against the whole mask gives.
TEST(ClipPolygon, ThePlanesAPolygonReachesPastAloneCutItAsTheWholeMaskDoes) {
  const float nan = std::nanf("");
  const struct {
    const char* what;
    std::vector<Vtx> poly;
    uint32_t mask, outside;
  } cases[] = {
      {"inside every plane",
       {{0, 0, 1, 1, 6, 0, 0}, {0, 0, 2, 1, 6, 1, 0}, {0, 0, 2, 2, 6, 1, 1}},
       0x7,
       0},
      {"one vertex past x", OneBehind(), 0x7, 0x1},
      {"past x, y and z",
       {{0, 0xFF102030, -1, 2, 10, 0, 0},
        {0, 0xFF405060, 2, -1, 10, 1, 0},
        {0, 0xFF708090, 2, 2, 1, 1, 1},
        {0, 0xFFA0B0C0, 1, 3, 7, 0, 1}},
       0x7,
       0x7},
      {"past x and z, only y asked",
       {{0, 0, -1, 1, 1, 0, 0}, {0, 0, 2, 1, 10, 1, 0}, {0, 0, 2, 2, 10, 1, 1}},
       0x2,
       0},
      {"not a number counts as past every plane",
       {{0, 0, nan, 1, 6, 0, 0}, {0, 0, 2, 1, 6, 1, 0}, {0, 0, 2, 2, 6, 1, 1}},
       0x7,
       0x7},
      {"a bit beyond the planes", OneBehind(), 0x9, 0x1},
  };
  for (const auto& c : cases) {
    // Expected planes are those within both the mask and the plane count where some vertex fails;
    // a NaN coordinate fails every comparison.
    EXPECT_EQ(SPPD_ClipOutsidePlanes(Planes(), c.poly.data(), 1,
                                     static_cast<uint32_t>(c.poly.size()), c.mask),
              c.outside)
        << c.what;
    // All-inside must agree exactly with an empty outside mask.
    EXPECT_EQ(SPPD_ClipAllInside(Planes(), c.poly.data(), 1, static_cast<uint32_t>(c.poly.size()),
                                 c.mask),
              c.outside == 0)
        << c.what;
    uint32_t n = static_cast<uint32_t>(c.poly.size());
    const uint8_t* const* whole =
        SPPD_ClipPolygon(Planes(), c.poly.data(), 1, &n, c.mask, SPPD_CLIP_COLOURS);
    std::vector<Vtx> want;
    // Copied by value, so the comparison does not depend on the first call's output surviving the
    // second call; a null result leaves want empty.
    for (uint32_t i = 0; whole && i < n; ++i) want.push_back(Read(whole[i]));
    n = static_cast<uint32_t>(c.poly.size());
    const uint8_t* const* part =
        SPPD_ClipPolygon(Planes(), c.poly.data(), 1, &n, c.outside, SPPD_CLIP_COLOURS);
    ASSERT_EQ(n, want.size()) << c.what;
    for (uint32_t i = 0; i < n; ++i)
      EXPECT_EQ(std::memcmp(&want[i], part[i], sizeof(Vtx)), 0) << c.what << " vertex " << i;
  }
  // With no vertices, every bit of the mask is reported.
  EXPECT_EQ(SPPD_ClipOutsidePlanes(Planes(), nullptr, 1, 3, 0x5), 0x5u)
      << "no vertices: every plane";
}

// Triangles and quads clipped straight into view vertices come out as the clipper's
// references read back would: the same vertices in the same order, to the bit.
TEST(ClipPolygon, ASmallPolygonClippedStraightIntoPlaceMatchesTheClipper) {
  const float nan = std::nanf("");
  const struct {
    const char* what;
    std::vector<Vtx> poly;
    uint32_t mask;
  } cases[] = {
      {"inside",
       {{0, 0x11223344, 1, 1, 6, 0, 0},
        {0, 0x55667788, 2, 1, 6, 1, 0},
        {0, 0x99AABBCC, 2, 2, 6, 1, 1}},
       0x7},
      {"one vertex past x", OneBehind(), 0x7},
      {"a quad past x, y and z",
       {{0, 0xFF102030, -1, 2, 10, 0, 0},
        {0, 0x80405060, 2, -1, 10, 1, 0},
        {0, 0x40708090, 2, 2, 1, 1, 1},
        {0, 0x00A0B0C0, 1, 3, 7, 0, 1}},
       0x7},
      {"a quad past y only",
       {{0, 1, 0, 1, 6, 0, 0},
        {0, 2, 1, 1, 6, 1, 0},
        {0, 3, 1, -1, 6, 1, 1},
        {0, 4, 0, -1, 6, 0, 1}},
       0x2},
      {"wholly past z", {{0, 0, 1, 1, 1, 0, 0}, {0, 0, 2, 1, 1, 0, 0}, {0, 0, 1, 2, 1, 0, 0}}, 0x4},
      {"not a number",
       {{0, 0, nan, 1, 6, 0, 0}, {0, 0, 2, 1, 6, 1, 0}, {0, 0, 2, 2, 6, 1, 1}},
       0x7},
  };
  for (const auto& c : cases) {
    uint32_t n = static_cast<uint32_t>(c.poly.size());
    const uint8_t* const* refs =
        SPPD_ClipPolygon(Planes(), c.poly.data(), 1, &n, c.mask, SPPD_CLIP_COLOURS);
    std::vector<SPPD_VIEWVERTEX> want;
    // Results with fewer than three vertices are expected to produce no view vertices at all.
    for (uint32_t i = 0; refs && n >= 3 && i < n; ++i) {
      const Vtx v = Read(refs[i]);
      // A view vertex keeps colour, position and one texture pair, dropping the leading field of
      // Vtx.
      want.push_back({v.colour, v.x, v.y, v.z, v.u, v.v});
    }
    // Sized to the clipper's maximum so any output fits.
    std::vector<SPPD_VIEWVERTEX> got(SPPD_CLIP_MAX_VERTICES);
    const uint32_t m =
        SPPD_ClipSmallPolygon(Planes(), reinterpret_cast<const SPPD_VERTEX*>(c.poly.data()),
                              static_cast<uint32_t>(c.poly.size()), c.mask, got.data());
    ASSERT_EQ(m, want.size()) << c.what;
    for (uint32_t i = 0; i < m; ++i)
      EXPECT_EQ(std::memcmp(&want[i], &got[i], sizeof(SPPD_VIEWVERTEX)), 0)
          << c.what << " vertex " << i;
  }
}

TEST(ClipLine, CrossingLineIsShortenedToThePlane) {
  const float a[3] = {-1, 0, 10}, b[3] = {3, 0, 10};
  uint32_t colours[2] = {};
  // The returned pointer holds the start point at p[0..2] and the end at p[3..5].
  const float* p = SPPD_ClipLine(Planes(), a, b, 0x1, SPPD_CLIP_COLOURS, 0xFF000000, 0xFFFFFFFF,
                                 colours);
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p[0], 0.0f);
  EXPECT_FLOAT_EQ(p[3], 3.0f);
  // The segment runs from x −1 to 3, so x = 0 is a quarter of the way: 0xFF × 0.25 = 63.75 gives
  // 0x40.
  EXPECT_EQ(colours[0], 0xFF404040u) << std::hex << colours[0];  // a quarter of the way
  EXPECT_EQ(colours[1], 0xFFFFFFFFu);
}

TEST(ClipLine, WhollyOutsideGivesNullAndColoursStayWithoutTheFlag) {
  const float a[3] = {-1, 0, 10}, b[3] = {-3, 0, 10};
  // Both ends fail x >= 0, so no segment remains and the null colour array is never touched.
  EXPECT_EQ(SPPD_ClipLine(Planes(), a, b, 0x1, 0, 0, 0, nullptr), nullptr);
  const float c[3] = {-1, 0, 10}, d[3] = {1, 0, 10};
  uint32_t colours[2] = {1, 2};
  ASSERT_NE(SPPD_ClipLine(Planes(), c, d, 0x1, 0, 0xFF000000, 0xFFFFFFFF, colours), nullptr);
  // Without SPPD_CLIP_COLOURS the clipped line leaves the caller's colours as they were.
  EXPECT_EQ(colours[0], 1u);
}

}  // namespace
