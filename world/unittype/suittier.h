#pragma once
// Suit tiers of the unit types: the tier-0 suits and the combat engineer, the tier-1 suits,
// everyone else. The soldiers' code and whatever tells a soldier apart from other units ask it.
#include <cstdint>

constexpr int32_t VNTERUNIT_TIER_BASIC = 1;
constexpr int32_t VNTERUNIT_TIER_ADVANCED = 2;
constexpr int32_t VNTERUNIT_TIER_OTHER = 3;

// The suit tier of a unit type; every type has one.
int32_t vnTERUNIT_GetSuitTier(int32_t type);

int32_t vnTERUNIT_IsTier0Suit(int32_t type);  // the _0 suits and the combat engineer
int32_t vnTERUNIT_IsTier1Suit(int32_t type);  // the _1 suits
