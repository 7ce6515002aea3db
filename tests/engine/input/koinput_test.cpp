/*
 * Tests the input layer: device setup at init, per-frame polling that copies injected platform
 * input into device records, and delivery of SGM_TASK_INPUT messages to subscribed tasks. A probe
 * task type records each delivery into g_got. It notes the subscription, the device and the kKeyA
 * state as seen during handling, and can be told to clear the key or drop subscriptions from
 * inside its handler. SetUp builds the stack from the bottom: fake clock, kernel and memory,
 * engine blocks, frame timing, a focused window, the active app flag, cooperative input, then the
 * probe type and one task. TearDown unwinds it and resets the injected platform state, which
 * outlives the fixture, so each test starts from released keys and a still mouse.
 */
#include "engine/input/koinput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/input/appstate.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/kernel.h"
#include "engine/memory/memblock.h"
#include "platform/clock.h"
#include "platform/window/input.h"
#include "platform/window/window.h"
#include "tests/support/support.h"

namespace {

// Type id under which SetUp registers the probe task type.
constexpr int32_t kProbeType = 451;
constexpr int32_t kKeyA = 30;

// Fake clock in milliseconds; SetUp resets it to 10000 and each Frame() adds 20, so tests control
// elapsed time exactly.
uint32_t g_nowMs = 10000;
uint32_t FakeClock() { return g_nowMs; }

// What one SGM_TASK_INPUT delivered, read while the message was being handled.
struct Delivery {
  SGE_TASK* task;
  KOINPUT_SUBSCRIBER* sub;
  KOINPUT_DEVICE* dev;
  // Read for kKeyA while the message is handled, because a later handler or the next poll can
  // change them; all stay 0 for mouse deliveries.
  int32_t keyDown, pressed, released;
};

std::vector<Delivery> g_got;
// Set by a test: what the probe does with the key or subscriptions on input.
bool g_clearKeyOnInput = false;
// Subscriptions the probe unsubscribes after recording its next message; the list is cleared right
// after, so it acts once.
std::vector<KOINPUT_SUBSCRIBER*> g_unsubscribeOnInput;

SGE_RESULT ProbeHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                        SGE_PARAM p2) {
  // Other messages, such as create and destroy, go to the default handler so the task's lifecycle
  // works as usual.
  if (msg != SGM_TASK_INPUT) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  // p1 carries the subscription record and p2 the device, both as pointer parameters.
  auto* dev = SGE_ParamPtr<KOINPUT_DEVICE>(p2);
  Delivery d{task, SGE_ParamPtr<KOINPUT_SUBSCRIBER>(p1), dev, 0, 0, 0};
  if (dev->nType == KOINPUT_TYPE_KEYBOARD) {
    d.keyDown = KOINPUT_GetKeyState(dev, kKeyA);
    d.pressed = KOINPUT_KeyPressed(dev, kKeyA);
    d.released = KOINPUT_KeyReleased(dev, kKeyA);
    // Clearing comes after the reads, so this delivery still reports the edge while later
    // subscribers in the same poll see it gone.
    if (g_clearKeyOnInput) KOINPUT_ClearKey(dev, kKeyA);
  }
  g_got.push_back(d);
  // Unsubscribing here happens in the middle of the poll's own walk over subscriptions, which
  // HandlersMayUnsubscribeDuringThePoll relies on.
  for (KOINPUT_SUBSCRIBER* s : g_unsubscribeOnInput) KOINPUT_Unsubscribe(s);
  g_unsubscribeOnInput.clear();
  return 1;
}

class Input : public ::testing::Test {
 protected:
  void SetUp() override {
    g_got.clear();
    g_clearKeyOnInput = false;
    g_unsubscribeOnInput.clear();
    g_nowMs = 10000;
    // The clock override goes in before frame timing starts, so timing begins from the fake 10000
    // ms.
    PLAT_SetClockOverride(&FakeClock);
    ASSERT_EQ(SGE_InitMemoryAndKernel(0), 1);
    ASSERT_EQ(SPW_CreateEngineBlocks(), 1);
    SGE_InitFrameTiming();
    window = PLAT_CreateWindow("input", 640, 480, 0);
    ASSERT_NE(window, nullptr);
    // Focus and the active app flag let polls read injected state; cooperative init needs the
    // window created just above.
    PLAT_InputSetFocus(true);
    SGE_SetAppActive(1);
    KOINPUT_SetCooperative(1);
    ASSERT_EQ(KOINPUT_Init(), 1);
    // The mouse must come first in the device table; DeviceLookups and the delivery order in other
    // tests depend on it.
    ASSERT_EQ(KOINPUT_GetDeviceCount(), 2);
    mouse = KOINPUT_FindDevice(KOINPUT_TYPE_MOUSE);
    keyboard = KOINPUT_FindDevice(KOINPUT_TYPE_KEYBOARD);
    ASSERT_NE(mouse, nullptr);
    ASSERT_NE(keyboard, nullptr);
    SGE_TASKTYPE type{};
    type.nTypeId = kProbeType;
    type.pHandler = &ProbeHandler;
    type.fFlags = SGE_TTF_ZERO_DATA;
    type.nInstanceSize = 16;
    std::strcpy(type.szName, "InputProbe");
    ASSERT_EQ(SGE_RegisterTaskType(type), 1);
    task = SGE_CreateTask(kProbeType, nullptr, nullptr, 0, 0);
    ASSERT_NE(task, nullptr);
  }
  void TearDown() override {
    KOINPUT_Shutdown();
    // Releases every key code 0 to 255 and stills the mouse, since the injected platform state
    // persists into the next test.
    for (int k = 0; k < 256; ++k) PLAT_InputInjectKey(k, false);
    PLAT_InputInjectMouse(0, 0, 0, 0);
    PLAT_InputSetFocus(true);
    SGE_SetAppActive(1);
    PLAT_DestroyWindow(window);
    PLAT_Event ev;
    // Drains the events left by destroying the window so the next test starts with an empty queue.
    while (PLAT_PollEvent(&ev)) {
    }
    SPW_ReleaseEngineBlocks();
    SGE_ShutdownKernelAndMemory();
    PLAT_SetClockOverride(nullptr);
  }
  // One frame as the frame loop runs it: timing, then input.
  void Frame() {
    // Twenty milliseconds per frame gives the poll a nonzero elapsed time for mouse rates; timing
    // must be updated before the poll reads it.
    g_nowMs += 20;
    SGE_UpdateFrameTiming();
    KOINPUT_Poll();
  }
  std::vector<Delivery> KeyboardDeliveries() const {
    std::vector<Delivery> out;
    // Keeps only keyboard deliveries, because a subscription whose mask includes the mouse also
    // gets mouse messages.
    for (const Delivery& d : g_got)
      if (d.dev == keyboard) out.push_back(d);
    return out;
  }

  PLAT_Window* window = nullptr;
  SGE_TASK* task = nullptr;
  KOINPUT_DEVICE* mouse = nullptr;
  KOINPUT_DEVICE* keyboard = nullptr;
};

TEST_F(Input, KeyEdgesAreReportedOnceToSubscribers) {
  ASSERT_NE(KOINPUT_Subscribe(KOINPUT_TYPE_KEYBOARD, 0, task), nullptr);
  // Frame by frame: is the key injected down, and what the subscriber should see.
  struct Step {
    bool down;
    int32_t keyDown, pressed, released;
  };
  // The key goes down, is held for two frames, goes up, stays up, then goes down again: pressed
  // and released are 1 only on the frame the state changes, while keyDown follows the injected
  // state.
  const Step steps[] = {{true, 1, 1, 0}, {true, 1, 0, 0}, {true, 1, 0, 0},
                        {false, 0, 0, 1}, {false, 0, 0, 0}, {true, 1, 1, 0}};
  for (const Step& s : steps) {
    PLAT_InputInjectKey(kKeyA, s.down);
    // Cleared before each frame so that exactly one delivery per poll is counted.
    g_got.clear();
    Frame();
    ASSERT_EQ(g_got.size(), 1u);
    EXPECT_EQ(g_got[0].keyDown, s.keyDown);
    EXPECT_EQ(g_got[0].pressed, s.pressed);
    EXPECT_EQ(g_got[0].released, s.released);
  }
}

TEST_F(Input, EachSubscriptionGetsOneMessagePerMatchingDevice) {
  KOINPUT_SUBSCRIBER* both = KOINPUT_Subscribe(KOINPUT_TYPE_MOUSE | KOINPUT_TYPE_KEYBOARD, 7, task);
  KOINPUT_SUBSCRIBER* mouseOnly = KOINPUT_Subscribe(KOINPUT_TYPE_MOUSE, 8, task);
  ASSERT_NE(both, nullptr);
  ASSERT_NE(mouseOnly, nullptr);
  EXPECT_EQ(both->nValue, 7);
  Frame();
  // Newest subscription first, devices in table order.
  ASSERT_EQ(g_got.size(), 3u);
  EXPECT_EQ(g_got[0].sub, mouseOnly);
  EXPECT_EQ(g_got[0].dev, mouse);
  EXPECT_EQ(g_got[1].sub, both);
  EXPECT_EQ(g_got[2].sub, both);
  // The combined subscription gets one message for each device, giving 3 in all; after mouseOnly
  // is removed only those 2 remain.
  EXPECT_NE(g_got[1].dev, g_got[2].dev);

  KOINPUT_Unsubscribe(mouseOnly);
  g_got.clear();
  Frame();
  EXPECT_EQ(g_got.size(), 2u);
}

TEST_F(Input, MouseStopsAtTheLastColumnAndRowOfItsRectangle) {
  // Left 10, top 20, size 100 by 50 clamps X to 10..109 and Y to 20..69, that is, left plus width
  // minus one; nDX still reports the raw 1000, not the clamped move.
  ASSERT_EQ(KOINPUT_SetMouseRect(mouse, 10, 20, 100, 50), mouse);
  PLAT_InputInjectMouse(1000, 1000, 0, 0);
  Frame();
  EXPECT_EQ(mouse->nX, 109);
  EXPECT_EQ(mouse->nY, 69);
  EXPECT_EQ(mouse->nDX, 1000);
  PLAT_InputInjectMouse(-5000, -5000, 0, 0);
  Frame();
  EXPECT_EQ(mouse->nX, 10);
  EXPECT_EQ(mouse->nY, 20);
  // From the corner 10,20 a move of 3,4 lands on 13,24: clamping holds back no part of the
  // movement.
  PLAT_InputInjectMouse(3, 4, 0, 0);
  Frame();
  EXPECT_EQ(mouse->nX, 13);
  EXPECT_EQ(mouse->nY, 24);
}

TEST_F(Input, EmptyMouseRectanglePinsToItsCorner) {
  // With width and height 0 the position stays at 5,6 whatever the movement.
  ASSERT_EQ(KOINPUT_SetMouseRect(mouse, 5, 6, 0, 0), mouse);
  PLAT_InputInjectMouse(-30, 40, 0, 0);
  Frame();
  EXPECT_EQ(mouse->nX, 5);
  EXPECT_EQ(mouse->nY, 6);
}

TEST_F(Input, MouseRectangleIsForMiceOnly) {
  vntest::TraceCapture trace;
  // The device comes back either way; a keyboard gets no rectangle.
  EXPECT_EQ(KOINPUT_SetMouseRect(keyboard, 1, 2, 10, 10), keyboard);
  // Left and width keep their initial 0; the trace line is the only sign of the refusal, and a
  // null device returns null.
  EXPECT_EQ(keyboard->nLeft, 0);
  EXPECT_EQ(keyboard->nWidth, 0);
  EXPECT_TRUE(trace.contains("not a mouse"));
  EXPECT_EQ(KOINPUT_SetMouseRect(nullptr, 0, 0, 10, 10), nullptr);
}

TEST_F(Input, ButtonEdgesFollowTheButtons) {
  // Pressed holds the buttons down now but not before, and released the reverse: 1|2 followed by
  // 2|4 gives middle pressed and left released.
  PLAT_InputInjectMouse(0, 0, 0, 1 | 2);  // left and right
  Frame();
  EXPECT_EQ(mouse->dwButtons, KOINPUT_MOUSE_LEFT | KOINPUT_MOUSE_RIGHT);
  EXPECT_EQ(mouse->dwPressed, KOINPUT_MOUSE_LEFT | KOINPUT_MOUSE_RIGHT);
  EXPECT_EQ(mouse->dwReleased, 0);
  PLAT_InputInjectMouse(0, 0, 0, 2 | 4);  // right stays, middle goes down
  Frame();
  EXPECT_EQ(mouse->dwButtons, KOINPUT_MOUSE_RIGHT | KOINPUT_MOUSE_MIDDLE);
  EXPECT_EQ(mouse->dwPressed, KOINPUT_MOUSE_MIDDLE);
  EXPECT_EQ(mouse->dwReleased, KOINPUT_MOUSE_LEFT);
}

TEST_F(Input, InactiveApplicationReadsNothingButStillMessages) {
  KOINPUT_SetMouseRect(mouse, 0, 0, 640, 480);
  ASSERT_NE(KOINPUT_Subscribe(KOINPUT_TYPE_MOUSE | KOINPUT_TYPE_KEYBOARD, 0, task), nullptr);
  // While inactive the poll still sends one message per device, 2 in all, but leaves device state
  // untouched; after reactivation the held key reads as a fresh press and the left button as down.
  SGE_SetAppActive(0);
  PLAT_InputInjectKey(kKeyA, true);
  PLAT_InputInjectMouse(50, 60, 0, 1);
  Frame();
  EXPECT_EQ(g_got.size(), 2u);
  EXPECT_EQ(KOINPUT_GetKeyState(keyboard, kKeyA), 0);
  EXPECT_EQ(mouse->nX, 0);
  EXPECT_EQ(mouse->dwButtons, 0);

  SGE_SetAppActive(1);
  Frame();
  EXPECT_EQ(KOINPUT_KeyPressed(keyboard, kKeyA), 1);
  EXPECT_EQ(mouse->dwButtons, KOINPUT_MOUSE_LEFT);
}

TEST_F(Input, DeviceWithoutFocusKeepsItsLastState) {
  ASSERT_NE(KOINPUT_Subscribe(KOINPUT_TYPE_KEYBOARD, 0, task), nullptr);
  PLAT_InputInjectKey(kKeyA, true);
  Frame();
  ASSERT_EQ(KOINPUT_GetKeyState(keyboard, kKeyA), 1);
  // Without focus the poll still delivers but keeps the key down; once focus returns, the up is
  // read and reported as a release.
  PLAT_InputSetFocus(false);
  PLAT_InputInjectKey(kKeyA, false);
  g_got.clear();
  Frame();
  EXPECT_EQ(g_got.size(), 1u);
  EXPECT_EQ(KOINPUT_GetKeyState(keyboard, kKeyA), 1);
  PLAT_InputSetFocus(true);
  Frame();
  EXPECT_EQ(KOINPUT_KeyReleased(keyboard, kKeyA), 1);
}

TEST_F(Input, ClearKeyHidesTheEdgeFromLaterSubscribers) {
  // older subscribes first, so the newer subscription of task is served first; its handler clears
  // the key, so older sees no down, press or release.
  SGE_TASK* older = SGE_CreateTask(kProbeType, nullptr, nullptr, 0, 0);
  ASSERT_NE(older, nullptr);
  ASSERT_NE(KOINPUT_Subscribe(KOINPUT_TYPE_KEYBOARD, 0, older), nullptr);
  ASSERT_NE(KOINPUT_Subscribe(KOINPUT_TYPE_KEYBOARD, 0, task), nullptr);
  g_clearKeyOnInput = true;
  PLAT_InputInjectKey(kKeyA, true);
  Frame();
  std::vector<Delivery> got = KeyboardDeliveries();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].task, task);
  EXPECT_EQ(got[0].pressed, 1);
  EXPECT_EQ(got[1].task, older);
  EXPECT_EQ(got[1].pressed, 0);
  EXPECT_EQ(got[1].keyDown, 0);
  EXPECT_EQ(got[1].released, 0);
}

TEST_F(Input, MouseRateIsMovementPerSecondAndZeroWithoutElapsedTime) {
  // The first frame sets the time of the last read; then 480 plus 20 ms pass, half a second, so a
  // move of 10,-20 gives 20,-40 per second.
  Frame();
  PLAT_InputInjectMouse(10, -20, 0, 0);
  g_nowMs += 480;  // with Frame()'s 20: half a second since the last read
  Frame();
  EXPECT_FLOAT_EQ(mouse->fRateX, 20.0f);
  EXPECT_FLOAT_EQ(mouse->fRateY, -40.0f);

  // A second poll in the same frame: no time has passed.
  PLAT_InputInjectMouse(10, 10, 120, 0);
  // Polling without Frame() lets no time pass: nDX takes the new 10, but every rate is 0.
  KOINPUT_Poll();
  EXPECT_EQ(mouse->nDX, 10);
  EXPECT_EQ(mouse->fRateX, 0.0f);
  EXPECT_EQ(mouse->fRateY, 0.0f);
  EXPECT_EQ(mouse->fRateZ, 0.0f);
}

TEST_F(Input, KeysWrapModulo256AndModifiersCountBothSides) {
  PLAT_InputInjectKey(kKeyA, true);
  PLAT_InputInjectKey(255, true);
  Frame();
  // Key codes are taken modulo 256: 30+256 reads key 30 and -1 reads key 255, while the untouched
  // key 31 stays 0.
  EXPECT_EQ(KOINPUT_GetKeyState(keyboard, kKeyA + 256), 1);
  EXPECT_EQ(KOINPUT_GetKeyState(keyboard, -1), 1);
  EXPECT_EQ(KOINPUT_GetKeyState(keyboard, kKeyA + 1), 0);

  struct Modifier {
    int key;
    int32_t (*test)(KOINPUT_DEVICE*);
  };
  // Two key codes per modifier, each pressed and released on its own, so either one alone must
  // report the modifier.
  const Modifier modifiers[] = {{42, KOINPUT_IsShiftDown}, {54, KOINPUT_IsShiftDown},
                                {29, KOINPUT_IsCtrlDown},  {157, KOINPUT_IsCtrlDown},
                                {56, KOINPUT_IsAltDown},   {184, KOINPUT_IsAltDown}};
  for (const Modifier& m : modifiers) {
    EXPECT_EQ(m.test(keyboard), 0) << m.key;
    PLAT_InputInjectKey(m.key, true);
    Frame();
    EXPECT_EQ(m.test(keyboard), 1) << m.key;
    PLAT_InputInjectKey(m.key, false);
    Frame();
  }
  // A null device and a non-keyboard device both read as 0.
  EXPECT_EQ(KOINPUT_IsShiftDown(nullptr), 0);
  EXPECT_EQ(KOINPUT_KeyPressed(mouse, kKeyA), 0);
}

TEST_F(Input, HandlersMayUnsubscribeDuringThePoll) {
  // later is subscribed first, so first is newer and gets the first message; its handler drops
  // both, so the poll must deliver nothing to the freed later record.
  KOINPUT_SUBSCRIBER* later = KOINPUT_Subscribe(KOINPUT_TYPE_KEYBOARD, 0, task);
  KOINPUT_SUBSCRIBER* first = KOINPUT_Subscribe(KOINPUT_TYPE_MOUSE | KOINPUT_TYPE_KEYBOARD, 0, task);
  g_unsubscribeOnInput = {first, later};
  Frame();
  // The first message drops both: nothing more this frame, nothing next frame.
  EXPECT_EQ(g_got.size(), 1u);
  g_got.clear();
  Frame();
  EXPECT_TRUE(g_got.empty());
}

TEST_F(Input, SecondUnsubscribeOfAFreedRecordIsRefused) {
  KOINPUT_SUBSCRIBER* gone = KOINPUT_Subscribe(KOINPUT_TYPE_KEYBOARD, 0, task);
  KOINPUT_SUBSCRIBER* kept = KOINPUT_Subscribe(KOINPUT_TYPE_KEYBOARD, 0, task);
  ASSERT_NE(gone, nullptr);
  ASSERT_NE(kept, nullptr);
  KOINPUT_Unsubscribe(gone);
  // Someone else now owns the chunk and fills it: its bytes are no list links.
  void* reuse = SGE_MemAlloc(SPW_ObjsMem, sizeof(KOINPUT_SUBSCRIBER));
  ASSERT_EQ(reuse, static_cast<void*>(gone));
  std::memset(reuse, 0x41, sizeof(KOINPUT_SUBSCRIBER));

  vntest::TraceCapture trace;
  KOINPUT_Unsubscribe(gone);
  EXPECT_TRUE(trace.contains("not a live subscription"));
  Frame();
  ASSERT_EQ(g_got.size(), 1u);
  EXPECT_EQ(g_got[0].sub, kept);
  SGE_MemFree(reuse);
}

// The system's pointer is hidden over the window but left where it is, free to leave it, and
// the game's pointer stands where the system's does from the first active poll on; an inactive
// poll leaves both alone.
TEST_F(Input, ActivePollHidesTheCursorWhereItStandsAndThePointerStandsThere) {
  // A full-window rectangle lets the pointer take the cursor's position 5,7 unclamped.
  KOINPUT_SetMouseRect(mouse, 0, 0, 640, 480);  // as the display's binding sets it
  PLAT_ShowWindow(window, true);
  PLAT_ShowCursor(true);
  PLAT_WarpCursor(window, 5, 7);
  int x = -1, y = -1;
  ASSERT_TRUE(PLAT_GetCursorPos(window, &x, &y));
  ASSERT_EQ(x, 5);

  // An inactive frame neither moves nor hides the system cursor.
  SGE_SetAppActive(0);
  Frame();
  ASSERT_TRUE(PLAT_GetCursorPos(window, &x, &y));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 7);
  EXPECT_TRUE(PLAT_IsCursorShown());

  // The first active frame hides the cursor, leaves it at 5,7 and copies that position into the
  // mouse with zero delta.
  SGE_SetAppActive(1);
  Frame();
  ASSERT_TRUE(PLAT_GetCursorPos(window, &x, &y));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 7);
  EXPECT_FALSE(PLAT_IsCursorShown());
  EXPECT_EQ(mouse->nX, 5);
  EXPECT_EQ(mouse->nY, 7);
  // Being found where it stands is no movement.
  EXPECT_EQ(mouse->nDX, 0);
  EXPECT_EQ(mouse->nDY, 0);
}

TEST_F(Input, SubscriptionOfAnEndedTaskIsDropped) {
  ASSERT_NE(KOINPUT_Subscribe(KOINPUT_TYPE_KEYBOARD, 0, task), nullptr);
  // Destroying the task leaves its subscription behind; the next poll finds it, traces it and
  // drops it without delivering.
  SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
  vntest::TraceCapture trace;
  Frame();
  EXPECT_TRUE(g_got.empty());
  EXPECT_TRUE(trace.contains("outlived its task"));
}

TEST_F(Input, SubscribeNeedsATask) {
  vntest::TraceCapture trace;
  EXPECT_EQ(KOINPUT_Subscribe(KOINPUT_TYPE_MOUSE, 0, nullptr), nullptr);
  EXPECT_TRUE(trace.contains("no task"));
}

TEST_F(Input, DeviceLookups) {
  EXPECT_EQ(KOINPUT_GetDevice(0), mouse);
  EXPECT_EQ(KOINPUT_GetDevice(1), keyboard);
  EXPECT_EQ(KOINPUT_GetDevice(2), nullptr);
  EXPECT_EQ(KOINPUT_GetDevice(-1), nullptr);
  // Type 3 yields the mouse, the first device in table order; type 4 matches none.
  EXPECT_EQ(KOINPUT_FindDevice(3), mouse);
  EXPECT_EQ(KOINPUT_FindDevice(4), nullptr);
  EXPECT_EQ(mouse->caps.nAxes, 3);
}

TEST_F(Input, ForegroundDevicesNeedTheMainWindow) {
  // With no window, cooperative init still returns 1 but creates no devices and traces the
  // cooperation error; non-cooperative init needs no window.
  KOINPUT_Shutdown();
  PLAT_DestroyWindow(window);
  window = nullptr;
  vntest::TraceCapture trace;
  ASSERT_EQ(KOINPUT_Init(), 1);
  EXPECT_EQ(KOINPUT_GetDeviceCount(), 0);
  EXPECT_TRUE(trace.contains("KOINPUT_ERR_COOPERATION"));

  KOINPUT_SetCooperative(0);
  ASSERT_EQ(KOINPUT_Init(), 1);
  EXPECT_EQ(KOINPUT_GetDeviceCount(), 2);
}

TEST(InputErrorName, NamesKnownCodesAndNumbersTheRest) {
  EXPECT_STREQ(SGE_GetInputErrorName(KOINPUT_ERR_NOTACQUIRED), "KOINPUT_ERR_NOTACQUIRED");
  // Codes without a name get a message carrying the number itself.
  EXPECT_STREQ(SGE_GetInputErrorName(-7), "Unknown input error -7");
}

}  // namespace
