// Ranking the platoon's soldiers and finding free places in its squads.
#include <algorithm>
#include <utility>

#include "world/platoon/platman.h"

namespace {

constexpr int32_t kSquadSize = 6;
constexpr int32_t kReserveSlots = VNPLATOON_FIRST_FIELDED;
// Comparing two soldiers falls back to this stat when all else is equal.
constexpr int32_t kTieStat = 3;

// Returns the first empty slot in [first, end), or -1 when the platoon is null or every slot there
// is filled. With skipLeaders, the first slot of each six-slot squad is passed over, counting from
// VNPLATOON_FIRST_FIELDED: offsets 0, 6, 12 and so on.
int32_t FirstFree(const VNPLATOON* platoon, int32_t first, int32_t end, bool skipLeaders) {
  if (!platoon) return -1;
  for (int32_t slot = first; slot < end; ++slot) {
    if (skipLeaders && (slot - VNPLATOON_FIRST_FIELDED) % kSquadSize == 0) continue;
    if (!platoon->apUnits[slot]) return slot;
  }
  return -1;
}

// The best soldier of the squad goes to its first slot.
void LeadSquad(VNPLATOON* platoon, int32_t first) {
  const int32_t best = vnPLATMAN_FindBest(platoon, first, kSquadSize);
  // FindBest gives -1 for an empty squad and gives first when the leader is already best, so only
  // a better soldier elsewhere in the six slots is swapped in.
  if (best > first) std::swap(platoon->apUnits[first], platoon->apUnits[best]);
}

}  // namespace

// Both pointers must be non-null. The first flag that either soldier carries decides: a is the
// worse one if a carries it, otherwise b is, so two fallen soldiers give a. After that, lower
// rank, experience, kills or tie stat makes a soldier worse; ranks 2 and 3 return the rank-2
// soldier. A full tie returns a.
const VNPLATOON_UNIT* vnPLATMAN_WorseUnit(const VNPLATOON_UNIT* a, const VNPLATOON_UNIT* b) {
  const VNPLATOON_UNIT* worse = a;
  const VNPLATOON_UNIT* better = b;
  // pick runs at most once per call, and swaps so that worse points at b when a is not the worse
  // one.
  const auto pick = [&](bool aWorse) {
    if (!aWorse) std::swap(worse, better);
    return worse;
  };
  for (const uint32_t flag : {VNPLATOON_UNIT_FELL, VNPLATOON_UNIT_NOT_SAVED}) {
    const bool fa = a->dwFlags & flag, fb = b->dwFlags & flag;
    if (fa || fb) return pick(fa);
  }
  if (a->nRank != b->nRank) return pick(a->nRank < b->nRank);
  if (a->nExperience != b->nExperience) return pick(a->nExperience < b->nExperience);
  if (a->nKills != b->nKills) return pick(a->nKills < b->nKills);
  if (a->stats.afStats[kTieStat] != b->stats.afStats[kTieStat])
    return pick(a->stats.afStats[kTieStat] < b->stats.afStats[kTieStat]);
  return a;
}

int32_t vnPLATMAN_FindBest(const VNPLATOON* platoon, int32_t first, int32_t count) {
  if (!platoon || first < 0) return -1;
  // A negative count scans to the last slot; otherwise the end is clamped, so first 4 with count 6
  // stops before slot 10.
  const int32_t end = count < 0 ? VNPLATOON_SLOTS : std::min(first + count, VNPLATOON_SLOTS);
  int32_t best = -1;
  for (int32_t slot = first; slot < end; ++slot) {
    const VNPLATOON_UNIT* soldier = platoon->apUnits[slot];
    if (!soldier) continue;
    // The current best is replaced whenever WorseUnit names it, and that includes a full tie, so
    // among equal soldiers the later slot wins.
    if (best < 0 || vnPLATMAN_WorseUnit(platoon->apUnits[best], soldier) == platoon->apUnits[best])
      best = slot;
  }
  return best;
}

int32_t vnPLATMAN_FindWorst(const VNPLATOON* platoon, int32_t first, int32_t count) {
  if (!platoon || first < 0) return -1;
  const int32_t end = count < 0 ? VNPLATOON_SLOTS : std::min(first + count, VNPLATOON_SLOTS);
  int32_t worst = -1;
  for (int32_t slot = first; slot < end; ++slot) {
    const VNPLATOON_UNIT* soldier = platoon->apUnits[slot];
    if (!soldier) continue;
    // A full tie returns the first argument, so here too the later of equal soldiers is kept.
    if (worst < 0 || vnPLATMAN_WorseUnit(soldier, platoon->apUnits[worst]) == soldier) worst = slot;
  }
  return worst;
}

void vnPLATMAN_SortSquadLeaders(VNPLATOON* platoon) {
  if (!platoon) return;
  // Reserve slots are led in groups of six from slot 0, just as squads are.
  for (int32_t first = 0; first < kReserveSlots; first += kSquadSize) LeadSquad(platoon, first);
  // The lieutenant keeps the first squad's lead.
  for (int32_t first = VNPLATOON_FIRST_FIELDED + kSquadSize; first < VNPLATOON_FIRST_SPECIALIST;
       first += kSquadSize)
    LeadSquad(platoon, first);
}

int32_t vnPLATMAN_FindFreeSquadSlot(const VNPLATOON* platoon, int32_t leaders) {
  // Only leaders == 0 skips the squad leaders' slots; any other value lets them be returned.
  return FirstFree(platoon, VNPLATOON_FIRST_FIELDED, VNPLATOON_FIRST_SPECIALIST, leaders == 0);
}

int32_t vnPLATMAN_FindFreeSpecialistSlot(const VNPLATOON* platoon) {
  return vnPLATMAN_FindFreeSpecialistSlotIn(platoon, VNPLATOON_SLOTS - VNPLATOON_FIRST_SPECIALIST);
}

int32_t vnPLATMAN_FindFreeSpecialistSlotIn(const VNPLATOON* platoon, int32_t count) {
  // count is clamped to the number of specialist slots; 0 or a negative count leaves an empty
  // range and so gives -1.
  const int32_t end = VNPLATOON_FIRST_SPECIALIST + std::clamp(count, 0, VNPLATOON_SLOTS - VNPLATOON_FIRST_SPECIALIST);
  return FirstFree(platoon, VNPLATOON_FIRST_SPECIALIST, end, false);
}
