#pragma once
// A mission script's frame timed against the same frame with the script suspended, frame by
// frame (vnBENCH_AlternateFrames): a is the frame with the script, b without.
#include <benchmark/benchmark.h>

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
