// The walking bug classes' strike and the noise a bug takes from the friend it consults.
#include "creatures/bugfight.h"
#include "world/unitman/unitman.h"
#include "world/weapon/weapon.h"

namespace {

// Aggression is added on every strike-target lookup, for the carried unit or for the target.
constexpr int32_t kCarriedAggression = 25;
constexpr int32_t kTargetAggression = 5;
// The talk's flags: the wanted heading, the consult and the report.
constexpr uint32_t kTalkFlags = VNBUG_F_HEADING | VNBUG_F_CONSULT | VNBUG_F_REPORTED;

}  // namespace

VNUNIT* vnBugFight_Weapon(const VNBUG_AI* ai, int32_t index) {
  if (!ai->unit) return nullptr;
  int32_t at = 0;
  // Counts through the weapon children list and returns the one at `index`.
  for (VNUNIT* weapon : SGE_ListRecords<VNUNIT>(&ai->unit->aChildren[VNUNIT_CHILD_WEAPONS]))
    if (at++ == index) return weapon;
  return nullptr;
}

VNUNIT* vnBugFight_StrikeTarget(VNBUG_AI* ai) {
  if (ai->carried) {
    vnBug_AddAggression(ai, kCarriedAggression);
    return static_cast<VNUNIT*>(ai->carried);
  }
  const uint32_t targetId = vnBug_GetTarget(ai);
  // A target id of 0 means no target.
  VNUNIT* target = targetId ? vnUNITMAN_GetUnit(targetId) : nullptr;
  if (target) vnBug_AddAggression(ai, kTargetAggression);
  return target;
}

int32_t vnBugFight_Strike(VNBUG_AI* ai, int32_t weaponIndex, SGE_PARAM p2) {
  VNUNIT* target = vnBugFight_StrikeTarget(ai);
  VNUNIT* weapon = vnBugFight_Weapon(ai, weaponIndex);
  // The aggression has already been added even when no weapon can fire.
  if (!target || !weapon || !weapon->pController) return 0;
  SGE_Send(weapon->pController, SGM_WEAPON_FIRE, SGE_PtrParam(target), p2);
  return 1;
}

void vnBug_TakeNoiseFromGoal(VNBUG_AI* ai) {
  VNBUG_GOAL* best = vnBug_BestGoal(&ai->goals);
  if (!(ai->flags & VNBUG_F_REPORTED) && best && best->goalType == VNBUG_GOAL_CONSULT_FRIEND) {
    const VNUNIT* other = vnUNITMAN_GetUnit(vnBug_GoalData(best)[0]);
    if (other && other->pController && ai->unit)
      if (const auto* answer = SGE_Ask<const VNBUG_NOISE>(other->pController, SGM_BUG_REPORT_NOISE,
                                                          ai->unit->dwId, SGE_PtrParam(vnBug_Noise(ai))))
        vnBug_HearNoise(ai, answer);
  }
  // The communicating flag is kept, and these flags clear even when no reply came.
  ai->flags &= ~kTalkFlags;
  ai->lifeTime2 = 0.0f;
}
