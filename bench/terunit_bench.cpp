// The soldiers' frame: 1,000 infantry soldiers of the real class in the demo mission (its
// terrain, path network, unit rows, models and sounds as mkcontent writes them; the null
// display's driver and the null sound output), driven by the program's frame (the unit
// manager's, then the scene passes) through fixed frames of 33 ms (bench/classfight.h). Every
// unit here is of the infantry class.
//  - fight: 143 ZR soldiers walk a lattice step among 857 zombies of the computer player, then
//    stand and fire at them; their shots must land. Every call into the infantry's tasks is timed,
//    against the same frames with the plain walkers of the unit manager's benchmark in the class
//    instead, as bench/classfight.h times a class;
//  - idle: the same 1,000 of one player, standing without orders: every call into their tasks
//    timed against the same frame with the plain walkers standing in the class, as fighting.
// Every repetition makes its units afresh, so each one measures the same frames; after each
// goal's times a line tells what the soldiers did in their last frames (moved, fired, hit). A
// checked run first aborts on a degenerate world (bench/classfight.h).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/classfight.h"
#include "bench/demoworld.h"
#include "bench/goal.h"
#include "terran/handler.h"
#include "terran/infantry.h"

namespace {

constexpr const char* kMission = "C1M1A";
constexpr int32_t kSoldiers = 1000;
constexpr int32_t kFrames = 40;
constexpr int32_t kReps = 7;
constexpr uint32_t kFrameMs = 33;
// The infantry's code over the walkers' frame, fighting: 0.91 to 1.52 in fifteen runs on a quiet
// machine, 1.97 to 2.01 in two with its handler run twice on every frame message and timer, 2.21
// to 2.94 in three with every call into it made to take as long again (VN_BENCH_TWICE=1); the
// line sits between.
constexpr double kFightTarget = 1.7;
// Idle: 0.25 to 0.35 in eight runs, and 0.38 to 0.62 (mostly 0.40 to 0.54) in fourteen taken in
// hours when the soldiers' code, fighting too (1.31 to 1.52), ran up to twice as slow while the
// walkers' frame did not, the same in a process run without address randomisation: the host's,
// not the process's. Doubled (VN_BENCH_TWICE=1), 0.54 to 0.67 in the first state, 0.89 in the
// second. No line holds the second state's readings and fails the first state's doubled ones:
// this one sits between the first state's two, and misses now and then in the second. (The
// whole idle frame over the walkers' read 1.29 to 1.64, and its code doubled would have read
// about 1.6 against a line of 1.75.)
constexpr double kIdleTarget = 0.5;
// The demo network: 12 x 12 regions of 8 m centred on the landing area. The soldiers stand on a
// lattice inside it, 3 m apart and never on a region's edge, and the walkers keep to it.
constexpr float kNetworkHalf = 48.0f;
constexpr float kMargin = 2.5f;  // off the regions' edges
constexpr float kWalk = 3.0f;
constexpr float kSpacing = 3.0f;
constexpr int32_t kLatticeSide = 32;

// A ZR soldier comes with two guns, an ammunition item for each and a round loaded in each:
// seven units; a zombie is one. One soldier in seven a ZR soldier keeps the thousand within the
// manager's 2,000 units. Every model and gun takes a link node.
constexpr int32_t kZRSpacing = 7;
constexpr int32_t kLinkNodes = 3 * kSoldiers;
constexpr VNUNITMAN_CREATE kPools{VNUNITMAN_MISSION_UNITS, VNUNITMAN_MISSION_DATABLOCKS, kLinkNodes,
                                  VNUNITMAN_MISSION_PLAYERS, nullptr};

// The program's frame, the scene passes that turn the models (and with them the guns' muzzles
// toward the aim) included: without them no shot is ever on aim.
void Frame() { vnbench_classfight::Frame(); }

// Who stands where and what they do.
struct Placed {
  int32_t type;
  bool enemy;   // of the computer player
  bool moving;  // ordered to the far side of the network
  SPW_VECTOR at;
  SPW_VECTOR goal;
};

// One ZR soldier in seven, the others zombies. Fighting, the zombies are the computer player's
// and the soldiers walk a lattice step along x, away from the nearer edge, then stand and fire
// (a running soldier's gun points along his run: no zombie beside him is ever on aim); idle,
// all are the human player's and stand.
std::vector<Placed> Layout(bool fight) {
  std::vector<Placed> out;
  const float x0 = vnMODELS_TERRAIN_PAD_X - kNetworkHalf + kMargin;
  const float y0 = vnMODELS_TERRAIN_PAD_Y - kNetworkHalf + kMargin;
  for (int32_t i = 0; i < kSoldiers; ++i) {
    const float x = x0 + static_cast<float>(i % kLatticeSide) * kSpacing;
    const float y = y0 + static_cast<float>(i / kLatticeSide) * kSpacing;
    const bool zombie = i % kZRSpacing != 0;
    const float gx = x + (x < vnMODELS_TERRAIN_PAD_X ? kWalk : -kWalk);
    out.push_back({zombie ? VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE : VN_UNIT_TYPE_TERRAN_ZR_0,
                   fight && zombie, fight && !zombie, {x, y, vnMODELS_TerrainHeight(x, y)},
                   {gx, y, vnMODELS_TerrainHeight(gx, y)}});
  }
  return out;
}

struct World {
  vnBENCH_DEMOWORLD base{VN_MKCONTENT_PATH, "terunit", kMission, kPools};
  std::vector<VNUNIT*> units;
  std::vector<float> firstHealth;

  // The units of the layout, controlled by whatever the infantry class is now; orders given.
  // Walkers take their step as they are made: the soldiers with orders walk, the rest stand.
  void Populate(const std::vector<Placed>& layout, float step) {
    for (const Placed& p : layout) {
      g_vnBenchWalkLane.step = p.moving ? step : 0.0f;
      VNUNIT* u = base.Create(p.type, p.enemy ? vnUNITMAN_GetComputerPlayerId() : vnUNITMAN_GetHumanPlayer()->dwId,
                              p.at);
      units.push_back(u);
      firstHealth.push_back(vnUNIT_AttrFloat(u, VN_ATTR_HEALTH));
    }
    for (size_t i = 0; i < layout.size(); ++i)
      if (layout[i].moving)
        SGE_Send(units[i]->pController, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&layout[i].goal), 0);
  }

  // What the soldiers did in the frames just run.
  struct Tally {
    int32_t moved = 0;  // farther than a metre from where they stood
    int32_t fired = 0;  // during the frames
    int32_t hit = 0;    // zombies whose health changed
  };
  Tally Count(const std::vector<Placed>& layout) const {
    Tally t;
    const float frames = static_cast<float>(kFrames * kFrameMs) / 1000.0f;
    for (size_t i = 0; i < units.size(); ++i) {
      const VNUNIT* u = units[i];
      const float dx = u->vPos.x - layout[i].at.x, dy = u->vPos.y - layout[i].at.y;
      if (dx * dx + dy * dy > 1.0f) ++t.moved;
      if (layout[i].type == VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE) {
        if (vnUNIT_AttrFloat(u, VN_ATTR_HEALTH) != firstHealth[i]) ++t.hit;
      } else if (const auto* s = SGE_Ask<VNTERUNIT>(u->pController, SGM_TERUNIT_GET_INSTANCE, 0, 0)) {
        if (s->sinceShot < frames) ++t.fired;
      }
    }
    return t;
  }

  void Clear() {
    base.Destroy(&units);
    firstHealth.clear();
  }
};

World& TheWorld() {
  static World world;
  return world;
}

enum class Controllers { kSoldiers, kWalkers };

// The infantry or the walkers; timed, every call into the infantry's tasks.
void Register(Controllers c, bool timed = false) {
  if (timed)
    vnBENCH_RegisterTimedClassOrWalkers(VNINFANTRY_CLASSROW, c == Controllers::kWalkers);
  else
    vnBENCH_RegisterClassOrWalkers(VNINFANTRY_CLASSROW, c == Controllers::kWalkers);
}

// The walkers keep to the network: along x inside it. The step of a walker with orders: as far
// a frame as a soldier runs.
float SetWalkerLane() {
  const float speed = 15.0f / 3.6f;  // the infantry rows' 15 km/h
  g_vnBenchWalkLane = {0.0f, vnMODELS_TERRAIN_PAD_X - kNetworkHalf + kMargin,
                       vnMODELS_TERRAIN_PAD_X + kNetworkHalf - kMargin};
  return speed * static_cast<float>(kFrameMs) / 1000.0f;
}

World::Tally g_lastSoldiers;

// kFrames frames of the layout under those controllers, set-up and clearing untimed; what the
// soldiers did is kept. With `faults`, the run's trace lines are read for the faults of a
// degenerate world.
vnBENCH_OWNRUN TimeFrames(Controllers c, const std::vector<Placed>& layout, bool timed,
                          vnBENCH_FAULTS* faults = nullptr) {
  World& w = TheWorld();
  Register(c, timed);
  const float step = SetWalkerLane();
  if (faults) PLAT_SetTraceSink(vnBENCH_FaultSink, faults);
  w.Populate(layout, step);
  const vnBENCH_OWNRUN run = vnBENCH_TimeOwn(VNINFANTRY_CLASSROW.nTypeId, [] {
    for (int32_t i = 0; i < kFrames; ++i) Frame();
  });
  if (faults) PLAT_SetTraceSink(nullptr, nullptr);
  if (c == Controllers::kSoldiers) g_lastSoldiers = w.Count(layout);
  w.Clear();
  return run;
}

// Alternates soldiers and walkers (timed or not), kReps times after a checked run of the soldiers
// and one of the walkers to warm up. Aborts on a degenerate world: a failed path build, an
// unregistered type, or, fighting, soldiers that did not move, fire and hit.
void Alternate(const char* labelA, bool fight, bool timed, std::vector<vnBENCH_OWNRUN>* ta,
               std::vector<vnBENCH_OWNRUN>* tb) {
  const std::vector<Placed> layout = Layout(fight);
  vnBENCH_FAULTS faults;
  TimeFrames(Controllers::kSoldiers, layout, timed, &faults);
  vnBENCH_CheckFaults(labelA, faults);
  if (fight && (!g_lastSoldiers.moved || !g_lastSoldiers.fired || !g_lastSoldiers.hit)) {
    std::fprintf(stderr, "%s: the soldiers did not fight: %d moved, %d fired, %d zombies hit\n",
                 labelA, g_lastSoldiers.moved, g_lastSoldiers.fired, g_lastSoldiers.hit);
    std::abort();
  }
  TimeFrames(Controllers::kWalkers, layout, timed);
  for (int32_t i = 0; i < vnBENCH_Reps(kReps); ++i) {
    ta->push_back(TimeFrames(Controllers::kSoldiers, layout, timed));
    tb->push_back(TimeFrames(Controllers::kWalkers, layout, timed));
  }
  Register(Controllers::kSoldiers);
  std::printf("the soldiers' last frames: %d units moved over 1 m, %d ZR soldiers fired, %d zombies hit\n",
              g_lastSoldiers.moved, g_lastSoldiers.fired, g_lastSoldiers.hit);
}

void BM_Frame(benchmark::State& state, Controllers c, bool fight) {
  World& w = TheWorld();
  Register(c);
  w.Populate(Layout(fight), SetWalkerLane());
  for (auto _ : state) Frame();
  w.Clear();
  state.SetItemsProcessed(state.iterations() * kSoldiers);
}
BENCHMARK_CAPTURE(BM_Frame, SoldiersFighting, Controllers::kSoldiers, true);
BENCHMARK_CAPTURE(BM_Frame, WalkersMoving, Controllers::kWalkers, true);
BENCHMARK_CAPTURE(BM_Frame, SoldiersIdle, Controllers::kSoldiers, false);
BENCHMARK_CAPTURE(BM_Frame, WalkersIdle, Controllers::kWalkers, false);

void PrintGoals() {
  const char* fighting = "40 frames, 143 ZR soldiers moving, 857 zombies";
  std::vector<vnBENCH_OWNRUN> ta, tb;
  Alternate(fighting, true, true, &ta, &tb);
  vnBENCH_OwnCodeGoal("soldier_code_vs_walkers", fighting, ta, "the same frames, walkers in the class",
                      tb, kFightTarget);
  const char* idle = "40 frames, 1,000 soldiers idle";
  std::vector<vnBENCH_OWNRUN> ia, ib;
  Alternate(idle, false, true, &ia, &ib);
  vnBENCH_OwnCodeGoal("soldier_idle_code_vs_walkers", idle, ia, "the same frames, walkers standing", ib,
                      kIdleTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
