// The front end's frames over the null device on the demo tree, as the program runs them
// (vnMAIN_Frame: timing, timers, input through the input devices, frame timers, the render pass):
// the start screen with the pointer resting on New Platoon and its tool tip shown, and the
// mission screen on its outfitting page (page 4), reached from the start screen by Continue and
// the campaign map's mission control, with a trooper of the strike team clicked so that he turns
// in the 3D view. Each goal compares the frame with a plain loop drawing the very quads the frame
// handed the driver (glyphs, the pointer and the tool tip's box included) through the engine's
// quad drawer, and the model's nodes through the driver's node call under the view's state; both
// are captured on their way to the driver and must match first.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "bench/demotree.h"
#include "bench/goal.h"
#include "bench/null_display.h"
#include "bench/quadcorners.h"
#include "bench/unitworld.h"
#include "engine/driver/driverbind.h"
#include "engine/font/font.h"
#include "engine/gui/gui.h"
#include "engine/input/appstate.h"
#include "engine/input/koinput.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "engine/quad/quad.h"
#include "engine/scene/scene.h"
#include "frontend/frontend.h"
#include "frontend/interface.h"
#include "frontend/outfitview.h"
#include "frontend/screens.h"
#include "interface/pointer/pointer.h"
#include "platform/clock.h"
#include "platform/window/input.h"
#include "platform/window/window.h"
#include "shell/app.h"
#include "shell/frame.h"
#include "shell/locale.h"
#include "shell/state.h"
#include "world/platoon/platman.h"

namespace {

constexpr int32_t kFrames = 20;  // a timed job
// A start-screen job takes under a tenth of a millisecond: thirty of each side fitted in one slice
// of a busy neighbour's time. Runs spread over a tenth of a second give each side quiet moments.
constexpr int kReps = 300;
// The program's whole frame (timing, timers, the input devices, the screens' own layout of their
// text and the render pass's states) over a plain loop of its quads and nodes: steady from run to
// run at 1.43 to 1.48 for the start screen, 1.38 to 1.44 for the outfitting page, and a profile
// shows no part of it the frame could do without. Under load 30 the outfitting page read 1.44 and
// 1.65, and its line sits a tenth over that busy spread; a loaded run read the start screen at
// 1.65 too (its plain loop met a lull the frame did not), so its line sits at 1.3x its quiet 1.46.
// Today quiet runs read 1.50 to 1.53 and 1.40 to 1.43, and with twice the frames
// (VN_BENCH_TWICE=1) 3.03 and 2.78 to 2.85.
constexpr double kStartTarget = 1.9;
constexpr double kMissionTarget = 1.8;
constexpr uint32_t kFrameMs = 20;

uint32_t g_clockMs = 1000;
uint32_t Clock() { return g_clockMs; }

using QUAD = VNBENCH_QUAD;
auto Key(const QUAD& q) {
  return std::make_tuple(q.frame.nTextureId, q.frame.u, q.frame.v, q.frame.du, q.frame.dv, q.x, q.y,
                         q.w, q.h, q.depth, q.colour);
}

// A model's node as the driver's node call was handed it.
struct NODECALL {
  tag_spw_dobjnode* node;
  std::array<float, 16> matrix;
  std::array<float, 4> colour;
  uint32_t clipMask;
  int32_t textures;
  std::vector<SPW_LIGHT*> lights;
};
auto Key(const NODECALL& n) { return std::tie(n.node, n.matrix, n.colour, n.clipMask, n.textures, n.lights); }

// A render state with its own copies of the matrices and planes it points at, pointed at again
// wherever the copy is moved.
struct STATECOPY {
  SPW_DISPLAYNODE* node = nullptr;
  SPPD_RENDERSTATE rs{};
  std::array<float, 16> matrix{}, view{};
  std::vector<float> normals, points;
  bool set = false;

  void Take(SPW_DISPLAYNODE* at, const SPPD_RENDERSTATE* from) {
    node = at;
    rs = *from;
    set = true;
    const auto copy = [](const float* src, float* dst, size_t n) -> float* {
      if (!src) return nullptr;
      std::copy(src, src + n, dst);
      return dst;
    };
    rs.pMatrix = copy(from->pMatrix, matrix.data(), matrix.size());
    rs.pViewMatrix = copy(from->pViewMatrix, view.data(), view.size());
    normals.assign(3 * from->dwNumPlanes, 0.0f);
    points.assign(3 * from->dwNumPlanes, 0.0f);
    rs.pPlaneNormals = copy(from->pPlaneNormals, normals.data(), normals.size());
    rs.pPlanePoints = copy(from->pPlanePoints, points.data(), points.size());
  }
  SPPD_RENDERSTATE* State() {
    if (rs.pMatrix) rs.pMatrix = matrix.data();
    if (rs.pViewMatrix) rs.pViewMatrix = view.data();
    if (rs.pPlaneNormals) rs.pPlaneNormals = normals.data();
    if (rs.pPlanePoints) rs.pPlanePoints = points.data();
    return &rs;
  }
};

// What one frame handed the driver: its quads, the viewports it cleared, the model's nodes and
// the render states around them.
struct DRAWN {
  std::vector<QUAD> quads;
  size_t other = 0;  // polygons drawn but not quads
  std::vector<std::pair<SPW_DISPLAYNODE*, SPPD_VIEWPORT>> clears;
  std::vector<NODECALL> nodes;
  STATECOPY modelState;  // the last set before the first node
  STATECOPY lastState;
};

DRAWN* g_capture = nullptr;
SPPD_DRIVERTABLE g_driver{};  // the driver's own slots while the capture's stand in the table

int32_t CaptureQuad(SPW_DISPLAY* display, const SPPD_VERTEX* v, uint32_t count, int32_t pairs,
                    int32_t texture) {
  if (count == 4) g_capture->quads.push_back(vnBENCH_QuadFromCorners(v, texture));
  else ++g_capture->other;
  return g_driver.SPPD_RenderFVFPolygonPhysical(display, v, count, pairs, texture);
}

void CaptureNode(SPW_DISPLAY* display, tag_spw_dobjnode* node, const float* matrix, float* colour, uint32_t clipMask,
                 int32_t textures, SPW_LIGHT** lights, int32_t numLights) {
  NODECALL call{node, {}, {}, clipMask, textures, {}};
  std::copy(matrix, matrix + 16, call.matrix.begin());
  std::copy(colour, colour + 4, call.colour.begin());
  if (lights && numLights > 0) call.lights.assign(lights, lights + numLights);
  if (g_capture->nodes.empty()) g_capture->modelState.Take(g_capture->lastState.node, g_capture->lastState.State());
  g_capture->nodes.push_back(std::move(call));
  g_driver.SPPD_RenderNode(display, node, matrix, colour, clipMask, textures, lights, numLights);
}

int32_t CaptureState(SPW_DISPLAYNODE* node, SPPD_RENDERSTATE* rs) {
  if (rs) g_capture->lastState.Take(node, rs);
  return g_driver.SPPD_SetRenderState(node, rs);
}

int32_t CaptureClear(SPW_DISPLAYNODE* node, SPPD_VIEWPORT* vp, SGE_DATAREF* data) {
  if (node && vp) g_capture->clears.emplace_back(node, *vp);
  return g_driver.SPPD_ClearScreen(node, vp, data);
}

struct World {
  vnBENCH_NULLDISPLAY nd;
  vnBENCH_TEMPDIR dir;
  std::array<SPW_FONT*, VN_NUM_FONTS> fonts{};
  PLAT_Window* window = nullptr;
  KOINPUT_DEVICE* mouse = nullptr;
  SGE_TASK* pointer = nullptr;
  SGE_TASK* frontEnd = nullptr;
  SPW_DISPLAYNODE* plainNode = nullptr;
  DRAWN drawn;  // what the frame of the screen under test draws

  World() {
    vnBENCH_Silence();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    dir = vnBENCH_EnterDemoTree(VN_MKCONTENT_PATH, "frontscreens");
    PLAT_SetClockOverride(Clock);
    if (!nd.Open("frontscreens", true) || SGE_InitKernel() != 1 || vnLOCALE_Init() != 1) std::abort();
    // As the engine starts: the object types and the scene passes that pose the outfitting model.
    if (SPW_ResetObjectTypes() != 1) std::abort();
    vnMAIN_StartScenePasses();
    // The display joins the render pass as the program's does.
    nd.display.fFlags = SPW_DISPLAY_RENDER;
    nd.display.pfnVPGet = SPPD_VPGet;
    nd.display.pfnVPSet = SPPD_VPSet;
    SGE_ListInit(&nd.display.callbacks);
    SGE_ListInit(&nd.display.nodes);
    SGE_ListInsertSorted(SGE_GetDisplayList(), &nd.display.link);
    vnMAIN_SetDisplay(&nd.display);
    fonts[VN_TEXT_FONT] = SPW_LoadFont("Fonts/Font.b2d", "text blocks", &nd.display);
    if (!fonts[VN_TEXT_FONT]) std::abort();
    vnMAIN_SetFonts(fonts.data());
    OpenInput();
    if (GUI_RegisterTaskTypes() != 1 || vnPOINTER_Register() != 1 || vnFRONTEND_RegisterTasks() != 1 ||
        vnPLATMAN_Init() != 1)
      std::abort();
    GoOnWithC1M2();
    pointer = SGE_CreateTask(VNTT_POINTER, nullptr, nullptr, 0, 0);
    frontEnd = SGE_CreateTask(VNTT_FE_ROOT, nullptr, nullptr, VNFRONTEND_START_MENU, 0);
    if (!pointer || !frontEnd || !Screen(VNTT_FE_START)) std::abort();
    // The plain loop's own node draws nothing in the frame's render pass, where the program has
    // no such node: out of the display's list, it would only add a flush to every frame.
    plainNode = SPW_CreateFullScreenNode(&nd.display, 7, 10.0f);
    if (!plainNode) std::abort();
    SGE_ListUnlink(&plainNode->link.link);
  }
  // The mouse as the program reads it: a window's input through the input devices.
  void OpenInput() {
    window = PLAT_CreateWindow("frontscreens", 640, 480, 0);
    if (!window) std::abort();
    PLAT_InputSetFocus(true);
    SGE_SetAppActive(1);
    KOINPUT_SetCooperative(1);
    if (KOINPUT_Init() != 1 || !(mouse = KOINPUT_FindDevice(KOINPUT_TYPE_MOUSE))) std::abort();
    SPW_FitMouseToDisplay(&nd.display);
  }

  // The program's frame, 20 ms after the last.
  void Frame() {
    g_clockMs += kFrameMs;
    vnMAIN_Frame();
    SPPD_EndScene(&nd.display);
    SPPD_BeginScene(&nd.display);
  }
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) Frame();
  }
  void MoveTo(int32_t x, int32_t y) {
    PLAT_InputInjectMouse(x - mouse->nX, y - mouse->nY, 0, 0);
    Frame();
  }
  void Click() {
    PLAT_InputInjectMouse(0, 0, 0, KOINPUT_MOUSE_LEFT);
    Frame();
    PLAT_InputInjectMouse(0, 0, 0, 0);
    Frame();
  }

  SGE_TASK* Screen(int32_t type) const {
    for (SGE_TASK* t : SGE_ListRecords<SGE_TASK>(&frontEnd->children))
      if (t->nTypeId == type) return t;
    return nullptr;
  }
  // The middle of the screen's control: where the player points at it.
  void PointAt(int32_t type, int32_t id) { PointAt(Screen(type), id); }
  void PointAt(SGE_TASK* task, int32_t id) {
    const GUI_CONTROL* c = task ? vnFESCREEN_Control(SGE_TaskData<VNFE_SCREEN>(task), id) : nullptr;
    SPW_POINT corner{};
    if (!c || !GUI_GetControlPosition(c, &corner)) {
      std::fprintf(stderr, "no control %d on the screen of type %d\n", id, task ? task->nTypeId : -1);
      std::abort();
    }
    MoveTo(static_cast<int32_t>(corner.x + (c->rect.x1 - c->rect.x0) / 2),
           static_cast<int32_t>(corner.y + (c->rect.y1 - c->rect.y0) / 2));
  }
  // Clicks the control and runs frames until the screen of the next type shows.
  void Choose(int32_t type, int32_t id, int32_t next) {
    PointAt(type, id);
    Click();
    for (int32_t i = 0; i < 100 && !Screen(next); ++i) Frame();
    if (!Screen(next)) {
      std::fprintf(stderr, "control %d of screen %d leads to no screen %d\n", id, type, next);
      std::abort();
    }
  }

  // The pointer rests on New Platoon until its tool tip is fully shown.
  void RestOnNewPlatoon() {
    PointAt(VNTT_FE_START, VNFE_START_NEWPLATOON);
    Frames(40);
    VNPOINTER_VIEW v{};
    if (!vnPOINTER_GetView(&v) || !v.bToolTipShown || v.fToolTipOpacity < 1.0f || !v.pszToolTip ||
        !*v.pszToolTip) {
      std::fprintf(stderr, "no tool tip over New Platoon: pointer at %d,%d shown %d opacity %.2f text [%s] mouse %d,%d\n",
                   v.x, v.y, v.bToolTipShown, v.fToolTipOpacity, v.pszToolTip ? v.pszToolTip : "", mouse->nX, mouse->nY);
      std::abort();
    }
  }

  // The platoon in play goes on with C1M2, whose hub pages are open.
  void GoOnWithC1M2() {
    VNPLATOON* p = vnPLATMAN_OpenPlatoon(VNFRONTEND_INPLAY_PLATOON);
    if (!p) std::abort();
    std::snprintf(p->szCurrentLevel, sizeof p->szCurrentLevel, "C1M2");
    if (!vnPLATMAN_SavePlatoon(p, VNFRONTEND_INPLAY_PLATOON)) std::abort();
    vnPLATMAN_FreePlatoon(p);
  }

  // Continue, the campaign map's mission control, then the outfitting page.
  void OpenOutfitting() {
    Choose(VNTT_FE_START, VNFE_START_CONTINUE, VNTT_FE_CAMPAIGN);
    Choose(VNTT_FE_CAMPAIGN, VNFE_CAMPAIGN_MISSION, VNTT_FE_MISSION);
    PointAt(VNTT_FE_MISSION, VNFE_MISSION_OUTFIT_ID);
    Click();
    const auto* screen = SGE_TaskData<VNFE_SCREEN>(Screen(VNTT_FE_MISSION));
    if (screen->hub.nPage != VNFE_PAGE_OUTFIT) {
      std::fprintf(stderr, "the mission screen shows page %d, not the outfitting page\n",
                   screen->hub.nPage);
      std::abort();
    }
    SelectTrooper();
    MoveTo(320, 20);  // off the controls
    Frames(10);
  }

  // The player clicks the strike team's second position: its trooper turns in the 3D view with
  // the gun in his hands.
  void SelectTrooper() {
    const auto* screen = SGE_TaskData<VNFE_SCREEN>(Screen(VNTT_FE_MISSION));
    PointAt(screen->hub.pStrikeTeam, VNFE_STRIKE_POSITION0 + 1);
    Click();
    const VNPLATOON_UNIT* trooper = vnPLATMAN_GetUnit(screen->pRoot->pPlatoon, VNPLATOON_FIRST_FIELDED + 1);
    const auto* outfit = SGE_TaskData<VNFE_OUTFIT_DATA>(screen->hub.apPage[1]);
    if (!trooper || screen->hub.nSelected != trooper->nRosterId || !outfit || !outfit->pView ||
        !outfit->pModel || !outfit->apWeapons[0]) {
      std::fprintf(stderr, "no armed trooper turns in the outfitting view (selected %d)\n", screen->hub.nSelected);
      std::abort();
    }
  }

  DRAWN CaptureOf(void (World::*frame)()) {
    DRAWN out;
    auto* table = SPW_GetDisplayDriver(&nd.display);
    g_driver = *table;
    table->SPPD_RenderFVFPolygonPhysical = CaptureQuad;
    table->SPPD_RenderNode = CaptureNode;
    table->SPPD_SetRenderState = CaptureState;
    table->SPPD_ClearScreen = CaptureClear;
    g_capture = &out;
    (this->*frame)();
    g_capture = nullptr;
    *table = g_driver;
    return out;
  }

  // The model as a plain loop draws it: its view cleared, the view's state, each node through
  // the driver's node call, the model's lists flushed; then the quads under the frame's last
  // state.
  void PlainFrame() {
    SPPD_DRIVERTABLE* drv = SPW_GetDisplayDriver(&nd.display);
    for (auto& [node, vp] : drawn.clears) drv->SPPD_ClearScreen(node, &vp, nullptr);
    if (!drawn.nodes.empty()) {
      drv->SPPD_SetRenderState(drawn.modelState.node, drawn.modelState.State());
      for (NODECALL& n : drawn.nodes)
        drv->SPPD_RenderNode(&nd.display, n.node, n.matrix.data(), n.colour.data(), n.clipMask, n.textures,
                             n.lights.data(), static_cast<int32_t>(n.lights.size()));
      drv->SPPD_FlushNoHud(&nd.display);
    }
    if (drawn.lastState.set) drv->SPPD_SetRenderState(drawn.lastState.node, drawn.lastState.State());
    for (const QUAD& q : drawn.quads)
      SPW_DrawFrameAt(plainNode, &q.frame, q.x, q.y, q.depth, q.w, q.h, q.colour);
    SPPD_EndScene(&nd.display);
    SPPD_BeginScene(&nd.display);
  }

  template <typename T>
  static bool SameInAnyOrder(std::vector<T> a, std::vector<T> b) {
    const auto less = [](const T& x, const T& y) { return Key(x) < Key(y); };
    std::sort(a.begin(), a.end(), less);
    std::sort(b.begin(), b.end(), less);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (Key(a[i]) != Key(b[i])) return false;
    return true;
  }

  static bool SameClears(const DRAWN& a, const DRAWN& b) {
    if (a.clears.size() != b.clears.size()) return false;
    for (size_t i = 0; i < a.clears.size(); ++i)
      if (a.clears[i].first != b.clears[i].first ||
          std::memcmp(&a.clears[i].second, &b.clears[i].second, sizeof(SPPD_VIEWPORT)) != 0)
        return false;
    return true;
  }

  // Captures the frame as it stands and the plain loop's drawing of it: the same quads and the
  // same nodes, in any order, the same viewports cleared, and no polygons but quads.
  void Check(const char* what, bool model) {
    drawn = CaptureOf(&World::Frame);
    const DRAWN plain = CaptureOf(&World::PlainFrame);
    const bool same = drawn.other == 0 && plain.other == 0 && SameInAnyOrder(drawn.quads, plain.quads) &&
                      SameInAnyOrder(drawn.nodes, plain.nodes) && SameClears(drawn, plain);
    std::printf("%s: %zu quads and %zu model nodes a frame\n", what, drawn.quads.size(), drawn.nodes.size());
    if (drawn.quads.empty() || drawn.nodes.empty() == model || !same) {
      std::fprintf(stderr,
                   "%s: the plain loop draws %zu quads and %zu nodes, the frame %zu (%zu other) and %zu, not the "
                   "same job\n",
                   what, plain.quads.size(), plain.nodes.size(), drawn.quads.size(), drawn.other, drawn.nodes.size());
      std::abort();
    }
  }
};

World& TheWorld() {
  static World world;
  return world;
}

// The start screen with the tool tip up and its quads captured, once.
World& AtStart() {
  static World& w = [] () -> World& {
    World& world = TheWorld();
    world.RestOnNewPlatoon();
    world.Check("start screen, pointer and tool tip", false);
    return world;
  }();
  return w;
}

void BM_StartScreenFrame(benchmark::State& state) {
  World& w = AtStart();
  for (auto _ : state) w.Frame();
}
BENCHMARK(BM_StartScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_StartScreenPlainQuads(benchmark::State& state) {
  World& w = AtStart();
  for (auto _ : state) w.PlainFrame();
}
BENCHMARK(BM_StartScreenPlainQuads)->Unit(benchmark::kMicrosecond);

double Measure(World& w, const char* what, const char* plainWhat) {
  int runs = 0, plainRuns = 0;
  return vnBENCH_Compare(
      what,
      [&, frames = vnBENCH_Doubled(kFrames)] {
        vnBENCH_AtStackShift(runs++, [&w, frames] { w.Frames(frames); });
      },
      plainWhat,
      [&] {
        vnBENCH_AtStackShift(plainRuns++, [&w] {
          for (int32_t i = 0; i < kFrames; ++i) w.PlainFrame();
        });
      },
      kReps);
}

void Goals() {
  World& w = AtStart();
  const double start = Measure(w, "start-screen frame, pointer and tool tip", "the same quads, plain loop");
  vnBENCH_GoalAtMost("start_screen_frame_vs_plain_loop", start, kStartTarget);
  w.OpenOutfitting();
  w.Check("mission screen, outfitting page, a trooper turning", true);
  const double mission =
      Measure(w, "mission-screen frame, outfitting page", "the same quads and model, plain loop");
  vnBENCH_GoalAtMost("mission_screen_page4_frame_vs_plain_loop", mission, kMissionTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, Goals); }
