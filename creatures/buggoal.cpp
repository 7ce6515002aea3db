#include "creatures/buggoal.h"

#include <bit>
#include <cstring>
#include <new>

#include "creatures/bugai.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/kernel.h"
#include "engine/memory/memblock.h"
#include "platform/trace.h"
#include "world/unitman/unitman.h"

namespace {

// A goal below this priority is dropped; one exactly at it may still be chosen.
constexpr float kGoalFloor = -10.0f;

SGE_MEMBLOCK* Block() {
  const VNUNITMAN* manager = vnUNITMAN_Get();
  return manager ? manager->pBlock : nullptr;
}

VNBUG_GOALTRIGGER* FirstRowIn(const SGE_DLLNODE* list, int32_t triggerType) {
  if (!list) return nullptr;
  for (VNBUG_GOALTRIGGER* row : SGE_ListRecords<VNBUG_GOALTRIGGER>(list))
    if (row->triggerType == triggerType) return row;
  return nullptr;
}

// The goal's slot in the bug's record; -1 for a goal from the block.
int32_t SlotOf(const VNBUG_AI* ai, const VNBUG_GOAL* goal) {
  const auto* at = reinterpret_cast<const unsigned char*>(goal);
  const auto* first = reinterpret_cast<const unsigned char*>(vnBug_GoalSlots(ai));
  if (at < first || at >= first + VNBUG_GOAL_SLOTS * sizeof(VNBUG_GOALSLOT)) return -1;
  return static_cast<int32_t>((at - first) / sizeof(VNBUG_GOALSLOT));
}

// Zeroed room for a goal of that many bytes in all: a free slot of the record, else the block.
void* NewGoal(VNBUG_AI* ai, uint32_t bytes) {
  if (bytes <= sizeof(VNBUG_GOALSLOT))
    for (int32_t i = 0; i < VNBUG_GOAL_SLOTS; ++i)
      if (!(ai->goalSlotsUsed & (1u << i))) {
        ai->goalSlotsUsed |= 1u << i;
        return new (&vnBug_GoalSlots(ai)[i]) VNBUG_GOALSLOT{};
      }
  void* goal = SGE_MemCalloc(Block(), bytes);
  if (goal) ++ai->goalsInBlock;
  return goal;
}

// A slot's goal is walked by the decay only while its priority moves or has fallen below the
// floor; the priority and decay change only here and in the decay.
void NoteDecay(VNBUG_AI* ai, const VNBUG_GOAL* goal) {
  const int32_t slot = SlotOf(ai, goal);
  if (slot < 0) return;
  if (goal->decay != 0.0f || goal->priority < kGoalFloor)
    ai->goalSlotsDecaying |= 1u << slot;
  else
    ai->goalSlotsDecaying &= ~(1u << slot);
}

// List 1 or 2 by the AI state; no other state names a list.
const SGE_DLLNODE* StateList(const VNBUG_AI* ai) {
  if (ai->aiState != VNBUG_AISTATE_FIRST && ai->aiState != VNBUG_AISTATE_SECOND) return nullptr;
  return ai->triggerList[ai->aiState];
}

}  // namespace

int32_t vnBug_GoalDataSize(int32_t goalType) {
  switch (goalType) {
    case VNBUG_GOAL_GO_TO_CHILD_ZONE: return sizeof(VNBUG_CHILDZONEDATA);
    case VNBUG_GOAL_CONSULT_FRIEND:
    case VNBUG_GOAL_PICK_UP: return sizeof(uint32_t);
    case VNBUG_GOAL_GO_TO_HOLE: return 2 * sizeof(uint32_t);
    case VNBUG_GOAL_SCOUT_ZONES: return sizeof(VNBUG_SCOUTDATA);
    case VNBUG_GOAL_ATTACK_POINT: return 3 * sizeof(float);
    default:
      return 0;
  }
}

// The data follows the record, which keeps it aligned for a pointer.
static_assert(sizeof(VNBUG_GOAL) % alignof(VNBUG_SCOUTDATA) == 0);
static_assert(sizeof(VNBUG_GOAL) + sizeof(VNBUG_SCOUTDATA) <= sizeof(VNBUG_GOALSLOT) &&
                  sizeof(VNBUG_GOAL) + sizeof(VNBUG_CHILDZONEDATA) <= sizeof(VNBUG_GOALSLOT) &&
                  sizeof(VNBUG_GOAL) + 3 * sizeof(float) <= sizeof(VNBUG_GOALSLOT),
              "a slot holds a goal with any goal's data");
static_assert(VNBUG_GOAL_SLOTS <= 32, "a bit of goalSlotsUsed a slot");

uint32_t* vnBug_GoalData(VNBUG_GOAL* goal) { return reinterpret_cast<uint32_t*>(goal + 1); }

VNBUG_CHILDZONEDATA* vnBug_ChildZoneData(VNBUG_GOAL* goal) {
  return reinterpret_cast<VNBUG_CHILDZONEDATA*>(goal + 1);
}

VNBUG_SCOUTDATA* vnBug_ScoutData(VNBUG_GOAL* goal) {
  return reinterpret_cast<VNBUG_SCOUTDATA*>(goal + 1);
}

VNBUG_GOALTRIGGER* vnBug_AddRow(VNBUG_GOALTABLE* table, int32_t list, int32_t triggerType,
                                int32_t goalType, float decay, int32_t priority, int32_t param) {
  if (!table || list < 0 || list > 2) return nullptr;
  auto* row = static_cast<VNBUG_GOALTRIGGER*>(SGE_MemCalloc(Block(), sizeof(VNBUG_GOALTRIGGER)));
  if (!row) {
    PLAT_Trace("[BUGGOAL] no room for the row of trigger %d, goal %d\n", triggerType, goalType);
    return nullptr;
  }
  *row = VNBUG_GOALTRIGGER{{}, triggerType, goalType, decay, priority, param, 0};
  SGE_ListAddHead(&table->aLists[list], &row->link);
  return row;
}

void vnBug_BuildDefaultGoalTable(VNBUG_GOALTABLE* table) {
  vnBug_AddRow(table, 0, 31, 29, 0.0f, 0);
  vnBug_AddRow(table, 0, 28, 0, 0.0f, 11);
  vnBug_AddRow(table, 0, 29, 1, 0.0f, 11);
  vnBug_AddRow(table, 0, 30, 37, 0.0f, 10);
  vnBug_AddRow(table, 0, 22, 35, 0.0f, 21);
  vnBug_AddRow(table, 1, 0, 15, 0.0f, -10);
  vnBug_AddRow(table, 1, 24, 41, 0.0f, -5);
  vnBug_AddRow(table, 1, 6, 16, 2.5f, 6);
}

VNBUG_GOAL* vnBug_AddGoal(VNBUG_AI* ai, const VNBUG_GOALTRIGGER* row, VNBUG_GOALSIZEFN sizeFn) {
  if (!ai || !row) return nullptr;
  for (VNBUG_GOAL* goal : SGE_ListRecords<VNBUG_GOAL>(&ai->goals))
    if (goal->triggerType == row->triggerType && goal->goalType == row->goalType) {
      goal->priority = static_cast<float>(row->priority);
      goal->fresh = 1;
      NoteDecay(ai, goal);
      return goal;
    }
  if (!sizeFn) return nullptr;
  const int32_t dataBytes = sizeFn(row->goalType);
  if (dataBytes < 0) return nullptr;
  auto* goal = static_cast<VNBUG_GOAL*>(NewGoal(ai, sizeof(VNBUG_GOAL) + static_cast<uint32_t>(dataBytes)));
  if (!goal) return nullptr;
  goal->triggerType = row->triggerType;
  goal->goalType = row->goalType;
  goal->decay = row->decay;
  goal->priority = static_cast<float>(row->priority);
  goal->fresh = 1;
  SGE_ListAddHead(&ai->goals, &goal->link);
  NoteDecay(ai, goal);
  return goal;
}

VNBUG_GOALTRIGGER* vnBug_FindRow(const VNBUG_AI* ai, int32_t triggerType) {
  if (!ai) return nullptr;
  if (VNBUG_GOALTRIGGER* row = FirstRowIn(ai->triggerList[0], triggerType)) return row;
  return FirstRowIn(StateList(ai), triggerType);
}

VNBUG_GOAL* vnBug_FireTrigger(VNBUG_AI* ai, int32_t triggerType, VNBUG_GOALSIZEFN sizeFn) {
  const VNBUG_GOALTRIGGER* row = vnBug_FindRow(ai, triggerType);
  return row ? vnBug_AddGoal(ai, row, sizeFn) : nullptr;
}

void vnBug_ClearGoal(VNBUG_AI* ai, VNBUG_GOAL* goal) {
  if (!ai || !goal) return;
  const int32_t slot = SlotOf(ai, goal);
  if (slot < 0) {
    SGE_ListRemove(&goal->link);
    --ai->goalsInBlock;
    return;
  }
  SGE_ListUnlink(&goal->link);
  ai->goalSlotsUsed &= ~(1u << slot);
  ai->goalSlotsDecaying &= ~(1u << slot);
}

namespace {

// Frees the first live goal from the head whose field holds the value.
int32_t RemoveFirst(VNBUG_AI* ai, int32_t VNBUG_GOAL::*field, int32_t value) {
  for (VNBUG_GOAL* goal : SGE_ListRecords<VNBUG_GOAL>(&ai->goals))
    if (goal->*field == value) {
      vnBug_ClearGoal(ai, goal);
      return 1;
    }
  return 0;
}

}  // namespace

int32_t vnBug_RemoveGoalByType(VNBUG_AI* ai, int32_t goalType) {
  return RemoveFirst(ai, &VNBUG_GOAL::goalType, goalType);
}

int32_t vnBug_RemoveGoalByTrigger(VNBUG_AI* ai, int32_t triggerType) {
  return RemoveFirst(ai, &VNBUG_GOAL::triggerType, triggerType);
}

void vnBug_ClearGoals(VNBUG_AI* ai) {
  if (!ai) return;
  for (VNBUG_GOAL* goal : SGE_ListRecords<VNBUG_GOAL>(&ai->goals)) vnBug_ClearGoal(ai, goal);
}

VNBUG_GOAL* vnBug_BestGoal(const SGE_DLLNODE* goals) {
  VNBUG_GOAL* choice = nullptr;
  float best = kGoalFloor;
  // ">=" hands equal priorities to the goal nearer the tail: the older one.
  for (VNBUG_GOAL* goal : SGE_ListRecords<VNBUG_GOAL>(goals))
    if (goal->priority >= best) {
      choice = goal;
      best = goal->priority;
    }
  return choice;
}

namespace {

void Decay(VNBUG_AI* ai, VNBUG_GOAL* goal, float dt) {
  goal->priority -= goal->decay * dt;
  if (goal->priority < kGoalFloor) vnBug_ClearGoal(ai, goal);
}

}  // namespace

void vnBug_DecayGoals(VNBUG_AI* ai) {
  const float dt = SGE_GetFrameTime();
  if (ai->goalsInBlock > 0) {
    for (VNBUG_GOAL* goal : SGE_ListRecords<VNBUG_GOAL>(&ai->goals)) Decay(ai, goal, dt);
    return;
  }
  // Goals that keep their priority are not touched: a battle's thousands of bugs, most of them
  // busy with one fight, would each wait on every goal's line.
  VNBUG_GOALSLOT* slots = vnBug_GoalSlots(ai);
  for (uint32_t due = ai->goalSlotsDecaying; due; due &= due - 1)
    Decay(ai, reinterpret_cast<VNBUG_GOAL*>(&slots[std::countr_zero(due)]), dt);
}

void vnBug_AddStandingGoals(VNBUG_AI* ai, VNBUG_GOALSIZEFN sizeFn) {
  const SGE_DLLNODE* list = StateList(ai);
  if (!list) return;
  for (const VNBUG_GOALTRIGGER* row : SGE_ListRecords<VNBUG_GOALTRIGGER>(list))
    if (row->triggerType == VNBUG_TRIGGER_STANDING) vnBug_AddGoal(ai, row, sizeFn);
}

void vnBug_SetAiState(VNBUG_AI* ai, int32_t state, VNBUG_GOALSIZEFN sizeFn) {
  vnBug_ClearGoals(ai);
  ai->aiState = state;
  vnBug_AddStandingGoals(ai, sizeFn);
}
