// A battle of 10,000 fighters: one in five a ZR soldier with his weapons (the human player's),
// four in five warriors (the computer player's), 9 m apart on a lattice over flat ground of
// 1,000 m under a path network of 20 m regions, about 30,000 units of the unit manager in all.
// The mission's manager takes 2,000 units; here the cap is the benchmark's parameter and the
// kernel's task memory is widened to match (bench/demoworld.h). Frames are the program's, as in
// the class benchmarks (bench/classfight.h). The goals:
//  - scale_10k_over_10x_1k: a frame of 10,000 fighters against ten frames of 1,000 at the same
//    density: what the battle's size costs beyond its units;
//  - fighters_10k_classes_code_vs_walkers: the classes' own code in the 10,000 fighters' frames,
//    every call into a soldier's or a warrior's task timed, against the same frames with the
//    walkers for every unit, each set as its class sets its units: the framework's part;
//  - fighters_10k_frame_vs_memory_floor: the frame against 33 ms (30 Hz). A memory floor timed in
//    the same run against its reading on the quiet machine where the line was set gives the frame
//    more than 33 ms only as far as the memory serves slower now (busy or older), never less: on
//    a quiet machine a frame over 33 ms misses. The frame's and the floor's milliseconds and the
//    allowance are printed beside it, with the frame's cache misses a fighter where counted;
//  - sighting_vs_plain: the unit manager's sighting pass over the 10,000 against a plain loop over
//    the same grid cells, the observer's range read once, one squared-distance test a candidate.
// A checked run of each size first aborts on a degenerate world: a failed path build, an
// unregistered type, warriors without a target, soldiers that did not fire, or a small battle
// whose warriors fight in another share than the big one's; it prints a fingerprint of every
// fighter's position and health, which a change that keeps the battle's behaviour keeps.
#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <span>
#include <tuple>
#include <vector>

#include "bench/classfight.h"
#include "bench/demoworld.h"
#include "bench/goal.h"
#include "creatures/warrior.h"
#include "world/grid/grid.h"
#include "world/unitman/internal.h"

namespace {

constexpr int32_t kFighters = 10000;
constexpr int32_t kSmall = 1000;
constexpr float kSpacing = 9.0f;  // a real fight's density
constexpr int32_t kSoldierShare = 5;
// A soldier comes with two guns, an ammunition item for each and a round in each; a warrior with
// its natural weapons.
constexpr int32_t kManagerUnits = 32000;
constexpr float kSide = 1000.0f;
constexpr float kMargin = 45.0f;
constexpr int32_t kSettleFrames = 8;  // untimed: the fighters see, pick targets and set off
constexpr int32_t kFrames = 5;
constexpr int32_t kReps = 5;  // the battle's frames vary more with a busy machine than small ones
// The small side is ten battles of 1,000, each timed as the big one is and summed: ten times the
// least disturbed small run was a luckier draw than one big run gets, and the ratio rode its line.
constexpr int32_t kSmallBattles = 10;
constexpr uint32_t kFrameMs = 33;
constexpr double kShareSlack = 0.1;  // of the warriors with a target, big battle against small
constexpr int32_t kSightReps = 5;
// Ten battles of 1,000 against one of 10,000: the big one's units are scattered over more lines
// than the caches hold, so it costs more a fighter; the line guards against growth worse than
// linear. It read 1.99 to 2.26 in thirteen runs under loads of 1 to 6 and up to 2.46 on a busier
// machine; with the big battle's frames run twice (VN_BENCH_TWICE=1) 4.04 to 5.26 in four.
constexpr double kScaleTarget = 3.0;
// The classes' own code over the walkers' frame. The whole frame over the walkers' read 4.5 to
// 7.0 from one run to the next: a busy neighbour slowed the walkers' frame twice as much as the
// classes' (16 ms against 33 ms for the same five frames, the classes' 110 ms against 165 ms),
// and the pairs of a run all met the same neighbour. The classes' own code moves with the
// walkers' frame more nearly, and doubles where the frame grows by half. Each side of a pair
// is its least of kCodeTries runs, the walkers' frame being short enough for one slice taken
// from it to move it a third; the order alternates between pairs. It read 2.73 to 4.64 in
// fifteen runs under loads of 1 to 2.5, the highest on the quietest; with the classes' calls
// taking as long again (VN_BENCH_TWICE=1) 5.53 to 10.06 in seven, the lowest in a process whose
// undoubled run read 2.7. The line sits between.
constexpr double kCodeTarget = 5.0;
constexpr int32_t kCodeReps = 5;
constexpr int32_t kCodeTries = 2;
// The frame is bound by scattered reads: about 91 lines a fighter missed the caches where the
// line was set, several of them in flight at once (a fighter's reads follow its records one from
// another, and the fighters follow one another). The floor runs that traffic: 91 reads a fighter
// of random lines of a table as large as the world, kLinesInFlight chases side by side. Its
// count is the frame's when the line was set, not the run's: a floor that grew with the frame's
// own misses would forgive a frame that misses more.
constexpr int32_t kMissesPerFighter = 91;
constexpr int32_t kLinesInFlight = 8;
// The floor's milliseconds a frame on the quiet machine where the line was set, the least it has
// read: on it the frame is given 33 ms. On small pages it read 22.8 to 37 ms under loads of 38 to
// 65; on the world's large pages 19.8 to 24.4 under loads of 1 to 7. (An earlier reference of
// 15 ms, below any reading, gave a loaded frame of 63.6 ms a pass.)
constexpr double kFloorQuietMs = 19.8;
// The frame over its allowance: 33 ms, times the floor now over kFloorQuietMs where that is more.
constexpr double kFloorTarget = 1.0;
// What the battles do, as a fingerprint of every fighter's position and health after the checked
// run: a change to it is a change of behaviour, not of speed, and the timings would compare
// another battle.
constexpr uint64_t kPrintBig = 0x29bcd6b256373199ull, kPrintSmall = 0x3701b1addea0a7c4ull;
// The pass ran at 1.9 while it read the observer's range and each candidate's radius through a
// call a candidate. Against a plain loop that reads the radius as the pass does it read 0.51 to
// 0.65 in thirteen runs under loads of 1 to 6, and with the pass run twice (VN_BENCH_TWICE=1)
// 0.93 to 1.13 in four; the line sits between.
constexpr double kSightTarget = 0.78;
constexpr int32_t kLinkNodes = 3 * kFighters;
constexpr VNUNITMAN_CREATE kPools{kManagerUnits, VNUNITMAN_MISSION_DATABLOCKS, kLinkNodes,
                                  VNUNITMAN_MISSION_PLAYERS, nullptr};
constexpr vnBENCH_WIDE kWide{kSide, kFighters, kManagerUnits};

struct Placed {
  bool soldier;
  SPW_VECTOR at;
};

// n fighters on a lattice from the corner of the ground, every fifth a soldier. Its rows are a
// multiple of five long, so that the soldiers stand in every fifth column in a battle of any size
// and the small battles are samples of the big one: on rows of 32 they stood on diagonals, and
// three warriors in four had a target against one in two in the big battle.
std::vector<Placed> Layout(int32_t n) {
  auto side = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<float>(n))));
  side += (kSoldierShare - side % kSoldierShare) % kSoldierShare;
  std::vector<Placed> out;
  for (int32_t i = 0; i < n; ++i)
    out.push_back({i % kSoldierShare == 0,
                   {kMargin + static_cast<float>(i % side) * kSpacing,
                    kMargin + static_cast<float>(i / side) * kSpacing, 0.0f}});
  return out;
}

struct Tally {
  int32_t targeting = 0;  // warriors with a target
  int32_t fired = 0;      // soldiers that fired lately
  int32_t units = 0;      // of the manager, in the world
  uint64_t print = 0;     // of every fighter's position and health
};

// FNV-1a over the fighters' positions and health, bit for bit: a change that keeps the battle's
// behaviour keeps this number.
uint64_t Fingerprint(const std::vector<VNUNIT*>& units) {
  uint64_t h = 14695981039346656037ull;
  auto mix = [&h](uint32_t word) {
    for (int32_t b = 0; b < 4; ++b) {
      h ^= (word >> (8 * b)) & 0xffu;
      h *= 1099511628211ull;
    }
  };
  for (const VNUNIT* u : units) {
    mix(std::bit_cast<uint32_t>(u->vPos.x));
    mix(std::bit_cast<uint32_t>(u->vPos.y));
    mix(std::bit_cast<uint32_t>(u->vPos.z));
    mix(u->adwAttr[VN_ATTR_HEALTH]);
  }
  return h;
}

// Cache misses of this thread while it runs, where the machine lets a program count them (a
// virtual machine or a locked-down kernel may not).
struct MissCounter {
  int fd = -1;
  MissCounter() {
    perf_event_attr a{};
    a.type = PERF_TYPE_HARDWARE;
    a.size = sizeof a;
    a.config = PERF_COUNT_HW_CACHE_MISSES;
    a.disabled = 1;
    a.exclude_kernel = 1;
    a.exclude_hv = 1;
    fd = static_cast<int>(syscall(SYS_perf_event_open, &a, 0, -1, -1, 0));
  }
  ~MissCounter() {
    if (fd >= 0) close(fd);
  }
  MissCounter(const MissCounter&) = delete;
  MissCounter& operator=(const MissCounter&) = delete;
  bool Counts() const { return fd >= 0; }
  void Start() const {
    if (fd < 0) return;
    ioctl(fd, PERF_EVENT_IOC_RESET, 0);
    ioctl(fd, PERF_EVENT_IOC_ENABLE, 0);
  }
  uint64_t Stop() const {
    uint64_t n = 0;
    if (fd < 0) return 0;
    ioctl(fd, PERF_EVENT_IOC_DISABLE, 0);
    if (read(fd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) return 0;
    return n;
  }
};

// The memory floor of the battle's frames: reads of random cache lines of a table as large as the
// world, chases round one cycle through every line, each read of a chase waiting for the one
// before it, kLinesInFlight chases side by side. The table lies on the pages the world's blocks
// take (large ones where the system gives them): on small pages each read also misses the
// address cache, and the floor would not move with the frame when the world's pages change.
struct MissFloor {
  struct alignas(64) Line {
    uint32_t next;
  };
  vnBENCH_PAGES memory;
  std::span<Line> lines;
  uint32_t at = 0;
  uint32_t chases[kLinesInFlight] = {};  // spread evenly round the cycle

  explicit MissFloor(size_t bytes) {
    const size_t n = std::max<size_t>(bytes / sizeof(Line), 2);
    memory.assign(n * sizeof(Line));
    lines = {reinterpret_cast<Line*>(memory.data()), n};
    std::vector<uint32_t> order(lines.size());
    std::iota(order.begin(), order.end(), 0u);
    std::mt19937 random(67);
    // Sattolo's shuffle: one cycle through every line.
    for (size_t i = order.size() - 1; i > 0; --i)
      std::swap(order[i], order[std::uniform_int_distribution<size_t>(0, i - 1)(random)]);
    for (size_t i = 0; i < order.size(); ++i) lines[order[i]].next = order[(i + 1) % order.size()];
    for (int32_t k = 0; k < kLinesInFlight; ++k) chases[k] = order[order.size() / kLinesInFlight * static_cast<size_t>(k)];
  }
  // Lines the chase meets before it is back where it started: all of them, or the floor reads a
  // smaller table than the world and some of its reads hit the caches.
  size_t CycleLength() const {
    size_t n = 0;
    uint32_t i = at;
    do {
      i = lines[i].next;
      ++n;
    } while (i != at && n <= lines.size());
    return n;
  }
  // One chase: no read starts before the one before it ends.
  double SerialSeconds(int64_t reads) {
    return vnBENCH_Seconds([this, reads] {
      uint32_t i = at;
      for (int64_t n = 0; n < reads; ++n) i = lines[i].next;
      at = i;
      benchmark::DoNotOptimize(at);
    });
  }
  double Seconds(int64_t reads) {
    return vnBENCH_Seconds([this, reads] {
      uint32_t i[kLinesInFlight];
      std::copy(std::begin(chases), std::end(chases), i);
      for (int64_t n = 0; n < reads; n += kLinesInFlight)
        for (uint32_t& c : i) c = lines[c].next;
      std::copy(std::begin(i), std::end(i), chases);
      benchmark::DoNotOptimize(chases);
    });
  }
};

// Bytes in use in a block, 0 for none.
uint64_t UsedBytes(SGE_MEMBLOCK* block) {
  if (!block || !SGE_IsMemBlock(block)) return 0;
  SGE_MEMSTATS stats{};
  SGE_GetMemBlockStats(&stats, block);
  return stats.dwUsedBytes;
}

struct World {
  vnBENCH_DEMOWORLD base{VN_MKCONTENT_PATH, "fighters", "WIDE", kPools, &kWide};
  std::vector<VNUNIT*> units;
  std::vector<bool> soldier;

  VNUNITMAN* Manager() const { return SGE_TaskData<VNUNITMAN>(base.manager); }

  // With `timed`, every call into the classes' tasks is timed (bench/taskclock.h).
  void Register(bool walkers, bool timed = false) {
    if (timed) {
      vnBENCH_RegisterTimedClassOrWalkers(VNINFANTRY_CLASSROW, walkers);
      vnBENCH_RegisterTimedClassOrWalkers(VNWARRIOR_CLASSROW, walkers);
    } else {
      vnBENCH_RegisterClassOrWalkers(VNINFANTRY_CLASSROW, walkers);
      vnBENCH_RegisterClassOrWalkers(VNWARRIOR_CLASSROW, walkers);
    }
    g_vnBenchWalkLane = {0.0f, 0.0f, kSide};
  }

  // The walkers stand: the fighters' own moves are part of what the classes cost.
  void Populate(const std::vector<Placed>& layout) {
    const uint32_t human = vnUNITMAN_GetHumanPlayer()->dwId;
    const uint32_t computer = vnUNITMAN_GetComputerPlayerId();
    for (const Placed& p : layout) {
      units.push_back(base.Create(p.soldier ? VN_UNIT_TYPE_TERRAN_ZR_0 : VN_UNIT_TYPE_BUG_WARRIOR,
                                  p.soldier ? human : computer, p.at));
      soldier.push_back(p.soldier);
    }
  }

  Tally Count() const {
    Tally t;
    const VNUNITMAN* m = Manager();
    t.units = m->nUnits - SGE_ListCount(&m->freeUnits);
    t.print = Fingerprint(units);
    for (size_t i = 0; i < units.size(); ++i) {
      const VNUNIT* u = units[i];
      if (!u->pController) continue;
      if (!soldier[i]) {
        if (SGE_TaskData<VNBUG_AI>(u->pController)->targetId) ++t.targeting;
      } else if (const auto* s = SGE_Ask<VNTERUNIT>(u->pController, SGM_TERUNIT_GET_INSTANCE, 0, 0)) {
        if (s->sinceShot < 1.0f) ++t.fired;
      }
    }
    return t;
  }

  void Clear() {
    SGE_Send(base.manager, SGM_UNITMAN_DESTROY_ALL, 0, 0);
    SGE_DispatchMessages();
    units.clear();
    soldier.clear();
  }

  // Seconds of `frames` frames after the untimed settling ones; with a tally, what the fighters
  // did; with faults, the trace lines of the whole run read for a degenerate world.
  // With `counter`, the timed frames' misses through `misses` and the world's bytes in use
  // through `bytes`.
  double Time(const std::vector<Placed>& layout, bool walkers, int32_t frames, Tally* tally = nullptr,
              vnBENCH_FAULTS* faults = nullptr, const MissCounter* counter = nullptr,
              uint64_t* misses = nullptr, uint64_t* bytes = nullptr) {
    Register(walkers);
    if (faults) PLAT_SetTraceSink(vnBENCH_FaultSink, faults);
    Populate(layout);
    for (int32_t i = 0; i < kSettleFrames; ++i) vnbench_classfight::Frame();
    if (bytes)
      *bytes = UsedBytes(reinterpret_cast<SGE_MEMBLOCK*>(base.memory.data())) + UsedBytes(SGE_TaskMem) +
               UsedBytes(SPW_DObjectMem) + UsedBytes(SPW_BrkPtsMem);
    auto run = [frames] {
      for (int32_t i = 0; i < frames; ++i) vnbench_classfight::Frame();
    };
    if (counter) counter->Start();
    const double seconds = vnBENCH_Seconds(run);
    if (counter && misses) *misses = counter->Stop();
    if (faults) PLAT_SetTraceSink(nullptr, nullptr);
    if (tally) *tally = Count();
    Clear();
    return seconds;
  }

  // kFrames frames after the settling ones with the classes timed: their seconds and the classes'
  // own.
  vnBENCH_OWNRUN TimeCode(const std::vector<Placed>& layout) {
    Register(false, true);
    Populate(layout);
    for (int32_t i = 0; i < kSettleFrames; ++i) vnbench_classfight::Frame();
    const vnBENCH_OWNRUN run =
        vnBENCH_TimeOwnOf({VNINFANTRY_CLASSROW.nTypeId, VNWARRIOR_CLASSROW.nTypeId}, [] {
          for (int32_t i = 0; i < kFrames; ++i) vnbench_classfight::Frame();
        });
    Clear();
    return run;
  }
};

World& TheWorld() {
  static World world;
  return world;
}

// The sighting pass alone: the manager's frame with its run mode off sights every observer and
// then walks the units without a message.
void SightingPass(VNUNITMAN* m) {
  const uint32_t mode = m->dwMode;
  m->dwMode &= ~VNUNITMAN_MODE_RUN;
  vnUNITMAN_RunFrame(m);
  m->dwMode = mode;
}

// The same sighting written plainly over the manager's own grid: each observer's range read once,
// the cells its reach covers walked, each candidate passed by the observer's masks once and
// tested by one squared distance, its radius read from its attribute words as the pass reads it
// (a call a candidate here made the plain side the slower); the seen-by bits and the counts kept
// in arrays of the units.
struct PlainSighting {
  VNUNITMAN* m;
  std::vector<uint32_t> seenBy, stamp;
  std::vector<int32_t> count;
  uint32_t now = 0;

  explicit PlainSighting(VNUNITMAN* manager)
      : m(manager), seenBy(manager->nUnits), stamp(manager->nUnits), count(manager->nUnits) {}

  size_t Index(const VNUNIT* u) const { return static_cast<size_t>(u - m->pUnitPool); }

  void Observe(VNUNIT* o, uint32_t player) {
    const VNGRID* g = m->pGrid;
    const float range = vnUNIT_AttrFloat(o, VN_ATTR_RANGE);
    const auto clampCol = [g](float v) {
      return static_cast<uint32_t>(std::clamp(v * g->fInvCellX, 0.0f, static_cast<float>(g->nx)));
    };
    const auto clampRow = [g](float v) {
      return static_cast<uint32_t>(std::clamp(v * g->fInvCellY, 0.0f, static_cast<float>(g->ny)));
    };
    const uint32_t col0 = clampCol(o->vPos.x - range - g->vMin.x);
    const uint32_t col1 = std::min(g->nx, clampCol(o->vPos.x + range - g->vMin.x) + 1);
    const uint32_t row0 = clampRow(o->vPos.y - range - g->vMin.y);
    const uint32_t row1 = std::min(g->ny, clampRow(o->vPos.y + range - g->vMin.y) + 1);
    const size_t self = Index(o);
    ++now;
    int32_t n = 0;
    for (uint32_t row = row0; row < row1; ++row)
      for (uint32_t col = col0; col < col1; ++col)
        for (const VNGRID_LINK* link : SGE_ListRecords<VNGRID_LINK>(&g->pCells[col + row * g->nx])) {
          const VNUNIT* seen = link->pUnit;
          const size_t i = Index(seen);
          if (stamp[i] == now || !(seen->dwFlags & o->dwIncludeMask) || (seen->dwFlags & o->dwExcludeMask))
            continue;
          stamp[i] = now;
          const float dx = seen->vPos.x - o->vPos.x, dy = seen->vPos.y - o->vPos.y;
          const float dz = seen->vPos.z - o->vPos.z;
          const float reach = range + std::bit_cast<float>(seen->adwAttr[VN_ATTR_RADIUS]);
          if (dx * dx + dy * dy + dz * dz >= reach * reach || reach <= 0.0f) continue;
          seenBy[i] |= player;
          ++n;
        }
    count[self] = std::min(n, VNUNITMAN_SIGHT_PER_UNIT);
  }

  void Pass() {
    std::fill(seenBy.begin(), seenBy.end(), 0u);
    std::fill(count.begin(), count.end(), 0);
    for (VNPLAYER* player : SGE_ListRecords<VNPLAYER>(&m->players))
      for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&player->units))
        if (u->dwFlags & VNUNIT_F_OBSERVER) Observe(u, u->dwPlayer);
    benchmark::DoNotOptimize(seenBy.data());
  }
};

// Both passes once over the same units: the seen-by bits of every unit and the count of every
// observer must agree, and the fighters must see one another.
void CheckSameSighting(VNUNITMAN* m, PlainSighting& plain) {
  SightingPass(m);
  plain.Pass();
  int32_t differ = 0, units = 0, sightings = 0;
  for (VNPLAYER* player : SGE_ListRecords<VNPLAYER>(&m->players))
    for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&player->units)) {
      const size_t i = plain.Index(u);
      ++units;
      sightings += u->nSighted;
      differ += u->dwSeenBy != plain.seenBy[i] ||
                ((u->dwFlags & VNUNIT_F_OBSERVER) && u->nSighted != plain.count[i]);
    }
  if (differ || !sightings) {
    std::fprintf(stderr, "the plain sighting differs from the manager's for %d of %d units (%d sightings)\n",
                 differ, units, sightings);
    std::abort();
  }
}

// The least of kCodeTries runs of the classes' frames (by their own code) and of the walkers',
// the pairs alternating which side runs first; the pairs' ratios and the goal line.
void CodeGoal(World& w, const std::vector<Placed>& big) {
  auto code = [&w, &big] {
    vnBENCH_OWNRUN least = w.TimeCode(big);
    for (int32_t i = 1; i < kCodeTries; ++i) {
      const vnBENCH_OWNRUN run = w.TimeCode(big);
      if (run.own < least.own) least = run;
    }
    return least;
  };
  auto walkers = [&w, &big] {
    double least = w.Time(big, true, kFrames);
    for (int32_t i = 1; i < kCodeTries; ++i) least = std::min(least, w.Time(big, true, kFrames));
    return vnBENCH_OWNRUN{least, 0.0};
  };
  if (!vnBENCH_Quick()) {
    w.TimeCode(big);
    w.Time(big, true, kFrames);
  }
  std::vector<vnBENCH_OWNRUN> tCode, tWalk;
  for (int32_t r = 0; r < vnBENCH_Reps(kCodeReps); ++r) {
    if (r % 2) {
      tWalk.push_back(walkers());
      tCode.push_back(code());
    } else {
      tCode.push_back(code());
      tWalk.push_back(walkers());
    }
  }
  std::printf("the classes' code over the walkers' frame, pair by pair:");
  for (size_t i = 0; i < tCode.size(); ++i)
    std::printf(" %.2f", tWalk[i].seconds > 0 ? tCode[i].own / tWalk[i].seconds : 0);
  std::printf("\n");
  vnBENCH_OwnCodeGoal("fighters_10k_classes_code_vs_walkers", "5 frames of 10,000 fighters, classes timed",
                      tCode, "the same frames, walkers for every unit", tWalk, kCodeTarget);
}

void PrintGoals() {
  World& w = TheWorld();
  const std::vector<Placed> big = Layout(kFighters), small = Layout(kSmall);

  Tally tally, smallTally;
  vnBENCH_FAULTS faults, smallFaults;
  const MissCounter counter;
  uint64_t misses = 0, worldBytes = 0;
  w.Time(big, false, kFrames, &tally, &faults, &counter, &misses, &worldBytes);
  vnBENCH_CheckFaults("10,000 fighters", faults);
  w.Time(small, false, kFrames, &smallTally, &smallFaults);
  vnBENCH_CheckFaults("1,000 fighters", smallFaults);
  for (const auto& [name, t, n] : {std::tuple{"10,000", tally, kFighters}, std::tuple{"1,000", smallTally, kSmall}}) {
    std::printf("%s fighters: %d units in the world; %d warriors had a target, %d soldiers fired lately; "
                "positions and health %016llx\n",
                name, t.units, t.targeting, t.fired, static_cast<unsigned long long>(t.print));
    if (!t.targeting || !t.fired) {
      std::fprintf(stderr, "%s fighters: the classes did not act: %d warriors with a target, %d soldiers fired\n",
                   name, t.targeting, t.fired);
      std::abort();
    }
  }
  for (const auto& [name, t, expected] : {std::tuple{"10,000", tally, kPrintBig}, std::tuple{"1,000", smallTally, kPrintSmall}})
    if (t.print != expected) {
      std::fprintf(stderr, "%s fighters: the fingerprint %016llx is not the battle's %016llx: the fighters behave "
                   "otherwise, and the times would compare another battle\n",
                   name, static_cast<unsigned long long>(t.print), static_cast<unsigned long long>(expected));
      std::abort();
    }
  // The small battles must do the big one's work a fighter: as large a share of the warriors fights.
  const double warriors = 1.0 - 1.0 / kSoldierShare;
  const double share = tally.targeting / (warriors * kFighters), smallShare = smallTally.targeting / (warriors * kSmall);
  if (std::abs(share - smallShare) > kShareSlack) {
    std::fprintf(stderr, "%.0f%% of the warriors had a target in the big battle, %.0f%% in a small one: not the same job\n",
                 100 * share, 100 * smallShare);
    std::abort();
  }

  MissFloor floor(worldBytes);
  const int64_t floorReads = int64_t{kMissesPerFighter} * kFighters * kFrames;
  // The floor stands for the frames' missed lines: a table as large as the world, every line of
  // it on the chase, and the lines a fighter misses read for every fighter of every frame.
  char why[160];
  std::snprintf(why, sizeof(why), "the floor chases %zu of %zu lines (%zu bytes) against a world of %llu bytes",
                floor.CycleLength(), floor.lines.size(), floor.lines.size() * sizeof(MissFloor::Line),
                static_cast<unsigned long long>(worldBytes));
  vnBENCH_RequireSame("fighters_10k_frame_vs_memory_floor",
                      worldBytes > 0 && floor.CycleLength() == floor.lines.size() &&
                          floor.lines.size() >= worldBytes / sizeof(MissFloor::Line),
                      why);
  if (counter.Counts()) {
    // Where misses are counted, the floor's reads must each miss as the frames' do.
    counter.Start();
    floor.Seconds(floorReads);
    const double perRead = static_cast<double>(counter.Stop()) / static_cast<double>(floorReads);
    std::snprintf(why, sizeof(why), "the floor missed %.2f lines a read, not one", perRead);
    vnBENCH_RequireSame("fighters_10k_frame_vs_memory_floor", perRead > 0.8, why);
  }
  std::vector<double> tBig, tSmall, tFloor;
  floor.Seconds(floorReads);
  // A doubled run runs the big battle's frames twice over: the scale and floor lines must miss.
  const int32_t bigFrames = vnBENCH_Doubled(kFrames);
  for (int32_t r = 0; r < vnBENCH_Reps(kReps); ++r) {
    tBig.push_back(w.Time(big, false, bigFrames));
    tFloor.push_back(floor.Seconds(floorReads));
    double tenSmall = 0;
    for (int32_t b = 0; b < kSmallBattles; ++b) tenSmall += w.Time(small, false, kFrames);
    tSmall.push_back(tenSmall);
  }
  const vnBENCH_TIMES sBig = vnBENCH_Summary(tBig), sSmall = vnBENCH_Summary(tSmall),
                      sFloor = vnBENCH_Summary(tFloor);
  vnBENCH_PrintTimes("5 frames of 10,000 fighters, 9 m apart", sBig);
  vnBENCH_PrintTimes("5 frames of 1,000 fighters, ten battles", sSmall);
  vnBENCH_PrintTimes("the memory floor, 91 lines a fighter", sFloor);
  const double frameMs = sBig.min * 1e3 / kFrames, floorMs = sFloor.min * 1e3 / kFrames;
  const double budgetMs = kFrameMs * std::max(1.0, floorMs / kFloorQuietMs);
  const double serialMs = floor.SerialSeconds(floorReads / 10) * 1e4 / kFrames;  // a tenth: the chase is slow
  std::printf("a frame of 10,000 fighters: %.1f ms, allowed %.1f ms: 30 Hz (%u ms) on a quiet floor of %.1f ms, "
              "here %.1f ms over %.0f MB (one chase: %.1f ms)\n",
              frameMs, budgetMs, kFrameMs, kFloorQuietMs, floorMs, worldBytes / 1e6, serialMs);
  if (counter.Counts())
    std::printf("cache misses a fighter a frame: %.1f\n", static_cast<double>(misses) / kFighters / kFrames);
  else
    std::printf("cache misses a fighter a frame: not counted on this machine (no performance counters)\n");
  vnBENCH_GoalAtMost("fighters_10k_frame_vs_memory_floor", budgetMs > 0 ? frameMs / budgetMs : 0, kFloorTarget);
  vnBENCH_GoalAtMost("scale_10k_over_10x_1k", sSmall.min > 0 ? sBig.min / sSmall.min : 0,
                     kScaleTarget);
  CodeGoal(w, big);

  // The sighting of the 10,000 standing where they were made.
  w.Register(true);
  w.Populate(big);
  vnbench_classfight::Frame();
  VNUNITMAN* m = w.Manager();
  PlainSighting plain(m);
  CheckSameSighting(m, plain);
  const double sight = vnBENCH_Compare(
      "the sighting pass, 10,000 fighters",
      [m] {
        SightingPass(m);
        if (vnBENCH_Twice()) SightingPass(m);
      },
      "the same cells, plain loop", [&plain] { plain.Pass(); }, kSightReps);
  vnBENCH_GoalAtMost("sighting_vs_plain", sight, kSightTarget);
  w.Clear();
  w.Register(false);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
