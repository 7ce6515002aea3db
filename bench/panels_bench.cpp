// A paused frame under the mission-failed panel, over the null device: the kernel's frame (the
// panel alone runs, the mission's tree suspended under it) and the displays' rendering, which is
// the panel's node: its set, its three buttons, the title, the wrapped text and the lieutenant's
// portrait, on the demo tree's "Game/Game.b2d". The goal: that frame against a plain loop drawing
// the very quads the panel's drawing made, glyphs and portrait included, each through the
// engine's quad drawer; both are captured on their way to the driver and must match first.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/demotree.h"
#include "bench/goal.h"
#include "bench/null_display.h"
#include "bench/quadcorners.h"
#include "bench/unitworld.h"
#include "engine/font/font.h"
#include "engine/gui/gui.h"
#include "engine/kernel/frametime.h"
#include "engine/quad/quad.h"
#include "frontend/ingame.h"
#include "frontend/ingame_internal.h"
#include "missions/control/controller/controller.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/services.h"
#include "shell/locale.h"
#include "shell/state.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/platoon/platman.h"

namespace {

constexpr int32_t kFrames = 20;  // a timed job
// A job takes under a tenth of a millisecond, and thirty of each side read 1.2 to 1.45 from run
// to run: spread over a tenth of a second, on stacks moved a run, they meet quiet moments and read
// 1.35 or 1.36. While the whole machine runs a third slower, on every processor for seconds on
// end, the panel's frame slows more than the plain loop and the ratio reads 1.4 to 1.65. Quiet
// runs read 1.31 to 1.36 today, which a line of 1.5 held by only 1.1 times, and 2.58 to 2.61 with
// twice the frames (VN_BENCH_TWICE=1): the line sits between, over the busy spread too.
constexpr int kReps = 300;
constexpr double kTarget = 1.7;

// The mission's controller as the panel meets it: a parent that takes what it is sent.
SGE_RESULT Controller(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TASK_CREATE) return 1;
  if (msg >= SGM_KERNEL_BAND_END) return 0;
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

using QUAD = VNBENCH_QUAD;
bool Same(const QUAD& a, const QUAD& b) {
  return a.frame.nTextureId == b.frame.nTextureId && a.frame.u == b.frame.u &&
         a.frame.v == b.frame.v && a.frame.du == b.frame.du && a.frame.dv == b.frame.dv &&
         a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h && a.depth == b.depth &&
         a.colour == b.colour;
}

std::vector<QUAD>* g_capture = nullptr;
decltype(SPPD_DRIVERTABLE::SPPD_RenderFVFPolygonPhysical) g_submit = nullptr;

int32_t Capture(SPW_DISPLAY* display, const SPPD_VERTEX* v, uint32_t count, int32_t pairs,
                int32_t texture) {
  if (g_capture && count == 4) g_capture->push_back(vnBENCH_QuadFromCorners(v, texture));
  return g_submit(display, v, count, pairs, texture);
}

struct World {
  vnBENCH_NULLDISPLAY nd;
  vnBENCH_TEMPDIR dir;
  std::array<SPW_FONT*, VN_NUM_FONTS> fonts{};
  VNPLATOON platoon{};
  VNPLATOON_UNIT lieutenant{};
  SGE_TASK* controller = nullptr;
  SGE_TASK* panel = nullptr;
  std::vector<QUAD> quads;

  World() {
    vnBENCH_Silence();
    dir = vnBENCH_EnterDemoTree(VN_MKCONTENT_PATH, "panels");
    if (!nd.Open("panels", true) || SGE_InitKernel() != 1 || vnLOCALE_Init() != 1) std::abort();
    SGE_ListInit(&nd.display.callbacks);
    SGE_ListInit(&nd.display.nodes);
    vnMAIN_SetDisplay(&nd.display);
    fonts[VN_TEXT_FONT] = SPW_LoadFont("Fonts/Font.b2d", "text blocks", &nd.display);
    vnMAIN_SetFonts(fonts.data());
    if (GUI_RegisterTaskTypes() != 1 || vnINGAME_RegisterPanels() != 1 ||
        SGE_RegisterTaskType(VNTT_MISSCONT, Controller, SGE_TTF_ZERO_DATA, 4, "") != 1)
      std::abort();
    controller = SGE_CreateTask(VNTT_MISSCONT, nullptr, nullptr, 0, 0);
    std::snprintf(lieutenant.szName, sizeof lieutenant.szName, "Lieutenant");
    lieutenant.nRank = 6;
    platoon.apUnits[VNPLATOON_FIRST_FIELDED] = &lieutenant;
    const VNMISSION_WORLD world{controller, nullptr, &platoon};
    vnMISSCONT_SetWorld(&world);
    VNMISSCONT_STATE& s = vnMISSCONT_State();
    s.nRetriesLeft = VNMISSCONT_RETRIES;
    // The mission's view stands where the game screen's buttons are placed: the whole display.
    const SPW_RECT rect{-320.0f, -240.0f, 320.0f, 240.0f};
    const SPW_POINT origin{320.0f, 240.0f};
    SPW_DISPLAYNODE* view = SPW_CreateDisplayNode(1, 1.0f, &rect, &origin, 0, nullptr, &nd.display,
                                                  nullptr, 0, nullptr);
    VNMISSION_CONTEXT& c = vnMISSION_Context();
    c.pGameScreen = vnMISSCONT_LoadGameScreen(controller, view);
    if (!c.pGameScreen || !c.pGameScreen->pFile) std::abort();
    panel = SGE_CreateTask(VNTT_MISSION_FAILED, controller, nullptr, VNMISSCONT_EXIT_LT_KILLED, 0);
    const auto* data = SGE_TaskData<VNINGAME_PANEL>(panel);
    if (!data || !data->pNode || !data->bPortrait || !data->pszTitle || !*data->szBody) std::abort();
    quads = CaptureOf(&World::PanelFrame);
    const std::vector<QUAD> plain = CaptureOf(&World::PlainFrame);
    bool same = plain.size() == quads.size();
    for (size_t i = 0; same && i < quads.size(); ++i) same = Same(quads[i], plain[i]);
    if (quads.empty() || !same) {
      std::fprintf(stderr, "the plain loop draws %zu quads, the panel %zu, not the same\n",
                   plain.size(), quads.size());
      std::abort();
    }
  }
  // The quads a frame hands the driver.
  std::vector<QUAD> CaptureOf(void (World::*frame)()) {
    std::vector<QUAD> out;
    auto* table = SPW_GetDisplayDriver(&nd.display);
    g_submit = table->SPPD_RenderFVFPolygonPhysical;
    table->SPPD_RenderFVFPolygonPhysical = Capture;
    g_capture = &out;
    (this->*frame)();
    g_capture = nullptr;
    table->SPPD_RenderFVFPolygonPhysical = g_submit;
    return out;
  }

  void EndFrame() {
    SPPD_EndScene(&nd.display);
    SPPD_BeginScene(&nd.display);
  }

  // What the program's frame does while paused: the frame timers (only the panel's run), the
  // messages, and the panel's node drawn as its display callback draws it.
  void PanelFrame() {
    SGE_UpdateFrameTimers();
    SGE_DispatchMessages();
    const auto* data = SGE_TaskData<VNINGAME_PANEL>(panel);
    vnINGAME_Draw(data, data->pNode);
    EndFrame();
  }

  void PlainFrame() {
    SPW_DISPLAYNODE* node = SGE_TaskData<VNINGAME_PANEL>(panel)->pNode;
    for (const QUAD& q : quads) SPW_DrawFrameAt(node, &q.frame, q.x, q.y, q.depth, q.w, q.h, q.colour);
    EndFrame();
  }
};

World& TheWorld() {
  static World world;
  return world;
}

template <void (World::*kFrame)()>
void BM_Frame(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) (w.*kFrame)();
}
BENCHMARK_TEMPLATE(BM_Frame, &World::PanelFrame)->Name("BM_PausedFrameUnderFailedPanel");
BENCHMARK_TEMPLATE(BM_Frame, &World::PlainFrame)->Name("BM_PlainQuads");

void Goals() {
  World& w = TheWorld();
  std::printf("the mission-failed panel's frame: %zu quads\n", w.quads.size());
  int runs = 0, plainRuns = 0;
  const double ratio = vnBENCH_Compare(
      "paused frame, mission-failed panel",
      [&, frames = vnBENCH_Doubled(kFrames)] {
        vnBENCH_AtStackShift(runs++, [&w, frames] { for (int32_t i = 0; i < frames; ++i) w.PanelFrame(); });
      },
      "the same quads, plain loop",
      [&] { vnBENCH_AtStackShift(plainRuns++, [&w] { for (int32_t i = 0; i < kFrames; ++i) w.PlainFrame(); }); },
      kReps);
  vnBENCH_GoalAtMost("failed_panel_frame_vs_plain_loop", ratio, kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, Goals); }
