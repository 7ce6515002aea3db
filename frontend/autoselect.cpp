// Auto-select: the strike team filled and equipped to meet the mission's rows, step by step.
// Each step loops until its rule is met; where the platoon cannot meet it (no soldier, no slot,
// everyone already tried) the step gives the type up with a trace, so every run ends.
#include <array>

#include "frontend/hub.h"
#include "platform/trace.h"
#include "world/unittype/unittype.h"

namespace {

constexpr int32_t kSquadSlots = VNPLATOON_FIRST_SPECIALIST - VNPLATOON_FIRST_FIELDED;
constexpr int32_t kSpecialistSlots = VNPLATOON_SLOTS - VNPLATOON_FIRST_SPECIALIST;
constexpr int32_t kHarness = VN_UNIT_TYPE_TECH_COMBAT_HARNESS;
constexpr int32_t kTechWords = 2;

// Types in type order; only the first n are ever read, so the rest is left unset.
struct TYPES {
  TYPES() {}  // NOLINT: not zeroed
  int32_t n = 0;
  std::array<int32_t, VN_UNIT_TYPE_COUNT> at;
  const int32_t* begin() const { return at.data(); }
  const int32_t* end() const { return at.data() + n; }
};

struct RUN {
  VNPLATOON* platoon;
  const VNMISSION_INTERFACE* table;
  int32_t nSquads;       // L
  int32_t nSpecialists;  // S
  std::array<int32_t, VN_UNIT_TYPE_COUNT> counted{};
  // The rows each step works on, picked from the table once rather than walked by every step.
  TYPES limited{}, specialists{}, techs{}, hands{};
};

uint32_t FlagsOf(int32_t type) {
  const VNUNIT_ATTR* rows = vnPLATMAN_GetAttributes();
  return rows && type >= 0 && type < VN_UNIT_TYPE_COUNT ? rows[type].dwFlags : 0;
}

const VNUNIT_ATTR* RowOf(int32_t type) {
  const VNUNIT_ATTR* rows = vnPLATMAN_GetAttributes();
  return rows && type >= 0 && type < VN_UNIT_TYPE_COUNT ? &rows[type] : nullptr;
}

void Pick(RUN& run) {
  for (int32_t type = 0; type < VN_UNIT_TYPE_COUNT; ++type) {
    const VNMISSION_INTERFACE_ROW& row = run.table->aRows[type];
    if (!(row.bTech | row.bMandatory)) continue;  // most rows: one test
    if (row.bTech) run.limited.at[run.limited.n++] = type;
    if (!row.bMandatory) continue;
    const uint32_t flags = FlagsOf(type);
    if (flags & VNPLATMAN_ATTR_SPECIALIST) run.specialists.at[run.specialists.n++] = type;
    if (flags & VNPLATMAN_ATTR_TECH) run.techs.at[run.techs.n++] = type;
    if (flags & VNPLATMAN_ATTR_HAND) run.hands.at[run.hands.n++] = type;
  }
}

bool Marked(const VNPLATOON_UNIT* soldier) { return soldier->dwFlags & VNPLATOON_UNIT_FELL; }
void Mark(VNPLATOON_UNIT* soldier) { soldier->dwFlags |= VNPLATOON_UNIT_FELL; }

bool Met(const RUN& run, int32_t type) { return vnFEMISSION_IsMandatoryMet(run.table, run.platoon, type); }

bool Wearing(const VNPLATOON_UNIT* soldier, int32_t item) {
  for (int32_t word : soldier->anWeapons)
    if (word == item) return true;
  for (int32_t word : soldier->anEquipment)
    if (word == item) return true;
  return false;
}

// The woman's type follows the man's.
int32_t ManOf(int32_t type) { return FlagsOf(type) & VNPLATMAN_ATTR_WOMAN ? type - 1 : type; }
int32_t OfHisSex(const VNPLATOON_UNIT* soldier, int32_t type) {
  return ManOf(type) + (vnPLATMAN_IsFemale(soldier) ? 1 : 0);
}

// Takes an item out of an equipment word; a harness taken off hands his defaults back first.
void TakeOff(VNPLATOON_UNIT* soldier, int32_t* word) {
  if (*word == kHarness) vnPLATMAN_GiveDefaultItems(soldier);
  *word = VNPLATOON_NONE;
}

// The first empty slot of [from, end), -1 for none.
int32_t FirstEmpty(const VNPLATOON* p, int32_t from, int32_t end) {
  for (int32_t slot = from; slot < end; ++slot)
    if (!p->apUnits[slot]) return slot;
  return -1;
}

// The slots of the strike squads' k worst soldiers, worst first, in the order k searches for
// the worst would find them one after another (of equals, the later slot first): one walk that
// keeps the k worst seen so far. The number found.
int32_t WorstSlots(const VNPLATOON* p, int32_t k, std::array<int32_t, kSquadSlots>* out) {
  int32_t n = 0;
  k = k < kSquadSlots ? k : kSquadSlots;
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_FIRST_SPECIALIST; ++slot) {
    const VNPLATOON_UNIT* soldier = p->apUnits[slot];
    if (!soldier) continue;
    int32_t at = n;  // he goes before every one he is no better than
    while (at > 0 && vnPLATMAN_WorseUnit(soldier, p->apUnits[(*out)[at - 1]]) == soldier) --at;
    if (at >= k) continue;
    n = n < k ? n + 1 : k;
    for (int32_t i = n - 1; i > at; --i) (*out)[i] = (*out)[i - 1];
    (*out)[at] = slot;
  }
  return n;
}

// Each swap moves one soldier across and fills the empty slot it took, so the count and the
// search for the next empty slot carry on from where they were rather than start again.
void FitSquads(RUN& run) {
  VNPLATOON* p = run.platoon;
  int32_t squads = vnPLATMAN_CountStrikeSquads(p);
  if (squads > run.nSquads) {
    std::array<int32_t, kSquadSlots> worst;
    const int32_t found = WorstSlots(p, squads - run.nSquads, &worst);
    int32_t free = 0;
    for (int32_t i = 0; squads > run.nSquads; ++i, --squads) {
      free = i < found ? FirstEmpty(p, free, VNPLATOON_FIRST_FIELDED) : -1;
      if (free < 0) {
        PLAT_Trace("[AUTOSELECT]: The reserve is full; the strike squads keep %d soldiers\n", squads);
        return;
      }
      vnPLATMAN_SwapSlots(p, worst[i], free);
    }
  }
  for (int32_t free = VNPLATOON_FIRST_FIELDED; squads < run.nSquads; ++squads) {
    const int32_t best = vnPLATMAN_FindBest(p, 0, VNPLATOON_FIRST_FIELDED);
    free = FirstEmpty(p, free, VNPLATOON_FIRST_SPECIALIST);  // leader positions allowed
    if (best < 0 || free < 0) return;  // the reserve is empty
    vnPLATMAN_SwapSlots(p, best, free);
  }
}

// Specialists past the allowance go to the reserve as plain soldiers, from the last specialist
// slot down: the screen closes those positions in that order, and a position it closes can be
// neither dragged from nor launched with.
void FitSpecialists(RUN& run) {
  VNPLATOON* p = run.platoon;
  for (int32_t slot = VNPLATOON_SLOTS - 1;
       slot >= VNPLATOON_FIRST_SPECIALIST && vnPLATMAN_CountSpecialists(p) > run.nSpecialists; --slot) {
    VNPLATOON_UNIT* soldier = p->apUnits[slot];
    if (!soldier) continue;
    const int32_t free = vnPLATMAN_FindFreeReserveSlot(p);
    if (free < 0) {
      PLAT_Trace("[AUTOSELECT]: The reserve is full; %d specialists stay where %d are allowed\n",
                 vnPLATMAN_CountSpecialists(p), run.nSpecialists);
      return;
    }
    vnPLATMAN_StripSpecialist(p, soldier);
    vnPLATMAN_SwapSlots(p, slot, free);
  }
}

void TrimLimited(RUN& run) {
  for (const int32_t type : run.limited) {
    const VNMISSION_INTERFACE_ROW& row = run.table->aRows[type];
    const VNPLATMAN_UPGRADE* u = vnPLATMAN_FindUpgrade(type);
    const int32_t base = u ? u->nBase : type, upgraded = u ? u->nUpgraded : type;
    // Counted once and followed down as items come off; a harness taken off hands defaults
    // back, which are counted again.
    int32_t held = vnSTRIKE_CountItem(run.platoon, type);
    for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_FIRST_SPECIALIST && held > row.nTechCount;
         ++slot) {
      VNPLATOON_UNIT* soldier = run.platoon->apUnits[slot];
      if (!soldier) continue;
      bool harness = false;
      for (int32_t* words : {soldier->anWeapons, soldier->anEquipment})
        for (int32_t i = 0; i < 2; ++i)
          if (words[i] != VNPLATOON_NONE && (words[i] == base || words[i] == upgraded)) {
            harness = harness || words[i] == kHarness;
            TakeOff(soldier, &words[i]);
            --held;
          }
      if (harness) held = vnSTRIKE_CountItem(run.platoon, type);
    }
  }
}

// One round for a mandatory specialist type: false when the type is given up.
bool PlaceSpecialist(RUN& run, int32_t type) {
  VNPLATOON* p = run.platoon;
  for (int32_t slot = VNPLATOON_FIRST_SPECIALIST; slot < VNPLATOON_FIRST_SPECIALIST + run.nSpecialists; ++slot) {
    if (p->apUnits[slot]) continue;
    const int32_t best = vnPLATMAN_FindBest(p, 0, VNPLATOON_FIRST_FIELDED);
    if (best < 0) {
      PLAT_Trace("[AUTOSELECT]: No soldier is left in the reserve for the specialist [%d]\n", type);
      return false;
    }
    vnPLATMAN_SwapSlots(p, best, slot);
    vnPLATMAN_SetUnitType(p, p->apUnits[slot], OfHisSex(p->apUnits[slot], type));
    return true;
  }
  const int32_t best = vnPLATMAN_FindBest(p, VNPLATOON_FIRST_SPECIALIST, run.nSpecialists);
  VNPLATOON_UNIT* soldier = vnPLATMAN_GetUnit(p, best);
  if (!soldier || Marked(soldier)) {
    PLAT_Trace("[AUTOSELECT]: No specialist is left to become the type [%d]\n", type);
    return false;
  }
  const int32_t current = ManOf(soldier->nSpecialistType);
  if (current == ManOf(type)) {
    Mark(soldier);  // already the type: counted by the rule
    return true;
  }
  const VNMISSION_INTERFACE_ROW* row =
      current >= 0 && current < VN_UNIT_TYPE_COUNT ? &run.table->aRows[current] : nullptr;
  if (!row || !row->bMandatory || run.counted[static_cast<size_t>(current)] >= row->nMandatoryCount) {
    vnPLATMAN_SetUnitType(p, soldier, OfHisSex(soldier, type));
    return true;
  }
  ++run.counted[static_cast<size_t>(current)];
  Mark(soldier);
  return true;
}

void PlaceSpecialists(RUN& run) {
  for (const int32_t type : run.specialists) {
    if (run.nSpecialists <= 0) {
      if (!Met(run, type))
        PLAT_Trace("[AUTOSELECT]: A mandatory specialist is required in a mission which doesn't allow specialists!\n");
      continue;
    }
    while (!Met(run, type) && PlaceSpecialist(run, type)) {
    }
  }
}

VNPLATOON_UNIT* MissingTech(const VNPLATOON* p, int32_t* word) {
  VNPLATOON_UNIT* soldier = vnPLATMAN_GetUnit(p, vnPLATMAN_FindUnitMissingTech(p));
  for (int32_t i = 0; soldier && i < kTechWords; ++i)
    if (soldier->anEquipment[i] == VNPLATOON_NONE) {
      *word = i;
      return soldier;
    }
  return nullptr;
}

// One round for a mandatory tech item: false when the type is given up.
bool PlaceTech(RUN& run, int32_t tech) {
  int32_t word = 0;
  if (VNPLATOON_UNIT* soldier = MissingTech(run.platoon, &word)) {
    soldier->anEquipment[word] = tech;
    return true;
  }
  const int32_t best = vnPLATMAN_FindBest(run.platoon, VNPLATOON_FIRST_FIELDED, kSquadSlots);
  VNPLATOON_UNIT* soldier = vnPLATMAN_GetUnit(run.platoon, best);
  if (!soldier || Marked(soldier)) {
    PLAT_Trace("[AUTOSELECT]: There are too many required tech items to fit the strike team!\n");
    return false;
  }
  bool replaced = false;
  for (int32_t& item : soldier->anEquipment)
    if (!replaced && !vnSTRIKE_IsMandatory(run.table, item)) {
      TakeOff(soldier, &item);
      item = tech;
      replaced = true;
    }
  // Both words his, or both holding other mandatory items: the next round asks another.
  if (!replaced || (soldier->anEquipment[0] == tech && soldier->anEquipment[1] == tech)) Mark(soldier);
  return true;
}

void PlaceTechs(RUN& run) {
  vnPLATMAN_ClearMarks(run.platoon);
  for (const int32_t type : run.techs) {
    const int32_t tech = vnPLATMAN_CurrentVersion(run.platoon, type);
    while (!Met(run, type) && PlaceTech(run, tech)) {
    }
  }
}

// The strike-squad soldiers the equipment rules refused an item, by slot from 36: a soldier is
// refused the same item until he changes, so the rounds of one item ask each soldier once.
using REFUSED = uint32_t;
static_assert(kSquadSlots <= 32);
REFUSED Bit(int32_t slot) { return REFUSED{1} << (slot - VNPLATOON_FIRST_FIELDED); }

int32_t GiveItem(VNPLATOON* platoon, const VNUNIT_ATTR* row, int32_t force, REFUSED* refused) {
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; platoon && row && slot < VNPLATOON_FIRST_SPECIALIST; ++slot) {
    VNPLATOON_UNIT* soldier = platoon->apUnits[slot];
    if (!soldier || Marked(soldier) || (*refused & Bit(slot))) continue;
    // Those with no word the item may go to are passed over before the equipment rules are asked.
    const bool harness = Wearing(soldier, kHarness);
    if (!force && (!harness || soldier->anWeapons[1] != VNPLATOON_NONE)) continue;
    if (vnPLATMAN_CanEquip(soldier, row) != VNPLATMAN_EQUIP_OK) {
      *refused |= Bit(slot);
      continue;
    }
    if (vnPLATMAN_EquipItem(soldier, row, harness ? 1 : 0)) return slot;
  }
  return -1;
}

// One round for a mandatory weapon or item: false when the type is given up.
bool PlaceItem(RUN& run, int32_t type, int32_t item, REFUSED* refused) {
  const VNUNIT_ATTR* row = RowOf(item);
  int32_t slot = GiveItem(run.platoon, row, 0, refused);
  if (slot < 0) slot = GiveItem(run.platoon, row, 1, refused);
  if (slot >= 0) {
    Mark(run.platoon->apUnits[slot]);
    return true;
  }
  if (VNPLATOON_UNIT* suited = vnPLATMAN_FindSuitWithoutSpecialist(run.platoon)) {
    vnPLATMAN_StripUnit(run.platoon, suited);
    suited->dwFlags &= ~VNPLATOON_UNIT_FELL;
    for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_FIRST_SPECIALIST; ++slot)
      if (run.platoon->apUnits[slot] == suited) *refused &= ~Bit(slot);  // he may take it now
    return true;
  }
  PLAT_Trace("[AUTOSELECT]: Unable to automatically add any more weapons of type [%d]->[%d]!\n", type, item);
  return false;
}

void PlaceItems(RUN& run) {
  vnPLATMAN_ClearMarks(run.platoon);
  for (const int32_t type : run.hands) {
    const int32_t item = vnPLATMAN_CurrentVersion(run.platoon, type);
    REFUSED refused = 0;
    while (!Met(run, type) && PlaceItem(run, type, item, &refused)) {
    }
  }
}

}  // namespace

int32_t vnSTRIKE_GiveItem(VNPLATOON* platoon, int32_t item, int32_t force) {
  REFUSED refused = 0;
  return GiveItem(platoon, RowOf(item), force, &refused);
}

void vnSTRIKE_AutoSelect(VNPLATOON* platoon, const VNMISSION_INTERFACE* table, const VNMISSION_DEF* def) {
  if (!platoon || !table || !def) {
    PLAT_Trace("[AUTOSELECT]: no platoon, interface rows or mission definition\n");
    return;
  }
  RUN run{platoon, table, def->nSquadAllowance,
          def->nSpecialistAllowance < kSpecialistSlots ? def->nSpecialistAllowance : kSpecialistSlots};
  Pick(run);
  FitSquads(run);
  FitSpecialists(run);
  TrimLimited(run);
  PlaceSpecialists(run);
  PlaceTechs(run);
  PlaceItems(run);
  vnPLATMAN_ClearMarks(platoon);
  vnPLATMAN_SortSquadLeaders(platoon);
}
