// A soldier dragged from one slot of the platoon onto another: the specialist types that go with
// the specialist positions, and the drops the mission's allowances refuse.
#include <algorithm>

#include "frontend/hub.h"

int32_t vnSTRIKE_FindSpecialist(const VNMISSION_INTERFACE* table, const VNPLATOON_UNIT* soldier, int32_t step) {
  // Gives -1 for a missing soldier or a step other than 1 or -1.
  if (!soldier || (step != 1 && step != -1)) return -1;
  const bool woman = vnPLATMAN_IsFemale(soldier) != 0;
  const int32_t own = soldier->nSpecialistType;
  const auto next = [step](int32_t from) {
    return step > 0 ? vnPLATMAN_FindNextSpecialistType(from) : vnPLATMAN_FindPrevSpecialistType(from);
  };
  // Without a type of his own he starts from the first one.
  const int32_t from = own < 0 ? 0 : own + step;
  // Each search resumes one past the row just tried, so no row is tried twice. The first row whose
  // woman flag matches his sex and that the mission's table does not exclude wins.
  for (const VNUNIT_ATTR* row = next(from); row; row = next(row->nType + step)) {
    const bool rowWoman = row->dwFlags & VNPLATMAN_ATTR_WOMAN;
    if (rowWoman == woman && !vnFRONTEND_IsExcluded(table, row->nType)) return row->nType;
  }
  return -1;
}

int32_t vnSTRIKE_StepSpecialist(VNPLATOON* platoon, const VNMISSION_INTERFACE* table, VNPLATOON_UNIT* soldier,
                                int32_t step) {
  // Only a soldier who is already a specialist can step; if no type is found, he keeps his own and
  // the result is -1.
  if (!soldier || soldier->nSpecialistType < 0) return -1;
  const int32_t type = vnSTRIKE_FindSpecialist(table, soldier, step);
  if (type >= 0) vnPLATMAN_SetUnitType(platoon, soldier, type);
  return type;
}

uint32_t vnSTRIKE_SpecialistsOff(const VNPLATOON* platoon, int32_t allowed) {
  constexpr int32_t kPositions = VNPLATOON_SLOTS - VNPLATOON_FIRST_SPECIALIST;
  // Bit k stands for specialist position k. The first pass turns off empty positions from the last
  // down, and the second turns off occupied ones. For example, with 4 positions, 2 allowed and
  // only position 3 empty, the result turns off positions 3 and 2 (0xC).
  int32_t toTurnOff = kPositions - std::clamp(allowed, 0, kPositions);
  uint32_t off = 0;
  for (bool emptyOnly : {true, false})
    for (int32_t k = kPositions - 1; k >= 0 && toTurnOff > 0; --k) {
      const bool empty = !vnPLATMAN_GetUnit(platoon, VNPLATOON_FIRST_SPECIALIST + k);
      if (!(off & (1u << k)) && (empty || !emptyOnly)) off |= 1u << k, --toTurnOff;
    }
  return off;
}

int32_t vnSTRIKE_Drop(VNPLATOON* platoon, const VNMISSION_INTERFACE* table, const VNMISSION_DEF* def,
                      int32_t from, int32_t to) {
  if (!platoon || !def || from < 0 || to < 0 || from >= VNPLATOON_SLOTS || to >= VNPLATOON_SLOTS || from == to)
    return 0;
  VNPLATOON_UNIT* mover = platoon->apUnits[from];
  VNPLATOON_UNIT* there = platoon->apUnits[to];
  if (!mover) return 0;
  const auto specialist = [](int32_t slot) { return slot >= VNPLATOON_FIRST_SPECIALIST; };
  const auto squad = [](int32_t slot) { return slot >= VNPLATOON_FIRST_FIELDED && slot < VNPLATOON_FIRST_SPECIALIST; };
  // The platoon has no squad room once its strike squads reach the mission's squad allowance.
  const bool squadsFull = vnPLATMAN_CountStrikeSquads(platoon) >= def->nSquadAllowance;
  if (!specialist(from) && specialist(to)) {
    // When he is dropped onto a specialist, the two trade: the occupant loses the type and the
    // mover takes it.
    if (there) {
      const int32_t type = there->nSpecialistType;
      vnPLATMAN_StripSpecialist(platoon, there);
      vnPLATMAN_SetUnitType(platoon, mover, type);
    } else {
      // An empty specialist position needs room under the mission's specialist allowance.
      if (vnPLATMAN_CountSpecialists(platoon) >= def->nSpecialistAllowance) return 0;
      // The first allowed type, whatever he was.
      VNPLATOON_UNIT plain = *mover;
      plain.nSpecialistType = VNPLATOON_NONE;
      const int32_t type = vnSTRIKE_FindSpecialist(table, &plain, 1);
      if (type < 0) return 0;
      vnPLATMAN_SetUnitType(platoon, mover, type);
    }
  } else if (specialist(from) && !specialist(to)) {
    // A specialist dropped on an empty squad slot needs squad room. An occupant he lands on takes
    // over his specialist type.
    if (!there && squad(to) && squadsFull) return 0;
    if (there) vnPLATMAN_SetUnitType(platoon, there, mover->nSpecialistType);
    vnPLATMAN_StripSpecialist(platoon, mover);
  } else if (!there && squad(to) && !squad(from) && squadsFull) {
    return 0;
  }
  // Every drop that is allowed ends in the swap, with the types already moved.
  vnPLATMAN_SwapSlots(platoon, from, to);
  return 1;
}
