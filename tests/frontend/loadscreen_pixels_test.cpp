// The loading screen drawn through the driver's code on an offscreen OpenGL device by the real
// render pass: black over the whole display and the progress bar filled to the count.
#include <gtest/gtest.h>

#include "engine/display/display.h"
#include "engine/kernel/tasktypes.h"
#include "frontend/loadscreen.h"
#include "shell/state.h"
#include "tests/engine/quad/screen_fixture.h"

namespace screentest {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

class LoadScreenPixels : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(SGE_InitKernel(), 1);
    // A display of the kernel's own over the same driver block, so the render pass walks it.
    shown = SPW_CreateDisplay(0, 640, 480, SPPD_VPGet, SPPD_VPSet, &ref);
    ASSERT_NE(shown, nullptr);
    vnMAIN_SetDisplay(shown);
    ASSERT_EQ(vnLOADSCREEN_Register(), 1);
  }
  void TearDown() override {
    if (screen) SGE_Send(screen, SGM_TASK_DESTROY, 0, 0);
    vnMAIN_SetDisplay(nullptr);
    SPW_DestroyDisplay(shown);
    SGE_ShutdownKernel();
    ScreenTest::TearDown();
  }
  // The render pass over a white scene.
  void Render() {
    Clear(kWhite);
    SPW_RenderDisplays();
    EndFrame();
  }

  SPW_DISPLAY* shown = nullptr;
  SGE_TASK* screen = nullptr;
};

TEST_F(LoadScreenPixels, ItCoversTheDisplayInBlackAndFillsTheBarToTheProgress) {
  screen = SGE_CreateTask(VNTT_LOADSCREEN, nullptr, nullptr, 0, 0);
  ASSERT_NE(screen, nullptr);
  vnLOADSCREEN_SetTotal(4);
  vnLOADSCREEN_SetProgress(1);
  Render();
  // The bar runs from x 120 to 520 at y 420 to 428 of the 640x480 picture; a quarter is filled.
  struct Case {
    int x, y;
    uint32_t seen;
    const char* what;
  };
  const Case cases[] = {{0, 0, kBlack, "top-left corner"},   {639, 479, kBlack, "bottom-right corner"},
                        {320, 240, kBlack, "middle"},        {125, 424, kWhite, "the bar's filled start"},
                        {215, 424, kWhite, "the bar's filled end"}, {230, 424, kBlack, "the bar's empty part"},
                        {125, 415, kBlack, "above the bar"}};
  for (const Case& c : cases) EXPECT_TRUE(drawtest::Near(Pixel(c.x, c.y), c.seen)) << c.what;
}

}  // namespace
}  // namespace screentest
