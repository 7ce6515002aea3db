// Which items a soldier may carry, the item types in attribute-row order, and taking a soldier
// out of his suit or his specialist type.
#include <iterator>

#include "frontend/frontend.h"
#include "platform/trace.h"
#include "world/unittype/unittype.h"
#include "world/platoon/platman.h"

namespace {

// What a soldier's hands hold, by the class of an item: the highest variant bit ("h1".."h4")
// that the item's type shares with the type he fights as. A weapon's kind needs two hand words.
constexpr int32_t kClasses = 4;
// Kinds are compared as numbers with a hand count: E needs one hand word and W needs two.
enum HandKind : int32_t { N = 0, E = 1, W = 2 };  // none, hand equipment, weapon
struct HANDS {
  int32_t nCount;            // how many hand words he fills
  HandKind anKind[kClasses];  // per class
  int32_t bDouble = 0;        // a weapon fills both hand words
};
// A specialist holds equipment in every class with two hands. Bare hands take equipment only in
// classes 0 and 1, and the harness adds a weapon in class 2.
constexpr HANDS kSpecialistHands{2, {E, E, E, E}}, kBareHands{1, {E, E, N, N}}, kHarnessHands{2, {E, E, W, N}};
// By the suit's slot class; a suit of a class the table does not know carries nothing.
constexpr int32_t kSuitClasses = 3;
// Indexed by the suit's slot class. Class 0 holds only a weapon, in class 3, and that weapon fills
// both words.
constexpr HANDS kSuitHands[kSuitClasses] = {{2, {N, N, N, W}, 1}, {2, {E, N, E, N}}, {2, {E, W, E, N}}};
constexpr HANDS kNoHands{0, {N, N, N, N}};

// The suits each rank may wear, a man's and then his woman's variant, up to the table's width.
constexpr int32_t kRankSuitPairs = 9;
constexpr int32_t kCommand0 = VN_UNIT_TYPE_SUIT_COMMAND_0, kCommand1 = VN_UNIT_TYPE_SUIT_COMMAND_1,
                  kCommand2 = VN_UNIT_TYPE_SUIT_COMMAND_2, kBrakkar0 = VN_UNIT_TYPE_SUIT_BRAKKAR_0,
                  kBrakkar1 = VN_UNIT_TYPE_SUIT_BRAKKAR_1, kBrakkar2 = VN_UNIT_TYPE_SUIT_BRAKKAR_2,
                  kScout0 = VN_UNIT_TYPE_SUIT_SCOUT_0, kScout1 = VN_UNIT_TYPE_SUIT_SCOUT_1,
                  kScout2 = VN_UNIT_TYPE_SUIT_SCOUT_2;
// Indexed by rank. Each entry is a man's suit and the entry plus one is the woman's, and a 0 ends
// the row. Ranks 0, 7 and 8 may wear no suit.
constexpr int32_t kRankSuits[VNPLATMAN_RANKS][kRankSuitPairs] = {
    {},
    {kScout2, kBrakkar2},
    {kScout2, kScout1, kBrakkar2, kBrakkar1},
    {kScout2, kScout1, kScout0, kBrakkar2, kBrakkar1, kBrakkar0, kCommand2},
    {kBrakkar0, kCommand2, kCommand1},
    {kBrakkar0, kCommand2, kCommand1},
    {kCommand2, kCommand1, kCommand0},
    {},
    {},
};
// The suit slot classes open in each campaign: a bit per class.
constexpr uint32_t kOpenClasses[] = {0x4, 0x6, 0x7};

// Null when there is no table or the type is out of range.
const VNUNIT_ATTR* Row(int32_t type) {
  const VNUNIT_ATTR* rows = vnPLATMAN_GetAttributes();
  return rows && type >= 0 && type < VN_UNIT_TYPE_COUNT ? &rows[type] : nullptr;
}

// A harness counts whether it sits in a weapon word or an equipment word.
bool WearsHarness(const VNPLATOON_UNIT* soldier) {
  for (int32_t item : soldier->anWeapons)
    if (item == VN_UNIT_TYPE_TECH_COMBAT_HARNESS) return true;
  for (int32_t item : soldier->anEquipment)
    if (item == VN_UNIT_TYPE_TECH_COMBAT_HARNESS) return true;
  return false;
}

// A specialist type overrides the suit. Without a suit, a harness decides; otherwise the suit's
// slot class picks the row.
const HANDS& HandsOf(const VNPLATOON_UNIT* soldier) {
  if (soldier->nSpecialistType != VNPLATOON_NONE) return kSpecialistHands;
  if (soldier->nSuitType == VNPLATOON_NONE) return WearsHarness(soldier) ? kHarnessHands : kBareHands;
  const VNUNIT_ATTR* suit = Row(soldier->nSuitType);
  const int32_t slotClass = suit ? vnUNITATTR_Int(*suit, VN_ATTR_SLOT_CLASS) : -1;
  return slotClass >= 0 && slotClass < kSuitClasses ? kSuitHands[slotClass] : kNoHands;
}

int32_t LevelOf(const VNPLATOON_UNIT* soldier) {
  // The cached level row is used when there is one; otherwise the row is looked up by his
  // experience.
  const VNRANK_LEVEL* level = soldier->pLevel ? soldier->pLevel : vnPLATMAN_GetLevelRow(soldier->nExperience);
  return level->nLevel;
}

bool HasAll(uint32_t flags, uint32_t bits) { return (flags & bits) == bits; }

bool IsSuit(uint32_t f) { return HasAll(f, VNPLATMAN_ATTR_CARRIED | VNPLATMAN_ATTR_SUIT); }
bool IsHandItem(uint32_t f) { return HasAll(f, VNPLATMAN_ATTR_CARRIED | VNPLATMAN_ATTR_HAND); }
bool IsTech(uint32_t f) { return HasAll(f, VNPLATMAN_ATTR_CARRIED | VNPLATMAN_ATTR_TECH); }
// Only the specialist's own rows count; rows that are also hand or tech items are left out.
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

// The item's kind in his hands; N when he shares no class with it.
HandKind KindFor(const VNPLATOON_UNIT* soldier, int32_t itemType) {
  // The class is the index of the variant bit that the item's type and his type share.
  const int32_t itemClass =
      vnUNITTYPE_FlagBitIndex(vnUNITTYPE_SharedFlags(itemType, vnPLATMAN_GetUnitType(soldier)));
  if (itemClass < 0 || itemClass >= kClasses) return N;
  return HandsOf(soldier).anKind[itemClass];
}

void PutItem(VNPLATOON_UNIT* soldier, int32_t word, int32_t type) {
  // Words number the weapons first, then the equipment after VNPLATOON_WEAPONS.
  if (word < VNPLATOON_WEAPONS)
    soldier->anWeapons[word] = type;
  else
    soldier->anEquipment[word - VNPLATOON_WEAPONS] = type;
}

}  // namespace

int32_t vnPLATMAN_CanEquip(const VNPLATOON_UNIT* soldier, const VNUNIT_ATTR* item) {
  // The checks run in order, and the first that fails decides: not a hand item, a specialist item
  // for a non-specialist, no shared class, no kind in that class, not enough hand words, or a
  // level too low.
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
  // The all-available debug switch skips the level check.
  if (!vnFRONTEND_IsDebugSwitchOn(VNFE_SWITCH_ALLAVAIL) &&
      LevelOf(soldier) < vnUNITATTR_Int(*item, VN_ATTR_MIN_LEVEL))
    return VNPLATMAN_EQUIP_LEVEL_LOW;
  return VNPLATMAN_EQUIP_OK;
}

int32_t vnPLATMAN_HandCount(const VNPLATOON_UNIT* soldier) { return soldier ? HandsOf(soldier).nCount : 0; }

int32_t vnPLATMAN_HasRoomForSecondItem(const VNPLATOON_UNIT* soldier) {
  if (!soldier) return 0;
  const int32_t first = soldier->anWeapons[0];
  if (first == VNPLATOON_NONE) return 1;
  // There is room beside his first item when it takes fewer words than his hands hold, as
  // equipment does with two hands, or when he shares no class with it.
  const HandKind kind = KindFor(soldier, first);
  return kind == N || kind < HandsOf(soldier).nCount ? 1 : 0;
}

int32_t vnPLATMAN_GetItemKind(const VNPLATOON_UNIT* soldier) {
  if (!soldier || soldier->anWeapons[0] == VNPLATOON_NONE) return N;
  return KindFor(soldier, soldier->anWeapons[0]);
}

int32_t vnPLATMAN_IsDoubleWeapon(const VNPLATOON_UNIT* soldier) {
  // The double flag counts only when his first weapon word holds an item he can hold.
  return vnPLATMAN_GetItemKind(soldier) != N ? HandsOf(soldier).bDouble : 0;
}

int32_t vnPLATMAN_FindEquipment(const VNPLATOON_UNIT* soldier, const VNUNIT_ATTR* row) {
  if (!soldier || !row) return -1;
  // Returns the word index in the numbering PutItem uses, or -1.
  for (int32_t word = 0; word < VNPLATOON_WEAPONS; ++word)
    if (soldier->anWeapons[word] == row->nType) return word;
  for (int32_t k = 0; k < VNPLATOON_EQUIPMENT; ++k)
    if (soldier->anEquipment[k] == row->nType) return VNPLATOON_WEAPONS + k;
  return -1;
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
  // The type is cleared first, and the unit type is then applied again, so the derived type
  // follows the change.
  soldier->nSpecialistType = VNPLATOON_NONE;
  vnPLATMAN_SetUnitType(platoon, soldier, vnPLATMAN_GetUnitType(soldier));
}

void vnPLATMAN_StripSuit(const VNPLATOON* platoon, VNPLATOON_UNIT* soldier) {
  if (!soldier) return;
  soldier->nSuitType = VNPLATOON_NONE;
  vnPLATMAN_SetUnitType(platoon, soldier, vnPLATMAN_GetUnitType(soldier));
}

void vnPLATMAN_StripUnit(const VNPLATOON* platoon, VNPLATOON_UNIT* soldier) {
  // The specialist type goes first, then the suit.
  vnPLATMAN_StripSpecialist(platoon, soldier);
  vnPLATMAN_StripSuit(platoon, soldier);
}

int32_t vnPLATMAN_EquipItem(VNPLATOON_UNIT* soldier, const VNUNIT_ATTR* item, int32_t word) {
  if (!soldier || !item || word < 0 || word >= VNPLATOON_WEAPONS + VNPLATOON_EQUIPMENT) return 0;
  if (vnPLATMAN_CanEquip(soldier, item) != VNPLATMAN_EQUIP_OK) return 0;
  switch (KindFor(soldier, item->nType)) {
    case E:
      // Hand equipment takes no hand from a weapon: the weapon goes.
      if (soldier->anWeapons[0] != VNPLATOON_NONE && KindFor(soldier, soldier->anWeapons[0]) > E)
        vnPLATMAN_ClearHands(soldier);
      PutItem(soldier, word, item->nType);
      return 1;
    case W:
      // A weapon always goes to word 0, whatever word is passed; when his hands double it, word 1
      // holds the same weapon.
      soldier->anWeapons[0] = item->nType;
      soldier->anWeapons[1] = HandsOf(soldier).bDouble ? item->nType : VNPLATOON_NONE;
      return 1;
    default:
      PLAT_Trace("Too many slots!!!!!!!\n");
      return 0;
  }
}

void vnPLATMAN_ClearHands(VNPLATOON_UNIT* soldier) {
  if (!soldier) return;
  // Only the weapon words are cleared; equipment stays.
  for (int32_t& w : soldier->anWeapons) w = VNPLATOON_NONE;
}

void vnPLATMAN_GiveDefaultItems(VNPLATOON_UNIT* soldier) {
  vnPLATMAN_ClearHands(soldier);
  const VNUNIT_TYPE* info = soldier ? vnUNITMAN_GetTypeInfo(vnPLATMAN_GetUnitType(soldier)) : nullptr;
  if (!info) return;
  // The linked items go through vnPLATMAN_EquipItem, so items his hands cannot hold are skipped.
  for (int32_t word = 0; word < VNPLATOON_WEAPONS; ++word)
    if (const VNUNIT_ATTR* item = Row(info->anLinked[word])) vnPLATMAN_EquipItem(soldier, item, word);
}

void vnPLATMAN_GiveDefaultTech(VNPLATOON_UNIT* soldier) {
  const VNUNIT_TYPE* info = soldier ? vnUNITMAN_GetTypeInfo(vnPLATMAN_GetUnitType(soldier)) : nullptr;
  if (!info) return;
  // Tech is copied from the type's linked rows without any check.
  for (int32_t k = 0; k < VNPLATOON_EQUIPMENT; ++k)
    soldier->anEquipment[k] = info->anLinked[VNPLATOON_WEAPONS + k];
}

void vnPLATMAN_GiveDefaults(VNPLATOON_UNIT* soldier) {
  vnPLATMAN_GiveDefaultItems(soldier);
  vnPLATMAN_GiveDefaultTech(soldier);
}

// Gives -1 when he may not wear the suit, 0 when he may, and 1 when his rank allows it but its
// class is not open in the campaign. For example, campaign 0 opens only class 2, so a class-1 suit
// gives 1.
int32_t vnPLATMAN_CanWearSuit(const VNPLATOON_UNIT* soldier, const VNUNIT_ATTR* suit, int32_t campaign) {
  if (!soldier || !suit || soldier->nSpecialistType != VNPLATOON_NONE) return -1;
  if (soldier->nRank < 0 || soldier->nRank >= VNPLATMAN_RANKS) return -1;
  const bool woman = vnPLATMAN_IsFemale(soldier) != 0;
  for (const int32_t man : kRankSuits[soldier->nRank]) {
    if (man == 0) break;  // the row's end
    // The suit matches either the man's entry or the woman's, which is the entry plus one.
    if (suit->nType != man && suit->nType != man + 1) continue;
    // The suit's woman flag must match his sex.
    if (((suit->dwFlags & VNPLATMAN_ATTR_WOMAN) != 0) != woman) continue;
    const int32_t slotClass = vnUNITATTR_Int(*suit, VN_ATTR_SLOT_CLASS);
    const bool known = campaign >= 0 && campaign < static_cast<int32_t>(std::size(kOpenClasses));
    const bool open = known && slotClass >= 0 && slotClass < kSuitClasses &&
                      (kOpenClasses[campaign] >> slotClass & 1);
    return open ? 0 : 1;
  }
  return -1;
}
