// The outfitting screen's lists and drops.
#include "frontend/outfit.h"

#include "world/unittype/unittype.h"

namespace {

// A soldier whose specialist type is anything but none gets an empty suit list and an empty item
// list.
bool IsSpecialist(const VNPLATOON_UNIT* soldier) { return soldier->nSpecialistType != VNPLATOON_NONE; }

// The array holds one entry per unit type. A walk that visits each type at most once cannot fill
// it, and any entry past the end is dropped. The flag is stored as 0 or 1.
void Add(VNOUTFIT_LIST* out, int32_t type, bool enabled) {
  if (out->nCount < VN_UNIT_TYPE_COUNT) out->aEntries[out->nCount++] = {type, enabled ? 1 : 0};
}

int32_t SlotOf(const VNPLATOON* platoon, const VNPLATOON_UNIT* soldier) {
  return vnPLATMAN_GetUnitSlot(platoon, soldier);
}

// Slots from VNPLATOON_FIRST_FIELDED up count as the strike team. Soldiers in lower slots are
// never held to a tech limit.
bool InStrikeTeam(const VNPLATOON* platoon, const VNPLATOON_UNIT* soldier) {
  return SlotOf(platoon, soldier) >= VNPLATOON_FIRST_FIELDED;
}

// Looks only at the equipment words, not the hand weapons. True when any word holds any of the
// listed types.
bool Carries(const VNPLATOON_UNIT* soldier, std::initializer_list<int32_t> types) {
  for (int32_t word : soldier->anEquipment)
    for (int32_t t : types)
      if (word == t) return true;
  return false;
}

// With no table, or no tech row for the type, there is no limit. Otherwise, for example, a row
// with nTechCount 2 is at its limit once two equipment words across the strike team hold the type.
bool AtLimit(const VNPLATOON* platoon, const VNMISSION_INTERFACE* table, int32_t type) {
  const VNMISSION_INTERFACE_ROW* row = table ? vnFRONTEND_GetTechRow(table, type) : nullptr;
  return row && vnOUTFIT_CountTech(platoon, type) >= row->nTechCount;
}

}  // namespace

// Types are walked in order by asking for the next one at or after the last type plus one. A
// non-zero answer from vnPLATMAN_CanWearSuit skips the suit.
void vnOUTFIT_SuitList(const VNPLATOON_UNIT* soldier, int32_t campaign, VNOUTFIT_LIST* out) {
  if (!out) return;
  // The count is cleared before the soldier is checked, so a missing soldier yields an empty list.
  out->nCount = 0;
  if (!soldier || IsSpecialist(soldier)) return;
  for (const VNUNIT_ATTR* row = vnPLATMAN_FindNextSuitType(0); row;
       row = vnPLATMAN_FindNextSuitType(row->nType + 1)) {
    if (vnPLATMAN_CanWearSuit(soldier, row, campaign) != 0) continue;
    Add(out, row->nType == soldier->nSuitType ? soldier->nUnitType : row->nType, true);
  }
}

void vnOUTFIT_ItemList(const VNPLATOON* platoon, const VNPLATOON_UNIT* soldier,
                       const VNMISSION_INTERFACE* table, VNOUTFIT_LIST* out) {
  if (!out) return;
  out->nCount = 0;
  if (!soldier || IsSpecialist(soldier)) return;
  for (const VNUNIT_ATTR* row = vnPLATMAN_FindNextItemType(0); row;
       row = vnPLATMAN_FindNextItemType(row->nType + 1)) {
    if (vnPLATMAN_CanEquip(soldier, row) != VNPLATMAN_EQUIP_OK) continue;
    if ((table && vnFRONTEND_IsExcluded(table, row->nType)) || !vnPLATMAN_IsCurrentVersion(platoon, row->nType)) continue;
    Add(out, row->nType, true);
  }
}

void vnOUTFIT_TechList(const VNPLATOON* platoon, const VNPLATOON_UNIT* soldier,
                       const VNMISSION_INTERFACE* table, VNOUTFIT_LIST* out) {
  if (!out) return;
  out->nCount = 0;
  if (!soldier) return;
  for (const VNUNIT_ATTR* row = vnPLATMAN_FindNextTechType(0); row;
       row = vnPLATMAN_FindNextTechType(row->nType + 1)) {
    const int32_t type = row->nType;
    // Without a table no tech is listed at all. A type appears only when the table has a row for
    // it and it is the platoon's current version.
    if (!table || !vnFRONTEND_GetTechRow(table, type) || !vnPLATMAN_IsCurrentVersion(platoon, type)) continue;
    // Starts from the limit rule; the harness and sight checks below can only turn the entry off.
    bool enabled = !(InStrikeTeam(platoon, soldier) && AtLimit(platoon, table, type));
    if (type == VN_UNIT_TYPE_TECH_COMBAT_HARNESS &&
        (soldier->nSuitType != VNPLATOON_NONE || Carries(soldier, {VN_UNIT_TYPE_TECH_COMBAT_HARNESS})))
      enabled = false;
    // Carrying any of these four types turns off every entry of the list, whatever its type.
    if (Carries(soldier, {VN_UNIT_TYPE_TECH_FIELD_BINOCULARS_1, VN_UNIT_TYPE_TECH_FIELD_BINOCULARS_2,
                          VN_UNIT_TYPE_TECH_TARGETING_SYSTEM_1, VN_UNIT_TYPE_TECH_TARGETING_SYSTEM_2}))
      enabled = false;
    Add(out, type, enabled);
  }
}

// Counts words, not soldiers, so one soldier holding the type in both tech words adds 2. A null
// platoon gives 0.
int32_t vnOUTFIT_CountTech(const VNPLATOON* platoon, int32_t type) {
  int32_t n = 0;
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; platoon && slot < VNPLATOON_SLOTS; ++slot)
    if (const VNPLATOON_UNIT* s = platoon->apUnits[slot])
      for (int32_t word : s->anEquipment) n += word == type;
  return n;
}

int32_t vnOUTFIT_Drop(const VNPLATOON* platoon, VNPLATOON_UNIT* soldier,
                      const VNMISSION_INTERFACE* table, int32_t word, int32_t type) {
  const VNUNIT_ATTR* rows = vnPLATMAN_GetAttributes();
  if (!soldier || !rows || type < 0 || type >= VN_UNIT_TYPE_COUNT) return 0;
  // Words 0 and 1 take whatever vnPLATMAN_EquipItem makes of the type's row, and its result is
  // returned as it is.
  if (word == 0 || word == 1) return vnPLATMAN_EquipItem(soldier, &rows[type], word);
  if (word != 2 && word != 3) return 0;
  // Only rows flagged as tech may go into words 2 and 3.
  if (!(rows[type].dwFlags & VNPLATMAN_ATTR_TECH)) return 0;
  if (InStrikeTeam(platoon, soldier) && AtLimit(platoon, table, type)) return 0;
  soldier->anEquipment[word - VNPLATOON_WEAPONS] = type;
  return 1;
}
