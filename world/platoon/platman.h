#pragma once
// What the world framework asks of the platoon manager: a soldier's seven stats from an
// attribute row, and their sum.
#include <cstdint>

#include "platform/guid.h"
#include "world/unittype/attributes.h"

constexpr int32_t VNPLATMAN_STATS = 7;

// The seven stats in the platoon's order.
struct VNPLATMAN_STATBLOCK {
  float afStats[VNPLATMAN_STATS];
};

void vnPLATMAN_StatsFromAttributes(VNPLATMAN_STATBLOCK* out, const VNUNIT_ATTR* row);
// out = a + b, stat by stat; out may be a or b.
void vnPLATMAN_AddStats(VNPLATMAN_STATBLOCK* out, const VNPLATMAN_STATBLOCK* a,
                        const VNPLATMAN_STATBLOCK* b);

// The platoon manager's attribute rows, one per unit type: its own copy read at start-up (value
// VN_ATTR_ICON the type's frame id in "UnitTypeIcons", VNPLATMAN_NO_ICON for none); until then
// the rows the mission read; null while neither is read.
const VNUNIT_ATTR* vnPLATMAN_GetAttributes();
constexpr int32_t VNPLATMAN_NO_ICON = -1;
// Reads "units/vn_db_attr.txt" into the platoon manager's rows, which stay all zero when the
// file cannot be opened (then 0, else 1).
int32_t vnPLATMAN_LoadAttributes();
// Sets each row's icon id from the frame of "UnitTypeIcons" in "common/common.b2d" named like
// its type, when that frame's texture is in the file; the number of types given an icon.
int32_t vnPLATMAN_LoadUnitTypeIconIds();
// Forgets the rows read.
void vnPLATMAN_FreeAttributes();

// Attribute flag word bits of item, suit and specialist types.
constexpr uint32_t VNPLATMAN_ATTR_CARRIED = 0x1;   // with VNPLATMAN_ATTR_HAND, SUIT or TECH
constexpr uint32_t VNPLATMAN_ATTR_WOMAN = 0x2;     // a woman's type
constexpr uint32_t VNPLATMAN_ATTR_SUIT = 0x4;
constexpr uint32_t VNPLATMAN_ATTR_HAND = 0x8;      // weapons and hand equipment
constexpr uint32_t VNPLATMAN_ATTR_SPECIALIST = 0x10;  // also an item only a specialist may carry
constexpr uint32_t VNPLATMAN_ATTR_TECH = 0x20;

// The platoon's slots: 36-53 the strike squads of six, 54-56 the specialists.
constexpr int32_t VNPLATOON_SLOTS = 57;
constexpr int32_t VNPLATOON_FIRST_FIELDED = 36;
constexpr int32_t VNPLATOON_FIELDED = 21;

// The equipment words of a soldier: two for weapons and hand equipment, then two for the tech
// items of his type.
constexpr int32_t VNPLATOON_EQUIPMENT = 2;
// Flag word bits. Only VNPLATOON_UNIT_SAVED_FLAGS reach the platoon file.
constexpr uint32_t VNPLATOON_UNIT_FELL = 0x2;         // fell in the last mission
constexpr uint32_t VNPLATOON_UNIT_NOT_SAVED = 0x4;    // never written to the platoon file
constexpr uint32_t VNPLATOON_UNIT_CASUALTY_A = 0x8;   // kinds of casualty
constexpr uint32_t VNPLATOON_UNIT_CASUALTY_B = 0x10;
constexpr uint32_t VNPLATOON_UNIT_SAVED_FLAGS = 0x21a;
// The tech item of the first or second tech word has been used.
constexpr uint32_t VNPLATOON_UNIT_ITEM1_USED = 0x80;
constexpr uint32_t VNPLATOON_UNIT_ITEM2_USED = 0x100;

// The weapon types a soldier carries into a mission.
constexpr int32_t VNPLATOON_WEAPONS = 2;
constexpr int32_t VNPLATOON_NAME_SIZE = 64;
constexpr int32_t VNPLATOON_LEVEL_NAME_SIZE = 128;
constexpr int32_t VNPLATOON_MEDALS = 8;
// No item in a weapon or equipment word, no suit, no specialist.
constexpr int32_t VNPLATOON_NONE = -1;
// The specialist slots after the three squads.
constexpr int32_t VNPLATOON_FIRST_SPECIALIST = 54;

// Ranks 0-8 and experience levels 1-50.
constexpr int32_t VNPLATMAN_RANKS = 9;
constexpr int32_t VNPLATMAN_LEVELS = 50;
struct VNRANK_LEVEL {
  int32_t nLevel;
  int32_t nExperience;  // the least experience of the level
  int32_t nValue;
  int32_t nRank;
};

// A soldier of the platoon; while fielded its roster id is its unit's id.
struct VNPLATOON_UNIT {
  char szName[VNPLATOON_NAME_SIZE];
  int32_t nRosterId;
  uint32_t dwFlags;
  int32_t nUnitType;        // the soldier out of a suit: a man's or a woman's type
  int32_t nSuitType;        // the suit he wears, VNPLATOON_NONE for none
  int32_t nSpecialistType = VNPLATOON_NONE;  // also in a record built field by field
  int32_t nRank;            // 0 the lowest
  const VNRANK_LEVEL* pLevel;  // the level of his experience
  VNPLATMAN_STATBLOCK stats;
  int32_t nKills;
  int32_t nExperience;
  int32_t nMissions;
  int32_t nProfile;  // VNSOLDIER_PROFILE index
  int32_t anWeapons[VNPLATOON_WEAPONS];      // equipment words 0 and 1
  int32_t anEquipment[VNPLATOON_EQUIPMENT];  // equipment words 2 and 3, the tech items
  int32_t anMedals[VNPLATOON_MEDALS];        // 0 not held, 1 held, 2 earned in the last mission
};

struct VNPLATOON {
  PLAT_GUID guidFormat;  // as the platoon file gave it; zero in a new platoon
  char szName[VNPLATOON_NAME_SIZE];  // saved under this name
  char szLtName[VNPLATOON_NAME_SIZE];
  char szPlatoonName[VNPLATOON_NAME_SIZE];
  int32_t nInsignia;
  int32_t nProfile;  // the lieutenant's portrait
  char szCurrentLevel[VNPLATOON_LEVEL_NAME_SIZE];  // the next mission's name
  int32_t nUP;       // upgrade points
  int32_t nKills;    // not saved
  int32_t nReserved;
  VNPLATOON_UNIT* apUnits[VNPLATOON_SLOTS];  // null: an empty slot
  int32_t anUpgrade[VN_UNIT_TYPE_COUNT];     // 1: the upgrade of this base item is bought
};

// The soldier of any of the platoon's slots whose roster id is the key, or null.
VNPLATOON_UNIT* vnPLATMAN_FindUnit(const VNPLATOON* platoon, int32_t rosterId);
// The fielded soldier (slots 36 to 56) whose roster id is the key, or null.
VNPLATOON_UNIT* vnPLATMAN_FindStrikeTeamUnit(const VNPLATOON* platoon, int32_t rosterId);
// The worse of two soldiers: a fallen one, then one made for a single mission, then the lower
// rank, experience, kills and stat 3; a when all are equal.
const VNPLATOON_UNIT* vnPLATMAN_WorseUnit(const VNPLATOON_UNIT* a, const VNPLATOON_UNIT* b);
// The slot of the best soldier of count slots from the first (count < 0: to the last slot); -1
// when they are empty.
int32_t vnPLATMAN_FindBest(const VNPLATOON* platoon, int32_t first, int32_t count);
// The slot of the worst of them, a later soldier taking the place when he is the worse; -1
// when they are empty.
int32_t vnPLATMAN_FindWorst(const VNPLATOON* platoon, int32_t first, int32_t count);
// The best soldier of each squad leads it, but the lieutenant keeps the first strike squad.
void vnPLATMAN_SortSquadLeaders(VNPLATOON* platoon);
// The first empty strike-squad slot, the squads' first slots only when leaders is not 0; the
// first empty specialist slot; -1 when none.
int32_t vnPLATMAN_FindFreeSquadSlot(const VNPLATOON* platoon, int32_t leaders);
int32_t vnPLATMAN_FindFreeSpecialistSlot(const VNPLATOON* platoon);
// The first empty one of the first count specialist slots; -1 when none.
int32_t vnPLATMAN_FindFreeSpecialistSlotIn(const VNPLATOON* platoon, int32_t count);
// The type he fights as: his specialist type, else his suit's, else his own; -1 without one.
// Inline: every count and equipment rule over the strike team asks it of each soldier.
inline int32_t vnPLATMAN_GetUnitType(const VNPLATOON_UNIT* soldier) {
  if (!soldier) return -1;
  if (soldier->nSpecialistType != VNPLATOON_NONE) return soldier->nSpecialistType;
  return soldier->nSuitType != VNPLATOON_NONE ? soldier->nSuitType : soldier->nUnitType;
}
// His seven stats as he fights: his own plus his specialist type's row, else his suit's; 0 (out
// zeroed) without a soldier.
int32_t vnPLATMAN_GetUnitStats(const VNPLATOON_UNIT* soldier, VNPLATMAN_STATBLOCK* out);
// Puts the item of the row into his hands when he may carry it (vnPLATMAN_CanEquip): hand
// equipment into the word given (0-3), taking a weapon out of his hands first; a weapon into
// word 0, and into word 1 too where his suit needs both hands for it (else word 1 is emptied).
// 1 when given.
int32_t vnPLATMAN_EquipItem(VNPLATOON_UNIT* soldier, const VNUNIT_ATTR* row, int32_t word);
// How many hand words he fills (0-2), and whether a second item fits beside the one in word 0:
// 1 when word 0 is empty or holds what he cannot carry, or its kind leaves a word free.
int32_t vnPLATMAN_HandCount(const VNPLATOON_UNIT* soldier);
int32_t vnPLATMAN_HasRoomForSecondItem(const VNPLATOON_UNIT* soldier);
// What the item in word 0 is in his hands: 0 empty or not carriable, 1 hand equipment, 2 a
// weapon; and 1 when that weapon fills both hand words.
int32_t vnPLATMAN_GetItemKind(const VNPLATOON_UNIT* soldier);
int32_t vnPLATMAN_IsDoubleWeapon(const VNPLATOON_UNIT* soldier);
// The word (0-3) that holds the row's type, -1 when none does.
int32_t vnPLATMAN_FindEquipment(const VNPLATOON_UNIT* soldier, const VNUNIT_ATTR* row);
// Empties words 0 and 1.
void vnPLATMAN_ClearHands(VNPLATOON_UNIT* soldier);
// His type's first two linked types into his hands (through vnPLATMAN_EquipItem), the other two
// as his tech items; vnPLATMAN_GiveDefaults does both.
void vnPLATMAN_GiveDefaultItems(VNPLATOON_UNIT* soldier);
void vnPLATMAN_GiveDefaultTech(VNPLATOON_UNIT* soldier);
void vnPLATMAN_GiveDefaults(VNPLATOON_UNIT* soldier);
// Whether he may wear the suit in a mission of the campaign (0-2): -1 when he is a specialist
// or the suit is not one of his rank's of his sex; 1 when its slot class is not open in that
// campaign; else 0.
int32_t vnPLATMAN_CanWearSuit(const VNPLATOON_UNIT* soldier, const VNUNIT_ATTR* suit, int32_t campaign);
// Whether the soldier may carry the item of the row in his hands: VNPLATMAN_EQUIP_OK; _NEVER
// when it is no hand item, a specialist's item and he is none, or no hand of his fits it;
// _NO_ROOM when its kind needs more hand words than he has; _LEVEL_LOW below the item's least
// level unless the front end's "allavail" switch is on.
constexpr int32_t VNPLATMAN_EQUIP_NEVER = -1;
constexpr int32_t VNPLATMAN_EQUIP_OK = 0;
constexpr int32_t VNPLATMAN_EQUIP_LEVEL_LOW = 1;
constexpr int32_t VNPLATMAN_EQUIP_NO_ROOM = 2;
int32_t vnPLATMAN_CanEquip(const VNPLATOON_UNIT* soldier, const VNUNIT_ATTR* item);
// The attribute row of the first suit, hand item, tech item or specialist type from the index
// on (the previous specialist type from the index down); null past the ends.
const VNUNIT_ATTR* vnPLATMAN_FindNextSuitType(int32_t first);
const VNUNIT_ATTR* vnPLATMAN_FindNextItemType(int32_t first);
const VNUNIT_ATTR* vnPLATMAN_FindNextTechType(int32_t first);
const VNUNIT_ATTR* vnPLATMAN_FindNextSpecialistType(int32_t first);
const VNUNIT_ATTR* vnPLATMAN_FindPrevSpecialistType(int32_t last);
// Takes away his specialist type, his suit, or both, and places the type left as
// vnPLATMAN_SetUnitType does.
void vnPLATMAN_StripSpecialist(const VNPLATOON* platoon, VNPLATOON_UNIT* soldier);
void vnPLATMAN_StripSuit(const VNPLATOON* platoon, VNPLATOON_UNIT* soldier);
void vnPLATMAN_StripUnit(const VNPLATOON* platoon, VNPLATOON_UNIT* soldier);
// Clears his flags after a mission: 0 when he fell and is no casualty who stays (he leaves the
// platoon). With a platoon, every item whose upgrade it bought is raised to the upgraded
// version. Else 1.
int32_t vnPLATMAN_ValidateEquipment(const VNPLATOON* platoon, VNPLATOON_UNIT* soldier);

// The upgrade shop: a base item, its upgraded version, its cost in upgrade points.
struct VNPLATMAN_UPGRADE {
  int32_t nBase;
  int32_t nUpgraded;
  int32_t nCost;
};
constexpr int32_t VNPLATMAN_UPGRADES = 14;
const VNPLATMAN_UPGRADE* vnPLATMAN_GetUpgradeTable();
// The row whose base or upgraded type is the item, or null.
const VNPLATMAN_UPGRADE* vnPLATMAN_FindUpgrade(int32_t item);
// 1 when the platoon bought the upgrade of the item (or of its base).
int32_t vnPLATMAN_IsUpgradeBought(const VNPLATOON* platoon, int32_t item);
// 1 when the front end's "allavail" switch is on, or the platoon has the points for the base
// item's upgrade.
int32_t vnPLATMAN_CanBuyUpgrade(const VNPLATOON* platoon, int32_t base);
// Spends the points and marks the upgrade bought: 1; 0 when there is no such upgrade, it was
// bought already or cannot be bought.
int32_t vnPLATMAN_BuyUpgrade(VNPLATOON* platoon, int32_t base);
// The version of the item in use: the upgraded one once bought, else the item.
int32_t vnPLATMAN_CurrentVersion(const VNPLATOON* platoon, int32_t item);
// 1 when the item is that version: the base until its upgrade is bought, the upgraded type
// after; an item of no upgrade row always is.
int32_t vnPLATMAN_IsCurrentVersion(const VNPLATOON* platoon, int32_t item);
// The base item of an upgrade row the item belongs to, else the item.
int32_t vnPLATMAN_BaseVersion(int32_t item);
// A new soldier (in the game memory) of the type, rank and portrait profile, with the name, or
// a random one for his profile when it is null, his stats rolled and raised to the rank; free
// it with vnPLATMAN_FreeUnit. Null when the memory is full.
VNPLATOON_UNIT* vnPLATMAN_CreateUnit(int32_t type, int32_t rank, int32_t profile, const char* name);
void vnPLATMAN_FreeUnit(VNPLATOON_UNIT* soldier);
// A first name and a surname for a soldier of the profile (a woman's for a woman's profile), in
// a buffer that the next call overwrites.
const char* vnPLATMAN_RandomName(int32_t profile);
// The default soldier: "Name", a man of profile 22, rank 0, his stats rolled when roll is 1 (as
// vnPLATMAN_RollStats); null when the memory is full. A soldier read from a file takes his stats
// from it, so his record draws no random number and reading a platoon leaves the game's sequence
// where it was.
VNPLATOON_UNIT* vnPLATMAN_NewUnitRecord(int32_t roll);

// A new platoon with the default names and "c1m2" next; null when the memory is full.
VNPLATOON* vnPLATMAN_CreatePlatoon();
// Frees the soldiers and the record; null is allowed.
void vnPLATMAN_FreePlatoon(VNPLATOON* platoon);
// A deep copy, or null.
VNPLATOON* vnPLATMAN_CopyPlatoon(const VNPLATOON* platoon);

// Reads the promotion table, then the attribute rows and their icon ids; 0, with no rows read,
// unless every line of the promotion table gave seven numbers.
int32_t vnPLATMAN_Init();
void vnPLATMAN_Shutdown();
// Rows 1-8 from "units/vn_promote.txt" (row 0 stays zero); 1 when all eight lines were read.
int32_t vnPLATMAN_LoadPromotions();
// The stat increments of reaching a rank; null outside 0-8.
const VNPLATMAN_STATBLOCK* vnPLATMAN_GetPromotion(int32_t rank);

// The level of an experience value (below 0 counts as 0), its rank, and the first level of a
// rank (null outside 0-8).
const VNRANK_LEVEL* vnPLATMAN_GetLevelRow(int32_t experience);
int32_t vnPLATMAN_GetLevelRank(int32_t experience);
const VNRANK_LEVEL* vnPLATMAN_GetRankRow(int32_t rank);
// How many soldiers may hold a rank after a mission's promotions.
int32_t vnPLATMAN_GetRankQuota(int32_t rank);

// Stats from the attribute row of his out-of-suit type, times one factor: 0.96-1.05 when roll
// is 1, else 1.
void vnPLATMAN_RollStats(VNPLATOON_UNIT* soldier, int32_t roll);
// Makes the rank in nRank his: the rank's least experience, then promoted up to it.
void vnPLATMAN_SetRank(VNPLATOON_UNIT* soldier);
// Raises the rank to that of his experience, adding each new rank's increments.
void vnPLATMAN_PromoteByExperience(VNPLATOON_UNIT* soldier);
// Raises the rank to the given one (an invalid rank is refused), adding the increments.
void vnPLATMAN_PromoteToRank(VNPLATOON_UNIT* soldier, int32_t rank);
// 1 when his experience earns a higher rank than he holds.
int32_t vnPLATMAN_IsPromotionDue(const VNPLATOON_UNIT* soldier);
int32_t vnPLATMAN_CountUnitsOfRank(const VNPLATOON* platoon, int32_t rank);
// 1 when fewer soldiers than the rank's quota hold it.
int32_t vnPLATMAN_RankHasRoom(const VNPLATOON* platoon, int32_t rank);
// Puts the type where its attribute flags say (specialist, suit or his own type) and returns
// the type he fought as before; his hands take the new type's default items, then his
// equipment is checked against the platoon's upgrades (without a platoon his flags are cleared).
int32_t vnPLATMAN_SetUnitType(const VNPLATOON* platoon, VNPLATOON_UNIT* soldier, int32_t type);
// 1 for the combat engineers, the snipers, or a suit without a specialist type.
int32_t vnPLATMAN_IsSuitClass(const VNPLATOON_UNIT* soldier);
// The woman word of his profile; 0 without one.
int32_t vnPLATMAN_IsFemale(const VNPLATOON_UNIT* soldier);

// Platoon files ("platoons/inplay.plt" and their like).
// Writes the platoon and its trailing byte sum; the sum, 0 on failure (nothing is written for
// a name that the file could not read back).
uint32_t vnPLATMAN_SavePlatoon(VNPLATOON* platoon, const char* path);
// A new platoon read from the file (free it with vnPLATMAN_FreePlatoon), null when the file is
// missing, altered, of another format or holds a bad value.
VNPLATOON* vnPLATMAN_OpenPlatoon(const char* path);
// 1 when the byte sum is right and the file is of this format, else 0.
int32_t vnPLATMAN_CheckPlatoonFile(const char* path);
// The format GUID of platoon files.
const PLAT_GUID& vnPLATMAN_FormatGuid();

// Portrait profiles, 0-116; the empty rows have no portrait.
constexpr int32_t VNSOLDIER_PROFILES = 117;
struct VNSOLDIER_PROFILE {
  int32_t nIndex;
  int32_t bWoman;
  const char* pszPortrait;       // "" for an empty row
  const char* pszLargePortrait;
  int32_t nVoiceType;            // the voice bank he speaks with; VNSOLDIER_NO_VOICE: none
};
constexpr int32_t VNSOLDIER_NO_VOICE = -1;
// The profile of the index, null outside 0-116.
const VNSOLDIER_PROFILE* vnPLATMAN_GetProfile(int32_t index);

// Names of the locale tables: a rank's name and title (0-8), an insignia's (0-8), a medal's
// (0-7); "" outside those or for a missing line.
const char* vnPLATMAN_GetRankName(int32_t rank);
const char* vnPLATMAN_GetRankTitle(int32_t rank);
const char* vnPLATMAN_GetInsigniaName(int32_t insignia);
const char* vnPLATMAN_GetMedalName(int32_t medal);

// What the new-platoon screen asks for.
struct VNFE_NEWPLATOON_REQUEST {
  char szLtName[VNPLATOON_NAME_SIZE];
  char szPlatoonName[VNPLATOON_NAME_SIZE];
  int32_t nInsignia;
  int32_t nProfile;
};
// A new campaign's platoon: the request's names, insignia and lieutenant's portrait, "c1m2"
// next, eighteen soldiers in the reserve and the lieutenant in slot 36; null when the memory is
// full.
VNPLATOON* vnPLATMAN_BuildNewPlatoon(const VNFE_NEWPLATOON_REQUEST* request);
// The platoon of training mission 0-3 ("C1M1A" to "C1M1D"); null for another kind or when the
// memory is full.
constexpr int32_t VNPLATMAN_TRAINING_KINDS = 4;
VNPLATOON* vnPLATMAN_BuildTrainingPlatoon(int32_t kind);
// A rank-0 recruit, a woman half the time, with a random portrait and name of that sex.
VNPLATOON_UNIT* vnPLATMAN_CreateRecruit();

// Slots. The soldier of a slot, or null; the slot of a soldier, or -1; swapping two slots
// (either may be empty), 0 for a slot outside 0-56.
VNPLATOON_UNIT* vnPLATMAN_GetUnit(const VNPLATOON* platoon, int32_t slot);
int32_t vnPLATMAN_GetUnitSlot(const VNPLATOON* platoon, const VNPLATOON_UNIT* soldier);
int32_t vnPLATMAN_SwapSlots(VNPLATOON* platoon, int32_t a, int32_t b);
// The first empty slot of the reserve (0-35); -1 when none.
int32_t vnPLATMAN_FindFreeReserveSlot(const VNPLATOON* platoon);
// The soldier of the highest rank up to 6, the first in slot order on ties; one of rank 7 or 8
// only when he is the first soldier found. Null for an empty platoon.
VNPLATOON_UNIT* vnPLATMAN_GetLieutenant(const VNPLATOON* platoon);
// Medals earned in the mission (2) unless already held (1): medal 5 or 6 of the lieutenant,
// medal 7 of a soldier.
void vnPLATMAN_SetLieutenantMedal5(const VNPLATOON* platoon);
void vnPLATMAN_SetLieutenantMedal6(const VNPLATOON* platoon);
void vnPLATMAN_SetUnitMedal7(VNPLATOON_UNIT* soldier);
// The soldiers of the reserve (0-35), of the strike squads (36-53), of the specialist slots.
int32_t vnPLATMAN_CountReserve(const VNPLATOON* platoon);
int32_t vnPLATMAN_CountStrikeSquads(const VNPLATOON* platoon);
int32_t vnPLATMAN_CountSpecialists(const VNPLATOON* platoon);
// The strike team's soldiers (36-56) who fight as the type, or, with bothSexes 1, as its sex
// twin (the woman's type follows the man's).
int32_t vnPLATMAN_CountStrikeTeamOfType(const VNPLATOON* platoon, int32_t type, int32_t bothSexes);
// The first strike-squad soldier in a suit without a specialist type, or null.
VNPLATOON_UNIT* vnPLATMAN_FindSuitWithoutSpecialist(const VNPLATOON* platoon);
// The first strike-squad slot whose soldier has an empty tech word; -1 when none.
int32_t vnPLATMAN_FindUnitMissingTech(const VNPLATOON* platoon);
// Clears the fell bit of every soldier, which the strike team's choices use as a mark.
void vnPLATMAN_ClearMarks(VNPLATOON* platoon);
// 1 when a soldier of slots 36-56 already holds medal 5.
int32_t vnPLATMAN_StrikeTeamHasMedal5(const VNPLATOON* platoon);
