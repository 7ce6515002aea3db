// The HUD of a full strike team of 21 selected soldiers, a frame at a time over the null device:
// its per-frame step (the strike team scanned, the clicked command and the picks) and its
// drawing (portraits, bars, frames, marks, the panels' buttons, the compass, the gauge, the
// message line) on the demo tree's "hud/hud.b2d". The goal: that frame against a plain loop
// drawing the very quads the HUD's drawing made, glyphs of its strings included, each through
// the engine's quad drawer; both are captured on their way to the driver and must match first.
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
#include "engine/quad/quad.h"
#include "interface/hud/hudtask.h"
#include "platform/trace.h"
#include "shell/state.h"
#include "terran/handler.h"
#include "terran/weapons.h"
#include "world/mission/misscont.h"
#include "world/platoon/platman.h"

namespace {

constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kPatches = 4;
constexpr float kCellSize = 10.0f;
constexpr int32_t kFrames = 200;  // a timed job: fewer are too short to time steadily
// Thirty runs a side read 1.34 to 1.43 from run to run: more, on stacks moved a run, meet more
// quiet moments.
constexpr int kReps = 100;
// Quiet runs read 1.31 to 1.39, loaded ones up to 1.40, and 2.69 to 2.73 with twice the frames
// (VN_BENCH_TWICE=1): the line sits at 1.3x the quiet middle, under the doubled readings.
constexpr double kTarget = 1.75;

// Soldiers' controllers as the HUD meets them: a weapon with a part-used magazine.
VNWEAPON_AMMOQUERY g_ammo{VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0, -1, 0.6f, 0.0f, -1.0f, -1.0f, -1.0f,
                          0.0f, 0.0f, 0};
SGE_RESULT Soldier(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TASK_CREATE) return 1;
  if (msg == SGM_TERUNIT_QUERY_AMMO) return SGE_PtrResult(&g_ammo);
  if (msg >= SGM_KERNEL_BAND_END) return 0;
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// One quad as the HUD handed it to the driver: upright ones as a frame and a place, turned
// ones (the compass, the gauge's needle) as their corners.
struct QUAD : VNBENCH_QUAD {
  bool turned;
  SPPD_VERTEX v[4];
};

QUAD FromCorners(const SPPD_VERTEX* v, int32_t texture) {
  QUAD q{vnBENCH_QuadFromCorners(v, texture), v[0].x != v[1].x || v[0].y != v[3].y, {}};
  std::copy(v, v + 4, q.v);
  return q;
}
bool Same(const QUAD& a, const QUAD& b) {
  if (a.turned != b.turned) return false;
  if (a.turned) return std::memcmp(a.v, b.v, sizeof a.v) == 0 && a.frame.nTextureId == b.frame.nTextureId;
  return a.frame.nTextureId == b.frame.nTextureId && a.frame.u == b.frame.u && a.frame.v == b.frame.v &&
         a.frame.du == b.frame.du && a.frame.dv == b.frame.dv && a.x == b.x && a.y == b.y && a.w == b.w &&
         a.h == b.h && a.depth == b.depth && a.colour == b.colour;
}

std::vector<QUAD>* g_capture = nullptr;
decltype(SPPD_DRIVERTABLE::SPPD_RenderFVFPolygonPhysical) g_submit = nullptr;

int32_t Capture(SPW_DISPLAY* display, const SPPD_VERTEX* v, uint32_t count, int32_t pairs,
                int32_t texture) {
  if (g_capture && count == 4) g_capture->push_back(FromCorners(v, texture));
  return g_submit(display, v, count, pairs, texture);
}

struct World {
  vnBENCH_NULLDISPLAY nd;
  vnBENCH_TEMPDIR dir;
  vnBENCH_PAGES memory;
  SPW_SCENE* scene = nullptr;
  VNPLATOON platoon{};
  std::array<VNPLATOON_UNIT, VNHUD_SLOTS> members{};
  std::array<SPW_FONT*, 11> fonts{};
  SGE_TASK* hud = nullptr;
  VNHUD_DATA* self = nullptr;
  std::vector<QUAD> quads;

  World() {
    vnBENCH_Silence();
    dir = vnBENCH_EnterDemoTree(VN_MKCONTENT_PATH, "hud");
    if (!nd.Open("hud", true) || SGE_InitKernel() != 1 || !vnUNITMAN_Register()) std::abort();
    if (SGE_RegisterTaskType(vnUNITMAN_GetTypeInfo(kSoldier)->nClassId, Soldier, SGE_TTF_ZERO_DATA,
                             4, "") != 1)
      std::abort();
    if (!(scene = vnBENCH_FlatScene(kPatches, kCellSize))) std::abort();
    SGE_MEMBLOCK* block = vnBENCH_MissionBlock(&memory, kPatches * 4 * kCellSize);
    if (!block || !vnBENCH_StartUnitManager(block, scene)) std::abort();
    MakeTeam();
    // The HUD's node hangs on the display.
    SGE_ListInit(&nd.display.callbacks);
    SGE_ListInit(&nd.display.nodes);
    vnMAIN_SetDisplay(&nd.display);
    fonts[VNHUD_COUNTER_FONT] = SPW_LoadFont("Fonts/Fonts.b2d", "SmallNumbers", &nd.display);
    fonts[VNHUD_MESSAGE_FONT] = SPW_LoadFont("Fonts/Fonts.b2d", "Font1", &nd.display);
    vnMAIN_SetFonts(fonts.data());
    if (GUI_RegisterTaskTypes() != 1 || vnHUD_Register() != 1) std::abort();
    hud = SGE_CreateTask(VNTT_HUD, nullptr, nullptr, 0, 0);
    self = SGE_TaskData<VNHUD_DATA>(hud);
    if (!self || !self->pScreen || !self->pNode) std::abort();
    SGE_Send(hud, SGM_VN_HUD_SELECT_ALL, 0, 0);
    CaptureQuads();
  }
  void MakeTeam() {
    for (int32_t slot = 0; slot < VNHUD_SLOTS; ++slot) {
      const SPW_VECTOR pos{5.0f + static_cast<float>(slot), 10.0f, 0.0f};
      VNUNIT* unit = vnBENCH_CreateUnit(kSoldier, vnUNITMAN_GetHumanPlayer()->dwId, pos);
      if (!unit) std::abort();
      VNPLATOON_UNIT& m = members[static_cast<size_t>(slot)];
      std::snprintf(m.szName, sizeof m.szName, "Trooper %d", slot);
      m.nRosterId = static_cast<int32_t>(unit->dwId);
      m.nRank = slot % 4;
      platoon.apUnits[VNPLATOON_FIRST_FIELDED + slot] = &m;
    }
    const VNMISSION_WORLD world{nullptr, scene, &platoon};
    vnMISSCONT_SetWorld(&world);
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

  // The quads of one HUD frame, and the plain loop's drawing of them: the same, in order.
  void CaptureQuads() {
    quads = CaptureOf(&World::HudFrame);
    const std::vector<QUAD> plain = CaptureOf(&World::PlainFrame);
    bool same = plain.size() == quads.size();
    for (size_t i = 0; same && i < quads.size(); ++i) same = Same(quads[i], plain[i]);
    if (quads.empty() || !same) {
      std::fprintf(stderr, "the plain loop draws %zu quads, the HUD %zu, not the same\n", plain.size(),
                   quads.size());
      std::abort();
    }
  }

  void EndFrame() {
    SPPD_EndScene(&nd.display);
    SPPD_BeginScene(&nd.display);
  }

  void HudFrame() {
    SGE_Send(hud, SGM_TASK_FRAME, 0, 0);
    vnHUD_Draw(self, self->pNode);
    EndFrame();
  }

  void PlainFrame() {
    SPW_DISPLAYNODE* node = self->pNode;
    for (const QUAD& q : quads) {
      if (q.turned) g_submit(&nd.display, q.v, 4, 1, q.frame.nTextureId);
      else SPW_DrawFrameAt(node, &q.frame, q.x, q.y, q.depth, q.w, q.h, q.colour);
    }
    EndFrame();
  }
};

World& TheWorld() {
  static World world;
  return world;
}

// A frame of the HUD or of the plain loop, over and over.
template <void (World::*kFrame)()>
void BM_Frame(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) (w.*kFrame)();
}
BENCHMARK_TEMPLATE(BM_Frame, &World::HudFrame)->Name("BM_HudStepAndDraw");
BENCHMARK_TEMPLATE(BM_Frame, &World::PlainFrame)->Name("BM_PlainQuads");

void Goals() {
  World& w = TheWorld();
  std::printf("the HUD's frame: %zu quads\n", w.quads.size());
  int runs = 0, plainRuns = 0;
  const double ratio = vnBENCH_Compare(
      "200 HUD frames, 21 soldiers",
      [&, frames = vnBENCH_Doubled(kFrames)] {
        vnBENCH_AtStackShift(runs++, [&w, frames] { for (int32_t i = 0; i < frames; ++i) w.HudFrame(); });
      },
      "the same quads, plain loop",
      [&] { vnBENCH_AtStackShift(plainRuns++, [&w] { for (int32_t i = 0; i < kFrames; ++i) w.PlainFrame(); }); },
      kReps);
  vnBENCH_GoalAtMost("hud_step_draw_vs_plain_loop", ratio, kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, Goals); }
