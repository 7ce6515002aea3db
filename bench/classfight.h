#pragma once
// One class's own code in the demo mission: 1,000 units stand on a lattice inside the demo
// network, one in `share` of them of the class under test, the others zombies of the other side;
// the class's units fight (soldiers walk a lattice step, then stand and fire at the zombies of the
// computer player; bugs see the human player's zombies and go for them). Every call into one of
// the class's tasks is timed (its frame messages, its AI ticks, what other units send it, and
// whatever each call does: moves, path builds, the messages it sends): that is the class's own
// cost. Its yardstick is the same world's frame with the class's handler replaced by the walkers
// of the unit manager's benchmark (the zombies keep theirs), run in turn with it: the same records
// at the same moment of the machine. Against a fixed loop timed beside it instead, the class's
// code read up to twice as high from one run to the next on a shared machine, where a busy
// neighbour's share of the caches slowed every read of the world's records and not the loop; and
// the class's frame less the walkers' counted the zombies' infantry, which running the class's
// handler twice hardly moved. The walkers' frame holds the framework's passes: one that got twice
// as fast would lift every class's reading by half its share of that frame or a little more.
// Frames are the program's: the clock and its timers (the bugs' AI tick), the unit manager's
// frame, then the scene passes that play the models' animations and deliver their breakpoints.
// Every repetition makes its units afresh, so each one measures the same frames.
//
// Before anything is timed, one run of the class's frames is checked and the program aborts on a
// world that measures nothing real: a path that could not be built, a type whose class is not
// registered, or a class whose units did not do what the case expects of them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "bench/demoworld.h"
#include "bench/goal.h"
#include "bench/taskclock.h"
#include "creatures/bugai.h"
#include "engine/memory/lists.h"
#include "engine/scenepass/scenepass.h"
#include "platform/trace.h"
#include "terran/handler.h"
#include "terran/infantry.h"
#include "terran/terunit.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

// What a case's units must have done in the checked run: some moved over a metre, some acted
// (soldiers fired, bugs took a target), some zombies lost health.
inline constexpr uint32_t VNBENCH_MOVES = 0x1;
inline constexpr uint32_t VNBENCH_ACTS = 0x2;
inline constexpr uint32_t VNBENCH_HITS = 0x4;

struct vnBENCH_CLASSCASE {
  const char* name;  // the goal's name
  VNUNIT_CLASSROW row;
  int32_t type;   // a type of the class
  int32_t share;  // one unit in `share` is of the class
  bool bug;       // of the computer player against the human player's zombies
  double target;  // the class's code over the walkers' frame at most, between its reading and its doubled one
  uint32_t expect;  // VNBENCH_MOVES | VNBENCH_ACTS | VNBENCH_HITS
};

inline constexpr int32_t VNBENCH_CLASS_UNITS = 1000;
inline constexpr int32_t VNBENCH_CLASS_REPS = 7;
inline constexpr uint32_t VNBENCH_CLASS_FRAME_MS = 33;

// The trace lines that tell of a world not worth timing: paths the search could not build (the
// units stand and the frame measures the failure), controllers of unregistered classes, records
// the world's memory had no room for.
struct vnBENCH_FAULTS {
  int32_t paths = 0;  // failed path builds and allocations
  int32_t unregistered = 0;
  char first[160] = {};
};

inline void vnBENCH_FaultSink(const char* line, void* user) {
  auto* f = static_cast<vnBENCH_FAULTS*>(user);
  const bool path = std::strstr(line, "ran out") || std::strstr(line, "no movement") ||
                    std::strstr(line, "no room") || std::strstr(line, "no memory");
  const bool type = std::strstr(line, "not registered");
  if (path) ++f->paths;
  if (type) ++f->unregistered;
  if ((path || type) && !f->first[0]) std::snprintf(f->first, sizeof(f->first), "%s", line);
}

// Aborts after a line on standard error when the checked run met a fault.
inline void vnBENCH_CheckFaults(const char* name, const vnBENCH_FAULTS& f) {
  if (!f.paths && !f.unregistered) return;
  std::fprintf(stderr, "%s: a degenerate world: %d failed path builds or allocations, %d unregistered types; first: %s",
               name, f.paths, f.unregistered, f.first);
  std::abort();
}

// The class of the row with every call into its tasks timed, or the walkers in its place; aborts
// when the kernel refuses.
inline void vnBENCH_RegisterTimedClassOrWalkers(const VNUNIT_CLASSROW& row, bool walkers) {
  if (walkers) return vnBENCH_RegisterClassOrWalkers(row, true);
  VNUNIT_CLASSROW timed = row;
  timed.pHandler = vnBENCH_TimeType(row.nTypeId, row.pHandler);
  if (vnUNITMAN_RegisterClass(timed) != 1) std::abort();
}

// A run of frames: its seconds and those inside the timed type's handler, both the thread's own
// (the handler's, read on the steady clock, scaled by the run's thread time over its steady-clock
// time, so that slices other programs took count in neither).
struct vnBENCH_OWNRUN {
  double seconds = 0;
  double own = 0;
};

// The frames' run with the seconds inside those types' handlers summed.
template <typename Fn>
vnBENCH_OWNRUN vnBENCH_TimeOwnOf(std::initializer_list<int32_t> typeIds, Fn&& frames) {
  for (int32_t t : typeIds) vnBENCH_TypeSeconds(t);
  const double start = vnBENCH_WallSeconds();
  const double seconds = vnBENCH_Seconds(frames);
  const double wall = vnBENCH_WallSeconds() - start;
  double inside = 0;
  for (int32_t t : typeIds) inside += vnBENCH_TypeSeconds(t);
  return {seconds, wall > 0 ? inside * std::min(1.0, seconds / wall) : 0.0};
}

// The same for one type.
template <typename Fn>
vnBENCH_OWNRUN vnBENCH_TimeOwn(int32_t typeId, Fn&& frames) {
  return vnBENCH_TimeOwnOf({typeId}, frames);
}

// The two sides' frames and the class's own code, then the goal line on the median of the pairs'
// ratios: the class's own code over the walkers' frame.
inline void vnBENCH_OwnCodeGoal(const char* goal, const char* labelA, const std::vector<vnBENCH_OWNRUN>& a,
                                const char* labelB, const std::vector<vnBENCH_OWNRUN>& b, double target) {
  std::vector<double> frames, own, walkers;
  for (const vnBENCH_OWNRUN& r : a) {
    frames.push_back(r.seconds);
    own.push_back(r.own);
  }
  for (const vnBENCH_OWNRUN& r : b) walkers.push_back(r.seconds);
  vnBENCH_PrintTimes(labelA, vnBENCH_Summary(frames));
  vnBENCH_PrintTimes(labelB, vnBENCH_Summary(walkers));
  vnBENCH_PrintTimes("the class's own code in its frames", vnBENCH_Summary(own));
  const double pairs = vnBENCH_PairRatio(own, walkers);
  std::printf("%-40s median of pairs %.3f\n", "own code over the walkers' frame", pairs);
  vnBENCH_GoalAtMost(goal, pairs, target);
}

namespace vnbench_classfight {

// The demo network: 12 x 12 regions of 8 m centred on the landing area; the units 3 m apart
// on a lattice inside it, never on a region's edge.
constexpr float kNetworkHalf = 48.0f;
constexpr float kMargin = 2.5f;
constexpr float kWalk = 3.0f;  // a lattice step: a running soldier fires only ahead
constexpr float kSpacing = 3.0f;
constexpr int32_t kLatticeSide = 32;
constexpr float kLately = 1.0f;  // seconds since a soldier's last shot
// Every model and gun takes a link node; a soldier comes with up to seven units.
constexpr int32_t kLinkNodes = 3 * VNBENCH_CLASS_UNITS;
constexpr VNUNITMAN_CREATE kPools{VNUNITMAN_MISSION_UNITS, VNUNITMAN_MISSION_DATABLOCKS, kLinkNodes,
                                  VNUNITMAN_MISSION_PLAYERS, nullptr};

inline void Frame() {
  SPW_SetTimeScale(VNBENCH_CLASS_FRAME_MS);
  vnBENCH_ClockFrame(VNBENCH_CLASS_FRAME_MS);
  SGE_UpdateClock();
  SGE_UpdateTimers();
  SPW_AnimatePass();
  SPW_EventPass();
}

inline SPW_VECTOR OnGround(float x, float y) { return {x, y, vnMODELS_TerrainHeight(x, y)}; }

struct Placed {
  bool ofClass;
  SPW_VECTOR at, goal;
};

inline std::vector<Placed> Layout(const vnBENCH_CLASSCASE& c) {
  std::vector<Placed> out;
  const float x0 = vnMODELS_TERRAIN_PAD_X - kNetworkHalf + kMargin;
  const float y0 = vnMODELS_TERRAIN_PAD_Y - kNetworkHalf + kMargin;
  for (int32_t i = 0; i < VNBENCH_CLASS_UNITS; ++i) {
    const float x = x0 + static_cast<float>(i % kLatticeSide) * kSpacing;
    const float y = y0 + static_cast<float>(i / kLatticeSide) * kSpacing;
    const float gx = x + (x < vnMODELS_TERRAIN_PAD_X ? kWalk : -kWalk);
    out.push_back({i % c.share == 0, OnGround(x, y), OnGround(gx, y)});
  }
  return out;
}

// What the class's units did in the frames just run.
struct Tally {
  int32_t moved = 0;   // farther than a metre from where they stood
  int32_t hit = 0;     // zombies whose health changed
  int32_t acting = 0;  // soldiers that fired lately, bugs with a target
  int32_t units = 0;   // in the world at the end
};

struct World {
  vnBENCH_DEMOWORLD base;
  std::vector<VNUNIT*> units;
  std::vector<float> firstHealth;

  explicit World(const char* tag) : base(VN_MKCONTENT_PATH, tag, "C1M1A", kPools) {}

  // The walkers take their step as they are made: the class's units walk, the zombies stand.
  void Populate(const vnBENCH_CLASSCASE& c, const std::vector<Placed>& layout, float step) {
    const uint32_t human = vnUNITMAN_GetHumanPlayer()->dwId;
    const uint32_t computer = vnUNITMAN_GetComputerPlayerId();
    for (const Placed& p : layout) {
      const bool classSide = c.bug ? p.ofClass : !p.ofClass;
      g_vnBenchWalkLane.step = p.ofClass ? step : 0.0f;
      VNUNIT* u = base.Create(p.ofClass ? c.type : VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE,
                              classSide ? computer : human, p.at);
      units.push_back(u);
      firstHealth.push_back(vnUNIT_AttrFloat(u, VN_ATTR_HEALTH));
    }
    if (c.bug) return;
    for (size_t i = 0; i < layout.size(); ++i)
      if (layout[i].ofClass && units[i]->pController)
        SGE_Send(units[i]->pController, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&layout[i].goal), 0);
  }

  Tally Count(const std::vector<Placed>& layout, bool bug) const {
    Tally t;
    const auto* manager = SGE_TaskData<VNUNITMAN>(base.manager);
    t.units = manager->nUnits - SGE_ListCount(&manager->freeUnits);
    for (size_t i = 0; i < units.size(); ++i) {
      const VNUNIT* u = units[i];
      if (!layout[i].ofClass) {
        if (vnUNIT_AttrFloat(u, VN_ATTR_HEALTH) != firstHealth[i]) ++t.hit;
        continue;
      }
      const float dx = u->vPos.x - layout[i].at.x, dy = u->vPos.y - layout[i].at.y;
      if (dx * dx + dy * dy > 1.0f) ++t.moved;
      if (!u->pController) continue;
      if (bug) {
        if (SGE_TaskData<VNBUG_AI>(u->pController)->targetId) ++t.acting;
      } else if (const auto* s = SGE_Ask<VNTERUNIT>(u->pController, SGM_TERUNIT_GET_INSTANCE, 0, 0)) {
        if (s->sinceShot < kLately) ++t.acting;
      }
    }
    return t;
  }

  // Every unit goes, with what the class's units made themselves (a Cortex's chariots).
  void Clear() {
    SGE_Send(base.manager, SGM_UNITMAN_DESTROY_ALL, 0, 0);
    SGE_DispatchMessages();
    units.clear();
    firstHealth.clear();
  }
};

// The class, timed, or the walkers in its place; the zombies keep their infantry. The class's
// walkers move as far a frame as its row lets its units run, soldiers along their lanes; bugs'
// walkers stand, their own moves being part of what is measured. The step the class's walkers
// take.
inline float Register(const vnBENCH_CLASSCASE& c, bool walkers) {
  vnBENCH_RegisterTimedClassOrWalkers(c.row, walkers);
  vnBENCH_RegisterClassOrWalkers(VNINFANTRY_CLASSROW, false);
  const VNUNIT_ATTR* row = vnUNITATTR_LoadedRow(c.type);
  const float speed = row && !c.bug ? vnUNITATTR_Float(*row, VN_ATTR_SPEED) / 3.6f : 0.0f;
  g_vnBenchWalkLane = {0.0f, vnMODELS_TERRAIN_PAD_X - kNetworkHalf + kMargin,
                       vnMODELS_TERRAIN_PAD_X + kNetworkHalf - kMargin};
  return speed * static_cast<float>(VNBENCH_CLASS_FRAME_MS) / 1000.0f;
}

// The frames under the class or the walkers, set-up and clearing untimed. With `faults`, the
// run's trace lines are read for the faults of a degenerate world.
inline vnBENCH_OWNRUN TimeFrames(World& w, const vnBENCH_CLASSCASE& c, const std::vector<Placed>& layout,
                                 bool walkers, int32_t frames, Tally* tally,
                                 vnBENCH_FAULTS* faults = nullptr) {
  const float step = Register(c, walkers);
  if (faults) PLAT_SetTraceSink(vnBENCH_FaultSink, faults);
  w.Populate(c, layout, step);
  const vnBENCH_OWNRUN run = vnBENCH_TimeOwn(c.row.nTypeId, [frames] {
    for (int32_t i = 0; i < frames; ++i) Frame();
  });
  if (faults) PLAT_SetTraceSink(nullptr, nullptr);
  if (tally) *tally = w.Count(layout, c.bug);
  w.Clear();
  return run;
}

// Aborts when the checked run's units did not do what the case expects.
inline void CheckActed(const vnBENCH_CLASSCASE& c, const Tally& t) {
  const bool moved = !(c.expect & VNBENCH_MOVES) || t.moved > 0;
  const bool acted = !(c.expect & VNBENCH_ACTS) || t.acting > 0;
  const bool hit = !(c.expect & VNBENCH_HITS) || t.hit > 0;
  if (moved && acted && hit) return;
  std::fprintf(stderr, "%s: the class did not act: %d moved, %d acted, %d zombies hit\n", c.name,
               t.moved, t.acting, t.hit);
  std::abort();
}

}  // namespace vnbench_classfight

// For each case, `frames` frames: one checked run of the class (aborting on a degenerate world)
// and one of the walkers to warm up, then the two alternated VNBENCH_CLASS_REPS times; the
// times, what the class's units did in their last frames, and the goal line
// "<name>_code_vs_walkers" on the median of the pairs' ratios. The class's and the infantry's rows
// are registered again at the end.
inline void vnBENCH_ClassFightGoals(const char* tag, const vnBENCH_CLASSCASE* cases, size_t n,
                                    int32_t frames) {
  using namespace vnbench_classfight;
  static World world(tag);
  for (size_t k = 0; k < n; ++k) {
    const vnBENCH_CLASSCASE& c = cases[k];
    const std::vector<Placed> layout = Layout(c);
    Tally tally;
    vnBENCH_FAULTS faults;
    TimeFrames(world, c, layout, false, frames, &tally, &faults);
    vnBENCH_CheckFaults(c.name, faults);
    CheckActed(c, tally);
    if (!vnBENCH_Quick()) TimeFrames(world, c, layout, true, frames, nullptr);
    std::vector<vnBENCH_OWNRUN> ta, tb;
    for (int32_t i = 0; i < vnBENCH_Reps(VNBENCH_CLASS_REPS); ++i) {
      ta.push_back(TimeFrames(world, c, layout, false, frames, &tally));
      tb.push_back(TimeFrames(world, c, layout, true, frames, nullptr));
    }
    vnBENCH_RegisterClassOrWalkers(c.row, false);
    vnBENCH_RegisterClassOrWalkers(VNINFANTRY_CLASSROW, false);
    std::printf("%s: %d units in the world; of the class %d moved over 1 m, %d %s; %d zombies hit\n",
                c.name, tally.units, tally.moved, tally.acting,
                c.bug ? "had a target" : "fired lately", tally.hit);
    char label[96], goal[96];
    std::snprintf(label, sizeof(label), "%d frames, 1,000 units, 1 in %d %s", frames, c.share, c.name);
    std::snprintf(goal, sizeof(goal), "%s_code_vs_walkers", c.name);
    vnBENCH_OwnCodeGoal(goal, label, ta, "the same frames, walkers in the class", tb, c.target);
  }
}
