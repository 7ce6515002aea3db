// The selection box drawn on the mission's view through the driver's code in offscreen OpenGL
// and read back as pixels: a faint red fill inside, a red outline on its edges, nothing while
// input is locked or the box is no bigger than a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/kernel/tasktypes.h"
#include "interface/input/userinput.h"
#include "missions/control/controller/state.h"
#include "shell/state.h"
#include "tests/engine/vdisplay/view_fixture.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kControllerStandIn = 470;

class BoxPixels : public viewtest::ViewPixels {
 protected:
  // The mission's view, held as the mission controller holds it, and the input task on it.
  void StartMission() {
    ASSERT_EQ(SGE_RegisterTaskType(kControllerStandIn, SGE_DefaultTaskHandler, SGE_TTF_ZERO_DATA, 4,
                                   "ControllerStandIn"), 1);
    ASSERT_NE(controller = SGE_CreateTask(kControllerStandIn, nullptr, nullptr, 0, 0), nullptr);
    ASSERT_NE(view = MakeView(scene = scenetest::MakeScene(), nullptr), nullptr);
    vnMAIN_SetDisplay(&display);
    const VNMISSION_WORLD world{controller, scene, nullptr};
    vnMISSCONT_SetWorld(&world);
    vnMISSCONT_SetDisplay(SPW_GetVDisplay(view));
    vnMISSION_Context().pDisplayNode = view;
    ASSERT_EQ(vnUI_Register(), 1);
    input = SGE_CreateTask(VNTT_USERINPUT, nullptr, nullptr, 0, 0);
    ASSERT_NE(ui = vnUI_Get(), nullptr);
  }
  void TearDown() override {
    if (input) SGE_Send(input, SGM_TASK_DESTROY, 0, 0);
    vnMISSION_Context().pDisplayNode = nullptr;
    vnMISSCONT_SetDisplay(nullptr);
    vnMISSCONT_SetWorld(nullptr);
    if (controller) SGE_Send(controller, SGM_TASK_DESTROY, 0, 0);
    vnMAIN_SetDisplay(nullptr);
    viewtest::ViewPixels::TearDown();
  }

  SPW_SCENE* scene = nullptr;
  SGE_TASK* controller = nullptr;
  SGE_TASK* input = nullptr;
  VNUI_DATA* ui = nullptr;
};

TEST_F(BoxPixels, TheBoxIsAFaintRedFillInsideARedOutlineUnlessLockedOrAClick) {
  ASSERT_NO_FATAL_FAILURE(StartMission());
  // The outline, and the fill of red 150 at alpha 25 over black.
  constexpr uint32_t kBlack = 0xFF000000, kOutline = 0xFFFF0000, kFill = 0xFF0E0000;
  struct Point {
    int x, y;
    uint32_t want;
  };
  const Point drawn[] = {{200, 180, kFill},    {104, 104, kFill},    {200, 100, kOutline},
                         {100, 180, kOutline}, {200, 260, kOutline}, {300, 180, kOutline},
                         {90, 180, kBlack},    {200, 270, kBlack}};
  const Point none[] = {{102, 102, kBlack}, {100, 102, kBlack}, {200, 100, kBlack}};
  struct Case {
    const char* what;
    float box[4];  // as a left drag leaves it: where it started, where the pointer is
    bool locked;
    std::vector<Point> points;
  };
  const Case cases[] = {
      {"dragged up and to the left", {300, 260, 100, 100}, false, {std::begin(drawn), std::end(drawn)}},
      {"locked", {100, 100, 300, 260}, true, {std::begin(none), std::end(none)}},
      {"16 square pixels", {100, 100, 104, 104}, false, {std::begin(none), std::end(none)}},
  };
  EndFrame();  // the fixture's own frame
  for (const Case& c : cases) {
    vnUI_SetInputLock(c.locked ? 1 : 0);
    std::copy(std::begin(c.box), std::end(c.box), ui->fBox);
    ui->bBoxActive = 1;  // a press opens a box, locked or not
    NextFrame();
    for (const Point& p : c.points)
      EXPECT_TRUE(drawtest::Near(Pixel(p.x, p.y), p.want)) << c.what << " at " << p.x << ", " << p.y;
  }
}

}  // namespace

}  // namespace VN_UNITY_ID
