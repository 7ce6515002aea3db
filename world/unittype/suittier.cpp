// Suit tiers of the unit types.
#include "world/unittype/suittier.h"

#include "world/unittype/unittype.h"

// True for exactly eight types: the _0 command, brakkar and scout suits, each with its _FEM twin,
// and the combat engineer with its _FEM twin. Any other value, out-of-range ones included, gives
// 0.
int32_t vnTERUNIT_IsTier0Suit(int32_t type) {
  switch (type) {
    case VN_UNIT_TYPE_SUIT_COMMAND_0:
    case VN_UNIT_TYPE_SUIT_COMMAND_0_FEM:
    case VN_UNIT_TYPE_SUIT_BRAKKAR_0:
    case VN_UNIT_TYPE_SUIT_BRAKKAR_0_FEM:
    case VN_UNIT_TYPE_SUIT_SCOUT_0:
    case VN_UNIT_TYPE_SUIT_SCOUT_0_FEM:
    case VN_UNIT_TYPE_TERRAN_COMBATENG:
    case VN_UNIT_TYPE_TERRAN_COMBATENG_FEM:
      return 1;
    default:
      return 0;
  }
}

// True for the six _1 suits, male and female. The _2 suits match neither this test nor the tier-0
// one, so they fall into the last tier.
int32_t vnTERUNIT_IsTier1Suit(int32_t type) {
  switch (type) {
    case VN_UNIT_TYPE_SUIT_COMMAND_1:
    case VN_UNIT_TYPE_SUIT_COMMAND_1_FEM:
    case VN_UNIT_TYPE_SUIT_BRAKKAR_1:
    case VN_UNIT_TYPE_SUIT_BRAKKAR_1_FEM:
    case VN_UNIT_TYPE_SUIT_SCOUT_1:
    case VN_UNIT_TYPE_SUIT_SCOUT_1_FEM:
      return 1;
    default:
      return 0;
  }
}

// The two sets share no type, so the order of the tests does not change the answer. The result is
// always 1, 2 or 3, never 0.
int32_t vnTERUNIT_GetSuitTier(int32_t type) {
  if (vnTERUNIT_IsTier0Suit(type)) return VNTERUNIT_TIER_BASIC;
  if (vnTERUNIT_IsTier1Suit(type)) return VNTERUNIT_TIER_ADVANCED;
  return VNTERUNIT_TIER_OTHER;
}
