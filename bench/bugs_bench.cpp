// The bugs' own code: 500 hoppers of the real class in the demo mission (its terrain, path
// network, unit rows, models and sounds as mkcontent writes them; the null display's driver and
// the null sound output), driven by the program's frame through fixed frames of 33 ms: the clock
// and its timers (the bugs' 200 ms AI tick), the unit manager's frame (update, frame position,
// frame extra), then the scene passes that play the models' animations and deliver their
// breakpoints. Ten ZR soldiers stand among them, each alone (more than 15 m from the next), and
// the bugs are told to launch as a hopper hole tells its hoppers, so they see, take off and go for
// targets. The goal times every call into the hoppers' tasks against the same frames with the
// plain walkers of the unit manager's benchmark in the hopper class instead (the soldiers keep
// theirs), as bench/classfight.h times a class. A checked run first aborts on a degenerate world.
// Every repetition makes its units afresh, so each one measures the same frames; after the
// times a line tells what the bugs did in their last frames.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/classfight.h"
#include "bench/demoworld.h"
#include "bench/goal.h"
#include "creatures/bugai.h"
#include "creatures/hopper.h"
#include "terran/infantry.h"
#include "engine/scenepass/scenepass.h"
#include "terran/handler.h"
#include "terran/terunit.h"
#include "world/unittype/unittype.h"

namespace {

constexpr const char* kMission = "C1M1A";
constexpr int32_t kBugs = 500;
constexpr int32_t kSoldiers = 10;
constexpr int32_t kFrames = 90;  // 3 s: a launch takes off 1.3 s after it starts
constexpr int32_t kReps = 7;
constexpr uint32_t kFrameMs = 33;
// The hoppers' code over the walkers' frame: 2.77 to 3.30 in nine runs on a quiet machine, 5.53
// to 5.68 in two with the hoppers' handler run twice on every frame message and timer, 6.43 with
// every call into it made to take as long again (VN_BENCH_TWICE=1); the line sits between. (The
// hoppers' frame over the walkers', soldiers among them, read 4.2 to 6.25 against 5.8 as the
// sighting pass made the walkers' side faster, their own code the same.)
constexpr double kTarget = 4.3;
// The bugs stand on a lattice inside the demo network (12 x 12 regions of 8 m centred on the
// landing area), 3 m apart and off the regions' edges; the soldiers in a row at its middle.
constexpr float kNetworkHalf = 48.0f;
constexpr float kMargin = 2.5f;
constexpr float kSpacing = 3.0f;
constexpr int32_t kLatticeSide = 32;
// The soldiers: two rows of five, 20 m apart, about the lattice's middle.
constexpr int32_t kSoldierColumns = 5;
constexpr float kSoldierSpacing = 20.0f;
// A ZR soldier comes with two guns, an ammunition item for each and a round loaded in each;
// a hopper with its claw. Every model and gun takes a link node.
constexpr int32_t kLinkNodes = 3 * (kBugs + 7 * kSoldiers);
constexpr VNUNITMAN_CREATE kPools{VNUNITMAN_MISSION_UNITS, VNUNITMAN_MISSION_DATABLOCKS, kLinkNodes,
                                  VNUNITMAN_MISSION_PLAYERS, nullptr};

void Frame() {
  SPW_SetTimeScale(kFrameMs);
  vnBENCH_ClockFrame(kFrameMs);
  SGE_UpdateClock();
  SGE_UpdateTimers();
  SPW_AnimatePass();
  SPW_EventPass();
}

SPW_VECTOR OnGround(float x, float y) { return {x, y, vnMODELS_TerrainHeight(x, y)}; }

struct World {
  vnBENCH_DEMOWORLD base{VN_MKCONTENT_PATH, "bugs", kMission, kPools};
  std::vector<VNUNIT*> bugs, soldiers;
  std::vector<SPW_VECTOR> firstPlace;

  void Populate() {
    const float x0 = vnMODELS_TERRAIN_PAD_X - kNetworkHalf + kMargin;
    const float y0 = vnMODELS_TERRAIN_PAD_Y - kNetworkHalf + kMargin;
    for (int32_t i = 0; i < kBugs; ++i) {
      const SPW_VECTOR at = OnGround(x0 + static_cast<float>(i % kLatticeSide) * kSpacing,
                                     y0 + static_cast<float>(i / kLatticeSide) * kSpacing);
      VNUNIT* bug = base.Create(VN_UNIT_TYPE_BUG_HOPPER, vnUNITMAN_GetComputerPlayerId(), at);
      if (bug->pController) SGE_Send(bug->pController, SGM_BUG_LAUNCH, 0, 0);
      bugs.push_back(bug);
      firstPlace.push_back(at);
    }
    for (int32_t i = 0; i < kSoldiers; ++i) {
      const float x = vnMODELS_TERRAIN_PAD_X +
                      (static_cast<float>(i % kSoldierColumns) - 2.0f) * kSoldierSpacing;
      const float y = vnMODELS_TERRAIN_PAD_Y +
                      (static_cast<float>(i / kSoldierColumns) - 0.5f) * kSoldierSpacing;
      soldiers.push_back(base.Create(VN_UNIT_TYPE_TERRAN_ZR_0, vnUNITMAN_GetHumanPlayer()->dwId,
                                     OnGround(x, y)));
    }
  }

  // What the bugs did in the frames just run.
  struct Tally {
    int32_t moved = 0;     // farther than a metre from where they stood
    int32_t airborne = 0;  // in flight at the end
    int32_t targeting = 0; // with a target
    int32_t fired = 0;     // soldiers that fired
  };
  Tally Count() const {
    Tally t;
    for (const VNUNIT* s : soldiers)
      if (const auto* r = SGE_Ask<VNTERUNIT>(s->pController, SGM_TERUNIT_GET_INSTANCE, 0, 0))
        if (r->sinceShot < 1.3f) ++t.fired;
    for (size_t i = 0; i < bugs.size(); ++i) {
      const VNUNIT* u = bugs[i];
      const float dx = u->vPos.x - firstPlace[i].x, dy = u->vPos.y - firstPlace[i].y;
      if (dx * dx + dy * dy > 1.0f) ++t.moved;
      if (!u->pController) continue;
      const auto* h = SGE_TaskData<VNHOPPER>(u->pController);
      if (!h) continue;
      if (h->ai.flags & VNBUG_F_BALLISTIC) ++t.airborne;  // in flight
      if (h->ai.targetId) ++t.targeting;
    }
    return t;
  }

  void Clear() {
    base.Destroy(&bugs);
    base.Destroy(&soldiers);
    firstPlace.clear();
  }
};

World& TheWorld() {
  static World world;
  return world;
}

enum class Controllers { kBugs, kWalkers };

// The hoppers, timed, or the walkers; the soldiers keep their infantry.
void Register(Controllers c) {
  vnBENCH_RegisterTimedClassOrWalkers(VNHOPPER_CLASSROW, c == Controllers::kWalkers);
  vnBENCH_RegisterClassOrWalkers(VNINFANTRY_CLASSROW, false);
  // The walkers stand: the bugs' own moves are part of what is measured.
  g_vnBenchWalkLane = {0.0f, 0.0f, 0.0f};
}

World::Tally g_lastBugs;

// kFrames frames under those controllers, set-up and clearing untimed; what the bugs did is kept.
// With `faults`, the run's trace lines are read for the faults of a degenerate world.
vnBENCH_OWNRUN TimeFrames(Controllers c, vnBENCH_FAULTS* faults = nullptr) {
  World& w = TheWorld();
  Register(c);
  if (faults) PLAT_SetTraceSink(vnBENCH_FaultSink, faults);
  w.Populate();
  const vnBENCH_OWNRUN run = vnBENCH_TimeOwn(VNHOPPER_CLASSROW.nTypeId, [] {
    for (int32_t i = 0; i < kFrames; ++i) Frame();
  });
  if (faults) PLAT_SetTraceSink(nullptr, nullptr);
  if (c == Controllers::kBugs) g_lastBugs = w.Count();
  w.Clear();
  return run;
}

void BM_Frame(benchmark::State& state, Controllers c) {
  World& w = TheWorld();
  Register(c);
  w.Populate();
  for (auto _ : state) Frame();
  w.Clear();
  state.SetItemsProcessed(state.iterations() * kBugs);
}
BENCHMARK_CAPTURE(BM_Frame, Hoppers, Controllers::kBugs);
BENCHMARK_CAPTURE(BM_Frame, Walkers, Controllers::kWalkers);

// Alternates bugs and walkers, kReps times after a checked run of the bugs (aborting on a
// degenerate world or bugs that neither moved nor took a target) and one of the walkers to warm
// up; the goal on the median of the pairs' ratios, the hoppers' own code over the walkers' frame. The
// classes are registered again at the end.
void PrintGoals() {
  vnBENCH_FAULTS faults;
  TimeFrames(Controllers::kBugs, &faults);
  vnBENCH_CheckFaults("hoppers", faults);
  if (!g_lastBugs.moved || !g_lastBugs.targeting) {
    std::fprintf(stderr, "hoppers: the bugs did not act: %d moved, %d with a target\n",
                 g_lastBugs.moved, g_lastBugs.targeting);
    std::abort();
  }
  TimeFrames(Controllers::kWalkers);
  std::vector<vnBENCH_OWNRUN> ta, tb;
  for (int32_t i = 0; i < vnBENCH_Reps(kReps); ++i) {
    ta.push_back(TimeFrames(Controllers::kBugs));
    tb.push_back(TimeFrames(Controllers::kWalkers));
  }
  vnBENCH_RegisterClassOrWalkers(VNHOPPER_CLASSROW, false);
  std::printf("the bugs' last frames: %d moved over 1 m, %d in the air, %d with a target; %d soldiers fired\n",
              g_lastBugs.moved, g_lastBugs.airborne, g_lastBugs.targeting, g_lastBugs.fired);
  vnBENCH_OwnCodeGoal("bug_code_vs_walkers", "90 frames, 500 hoppers among 10 ZR soldiers", ta,
                      "the same frames, walkers for the hoppers", tb, kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
