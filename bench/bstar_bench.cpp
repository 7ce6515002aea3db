// Path search over a generated network of 10,000 regions (a 100 x 100 grid whose gates weigh
// one to three times the distance between the regions, so that the search spreads) against a
// plain A* over arrays of the same regions, gates and weights, with the same heuristic and the
// same rule of taking the goal on first reaching it; both build their paths, which must match
// region for region before anything is timed. The regions expanded are counted from the search
// stamps the searches leave, apart from the timed runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/goal.h"
#include "bench/tempdir.h"
#include "engine/memory/memblock.h"
#include "platform/files.h"
#include "platform/random.h"
#include "tools/writers/bstar_writer.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"

namespace {

constexpr int32_t kSide = 100;  // 10,000 regions
constexpr float kCell = 10.0f;
constexpr int32_t kSearches = 200;
// The searches read regions, link cells and links spread over four or five megabytes of the
// network's block, where the plain A* keeps to about one in compact arrays: they run about 1.2
// times the plain A*'s instructions, and the rest of the ratio is how much of the shared cache a
// neighbour leaves them. The least disturbed of more runs shows the job itself.
constexpr int kReps = 21;
constexpr uint32_t kMissionSize = 64u << 20;
constexpr uint32_t kNetworkSize = 48u << 20;
// The search over the plain A*: under loads of 17 to 39 it read 1.08 to 1.42 from one run to the
// next (within a run its pairs agree: the neighbours of the moment set it), the search run twice
// 2.16 to 2.41; quiet, 0.91 to 1.02, every search made twice (VN_BENCH_TWICE=1) 1.99 to 2.05. The
// line sits between.
constexpr double kTarget = 1.55;

struct World {
  void* missionMem = nullptr;
  SGE_MEMBLOCK* mission = nullptr;
  BSTAR_Network* network = nullptr;
  BSTAR_SearchSpace* space = nullptr;
  std::vector<BSTAR_Node*> regions;
  std::vector<std::pair<BSTAR_Node*, BSTAR_Node*>> trips;

  World() {
    if (!SGE_InitMemory(0)) std::abort();
    missionMem = std::malloc(kMissionSize);
    mission = SGE_FormatMemBlock(missionMem, kMissionSize, "mission");
    {
      const vnBENCH_TEMPDIR root("bstar");
      const std::string cwd = PLAT_GetWorkingDir();
      if (root.Path().empty() ||
          !vnWRITE_BstarNetwork(root.Path(), "grid", vnWRITE_BstarGrid(kSide, kSide, kCell, 0.0f)) ||
          !PLAT_SetWorkingDir(root.Path().c_str()))
        std::abort();
      network = BSTAR_NetworkConstruct(mission, kNetworkSize, nullptr, "grid");
      PLAT_SetWorkingDir(cwd.c_str());
    }
    if (!network) std::abort();
    // Records for every region: a search may visit them all.
    space = BSTAR_CreateSearchSpace(network->pBlock, network, kSide * kSide + 100, 2000, 2000, 0);
    if (!space) std::abort();
    PLAT_SRand(1234);
    BSTAR_ForEachLink(network, [](BSTAR_Network*, BSTAR_Link* l, void*) {
      if (BSTAR_NodeKind(l->pX) != BSTAR_KIND_REGION) return 1;
      l->fWeightX = kCell * (1.0f + 2.0f * PLAT_Rand() / PLAT_RAND_MAX);
      l->fWeightY = kCell * (1.0f + 2.0f * PLAT_Rand() / PLAT_RAND_MAX);
      return 1;
    }, nullptr);
    for (int32_t id = 0; id < kSide * kSide; ++id)
      regions.push_back(BSTAR_FindNodeById(network, static_cast<uint32_t>(id)));
    for (int32_t i = 0; i < kSearches; ++i) {
      const int32_t a = (PLAT_Rand() * (PLAT_RAND_MAX + 1) + PLAT_Rand()) % (kSide * kSide);
      const int32_t b = (PLAT_Rand() * (PLAT_RAND_MAX + 1) + PLAT_Rand()) % (kSide * kSide);
      trips.emplace_back(regions[a], regions[b]);
    }
  }
  ~World() {
    BSTAR_NetworkDestroy(network);
    SGE_ReleaseMemBlock(mission);
    std::free(missionMem);
    SGE_ShutdownMemory();
  }

  // One search; 1 when found, and the ids of the path's regions, start to goal, when asked.
  int32_t Search(BSTAR_Node* from, BSTAR_Node* to, std::vector<int32_t>* ids = nullptr) {
    SGE_DLLNODE path;
    SGE_ListInit(&path);
    const int32_t found = BSTAR_FindPath(space, from, to, &path, 1, nullptr, nullptr, 0.0f);
    if (ids) {
      ids->clear();
      for (BSTAR_PATHCELL* c = BSTAR_PathFirst(&path); c; c = BSTAR_PathNext(&path, c))
        ids->push_back(static_cast<int32_t>(c->pRegion->dwId));
    }
    if (found) BSTAR_FreePath(space, &path);
    return found;
  }

  // Regions expanded by one search: those it closed (stamped one below its open stamp), and
  // the one whose expansion reached the goal.
  int64_t Expanded(BSTAR_Node* from, BSTAR_Node* to) {
    const int32_t found = Search(from, to);
    const uint32_t closed = space->dwLowStamp - 2;
    int64_t n = found && from != to ? 1 : 0;
    for (BSTAR_Node* r : regions) n += r->dwSearchStamp == closed;
    return n;
  }
};

// The same search written plainly: regions by id, gates as arrays of (region, weight), a heap of
// (f, region) entries where an entry whose f is no longer the region's is skipped, kept from one
// search to the next as the search's workspace is, and the path read back from each region's
// parent, start to goal.
struct Plain {
  struct Gate {
    int32_t to;
    float weight;
  };
  std::vector<SPW_VECTOR> centres;
  std::vector<std::vector<Gate>> gates;
  std::vector<float> g, f;
  std::vector<int32_t> parent;
  std::vector<uint32_t> seen;  // the search that reached the region
  uint32_t search = 0;
  using Entry = std::pair<float, int32_t>;
  std::vector<Entry> open;  // a heap, least f on top
  std::vector<int32_t> path;

  explicit Plain(const World& w) {
    const size_t n = w.regions.size();
    for (const BSTAR_Node* r : w.regions) centres.push_back(r->vCentre);
    gates.resize(n);
    g.assign(n, 0.0f);
    f.assign(n, 0.0f);
    parent.assign(n, -1);
    seen.assign(n, 0);
    BSTAR_ForEachLink(w.network, [](BSTAR_Network*, BSTAR_Link* l, void* user) {
      if (BSTAR_NodeKind(l->pX) != BSTAR_KIND_REGION || BSTAR_NodeKind(l->pY) != BSTAR_KIND_REGION)
        return 1;
      auto* plain = static_cast<Plain*>(user);
      const auto x = static_cast<int32_t>(l->pX->dwId), y = static_cast<int32_t>(l->pY->dwId);
      plain->gates[x].push_back({y, l->fWeightX});
      plain->gates[y].push_back({x, l->fWeightY});
      return 1;
    }, this);
  }

  float Heuristic(int32_t a, int32_t b) const {
    return std::fabs(centres[a].x - centres[b].x) + std::fabs(centres[a].y - centres[b].y) +
           std::fabs(centres[a].z - centres[b].z);
  }
  float Flat(int32_t a, int32_t b) const {
    return std::sqrt((centres[a].x - centres[b].x) * (centres[a].x - centres[b].x) +
                     (centres[a].y - centres[b].y) * (centres[a].y - centres[b].y));
  }

  // 1 and `path` when found. Gates out of the start and into the goal weigh the flat distance.
  int32_t Search(int32_t from, int32_t to) {
    path.clear();
    if (from == to) {
      path.push_back(from);
      return 1;
    }
    ++search;
    open.clear();
    seen[from] = search;
    g[from] = 0.0f;
    f[from] = Heuristic(from, to);
    parent[from] = -1;
    Push(f[from], from);
    while (!open.empty()) {
      std::pop_heap(open.begin(), open.end(), std::greater<Entry>());
      const auto [fr, r] = open.back();
      open.pop_back();
      if (fr != f[r]) continue;
      for (const Gate& gate : gates[r]) {
        const int32_t p = gate.to;
        const float e = r == from ? Flat(from, p) : p == to ? Flat(to, r) : gate.weight;
        const float gp = g[r] + e;
        if (seen[p] != search) {
          if (p == to) return Path(r, to);
          seen[p] = search;
        } else if (!(g[p] > gp)) {
          continue;
        }
        g[p] = gp;
        f[p] = gp + Heuristic(p, to);
        parent[p] = r;
        Push(f[p], p);
      }
    }
    return 0;
  }
  void Push(float fr, int32_t r) {
    open.push_back({fr, r});
    std::push_heap(open.begin(), open.end(), std::greater<Entry>());
  }
  int32_t Path(int32_t last, int32_t to) {
    path.push_back(to);
    for (int32_t r = last; r >= 0; r = parent[r]) path.push_back(r);
    std::reverse(path.begin(), path.end());
    return 1;
  }
};

World& TheWorld() {
  static World world;
  return world;
}

void BM_FindPath(benchmark::State& state) {
  World& w = TheWorld();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(w.Search(w.trips[i].first, w.trips[i].second));
    i = (i + 1) % w.trips.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindPath);

void BM_PlainAStar(benchmark::State& state) {
  World& w = TheWorld();
  Plain plain(w);
  size_t i = 0;
  for (auto _ : state) {
    const auto& [from, to] = w.trips[i];
    benchmark::DoNotOptimize(plain.Search(static_cast<int32_t>(from->dwId), static_cast<int32_t>(to->dwId)));
    i = (i + 1) % w.trips.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainAStar);

void PrintGoals() {
  World& w = TheWorld();
  Plain plain(w);
  // Before timing: both find the same path on every trip.
  int64_t expanded = 0;
  int32_t differ = 0;
  std::vector<int32_t> ids;
  for (const auto& [from, to] : w.trips) {
    expanded += w.Expanded(from, to);
    const int32_t found = w.Search(from, to, &ids);
    differ += found != plain.Search(static_cast<int32_t>(from->dwId), static_cast<int32_t>(to->dwId)) ||
              (found && ids != plain.path);
  }
  if (differ) {
    std::fprintf(stderr, "the plain A* and the search find different paths on %d of %zu trips\n", differ,
                 w.trips.size());
    std::abort();
  }
  int32_t found = 0, plainFound = 0;
  const double ratio = vnBENCH_Compare(
      "200 searches over 10,000 regions",
      [&] {
        found = 0;
        for (const auto& [from, to] : w.trips) found += w.Search(from, to);
        if (vnBENCH_Twice())  // doubled: every search made again
          for (const auto& [from, to] : w.trips) w.Search(from, to);
      },
      "the same searches, plain A*",
      [&] {
        plainFound = 0;
        for (const auto& [from, to] : w.trips)
          plainFound += plain.Search(static_cast<int32_t>(from->dwId), static_cast<int32_t>(to->dwId));
      },
      kReps);
  std::printf("regions expanded by the 200 searches: %lld (%d paths found, plain %d)\n",
              static_cast<long long>(expanded), found, plainFound);
  vnBENCH_RequireSame("bstar_search_vs_plain_astar", found == plainFound, "the two found a different number of paths");
  vnBENCH_GoalAtMost("bstar_search_vs_plain_astar", ratio, kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
