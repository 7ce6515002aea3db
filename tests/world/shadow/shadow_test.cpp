// The shadow service: records, texture slots, the quad each frame builds (where it lies, how
// strongly it shows) and the guards against empty fade bands and a level light.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/vdisplay/vdisplay.h"
#include "tests/world/shadow/shadow_fixture.h"
#include "world/shadow/shadow.h"
#include "world/shadow/vehicleshadow.h"

namespace {

using shadowtest::Alpha;
using shadowtest::kGround;
using shadowtest::ShadowTest;

// The camera passed to vnShadow_Update in most tests. It sits 30 straight above the (16, 16) spot
// where the objects are placed.
constexpr SPW_VECTOR kCameraAbove = {16, 16, 30};
// 0x100 is 256, one past the largest 8-bit alpha of 255. AlphaOrNone can therefore report "no
// quad" apart from every real alpha.
constexpr uint32_t kNoQuad = 0x100;  // an alpha no quad can have

struct Corner {
  float x, y;
};

// Gives the built quad's alpha, or kNoQuad when the last update left pTess null, as it does once a
// shadow has faded out entirely.
uint32_t AlphaOrNone(const VNSHADOW* s) { return s->pTess ? shadowtest::Alpha(s) : kNoQuad; }

// Each case adds a shadow on slot 3 for one object 0.5 above the ground, builds it, checks the
// four corners, texture coordinates, colour and fixed tessellation settings, then removes it so
// the next case starts afresh.
TEST_F(ShadowTest, TheQuadLiesAlongTheLightAndCarriesTheSlotTextureOnTheShadowLayer) {
  Ground();
  vnShadow_SetTexture(3, VNSHADOW_TEXTURE_FILES[3]);
  SPW_DOBJECT* o = Object(16, 16, kGround + 0.5f);
  // Light along +x at 45 degrees: its slant 1 / sin 45 = sqrt 2. Size 2, offset 0.5.
  struct Case {
    uint32_t flags;
    float centreX;  // the centre's y stays 16
    float along;    // half-length along the light
  } cases[] = {
      {0, 17.0f, 2.0f},
      {VNSHADOW_SLANT, 16.0f - std::sqrt(2.0f), -2.0f * std::sqrt(2.0f)},
      {VNSHADOW_SHIFT, 17.5f, 2.0f},  // moved on by the height above the ground
  };
  for (const Case& c : cases) {
    // The arguments are slot 3, the object, the case's flags, size 2 and offset 0.5, followed by
    // zero heights and radii and no rotation of its own.
    VNSHADOW* s = vnShadow_Add(3, o, c.flags, 2.0f, 0.5f, 0, 0, 0, 0, nullptr);
    ASSERT_NE(s, nullptr);
    vnShadow_Update(&kCameraAbove);
    ASSERT_NE(s->pTess, nullptr) << c.flags;
    const SPW_TESS& t = *s->pTess;
    ASSERT_EQ(t.dwNumPoints, 4u);
    // Across the light the quad spans y 16 ± 2, the size. Along it, it spans centreX ± along. In
    // the slant case along is negative, so corners 0 and 1 swap sides in x.
    const Corner want[4] = {{c.centreX - c.along, 14}, {c.centreX + c.along, 14},
                            {c.centreX + c.along, 18}, {c.centreX - c.along, 18}};
    // Corner 0 takes texture (1, 1) and corner 2 takes (0, 0), so the texture runs against the
    // point order in both u and v.
    const float uv[4][2] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(t.pPoints[i].x, want[i].x, 1e-4f) << c.flags << " corner " << i;
      EXPECT_NEAR(t.pPoints[i].y, want[i].y, 1e-4f) << c.flags << " corner " << i;
      EXPECT_FLOAT_EQ(t.pPoints[i].z, kGround + 0.5f);
      EXPECT_EQ(t.pPoints[i].u, uv[i][0]);
      EXPECT_EQ(t.pPoints[i].v, uv[i][1]);
      EXPECT_EQ(t.pPoints[i].dwColour, 0xFFFFFFFFu);
    }
    // These settings are the same in every case, whatever flags the shadow carries.
    EXPECT_EQ(t.nKind, 2);
    EXPECT_EQ(t.nTexture, g_fake.ids.at(VNSHADOW_TEXTURE_FILES[3]));
    EXPECT_EQ(t.fHeightTolerance, 3.0f);
    EXPECT_EQ(t.dwItemLimit, 10u);
    EXPECT_EQ(t.dwCollideMask, 1u);
    vnShadow_Remove(s);
  }
}

// With min 1 and max 3 the alpha is 255 × (3 − h) / 2, truncated. At 2 this gives 127.5, which
// becomes 127. At 2.5 it gives 63.75, which becomes 63. Heights at or below 1 give 255, and
// heights at 3 or more give no quad.
TEST_F(ShadowTest, AShadowFadesWithHeightAndVanishesAboveTheMaximum) {
  Ground();
  // Heights 1 to 3 above the ground: whole at 1 or lower, half at 2, gone at 3 and above.
  struct Case {
    float height;
    uint32_t alpha;
  } cases[] = {{-1, 255}, {0, 255}, {0.5f, 255}, {1, 255}, {2, 127}, {2.5f, 63}, {3, kNoQuad}, {4, kNoQuad}};
  for (const Case& c : cases) {
    VNSHADOW* s = Add(Object(16, 16, kGround + c.height), VNSHADOW_FADE_HEIGHT, 1, 0, 1, 3);
    vnShadow_Update(&kCameraAbove);
    EXPECT_EQ(AlphaOrNone(s), c.alpha) << c.height;
    vnShadow_Remove(s);
  }
}

// The fade runs on squared distances between inner 10 and outer 20. At 15 it is 255 × (1 − (225 −
// 100) / 300) ≈ 148.75, which becomes 148. At 19.9 it is 255 × (1 − 296.01 / 300) ≈ 3.4, which
// becomes 3. At 20 or more no quad is built.
TEST_F(ShadowTest, AShadowFadesWithCameraDistanceAndVanishesAtTheOuterRadius) {
  Ground();
  struct Case {
    float distance;
    uint32_t alpha;
  } cases[] = {{0, 255}, {5, 255}, {10, 255}, {15, 148}, {19.9f, 3}, {20, kNoQuad}, {25, kNoQuad}};
  // One record serves all cases: only the camera moves between updates.
  VNSHADOW* s = Add(Object(16, 16, kGround), VNSHADOW_FADE_DISTANCE, 1, 0, 0, 0, 10, 20);
  for (const Case& c : cases) {
    const SPW_VECTOR camera = {16, 16 + c.distance, kGround};
    vnShadow_Update(&camera);
    EXPECT_EQ(AlphaOrNone(s), c.alpha) << c.distance;
  }
}

// When min equals max, or min exceeds max, there is no band to divide by. The fade stays finite
// and the shadow is whole up to the maximum and absent above it. For example, with min 5 and max
// 3, a height of 2 gives 255 and a height of 4 gives nothing.
TEST_F(ShadowTest, EqualOrCrossedHeightsMakeAStepAtTheMaximumInsteadOfDividingByZero) {
  Ground();
  struct Case {
    float minHeight, maxHeight, height;
    uint32_t alpha;
  } cases[] = {{3, 3, 2, 255}, {3, 3, 3, 255}, {3, 3, 3.5f, kNoQuad},
               {5, 3, 2, 255}, {5, 3, 4, kNoQuad}};
  for (const Case& c : cases) {
    VNSHADOW* s = Add(Object(16, 16, kGround + c.height), VNSHADOW_FADE_HEIGHT, 1, 0,
                      c.minHeight, c.maxHeight);
    // The fade is checked as soon as the record is added, before any update uses it.
    EXPECT_TRUE(std::isfinite(s->fFade)) << c.minHeight << "/" << c.maxHeight;
    vnShadow_Update(&kCameraAbove);
    EXPECT_EQ(AlphaOrNone(s), c.alpha) << c.minHeight << "/" << c.maxHeight << " at " << c.height;
    vnShadow_Remove(s);
  }
}

// Equal or crossed radii give the shadow in full while the camera is closer than the outer radius,
// and no quad at it or beyond. With both at 10, a distance of 9.9 gives 255 and a distance of 10
// gives none.
TEST_F(ShadowTest, EqualOrCrossedRadiiShowTheShadowWholeOutToTheOuterRadius) {
  Ground();
  struct Case {
    float inner, outer, distance;
    uint32_t alpha;
  } cases[] = {{10, 10, 0, 255}, {10, 10, 9.9f, 255}, {10, 10, 10, kNoQuad},
               {20, 10, 9.9f, 255}, {20, 10, 15, kNoQuad}};
  for (const Case& c : cases) {
    // The height fade is set too, with a band from 0 to 4. The object sits on the ground, so only
    // the distance decides the alpha.
    VNSHADOW* s = Add(Object(16, 16, kGround), VNSHADOW_FADE_DISTANCE | VNSHADOW_FADE_HEIGHT, 1,
                      0, 0, 4, c.inner, c.outer);
    EXPECT_TRUE(std::isfinite(s->fFade)) << c.inner << "/" << c.outer;
    const SPW_VECTOR camera = {16 + c.distance, 16, kGround};
    vnShadow_Update(&camera);
    EXPECT_EQ(AlphaOrNone(s), c.alpha) << c.inner << "/" << c.outer << " at " << c.distance;
    vnShadow_Remove(s);
  }
}

// Corners as the quad's extent along and across the ground light.
struct Extent {
  float along, across;
};
// Measures the lengths of edge 0→1 and edge 1→2 in the ground plane. For the quads built here
// these are the extents along and across the light.
Extent QuadExtent(const SPW_TESS& t) {
  const float ax = t.pPoints[1].x - t.pPoints[0].x, ay = t.pPoints[1].y - t.pPoints[0].y;
  const float bx = t.pPoints[2].x - t.pPoints[1].x, by = t.pPoints[2].y - t.pPoints[1].y;
  return {std::hypot(ax, ay), std::hypot(bx, by)};
}

// Each light has no upward part, or almost none: flat along x, a z of 0.0001, and a negative zero.
// The slant is capped, so the quad's points stay finite and the along extent is 2 × 1.5 × 10 = 30,
// while the across extent stays 3.
TEST_F(ShadowTest, ALevelLightStretchesTheShadowAFiniteLength) {
  Ground();
  for (const SPW_VECTOR& light : {SPW_VECTOR{1, 0, 0}, SPW_VECTOR{0, -1, 0.0001f}, SPW_VECTOR{1, 1, -0.0f}}) {
    Init(light);
    VNSHADOW* s = Add(Object(16, 16, kGround), VNSHADOW_SLANT, 1.5f, 1.0f);
    vnShadow_Update(&kCameraAbove);
    ASSERT_NE(s->pTess, nullptr);
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_TRUE(std::isfinite(s->pTess->pPoints[i].x) && std::isfinite(s->pTess->pPoints[i].y))
          << light.x << "," << light.y << "," << light.z;
    }
    const Extent e = QuadExtent(*s->pTess);
    EXPECT_NEAR(e.along, 2 * 1.5f * 10, 1e-3f);  // stretched ten times at most
    EXPECT_NEAR(e.across, 2 * 1.5f, 1e-4f);
    vnShadow_Remove(s);
  }
}

// A vertical light gives a slant of 1, so a size of 2 gives a square 4 by 4. The light has no
// ground direction, yet a facing still yields a unit rotation.
TEST_F(ShadowTest, ALightStraightOverheadStillGivesAWholeQuad) {
  Ground();
  Init({0, 0, 1});
  VNSHADOW* s = Add(Object(16, 16, kGround), VNSHADOW_SLANT, 2.0f);
  vnShadow_Update(&kCameraAbove);
  ASSERT_NE(s->pTess, nullptr);
  const Extent e = QuadExtent(*s->pTess);
  EXPECT_NEAR(e.along, 4.0f, 1e-4f);
  EXPECT_NEAR(e.across, 4.0f, 1e-4f);
  // The facing still turns the texture.
  const SPW_VECTOR east = {1, 0, 0};
  vnShadow_SetFacing(s, &east);
  EXPECT_FLOAT_EQ(std::hypot(s->rotation.fCos, s->rotation.fSin), 1.0f);
}

// Without the ray the height is taken from the ground: 255 × (3 − 2.5) / 3 ≈ 42.5, which becomes
// 42. With VNSHADOW_RAY it is taken from the crate top 1.5 below: 255 × 1.5 / 3 = 127.5, which
// becomes 127.
TEST_F(ShadowTest, TheRayMeasuresTheHeightToWhatLiesBeneath) {
  // A crate one metre tall under the object: 2.5 above the ground, 1.5 above the crate.
  Ground({{16, 16, 0.5f}});
  SPW_DOBJECT* o = Object(16, 16, kGround + 2.5f);
  VNSHADOW* plain = Add(o, VNSHADOW_FADE_HEIGHT, 1, 0, 0, 3);
  vnShadow_Update(&kCameraAbove);
  EXPECT_EQ(Alpha(plain), 42u);  // (3 - 2.5) / 3
  vnShadow_Remove(plain);
  VNSHADOW* ray = Add(o, VNSHADOW_FADE_HEIGHT | VNSHADOW_RAY, 1, 0, 0, 3);
  vnShadow_Update(&kCameraAbove);
  EXPECT_EQ(Alpha(ray), 127u);  // (3 - 1.5) / 3
  // Beside the crate the ray finds nothing before the ground.
  o->t.vPos.x = 25;
  vnShadow_Update(&kCameraAbove);
  EXPECT_EQ(Alpha(ray), 42u);
}

// Both records share an object that is not in view. The plain one gets no quad but is still marked
// built; the ALWAYS one gets a quad. Once the object is flagged in view, the plain one is built as
// well.
TEST_F(ShadowTest, OnlyObjectsInViewOrMarkedAlwaysGetAQuad) {
  Ground();
  SPW_DOBJECT* o = Object(16, 16, kGround);
  o->fFlags = 0;
  VNSHADOW* hidden = Add(o, 0);
  VNSHADOW* always = Add(o, VNSHADOW_ALWAYS);
  vnShadow_Update(&kCameraAbove);
  EXPECT_EQ(hidden->pTess, nullptr);
  EXPECT_NE(always->pTess, nullptr);
  EXPECT_TRUE(hidden->fFlags & VNSHADOW_BUILT);
  o->fFlags = SPW_DOBJ_IN_VIEW;
  vnShadow_Update(&kCameraAbove);
  EXPECT_NE(hidden->pTess, nullptr);
}

// The static record keeps the same tessellation, at the same point. The moving one follows the
// object's shift of 5 in x.
TEST_F(ShadowTest, AStaticShadowKeepsItsFirstQuadWhileItsObjectMoves) {
  Ground();
  SPW_DOBJECT* o = Object(16, 16, kGround);
  VNSHADOW* fixed = Add(o, VNSHADOW_STATIC);
  VNSHADOW* moving = Add(o, 0);
  vnShadow_Update(&kCameraAbove);
  const SPW_TESS* first = fixed->pTess;
  ASSERT_NE(first, nullptr);
  const float x0 = first->pPoints[0].x, movingX0 = moving->pTess->pPoints[0].x;
  o->t.vPos.x += 5;
  vnShadow_Update(&kCameraAbove);
  EXPECT_EQ(fixed->pTess, first);
  EXPECT_EQ(fixed->pTess->pPoints[0].x, x0);
  EXPECT_NEAR(moving->pTess->pPoints[0].x, movingX0 + 5, 1e-4f);
  // Only the moving one was rebuilt: one quad each is live.
  EXPECT_EQ(SGE_ListCount(&scene->tessLive), 2);
}

// The DEFAULT flags take the service's values and ignore the 100, 200, 300 and 400 passed in. A
// BUILT flag passed by the caller is cleared. A null rotation gives cosine 0 and sine −1.
TEST_F(ShadowTest, TheFlaggedValuesComeFromTheDefaultsAndTheFadeIsComputedOnAdding) {
  SPW_DOBJECT* o = Object(0, 0, 0);
  VNSHADOW* s = vnShadow_Add(1, o,
                             VNSHADOW_DEFAULT_MIN | VNSHADOW_DEFAULT_MAX | VNSHADOW_DEFAULT_INNER |
                                 VNSHADOW_DEFAULT_OUTER | VNSHADOW_FADE_HEIGHT | VNSHADOW_FADE_DISTANCE |
                                 VNSHADOW_BUILT,
                             2, 0.1f, 100, 200, 300, 400, nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->fMinHeight, VNSHADOW_DEFAULT_MIN_HEIGHT);
  EXPECT_EQ(s->fMaxHeight, VNSHADOW_DEFAULT_MAX_HEIGHT);
  EXPECT_EQ(s->fInnerRadius, VNSHADOW_DEFAULT_INNER_RADIUS);
  EXPECT_EQ(s->fOuterRadius, VNSHADOW_DEFAULT_OUTER_RADIUS);
  // The expected value is the reciprocal of a height band of 6 multiplied by 70² − 20², as both
  // fade flags are set.
  EXPECT_FLOAT_EQ(s->fFade, 1.0f / (6.0f * (4900.0f - 400.0f)));
  EXPECT_FALSE(s->fFlags & VNSHADOW_BUILT);
  EXPECT_EQ(s->rotation.fCos, 0.0f);
  EXPECT_EQ(s->rotation.fSin, -1.0f);
  const VNSHADOW_ROTATION turned = {0.6f, 0.8f};
  // Without DEFAULT flags the passed heights and radii are kept, and the given rotation is copied.
  // Without fade flags the fade is 1.
  VNSHADOW* own = vnShadow_Add(1, o, 0, 2, 0, 100, 200, 300, 400, &turned);
  EXPECT_EQ(own->fMinHeight, 100.0f);
  EXPECT_EQ(own->fOuterRadius, 400.0f);
  EXPECT_EQ(own->fFade, 1.0f);
  EXPECT_EQ(own->rotation.fSin, 0.8f);
}

// Removing a record sets its texture to −1 and takes it out of Find. A second removal, or a
// removal of null, adds no further free entry. The freed record is handed out by exactly one later
// Add, and the next Add gets a fresh record.
TEST_F(ShadowTest, ARemovedRecordIsFoundNoMoreAndIsReusedOnce) {
  SPW_DOBJECT* a = Object(0, 0, 0);
  SPW_DOBJECT* b = Object(1, 0, 0);
  VNSHADOW* sa = Add(a, 0);
  VNSHADOW* sb = Add(b, 0);
  EXPECT_EQ(vnShadow_Find(a), sa);
  EXPECT_EQ(vnShadow_Find(b), sb);
  EXPECT_EQ(vnShadow_Find(nullptr), nullptr);
  vnShadow_Remove(sa);
  EXPECT_EQ(sa->nTexture, -1);
  EXPECT_EQ(vnShadow_Find(a), nullptr);
  vnShadow_Remove(sa);  // twice: still one free record
  vnShadow_Remove(nullptr);
  EXPECT_EQ(Add(b, 0), sa);
  VNSHADOW* fresh = Add(a, 0);
  EXPECT_NE(fresh, sa);
  EXPECT_NE(fresh, sb);
}

// A 1024-byte block holds fewer than 100 records. Add returns null once it is full, and a removed
// record is the one given back by the next Add.
TEST_F(ShadowTest, WhenTheBlockIsFullTheObjectGoesWithoutAShadow) {
  alignas(16) static uint8_t memory[1024];
  SGE_MEMBLOCK* block = SGE_FormatMemBlock(memory, sizeof memory, "ShadowTest");
  ASSERT_NE(block, nullptr);
  const SPW_VECTOR light = shadowtest::kSlantLight;
  vnShadow_Init(block, scene.get(), &display, &light, 1, 4, 10, 20, 70);
  SPW_DOBJECT* o = Object(0, 0, 0);
  VNSHADOW* last = nullptr;
  int added = 0;
  for (; added < 100; ++added) {
    VNSHADOW* s = Add(o, 0);
    if (!s) break;
    last = s;
  }
  ASSERT_LT(added, 100);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(Add(o, 0), nullptr);
  vnShadow_Remove(last);
  EXPECT_EQ(Add(o, 0), last);
  vnShadow_Shutdown();
  SGE_ReleaseMemBlock(block);
}

// Each of the ten slots asks the fake driver for one texture id. Slots −1, 10 and 1783 are ignored
// by set, query and clear alike, and no id is requested for them.
TEST_F(ShadowTest, TextureSlotsAskTheDriverAndIgnoreSlotsOutsideTheTen) {
  for (int32_t slot = 0; slot < VNSHADOW_NUM_TEXTURES; ++slot)
    vnShadow_SetTexture(slot, VNSHADOW_TEXTURE_FILES[slot]);
  EXPECT_EQ(g_fake.ids.size(), 10u);
  for (int32_t slot = 0; slot < VNSHADOW_NUM_TEXTURES; ++slot) EXPECT_EQ(vnShadow_HasTexture(slot), 1);
  for (int32_t slot : {-1, 10, 1783}) {
    vnShadow_SetTexture(slot, "sprites/effects/other.ppm");
    EXPECT_EQ(vnShadow_HasTexture(slot), 0) << slot;
    vnShadow_ClearTexture(slot);
  }
  EXPECT_EQ(g_fake.ids.count("sprites/effects/other.ppm"), 0u);
  vnShadow_ClearTexture(4);
  EXPECT_EQ(vnShadow_HasTexture(4), 0);
  // A long name is cut to the slot's 255 characters.
  const std::string longName(400, 'x');
  vnShadow_SetTexture(5, longName.c_str());
  // Only the first 255 characters reach the driver.
  EXPECT_EQ(g_fake.ids.count(std::string(255, 'x')), 1u);
  vnShadow_Shutdown();
  // Shutdown empties every slot.
  for (int32_t slot = 0; slot < VNSHADOW_NUM_TEXTURES; ++slot) EXPECT_EQ(vnShadow_HasTexture(slot), 0);
}

// Slot 4 is never set here and slot 1783 lies outside the ten. Both build a quad with texture id
// 0, while the set slot 2 gives a non-zero id.
TEST_F(ShadowTest, ASlotWithoutATextureDrawsUntextured) {
  Ground();
  vnShadow_SetTexture(2, VNSHADOW_TEXTURE_FILES[2]);
  SPW_DOBJECT* o = Object(16, 16, kGround);
  VNSHADOW* cleared = vnShadow_Add(4, o, 0, 1, 0, 0, 0, 0, 0, nullptr);
  VNSHADOW* outside = vnShadow_Add(1783, o, 0, 1, 0, 0, 0, 0, 0, nullptr);
  VNSHADOW* set = vnShadow_Add(2, o, 0, 1, 0, 0, 0, 0, 0, nullptr);
  vnShadow_Update(&kCameraAbove);
  EXPECT_EQ(cleared->pTess->nTexture, 0);
  EXPECT_EQ(outside->pTess->nTexture, 0);
  EXPECT_NE(set->pTess->nTexture, 0);
}

// Shutdown releases both live quads and forgets the records. An update afterwards builds nothing.
TEST_F(ShadowTest, ShutdownReleasesEveryQuadAndRecord) {
  Ground();
  SPW_DOBJECT* o = Object(16, 16, kGround);
  Add(o, 0);
  Add(Object(10, 10, kGround), 0);
  vnShadow_Update(&kCameraAbove);
  EXPECT_EQ(SGE_ListCount(&scene->tessLive), 2);
  vnShadow_Shutdown();
  EXPECT_EQ(SGE_ListCount(&scene->tessLive), 0);
  EXPECT_EQ(vnShadow_Find(o), nullptr);
  vnShadow_Update(&kCameraAbove);
  EXPECT_EQ(SGE_ListCount(&scene->tessLive), 0);
}

// The records came from the mission's block, which is freed after the shutdown.
TEST_F(ShadowTest, AfterShutdownNoRecordIsHandedOutUntilTheNextSetUp) {
  // After shutdown, even a record freed before it is not handed out again. Add returns null until
  // Init runs again.
  SPW_DOBJECT* o = Object(16, 16, kGround);
  VNSHADOW* given = Add(o, 0);
  ASSERT_NE(given, nullptr);
  vnShadow_Remove(given);
  vnShadow_Shutdown();
  EXPECT_EQ(Add(o, 0), nullptr) << "the given-back record is not handed out again";
  EXPECT_EQ(vnShadow_Find(o), nullptr);
  Init(shadowtest::kSlantLight);
  EXPECT_NE(Add(o, 0), nullptr);
}

// Only the facing's ground direction counts: (0, −3, 4) gives the same result as (0, −1, 0). A
// facing of +x gives (0, −1). Straight up has no ground direction and also gives (0, −1), the
// value a null rotation gets on adding.
TEST_F(ShadowTest, TheFacingTurnsTheTextureAgainstTheLight) {
  Ground();
  SPW_DOBJECT* o = Object(16, 16, kGround);
  VNSHADOW* s = Add(o, VNSHADOW_ROTATE);
  // Light along +x; facing -y gives cosine 1, sine 0.
  struct Case {
    SPW_VECTOR direction;
    float cosine, sine;
  } cases[] = {{{0, -1, 0}, 1, 0}, {{0, -3, 4}, 1, 0}, {{1, 0, 0}, 0, -1}, {{0, 0, 1}, 0, -1}};
  for (const Case& c : cases) {
    vnShadow_SetFacing(s, &c.direction);
    EXPECT_NEAR(s->rotation.fCos, c.cosine, 1e-6f) << c.direction.x << "," << c.direction.y;
    EXPECT_NEAR(s->rotation.fSin, c.sine, 1e-6f) << c.direction.x << "," << c.direction.y;
  }
  vnShadow_SetFacing(s, &cases[0].direction);
  vnShadow_Update(&kCameraAbove);
  // 0.3535534 × √2 ≈ 0.5, so each corner's texture coordinate lies 0.5 from the texture centre
  // (0.5, 0.5) along a diagonal.
  const float k = 0.5f - 0.3535534f, K = 0.5f + 0.3535534f;
  const float uv[4][2] = {{k, k}, {K, k}, {K, K}, {k, K}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(s->pTess->pPoints[i].u, uv[i][0], 1e-6f) << i;
    EXPECT_NEAR(s->pTess->pPoints[i].v, uv[i][1], 1e-6f) << i;
  }
}

// Draw returns −1 for a null node and for a node without a target. Otherwise it takes the camera
// from the view's translation row. At 50 away, beyond the outer 20, no quad is built; at 5 away
// one is.
TEST_F(ShadowTest, TheDrawCallbackFadesByTheViewsCameraAndNeedsAView) {
  Ground();
  VNSHADOW* s = Add(Object(16, 16, kGround), VNSHADOW_FADE_DISTANCE, 1, 0, 0, 0, 10, 20);
  SPW_DISPLAYNODE bare{};
  EXPECT_EQ(vnShadow_Draw(&bare, nullptr, nullptr), -1);
  EXPECT_EQ(vnShadow_Draw(nullptr, nullptr, nullptr), -1);
  SPW_VDISPLAY view{};
  SPW_MatIdentity(&view.mCamera);
  SGE_DATAREF target{1, SPW_VDISPLAY_RECORD_SIZE, &view};
  SPW_DISPLAYNODE node{};
  node.pTarget = &target;
  view.mCamera.m[3][0] = 16;
  view.mCamera.m[3][1] = 16 + 50;
  view.mCamera.m[3][2] = kGround;
  EXPECT_EQ(vnShadow_Draw(&node, nullptr, nullptr), 1);
  EXPECT_EQ(s->pTess, nullptr);
  view.mCamera.m[3][1] = 16 + 5;
  EXPECT_EQ(vnShadow_Draw(&node, nullptr, nullptr), 1);
  EXPECT_NE(s->pTess, nullptr);
}

// The quarter turn gives the same rotation, (0, −1), as facing +x in the facing test. A nose
// pointing straight down has no ground direction, so the rotation set by hand stays. A null object
// or a null shadow is tolerated.
TEST_F(ShadowTest, AVehicleShadowTurnsWithTheVehicle) {
  SPW_DOBJECT* o = Object(16, 16, kGround);
  VNSHADOW* s = Add(o, VNSHADOW_ROTATE);
  // A quarter turn about z: forward (0, -1, 0) becomes (1, 0, 0).
  const float h = std::sqrt(0.5f);
  o->t.qRot = {0, 0, h, h};
  vnSS_UpdateVehicleShadow(o, s);
  EXPECT_NEAR(s->rotation.fCos, 0, 1e-5f);
  EXPECT_NEAR(s->rotation.fSin, -1, 1e-5f);
  // Pointing straight down leaves the shadow as it was.
  o->t.qRot = {h, 0, 0, h};
  s->rotation = {0.6f, 0.8f};
  vnSS_UpdateVehicleShadow(o, s);
  EXPECT_EQ(s->rotation.fCos, 0.6f);
  vnSS_UpdateVehicleShadow(nullptr, s);
  vnSS_UpdateVehicleShadow(o, nullptr);
}

}  // namespace

// Each kind of sequence vehicle gets its own texture slot and size; an object that has a shadow
// keeps it, and no object gives none.
TEST_F(ShadowTest, AVehicleShadowTakesItsKindsTextureAndSizeAndReusesOneThereAlready) {
  // Kind 1 uses slot 3 at size 12. Kinds 2, 3 and 5 use slot 5, and kind 4 uses slot 3. Kinds 0
  // and 9, which are not listed here, fall to slot 4. Every kind except 1 has size 8.
  const struct {
    int32_t kind;
    int32_t slot;
    float size;
  } cases[] = {{1, 3, 12.0f}, {2, 5, 8.0f}, {3, 5, 8.0f}, {4, 3, 8.0f}, {5, 5, 8.0f}, {0, 4, 8.0f}, {9, 4, 8.0f}};
  for (const auto& c : cases) {
    SPW_DOBJECT* o = Object(16, 16, kGround);
    VNSHADOW* s = nullptr;
    vnSS_CreateVehicleShadow(o, &s, c.kind);
    ASSERT_NE(s, nullptr) << "kind " << c.kind;
    EXPECT_EQ(s->nTexture, c.slot) << "kind " << c.kind;
    EXPECT_EQ(s->fSize, c.size) << "kind " << c.kind;
    EXPECT_EQ(s->fFlags & 0x7FF, 1793u) << "kind " << c.kind;
    EXPECT_EQ(s->fOffset, 0.1f);
    EXPECT_EQ(s->fMinHeight, 15.0f);
    EXPECT_EQ(s->fMaxHeight, 155.0f);
    VNSHADOW* again = nullptr;
    // Asking again for the same object, even with another kind, returns the existing record.
    vnSS_CreateVehicleShadow(o, &again, 1);
    EXPECT_EQ(again, s) << "kind " << c.kind;
    vnShadow_Remove(s);
  }
  // The out-pointer starts non-null, so the test can see a null object overwrite it with null.
  VNSHADOW* none = reinterpret_cast<VNSHADOW*>(1);
  vnSS_CreateVehicleShadow(nullptr, &none, 1);
  EXPECT_EQ(none, nullptr);
}
