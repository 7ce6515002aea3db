#pragma once
// A mission script's frame timed against the same frame with the script suspended, frame by
// frame (vnBENCH_AlternateFrames): a is the frame with the script, b without.
#include <cstdint>

#include "bench/goal.h"
#include "engine/kernel/kernel.h"

template <typename Frame>
vnBENCH_FRAMEPAIR vnBENCH_ScriptFrames(SGE_TASK* script, int32_t frames, int32_t reps,
                                       Frame frame) {
  return vnBENCH_AlternateFrames(frames, reps, frame, [script](bool suspended) {
    suspended ? SGE_SuspendTask(script) : SGE_ResumeTask(script);
  });
}
