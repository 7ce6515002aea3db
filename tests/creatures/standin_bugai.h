#pragma once
// A bug's AI as its class makes it, for the readers of its text: a goal table whose two state
// lists stand a goal each, the bug at the first one's, its aggression and group distance the
// class's; a cortex's AI is the head of its cortex record. The unit tests and the fuzzing harness
// of the bug text file read into it.
#include "creatures/bugai.h"
#include "creatures/buggoal.h"
#include "creatures/cortex.h"
#include "engine/kernel/kernel.h"
#include "world/unitman/unitman.h"

struct StandInBugAi {
  static constexpr int32_t kFirstStanding = 15, kSecondStanding = 24;

  void Make(VNUNIT* unit) {
    cortex = VNBUG_CORTEX{};
    ai.unit = unit;
    ai.classRecord = &cortex;
    for (SGE_DLLNODE& l : table.aLists) SGE_ListInit(&l);
    vnBug_AddRow(&table, 1, VNBUG_TRIGGER_STANDING, kFirstStanding, 0.0f, -10);
    vnBug_AddRow(&table, 2, VNBUG_TRIGGER_STANDING, kSecondStanding, 0.0f, -10);
    SGE_ListInit(&ai.goals);
    for (int i = 0; i < 3; ++i) ai.triggerList[i] = &table.aLists[i];
    ai.aiState = ai.baseAiState = 1;
    vnBug_AddStandingGoals(&ai, vnBug_GoalDataSize);
    ai.aggression = 1;
    ai.groupDistSq = VNBUG_DEFAULT_GROUP_DIST_SQ;
    ai.targetId = 77;
  }
  void Free() {
    vnBug_ClearGoals(&ai);
    for (SGE_DLLNODE& l : table.aLists) SGE_ListFreeAll(&l);
  }

  VNBUG_GOALTABLE table{};
  VNBUG_CORTEX cortex{};
  VNBUG_AI& ai = cortex.ai;
};
