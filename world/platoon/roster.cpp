// Soldiers of the platoon as a mission fields them: look-ups, types, stats and equipment.
#include <cstdio>
#include <cstring>

#include "engine/memory/memblock.h"
#include "platform/trace.h"
#include "world/platoon/platman.h"

VNPLATOON_UNIT* vnPLATMAN_FindStrikeTeamUnit(const VNPLATOON* platoon, int32_t rosterId) {
  if (!platoon) return nullptr;
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_FIRST_FIELDED + VNPLATOON_FIELDED;
       ++slot) {
    VNPLATOON_UNIT* soldier = platoon->apUnits[slot];
    if (soldier && soldier->nRosterId == rosterId) return soldier;
  }
  return nullptr;
}

int32_t vnPLATMAN_GetUnitStats(const VNPLATOON_UNIT* soldier, VNPLATMAN_STATBLOCK* out) {
  if (!out) return 0;
  *out = soldier ? soldier->stats : VNPLATMAN_STATBLOCK{};
  if (!soldier) return 0;
  // A specialist fights with his training's row, else a suit with its own.
  const int32_t worn = soldier->nSpecialistType != VNPLATOON_NONE ? soldier->nSpecialistType : soldier->nSuitType;
  const VNUNIT_ATTR* rows = vnPLATMAN_GetAttributes();
  if (rows && worn >= 0 && worn < VN_UNIT_TYPE_COUNT) {
    VNPLATMAN_STATBLOCK row;
    vnPLATMAN_StatsFromAttributes(&row, &rows[worn]);
    vnPLATMAN_AddStats(out, out, &row);
  }
  return 1;
}

VNPLATOON_UNIT* vnPLATMAN_CreateUnit(int32_t type, int32_t rank, int32_t profile, const char* name) {
  VNPLATOON_UNIT* soldier = vnPLATMAN_NewUnitRecord(1);
  if (!soldier) return nullptr;
  soldier->nProfile = profile;
  soldier->nUnitType = VNPLATOON_NONE;  // a woman's profile makes a woman of a suit's wearer
  vnPLATMAN_SetUnitType(nullptr, soldier, type);
  std::snprintf(soldier->szName, sizeof soldier->szName, "%s", name ? name : vnPLATMAN_RandomName(profile));
  vnPLATMAN_RollStats(soldier, 1);
  soldier->nRank = rank;
  vnPLATMAN_SetRank(soldier);
  return soldier;
}

void vnPLATMAN_FreeUnit(VNPLATOON_UNIT* soldier) { SGE_MemFree(soldier); }
