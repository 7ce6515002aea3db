// The letterbox over the demo mission played from the program's start: a cut-scene's bars take
// the player's interface away at once, narrow the view while they are out, and give it back
// only once they have fully gone; the bars are read back from the program's pictures.
#include <cmath>

#include "frontend/letterbox.h"
#include "interface/hud/hudtask.h"
#include "interface/input/userinput.h"
#include "interface/pointer/pointer.h"
#include "shell/locale.h"
#include "tests/missions/scenario_pictures.h"

namespace {

using namespace vnscenario;

constexpr float kDegree = 0.017453292f;

class LetterboxScenario : public PictureScenario {
 protected:
  static SGE_TASK* Bars() { return vnMISSCONT_GetLetterboxTask(); }
  static float Top() {
    float top = -1.0f;
    SGE_Send(Bars(), SGM_LETTERBOX_GET_TOP, SGE_PtrParam(&top), 0);
    return top;
  }
  static float Bottom() {
    float bottom = -1.0f;
    SGE_Send(Bars(), SGM_LETTERBOX_GET_BOTTOM, SGE_PtrParam(&bottom), 0);
    return bottom;
  }
  static SGE_RESULT Active() { return SGE_Send(Bars(), SGM_LETTERBOX_IS_ACTIVE, 0, 0); }
  static float FovY() { return vnMISSCONT_GetDisplay()->fFovY; }
  // The pieces of the player's interface, each true while it is his.
  static bool InputLocked() { return (vnUI_Get()->dwPointerFlags & VNUI_PF_LOCKED) != 0; }
  static bool HudHidden() {
    return (SGE_TaskData<VNHUD_DATA>(vnHUD_GetObject())->dwLockFlags & VNHUD_LOCK_HIDDEN) != 0;
  }
  static bool PointerInput() {
    const int32_t on = vnPOINTER_EnableInput(1);
    vnPOINTER_EnableInput(on);
    return on != 0;
  }
  void ExpectInterfaceAway(const char* when) {
    EXPECT_TRUE(InputLocked()) << when;
    EXPECT_TRUE(HudHidden()) << when;
    EXPECT_FALSE(PointerInput()) << when;
  }
  // The rows from the top that are black across the picture's middle, scaled to the display.
  static float BlackRowsFromTop(const Picture& p) {
    int32_t rows = 0;
    while (rows < p.height) {
      const uint8_t* px = p.At(p.width / 2, rows);
      if (px[0] > 8 || px[1] > 8 || px[2] > 8) break;
      ++rows;
    }
    return static_cast<float>(rows) * vnMAIN_GetDisplay()->fHeight / static_cast<float>(p.height);
  }
  static float BlackRowsFromBottom(const Picture& p) {
    int32_t rows = 0;
    while (rows < p.height) {
      const uint8_t* px = p.At(p.width / 2, p.height - 1 - rows);
      if (px[0] > 8 || px[1] > 8 || px[2] > 8) break;
      ++rows;
    }
    return static_cast<float>(rows) * vnMAIN_GetDisplay()->fHeight / static_cast<float>(p.height);
  }
};

// A key pressed under the bars does nothing, and the HUD, once back, says so; one pressed with no
// bars up, as under a loading screen, is none of theirs.
TEST_F(LetterboxScenario, ACutSceneTakesTheInterfaceUntilTheBarsAreFullyIn) {
  PlayMission();
  if (HasFatalFailure()) return;
  ASSERT_NE(Bars(), nullptr) << "the mission made no letterbox";
  drawn = false;
  EXPECT_EQ(Active(), 0);
  EXPECT_NEAR(FovY(), 40.0f * kDegree, 1e-4f);
  EXPECT_FALSE(InputLocked());
  // A key pressed while a loading screen holds the pointer's input, then the interface given
  // back with no bars: no scene took it, and nothing is said.
  vnPOINTER_EnableInput(0);
  Tap(KOINPUT_KEY_R);
  vnLETTERBOX_EnableGameInterface(1);
  EXPECT_STREQ(SGE_TaskData<VNHUD_DATA>(vnHUD_GetObject())->szTimedMessage, "");

  vnLETTERBOX_Set(1, VNLETTERBOX_SECONDS);
  ExpectInterfaceAway("at the request");
  EXPECT_EQ(Active(), 1);
  // A key pressed under the bars (Ctrl+R's R) reaches no one.
  Tap(KOINPUT_KEY_R);
  Frames(23);  // with the tap's two, half a second of 20 ms frames
  EXPECT_FLOAT_EQ(Top(), VNLETTERBOX_BAR_HEIGHT);
  EXPECT_FLOAT_EQ(Bottom(), vnMAIN_GetDisplay()->fHeight - VNLETTERBOX_BAR_HEIGHT);
  EXPECT_NEAR(FovY(), 30.0f * kDegree, 1e-4f) << "full bars narrow the view by ten degrees";

  // In, then out again before they are in: the cut-scene keeps the interface.
  vnLETTERBOX_Set(0, VNLETTERBOX_SECONDS);
  Frames(10);
  vnLETTERBOX_Set(1, VNLETTERBOX_SECONDS);
  Frames(20);
  ExpectInterfaceAway("out again before in");
  vnLETTERBOX_Set(0, VNLETTERBOX_SECONDS);
  Frames(24);
  ExpectInterfaceAway("nearly in");
  EXPECT_EQ(Active(), 1);
  ASSERT_TRUE(FramesUntil([] { return Top() == 0.0f; }, 3));
  EXPECT_EQ(Active(), 0);
  EXPECT_FALSE(InputLocked());
  EXPECT_FALSE(HudHidden());
  EXPECT_TRUE(PointerInput());
  EXPECT_NEAR(FovY(), 40.0f * kDegree, 1e-4f);
  // The HUD back, its line (the demo locale's) says the key was not taken.
  const char* refused = vnLOCALE_GetLine(VNLETTERBOX_LINE_REFUSED);
  EXPECT_STRNE(refused, "");
  EXPECT_STREQ(SGE_TaskData<VNHUD_DATA>(vnHUD_GetObject())->szTimedMessage, refused);
}

// The bars as the program shows them: black over their height at the top and the bottom, half
// way and fully out. The picture presented shows the frame before the last, by when the moving
// bars were one step (2.56 rows) shorter.
TEST_F(LetterboxScenario, TheBarsShowHalfAndFullyOut) {
  drawOneIn = 1;  // the bars move at the frames drawn
  PlayMission();
  if (HasFatalFailure()) return;
  vnLETTERBOX_Set(1, VNLETTERBOX_SECONDS);
  Frames(11);
  std::optional<Picture> half = ReadFrame();
  ASSERT_TRUE(half);
  const float top = Top();
  ASSERT_GT(top, 20.0f);
  ASSERT_LT(top, 44.0f);
  constexpr float kStep = VNLETTERBOX_BAR_HEIGHT * 0.02f / VNLETTERBOX_SECONDS;
  for (float rows : {BlackRowsFromTop(*half), BlackRowsFromBottom(*half)}) {
    EXPECT_GE(rows, top - kStep - 2.0f);
    EXPECT_LE(rows, top + 2.0f);
  }
  drawn = false;
  Frames(20);
  std::optional<Picture> full = ReadFrame();
  ASSERT_TRUE(full);
  full = ReadFrame();
  ASSERT_TRUE(full);
  EXPECT_NEAR(BlackRowsFromTop(*full), VNLETTERBOX_BAR_HEIGHT, 2.0f);
  EXPECT_NEAR(BlackRowsFromBottom(*full), VNLETTERBOX_BAR_HEIGHT, 2.0f);
}

}  // namespace
