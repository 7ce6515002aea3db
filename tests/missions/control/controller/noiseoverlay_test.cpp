// The terrain-noise overlay over the test world's flat ground, seen by a view that looks
// straight down on (21, 21) from the height of each case.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/display/display.h"
#include "engine/scene/scene.h"
#include "engine/tess/tess.h"
#include "engine/vdisplay/vdisplay.h"
#include "missions/control/controller/noiseoverlay.h"
#include "platform/files.h"
#include "world/mission/missiondef.h"
#include "tests/world/support/testworld.h"

namespace {

constexpr float kSize = 10.0f, kFade = 20.0f, kRadius = 50.0f, kTiling = 2.0f;
constexpr uint32_t kColour = 0x80FF2010;
constexpr int32_t kTexture = 7;
constexpr int32_t kLayer = 6;

SPPD_VIEWPORT* ViewportOf(SPPD_VIEWPORT* vp, SPW_DISPLAYNODE*, const float* r, const float* o) {
  *vp = {};
  vp->fWidth = r[2] - r[0];
  vp->fHeight = r[3] - r[1];
  vp->fX = r[0] + o[0];
  vp->fY = r[1] + o[1];
  return vp;
}

class NoiseOverlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.Start());
    SPPD_DRIVERTABLE table{};
    table.SPPD_VPGet = ViewportOf;
    driver = SGE_CreateDataRef(nullptr, sizeof table);
    ASSERT_NE(driver, nullptr);
    std::memcpy(driver->pData, &table, sizeof table);
    display = SPW_CreateDisplay(0, 640, 480, ViewportOf, nullptr, driver);
    ASSERT_NE(display, nullptr);
    const SPW_RECT rect{0, 0, 640, 480};
    const SPW_POINT origin{0, 0};
    view = SPW_CreateVDisplay(display, w.scene(), nullptr, nullptr, kLayer, &rect, &origin, 0, 0,
                              0, nullptr, 1.0f, 1000.0f, 0, 0, 0, 1.0f, 0.75f, 0);
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    vnMISSCONT_FreeNoiseOverlay();
    if (view) SPW_DestroyVDisplay(view);
    if (display) SPW_DestroyDisplay(display);
    w.Stop();
  }
  // The eye straight above (21, 21) at the height, looking down.
  void LookDownFrom(float height) {
    SPW_MATRIX eye;
    SPW_MatIdentity(&eye);
    eye.m[3][0] = 21.0f;
    eye.m[3][1] = 21.0f;
    eye.m[3][2] = height;
    ASSERT_EQ(SPW_SetViewFromTransform(SPW_GetVDisplay(view), &eye), 1);
  }

  size_t LivePieces() const {
    size_t n = 0;
    for (SPW_TESS* t : SGE_ListRecords<SPW_TESS>(&w.scene()->tessLive)) n += t != nullptr;
    return n;
  }

  vnworld::TestWorld w;
  SGE_DATAREF* driver = nullptr;
  SPW_DISPLAY* display = nullptr;
  SPW_DISPLAYNODE* view = nullptr;
};

TEST_F(NoiseOverlay, ASquareOfFourPiecesLiesWhereTheViewMeetsTheGroundAndFadesWithTheDistance) {
  const VNMISSCONT_NOISEOVERLAY* overlay =
      vnMISSCONT_CreateNoiseOverlay(view, kTexture, kColour, kSize, kFade, kRadius, kTiling);
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(vnMISSCONT_GetNoiseOverlay(), overlay);
  const struct {
    float height;
    bool laid;
    uint32_t alpha;
  } cases[] = {
      {10.0f, true, 0x80},  // inside the fade distance: in full
      {20.0f, true, 0x80},
      {35.0f, true, 77},    // (1 - (35² - 20²) / (50² - 20²)) x 128
      {49.0f, true, 6},
      {60.0f, false, 0},    // the ground lies beyond the radius
  };
  for (const auto& c : cases) {
    LookDownFrom(c.height);
    EXPECT_EQ(vnMISSCONT_DrawNoiseOverlay(view, nullptr, nullptr), -1);
    for (const SPW_TESS* piece : overlay->apPieces) {
      ASSERT_EQ(piece != nullptr, c.laid) << c.height;
      if (!piece) continue;
      ASSERT_EQ(piece->dwNumPoints, 3u);
      EXPECT_EQ(piece->nTexture, kTexture);
      for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(piece->pPoints[i].dwColour, c.alpha << 24 | (kColour & 0xFFFFFFu)) << c.height;
      // Every piece fans from the middle, 21 on the ground: one tile of 2 is half a repeat, and
      // the first corner's (11, 11) starts 0.5 into the texture.
      EXPECT_NEAR(piece->pPoints[0].x, 21.0f, 1e-3f);
      EXPECT_NEAR(piece->pPoints[0].y, 21.0f, 1e-3f);
      EXPECT_NEAR(piece->pPoints[0].z, 0.0f, 1e-3f);
      EXPECT_NEAR(piece->pPoints[0].u, 5.5f, 1e-3f);
      EXPECT_NEAR(piece->pPoints[0].v, 5.5f, 1e-3f);
    }
    // The last frame's pieces went: only this frame's live.
    EXPECT_EQ(LivePieces(), c.laid ? 4u : 0u) << c.height;
  }
  // The first piece spans the near edge: corners (11, 11) and (31, 11).
  LookDownFrom(10.0f);
  vnMISSCONT_DrawNoiseOverlay(view, nullptr, nullptr);
  const SPW_TESS* first = overlay->apPieces[0];
  ASSERT_NE(first, nullptr);
  const float corners[2][4] = {{11, 11, 0.5f, 0.5f}, {31, 11, 10.5f, 0.5f}};
  for (int32_t k = 0; k < 2; ++k) {
    EXPECT_NEAR(first->pPoints[k + 1].x, corners[k][0], 1e-3f) << k;
    EXPECT_NEAR(first->pPoints[k + 1].y, corners[k][1], 1e-3f) << k;
    EXPECT_NEAR(first->pPoints[k + 1].u, corners[k][2], 1e-3f) << k;
    EXPECT_NEAR(first->pPoints[k + 1].v, corners[k][3], 1e-3f) << k;
  }
  vnMISSCONT_FreeNoiseOverlay();
  EXPECT_EQ(vnMISSCONT_GetNoiseOverlay(), nullptr);
  EXPECT_EQ(LivePieces(), 0u);
}

TEST_F(NoiseOverlay, AnOverlayWithoutSizeRadiusOrTilingIsNotMade) {
  const struct {
    float size, radius, tiling;
  } cases[] = {{0, kRadius, kTiling}, {kSize, 0, kTiling}, {kSize, kRadius, 0},
               {kSize, kRadius, -1}, {std::nanf(""), kRadius, kTiling}};
  for (const auto& c : cases)
    EXPECT_EQ(vnMISSCONT_CreateNoiseOverlay(view, kTexture, kColour, c.size, kFade, c.radius, c.tiling),
              nullptr)
        << c.size << " " << c.radius << " " << c.tiling;
  EXPECT_EQ(vnMISSCONT_CreateNoiseOverlay(nullptr, kTexture, kColour, kSize, kFade, kRadius, kTiling),
            nullptr);
  EXPECT_EQ(vnMISSCONT_GetNoiseOverlay(), nullptr);
}

}  // namespace

namespace {

// Every mission's grain is in the demo tree in both sizes: a grain the driver cannot load is drawn
// as plain white, so the whole ground near the camera turned white where one was missing.
TEST(NoiseOverlayGrain, EveryMissionsGrainIsInTheDemoTree) {
  for (int32_t i = 0; i < VNMISSION_DEFS; ++i) {
    const VNMISSION_DEF* def = vnMISSCONT_GetMissionDefByIndex(i);
    ASSERT_NE(def, nullptr) << i;
    if (!def->pszNoiseTexture) continue;
    const std::string file = def->pszNoiseTexture;
    const std::string stem = file.substr(0, file.rfind('.'));
    for (const std::string& name : {file, stem + "_l.ppm"}) {
      char path[256];
      std::snprintf(path, sizeof path, VNMISSCONT_NOISE_TEXTURE_FOLDER, name.c_str());
      bool exists = false;
      PLAT_ResolvePath((std::string(VN_DEMOTREE_PATH) + "/" + path).c_str(), &exists);
      EXPECT_TRUE(exists) << def->pszName << ": " << path;
    }
  }
}

}  // namespace
