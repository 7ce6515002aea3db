// Box selection among 1,000 soldiers of the player on a 1,000 m square map: two boxes in turn,
// each holding a few dozen, so that each selection replaces the last. The goal: the input task's
// box selection (acknowledgements, selection changes and the rank reset included) against a plain
// loop doing the same four plane tests over the same units and keeping a selected bit for each.
// Before anything is timed both sides select each box and the selections must be the same units.
// A timed job is 200 selections: fewer are too short to time steadily.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/goal.h"
#include "bench/unitworld.h"
#include "interface/input/userinput.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "tools/writers/unitattr_writer.h"
#include "world/unitman/unitman.h"

namespace {

constexpr int32_t kUnits = 1000;
constexpr int32_t kPatches = 25;  // of 4 cells of 10 m: a 1,000 m square
constexpr float kCellSize = 10.0f;
constexpr float kMapSide = kPatches * 4 * kCellSize;
constexpr int32_t kType = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kClass = VNTT_TERRAN_INFANTRY;
constexpr uint32_t kFlags = VNUNIT_F_OBSERVABLE | VNUNIT_F_SELECTABLE;
constexpr int32_t kSelections = 200;  // a timed job
// A job takes under a millisecond: fifteen of each side fit in one slice of a busy neighbour's
// time, and both minima came from whatever that slice left. Runs spread over a quarter second
// give each side quiet moments to show.
constexpr int kReps = 150;
// Quiet runs read 1.23 to 1.36, loaded ones up to 1.48: the line sits at 1.3x the quiet middle
// and over the busy spread, and under the 2.41 to 2.53 of twice the selections (VN_BENCH_TWICE=1).
constexpr double kTarget = 1.8;

float RandomCoord() { return static_cast<float>(PLAT_Rand()) * kMapSide / PLAT_RAND_MAX; }

// Soldiers that answer the pick-kind query as selectable units and are alive.
SGE_RESULT Soldier(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TASK_CREATE) return 1;
  if (msg == SGM_UNIT_GET_CLASS) return VNUI_KIND_SELECTABLE;
  if (msg >= SGM_KERNEL_BAND_END) return 0;
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// The planes of a ground box seen from straight above: x0 <= x <= x1, y0 <= y <= y1.
VNUI_BOXPLANES Box(float x0, float y0, float x1, float y1) {
  VNUI_BOXPLANES p{};
  p.n[0] = {1, 0, 0}, p.d[0] = -x0;
  p.n[1] = {-1, 0, 0}, p.d[1] = x1;
  p.n[2] = {0, 1, 0}, p.d[2] = -y0;
  p.n[3] = {0, -1, 0}, p.d[3] = y1;
  return p;
}
const VNUI_BOXPLANES kBoxes[2] = {Box(100, 100, 300, 300), Box(600, 500, 800, 700)};

struct World {
  vnBENCH_PAGES memory;
  SPW_SCENE* scene = nullptr;
  SGE_TASK* manager = nullptr;
  VNUI_DATA ui{};
  World() {
    vnBENCH_Silence();
    const vnBENCH_ATTRFOLDER units("input", kType, kFlags, 0.5f, 0.0f);
    if (SGE_InitMemoryAndKernel(0) != 1 || SPW_CreateEngineBlocks() != 1 || !vnUNITMAN_Register() ||
        SGE_RegisterTaskType(kClass, Soldier, SGE_TTF_ZERO_DATA, 4, "") != 1)
      std::abort();
    if (!(scene = vnBENCH_FlatScene(kPatches, kCellSize))) std::abort();
    SGE_MEMBLOCK* block = vnBENCH_MissionBlock(&memory, kMapSide);
    if (!block || !(manager = vnBENCH_StartUnitManager(block, scene))) std::abort();
    for (int32_t i = 0; i < kUnits; ++i) {
      const SPW_VECTOR pos{RandomCoord(), RandomCoord(), 0.0f};
      if (!vnBENCH_CreateUnit(kType, vnUNITMAN_GetHumanPlayer()->dwId, pos)) std::abort();
    }
  }
  void Select(int32_t box) { vnUI_BoxSelect(&ui, kBoxes[box], 0); }
};

World& TheWorld() {
  static World world;
  return world;
}

// The plain loop: the same walk over the player's units, the same four plane tests and flag
// checks, the result kept as one selected bit per unit, the first VNUI_MAX_BOX_UNITS of the box
// as the input task takes them.
struct Plain {
  VNPLAYER* human;
  std::vector<uint8_t> selected;
  explicit Plain(VNPLAYER* player) : human(player), selected(kUnits, 0) {}
  void Select(int32_t box) {
    size_t i = 0;
    int32_t n = 0;
    for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&human->units)) {
      const bool in = n < VNUI_MAX_BOX_UNITS && (u->dwFlags & kFlags) == kFlags &&
                      vnUI_InBox(kBoxes[box], u->vPos);
      n += in;
      selected[i++] = in ? 1 : 0;
    }
    benchmark::DoNotOptimize(selected.data());
  }
};

// Each box selected by both sides: the same units must end selected, and some must.
void CheckSameSelections(World& w, Plain& plain) {
  for (int32_t box = 0; box < 2; ++box) {
    w.Select(box);
    plain.Select(box);
    size_t i = 0, differ = 0, chosen = 0;
    for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&plain.human->units)) {
      const bool on = (u->dwFlags & VNUNIT_F_SELECTED) != 0;
      chosen += on;
      differ += on != (plain.selected[i++] != 0);
    }
    if (differ || !chosen) {
      std::fprintf(stderr, "box %d: the plain selection differs from the input task's in %zu of %zu units (%zu selected)\n",
                   box, differ, i, chosen);
      std::abort();
    }
  }
}

void BM_BoxSelect(benchmark::State& state) {
  World& w = TheWorld();
  int32_t box = 0;
  for (auto _ : state) w.Select(box ^= 1);
}
BENCHMARK(BM_BoxSelect);

void BM_PlainBoxSelect(benchmark::State& state) {
  TheWorld();
  Plain plain(vnUNITMAN_GetHumanPlayer());
  int32_t box = 0;
  for (auto _ : state) plain.Select(box ^= 1);
}
BENCHMARK(BM_PlainBoxSelect);

void PrintGoals() {
  World& w = TheWorld();
  Plain plain(vnUNITMAN_GetHumanPlayer());
  CheckSameSelections(w, plain);
  const double ratio = vnBENCH_Compare(
      "200 box selections among 1,000 units",
      [&w, selections = vnBENCH_Doubled(kSelections)] {
        for (int32_t i = 0; i < selections; ++i) w.Select(i & 1);
      },
      "the same plane tests, plain loop",
      [&plain] { for (int32_t i = 0; i < kSelections; ++i) plain.Select(i & 1); }, kReps);
  vnBENCH_GoalAtMost("input_box_select_vs_plain_loop", ratio, kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
