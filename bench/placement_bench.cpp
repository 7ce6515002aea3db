// Importing a mission's placement file of 1,000 units on a 1,000 m square map, half of them set
// up by one shared command file, against creating the same units from ready records with the
// same command block. The goal: the file's reading, look-ups and bindings add little to the
// creation itself.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/goal.h"
#include "bench/unitworld.h"
#include "platform/random.h"
#include "tools/writers/file_writer.h"
#include "tools/writers/placement_writer.h"
#include "world/mission/filedata.h"
#include "world/placement/placefile.h"
#include "world/placement/placement.h"
#include "world/unittype/unittype.h"

namespace {

constexpr int32_t kUnits = 1000;
constexpr int32_t kPatches = 25;  // of 4 cells of 10 m: a 1,000 m square
constexpr float kCellSize = 10.0f;
constexpr float kMapSide = kPatches * 4 * kCellSize;
constexpr int32_t kType = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kClass = VNTT_TERRAN_INFANTRY;
constexpr uint32_t kFlags = VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE | VNUNIT_F_UPDATE | VNUNIT_F_POSITION;
constexpr char kMission[] = "bench";
constexpr char kCommandFile[] = "units/guard.txt";
constexpr char kCommands[] = "Label=Guard\nRank=2\n";
constexpr double kTarget = 1.2;  // import over creation from records

float RandomCoord() { return static_cast<float>(PLAT_Rand()) * (kMapSide - 20.0f) / PLAT_RAND_MAX + 10.0f; }

struct World {
  vnBENCH_ATTRFOLDER units{"vn_placement_bench_", kType, kFlags, 0.5f, 30.0f};
  std::vector<uint8_t> memory;
  SPW_SCENE* scene = nullptr;
  SGE_TASK* manager = nullptr;
  std::vector<VNUNIT_CREATE> records;
  VNPLACE_COMMANDBLOCK block{};

  World() {
    vnBENCH_Silence();
    g_vnBenchWalkLane = {0.0f, 10.0f, kMapSide - 10.0f};
    if (SGE_InitMemoryAndKernel(0) != 1 || SPW_CreateEngineBlocks() != 1 || !vnUNITMAN_Register() ||
        !vnBENCH_RegisterWalkers(kClass))
      std::abort();
    if (!(scene = vnBENCH_FlatScene(kPatches, kCellSize))) std::abort();
    SGE_MEMBLOCK* block0 = vnBENCH_MissionBlock(&memory, kMapSide);
    if (!block0 || !(manager = vnBENCH_StartUnitManager(block0, scene))) std::abort();
    vnAIEDIT_InitFileCache();
    WriteFiles();
    std::snprintf(block.szName, sizeof block.szName, "%s", kCommandFile);
    block.pszText = kCommands;
  }

  void WriteFiles() {
    const std::string root = units.dir.string();
    if (!vnWRITE_WholeFile("placement_bench", root + "/" + kCommandFile, kCommands, sizeof kCommands - 1))
      std::abort();
    VNWRITE_PLACEMENTFILE file;
    file.players = {{"Human", 1, 1}, {"Computer", 2, 0}};
    const char* name = vnUNITMAN_GetTypeInfo(kType)->pszName;
    for (int32_t i = 0; i < kUnits; ++i) {
      const uint32_t player = (i & 1) ? 2u : 1u;
      VNWRITE_PLACEDUNIT u{name, player, {RandomCoord(), RandomCoord(), 0.0f}, {0.0f, 1.0f, 0.0f},
                           i % 2 ? kCommandFile : ""};
      file.units.push_back(u);
      VNUNIT_CREATE c{};
      c.nType = kType;
      c.dwPlayer = player == 1 ? vnUNITMAN_GetHumanPlayer()->dwId : vnUNITMAN_GetComputerPlayerId();
      c.vPos = {u.pos[0], u.pos[1], u.pos[2]};
      c.vDir = {0.0f, 1.0f, 0.0f};
      c.nBinding = 1;
      records.push_back(c);
    }
    if (!vnWRITE_PlacementFile(root, kMission, file)) std::abort();
  }

  void Import() {
    if (vnPLACE_ImportFile(kMission) != 1) std::abort();
  }

  void CreateFromRecords() {
    SGE_Send(manager, SGM_UNITMAN_DESTROY_ALL, 0, 0);
    for (int32_t i = 0; i < kUnits; ++i) {
      VNUNIT* u = vnUNITMAN_CreateUnit(&records[i], i % 2 ? &block : nullptr);
      if (!u) std::abort();
      if (i % 2) vnPLParser_ApplyLateCommands(&block, u);
    }
  }
};

World& TheWorld() {
  static World world;
  return world;
}

void BM_ImportPlacementFile(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) w.Import();
  state.SetItemsProcessed(state.iterations() * kUnits);
}
BENCHMARK(BM_ImportPlacementFile)->Unit(benchmark::kMillisecond);

void BM_CreateFromRecords(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) w.CreateFromRecords();
  state.SetItemsProcessed(state.iterations() * kUnits);
}
BENCHMARK(BM_CreateFromRecords)->Unit(benchmark::kMillisecond);

void PrintGoals() {
  World& w = TheWorld();
  const double ratio = vnBENCH_Compare(
      "import of 1,000 placed units", [&w] { w.Import(); }, "the same units from records",
      [&w] { w.CreateFromRecords(); }, 15);
  vnBENCH_GoalAtMost("placement_import_vs_records", ratio, kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
