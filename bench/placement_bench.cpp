// Importing a mission's placement file of 1,000 infantry soldiers on a 1,000 m square of the
// demo tree's world, half of them set up by one shared command file, against the same file read
// plainly into records and the same units made from them, both through the program's own unit
// classes. The goal times each side's own part, the unit manager's handling (the creation itself,
// 35 to 55 ms of a round) left out: the file's reading, look-ups and bindings were 1 to 2 ms of the
// round, and the import doubled read 1.08 over the whole rounds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/demoworld.h"
#include "bench/goal.h"
#include "bench/taskclock.h"
#include "platform/files.h"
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
// The import's own part over the plain reading's read 1.83 to 2.04 on a loaded machine (its lines
// read by sscanf, the plain one's by strtof); the line sits between that and the import run twice
// (3.2 to 5.9). Quiet it reads 1.78 to 1.80, and 3.39 to 3.64 with two imports a run
// (VN_BENCH_TWICE=1).
constexpr double kTarget = 2.6;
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
  World() {
    vnAIEDIT_InitFileCache();
    WriteFiles();
    vnBENCH_TimeTask(base.manager);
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
    }
    if (!vnWRITE_PlacementFile(base.dir.Path(), kMission, file)) std::abort();
  }

  // Each round's own seconds, the manager's handling left out (both on the clock the manager's
  // time is read on); both rounds end, untimed, with the messages their units queued.
  double Import() {
    const double seconds = vnBENCH_WallSecondsOf([] {
      if (vnPLACE_ImportFile(kMission) != 1) std::abort();
    });
    const double own = seconds - vnBENCH_TaskSeconds();
    SGE_DispatchMessages();
    return own;
  }
  double CreateFromRecords() {
    const double seconds = vnBENCH_WallSecondsOf([this] { ReadPlainly(); });
    const double own = seconds - vnBENCH_TaskSeconds();
    SGE_DispatchMessages();
    return own;
  }

  // The file read whole and its lines walked plainly: the players' ids to the mission's by name,
  // each unit's line read into a record, its type looked up when it changes, its command file
  // given to the unit on the next line; each unit made when the next begins or the file ends,
  // with the command block, the late commands and the binding the import gives it. The map
  // emptied first, as the import does.
  void ReadPlainly() {
    SGE_Send(base.manager, SGM_UNITMAN_DESTROY_ALL, 0, 0);
    std::string text;
    {
      PLAT_FileHandle f(PLAT_FOpen((std::string("missions/") + kMission + "/placement.txt").c_str(), "rb"));
      char buffer[4096];
      size_t n = 0;
      while (f && (n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) text.append(buffer, n);
    }
    uint32_t players[3] = {};
    VNUNIT_CREATE pending{};
    bool isPending = false;
    const char* file = nullptr;
    size_t fileLength = 0;
    char lastType[VNPLACE_TYPE_NAME_SIZE] = {};
    int32_t type = -1;
    auto create = [&] {
      if (!isPending) return;
      isPending = false;
      const VNAIEDIT_FILEDATA* data = nullptr;
      VNPLACE_COMMANDBLOCK given{};
      char path[VNAIEDIT_PATH_SIZE] = {};
      if (file) {
        std::memcpy(path, file, std::min(fileLength, sizeof path - 1));
        data = vnAIEDIT_GetFileData(path);
        std::snprintf(given.szName, sizeof given.szName, "%s", data->szPath);
        given.pszText = data->pText;
      }
      VNUNIT* u = vnUNITMAN_CreateUnit(&pending, data ? &given : nullptr);
      if (!u) std::abort();
      if (data) {
        vnPLParser_ApplyLateCommands(&given, u);
        vnAIEDIT_BindUnitFile(u->dwPlayer, u->dwId, path);
      }
      file = nullptr;
    };
    for (const char *c = text.c_str(), *end = c + text.size(); c < end;) {
      const char* next = static_cast<const char*>(std::memchr(c, '\n', static_cast<size_t>(end - c)));
      if (!next) break;
      char* at = nullptr;
      if (*c == 'C') {
        const char* name = c + 2;
        const char* nameEnd = static_cast<const char*>(std::memchr(name, ' ', static_cast<size_t>(next - name)));
        const std::string player(name, nameEnd);
        const auto id = std::strtoul(nameEnd, nullptr, 10);
        const auto* p = SGE_Ask<VNPLAYER>(base.manager, SGM_UNITMAN_PLAYER_BY_NAME, SGE_PtrParam(player.c_str()), 0);
        if (id < 3 && p) players[id] = p->dwId;
      } else if (*c == 'F') {
        file = c + 2;
        fileLength = static_cast<size_t>(next - file);
      } else if (*c == 'P') {
        create();
        const char* name = c + 2;
        const char* nameEnd = static_cast<const char*>(std::memchr(name, ' ', static_cast<size_t>(next - name)));
        const auto length = static_cast<size_t>(nameEnd - name);
        if (std::strncmp(name, lastType, length) != 0 || lastType[length]) {
          std::memcpy(lastType, name, length);
          lastType[length] = 0;
          type = vnUNITMAN_FindTypeByName(lastType);
        }
        pending = VNUNIT_CREATE{};
        pending.nType = type;
        pending.dwPlayer = players[std::strtoul(nameEnd, &at, 10) % 3];
        float v[6];
        for (float& x : v) {
          while (*at == ' ' || *at == '(' || *at == ',' || *at == ')') ++at;
          x = std::strtof(at, &at);
        }
        const float flat = std::sqrt(v[3] * v[3] + v[4] * v[4]);
        pending.vPos = {v[0], v[1], v[2]};
        pending.vDir = flat > 0.0f ? SPW_VECTOR{v[3] / flat, v[4] / flat, 0.0f} : SPW_VECTOR{1.0f, 0.0f, 0.0f};
        pending.nBinding = 1;
        isPending = true;
      }
      c = next + 1;
    }
    create();
  }
};

// What a round made, unit by unit in the manager's lists: type, owner, place, flags, attribute
// words, label and bound command file, all a unit's identity aside.
struct Made {
  int32_t type;
  uint32_t player, flags;
  SPW_VECTOR pos;
  uint32_t attr[VN_ATTR_VALUES];
  char label[VNUNIT_LABEL_SIZE];
  char file[VNAIEDIT_PATH_SIZE];
  bool operator==(const Made& o) const {
    return type == o.type && player == o.player && flags == o.flags && pos.x == o.pos.x && pos.y == o.pos.y &&
           pos.z == o.pos.z && !std::memcmp(attr, o.attr, sizeof attr) && !std::strncmp(label, o.label, sizeof label) &&
           !std::strcmp(file, o.file);
  }
};

std::vector<Made> MadeUnits(SGE_TASK* manager) {
  std::vector<Made> out;
  for (VNPLAYER* player : SGE_ListRecords<VNPLAYER>(&SGE_TaskData<VNUNITMAN>(manager)->players))
    for (const VNUNIT* u : SGE_ListRecords<VNUNIT>(&player->units)) {
      Made m{u->nType, u->dwPlayer, u->dwFlags, u->vPos, {}, {}, {}};
      std::memcpy(m.attr, u->adwAttr, sizeof m.attr);
      std::memcpy(m.label, u->szLabel, sizeof m.label);
      vnAIEDIT_GetUnitFile(u->dwPlayer, u->dwId, m.file, sizeof m.file);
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
    std::fprintf(stderr, "the import made %zu units, the plain reading %zu; they first differ at unit %zu\n",
                 imported.size(), created.size(), i);
    if (i < imported.size() && i < created.size()) {
      const Made &a = imported[i], &b = created[i];
      std::fprintf(stderr, "type %d/%d player %u/%u flags %x/%x at (%g, %g, %g)/(%g, %g, %g) label %s/%s file %s/%s\n",
                   a.type, b.type, a.player, b.player, a.flags, b.flags, a.pos.x, a.pos.y, a.pos.z, b.pos.x, b.pos.y,
                   b.pos.z, a.label, b.label, a.file, b.file);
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
  // The pairs, each run back to back, are compared: a busy machine slows both alike.
  const double ratio = vnBENCH_CompareTimed(
      "import of 1,000 units, its own part",
      [&w] {
        // Each import empties the map first: a second makes every unit again.
        double seconds = 0;
        for (int twice = vnBENCH_Doubled(1); twice > 0; --twice) seconds += w.Import();
        return seconds;
      },
      "the plain reading, its own part", [&w] { return w.CreateFromRecords(); }, 21);
  vnBENCH_GoalAtMost("placement_import_vs_records", ratio, kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
