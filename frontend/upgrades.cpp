// The upgrade shop: upgrade points buy the better version of an item for the whole platoon, and
// validation hands every soldier the version bought.
#include <array>
#include <cstddef>
#include <iterator>

#include "frontend/frontend.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace {

// Each row is a base type, its upgraded type and the cost in upgrade points.
constexpr VNPLATMAN_UPGRADE kUpgrades[] = {
    {VN_UNIT_TYPE_WEAPON_CHAINCANNON_0, VN_UNIT_TYPE_WEAPON_CHAINCANNON_1, 55},
    {VN_UNIT_TYPE_WEAPON_FLAME_0, VN_UNIT_TYPE_WEAPON_FLAME_1, 47},
    {VN_UNIT_TYPE_WEAPON_GRENADE_0, VN_UNIT_TYPE_WEAPON_GRENADE_1, 46},
    {VN_UNIT_TYPE_WEAPON_LIGHTCANNON_0, VN_UNIT_TYPE_WEAPON_LIGHTCANNON_1, 63},
    {VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0, VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_1, 42},
    {VN_UNIT_TYPE_WEAPON_MISSILE_0, VN_UNIT_TYPE_WEAPON_MISSILE_1, 58},
    {VN_UNIT_TYPE_WEAPON_NUKEMISSILE_0, VN_UNIT_TYPE_WEAPON_NUKEMISSILE_1, 99},
    {VN_UNIT_TYPE_WEAPON_PLASMACANNON_0, VN_UNIT_TYPE_WEAPON_PLASMACANNON_1, 75},
    {VN_UNIT_TYPE_WEAPON_PLASMAGUN_0, VN_UNIT_TYPE_WEAPON_PLASMAGUN_1, 45},
    {VN_UNIT_TYPE_WEAPON_SHOTGUN_0, VN_UNIT_TYPE_WEAPON_SHOTGUN_1, 50},
    {VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0, VN_UNIT_TYPE_WEAPON_SMARTRIFLE_1, 38},
    {VN_UNIT_TYPE_TECH_TARGETING_SYSTEM_1, VN_UNIT_TYPE_TECH_TARGETING_SYSTEM_2, 35},
    {VN_UNIT_TYPE_TECH_FIELD_BINOCULARS_1, VN_UNIT_TYPE_TECH_FIELD_BINOCULARS_2, 32},
    {VN_UNIT_TYPE_TECH_COMBAT_BOOSTER_1, VN_UNIT_TYPE_TECH_COMBAT_BOOSTER_2, 35},
};
static_assert(std::size(kUpgrades) == VNPLATMAN_UPGRADES);

bool ValidType(int32_t type) { return type >= 0 && type < VN_UNIT_TYPE_COUNT; }

}  // namespace

const VNPLATMAN_UPGRADE* vnPLATMAN_GetUpgradeTable() { return kUpgrades; }

const VNPLATMAN_UPGRADE* vnPLATMAN_FindUpgrade(int32_t item) {
  // Every count of the strike team's items asks this for each item it meets: by type at once.
  static constexpr std::array<int8_t, VN_UNIT_TYPE_COUNT> kRowOf = [] {
    // Built at compile time: each type maps to its row index, -1 where it has none.
    std::array<int8_t, VN_UNIT_TYPE_COUNT> rows{};
    rows.fill(-1);
    // Walking back from the last row lets a type listed twice keep its earliest row; within a row
    // the base is written last.
    for (size_t i = std::size(kUpgrades); i-- > 0;) {
      rows[static_cast<size_t>(kUpgrades[i].nUpgraded)] = static_cast<int8_t>(i);
      rows[static_cast<size_t>(kUpgrades[i].nBase)] = static_cast<int8_t>(i);
    }
    return rows;
  }();
  if (!ValidType(item)) return nullptr;
  const int8_t row = kRowOf[static_cast<size_t>(item)];
  return row < 0 ? nullptr : &kUpgrades[row];
}

int32_t vnPLATMAN_IsUpgradeBought(const VNPLATOON* platoon, int32_t item) {
  const VNPLATMAN_UPGRADE* u = vnPLATMAN_FindUpgrade(item);
  // Both versions answer from the base's flag, so FLAME_1 reads anUpgrade[FLAME_0]; a type without
  // a row reads its own slot.
  const int32_t base = u ? u->nBase : item;
  return platoon && ValidType(base) ? platoon->anUpgrade[base] : 0;
}

int32_t vnPLATMAN_CanBuyUpgrade(const VNPLATOON* platoon, int32_t base) {
  // With the ALLAVAIL switch on this answers 1 for anything; BuyUpgrade has already demanded a
  // base row and an unbought flag.
  if (vnFRONTEND_IsDebugSwitchOn(VNFE_SWITCH_ALLAVAIL)) return 1;
  const VNPLATMAN_UPGRADE* u = vnPLATMAN_FindUpgrade(base);
  // Only the base type passes: the upgraded type finds the row but fails nBase == base.
  // SMARTRIFLE_0 with 40 points clears its cost of 38.
  return platoon && u && u->nBase == base && platoon->nUP >= u->nCost ? 1 : 0;
}

int32_t vnPLATMAN_BuyUpgrade(VNPLATOON* platoon, int32_t base) {
  const VNPLATMAN_UPGRADE* u = vnPLATMAN_FindUpgrade(base);
  if (!platoon || !u || u->nBase != base || platoon->anUpgrade[base]) return 0;
  if (!vnPLATMAN_CanBuyUpgrade(platoon, base)) return 0;
  // Cost and flag change together, so a repeat call stops at the flag check without spending
  // again.
  platoon->nUP -= u->nCost;
  platoon->anUpgrade[base] = 1;
  return 1;
}

int32_t vnPLATMAN_CurrentVersion(const VNPLATOON* platoon, int32_t item) {
  const VNPLATMAN_UPGRADE* u = vnPLATMAN_FindUpgrade(item);
  // Once FLAME_0 is bought, FLAME_0 and FLAME_1 both give FLAME_1; a type without a row gives
  // itself.
  return u && vnPLATMAN_IsUpgradeBought(platoon, item) ? u->nUpgraded : item;
}

int32_t vnPLATMAN_IsCurrentVersion(const VNPLATOON* platoon, int32_t item) {
  // Before purchase only the base is current, after it only the upgrade; a type without a row is
  // always current.
  return vnPLATMAN_CurrentVersion(platoon, vnPLATMAN_BaseVersion(item)) == item ? 1 : 0;
}

int32_t vnPLATMAN_BaseVersion(int32_t item) {
  const VNPLATMAN_UPGRADE* u = vnPLATMAN_FindUpgrade(item);
  return u ? u->nBase : item;
}

int32_t vnPLATMAN_ValidateEquipment(const VNPLATOON* platoon, VNPLATOON_UNIT* soldier) {
  if (!soldier) return 0;
  const uint32_t flags = soldier->dwFlags;
  // The flags are read and cleared on every call with a soldier, even when he then leaves.
  soldier->dwFlags = 0;
  // A fallen soldier leaves unless CASUALTY_A is also set, and leaves with 0 before his equipment
  // changes.
  const bool leaves = (flags & VNPLATOON_UNIT_FELL) && !(flags & VNPLATOON_UNIT_CASUALTY_A);
  if (leaves) return 0;
  if (!platoon) return 1;
  const VNUNIT_ATTR* rows = vnPLATMAN_GetAttributes();
  for (int32_t word = 0; word < VNPLATOON_WEAPONS; ++word) {
    const int32_t item = soldier->anWeapons[word];
    const int32_t current = vnPLATMAN_CurrentVersion(platoon, item);
    // Weapon words change through vnPLATMAN_EquipItem with the new type's attribute row, only when
    // the version changed and rows exist; equipment words are overwritten directly below.
    if (current != item && rows) vnPLATMAN_EquipItem(soldier, &rows[current], word);
  }
  for (int32_t& item : soldier->anEquipment) item = vnPLATMAN_CurrentVersion(platoon, item);
  return 1;
}
