#pragma once
// How a bug decides what to do: per-class tables of trigger rows (when condition T holds, goal G
// is wanted with priority P), the bug's live goals whose priorities decay once their trigger
// stops firing, and the choice of the goal to run this frame.
#include <cstdint>

#include "creatures/bugai.h"

struct VNBUG_GOALTABLE;

constexpr int32_t VNBUG_GOAL_TYPES = 45;
constexpr int32_t VNBUG_TRIGGER_TYPES = 33;

// Goal types, each run by its routine (bugexec.cpp); a class's goal table names them.
enum VNBUG_GOAL_TYPE : int32_t {
  VNBUG_GOAL_GOTO = 0,
  VNBUG_GOAL_GOTO_ALT = 1,  // no routine: the bug goes on as it did
  VNBUG_GOAL_IDLE = 2,
  VNBUG_GOAL_ATTACK = 3,
  VNBUG_GOAL_ROAM = 4,
  VNBUG_GOAL_NONE = 5,  // no class asks for it; the bug goes on as it did
  VNBUG_GOAL_APPROACH = 6,
  VNBUG_GOAL_STRAFE = 7,
  VNBUG_GOAL_HIT_AND_RUN = 8,
  VNBUG_GOAL_CHARGE = 9,
  VNBUG_GOAL_FACE_CROWD = 10,
  VNBUG_GOAL_FLIGHT_TARGET = 11,
  VNBUG_GOAL_POUNCE = 12,
  VNBUG_GOAL_AMBUSH_ATTACK = 13,
  VNBUG_GOAL_AMBUSH = 14,
  VNBUG_GOAL_WAIT = 15,
  VNBUG_GOAL_PSYCHIC = 16,
  VNBUG_GOAL_SELF_DESTRUCT = 17,
  VNBUG_GOAL_PATROL_ZONE = 18,
  VNBUG_GOAL_REPORT_TO_ZONE = 19,
  VNBUG_GOAL_GO_TO_CHILD_ZONE = 20,
  VNBUG_GOAL_WANDER = 21,
  VNBUG_GOAL_WANDER_CALLING = 22,  // the wander with a call between legs
  VNBUG_GOAL_RANDOM_POINT = 23,
  VNBUG_GOAL_NORMAL = 24,
  VNBUG_GOAL_CALL_ALLIES = 25,
  VNBUG_GOAL_CONSULT_FRIEND = 26,
  VNBUG_GOAL_GO_TO_HOLE = 27,
  VNBUG_GOAL_PICK_UP = 28,
  VNBUG_GOAL_GO_HOME = 29,
  VNBUG_GOAL_BURROW = 30,
  VNBUG_GOAL_DROP_RANDOM = 31,
  VNBUG_GOAL_DROP = 32,
  VNBUG_GOAL_TURN_ATTACK = 33,
  VNBUG_GOAL_STAND_AMBUSH_POINT = 34,
  VNBUG_GOAL_HOLD = 35,
  VNBUG_GOAL_IDLE_ANIMATE = 36,
  VNBUG_GOAL_INVESTIGATE = 37,
  VNBUG_GOAL_VISIT_COMMANDER = 38,
  VNBUG_GOAL_FLIGHT_ORDER = 39,
  VNBUG_GOAL_LAUNCH = 40,
  VNBUG_GOAL_FOLLOW_PATH = 41,
  VNBUG_GOAL_SEEK_GATE = 42,
  VNBUG_GOAL_SCOUT_ZONES = 43,
  VNBUG_GOAL_ATTACK_POINT = 44,
};

// Trigger types evaluated per frame.
enum VNBUG_TRIGGER_TYPE : int32_t {
  VNBUG_TRIGGER_PATROL_ZONE = 2,
  VNBUG_TRIGGER_REGION = 5,
  VNBUG_TRIGGER_SEES_ENEMY = 6,
  VNBUG_TRIGGER_NOISE = 7,
  VNBUG_TRIGGER_TARGET = 8,
  VNBUG_TRIGGER_TARGET_CHANGED = 9,
  VNBUG_TRIGGER_SEES_FRIEND = 10,
  VNBUG_TRIGGER_SEEN_ENEMY = 11,
  VNBUG_TRIGGER_ITEM = 12,
  VNBUG_TRIGGER_ROAM_AMBUSH = 19,  // fired by the roaming goal of an ambusher
  VNBUG_TRIGGER_OUTSIDE_WANDER = 20,
  VNBUG_TRIGGER_LOW_HEALTH = 21,
  VNBUG_TRIGGER_CARRIED = 22,
  VNBUG_TRIGGER_BALLISTIC = 23,
  VNBUG_TRIGGER_PATH = 24,
  VNBUG_TRIGGER_AMBUSH_MEMBER = 25,
};

// One trigger row of a goal table (allocated from the unit manager's block).
struct VNBUG_GOALTRIGGER {
  SGE_DLLNODE link;  // in one list of a VNBUG_GOALTABLE
  int32_t triggerType;
  int32_t goalType;
  float decay;       // priority lost per second once the trigger stops firing
  int32_t priority;  // given (and restored) each time the trigger fires
  int32_t param;     // seconds, percent or search rule, by trigger and goal
  int32_t reserved;
};

// One live goal; its data words follow the record (vnBug_GoalData).
struct VNBUG_GOAL {
  SGE_DLLNODE link;  // in the bug's `goals`
  int32_t triggerType;
  int32_t goalType;
  float decay;
  float priority;
  int32_t fresh;  // 1 when made or refreshed; a goal clears it when it first acts
};

// The data of the goals that carry a zone: a zone is a pointer, so these records take the
// room a pointer needs where a 32-bit word would cut it short.
struct VNBUG_CHILDZONEDATA {  // VNBUG_GOAL_GO_TO_CHILD_ZONE
  VNPATROLZONE* zone;
};
struct VNBUG_SCOUTDATA {  // VNBUG_GOAL_SCOUT_ZONES
  int32_t state;
  VNPATROLZONE* zone;
  int32_t alerted;
};

// Bytes of a goal's data: a unit id for VNBUG_GOAL_CONSULT_FRIEND and VNBUG_GOAL_PICK_UP, two words
// for VNBUG_GOAL_GO_TO_HOLE, a point for VNBUG_GOAL_ATTACK_POINT, the records above for
// VNBUG_GOAL_GO_TO_CHILD_ZONE and VNBUG_GOAL_SCOUT_ZONES; none for the others.
using VNBUG_GOALSIZEFN = int32_t (*)(int32_t goalType);
int32_t vnBug_GoalDataSize(int32_t goalType);
uint32_t* vnBug_GoalData(VNBUG_GOAL* goal);
VNBUG_CHILDZONEDATA* vnBug_ChildZoneData(VNBUG_GOAL* goal);
VNBUG_SCOUTDATA* vnBug_ScoutData(VNBUG_GOAL* goal);

// Adds a row to the front of one of the table's lists; null when memory runs out.
VNBUG_GOALTRIGGER* vnBug_AddRow(VNBUG_GOALTABLE* table, int32_t list, int32_t triggerType,
                                int32_t goalType, float decay, int32_t priority, int32_t param = 0);
// The Cortex table.
void vnBug_BuildDefaultGoalTable(VNBUG_GOALTABLE* table);

// The live goal of the row's trigger and goal type gets the row's priority back and is fresh
// again (its data is kept); else a new goal goes to the head. Null without a size function or
// memory.
VNBUG_GOAL* vnBug_AddGoal(VNBUG_AI* ai, const VNBUG_GOALTRIGGER* row, VNBUG_GOALSIZEFN sizeFn);
// The first row of the trigger type in list 0, else in list `aiState`; null when none has it.
VNBUG_GOALTRIGGER* vnBug_FindRow(const VNBUG_AI* ai, int32_t triggerType);
// That row applied with vnBug_AddGoal.
VNBUG_GOAL* vnBug_FireTrigger(VNBUG_AI* ai, int32_t triggerType, VNBUG_GOALSIZEFN sizeFn);
// The first live goal from the head of that goal type / trigger type is freed; 0 when none.
int32_t vnBug_RemoveGoalByType(VNBUG_AI* ai, int32_t goalType);
int32_t vnBug_RemoveGoalByTrigger(VNBUG_AI* ai, int32_t triggerType);
// Unlinks the goal from the bug's list and frees it.
void vnBug_ClearGoal(VNBUG_AI* ai, VNBUG_GOAL* goal);
void vnBug_ClearGoals(VNBUG_AI* ai);
// The goal of highest priority, the one nearest the tail among equals; null when no goal is at
// least -10.
VNBUG_GOAL* vnBug_BestGoal(const SGE_DLLNODE* goals);
// Every goal loses its decay times the frame time; those below -10 are freed.
void vnBug_DecayGoals(VNBUG_AI* ai);
// The goal of every standing row (trigger 0) of list `aiState`.
void vnBug_AddStandingGoals(VNBUG_AI* ai, VNBUG_GOALSIZEFN sizeFn);
void vnBug_SetAiState(VNBUG_AI* ai, int32_t state, VNBUG_GOALSIZEFN sizeFn);
// Every row of list 0, then of list `aiState`, in list order; firing rows add or refresh their
// goals.
void vnBug_EvaluateTriggers(uint32_t player, SGE_TASK* task, VNBUG_AI* ai);
