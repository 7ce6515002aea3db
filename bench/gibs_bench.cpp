// 2,000 gib pieces and blood splats stepped by the sprite pass: 1,000 pieces falling with the
// splat bit, each tracing its step against the ground, and 1,000 splats ageing, holding their
// frame and fading on their decals. The goal: the pass against a plain loop doing the same steps
// and the same traces against the ground over arrays of the same pieces and splats. Before
// anything is timed both step the pieces and splats as they are one frame, and every piece must
// stand where the plain loop put it and every splat show its fade.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench/goal.h"
#include "bench/unitworld.h"
#include "creatures/gibs_internal.h"
#include "effects/services/effectclass.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/kernel.h"
#include "engine/math/vecops.h"
#include "engine/sprite/sprite.h"
#include "engine/tess/tess.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "tools/writers/bstar_writer.h"
#include "world/bstar/bstar.h"
#include "world/combat/combat.h"

namespace {

constexpr int32_t kPieces = 1000, kSplats = 1000, kFrames = 10, kReps = 15;
// 25 x 25 patches of 4 cells of 10 m: a 1,000 m square.
constexpr int32_t kPatches = 25;
constexpr float kCellSize = 10.0f, kMapSide = kPatches * 4 * kCellSize;
// Frames of 1 ms while measured: no piece lands and no splat ends in the run's few hundred.
constexpr uint32_t kFrameMs = 1;
constexpr uint32_t kLayingMs = 50;  // the frame that lays the splats
constexpr float kPieceHeight = 50.0f, kPieceSpeed = 3.0f;
// Quiet runs read 1.24 to 1.42, which a line of 1.6 held by only 1.13 times, and 2.55 to 2.64
// with twice the frames (VN_BENCH_TWICE=1): the line sits between.
constexpr double kTarget = 1.8;

uint32_t g_clockMs = 0;
uint32_t FixedClock() { return g_clockMs; }

// Three frames of the length: the frame time is the mean of the last three.
void SetFrameMs(uint32_t ms) {
  for (int i = 0; i < 3; ++i) {
    g_clockMs += ms;
    SGE_UpdateFrameTiming();
  }
}

float RandomCoord() { return static_cast<float>(PLAT_Rand()) * (kMapSide - 200.0f) / PLAT_RAND_MAX + 100.0f; }

struct Piece {
  SPW_VECTOR pos, vel;
  float age;
};
struct Splat {
  float age, frame, fade;
};

// The shot traces run over the path network's scene: a small network of the mission "bench",
// read from a temporary folder.
BSTAR_Network* MakeNetwork(SPW_SCENE* scene, std::vector<uint8_t>* memory) {
  const std::filesystem::path home = std::filesystem::current_path();
  const vnBENCH_TEMPDIR dir("gibs");
  if (dir.Path().empty()) return nullptr;
  std::filesystem::current_path(dir.Path());
  memory->assign(BSTAR_CONSTRUCT_SIZE + vnBENCH_MISSION_SLACK, 0);
  SGE_MEMBLOCK* block = SGE_FormatMemBlock(memory->data(), static_cast<uint32_t>(memory->size()), "GibsBench");
  BSTAR_Network* network = nullptr;
  if (block && vnWRITE_BstarNetwork(dir.Path(), "bench", vnWRITE_BstarGrid(4, 4, 10.0f, 0.0f)))
    network = BSTAR_NetworkConstruct(block, BSTAR_CONSTRUCT_SIZE, scene, "bench");
  std::filesystem::current_path(home);
  return network;
}

struct World {
  std::vector<uint8_t> networkMemory;
  SPW_SCENE* scene = nullptr;
  SGE_TASK* gibs = nullptr;
  std::vector<Piece> pieces;
  std::vector<Splat> splats;

  World() {
    vnBENCH_Silence();
    if (SGE_InitMemoryAndKernel(0) != 1 || SPW_CreateEngineBlocks() != 1 || !vnSPRITEDEFS_Register() ||
        !vnGIB_Register())
      std::abort();
    if (!(scene = vnBENCH_FlatScene(kPatches, kCellSize)) || !MakeNetwork(scene, &networkMemory)) std::abort();
    const VNMISSION_WORLD world{nullptr, scene, nullptr};
    vnMISSCONT_SetWorld(&world);
    PLAT_SetClockOverride(FixedClock);
    SGE_ResetFrameTiming();
    if (!SGE_CreateTask(VNTT_SPRITEDEFS, nullptr, nullptr, 0, 0) ||
        !(gibs = SGE_CreateTask(VNTT_BUGGIBS, nullptr, nullptr, 0, 0)))
      std::abort();
    VNGIBS* self = SGE_TaskData<VNGIBS>(gibs);
    // Pieces a hair above the ground, falling: one frame lays them as splats.
    for (int32_t i = 0; i < kSplats; ++i) {
      const VNGIB_REQUEST r{{RandomCoord(), RandomCoord(), 0.05f}, {0, 0, -1}, {0, 0, -1}, nullptr, 1.0f, 1.0f, 0.0f};
      if (!vnGIB_MakePiece(self, &r, VNGIB_BLOOD_RED, {0.0f, 0.0f, -1.0f}, true)) std::abort();
    }
    SetFrameMs(kLayingMs);
    SPW_SpritePass();
    if (SGE_ListCount(&self->splats) != kSplats) std::abort();
    for (int32_t i = 0; i < kPieces; ++i) {
      const float a = static_cast<float>(i) * 0.618034f * 6.2831855f;
      const SPW_VECTOR at{RandomCoord(), RandomCoord(), kPieceHeight};
      const SPW_VECTOR v{kPieceSpeed * std::cos(a), kPieceSpeed * std::sin(a), kPieceSpeed};
      const VNGIB_REQUEST r{at, {0, 0, 1}, {0, 0, 1}, nullptr, 1.0f, kPieceSpeed, 0.0f};
      if (!vnGIB_MakePiece(self, &r, VNGIB_BLOOD_RED, v, true)) std::abort();
      pieces.push_back({at, v, 0.0f});
    }
    splats.assign(kSplats, {0.05f, 0.0f, 0.0f});
    SetFrameMs(kFrameMs);
  }
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      g_clockMs += kFrameMs;
      SGE_UpdateFrameTiming();
      SPW_SpritePass();
    }
  }
};

// The same steps written plainly: each piece falls and traces its step with the same shot trace,
// each splat ages, holds its frame and fades.
struct Plain {
  std::vector<Piece> pieces;
  std::vector<Splat> splats;
  explicit Plain(const World& w) : pieces(w.pieces), splats(w.splats) {}
  // The pieces and splats as the sprite pass holds them now, in its list's order.
  explicit Plain(SPW_SCENE* scene) {
    for (const SPW_SPRITE* sp : SGE_ListRecords<SPW_SPRITE>(&scene->sprites)) {
      if (sp->pfnCallback == vnGIB_StepPiece) {
        const auto* piece = static_cast<const VNGIB_PIECE*>(sp->pUser);
        pieces.push_back({{sp->place.x, sp->place.y, sp->place.z}, piece->vVelocity, piece->fAge});
      } else if (sp->pfnCallback == vnGIB_StepSplat) {
        splats.push_back({static_cast<const VNGIB_SPLAT*>(sp->pUser)->fAge, sp->fFrame, 0.0f});
      }
    }
  }
  void Frame() {
    g_clockMs += kFrameMs;
    SGE_UpdateFrameTiming();
    const float dt = SGE_GetFrameTime();
    for (Piece& p : pieces) {
      p.age += dt;
      p.vel.z -= VNGIB_GRAVITY * dt;
      const SPW_VECTOR step = SPW_VScale(p.vel, dt);
      const float length = SPW_VLength(step);
      const SPW_VECTOR dir = SPW_VScale(step, 1.0f / length);
      SPW_VECTOR hit{}, normal{};
      p.pos = vnCOMBAT_TraceShot(&p.pos, &dir, length, &hit, &normal, nullptr, 0, nullptr) ? hit : SPW_VAdd(p.pos, step);
    }
    for (Splat& s : splats) {
      s.age += dt;
      s.frame = std::min(s.frame + 1.0f, VNGIB_SPLAT_HOLD_FRAME);
      s.fade = std::clamp((s.age - VNGIB_SPLAT_FADE_FROM) * 127.5f, 0.0f, 255.0f);
    }
    benchmark::DoNotOptimize(pieces.data());
    benchmark::DoNotOptimize(splats.data());
  }
};

// One world for every case and the goal: laying 2,000 sprites costs more than stepping them.
World& Gibs() {
  static World* world = new World();
  return *world;
}

// Argument 0: a frame of the sprite pass; 1: the same frame plainly.
void BM_GibsFrame(benchmark::State& state) {
  World& w = Gibs();
  Plain plain(w);
  const bool pass = state.range(0) == 0;
  for (auto _ : state) {
    if (pass)
      w.Frames(1);
    else
      plain.Frame();
  }
  state.SetItemsProcessed(state.iterations() * (kPieces + kSplats));
}
BENCHMARK(BM_GibsFrame)->Arg(0)->Arg(1)->Iterations(20);

// A frame of both from the pieces and splats as they are: every piece must stand where the plain
// loop put it and every splat show the plain loop's fade.
void CheckSameSteps(World& w) {
  Plain plain(w.scene);
  w.Frames(1);
  plain.Frame();
  size_t piece = 0, splat = 0;
  int32_t differ = 0;
  for (const SPW_SPRITE* sp : SGE_ListRecords<SPW_SPRITE>(&w.scene->sprites)) {
    if (sp->pfnCallback == vnGIB_StepPiece && piece < plain.pieces.size()) {
      const SPW_VECTOR& p = plain.pieces[piece++].pos;
      const float dx = sp->place.x - p.x, dy = sp->place.y - p.y, dz = sp->place.z - p.z;
      differ += dx * dx + dy * dy + dz * dz > 1e-6f;
    } else if (sp->pfnCallback == vnGIB_StepSplat && splat < plain.splats.size()) {
      const float fade = std::floor(plain.splats[splat++].fade) * 16777216.0f;
      differ += static_cast<const VNGIB_SPLAT*>(sp->pUser)->pDecal->fFade != fade;
    }
  }
  if (differ || piece != kPieces || splat != kSplats || plain.pieces.size() != kPieces ||
      plain.splats.size() != kSplats) {
    std::fprintf(stderr, "the plain steps differ from the sprite pass's: %d of %zu pieces and %zu splats\n",
                 differ, piece, splat);
    std::abort();
  }
}

void PrintGoals() {
  World& w = Gibs();
  CheckSameSteps(w);
  Plain plain(w);
  auto passFrames = [&w] { w.Frames(vnBENCH_Doubled(kFrames)); };
  auto plainFrames = [&plain] {
    for (int32_t i = 0; i < kFrames; ++i) plain.Frame();
  };
  const double ratio = vnBENCH_Compare("10 frames of 2,000 gib pieces and splats", passFrames,
                                       "the same steps, plain loop", plainFrames, kReps);
  vnBENCH_GoalAtMost("gibs_pass_vs_plain_loop", ratio, kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
