// Animating 1,000 walking figures a frame: the engine's per-object step and node evaluation
// against the same key interpolation written plainly over arrays. The goal is the engine's time
// over the plain loop's, measured in the same run: what the engine adds to the interpolation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/goal.h"
#include "bench/tempdir.h"
#include "engine/dobject/dobject.h"
#include "engine/memory/memblock.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "tools/models/models.h"
#include "tools/writers/pow_writer.h"

namespace {

constexpr int kObjects = 1000;
constexpr float kFrameTicks = 160.0f;  // the default frame time of 1/30 second
// Engine over plain: about 4 once, 3.21 to 3.34 on a quiet machine, 6.38 to 6.46 with every timed
// frame animated twice (VN_BENCH_TWICE=1).
constexpr double kTarget = 5.0;

// Sets up the engine, writes the figure model to a temporary POW file and loads it into one
// object-type slot, then creates kObjects dynamic objects of that type in one scene; the
// destructor destroys the scene before releasing types, blocks and memory.
struct World {
  SPW_SCENE* scene = nullptr;
  int32_t slot = -1;
  std::vector<SPW_DOBJECT*> objects;

  World() {
    SGE_InitMemory(0);
    SPW_CreateEngineBlocks();
    SPW_ResetObjectTypes();
    {
      const vnBENCH_TEMPDIR dir("dobject");
      const std::string path = dir.File("Figure.pow");
      vnWRITE_POW(path, vnMODELS_Figure());
      SPW_LoadObjectFile(path.c_str(), nullptr, &slot, 1.0f, 0);
    }
    scene = SPW_CreateScene(0, 1.0f, 1, 0);
    const SPW_TRANSFORM t = {{0, 0, 0}, {0, 0, 0, 1}, 1};
    for (int i = 0; i < kObjects; ++i) {
      SPW_DOBJECT* o = SPW_CreateDynamicObject(scene, slot, nullptr, 0, &t, 0);
      // Each object starts at a staggered time, i * 37 % 4800: object 1 at 37 and object 130 at
      // 4810 % 4800 = 10. Plain uses the same formula, so both sides start from the same moments.
      SPW_SetAnimationTime(o, 0, static_cast<float>(i * 37 % 4800));
      objects.push_back(o);
    }
  }
  ~World() {
    SPW_DestroyScene(scene);
    SPW_ReleaseObjectTypes();
    SPW_ReleaseEngineBlocks();
    SGE_ShutdownMemory();
  }
  // One frame: every object steps its slots and evaluates every node.
  void Frame() {
    const uint32_t nodes = SPW_GetObjectType(slot)->dwNumNodes;
    for (SPW_DOBJECT* o : objects) {
      SPW_AnimateObjects(o);
      // Node 0 is skipped here and in Plain, so only nodes 1 and up are posed and compared.
      for (uint32_t n = 1; n < nodes; ++n) o->pNodes[n].pfnProc(o, &o->pNodes[n], nullptr, nullptr);
      // Reads the last node's transform so the frame's work is kept; this assumes the type has at
      // least one node, or nodes - 1 wraps around.
      benchmark::DoNotOptimize(o->pNodes[nodes - 1].t);
    }
  }
};

// The same keys in plain arrays: per object a time and per node a cursor and a pose.
struct Plain {
  // invSpan is multiplied by the time past a key to give the blend fraction toward the next key,
  // without a divide.
  struct Key {
    float pos[3], rot[4], time, invSpan;
  };
  std::vector<std::vector<Key>> channels;  // by node
  std::vector<float> times;
  std::vector<uint32_t> cursors;
  std::vector<SPW_TRANSFORM> poses;
  float length = 4800.0f;

  // Copies animation 0's keys node by node; cursors and poses are flat arrays indexed object *
  // nodes + node.
  explicit Plain(const SPW_DOBJTYPE* type) {
    const SPW_ANIMATION& anim = type->pAnims[0];
    length = static_cast<float>(anim.dwLength);
    for (uint32_t n = 0; n < type->dwNumNodes; ++n) {
      std::vector<Key> keys;
      for (uint32_t k = 0; k < anim.pChannels[n].dwNumKeys; ++k) {
        const SPW_POWKEY& p = anim.pChannels[n].pPowKeys[k];
        keys.push_back({{p.vPos.x, p.vPos.y, p.vPos.z}, {p.qRot.x, p.qRot.y, p.qRot.z, p.qRot.w},
                        p.fTime, p.fInvSpan});
      }
      channels.push_back(keys);
    }
    for (int i = 0; i < kObjects; ++i) times.push_back(static_cast<float>(i * 37 % 4800));
    cursors.assign(static_cast<size_t>(kObjects) * channels.size(), 0);
    poses.assign(static_cast<size_t>(kObjects) * channels.size(), SPW_TRANSFORM{});
  }
  void Frame() {
    const size_t nodes = channels.size();
    for (size_t o = 0; o < times.size(); ++o) {
      // Advances one frame and wraps: with a length of 4800, 4750 + 160 = 4910 becomes 110.
      float t = times[o] + kFrameTicks;
      while (t >= length) t -= length;
      times[o] = t;
      for (size_t n = 1; n < nodes; ++n) {
        const std::vector<Key>& keys = channels[n];
        if (keys.empty()) continue;
        uint32_t& c = cursors[o * nodes + n];
        // After a wrap the time falls below the cursor's key, so the cursor restarts at 0 and
        // walks forward to the last key not after t.
        if (t < keys[c].time) c = 0;
        while (c + 1 < keys.size() && t >= keys[c + 1].time) ++c;
        const Key& a = keys[c];
        // The last key pairs with itself, so the pose holds at its value.
        const Key& b = keys[c + 1 < keys.size() ? c + 1 : c];
        // Clamped to 1 so a time past the last key's span does not overshoot.
        const float u = std::fmin(1.0f, (t - a.time) * a.invSpan);
        SPW_TRANSFORM& out = poses[o * nodes + n];
        out.vPos = {a.pos[0] + (b.pos[0] - a.pos[0]) * u, a.pos[1] + (b.pos[1] - a.pos[1]) * u,
                    a.pos[2] + (b.pos[2] - a.pos[2]) * u};
        // When the keys' rotations point into opposite halves, b is negated so the blend takes the
        // shorter way; the result is then normalised.
        const float sign = a.rot[0] * b.rot[0] + a.rot[1] * b.rot[1] + a.rot[2] * b.rot[2] +
                                   a.rot[3] * b.rot[3] < 0 ? -1.0f : 1.0f;
        float q[4];
        for (int i = 0; i < 4; ++i) q[i] = a.rot[i] + (sign * b.rot[i] - a.rot[i]) * u;
        const float inv = 1.0f / std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        out.qRot = {q[0] * inv, q[1] * inv, q[2] * inv, q[3] * inv};
        out.fScale = 1.0f;
      }
      benchmark::DoNotOptimize(poses[o * nodes + nodes - 1]);
    }
  }
};

World* g_world = nullptr;

// One frame of each from the same start: every figure's every node posed alike, within rounding
// (a rotation and its negation are the same pose).
bool SamePoses(World& w) {
  // Plain is built here before any benchmark runs World::Frame, so both sides step from the same
  // starting times; main calls this first.
  Plain plain(SPW_GetObjectType(w.slot));
  w.Frame();
  plain.Frame();
  const size_t nodes = plain.channels.size();
  auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-3f; };
  size_t compared = 0;
  for (size_t o = 0; o < w.objects.size(); ++o)
    for (size_t n = 1; n < nodes; ++n) {
      if (plain.channels[n].empty()) continue;
      ++compared;
      const SPW_TRANSFORM& a = w.objects[o]->pNodes[n].t;
      const SPW_TRANSFORM& b = plain.poses[o * nodes + n];
      // Comparing the absolute dot product with 1 accepts a rotation or its negation.
      const float dot = a.qRot.x * b.qRot.x + a.qRot.y * b.qRot.y + a.qRot.z * b.qRot.z + a.qRot.w * b.qRot.w;
      if (!near(a.vPos.x, b.vPos.x) || !near(a.vPos.y, b.vPos.y) || !near(a.vPos.z, b.vPos.z) ||
          !near(std::fabs(dot), 1.0f)) {
        std::fprintf(stderr, "dobject_bench: figure %zu node %zu: the engine poses (%g, %g, %g), the plain keys (%g, %g, %g), rotations %g apart\n",
                     o, n, a.vPos.x, a.vPos.y, a.vPos.z, b.vPos.x, b.vPos.y, b.vPos.z, 1.0f - std::fabs(dot));
        return false;
      }
    }
  if (compared == 0) std::fprintf(stderr, "dobject_bench: no node to compare\n");
  return compared > 0;
}

void BM_AnimateObjects(benchmark::State& state) {
  // Object times keep running across iterations; nothing resets them between frames.
  for (auto _ : state) g_world->Frame();
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_AnimateObjects);

void BM_PlainInterpolation(benchmark::State& state) {
  // A fresh Plain starts from the staggered start times rather than the world's advanced ones.
  Plain plain(SPW_GetObjectType(g_world->slot));
  for (auto _ : state) plain.Frame();
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PlainInterpolation);

void PrintGoals() {
  Plain plain(SPW_GetObjectType(g_world->slot));
  // The engine's time over the plain loop's across 21 repetitions; with doubling on, each engine
  // pass runs two frames, so the ratio roughly doubles.
  const double ratio = vnBENCH_Compare(
      "engine, 1000 figures a frame",
      [&] {
        for (int twice = vnBENCH_Doubled(1); twice > 0; --twice) g_world->Frame();
      },
      "plain keys, 1000 figures a frame", [&] { plain.Frame(); }, 21);
  vnBENCH_GoalAtMost("dobject_animate_vs_plain_keys", ratio, kTarget);
}

}  // namespace

int main(int argc, char** argv) {
  // The world lives on main's stack for the whole run, and the benchmark functions reach it
  // through g_world.
  World world;
  g_world = &world;
  // Timing starts only after both sides pose every figure alike; otherwise the run aborts.
  if (!SamePoses(world)) std::abort();
  return vnBENCH_Main(argc, argv, PrintGoals);
}
