/*
 * Tests the platform message box in its three ways of being answered. Headless with no driver, it
 * prints "caption: text" to stderr and returns its first button. With a driver callback installed,
 * the callback answers in place of the user. As an on-screen dialog, it is inspected through the
 * dialog test hooks. Every box, however it is answered, is also written to the trace sink. The
 * on-screen fixture creates an owner window and installs a dialog driver that records the box on
 * its first frame and acts on a later one, and its teardown removes that driver. A separate death
 * test checks that closing the window beneath a box asks the program to quit, and that later boxes
 * honour that request.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dialog/dialog.h"
#include "platform/trace.h"
#include "platform/window/msgbox.h"
#include "platform/window/window.h"

namespace VN_UNITY_ID {

namespace {

struct BoxCase {
  PLAT_MsgBoxButtons buttons;
  PLAT_MsgBoxAnswer answer;
};

// Lets gtest name each parameter by its buttons enum as an int instead of dumping the struct's
// bytes.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << "buttons" << static_cast<int>(c.buttons); }

class HeadlessMessageBox : public ::testing::TestWithParam<BoxCase> {};

// With no driver, the first button wins: Ok for Ok and OkCancel, Yes for YesNo and YesNoCancel.
TEST_P(HeadlessMessageBox, PrintsCaptionAndTextAndTakesTheFirstButton) {
  ASSERT_TRUE(PLAT_IsHeadless());
  ::testing::internal::CaptureStderr();
  PLAT_MsgBoxAnswer got = PLAT_MessageBox(nullptr, "Please uninstall", "Reinstall Required",
                                          GetParam().buttons, PLAT_MsgBoxIcon::Error);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(got, GetParam().answer);
  EXPECT_NE(err.find("Reinstall Required: Please uninstall\n"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, HeadlessMessageBox,
    ::testing::Values(BoxCase{PLAT_MsgBoxButtons::Ok, PLAT_MsgBoxAnswer::Ok},
                      BoxCase{PLAT_MsgBoxButtons::OkCancel, PLAT_MsgBoxAnswer::Ok},
                      BoxCase{PLAT_MsgBoxButtons::YesNo, PLAT_MsgBoxAnswer::Yes},
                      BoxCase{PLAT_MsgBoxButtons::YesNoCancel, PLAT_MsgBoxAnswer::Yes}));

// Null text and caption print as empty strings, so the whole stderr line is ": " and a newline,
// and the answer is still Ok.
TEST(HeadlessMessageBoxText, MissingTextAndCaptionPrintEmpty) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(PLAT_MessageBox(nullptr, nullptr, nullptr, PLAT_MsgBoxButtons::Ok,
                            PLAT_MsgBoxIcon::None),
            PLAT_MsgBoxAnswer::Ok);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(": \n"), std::string::npos);
}

// A box is in the log whoever answers it: nobody (headless), a driver, or a person.
TEST(MessageBoxLog, EveryBoxIsTracedWithItsCaptionAndText) {
  std::vector<std::string> lines;
  // The sink gets the vector back through its user pointer, which lets a captureless lambda stand
  // in for the function pointer.
  PLAT_SetTraceSink([](const char* line, void* user) {
    static_cast<std::vector<std::string>*>(user)->push_back(line);
  }, &lines);
  ::testing::internal::CaptureStderr();
  // Answered by nobody, because no driver is set yet; the second box below is answered by the
  // driver.
  PLAT_MessageBox(nullptr, "This unit cannot hold this weapon.", "Unit/Weapon Combination Error",
                  PLAT_MsgBoxButtons::Ok, PLAT_MsgBoxIcon::Error);
  PLAT_SetMessageBoxDriver([](const char*, const char*, PLAT_MsgBoxButtons, PLAT_MsgBoxIcon,
                              PLAT_MsgBoxAnswer* answer, void*) {
    *answer = PLAT_MsgBoxAnswer::No;
    return true;
  }, nullptr);
  PLAT_MessageBox(nullptr, "Sure?", "Driven", PLAT_MsgBoxButtons::YesNo, PLAT_MsgBoxIcon::None);
  // Cleared here so the driver does not answer boxes in later tests.
  PLAT_SetMessageBoxDriver(nullptr, nullptr);
  ::testing::internal::GetCapturedStderr();
  // Removed before lines goes out of scope, since the sink still holds its address.
  PLAT_SetTraceSink(nullptr, nullptr);
  std::string log;
  // Searching the joined text finds an entry even if it arrived split across several sink calls.
  // The trace quotes the caption, unlike the stderr form.
  for (const std::string& line : lines) log += line;
  EXPECT_NE(log.find("\"Unit/Weapon Combination Error\": This unit cannot hold this weapon.\n"),
            std::string::npos) << log;
  EXPECT_NE(log.find("\"Driven\": Sure?\n"), std::string::npos) << log;
}

}  // namespace

namespace {

// Driver state that returns a preset answer and records, in the "caption: text" form, what the box
// passed to it.
struct DrivenBox {
  PLAT_MsgBoxAnswer answer;
  std::string seen;
  static bool Answer(const char* text, const char* caption, PLAT_MsgBoxButtons,
                     PLAT_MsgBoxIcon, PLAT_MsgBoxAnswer* out, void* user) {
    auto* self = static_cast<DrivenBox*>(user);
    self->seen = std::string(caption) + ": " + text;
    *out = self->answer;
    // The tests below show that the answer written to out is the one PLAT_MessageBox returns.
    return true;
  }
};

TEST(MessageBoxDriver, AnswersInPlaceOfTheUserWithinTheBoxsButtons) {
  struct Case {
    PLAT_MsgBoxButtons buttons;
    PLAT_MsgBoxAnswer driven;
    PLAT_MsgBoxAnswer got;
  };
  // An answer the box does not offer maps to its closing answer: Ok on YesNo becomes No, and Yes
  // on Ok becomes Ok.
  const Case cases[] = {
      {PLAT_MsgBoxButtons::YesNo, PLAT_MsgBoxAnswer::No, PLAT_MsgBoxAnswer::No},
      {PLAT_MsgBoxButtons::OkCancel, PLAT_MsgBoxAnswer::Cancel, PLAT_MsgBoxAnswer::Cancel},
      // An answer the box does not offer counts as closing it.
      {PLAT_MsgBoxButtons::YesNo, PLAT_MsgBoxAnswer::Ok, PLAT_MsgBoxAnswer::No},
      {PLAT_MsgBoxButtons::Ok, PLAT_MsgBoxAnswer::Yes, PLAT_MsgBoxAnswer::Ok},
  };
  for (const Case& c : cases) {
    // Each pass installs a fresh box, so the driver's pointer always refers to the live local.
    DrivenBox box{c.driven, {}};
    PLAT_SetMessageBoxDriver(DrivenBox::Answer, &box);
    EXPECT_EQ(PLAT_MessageBox(nullptr, "Sure?", "Question", c.buttons, PLAT_MsgBoxIcon::Question),
              c.got)
        << static_cast<int>(c.buttons) << " " << static_cast<int>(c.driven);
    EXPECT_EQ(box.seen, "Question: Sure?");
  }
  PLAT_SetMessageBoxDriver(nullptr, nullptr);
  // With the driver cleared, the headless rule returns again: YesNo gives Yes.
  EXPECT_EQ(PLAT_MessageBox(nullptr, "Sure?", "Question", PLAT_MsgBoxButtons::YesNo,
                            PLAT_MsgBoxIcon::Question),
            PLAT_MsgBoxAnswer::Yes);
}

}  // namespace

// The box as the user sees it: a dialog of its own, looked at through the dialog test hooks.
namespace {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// What the dialog driver saw of the box: its window before the first frame, its text and
// where the frame after drew the text and the first button; then it acts.
struct SeenBox {
  std::function<void(PLAT_Dialog*)> act;
  int32_t dialog = -1;
  Rect window;
  std::string text;
  bool drawn = false;
  PLAT_DlgRect textRect{}, buttonRect{};
  int frames = 0;

  // On the first frame (frames was 0), records the template id, window rect and text, then returns
  // without acting so that a frame gets drawn. On each later frame, it reads where the text and
  // first button were drawn, then runs act or clicks the first button. The first button is Ok if
  // the box has an Ok control, otherwise Yes. An act that does nothing leaves the box up, and
  // Drive is then called again on the next frame.
  static void Drive(PLAT_Dialog* d, void* user) {
    auto* s = static_cast<SeenBox*>(user);
    if (s->frames++ == 0) {
      s->dialog = PLAT_DialogTemplateId(d);
      PLAT_GetWindowRect(PLAT_DialogWindow(d), &s->window.x, &s->window.y, &s->window.w,
                         &s->window.h);
      s->text = PLAT_DialogGetText(d, PLAT_MSGBOX_TEXT);
      return;
    }
    const int32_t firstButton = PLAT_DialogHasControl(d, PLAT_IDOK) ? PLAT_IDOK : PLAT_MSGBOX_YES;
    s->drawn = PLAT_DialogDrawnRect(d, PLAT_MSGBOX_TEXT, &s->textRect) &&
               PLAT_DialogDrawnRect(d, firstButton, &s->buttonRect);
    if (s->act) s->act(d);
    else PLAT_DialogClick(d, firstButton);
  }
};

class BoxOnScreen : public ::testing::Test {
 protected:
  // The desktop size read here is what OnScreen measures against.
  void SetUp() override {
    ASSERT_TRUE(PLAT_IsHeadless());
    PLAT_GetDesktopSize(&screenW, &screenH);
    ASSERT_GT(screenW, 0);
    // Setup's dialog is 264 by 219 pixels.
    owner = PLAT_CreateWindow("Owner", 264, 219, 0);
    ASSERT_NE(owner, nullptr);
  }
  void TearDown() override {
    // Cleared before the owner goes, so no later dialog calls Drive with a SeenBox that no longer
    // exists.
    PLAT_DialogSetDriver(nullptr, nullptr);
    PLAT_DestroyWindow(owner);
  }
  // Discards the stderr output, because even the on-screen box prints its headless line.
  PLAT_MsgBoxAnswer Show(SeenBox* seen, const char* text,
                         PLAT_MsgBoxButtons buttons = PLAT_MsgBoxButtons::Ok) {
    PLAT_DialogSetDriver(SeenBox::Drive, seen);
    ::testing::internal::CaptureStderr();  // headless boxes print too
    PLAT_MsgBoxAnswer a = PLAT_MessageBox(owner, text, "Vantoria Setup", buttons,
                                          PLAT_MsgBoxIcon::Question);
    ::testing::internal::GetCapturedStderr();
    return a;
  }
  // True only if the whole rect lies within zero to the desktop width and zero to the desktop
  // height.
  bool OnScreen(const Rect& r) const {
    return r.x >= 0 && r.y >= 0 && r.x + r.w <= screenW && r.y + r.h <= screenH;
  }

  int screenW = 0, screenH = 0;
  PLAT_Window* owner = nullptr;
};

// Joins words with single spaces, so wrapped text with newlines, or the double spaces in the long
// text, compares equal to its source: "a\n  b" becomes "a b".
std::string Words(const std::string& text) {
  std::istringstream in(text);
  std::string word, out;
  while (in >> word) out += (out.empty() ? "" : " ") + word;
  return out;
}

TEST_F(BoxOnScreen, IsCentredOnItsOwner) {
  PLAT_SetWindowPos(owner, 300, 200);
  SeenBox seen;
  EXPECT_EQ(Show(&seen, "Driver Successfully Configured!"), PLAT_MsgBoxAnswer::Ok);
  EXPECT_EQ(seen.dialog, PLAT_MSGBOX_DIALOG);
  EXPECT_EQ(seen.text, "Driver Successfully Configured!");
  ASSERT_GT(seen.window.w, 0);
  // The box's centre is within one pixel of the owner's centre: x is 300 + 132 = 432 and y is 200
  // + 109 = 309. The tolerance covers integer halving of odd widths.
  EXPECT_NEAR(seen.window.x + seen.window.w / 2, 300 + 264 / 2, 1);
  EXPECT_NEAR(seen.window.y + seen.window.h / 2, 200 + 219 / 2, 1);
}

TEST_F(BoxOnScreen, StaysInsideTheScreenWhenItsOwnerIsNearAnEdge) {
  struct Case {
    const char* name;
    int x, y;
  };
  // With these owner positions, centring alone would push the box past the right edge, past the
  // bottom right, or above and left of the origin.
  const Case cases[] = {{"right edge", screenW - 40, 100},
                        {"bottom right corner", screenW - 30, screenH - 20},
                        {"above the top left corner", -200, -150}};
  for (const Case& c : cases) {
    PLAT_SetWindowPos(owner, c.x, c.y);
    SeenBox seen;
    Show(&seen, "Are you sure you want to exit without completing the setup process?",
         PLAT_MsgBoxButtons::YesNo);
    EXPECT_TRUE(OnScreen(seen.window)) << c.name << ": " << seen.window.x << "," << seen.window.y
                                       << " " << seen.window.w << "x" << seen.window.h;
    EXPECT_EQ(Words(seen.text),
              "Are you sure you want to exit without completing the setup process?")
        << c.name;
  }
}

TEST_F(BoxOnScreen, ALongTextWrapsAndEveryLineIsShownAboveTheButtons) {
  SeenBox oneLine;
  Show(&oneLine, "Driver Successfully Configured!");
  ASSERT_TRUE(oneLine.drawn);

  std::string text;
  // Six copies make the text long enough to wrap to at least three lines.
  for (int i = 0; i < 6; ++i)
    text += "There was a problem launching the game!  Please Run from Installed Path. ";
  SeenBox seen;
  Show(&seen, text.c_str());
  ASSERT_TRUE(seen.drawn);
  // One more line than the number of newlines that wrapping inserted.
  const int lines = 1 + static_cast<int>(std::count(seen.text.begin(), seen.text.end(), '\n'));
  EXPECT_GE(lines, 3) << seen.text;
  EXPECT_EQ(Words(seen.text), Words(text));  // no word lost or cut at the break
  EXPECT_TRUE(OnScreen(seen.window));
  // Drawn as laid out: one line of the font for each line, inside the box, over the buttons.
  EXPECT_EQ(seen.textRect.h, lines * oneLine.textRect.h);
  EXPECT_GE(seen.textRect.x, 0);
  EXPECT_LE(seen.textRect.x + seen.textRect.w, seen.window.w);
  EXPECT_GE(seen.textRect.y, 0);
  // The drawn rects are in window coordinates: the text ends above the first button, and the
  // button ends inside the window.
  EXPECT_LE(seen.textRect.y + seen.textRect.h, seen.buttonRect.y);
  EXPECT_LE(seen.buttonRect.y + seen.buttonRect.h, seen.window.h);
}

TEST_F(BoxOnScreen, ButtonsAnswerAndEscapeOrCloseCountAsTheLastButton) {
  struct Case {
    const char* name;
    PLAT_MsgBoxButtons buttons;
    std::function<void(PLAT_Dialog*)> act;
    PLAT_MsgBoxAnswer answer;
  };
  // Enter gives the first button, and Escape gives the last (No on YesNo). Closing an Ok box gives
  // Ok, and clicking Cancel gives Cancel.
  const Case cases[] = {
      {"no", PLAT_MsgBoxButtons::YesNo, [](PLAT_Dialog* d) { PLAT_DialogClick(d, PLAT_MSGBOX_NO); },
       PLAT_MsgBoxAnswer::No},
      {"enter", PLAT_MsgBoxButtons::YesNo,
       [](PLAT_Dialog* d) { PLAT_DialogPressKey(d, PLAT_DlgKey::Enter); }, PLAT_MsgBoxAnswer::Yes},
      {"escape", PLAT_MsgBoxButtons::YesNo,
       [](PLAT_Dialog* d) { PLAT_DialogPressKey(d, PLAT_DlgKey::Escape); }, PLAT_MsgBoxAnswer::No},
      {"close", PLAT_MsgBoxButtons::Ok, [](PLAT_Dialog* d) { PLAT_DialogRequestClose(d); },
       PLAT_MsgBoxAnswer::Ok},
      {"cancel", PLAT_MsgBoxButtons::YesNoCancel,
       [](PLAT_Dialog* d) { PLAT_DialogClick(d, PLAT_IDCANCEL); }, PLAT_MsgBoxAnswer::Cancel},
  };
  for (const Case& c : cases) {
    SeenBox seen;
    seen.act = c.act;
    EXPECT_EQ(Show(&seen, "Sure?", c.buttons), c.answer) << c.name;
  }
}

// The close button of the window beneath a box is the program's quit, as without a box: the box
// ends with its close answer (No), and every box after it answers its first button at once. The
// quit stays asked for the rest of the process, so the case runs in a process of its own.
class BoxBeneathClose : public BoxOnScreen {
 protected:
  // A box still up long after the close is answered Yes: the case fails, not hangs.
  static constexpr int32_t kCloseFrames = 30;
  // Returns 0 only if a quit was requested, the first box ended No, and the second ended Yes
  // before Drive ever saw a frame (next.frames is 0).
  int Run() {
    int32_t frames = 0;
    SeenBox seen;
    // Pushes one close event for the owner's native SDL window on the first frame only. Past
    // kCloseFrames it clicks Yes, so a box that ignored the close ends with the wrong answer.
    seen.act = [this, &frames](PLAT_Dialog* d) {
      if (++frames > kCloseFrames) PLAT_DialogClick(d, PLAT_MSGBOX_YES);
      if (frames > 1) return;
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_CLOSE;
      e.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(PLAT_NativeWindow(owner)));
      SDL_PushEvent(&e);
    };
    const PLAT_MsgBoxAnswer first = Show(&seen, "Sure?", PLAT_MsgBoxButtons::YesNo);
    SeenBox next;
    // With an empty act, this box could only end by the quit rule, never by a click.
    next.act = [](PLAT_Dialog*) {};  // nobody answers it
    const PLAT_MsgBoxAnswer second = Show(&next, "And this?", PLAT_MsgBoxButtons::YesNo);
    std::fprintf(stderr, "quit %d first %d second %d frames %d\n", PLAT_DialogQuitRequested(),
                 static_cast<int>(first), static_cast<int>(second), next.frames);
    return PLAT_DialogQuitRequested() && first == PLAT_MsgBoxAnswer::No &&
                   second == PLAT_MsgBoxAnswer::Yes && next.frames == 0
               ? 0
               : 1;
  }
};

TEST_F(BoxBeneathClose, TheCloseButtonOfTheWindowBeneathQuitsTheProgram) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(std::exit(Run()), ::testing::ExitedWithCode(0), "");
}

}  // namespace

}  // namespace VN_UNITY_ID
