// Screen quads: where each drawer puts a frame, how clipping moves the texture rectangle, and
// what reaches the screen through the driver.
#include "engine/quad/quad.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/vecmath.h"
#include "tests/engine/quad/screen_fixture.h"

namespace screentest {
namespace {

using drawtest::Near;

// Opaque colours in 0xAARRGGBB form, matching the pixels the screen reads back.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF,
                   kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// Four quadrants: red, green on top; blue, white below.
vnB2D_FILE QuadrantSheet() {
  // Each 32 x 32 quadrant has one colour, so a sampled pixel shows which part of the texture
  // landed there.
  vnB2D_FILE sheet;
  sheet.textures.push_back({"quadrants.ppm", 3, Image(64, 64, [](uint32_t x, uint32_t y) {
                              return y < 32 ? (x < 32 ? kRed : kGreen) : (x < 32 ? kBlue : kWhite);
                            })});
  vnB2D_SET set{"Panel", {0, 0}, {}};
  set.frames.push_back({"whole", 3, 1, 0, 0, 64, 64, 0, 0, 1, 1});
  sheet.sets.push_back(set);
  return sheet;
}

// At scale 1 the frame covers 100..164 in x and y. The clip removes 100..116 on the left and
// 148..164 at the bottom, a quarter each way.
TEST_F(ScreenTest, AClippedFrameShowsItsVisiblePartAtItsOwnScale) {
  SPW_B2DFILE* file = LoadSheet("Panel.b2d", QuadrantSheet());
  const SPW_B2DFRAME* f = SPW_B2D_GetFrame(SPW_B2D_FindSet(file, "Panel"), nullptr, 1);
  ASSERT_NE(f, nullptr);
  ASSERT_GT(f->nTextureId, 0);

  // Cut a quarter off the left and a quarter off the bottom.
  const SPW_RECT clip{116, 0, 640, 148};
  EXPECT_EQ(SPW_DrawFrameClippedAt(&node, f, 100, 100, 1.0f, kWhite, &clip), SPPD_OK);
  // Centred on (400, 300), only the bottom-right quadrant inside.
  const SPW_RECT corner{400, 300, 640, 480};
  EXPECT_EQ(SPW_DrawFrameClipped(&node, f, 400, 300, 1.0f, kWhite, &corner), SPPD_OK);
  EndFrame();

  // Red stays at its own scale over 100..132, so 130 is red and 134 green. Stretching the visible
  // three quarters over 116..164 would have pushed red to about 140.
  EXPECT_TRUE(Near(Pixel(114, 110), kBlack));  // cut away
  EXPECT_TRUE(Near(Pixel(118, 110), kRed));
  EXPECT_TRUE(Near(Pixel(130, 110), kRed));
  EXPECT_TRUE(Near(Pixel(134, 110), kGreen));  // stretched, red would reach past 139
  EXPECT_TRUE(Near(Pixel(162, 110), kGreen));
  // Blue starts at y 132. Rows from 148 down are clipped, so 146 is still white and 150 black.
  EXPECT_TRUE(Near(Pixel(118, 140), kBlue));
  EXPECT_TRUE(Near(Pixel(134, 146), kWhite));
  EXPECT_TRUE(Near(Pixel(134, 150), kBlack));
  EXPECT_TRUE(Near(Pixel(166, 110), kBlack));

  // Centred on (400, 300), the frame spans 368..432. The corner clip keeps only 400..432 by
  // 300..332, which is the white quadrant.
  EXPECT_TRUE(Near(Pixel(398, 302), kBlack));
  EXPECT_TRUE(Near(Pixel(401, 301), kWhite));
  EXPECT_TRUE(Near(Pixel(430, 330), kWhite));
  EXPECT_TRUE(Near(Pixel(433, 310), kBlack));
  SPW_B2D_Free(file);
}

TEST_F(ScreenTest, PartAndColourDrawersOnScreen) {
  SPW_B2DFILE* file = LoadSheet("Panel.b2d", QuadrantSheet());
  const SPW_B2DFRAME* f = SPW_B2D_GetFrame(SPW_B2D_FindSet(file, "Panel"), nullptr, 1);
  ASSERT_NE(f, nullptr);
  // The left half at half width: red over blue, nothing of the right half.
  SPW_DrawFramePart(&node, f, 200, 200, 1.0f, kWhite, 0.5f, 1.0f);
  // The vertex colour modulates the texture.
  SPW_DrawFrame(&node, f, 400, 100, 1.0f, 0xFF00FFFF);
  EndFrame();
  EXPECT_TRUE(Near(Pixel(202, 202), kRed));
  EXPECT_TRUE(Near(Pixel(229, 261), kBlue));
  EXPECT_TRUE(Near(Pixel(233, 210), kBlack));
  EXPECT_TRUE(Near(Pixel(410, 110), kBlack));      // red with no red left
  EXPECT_TRUE(Near(Pixel(450, 150), 0xFF00FFFF));  // white turned cyan
  SPW_B2D_Free(file);
}

// A 40 x 20 frame with offset (3, 4) and texture rectangle u 0.25..0.75, v 0.5..0.75. Its non-zero
// texture id marks it as textured for the set drawers.
SPW_B2DFRAME Frame() {
  SPW_B2DFRAME f{};
  f.nId = 1;
  f.nOffsetX = 3;
  f.nOffsetY = 4;
  f.nWidth = 40;
  f.nHeight = 20;
  f.u = 0.25f;
  f.v = 0.5f;
  f.du = 0.5f;
  f.dv = 0.25f;
  f.nTextureId = 7;
  return f;
}

// The screen rectangle and texture rectangle IsQuad expects, given as the top-left and
// bottom-right corners.
struct Expected {
  float x0, y0, x1, y1, u0, v0, u1, v1;
};

::testing::AssertionResult IsQuad(const Recorded& r, const Expected& e, float z = 2.0f,
                                  uint32_t colour = 0xFF102030) {
  // A drawn frame must be a single four-vertex submission with one pair. Every corner is checked
  // within 1e-4, and its depth and colour must match exactly.
  if (r.count != 4 || r.pairs != 1)
    return ::testing::AssertionFailure() << "count " << r.count << " pairs " << r.pairs;
  // Top-left, bottom-left, bottom-right, top-right.
  const float want[4][4] = {{e.x0, e.y0, e.u0, e.v0},
                            {e.x0, e.y1, e.u0, e.v1},
                            {e.x1, e.y1, e.u1, e.v1},
                            {e.x1, e.y0, e.u1, e.v0}};
  for (int i = 0; i < 4; ++i) {
    const SPPD_VERTEX& v = r.v[i];
    const float got[4] = {v.x, v.y, v.u, v.v};
    for (int k = 0; k < 4; ++k)
      if (std::fabs(got[k] - want[i][k]) > 1e-4f)
        return ::testing::AssertionFailure() << "corner " << i << " field " << k << ": got "
                                             << got[k] << " want " << want[i][k];
    if (v.z != z || v.dwColour != colour)
      return ::testing::AssertionFailure() << "corner " << i << " depth or colour";
  }
  return ::testing::AssertionSuccess();
}

// The node's top-left is origin + rect = (80, 40), and most drawers place relative to it. The
// argument 2 is the depth every vertex gets.
TEST(ScreenQuads, EachDrawerPlacesTheFrameOnTheNode) {
  RecordingDisplay rec;
  rec.node.origin = {100, 50};
  rec.node.rect = {-20, -10, 20, 10};  // top-left at (80, 40)
  const SPW_B2DFRAME f = Frame();
  const uint32_t c = 0xFF102030;
  struct Case {
    const char* name;
    int32_t (*draw)(SPW_DISPLAYNODE*, const SPW_B2DFRAME*, uint32_t);
    Expected e;
  };
  const Case cases[] = {
      {"frame", [](SPW_DISPLAYNODE* n, const SPW_B2DFRAME* f, uint32_t c) {
         // The frame's top-left goes to (80 + 5, 40 + 6) with no offset, at its own 40 x 20 size.
         return SPW_DrawFrame(n, f, 5, 6, 2, c); }, {85, 46, 125, 66, 0.25f, 0.5f, 0.75f, 0.75f}},
      {"node item", [](SPW_DISPLAYNODE* n, const SPW_B2DFRAME* f, uint32_t c) {
         // Node items add the frame's offset (3, 4): 85 + 3 = 88, 46 + 4 = 50.
         return SPW_DrawNodeItem(n, f, 5, 6, 2, c); }, {88, 50, 128, 70, 0.25f, 0.5f, 0.75f, 0.75f}},
      {"coloured", [](SPW_DISPLAYNODE* n, const SPW_B2DFRAME* f, uint32_t c) {
         // Coloured frames are placed from the node origin rather than its top-left: 100 + 5 + 3 =
         // 108, 50 + 6 + 4 = 60.
         return SPW_DrawFrameColoured(n, f, 5, 6, 2, c); },
       {108, 60, 148, 80, 0.25f, 0.5f, 0.75f, 0.75f}},
      {"at", [](SPW_DISPLAYNODE* n, const SPW_B2DFRAME* f, uint32_t c) {
         // The given 10 x 12 replaces the frame's size, and the whole texture rectangle is kept.
         return SPW_DrawFrameAt(n, f, 5, 6, 2, 10, 12, c); },
       {85, 46, 95, 58, 0.25f, 0.5f, 0.75f, 0.75f}},
      {"part", [](SPW_DISPLAYNODE* n, const SPW_B2DFRAME* f, uint32_t c) {
         // Half the width and a quarter of the height give a 20 x 5 quad. The texture is cut by
         // the same shares: u1 = 0.25 + 0.5 * 0.5 = 0.5 and v1 = 0.5 + 0.25 * 0.25 = 0.5625.
         return SPW_DrawFramePart(n, f, 5, 6, 2, c, 0.5f, 0.25f); },
       {85, 46, 105, 51, 0.25f, 0.5f, 0.5f, 0.5625f}},
      {"clipped, centred, no cut", [](SPW_DISPLAYNODE* n, const SPW_B2DFRAME* f, uint32_t c) {
         const SPW_RECT all{0, 0, 640, 480};
         // The position is the centre: (80 + 20, 40 + 10) = (100, 50), minus the half-size (20,
         // 10), gives 80..120.
         return SPW_DrawFrameClipped(n, f, 20, 10, 2, c, &all); },
       {80, 40, 120, 60, 0.25f, 0.5f, 0.75f, 0.75f}},
      {"glyph at scale 2", [](SPW_DISPLAYNODE* n, const SPW_B2DFRAME* f, uint32_t c) {
         const SPW_RECT all{0, 0, 640, 480};
         // Scale 2 makes the glyph 80 x 40 around (120, 60), so it spans 80..160 by 40..80.
         return SPW_DrawGlyph(n, f, 40, 20, 2, c, &all, 2.0f); },
       {80, 40, 160, 80, 0.25f, 0.5f, 0.75f, 0.75f}},
      {"scaled by (0.5, 1.5)", [](SPW_DISPLAYNODE* n, const SPW_B2DFRAME* f, uint32_t c) {
         const SPW_RECT all{0, 0, 640, 480};
         const SPW_POINT centre{10, 15}, scale{0.5f, 1.5f};
         // The scale makes the frame 20 x 30 around (90, 55), which spans 80..100 by 40..70.
         return SPW_DrawFrameScaledClipped(n, f, &centre, 2, c, &scale, &all); },
       {80, 40, 100, 70, 0.25f, 0.5f, 0.75f, 0.75f}},
  };
  for (const Case& k : cases) {
    Calls().clear();
    EXPECT_EQ(k.draw(&rec.node, &f, c), 1) << k.name;
    ASSERT_EQ(Calls().size(), 1u) << k.name;
    EXPECT_EQ(Calls()[0].textureId, 7) << k.name;
    EXPECT_TRUE(IsQuad(Calls()[0], k.e)) << k.name;
  }
}

// Each cut edge moves its texture edge by the same share. Ten of 40 in width is a quarter of du
// 0.5, so u runs 0.375..0.625. Five of 20 in height is a quarter of dv 0.25, so v runs
// 0.5625..0.6875.
TEST(ScreenQuads, ClippingMovesEachTextureEdgeByTheShareCut) {
  RecordingDisplay rec;
  const SPW_B2DFRAME f = Frame();
  // Centred on (50, 50): 30..70 by 40..60; cut 10 left, 5 top, 5 bottom, 10 right.
  const SPW_RECT clip{40, 45, 60, 55};
  ASSERT_EQ(SPW_DrawFrameClipped(&rec.node, &f, 50, 50, 2, 0xFF102030, &clip), 1);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_TRUE(IsQuad(Calls()[0], {40, 45, 60, 55, 0.375f, 0.5625f, 0.625f, 0.6875f}));
}

TEST(ScreenQuads, NothingIsSubmittedForAQuadOutsideTheClipOrWithoutASize) {
  RecordingDisplay rec;
  SPW_B2DFRAME f = Frame();  // at (100, 100) it spans 100..140 by 100..120
  // Each clip misses the 100..140 by 100..120 quad by one pixel on one side.
  const SPW_RECT outside[] = {
      {141, 0, 640, 480}, {0, 0, 99, 480}, {0, 121, 640, 480}, {0, 0, 640, 99}};
  for (const SPW_RECT& clip : outside)
    EXPECT_EQ(SPW_DrawFrameClippedAt(&rec.node, &f, 100, 100, 2, 0, &clip), 0) << clip.x0;
  const SPW_RECT all{0, 0, 640, 480};
  f.nWidth = 0;
  EXPECT_EQ(SPW_DrawFrameClippedAt(&rec.node, &f, 100, 100, 2, 0, &all), 0);
  f.nWidth = 40;
  EXPECT_EQ(SPW_DrawGlyph(&rec.node, &f, 100, 100, 2, 0, &all, 0.0f), 0);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(SPW_DrawFrame(&rec.node, nullptr, 0, 0, 2, 0), 0);
  EXPECT_EQ(SPW_DrawFrame(nullptr, &f, 0, 0, 2, 0), 0);
  // A node with no display has no driver, so the draw fails instead of submitting.
  SPW_DISPLAYNODE unbound{};  // a node of no display: no driver to call
  EXPECT_EQ(SPW_DrawFrame(&unbound, &f, 0, 0, 2, 0), 0);
}

TEST(ScreenQuads, RotatedQuadsTurnAboutTheDisplayOriginThenMove) {
  RecordingDisplay rec;
  const SPW_B2DFRAME f = Frame();
  // The frame's corners are turned about the display origin by a quarter turn, then moved by (300,
  // 200).
  ASSERT_EQ(SPW_DrawFrameRotated(&rec.node, &f, 10, 0, 2, 0, SPW_PI / 2, 300,
                                 200),
            1);
  ASSERT_EQ(Calls().size(), 1u);
  // (x, y) turns to (-y, x): top-left (10, 0), bottom-left (10, 20), bottom-right (50, 20).
  const float want[4][2] = {{300, 210}, {280, 210}, {280, 250}, {300, 250}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(Calls()[0].v[i].x, want[i][0], 1e-4f) << i;
    EXPECT_NEAR(Calls()[0].v[i].y, want[i][1], 1e-4f) << i;
  }
}

// A mark turned by 45 degrees over the clip's corner keeps only what lies inside the clip, its
// texture where it was: each corner left is inside, and its texture point is the one the whole
// turned quad has there.
TEST(ScreenQuads, ARotatedFrameCutToTheClipKeepsItsTextureInPlace) {
  RecordingDisplay rec;
  const SPW_B2DFRAME f = Frame();  // 40 x 20, u 0.25..0.75, v 0.5..0.75
  const float turn = SPW_PI / 4;
  const SPW_RECT clip{300, 200, 400, 300};
  ASSERT_EQ(SPW_DrawFrameRotatedClipped(&rec.node, &f, -20, -10, 2, 0xFF102030, turn, 300, 200, &clip), 1);
  ASSERT_EQ(Calls().size(), 1u);
  const Recorded& r = Calls()[0];
  EXPECT_GE(r.count, 3u);
  EXPECT_EQ(r.pairs, 1);
  EXPECT_EQ(r.textureId, 7);
  // Turning each vertex back by -45 degrees about (300, 200) gives its place in the frame. Its
  // share of the 40 x 20 size must then match its u and v.
  const float c = std::cos(-turn), s = std::sin(-turn);
  for (uint32_t i = 0; i < r.count; ++i) {
    const SPPD_VERTEX& v = r.v[i];
    EXPECT_GE(v.x, clip.x0 - 1e-3f) << i;
    EXPECT_LE(v.x, clip.x1 + 1e-3f) << i;
    EXPECT_GE(v.y, clip.y0 - 1e-3f) << i;
    EXPECT_LE(v.y, clip.y1 + 1e-3f) << i;
    // Back into the frame's own place: its texture point by its share of the frame.
    const float px = (v.x - 300) * c - (v.y - 200) * s, py = (v.x - 300) * s + (v.y - 200) * c;
    EXPECT_NEAR(v.u, 0.25f + (px + 20) / 40 * 0.5f, 1e-4f) << i;
    EXPECT_NEAR(v.v, 0.5f + (py + 10) / 20 * 0.25f, 1e-4f) << i;
    EXPECT_EQ(v.z, 2.0f);
    EXPECT_EQ(v.dwColour, 0xFF102030u);
  }
  // Wholly inside, it is the turned quad; wholly outside, nothing.
  Calls().clear();
  const SPW_RECT all{0, 0, 640, 480}, away{500, 400, 640, 480};
  ASSERT_EQ(SPW_DrawFrameRotatedClipped(&rec.node, &f, -20, -10, 2, 0, turn, 300, 200, &all), 1);
  ASSERT_EQ(SPW_DrawFrameRotated(&rec.node, &f, -20, -10, 2, 0, turn, 300, 200), 1);
  ASSERT_EQ(Calls().size(), 2u);
  ASSERT_EQ(Calls()[0].count, 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(Calls()[0].v[i].x, Calls()[1].v[i].x, 1e-4f) << i;
    EXPECT_NEAR(Calls()[0].v[i].y, Calls()[1].v[i].y, 1e-4f) << i;
  }
  Calls().clear();
  EXPECT_EQ(SPW_DrawFrameRotatedClipped(&rec.node, &f, -20, -10, 2, 0, turn, 300, 200, &away), 0);
  EXPECT_TRUE(Calls().empty());
}

// Frames without a texture are skipped, so three frames give two quads. Every quad takes the set's
// colour rather than a colour argument.
TEST(ScreenQuads, SetDrawersTakeTexturedFramesInTheSetsColour) {
  RecordingDisplay rec;
  SPW_B2DSET set{};
  SGE_ListInit(&set.frames);
  set.dwColour = 0xFFABCDEF;
  SPW_B2DFRAME a = Frame(), untextured = Frame(), b = Frame();
  untextured.nTextureId = 0;
  b.nOffsetX = 10;
  b.nOffsetY = 20;
  for (SPW_B2DFRAME* f : {&a, &untextured, &b}) SGE_ListAddTail(&set.frames, &f->link);

  SPW_DrawNodeItems(&rec.node, &set, 1, 2, 2);
  ASSERT_EQ(Calls().size(), 2u);
  // Frames are placed at the given point plus their offset: 1 + 3 = 4, 2 + 4 = 6 for the first,
  // and 1 + 10, 2 + 20 for the last.
  EXPECT_TRUE(IsQuad(Calls()[0], {4, 6, 44, 26, 0.25f, 0.5f, 0.75f, 0.75f}, 2, 0xFFABCDEF));
  EXPECT_TRUE(IsQuad(Calls()[1], {11, 22, 51, 42, 0.25f, 0.5f, 0.75f, 0.75f}, 2, 0xFFABCDEF));

  Calls().clear();
  // Scales 2 and 0.5 apply to offsets and sizes alike. The last frame goes to (20, 10) with size
  // 80 x 10.
  SPW_DrawSetScaled(&rec.node, &set, 0, 0, 2, 2.0f, 0.5f);
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_TRUE(IsQuad(Calls()[1], {20, 10, 100, 20, 0.25f, 0.5f, 0.75f, 0.75f}, 2, 0xFFABCDEF));
}

}  // namespace
}  // namespace screentest
