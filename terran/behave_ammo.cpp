// The soldier's rounds: counting them, refilling a weapon's stock, reloading a held weapon, and
// whether the heavy weapon in hand should make way.
#include "terran/behave.h"
#include "terran/terunit.h"
#include "terran/weapons.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

const SGE_DLLNODE* Weapons(const VNUNIT* unit) { return &unit->aChildren[VNTERUNIT_WEAPON_LIST]; }

bool SkippedForChange(int32_t type) {
  return type == VN_UNIT_TYPE_WEAPON_MINE || type == VN_UNIT_TYPE_WEAPON_REVOLVER ||
         type == VN_UNIT_TYPE_WEAPON_ENGSHOCK;
}

}  // namespace

// Looks up the ammo type linked to the weapon type and reads the count on the soldier's matching
// ammo item. No linked type, no item or a negative count all give 0.
int32_t vnTERUNIT_CountRounds(const VNTERUNIT* s, int32_t weaponType) {
  const int32_t ammoType = vnUNITMAN_GetLinkedType(weaponType);
  const VNUNIT* item = ammoType >= 0 ? vnWEAPON_FindAmmoItem(s->unit, ammoType) : nullptr;
  const int32_t rounds = item ? vnUNIT_AttrInt(item, VNAMMO_ATTR_COUNT) : 0;
  return rounds > 0 ? rounds : 0;
}

// The capacity is read with the weapon type as passed, before the double weapon is swapped for its
// inner type, so the ammo added goes under the inner type. A null controller adds nothing.
void vnTERUNIT_RefillWeapon(SGE_TASK* controller, const VNTERUNIT* s, int32_t weaponType) {
  if (!controller) return;
  const int32_t rounds = vnWEAPON_RoundCapacity(s, weaponType, s->unit->nType);
  if (weaponType == VN_UNIT_TYPE_WEAPON_CLASS1DOUBLE) weaponType = vnWEAPON_DoubleInnerType(s->unit);
  vnUNIT_AddAmmo(controller, weaponType, rounds);
}

// Only the first weapon of the given type is looked at. It gets one round only if none is loaded,
// and the walk stops there either way.
void vnTERUNIT_ReloadHeldWeapon(const VNUNIT* unit, int32_t weaponType) {
  for (const VNUNIT* weapon : SGE_ListRecords<VNUNIT>(Weapons(unit))) {
    if (weapon->nType != weaponType) continue;
    if (!vnWEAPON_HasRoundLoaded(weapon)) vnTERUNIT_SendUnit(weapon, SGM_WEAPON_LOAD_ROUND, 1);
    return;
  }
}

// Weapons are checked in list order, skipping the mine, revolver and shock tool. The first grenade
// or missile weapon decides the answer: 0 only if it has ammo, weapons are stowed and it is the
// ready item, otherwise 1. An empty list gives 0.
int32_t vnTERUNIT_NeedsWeaponChange(const VNTERUNIT* s) {
  const bool stowed = (s->modeFlags & VNTERUNIT_MF_WEAPON_STOWED) != 0;
  for (const VNUNIT* weapon : SGE_ListRecords<VNUNIT>(Weapons(s->unit))) {
    const int32_t type = vnWEAPON_HeldType(weapon);
    if (SkippedForChange(type)) continue;
    if (vnTERUNIT_IsGrenadeOrMissile(type)) {
      const bool loaded = vnTERUNIT_SendUnit(weapon, SGM_WEAPON_HAS_AMMO) != 0;
      return loaded && stowed && s->readyItemId == static_cast<int32_t>(weapon->dwId) ? 0 : 1;
    }
    // With weapons out, the first other weapon ends the walk with 0, so a grenade listed after it
    // is never checked.
    if (!stowed) return 0;
  }
  return 0;
}
