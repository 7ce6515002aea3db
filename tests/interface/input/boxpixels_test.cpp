// The selection box drawn on the mission's view through the driver's code in offscreen OpenGL
// and read back as pixels: a faint red fill inside, a red outline on its edges, nothing while
// input is locked or the box is no bigger than a click.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/kernel/tasktypes.h"
#include "engine/vdisplay/vdisplay.h"
#include "interface/input/userinput.h"
#include "missions/control/misscont.h"
#include "missions/control/missiontasks.h"
#include "missions/control/state.h"
#include "shell/state.h"
#include "tests/driver/batch/draw_fixture.h"
#include "tests/engine/scenepass/scene_fixture.h"

namespace {

using drawtest::Near;

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kOutline = 0xFFFF0000;
// Red 150 at alpha 25 over black.
constexpr uint32_t kFill = 0xFF0E0000;
constexpr int32_t kControllerStandIn = 470;

class BoxPixels : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    scenetest::StartScenes();
    if (HasFatalFailure()) return;
    drawtest::DrawTest::SetUp();
    if (HasFatalFailure()) return;
    JoinRenderPass();
    vnMAIN_SetDisplay(&display);
    scene = scenetest::MakeScene();
    const SPW_RECT rect{0, 0, 640, 480};
    view = SPW_CreateVDisplay(&display, scene, nullptr, nullptr, 6, &rect, nullptr, 0, 0,
                              SPW_NODE_CLEAR_TARGET | SPW_NODE_CLEAR_DEPTH, nullptr, 1.0f, 100.0f,
                              0, 0, 0, SPW_PI / 2, 2 * std::atan(0.75f), 0);
    ASSERT_NE(view, nullptr);
    SPW_SetDisplayNodeColour(view, kBlack);
    // The mission controller holds its view; the input task draws on it.
    ASSERT_EQ(SGE_RegisterTaskType(kControllerStandIn, SGE_DefaultTaskHandler, SGE_TTF_ZERO_DATA, 4,
                                   "ControllerStandIn"), 1);
    controller = SGE_CreateTask(kControllerStandIn, nullptr, nullptr, 0, 0);
    ASSERT_NE(controller, nullptr);
    const VNMISSION_WORLD world{controller, scene, nullptr};
    vnMISSCONT_SetWorld(&world);
    vnMISSCONT_SetDisplay(SPW_GetVDisplay(view));
    vnMISSCONT_State().pDisplay = view;
    ASSERT_EQ(vnUI_Register(), 1);
    input = SGE_CreateTask(VNTT_USERINPUT, nullptr, nullptr, 0, 0);
    ASSERT_NE(input, nullptr);
    ui = vnUI_Get();
    ASSERT_NE(ui, nullptr);
  }
  void TearDown() override {
    if (input) SGE_Send(input, SGM_TASK_DESTROY, 0, 0);
    vnMISSCONT_State().pDisplay = nullptr;
    vnMISSCONT_SetDisplay(nullptr);
    vnMISSCONT_SetWorld(nullptr);
    if (controller) SGE_Send(controller, SGM_TASK_DESTROY, 0, 0);
    if (view) SPW_DestroyVDisplay(view);
    vnMAIN_SetDisplay(nullptr);
    SGE_ListUnlink(&display.link.link);
    drawtest::DrawTest::TearDown();
    scenetest::StopScenes();
  }
  // The box as a left drag from (x0, y0) to (x1, y1) leaves it.
  void Box(float x0, float y0, float x1, float y1) {
    ui->fBox[0] = x0, ui->fBox[1] = y0, ui->fBox[2] = x1, ui->fBox[3] = y1;
    ui->bBoxActive = 1;
  }
  void NextFrame() {
    ASSERT_EQ(SPPD_BeginScene(&display), SPPD_OK);
    SPW_RenderDisplays();
    EndFrame();
  }

  SPW_SCENE* scene = nullptr;
  SPW_DISPLAYNODE* view = nullptr;
  SGE_TASK* controller = nullptr;
  SGE_TASK* input = nullptr;
  VNUI_DATA* ui = nullptr;
};

TEST_F(BoxPixels, TheBoxIsAFaintRedFillInsideARedOutline) {
  Box(300, 260, 100, 100);  // dragged up and to the left
  EndFrame();               // the fixture's own frame
  NextFrame();
  struct Case {
    const char* what;
    int x, y;
    uint32_t want;
  } cases[] = {
      {"inside", 200, 180, kFill},
      {"near the top-left corner inside", 104, 104, kFill},
      {"the top edge", 200, 100, kOutline},
      {"the left edge", 100, 180, kOutline},
      {"the bottom edge", 200, 260, kOutline},
      {"the right edge", 300, 180, kOutline},
      {"left of the box", 90, 180, kBlack},
      {"below the box", 200, 270, kBlack},
  };
  for (const Case& c : cases) EXPECT_TRUE(Near(Pixel(c.x, c.y), c.want)) << c.what;

}

TEST_F(BoxPixels, NoBoxIsDrawnWhileLockedOrNoBiggerThanAClick) {
  struct Case {
    const char* what;
    float x1, y1;
    bool locked;
  } cases[] = {
      {"locked", 300, 260, true},
      {"16 square pixels", 104, 104, false},
  };
  for (const Case& c : cases) {
    vnUI_SetInputLock(c.locked ? 1 : 0);
    Box(100, 100, c.x1, c.y1);  // a press opens a box locked or not
    EndFrame();
    NextFrame();
    EXPECT_TRUE(Near(Pixel(102, 102), kBlack)) << c.what;
    EXPECT_TRUE(Near(Pixel(100, 102), kBlack)) << c.what;
  }
}

}  // namespace
