// The built-in platoons: a new campaign's platoon, the four training platoons, and recruits.
#include <cstdio>
#include <span>

#include "platform/random.h"
#include "platform/trace.h"
#include "world/platoon/platman.h"

namespace {

// The man's out-of-suit type. The woman's type follows it, so RosterSoldier adds the profile's
// woman word, and vnPLATMAN_CreateRecruit adds 1 for a woman.
constexpr int32_t kManType = VN_UNIT_TYPE_TERRAN_ZR_0;
// The roster row with no name goes to slot 36, the first slot of the first strike squad.
constexpr int32_t kLieutenantSlot = VNPLATOON_FIRST_FIELDED;
// The insignia that every training platoon shows. It is set after the roster is filled.
constexpr int32_t kTrainingInsignia = 9;
constexpr char kTrainingPlatoonName[] = "OCS Team";
// The mission that a new campaign's platoon plays next.
constexpr char kNewPlatoonLevel[] = "c1m2";

// A soldier of a built-in roster.
struct RosterRow {
  // The platoon slot he fills, which RosterSoldier also uses as his roster id.
  int32_t nSlot;
  const char* pszName;  // null: the entered lieutenant
  // The rank that vnPLATMAN_SetRank makes his, giving him that rank's experience and its
  // promotions' stat increments.
  int32_t nRank;
  // A portrait profile index. It is ignored in the row with no name, which takes the platoon's
  // profile.
  int32_t nProfile;
};

// A new campaign's roster: eighteen soldiers in reserve slots 0 to 17, then the lieutenant at rank
// 4 in slot 36, whose name and profile come from the platoon.
constexpr RosterRow kNewPlatoon[] = {
    {0, "Harlan Voss", 2, 22},    {1, "Mira Dallow", 0, 84},    {2, "Tess Marrick", 0, 85},
    {3, "Jory Penhale", 0, 23},   {4, "Corin Ashby", 0, 24},    {5, "Wade Tolley", 0, 25},
    {6, "Nadia Orme", 1, 86},     {7, "Brock Sallow", 0, 26},   {8, "Egon Farrant", 0, 27},
    {9, "Milo Ketter", 0, 28},    {10, "Ned Ormond", 0, 29},    {11, "Liv Pascoe", 0, 87},
    {12, "Rhea Stannard", 0, 17}, {13, "Gus Halden", 0, 30},    {14, "Knut Selwyn", 0, 31},
    {15, "Piet Drummond", 0, 32}, {16, "Silas Wexley", 0, 33},  {17, "Teo Grise", 0, 34},
    {kLieutenantSlot, nullptr, 4, 0},
};

// Training mission 0: the lieutenant alone in slot 36.
constexpr RosterRow kTrainingLieutenant[] = {{36, "Arden Kale", 4, 2}};
// Slots 36 to 47, the first two strike squads of six. The rank-4 soldier leads the first squad and
// the rank-3 soldier in slot 42 leads the second.
constexpr RosterRow kTrainingSquads[] = {
    {36, "Arden Kale", 4, 2},    {37, "Mira Dallow", 0, 84},  {38, "Tess Marrick", 0, 85},
    {39, "Jory Penhale", 0, 23}, {40, "Corin Ashby", 0, 24},  {41, "Wade Tolley", 0, 25},
    {42, "Gus Halden", 3, 30},   {43, "Brock Sallow", 0, 26}, {44, "Egon Farrant", 0, 27},
    {45, "Milo Ketter", 0, 28},  {46, "Ned Ormond", 0, 29},   {47, "Liv Pascoe", 0, 87},
};
// The reserve in slots 0 to 11 (slot 5 stays empty), plus the rank-4 soldier in slot 36.
constexpr RosterRow kTrainingReserve[] = {
    {0, "Harlan Voss", 2, 22},  {1, "Mira Dallow", 0, 84},  {2, "Tess Marrick", 0, 85},
    {3, "Jory Penhale", 0, 23}, {4, "Corin Ashby", 0, 24},  {6, "Nadia Orme", 3, 86},
    {7, "Brock Sallow", 0, 26}, {8, "Egon Farrant", 0, 27}, {9, "Milo Ketter", 0, 28},
    {10, "Ned Ormond", 0, 29},  {11, "Liv Pascoe", 0, 87},  {36, "Arden Kale", 4, 2},
};

// A training mission: its level name, the roster to fill, and whether the squads receive
// kTrainingWeapons.
struct TrainingKind {
  const char* pszLevel;
  std::span<const RosterRow> roster;
  bool bArmed;
};
// Indexed by the kind passed to vnPLATMAN_BuildTrainingPlatoon. Kinds 1 and 3 share the armed
// squads.
const TrainingKind kTraining[VNPLATMAN_TRAINING_KINDS] = {
    {"C1M1A", kTrainingLieutenant, false},
    {"C1M1B", kTrainingSquads, true},
    {"C1M1C", kTrainingReserve, false},
    {"C1M1D", kTrainingSquads, true},
};

// The armed training squads: rifles, and a missile launcher at the end of each squad.
struct SlotWeapon {
  // A slot of kTrainingSquads. If the slot holds no soldier, the entry is skipped.
  int32_t nSlot;
  // A unit type, which also serves as the index of its attribute row.
  int32_t nType;
};
constexpr SlotWeapon kTrainingWeapons[] = {
    {36, VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0}, {37, VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0},
    {38, VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0}, {39, VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0},
    {40, VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0}, {41, VN_UNIT_TYPE_WEAPON_MISSILE_0},
    {42, VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0}, {43, VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0},
    {44, VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0}, {45, VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0},
    {46, VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0}, {47, VN_UNIT_TYPE_WEAPON_MISSILE_0},
};

// The fields are set in a required order. The profile comes before vnPLATMAN_IsFemale reads its
// woman word. The type comes before vnPLATMAN_RollStats reads that type's row. The rank comes
// before vnPLATMAN_SetRank raises him to it. vnPLATMAN_NewUnitRecord(1) has already rolled stats
// once, so each soldier draws random numbers twice.
VNPLATOON_UNIT* RosterSoldier(int32_t slot, const char* name, int32_t rank, int32_t profile) {
  VNPLATOON_UNIT* soldier = vnPLATMAN_NewUnitRecord(1);
  if (!soldier) return nullptr;
  soldier->nRosterId = slot;
  std::snprintf(soldier->szName, sizeof soldier->szName, "%s", name);
  soldier->nProfile = profile;
  soldier->nRank = rank;
  soldier->nUnitType = kManType + vnPLATMAN_IsFemale(soldier);
  vnPLATMAN_RollStats(soldier, 1);
  vnPLATMAN_SetRank(soldier);
  return soldier;
}

// 0 when the memory ran out; the platoon keeps the soldiers made so far.
bool FillRoster(VNPLATOON* platoon, std::span<const RosterRow> roster) {
  for (const RosterRow& row : roster) {
    // A row with no name takes the lieutenant's name and portrait from the platoon, so the
    // platoon's names must be set before the roster is filled.
    const char* name = row.pszName ? row.pszName : platoon->szLtName;
    const int32_t profile = row.pszName ? row.nProfile : platoon->nProfile;
    platoon->apUnits[row.nSlot] = RosterSoldier(row.nSlot, name, row.nRank, profile);
    if (!platoon->apUnits[row.nSlot]) return false;
  }
  return true;
}

// Does nothing while no attribute rows are read. Each weapon goes into hand word 0 through
// vnPLATMAN_EquipItem. Its result is not checked, so a refused weapon leaves that soldier unarmed
// and nothing is reported.
void ArmTrainingSquads(VNPLATOON* platoon) {
  const VNUNIT_ATTR* rows = vnPLATMAN_GetAttributes();
  if (!rows) return;
  for (const SlotWeapon& w : kTrainingWeapons)
    if (VNPLATOON_UNIT* soldier = platoon->apUnits[w.nSlot])
      vnPLATMAN_EquipItem(soldier, &rows[w.nType], 0);
}

}  // namespace

// With a null request, the platoon keeps vnPLATMAN_CreatePlatoon's default names and profile, and
// the lieutenant row takes those.
VNPLATOON* vnPLATMAN_BuildNewPlatoon(const VNFE_NEWPLATOON_REQUEST* request) {
  VNPLATOON* platoon = vnPLATMAN_CreatePlatoon();
  if (!platoon) return nullptr;
  std::snprintf(platoon->szCurrentLevel, sizeof platoon->szCurrentLevel, "%s", kNewPlatoonLevel);
  if (request) {
    std::snprintf(platoon->szLtName, sizeof platoon->szLtName, "%s", request->szLtName);
    std::snprintf(platoon->szPlatoonName, sizeof platoon->szPlatoonName, "%s",
                  request->szPlatoonName);
    platoon->nInsignia = request->nInsignia;
    platoon->nProfile = request->nProfile;
  }
  // If a soldier cannot be made, vnPLATMAN_FreePlatoon also frees the soldiers made so far.
  if (!FillRoster(platoon, kNewPlatoon)) {
    vnPLATMAN_FreePlatoon(platoon);
    return nullptr;
  }
  return platoon;
}

VNPLATOON* vnPLATMAN_BuildTrainingPlatoon(int32_t kind) {
  if (kind < 0 || kind >= VNPLATMAN_TRAINING_KINDS) {
    PLAT_Trace("vnPLATMAN_BuildTrainingPlatoon: no training platoon %d\n", kind);
    return nullptr;
  }
  const TrainingKind& k = kTraining[kind];
  VNPLATOON* platoon = vnPLATMAN_CreatePlatoon();
  if (!platoon) return nullptr;
  std::snprintf(platoon->szCurrentLevel, sizeof platoon->szCurrentLevel, "%s", k.pszLevel);
  if (!FillRoster(platoon, k.roster)) {
    vnPLATMAN_FreePlatoon(platoon);
    return nullptr;
  }
  if (k.bArmed) ArmTrainingSquads(platoon);
  // Every training roster holds the rank-4 soldier in slot 36, who outranks all the others, so
  // vnPLATMAN_GetLieutenant finds him. The platoon then takes his name and his portrait profile 2.
  const VNPLATOON_UNIT* lieutenant = vnPLATMAN_GetLieutenant(platoon);
  std::snprintf(platoon->szLtName, sizeof platoon->szLtName, "%s", lieutenant->szName);
  std::snprintf(platoon->szPlatoonName, sizeof platoon->szPlatoonName, "%s", kTrainingPlatoonName);
  platoon->nProfile = lieutenant->nProfile;
  platoon->nInsignia = kTrainingInsignia;
  return platoon;
}

// A coin toss picks the sex and so the type. The portrait profile is then drawn from 84-105 for a
// woman or from 22-81 for a man. vnPLATMAN_RandomName picks the name by that profile's woman word.
// For example, draws of 7 and 30 give a woman with profile 30 % 22 + 84 = 92.
VNPLATOON_UNIT* vnPLATMAN_CreateRecruit() {
  const bool woman = PLAT_Rand() % 2 == 1;
  const int32_t profile = woman ? PLAT_Rand() % 22 + 84 : PLAT_Rand() % 60 + 22;
  return vnPLATMAN_CreateUnit(kManType + (woman ? 1 : 0), 0, profile,
                              vnPLATMAN_RandomName(profile));
}
