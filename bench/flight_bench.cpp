// 100 hoppers' flight over the demo mission's terrain (as mkcontent writes it), stepped through
// the flight model at 33 ms a frame. The goal compares it with a plain replay over the same
// fliers of the work the step cannot do without: the same terrain and scene rays it cast to look
// around, its turn of the velocity by the rates it chose, the integration of the forces it found
// and the move's trace. The replay flies the fliers to the same places, checked before timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/demotree.h"
#include "bench/goal.h"
#include "bench/unitworld.h"
#include "creatures/flight.h"
#include "engine/biff/biff.h"
#include "engine/collide/collide.h"
#include "engine/kernel/frametime.h"
#include "engine/memory/memblock.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/terrain/terrain.h"
#include "engine/math/vecmath.h"
#include "engine/math/vecops.h"
#include "world/combat/combat.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "tools/models/terrain.h"
#include "world/mission/misscont.h"

namespace {

constexpr const char* kMission = "C1M1A";
constexpr int32_t kHoppers = 100;
constexpr int32_t kFrames = 60;
constexpr int32_t kReps = 9;
constexpr uint32_t kFrameMs = 33;
// Quiet runs read 1.11 to 1.13, and 2.21 to 2.25 with each run flown twice (VN_BENCH_TWICE=1):
// the line sits between.
constexpr double kTarget = 1.6;

// What one step of one flier decided, recorded from the model for the replay: the rays it cast to
// look around (each into the terrain and the scene), its turn rates and axis, and its forces.
struct Ray {
  SPW_VECTOR from, dir;
  float length;
};
struct Decided {
  std::vector<Ray> rays;
  float pitchRate, yawRate;
  SPW_VECTOR side, accel;
};
std::vector<Decided>* g_recording = nullptr;  // the step being recorded, or none
bool g_inTrace = false;                      // the move's trace casts its own rays

uint32_t g_clockMs = 0;
uint32_t FixedClock() { return g_clockMs; }

void Frame() {
  g_clockMs += kFrameMs;
  SGE_UpdateFrameTiming();
}

struct World {
  vnBENCH_TEMPDIR dir;
  SPW_SCENE* scene = nullptr;
  std::vector<VNBUG_FLIGHT> fliers;

  World() {
    vnBENCH_Silence();
    dir = vnBENCH_EnterDemoTree(VN_MKCONTENT_PATH, "flight");
    PLAT_SetClockOverride(FixedClock);
    if (SGE_InitMemoryAndKernel(0) != 1 || SPW_CreateEngineBlocks() != 1) std::abort();
    MakeScene();
    const VNMISSION_WORLD world{nullptr, scene, nullptr};
    vnMISSCONT_SetWorld(&world);
    SGE_ResetFrameTiming();
    for (int i = 0; i < 3; ++i) Frame();
  }

  void MakeScene() { scene = vnBENCH_DemoScene(kMission); }

  // The fliers take off afresh from a ring around the landing area, each facing its own way.
  void TakeOff() {
    PLAT_SRand(11);
    fliers.assign(kHoppers, VNBUG_FLIGHT{});
    for (int32_t i = 0; i < kHoppers; ++i) {
      const float a = 6.2831855f * static_cast<float>(i) / kHoppers;
      const float x = vnMODELS_TERRAIN_PAD_X + 40.0f * std::cos(a);
      const float y = vnMODELS_TERRAIN_PAD_Y + 40.0f * std::sin(a);
      const SPW_VECTOR at{x, y, vnMODELS_TerrainHeight(x, y) + 25.0f};
      const SPW_QUAT heading{0.0f, 0.0f, std::sin(a * 0.5f), std::cos(a * 0.5f)};
      vnFlight_Start(&fliers[i], nullptr, &heading, &at);
      fliers[i].mode = i % 2 ? VNBUG_FLIGHT_GLIDE : VNBUG_FLIGHT_WANDER;
      fliers[i].flags |= VNBUG_FLIGHT_F_STEADY;
    }
  }
};

World& TheWorld() {
  static World w;
  return w;
}

}  // namespace

// The ray calls, wrapped at link time: while a step is recorded, the rays it casts itself (not
// those of the move's trace) are kept for the replay.
extern "C" {
int32_t __real__Z18SPW_CollideTerrainP9SPW_SCENEPK10SPW_VECTORS3_fPS1_Pf(SPW_SCENE*, const SPW_VECTOR*,
                                                                        const SPW_VECTOR*, float, SPW_VECTOR*,
                                                                        float*);
int32_t __wrap__Z18SPW_CollideTerrainP9SPW_SCENEPK10SPW_VECTORS3_fPS1_Pf(SPW_SCENE* scene, const SPW_VECTOR* from,
                                                                        const SPW_VECTOR* dir, float length,
                                                                        SPW_VECTOR* hit, float* best) {
  if (g_recording && !g_inTrace) g_recording->back().rays.push_back({*from, *dir, length});
  return __real__Z18SPW_CollideTerrainP9SPW_SCENEPK10SPW_VECTORS3_fPS1_Pf(scene, from, dir, length, hit, best);
}
int32_t __real__Z18vnCOMBAT_TraceShotPK10SPW_VECTORS1_fPS_S2_PP15SPW_FEATUREINSTjS4_(
    const SPW_VECTOR*, const SPW_VECTOR*, float, SPW_VECTOR*, SPW_VECTOR*, SPW_FEATUREINST**, uint32_t,
    SPW_FEATUREINST*);
int32_t __wrap__Z18vnCOMBAT_TraceShotPK10SPW_VECTORS1_fPS_S2_PP15SPW_FEATUREINSTjS4_(
    const SPW_VECTOR* from, const SPW_VECTOR* dir, float length, SPW_VECTOR* hit, SPW_VECTOR* normal,
    SPW_FEATUREINST** object, uint32_t options, SPW_FEATUREINST* owner) {
  g_inTrace = true;
  const int32_t r = __real__Z18vnCOMBAT_TraceShotPK10SPW_VECTORS1_fPS_S2_PP15SPW_FEATUREINSTjS4_(
      from, dir, length, hit, normal, object, options, owner);
  g_inTrace = false;
  return r;
}
}

namespace {

void FlightFrames(World& w) {
  w.TakeOff();
  for (int32_t f = 0; f < kFrames; ++f) {
    Frame();
    for (VNBUG_FLIGHT& flier : w.fliers) vnFlight_Step(&flier, 0.0f, 0.0f);
  }
  benchmark::DoNotOptimize(w.fliers.data());
}

// The model's steps recorded, frame by frame and flier by flier, from a fresh take-off.
std::vector<Decided> Record(World& w) {
  std::vector<Decided> steps;
  steps.reserve(static_cast<size_t>(kFrames) * kHoppers);
  w.TakeOff();
  for (int32_t f = 0; f < kFrames; ++f) {
    Frame();
    for (VNBUG_FLIGHT& flier : w.fliers) {
      steps.emplace_back();
      g_recording = &steps;
      vnFlight_Step(&flier, 0.0f, 0.0f);
      g_recording = nullptr;
      steps.back().pitchRate = flier.pitchRate;
      steps.back().yawRate = flier.yawRate;
      steps.back().side = flier.side;
      steps.back().accel = flier.accel;
    }
  }
  return steps;
}

SPW_VECTOR Turned(const SPW_VECTOR& axis, float angle, const SPW_VECTOR& v) {
  const float s = std::sin(angle * 0.5f);
  const SPW_QUAT q{axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
  SPW_VECTOR out;
  SPW_QuatRotateVector(&q, &v, &out);
  return out;
}

// The same fliers replayed: each step's rays cast into the terrain and the scene, the velocity
// turned by the step's rates, held to the top speed, the forces integrated, the move traced
// (a bounce sends the flier off the surface) and held inside the terrain's bounds.
void PlainFrames(World& w, const std::vector<Decided>& steps) {
  w.TakeOff();
  SPW_SCENE* scene = w.scene;
  const SPW_VECTOR vertical{0.0f, 0.0f, 1.0f};
  SPW_VECTOR lo, hi;
  const bool bounded = vnMISSCONT_GetTerrainBounds(&lo, &hi) != 0;
  const float margin = 15.0f;
  size_t k = 0;
  for (int32_t f = 0; f < kFrames; ++f) {
    Frame();
    const float dt = SGE_GetFrameTime();
    for (VNBUG_FLIGHT& p : w.fliers) {
      const Decided& d = steps[k++];
      for (const Ray& r : d.rays) {
        SPW_VECTOR a, b;
        float ta = r.length * r.length, tb = ta;
        SPW_CollideTerrain(scene, &r.from, &r.dir, r.length, &a, &ta);
        SPW_CollideQuery(scene, &r.from, &r.dir, r.length, &b, &tb);
        benchmark::DoNotOptimize(ta + tb);
      }
      p.velocity = Turned(d.side, -dt * d.pitchRate, p.velocity);
      p.velocity = Turned(vertical, -dt * d.yawRate, p.velocity);
      if (p.speed > VNBUG_FLIGHT_MAX_SPEED) {
        p.velocity = SPW_VScale(p.velocity, VNBUG_FLIGHT_MAX_SPEED / p.speed);
        p.speed = VNBUG_FLIGHT_MAX_SPEED;
      }
      p.velocity = SPW_VAdd(p.velocity, SPW_VScale(d.accel, dt));
      p.speed = SPW_VLength(p.velocity);
      const SPW_VECTOR move = SPW_VScale(p.velocity, dt);
      SPW_VECTOR next = SPW_VAdd(p.pos, move), dir, hit, normal{0.0f, 0.0f, 1.0f};
      const float length = SPW_VecNormaliseTo(&move, &dir);
      SPW_FEATUREINST* object = nullptr;
      if (length > 0.0f && vnCOMBAT_TraceShot(&p.prevPos, &dir, length, &hit, &normal, &object,
                                              VNCOMBAT_TRACE_NETWORK, nullptr)) {
        next = hit;
        if (vnFlight_HitLands(p.bounces, &normal, object)) {
          p.bounces = 0;
        } else {
          p.bounces++;
          p.velocity = SPW_VScale(normal, p.speed);
        }
      } else {
        p.bounces = 0;
      }
      if (bounded) {
        next.x = std::clamp(next.x, lo.x + margin, std::max(lo.x + margin, hi.x - margin));
        next.y = std::clamp(next.y, lo.y + margin, std::max(lo.y + margin, hi.y - margin));
      }
      p.prevPos = p.pos;
      p.pos = next;
    }
  }
  benchmark::DoNotOptimize(w.fliers.data());
}

const std::vector<Decided>& Steps() {
  static const std::vector<Decided> steps = Record(TheWorld());
  return steps;
}

// The replay must fly every flier to the model's place, frame by frame; checked on the last.
void CheckSamePlaces(World& w) {
  const std::vector<Decided>& steps = Steps();
  FlightFrames(w);
  const std::vector<VNBUG_FLIGHT> flown = w.fliers;
  PlainFrames(w, steps);
  size_t rays = 0;
  for (const Decided& d : steps) rays += d.rays.size();
  for (size_t i = 0; i < flown.size(); ++i) {
    const SPW_VECTOR a = flown[i].pos, b = w.fliers[i].pos;
    char why[160];
    std::snprintf(why, sizeof(why), "flier %zu flew to (%.3f, %.3f, %.3f), the replay to (%.3f, %.3f, %.3f)", i,
                  a.x, a.y, a.z, b.x, b.y, b.z);
    vnBENCH_RequireSame("flight_steps_vs_plain", SPW_VLength(SPW_VSub(a, b)) < 1e-3f, why);
  }
  std::printf("%d hoppers flew to the same places both ways; %.1f rays a step besides the move's\n", kHoppers,
              static_cast<double>(rays) / static_cast<double>(steps.size()));
}

void BM_FlightSteps(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) FlightFrames(w);
}
BENCHMARK(BM_FlightSteps)->Unit(benchmark::kMillisecond);

void BM_PlainFlight(benchmark::State& state) {
  World& w = TheWorld();
  const std::vector<Decided>& steps = Steps();
  for (auto _ : state) PlainFrames(w, steps);
}
BENCHMARK(BM_PlainFlight)->Unit(benchmark::kMillisecond);

void Goals() {
  World& w = TheWorld();
  CheckSamePlaces(w);
  const std::vector<Decided>& steps = Steps();
  const double ratio = vnBENCH_Compare(
      "100 hoppers, 60 flight steps",
      [&] {
        // Each run takes off afresh, so a second flies the same steps.
        for (int twice = vnBENCH_Doubled(1); twice > 0; --twice) FlightFrames(w);
      },
      "the same steps replayed plainly",
      [&] { PlainFrames(w, steps); }, kReps);
  vnBENCH_GoalAtMost("flight_steps_vs_plain", ratio, kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, Goals); }
