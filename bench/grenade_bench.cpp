// 1,000 grenades in flight over a flat 1,000 m map, stepped by the unit manager's frame walk:
// each gets its update (the burst test with its terrain and scene rays), its move along its arc
// (re-filed in the spatial grid) and its after-move. The goal: the walk against a plain loop
// doing the same steps and casting the same rays over an array of the same grenades. Before
// anything is timed the plain loop takes the grenades as they fly, both step a frame, and every
// grenade must stand where the plain loop put it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/goal.h"
#include "bench/unitworld.h"
#include "effects/weapons/grenade.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/kernel.h"
#include "engine/math/vecops.h"
#include "platform/random.h"
#include "world/unitman/unitman.h"
#include "world/weapon/weapon.h"

namespace {

constexpr int32_t kGrenades = 1000, kFrames = 50;
// 25 x 25 patches of 4 cells of 10 m: a 1,000 m square.
constexpr int32_t kPatches = 25;
constexpr float kCellSize = 10.0f, kMapSide = kPatches * 4 * kCellSize;
// Launched from 2 m up toward points 100 m away at 10 a second, in frames of 2 ms: none bursts
// in the few thousand frames measured.
constexpr float kSpeed = 10.0f, kLaunchHeight = 2.0f;
constexpr uint32_t kFrameMs = 2;
constexpr int64_t kCaseFrames = 2000;
constexpr int32_t kType = VN_UNIT_TYPE_PROJECTILE_GRENADE_0;
constexpr uint32_t kFlags = VNUNIT_F_PROJECTILE | VNUNIT_F_UPDATE | VNUNIT_F_POSITION | VNUNIT_F_FRAME_EXTRA;
// Quiet runs read 1.61 to 2.07 and loaded ones 1.69 to 1.82, which a line of 2.4 held by only
// 1.16 times at the top, and 3.27 to 3.74 with twice the frames (VN_BENCH_TWICE=1, still none
// burst): the line sits between.
constexpr double kTarget = 2.6;

float RandomCoord() { return static_cast<float>(PLAT_Rand()) * (kMapSide - 200.0f) / PLAT_RAND_MAX + 100.0f; }

struct Launch {
  SPW_VECTOR start;
  SPW_VECTOR aim;
};

struct World {
  vnBENCH_PAGES memory;
  SPW_SCENE* scene = nullptr;
  std::vector<Launch> launches;
  std::vector<VNUNIT*> flying;

  World() {
    vnBENCH_Silence();
    PLAT_SetClockOverride(vnBENCH_FixedClock);
    SGE_InitFrameTiming();
    const vnBENCH_ATTRFOLDER units("grenade", kType, kFlags, 0.4f, 6.0f, kSpeed);
    if (SGE_InitMemoryAndKernel(0) != 1 || SPW_CreateEngineBlocks() != 1 || !vnUNITMAN_Register() ||
        !vnUNITMAN_RegisterClass(VNGRENADE_CLASSROW))
      std::abort();
    if (!(scene = vnBENCH_FlatScene(kPatches, kCellSize))) std::abort();
    SGE_MEMBLOCK* block = vnBENCH_MissionBlock(&memory, kMapSide);
    SGE_TASK* manager = block ? vnBENCH_StartUnitManager(block, scene) : nullptr;
    if (!manager) std::abort();
    const uint32_t player = vnUNITMAN_GetHumanPlayer()->dwId;
    for (int32_t i = 0; i < kGrenades; ++i) {
      const SPW_VECTOR start{RandomCoord(), RandomCoord(), kLaunchHeight};
      const float angle = static_cast<float>(i) * 0.618034f * 6.2831855f;
      const SPW_VECTOR aim{start.x + 100.0f * std::cos(angle), start.y + 100.0f * std::sin(angle), 0.0f};
      VNUNIT* u = vnBENCH_CreateUnit(kType, player, start);
      if (!u || !u->pController) std::abort();
      vnUNITMAN_SetUnitPosition(manager, u, &start);
      SGE_Send(u->pController, SGM_WEAPON_FIRE_AT_POINT, SGE_PtrParam(&aim), 0);
      launches.push_back({start, aim});
      flying.push_back(u);
    }
  }

  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) vnBENCH_ClockFrame(kFrameMs);
  }
};

// The same flights written plainly: each grenade's arc worked out as at launch, stepped and
// tested with the same rays each frame, its position written back, and its square of cells
// worked out and compared with the one it is filed under, as the walk's move does (re-filed into
// plain per-cell lists when it changed). No model loads here, so neither side turns one.
struct Plain {
  struct Cells {
    int32_t col, row, cols, rows;
    bool operator==(const Cells&) const = default;
  };
  struct Grenade {
    SPW_VECTOR start, pos, vel, dir, aim;
    float flight, planned, spin;
    bool burst;
    Cells cells;
  };
  static constexpr int32_t kSide = static_cast<int32_t>(kMapSide / VNUNITMAN_GRID_CELL);
  std::vector<Grenade> grenades;
  std::vector<SPW_VECTOR> positions;
  std::vector<std::vector<int32_t>> filed = std::vector<std::vector<int32_t>>(kSide * kSide);

  static Cells CellsAt(const SPW_VECTOR& p) {
    constexpr float r = 0.4f, inv = 1.0f / VNUNITMAN_GRID_CELL;
    const Cells c{static_cast<int32_t>((p.x - r) * inv), static_cast<int32_t>((p.y - r) * inv), 0, 0};
    return {c.col, c.row, static_cast<int32_t>(std::ceil((p.x + r) * inv)) - c.col,
            static_cast<int32_t>(std::ceil((p.y + r) * inv)) - c.row};
  }
  void File(int32_t i, const Cells& c, bool in) {
    for (int32_t row = c.row; row < c.row + c.rows; ++row)
      for (int32_t col = c.col; col < c.col + c.cols; ++col) {
        std::vector<int32_t>& cell = filed[col + row * kSide];
        if (in)
          cell.push_back(i);
        else
          std::erase(cell, i);
      }
  }
  void Refile(int32_t i, Grenade& g) {
    const Cells c = CellsAt(g.pos);
    if (c == g.cells) return;
    File(i, g.cells, false);
    File(i, c, true);
    g.cells = c;
  }

  explicit Plain(const std::vector<Launch>& launches) {
    for (const Launch& l : launches) {
      const SPW_VECTOR d = SPW_VSub(l.aim, l.start);
      const float t = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) / kSpeed;
      Grenade g{l.start, l.start, SPW_VScale(d, 1.0f / t), {}, l.aim, 0.0f, t, 0.0f, false, {}};
      g.vel.z += 4.9f * t;
      g.dir = g.vel;
      SPW_VecNormalise(&g.dir);
      grenades.push_back(g);
      Refile(static_cast<int32_t>(grenades.size()) - 1, grenades.back());
    }
    positions.resize(grenades.size());
  }
  // The grenades as they fly now, from their controllers.
  explicit Plain(const std::vector<VNUNIT*>& units) {
    for (const VNUNIT* u : units) {
      const VNGRENADE* n = SGE_TaskData<VNGRENADE>(u->pController);
      grenades.push_back({n->vStart, n->vPos, n->vVel, n->vDir, n->vAim, n->fFlight, n->fPlanned,
                          n->fSpin, n->bBurst != 0, {}});
      Refile(static_cast<int32_t>(grenades.size()) - 1, grenades.back());
    }
    positions.resize(grenades.size());
  }
  void Frame() {
    // The walk's frames have moved the clock; the plain loop steps as far.
    const float delta = static_cast<float>(kFrameMs) / 1000.0f;
    for (size_t i = 0; i < grenades.size(); ++i) {
      Grenade& g = grenades[i];
      if (!g.burst) {
        const SPW_VECTOR d = SPW_VSub(g.pos, g.aim);
        const bool near = d.x * d.x + d.y * d.y + d.z * d.z <= 4.0f;
        if (near || g.flight > g.planned || vnUNIT_IsSegmentBlocked(&g.pos, &g.dir, 1.0f)) g.burst = true;
      }
      g.flight += delta;
      const float f = g.flight;
      g.pos = {g.start.x + f * g.vel.x, g.start.y + f * g.vel.y, g.start.z + f * (g.vel.z - 4.9f * f)};
      g.spin += 0.0720375f;
      positions[i] = g.pos;
      Refile(static_cast<int32_t>(i), g);
    }
    benchmark::DoNotOptimize(positions.data());
  }
};

// One world for every case and the goal: making 1,000 grenades costs more than flying them.
World& Grenades() {
  static World* world = new World();
  return *world;
}

// Argument 0: a frame of the walk; 1: the same frame plainly.
void BM_GrenadeFrame(benchmark::State& state) {
  World& w = Grenades();
  Plain plain(w.launches);
  const bool walk = state.range(0) == 0;
  for (auto _ : state) {
    if (walk)
      w.Frames(1);
    else
      plain.Frame();
  }
  state.SetItemsProcessed(state.iterations() * kGrenades);
}
BENCHMARK(BM_GrenadeFrame)->Arg(0)->Arg(1)->Iterations(kCaseFrames);

// A frame of both from the grenades as they fly: every one must stand where the plain loop put it
// and none may have burst.
void CheckSameFlights(World& w) {
  Plain plain(w.flying);
  w.Frames(1);
  plain.Frame();
  int32_t differ = 0, burst = 0;
  for (size_t i = 0; i < w.flying.size(); ++i) {
    const SPW_VECTOR d = SPW_VSub(w.flying[i]->vPos, plain.positions[i]);
    differ += d.x * d.x + d.y * d.y + d.z * d.z > 1e-6f;
    burst += SGE_TaskData<VNGRENADE>(w.flying[i]->pController)->bBurst != 0 || plain.grenades[i].burst;
  }
  if (differ || burst) {
    std::fprintf(stderr, "the plain flights differ from the walk's: %d of %zu grenades elsewhere, %d burst\n",
                 differ, w.flying.size(), burst);
    std::abort();
  }
}

void PrintGoals() {
  World& w = Grenades();
  CheckSameFlights(w);
  Plain plain(w.launches);
  auto walkFrames = [&w] { w.Frames(vnBENCH_Doubled(kFrames)); };
  auto plainFrames = [&plain] {
    for (int32_t i = 0; i < kFrames; ++i) plain.Frame();
  };
  const double ratio = vnBENCH_Compare("50 frames of 1,000 grenades", walkFrames,
                                       "the same flights, plain loop", plainFrames, 15);
  vnBENCH_GoalAtMost("grenades_walk_vs_plain_loop", ratio, kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
