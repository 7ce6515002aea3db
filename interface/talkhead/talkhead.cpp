#include "interface/talkhead/talkhead.h"

int32_t vnTALKHEAD_IsPlaying(SGE_TASK* task) {
  return task ? static_cast<int32_t>(SGE_Send(task, SGM_TALKHEAD_IS_PLAYING, 0, 0)) : 0;
}
