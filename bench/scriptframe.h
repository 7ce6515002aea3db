#pragma once
// A mission script's own part of the frame: each frame of a second timed alone, with the script
// and then suspended, so that the pair meet the same world and the same moment of a busy machine,
// and the script's handler timed inside the frame with it (bench/taskclock.h). The script is a
// few microseconds of a frame of a few hundred: the whole frame over the suspended one read 1.02
// to 1.05 with the handler run twice, inside the runs' noise, where its own part doubles.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/goal.h"
#include "bench/taskclock.h"
#include "engine/kernel/kernel.h"

// Frames of a second, reps runs after one that warms up; the frames with the script, without it
// and the script's own part printed, each the sum over the frames of a frame's least disturbed
// run, and the goal line of the script's part over the suspended frame.
template <typename Frame>
void vnBENCH_ScriptShareGoal(SGE_TASK* script, int32_t frames, int32_t reps, Frame frame,
                             const char* running, const char* suspended, const char* goal,
                             double target) {
  vnBENCH_TimeTask(script);
  std::vector<std::vector<double>> with(frames), without(frames), own(frames);
  for (int32_t i = 0; i <= reps; ++i)
    for (int32_t f = 0; f < frames; ++f) {
      vnBENCH_TaskSeconds();
      const double a = vnBENCH_Seconds(frame);
      const double s = vnBENCH_TaskSeconds();
      SGE_SuspendTask(script);
      const double b = vnBENCH_Seconds(frame);
      SGE_ResumeTask(script);
      if (i == 0) continue;
      with[f].push_back(a);
      without[f].push_back(b);
      own[f].push_back(s);
    }
  auto second = [](const std::vector<std::vector<double>>& times) {
    vnBENCH_TIMES total;
    for (const std::vector<double>& t : times) {
      const vnBENCH_TIMES s = vnBENCH_Summary(t);
      total.min += s.min;
      total.median += s.median;
    }
    return total;
  };
  const vnBENCH_TIMES a = second(with), b = second(without), s = second(own);
  vnBENCH_PrintTimes(running, a);
  vnBENCH_PrintTimes(suspended, b);
  vnBENCH_PrintTimes("the script's own part of the frames", s);
  std::printf("%-40s minima %.3f\n", "frame over suspended frame", b.min > 0 ? a.min / b.min : 0);
  vnBENCH_GoalAtMost(goal, b.min > 0 ? s.min / b.min : 0, target);
}

// A Google Benchmark case of the world's frame, its script running or suspended; items are what a
// frame moves.
template <typename World>
void vnBENCH_ScriptFrameCase(benchmark::State& state, World& w, bool suspended, int64_t items) {
  if (suspended) SGE_SuspendTask(w.script);
  for (auto _ : state) w.Frames(1);
  if (suspended) SGE_ResumeTask(w.script);
  state.SetItemsProcessed(state.iterations() * items);
}

// Registers the two cases of the world's frame under their names, the script running and
// suspended; true, for a registration at start-up.
template <typename World>
bool vnBENCH_ScriptFrameCases(World& (*world)(), const char* running, const char* suspended,
                              int64_t items) {
  benchmark::RegisterBenchmark(running, [=](benchmark::State& state) {
    vnBENCH_ScriptFrameCase(state, world(), false, items);
  });
  benchmark::RegisterBenchmark(suspended, [=](benchmark::State& state) {
    vnBENCH_ScriptFrameCase(state, world(), true, items);
  });
  return true;
}
