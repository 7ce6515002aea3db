// 100 hoppers' flight over the demo mission's terrain (as mkcontent writes it), stepped through
// the flight model at 33 ms a frame. The goal compares it with a plain loop over the same fliers
// that does the work the step cannot do without: the same terrain and scene rays (down, ahead,
// both sides and the move's trace) and the same integration of gravity, lift and drag.
#include <benchmark/benchmark.h>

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
constexpr double kTarget = 1.6;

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

void FlightFrames(World& w) {
  w.TakeOff();
  for (int32_t f = 0; f < kFrames; ++f) {
    Frame();
    for (VNBUG_FLIGHT& flier : w.fliers) vnFlight_Step(&flier, 0.0f, 0.0f);
  }
  benchmark::DoNotOptimize(w.fliers.data());
}

// The nearer of the terrain and scene hits, as the step casts every ray.
float Ray(SPW_SCENE* scene, const SPW_VECTOR& from, const SPW_VECTOR& dir, float length) {
  SPW_VECTOR a, b;
  float ta = length * length, tb = length * length;
  const bool hitA = SPW_CollideTerrain(scene, &from, &dir, length, &a, &ta) != 0;
  const bool hitB = SPW_CollideQuery(scene, &from, &dir, length, &b, &tb) != nullptr;
  return hitA || hitB ? std::sqrt(std::fmin(ta, tb)) : length;
}

// The same fliers moved by the bare integration (gravity, lift, thrust and drag along the
// velocity) with the same five rays each frame, landing where the move's ray meets the ground.
void PlainFrames(World& w) {
  w.TakeOff();
  SPW_SCENE* scene = w.scene;
  for (int32_t f = 0; f < kFrames; ++f) {
    Frame();
    const float dt = SGE_GetFrameTime();
    for (VNBUG_FLIGHT& p : w.fliers) {
      SPW_VECTOR fwd = p.velocity;
      if (SPW_VecNormalise(&fwd) <= 0.0f) fwd = {0.0f, -1.0f, 0.0f};
      const SPW_VECTOR down{0.0f, 0.0f, -1.0f};
      const SPW_VECTOR left{fwd.y, -fwd.x, -0.5f}, right{-fwd.y, fwd.x, -0.5f};
      float q = Ray(scene, p.pos, down, 10.0f) + Ray(scene, p.pos, fwd, p.speed * 1.1428572f);
      q += Ray(scene, p.pos, left, 6.0f) + Ray(scene, p.pos, right, 6.0f);
      const float lift = std::fmin(p.speed / 35.0f, 1.0f) * 8.8f + q * 1e-6f;
      const float drag = p.speed * 0.028571429f * 8.8f;
      for (int k = 0; k < 3; ++k) {
        float* v = &p.velocity.x + k;
        const float along = p.speed > 0.0f ? *v / p.speed : 0.0f;
        *v += ((k == 2 ? lift - 9.8f : 0.0f) + 12.0f * (&fwd.x)[k] - drag * along) * dt;
      }
      p.speed = std::sqrt(p.velocity.x * p.velocity.x + p.velocity.y * p.velocity.y +
                          p.velocity.z * p.velocity.z);
      SPW_VECTOR dir = p.velocity;
      const float length = SPW_VecNormalise(&dir) * dt;
      const float reach = length > 0.0f ? Ray(scene, p.prevPos, dir, length) : 0.0f;
      p.prevPos = p.pos;
      p.pos = {p.pos.x + dir.x * reach, p.pos.y + dir.y * reach, p.pos.z + dir.z * reach};
    }
  }
  benchmark::DoNotOptimize(w.fliers.data());
}

void BM_FlightSteps(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) FlightFrames(w);
}
BENCHMARK(BM_FlightSteps)->Unit(benchmark::kMillisecond);

void BM_PlainFlight(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) PlainFrames(w);
}
BENCHMARK(BM_PlainFlight)->Unit(benchmark::kMillisecond);

void Goals() {
  World& w = TheWorld();
  const double ratio = vnBENCH_Compare(
      "100 hoppers, 60 flight steps", [&] { FlightFrames(w); }, "plain integration and rays",
      [&] { PlainFrames(w); }, kReps);
  vnBENCH_GoalAtMost("flight_steps_vs_plain", ratio, kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, Goals); }
