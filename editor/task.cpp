// The editor's task: a frame timer while it lives.
#include "editor/aiedit.h"

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/mission/editortask.h"

namespace {

struct EDITOR {
  SGE_TIMER* pTimer;
};

SGE_RESULT Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  auto* e = SGE_TaskData<EDITOR>(task);
  if (!e) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  switch (msg) {
    case SGM_TASK_CREATE:
      e->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
      break;
    case SGM_TASK_DESTROY:
      if (e->pTimer) SGE_KillTimer(e->pTimer);
      e->pTimer = nullptr;
      vnAIEDIT_TaskEnded(task);
      break;
    default:
      break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

}  // namespace

int32_t vnAIEDIT_Register() {
  return SGE_RegisterTaskType(VNTT_AIEDIT, Handler, SGE_TTF_ZERO_DATA, static_cast<int32_t>(sizeof(EDITOR)),
                              "AIEDIT");
}
