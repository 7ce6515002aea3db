// The consort's bolt on screen: its segments drawn from a node of the effect list by the render
// pass and the driver's own code over the lightning sheet of numbered rows, read back as pixels.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "effects/bugweapons/bugspark.h"
#include "platform/files.h"
#include "tests/effects/lightning_sheet.h"
#include "tests/world/attach/pixel_view.h"
#include "tools/writers/ppm_writer.h"
#include "world/attach/attach.h"
#include "world/mission/effecttexture.h"
#include "world/mission/overlay.h"

namespace VN_UNITY_ID {

namespace {

using drawtest::Near;

constexpr uint32_t kBlack = 0xFF000000;
// Ten ahead of the camera: 32 pixels a unit. The main arc from x -4 to 0, its branch on from 0
// to 4 a level deeper, both across the middle row.
constexpr float kDepth = -10.0f;
constexpr int kLeftX = 192, kMiddleX = 320, kRightX = 448;

uint32_t Argb(const std::array<uint8_t, 3>& c) {
  return 0xFF000000u | (uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2];
}

// The colour of one of the sheet's eight rows.
bool IsARow(uint32_t pixel) {
  for (uint32_t row = 0; row < 8; ++row)
    if (Near(pixel, Argb(vnPPM_CellColour(row)), 12)) return true;
  return false;
}

struct Drawing {
  const VNBUGSPARK* spark;
  const VNBUGSPARK_BOLT* bolt;
};

int32_t DrawBolt(VNFX_ATTACHNODE* node, SGE_PARAM user) {
  const auto* d = SGE_ParamPtr<const Drawing>(user);
  vnBUGSPARK_DrawBolt(d->spark, d->bolt, node);
  return VNFX_ATTACH_KEEP;
}

class SparkPixelsTest : public attachtest::PixelView {
 protected:
  void SetUp() override {
    StartView(0.5f);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(lightningsheet::Write());
    ASSERT_NE(list = vnFX_AttachListCreate(view, VNMISSCONT_EFFECT_LIST_PRIORITY), nullptr);
    vnMISSCONT_SetAttachDisplay(list);
    spark.nTexture = vnMISSCONT_GetEffectTextureID(VNBUGSPARK_TEXTURE);
    ASSERT_GT(spark.nTexture, 0);
    drawing = {&spark, &bolt};
    ASSERT_NE(vnFX_AttachFunction(list, DrawBolt, SGE_PtrParam(&drawing), 0), nullptr);
    EndFrame();  // the fixture's own frame
  }
  void TearDown() override {
    vnMISSCONT_SetAttachDisplay(nullptr);
    if (list) vnFX_AttachListDestroy(list);
    StopView();
  }
  void Add(float x0, float x1, int32_t level, float texLength) {
    bolt.aSegments[bolt.nSegments++] = {{x0, 0.0f, kDepth}, {x1, 0.0f, kDepth},
                                        (6.0f - static_cast<float>(level)) / 6.0f, texLength, level};
  }
  void Draw() {
    ASSERT_EQ(SPPD_BeginScene(&display), SPPD_OK);
    SPW_RenderDisplays();
    EndFrame();
  }

  VNFX_ATTACHLIST* list = nullptr;
  VNBUGSPARK spark{};
  VNBUGSPARK_BOLT bolt{};
  Drawing drawing{};
};

// Each segment is a strip from its point to the next in one row of the sheet, 0.375 wide to
// either side at full width (12 pixels here) and a sixth narrower a level deeper (8 at the second
// level); nothing lies beyond its ends.
TEST_F(SparkPixelsTest, EachSegmentIsAStripInOneRowOfTheSheetNarrowingALevelDeeper) {
  Add(-4.0f, -1.0f, 0, 1.0f);
  Add(-1.0f, 0.0f, 0, 1.0f / 3.0f);
  Add(0.0f, 4.0f, 2, 1.0f);
  Draw();
  for (int x : {kLeftX + 8, kMiddleX - 40, kMiddleX + 40, kRightX - 8})
    EXPECT_TRUE(IsARow(Pixel(x, 240))) << "x " << x;
  // The main arc's edge at 12, the branch's at 8.
  EXPECT_TRUE(IsARow(Pixel(kMiddleX - 60, 240 + 10)));
  EXPECT_TRUE(Near(Pixel(kMiddleX - 60, 240 + 14), kBlack));
  EXPECT_TRUE(IsARow(Pixel(kMiddleX + 60, 240 + 6)));
  EXPECT_TRUE(Near(Pixel(kMiddleX + 60, 240 + 10), kBlack));
  for (int x : {kLeftX - 10, kRightX + 10}) EXPECT_TRUE(Near(Pixel(x, 240), kBlack)) << "x " << x;
  // One row along a segment: its colour is the same from end to end.
  EXPECT_EQ(Pixel(kLeftX + 10, 240), Pixel(kMiddleX - 40, 240));
}

// A bolt of no segments draws nothing.
TEST_F(SparkPixelsTest, ABoltWithoutSegmentsDrawsNothing) {
  Draw();
  for (int x : {kLeftX + 8, kMiddleX, kRightX - 8}) EXPECT_TRUE(Near(Pixel(x, 240), kBlack)) << "x " << x;
}

}  // namespace

}  // namespace VN_UNITY_ID
