// Whether the strike team may launch into the mission, and the mandatory lines the mission
// screen lists.
#include <cstdio>

#include "frontend/hub.h"
#include "platform/text.h"
#include "shell/locale.h"
#include "world/unittype/unittype.h"

namespace {

constexpr int32_t kTypeNames = 0;  // locale table of the unit types' names
// A mission whose name matches one of these, ignoring case, makes vnFEMISSION_PagesClosed return
// 1.
constexpr const char* kClosedPages[] = {"c1m3", "c1m1a", "c1m1b", "c1m1d"};

// A null table or a type outside 0 to VN_UNIT_TYPE_COUNT-1 yields null, which callers read as no
// row.
const VNMISSION_INTERFACE_ROW* RowOf(const VNMISSION_INTERFACE* table, int32_t type) {
  return table && type >= 0 && type < VN_UNIT_TYPE_COUNT ? &table->aRows[type] : nullptr;
}

// Gives 0 when the attribute table is missing or the type is out of range, so
// vnFEMISSION_CountHeld then counts units of that type instead of items.
uint32_t FlagsOf(int32_t type) {
  const VNUNIT_ATTR* rows = vnPLATMAN_GetAttributes();
  return rows && type >= 0 && type < VN_UNIT_TYPE_COUNT ? rows[type].dwFlags : 0;
}

// How many of his words hold the item's base or upgraded type. Both are valid types, so an empty
// word never matches; no branch a word, as every rule check of the hub counts the whole team.
int32_t HeldBy(const VNPLATOON_UNIT* soldier, int32_t base, int32_t upgraded) {
  int32_t n = 0;
  // The bitwise OR counts a word once even when base and upgraded are the same type.
  for (const int32_t word : soldier->anWeapons) n += (word == base) | (word == upgraded);
  for (const int32_t word : soldier->anEquipment) n += (word == base) | (word == upgraded);
  return n;
}

}  // namespace

// Only slots from VNPLATOON_FIRST_FIELDED up to, but not including, VNPLATOON_FIRST_SPECIALIST are
// counted. With base 5 and upgraded 9, a soldier holding 5 and 9 adds 2.
int32_t vnSTRIKE_CountItem(const VNPLATOON* platoon, int32_t item) {
  if (!platoon || item < 0) return 0;
  // With no upgrade entry, both types are the item itself.
  const VNPLATMAN_UPGRADE* u = vnPLATMAN_FindUpgrade(item);
  const int32_t base = u ? u->nBase : item, upgraded = u ? u->nUpgraded : item;
  int32_t n = 0;
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_FIRST_SPECIALIST; ++slot)
    if (const VNPLATOON_UNIT* soldier = platoon->apUnits[slot]) n += HeldBy(soldier, base, upgraded);
  return n;
}

int32_t vnSTRIKE_IsMandatory(const VNMISSION_INTERFACE* table, int32_t type) {
  const VNMISSION_INTERFACE_ROW* row = RowOf(table, type);
  return row ? row->bMandatory : 0;
}

int32_t vnFEMISSION_CountHeld(const VNPLATOON* platoon, int32_t type) {
  // Hand and tech items are counted per word held; any other type counts fielded units of that
  // type.
  if (FlagsOf(type) & (VNPLATMAN_ATTR_HAND | VNPLATMAN_ATTR_TECH)) return vnSTRIKE_CountItem(platoon, type);
  return vnPLATMAN_CountStrikeTeamOfType(platoon, type, 1);
}

int32_t vnFEMISSION_IsMandatoryMet(const VNMISSION_INTERFACE* table, const VNPLATOON* platoon,
                                   int32_t type) {
  // Both the row and the count come from the base version, so an upgraded type is judged by its
  // base row.
  const int32_t base = vnPLATMAN_BaseVersion(type);
  const VNMISSION_INTERFACE_ROW* row = RowOf(table, base);
  return row && vnFEMISSION_CountHeld(platoon, base) >= row->nMandatoryCount ? 1 : 0;
}

int32_t vnFEMISSION_CanLaunch(const VNMISSION_INTERFACE* table, const VNPLATOON* platoon,
                              const VNMISSION_DEF* def) {
  // Missing input never allows a launch.
  if (!table || !platoon || !def) return 0;
  for (int32_t type = 0; type < VN_UNIT_TYPE_COUNT; ++type)
    if (table->aRows[type].bMandatory && !vnFEMISSION_IsMandatoryMet(table, platoon, type)) return 0;
  // Tech limits count by the listed type itself, not its base, and compare against nTechCount.
  for (int32_t type = 0; type < VN_UNIT_TYPE_COUNT; ++type)
    if (table->aRows[type].bTech && vnSTRIKE_CountItem(platoon, type) > table->aRows[type].nTechCount)
      return 0;
  // Checks run in this order: mandatory rows, tech limits, squads, then specialists. The first one
  // that fails returns 0.
  if (vnPLATMAN_CountStrikeSquads(platoon) > def->nSquadAllowance) return 0;
  return vnPLATMAN_CountSpecialists(platoon) <= def->nSpecialistAllowance ? 1 : 0;
}

int32_t vnFEMISSION_PagesClosed(const VNMISSION_DEF* def) {
  if (!def || !def->pszName) return 0;
  for (const char* name : kClosedPages)
    if (PLAT_EqualNoCase(def->pszName, name)) return 1;
  return 0;
}

int32_t vnFEMISSION_MandatoryLines(const VNMISSION_INTERFACE* table, const VNPLATOON* platoon,
                                   VNFEMISSION_LINE* out, int32_t max) {
  int32_t n = 0;
  // Writes at most max lines and returns how many it wrote. A null table or out gives 0.
  for (int32_t type = 0; table && out && type < VN_UNIT_TYPE_COUNT && n < max; ++type) {
    const VNMISSION_INTERFACE_ROW& row = table->aRows[type];
    if (!row.bMandatory) continue;
    VNFEMISSION_LINE& line = out[n++];
    line.nType = type;
    const int32_t base = vnPLATMAN_BaseVersion(type);
    line.nHeld = vnFEMISSION_CountHeld(platoon, base);
    // The required count comes from this type's row, while the colour below uses the base row.
    line.nRequired = row.nMandatoryCount;
    // vnFEMISSION_IsMandatoryMet, without counting the same items again.
    const VNMISSION_INTERFACE_ROW* baseRow = RowOf(table, base);
    line.dwColour = baseRow && line.nHeld >= baseRow->nMandatoryCount ? VNFEMISSION_MET_COLOUR
                                                                      : VNFEMISSION_UNMET_COLOUR;
    // Adds "s" unless exactly one is required, for example "1/2 <name>s". The text is cut to fit
    // szText.
    std::snprintf(line.szText, sizeof line.szText, "%d/%d %s%s", line.nHeld, line.nRequired,
                  vnLOCALE_GetString(kTypeNames, type), row.nMandatoryCount == 1 ? "" : "s");
  }
  return n;
}
