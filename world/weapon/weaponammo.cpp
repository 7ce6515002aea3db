// What a weapon takes and what its holder carries for it: accepted ammunition, the holder's
// items and the amounts they hold.
#include <limits>

#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

// Items sit in the unit's own child list at the item slot; every lookup below walks this one list
// in its stored order.
const SGE_DLLNODE* AmmoItems(const VNUNIT* unit) { return &unit->aChildren[VNUNIT_CHILD_ITEMS]; }

// The unit's first item of the type whose count is at least the rounds given.
VNUNIT* ItemWith(const VNUNIT* unit, int32_t ammoType, int32_t minRounds) {
  // A null holder has no items, so each lookup made through here returns null.
  if (!unit) return nullptr;
  for (VNUNIT* item : SGE_ListRecords<VNUNIT>(AmmoItems(unit)))
    if (item->nType == ammoType && vnUNIT_AttrInt(item, VNAMMO_ATTR_COUNT) >= minRounds) return item;
  return nullptr;
}

// A null round counts as zero, so an empty weapon adds nothing to the total.
float RoundAmount(const VNUNIT* round) {
  return round ? vnUNIT_AttrFloat(round, VNAMMO_ATTR_AMOUNT) : 0.0f;
}

}  // namespace

// Scans the weapon type's loaded attribute row for a linked row of the ammo type; 0 when that row
// is not loaded or has no such link.
int32_t vnWEAPON_Accepts(int32_t weaponType, int32_t ammoType) {
  const VNUNIT_ATTR* row = vnUNITATTR_LoadedRow(weaponType);
  if (!row) return 0;
  for (const VNUNIT_LINKNODE* node : SGE_ListRecords<VNUNIT_LINKNODE>(&row->linked))
    if (static_cast<const VNUNIT_ATTR*>(node->pData)->nType == ammoType) return 1;
  return 0;
}

// Unlike ItemWith, any item type the weapon accepts qualifies; with minRounds 1 an emptied item is
// passed over.
VNUNIT* vnWEAPON_AcceptedItem(const VNUNIT* unit, int32_t weaponType, int32_t minRounds) {
  if (!unit) return nullptr;
  for (VNUNIT* item : SGE_ListRecords<VNUNIT>(AmmoItems(unit)))
    if (vnUNIT_AttrInt(item, VNAMMO_ATTR_COUNT) >= minRounds && vnWEAPON_Accepts(weaponType, item->nType))
      return item;
  return nullptr;
}

VNUNIT* vnWEAPON_FindAmmoItem(const VNUNIT* unit, int32_t ammoType) {
  // The lowest int32 bound lets every count pass, so this finds the first item of the type even
  // when it is empty.
  return ItemWith(unit, ammoType, std::numeric_limits<int32_t>::min());
}

int32_t vnWEAPON_HasMicroRockets(const VNUNIT* unit) {
  return vnWEAPON_AcceptedItem(unit, VN_UNIT_TYPE_WEAPON_MICROROCKETS, 1) ? 1 : 0;
}

// Sums the loaded round's remaining amount and count times amount of the first item of the type
// with a count of at least 0; e.g. a round with 2.5 left plus 3 items of 10 gives 32.5.
float vnWEAPON_AmmoAmount(const VNUNIT* unit, const VNUNIT* weapon, int32_t ammoType) {
  float amount = weapon ? RoundAmount(vnWEAPON_FirstRound(weapon)) : 0.0f;
  if (const VNUNIT* item = ItemWith(unit, ammoType, 0))
    amount += static_cast<float>(vnUNIT_AttrInt(item, VNAMMO_ATTR_COUNT)) *
              vnUNIT_AttrFloat(item, VNAMMO_ATTR_AMOUNT);
  return amount;
}
