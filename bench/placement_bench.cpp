// Importing a mission's placement file of 1,000 infantry soldiers on a 1,000 m square of the
// demo tree's world, half of them set up by one shared command file, against creating the same
// units from ready records with the same command block, both through the program's own unit
// classes. The goal: the file's reading, look-ups and bindings add little to the creation itself.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/demoworld.h"
#include "bench/goal.h"
#include "platform/random.h"
#include "tools/writers/file_writer.h"
#include "tools/writers/placement_writer.h"
#include "world/mission/filedata.h"
#include "world/placement/placefile.h"
#include "world/placement/placement.h"
#include "world/unittype/unittype.h"

namespace {

constexpr int32_t kUnits = 1000;
constexpr float kMapSide = 1000.0f;
constexpr int32_t kType = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr char kMission[] = "bench";
constexpr char kCommandFile[] = "units/guard.txt";
constexpr char kCommands[] = "Label=Guard\nRank=2\n";
constexpr double kTarget = 1.2;  // import over creation from records
// A soldier comes with his guns, their ammunition and rounds, each a unit of the manager's; the
// last round's units wait for the messages that free them while the next round's are made.
constexpr int32_t kManagerUnits = 16 * kUnits;
constexpr VNUNITMAN_CREATE kPools{kManagerUnits, VNUNITMAN_MISSION_DATABLOCKS, 3 * kManagerUnits,
                                  VNUNITMAN_MISSION_PLAYERS, nullptr};
constexpr vnBENCH_WIDE kWide{kMapSide, 4 * kUnits, kManagerUnits};

// A coordinate as the placement file holds it (six decimals), so that the records place each unit
// where the import does.
float RandomCoord() {
  char text[32];
  std::snprintf(text, sizeof text, "%f", static_cast<float>(PLAT_Rand()) * (kMapSide - 20.0f) / PLAT_RAND_MAX + 10.0f);
  return std::strtof(text, nullptr);
}

struct World {
  vnBENCH_DEMOWORLD base{VN_MKCONTENT_PATH, "placement", kMission, kPools, &kWide};
  std::vector<VNUNIT_CREATE> records;
  VNPLACE_COMMANDBLOCK block{};

  World() {
    vnAIEDIT_InitFileCache();
    WriteFiles();
    std::snprintf(block.szName, sizeof block.szName, "%s", kCommandFile);
    block.pszText = kCommands;
  }

  void WriteFiles() {
    if (!vnWRITE_WholeFile("placement_bench", base.dir.File(kCommandFile), kCommands, sizeof kCommands - 1))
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
    if (!vnWRITE_PlacementFile(base.dir.Path(), kMission, file)) std::abort();
  }

  // Both rounds end with the messages their units queued.
  void Import() {
    if (vnPLACE_ImportFile(kMission) != 1) std::abort();
    SGE_DispatchMessages();
  }

  // The map emptied first, as the import does.
  void CreateFromRecords() {
    SGE_Send(base.manager, SGM_UNITMAN_DESTROY_ALL, 0, 0);
    for (int32_t i = 0; i < kUnits; ++i) {
      VNUNIT* u = vnUNITMAN_CreateUnit(&records[i], i % 2 ? &block : nullptr);
      if (!u) {
        std::fprintf(stderr, "unit %d of player %u not made\n", i, records[i].dwPlayer);
        std::abort();
      }
      if (i % 2) vnPLParser_ApplyLateCommands(&block, u);
    }
    SGE_DispatchMessages();
  }
};

// What a round made, unit by unit in the manager's lists: type, owner, place, flags, attribute
// words and label, all a unit's identity aside.
struct Made {
  int32_t type;
  uint32_t player, flags;
  SPW_VECTOR pos;
  uint32_t attr[VN_ATTR_VALUES];
  char label[VNUNIT_LABEL_SIZE];
  bool operator==(const Made& o) const {
    return type == o.type && player == o.player && flags == o.flags && pos.x == o.pos.x && pos.y == o.pos.y &&
           pos.z == o.pos.z && !std::memcmp(attr, o.attr, sizeof attr) && !std::strncmp(label, o.label, sizeof label);
  }
};

std::vector<Made> MadeUnits(SGE_TASK* manager) {
  std::vector<Made> out;
  for (VNPLAYER* player : SGE_ListRecords<VNPLAYER>(&SGE_TaskData<VNUNITMAN>(manager)->players))
    for (const VNUNIT* u : SGE_ListRecords<VNUNIT>(&player->units)) {
      Made m{u->nType, u->dwPlayer, u->dwFlags, u->vPos, {}, {}};
      std::memcpy(m.attr, u->adwAttr, sizeof m.attr);
      std::memcpy(m.label, u->szLabel, sizeof m.label);
      out.push_back(m);
    }
  return out;
}

// Both rounds make the same units, or the comparison means nothing.
void CheckSameUnits(World& w) {
  w.Import();
  const std::vector<Made> imported = MadeUnits(w.base.manager);
  w.CreateFromRecords();
  const std::vector<Made> created = MadeUnits(w.base.manager);
  size_t i = 0;
  while (i < imported.size() && i < created.size() && imported[i] == created[i]) ++i;
  if (imported.size() < kUnits || imported.size() != created.size() || i != imported.size()) {
    std::fprintf(stderr, "the import made %zu units, the records %zu; they first differ at unit %zu\n",
                 imported.size(), created.size(), i);
    if (i < imported.size() && i < created.size()) {
      const Made &a = imported[i], &b = created[i];
      std::fprintf(stderr, "type %d/%d player %u/%u flags %x/%x at (%g, %g, %g)/(%g, %g, %g) label %s/%s\n", a.type,
                   b.type, a.player, b.player, a.flags, b.flags, a.pos.x, a.pos.y, a.pos.z, b.pos.x, b.pos.y, b.pos.z,
                   a.label, b.label);
      for (int32_t k = 0; k < VN_ATTR_VALUES; ++k)
        if (a.attr[k] != b.attr[k]) std::fprintf(stderr, "attribute %d: %08x/%08x\n", k, a.attr[k], b.attr[k]);
    }
    std::abort();
  }
}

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
  CheckSameUnits(w);
  // The import reads and parses a file where the records are in memory: a busy machine slows
  // them unlike each other, so the pairs, each run back to back, are compared.
  const double ratio = vnBENCH_Compare(
      "import of 1,000 placed units", [&w] { w.Import(); }, "the same units from records",
      [&w] { w.CreateFromRecords(); }, 21);
  vnBENCH_GoalAtMost("placement_import_vs_records", ratio, kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
