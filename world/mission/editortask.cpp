// Opening and closing the path-network editor with the mission.
#include "world/mission/editortask.h"

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "platform/trace.h"
#include "world/mission/context.h"
#include "world/mission/filedata.h"

namespace {

SGE_TASK* g_editor = nullptr;

}  // namespace

void vnAIEDIT_Open() {
  if (g_editor) vnAIEDIT_Close();
  // The placement and bug-hole files read through the cache from here on.
  vnAIEDIT_InitFileCache();
  if (SGE_GetTaskType(VNTT_AIEDIT)) {
    g_editor = SGE_CreateTask(VNTT_AIEDIT, nullptr, nullptr, 0, 0);
    if (!g_editor) PLAT_Trace("vnAIEDIT_Open: no editor task\n");
  }
  vnMISSION_Context().bAIEditDisplay = 0;
}

void vnAIEDIT_Close() {
  vnAIEDIT_FreeFileCache();
  if (!g_editor) return;
  SGE_Post(g_editor, SGM_TASK_DESTROY, 0, 0);
  g_editor = nullptr;
}

SGE_TASK* vnAIEDIT_GetTask() { return g_editor; }

void vnAIEDIT_TaskEnded(const SGE_TASK* task) {
  if (task == g_editor) g_editor = nullptr;
}
