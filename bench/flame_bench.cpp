// Four flame streams of 30 particles burning among 1,000 units on a 400 m square map: the
// stream's damage through the unit manager's spatial grid against testing every unit against
// every segment of the chain (the same per-unit test), and the four streams' particle steps with
// their wall rays (an emission traced against the scene each frame, every particle moved, the
// spent ones freed and some leaving fire spots) against the same steps and rays in a plain loop
// over arrays.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench/goal.h"
#include "bench/unitworld.h"
#include "effects/weapons/firespot.h"
#include "effects/weapons/flamestream.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "tools/writers/bstar_writer.h"
#include "world/bstar/bstar.h"
#include "world/combat/combat.h"
#include "world/unittype/unittype.h"

namespace {

constexpr int32_t kUnits = 1000, kStreams = 4, kWarmFrames = 30, kStepFrames = 100, kReps = 15;
constexpr int32_t kBurnsPerRun = 10;
// 40 x 40 patches of 4 cells of 2.5 m: a 400 m square.
constexpr int32_t kPatches = 40;
constexpr float kCellSize = 2.5f, kMapSide = kPatches * 4 * kCellSize;
constexpr int32_t kBug = VN_UNIT_TYPE_BUG_WARRIOR, kFlame = VN_UNIT_TYPE_WEAPON_TANKERFLAME;
constexpr int32_t kSpotManager = VN_UNIT_TYPE_PROJECTILE_FLAME_MANAGER;
constexpr float kRange = 20.0f, kSpeed = 12.0f;  // 0.6 m a frame of 50 ms
constexpr uint32_t kFrameMs = 50;
// No unit burns out in the run; a float keeps a burn of 1 at this size.
constexpr float kFullHealth = 1e6f;
// Units standing in each stream, 2 m apart, the rest strewn at random.
constexpr int32_t kInStream = 5;
// The streams slope down from 1 m up: their rays meet the ground 12.5 m out, short of the range.
constexpr float kHeight = 1.0f, kSlope = -0.08f;
constexpr uint32_t kTraceOptions = VNCOMBAT_TRACE_NETWORK | VNCOMBAT_TRACE_IGNORE;

uint32_t g_clockMs = 0;
uint32_t FixedClock() { return g_clockMs; }

float RandomCoord() { return static_cast<float>(PLAT_Rand()) * kMapSide / PLAT_RAND_MAX; }

// The shot traces run over the path network's scene.
BSTAR_Network* MakeNetwork(SPW_SCENE* scene, std::vector<uint8_t>* memory) {
  memory->assign(BSTAR_CONSTRUCT_SIZE + vnBENCH_MISSION_SLACK, 0);
  SGE_MEMBLOCK* block = SGE_FormatMemBlock(memory->data(), static_cast<uint32_t>(memory->size()), "FlameBench");
  if (!block || !vnWRITE_BstarNetwork(".", "bench", vnWRITE_BstarGrid(4, 4, kMapSide / 4.0f, 0.0f)))
    return nullptr;
  return BSTAR_NetworkConstruct(block, BSTAR_CONSTRUCT_SIZE, scene, "bench");
}

VNWRITE_UNITATTR Row(int32_t type, uint32_t flags, float radius, float range, float speed, float health) {
  VNWRITE_UNITATTR r;
  r.type = type;
  r.flags = flags;
  r.floats[VN_ATTR_RADIUS - 11] = radius;
  r.floats[VN_ATTR_RANGE - 11] = range;
  r.floats[VN_ATTR_SPEED - 11] = speed;
  r.floats[VN_ATTR_HEALTH - 11] = health;
  return r;
}

struct World {
  vnBENCH_PAGES missionMemory;
  std::vector<uint8_t> networkMemory;
  SPW_SCENE* scene = nullptr;
  SGE_TASK* manager = nullptr;
  std::vector<VNUNIT*> units;
  VNUNIT* weapons[kStreams] = {};
  VNFLAME streams[kStreams] = {};
  SPW_VECTOR from[kStreams] = {}, along[kStreams] = {};
  int32_t emitted = 0;

  World() {
    vnBENCH_Silence();
    if (SGE_InitMemoryAndKernel(0) != 1 || SPW_CreateEngineBlocks() != 1 || !vnUNITMAN_Register())
      std::abort();
    const std::filesystem::path home = std::filesystem::current_path();
    const vnBENCH_TEMPDIR dir("flame");
    if (dir.Path().empty()) std::abort();
    std::filesystem::current_path(dir.Path());
    if (!vnWRITE_UnitAttrs(dir.Path(),
                           {Row(kBug, VNUNIT_F_OBSERVABLE, 0.5f, 0.0f, 0.0f, kFullHealth),
                            Row(kFlame, VNUNIT_F_WEAPON | VNUNIT_F_NODAMAGE_STAMP, 0.1f, kRange, kSpeed, -1.0f),
                            Row(kSpotManager, VNUNIT_F_PROJECTILE, 0.1f, 0.0f, 0.0f, 0.0f)}))
      std::abort();
    if (!(scene = vnBENCH_FlatScene(kPatches, kCellSize)) || !MakeNetwork(scene, &networkMemory)) std::abort();
    for (int32_t c : {VNTT_BUG_WARRIOR, VNTT_WEAPON_TANKERFLAME, VNTT_PROJECTILE_FLAME_MANAGER})
      if (!vnBENCH_RegisterWalkers(c)) std::abort();
    SGE_MEMBLOCK* block = vnBENCH_MissionBlock(&missionMemory, kMapSide);
    if (!block || !(manager = vnBENCH_StartUnitManager(block, scene))) std::abort();
    std::filesystem::current_path(home);
    PLAT_SetClockOverride(FixedClock);
    SGE_ResetFrameTiming();
    for (int i = 0; i < 4; ++i) {
      g_clockMs += kFrameMs;
      SGE_UpdateFrameTiming();
    }
    PLAT_SRand(4321);
    for (int32_t s = 0; s < kStreams; ++s) MakeStream(s);
    for (int32_t i = 0; i < kUnits; ++i) {
      const int32_t s = i / kInStream;
      const SPW_VECTOR in = SPW_VAdd(from[s % kStreams], SPW_VScale(along[s % kStreams], 2.0f * static_cast<float>(i % kInStream + 1)));
      const SPW_VECTOR at = s < kStreams ? SPW_VECTOR{in.x, in.y, 0.0f} : SPW_VECTOR{RandomCoord(), RandomCoord(), 0.0f};
      VNUNIT* u = vnBENCH_CreateUnit(kBug, 1, at);
      if (!u) std::abort();
      vnUNITMAN_SetUnitPosition(manager, u, &at);
      units.push_back(u);
    }
    // The chains: a node every third particle, as the damage timer asks at 6 a second.
    for (int32_t f = 0; f < kWarmFrames; ++f) StepStreams();
  }

  void MakeStream(int32_t s) {
    const float a = 1.7f * static_cast<float>(s);
    from[s] = {100.0f + 60.0f * static_cast<float>(s), 100.0f + 50.0f * static_cast<float>(s), kHeight};
    along[s] = {std::cos(a), std::sin(a), kSlope};
    SPW_VecNormalise(&along[s]);
    if (!(weapons[s] = vnBENCH_CreateUnit(kFlame, 2, from[s]))) std::abort();
    VNFLAME& f = streams[s];
    vnFLAME_Setup(&f, weapons[s], {.nStartSound = -1, .nLoopSound = -1, .nEndSound = -1, .fScale = 1.0f,
                                   .nNodesPerSecond = 6, .fStreamRadius = 3.0f, .fBaseSize = 0.7f,
                                   .fGrowth = 2.0f, .nParticleClass = 15});
    // Drawn, without sprites; firing, as the weapon's own task makes a stream that its
    // walker controller here does not (it leaves the burst messages unanswered).
    f.dwState = VNFLAME_S_DRAWN | VNFLAME_S_FIRING;
    vnFLAME_HandleMessage(&f, weapons[s]->pController, nullptr, SGM_TASK_CREATE, 0, 0);
  }

  // A frame of the four streams: one particle each, every third asking for a node; all move.
  void StepStreams() {
    const bool node = emitted++ % 3 == 0;
    for (int32_t s = 0; s < kStreams; ++s) {
      if (node) streams[s].dwState |= VNFLAME_S_NODE_DUE;
      vnFLAME_Emit(&streams[s], &from[s], &along[s], nullptr);
      vnFLAME_MoveParticles(&streams[s]);
    }
  }

  void BurnByGrid() {
    for (VNFLAME& f : streams) vnFLAME_Burn(&f);
  }
  // Every unit against every segment of every chain, by the same per-unit test.
  void BurnAllPairs() {
    for (VNFLAME& f : streams)
      for (VNUNIT* u : units) vnFLAME_BurnUnit(&f, u);
  }
  double TotalHealth() const {
    double sum = 0;
    for (const VNUNIT* u : units) sum += vnUNIT_AttrFloat(u, VN_ATTR_HEALTH);
    return sum;
  }
};

World& TheWorld() {
  static World w;
  return w;
}

// The four streams' particles as plain arrays, stepped the same way: a traced emission each
// frame, every particle moved, the spent ones dropped, one in five of those that met something
// sending its spot to the same flame manager.
struct Plain {
  struct Particle {
    SPW_VECTOR start, dir, pos;
    float range, travelled;
    bool hit;
  };
  std::vector<Particle> particles[kStreams];
  SGE_TASK* spotManager = nullptr;

  explicit Plain(World& w) {
    VNUNIT* manager = vnUNITMAN_GetUnit(w.streams[0].dwSpotUnitId);
    spotManager = manager ? manager->pController : nullptr;
    for (auto& list : particles) list.reserve(64);
  }
  void Step(World& w) {
    const float step = SGE_GetFrameTime() * kSpeed;
    for (int32_t s = 0; s < kStreams; ++s) {
      Particle p{w.from[s], w.along[s], w.from[s], kRange, 0.0f, false};
      const VNCOMBAT_SHOT shot{p.start, p.dir, p.range};
      SPW_VECTOR hit{};
      float distance = 0.0f;
      if (vnCOMBAT_TraceShotEx(&shot, &hit, nullptr, nullptr, kTraceOptions, nullptr, &distance)) {
        p.hit = true;
        p.range = distance;
      }
      std::vector<Particle>& list = particles[s];
      list.push_back(p);
      for (size_t i = 0; i < list.size();) {
        Particle& q = list[i];
        q.travelled += step;
        if (q.travelled >= q.range) {
          if (q.hit && PLAT_Rand() % 5 == 0) Spot(q);
          q = list.back();
          list.pop_back();
          continue;
        }
        q.pos = SPW_VAdd(q.start, SPW_VScale(q.dir, q.travelled));
        ++i;
      }
    }
  }
  void Spot(const Particle& q) {
    const SPW_VECTOR end = SPW_VAdd(q.start, SPW_VScale(q.dir, q.range));
    VNFIRESPOT_RECORD spot{};
    spot.vPos[0] = end.x;
    spot.vPos[1] = end.y;
    spot.vPos[2] = end.z + 2.0f;
    spot.fSize = 2.0f;
    spot.fLife = 10.0f;
    if (spotManager) SGE_Send(spotManager, SGM_FLAME_ADDSPOT, SGE_PtrParam(&spot), 0);
  }
};

void BM_FlameBurnGrid(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) w.BurnByGrid();
}
BENCHMARK(BM_FlameBurnGrid);

void BM_FlameBurnAllPairs(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) w.BurnAllPairs();
}
BENCHMARK(BM_FlameBurnAllPairs);

void PrintGoals() {
  World& w = TheWorld();
  // Both ways burn the same units alike.
  double before = w.TotalHealth();
  w.BurnByGrid();
  const double byGrid = before - w.TotalHealth();
  before = w.TotalHealth();
  w.BurnAllPairs();
  const double byPairs = before - w.TotalHealth();
  std::printf("health burnt in one frame: grid %.1f, all pairs %.1f\n", byGrid, byPairs);
  if (byGrid <= 0.0 || std::fabs(byGrid - byPairs) > 1e-6 * byPairs) {
    std::fprintf(stderr, "flame_bench: the grid and all pairs burn different health\n");
    std::abort();
  }
  // Ten burns a run: one burn through the grid is a few microseconds, and a cache miss more or
  // less decided the ratio. The grid's share is about that of the units near the streams, 0.014
  // to 0.02 from run to run (ten burns are still only tens of microseconds), 0.028 to 0.032 with
  // twice the burns (VN_BENCH_TWICE=1), which a line of 0.03 let pass: the line sits 1.2 times
  // over the slowest quiet reading, under the doubled ones and far below the 1.0 of a grid that
  // culls nothing.
  const double damage = vnBENCH_Compare(
      "10 burns of 4 streams through the grid",
      [&, burns = vnBENCH_Doubled(kBurnsPerRun)] {
        for (int32_t r = 0; r < burns; ++r) w.BurnByGrid();
      },
      "10 burns of 4 streams against all 1,000 units",
      [&] { for (int32_t r = 0; r < kBurnsPerRun; ++r) w.BurnAllPairs(); }, kReps);
  vnBENCH_GoalAtMost("flame_damage_grid_vs_all_pairs", damage, 0.024);
  Plain plain(w);
  for (int32_t f = 0; f < kWarmFrames; ++f) plain.Step(w);
  // Both warmed alike: every stream holds as many live particles in the plain arrays as in its
  // own list.
  for (int32_t s = 0; s < kStreams; ++s) {
    const size_t live = static_cast<size_t>(SGE_ListCount(&w.streams[s].particles));
    if (live == 0 || live != plain.particles[s].size()) {
      std::fprintf(stderr, "flame_bench: stream %d holds %zu particles, the plain arrays %zu\n", s, live,
                   plain.particles[s].size());
      std::abort();
    }
  }
  // Quiet runs read 1.04 to 1.12, and 2.14 to 2.21 with twice the frames (VN_BENCH_TWICE=1).
  const double steps = vnBENCH_Compare(
      "100 frames of 4 streams' particles",
      [&, frames = vnBENCH_Doubled(kStepFrames)] {
        for (int32_t f = 0; f < frames; ++f) w.StepStreams();
      },
      "the same steps and rays over arrays", [&] { for (int32_t f = 0; f < kStepFrames; ++f) plain.Step(w); },
      kReps);
  vnBENCH_GoalAtMost("flame_particle_steps_vs_plain", steps, 1.6);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
