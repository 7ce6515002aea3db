// Every bug class's goal-trigger table, side by side: list 0 answers orders, list 1 rules the
// bug's first AI state and list 2 its second. Each row: list, trigger, goal, decay, priority,
// parameter; a list keeps its rows in the order given.
#include "creatures/goaltables.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "creatures/bugai.h"
#include "creatures/bugfight.h"
#include "creatures/buggoal.h"
#include "creatures/worker.h"

namespace {

// List 0 of every walking class's table: go home, go to the points of 614 and 616, the script's
// investigation and the carried unit's hold.
constexpr VNBUGFIGHT_ROW kCommonRows[] = {
    {0, VNBUG_TRIGGER_GO_HOME, VNBUG_GOAL_GO_HOME, 0.0f, 0, 0},
    {0, VNBUG_TRIGGER_GOTO, VNBUG_GOAL_GOTO, 0.0f, 11, 0},
    {0, VNBUG_TRIGGER_GOTO_ALT, VNBUG_GOAL_GOTO_ALT, 0.0f, 11, 0},
    {0, VNBUG_TRIGGER_SCRIPT, VNBUG_GOAL_INVESTIGATE, 0.0f, 10, 0},
    {0, VNBUG_TRIGGER_CARRIED, VNBUG_GOAL_HOLD, 0.0f, 21, 0}};
// List 1's first rows of every class that roams before it has a foe.
constexpr VNBUGFIGHT_ROW kRoamingRows[] = {
    {1, VNBUG_TRIGGER_STANDING, VNBUG_GOAL_RANDOM_POINT, 0.0f, -10, 0},
    {1, VNBUG_TRIGGER_REGION, VNBUG_GOAL_WANDER, 0.0f, -9, 0},
    {1, VNBUG_TRIGGER_PATROL_ZONE, VNBUG_GOAL_PATROL_ZONE, 0.0f, -8, 0},
    {1, VNBUG_TRIGGER_PATH, VNBUG_GOAL_FOLLOW_PATH, 0.0f, -5, 0}};

// Built over the common rows alone, not the roaming ones, so its list 1 begins with its own
// standing row to VNBUG_GOAL_IDLE at -10. Both lists answer VNBUG_TRIGGER_SEES_ENEMY with
// VNBUG_GOAL_ATTACK at decay 25.0, and only list 1 holds the three ambush rows, at 2, 4 and 6.
constexpr VNBUGFIGHT_ROW kChameleonRows[] = {
    {1, VNBUG_TRIGGER_STANDING, VNBUG_GOAL_IDLE, 0.0f, -10, 0},
    {1, VNBUG_TRIGGER_PATH, VNBUG_GOAL_FOLLOW_PATH, 0.0f, -8, 0},
    {1, VNBUG_TRIGGER_SEES_ENEMY, VNBUG_GOAL_ATTACK, 25.0f, -4, 0},
    {1, VNBUG_TRIGGER_TARGET, VNBUG_GOAL_APPROACH, 0.0f, -3, 0},
    {1, VNBUG_TRIGGER_AMBUSH_MEMBER, VNBUG_GOAL_STAND_AMBUSH_POINT, 0.0f, 2, 0},
    {1, VNBUG_TRIGGER_AMBUSH_SPRUNG, VNBUG_GOAL_AMBUSH, 0.5f, 4, 0},
    {1, VNBUG_TRIGGER_AMBUSH_LAUNCHED, VNBUG_GOAL_AMBUSH_ATTACK, 0.5f, 6, 0},
    {2, VNBUG_TRIGGER_STANDING, VNBUG_GOAL_RANDOM_POINT, 0.0f, -10, 0},
    {2, VNBUG_TRIGGER_CONSULT, VNBUG_GOAL_CONSULT_FRIEND, 1.0f, 2, 0},
    {2, VNBUG_TRIGGER_SEES_ENEMY, VNBUG_GOAL_ATTACK, 25.0f, 7, 0},
    {2, VNBUG_TRIGGER_TARGET, VNBUG_GOAL_APPROACH, 0.0f, 8, 0},
};

// Built on the roaming rows, so these two list 1 rows follow the four roaming ones at -10 to -5.
// Seeing an enemy leads to VNBUG_GOAL_VISIT_COMMANDER at 10, and list 2 has no enemy row.
constexpr VNBUGFIGHT_ROW kChariotRows[] = {
    {1, VNBUG_TRIGGER_CONSULT, VNBUG_GOAL_CONSULT_FRIEND, 1.0f, 8, 0},
    {1, VNBUG_TRIGGER_SEES_ENEMY, VNBUG_GOAL_VISIT_COMMANDER, 0.0f, 10, 0},
    {2, VNBUG_TRIGGER_STANDING, VNBUG_GOAL_RANDOM_POINT, 0.0f, -10, 0},
    {2, VNBUG_TRIGGER_CONSULT, VNBUG_GOAL_CONSULT_FRIEND, 1.0f, 2, 0},
};

// The only table with VNBUG_TRIGGER_LOW_HEALTH, whose row carries parameter 50 into
// VNBUG_GOAL_SELF_DESTRUCT. In list 1 a target brings VNBUG_GOAL_HIT_AND_RUN with parameter 1; in
// list 2 the same trigger brings VNBUG_GOAL_SELF_DESTRUCT at 7.
constexpr VNBUGFIGHT_ROW kBlisterBomberRows[] = {
    {1, VNBUG_TRIGGER_CONSULT, VNBUG_GOAL_CONSULT_FRIEND, 1.0f, 2, 0},
    {1, VNBUG_TRIGGER_DAMAGED, VNBUG_GOAL_ATTACK, 1.0f, 3, 0},
    {1, VNBUG_TRIGGER_SEES_ENEMY, VNBUG_GOAL_ATTACK, 2.5f, 5, 0},
    {1, VNBUG_TRIGGER_TARGET, VNBUG_GOAL_HIT_AND_RUN, 0.0f, 6, 1},
    {1, VNBUG_TRIGGER_LOW_HEALTH, VNBUG_GOAL_SELF_DESTRUCT, 0.0f, 8, 50},
    {1, VNBUG_TRIGGER_TARGET_CHANGED, VNBUG_GOAL_CALL_ALLIES, 0.0f, 9, 0},
    {2, VNBUG_TRIGGER_STANDING, VNBUG_GOAL_RANDOM_POINT, 0.0f, -10, 0},
    {2, VNBUG_TRIGGER_DAMAGED, VNBUG_GOAL_ATTACK, 1.0f, 3, 0},
    {2, VNBUG_TRIGGER_SEES_ENEMY, VNBUG_GOAL_ATTACK, 2.5f, 6, 0},
    {2, VNBUG_TRIGGER_TARGET, VNBUG_GOAL_SELF_DESTRUCT, 0.0f, 7, 0},
    {2, VNBUG_TRIGGER_TARGET_CHANGED, VNBUG_GOAL_CALL_ALLIES, 0.0f, 9, 0},
};

// Built over the common rows only. Its first three list 1 rows repeat the roaming rows' standing,
// region and path rows at the same priorities, without the patrol zone row.
constexpr VNBUGFIGHT_ROW kConsortRows[] = {
    {1, VNBUG_TRIGGER_STANDING, VNBUG_GOAL_RANDOM_POINT, 0.0f, -10, 0},
    {1, VNBUG_TRIGGER_REGION, VNBUG_GOAL_WANDER, 0.0f, -9, 0},
    {1, VNBUG_TRIGGER_PATH, VNBUG_GOAL_FOLLOW_PATH, 0.0f, -5, 0},
    {1, VNBUG_TRIGGER_CONSULT, VNBUG_GOAL_CONSULT_FRIEND, 1.0f, 2, 0},
    {1, VNBUG_TRIGGER_DAMAGED, VNBUG_GOAL_ATTACK, 1.0f, 3, 0},
    {1, VNBUG_TRIGGER_SEES_ENEMY, VNBUG_GOAL_ATTACK, 2.5f, 6, 0},
    {1, VNBUG_TRIGGER_TARGET, VNBUG_GOAL_APPROACH, 0.0f, 7, 1},
    {1, VNBUG_TRIGGER_TARGET_CHANGED, VNBUG_GOAL_CALL_ALLIES, 0.0f, 9, 0},
    {2, VNBUG_TRIGGER_STANDING, VNBUG_GOAL_RANDOM_POINT, 0.0f, -10, 0},
    {2, VNBUG_TRIGGER_CONSULT, VNBUG_GOAL_CONSULT_FRIEND, 1.0f, 2, 0},
    {2, VNBUG_TRIGGER_DAMAGED, VNBUG_GOAL_ATTACK, 1.0f, 3, 0},
    {2, VNBUG_TRIGGER_SEES_ENEMY, VNBUG_GOAL_ATTACK, 2.5f, 7, 0},
    {2, VNBUG_TRIGGER_TARGET, VNBUG_GOAL_APPROACH, 0.0f, 8, 0},
    {2, VNBUG_TRIGGER_TARGET_CHANGED, VNBUG_GOAL_CALL_ALLIES, 0.0f, 9, 0},
};

// Passed straight to vnBugFight_AddRows, so no common rows are added for it. Its list 0 is these
// four rows: the common ones less the go-home row, at the same priorities. Seeing an enemy gives
// VNBUG_GOAL_LAUNCH in list 1 and VNBUG_GOAL_FLIGHT_TARGET in list 2.
constexpr VNBUGFIGHT_ROW kHopperRows[] = {
    {0, VNBUG_TRIGGER_GOTO, VNBUG_GOAL_GOTO, 0.0f, 11, 0},
    {0, VNBUG_TRIGGER_GOTO_ALT, VNBUG_GOAL_GOTO_ALT, 0.0f, 11, 0},
    {0, VNBUG_TRIGGER_SCRIPT, VNBUG_GOAL_INVESTIGATE, 0.0f, 10, 0},
    {0, VNBUG_TRIGGER_CARRIED, VNBUG_GOAL_HOLD, 0.0f, 21, 0},
    {1, VNBUG_TRIGGER_STANDING, VNBUG_GOAL_SEEK_GATE, 0.0f, -10, 0},
    {1, VNBUG_TRIGGER_PATH, VNBUG_GOAL_FOLLOW_PATH, 0.0f, -8, 0},
    {1, VNBUG_TRIGGER_SEES_ENEMY, VNBUG_GOAL_LAUNCH, 2.5f, 6, 0},
    {2, VNBUG_TRIGGER_STANDING, VNBUG_GOAL_FLIGHT_ORDER, 0.0f, -10, 0},
    {2, VNBUG_TRIGGER_SEES_ENEMY, VNBUG_GOAL_FLIGHT_TARGET, 0.5f, 8, 0},
};

// Built on the roaming rows; the enemy rows decay at 2.0, and a target leads to
// VNBUG_GOAL_APPROACH with parameter 1 in list 1 and 0 in list 2.
constexpr VNBUGFIGHT_ROW kWarriorRows[] = {
    {1, VNBUG_TRIGGER_CONSULT, VNBUG_GOAL_CONSULT_FRIEND, 1.0f, 2, 0},
    {1, VNBUG_TRIGGER_DAMAGED, VNBUG_GOAL_ATTACK, 1.0f, 3, 0},
    {1, VNBUG_TRIGGER_SEES_ENEMY, VNBUG_GOAL_ATTACK, 2.0f, 6, 0},
    {1, VNBUG_TRIGGER_TARGET, VNBUG_GOAL_APPROACH, 0.0f, 7, 1},
    {1, VNBUG_TRIGGER_TARGET_CHANGED, VNBUG_GOAL_CALL_ALLIES, 0.0f, 9, 0},
    {2, VNBUG_TRIGGER_STANDING, VNBUG_GOAL_RANDOM_POINT, 0.0f, -10, 0},
    {2, VNBUG_TRIGGER_CONSULT, VNBUG_GOAL_CONSULT_FRIEND, 1.0f, 2, 0},
    {2, VNBUG_TRIGGER_DAMAGED, VNBUG_GOAL_ATTACK, 1.0f, 3, 0},
    {2, VNBUG_TRIGGER_SEES_ENEMY, VNBUG_GOAL_ATTACK, 2.0f, 7, 0},
    {2, VNBUG_TRIGGER_TARGET, VNBUG_GOAL_APPROACH, 0.0f, 8, 0},
    {2, VNBUG_TRIGGER_TARGET_CHANGED, VNBUG_GOAL_CALL_ALLIES, 0.0f, 9, 0},
};

// Common rows with kWorkerGoHomePriority on the go-home row, and no roaming rows. No row answers
// an enemy: damage brings VNBUG_GOAL_GO_HOME at 6, and list 2 only idles.
constexpr VNBUGFIGHT_ROW kWorkerRows[] = {
    {1, VNBUG_TRIGGER_STANDING, VNBUG_GOAL_GO_TO_HOLE, 0.0f, -10, 0},
    {1, VNBUG_TRIGGER_PATH, VNBUG_GOAL_FOLLOW_PATH, 0.0f, -8, 0},
    {1, VNBUG_TRIGGER_ITEM, VNBUG_GOAL_PICK_UP, 0.0f, -6, 0},
    {1, VNBUG_TRIGGER_AMBUSH_ZONE, VNBUG_GOAL_GO_HOME, 0.0f, -4, 0},
    {1, VNWORKER_TRIGGER_EMERGED, VNBUG_GOAL_DROP, 0.0f, -2, 0},
    {1, VNBUG_TRIGGER_DAMAGED, VNBUG_GOAL_GO_HOME, 0.0f, 6, 0},
    {1, VNBUG_TRIGGER_CONSULT, VNBUG_GOAL_CONSULT_FRIEND, 1.0f, 8, 0},
    {2, VNBUG_TRIGGER_STANDING, VNBUG_GOAL_IDLE, 0.0f, -10, 0},
};

// Same go-home priority as the worker but built on the roaming rows. Its list 1 rows are the same
// five as the warrior's, while list 2 only idles.
constexpr VNBUGFIGHT_ROW kWorkerPsychoRows[] = {
    {1, VNBUG_TRIGGER_CONSULT, VNBUG_GOAL_CONSULT_FRIEND, 1.0f, 2, 0},
    {1, VNBUG_TRIGGER_DAMAGED, VNBUG_GOAL_ATTACK, 1.0f, 3, 0},
    {1, VNBUG_TRIGGER_SEES_ENEMY, VNBUG_GOAL_ATTACK, 2.0f, 6, 0},
    {1, VNBUG_TRIGGER_TARGET, VNBUG_GOAL_APPROACH, 0.0f, 7, 1},
    {1, VNBUG_TRIGGER_TARGET_CHANGED, VNBUG_GOAL_CALL_ALLIES, 0.0f, 9, 0},
    {2, VNBUG_TRIGGER_STANDING, VNBUG_GOAL_IDLE, 0.0f, -10, 0},
};

// Common rows only. Its attack rows decay at 0.2, and a target leads to VNBUG_GOAL_CHARGE at 8 in
// both lists.
constexpr VNBUGFIGHT_ROW kRhinoRows[] = {
    {1, VNBUG_TRIGGER_STANDING, VNBUG_GOAL_IDLE_ANIMATE, 0.0f, -10, 0},
    {1, VNBUG_TRIGGER_PATH, VNBUG_GOAL_FOLLOW_PATH, 0.0f, -5, 0},
    {1, VNBUG_TRIGGER_DAMAGED, VNBUG_GOAL_ATTACK, 0.2f, 2, 0},
    {1, VNBUG_TRIGGER_SEES_ENEMY, VNBUG_GOAL_ATTACK, 0.2f, 7, 0},
    {1, VNBUG_TRIGGER_TARGET, VNBUG_GOAL_CHARGE, 0.0f, 8, 0},
    {2, VNBUG_TRIGGER_STANDING, VNBUG_GOAL_RANDOM_POINT, 0.0f, -10, 0},
    {2, VNBUG_TRIGGER_CONSULT, VNBUG_GOAL_CONSULT_FRIEND, 1.0f, 2, 0},
    {2, VNBUG_TRIGGER_DAMAGED, VNBUG_GOAL_ATTACK, 0.2f, 5, 0},
    {2, VNBUG_TRIGGER_SEES_ENEMY, VNBUG_GOAL_ATTACK, 0.2f, 7, 0},
    {2, VNBUG_TRIGGER_TARGET, VNBUG_GOAL_CHARGE, 0.0f, 8, 0},
    {2, VNBUG_TRIGGER_TARGET_CHANGED, VNBUG_GOAL_CALL_ALLIES, 0.0f, 9, 0},
};

// Laid out row for row like the warrior's, with the enemy rows at decay 1.0 and VNBUG_GOAL_POUNCE
// where the warrior approaches.
constexpr VNBUGFIGHT_ROW kRoyalWarriorRows[] = {
    {1, VNBUG_TRIGGER_CONSULT, VNBUG_GOAL_CONSULT_FRIEND, 1.0f, 2, 0},
    {1, VNBUG_TRIGGER_DAMAGED, VNBUG_GOAL_ATTACK, 1.0f, 3, 0},
    {1, VNBUG_TRIGGER_SEES_ENEMY, VNBUG_GOAL_ATTACK, 1.0f, 6, 0},
    {1, VNBUG_TRIGGER_TARGET, VNBUG_GOAL_POUNCE, 0.0f, 7, 1},
    {1, VNBUG_TRIGGER_TARGET_CHANGED, VNBUG_GOAL_CALL_ALLIES, 0.0f, 9, 0},
    {2, VNBUG_TRIGGER_STANDING, VNBUG_GOAL_RANDOM_POINT, 0.0f, -10, 0},
    {2, VNBUG_TRIGGER_CONSULT, VNBUG_GOAL_CONSULT_FRIEND, 1.0f, 2, 0},
    {2, VNBUG_TRIGGER_DAMAGED, VNBUG_GOAL_ATTACK, 1.0f, 3, 0},
    {2, VNBUG_TRIGGER_SEES_ENEMY, VNBUG_GOAL_ATTACK, 1.0f, 7, 0},
    {2, VNBUG_TRIGGER_TARGET, VNBUG_GOAL_POUNCE, 0.0f, 8, 0},
    {2, VNBUG_TRIGGER_TARGET_CHANGED, VNBUG_GOAL_CALL_ALLIES, 0.0f, 9, 0},
};

// Roaming; a target in either list brings VNBUG_GOAL_STRAFE. Seeing an enemy decays at 2.5 in list
// 1 and at 1.0 in list 2.
constexpr VNBUGFIGHT_ROW kSpitBugRows[] = {
    {1, VNBUG_TRIGGER_CONSULT, VNBUG_GOAL_CONSULT_FRIEND, 1.0f, 2, 0},
    {1, VNBUG_TRIGGER_SEES_ENEMY, VNBUG_GOAL_ATTACK, 2.5f, 5, 0},
    {1, VNBUG_TRIGGER_TARGET, VNBUG_GOAL_STRAFE, 0.0f, 6, 0},
    {1, VNBUG_TRIGGER_TARGET, VNBUG_GOAL_STRAFE, 0.0f, 7, 1},
    {1, VNBUG_TRIGGER_TARGET_CHANGED, VNBUG_GOAL_CALL_ALLIES, 0.0f, 9, 0},
    {2, VNBUG_TRIGGER_STANDING, VNBUG_GOAL_RANDOM_POINT, 0.0f, -10, 0},
    {2, VNBUG_TRIGGER_CONSULT, VNBUG_GOAL_CONSULT_FRIEND, 1.0f, 2, 0},
    {2, VNBUG_TRIGGER_SEES_ENEMY, VNBUG_GOAL_ATTACK, 1.0f, 7, 0},
    {2, VNBUG_TRIGGER_TARGET, VNBUG_GOAL_STRAFE, 0.0f, 8, 0},
    {2, VNBUG_TRIGGER_TARGET_CHANGED, VNBUG_GOAL_CALL_ALLIES, 0.0f, 9, 0},
};

// Common rows only, and no attack row: seeing an enemy brings VNBUG_GOAL_FACE_CROWD at 7 in both
// lists, and list 2 has no standing row.
constexpr VNBUGFIGHT_ROW kTankerRows[] = {
    {1, VNBUG_TRIGGER_STANDING, VNBUG_GOAL_IDLE, 0.0f, -10, 0},
    {1, VNBUG_TRIGGER_PATH, VNBUG_GOAL_FOLLOW_PATH, 0.0f, -5, 0},
    {1, VNBUG_TRIGGER_SEES_ENEMY, VNBUG_GOAL_FACE_CROWD, 1.0f, 7, 0},
    {2, VNBUG_TRIGGER_SEES_ENEMY, VNBUG_GOAL_FACE_CROWD, 1.0f, 7, 0},
};

// Added alone like the hopper's, so its list 0 holds just the carried row. Standing leads to
// VNBUG_GOAL_TURN_ATTACK in list 1 and VNBUG_GOAL_IDLE in list 2, and no other trigger appears.
constexpr VNBUGFIGHT_ROW kPlasmaRows[] = {
    {0, VNBUG_TRIGGER_CARRIED, VNBUG_GOAL_HOLD, 0.0f, 21, 0},
    {1, VNBUG_TRIGGER_STANDING, VNBUG_GOAL_TURN_ATTACK, 0.0f, -10, 0},
    {2, VNBUG_TRIGGER_STANDING, VNBUG_GOAL_IDLE, 0.0f, -10, 0},
};

// Roaming, and the only table with VNBUG_TRIGGER_SEEN_ENEMY, which leads to VNBUG_GOAL_NORMAL at 5
// in both lists, below the attack row at 7.
constexpr VNBUGFIGHT_ROW kLarvalRows[] = {
    {1, VNBUG_TRIGGER_CONSULT, VNBUG_GOAL_CONSULT_FRIEND, 1.0f, 2, 0},
    {1, VNBUG_TRIGGER_SEEN_ENEMY, VNBUG_GOAL_NORMAL, 0.0f, 5, 0},
    {1, VNBUG_TRIGGER_SEES_ENEMY, VNBUG_GOAL_ATTACK, 1.0f, 7, 0},
    {1, VNBUG_TRIGGER_TARGET, VNBUG_GOAL_APPROACH, 0.0f, 8, 1},
    {2, VNBUG_TRIGGER_STANDING, VNBUG_GOAL_RANDOM_POINT, 0.0f, -10, 0},
    {2, VNBUG_TRIGGER_CONSULT, VNBUG_GOAL_CONSULT_FRIEND, 1.0f, 2, 0},
    {2, VNBUG_TRIGGER_SEEN_ENEMY, VNBUG_GOAL_NORMAL, 0.0f, 5, 0},
    {2, VNBUG_TRIGGER_SEES_ENEMY, VNBUG_GOAL_ATTACK, 1.0f, 7, 0},
    {2, VNBUG_TRIGGER_TARGET, VNBUG_GOAL_APPROACH, 0.0f, 8, 0},
};

// List 0's go-home row of the worker: it goes home before anything else but a script.
constexpr int32_t kWorkerGoHomePriority = 7;

}  // namespace

// Hands each row's six fields to vnBug_AddRow in the span's order, so a list's rows reach the
// table in the order written; an empty span adds nothing.
void vnBugFight_AddRows(VNBUG_GOALTABLE* table, std::span<const VNBUGFIGHT_ROW> rows) {
  for (const VNBUGFIGHT_ROW& r : rows)
    vnBug_AddRow(table, r.list, r.trigger, r.goal, r.value, r.priority, r.param);
}

// Adds the five common rows, with goHomePriority on the go-home row, and then the class's rows; a
// class that needs the common list 0 must come through here or through the roaming builder.
void vnBugFight_BuildGoalTable(VNBUG_GOALTABLE* table, int32_t goHomePriority,
                               std::span<const VNBUGFIGHT_ROW> rows) {
  // A local copy, so the priority can change per call without touching the constant table that
  // every class shares.
  VNBUGFIGHT_ROW common[std::size(kCommonRows)];
  std::copy(std::begin(kCommonRows), std::end(kCommonRows), common);
  // Index 0 is the go-home row. The worker builders pass 7, and every other caller here passes 0,
  // the constant's own value.
  common[0].priority = goHomePriority;
  // Common rows go first, so list 0's rows come before any that the class adds to it.
  vnBugFight_AddRows(table, common);
  vnBugFight_AddRows(table, rows);
}

// Common rows, then the four roaming rows, then the class's rows. For the warrior that is 5 + 4 +
// 11 = 20 rows, and its list 1 runs standing -10, region -9, patrol zone -8 and path -5 before its
// own consult row at 2.
void vnBugFight_BuildRoamingGoalTable(VNBUG_GOALTABLE* table, int32_t goHomePriority,
                                      std::span<const VNBUGFIGHT_ROW> rows) {
  // The roaming rows go in as the plain builder's class rows, so they follow list 0's common rows
  // and come before the class's own.
  vnBugFight_BuildGoalTable(table, goHomePriority, kRoamingRows);
  vnBugFight_AddRows(table, rows);
}

void vnChameleon_BuildGoalTable(VNBUG_GOALTABLE* table) {
  vnBugFight_BuildGoalTable(table, 0, kChameleonRows);
}
void vnChariot_BuildGoalTable(VNBUG_GOALTABLE* table) {
  vnBugFight_BuildRoamingGoalTable(table, 0, kChariotRows);
}
void vnBlisterBomber_BuildGoalTable(VNBUG_GOALTABLE* table) {
  vnBugFight_BuildRoamingGoalTable(table, 0, kBlisterBomberRows);
}
void vnConsort_BuildGoalTable(VNBUG_GOALTABLE* table) {
  vnBugFight_BuildGoalTable(table, 0, kConsortRows);
}
// No common rows: the hopper's table holds only its nine rows.
void vnHopper_BuildGoalTable(VNBUG_GOALTABLE* table) { vnBugFight_AddRows(table, kHopperRows); }
void vnWarriorBug_BuildGoalTable(VNBUG_GOALTABLE* table) {
  vnBugFight_BuildRoamingGoalTable(table, 0, kWarriorRows);
}
void vnWorker_BuildGoalTable(VNBUG_GOALTABLE* table) {
  vnBugFight_BuildGoalTable(table, kWorkerGoHomePriority, kWorkerRows);
}
void vnWorker_BuildPsychoGoalTable(VNBUG_GOALTABLE* table) {
  vnBugFight_BuildRoamingGoalTable(table, kWorkerGoHomePriority, kWorkerPsychoRows);
}
void vnRhino_BuildGoalTable(VNBUG_GOALTABLE* table) {
  vnBugFight_BuildGoalTable(table, 0, kRhinoRows);
}
void vnRoyalWarrior_BuildGoalTable(VNBUG_GOALTABLE* table) {
  vnBugFight_BuildRoamingGoalTable(table, 0, kRoyalWarriorRows);
}
void vnSpitBug_BuildGoalTable(VNBUG_GOALTABLE* table) {
  vnBugFight_BuildRoamingGoalTable(table, 0, kSpitBugRows);
}
void vnTanker_BuildGoalTable(VNBUG_GOALTABLE* table) {
  vnBugFight_BuildGoalTable(table, 0, kTankerRows);
}
void vnPlasmaBug_BuildGoalTable(VNBUG_GOALTABLE* table) { vnBugFight_AddRows(table, kPlasmaRows); }
void vnLarval_BuildGoalTable(VNBUG_GOALTABLE* table) {
  vnBugFight_BuildRoamingGoalTable(table, 0, kLarvalRows);
}
