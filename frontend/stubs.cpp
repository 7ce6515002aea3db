// The campaign map and the mission screen as the least screens that lead on: the map reads the
// next mission's interface file as it opens and chooses that mission, the mission screen starts
// it, each at its first frame.
#include "engine/kernel/kernel.h"
#include "frontend/frontend.h"
#include "frontend/screens.h"

namespace {

struct STUB {
  SGE_TIMER* pTimer;
  int32_t bEnded;
};

int32_t ResultOf(int32_t type) {
  return type == VNTT_FE_CAMPAIGN ? VNFE_CAMPAIGN_MISSION : VNFE_MISSION_START;
}

SGE_RESULT Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  auto* stub = SGE_TaskData<STUB>(task);
  if (!stub) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  switch (msg) {
    case SGM_TASK_CREATE:
      if (task->nTypeId == VNTT_FE_CAMPAIGN) vnFRONTEND_ReadMissionInterface(SGE_ParamPtr<VNFE_ROOT_DATA>(p1));
      stub->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
      break;
    case SGM_TASK_FRAME:
      if (!stub->bEnded) {
        stub->bEnded = 1;
        SGE_Post(task, SGM_TASK_DESTROY, ResultOf(task->nTypeId), 0);
      }
      return 1;
    case SGM_TASK_DESTROY:
      if (stub->pTimer) SGE_KillTimer(stub->pTimer);
      stub->pTimer = nullptr;
      break;
    default:
      break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

}  // namespace

int32_t vnFESTUB_Register() {
  int32_t ok = 1;
  for (int32_t type : {VNTT_FE_CAMPAIGN, VNTT_FE_MISSION})
    if (!SGE_RegisterTaskType(type, Handler, SGE_TTF_ZERO_DATA, static_cast<int32_t>(sizeof(STUB)), ""))
      ok = 0;
  return ok;
}
