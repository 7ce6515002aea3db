// The user-input task over the real input path: mouse and keys are injected at the platform
// layer, read by the input devices once a frame and passed by the pointer task to the input
// task. The mission view looks straight down from 40 units above (20, 20) with a 90-degree
// field across, so one pixel is 0.125 units and the screen's centre (320, 240) shows (21, 21).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/biff/biff.h"
#include "engine/collide/collide.h"
#include "engine/display/display.h"
#include "engine/dobject/dobject.h"
#include "engine/driver/driverbind.h"
#include "engine/driver/sppd.h"
#include "engine/feature/feature.h"
#include "engine/gui/gui.h"
#include "engine/input/appstate.h"
#include "engine/input/koinput.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "engine/vdisplay/vdisplay.h"
#include "frontend/frontend.h"
#include "interface/camera/camstate.h"
#include "interface/hud/hud.h"
#include "interface/hud/hudtask.h"
#include "interface/input/userinput.h"
#include "interface/pointer/pointer.h"
#include "interface/tactmap/maptask.h"
#include "interface/tactmap/tactmap.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/rzone.h"
#include "platform/window/input.h"
#include "platform/window/window.h"
#include "shell/state.h"
#include "terran/handler.h"
#include "terran/infantry.h"
#include "tests/world/support/testworld.h"
#include "tools/models/features.h"
#include "tools/models/models.h"
#include "tools/writers/biff_writer.h"
#include "tools/writers/feature_writer.h"
#include "tools/writers/pow_writer.h"
#include "world/bstar/bstar.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;
// The two types that the special pickers may point at.
constexpr int32_t kTwin50 = VN_UNIT_TYPE_WEAPON_TWIN50, kTwin80 = VN_UNIT_TYPE_WEAPON_TWIN80;
constexpr int32_t kHudStandIn = 461;
// World units on the ground per screen pixel. The eye is 40 units up with a 90-degree field
// across, so half the width covers 40 * tan(45°) = 40 units, and 80 units over 640 pixels gives
// 0.125.
constexpr float kPixel = 0.125f;  // world units per pixel on the ground
constexpr int32_t kLayer = 6;
// Used for the view's horizontal field, kPi / 2, which is 90 degrees.
constexpr float kPi = 3.14159265f;
// Above the middle of a terrain cell rather than its corner.
constexpr float kEyeX = 21.0f, kEyeY = 21.0f;

struct HudCall {
  int32_t msg;
  SGE_PARAM p1, p2;
};
// Function-local statics, so that the free handler below can reach them. The log outlives each
// task, so SetUp and the tests clear it themselves.
std::vector<HudCall>& HudLog() {
  static std::vector<HudCall> log;
  return log;
}
// The texts of the timed messages, copied as the HUD copies them.
std::vector<std::string>& HudTexts() {
  static std::vector<std::string> texts;
  return texts;
}

// A HUD that records what it is told and enters itself in the mission, as the HUD does.
SGE_RESULT HudStandIn(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TASK_CREATE) vnMISSION_Context().pHud = task;
  else if (msg == SGM_TASK_DESTROY) vnMISSION_Context().pHud = nullptr;
  else if (msg > SGM_TASK_FRAME) HudLog().push_back({msg, p1, p2});
  // The timed message's text is copied out of p1 as a C string, because the log keeps only the raw
  // parameter.
  if (msg == SGM_VN_HUD_TIMED_MESSAGE) HudTexts().emplace_back(SGE_ParamPtr<const char>(p1));
  // Every message, logged or not, still goes to the default handler, so creation, data and
  // destruction work as for any task.
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// Tactical maps that show and hide as the maps do: each records the view it hides and shows it
// again; the small one is the full map or only the timer's bar.
constexpr int32_t kSmallMapStandIn = 462, kBigMapStandIn = 463, kTalkStandIn = 464;
constexpr int32_t kControllerStandIn = 465;
// A recorded value that makes the next show bring back nothing. For the small map, 0 and 1 mean
// the timer's bar and the full map.
constexpr int32_t kRecordedNone = 3;
struct MapStandIn {
  int32_t shown;
  int32_t full;      // the small map: the whole map rather than the timer's bar
  int32_t recorded;  // what the next show brings back
};
// Example: with recorded 1, SHOW gives shown 1 and full 1, and a later HIDE stores full (1) back
// in recorded. HIDE on a hidden map stores kRecordedNone, so the next SHOW keeps it hidden.
SGE_RESULT SmallMapStandIn(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  auto* m = SGE_TaskData<MapStandIn>(task);
  switch (msg) {
    case SGM_TACTMAP_SHOW:
      // Shown unless nothing was recorded. Recorded 0 shows the timer's bar and recorded 1 shows
      // the full map.
      m->shown = m->recorded != kRecordedNone;
      m->full = m->recorded == 1;
      return 0;
    case SGM_TACTMAP_HIDE:
      m->recorded = !m->shown ? kRecordedNone : m->full;
      m->shown = 0;
      return 0;
    case SGM_TACTMAP_SMALL_SHOWN: return m->shown;
    // Answers from full alone, so a hidden map also reports whether it would come back as the
    // timer's bar.
    case SGM_TACTMAP_IS_TIMER_BAR: return !m->full;
    case SGM_TACTMAP_SHOW_VIEW:
      // p1 chooses the full map (nonzero) or the timer's bar (0), and then the show goes through
      // the same SHOW case, so it follows the same rule.
      m->recorded = p1 != 0;
      return SGE_Send(task, SGM_TACTMAP_SHOW, 0, 0);
    default: return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  }
}
// The big map remembers only shown or not. SHOW with a nonzero p1 forces it shown. SHOW with p1 0
// shows it only if it was shown at the last HIDE. From zeroed data, a plain SHOW therefore leaves
// it hidden.
SGE_RESULT BigMapStandIn(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  auto* m = SGE_TaskData<MapStandIn>(task);
  switch (msg) {
    case SGM_TACTMAP_SHOW:
      if (p1) m->recorded = 1;
      m->shown = m->recorded == 1;
      return 0;
    case SGM_TACTMAP_HIDE:
      m->recorded = m->shown ? 1 : kRecordedNone;
      m->shown = 0;
      return 0;
    case SGM_TACTMAP_BIG_SHOWN: return m->shown;
    default: return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  }
}
// A talking head whose line plays while its word is 1.
SGE_RESULT TalkStandIn(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  // The task's data is one int32_t, registered with size 4. The tests write 1 while a line plays
  // and 0 when it is done, and the query returns that value.
  if (msg == SGM_TALKHEAD_IS_PLAYING) return *SGE_TaskData<int32_t>(task);
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// Driver hook that fills a viewport from the rectangle r (x0, y0, x1, y1) moved by the offset o,
// with every other field zeroed. For {0, 0, 640, 480} at origin {0, 0} it gives 640 by 480 at (0,
// 0).
SPPD_VIEWPORT* FakeVPGet(SPPD_VIEWPORT* vp, SPW_DISPLAYNODE*, const float* r, const float* o) {
  *vp = {};
  vp->fWidth = r[2] - r[0];
  vp->fHeight = r[3] - r[1];
  vp->fX = r[0] + o[0];
  vp->fY = r[1] + o[1];
  return vp;
}

// Screen pixel of a ground point.
int32_t PixelX(float x) { return static_cast<int32_t>(std::lround(320.0f + (x - kEyeX) / kPixel)); }
// Screen y grows downward while world y grows upward, hence the minus. Example: PixelX(30) = 320 +
// 9 / 0.125 = 392 and PixelY(12) = 240 + 72 = 312. lround rounds to the nearest pixel.
int32_t PixelY(float y) { return static_cast<int32_t>(std::lround(240.0f - (y - kEyeY) / kPixel)); }

class InputPath : public ::testing::Test {
 protected:
  void SetUp() override {
    // Soldiers carry the selectable and observable flags. The two special types get no flags.
    w.WriteAttrs({vnworld::Row(kSoldier, VNUNIT_F_SOLDIER | VNUNIT_F_SELECTABLE | VNUNIT_F_OBSERVABLE),
                  vnworld::Row(kTwin50, 0), vnworld::Row(kTwin80, 0)});
    // Recorders for the infantry and twin-gun task types, whose events the tests read back through
    // EventsOf.
    w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    w.RegisterRecorder(VNTT_WEAPON_TWINGUN);
    // The formation markers the manager loads at its start, which the waypoints show.
    w.content().write("Export/Pows/folder", "");
    // The markers are written before SPW_ResetObjectTypes and before w.Start, which loads them.
    for (const vnMODEL& m : vnMODELS_FormationMarkers())
      ASSERT_TRUE(vnWRITE_POW(w.content().file("Export/Pows/" + m.name + ".POW"), m));
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    // Soldiers answer the pick-kind query as selectable units of the player.
    w.SetHook([](VNUNIT*, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      return msg == SGM_UNIT_GET_CLASS ? VNUI_KIND_SELECTABLE : -1;
    });
    // The world starts before any task of this fixture is registered or created.
    ASSERT_TRUE(w.Start());
    // HudLog is static and would otherwise carry calls over from the previous test.
    HudLog().clear();
    window = PLAT_CreateWindow("input", 640, 480, 0);
    ASSERT_NE(window, nullptr);
    PLAT_InputSetFocus(true);
    SGE_SetAppActive(1);
    KOINPUT_SetCooperative(1);
    // Focus, app activity and cooperative mode are all set before the devices are initialised, and
    // initialisation is asserted to succeed.
    ASSERT_EQ(KOINPUT_Init(), 1);
    // The mouse device. MoveTo reads its nX and nY to turn an absolute target into the relative
    // move that is injected.
    mouse = KOINPUT_FindDevice(KOINPUT_TYPE_MOUSE);
    ASSERT_NE(mouse, nullptr);
    // Only SPPD_VPGet is filled; every other driver entry stays zero. The table is copied into a
    // data ref sized for it, which the display holds as its driver.
    SPPD_DRIVERTABLE table{};
    table.SPPD_VPGet = FakeVPGet;
    driver = SGE_CreateDataRef(nullptr, sizeof table);
    ASSERT_NE(driver, nullptr);
    std::memcpy(driver->pData, &table, sizeof table);
    display = SPW_CreateDisplay(0, 640, 480, FakeVPGet, nullptr, driver);
    ASSERT_NE(display, nullptr);
    vnMAIN_SetDisplay(display);
    // Fits the mouse's range to the 640 by 480 display, so pointer pixels match the view's.
    SPW_FitMouseToDisplay(display);
    const SPW_RECT rect{0, 0, 640, 480};
    const SPW_POINT origin{0, 0};
    // The vertical field is 2 * atan(0.75): 0.75 = 480 / 640 times tan(45°), so 240 pixels cover
    // 40 * 0.75 = 30 units. That is again 0.125 units per pixel, and the pixels are square on the
    // ground.
    viewNode = SPW_CreateVDisplay(display, w.scene(), nullptr, nullptr, kLayer, &rect, &origin, 0, 0,
                                  0, nullptr, 1.0f, 1000.0f, 0, 0, 0, kPi / 2.0f,
                                  2.0f * std::atan(0.75f), 0);
    ASSERT_NE(viewNode, nullptr);
    SPW_MATRIX eye;
    SPW_MatIdentity(&eye);
    // The eye's place goes in the matrix's fourth row over the identity orientation.
    eye.m[3][0] = kEyeX;
    eye.m[3][1] = kEyeY;
    eye.m[3][2] = 40.0f;
    ASSERT_EQ(SPW_SetViewFromTransform(SPW_GetVDisplay(viewNode), &eye), 1);
    // Hands the mission the same view that the pointer picks through.
    vnMISSCONT_SetDisplay(SPW_GetVDisplay(viewNode));
    for (int32_t i = 0; i < 3; ++i) {
      // Soldiers at x 18, 20 and 22 on y 20, that is pixels 296, 312 and 328 on row 248: 16 pixels
      // apart.
      units[i] = w.Create(kSoldier, w.Human(), {18.0f + 2.0f * i, 20.0f, 0.0f});
      ASSERT_NE(units[i], nullptr);
    }
    // GUI state is reset here and again in TearDown, so nothing from another test reaches the
    // pointer.
    GUI_ResetState();
    ASSERT_EQ(vnPOINTER_Register(), 1);
    ASSERT_EQ(vnCAMERA_Register(), 1);
    ASSERT_EQ(vnUI_Register(), 1);
    // The instance size is the real HUD record's, so services that read VNHUD_DATA through this
    // task find zeroed storage of the right size. TheSpecialPickTypes test writes its lock flags
    // there.
    SGE_TASKTYPE hudType{};
    hudType.nTypeId = kHudStandIn;
    hudType.pHandler = HudStandIn;
    hudType.fFlags = SGE_TTF_ZERO_DATA;
    hudType.nInstanceSize = sizeof(VNHUD_DATA);  // the HUD services read a zeroed record
    std::strcpy(hudType.szName, "HudStandIn");
    ASSERT_EQ(SGE_RegisterTaskType(hudType), 1);
    pointer = SGE_CreateTask(VNTT_POINTER, nullptr, nullptr, 0, 0);
    hud = SGE_CreateTask(kHudStandIn, nullptr, nullptr, 0, 0);
    camera = SGE_CreateTask(VNTT_CAMERA_STATE, nullptr, nullptr, 0, 0);
    input = SGE_CreateTask(VNTT_USERINPUT, nullptr, nullptr, 0, 0);
    ASSERT_TRUE(pointer && hud && camera && input);
    // The pointer task delivers what it reads to the input task.
    vnPOINTER_SetInputTarget(input);
    ui = vnUI_Get();
    ASSERT_NE(ui, nullptr);
    // Cleared again in TearDown.
    vnHUD_SetSelectedUnitID(units[0]->dwId);
    // One frame so the new tasks run once and the devices are polled before a test injects
    // anything.
    Frame();
  }
  void TearDown() override {
    // Tasks are destroyed in the reverse order of their creation, before the view and display they
    // use go away.
    for (SGE_TASK* t : {input, camera, hud, pointer})
      if (t) SGE_Send(t, SGM_TASK_DESTROY, 0, 0);
    vnHUD_SetSelectedUnitID(0);
    vnMISSCONT_SetDisplay(nullptr);
    if (viewNode) SPW_DestroyVDisplay(viewNode);
    if (display) SPW_DestroyDisplay(display);
    vnMAIN_SetDisplay(nullptr);
    KOINPUT_Shutdown();
    // Releases every key code and the buttons, so no injected key or button stays down into the
    // next test.
    for (int k = 0; k < 256; ++k) PLAT_InputInjectKey(k, false);
    PLAT_InputInjectMouse(0, 0, 0, 0);
    if (window) PLAT_DestroyWindow(window);
    PLAT_Event ev;
    // Drains the window's pending events before the window is gone and the GUI is reset.
    while (PLAT_PollEvent(&ev)) {
    }
    GUI_ResetState();
    w.Stop();
    // Frees the object types loaded at the start, including any figure a test loaded.
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
  }

  // One 20 ms frame as the frame loop runs it: timing, input, frame timers.
  void Frame() {
    // Each frame advances 20 ms, so 20 frames are 0.4 s. The hold case's 25 still frames, plus the
    // move and press frames before them, pass that.
    clock.Set(0.02f);
    // Order matters: the devices are polled first, dispatching then lets the pointer pass the new
    // input to the input task, and the world's frame runs last.
    KOINPUT_Poll();
    SGE_DispatchMessages();
    w.RunFrames(1);
  }
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) Frame();
  }
  void MoveTo(int32_t x, int32_t y) {
    // Injected motion is relative, so the target minus the mouse's current place. The remembered
    // buttons are sent along, so a drag keeps its button down.
    PLAT_InputInjectMouse(x - mouse->nX, y - mouse->nY, 0, buttons);
    Frame();
  }
  void Buttons(int32_t mask) {
    // Kept for the following MoveTo calls.
    buttons = mask;
    PLAT_InputInjectMouse(0, 0, 0, buttons);
    Frame();
  }
  // Four frames: move to the start, press the left button, move with it held, release.
  void Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    MoveTo(x0, y0);
    Buttons(KOINPUT_MOUSE_LEFT);
    MoveTo(x1, y1);
    Buttons(0);
  }
  void Key(int32_t code, bool down) {
    PLAT_InputInjectKey(code, down);
    Frame();
  }
  // The modifier goes down before the key and up after it, so both of the key's frames see it
  // held.
  void Tap(int32_t code, int32_t modifier = 0) {
    if (modifier) Key(modifier, true);
    Key(code, true);
    Key(code, false);
    if (modifier) Key(modifier, false);
  }
  // A box around the soldiers of the indices, from their ground points 0.5 units out.
  void BoxAround(int32_t first, int32_t last) {
    // Example BoxAround(0, 1): x from PixelX(17.5) = 292 to PixelX(20.5) = 316, y from PixelY(21)
    // = 240 to PixelY(19) = 256. That is a 24 by 16 pixel drag, well past the click limits tested
    // below.
    Drag(PixelX(units[first]->vPos.x - 0.5f), PixelY(21.0f), PixelX(units[last]->vPos.x + 0.5f),
         PixelY(19.0f));
  }
  std::vector<bool> Selected() const {
    std::vector<bool> out;
    for (const VNUNIT* u : units) out.push_back((u->dwFlags & VNUNIT_F_SELECTED) != 0);
    return out;
  }
  std::vector<HudCall> HudCalls(int32_t msg) const {
    std::vector<HudCall> out;
    for (const HudCall& c : HudLog())
      if (c.msg == msg) out.push_back(c);
    return out;
  }
  // Voice events whose p1 is 2 are what these tests take as a move order having gone out.
  size_t MoveAcks() const {
    size_t n = 0;
    for (const vnworld::Event& e : w.EventsOf(SGM_TERUNIT_VOICE_EVENT)) n += e.p1 == 2;
    return n;
  }

  vnworld::TestWorld w;
  // Starts at the same 20 ms step that Frame sets.
  vnworld::FrameClock clock{0.02f};
  PLAT_Window* window = nullptr;
  KOINPUT_DEVICE* mouse = nullptr;
  SGE_DATAREF* driver = nullptr;
  SPW_DISPLAY* display = nullptr;
  SPW_DISPLAYNODE* viewNode = nullptr;
  SGE_TASK* pointer = nullptr;
  SGE_TASK* hud = nullptr;
  SGE_TASK* camera = nullptr;
  SGE_TASK* input = nullptr;
  VNUI_DATA* ui = nullptr;
  VNUNIT* units[3]{};
  // The button mask currently held, kept between MoveTo calls.
  int32_t buttons = 0;
  // Object type index filled by SPW_LoadObjectFile in the tests that load the figure; -1 until
  // then.
  int32_t figure = -1;
};

TEST_F(InputPath, ThePointerShowsTheGroundUnderIt) {
  MoveTo(PixelX(30.0f), PixelY(12.0f));
  // PixelX(30) = 392 exactly, since 9 units are 72 whole pixels. The hover point can therefore be
  // held to 0.01, well under one pixel's 0.125.
  EXPECT_EQ(ui->iPointerX, PixelX(30.0f));
  EXPECT_NEAR(ui->vHoverPoint.x, 30.0f, 0.01f);
  EXPECT_NEAR(ui->vHoverPoint.y, 12.0f, 0.01f);
  EXPECT_EQ(ui->iHoverGround, VNUI_GROUND_REACHABLE);
  EXPECT_EQ(ui->pHoverUnit, nullptr);
}

TEST_F(InputPath, ABoxSelectsTheSoldiersInsideItAndCtrlTogglesThem) {
  BoxAround(0, 1);
  // PixelX(17.5) to PixelX(20.5) takes in x 18 and 20 but not 22.
  EXPECT_EQ(Selected(), (std::vector<bool>{true, true, false}));
  // Ctrl toggles each boxed soldier: the second goes, the third comes.
  Key(KOINPUT_KEY_LCTRL, true);
  BoxAround(1, 2);
  Key(KOINPUT_KEY_LCTRL, false);
  // The second soldier was selected and goes; the third was not and comes.
  EXPECT_EQ(Selected(), (std::vector<bool>{true, false, true}));
  // Without Ctrl a box replaces the selection.
  BoxAround(1, 1);
  EXPECT_EQ(Selected(), (std::vector<bool>{false, true, false}));
}

// A plain toggle here would clear both soldiers; the expectation is that they stay selected.
TEST_F(InputPath, ACtrlBoxThatFindsExactlyTheSelectionChangesNothing) {
  BoxAround(0, 1);
  ASSERT_EQ(Selected(), (std::vector<bool>{true, true, false}));
  Key(KOINPUT_KEY_RCTRL, true);
  BoxAround(0, 1);
  Key(KOINPUT_KEY_RCTRL, false);
  EXPECT_EQ(Selected(), (std::vector<bool>{true, true, false}));
}

// Each case presses at (40, 40), screen (472, 88), where no soldier stands. Even the box cases
// leave the earlier selection of all three in place.
TEST_F(InputPath, APressIsAClickABoxOrAHoldByDistanceAndTime) {
  struct Case {
    const char* what;
    int32_t dx, dy;
    int32_t stillFrames;  // 20 ms each, before the release
    bool moved;           // the click's move order went out
    bool hold;
  };
  const Case cases[] = {
      {"still and quick", 0, 0, 2, true, false},
      {"8 pixels along is still a click", 8, 0, 2, true, false},
      {"9 pixels makes a box", 9, 9, 2, false, false},
      {"a box of 16 square pixels is a click", 4, 4, 2, true, false},
      {"a box of 20 square pixels is not", 5, 4, 2, false, false},
      {"held past 0.4 s", 0, 0, 25, true, true},
  };
  // Selects all three soldiers, so that a click has someone to move.
  BoxAround(0, 2);  // a selection to move
  for (const Case& c : cases) {
    w.ClearEvents();
    const int32_t x = PixelX(40.0f), y = PixelY(40.0f);
    MoveTo(x, y);
    Buttons(KOINPUT_MOUSE_LEFT);
    // Only the cases that move spend this extra frame.
    if (c.dx || c.dy) MoveTo(x + c.dx, y + c.dy);
    Frames(c.stillFrames);
    // The hold flag is read while the button is still down.
    EXPECT_EQ((ui->dwPointerFlags & VNUI_PF_HOLD) != 0, c.hold) << c.what;
    Buttons(0);
    EXPECT_EQ(MoveAcks() > 0, c.moved) << c.what;
    EXPECT_EQ(Selected(), (std::vector<bool>{true, true, true})) << c.what;
  }
}

// Within 10 units of the active retrieval zone's marker a click walks every selected soldier
// straight to the marker, so that they walk in to board; further off they go in formation.
TEST_F(InputPath, AClickByTheRetrievalZonesMarkerWalksTheSelectionStraightToIt) {
  // The zone's centre is (30, 21). The clicks land at (24, 21), 6 units off, and at (16, 21), 14
  // units off.
  BSTAR_Node zone{};
  zone.vCentre = {30.0f, 21.0f, 0.0f};
  ASSERT_EQ(vnMISSCONT_AddRZone(&zone, 1, 1), 1);  // active, its place marked by an icon
  int32_t straight = 0, orders = 0;
  // Counts every goto order and those aimed exactly at the centre. An exact float match is used
  // because a straight order carries the marker's own coordinates.
  w.SetHook([&](VNUNIT*, int32_t msg, SGE_PARAM p1, SGE_PARAM) -> SGE_RESULT {
    if (msg == SGM_UNIT_GET_CLASS) return VNUI_KIND_SELECTABLE;
    if (msg != SGM_UNIT_GOTO_POINT) return -1;
    const SPW_VECTOR* to = SGE_ParamPtr<const SPW_VECTOR>(p1);
    ++orders;
    straight += to->x == zone.vCentre.x && to->y == zone.vCentre.y;
    return -1;
  });
  BoxAround(0, 2);
  struct Case {
    float off;  // west of the marker
    int32_t straight;
  };
  for (const Case& c : {Case{6.0f, 3}, Case{14.0f, 0}}) {
    straight = orders = 0;
    w.ClearEvents();
    MoveTo(PixelX(zone.vCentre.x - c.off), PixelY(zone.vCentre.y));
    Buttons(KOINPUT_MOUSE_LEFT);
    Buttons(0);
    EXPECT_EQ(straight, c.straight) << c.off << " west, of " << orders << " orders";
    // Either way the soldiers acknowledge a move.
    EXPECT_GT(MoveAcks(), 0u) << c.off;
  }
  // Clears the zones so later tests see none.
  vnMISSCONT_ClearRZones();
}

// Drag is in ground units, pixels * 0.125. For example, 120 pixels are 15 units, so 15 / 10 = 1.5.
// 40 pixels give 0.5, raised to 1. 300 pixels give 3.75, cut to 3.
TEST_F(InputPath, AMoveDragSetsTheFacingAndASpreadBetweenOneAndThree) {
  struct Case {
    int32_t dragPixels;  // to the right of the press at (21, 21), 40 units below the eye
    float spread;
  };
  // spread = near / (0.5 * distance) * drag * 2 = drag / 10 here, held to [1, 3]
  const Case cases[] = {{40, 1.0f}, {80, 1.0f}, {120, 1.5f}, {160, 2.0f}, {240, 3.0f}, {300, 3.0f}};
  BoxAround(0, 2);
  for (const Case& c : cases) {
    // Arms Move directly, without a HUD button press.
    ui->iCommand = VNUI_CMD_MOVE;  // as the HUD's Move button arms it
    ui->iPickState = VNUI_PICK_GROUND;
    MoveTo(320, 240);
    Buttons(KOINPUT_MOUSE_LEFT);
    Frame();  // Move holds at once
    MoveTo(320 + c.dragPixels, 240);
    Buttons(0);
    EXPECT_NEAR(ui->fSpread, c.spread, 1e-3f) << c.dragPixels;
    // Dragging toward +x leaves the facing pointing along -x.
    EXPECT_NEAR(ui->vFacing.x, -1.0f, 1e-5f) << c.dragPixels;
    EXPECT_NEAR(ui->vFacing.y, 0.0f, 1e-5f) << c.dragPixels;
    EXPECT_EQ(ui->iPickState, VNUI_PICKED_GROUND) << c.dragPixels;
    // The press at pixel 320 stays at the eye's x, 21.
    EXPECT_NEAR(ui->vPressPoint.x, kEyeX, 0.01f);
  }
}

TEST_F(InputPath, TheNinthWaypointIsRefusedWithTheListFull) {
  BoxAround(0, 2);
  ui->iCommand = VNUI_CMD_ASSIGN_WAYPOINTS;
  ui->iPickState = VNUI_PICK_WAYPOINTS;
  // Clicks at x 10, 12, 14 and on. The last accepted one is at 10 + 2 * (VNUI_MAX_WAYPOINTS - 1),
  // which the check below expects to be 24.
  for (int32_t i = 0; i < VNUI_MAX_WAYPOINTS + 1; ++i) {
    MoveTo(PixelX(10.0f + 2.0f * i), PixelY(30.0f));
    Buttons(KOINPUT_MOUSE_LEFT);
    Buttons(0);
    // The state stays on picking through the last free waypoint and turns to full on the click
    // after it.
    EXPECT_EQ(ui->iPickState, i < VNUI_MAX_WAYPOINTS ? VNUI_PICK_WAYPOINTS : VNUI_WAYPOINTS_FULL) << i;
  }
  EXPECT_EQ(ui->iWaypointCount, VNUI_MAX_WAYPOINTS);
  EXPECT_NEAR(ui->vWaypoints[VNUI_MAX_WAYPOINTS - 1].x, 24.0f, 0.01f);
}

// Some keys press two HUD buttons, so the order of the presses is checked as well as their set.
TEST_F(InputPath, CommandKeysPressTheHudButtonsInTheKeyTablesOrder) {
  struct Case {
    const char* what;
    int32_t key, modifier;
    std::vector<std::pair<SGE_PARAM, SGE_PARAM>> presses;  // (kind, bit) in order
  };
  // Key codes are raw device codes. Each case's text names the key the test means.
  const Case cases[] = {
      {"M", 50, 0, {{1, 0}}},
      {"H heals, then repairs", 35, 0, {{0, 0}, {0, 1}}},
      {"Ctrl+H", 35, KOINPUT_KEY_LCTRL, {{0, 7}}},
      {"Q", 16, 0, {{0, 11}, {0, 4}}},
      {"J", 36, 0, {{0, 10}, {0, 5}}},
      {"Ctrl+A", 30, KOINPUT_KEY_RCTRL, {{0, 13}}},
      {"Alt+R", 19, KOINPUT_KEY_LALT, {{1, 11}}},
      {"Ctrl+R", 19, KOINPUT_KEY_LCTRL, {{0, 12}}},
      {"R", 19, 0, {{1, 9}}},
      {"Ctrl+G", 34, KOINPUT_KEY_LCTRL, {{1, 3}}},
      {"Ctrl+P", 25, KOINPUT_KEY_LCTRL, {{1, 8}}},
      {"F", 33, 0, {{0, 16}}},
      {"Y", 21, 0, {{0, 15}}},
  };
  for (const Case& c : cases) {
    HudLog().clear();
    Tap(c.key, c.modifier);
    std::vector<std::pair<SGE_PARAM, SGE_PARAM>> got;
    // Keeps only the press messages, in the order the HUD got them.
    for (const HudCall& h : HudCalls(SGM_VN_HUD_PRESS_COMMAND)) got.emplace_back(h.p1, h.p2);
    EXPECT_EQ(got, c.presses) << c.what;
  }
}

TEST_F(InputPath, GroupFormationAndAggressionKeysTellTheHud) {
  struct Case {
    const char* what;
    int32_t key, modifier;
    int32_t msg;
    SGE_PARAM p1, p2;
  };
  // The same code 5 selects group 4, adds Shift in p2, or becomes an add or store message under
  // Ctrl or Alt.
  const Case cases[] = {
      {"4", 5, 0, SGM_VN_HUD_SELECT_GROUP, 4, 0},
      {"Shift+4", 5, KOINPUT_KEY_LSHIFT, SGM_VN_HUD_SELECT_GROUP, 4, 1},
      {"Ctrl+4", 5, KOINPUT_KEY_LCTRL, SGM_VN_HUD_ADD_GROUP, 4, 0},
      {"Alt+3", 4, KOINPUT_KEY_LALT, SGM_VN_HUD_STORE_GROUP, 3, 0},
      {"F3", 61, 0, SGM_VN_HUD_SET_FORMATION, 2, 0},
      {"V", 47, 0, SGM_VN_HUD_AGGRESSION, 0, 0},
      {"Z", 44, 0, SGM_VN_HUD_AGGRESSION, 3, 0},
      {"`", 41, 0, SGM_VN_HUD_SELECT_ALL, 0, 0},
      {"Tab", 15, 0, SGM_VN_HUD_TOGGLE_PANEL, 0, 0},
  };
  for (const Case& c : cases) {
    HudLog().clear();
    Tap(c.key, c.modifier);
    const std::vector<HudCall> calls = HudCalls(c.msg);
    // Exactly one message of the case's kind per tap.
    ASSERT_EQ(calls.size(), 1u) << c.what;
    EXPECT_EQ(calls[0].p1, c.p1) << c.what;
    EXPECT_EQ(calls[0].p2, c.p2) << c.what;
  }
}

TEST_F(InputPath, EscapeCancelsAnArmedTargetCommand) {
  ui->iCommand = VNUI_CMD_ATTACK;
  ui->iPickState = VNUI_PICK_TARGET;
  // Code 1 is the key this test calls Escape.
  Tap(1);
  EXPECT_EQ(ui->iCommand, VNUI_CMD_NONE);
  EXPECT_EQ(ui->iPickState, VNUI_PICK_NONE);
  // The HUD is told exactly once to drop its armed command.
  EXPECT_EQ(HudCalls(SGM_VN_HUD_FORGET_COMMAND).size(), 1u);
}

TEST_F(InputPath, OverTheBigMapThePointerShowsWhatAClickThereWouldDo) {
  ASSERT_EQ(vnTactMap_Register(), 1);
  SGE_TASK* big = SGE_CreateTask(VNTT_BIG_TACTMAP, nullptr, nullptr, 0, 0);
  ASSERT_NE(big, nullptr);
  SGE_Send(big, SGM_TACTMAP_SHOW, 1, 0);
  const VNTACTMAP_BIGRECT r = SGE_TaskData<VNTACTMAP_BIG>(big)->rect;
  ASSERT_GT(r.width, 0.0f);
  // The screen point of the big map that stands for ground (30, 12).
  const SPW_POINT onMap = vnTactMap_BigToScreen(r, 30.0f, 12.0f);
  const auto view = [] {
    VNPOINTER_VIEW v{};
    EXPECT_EQ(vnPOINTER_GetView(&v), 1);
    return v;
  };
  const struct {
    bool selected;
    int32_t pick, command;
    int32_t shape;
    const char* what;
  } cases[] = {
      {false, VNUI_PICK_NONE, 0, 0, "no soldier selected, no order"},
      {true, VNUI_PICK_NONE, 0, 2, "soldiers selected: a point to walk to"},
      {true, VNUI_PICK_GROUND, VNUI_CMD_AIRSTRIKE, 14, "an airstrike aimed at the ground"},
      {true, VNUI_PICK_GROUND, VNUI_CMD_LAY_MINES, 2, "another command's point on the ground"},
  };
  int32_t step = 0;
  for (const auto& c : cases) {
    // Selection is set on the soldiers' flags directly for each case.
    for (VNUNIT* u : units) u->dwFlags = c.selected ? u->dwFlags | VNUNIT_F_SELECTED : u->dwFlags & ~VNUNIT_F_SELECTED;
    ui->iPickState = c.pick;
    ui->iCommand = c.command;
    // Away and back, so that each case's shape is sent afresh.
    MoveTo(PixelX(30.0f), PixelY(12.0f));
    // Alternating the x by one pixel, together with the move away, means each case arrives at the
    // map afresh.
    MoveTo(static_cast<int32_t>(onMap.x) + (step++ % 2), static_cast<int32_t>(onMap.y));
    EXPECT_EQ(view().nShape, c.shape) << c.what;
  }
  // The map keeps the world point under the pointer.
  EXPECT_NEAR(SGE_TaskData<VNTACTMAP_BIG>(big)->vPointer.x, 30.0f, 2.0f);
  EXPECT_NEAR(SGE_TaskData<VNTACTMAP_BIG>(big)->vPointer.y, 12.0f, 2.0f);
  // Drops the armed pick before the map goes.
  ui->iPickState = VNUI_PICK_NONE;
  ui->iCommand = 0;
  SGE_Send(big, SGM_TASK_DESTROY, 0, 0);
}

TEST_F(InputPath, TheWheelAndTheKeypadZoomTheCamera) {
  const auto* cam = SGE_TaskData<VNCAMERA_STATE>(camera);
  ASSERT_FLOAT_EQ(cam->fZoom, VNCAMERA_ZOOM_MID);
  // A forward turn moves the zoom 10 below the middle step, and the backward turn returns it.
  PLAT_InputInjectMouse(0, 0, 1, 0);  // one forward turn
  Frame();
  EXPECT_FLOAT_EQ(cam->fZoom, VNCAMERA_ZOOM_MID - 10.0f);
  PLAT_InputInjectMouse(0, 0, -1, 0);
  Frame();
  EXPECT_FLOAT_EQ(cam->fZoom, VNCAMERA_ZOOM_MID);
  Key(74, true);  // keypad minus: a step out, held
  EXPECT_FLOAT_EQ(cam->fZoom, VNCAMERA_ZOOM_MAX);
  // The flag is set while the key is held and cleared on release.
  EXPECT_TRUE(ui->dwUIFlags & VNUI_KEYPAD_MINUS);
  Key(74, false);
  EXPECT_FALSE(ui->dwUIFlags & VNUI_KEYPAD_MINUS);
}

TEST_F(InputPath, WhileLockedNoBoxIsOpenAndTheWatchSeesOnlyRightDrags) {
  vnUI_SetPointerWatch(1);
  float t = 0.0f;
  MoveTo(100, 100);
  Buttons(KOINPUT_MOUSE_RIGHT);
  MoveTo(120, 100);
  // While the right button drags, the watch reports 1 and a positive time.
  EXPECT_EQ(vnUI_GetPointerWatch(&t), 1);
  EXPECT_GT(t, 0.0f);
  Frame();  // a still frame
  // One still frame with the button held ends the report.
  EXPECT_EQ(vnUI_GetPointerWatch(&t), 0);
  Buttons(0);
  MoveTo(200, 100);
  EXPECT_EQ(vnUI_GetPointerWatch(&t), 0) << "the left alone drags no watch";
  vnUI_SetPointerWatch(0);
}

// The debug switch is global, so its value is saved and restored around the test.
TEST_F(InputPath, TheSideKeyTurnsTheCameraToTheComputerOnlyWithTheBugCamSwitch) {
  auto viewed = [this] { return SGE_Ask<VNPLAYER>(camera, SGM_CAMERA_GET_PLAYER, 0, 0); };
  VNPLAYER* before = viewed();
  Tap(53);
  EXPECT_EQ(viewed(), before) << "no switch, no side key";
  EXPECT_FALSE(ui->dwUIFlags & VNUI_COMPUTER_VIEW);
  VNFE_DEBUG_SWITCH* bugcam = vnFRONTEND_GetDebugSwitch(VNFE_SWITCH_BUGCAM);
  ASSERT_NE(bugcam, nullptr);
  const int32_t saved = bugcam->nValue;
  bugcam->nValue = 1;
  Tap(53);
  ASSERT_NE(viewed(), nullptr);
  // With the switch on, the first tap shows the computer's side and sets the flag.
  EXPECT_EQ(viewed()->dwId, w.Computer());
  EXPECT_TRUE(ui->dwUIFlags & VNUI_COMPUTER_VIEW);
  Tap(53);
  // A second tap goes back to the human player and clears the flag.
  EXPECT_EQ(viewed(), vnUNITMAN_GetHumanPlayer());
  EXPECT_FALSE(ui->dwUIFlags & VNUI_COMPUTER_VIEW);
  bugcam->nValue = saved;
}

TEST_F(InputPath, CtrlInsertShowsTheLinesOfTheNamesTheLeadersNameStartsWith) {
  VNPLATOON platoon{};
  // A world with a platoon, so that the leader's name can be read. The earlier world comes back at
  // the end.
  const VNMISSION_WORLD world{nullptr, w.scene(), &platoon};
  vnMISSCONT_SetWorld(&world);
  struct Case {
    const char* leader;
    size_t lines;
  };
  // The first name differs from the expected line's speaker only in letter case. A shorter prefix,
  // the name placed second, and an empty name give no line.
  const Case cases[] = {{"hARLAN Reyes", 1}, {"Harla", 0}, {"Reyes Harlan", 0}, {"", 0}};
  for (const Case& c : cases) {
    // snprintf cuts the name to the field's size.
    std::snprintf(platoon.szLtName, sizeof platoon.szLtName, "%s", c.leader);
    HudTexts().clear();
    Tap(210, KOINPUT_KEY_LCTRL);
    ASSERT_EQ(HudTexts().size(), c.lines) << c.leader;
    if (c.lines) {
      EXPECT_EQ(HudTexts()[0], "Harlan: Stay sharp, the ground is moving.");
    }
    // The copied texts and the logged messages agree in count.
    EXPECT_EQ(HudCalls(SGM_VN_HUD_TIMED_MESSAGE).size(), c.lines) << c.leader;
    HudLog().clear();
  }
  HudTexts().clear();
  Tap(210);  // Insert alone says nothing
  EXPECT_TRUE(HudTexts().empty());
  const VNMISSION_WORLD back{nullptr, w.scene(), nullptr};
  vnMISSCONT_SetWorld(&back);
}

// The hook reports the second and third soldiers dead. The second's platoon slot is marked
// recovered.
TEST_F(InputPath, AMedevacBoxPicksAFallenSoldierNotYetRecovered) {
  // The second and third soldiers have fallen; the second was already taken off by medevac.
  w.SetHook([this](VNUNIT* u, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
    if (msg == SGM_UNIT_GET_CLASS) return VNUI_KIND_SELECTABLE;
    if (msg == SGM_UNIT_IS_DEAD) return u == units[1] || u == units[2];
    return -1;
  });
  VNPLATOON platoon{};
  VNPLATOON_UNIT members[3]{};
  for (int32_t i = 0; i < 3; ++i) {
    // The roster ids equal the units' ids, which links each platoon slot to its soldier.
    members[i].nRosterId = static_cast<int32_t>(units[i]->dwId);
    platoon.apUnits[VNPLATOON_FIRST_FIELDED + i] = &members[i];
  }
  members[1].dwFlags = VNHUD_SLOT_RECOVERED;
  const VNMISSION_WORLD world{nullptr, w.scene(), &platoon};
  vnMISSCONT_SetWorld(&world);
  ui->iCommand = VNUI_CMD_MEDEVAC;  // as the HUD's medevac button arms it
  ui->iPickState = VNUI_PICK_OWN_UNIT;
  BoxAround(0, 2);
  EXPECT_EQ(ui->iPickState, VNUI_PICKED_OWN_UNIT);
  // Of the two fallen soldiers, only the one not recovered is picked.
  EXPECT_EQ(ui->dwPickedUnit, static_cast<int32_t>(units[2]->dwId));
  // Once he too is recovered the box finds nobody.
  members[2].dwFlags = VNHUD_SLOT_RECOVERED;
  // Re-arms the pick and clears the picked id before the second box.
  ui->iPickState = VNUI_PICK_OWN_UNIT;
  ui->dwPickedUnit = 0;
  BoxAround(0, 2);
  // With no one left to pick, the state stays on picking and the id stays 0.
  EXPECT_EQ(ui->iPickState, VNUI_PICK_OWN_UNIT);
  EXPECT_EQ(ui->dwPickedUnit, 0);
  const VNMISSION_WORLD back{nullptr, w.scene(), nullptr};
  vnMISSCONT_SetWorld(&back);
}

// A heal box orders the selected soldiers to treat each wounded soldier in it: the order's list
// of patients holds the one id.
TEST_F(InputPath, AHealBoxHandsTheSelectedSoldiersEachWoundedSoldierInItAsTheirPatient) {
  struct Heal {
    uint32_t medic;
    int32_t count, patient;
  };
  std::vector<Heal> heals;
  // Records the medic's id, the patient count from p1 and the first patient id read through p2.
  w.SetHook([&heals](VNUNIT* u, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) -> SGE_RESULT {
    if (msg == SGM_UNIT_GET_CLASS) return VNUI_KIND_SELECTABLE;
    if (msg == SGM_INFANTRY_HEAL)
      heals.push_back({u->dwId, static_cast<int32_t>(p1), *SGE_ParamPtr<const int32_t>(p2)});
    return -1;
  });
  // The first soldier alone is selected, as the medic.
  BoxAround(0, 0);
  ASSERT_EQ(Selected(), (std::vector<bool>{true, false, false}));
  // Health 40 makes the second soldier wounded. The third keeps its starting health.
  vnUNIT_SetAttrFloat(units[1], VN_ATTR_HEALTH, 40.0f);
  ui->iCommand = VNUI_CMD_HEAL;  // as the HUD's heal button arms it
  ui->iPickState = VNUI_PICK_OWN_UNIT;
  BoxAround(1, 2);
  // The box holds two soldiers, but only the wounded one becomes an order.
  ASSERT_EQ(heals.size(), 1u) << "only the wounded one";
  EXPECT_EQ(heals[0].medic, units[0]->dwId);
  EXPECT_EQ(heals[0].count, 1);
  EXPECT_EQ(heals[0].patient, static_cast<int32_t>(units[1]->dwId));
}

TEST_F(InputPath, WaypointMarkersStandWhereTheWaypointsArePlacedUntilTheCommandGoes) {
  auto shown = [this] {
    std::vector<bool> out;
    // A marker counts as shown when it exists and its hidden flag is clear.
    for (const SPW_DOBJECT* m : ui->pWaypointMarker) out.push_back(m && !(m->fFlags & SPW_DOBJ_HIDDEN));
    return out;
  };
  for (const SPW_DOBJECT* m : ui->pWaypointMarker) ASSERT_NE(m, nullptr) << "made with the task";
  EXPECT_EQ(shown(), std::vector<bool>(VNUI_MAX_WAYPOINTS, false));
  BoxAround(0, 2);
  ui->iCommand = VNUI_CMD_ASSIGN_WAYPOINTS;  // as the HUD's button arms it
  ui->iPickState = VNUI_PICK_WAYPOINTS;
  // The last of these clicks finds the list full and places no marker.
  for (int32_t i = 0; i < VNUI_MAX_WAYPOINTS + 1; ++i) {
    MoveTo(PixelX(10.0f + 2.0f * i), PixelY(30.0f));
    Buttons(KOINPUT_MOUSE_LEFT);
    Buttons(0);
  }
  ASSERT_EQ(ui->iPickState, VNUI_WAYPOINTS_FULL);
  EXPECT_EQ(shown(), std::vector<bool>(VNUI_MAX_WAYPOINTS, true));
  for (int32_t i = 0; i < VNUI_MAX_WAYPOINTS; ++i) {
    // Each marker stands at its click's ground point, x 10 + 2i on y 30.
    EXPECT_NEAR(ui->pWaypointMarker[i]->t.vPos.x, 10.0f + 2.0f * i, 0.01f) << i;
    EXPECT_NEAR(ui->pWaypointMarker[i]->t.vPos.y, 30.0f, 0.01f) << i;
  }
  // The HUD arms another command: the next pointer event hides them.
  ui->iCommand = VNUI_CMD_MOVE;
  ui->iPickState = VNUI_PICK_GROUND;
  MoveTo(PixelX(12.0f), PixelY(12.0f));
  EXPECT_EQ(shown(), std::vector<bool>(VNUI_MAX_WAYPOINTS, false));
  // Escape drops a half-placed list with its markers.
  ui->iCommand = VNUI_CMD_ASSIGN_WAYPOINTS;
  ui->iPickState = VNUI_PICK_WAYPOINTS;
  // Starts a new list from empty.
  ui->iWaypointCount = 0;
  MoveTo(PixelX(14.0f), PixelY(30.0f));
  Buttons(KOINPUT_MOUSE_LEFT);
  Buttons(0);
  // One waypoint placed, so the first marker shows.
  ASSERT_TRUE(shown()[0]);
  Tap(1);
  EXPECT_EQ(ui->iWaypointCount, 0);
  EXPECT_EQ(shown(), std::vector<bool>(VNUI_MAX_WAYPOINTS, false));
}

// Units of types 198 and 199 count as hovered only while the HUD's lock flags allow their pick.
TEST_F(InputPath, TheSpecialPickTypesAreHoveredOnlyWhileTheHudAllowsThem) {
  // The figure model is written and loaded, and figure receives its type index.
  ASSERT_TRUE(vnWRITE_POW(w.content().file("Export/Figure.pow"), vnMODELS_Figure()));
  ASSERT_EQ(SPW_LoadObjectFile("Export/Figure.pow", nullptr, &figure, 1.0f, 0), 1);
  // Both special units are on the computer's side, at (30, 12) and (12, 30).
  VNUNIT* special[2] = {w.Create(kTwin50, w.Computer(), {30.0f, 12.0f, 0.0f}),
                        w.Create(kTwin80, w.Computer(), {12.0f, 30.0f, 0.0f})};
  SPW_DOBJECT* models[2]{};
  for (int32_t i = 0; i < 2; ++i) {
    ASSERT_NE(special[i], nullptr);
    const SPW_TRANSFORM at{special[i]->vPos, {0, 0, 0, 1}, 1};
    models[i] = SPW_CreateDynamicObject(w.scene(), figure, nullptr, 0, &at, 0);
    ASSERT_NE(models[i], nullptr);
  }
  w.SetHook([&](VNUNIT* u, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
    if (msg == SGM_UNIT_GET_CLASS) return VNUI_KIND_SELECTABLE;
    if (msg != SGM_UNIT_GET_OBJECT) return -1;
    // Each special unit answers with its own model, which ties the model under the pointer to that
    // unit.
    return SGE_PtrResult(u == special[0] ? models[0] : u == special[1] ? models[1] : nullptr);
  });
  auto* hudRecord = SGE_TaskData<VNHUD_DATA>(hud);
  struct Case {
    uint32_t lock;
    bool hovered;
  };
  // Only the two flags together let the special types be hovered.
  const Case cases[] = {{0, false},
                        {VNHUD_LOCK_PICK_SPECIAL_TYPES, false},
                        {VNHUD_LOCK_SPECIAL_PICKER, false},
                        {VNHUD_LOCK_PICK_SPECIAL_TYPES | VNHUD_LOCK_SPECIAL_PICKER, true}};
  for (const Case& c : cases) {
    hudRecord->dwLockFlags = c.lock;
    for (int32_t i = 0; i < 2; ++i) {
      // Over the middle of the model, which lies along y.
      MoveTo(PixelX(special[i]->vPos.x + models[i]->vCentre.x),
             PixelY(special[i]->vPos.y + models[i]->vCentre.y));
      EXPECT_EQ(ui->pHoverUnit, c.hovered ? special[i] : nullptr) << "lock " << c.lock << " unit " << i;
      // A hovered special unit is on the other side, and without hover there is no side.
      EXPECT_EQ(ui->iHoverSide, c.hovered ? VNUI_SIDE_OTHER : VNUI_SIDE_NONE) << c.lock;
    }
  }
  // The lock flags are cleared and the models destroyed, so later frames see neither.
  hudRecord->dwLockFlags = 0;
  for (SPW_DOBJECT* m : models) SPW_DestroyDynamicObject(m);
}

// A soldier's body lies apart from him: the pick meets no unit there, and the object the ray
// hits stands for the unit it was handed to. An object of no unit is hovered without one.
TEST_F(InputPath, AnObjectHandedToAUnitIsHoveredAsThatUnit) {
  ASSERT_TRUE(vnWRITE_POW(w.content().file("Export/Figure.pow"), vnMODELS_Figure()));
  ASSERT_EQ(SPW_LoadObjectFile("Export/Figure.pow", nullptr, &figure, 1.0f, 0), 1);
  const SPW_TRANSFORM bodyAt{{30.0f, 12.0f, 0.0f}, {0, 0, 0, 1}, 1};
  const SPW_TRANSFORM propAt{{12.0f, 30.0f, 0.0f}, {0, 0, 0, 1}, 1};
  SPW_DOBJECT* body = SPW_CreateDynamicObject(w.scene(), figure, nullptr, 0, &bodyAt, 0);
  SPW_DOBJECT* prop = SPW_CreateDynamicObject(w.scene(), figure, nullptr, 0, &propAt, 0);
  ASSERT_TRUE(body && prop);
  // Hands the body to the second soldier, and its unit id becomes his.
  ASSERT_EQ(vnUNIT_AddObject(units[1], body), 1);
  EXPECT_EQ(body->dwUnitId, units[1]->dwId);
  // Points at the object's centre in world terms, its place plus its centre offset.
  const auto Over = [&](const SPW_DOBJECT* o) {
    MoveTo(PixelX(o->t.vPos.x + o->vCentre.x), PixelY(o->t.vPos.y + o->vCentre.y));
  };
  Over(body);
  EXPECT_EQ(ui->pHoverUnit, units[1]);
  EXPECT_EQ(ui->pHoverObject, body);
  // The hovered unit's side and kind come from the unit, not from the object.
  EXPECT_EQ(ui->iHoverSide, VNUI_SIDE_HUMAN);
  EXPECT_EQ(ui->iHoverKind, VNUI_KIND_SELECTABLE);
  Over(prop);
  EXPECT_EQ(ui->pHoverUnit, nullptr);
  EXPECT_EQ(ui->pHoverObject, prop);
  EXPECT_EQ(ui->iHoverSide, VNUI_SIDE_NONE);
  // A hidden body is not under the pointer.
  body->fFlags |= SPW_DOBJ_HIDDEN;
  Over(body);
  EXPECT_EQ(ui->pHoverUnit, nullptr);
  SPW_DestroyDynamicObject(prop);
}

// A scenery item that a unit answers for (a teleporter's switch) stands for that unit under the
// pointer: pointing at it tells the unit of the item (558) and a click hands it the item (557).
// An item that no unit answers for is only in the way of the ground.
TEST_F(InputPath, AnItemAUnitAnswersForIsHoveredAsThatUnitAndClickedWithTheItem) {
  constexpr char kPole[] = "Light Pole";
  vnFEATURE_SET set;
  // Instances are placed at x 3000 and y 100 times their world y. The test then finds the item
  // named "switch" under world (30, 12) and the pole under (30, 30).
  vnFEATURE_GROUP poles{vnMODELS_FeatureBox(kPole, 100, 100, 100), {}};
  for (const float y : {12.0f, 30.0f}) {
    vnFEATURE_INSTANCE pole;
    pole.name = y < 20.0f ? "switch" : "pole";
    vnFEATURE_Place(pole, 3000.0f, y * 100.0f, 100.0f);
    poles.instances.push_back(pole);
  }
  set.groups = {poles};
  vnBIFF_FILE file;
  vnFEATURE_AppendTo(file, set);
  const std::string path = w.content().file("scenery.ter");
  ASSERT_TRUE(vnWRITE_BIFF(path, file));
  // A texture driver that gives id 0 for every name and succeeds. A display record holding only
  // this driver is enough for the load below.
  SPPD_DRIVERTABLE table{};
  table.SPPD_TextureGetID = [](SPW_DISPLAY*, const char*, int32_t* out, int32_t) {
    *out = 0;
    return SPPD_OK;
  };
  SGE_DATAREF ref{1, sizeof table, &table};
  SPW_DISPLAY textures{};
  textures.pDriver = &ref;
  // Feature objects are reset before loading, and the scene tree is built after.
  ASSERT_EQ(SPW_ResetFeatureObjects(), 1);
  void* heap = nullptr;
  SPW_BIFF_FILE* reader = SPW_BIFF_OpenFile(path.c_str(), &heap, SPW_BIFF_LOD_HEAP);
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(SPW_LoadFeatureObject(reader, w.scene(), &textures), 1);
  SPW_BIFF_CloseFile(reader, heap);
  ASSERT_EQ(SPW_BuildSceneTree(w.scene()), 1);
  SPW_FEATUREINST* item[2]{};
  for (SPW_FEATUREOBJ* c : SGE_ListRecords<SPW_FEATUREOBJ>(SPW_SceneFeatureList(w.scene()))) {
    c->dwAttributes = 0x6a;  // as the mission gives its class
    for (SPW_FEATUREINST* inst : SGE_ListRecords<SPW_FEATUREINST>(&c->instances))
      item[std::string(inst->szName) == "switch" ? 0 : 1] = inst;
  }
  // Collide masks are updated after the attributes are set on every feature object.
  SPW_UpdateCollideMasks(w.scene());
  ASSERT_TRUE(item[0] && item[1]);
  VNUNIT* owner = w.Create(kTwin50, w.Computer(), {50.0f, 50.0f, 0.0f});
  ASSERT_NE(owner, nullptr);
  // Only the switch answers for the owner unit.
  item[0]->dwUnitId = owner->dwId;
  w.SetHook([owner](VNUNIT* u, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
    if (msg != SGM_UNIT_GET_CLASS) return -1;
    // The owner answers as a unit clicked through an object, and every other unit as selectable.
    return u == owner ? VNUI_KIND_OBJECT_CLICK : VNUI_KIND_SELECTABLE;
  });
  // The p1 values of the owner's events of one message.
  const auto sent = [&](int32_t msg) {
    std::vector<SGE_PARAM> out;
    for (const vnworld::Event& e : w.EventsOf(msg))
      if (e.unitId == owner->dwId) out.push_back(e.p1);
    return out;
  };
  MoveTo(PixelX(30.0f), PixelY(12.0f));
  EXPECT_EQ(ui->pHoverUnit, owner);
  EXPECT_EQ(ui->pHoverItem, item[0]);
  EXPECT_EQ(ui->iHoverKind, VNUI_KIND_OBJECT_CLICK);
  EXPECT_NEAR(ui->vHoverPoint.z, 2.0f, 0.01f) << "the point is on the item's top";
  ASSERT_FALSE(sent(558).empty());
  // Pointing tells the owner which item is under the pointer.
  EXPECT_EQ(sent(558).back(), SGE_PtrParam(item[0]));
  Buttons(KOINPUT_MOUSE_LEFT);
  Buttons(0);
  // The click hands the item over exactly once.
  ASSERT_EQ(sent(557).size(), 1u);
  EXPECT_EQ(sent(557)[0], SGE_PtrParam(item[0]));
  // The other pole answers for no unit: the pointer is over the ground beyond it.
  MoveTo(PixelX(30.0f), PixelY(30.0f));
  EXPECT_EQ(ui->pHoverUnit, nullptr);
  EXPECT_EQ(ui->pHoverItem, nullptr);
  // Nor does the switch once its unit is gone.
  vnUNITMAN_DestroyUnit(owner);
  // One frame after the owner is destroyed, before the pointer returns to the switch.
  Frame();
  MoveTo(PixelX(30.0f), PixelY(12.0f));
  EXPECT_EQ(ui->pHoverUnit, nullptr);
  // The scenery goes as a mission's end takes it: the scene's tree and list before the items.
  SPW_FreeCollideTree(w.scene());
  SGE_ListInit(SPW_SceneFeatureList(w.scene()));
  SPW_ResetFeatureObjects();
}

TEST_F(InputPath, HeldArrowsAskTheUnitManagerToScrollWhileTheComputersSideIsShown) {
  const VNUNITMAN* manager = w.state();
  auto scroll = [manager] { return std::make_pair(manager->anScroll[0], manager->anScroll[1]); };
  // The human side is shown here, so holding the key asks for no scroll.
  Key(205, true);
  EXPECT_EQ(scroll(), std::make_pair(0, 0)) << "the player's own side does not scroll";
  Key(205, false);
  VNFE_DEBUG_SWITCH* bugcam = vnFRONTEND_GetDebugSwitch(VNFE_SWITCH_BUGCAM);
  ASSERT_NE(bugcam, nullptr);
  const int32_t saved = bugcam->nValue;
  bugcam->nValue = 1;
  Tap(53);
  ASSERT_TRUE(ui->dwUIFlags & VNUI_COMPUTER_VIEW);
  struct Case {
    std::vector<int32_t> held;
    std::pair<int32_t, int32_t> scroll;
  };
  // Keys of opposite directions held together cancel to (0, 0).
  const Case cases[] = {{{205}, {1, 0}},        {{203}, {-1, 0}},     {{200}, {0, -1}},
                        {{208}, {0, 1}},        {{203, 208}, {-1, 1}}, {{205, 200}, {1, -1}},
                        {{203, 205}, {0, 0}}};
  for (const Case& c : cases) {
    for (int32_t key : c.held) Key(key, true);
    EXPECT_EQ(scroll(), c.scroll) << c.held[0];
    for (int32_t key : c.held) Key(key, false);
    // Releasing every held key brings the scroll back to zero.
    EXPECT_EQ(scroll(), std::make_pair(0, 0)) << "released " << c.held[0];
  }
  // Returns to the human side before the switch is restored.
  Tap(53);
  bugcam->nValue = saved;
}

// The mission controller makes the maps and the talking head; here they are stand-ins that it
// holds the same way.
class MapBar : public InputPath {
 protected:
  void SetUp() override {
    InputPath::SetUp();
    // An ASSERT failure inside InputPath::SetUp returns only from that call, so this check stops
    // the rest of the setup.
    if (HasFatalFailure()) return;
    ASSERT_EQ(SGE_RegisterTaskType(kSmallMapStandIn, SmallMapStandIn, SGE_TTF_ZERO_DATA,
                                   sizeof(MapStandIn), "SmallMapStandIn"), 1);
    ASSERT_EQ(SGE_RegisterTaskType(kBigMapStandIn, BigMapStandIn, SGE_TTF_ZERO_DATA,
                                   sizeof(MapStandIn), "BigMapStandIn"), 1);
    ASSERT_EQ(SGE_RegisterTaskType(kTalkStandIn, TalkStandIn, SGE_TTF_ZERO_DATA, 4, "TalkStandIn"), 1);
    ASSERT_EQ(SGE_RegisterTaskType(kControllerStandIn, SGE_DefaultTaskHandler, SGE_TTF_ZERO_DATA, 4,
                                   "ControllerStandIn"), 1);
    controller = SGE_CreateTask(kControllerStandIn, nullptr, nullptr, 0, 0);
    small = SGE_CreateTask(kSmallMapStandIn, nullptr, nullptr, 0, 0);
    big = SGE_CreateTask(kBigMapStandIn, nullptr, nullptr, 0, 0);
    talk = SGE_CreateTask(kTalkStandIn, nullptr, nullptr, 0, 0);
    ASSERT_TRUE(controller && small && big && talk);
    // The small map starts as the timer's bar, hidden here as the opening sequence leaves it.
    SGE_TaskData<MapStandIn>(small)->recorded = kRecordedNone;
    const VNMISSION_WORLD world{controller, w.scene(), nullptr};
    vnMISSCONT_SetWorld(&world);
    VNMISSION_CONTEXT& mission = vnMISSION_Context();
    mission.pSmallTactMap = small;
    mission.pBigTactMap = big;
    mission.pTalkingHead = talk;
  }
  void TearDown() override {
    VNMISSION_CONTEXT& mission = vnMISSION_Context();
    // The context entries are cleared before their tasks are destroyed, and the world is put back
    // before InputPath's teardown.
    mission.pSmallTactMap = mission.pBigTactMap = mission.pTalkingHead = nullptr;
    const VNMISSION_WORLD back{nullptr, w.scene(), nullptr};
    vnMISSCONT_SetWorld(&back);
    for (SGE_TASK* t : {small, big, talk, controller})
      if (t) SGE_Send(t, SGM_TASK_DESTROY, 0, 0);
    InputPath::TearDown();
  }
  // "-" nothing, "timer", "small", "big".
  std::string Shown() const {
    const MapStandIn* s = SGE_TaskData<MapStandIn>(small);
    const MapStandIn* b = SGE_TaskData<MapStandIn>(big);
    if (s->shown && b->shown) return "both";
    if (b->shown) return "big";
    if (s->shown) return s->full ? "small" : "timer";
    return "-";
  }
  SGE_TASK* controller = nullptr;
  SGE_TASK* small = nullptr;
  SGE_TASK* big = nullptr;
  SGE_TASK* talk = nullptr;
};

TEST_F(MapBar, F10CyclesTimerBigSmallTimer) {
  ASSERT_EQ(Shown(), "-");
  // From nothing shown, each tap moves on one step, and after "timer" the cycle starts again at
  // "big".
  const char* want[] = {"timer", "big", "small", "timer", "big"};
  for (const char* shown : want) {
    Tap(68);
    EXPECT_EQ(Shown(), shown);
  }
}

TEST_F(MapBar, F10DoesNothingWhileATalkingHeadPlaysOrInputIsLocked) {
  *SGE_TaskData<int32_t>(talk) = 1;
  Tap(68);
  EXPECT_EQ(Shown(), "-");
  *SGE_TaskData<int32_t>(talk) = 0;
  // The lock alone also stops the key, and once it is lifted the first tap shows the timer's bar.
  vnUI_SetInputLock(1);
  Tap(68);
  EXPECT_EQ(Shown(), "-");
  vnUI_SetInputLock(0);
  Tap(68);
  EXPECT_EQ(Shown(), "timer");
}

TEST_F(MapBar, TheTimerBarComesBackTwoFramesAfterATalkingHeadThatLeftNoMap) {
  *SGE_TaskData<int32_t>(talk) = 1;
  Frames(5);
  EXPECT_EQ(Shown(), "-");
  *SGE_TaskData<int32_t>(talk) = 0;
  // One frame after the line ends, nothing is shown yet. The timer's bar returns on the second
  // frame.
  Frame();
  EXPECT_EQ(Shown(), "-");
  Frame();
  EXPECT_EQ(Shown(), "timer");
  // A map the player chose stays as it is.
  Tap(68);
  ASSERT_EQ(Shown(), "big");
  *SGE_TaskData<int32_t>(talk) = 1;
  Frame();
  *SGE_TaskData<int32_t>(talk) = 0;
  Frames(4);
  // The big map the player chose is still shown four frames after the line ends.
  EXPECT_EQ(Shown(), "big");
}

}  // namespace

}  // namespace VN_UNITY_ID
