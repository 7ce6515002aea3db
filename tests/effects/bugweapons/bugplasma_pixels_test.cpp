// The plasma bolt's streak on screen: drawn from the effect list of a camera view by the render
// pass and the driver's own code over a texture of numbered cells, read back as pixels.
#include <gtest/gtest.h>

#include "effects/bugweapons/bugplasma.h"
#include "engine/memory/memblock.h"
#include "engine/sprite/sprite.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "tests/world/attach/pixel_view.h"
#include "tests/world/dome/effectview.h"
#include "tools/writers/ppm_writer.h"
#include "world/attach/attach.h"
#include "world/mission/overlay.h"
#include "world/unitman/unitman.h"

namespace VN_UNITY_ID {

namespace {

using drawtest::Near;

constexpr uint32_t kBlack = 0xFF000000;

uint32_t Argb(const std::array<uint8_t, 3>& c) {
  return 0xFF000000u | (uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2];
}

class BoltPixelsTest : public attachtest::PixelView {
 protected:
  void SetUp() override {
    StartView(0.5f);
    if (HasFatalFailure()) return;
    // The streak's sheet, in both sizes the driver may look for.
    ASSERT_TRUE(PLAT_MakeDirectory("sprites") && PLAT_MakeDirectory("sprites/effects"));
    ASSERT_TRUE(vnWRITE_PPMFile("sprites/effects/bugplasma.ppm",
                                vnPPM_NumberedCells(7, 256, 3, 5, 85.0f, 51.0f)));
    ASSERT_TRUE(vnWRITE_PPMFile("sprites/effects/bugplasma_l.ppm",
                                vnPPM_NumberedCells(7, 128, 3, 5, 42.5f, 25.5f)));
    SPW_InitSprites();
    ASSERT_NE(list = vnFX_AttachListCreate(view, VNMISSCONT_EFFECT_LIST_PRIORITY), nullptr);
    vnMISSCONT_SetAttachDisplay(list);
    effectview::g_clockMs = 100000;
    PLAT_SetClockOverride(effectview::Clock);
    SGE_UpdateFrameTiming();  // the first step on this clock measures nothing
    effectview::SetFrameTime(0.25f);  // 2.5 frames of the streak a draw
    ASSERT_EQ(vnUNITMAN_RegisterClass(VNBUGPLASMA_BOLT_CLASSROW), 1);
    EndFrame();  // the fixture's own frame
  }
  void TearDown() override {
    if (bolt) SGE_Send(bolt, SGM_TASK_DESTROY, 0, 0);
    PLAT_SetClockOverride(nullptr);
    vnMISSCONT_SetAttachDisplay(nullptr);
    vnFX_AttachListDestroy(list);
    SPW_DestroyAllSpriteSets();
    StopView();
  }

  // A bolt 10 ahead of the camera flying across the view to the right: its streak covers the
  // left half of the middle rows.
  void Launch() {
    unit.vPos = {0.0f, 0.0f, -10.0f};
    VNUNIT_CREATE create{};
    create.vPos = unit.vPos;
    create.vDir = {1.0f, 0.0f, 0.0f};
    bolt = SGE_CreateTask(VNTT_PROJECTILE_BUGPLASMA, nullptr, nullptr, SGE_PtrParam(&unit),
                          SGE_PtrParam(&create));
    ASSERT_NE(bolt, nullptr);
  }
  void NextFrame() {
    ASSERT_EQ(SPPD_BeginScene(&display), SPPD_OK);
    SPW_RenderDisplays();
    EndFrame();
  }

  VNFX_ATTACHLIST* list = nullptr;
  VNUNIT unit{};
  SGE_TASK* bolt = nullptr;
};

TEST_F(BoltPixelsTest, TheStreakShowsTheCellOfItsFrameAndWraps) {
  Launch();
  const uint32_t cells[] = {0, 2, 5, 7, 10, 12, 0};
  for (uint32_t n : cells) {
    NextFrame();
    const uint32_t want = Argb(vnPPM_CellColour(n));
    for (int x : {120, 200, 280}) EXPECT_TRUE(Near(Pixel(x, 240), want, 12)) << "cell " << n << " x " << x;
    // Ahead of the bolt and beyond its width, nothing.
    EXPECT_TRUE(Near(Pixel(400, 240), kBlack)) << "cell " << n;
    EXPECT_TRUE(Near(Pixel(200, 20), kBlack)) << "cell " << n;
  }
}

}  // namespace

}  // namespace VN_UNITY_ID
