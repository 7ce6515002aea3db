// A mission played headless from the program's start, on the demo tree with the real driver:
// the program runs its own start and frame loop on a clock of 20 ms a frame, the front end
// starts the platoon's next mission as it does at the program's start, and the player's mouse
// and keys go in at the platform layer as a window's events would. The soldiers are found on
// screen through the mission's view; what they do is read back from the world.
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
#include "engine/input/koinput.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecmath.h"
#include "engine/vdisplay/vdisplay.h"
#include "frontend/frontend.h"
#include "frontend/platman.h"
#include "interface/camera/camstate.h"
#include "interface/hud/hudtask.h"
#include "interface/input/userinput.h"
#include "missions/control/accessors.h"
#include "missions/control/controller.h"
#include "missions/control/misscont.h"
#include "missions/control/missionevents.h"
#include "missions/control/missiontasks.h"
#include "missions/control/spawncap.h"
#include "missions/control/state.h"
#include "platform/clock.h"
#include "platform/window/input.h"
#include "shell/app.h"
#include "shell/fade/fade.h"
#include "shell/roottask.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/combat/combat.h"
#include "world/mover/mover.h"
#include "world/unitman/unitmsg.h"
#include "world/unitman/unitman.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kFrameMs = 20;
constexpr int32_t kMKey = 50;
constexpr int32_t kTabKey = 15;
constexpr int32_t kSpaceKey = 57;
constexpr int32_t kZoomOutKey = 74, kZoomInKey = 78;  // the keypad's minus and plus
constexpr int32_t kLieutenantDownLine = 62;
constexpr char kMission[] = "C1M1A";

uint32_t g_clockMs = 0;
uint32_t Clock() { return g_clockMs; }

struct Pixel {
  int32_t x, y;
};

struct Soldier {
  VNUNIT* unit;
  Pixel at;
};

int RunShell(const std::string& cmd) {
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

SGE_TASK* RootChild(int32_t type) {
  SGE_TASK* root = vnROOT_GetTask();
  if (!root) return nullptr;
  for (SGE_TASK* t : SGE_ListRecords<SGE_TASK>(&root->children))
    if (t->nTypeId == type) return t;
  return nullptr;
}

class Scenario : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vnworld::WriteDemoTree(dir.path()));
    fs::copy_file(VN_GFXDRV_PATH, dir.file("libgfxdrv.so"));
    // demosetup records the driver as the player's Setup would; its GL stack keeps allocations
    // no leak checker can name.
    ASSERT_EQ(RunShell("cd '" + dir.path() + "' && ASAN_OPTIONS=detect_leaks=0 '" +
                       VN_DEMOSETUP_PATH + "' > /dev/null"),
              0);
    g_clockMs = 1000;
    PLAT_SetClockOverride(Clock);
    PLAT_InputSetFocus(true);
    ASSERT_EQ(vnMAIN_Start(""), 1);
    started = true;
    mouse = KOINPUT_FindDevice(KOINPUT_TYPE_MOUSE);
    ASSERT_NE(mouse, nullptr);
  }
  void TearDown() override {
    for (int k = 0; k < 256; ++k) PLAT_InputInjectKey(k, false);
    PLAT_InputInjectMouse(0, 0, 0, 0);
    if (started) vnMAIN_Stop();
    PLAT_SetClockOverride(nullptr);
    vnFRONTEND_SetPlatoonFileName(VNFRONTEND_INPLAY_PLATOON);
  }

  // One frame of the program's loop, the clock frameMs (20 ms unless a test waits longer) on.
  void Frame() {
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

  void MoveTo(Pixel p) {
    PLAT_InputInjectMouse(p.x - mouse->nX, p.y - mouse->nY, 0, buttons);
    Frame();
  }
  void Buttons(int32_t mask) {
    buttons = mask;
    PLAT_InputInjectMouse(0, 0, 0, buttons);
    Frame();
  }
  void Tap(int32_t key) {
    PLAT_InputInjectKey(key, true);
    Frame();
    PLAT_InputInjectKey(key, false);
    Frame();
  }
  void Drag(Pixel from, Pixel to) {
    MoveTo(from);
    Buttons(KOINPUT_MOUSE_LEFT);
    MoveTo({(from.x + to.x) / 2, (from.y + to.y) / 2});
    MoveTo(to);
    Buttons(0);
  }

  // Where the mission's view shows a world point, in the display's pixels.
  static bool OnScreen(const SPW_VECTOR& world, Pixel* out) {
    const SPW_DISPLAYNODE* node = vnMISSCONT_State().pDisplay;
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
};

// The front end starts the platoon's next mission; it loads paused with its tree suspended,
// nothing of it running, until the root task resumes it.
TEST_F(Scenario, TheMissionLoadsPausedAndTheRootTaskResumesIt) {
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetTask() != nullptr; }, 200));
  SGE_TASK* mission = vnMISSCONT_GetTask();
  EXPECT_STREQ(vnMISSCONT_State().def.pszName, kMission);
  ASSERT_NE(RootChild(VNTT_MISSCONT), nullptr) << "the root task's child";
  EXPECT_EQ(RootChild(VNTT_FE_ROOT), nullptr) << "the front end gave way";
  EXPECT_EQ(vnMAIN_IsPaused(), 1);
  EXPECT_NE(mission->dwSuspend, 0u);
  EXPECT_EQ(StrikeTeam().size(), Fielded()) << "the platoon's strike team stands in view";
  const float elapsed = vnMISSCONT_State().fElapsed;
  ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 200));
  EXPECT_EQ(mission->dwSuspend, 0u);
  EXPECT_EQ(vnMISSCONT_GetTask(), mission);
  EXPECT_EQ(vnMISSCONT_GetPlayState(), 1);
  Frames(10);
  EXPECT_GT(vnMISSCONT_State().fElapsed, elapsed) << "the mission's clock runs once resumed";
}

// A box over three soldiers selects them and no other; the camera takes them as one group and
// Space brings the view over them.
// "M", a press on the ground and a drag send them there, looking the way the drag went and
// spread apart; the others stay.
TEST_F(Scenario, ABoxSelectsThreeSoldiersAndAMoveOrderWalksThemThere) {
  PlayMission();
  if (HasFatalFailure()) return;
  const std::vector<Soldier> team = StrikeTeam();
  ASSERT_GE(team.size(), 4u);
  Soldier three[3]{};
  Pixel box[2]{};
  ASSERT_TRUE(ThreeToBox(team, three, box)) << "no three soldiers stand apart on screen";
  Drag(box[0], box[1]);
  Frames(2);
  for (const Soldier& s : team) {
    const bool boxed = s.unit == three[0].unit || s.unit == three[1].unit || s.unit == three[2].unit;
    EXPECT_EQ((s.unit->dwFlags & VNUNIT_F_SELECTED) != 0, boxed) << "unit " << s.unit->dwId;
  }
  // The three stand close: one camera is theirs.
  const auto* camera = SGE_TaskData<VNCAMERA_STATE>(vnMISSCONT_GetCameraStateTask());
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(camera->pCurrent, nullptr);
  std::vector<uint32_t> followed;
  for (VNCAMERA_TARGET* t : SGE_ListRecords<VNCAMERA_TARGET>(&camera->targets)) {
    followed.push_back(t->dwUnitId);
    EXPECT_EQ(t->pMotion, camera->pCurrent->pMotion) << "unit " << t->dwUnitId;
  }
  std::sort(followed.begin(), followed.end());
  std::vector<uint32_t> ids{three[0].unit->dwId, three[1].unit->dwId, three[2].unit->dwId};
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(followed, ids);
  // Space brings the view to the group: the camera's own group becomes the three.
  Tap(kSpaceKey);
  Frames(150);
  SPW_VECTOR mid{};
  for (const Soldier& s : three)
    mid = {mid.x + s.unit->vPos.x / 3, mid.y + s.unit->vPos.y / 3, mid.z + s.unit->vPos.z / 3};
  const auto* motion = SGE_TaskData<VNCAMERA_MOTION>(camera->pCurrent->pMotion);
  EXPECT_NEAR(motion->vTarget.x, mid.x, 0.5f);
  EXPECT_NEAR(motion->vTarget.y, mid.y, 0.5f);

  // The order: a spot on the ground some way above the three on screen, dragged towards them.
  std::vector<Soldier> now = StrikeTeam();
  const std::vector<SPW_VECTOR> before = Places(now);
  Pixel centre{};
  for (const Soldier& s : now)
    for (const Soldier& t : three)
      if (s.unit == t.unit) centre = {centre.x + s.at.x / 3, centre.y + s.at.y / 3};
  const Pixel press{centre.x, std::max(30, centre.y - 90)};
  Tap(kMKey);
  VNUI_DATA* ui = vnUI_Get();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->iCommand, VNUI_CMD_MOVE);
  MoveTo(press);
  const SPW_VECTOR target = ui->vHoverPoint;
  ASSERT_EQ(ui->iHoverGround, VNUI_GROUND_REACHABLE) << "the press lands on open ground";
  Drag(press, {press.x, press.y + 30});
  const SPW_VECTOR facing = ui->vFacing;
  const float spread = ui->fSpread;
  EXPECT_GE(spread, 1.0f);
  EXPECT_LE(spread, 3.0f);
  ASSERT_TRUE(Settle(3000));
  std::vector<SPW_VECTOR> arrived;
  for (size_t i = 0; i < now.size(); ++i) {
    const VNUNIT* u = now[i].unit;
    const bool sent = u == three[0].unit || u == three[1].unit || u == three[2].unit;
    if (!sent) {
      EXPECT_LT(SPW_VecDist(&u->vPos, &before[i]), 0.5f) << "unit " << u->dwId << " stays";
      continue;
    }
    const float dx = u->vPos.x - target.x, dy = u->vPos.y - target.y;
    EXPECT_LT(std::hypot(dx, dy), 4.0f * spread) << "unit " << u->dwId << " reaches the spot";
    // The order's facing points back from the drag; the soldiers look the way it went.
    const SPW_VECTOR heading = Heading(u);
    EXPECT_LT(heading.x * facing.x + heading.y * facing.y, -0.9f)
        << "unit " << u->dwId << " looks the way the drag went";
    arrived.push_back(u->vPos);
  }
  ASSERT_EQ(arrived.size(), 3u);
  for (size_t i = 0; i < arrived.size(); ++i)
    for (size_t j = i + 1; j < arrived.size(); ++j)
      EXPECT_GT(SPW_VecDist(&arrived[i], &arrived[j]), 0.9f) << "spread apart";
}

// Every effect texture the loading asks for is found: the lookup goes through the mission's
// effect draw list to the driver, and the demo tree holds each picture.
TEST_F(Scenario, TheLoadingFindsEveryEffectTextureItAsksFor) {
  vntest::TraceCapture trace;
  PlayMission();
  if (HasFatalFailure()) return;
  std::string missing;
  for (const std::string& line : trace.lines())
    if (line.find("no texture for") != std::string::npos ||
        (line.find("cannot open the source") != std::string::npos &&
         line.find("effects") != std::string::npos))
      missing += line;
  EXPECT_EQ(missing, "");
  EXPECT_TRUE(trace.contains("MISSCONT: strike team unit")) << "the mission was played";
}

// The listener of the 3D sound stands where the view is drawn from, frame by frame.
TEST_F(Scenario, TheSoundListenerFollowsTheView) {
  PlayMission();
  if (HasFatalFailure()) return;
  const SPW_VDISPLAY* view = SPW_GetVDisplay(vnMISSCONT_State().pDisplay);
  ASSERT_NE(view, nullptr);
  const VNSOUND_STATE* listener = vnSOUND_GetStateRecord();
  ASSERT_NE(listener, nullptr);
  std::vector<SPW_VECTOR> seen;
  for (int32_t key : {kZoomOutKey, kZoomInKey}) {
    Tap(key);
    Frames(10);
    const SPW_VECTOR eye{view->mCamera.m[3][0], view->mCamera.m[3][1], view->mCamera.m[3][2]};
    EXPECT_NEAR(listener->afPrevPos[0], eye.x, 1e-3f) << key;
    EXPECT_NEAR(listener->afPrevPos[1], eye.y, 1e-3f) << key;
    EXPECT_NEAR(listener->afPrevPos[2], eye.z, 1e-3f) << key;
    seen.push_back(eye);
  }
  EXPECT_GT(SPW_VecDist(&seen.front(), &seen.back()), 1.0f) << "the view moved meanwhile";
}

// The mission's voices are loaded with it, the ensign's among them, and go with it.
TEST_F(Scenario, TheMissionsVoicesComeAndGoWithIt) {
  PlayMission();
  if (HasFatalFailure()) return;
  const int32_t ensign = vnMISSCONT_State().def.nVoiceType;
  EXPECT_GE(vnSOUND_PlayVoice(ensign, kLieutenantDownLine, nullptr), 0);
  SGE_Send(vnMISSCONT_GetTask(), SGM_VN_MISSCONT_RESULT, VNMISSCONT_EXIT_QUIT, 0);
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetTask() == nullptr; }, 100));
  EXPECT_EQ(vnSOUND_PlayVoice(ensign, kLieutenantDownLine, nullptr), -1);
}

TEST_F(Scenario, TabHidesTheHudsPanelAndShowsItAgain) {
  PlayMission();
  if (HasFatalFailure()) return;
  SGE_TASK* hud = vnMISSCONT_GetHUD();
  ASSERT_NE(hud, nullptr);
  const auto* data = SGE_TaskData<VNHUD_DATA>(hud);
  ASSERT_EQ(data->bPanelShown, 1) << "shown once the mission is in play";
  Tap(kTabKey);
  EXPECT_EQ(data->bPanelShown, 0);
  Tap(kTabKey);
  EXPECT_EQ(data->bPanelShown, 1);
}

// A won result fades the mission out, ends it with 1, writes the platoon file and brings the
// front end back.
TEST_F(Scenario, AWonResultFadesOutEndsWithOneAndWritesThePlatoon) {
  PlayMission();
  if (HasFatalFailure()) return;
  const std::string platoon = dir.file(VNFRONTEND_INPLAY_PLATOON);
  VNPLATOON* played = vnPLATMAN_OpenPlatoon(platoon.c_str());
  ASSERT_NE(played, nullptr);
  const std::string name = played->szName;
  vnPLATMAN_FreePlatoon(played);
  ASSERT_TRUE(fs::remove(platoon));
  SGE_Send(vnMISSCONT_GetTask(), SGM_VN_MISSCONT_RESULT, VNMISSCONT_EXIT_WON, 0);
  const VNFADE* fade = SGE_TaskData<VNFADE>(vnFADE_GetController());
  ASSERT_NE(fade, nullptr);
  Frames(25);  // half the second the fade takes
  ASSERT_NE(vnMISSCONT_GetTask(), nullptr) << "the mission stays while it fades";
  EXPECT_LT(fade->fLevel, 0.75f);
  EXPECT_GT(fade->fLevel, 0.25f);
  EXPECT_FALSE(fs::exists(platoon));
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetTask() == nullptr; }, 100));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_WON);
  ASSERT_TRUE(fs::exists(platoon)) << "a won mission writes the platoon back";
  VNPLATOON* back = vnPLATMAN_OpenPlatoon(platoon.c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->szName, name);
  vnPLATMAN_FreePlatoon(back);
  ASSERT_TRUE(FramesUntil([] { return RootChild(VNTT_FE_ROOT) != nullptr; }, 200));
  EXPECT_EQ(SGE_TaskData<VNFE_ROOT_DATA>(RootChild(VNTT_FE_ROOT))->nStartKind,
            VNFRONTEND_START_DEBRIEFING);
}

}  // namespace

namespace {

// The mission's bug hole made on the network node of that name.
VNBUGHOLE* HoleOn(const char* nodeName) {
  const BSTAR_Node* node = BSTAR_FindNodeByName(vnMISSCONT_State().pNetwork, nodeName);
  VNUNITMAN_BUGHOLES holes{};
  vnUNITMAN_CollectBugHoles(&holes);
  for (int32_t i = 0; node && i < holes.nCount; ++i) {
    VNUNIT* unit = vnUNITMAN_GetUnit(holes.aHoles[i].dwId);
    if (unit && unit->pController && SPW_VecDist(&unit->vPos, &node->vCentre) < node->fRadius)
      return SGE_TaskData<VNBUGHOLE>(unit->pController);
  }
  return nullptr;
}

// The mission makes its three holes from the network; the strike team walks up to the dynamic
// hole north-west, which feels them, erupts out of the ground with its model and opens once its
// opening has played. Its smoke puffs come and go without using up the mission's memory.
TEST_F(Scenario, SoldiersWalkingUpToTheDynamicHoleEruptIt) {
  PlayMission();
  VNUNITMAN_BUGHOLES holes{};
  vnUNITMAN_CollectBugHoles(&holes);
  EXPECT_EQ(holes.nCount, 3);
  VNBUGHOLE* hole = HoleOn("H1");
  ASSERT_NE(hole, nullptr);
  EXPECT_EQ(hole->nKind, VNBUGHOLE_KIND_DYNAMIC);
  EXPECT_EQ(hole->nState, VNBUGHOLE_INERT);
  EXPECT_EQ(hole->pModel, nullptr) << "an inert hole lies under the ground";
  ASSERT_NE(HoleOn("FH"), nullptr);
  EXPECT_EQ(HoleOn("FH")->nState, VNBUGHOLE_OPEN) << "the feature hole is open from the start";

  vntest::TraceCapture trace;
  const SPW_VECTOR nearHole{hole->pUnit->vPos.x + 8.0f, hole->pUnit->vPos.y - 6.0f, 0.0f};
  for (const Soldier& s : StrikeTeam())
    if (s.unit->pController) SGE_Send(s.unit->pController, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&nearHole), 0);
  ASSERT_TRUE(FramesUntil([&] { return hole->nState != VNBUGHOLE_INERT; }, 1500));
  EXPECT_EQ(hole->nState, VNBUGHOLE_ERUPTING);
  ASSERT_NE(hole->pModel, nullptr);
  EXPECT_GE(hole->nOpenAnim, 0) << "the model plays its opening";
  EXPECT_EQ(hole->nSmokeNodes, 3);
  EXPECT_NE(hole->pUnit->dwFlags & VNUNIT_F_OBSERVABLE, 0u);

  // The opening plays at 0.3 of its speed: well over a minute, waited out in longer frames.
  frameMs = 100;
  ASSERT_TRUE(FramesUntil([&] { return hole->nState == VNBUGHOLE_OPEN; }, 1200));
  EXPECT_FLOAT_EQ(hole->fSmokeRate, 0.0f);
  EXPECT_FALSE(trace.contains("no room")) << "the smoke used up the mission's memory";
}

// The members of the zone and of the zones under it.
int32_t TreeMembers(const VNPATROLZONE* zone) {
  int32_t n = zone ? zone->nMembers : 0;
  if (zone)
    for (const VNPATROLZONE* child : SGE_ListRecords<VNPATROLZONE>(&zone->children)) n += TreeMembers(child);
  return n;
}

// A soldier's first weapon: what deals the soldiers' hits.
VNUNIT* Weapon(VNUNIT* soldier) {
  for (VNUNIT* weapon : SGE_ListRecords<VNUNIT>(&soldier->aChildren[VNUNIT_CHILD_WEAPONS]))
    return weapon;
  return nullptr;
}

// The hopper hole north-east in play. The drill spawns no bugs (its definition's cap is 0); here
// it runs with a cap of two, as a campaign mission's definition gives. The strike team walks up
// to the hole, which erupts and, 26 s into its opening, bursts out as many hoppers as the cap
// lets it; they join the hole's zone. A soldier's shots bring them down, each one's end counted
// off at the hole, which makes more while its stock of six lasts; then they destroy the hole:
// the mission hears of it once, every count is back at 0 and the explosion fades away.
TEST_F(Scenario, SoldiersShootTheHoppersOfTheHopperHoleDownAndDestroyIt) {
  constexpr int32_t kCap = 2;
  PlayMission();
  vnMISSCONT_State().nSpawnedBugCap = kCap;
  VNBUGHOLE* hole = HoleOn("HH");
  ASSERT_NE(hole, nullptr);
  ASSERT_NE(hole->dwFlags & VNBUGHOLE_F_NO_DIRECTION, 0u) << "a hole without a direction node";
  ASSERT_EQ(hole->nLeft, 6);
  vntest::TraceCapture trace;
  const SPW_VECTOR nearHole{hole->pUnit->vPos.x - 10.0f, hole->pUnit->vPos.y - 8.0f, 0.0f};
  std::vector<VNUNIT*> soldiers;
  for (const Soldier& s : StrikeTeam())
    if (s.unit->pController) {
      soldiers.push_back(s.unit);
      SGE_Send(s.unit->pController, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&nearHole), 0);
    }
  ASSERT_TRUE(FramesUntil([&] { return hole->nState != VNBUGHOLE_INERT; }, 1500));
  const uint32_t erupted = SGE_GetFrameStartMs();
  frameMs = 100;
  ASSERT_TRUE(FramesUntil([&] { return hole->nLive > 0; }, 1200)) << "no hopper came out";
  // The burst comes 26 s into the opening, which plays at 0.3 of its speed, before it opens.
  EXPECT_NEAR((SGE_GetFrameStartMs() - erupted) * 0.001, 26.0 / 0.3, 0.25);
  EXPECT_EQ(hole->nState, VNBUGHOLE_ERUPTING);
  EXPECT_EQ(hole->nLive, kCap) << "the burst takes what the cap allows";

  // The hoppers come and are shot down, the hole's counts and the mission's following them: a
  // soldier's weapon hits every hopper the hole lists, through the damage model as its shots do.
  VNUNIT* rifle = Weapon(soldiers.front());
  ASSERT_NE(rifle, nullptr);
  std::vector<uint32_t> seen;
  auto watch = [&] {
    EXPECT_LE(hole->nLive, kCap);
    EXPECT_EQ(vnMISSCONT_GetSpawnedBugs(), hole->nPatrol + hole->nReserve);
    EXPECT_EQ(TreeMembers(hole->pPatrolZone), hole->nLive) << "every hopper in the hole's zone";
    for (int32_t i = 0; i < hole->nLive; ++i) {
      VNUNIT* bug = vnUNITMAN_GetUnit(hole->adwLive[i]);
      if (!bug) {
        ADD_FAILURE() << "hopper " << hole->adwLive[i] << " is listed but gone";
        continue;
      }
      EXPECT_EQ(bug->nType, VN_UNIT_TYPE_BUG_HOPPER);
      if (std::find(seen.begin(), seen.end(), bug->dwId) == seen.end()) seen.push_back(bug->dwId);
      vnInflictDamage(rifle, bug, 10.0f, nullptr, nullptr, nullptr);
    }
    return hole->nLeft == 0 && hole->nLive == 0;
  };
  ASSERT_TRUE(FramesUntil(watch, 1500)) << hole->nLeft << " to come, " << hole->nLive << " alive";
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(vnMISSCONT_GetSpawnedBugs(), 0);

  // The same fire destroys the hole; the controller hears of it once.
  for (int32_t shot = 0; shot < 1000 && hole->nState != VNBUGHOLE_DESTROYED; ++shot)
    vnInflictDamage(rifle, hole->pUnit, 10.0f, nullptr, nullptr, nullptr);
  ASSERT_EQ(hole->nState, VNBUGHOLE_DESTROYED);
  Frames(2);
  const std::string told = "MISSCONT: event 2328, p1 2, p2 " + std::to_string(hole->pUnit->dwId);
  EXPECT_EQ(std::count_if(trace.lines().begin(), trace.lines().end(),
                          [&](const std::string& line) { return line.find(told) != std::string::npos; }),
            1);
  EXPECT_EQ(hole->nLive + hole->nPatrol + hole->nReserve + hole->nWorkers, 0);

  // The explosion plays out, then fades by 40 a second from 100 and goes.
  ASSERT_TRUE(FramesUntil([&] { return (hole->dwFlags & VNBUGHOLE_F_EXPLOSION_FADING) != 0; }, 50));
  ASSERT_NE(hole->pExplosion, nullptr);
  const uint32_t fading = SGE_GetFrameStartMs();
  float last = hole->fExplosionFade;
  ASSERT_TRUE(FramesUntil([&] {
    EXPECT_LE(hole->fExplosionFade, last);
    last = hole->fExplosionFade;
    return hole->pExplosion == nullptr;
  }, 50));
  EXPECT_NEAR((SGE_GetFrameStartMs() - fading) * 0.001, 100.0 / 40.0, 0.25);
  EXPECT_EQ(hole->dwFlags & VNBUGHOLE_F_EXPLOSION_FADING, 0u);
}

}  // namespace
