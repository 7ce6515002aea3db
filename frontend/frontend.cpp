// The front end's task, the platoon file in play, the training flag and the developer switches.
#include "frontend/frontend.h"

#include <cstdio>
#include <cstring>

#include "platform/trace.h"
#include "shell/state.h"
#include "world/platoon/platman.h"

namespace {

char g_platoonPath[VNFRONTEND_PATH_SIZE] = "platoons/inplay.plt";
int32_t g_training = 0;
VNFE_DEBUG_SWITCH g_switches[VNFE_DEBUG_SWITCHES] = {
    {0, 0, "All missions open", "missions", 0, 0},
    {0, 0, "No units", "nounits", 0, 0},
    {0, 0, "No mission task", "nomissiontask", 0, 0},
    {0, 0, "All items available", "allavail", 0, 0},
    {1, 0, "Side-view camera key", "bugcam", 0, 0},
};

bool ValidSwitch(int32_t index) { return index >= 0 && index < VNFE_DEBUG_SWITCHES; }

void OnCreate(VNFE_ROOT_DATA* fe, SGE_TASK* task, SGE_PARAM startKind, SGE_PARAM passOn) {
  *fe = VNFE_ROOT_DATA{};
  fe->pTask = task;
  fe->nStartKind = static_cast<int32_t>(startKind);
  fe->passOn = passOn;
  // The platoon is looked at on the first frame: the task that creates the front end is done
  // with its own start by then.
  fe->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
}

// At the program start, ends to start the platoon's next mission when the platoon in play
// opens; without one there is no mission to start, and the front end stays. Started after a
// mission it never starts one: a mission that cannot load would otherwise be started again and
// again.
void OnFirstFrame(VNFE_ROOT_DATA* fe) {
  SGE_KillTimer(fe->pTimer);
  fe->pTimer = nullptr;
  // Back from a mission that was quit or lost, the menu's start screen would show; without one
  // the way on it offers that needs no screen is to leave the program.
  if (fe->nStartKind == VNFRONTEND_START_MENU) {
    PLAT_Trace("FRONTEND: no start screen to go back to; the program ends\n");
    SGE_Post(fe->pTask, SGM_TASK_DESTROY, VNFRONTEND_END_QUIT, 0);
    return;
  }
  const char* path = vnFRONTEND_GetPlatoonFileName();
  VNPLATOON* platoon = vnPLATMAN_OpenPlatoon(path);
  if (!platoon) {
    PLAT_Trace("FRONTEND: no platoon in play in %s; no mission to start\n", path);
    return;
  }
  const bool start = fe->nStartKind == VNFRONTEND_START_PROGRAM;
  PLAT_Trace(start ? "FRONTEND: platoon \"%s\" goes into %s\n"
                   : "FRONTEND: platoon \"%s\" stays before %s\n",
             platoon->szPlatoonName, platoon->szCurrentLevel);
  vnPLATMAN_FreePlatoon(platoon);
  if (start) SGE_Post(fe->pTask, SGM_TASK_DESTROY, VNFRONTEND_END_START_MISSION, 0);
}

}  // namespace

SGE_RESULT vnFRONTEND_TaskHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                  SGE_PARAM p2) {
  auto* fe = SGE_TaskData<VNFE_ROOT_DATA>(task);
  if (fe) {
    switch (msg) {
      case SGM_TASK_CREATE:
        OnCreate(fe, task, p1, p2);
        break;
      case SGM_TASK_FRAME:
        if (fe->pTimer) OnFirstFrame(fe);
        break;
      case SGM_TASK_DESTROY:
        SGE_KillTimer(fe->pTimer);
        fe->pTimer = nullptr;
        break;
      default:
        break;
    }
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

int32_t vnFRONTEND_RegisterTasks() {
  // The side-view camera key is a switch of the command line ("cbugeye").
  if (const VNMAIN_SWITCHES* sw = vnMAIN_GetSwitches(); sw && sw->bBugEye)
    vnFRONTEND_SetDebugSwitch(VNFE_SWITCH_BUGCAM, 1);
  return SGE_RegisterTaskType(VNTT_FE_ROOT, vnFRONTEND_TaskHandler,
                              SGE_TTF_ZERO_DATA,
                              static_cast<int32_t>(sizeof(VNFE_ROOT_DATA)), "");
}

char* vnFRONTEND_GetPlatoonFileName() { return g_platoonPath; }

void vnFRONTEND_SetPlatoonFileName(const char* path) {
  if (!path) return;
  std::snprintf(g_platoonPath, sizeof g_platoonPath, "%s", path);
}

int32_t vnFRONTEND_IsTrainingMode() { return g_training; }

int32_t vnFRONTEND_SetTrainingMode(int32_t value) {
  const int32_t old = g_training;
  g_training = value;
  return old;
}

VNFE_DEBUG_SWITCH* vnFRONTEND_GetDebugSwitch(int32_t index) {
  return ValidSwitch(index) ? &g_switches[index] : nullptr;
}

int32_t vnFRONTEND_IsDebugSwitchOn(int32_t index) {
  return ValidSwitch(index) ? g_switches[index].nValue : 0;
}

VNFE_DEBUG_SWITCH* vnFRONTEND_SetDebugSwitch(int32_t index, int32_t value) {
  if (!ValidSwitch(index)) {
    PLAT_Trace("vnFRONTEND_SetDebugSwitch: no switch %d\n", index);
    return nullptr;
  }
  g_switches[index].nValue = value;
  return &g_switches[index];
}
