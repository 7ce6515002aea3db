// Auto-select on a full platoon with every rule in play, on the demo tree's unit attributes: 18
// suited soldiers in the strike squads where 12 are allowed, four carrying binoculars limited to
// two, a mandatory pair of medics to make from the reserve, three mandatory targeting systems
// (the upgrade bought) and two mandatory rifles that only a stripped suit can carry. The goal
// compares it with a plain loop replaying what it did: the slots' new soldiers and the records
// it changed. Both start from the same platoon, restored first, and must end equal.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/demotree.h"
#include "bench/goal.h"
#include "bench/unitworld.h"
#include "engine/kernel/kernel.h"
#include "engine/memory/memblock.h"
#include "frontend/hub.h"
#include "world/mission/missiondef.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace {

constexpr int32_t kRuns = 200;  // a timed job
constexpr double kTarget = 3.0;

constexpr int32_t kMan = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kMedic = VN_UNIT_TYPE_TERRAN_MEDIC;
constexpr int32_t kTargeting = VN_UNIT_TYPE_TECH_TARGETING_SYSTEM_1;
constexpr int32_t kBinoculars = VN_UNIT_TYPE_TECH_FIELD_BINOCULARS_1;
constexpr int32_t kRifle = VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0;
constexpr int32_t kSuit = VN_UNIT_TYPE_SUIT_COMMAND_0;
constexpr int32_t kReserve = 30;  // slots 0-29; six left free for the squads' surplus
constexpr int32_t kProfile = 22;

struct World {
  std::string dir;
  VNPLATOON* platoon = nullptr;
  std::array<VNPLATOON_UNIT*, VNPLATOON_SLOTS> units{};        // fixed records, restored in place
  std::array<VNPLATOON_UNIT, VNPLATOON_SLOTS> start{};         // what each holds at the start
  std::array<VNPLATOON_UNIT*, VNPLATOON_SLOTS> startSlots{};   // who stands where at the start
  std::array<VNPLATOON_UNIT*, VNPLATOON_SLOTS> endSlots{};     // ... and after auto-select
  std::vector<std::pair<VNPLATOON_UNIT*, VNPLATOON_UNIT>> changed;  // records it rewrote
  VNMISSION_INTERFACE rows{};
  VNMISSION_DEF def{};

  World() {
    vnBENCH_Silence();
    dir = vnBENCH_EnterDemoTree(VN_MKCONTENT_PATH, "autoselect");
    if (SGE_InitMemoryAndKernel(0) != 1 || vnPLATMAN_Init() != 1) std::abort();
    const VNMISSION_DEF* c1m2 = vnMISSCONT_FindMissionDef("C1M2");
    if (!c1m2) std::abort();
    def = *c1m2;
    def.nSquadAllowance = 12;
    def.nSpecialistAllowance = 3;
    rows.aRows[kBinoculars] = {0, 1, 2, 0, 0, 0, 0};
    rows.aRows[kMedic] = {0, 0, 0, 1, 2, 0, 0};
    rows.aRows[kTargeting] = {0, 0, 0, 1, 3, 0, 0};
    rows.aRows[kRifle] = {0, 0, 0, 1, 2, 0, 0};
    Build();
    Record();
    Check();
  }
  ~World() {
    vnPLATMAN_FreePlatoon(platoon);
    vnPLATMAN_Shutdown();
    SGE_ShutdownKernelAndMemory();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(dir);
  }

  // Ranks spread so that best and worst are found by rank, experience breaking ties; the
  // binoculars go to the best of the squads, who stay in them.
  void Build() {
    platoon = vnPLATMAN_CreatePlatoon();
    if (!platoon) std::abort();
    platoon->anUpgrade[kTargeting] = 1;
    auto put = [this](int32_t slot, int32_t rank) {
      VNPLATOON_UNIT* u = vnPLATMAN_CreateUnit(kMan, rank, kProfile, "Ira Vole");
      if (!u) std::abort();
      for (int32_t& word : u->anWeapons) word = VNPLATOON_NONE;
      for (int32_t& word : u->anEquipment) word = VNPLATOON_NONE;
      u->nExperience = rank * 100 + slot;
      platoon->apUnits[slot] = u;
      return u;
    };
    for (int32_t slot = 0; slot < kReserve; ++slot) put(slot, slot % 5);
    for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_FIRST_SPECIALIST; ++slot) {
      VNPLATOON_UNIT* u = put(slot, 1 + slot % 4);
      vnPLATMAN_SetUnitType(platoon, u, kSuit);
    }
    for (int32_t slot : {39, 43, 47, 51}) platoon->apUnits[slot]->anEquipment[0] = kBinoculars;
    for (int32_t slot = 0; slot < VNPLATOON_SLOTS; ++slot) {
      units[slot] = platoon->apUnits[slot];
      startSlots[slot] = units[slot];
      if (units[slot]) start[slot] = *units[slot];
    }
  }

  void Restore() {
    for (int32_t slot = 0; slot < VNPLATOON_SLOTS; ++slot) {
      if (units[slot]) *units[slot] = start[slot];
      platoon->apUnits[slot] = startSlots[slot];
    }
  }

  void AutoSelect() {
    Restore();
    vnSTRIKE_AutoSelect(platoon, &rows, &def);
  }

  // What auto-select left: the slots' soldiers, and every record it rewrote.
  void Record() {
    AutoSelect();
    for (int32_t slot = 0; slot < VNPLATOON_SLOTS; ++slot) endSlots[slot] = platoon->apUnits[slot];
    for (int32_t slot = 0; slot < VNPLATOON_SLOTS; ++slot)
      if (units[slot] && std::memcmp(units[slot], &start[slot], sizeof start[slot]) != 0)
        changed.emplace_back(units[slot], *units[slot]);
  }

  void Replay() {
    Restore();
    for (int32_t slot = 0; slot < VNPLATOON_SLOTS; ++slot) platoon->apUnits[slot] = endSlots[slot];
    for (const auto& [unit, record] : changed) *unit = record;
    benchmark::DoNotOptimize(platoon);
  }

  struct SNAPSHOT {
    std::array<VNPLATOON_UNIT*, VNPLATOON_SLOTS> slots;
    std::vector<VNPLATOON_UNIT> records;
  };
  SNAPSHOT Snapshot() const {
    SNAPSHOT s{};
    for (int32_t slot = 0; slot < VNPLATOON_SLOTS; ++slot) {
      s.slots[slot] = platoon->apUnits[slot];
      if (units[slot]) s.records.push_back(*units[slot]);
    }
    return s;
  }
  static bool Same(const SNAPSHOT& a, const SNAPSHOT& b) {
    return a.slots == b.slots && a.records.size() == b.records.size() &&
           std::memcmp(a.records.data(), b.records.data(), a.records.size() * sizeof(VNPLATOON_UNIT)) == 0;
  }

  // Every rule did its part, the team may launch, and the replay ends where auto-select does.
  void Check() {
    AutoSelect();
    const SNAPSHOT selected = Snapshot();
    const int32_t squads = vnPLATMAN_CountStrikeSquads(platoon);
    const int32_t binoculars = vnSTRIKE_CountItem(platoon, kBinoculars);
    const int32_t medics = vnFEMISSION_CountHeld(platoon, kMedic);
    const int32_t rifles = vnSTRIKE_CountItem(platoon, kRifle);
    const int32_t launch = vnFEMISSION_CanLaunch(&rows, platoon, &def);
    int32_t suits = 0;
    for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_FIRST_SPECIALIST; ++slot)
      suits += platoon->apUnits[slot] && platoon->apUnits[slot]->nSuitType == kSuit;
    std::printf("auto-select: squads %d, binoculars %d, medics %d, rifles %d, suits %d, launch %d; "
                "%zu records rewritten\n", squads, binoculars, medics, rifles, suits, launch,
                changed.size());
    std::fflush(stdout);
    if (squads != 12 || binoculars > 2 || medics != 2 || rifles != 2 || suits >= 12 || launch != 1) {
      std::fprintf(stderr, "not every rule took part\n");
      std::abort();
    }
    AutoSelect();
    if (!Same(selected, Snapshot())) {
      std::fprintf(stderr, "auto-select ends differently from the same start\n");
      std::abort();
    }
    Replay();
    if (!Same(selected, Snapshot())) {
      std::fprintf(stderr, "the replay ends elsewhere than auto-select\n");
      std::abort();
    }
  }
};

World& TheWorld() {
  static World world;
  return world;
}

void BM_AutoSelect(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) w.AutoSelect();
}
BENCHMARK(BM_AutoSelect)->Unit(benchmark::kMicrosecond);

void BM_ReplayedSwapsAndEquips(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) w.Replay();
}
BENCHMARK(BM_ReplayedSwapsAndEquips)->Unit(benchmark::kMicrosecond);

void Goals() {
  World& w = TheWorld();
  const double ratio = vnBENCH_Compare(
      "auto-select, every rule in play", [&w] { for (int32_t i = 0; i < kRuns; ++i) w.AutoSelect(); },
      "its swaps and equips replayed", [&w] { for (int32_t i = 0; i < kRuns; ++i) w.Replay(); }, 30);
  vnBENCH_GoalAtMost("autoselect_vs_replay", ratio, kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, Goals); }
