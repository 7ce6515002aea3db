// Which items a soldier may carry, the item types in attribute-row order, and taking a soldier
// out of his suit or his specialist type.
#include "frontend/frontend.h"
#include "world/platoon/platman.h"

namespace {

// What a soldier's hands hold, by the class of an item: the highest variant bit ("h1".."h4")
// that the item's type shares with the type he fights as. A weapon's kind needs two hand words.
constexpr int32_t kClasses = 4;
enum HandKind : int32_t { N = 0, E = 1, W = 2 };  // none, hand equipment, weapon
struct HANDS {
  int32_t nCount;            // how many hand words he fills
  HandKind anKind[kClasses];  // per class
};
constexpr HANDS kSpecialistHands{2, {E, E, E, E}}, kBareHands{1, {E, E, N, N}}, kHarnessHands{2, {E, E, W, N}};
// By the suit's slot class; a suit of a class the table does not know carries nothing.
constexpr int32_t kSuitClasses = 3;
constexpr HANDS kSuitHands[kSuitClasses] = {{2, {N, N, N, W}}, {2, {E, N, E, N}}, {2, {E, W, E, N}}};
constexpr HANDS kNoHands{0, {N, N, N, N}};

const VNUNIT_ATTR* Row(int32_t type) {
  const VNUNIT_ATTR* rows = vnPLATMAN_GetAttributes();
  return rows && type >= 0 && type < VN_UNIT_TYPE_COUNT ? &rows[type] : nullptr;
}

bool WearsHarness(const VNPLATOON_UNIT* soldier) {
  for (int32_t item : soldier->anWeapons)
    if (item == VN_UNIT_TYPE_TECH_COMBAT_HARNESS) return true;
  for (int32_t item : soldier->anEquipment)
    if (item == VN_UNIT_TYPE_TECH_COMBAT_HARNESS) return true;
  return false;
}

const HANDS& HandsOf(const VNPLATOON_UNIT* soldier) {
  if (soldier->nSpecialistType != VNPLATOON_NONE) return kSpecialistHands;
  if (soldier->nSuitType == VNPLATOON_NONE) return WearsHarness(soldier) ? kHarnessHands : kBareHands;
  const VNUNIT_ATTR* suit = Row(soldier->nSuitType);
  const int32_t slotClass = suit ? vnUNITATTR_Int(*suit, VN_ATTR_SLOT_CLASS) : -1;
  return slotClass >= 0 && slotClass < kSuitClasses ? kSuitHands[slotClass] : kNoHands;
}

int32_t LevelOf(const VNPLATOON_UNIT* soldier) {
  const VNRANK_LEVEL* level = soldier->pLevel ? soldier->pLevel : vnPLATMAN_GetLevelRow(soldier->nExperience);
  return level->nLevel;
}

bool HasAll(uint32_t flags, uint32_t bits) { return (flags & bits) == bits; }

bool IsSuit(uint32_t f) { return HasAll(f, VNPLATMAN_ATTR_CARRIED | VNPLATMAN_ATTR_SUIT); }
bool IsHandItem(uint32_t f) { return HasAll(f, VNPLATMAN_ATTR_CARRIED | VNPLATMAN_ATTR_HAND); }
bool IsTech(uint32_t f) { return HasAll(f, VNPLATMAN_ATTR_CARRIED | VNPLATMAN_ATTR_TECH); }
bool IsSpecialist(uint32_t f) {
  return HasAll(f, VNPLATMAN_ATTR_CARRIED | VNPLATMAN_ATTR_SPECIALIST) &&
         !(f & (VNPLATMAN_ATTR_HAND | VNPLATMAN_ATTR_TECH));
}

// The first row from `from` on (step 1) or down (step -1) whose flags fit; null past the end.
const VNUNIT_ATTR* FindRow(int32_t from, int32_t step, bool (*fits)(uint32_t)) {
  const VNUNIT_ATTR* rows = vnPLATMAN_GetAttributes();
  if (!rows) return nullptr;
  for (int32_t type = from; type >= 0 && type < VN_UNIT_TYPE_COUNT; type += step)
    if (fits(rows[type].dwFlags)) return &rows[type];
  return nullptr;
}

}  // namespace

int32_t vnPLATMAN_CanEquip(const VNPLATOON_UNIT* soldier, const VNUNIT_ATTR* item) {
  if (!soldier || !item || !IsHandItem(item->dwFlags)) return VNPLATMAN_EQUIP_NEVER;
  if ((item->dwFlags & VNPLATMAN_ATTR_SPECIALIST) && soldier->nSpecialistType == VNPLATOON_NONE)
    return VNPLATMAN_EQUIP_NEVER;
  const int32_t itemClass =
      vnUNITTYPE_FlagBitIndex(vnUNITTYPE_SharedFlags(item->nType, vnPLATMAN_GetUnitType(soldier)));
  if (itemClass < 0 || itemClass >= kClasses) return VNPLATMAN_EQUIP_NEVER;
  const HANDS& hands = HandsOf(soldier);
  const int32_t kind = hands.anKind[itemClass];
  if (kind == N) return VNPLATMAN_EQUIP_NEVER;
  if (kind > hands.nCount) return VNPLATMAN_EQUIP_NO_ROOM;
  if (!vnFRONTEND_IsDebugSwitchOn(VNFE_SWITCH_ALLAVAIL) &&
      LevelOf(soldier) < vnUNITATTR_Int(*item, VN_ATTR_MIN_LEVEL))
    return VNPLATMAN_EQUIP_LEVEL_LOW;
  return VNPLATMAN_EQUIP_OK;
}

const VNUNIT_ATTR* vnPLATMAN_FindNextSuitType(int32_t first) { return FindRow(first, 1, IsSuit); }
const VNUNIT_ATTR* vnPLATMAN_FindNextItemType(int32_t first) { return FindRow(first, 1, IsHandItem); }
const VNUNIT_ATTR* vnPLATMAN_FindNextTechType(int32_t first) { return FindRow(first, 1, IsTech); }
const VNUNIT_ATTR* vnPLATMAN_FindNextSpecialistType(int32_t first) {
  return FindRow(first, 1, IsSpecialist);
}
const VNUNIT_ATTR* vnPLATMAN_FindPrevSpecialistType(int32_t last) {
  return FindRow(last, -1, IsSpecialist);
}

void vnPLATMAN_StripSpecialist(const VNPLATOON* platoon, VNPLATOON_UNIT* soldier) {
  if (!soldier) return;
  soldier->nSpecialistType = VNPLATOON_NONE;
  vnPLATMAN_SetUnitType(platoon, soldier, vnPLATMAN_GetUnitType(soldier));
}

void vnPLATMAN_StripSuit(const VNPLATOON* platoon, VNPLATOON_UNIT* soldier) {
  if (!soldier) return;
  soldier->nSuitType = VNPLATOON_NONE;
  vnPLATMAN_SetUnitType(platoon, soldier, vnPLATMAN_GetUnitType(soldier));
}

void vnPLATMAN_StripUnit(const VNPLATOON* platoon, VNPLATOON_UNIT* soldier) {
  vnPLATMAN_StripSpecialist(platoon, soldier);
  vnPLATMAN_StripSuit(platoon, soldier);
}
