#pragma once
// A mission script's frame timed against the same frame with the script suspended, frame by
// frame (vnBENCH_AlternateFrames): a is the frame with the script, b without.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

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

// A plain task standing in for the script in a replay of its steps: each frame message it is sent
// runs the replay's step, so that the replay is delivered its frames by the kernel as the script
// is and the two sides differ only in what their frames do. One a program.
struct vnBENCH_REPLAYTASK {
  static constexpr int32_t kType = 497;
  static inline void (*step)(void*) = nullptr;
  static inline void* user = nullptr;

  static SGE_RESULT Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
    if (msg == SGM_TASK_FRAME) {
      step(user);
      return 0;
    }
    return msg == SGM_TASK_CREATE ? 1 : SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  }

  // The task, made the first time, its frames now `Replay::Step` on `replay`; aborts when it
  // cannot be made.
  template <typename Replay>
  static SGE_TASK* For(Replay* replay) {
    static SGE_TASK* task = nullptr;
    step = [](void* r) { static_cast<Replay*>(r)->Step(); };
    user = replay;
    if (!task && (SGE_RegisterTaskType(kType, Handler, 0, 0, "") == 0 ||
                  !(task = SGE_CreateTask(kType, nullptr, nullptr, 0, 0))))
      std::abort();
    return task;
  }
};
