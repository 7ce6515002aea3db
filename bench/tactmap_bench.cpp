// Both tactical maps' blips among 1,000 soldiers spread over a terrain of 257 cells of 4 m, one in
// five of them seen by the player: each map's frame walks the unit manager's unit lists and
// projects the seen ones, the big map over the whole terrain, the small map into its window of
// 640 x 480 m. Neither list fills, so both walks see every unit. The goal: both maps' frames
// against plain loops over the same units where the manager keeps them (its players' unit
// lists), one a map as each map keeps its own blips, with the same rule and projections.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/goal.h"
#include "bench/unitworld.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "interface/tactmap/maptask.h"
#include "interface/tactmap/tactmap.h"
#include "platform/random.h"
#include "world/mission/context.h"
#include "world/unittype/attributes.h"
#include "world/unitman/unitman.h"

namespace {

constexpr int32_t kUnits = 1000;
constexpr int32_t kFrames = 50;
constexpr int32_t kPatches = 64;  // of 4 cells of 4 m
constexpr float kCellSize = 4.0f;
constexpr int32_t kSeenEvery = 5;
constexpr float kMapSide = kPatches * 4 * kCellSize;
constexpr int32_t kType = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kClass = VNTT_TERRAN_INFANTRY;
constexpr uint32_t kFlags = VNUNIT_F_SOLDIER;
constexpr float kHealth = 100.0f;
// Maps over plain: 0.95 to 1.45 from run to run, median 1.2; the line sits about 1.3 times that.
// Quiet runs read 1.07 to 1.18 today, and 2.57 to 2.62 with twice the frames (VN_BENCH_TWICE=1).
constexpr double kTarget = 1.6;

float RandomCoord() { return static_cast<float>(PLAT_Rand()) * (kMapSide - 20.0f) / PLAT_RAND_MAX + 10.0f; }

struct World {
  vnBENCH_PAGES memory;
  SPW_SCENE* scene = nullptr;
  SGE_TASK* manager = nullptr;
  SGE_TASK* small = nullptr;
  SGE_TASK* big = nullptr;
  std::vector<VNUNIT*> units;

  World() {
    vnBENCH_Silence();
    const vnBENCH_ATTRFOLDER folder("tactmap", kType, kFlags, 0.5f, 0.0f);
    if (SGE_InitMemoryAndKernel(0) != 1 || SPW_CreateEngineBlocks() != 1 || !vnUNITMAN_Register() ||
        !vnBENCH_RegisterWalkers(kClass) || !vnTactMap_Register())
      std::abort();
    if (!(scene = vnBENCH_FlatScene(kPatches, kCellSize))) std::abort();
    SGE_MEMBLOCK* block = vnBENCH_MissionBlock(&memory, kMapSide);
    if (!block || !(manager = vnBENCH_StartUnitManager(block, scene))) std::abort();
    const uint32_t human = vnUNITMAN_GetHumanPlayer()->dwId;
    for (int32_t i = 0; i < kUnits; ++i) {
      const SPW_VECTOR pos{RandomCoord(), RandomCoord(), 0.0f};
      VNUNIT* u = vnBENCH_CreateUnit(kType, human, pos);
      if (!u) std::abort();
      vnUNITMAN_SetUnitPosition(manager, u, &pos);
      // Alive, and seen as the sighting pass would leave it.
      std::memcpy(&u->adwAttr[VN_ATTR_HEALTH], &kHealth, sizeof kHealth);
      u->dwSeenBy = i % kSeenEvery == 0 ? human : 0;
      units.push_back(u);
    }
    small = SGE_CreateTask(VNTT_SMALL_TACTMAP, nullptr, nullptr, 0, 0);
    big = SGE_CreateTask(VNTT_BIG_TACTMAP, nullptr, nullptr, 0, 0);
    if (!small || !big) std::abort();
    // The window over the map's middle.
    const SPW_VECTOR middle{kPatches * 2.0f, kPatches * 2.0f, 0.0f};  // in cells
    SGE_Send(small, SGM_TACTMAP_PLACE, SGE_PtrParam(&middle), 0);
  }

  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      SGE_Send(small, SGM_TASK_FRAME, 0, 0);
      SGE_Send(big, SGM_TASK_FRAME, 0, 0);
    }
  }
  int32_t Blips() const {
    return SGE_TaskData<VNTACTMAP_SMALL>(small)->view.blips.nCount +
           SGE_TaskData<VNTACTMAP_BIG>(big)->view.blips.nCount;
  }
};

World& TheWorld() {
  static World w;
  return w;
}

// The same blips written plainly: a pass over the players' units for each map, the rule and the
// projection inline.
struct Plain {
  VNUNITMAN* manager;
  VNTACTMAP_BIGRECT rect;
  VNTACTMAP_WINDOW window;
  float invCell, ox, oy;
  uint32_t viewer;
  VNTACTMAP_BLIPS big{}, small{};

  explicit Plain(const World& w) : manager(SGE_TaskData<VNUNITMAN>(w.manager)) {
    const auto* s = SGE_TaskData<VNTACTMAP_SMALL>(w.small);
    rect = SGE_TaskData<VNTACTMAP_BIG>(w.big)->rect;
    window = s->window;
    invCell = s->view.fInvCellSize;
    ox = s->ox, oy = s->oy;
    viewer = s->dwViewer;
  }
  void Frame() {
    big.nCount = small.nCount = 0;
    for (VNPLAYER* player : SGE_ListRecords<VNPLAYER>(&manager->players))
      for (const VNUNIT* u : SGE_ListRecords<VNUNIT>(&player->units)) {
        if (!Shows(u) || big.nCount >= VNTACTMAP_MAX_BLIPS) continue;
        const float x = u->vPos.x, y = u->vPos.y;
        big.a[big.nCount++] = {rect.left + std::clamp(x * rect.scale, 0.0f, rect.width),
                               rect.top + std::clamp(rect.height - y * rect.scale, 0.0f, rect.height),
                               VNTACTMAP_KIND_SOLDIER, 0, 0};
      }
    for (VNPLAYER* player : SGE_ListRecords<VNPLAYER>(&manager->players))
      for (const VNUNIT* u : SGE_ListRecords<VNUNIT>(&player->units)) {
        if (!Shows(u) || small.nCount >= VNTACTMAP_MAX_BLIPS) continue;
        const float x = u->vPos.x, y = u->vPos.y;
        if (x < window.x0 || x > window.x1 || y < window.y0 || y > window.y1) continue;
        small.a[small.nCount++] = {(x - window.x0) * invCell + ox - 1.0f, (window.y1 - y) * invCell + oy - 1.0f,
                                   VNTACTMAP_KIND_SOLDIER, 0, 0};
      }
  }
  bool Shows(const VNUNIT* u) const {
    if (!(u->dwSeenBy & viewer) || !(u->dwFlags & VNUNIT_F_SOLDIER)) return false;
    float health;
    std::memcpy(&health, &u->adwAttr[VN_ATTR_HEALTH], sizeof health);
    return health > 0.0f;
  }
  int32_t Blips() const { return big.nCount + small.nCount; }
};

void BM_MapsFrame(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) w.Frames(1);
  state.SetItemsProcessed(state.iterations() * kUnits);
}
BENCHMARK(BM_MapsFrame);

void BM_PlainFrame(benchmark::State& state) {
  static Plain plain(TheWorld());
  for (auto _ : state) plain.Frame();
  state.SetItemsProcessed(state.iterations() * kUnits);
}
BENCHMARK(BM_PlainFrame);

void SameBlips(const char* map, const VNTACTMAP_BLIPS& a, const VNTACTMAP_BLIPS& b) {
  for (int32_t i = 0; i < a.nCount; ++i)
    if (a.a[i].x != b.a[i].x || a.a[i].y != b.a[i].y || a.a[i].nKind != b.a[i].nKind) {
      std::printf("the %s map's blip %d is (%g, %g) of kind %d, the plain loop's (%g, %g) of kind %d\n", map, i,
                  a.a[i].x, a.a[i].y, a.a[i].nKind, b.a[i].x, b.a[i].y, b.a[i].nKind);
      std::abort();
    }
}

void PrintGoals() {
  World& w = TheWorld();
  Plain plain(w);
  w.Frames(1);
  plain.Frame();
  // Both make the same blips, where and of what kind, or the comparison means nothing.
  const VNTACTMAP_BLIPS& bigList = SGE_TaskData<VNTACTMAP_BIG>(w.big)->view.blips;
  const VNTACTMAP_BLIPS& smallList = SGE_TaskData<VNTACTMAP_SMALL>(w.small)->view.blips;
  if (w.Blips() != plain.Blips() || bigList.nCount >= VNTACTMAP_MAX_BLIPS || w.Blips() == bigList.nCount) {
    std::printf("the maps made %d blips, the plain loop %d\n", w.Blips(), plain.Blips());
    std::abort();
  }
  SameBlips("big", bigList, plain.big);
  SameBlips("small", smallList, plain.small);
  const double ratio = vnBENCH_Compare(
      "50 frames of both maps' blips", [&w] { w.Frames(vnBENCH_Doubled(kFrames)); },
      "the same blips, plain loop",
      [&plain] {
        // The blips are read by nobody here: keep the optimiser from dropping the frames.
        for (int32_t i = 0; i < kFrames; ++i) {
          plain.Frame();
          benchmark::DoNotOptimize(plain);
        }
      },
      15);
  vnBENCH_GoalAtMost("tactmap_blips_vs_plain_loop", ratio, kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
