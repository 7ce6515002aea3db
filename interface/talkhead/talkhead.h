#pragma once
// The talking-head panel as the rest of the interface asks it.
#include <cstdint>

#include "engine/kernel/kernel.h"

// 1 while a line of dialogue plays.
constexpr int32_t SGM_TALKHEAD_IS_PLAYING = 5912;

// The task's answer to SGM_TALKHEAD_IS_PLAYING; 0 without a task.
int32_t vnTALKHEAD_IsPlaying(SGE_TASK* task);
