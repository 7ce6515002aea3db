// The unit-type groups of the soldier code beyond the suit tiers.
#include "terran/terunit.h"

#include "world/unittype/unittype.h"

namespace {

// Both ends count; the ranges below rely on the numeric order of the unit-type values, so a type
// added inside a range joins that group.
bool Between(int32_t type, int32_t first, int32_t last) { return type >= first && type <= last; }

}  // namespace

// Exactly the six tier-2 suit types, male and female.
int32_t vnTERUNIT_IsTier2SuitOnly(int32_t type) {
  switch (type) {
    case VN_UNIT_TYPE_SUIT_COMMAND_2:
    case VN_UNIT_TYPE_SUIT_COMMAND_2_FEM:
    case VN_UNIT_TYPE_SUIT_BRAKKAR_2:
    case VN_UNIT_TYPE_SUIT_BRAKKAR_2_FEM:
    case VN_UNIT_TYPE_SUIT_SCOUT_2:
    case VN_UNIT_TYPE_SUIT_SCOUT_2_FEM:
      return 1;
    default:
      return 0;
  }
}

int32_t vnTERUNIT_IsSuitTier2(int32_t type) {
  if (vnTERUNIT_IsTier2SuitOnly(type)) return 1;
  // The first range starts at VN_UNIT_TYPE_SUIT_SCOUT_2, so it also covers every type numbered
  // between that suit and the third civilian type.
  return Between(type, VN_UNIT_TYPE_SUIT_SCOUT_2, VN_UNIT_TYPE_TERRAN_CIVILIAN3_FEM) ||
         Between(type, VN_UNIT_TYPE_TERRAN_MEDIC, VN_UNIT_TYPE_TERRAN_ZR_DRAVIK) ||
         type == VN_UNIT_TYPE_TERRAN_ZR_COL_TOVAR ||
         Between(type, VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE, VN_UNIT_TYPE_TERRAN_CHILD) ||
         Between(type, VN_UNIT_TYPE_TERRAN_ZR_QUELLIN, VN_UNIT_TYPE_TERRAN_ZR_TOBRIN);
}

int32_t vnTERUNIT_IsCivilianKind(int32_t type) {
  return Between(type, VN_UNIT_TYPE_TERRAN_CIVILIAN, VN_UNIT_TYPE_TERRAN_CIVILIAN3_FEM) ||
         Between(type, VN_UNIT_TYPE_TERRAN_CAMERAMAN, VN_UNIT_TYPE_TERRAN_CHILD);
}

// Only the male and female ZR_0 types and the two active zombie types.
int32_t vnTERUNIT_CanManTurret(int32_t type) {
  switch (type) {
    case VN_UNIT_TYPE_TERRAN_ZR_0:
    case VN_UNIT_TYPE_TERRAN_ZR_0_FEM:
    case VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE:
    case VN_UNIT_TYPE_TERRAN_ZOMBIE_ACTIVE_FEM:
      return 1;
    default:
      return 0;
  }
}

// The male and female combat engineer types only.
int32_t vnTERUNIT_IsEngineer(int32_t type) {
  return type == VN_UNIT_TYPE_TERRAN_COMBATENG || type == VN_UNIT_TYPE_TERRAN_COMBATENG_FEM;
}
