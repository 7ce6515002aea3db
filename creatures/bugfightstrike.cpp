// The walking bug classes' strike, the rows their goal tables begin with, and the noise a bug
// takes from the friend it consults.
#include <algorithm>
#include <iterator>

#include "creatures/bugfight.h"
#include "world/unitman/unitman.h"
#include "world/weapon/weapon.h"

namespace {

constexpr int32_t kCarriedAggression = 25;
constexpr int32_t kTargetAggression = 5;
// The talk's flags: the wanted heading, the consult and the report.
constexpr uint32_t kTalkFlags = VNBUG_F_HEADING | VNBUG_F_CONSULT | VNBUG_F_REPORTED;

// List 0 of every walking class's table: go home, go to the points of 614 and 616, the script's
// investigation and the carried unit's hold.
constexpr VNBUGFIGHT_ROW kCommonRows[] = {
    {0, VNBUG_TRIGGER_GO_HOME, VNBUG_GOAL_GO_HOME, 0.0f, 0, 0},
    {0, VNBUG_TRIGGER_GOTO, VNBUG_GOAL_GOTO, 0.0f, 11, 0},
    {0, VNBUG_TRIGGER_GOTO_ALT, VNBUG_GOAL_GOTO_ALT, 0.0f, 11, 0},
    {0, VNBUG_TRIGGER_SCRIPT, VNBUG_GOAL_INVESTIGATE, 0.0f, 10, 0},
    {0, VNBUG_TRIGGER_CARRIED, VNBUG_GOAL_HOLD, 0.0f, 21, 0}};

}  // namespace

VNUNIT* vnBugFight_Weapon(const VNBUG_AI* ai, int32_t index) {
  if (!ai->unit) return nullptr;
  int32_t at = 0;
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
  VNUNIT* target = targetId ? vnUNITMAN_GetUnit(targetId) : nullptr;
  if (target) vnBug_AddAggression(ai, kTargetAggression);
  return target;
}

int32_t vnBugFight_Strike(VNBUG_AI* ai, int32_t weaponIndex, SGE_PARAM p2) {
  VNUNIT* target = vnBugFight_StrikeTarget(ai);
  VNUNIT* weapon = vnBugFight_Weapon(ai, weaponIndex);
  if (!target || !weapon || !weapon->pController) return 0;
  SGE_Send(weapon->pController, SGM_WEAPON_FIRE, SGE_PtrParam(target), p2);
  return 1;
}

void vnBugFight_BuildGoalTable(VNBUG_GOALTABLE* table, int32_t goHomePriority,
                               std::span<const VNBUGFIGHT_ROW> rows) {
  VNBUGFIGHT_ROW common[std::size(kCommonRows)];
  std::copy(std::begin(kCommonRows), std::end(kCommonRows), common);
  common[0].priority = goHomePriority;
  for (std::span<const VNBUGFIGHT_ROW> list : {std::span<const VNBUGFIGHT_ROW>(common), rows})
    for (const VNBUGFIGHT_ROW& r : list)
      vnBug_AddRow(table, r.list, r.trigger, r.goal, r.value, r.priority, r.param);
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
  ai->flags &= ~kTalkFlags;
  ai->lifeTime2 = 0.0f;
}
