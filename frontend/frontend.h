#pragma once
// The front end (type 34) under the root task: the platoon file in play, the training flag and
// the developer switches. At the program's start it opens the platoon in play and ends to start
// that platoon's next mission; sent back to the menu it ends the program, as it has no menu.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"

constexpr int32_t VNFRONTEND_PATH_SIZE = 260;
constexpr char VNFRONTEND_INPLAY_PLATOON[] = "platoons/inplay.plt";
constexpr char VNFRONTEND_TRAINING_PLATOON[] = "platoons/training.plt";

// Start kinds (p1 of creation) and end codes (p1 of its own destroy).
constexpr int32_t VNFRONTEND_START_MENU = 0;
constexpr int32_t VNFRONTEND_START_DEBRIEFING = 1;  // p2 points to the mission result
constexpr int32_t VNFRONTEND_START_TRAINING = 3;
constexpr int32_t VNFRONTEND_START_PROGRAM = 4;
constexpr int32_t VNFRONTEND_END_QUIT = 0;
constexpr int32_t VNFRONTEND_END_START_MISSION = 1;

// The front end's own record.
struct VNFE_ROOT_DATA {
  SGE_TASK* pTask;
  SGE_TIMER* pTimer;
  int32_t nStartKind;
  SGE_PARAM passOn;  // p2 of creation
};

// Developer switches by index.
constexpr int32_t VNFE_SWITCH_MISSIONS = 0;
constexpr int32_t VNFE_SWITCH_NOUNITS = 1;
constexpr int32_t VNFE_SWITCH_NOMISSIONTASK = 2;
constexpr int32_t VNFE_SWITCH_ALLAVAIL = 3;
constexpr int32_t VNFE_SWITCH_BUGCAM = 4;
constexpr int32_t VNFE_DEBUG_SWITCHES = 5;
struct VNFE_DEBUG_SWITCH {
  int32_t nKind;  // 1 for "bugcam", else 0
  int32_t nValue;
  const char* pszDescription;
  const char* pszKeyword;
  int32_t nReserved;
  int32_t nLevel;
};

// Registers type 34; 1 when the kernel took it.
int32_t vnFRONTEND_RegisterTasks();
SGE_RESULT vnFRONTEND_TaskHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                  SGE_PARAM p2);

// The platoon file in play; "platoons/inplay.plt" until set.
char* vnFRONTEND_GetPlatoonFileName();
// Copies at most VNFRONTEND_PATH_SIZE - 1 characters; null leaves the path as it is.
void vnFRONTEND_SetPlatoonFileName(const char* path);
// 1 while the training platoon is in use; setting returns the old flag.
int32_t vnFRONTEND_IsTrainingMode();
int32_t vnFRONTEND_SetTrainingMode(int32_t value);

// Switch i of 0-4, null outside; its value word (0 outside); setting returns the record.
VNFE_DEBUG_SWITCH* vnFRONTEND_GetDebugSwitch(int32_t index);
int32_t vnFRONTEND_IsDebugSwitchOn(int32_t index);
VNFE_DEBUG_SWITCH* vnFRONTEND_SetDebugSwitch(int32_t index, int32_t value);
