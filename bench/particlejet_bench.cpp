// 20 particle jets of about 100 live particles each (2,000 in all), smoke that rises, drifts
// with the wind, spins, grows and fades: the manager's frame, the sprite pass that steps the
// particles and each sprite's quad written into one array, against a plain loop over one array
// of the same particles that emits and ends them at the same rates, steps them the same way and
// writes the same quads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/goal.h"
#include "bench/unitworld.h"
#include "effects/services/particlejet.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecops.h"
#include "engine/sprite/sprite.h"
#include "missions/control/services/services.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "shell/options.h"
#include "world/mission/misscont.h"

namespace {

// A run of ten frames took half a millisecond, short enough for a busy machine to decide it.
constexpr int32_t kJets = 20, kFrames = 50, kWarmFrames = 200, kReps = 15;
constexpr float kRate = 40.0f, kLife = 2.5f;  // 100 live a jet
constexpr uint32_t kFrameMs = 20;
constexpr uint32_t kFlags = VNJET_F_LIFE | VNJET_F_WIND | VNJET_F_SPIN | VNJET_F_GROWTH | VNJET_F_FADE;
constexpr float kSpin = 4.0f, kGrowth = 0.8f, kWindDrag = 1.0f, kSpeed = 10.0f, kSize = 0.7f;
// Quiet runs read 1.27 to 1.28, and 2.53 to 2.54 with twice the frames (VN_BENCH_TWICE=1; the
// jets stay as full, past their warm-up): the line sits between.
constexpr double kTarget = 1.75;

uint32_t g_clockMs = 0;
uint32_t FixedClock() { return g_clockMs; }

void NextFrame() {
  g_clockMs += kFrameMs;
  SGE_UpdateFrameTiming();
}

float Random() { return static_cast<float>(PLAT_Rand()) / static_cast<float>(PLAT_RAND_MAX); }

struct Corner {
  float x, y, z;
  uint32_t colour;
};

// A particle's quad, turned by its rotation in the x-z plane.
void AddQuad(std::vector<Corner>* quads, const SPW_VECTOR& at, float rotation, float halfW, float halfH,
             uint32_t colour) {
  const float c = std::cos(rotation), s = std::sin(rotation);
  constexpr float dx[4] = {-1, 1, 1, -1}, dz[4] = {1, 1, -1, -1};
  for (int k = 0; k < 4; ++k) {
    const float u = dx[k] * halfW, v = dz[k] * halfH;
    quads->push_back({at.x + c * u - s * v, at.y, at.z + s * u + c * v, colour});
  }
}

SPW_VECTOR JetAt(int32_t i) {
  return {20.0f + 8.0f * static_cast<float>(i % 5), 20.0f + 8.0f * static_cast<float>(i / 5), 0.0f};
}

struct World {
  SPW_SCENE* scene = nullptr;
  SGE_TASK* manager = nullptr;
  std::vector<Corner> quads;
  World() {
    quads.reserve(4 * 4000);
    vnBENCH_Silence();
    if (SGE_InitMemoryAndKernel(0) != 1 || SPW_CreateEngineBlocks() != 1 || vnPARTICLEJET_Register() != 1)
      std::abort();
    if (!(scene = vnBENCH_FlatScene(10, 2.5f))) std::abort();
    const VNMISSION_WORLD world{nullptr, scene, nullptr};
    vnMISSCONT_SetWorld(&world);
    PLAT_SetClockOverride(FixedClock);
    SGE_ResetFrameTiming();
    for (int i = 0; i < 3; ++i) NextFrame();
    vnOPTIONS_SetDefaults(vnOPTIONS_Get());  // the full effects detail
    SPW_SPRITESET* set = SPW_CreateSpriteSet(0, 7001, nullptr, nullptr, nullptr, nullptr, 16.0f);
    if (!set || !(manager = SGE_CreateTask(VNTT_PARTICLEJET, nullptr, nullptr, 0, 0))) std::abort();
    PLAT_SRand(1234);
    for (int32_t i = 0; i < kJets; ++i) {
      VNJET_REQUEST r{};
      r.dwFlags = kFlags;
      r.vPos = JetAt(i);
      r.vDir = {0.0f, 0.0f, 1.0f};
      r.fSpread = 0.1f;
      r.fSpeed = kSpeed;
      r.fSpeedVar = 0.4f;
      r.fSize = kSize;
      r.fSizeVar = 0.3f;
      r.pSet = set;
      r.nFrames = 16;
      r.fRate = kRate;
      r.fLife = kLife;
      r.fWindDrag = kWindDrag;
      r.fSpinMin = -kSpin;
      r.fSpinMax = kSpin;
      r.fGrowth = kGrowth;
      if (!SGE_Ask<VNJET>(manager, SGM_EFFECT_ADD, SGE_PtrParam(&r), 0)) std::abort();
    }
    Frames(kWarmFrames);
  }
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      NextFrame();
      SGE_Send(manager, SGM_TASK_FRAME, 0, 0);
      SPW_SpritePass();
      quads.clear();
      for (const SPW_SPRITE* sp : SGE_ListRecords<SPW_SPRITE>(&scene->sprites)) {
        const SPW_VECTOR at{sp->place.x, sp->place.y, sp->place.z};
        AddQuad(&quads, at, sp->place.fRotation, sp->fHalfWidth, sp->fHalfHeight, sp->adwColour[0]);
      }
      benchmark::DoNotOptimize(quads.data());
    }
  }
  int32_t Live() const { return SGE_ListCount(&scene->sprites); }
};

// The same particles in one array: each frame every jet emits at its rate, each particle ages,
// ends past its life, fades, drifts towards the wind, moves, spins and grows, and its four
// corners go into one array of quads.
struct Plain {
  struct Particle {
    SPW_VECTOR pos, vel;
    float age, spin, rotation, halfW, halfH;
    uint32_t colour;
  };
  std::vector<Particle> particles;
  std::vector<Corner> quads;
  float accumulator[kJets] = {};

  void Emit(int32_t jet) {
    const float a = (2.0f * Random() - 1.0f) * 0.1f * SPW_PI, b = (2.0f * Random() - 1.0f) * 0.1f * SPW_PI;
    const SPW_VECTOR d{std::sin(b) * std::cos(a), -std::sin(a), std::cos(a) * std::cos(b)};
    const float speed = kSpeed + (2.0f * Random() - 1.0f) * 0.4f;
    const float half = 0.5f * (kSize + (2.0f * Random() - 1.0f) * 0.3f);
    particles.push_back({JetAt(jet), SPW_VScale(d, speed), 0.0f, -kSpin + Random() * 2.0f * kSpin, 0.0f,
                         half, half, 0xFFFFFFFFu});
  }
  void Frame() {
    NextFrame();
    const float dt = SGE_GetFrameTime();
    for (int32_t j = 0; j < kJets; ++j) {
      accumulator[j] += dt;
      for (const float period = 1.0f / kRate; accumulator[j] >= period; accumulator[j] -= period) Emit(j);
    }
    SPW_VECTOR windDir{};
    float windSpeed = 0.0f;
    vnMISSCONT_GetWind(&windDir, &windSpeed);
    const SPW_VECTOR wind = SPW_VScale(windDir, windSpeed);
    const float grow = 1.0f - (1.0f - kGrowth) * dt;
    quads.clear();
    for (size_t i = 0; i < particles.size();) {
      Particle& p = particles[i];
      p.age += dt;
      if (p.age > kLife) {
        p = particles.back();
        particles.pop_back();
        continue;
      }
      const auto level = static_cast<uint32_t>(std::clamp(255.0f - 255.0f / kLife * p.age, 0.0f, 255.0f));
      p.colour = level * 0x01010101u;
      p.vel = SPW_VAdd(p.vel, SPW_VScale(SPW_VSub(wind, p.vel), kWindDrag * dt));
      p.pos = SPW_VAdd(p.pos, SPW_VScale(p.vel, dt));
      p.rotation += p.spin * dt;
      p.halfW *= grow;
      p.halfH *= grow;
      AddQuad(&quads, p.pos, p.rotation, p.halfW, p.halfH, p.colour);
      ++i;
    }
    benchmark::DoNotOptimize(quads.data());
  }
};

World& Jets() {
  static World* world = new World();
  return *world;
}

Plain& PlainJets() {
  static Plain* plain = [] {
    auto* p = new Plain();
    p->quads.reserve(4 * 4000);
    for (int32_t i = 0; i < kWarmFrames; ++i) p->Frame();
    return p;
  }();
  return *plain;
}

// Argument 0: a frame of the jets; 1: the same frame plainly.
void BM_ParticleJetFrame(benchmark::State& state) {
  World& w = Jets();
  Plain& plain = PlainJets();
  const bool jets = state.range(0) == 0;
  for (auto _ : state) {
    if (jets)
      w.Frames(1);
    else
      plain.Frame();
  }
  state.SetItemsProcessed(state.iterations() * (jets ? w.Live() : static_cast<int64_t>(plain.particles.size())));
}
BENCHMARK(BM_ParticleJetFrame)->Arg(0)->Arg(1);

void PrintGoals() {
  World& w = Jets();
  Plain& plain = PlainJets();
  // The same emission and lives: as many particles live on both sides, give or take one a jet
  // whose next one is due on the frame's edge.
  const auto plainLive = static_cast<int32_t>(plain.particles.size());
  std::printf("live particles: jets %d, plain %d\n", w.Live(), plainLive);
  if (w.Live() < kJets || std::abs(w.Live() - plainLive) > kJets) {
    std::fprintf(stderr, "the plain particles differ from the jets': %d live against %d\n", plainLive, w.Live());
    std::abort();
  }
  const double ratio = vnBENCH_Compare(
      "50 frames of 20 jets, 2,000 particles", [&w] { w.Frames(vnBENCH_Doubled(kFrames)); },
      "the same steps into quads, plain loop", [&plain] { for (int32_t i = 0; i < kFrames; ++i) plain.Frame(); },
      kReps);
  vnBENCH_GoalAtMost("particlejet_frame_vs_plain_loop", ratio, kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
