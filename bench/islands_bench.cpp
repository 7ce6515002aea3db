// C3M2's frame among 1,000 walking units while its three islands respawn: every island's Cortex
// lives and the spawn stack stays full, so that the script draws its spawn timer each frame and
// makes a bug at the island of the latest kill every one to eleven seconds, the islands taking
// turns. Goal: the whole frame with the script against the same frame with it suspended. Before
// timing, the script's output is checked: with it, bugs are made; suspended, none is and its
// state stands still.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/goal.h"
#include "bench/scriptframe.h"
#include "bench/scriptworld.h"
#include "bench/unitworld.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/scene/scene.h"
#include "missions/scripts/c3m2.h"
#include "missions/scripts/frame.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/unitman/unitman.h"

namespace {

constexpr int32_t kUnits = 1000;
constexpr int32_t kFrames = 50;
constexpr int32_t kPatches = 32;
constexpr float kCellSize = 10.0f;
constexpr float kSight = 30.0f;
constexpr float kStep = 0.05f;
constexpr int32_t kType = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kClass = VNTT_TERRAN_INFANTRY;
constexpr uint32_t kFlags =
    VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE | VNUNIT_F_UPDATE | VNUNIT_F_POSITION;
// A step of the script alone over a frame with it suspended: the script is 10 ns a step and the
// frame it is set against moves most. It read 3.8 to 6.5e-5 over earlier runs, 5.6 to 7.5e-5 in
// five at loads of 1 to 4; 1.46 to 1.47e-4 with each piece of its steps made to take as long
// again (VN_BENCH_TWICE=1). The line sits between.
constexpr double kTarget = 0.0001;
constexpr int32_t kReps = 41;     // each frame timed alone, its least disturbed run counts

int32_t CountUnits(SGE_TASK* manager) {
  int32_t n = 0;
  VNUNIT_FUNC count = [](VNUNIT*, SGE_PARAM user) -> int32_t {
    ++*SGE_ParamPtr<int32_t>(user);
    return 1;
  };
  SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(count), SGE_PtrParam(&n));
  return n;
}

struct World : vnBENCH_SCRIPTWORLD {
  VNC3M2_STATE* state = nullptr;
  int32_t island = 0;

  World() {
    Build({"islands", kType, kClass, kFlags, kSight, kUnits, kPatches, kCellSize, kStep});
    // Three walkers of the human side stand in for the islands' Cortexes.
    std::vector<uint32_t> cortexes;
    VNUNIT_FUNC human = [](VNUNIT* unit, SGE_PARAM user) -> int32_t {
      auto* ids = SGE_ParamPtr<std::vector<uint32_t>>(user);
      if (unit->dwPlayer == vnUNITMAN_GetHumanPlayer()->dwId) ids->push_back(unit->dwId);
      return ids->size() < VNC3M2_ISLANDS;
    };
    SGE_Send(manager, SGM_UNITMAN_FOR_EACH, reinterpret_cast<SGE_PARAM>(human), SGE_PtrParam(&cortexes));
    if (cortexes.size() != VNC3M2_ISLANDS) std::abort();
    StartScript(VNTT_C3M2);
    state = SGE_TaskData<VNC3M2_STATE>(script);
    state->nPhase = VN_C3M2_STATE_WAIT_RETRIEVAL_LAND;
    for (int32_t i = 0; i < VNC3M2_ISLANDS; ++i) state->anCortex[i] = static_cast<int32_t>(cortexes[i]);
    for (int32_t i = 0; i < 3; ++i) Frames(1);  // the frame time settles at 20 ms
    Check();
  }

  // The next island's kill keeps the stack full before each frame, on both sides alike.
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      state->nSpawnIsland = island;
      island = (island + 1) % VNC3M2_ISLANDS;
      state->dwSpawnCount = VNC3M2_SPAWN_LIMIT - 1;
      for (uint32_t k = 0; k < state->dwSpawnCount; ++k) state->anSpawnStack[k] = kType;
      state->bSpawnPending = 1;
      vnBENCH_ClockFrame(frameMs);
    }
  }
  void Suspended(int32_t n) {
    SGE_SuspendTask(script);
    Frames(n);
    SGE_ResumeTask(script);
  }

  // Twenty-five seconds of frames make bugs with the script and none with it suspended.
  void Check() {
    const int32_t kSpell = 25000 / static_cast<int32_t>(frameMs);
    const int32_t before = CountUnits(manager);
    Frames(kSpell);
    const int32_t made = CountUnits(manager) - before;
    if (made < 2) {
      std::fprintf(stderr, "islands_bench: %d bugs made in 25 s\n", made);
      std::abort();
    }
    const int32_t now = CountUnits(manager);
    const float spawnTime = state->fSpawnTime, gongTime = state->fGongTime;
    Suspended(kSpell);
    if (CountUnits(manager) != now || state->fSpawnTime != spawnTime || state->fGongTime != gongTime) {
      std::fprintf(stderr, "islands_bench: the suspended script still ran\n");
      std::abort();
    }
  }
};

World& TheWorld() {
  static World world;
  return world;
}

[[maybe_unused]] const bool kCases =
    vnBENCH_ScriptFrameCases(TheWorld, "BM_IslandsFrame", "BM_IslandsSuspendedScriptFrame", kUnits);

void PrintGoals() {
  World& w = TheWorld();
  vnBENCH_ScriptShareGoal(w.script, kFrames, kReps, [&w] { w.Frames(1); }, "50 frames of 1,000 units, three islands respawning",
                          "the same frames, the script suspended", "c3m2_islands_frame_vs_suspended_script", kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
