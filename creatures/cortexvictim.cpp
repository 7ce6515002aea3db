// The Cortex's victim: which of the soldiers that attacked it the second psychic attack takes.
#include <array>
#include <vector>

#include "creatures/cortex.h"
#include "terran/handler.h"
#include "terran/terunit.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

// The weapons the Cortex fears most first; the two nuke launchers rank alike, last.
constexpr std::array<int32_t, 6> kFeared = {
    VN_UNIT_TYPE_WEAPON_FLAME_0,   VN_UNIT_TYPE_WEAPON_FLAME_1,
    VN_UNIT_TYPE_WEAPON_MISSILE_0, VN_UNIT_TYPE_WEAPON_MISSILE_1,
    VN_UNIT_TYPE_WEAPON_NUKEMISSILE_0, VN_UNIT_TYPE_WEAPON_NUKEMISSILE_1};
// One past the last index: the loop bound in Rank and the rank of every weapon not in the list.
constexpr int32_t kUnranked = static_cast<int32_t>(kFeared.size());
// The value FirstWeaponType gives for a soldier with no weapon child.
constexpr int32_t kNoWeapon = -1;

// Returns the weapon's index in kFeared, lower meaning more feared: flame 0 gives 0, missile 1
// gives 3, and nuke 1 gives 4, the same as nuke 0, because its own index 5 is lowered by one.
int32_t Rank(int32_t weaponType) {
  for (int32_t i = 0; i < kUnranked; ++i)
    if (kFeared[i] == weaponType) return weaponType == VN_UNIT_TYPE_WEAPON_NUKEMISSILE_1 ? i - 1 : i;
  return kUnranked;
}

bool IsNuke(int32_t type) {
  return type == VN_UNIT_TYPE_WEAPON_NUKEMISSILE_0 || type == VN_UNIT_TYPE_WEAPON_NUKEMISSILE_1;
}

int32_t FirstWeaponType(const VNUNIT* unit) {
  // Only the first child in the weapons list counts, whatever else the soldier carries.
  const VNUNIT* weapon = SGE_ListFirstRecord<VNUNIT>(&unit->aChildren[VNUNIT_CHILD_WEAPONS]);
  return weapon ? weapon->nType : kNoWeapon;
}

// Gives the soldier's instance record only for the two soldier types with a controller, and not
// while either body half is possessed; any other unit yields null and is skipped as an attacker.
const VNTERUNIT* SoldierRecord(const VNUNIT* unit) {
  if (unit->nType != VN_UNIT_TYPE_TERRAN_ZR_0 && unit->nType != VN_UNIT_TYPE_TERRAN_ZR_0_FEM)
    return nullptr;
  if (!unit->pController) return nullptr;
  const auto* record = SGE_Ask<const VNTERUNIT>(unit->pController, SGM_TERUNIT_GET_INSTANCE, 0, 0);
  if (!record || record->upperState == VN_TERUNIT_UPPER_POSSESSED ||
      record->lowerState == VN_TERUNIT_LOWER_POSSESSED)
    return nullptr;
  return record;
}

// The most engaged soldiers of the table, in slot order.
std::vector<VNUNIT*> MostEngaged(const VNBUG_CORTEX* cortex) {
  std::vector<VNUNIT*> found;
  uint32_t best = 0;
  for (uint32_t id : cortex->attackers) {
    VNUNIT* unit = id ? vnUNITMAN_GetUnit(id) : nullptr;
    const VNTERUNIT* record = unit ? SoldierRecord(unit) : nullptr;
    if (!record) continue;
    // A higher engagement mode restarts the list and ties are kept in slot order: modes 1, 3, 3, 2
    // leave the two soldiers with 3. Empty slots and units no longer found are skipped, and the
    // first valid soldier sets the bar even at mode 0.
    if (found.empty() || record->engagementMode > best) {
      found.clear();
      best = record->engagementMode;
    }
    if (record->engagementMode == best) found.push_back(unit);
  }
  return found;
}

// The most feared weapon the candidates carry first; kNoWeapon when none carries a ranked one.
int32_t MostFeared(const std::vector<VNUNIT*>& candidates) {
  int32_t running = kNoWeapon;
  for (const VNUNIT* unit : candidates) {
    const int32_t type = FirstWeaponType(unit);
    if (type == kNoWeapon || Rank(type) == kUnranked) continue;
    // The lowest rank wins among ranked weapons, ties keeping the first, but a nuke once held
    // gives way to the next ranked weapon seen: flame 1 then missile 0 keeps flame 1, while nuke 0
    // then missile 1 gives missile 1.
    if (running == kNoWeapon || IsNuke(running) || Rank(type) < Rank(running)) running = type;
  }
  return running;
}

}  // namespace

// Hands back the AI's class record as Cortex data only for the Cortex and Graven types; a null AI,
// a null unit or any other type gives null.
VNBUG_CORTEX* vnBug_Cortex(const VNBUG_AI* ai) {
  const bool cortex = ai && ai->unit && (ai->unit->nType == VN_UNIT_TYPE_BUG_CORTEX ||
                                         ai->unit->nType == VN_UNIT_TYPE_BUG_GRAVEN);
  return cortex ? static_cast<VNBUG_CORTEX*>(ai->classRecord) : nullptr;
}

int32_t vnBug_HasVictims(const VNBUG_AI* ai) {
  const VNBUG_CORTEX* cortex = vnBug_Cortex(ai);
  if (!cortex) return 0;
  // Any non-zero slot counts, without checking that the unit still exists or is a valid soldier,
  // so this can report 1 while vnBug_ChooseVictim returns null.
  for (uint32_t id : cortex->attackers)
    if (id) return 1;
  return 0;
}

VNUNIT* vnBug_ChooseVictim(const VNBUG_AI* ai) {
  const VNBUG_CORTEX* cortex = vnBug_Cortex(ai);
  if (!cortex) return nullptr;
  const std::vector<VNUNIT*> candidates = MostEngaged(cortex);
  // One candidate is taken directly; none means no victim.
  if (candidates.size() < 2) return candidates.empty() ? nullptr : candidates[0];
  // Without a feared weapon among them every candidate stays: none is more of a danger.
  const int32_t feared = MostFeared(candidates);
  for (VNUNIT* unit : candidates) {
    const int32_t type = FirstWeaponType(unit);
    // The first candidate in slot order that is unarmed or carries the most feared weapon is
    // taken; with no ranked weapon found every candidate passes, so the first one wins.
    if (feared == kNoWeapon || type == kNoWeapon || type == feared) return unit;
  }
  return nullptr;
}

void vnBug_TargetVictim(VNBUG_AI* ai) {
  VNUNIT* victim = vnBug_ChooseVictim(ai);
  // With no victim nothing changes, so the psychic mode is never set without a target.
  if (!victim) return;
  vnBug_SetTarget(ai, victim->dwId);
  ai->mode = VNBUG_MODE_PSYCHIC2;
  ai->returnMode = VNBUG_MODE_NORMAL;
  ai->flags |= VNBUG_F_STAND_AND_FIGHT;
}
