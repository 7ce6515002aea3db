#pragma once
// A mission script's frame timed against the same frame with the script suspended. Frame by
// frame, each with the script and then the next with it suspended: the pair meet the same world
// and the same moment of a busy machine. The script's cost is a sliver of the frame, so each
// frame of the second is timed alone and its least disturbed run over all the runs counts; the
// first second warms up.
#include <cstdint>
#include <vector>

#include "bench/goal.h"
#include "engine/kernel/kernel.h"

struct vnBENCH_SCRIPTFRAMES {
  vnBENCH_TIMES running, suspended;  // the frames' minima and medians, summed
};

template <typename Frame>
vnBENCH_SCRIPTFRAMES vnBENCH_ScriptFrames(SGE_TASK* script, int32_t frames, int32_t reps,
                                          Frame frame) {
  std::vector<std::vector<double>> running(frames), suspended(frames);
  for (int32_t i = 0; i <= reps; ++i) {
    for (int32_t f = 0; f < frames; ++f) {
      const double a = vnBENCH_Seconds(frame);
      SGE_SuspendTask(script);
      const double b = vnBENCH_Seconds(frame);
      SGE_ResumeTask(script);
      if (i == 0) continue;
      running[f].push_back(a);
      suspended[f].push_back(b);
    }
  }
  const auto second = [](const std::vector<std::vector<double>>& times) {
    vnBENCH_TIMES total;
    for (const std::vector<double>& t : times) {
      const vnBENCH_TIMES s = vnBENCH_Summary(t);
      total.min += s.min;
      total.median += s.median;
    }
    return total;
  };
  return {second(running), second(suspended)};
}
