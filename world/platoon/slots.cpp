// The platoon's slots: finding soldiers and free reserve slots, the lieutenant, and the medals
// that the mission layer marks.
#include <utility>

#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace {

// Slots below VNPLATOON_FIRST_FIELDED form the reserve.
constexpr int32_t kReserveSlots = VNPLATOON_FIRST_FIELDED;
// The highest rank that leads the platoon, unless the first soldier found holds a higher one.
constexpr int32_t kLieutenantMaxRank = 6;
constexpr int32_t kMedalEarned = 2;  // earned in the mission being played
// anMedals entries hold a state, and kMedalHeld is the one state EarnMedal never overwrites.
constexpr int32_t kMedalHeld = 1;
// This value and the next two are indices into anMedals, not states.
constexpr int32_t kMedalLieutenant = 5;
constexpr int32_t kMedalCapture = 6;
constexpr int32_t kMedalUnit = 7;

void EarnMedal(VNPLATOON_UNIT* soldier, int32_t medal) {
  // A null soldier is ignored. Any state other than kMedalHeld becomes kMedalEarned, including a
  // repeat of kMedalEarned, so marking twice is harmless.
  if (soldier && soldier->anMedals[medal] != kMedalHeld) soldier->anMedals[medal] = kMedalEarned;
}

}  // namespace

VNPLATOON_UNIT* vnPLATMAN_GetUnit(const VNPLATOON* platoon, int32_t slot) {
  // An empty slot also gives nullptr, so a caller cannot tell it apart from an index out of range.
  return platoon && slot >= 0 && slot < VNPLATOON_SLOTS ? platoon->apUnits[slot] : nullptr;
}

int32_t vnPLATMAN_GetUnitSlot(const VNPLATOON* platoon, const VNPLATOON_UNIT* soldier) {
  if (!platoon || !soldier) return -1;
  // Compares pointers, so a soldier listed twice yields his first slot.
  for (int32_t slot = 0; slot < VNPLATOON_SLOTS; ++slot)
    if (platoon->apUnits[slot] == soldier) return slot;
  return -1;
}

int32_t vnPLATMAN_SwapSlots(VNPLATOON* platoon, int32_t a, int32_t b) {
  // Either slot may be empty, so this also moves a soldier into a free slot; a == b changes
  // nothing and still returns 1.
  if (!platoon || a < 0 || b < 0 || a >= VNPLATOON_SLOTS || b >= VNPLATOON_SLOTS) return 0;
  std::swap(platoon->apUnits[a], platoon->apUnits[b]);
  return 1;
}

int32_t vnPLATMAN_FindFreeReserveSlot(const VNPLATOON* platoon) {
  if (!platoon) return -1;
  for (int32_t slot = 0; slot < kReserveSlots; ++slot)
    if (!platoon->apUnits[slot]) return slot;
  return -1;
}

// Worked example: ranks 2, 5, 7, 5 in slot order give the first rank-5 soldier, because 7 is too
// high and the second 5 is not strictly higher. Ranks 8, 3, 7 keep the rank-8 soldier.
VNPLATOON_UNIT* vnPLATMAN_GetLieutenant(const VNPLATOON* platoon) {
  if (!platoon) return nullptr;
  VNPLATOON_UNIT* lieutenant = nullptr;
  for (VNPLATOON_UNIT* soldier : platoon->apUnits) {
    if (!soldier) continue;
    if (!lieutenant) {
      lieutenant = soldier;
    } else if (soldier->nRank <= kLieutenantMaxRank && soldier->nRank > lieutenant->nRank) {
      lieutenant = soldier;
    }
  }
  return lieutenant;
}

void vnPLATMAN_SetLieutenantMedal5(const VNPLATOON* platoon) {
  EarnMedal(vnPLATMAN_GetLieutenant(platoon), kMedalLieutenant);
}

void vnPLATMAN_SetLieutenantMedal6(const VNPLATOON* platoon) {
  EarnMedal(vnPLATMAN_GetLieutenant(platoon), kMedalCapture);
}

void vnPLATMAN_SetUnitMedal7(VNPLATOON_UNIT* soldier) { EarnMedal(soldier, kMedalUnit); }

int32_t vnPLATMAN_StrikeTeamHasMedal5(const VNPLATOON* platoon) {
  if (!platoon) return 0;
  // Scans squad and specialist slots and counts only kMedalHeld, so a medal marked kMedalEarned in
  // the running mission does not count.
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_SLOTS; ++slot) {
    const VNPLATOON_UNIT* soldier = platoon->apUnits[slot];
    if (soldier && soldier->anMedals[kMedalLieutenant] == kMedalHeld) return 1;
  }
  return 0;
}

namespace {

int32_t CountFilled(const VNPLATOON* platoon, int32_t first, int32_t end) {
  int32_t n = 0;
  // A null platoon ends the loop at once and gives 0.
  for (int32_t slot = first; platoon && slot < end; ++slot) n += platoon->apUnits[slot] ? 1 : 0;
  return n;
}

// A man's type is followed by its woman's.
int32_t SexTwin(int32_t type) {
  const VNUNIT_ATTR* rows = vnPLATMAN_GetAttributes();
  if (!rows || type < 0 || type >= VN_UNIT_TYPE_COUNT) return -1;
  // A type flagged as a woman's pairs with the one before it, any other type with the one after.
  // An unflagged 4 gives 5, a flagged 5 gives 4, and a twin outside the table gives -1.
  const int32_t twin = rows[type].dwFlags & VNPLATMAN_ATTR_WOMAN ? type - 1 : type + 1;
  return twin >= 0 && twin < VN_UNIT_TYPE_COUNT ? twin : -1;
}

}  // namespace

int32_t vnPLATMAN_CountReserve(const VNPLATOON* platoon) {
  return CountFilled(platoon, 0, kReserveSlots);
}

int32_t vnPLATMAN_CountStrikeSquads(const VNPLATOON* platoon) {
  return CountFilled(platoon, VNPLATOON_FIRST_FIELDED, VNPLATOON_FIRST_SPECIALIST);
}

int32_t vnPLATMAN_CountSpecialists(const VNPLATOON* platoon) {
  return CountFilled(platoon, VNPLATOON_FIRST_SPECIALIST, VNPLATOON_SLOTS);
}

int32_t vnPLATMAN_CountStrikeTeamOfType(const VNPLATOON* platoon, int32_t type, int32_t bothSexes) {
  // Covers squad and specialist slots and asks vnPLATMAN_GetUnitType for each soldier's type. With
  // bothSexes set, the twin found by SexTwin counts too, unless SexTwin gave -1.
  if (!platoon || type < 0) return 0;
  const int32_t twin = bothSexes ? SexTwin(type) : -1;
  int32_t n = 0;
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_SLOTS; ++slot) {
    if (!platoon->apUnits[slot]) continue;
    const int32_t t = vnPLATMAN_GetUnitType(platoon->apUnits[slot]);
    if (t == type || (twin >= 0 && t == twin)) ++n;
  }
  return n;
}

int32_t vnPLATMAN_FindUnitMissingTech(const VNPLATOON* platoon) {
  // Only squad slots are searched; the first soldier with any equipment entry equal to
  // VNPLATOON_NONE gives his slot.
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; platoon && slot < VNPLATOON_FIRST_SPECIALIST; ++slot) {
    const VNPLATOON_UNIT* soldier = platoon->apUnits[slot];
    if (!soldier) continue;
    for (int32_t item : soldier->anEquipment)
      if (item == VNPLATOON_NONE) return slot;
  }
  return -1;
}

VNPLATOON_UNIT* vnPLATMAN_FindSuitWithoutSpecialist(const VNPLATOON* platoon) {
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; platoon && slot < VNPLATOON_FIRST_SPECIALIST; ++slot) {
    VNPLATOON_UNIT* soldier = platoon->apUnits[slot];
    // Specialist slots are not searched; the first squad soldier wearing a suit with no specialist
    // training is returned.
    if (soldier && soldier->nSuitType != VNPLATOON_NONE && soldier->nSpecialistType == VNPLATOON_NONE)
      return soldier;
  }
  return nullptr;
}

void vnPLATMAN_ClearMarks(VNPLATOON* platoon) {
  // Only the fell mark is cleared; VNPLATOON_UNIT_NOT_SAVED stays, so vnPLATMAN_WorseUnit still
  // rates such a soldier as the worse one.
  for (int32_t slot = 0; platoon && slot < VNPLATOON_SLOTS; ++slot)
    if (VNPLATOON_UNIT* soldier = platoon->apUnits[slot]) soldier->dwFlags &= ~VNPLATOON_UNIT_FELL;
}
