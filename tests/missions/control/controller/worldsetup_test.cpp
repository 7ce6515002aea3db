// The terrain's sample count, the feature classes and the sky's fitting of the mission world
// set-up.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cmath>
#include <vector>

#include "engine/biff/biff.h"
#include "engine/feature/feature.h"
#include "missions/control/controller/worldsetup.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"

namespace {

TEST(WorldSetupTest, TheSampleCountIsCheckedBeforeItIsUsed) {
  const struct {
    int32_t shift, x, y;
    int32_t ok;
    uint32_t count;
  } cases[] = {
      {2, 16, 16, 1, 65 * 65},
      {0, 0, 0, 1, 1},
      {16, 1, 1, 0, 0},  // 65537 squared does not fit in 32 bits
      {16, 0, 3, 1, 1 * (3u * 65536u + 1)},
      {17, 1, 1, 0, 0},
      {-1, 4, 4, 0, 0},
      {2, -1, 4, 0, 0},
      {2, 4, -8, 0, 0},
      {12, 40000, 40000, 0, 0},
  };
  for (const auto& c : cases) {
    uint32_t count = 123;
    EXPECT_EQ(vnMISSCONT_TerrainSampleCount(c.shift, c.x, c.y, &count), c.ok)
        << c.shift << " " << c.x << " " << c.y;
    EXPECT_EQ(count, c.count) << c.shift << " " << c.x << " " << c.y;
  }
}

// A mission whose terrain is missing starts again and again: the reader's 3 MB heap, handed
// back by the failed open, must not stay behind each time.
TEST(WorldSetupTest, ATerrainThatCannotBeOpenedGivesItsHeapBack) {
  vnworld::TestWorld w;
  vntest::TempDir dir;
  vntest::ScopedWorkingDir cwd(dir.path());
  vntest::TraceCapture trace;
  EXPECT_EQ(vnMISSCONT_LoadTerrain(w.scene(), nullptr, "NOSUCH"), 0);
  const struct mallinfo2 before = ::mallinfo2();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(vnMISSCONT_LoadTerrain(w.scene(), nullptr, "NOSUCH"), 0);
  const struct mallinfo2 after = ::mallinfo2();
  EXPECT_TRUE(trace.contains("cannot be opened"));
  EXPECT_LT(after.hblkhd + after.uordblks, before.hblkhd + before.uordblks + SPW_BIFF_LOD_HEAP);
}

TEST(WorldSetupTest, FeatureClassesMatchOverTwentyCharacters) {
  const struct {
    const char* name;
    uint32_t bits;
  } cases[] = {
      {"Building", 0xf7},       {"Tree", 0x6a},          {"Rock", 0x6a},
      {"Sky", 0x40},            {"Water", 0x0},          {"Fort Gate", 0xf2},
      {"Strange Asthetic Th", 0xea},  // the stored name of a longer class
      {"Target Red", 0xea},     {"Targe", 0x0},          {"building", 0x0},
      {"Bug Hole", 0xfa},       {"BugHoleClosed", 0xfb}, {"", 0x0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vnMISSCONT_FeatureClassAttributes(c.name), c.bits) << c.name;
}

// A sky around (10, 20, 7), its lowest point at z 2: the top and the faces that shared the
// top's texel (judged before any texel moved) go to the texture's corner, and the mesh is
// scaled about its centre to the distance and raised by its lowest z.
TEST(WorldSetupTest, TheSkyFitsInsideTheDistanceAndItsTopTakesTheCornerTexel) {
  constexpr float kTop = VNMISSCONT_SKY_TOP_UV;
  std::vector<SPW_FEATUREVERTEX> v = {
      {{10, 20, 17}, 0.5f, 0.5f},   // 0: the top
      {{20, 20, 7}, 0.5f, 0.5f},    // 1
      {{10, 30, 7}, 0.5f, 0.5f},    // 2
      {{0, 20, 7}, 0.25f, 0.75f},   // 3: another texel
      {{10, 20, 2}, 0.5f, 0.5f},    // 4: the lowest, in a shared face listed after the first
      {{10, 10, 7}, 0.5f, 0.5f},    // 5: only in a face with vertex 3
  };
  std::vector<SPW_FEATUREFACE> faces(4);
  const uint32_t corners[4][3] = {{0, 1, 2}, {0, 2, 3}, {0, 1, 4}, {3, 4, 5}};
  for (size_t f = 0; f < faces.size(); ++f)
    for (int c = 0; c < 3; ++c) faces[f].adwIndex[c] = corners[f][c];
  SPW_FEATUREMESH mesh{};
  mesh.dwNumVertices = static_cast<uint32_t>(v.size());
  mesh.dwNumFaces = static_cast<uint32_t>(faces.size());
  mesh.dwVertsPerFace = 3;
  mesh.vCentre = {10, 20, 7};
  mesh.pVertices = v.data();
  mesh.pFaces = faces.data();
  vnMISSCONT_FitSkyMesh(&mesh, 100.0f);
  const struct {
    float x, y, z, u, w;
  } want[] = {{0, 0, 102, kTop, kTop},     {100, 0, 2, kTop, kTop},    {0, 100, 2, kTop, kTop},
              {-100, 0, 2, 0.25f, 0.75f}, {0, 0, -48, kTop, kTop},    {0, -100, 2, 0.5f, 0.5f}};
  for (size_t i = 0; i < v.size(); ++i) {
    EXPECT_NEAR(v[i].vPos.x, want[i].x, 1e-3f) << i;
    EXPECT_NEAR(v[i].vPos.y, want[i].y, 1e-3f) << i;
    EXPECT_NEAR(v[i].vPos.z, want[i].z, 1e-3f) << i;
    EXPECT_EQ(v[i].fU, want[i].u) << i;
    EXPECT_EQ(v[i].fV, want[i].w) << i;
  }
  EXPECT_EQ(mesh.vCentre.x, 0.0f);
  EXPECT_EQ(mesh.vCentre.y, 0.0f);
  EXPECT_EQ(mesh.vCentre.z, 0.0f);
  EXPECT_FLOAT_EQ(mesh.fRadius, 100.0f);

  // A distance not above 0 leaves the mesh as it is.
  const std::vector<SPW_FEATUREVERTEX> fitted = v;
  for (float d : {0.0f, -5.0f, std::nanf("")}) {
    vnMISSCONT_FitSkyMesh(&mesh, d);
    for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i].vPos.x, fitted[i].vPos.x) << d;
  }
}

}  // namespace
