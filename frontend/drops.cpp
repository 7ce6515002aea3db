// A soldier dragged from one slot of the platoon onto another: the specialist types that go with
// the specialist positions, and the drops the mission's allowances refuse.
#include "frontend/hub.h"

int32_t vnSTRIKE_Drop(VNPLATOON* platoon, const VNMISSION_INTERFACE* table, const VNMISSION_DEF* def,
                      int32_t from, int32_t to) {
  if (!platoon || !def || from < 0 || to < 0 || from >= VNPLATOON_SLOTS || to >= VNPLATOON_SLOTS || from == to)
    return 0;
  VNPLATOON_UNIT* mover = platoon->apUnits[from];
  VNPLATOON_UNIT* there = platoon->apUnits[to];
  if (!mover) return 0;
  const auto specialist = [](int32_t slot) { return slot >= VNPLATOON_FIRST_SPECIALIST; };
  const auto squad = [](int32_t slot) { return slot >= VNPLATOON_FIRST_FIELDED && slot < VNPLATOON_FIRST_SPECIALIST; };
  const bool squadsFull = vnPLATMAN_CountStrikeSquads(platoon) >= def->nSquadAllowance;
  if (!specialist(from) && specialist(to)) {
    if (there) {
      const int32_t type = there->nSpecialistType;
      vnPLATMAN_StripSpecialist(platoon, there);
      vnPLATMAN_SetUnitType(platoon, mover, type);
    } else {
      if (vnPLATMAN_CountSpecialists(platoon) >= def->nSpecialistAllowance) return 0;
      const VNPLATOON_UNIT* next = nullptr;
      for (const VNUNIT_ATTR* row = vnPLATMAN_FindNextSpecialistType(0); row && !next;
           row = vnPLATMAN_FindNextSpecialistType(row->nType + 1)) {
        const bool woman = row->dwFlags & VNPLATMAN_ATTR_WOMAN;
        if (woman == (vnPLATMAN_IsFemale(mover) != 0) && !vnFRONTEND_IsExcluded(table, row->nType)) {
          vnPLATMAN_SetUnitType(platoon, mover, row->nType);
          next = mover;
        }
      }
      if (!next) return 0;
    }
  } else if (specialist(from) && !specialist(to)) {
    if (!there && squad(to) && squadsFull) return 0;
    if (there) vnPLATMAN_SetUnitType(platoon, there, mover->nSpecialistType);
    vnPLATMAN_StripSpecialist(platoon, mover);
  } else if (!there && squad(to) && !squad(from) && squadsFull) {
    return 0;
  }
  vnPLATMAN_SwapSlots(platoon, from, to);
  return 1;
}
