#pragma once
// The goal executor: once per frame, after the triggers, the bug's best live goal runs the
// routine of its goal type. Routines steer the bug through its mover, set its mode and return
// mode (the class turns the mode into animations), advance `step`, and remove their own goal
// when it is done or impossible.
#include <cstdint>

#include "creatures/bugai.h"
#include "creatures/buggoal.h"

// Target search rules of VNBUG_GOAL_ATTACK (the row's param): the nearest enemy with at most two
// attackers, or the one with the fewest attackers.
constexpr int32_t VNBUG_SEARCH_NEAREST = 0;
constexpr int32_t VNBUG_SEARCH_FEWEST_ATTACKERS = 1;

// VNBUG_GOAL_CHARGE keeps the nearest distance it has seen in the class's own fields: a class whose
// table holds VNBUG_GOAL_CHARGE begins them with this float.
struct VNBUG_CHARGER {
  float nearestSq;
};
// No distance seen yet.
constexpr float VNBUG_CHARGE_NONE_SEEN = 1e17f;

void vnBug_ExecuteGoal(VNBUG_AI* ai, uint32_t player, SGE_TASK* task);
// Lends the executor to the AI core's per-frame step.
void vnBug_RegisterGoalExecutor();

// VNBUG_GOAL_ATTACK's search by the rule: the winner becomes the target; without one the best enemy
// that has more attackers is approached; without any candidate the bug patrols or wanders.
void vnBug_SearchTarget(VNBUG_AI* ai, int32_t rule);
// The enemy the search by the rule would take; null when none qualifies.
VNUNIT* vnBug_FindTarget(VNBUG_AI* ai, int32_t rule);

// The goal routines (ai, goal).
void vnBug_GoalGoto(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalIdle(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalAttack(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalRoam(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalApproach(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalStrafe(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalHitAndRun(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalCharge(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalFaceCrowd(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalFlightTarget(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalPounce(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalWait(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalPsychic(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalSelfDestruct(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalAmbushAttack(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalAmbush(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalPatrolZone(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalReportToZone(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalGoToChildZone(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalWander(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalRandomPoint(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalNormal(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalCallAllies(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalConsultFriend(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalGoToHole(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalPickUp(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalGoHome(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalBurrow(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalDropRandom(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalDrop(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalTurnAttack(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalStandAmbushPoint(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalHold(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalIdleAnimate(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalInvestigate(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalVisitCommander(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalFlightOrder(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalLaunch(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalFollowPath(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalSeekGate(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalScoutZones(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_GoalAttackPoint(VNBUG_AI* ai, VNBUG_GOAL* goal);
