#include "creatures/bughole.h"

#include "platform/random.h"
#include "platform/trace.h"
#include "world/unitman/unitman.h"

namespace {

bool ValidLevel(int32_t level) { return level >= 0 && level < VNBUGHOLE_LEVELS; }

}  // namespace

void vnBugHole_ClearWeights(VNBUGHOLE* hole) {
  for (int32_t& w : hole->anWeights) w = 0;
  hole->nWeightTotal = 0;
}

int32_t vnBugHole_SetWeight(VNBUGHOLE* hole, int32_t slot, int32_t weight) {
  if (slot < 0 || slot >= VNBUGHOLE_TYPE_SLOTS) {
    PLAT_Trace("[BUGHOLE] Bug type slot [%d] is outside the table, weight ignored.\n", slot);
    return 0;
  }
  // A negative weight would let the running sum of the weighted choice fall back.
  if (weight < 0) {
    PLAT_Trace("[BUGHOLE] Negative weight [%d] for bug type slot [%d] ignored.\n", weight, slot);
    return 0;
  }
  // Bounded so that the sum of the slots stays in an int.
  if (weight > VNBUGHOLE_MAX_WEIGHT) {
    PLAT_Trace("[BUGHOLE] Weight [%d] for bug type slot [%d] is over %d; ignored.\n", weight, slot,
               VNBUGHOLE_MAX_WEIGHT);
    return 0;
  }
  hole->anWeights[slot] = weight;
  hole->nWeightTotal = 0;
  for (int32_t w : hole->anWeights) hole->nWeightTotal += w;
  return 1;
}

int32_t vnBugHole_ChooseType(const VNBUGHOLE* hole) {
  // No weight at all (a file that named only workers): a warrior.
  if (hole->nWeightTotal <= 0) return vnBugHole_TypeSlots[VNBUGHOLE_WARRIOR_SLOT].nType;
  const int32_t r = PLAT_Rand() % hole->nWeightTotal;
  int32_t sum = 0;
  for (int32_t slot = 0; slot < VNBUGHOLE_TYPE_SLOTS; ++slot) {
    sum += hole->anWeights[slot];
    if (sum > r) return vnBugHole_TypeSlots[slot].nType;
  }
  return vnBugHole_TypeSlots[VNBUGHOLE_WARRIOR_SLOT].nType;
}

int32_t vnBugHole_SetRate(VNBUGHOLE* hole, int32_t level, int32_t ms) {
  if (!ValidLevel(level)) return 0;
  hole->anRates[level] = ms;
  return 1;
}

int32_t vnBugHole_SetReserve(VNBUGHOLE* hole, int32_t level, int32_t count) {
  if (!ValidLevel(level)) return 0;
  hole->anReserveCap[level] = count;
  return 1;
}
