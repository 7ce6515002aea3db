// Auto-select on a full platoon with every rule in play, on the demo tree's unit attributes: 18
// suited soldiers in the strike squads where 12 are allowed, four carrying binoculars limited to
// two, a mandatory pair of medics to make from the reserve, three mandatory targeting systems
// (the upgrade bought) and two mandatory rifles that only a stripped suit can carry. The goal
// compares it with a replay of what it did to the platoon: its slot swaps, type changes, equips,
// strips, default items, marks and leader sort made again through the same routines, and the
// equipment words and marks it writes itself, in the order it made them, without any of its
// searches or rule checks. One recording run of auto-select lists them: the platoon routines are
// wrapped at link time (bench/CMakeLists.txt), and the words it writes itself are read off the
// records before each routine call and at its end. Both start from the same platoon, restored
// first, and must end equal.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The routines as linked, and their wrappers, which every call of the program and of the replay
// passes through alike.
int32_t RealSwapSlots(VNPLATOON*, int32_t, int32_t) asm("__real__Z19vnPLATMAN_SwapSlotsP9VNPLATOONii");
int32_t RealSetUnitType(const VNPLATOON*, VNPLATOON_UNIT*, int32_t) asm(
    "__real__Z21vnPLATMAN_SetUnitTypePK9VNPLATOONP14VNPLATOON_UNITi");
int32_t RealEquipItem(VNPLATOON_UNIT*, const VNUNIT_ATTR*, int32_t) asm(
    "__real__Z19vnPLATMAN_EquipItemP14VNPLATOON_UNITPK11VNUNIT_ATTRi");
void RealStripUnit(const VNPLATOON*, VNPLATOON_UNIT*) asm("__real__Z19vnPLATMAN_StripUnitPK9VNPLATOONP14VNPLATOON_UNIT");
void RealGiveDefaultItems(VNPLATOON_UNIT*) asm("__real__Z26vnPLATMAN_GiveDefaultItemsP14VNPLATOON_UNIT");
void RealClearMarks(VNPLATOON*) asm("__real__Z20vnPLATMAN_ClearMarksP9VNPLATOON");
void RealSortSquadLeaders(VNPLATOON*) asm("__real__Z26vnPLATMAN_SortSquadLeadersP9VNPLATOON");

namespace {

// One change auto-select made: a routine call with its arguments, or a word it wrote itself.
enum class OP : int32_t { kSwap, kSetType, kEquip, kStrip, kDefaults, kClearMarks, kSortLeaders, kWeapon, kTech, kFlags };
struct STEP {
  OP op;
  VNPLATOON* platoon;
  VNPLATOON_UNIT* unit;
  int32_t a, b;  // slots, a type, a word and its value
  const VNUNIT_ATTR* row;
};

// The recording run: the list it fills and each record as the last routine left it; no list
// outside it.
struct RECORDER {
  std::vector<STEP>* steps = nullptr;
  int32_t nDepth = 0;  // inside a routine being recorded
  std::array<VNPLATOON_UNIT*, VNPLATOON_SLOTS> units{};
  std::array<VNPLATOON_UNIT, VNPLATOON_SLOTS> seen{};
};
RECORDER g_recorder;

void Seen() {
  for (size_t i = 0; i < g_recorder.units.size(); ++i)
    if (g_recorder.units[i]) g_recorder.seen[i] = *g_recorder.units[i];
}

// The words auto-select wrote itself since the last routine; anything else it changed outside
// the routines would be lost to the replay.
void Look() {
  for (size_t i = 0; i < g_recorder.units.size(); ++i) {
    VNPLATOON_UNIT* unit = g_recorder.units[i];
    if (!unit) continue;
    VNPLATOON_UNIT& seen = g_recorder.seen[i];
    for (int32_t k = 0; k < VNPLATOON_WEAPONS; ++k)
      if (unit->anWeapons[k] != seen.anWeapons[k])
        g_recorder.steps->push_back({OP::kWeapon, nullptr, unit, k, seen.anWeapons[k] = unit->anWeapons[k], nullptr});
    for (int32_t k = 0; k < VNPLATOON_EQUIPMENT; ++k)
      if (unit->anEquipment[k] != seen.anEquipment[k])
        g_recorder.steps->push_back({OP::kTech, nullptr, unit, k, seen.anEquipment[k] = unit->anEquipment[k], nullptr});
    if (unit->dwFlags != seen.dwFlags) {
      seen.dwFlags = unit->dwFlags;
      g_recorder.steps->push_back({OP::kFlags, nullptr, unit, static_cast<int32_t>(unit->dwFlags), 0, nullptr});
    }
    if (std::memcmp(unit, &seen, sizeof seen) != 0) {
      std::fprintf(stderr, "auto-select changed a record outside the routines the replay knows\n");
      std::abort();
    }
  }
}

// A routine call: forwarded, and in the recording run listed with what it changed.
// Routines that call each other (a type change hands out default items) count as the one the
// program called.
template <typename Call>
auto Through(const STEP& step, Call call) {
  if (!g_recorder.steps || g_recorder.nDepth > 0) return call();
  Look();
  ++g_recorder.nDepth;
  const auto result = call();
  --g_recorder.nDepth;
  if (step.op != OP::kEquip || result) g_recorder.steps->push_back(step);
  Seen();
  return result;
}

}  // namespace

#define VN_WRAP(name) asm("__wrap_" name)
int32_t WrapSwapSlots(VNPLATOON*, int32_t, int32_t) VN_WRAP("_Z19vnPLATMAN_SwapSlotsP9VNPLATOONii");
int32_t WrapSetUnitType(const VNPLATOON*, VNPLATOON_UNIT*, int32_t) VN_WRAP(
    "_Z21vnPLATMAN_SetUnitTypePK9VNPLATOONP14VNPLATOON_UNITi");
int32_t WrapEquipItem(VNPLATOON_UNIT*, const VNUNIT_ATTR*, int32_t) VN_WRAP(
    "_Z19vnPLATMAN_EquipItemP14VNPLATOON_UNITPK11VNUNIT_ATTRi");
void WrapStripUnit(const VNPLATOON*, VNPLATOON_UNIT*) VN_WRAP("_Z19vnPLATMAN_StripUnitPK9VNPLATOONP14VNPLATOON_UNIT");
void WrapGiveDefaultItems(VNPLATOON_UNIT*) VN_WRAP("_Z26vnPLATMAN_GiveDefaultItemsP14VNPLATOON_UNIT");
void WrapClearMarks(VNPLATOON*) VN_WRAP("_Z20vnPLATMAN_ClearMarksP9VNPLATOON");
void WrapSortSquadLeaders(VNPLATOON*) VN_WRAP("_Z26vnPLATMAN_SortSquadLeadersP9VNPLATOON");
#undef VN_WRAP

int32_t WrapSwapSlots(VNPLATOON* p, int32_t a, int32_t b) {
  return Through({OP::kSwap, p, nullptr, a, b, nullptr}, [&] { return RealSwapSlots(p, a, b); });
}
int32_t WrapSetUnitType(const VNPLATOON* p, VNPLATOON_UNIT* u, int32_t type) {
  return Through({OP::kSetType, const_cast<VNPLATOON*>(p), u, type, 0, nullptr},
                 [&] { return RealSetUnitType(p, u, type); });
}
int32_t WrapEquipItem(VNPLATOON_UNIT* u, const VNUNIT_ATTR* row, int32_t word) {
  return Through({OP::kEquip, nullptr, u, word, 0, row}, [&] { return RealEquipItem(u, row, word); });
}
void WrapStripUnit(const VNPLATOON* p, VNPLATOON_UNIT* u) {
  Through({OP::kStrip, const_cast<VNPLATOON*>(p), u, 0, 0, nullptr}, [&] { return RealStripUnit(p, u), 0; });
}
void WrapGiveDefaultItems(VNPLATOON_UNIT* u) {
  Through({OP::kDefaults, nullptr, u, 0, 0, nullptr}, [&] { return RealGiveDefaultItems(u), 0; });
}
void WrapClearMarks(VNPLATOON* p) {
  Through({OP::kClearMarks, p, nullptr, 0, 0, nullptr}, [&] { return RealClearMarks(p), 0; });
}
void WrapSortSquadLeaders(VNPLATOON* p) {
  Through({OP::kSortLeaders, p, nullptr, 0, 0, nullptr}, [&] { return RealSortSquadLeaders(p), 0; });
}

namespace {

constexpr int32_t kRuns = 200;  // a timed job
// Quiet runs read 2.60 to 2.84 and loaded ones 2.65 to 2.76: the line sits at 1.3x the quiet
// middle, 2.7. Auto-select run twice as often (VN_BENCH_TWICE=1) read 5.30 to 5.43.
constexpr double kTarget = 3.5;

constexpr int32_t kMan = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kMedic = VN_UNIT_TYPE_TERRAN_MEDIC;
constexpr int32_t kTargeting = VN_UNIT_TYPE_TECH_TARGETING_SYSTEM_1;
constexpr int32_t kBinoculars = VN_UNIT_TYPE_TECH_FIELD_BINOCULARS_1;
constexpr int32_t kRifle = VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0;
constexpr int32_t kSuit = VN_UNIT_TYPE_SUIT_COMMAND_0;
constexpr int32_t kReserve = 30;  // slots 0-29; six left free for the squads' surplus
constexpr int32_t kProfile = 22;

struct World {
  vnBENCH_TEMPDIR dir;
  VNPLATOON* platoon = nullptr;
  std::array<VNPLATOON_UNIT*, VNPLATOON_SLOTS> units{};        // fixed records, restored in place
  std::array<VNPLATOON_UNIT, VNPLATOON_SLOTS> start{};         // what each holds at the start
  std::array<VNPLATOON_UNIT*, VNPLATOON_SLOTS> startSlots{};   // who stands where at the start
  std::vector<STEP> steps;                                     // what auto-select did, in order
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

  // One run of auto-select lists what it did.
  void Record() {
    Restore();
    g_recorder.units = units;
    Seen();
    g_recorder.steps = &steps;
    vnSTRIKE_AutoSelect(platoon, &rows, &def);
    Look();
    g_recorder.steps = nullptr;
  }

  void Replay() {
    Restore();
    for (const STEP& s : steps) {
      switch (s.op) {
        case OP::kSwap: vnPLATMAN_SwapSlots(s.platoon, s.a, s.b); break;
        case OP::kSetType: vnPLATMAN_SetUnitType(s.platoon, s.unit, s.a); break;
        case OP::kEquip: vnPLATMAN_EquipItem(s.unit, s.row, s.a); break;
        case OP::kStrip: vnPLATMAN_StripUnit(s.platoon, s.unit); break;
        case OP::kDefaults: vnPLATMAN_GiveDefaultItems(s.unit); break;
        case OP::kClearMarks: vnPLATMAN_ClearMarks(s.platoon); break;
        case OP::kSortLeaders: vnPLATMAN_SortSquadLeaders(s.platoon); break;
        case OP::kWeapon: s.unit->anWeapons[s.a] = s.b; break;
        case OP::kTech: s.unit->anEquipment[s.a] = s.b; break;
        case OP::kFlags: s.unit->dwFlags = static_cast<uint32_t>(s.a); break;
      }
    }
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
                "%zu changes replayed\n", squads, binoculars, medics, rifles, suits, launch, steps.size());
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
      "auto-select, every rule in play",
      [&w] {
        for (int32_t i = 0; i < vnBENCH_Doubled(kRuns); ++i) w.AutoSelect();
      },
      "its swaps and equips replayed", [&w] { for (int32_t i = 0; i < kRuns; ++i) w.Replay(); }, 30);
  vnBENCH_GoalAtMost("autoselect_vs_replay", ratio, kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, Goals); }
