// The loading screen drawn through the driver's code on an offscreen OpenGL device by the real
// render pass over the demo tree's sets: the picture of its index, the bar filled to the
// progress and both captions, with black where there is no picture.
#include <gtest/gtest.h>

#include <array>

#include "engine/display/display.h"
#include "engine/font/font.h"
#include "engine/kernel/tasktypes.h"
#include "frontend/loadscreen.h"
#include "interface/pointer/pointer.h"
#include "shell/state.h"
#include "tests/frontend/frontscreen_fixture.h"
#include "tools/mkcontent/common.h"

namespace screentest {
namespace VN_UNITY_ID {

// Drives the loading-screen task through its messages and the load-screen total and progress
// calls, renders it over a white-cleared frame, and checks single pixels and whole rectangles
// against the colours and places the content tool's common header gives for the demo tree's sets.
// Argb turns one of those RGB triples into an opaque ARGB value, so it compares with what Pixel
// reads through drawtest::Near. Each test opens the screen itself after SetUp has registered the
// task type, and TearDown destroys it before the base fixture ends.
constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;
uint32_t Argb(const unsigned char (&rgb)[3]) {
  return 0xFF000000u | (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
}

class LoadScreenPixels : public FrontScreenTest {
 protected:
  void SetUp() override {
    FrontScreenTest::SetUp();
    // A fatal failure in the base setup means there is no device to work with, so registration is
    // not even tried.
    if (HasFatalFailure()) return;
    ASSERT_EQ(vnLOADSCREEN_Register(), 1);
  }
  void TearDown() override {
    // screen stays null when Open was never called or its task could not be made.
    if (screen) SGE_Send(screen, SGM_TASK_DESTROY, 0, 0);
    FrontScreenTest::TearDown();
  }
  void Open() {
    screen = SGE_CreateTask(VNTT_LOADSCREEN, nullptr, nullptr, 0, 0);
    ASSERT_NE(screen, nullptr);
  }
  // The render pass over a white scene.
  void Render() {
    // Any pixel the pass leaves undrawn reads white, which the picture colours and black can be
    // told apart from.
    Clear(kWhite);
    SPW_RenderDisplays();
    EndFrame();
  }
  // How many pixels of the rectangle are not the colour.
  int Differing(const VNMKCONTENT_RECT& r, uint32_t colour) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) n += !drawtest::Near(Pixel(x, y), colour);
    return n;
  }

  SGE_TASK* screen = nullptr;
};

TEST_F(LoadScreenPixels, ThePictureOfItsIndexAndTheBarFilledToTheProgress) {
  const uint32_t pictures[] = {Argb(VNMKCONTENT_LOAD_PICTURES[0]), Argb(VNMKCONTENT_LOAD_PICTURES[1]),
                               Argb(VNMKCONTENT_LOAD_PICTURES[2])};
  const uint32_t bar = Argb(VNMKCONTENT_LOAD_BAR_RGB);
  const VNMKCONTENT_RECT b = VNMKCONTENT_LOAD_BAR;
  // The bar's middle row is sampled so the fill edge is met away from any border.
  const int y = b.y + b.h / 2;
  struct Case {
    const char* name;
    int32_t picture, total, count;
    uint32_t corner, barStart, beforeHalf, afterHalf;
  } cases[] = {
      {"half full", 0, 4, 2, pictures[0], bar, bar, pictures[0]},
      {"the dead lieutenant's picture", 1, 4, 2, pictures[1], bar, bar, pictures[1]},
      {"the failed mission's picture", 2, 4, 2, pictures[2], bar, bar, pictures[2]},
      {"full", 0, 3, 3, pictures[0], bar, bar, bar},
      {"total 0: an empty bar", 0, 0, 5, pictures[0], pictures[0], pictures[0], pictures[0]},
      {"no progress", 0, 4, 0, pictures[0], pictures[0], pictures[0], pictures[0]},
      {"no such picture: black", 7, 4, 2, kBlack, kBlack, kBlack, kBlack},
  };
  Open();
  // Every case sets picture, total and progress afresh on the one open screen, so nothing carries
  // over between cases.
  for (const Case& c : cases) {
    SGE_Send(screen, SGM_LOADSCREEN_SET_PICTURE, c.picture, 0);
    vnLOADSCREEN_SetTotal(c.total);
    vnLOADSCREEN_SetProgress(c.count);
    Render();
    EXPECT_TRUE(drawtest::Near(Pixel(2, 2), c.corner)) << c.name;
    EXPECT_TRUE(drawtest::Near(Pixel(639, 479), c.corner)) << c.name;
    EXPECT_TRUE(drawtest::Near(Pixel(b.x + 3, y), c.barStart)) << c.name;
    EXPECT_TRUE(drawtest::Near(Pixel(b.x + b.w / 2 - 4, y), c.beforeHalf)) << c.name;
    // With 2 of 4 the fill ends at the bar's middle, so the pixels 4 left and 4 right of it
    // straddle the edge; 3 of 3 fills both.
    EXPECT_TRUE(drawtest::Near(Pixel(b.x + b.w / 2 + 4, y), c.afterHalf)) << c.name;
    // The picture must still show just above the bar, so the bar stays inside its rectangle.
    EXPECT_TRUE(drawtest::Near(Pixel(b.x + 3, b.y - 3), c.corner)) << c.name << ": above the bar";
  }
}

TEST_F(LoadScreenPixels, BothCaptionsAreWrittenOnTheirPlaces) {
  const uint32_t picture = Argb(VNMKCONTENT_LOAD_PICTURES[0]);
  Open();
  Render();
  // A freshly opened screen has no captions, so both caption rectangles show only the picture.
  EXPECT_EQ(Differing(VNMKCONTENT_LOAD_CAPTION, picture), 0) << "no caption yet";
  EXPECT_EQ(Differing(VNMKCONTENT_LOAD_CAPTION2, picture), 0);
  SGE_Send(screen, SGM_LOADSCREEN_SET_CAPTION, SGE_PtrParam("Loading C1M2"), static_cast<int32_t>(kWhite));
  Render();
  // More than 20 differing pixels means glyphs were drawn; the second caption's rectangle stays
  // untouched until its own message arrives.
  EXPECT_GT(Differing(VNMKCONTENT_LOAD_CAPTION, picture), 20);
  EXPECT_EQ(Differing(VNMKCONTENT_LOAD_CAPTION2, picture), 0);
  SGE_Send(screen, SGM_LOADSCREEN_SET_CAPTION2, SGE_PtrParam("First Landing"), static_cast<int32_t>(kWhite));
  Render();
  EXPECT_GT(Differing(VNMKCONTENT_LOAD_CAPTION2, picture), 20);
}

TEST_F(LoadScreenPixels, ItSwitchesThePointersInputOff) {
  vnPOINTER_EnableInput(1);
  Open();
  // After Open, enabling input again answers 0, which the test takes as the screen having switched
  // the pointer's input off.
  EXPECT_EQ(vnPOINTER_EnableInput(1), 0);
}

}  // namespace VN_UNITY_ID
}  // namespace screentest
