// The HUD drawn through the driver's code in offscreen OpenGL over the demo screen file, read
// back as pixels: the portraits of the strike team with their bars in their colours and the
// frames of the selected and the current soldier, the message line, the compass, the gauge,
// the marks; and the pointer over it: its animated shape at its hotspot, a portrait dragged
// under it and a portrait's tool tip.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "engine/font/font.h"
#include "engine/gui/gui.h"
#include "engine/input/koinput.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/sprite/sprite.h"
#include "interface/camera/camstate.h"
#include "interface/hud/commands.h"
#include "interface/hud/hudinternal.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/layout.h"
#include "interface/hud/services.h"
#include "interface/hud/uniticon.h"
#include "interface/pointer/pointer.h"
#include "missions/control/controller/controller.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c1m1c.h"
#include "shell/state.h"
#include "terran/handler.h"
#include "terran/weapons.h"
#include "tests/driver/batch/draw_fixture.h"
#include "tests/interface/hud/boats_standin.h"
#include "tests/world/support/testworld.h"
#include "world/mission/misscont.h"
#include "world/mission/missiondef.h"
#include "world/mission/missiontasks.h"
#include "world/platoon/commonicons.h"
#include "world/platoon/platman.h"
#include "world/retboat/retboat.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

using drawtest::Near;

constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr float kHealth = 100.0f, kArmour = 50.0f, kPsiEnergy = 80.0f;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kMarkRed = 0xFFE61E1E;
constexpr size_t kTextFont = 8;  // the needles and the incoming-fire mark
// The demo sheet's icon of the soldiers' type, inside its rim.
constexpr uint32_t kSoldierIcon = 0xFFE2ECC2;

// Red as the needles draw it, through the filtering of a scaled or turned quad.
bool Reddish(uint32_t argb) {
  const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF;
  return r > 150 && g < 100;
}

// The camera's stand-in: the heading the compass follows.
SPW_VECTOR g_cameraAngles{};
SGE_RESULT CameraHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_CAMERA_GET_ANGLES) return SGE_PtrResult(&g_cameraAngles);
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

class HudPixels : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    drawtest::DrawTest::SetUp();
    if (HasFatalFailure()) return;
    BindDriverTable();
    ASSERT_TRUE(vnworld::WriteDemoTree(w.content().path()));
    VNWRITE_UNITATTR row = vnworld::Row(kSoldier, VNUNIT_F_SOLDIER | VNUNIT_F_SELECTABLE, {}, 0.5f,
                                        0.0f, kHealth);
    row.floats[VN_ATTR_ARMOUR - 11] = kArmour;
    std::vector<VNWRITE_UNITATTR> rows{row, vnworld::Row(VN_UNIT_TYPE_TERRAN_MEDIC, VNUNIT_F_SOLDIER | VNUNIT_F_SELECTABLE),
                                       vnworld::Row(VN_UNIT_TYPE_BUG_HOPPER, 0)};
    for (int32_t psychic : {VN_UNIT_TYPE_TERRAN_PSYCHIC, VN_UNIT_TYPE_TERRAN_PSYCHIC_FEM}) {
      rows.push_back(vnworld::Row(psychic, VNUNIT_F_SOLDIER | VNUNIT_F_SELECTABLE));
      rows.back().floats[VN_ATTR_PSI_ENERGY - 11] = kPsiEnergy;
    }
    w.WriteAttrs(rows);
    w.RegisterRecorder(vnUNITMAN_GetTypeInfo(kSoldier)->nClassId);
    w.SetHook([this](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      if (msg == SGM_TERUNIT_GET_MODE_BITS) return unit == underFire ? 1 : 0;
      if (msg == SGM_UNIT_GET_SIDE) return aggression;
      if (msg != SGM_TERUNIT_QUERY_AMMO) return -1;
      ammo = VNWEAPON_AMMOQUERY{};
      ammo.nPrimaryType = VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0;
      ammo.nSecondaryType = -1;
      ammo.fPrimary = unit == units[0] ? 0.5f : unit == emptyHanded ? 0.0f : 1.0f;
      return SGE_PtrResult(&ammo);
    });
    ASSERT_TRUE(w.Start());
    for (int32_t slot = 0; slot < 3; ++slot) {
      units[slot] = w.Create(kSoldier, w.Human(), {10.0f + slot, 10, 0});
      ASSERT_NE(units[slot], nullptr);
      members[slot].nRosterId = static_cast<int32_t>(units[slot]->dwId);
      members[slot].nUnitType = kSoldier;
      members[slot].nSuitType = VNPLATOON_NONE;
      platoon.apUnits[VNPLATOON_FIRST_FIELDED + slot] = &members[slot];
    }
    const VNMISSION_WORLD world{nullptr, w.scene(), &platoon};
    vnMISSCONT_SetWorld(&world);
    shown = SPW_CreateDisplay(0, surfaceWidth, surfaceHeight, SPPD_VPGet, SPPD_VPSet, &ref);
    ASSERT_NE(shown, nullptr);
    vnMAIN_SetDisplay(shown);
    // The root task's fonts: the counters', the message line's and the tool tips' (text blocks).
    fonts[VNHUD_COUNTER_FONT] = SPW_LoadFont("Fonts/Fonts.b2d", "SmallNumbers", shown);
    fonts[VNHUD_MESSAGE_FONT] = SPW_LoadFont("Fonts/Fonts.b2d", "Font1", shown);
    fonts[kTextFont] = SPW_LoadFont("Fonts/Font.b2d", "text blocks", shown);
    ASSERT_NE(fonts[VNHUD_MESSAGE_FONT], nullptr);
    ASSERT_NE(fonts[kTextFont], nullptr);
    vnMAIN_SetFonts(fonts.data());
    GUI_ResetState();
    ASSERT_EQ(GUI_RegisterTaskTypes(), 1);
    ASSERT_EQ(vnHUD_Register(), 1);
    hud = SGE_CreateTask(VNTT_HUD, nullptr, nullptr, 0, 0);
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(SGE_TaskData<VNHUD_DATA>(hud)->pScreen, nullptr);
  }
  void TearDown() override {
    if (icons) SGE_Send(icons, SGM_TASK_DESTROY, 0, 0);
    hudtest::StopBoats(boats);
    vnMISSCONT_State() = VNMISSCONT_STATE{};
    if (pointer) SGE_Send(pointer, SGM_TASK_DESTROY, 0, 0);
    if (camera) SGE_Send(camera, SGM_TASK_DESTROY, 0, 0);
    vnMISSCONT_SetCameraTask(nullptr);
    if (hud) SGE_Send(hud, SGM_TASK_DESTROY, 0, 0);
    GUI_ResetState();
    vnMAIN_SetFonts(nullptr);
    for (SPW_FONT* f : fonts) SPW_FreeFont(f);
    vnMAIN_SetDisplay(nullptr);
    if (shown) SPW_DestroyDisplay(shown);
    vnMISSCONT_SetWorld(nullptr);
    w.Stop();
    drawtest::DrawTest::TearDown();
  }
  void Select(VNUNIT* u) { SGE_Send(w.manager(), SGM_UNITMAN_SELECT, SGE_PtrParam(u), 0); }
  void Render(uint32_t ground = kBlack) {
    if (drawn) {
      ASSERT_EQ(SPPD_BeginScene(&display), SPPD_OK);  // the set-up began the first
    }
    drawn = true;
    SGE_Send(hud, SGM_VN_HUD_REBUILD, 0, 0);
    Clear(ground);
    SPW_RenderDisplays();
    EndFrame();
  }
  // Pixels of the rectangle near the colour.
  int CountNear(int x0, int y0, int x1, int y1, uint32_t want) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Near(Pixel(x, y), want, 8) ? 1 : 0;
    return n;
  }
  // Pixels of the rectangle lighter than any grey of the demo's buttons: a counter's digits.
  int CountBright(int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint32_t p = Pixel(x, y);
        n += ((p >> 16) & 0xFF) >= 0xD8 && ((p >> 8) & 0xFF) >= 0xD8 && (p & 0xFF) >= 0xD8;
      }
    return n;
  }
  // The message line lies at (8, 324) of the 640 x 480 layout.
  int MessagePixels() { return CountNear(8, 318, 400, 350, VNHUD_COLOUR_MESSAGE); }
  void StartPointer() {
    ASSERT_EQ(vnPOINTER_Register(), 1);
    pointer = SGE_CreateTask(VNTT_POINTER, nullptr, nullptr, 0, 0);
    ASSERT_NE(pointer, nullptr);
  }
  // The mouse as the input devices hand it to the pointer.
  void Mouse(int x, int y, int32_t buttons = 0) {
    KOINPUT_DEVICE mouse{};
    mouse.nType = KOINPUT_TYPE_MOUSE;
    mouse.nX = mouseX = x;
    mouse.nY = mouseY = y;
    mouse.dwButtons = buttons;
    mouse.dwPressed = buttons & ~held;
    mouse.dwReleased = held & ~buttons;
    held = buttons;
    SGE_Send(pointer, SGM_TASK_INPUT, 0, SGE_PtrParam(&mouse));
  }
  // Frames of the run: the mouse is read every frame, then the frame's timers run.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Mouse(mouseX, mouseY, held);
      w.RunFrames(1);
    }
  }

  vnworld::TestWorld w;
  VNPLATOON platoon{};
  VNPLATOON_UNIT members[3]{};
  VNUNIT* units[3]{};
  VNWEAPON_AMMOQUERY ammo{};
  SPW_DISPLAY* shown = nullptr;
  SGE_TASK* hud = nullptr;
  SGE_TASK* pointer = nullptr;
  SGE_TASK* camera = nullptr;
  SGE_TASK* boats = nullptr;
  SGE_TASK* icons = nullptr;
  const VNUNIT* underFire = nullptr;
  const VNUNIT* emptyHanded = nullptr;
  SGE_RESULT aggression = 0;
  std::array<SPW_FONT*, 11> fonts{};
  int32_t held = 0;
  int mouseX = 0, mouseY = 0;
  bool drawn = false;
};

// The demo screen on a 1024 x 768 display: the layout's bottom-right corner at the display's,
// 384 pixels right and 288 down of its places on 640 x 480.
class HudPixelsFullSize : public HudPixels {
 protected:
  HudPixelsFullSize() {
    surfaceWidth = 1024;
    surfaceHeight = 768;
  }
  VNPLATOON_UNIT specialists[3]{};
};

// On a 480-pixel display the panel moves up by 288: portraits at y 432, bars at 424 and 427,
// frames one pixel round the portrait. Slot 0 starts at x 8, slot 1 at 48, slot 2 at 88.
TEST_F(HudPixels, PortraitsShowTheirBarsAndTheSelectionInTheirColours) {
  Select(units[0]);
  Select(units[1]);
  vnUNIT_SetAttrFloat(units[1], VN_ATTR_ARMOUR, 0.0f);
  vnUNIT_SetAttrFloat(units[1], VN_ATTR_HEALTH, 0.5f * kHealth);
  vnUNIT_SetAttrFloat(units[2], VN_ATTR_ARMOUR, 0.5f * kArmour);
  Render();

  struct Case {
    const char* what;
    int x, y;
    uint32_t want;
  } cases[] = {
      {"slot 0: full armour", 42, 425, 0xFFFFFF00},
      {"slot 0: half a magazine", 20, 428, 0xFF79BAFD},
      {"slot 0: beyond half the magazine", 35, 428, kBlack},
      {"slot 0: the current soldier's frame", 20, 431, 0xFFFFED52},
      {"slot 0: the soldier's icon", 20, 450, kSoldierIcon},
      {"slot 0: his rank icon in the corner", 13, 437, 0xFF3C3C3C},
      {"slot 1: no armour, half health", 60, 425, 0xFFD40000},
      {"slot 1: beyond half health", 76, 425, kBlack},
      {"slot 1: a selected soldier's frame", 60, 431, 0xFFFFA800},
      {"slot 1: frame's left side", 47, 450, 0xFFFFA800},
      {"slot 2: half armour", 95, 425, 0xFFFFFF00},
      {"slot 2: beyond half armour", 120, 425, kBlack},
      {"slot 2: not selected, no frame", 100, 431, kBlack},
      {"nobody in slot 3", 140, 425, kBlack},
  };
  for (const Case& c : cases) EXPECT_TRUE(Near(Pixel(c.x, c.y), c.want, 4)) << c.what;
}

TEST_F(HudPixels, ANearlyDeadSoldiersHealthBarBlinks) {
  vnUNIT_SetAttrFloat(units[2], VN_ATTR_ARMOUR, 0.0f);
  vnUNIT_SetAttrFloat(units[2], VN_ATTR_HEALTH, 0.3f * kHealth);
  ASSERT_FLOAT_EQ(SGE_TaskData<VNHUD_DATA>(hud)->fTime, 0.0f);
  vnworld::FrameClock clock(0.1f);
  w.RunFrames(1);  // 0.1 s: in the first quarter second of every half, the bar is on
  Render();
  EXPECT_TRUE(Near(Pixel(92, 425), 0xFFD40000, 4));
  w.RunFrames(3);  // 0.4 s: off
  Render();
  EXPECT_TRUE(Near(Pixel(92, 425), kBlack, 4));
}

TEST_F(HudPixels, AHiddenHudDrawsNothing) {
  SGE_Send(hud, SGM_VN_HUD_TOGGLE_PANEL, 0, 0);
  Render();
  EXPECT_TRUE(Near(Pixel(42, 425), kBlack, 4));
  EXPECT_TRUE(Near(Pixel(20, 450), kBlack, 4));
}

// A command button shows its command's picture from "commands_std" or "commands_unique"; one
// without a command shows its layout's. Pictures are told apart by frame id and texture place.
TEST_F(HudPixels, EachCommandButtonShowsItsCommandsPictureAndTheRestTheirLayouts) {
  const VNHUD_DATA* data = SGE_TaskData<VNHUD_DATA>(hud);
  using Picture = std::tuple<int32_t, int32_t, float, float>;
  const auto of = [](const SPW_B2DFRAME* f) {
    return f ? Picture{f->nId, f->nTexture, f->u, f->v} : Picture{-1, -1, 0.0f, 0.0f};
  };
  const auto shown = [&](int32_t control) { return of(GUI_GetButtonFrame(data->apControls[control])); };
  const auto inSet = [&](int32_t set, int32_t id) { return of(GUI_GetSprite(data->pScreen->ppSets[set], id)); };
  const Picture blank = inSet(VNHUD_SET_COMMAND, GUI_FRAME_NORMAL);
  ASSERT_NE(std::get<0>(blank), -1);
  // A trooper: Move to go to retrieval zone, no special command.
  Select(units[1]);
  SGE_Send(hud, SGM_VN_HUD_REBUILD, 0, 0);
  for (int32_t bit = 0; bit < VNHUD_STANDARD_COMMANDS; ++bit) {
    const Picture want = bit < VNHUD_STD_BOUNCE ? inSet(VNHUD_SET_COMMANDS_STD, bit) : blank;
    EXPECT_EQ(shown(VNHUD_CTRL_STANDARD + bit), want) << bit;
  }
  for (int32_t i = 0; i < VNHUD_SPECIAL_BUTTONS; ++i) EXPECT_EQ(shown(VNHUD_CTRL_SPECIAL + i), blank) << i;
  // The platoon leader adds call retrieval and the airstrike.
  Select(units[0]);
  SGE_Send(hud, SGM_VN_HUD_REBUILD, 0, 0);
  EXPECT_EQ(shown(VNHUD_CTRL_SPECIAL), inSet(VNHUD_SET_COMMANDS_UNIQUE, VNHUD_SPC_CALL_RETRIEVAL));
  EXPECT_EQ(shown(VNHUD_CTRL_SPECIAL + 1), inSet(VNHUD_SET_COMMANDS_UNIQUE, VNHUD_SPC_AIRSTRIKE));
  EXPECT_EQ(shown(VNHUD_CTRL_SPECIAL + 2), blank);
  // Nobody selected: every button is blank again.
  SGE_Send(hud, SGM_VN_HUD_CLEAR_SELECTION, 0, 0);
  EXPECT_EQ(shown(VNHUD_CTRL_STANDARD + VNHUD_STD_MOVE), blank);
  EXPECT_EQ(shown(VNHUD_CTRL_SPECIAL), blank);
}

TEST_F(HudPixels, TheMessageLineFlashesATimedMessageCoversItAndALongOneWrapsLeftOfThePortraitBox) {
  Render();
  EXPECT_GT(MessagePixels(), 20) << "the caption shows from the start";

  SGE_Send(hud, SGM_VN_HUD_MESSAGE, SGE_PtrParam("Hold the bridge"), 1);
  Render();
  const int first = MessagePixels();
  Render();
  const int second = MessagePixels();
  EXPECT_TRUE((first == 0) != (second == 0)) << first << " then " << second;

  SGE_Send(hud, SGM_VN_HUD_MESSAGE, SGE_PtrParam("Hidden"), 0);
  Render();
  EXPECT_EQ(MessagePixels(), 0) << "a message without flash hides the line";
  SGE_Send(hud, SGM_VN_HUD_TIMED_MESSAGE, SGE_PtrParam("Bugs incoming"), 2);
  Render();
  EXPECT_GT(MessagePixels(), 20) << "a timed message shows over the hidden line";
  vnworld::FrameClock clock(0.5f);
  w.RunFrames(5);
  Render();
  EXPECT_EQ(MessagePixels(), 0) << "and goes when its time is up";
  // The portrait box stands at (568, 272)-(632, 336), beside the line: a line too long for the
  // room left of it wraps, its first part a line higher, and none of it reaches the box.
  const std::string part(40, 'W');
  const std::string text = part + " " + part + " " + part;
  SGE_Send(hud, SGM_VN_HUD_TIMED_MESSAGE, SGE_PtrParam(text.c_str()), 2);
  Render();
  EXPECT_EQ(CountNear(560, 300, 640, 350, VNHUD_COLOUR_MESSAGE), 0) << "a long line runs into the box";
  EXPECT_GT(MessagePixels(), 20) << "its last part on its own place";
  EXPECT_GT(CountNear(8, 290, 400, 318, VNHUD_COLOUR_MESSAGE), 20) << "its first part a line higher";
}

// On a 640-pixel display the compass is drawn at half size, its centre 24 pixels in from the
// top-right corner: (616, 24). Its needle points up from the centre before it is turned.
TEST_F(HudPixels, TheCompassTurnsWithTheCameraAndHidesOnRequest) {
  ASSERT_EQ(SGE_RegisterTaskType(VNTT_CAMERA_STATE, CameraHandler, 0, 0, "CameraStandIn"), 1);
  camera = SGE_CreateTask(VNTT_CAMERA_STATE, nullptr, nullptr, 0, 0);
  ASSERT_NE(camera, nullptr);
  vnMISSCONT_SetCameraTask(camera);
  const SGE_PARAM up = 0, right = 1;
  struct Case {
    float yaw;
    SGE_PARAM red;
  } cases[] = {{0.0f, up}, {std::numbers::pi_v<float> * 0.5f, right}};
  for (const Case& c : cases) {
    g_cameraAngles = SPW_VECTOR{0.3f, 0.0f, c.yaw};
    Render();

    EXPECT_EQ(Reddish(Pixel(616, 14)), c.red == up) << "yaw " << c.yaw;
    EXPECT_EQ(Reddish(Pixel(626, 24)), c.red == right) << "yaw " << c.yaw;
  }
  SGE_Send(hud, SGM_VN_HUD_HIDE_COMPASS, 0, 0);
  Render();
  EXPECT_FALSE(Reddish(Pixel(626, 24)));
}

// The gauge's face keeps to the right edge: (584, 340) on this display, its centre (608, 364);
// the soldier's portrait above it, 568-632 x 272-336.
TEST_F(HudPixels, TheCurrentSoldiersGaugeNeedleTurnsAsHisHealthGoes) {
  members[0].nProfile = 22;  // the demo tree's first man's portrait
  constexpr uint32_t kFace = 0xFF9A536E;
  Render();
  EXPECT_FALSE(Reddish(Pixel(608, 352))) << "no gauge without a current soldier";
  EXPECT_FALSE(Near(Pixel(600, 304), kFace, 8));
  Select(units[0]);
  Render();
  EXPECT_TRUE(Reddish(Pixel(608, 352))) << "full health: upright";
  EXPECT_TRUE(Near(Pixel(600, 304), kFace, 8)) << "his portrait";
  vnUNIT_SetAttrFloat(units[0], VN_ATTR_HEALTH, 0.5f * kHealth);
  Render();
  EXPECT_FALSE(Reddish(Pixel(608, 352)));
  EXPECT_TRUE(Reddish(Pixel(619, 360))) << "half health: turned by 1.2 radians";
}

// The mark sits in the portrait's top-right corner: 34-44, 432-442 for slot 0.
TEST_F(HudPixels, ASoldierUnderFireIsMarkedInTheBlinkPhase) {
  underFire = units[0];
  Render();
  EXPECT_TRUE(Near(Pixel(39, 437), kMarkRed, 8));
  EXPECT_FALSE(Near(Pixel(79, 437), kMarkRed, 8)) << "slot 1 is not under fire";
  vnworld::FrameClock clock(0.3f);
  w.RunFrames(1);
  Render();
  EXPECT_FALSE(Near(Pixel(39, 437), kMarkRed, 8)) << "off in the second quarter second";
}

// Shape 2 has its hotspot at (-16, -12): its cross hair is painted about that place of its quad,
// so its middle lies on the pointer. It turns 0.2 radians a frame, a frame every 0.1 s.
TEST_F(HudPixels, AnAnimatedPointerIsDrawnAtItsHotspotAndTurnsFrameByFrame) {
  StartPointer();
  Mouse(300, 200);
  vnPOINTER_SetShape(2);
  Render();
  constexpr uint32_t kGreen = 0xFF78FF78;
  EXPECT_TRUE(Near(Pixel(300, 194), kGreen, 40)) << "the upper arm over the hotspot";
  EXPECT_TRUE(Near(Pixel(292, 200), kGreen, 40)) << "the left arm beside it";
  EXPECT_TRUE(Near(Pixel(308, 200), kGreen, 40)) << "the right arm beside it";
  EXPECT_TRUE(Near(Pixel(300, 207), kGreen, 40)) << "the lower arm under it";
  EXPECT_TRUE(Near(Pixel(300, 200), kBlack, 4)) << "the clear middle on the pointer";

  vnworld::FrameClock clock(0.125f);
  Frames(3);  // 0.375 s: frame 3, turned 0.6 radians
  Render();
  VNPOINTER_VIEW view{};
  ASSERT_EQ(vnPOINTER_GetView(&view), 1);
  EXPECT_EQ(view.nFrame, 3);
  EXPECT_TRUE(Near(Pixel(300, 194), kBlack, 4)) << "the arm has turned away";
  const int x = 300 + static_cast<int>(std::lround(8.0 * std::sin(0.6)));
  const int y = 200 - static_cast<int>(std::lround(8.0 * std::cos(0.6)));
  EXPECT_TRUE(Near(Pixel(x, y), kGreen, 60)) << x << ", " << y;
}

// Portrait 1 (48-84, 432-468) held and carried to (300, 300): its picture follows at half
// opacity, where it was taken from the pointer, and dropped on portrait 2 swaps the soldiers.
TEST_F(HudPixels, APortraitDraggedByThePointerFollowsItAtHalfOpacityAndSwapsOnDrop) {
  StartPointer();
  Mouse(66, 450);
  Mouse(66, 450, KOINPUT_MOUSE_LEFT);
  Mouse(300, 300, KOINPUT_MOUSE_LEFT);
  Render();
  constexpr uint32_t kHalfIcon = 0xFF717661;  // the soldier's icon at half opacity
  EXPECT_TRUE(Near(Pixel(290, 290), kHalfIcon, 4)) << "18 pixels up and left of the pointer";
  EXPECT_TRUE(Near(Pixel(280, 290), kBlack, 4)) << "nothing beyond its left edge";

  Mouse(106, 450, KOINPUT_MOUSE_LEFT);
  Mouse(106, 450, 0);
  Render();
  EXPECT_TRUE(Near(Pixel(290, 290), kBlack, 4)) << "let go, nothing follows";
  EXPECT_EQ(platoon.apUnits[VNPLATOON_FIRST_FIELDED + 1], &members[2]);
  EXPECT_EQ(platoon.apUnits[VNPLATOON_FIRST_FIELDED + 2], &members[1]);
}

// Over portrait 1 (at 66, 450) with the extended panel on, the tool tip names the soldier; its
// box lies 18 pixels under the pointer, kept on screen: from y 464.
TEST_F(HudPixels, APortraitsToolTipShowsOnceThePointerRestsAndGoesWhenItMoves) {
  std::snprintf(members[1].szName, sizeof members[1].szName, "Private Vasquez");
  SGE_Send(hud, SGM_VN_HUD_EXTENDED_PANEL, 1, 0);
  StartPointer();
  vnworld::FrameClock clock(0.1f);
  Mouse(66, 450);
  Frames(1);
  Render();
  constexpr uint32_t kBox = 0xFFFFFFDC;
  EXPECT_TRUE(Near(Pixel(110, 472), kBlack, 4)) << "not before the rest";
  Frames(3);
  Render();
  VNPOINTER_VIEW view{};
  ASSERT_EQ(vnPOINTER_GetView(&view), 1);
  EXPECT_NE(std::string(view.pszToolTip).find("Private Vasquez"), std::string::npos) << view.pszToolTip;
  EXPECT_TRUE(Near(Pixel(110, 472), kBox, 8));
  Mouse(200, 200);
  Frames(1);
  Render();
  EXPECT_TRUE(Near(Pixel(110, 472), kBlack, 4));
}

using Picture = std::tuple<int32_t, int32_t, float, float>;
Picture Of(const SPW_B2DFRAME* f) {
  return f ? Picture{f->nId, f->nTexture, f->u, f->v} : Picture{-1, -1, 0.0f, 0.0f};
}

// Portraits show the soldiers' icons from the start; switched to weapons, each the weapon in his
// hands while its magazine holds rounds, a fallen soldier still himself.
TEST_F(HudPixels, PortraitsShowTheSoldiersOrTheWeaponsInTheirHands) {
  const VNHUD_DATA* data = SGE_TaskData<VNHUD_DATA>(hud);
  const auto shown = [&](int32_t slot) { return Of(GUI_GetButtonFrame(data->apControls[slot])); };
  const Picture blank = Of(GUI_GetSprite(data->pScreen->ppSets[VNHUD_SET_STRIKETEAM], GUI_FRAME_NORMAL));
  const Picture soldier = Of(vnCommonIcons_GetUnitTypeIcon(data->pIcons, kSoldier));
  const Picture rifle = Of(vnCommonIcons_GetUnitTypeIcon(data->pIcons, VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0));
  const Picture fallen = Of(vnCommonIcons_GetMiscIcon(data->pIcons, VNCOMMON_MISC_FELL));
  ASSERT_NE(soldier, blank);
  ASSERT_NE(rifle, soldier);
  emptyHanded = units[1];
  members[2].dwFlags = VNPLATOON_UNIT_FELL;
  SGE_Send(hud, SGM_VN_HUD_REBUILD, 0, 0);
  struct Case {
    int32_t slot;
    Picture soldiers, weapons;
  } cases[] = {
      {0, soldier, rifle},   // half a magazine
      {1, soldier, blank},   // an empty magazine
      {2, fallen, fallen},   // fallen
      {3, blank, blank},     // nobody
  };
  for (const Case& c : cases) EXPECT_EQ(shown(c.slot), c.soldiers) << c.slot;
  SGE_Send(hud, SGM_VN_HUD_PORTRAIT_MODE, 0, 0);
  for (const Case& c : cases) EXPECT_EQ(shown(c.slot), c.weapons) << c.slot;
  Render();
  EXPECT_FALSE(Near(Pixel(20, 450), kSoldierIcon, 8)) << "the rifle, not the soldier";
  SGE_Send(hud, SGM_VN_HUD_PORTRAIT_MODE, 0, 0);
  Render();
  EXPECT_TRUE(Near(Pixel(20, 450), kSoldierIcon, 4));
}

// The platoon leader's special buttons: call retrieval (428-456, 392-420), then the airstrike
// (458-486) with the uses left in its corner.
TEST_F(HudPixels, TheAirstrikeButtonCountsTheUsesLeft) {
  const auto digits = [this] { return CountBright(458, 392, 486, 420); };
  Select(units[0]);
  vnMISSCONT_State().def.nRetBoats = 2;  // the mission's allowance, as the controller copies it
  Render();
  EXPECT_GT(digits(), 4);
  vnMISSCONT_UseAllowance();
  vnMISSCONT_UseAllowance();
  Render();
  EXPECT_EQ(digits(), 0) << "used up: the button is off and shows no count";
}

// The aggression buttons sit in the formation row from x 338 (y 352), 30 apart; the one of the
// current soldier's level is lit.
TEST_F(HudPixels, TheAggressionButtonOfTheCurrentSoldiersLevelIsLit) {
  constexpr uint32_t kLit = 0xFFFF9600, kUnlit = 0xFF828282;
  const auto lit = [this](int level) { return Pixel(352 + 30 * level, 366); };
  Select(units[0]);
  for (const SGE_RESULT level : {2, 0, 3}) {
    aggression = level;
    Render();
    for (int i = 0; i < VNHUD_AGGRESSION_LEVELS; ++i)
      EXPECT_TRUE(Near(lit(i), i == level ? kLit : kUnlit, 8)) << level << " " << i;
  }
  SGE_Send(w.manager(), SGM_UNITMAN_CLEAR_SELECTION, 0, 0);
  Render();
  EXPECT_FALSE(Near(lit(3), kLit, 8)) << "no current soldier, no panel";
}

// Over portrait 1 (48-84, 432-468): a fallen soldier's wait for a medevac, in thirds of its
// seconds, while a medic and a boat are at hand; nothing once he is lost.
TEST_F(HudPixels, AFallenSoldiersWaitForAMedevacCountsDownOverHisPortrait) {
  const auto digits = [this] { return CountBright(60, 448, 84, 468); };
  VNPLATOON_UNIT medic{};
  VNUNIT* medicUnit = w.Create(VN_UNIT_TYPE_TERRAN_MEDIC, w.Human(), {20, 10, 0});
  ASSERT_NE(medicUnit, nullptr);
  medic.nRosterId = static_cast<int32_t>(medicUnit->dwId);
  platoon.apUnits[VNPLATOON_FIRST_FIELDED + VNHUD_FIRST_SPECIALIST] = &medic;
  boats = hudtest::StartBoats(1);
  ASSERT_EQ(vnUnitIcon_Register(), 1);
  icons = SGE_CreateTask(VNTT_UNIT_ICONS, nullptr, nullptr, 0, 0);
  for (const VNUNIT* u : units) vnUnitIcon_AddIcon(u->dwId, u->dwPlayer);
  Render();
  EXPECT_EQ(digits(), 0) << "nobody is down";

  members[1].dwFlags |= VNPLATOON_UNIT_FELL;
  vnworld::FrameClock clock(0.5f);
  w.RunFrames(1);
  Render();
  EXPECT_GT(digits(), 4) << "29.5 s: 9";
  hudtest::g_boatsLeft = 0;
  w.RunFrames(1);
  Render();
  EXPECT_TRUE(members[1].dwFlags & VNHUD_SLOT_LOST);
  EXPECT_EQ(digits(), 0);
}

TEST_F(HudPixels, TheGreyoutSetLivesWithTheHud) {
  EXPECT_NE(SPW_FindSpriteSet(VNHUD_GREYOUT_SET), nullptr);
  SGE_Send(hud, SGM_TASK_DESTROY, 0, 0);
  hud = nullptr;
  EXPECT_EQ(SPW_FindSpriteSet(VNHUD_GREYOUT_SET), nullptr);
}

// GUI colour 4 lies over the whole display behind the HUD's pictures: a mid grey comes out
// 128 x (255 - 16) / 255 = 120 wherever nothing else is drawn, also while the HUD is hidden;
// once the mission is won the HUD draws nothing at all.
TEST_F(HudPixels, TheHudsBoxBarelyDimsTheDisplayEvenWhileHiddenButNotOnceTheMissionIsWon) {
  constexpr uint32_t kGround = 0xFF808080, kDimmed = 0xFF787878;
  ASSERT_EQ(GUI_GetColour(GUI_COLOUR_HUD), 0x10000000u);
  Render(kGround);
  EXPECT_TRUE(Near(Pixel(320, 100), kDimmed, 2)) << std::hex << Pixel(320, 100);
  EXPECT_TRUE(Near(Pixel(2, 2), kDimmed, 2)) << "the node's top-left corner";
  EXPECT_TRUE(Near(Pixel(637, 477), kDimmed, 2)) << "and its bottom-right";
  EXPECT_TRUE(Near(Pixel(20, 450), kSoldierIcon, 4)) << "the portraits over it keep their colours";
  vnHUD_SetHidden(1);
  Render(kGround);
  EXPECT_TRUE(Near(Pixel(320, 100), kDimmed, 2));
  EXPECT_TRUE(Near(Pixel(20, 450), kDimmed, 2)) << "no portrait while hidden";
  vnHUD_SetHidden(0);
  SGE_Send(hud, SGM_VN_MISSCONT_RESULT, 1, 0);
  Render(kGround);
  EXPECT_TRUE(Near(Pixel(320, 100), kGround, 1));
  EXPECT_TRUE(Near(Pixel(20, 450), kGround, 1));
}

// Squad leaders (slots 0, 6, 12) and specialists keep the leader frame flag clear and are ringed
// along their portraits' edge: slot 0 (8-44 x 432-468) from x 8 to 43 and y 432 to 467, inside
// the selection's frame. Slot 1's trooper has the flag and no ring.
TEST_F(HudPixels, LeadersAndSpecialistsPortraitsAreRingedAndTheTroopersAreNot) {
  const VNHUD_DATA* data = SGE_TaskData<VNHUD_DATA>(hud);
  for (int32_t slot = 0; slot < VNHUD_SLOTS; ++slot) {
    const bool leads = slot == 0 || slot == 6 || slot == 12 || slot >= VNHUD_FIRST_SPECIALIST;
    EXPECT_EQ((data->aSlots[slot].dwFlags & VNHUD_SLOT_RANK_AND_FILE) == 0, leads) << slot;
  }
  Select(units[1]);
  Render();
  struct Case {
    const char* what;
    int x, y;
    uint32_t colour;
    bool is;
  } cases[] = {
      {"slot 0: ring, left", 8, 450, VNHUD_COLOUR_LEADER, true},
      {"slot 0: ring, right", 43, 450, VNHUD_COLOUR_LEADER, true},
      {"slot 0: ring, top", 20, 432, VNHUD_COLOUR_LEADER, true},
      {"slot 0: ring, bottom", 20, 467, VNHUD_COLOUR_LEADER, true},
      {"slot 0: inside it, his icon", 20, 450, kSoldierIcon, true},
      {"slot 0: outside it, no selection frame", 7, 450, kBlack, true},
      {"slot 1: no ring, left", 48, 450, VNHUD_COLOUR_LEADER, false},
      {"slot 1: no ring, top", 60, 432, VNHUD_COLOUR_LEADER, false},
      {"slot 1: the current soldier's frame", 47, 450, VNHUD_COLOUR_CURRENT, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Near(Pixel(c.x, c.y), c.colour, 4), c.is) << c.what << " " << std::hex << Pixel(c.x, c.y);
}

// A soldier's tool tip with the extended panel on: his rank and name, and a specialist's line.
TEST_F(HudPixels, ASpecialistsToolTipEndsWithHisSpecialty) {
  SGE_Send(hud, SGM_VN_HUD_EXTENDED_PANEL, 1, 0);
  std::snprintf(members[1].szName, sizeof members[1].szName, "Ames");
  const VNHUD_DATA* data = SGE_TaskData<VNHUD_DATA>(hud);
  struct Case {
    int32_t type;
    const char* line;
  } cases[] = {
      {VN_UNIT_TYPE_TERRAN_COMBATENG, " - COMBAT ENGINEER"},
      {VN_UNIT_TYPE_TERRAN_MEDIC_FEM, " - MEDIC"},
      {VN_UNIT_TYPE_TERRAN_MIST, " - SNIPER"},
      {VN_UNIT_TYPE_TERRAN_PSYCHIC, " - PSYCHIC"},
      {VN_UNIT_TYPE_TERRAN_ZR_COL_TOVAR, " - PSYCHIC"},
      {kSoldier, ""},
  };
  for (const Case& c : cases) {
    members[1].nUnitType = c.type;
    char text[VNHUD_MESSAGE_SIZE];
    vnHUD_ToolTipText(data, VNHUD_CTRL_PORTRAITS + 1, text, sizeof text);
    const std::string want = std::string(vnPLATMAN_GetRankName(members[1].nRank)) + " Ames" + c.line;
    EXPECT_EQ(text, want) << c.type;
  }
}

// The opening mission keeps the troopers that bugs tagged in its task's state and asks the HUD
// for them as it starts; a tagged trooper's portrait shows the fallen soldier's tags and a freed
// one's the tags taken up, the others themselves.
TEST_F(HudPixels, WhileTheOpeningMissionAsksItTaggedTroopersPortraitsShowTheirTags) {
  w.RegisterRecorder(vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_BUG_HOPPER)->nClassId);
  const VNMISSION_ROW* rows[] = {&VNMISSION_C1M1C};
  ASSERT_EQ(vnMISSION_RegisterRows(rows, 1), 1);
  // Far enough apart that a bug at one touches nobody else; the first carries the capture gun.
  units[1]->vPos = {30.0f, 10.0f, 0.0f};
  units[2]->vPos = {50.0f, 10.0f, 0.0f};
  members[0].anWeapons[0] = VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_0;
  const VNHUD_DATA* data = SGE_TaskData<VNHUD_DATA>(hud);
  const auto shown = [&](int32_t slot) { return Of(GUI_GetButtonFrame(data->apControls[slot])); };
  const Picture soldier = Of(vnCommonIcons_GetUnitTypeIcon(data->pIcons, kSoldier));
  const Picture tagged = Of(vnCommonIcons_GetMiscIcon(data->pIcons, VNCOMMON_MISC_FELL));
  const Picture freed = Of(vnCommonIcons_GetMiscIcon(data->pIcons, VNCOMMON_MISC_FELL_B));
  ASSERT_NE(tagged, freed);
  ASSERT_NE(tagged, soldier);
  SGE_TASK* mission = SGE_CreateTask(VNTT_C1M1C, nullptr, nullptr, 0, 0);
  ASSERT_NE(mission, nullptr);
  vnMISSCONT_SetMissionTask(mission);
  // A hopper at each of the last two: both are tagged; then the first walks up to where the third
  // was tagged and frees him.
  const SPW_VECTOR mark = units[2]->vPos;
  VNUNIT* bugs[2] = {w.Create(VN_UNIT_TYPE_BUG_HOPPER, w.Computer(), {30.0f, 11.0f, 0.0f}),
                     w.Create(VN_UNIT_TYPE_BUG_HOPPER, w.Computer(), {50.0f, 11.0f, 0.0f})};
  ASSERT_NE(bugs[0], nullptr);
  ASSERT_NE(bugs[1], nullptr);
  w.RunFrames(1);
  for (VNUNIT* bug : bugs) w.Destroy(bug);
  EXPECT_EQ(vnC1M1C_GetButtonState(units[1]->dwId), VNC1M1C_BUTTON_TAGGED);
  EXPECT_EQ(vnC1M1C_GetButtonState(units[2]->dwId), VNC1M1C_BUTTON_TAGGED);
  units[0]->vPos = {mark.x - 1.0f, mark.y, mark.z};
  w.RunFrames(1);
  EXPECT_EQ(vnC1M1C_GetButtonState(units[0]->dwId), VNC1M1C_BUTTON_PLAIN);
  EXPECT_EQ(vnC1M1C_GetButtonState(units[2]->dwId), VNC1M1C_BUTTON_FREED);
  Render();
  EXPECT_EQ(shown(0), soldier);
  EXPECT_EQ(shown(1), tagged);
  EXPECT_EQ(shown(2), freed);
  EXPECT_TRUE(Near(Pixel(20, 450), kSoldierIcon, 4));
  EXPECT_FALSE(Near(Pixel(60, 450), kSoldierIcon, 8)) << "slot 1 shows his tags";
  // Once the mission is over nobody answers: every portrait shows its soldier again.
  vnMISSCONT_SetMissionTask(nullptr);
  SGE_Send(mission, SGM_TASK_DESTROY, 0, 0);
  SGE_Send(hud, SGM_VN_HUD_REBUILD, 0, 0);
  EXPECT_EQ(shown(1), soldier);
  EXPECT_EQ(shown(2), soldier);
}

// Specialists' energy bars stand one pixel right of their portraits, 3 wide and 720-756 high:
// slot 18's from x 933, slot 19's from x 973, slot 20's from x 1013. A psychic's fills from the
// bottom as far as his energy lasts, in the colour of its share; a medic has none.
TEST_F(HudPixelsFullSize, APsychicsEnergyBarFillsFromTheBottomInTheColourOfItsShare) {
  const int32_t types[3] = {VN_UNIT_TYPE_TERRAN_PSYCHIC, VN_UNIT_TYPE_TERRAN_PSYCHIC_FEM,
                            VN_UNIT_TYPE_TERRAN_MEDIC};
  VNUNIT* made[3]{};
  for (int32_t i = 0; i < 3; ++i) {
    made[i] = w.Create(types[i], w.Human(), {20.0f + i, 10, 0});
    ASSERT_NE(made[i], nullptr);
    specialists[i].nRosterId = static_cast<int32_t>(made[i]->dwId);
    specialists[i].nUnitType = types[i];
    specialists[i].nSuitType = VNPLATOON_NONE;
    platoon.apUnits[VNPLATOON_FIRST_FIELDED + VNHUD_FIRST_SPECIALIST + i] = &specialists[i];
  }
  vnUNIT_SetAttrFloat(made[0], VN_ATTR_PSI_ENERGY, 0.5f * kPsiEnergy);
  Render();
  struct Case {
    const char* what;
    int x, y;
    uint32_t want;
  } cases[] = {
      {"half his energy: the lower half", 934, 750, vnHUD_PsiColour(0.5f)},
      {"half his energy: the bar's foot", 934, 755, vnHUD_PsiColour(0.5f)},
      {"half his energy: the upper half empty", 934, 730, kBlack},
      {"full energy: the top", 974, 721, vnHUD_PsiColour(1.0f)},
      {"full energy: the foot", 974, 755, vnHUD_PsiColour(1.0f)},
      {"a medic has no bar", 1014, 740, kBlack},
  };
  ASSERT_NE(vnHUD_PsiColour(0.5f), vnHUD_PsiColour(1.0f));
  for (const Case& c : cases)
    EXPECT_TRUE(Near(Pixel(c.x, c.y), c.want, 4)) << c.what << " " << std::hex << Pixel(c.x, c.y);
}

// Every control of the HUD, shown or not, lies on the display: the layout's bottom-right corner
// sits at the display's, whatever the display mode.
void ExpectEveryControlOnTheDisplay(const VNHUD_DATA* data, int width, int height) {
  for (int32_t id = 0; id < VNHUD_CONTROLS; ++id) {
    const GUI_CONTROL* c = data->apControls[id];
    ASSERT_NE(c, nullptr) << vnHUD_ControlName(id);
    SPW_POINT p{};
    GUI_GetControlPosition(c, &p);
    EXPECT_GE(p.x, 0.0f) << vnHUD_ControlName(id);
    EXPECT_GE(p.y, 0.0f) << vnHUD_ControlName(id);
    EXPECT_LE(p.x + static_cast<float>(c->nW), static_cast<float>(width)) << vnHUD_ControlName(id);
    EXPECT_LE(p.y + static_cast<float>(c->nH), static_cast<float>(height)) << vnHUD_ControlName(id);
  }
}

TEST_F(HudPixels, OnA640By480DisplayEveryControlLiesOnIt) {
  ExpectEveryControlOnTheDisplay(SGE_TaskData<VNHUD_DATA>(hud), 640, 480);
}

TEST_F(HudPixelsFullSize, OnA1024By768DisplayEveryControlLiesOnItAtTheBottomRight) {
  const VNHUD_DATA* data = SGE_TaskData<VNHUD_DATA>(hud);
  ExpectEveryControlOnTheDisplay(data, 1024, 768);
  SPW_POINT last{};
  GUI_GetControlPosition(data->apControls[VNHUD_CTRL_PORTRAITS + VNHUD_SLOTS - 1], &last);
  EXPECT_GT(last.x, 1024.0f - 64.0f) << "the last specialist at the right edge";
  EXPECT_GT(last.y, 768.0f - 64.0f) << "and at the bottom";
}

// The command row of a trooper on the 640 x 480 display, from x 38 in steps of 30 at y 392-420:
// each command's own picture, a blue ground with white letters in a light rim (dimmed while the
// command is off), no two alike.
TEST_F(HudPixels, EachCommandButtonShowsAPictureOfItsOwn) {
  Select(units[1]);
  Render();
  constexpr int kFirst = 38, kStep = 30, kTop = 392, kSide = 28;
  std::vector<std::vector<uint32_t>> seen;
  for (int32_t bit = 0; bit < VNHUD_STD_BOUNCE; ++bit) {
    const int x0 = kFirst + bit * kStep;
    int blue = 0, white = 0;
    std::vector<uint32_t> block;
    for (int y = kTop + 2; y < kTop + kSide - 2; ++y)
      for (int x = x0 + 2; x < x0 + kSide - 2; ++x) {
        const uint32_t p = Pixel(x, y);
        block.push_back(p);
        // Commands the soldier cannot give now are drawn dimmed.
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        blue += b > r + 20 && b > g + 10;
        white += r > 40 && r > b - 10 && std::abs(r - g) < 16;
      }
    EXPECT_GT(blue, 100) << "command " << bit << ": its ground";
    EXPECT_GT(white, 20) << "command " << bit << ": its letters";
    for (size_t other = 0; other < seen.size(); ++other)
      EXPECT_NE(block, seen[other]) << "commands " << other << " and " << bit << " look alike";
    seen.push_back(block);
  }
}

// A tool tip near the bottom edge moves up to stay on screen with its text whole: the text of a
// portrait's tool tip on the bottom row shows as many pixels as the same text's higher up, over
// the third squad's row, and is centred in its box.
TEST_F(HudPixels, AToolTipAtTheBottomEdgeStaysWholeOnScreen) {
  VNPLATOON_UNIT twin = members[1];
  std::snprintf(members[1].szName, sizeof members[1].szName, "Private Vasquez");
  std::snprintf(twin.szName, sizeof twin.szName, "Private Vasquez");
  platoon.apUnits[VNPLATOON_FIRST_FIELDED + 12] = &twin;
  SGE_Send(hud, SGM_VN_HUD_EXTENDED_PANEL, 1, 0);
  StartPointer();
  vnworld::FrameClock clock(0.1f);
  constexpr uint32_t kBox = 0xFFFFFFDC;
  struct Shown {
    int top = -1, bottom = -1, text = 0, textTop = -1, textBottom = -1;
  };
  // The box's rows and the dark pixels between its ends, right of the pointer's quad.
  const auto read = [&](int pointerX, int pointerY) {
    Mouse(pointerX, pointerY);
    Frames(4);
    Render();
    Shown s;
    int left = 640, right = -1;
    for (int y = pointerY; y < 480; ++y)
      for (int x = pointerX + 33; x < 640; ++x)
        if (Near(Pixel(x, y), kBox, 8)) {
          if (s.top < 0) s.top = y;
          s.bottom = y;
          left = std::min(left, x);
          right = std::max(right, x);
        }
    for (int y = std::max(s.top, 0); s.top >= 0 && y <= s.bottom; ++y)
      for (int x = left; x <= right; ++x)
        if (Near(Pixel(x, y), kBlack, 64)) {
          ++s.text;
          if (s.textTop < 0) s.textTop = y;
          s.textBottom = y;
        }
    return s;
  };
  const Shown high = read(26, 370);
  const Shown low = read(66, 460);
  ASSERT_GT(high.text, 20) << "the tool tip over the third squad";
  ASSERT_GE(low.top, 0) << "no tool tip at the bottom";
  EXPECT_GE(low.bottom, 476) << "moved up to the bottom edge";
  EXPECT_EQ(low.text, high.text) << "the text is cut";
  EXPECT_LE(std::abs((low.textTop - low.top) - (low.bottom - low.textBottom)), 2)
      << "the text is not centred in its box: " << low.top << "-" << low.bottom << ", text "
      << low.textTop << "-" << low.textBottom;
}

}  // namespace

}  // namespace VN_UNITY_ID
