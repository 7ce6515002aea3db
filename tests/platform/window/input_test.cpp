#include "platform/window/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "platform/clock.h"
#include "platform/testclock.h"
#include "platform/window/internal.h"
#include "platform/window/window.h"
#include "tests/support/support.h"

namespace {

constexpr uint8_t kDown = 0x80;

class InputDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PLAT_InitVideo());
    window = PLAT_CreateWindow("input", 640, 480, 0);
    ASSERT_NE(window, nullptr);
    PLAT_InputSetFocus(true);
    PLAT_DeviceInfo infos[4];
    ASSERT_EQ(PLAT_InputEnumDevices(infos, 4), 2);
    for (const PLAT_DeviceInfo& info : infos) {
      if (info.kind == PLAT_DeviceKind::Mouse && !mouse) mouse = PLAT_InputOpen(info);
      if (info.kind == PLAT_DeviceKind::Keyboard && !keyboard) keyboard = PLAT_InputOpen(info);
    }
    ASSERT_NE(mouse, nullptr);
    ASSERT_NE(keyboard, nullptr);
  }
  void TearDown() override {
    for (int k = 0; k < 256; ++k) PLAT_InputInjectKey(k, false);
    PLAT_InputClose(mouse);
    PLAT_InputClose(keyboard);
    PLAT_InputInjectMouse(0, 0, 0, 0);
    PLAT_InputSetFocus(true);
    PLAT_DestroyWindow(window);
    PLAT_Event ev;
    while (PLAT_PollEvent(&ev)) {
    }
  }
  void AcquireBoth(PLAT_Cooperation level) {
    ASSERT_TRUE(PLAT_InputSetCooperation(mouse, window, level));
    ASSERT_TRUE(PLAT_InputSetCooperation(keyboard, window, level));
    ASSERT_TRUE(PLAT_InputAcquire(mouse));
    ASSERT_TRUE(PLAT_InputAcquire(keyboard));
  }
  PLAT_Window* window = nullptr;
  PLAT_InputDevice* mouse = nullptr;
  PLAT_InputDevice* keyboard = nullptr;
};

TEST_F(InputDevices, EnumerationFillsNoMoreThanAsked) {
  PLAT_DeviceInfo one[1];
  EXPECT_EQ(PLAT_InputEnumDevices(one, 1), 1);
  EXPECT_EQ(PLAT_InputEnumDevices(one, 0), 0);
  EXPECT_EQ(PLAT_InputEnumDevices(nullptr, 4), 0);
}

TEST_F(InputDevices, InjectedKeysShowInTheKeyboardState) {
  AcquireBoth(PLAT_Cooperation::ExclusiveForeground);
  PLAT_InputInjectKey(30, true);
  PLAT_InputInjectKey(157, true);
  uint8_t keys[256];
  ASSERT_TRUE(PLAT_InputReadKeyboard(keyboard, keys));
  EXPECT_EQ(keys[30], kDown);
  EXPECT_EQ(keys[157], kDown);
  EXPECT_EQ(keys[31], 0);

  PLAT_InputInjectKey(30, false);
  ASSERT_TRUE(PLAT_InputReadKeyboard(keyboard, keys));
  EXPECT_EQ(keys[30], 0);
  EXPECT_EQ(keys[157], kDown);
}

TEST_F(InputDevices, OutOfRangeInjectedKeyIsTracedAndIgnored) {
  vntest::TraceCapture trace;
  PLAT_InputInjectKey(256, true);
  PLAT_InputInjectKey(-1, true);
  EXPECT_TRUE(trace.contains("out of range"));
}

TEST_F(InputDevices, MouseMovementAccumulatesUntilRead) {
  AcquireBoth(PLAT_Cooperation::ExclusiveForeground);
  PLAT_MouseState state;
  ASSERT_TRUE(PLAT_InputReadMouse(mouse, &state));  // start from nothing pending
  PLAT_InputInjectMouse(3, -4, 120, 1 | 4);
  PLAT_InputInjectMouse(2, 1, 0, 1 | 4);
  ASSERT_TRUE(PLAT_InputReadMouse(mouse, &state));
  EXPECT_EQ(state.dx, 5);
  EXPECT_EQ(state.dy, -3);
  EXPECT_EQ(state.dz, 120);
  EXPECT_EQ(state.buttons[0], kDown);  // left
  EXPECT_EQ(state.buttons[1], 0);      // right
  EXPECT_EQ(state.buttons[2], kDown);  // middle

  ASSERT_TRUE(PLAT_InputReadMouse(mouse, &state));
  EXPECT_EQ(state.dx, 0);
  EXPECT_EQ(state.dy, 0);
  EXPECT_EQ(state.dz, 0);
  EXPECT_EQ(state.buttons[0], kDown);  // buttons are state, not movement
}

// Pointer motion over the window is counted in pixels of the picture a device shows there;
// what falls short of a whole pixel is kept for the next motion, not lost.
TEST_F(InputDevices, WindowMotionIsCountedInThePicturesPixels) {
  struct Case {
    const char* name;
    int viewWidth, viewHeight;  // window pixels the 640x480 picture covers; 0: no device yet
    int step, steps;
    int dx, dy;
  } const cases[] = {
      {"no picture", 0, 0, 3, 10, 30, 30},
      {"one to one", 640, 480, 3, 10, 30, 30},
      {"full screen 1024x768", 1024, 768, 8, 10, 50, 50},
      {"single pixels add up", 1024, 768, 1, 16, 10, 10},
      {"backwards", 1024, 768, -1, 16, -10, -10},
      {"pillarbox on 1920x1080", 1440, 1080, 9, 4, 16, 16},
  };
  AcquireBoth(PLAT_Cooperation::ExclusiveForeground);
  SDL_Window* sdl = static_cast<SDL_Window*>(PLAT_NativeWindow(window));
  for (const Case& c : cases) {
    PLATW_SetView(window, 640, 480, 0, 0, c.viewWidth, c.viewHeight);
    PLATW_NoteWarp(0, 0);
    PLAT_MouseState state;
    ASSERT_TRUE(PLAT_InputReadMouse(mouse, &state));  // start from nothing pending
    for (int i = 1; i <= c.steps; ++i) {
      SDL_Event e{};
      e.type = SDL_MOUSEMOTION;
      e.motion.windowID = SDL_GetWindowID(sdl);
      e.motion.x = e.motion.y = i * c.step;
      e.motion.xrel = e.motion.yrel = c.step;
      SDL_PushEvent(&e);
    }
    ASSERT_TRUE(PLAT_InputReadMouse(mouse, &state));
    EXPECT_EQ(state.dx, c.dx) << c.name;
    EXPECT_EQ(state.dy, c.dy) << c.name;
  }
}

// A frame's reads share one pump: motion that arrives between them waits for the next frame's,
// nested sessions included, and once the reads end every read pumps again.
TEST_F(InputDevices, ReadsOfOneFrameShareOnePump) {
  AcquireBoth(PLAT_Cooperation::ExclusiveForeground);
  SDL_Window* sdl = static_cast<SDL_Window*>(PLAT_NativeWindow(window));
  PLATW_SetView(window, 640, 480, 0, 0, 640, 480);
  int x = 0;
  const auto move = [&](int dx) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(sdl);
    e.motion.x = x += dx;
    e.motion.xrel = dx;
    SDL_PushEvent(&e);
  };
  PLAT_MouseState state{};
  ASSERT_TRUE(PLAT_InputReadMouse(mouse, &state));  // nothing pending
  uint8_t keys[256];
  move(3);
  PLAT_InputBeginReads();
  ASSERT_TRUE(PLAT_InputReadMouse(mouse, &state));
  EXPECT_EQ(state.dx, 3) << "the first read pumps";
  move(5);
  PLAT_InputBeginReads();
  ASSERT_TRUE(PLAT_InputReadKeyboard(keyboard, keys));
  PLAT_InputEndReads();
  ASSERT_TRUE(PLAT_InputReadMouse(mouse, &state));
  EXPECT_EQ(state.dx, 0) << "a later read of the same frame does not";
  PLAT_InputEndReads();
  PLAT_InputEndReads();  // one end too many is ignored
  ASSERT_TRUE(PLAT_InputReadMouse(mouse, &state));
  EXPECT_EQ(state.dx, 5) << "after the frame's reads every read pumps";
  move(7);
  ASSERT_TRUE(PLAT_InputReadMouse(mouse, &state));
  EXPECT_EQ(state.dx, 7);
}

// An absolute device (a tablet, a remote desktop, a virtual machine's pointer) only ever gives
// places: the pointer is read where it stands over the picture, through the bars and scaling of
// the view, and from the first read after a place is known.
TEST_F(InputDevices, ThePointerIsReadWhereItStandsOverThePicture) {
  struct Case {
    const char* name;
    int viewX, viewY, viewWidth, viewHeight;  // the 640x480 picture in the window
    int windowX, windowY;                     // where the pointer goes
    int x, y;                                 // and stands in the picture
  } const cases[] = {
      {"one to one", 0, 0, 640, 480, 123, 45, 123, 45},
      {"full screen 1024x768", 0, 0, 1024, 768, 512, 384, 320, 240},
      {"pillarbox on 1920x1080", 240, 0, 1440, 1080, 960, 540, 320, 240},
      {"over the left bar", 240, 0, 1440, 1080, 239, 0, -1, 0},
      {"past the window's edge", 0, 0, 640, 480, 700, -3, 700, -3},
  };
  AcquireBoth(PLAT_Cooperation::ExclusiveForeground);
  SDL_Window* sdl = static_cast<SDL_Window*>(PLAT_NativeWindow(window));
  PLAT_MouseState state;
  PLATW_ClearEvents();  // no motion yet: a headless run knows no place
  ASSERT_TRUE(PLAT_InputReadMouse(mouse, &state));
  EXPECT_FALSE(state.placed);
  for (const Case& c : cases) {
    PLATW_SetView(window, 640, 480, c.viewX, c.viewY, c.viewWidth, c.viewHeight);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(sdl);
    e.motion.x = c.windowX;
    e.motion.y = c.windowY;
    SDL_PushEvent(&e);
    ASSERT_TRUE(PLAT_InputReadMouse(mouse, &state));
    EXPECT_TRUE(state.placed) << c.name;
    EXPECT_EQ(state.x, c.x) << c.name;
    EXPECT_EQ(state.y, c.y) << c.name;
  }
}

// A tap (a touchpad's, or a click whose press and release the system delivers at once) reaches
// the reader as a press at one read and a release at the next; so does a key's, and a release
// followed by a new press between two reads is read up, then down.
TEST_F(InputDevices, PressesAndReleasesBetweenTwoReadsKeepBothEdges) {
  constexpr int kKeyA = 30;  // SDL's key position of A is 4
  SDL_Window* sdl = static_cast<SDL_Window*>(PLAT_NativeWindow(window));
  const auto button = [&](bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(sdl);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  };
  const auto key = [&](bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(sdl);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = SDL_SCANCODE_A;
    SDL_PushEvent(&e);
  };
  // Queued events do not move SDL's own state, which only real devices do: those cases read
  // taps alone, the injected ones a held button too.
  struct Case {
    const char* name;
    std::function<void(bool)> press;
    std::function<uint8_t()> read;
    bool holds;
  } const cases[] = {
      {"a button's events", button,
       [&] {
         PLAT_MouseState state{};
         EXPECT_TRUE(PLAT_InputReadMouse(mouse, &state));
         return state.buttons[0];
       },
       false},
      {"an injected button", [](bool down) { PLAT_InputInjectMouse(0, 0, 0, down ? 1 : 0); },
       [&] {
         PLAT_MouseState state{};
         EXPECT_TRUE(PLAT_InputReadMouse(mouse, &state));
         return state.buttons[0];
       },
       true},
      {"a key's events", key,
       [&] {
         uint8_t keys[256];
         EXPECT_TRUE(PLAT_InputReadKeyboard(keyboard, keys));
         return keys[kKeyA];
       },
       false},
      {"an injected key", [](bool down) { PLAT_InputInjectKey(kKeyA, down); },
       [&] {
         uint8_t keys[256];
         EXPECT_TRUE(PLAT_InputReadKeyboard(keyboard, keys));
         return keys[kKeyA];
       },
       true},
  };
  AcquireBoth(PLAT_Cooperation::ExclusiveForeground);
  for (const Case& c : cases) {
    EXPECT_EQ(c.read(), 0) << c.name << ": up at first";
    c.press(true);
    c.press(false);
    EXPECT_EQ(c.read(), kDown) << c.name << ": the tap's press";
    EXPECT_EQ(c.read(), 0) << c.name << ": the tap's release";
    if (!c.holds) continue;
    c.press(true);
    EXPECT_EQ(c.read(), kDown) << c.name << ": held";
    c.press(false);
    c.press(true);
    EXPECT_EQ(c.read(), 0) << c.name << ": released between two reads";
    EXPECT_EQ(c.read(), kDown) << c.name << ": and pressed again";
    c.press(false);
    EXPECT_EQ(c.read(), 0) << c.name << ": up at last";
  }
}

TEST_F(InputDevices, ExclusiveDevicesNeedFocusBackgroundOnesDoNot) {
  ASSERT_TRUE(PLAT_InputSetCooperation(keyboard, window, PLAT_Cooperation::ExclusiveForeground));
  ASSERT_TRUE(PLAT_InputSetCooperation(mouse, window, PLAT_Cooperation::NonExclusiveBackground));
  PLAT_InputSetFocus(false);
  EXPECT_FALSE(PLAT_InputAcquire(keyboard));
  EXPECT_TRUE(PLAT_InputAcquire(mouse));
  uint8_t keys[256];
  EXPECT_FALSE(PLAT_InputReadKeyboard(keyboard, keys));

  PLAT_InputSetFocus(true);
  EXPECT_TRUE(PLAT_InputAcquire(keyboard));
  EXPECT_TRUE(PLAT_InputReadKeyboard(keyboard, keys));

  // Losing focus takes an acquired foreground device away until it is acquired again.
  PLAT_InputSetFocus(false);
  EXPECT_FALSE(PLAT_InputReadKeyboard(keyboard, keys));
  PLAT_InputSetFocus(true);
  EXPECT_FALSE(PLAT_InputReadKeyboard(keyboard, keys));
  EXPECT_TRUE(PLAT_InputAcquire(keyboard));
  EXPECT_TRUE(PLAT_InputReadKeyboard(keyboard, keys));
}

TEST_F(InputDevices, ForegroundAccessNeedsALiveWindow) {
  vntest::TraceCapture trace;
  EXPECT_FALSE(PLAT_InputSetCooperation(keyboard, nullptr, PLAT_Cooperation::ExclusiveForeground));
  EXPECT_TRUE(trace.contains("needs a window"));
  EXPECT_TRUE(PLAT_InputSetCooperation(keyboard, nullptr, PLAT_Cooperation::NonExclusiveBackground));

  ASSERT_TRUE(PLAT_InputSetCooperation(mouse, window, PLAT_Cooperation::ExclusiveForeground));
  ASSERT_TRUE(PLAT_InputAcquire(mouse));
  PLAT_DestroyWindow(window);
  window = nullptr;
  PLAT_MouseState state;
  EXPECT_FALSE(PLAT_InputReadMouse(mouse, &state));
  EXPECT_FALSE(PLAT_InputAcquire(mouse));
}

TEST_F(InputDevices, ReadsFailOnUnacquiredOrMismatchedDevices) {
  uint8_t keys[256];
  PLAT_MouseState state;
  EXPECT_FALSE(PLAT_InputReadKeyboard(keyboard, keys));
  EXPECT_FALSE(PLAT_InputReadMouse(mouse, &state));
  AcquireBoth(PLAT_Cooperation::NonExclusiveBackground);
  EXPECT_FALSE(PLAT_InputReadKeyboard(mouse, keys));
  EXPECT_FALSE(PLAT_InputReadMouse(keyboard, &state));
  EXPECT_FALSE(PLAT_InputReadMouse(mouse, nullptr));
  PLAT_InputUnacquire(mouse);
  EXPECT_FALSE(PLAT_InputReadMouse(mouse, &state));
}

TEST_F(InputDevices, UnknownDeviceKindIsRefused) {
  vntest::TraceCapture trace;
  PLAT_DeviceInfo info{};
  info.kind = static_cast<PLAT_DeviceKind>(3);
  EXPECT_EQ(PLAT_InputOpen(info), nullptr);
  EXPECT_TRUE(trace.contains("unknown device kind"));
}

}  // namespace

namespace {

// The end-to-end tests' control file, named before the program makes its window, as a test
// program names it before it starts the game.
class ControlledInput : public InputDevices {
 protected:
  void SetUp() override {
    std::ofstream(control).close();
    setenv("VANTORIA_TEST_CONTROL", control.c_str(), 1);
    InputDevices::SetUp();
  }
  void TearDown() override {
    InputDevices::TearDown();
    unsetenv("VANTORIA_TEST_CONTROL");
  }
  vntest::TempDir dir;
  const std::string control = dir.file("control.txt");
};

// Moves read by two pumps of one frame, with no warp between, must add up as if read at once.
TEST_F(ControlledInput, ControlFileMovesSplitOverPumpsAddUp) {
  AcquireBoth(PLAT_Cooperation::ExclusiveForeground);
  PLAT_WarpCursor(window, 320, 240);
  PLAT_MouseState state;
  ASSERT_TRUE(PLAT_InputReadMouse(mouse, &state));  // start from nothing pending
  const int batches[] = {5, 15, 1};
  for (int moves : batches) {
    std::ofstream out(control, std::ios::app);
    for (int i = 0; i < moves; ++i) out << "move 11 7\n";
    out.close();
    PLATW_PumpEvents();
  }
  ASSERT_TRUE(PLAT_InputReadMouse(mouse, &state));
  EXPECT_EQ(state.dx, 21 * 11);
  EXPECT_EQ(state.dy, 21 * 7);
}

// A "frame" line holds the lines after it back until a picture has been presented: a press
// written with the move after it reaches the game as a press, then a move of the held button in
// the next frame, however many times a frame pumps the events.
TEST_F(ControlledInput, ControlFileLinesAfterAFrameLineWaitForTheNextPump) {
  AcquireBoth(PLAT_Cooperation::ExclusiveForeground);
  PLAT_WarpCursor(window, 320, 240);
  PLAT_MouseState state;
  ASSERT_TRUE(PLAT_InputReadMouse(mouse, &state));  // start from nothing pending
  std::ofstream(control) << "button 1\nframe\nmove 20 -5\nframe\nbutton 0\n";
  const struct {
    bool presentedBefore;
    int dx, dy;
    uint8_t left;
  } reads[] = {{false, 0, 0, kDown}, {false, 0, 0, kDown}, {true, 20, -5, kDown},
               {false, 0, 0, kDown}, {true, 0, 0, 0}};
  for (size_t i = 0; i < std::size(reads); ++i) {  // each read pumps the events once
    if (reads[i].presentedBefore) PLATW_NotePresent();
    ASSERT_TRUE(PLAT_InputReadMouse(mouse, &state));
    EXPECT_EQ(state.dx, reads[i].dx) << "read " << i;
    EXPECT_EQ(state.dy, reads[i].dy) << "read " << i;
    EXPECT_EQ(state.buttons[0], reads[i].left) << "read " << i;
  }
}

// A "mark" line writes its empty file once the next picture has been presented, not before,
// and once: a test waits on it for the game to have taken its lines.
TEST_F(ControlledInput, AMarkLineWritesItsFileAtTheNextPresentedPicture) {
  namespace fs = std::filesystem;
  const std::string mark = control + ".mark";
  std::ofstream(control) << "mark " << mark << "\n";
  PLATW_PumpEvents();
  EXPECT_FALSE(fs::exists(mark)) << "written before a picture was presented";
  PLATW_NotePresent();
  EXPECT_TRUE(fs::exists(mark));
  fs::remove(mark);
  PLATW_NotePresent();
  EXPECT_FALSE(fs::exists(mark)) << "written again at the next picture";
}

// A "pace" line: after a picture, the frame that nobody asked anything of waits until the pace
// has passed, once; a line written meanwhile ends the wait and is read, and a frame asked for
// (a mark) does not wait. Where a pump must not wait, the pace is far longer than the bound: a
// wait would be unmistakable however slowly a loaded machine runs the pump.
TEST_F(ControlledInput, APaceLineHoldsAFrameNobodyAskedForUntilThePaceHasPassed) {
  using namespace std::chrono;
  const auto pumpTime = [] {
    const steady_clock::time_point start = steady_clock::now();
    PLATW_PumpEvents();
    return steady_clock::now() - start;
  };
  AcquireBoth(PLAT_Cooperation::ExclusiveForeground);
  PLAT_WarpCursor(window, 320, 240);
  PLAT_MouseState state;
  ASSERT_TRUE(PLAT_InputReadMouse(mouse, &state));  // start from nothing pending
  std::ofstream(control, std::ios::app) << "pace 60000\n";
  EXPECT_LT(pumpTime(), seconds(30)) << "waited before any picture";
  PLATW_NotePresent();
  std::ofstream(control, std::ios::app) << "pace 300\n";
  EXPECT_GE(pumpTime(), milliseconds(290)) << "the frame after the picture did not wait";
  std::ofstream(control, std::ios::app) << "pace 60000\n";
  EXPECT_LT(pumpTime(), seconds(30)) << "a second pump of the frame waited again";

  PLATW_NotePresent();
  std::atomic<bool> written{false};
  std::thread writer([&] {
    std::this_thread::sleep_for(milliseconds(100));
    written = true;
    std::ofstream(control, std::ios::app) << "move 11 7\n";
  });
  EXPECT_LT(pumpTime(), seconds(30)) << "a line written while the frame waited did not end the wait";
  writer.join();
  ASSERT_TRUE(PLAT_InputReadMouse(mouse, &state));
  EXPECT_EQ(state.dx, 11);
  EXPECT_EQ(state.dy, 7);

  PLATW_NotePresent();
  const std::string mark = control + ".mark";
  std::ofstream(control, std::ios::app) << "mark " << mark << "\n";
  EXPECT_LT(pumpTime(), seconds(30)) << "a frame asked for waited";
  PLATW_NotePresent();
  EXPECT_TRUE(std::filesystem::exists(mark));
  // No pace for the pumps of the tear-down.
  std::ofstream(control, std::ios::app) << "pace 0\n";
}

// A "hold 1" line: after a picture, the next frame waits through lines that ask for none (a move)
// until one asks for a picture (a mark), whatever the time between them; "hold 0" lets frames go
// again. Read in order, not timed.
TEST_F(ControlledInput, AHoldLineKeepsTheNextFrameUntilALineAsksForIt) {
  using namespace std::chrono;
  AcquireBoth(PLAT_Cooperation::ExclusiveForeground);
  PLAT_WarpCursor(window, 320, 240);
  PLAT_MouseState state;
  ASSERT_TRUE(PLAT_InputReadMouse(mouse, &state));
  std::ofstream(control, std::ios::app) << "hold 1\nframe\n";
  PLATW_PumpEvents();
  PLATW_NotePresent();
  const std::string mark = control + ".mark";
  std::filesystem::remove(mark);
  std::atomic<bool> asked{false};
  std::thread writer([&] {
    std::ofstream(control, std::ios::app) << "move 5 6\n";
    std::this_thread::sleep_for(milliseconds(300));
    asked = true;
    std::ofstream(control, std::ios::app) << "mark " << mark << "\n";
  });
  PLATW_PumpEvents();
  EXPECT_TRUE(asked) << "the frame went on before a line asked for it";
  writer.join();
  ASSERT_TRUE(PLAT_InputReadMouse(mouse, &state));
  EXPECT_EQ(state.dx, 5) << "the move read while the frame waited did not reach the mouse";
  EXPECT_EQ(state.dy, 6);
  PLATW_NotePresent();
  EXPECT_TRUE(std::filesystem::exists(mark));

  // Released: the frame goes on with no line asking for it.
  std::ofstream(control, std::ios::app) << "hold 0\n";
  const steady_clock::time_point start = steady_clock::now();
  PLATW_PumpEvents();
  EXPECT_LT(steady_clock::now() - start, seconds(30)) << "held after \"hold 0\"";
}

// VANTORIA_TEST_STEP_MS steps the clock from the program's start: it reads the same second in
// every run, so that what the program seeds from it is the same, goes on by the step at each
// presented picture, and keeps stepping when a window takes another control file. Without the
// variable, or with one that names no step, the clock runs.
TEST_F(InputDevices, AStepFromTheStartReadsTheSameClockInEveryRunAndGoesOnAtEachPicture) {
  vntest::TraceCapture trace;
  unsetenv("VANTORIA_TEST_CALENDAR");
  setenv("VANTORIA_TEST_STEP_MS", "40", 1);
  PLAT_TakeTestClock();
  EXPECT_EQ(PLAT_TimeMs(), 1000u);
  EXPECT_EQ(PLAT_CalendarSeconds(), 1u) << "the seed still reads the machine's calendar";
  PLATW_NotePresent();
  EXPECT_EQ(PLAT_TimeMs(), 1040u);
  {
    vntest::TempDir dir;
    std::ofstream(dir.file("control.txt")).close();
    setenv("VANTORIA_TEST_CONTROL", dir.file("control.txt").c_str(), 1);
    PLAT_Window* window = PLAT_CreateWindow("stepped", 64, 64, 0);
    ASSERT_NE(window, nullptr);
    PLATW_NotePresent();
    PLAT_DestroyWindow(window);
    unsetenv("VANTORIA_TEST_CONTROL");
  }
  EXPECT_EQ(PLAT_TimeMs(), 1080u) << "another control file stopped the step";
  unsetenv("VANTORIA_TEST_STEP_MS");
  PLAT_TakeTestClock();
  EXPECT_FALSE(PLAT_ClockOverridden());
  for (const char* bad : {"0", "-40", "40ms", "999999"}) {
    setenv("VANTORIA_TEST_STEP_MS", bad, 1);
    PLAT_TakeTestClock();
    EXPECT_FALSE(PLAT_ClockOverridden()) << bad;
    EXPECT_TRUE(trace.contains(std::string("VANTORIA_TEST_STEP_MS=\"") + bad)) << bad;
  }
  unsetenv("VANTORIA_TEST_STEP_MS");
}

// The pumps run many times a frame: the variable is read when a window is made, not by each
// pump. Named once the window stands, the file drives nothing until the next window is made.
TEST_F(InputDevices, TheControlFileIsTheOneNamedWhenTheWindowWasMade) {
  vntest::TempDir dir;
  const std::string control = dir.file("control.txt");
  std::ofstream(control) << "move 11 7\n";
  AcquireBoth(PLAT_Cooperation::ExclusiveForeground);
  PLAT_WarpCursor(window, 320, 240);
  PLAT_MouseState state;
  ASSERT_TRUE(PLAT_InputReadMouse(mouse, &state));  // start from nothing pending
  setenv("VANTORIA_TEST_CONTROL", control.c_str(), 1);
  ASSERT_TRUE(PLAT_InputReadMouse(mouse, &state));
  EXPECT_EQ(state.dx, 0) << "a pump read the variable";
  PLAT_Window* next = PLAT_CreateWindow("next", 64, 64, 0);
  ASSERT_NE(next, nullptr);
  ASSERT_TRUE(PLAT_InputReadMouse(mouse, &state));
  PLAT_DestroyWindow(next);
  unsetenv("VANTORIA_TEST_CONTROL");
  EXPECT_EQ(state.dx, 11);
  EXPECT_EQ(state.dy, 7);
}

}  // namespace
