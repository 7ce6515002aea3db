// A mission played headless from the program's start, on the demo tree with the real driver:
// the program runs its own start and frame loop on a clock of 20 ms a frame; the player skips
// the start-up movies with Space and continues the platoon in play, or loads a save slot on the
// platoon files screen, with the mouse and keys going in at the platform layer as a window's
// events would. The soldiers are found on
// screen through the mission's view; what they do is read back from the world.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "creatures/bugai.h"
#include "creatures/bughole.h"
#include "creatures/patrolzone.h"
#include "engine/display/display.h"
#include "engine/gui/gui.h"
#include "engine/input/koinput.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecmath.h"
#include "engine/vdisplay/vdisplay.h"
#include "frontend/frontend.h"
#include "frontend/interface.h"
#include "interface/camera/camstate.h"
#include "interface/hud/hudtask.h"
#include "interface/input/userinput.h"
#include "missions/control/controller/controller.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/spawncap.h"
#include "platform/clock.h"
#include "platform/window/input.h"
#include "shell/app.h"
#include "shell/fade/fade.h"
#include "shell/roottask.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "tools/mkcontent/c1m1c.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/combat/combat.h"
#include "world/mission/accessors.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/mover/mover.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"

namespace vnscenario {

namespace fs = std::filesystem;

inline constexpr uint32_t kFrameMs = 20;
constexpr int32_t kMKey = KOINPUT_KEY_M;
constexpr int32_t kTabKey = KOINPUT_KEY_TAB;
constexpr int32_t kSpaceKey = KOINPUT_KEY_SPACE;
constexpr int32_t kZoomOutKey = KOINPUT_KEY_PAD_MINUS, kZoomInKey = KOINPUT_KEY_PAD_PLUS;
constexpr int32_t kLieutenantDownLine = 62;
constexpr char kMission[] = "C1M1A";

inline uint32_t g_clockMs = 0;
inline uint32_t Clock() { return g_clockMs; }

struct Pixel {
  int32_t x, y;
};

struct Soldier {
  VNUNIT* unit;
  Pixel at;
};

inline int RunShell(const std::string& cmd) {
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The first child task of the type under the parent, none without.
inline SGE_TASK* ChildOfType(SGE_TASK* parent, int32_t type) {
  if (!parent) return nullptr;
  for (SGE_TASK* t : SGE_ListRecords<SGE_TASK>(&parent->children))
    if (t->nTypeId == type) return t;
  return nullptr;
}

inline SGE_TASK* RootChild(int32_t type) { return ChildOfType(vnROOT_GetTask(), type); }

class Scenario : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vntest::CopyDemoTreeLinkingAssets(VN_DEMOTREE_PATH, dir.path()));
    fs::copy_file(VN_GFXDRV_PATH, dir.file("libgfxdrv.so"));
    // demosetup records the driver as the player's Setup would.
    ASSERT_TRUE(vntest::RecordDriverChoice(dir.path(), VN_DEMOSETUP_PATH));
    // Only the pictures a case reads are rasterised: the rest cost the software GL nothing.
    ASSERT_EQ(setenv("VANTORIA_TEST_UNREAD", "1", 1), 0);
    BeforeStart();
    if (HasFatalFailure()) return;
    g_clockMs = 1000;
    PLAT_SetClockOverride(Clock);
    PLAT_InputSetFocus(true);
    StartProgram();
    if (HasFatalFailure()) return;
    if (enterMission) EnterMission();
  }
  // The program started on the tree and its mouse found: a program started again has a new one.
  void StartProgram() {
    ASSERT_EQ(vnMAIN_Start(commandLine), 1);
    started = true;
    mouse = KOINPUT_FindDevice(KOINPUT_TYPE_MOUSE);
    ASSERT_NE(mouse, nullptr);
  }
  // What the player left on disk before the program starts, and the save slot he loads.
  virtual void BeforeStart() {}
  int32_t loadSlot = -1;
  // The demo's missions are free-play beds: their scripts stay off unless a test clears this.
  const char* commandLine = "nomissiontask";
  bool enterMission = true;  // false: the test plays the front end itself
  int32_t menuTasks = 0;     // the tasks while the start screen first showed

  // The front end's screen of the type, none when it does not show.
  static SGE_TASK* FrontEndScreen(int32_t type) {
    SGE_TASK* fe = RootChild(VNTT_FE_ROOT);
    if (!fe) return nullptr;
    for (SGE_TASK* t : SGE_ListRecords<SGE_TASK>(&fe->children))
      if (t->nTypeId == type) return t;
    return nullptr;
  }
  // A control of the front end's screen that the player can press now.
  static GUI_CONTROL* FrontEndControl(int32_t set, int32_t id) {
    SGE_TASK* fe = RootChild(VNTT_FE_ROOT);
    const auto* data = fe ? SGE_TaskData<VNFE_ROOT_DATA>(fe) : nullptr;
    if (!data || !data->pScreen) return nullptr;
    GUI_CONTROL* c = GUI_FindControl(&data->pScreen->pButtons[set], id);
    const bool pressable = c && (c->fFlags & GUI_CONTROL_ACTIVE) && !(c->fFlags & GUI_CONTROL_HIDDEN);
    return pressable ? c : nullptr;
  }
  // A click in the middle of the control once it can be pressed.
  void ClickControl(int32_t set, int32_t id) {
    ASSERT_TRUE(FramesUntil([&] { return FrontEndControl(set, id) != nullptr; }, 200))
        << "no control " << id << " to press";
    const GUI_CONTROL* c = FrontEndControl(set, id);
    SPW_POINT at{};
    GUI_GetControlPosition(c, &at);
    ClickAt({static_cast<int32_t>(at.x) + c->nW / 2, static_cast<int32_t>(at.y) + c->nH / 2});
  }
  // Space skips each movie until the start screen shows.
  void SkipMovies() {
    for (int32_t i = 0; i < 300 && !HasFatalFailure() && !FrontEndScreen(VNTT_FE_START); ++i) {
      if (FrontEndScreen(VNTT_MOVIEPLAYER))
        Tap(kSpaceKey);
      else
        Frame();
    }
    ASSERT_NE(FrontEndScreen(VNTT_FE_START), nullptr) << "the start screen did not show";
  }
  // New Platoon with the screen's own names, and the campaign map's mission: its mission screen.
  void NewPlatoonToMissionScreen() {
    ClickControl(VNFE_SET_SELECTOPTION, VNFE_START_NEWPLATOON);
    ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_NEWPLATOON) != nullptr; }, 200));
    ClickControl(VNFE_SET_NEWPLATOON, VNFE_NEWPLATOON_ACCEPT);
    ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_CAMPAIGN) != nullptr; }, 200));
    ClickControl(VNFE_SET_TERRANSPACE, VNFE_CAMPAIGN_MISSION);
    ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_MISSION) != nullptr; }, 200));
  }
  // Continue with the platoon in play, or load the slot on the platoon files screen; then the
  // campaign map's mission and the mission screen's launch.
  void EnterMission() {
    SkipMovies();
    if (HasFatalFailure()) return;
    menuTasks = SGE_GetTaskCount();
    if (loadSlot < 0) {
      ClickControl(VNFE_SET_SELECTOPTION, VNFE_START_CONTINUE);
    } else {
      ClickControl(VNFE_SET_SELECTOPTION, VNFE_START_FILES);
      ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_PLATOONFILES) != nullptr; }, 200));
      ClickControl(VNFE_SET_LOADSAVE, VNFE_FILES_SLOT0 + loadSlot);
      ClickControl(VNFE_SET_LOADSAVE, VNFE_FILES_LOAD);
    }
    // The campaign map's way to the mission, then the mission screen's launch.
    ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_CAMPAIGN) != nullptr; }, 200));
    ClickControl(VNFE_SET_TERRANSPACE, VNFE_CAMPAIGN_MISSION);
    ASSERT_TRUE(FramesUntil([] { return FrontEndScreen(VNTT_FE_MISSION) != nullptr; }, 200));
    ClickControl(VNFE_SET_CONTROLPANEL, VNFE_MISSION_START);
    // The mouse back in the corner, where it stood before the menus came.
    MoveTo({0, 0});
  }
  void TearDown() override {
    for (int k = 0; k < 256; ++k) PLAT_InputInjectKey(k, false);
    PLAT_InputInjectMouse(0, 0, 0, 0);
    if (started) vnMAIN_Stop();
    vnMAIN_MutableSwitches()->bNoMissionTask = 0;
    vnFRONTEND_SetDebugSwitch(VNFE_SWITCH_NOMISSIONTASK, 0);
    PLAT_SetClockOverride(nullptr);
    vnFRONTEND_SetPlatoonFileName(VNFRONTEND_INPLAY_PLATOON);
    unsetenv("VANTORIA_TEST_UNREAD");
  }

  // One frame of the program's loop, the clock frameMs (20 ms unless a test waits longer) on.
  // With drawn false the frame runs its world and skips the picture, as a skipped display does;
  // otherwise one frame in drawOneIn is drawn, and every frame that input reaches.
  void Frame() {
    const bool draw = drawn && (inputFrame || ++framesRun % drawOneIn == 0);
    inputFrame = false;
    lastDrawn = draw;
    if (SPW_DISPLAY* display = vnMAIN_GetDisplay())
      display->fFlags = draw ? display->fFlags & ~SPW_DISPLAY_SKIP : display->fFlags | SPW_DISPLAY_SKIP;
    g_clockMs += frameMs;
    for (int i = 0; i < 100 && SGE_GetFrameStartMs() != g_clockMs; ++i)
      ASSERT_EQ(vnMAIN_Pump(nullptr), 0) << "the program ended";
    ASSERT_EQ(SGE_GetFrameStartMs(), g_clockMs);
  }
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n && !HasFatalFailure(); ++i) Frame();
  }
  template <typename Pred>
  bool FramesUntil(Pred done, int32_t most) {
    for (int32_t i = 0; i < most && !done(); ++i) {
      Frame();
      if (HasFatalFailure()) return false;
    }
    return done();
  }

  // Frames until done, one in `every` drawn, `each` run before each test of done; drawing is left
  // as `drawnAfter`.
  template <typename Each, typename Pred>
  bool FramesUntilDrawingOneIn(int32_t every, Each each, Pred done, int32_t most, bool drawnAfter) {
    int32_t n = 0;
    const bool met = FramesUntil(
        [&] {
          each();
          drawn = ++n % every == 0;
          return done();
        },
        most);
    drawn = drawnAfter;
    return met;
  }

  void MoveTo(Pixel p) {
    PLAT_InputInjectMouse(p.x - mouse->nX, p.y - mouse->nY, 0, buttons);
    inputFrame = true;
    Frame();
  }
  void Buttons(int32_t mask) {
    buttons = mask;
    PLAT_InputInjectMouse(0, 0, 0, buttons);
    inputFrame = true;
    Frame();
  }
  // The mouse moved by (dx, dy), at most 30 pixels a frame as a player's hand moves it, its
  // buttons held as they are.
  void MoveBy(int32_t dx, int32_t dy) {
    while ((dx || dy) && !HasFatalFailure()) {
      const int32_t sx = std::clamp(dx, -30, 30), sy = std::clamp(dy, -30, 30);
      PLAT_InputInjectMouse(sx, sy, 0, buttons);
      Frame();
      dx -= sx, dy -= sy;
    }
  }
  void Tap(int32_t key) {
    PLAT_InputInjectKey(key, true);
    inputFrame = true;
    Frame();
    PLAT_InputInjectKey(key, false);
    inputFrame = true;
    Frame();
  }
  void Drag(Pixel from, Pixel to) {
    MoveTo(from);
    Buttons(KOINPUT_MOUSE_LEFT);
    MoveTo({(from.x + to.x) / 2, (from.y + to.y) / 2});
    MoveTo(to);
    Buttons(0);
  }
  // A click on what shows at the pixel.
  void ClickAt(Pixel p) {
    MoveTo(p);
    Buttons(KOINPUT_MOUSE_LEFT);
    Buttons(0);
  }
  // The running mission's child task of the type (its panels), none without.
  static SGE_TASK* MissionPanel(int32_t type) { return ChildOfType(vnMISSCONT_GetTask(), type); }
  // A click at the middle of the control, on drawn frames: the pointer finds controls on the
  // picture the player sees.
  void ClickControlAt(const GUI_CONTROL* c) {
    ASSERT_NE(c, nullptr) << "no such control";
    SPW_POINT at{};
    GUI_GetControlPosition(c, &at);
    const bool was = drawn;
    drawn = true;
    ClickAt({static_cast<int32_t>(at.x) + c->nW / 2, static_cast<int32_t>(at.y) + c->nH / 2});
    drawn = was;
  }
  // A click on the mission-failed panel's button.
  void ClickFailedPanel(int32_t id) {
    GUI_SCREEN* screen = vnMISSCONT_GetGameScreen();
    ASSERT_NE(screen, nullptr);
    ClickControlAt(GUI_FindControl(&screen->pButtons[VNGAMESCREEN_SET_FAILED], id));
  }
  // The pixel at which the pointer finds the unit, searched about where it shows; `lifted`, when
  // given, takes the height above the unit's feet at which it was found.
  bool Hover(const VNUNIT* unit, Pixel* out, float* lifted = nullptr) {
    VNUI_DATA* ui = vnUI_Get();
    for (float lift : {1.0f, 0.5f, 2.0f, 0.0f, 3.0f}) {
      const SPW_VECTOR p{unit->vPos.x, unit->vPos.y, unit->vPos.z + lift};
      Pixel at{};
      if (!OnScreen(p, &at)) continue;
      MoveTo(at);
      if (ui && ui->pHoverUnit == unit) {
        *out = at;
        if (lifted) *lifted = lift;
        return true;
      }
    }
    return false;
  }

  // Where the mission's view shows a world point, in the display's pixels.
  static bool OnScreen(const SPW_VECTOR& world, Pixel* out) {
    const SPW_DISPLAYNODE* node = vnMISSION_Context().pDisplayNode;
    const SPW_VDISPLAY* view = node ? SPW_GetVDisplay(node) : nullptr;
    const SPW_DISPLAY* display = vnMAIN_GetDisplay();
    if (!view || !display) return false;
    SPW_VECTOR p;
    SPW_MatTransformPoint(&view->mView, &world, &p);
    const float depth = -p.z;
    if (depth <= view->fNear) return false;
    const float hw = display->fWidth * 0.5f, hh = display->fHeight * 0.5f;
    const float x = hw + p.x / depth / view->fTanHalfX * hw;
    const float y = hh - p.y / depth / view->fTanHalfY * hh;
    *out = {static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))};
    return x >= 0 && y >= 0 && x < display->fWidth && y < display->fHeight;
  }

  // The strike team's soldiers that stand in the world, with where they show.
  static std::vector<Soldier> StrikeTeam() {
    std::vector<Soldier> team;
    const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
    for (int32_t slot = VNPLATOON_FIRST_FIELDED;
         platoon && slot < VNPLATOON_FIRST_FIELDED + VNPLATOON_FIELDED; ++slot) {
      const VNPLATOON_UNIT* s = platoon->apUnits[slot];
      VNUNIT* unit = s ? vnUNITMAN_GetUnit(static_cast<uint32_t>(s->nRosterId)) : nullptr;
      Pixel at{};
      if (unit && OnScreen(unit->vPos, &at)) team.push_back({unit, at});
    }
    return team;
  }
  // Where the unit's mover has it look.
  static SPW_VECTOR Heading(const VNUNIT* unit) {
    const auto* record = unit->pMover ? SGE_ParamPtr<const VNMOVER_RECORD>(
                                            SGE_Send(unit->pMover, SGM_MOVER_GET_RECORD, 0, 0))
                                      : nullptr;
    return record ? record->vHeading : SPW_VECTOR{};
  }
  static size_t Fielded() {
    size_t n = 0;
    const VNPLATOON* platoon = vnMISSCONT_GetPlatoon();
    for (int32_t slot = VNPLATOON_FIRST_FIELDED;
         platoon && slot < VNPLATOON_FIRST_FIELDED + VNPLATOON_FIELDED; ++slot)
      n += platoon->apUnits[slot] != nullptr;
    return n;
  }
  static std::vector<SPW_VECTOR> Places(const std::vector<Soldier>& team) {
    std::vector<SPW_VECTOR> out;
    for (const Soldier& s : team) out.push_back(s.unit->vPos);
    return out;
  }
  // Runs until no soldier has moved for half a second.
  bool Settle(int32_t most = 1000) {
    std::vector<SPW_VECTOR> before = Places(StrikeTeam());
    int32_t still = 0;
    for (int32_t i = 0; i < most && still < 25; ++i) {
      Frame();
      if (HasFatalFailure()) return false;
      const std::vector<SPW_VECTOR> now = Places(StrikeTeam());
      bool same = now.size() == before.size();
      for (size_t k = 0; same && k < now.size(); ++k) same = SPW_VecDist(&now[k], &before[k]) < 1e-3f;
      still = same ? still + 1 : 0;
      before = now;
    }
    return still >= 25;
  }

  // Three soldiers that a box takes without any other: the smallest such box, 6 pixels out.
  // Only soldiers whose class is part of the program have a controller to be selected by.
  static bool ThreeToBox(const std::vector<Soldier>& all, Soldier out[3], Pixel box[2]) {
    constexpr int32_t kMargin = 6;
    std::vector<Soldier> team;
    for (const Soldier& s : all)
      if (s.unit->pController) team.push_back(s);
    int64_t best = -1;
    const size_t n = team.size();
    for (size_t a = 0; a < n; ++a)
      for (size_t b = a + 1; b < n; ++b)
        for (size_t c = b + 1; c < n; ++c) {
          const Pixel lo{std::min({team[a].at.x, team[b].at.x, team[c].at.x}) - kMargin,
                         std::min({team[a].at.y, team[b].at.y, team[c].at.y}) - kMargin};
          const Pixel hi{std::max({team[a].at.x, team[b].at.x, team[c].at.x}) + kMargin,
                         std::max({team[a].at.y, team[b].at.y, team[c].at.y}) + kMargin};
          bool alone = true;
          for (size_t k = 0; k < n && alone; ++k) {
            if (k == a || k == b || k == c) continue;
            alone = team[k].at.x < lo.x - 2 || team[k].at.x > hi.x + 2 ||
                    team[k].at.y < lo.y - 2 || team[k].at.y > hi.y + 2;
          }
          const int64_t area = int64_t{hi.x - lo.x} * (hi.y - lo.y);
          if (!alone || (best >= 0 && area >= best)) continue;
          best = area;
          out[0] = team[a];
          out[1] = team[b];
          out[2] = team[c];
          box[0] = lo;
          box[1] = hi;
        }
    return best >= 0;
  }

  // The player's order that sends the whole strike team towards a point: a box over every
  // soldier that can be selected, "M" and a click on the ground as far along the way there as
  // the view shows. The point clicked, or none when no such ground is in view.
  bool SendTeamTowards(const SPW_VECTOR& goal, SPW_VECTOR* clicked) {
    SPW_VECTOR centre{};
    if (!BoxStrikeTeam(&centre)) return false;
    Tap(kMKey);
    return ClickGroundTowards(centre, goal, clicked);
  }
  // A box dragged over every soldier of the strike team that can be selected; their centre.
  bool BoxStrikeTeam(SPW_VECTOR* centre) {
    Pixel lo{1 << 20, 1 << 20}, hi{-1, -1};
    SPW_VECTOR sum{};
    int32_t n = 0;
    for (const Soldier& s : StrikeTeam()) {
      if (!s.unit->pController) continue;
      lo = {std::min(lo.x, s.at.x - 6), std::min(lo.y, s.at.y - 6)};
      hi = {std::max(hi.x, s.at.x + 6), std::max(hi.y, s.at.y + 6)};
      sum = {sum.x + s.unit->vPos.x, sum.y + s.unit->vPos.y, sum.z + s.unit->vPos.z};
      ++n;
    }
    if (n == 0) return false;
    *centre = {sum.x / n, sum.y / n, sum.z / n};
    Drag(lo, hi);
    return true;
  }
  // Where the pointer finds reachable ground as far along the way from a point towards the goal
  // as the view shows, the pointer left there; none when no such ground is in view.
  bool GroundTowards(const SPW_VECTOR& from, const SPW_VECTOR& goal, Pixel* out) {
    VNUI_DATA* ui = vnUI_Get();
    for (float t = 1.0f; ui && t > 0.2f; t -= 0.05f) {
      const SPW_VECTOR p{from.x + (goal.x - from.x) * t, from.y + (goal.y - from.y) * t, goal.z};
      Pixel at{};
      if (!OnScreen(p, &at)) continue;
      MoveTo(at);
      // Over the HUD the pointer finds no ground: what it found last still stands.
      if (GUI_GetHover() || ui->iHoverGround != VNUI_GROUND_REACHABLE) continue;
      *out = at;
      return true;
    }
    return false;
  }
  // The click that ends a move order: on that ground. The point clicked, or none when no such
  // ground is in view.
  bool ClickGroundTowards(const SPW_VECTOR& from, const SPW_VECTOR& goal, SPW_VECTOR* clicked) {
    Pixel at{};
    if (!GroundTowards(from, goal, &at)) return false;
    *clicked = vnUI_Get()->vHoverPoint;
    Buttons(KOINPUT_MOUSE_LEFT);
    Buttons(0);
    return true;
  }

  // Runs the program until the mission is in play with its strike team standing still.
  void PlayMission() {
    ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0; }, 200));
    ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 200));
    ASSERT_TRUE(Settle());
  }

  vntest::ScopedRegistry registry;
  vntest::TempDir dir;
  vntest::ScopedWorkingDir wd{dir.path()};
  bool started = false;
  KOINPUT_DEVICE* mouse = nullptr;
  int32_t buttons = 0;
  uint32_t frameMs = kFrameMs;
  // Long runs that read no picture set this false to spare the drawing.
  bool drawn = true;
  // Runs draw one frame in a few, and every frame input or ReadFrame reaches: the software
  // rasteriser was most of a scenario's CPU time. Cases whose pictures build on every frame
  // drawn (trails, fades, the editor's drawing) set it to 1.
  int32_t drawOneIn = 4;
  bool inputFrame = false;  // the next frame carries the player's input, and is drawn
  uint32_t framesRun = 0;
  bool lastDrawn = true;  // whether the last frame run was drawn
};

// The mission's bug hole made on the network node of that name.
inline VNBUGHOLE* HoleOn(const char* nodeName) {
  const BSTAR_Node* node = BSTAR_FindNodeByName(BSTAR_CurrentNetwork, nodeName);
  VNUNITMAN_BUGHOLES holes{};
  vnUNITMAN_CollectBugHoles(&holes);
  for (int32_t i = 0; node && i < holes.nCount; ++i) {
    VNUNIT* unit = vnUNITMAN_GetUnit(holes.aHoles[i].dwId);
    if (unit && unit->pController && SPW_VecDist(&unit->vPos, &node->vCentre) < node->fRadius)
      return SGE_TaskData<VNBUGHOLE>(unit->pController);
  }
  return nullptr;
}

// The hopper mission, its save slot loaded on the platoon files screen.
class HopperSlotScenario : public Scenario {
 protected:
  void BeforeStart() override { loadSlot = VNMKCONTENT_HOPPER_SLOT_NUMBER; }
};

}  // namespace vnscenario
