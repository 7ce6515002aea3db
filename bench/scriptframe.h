#pragma once
// A mission script's own part of the frame. The script is a few hundred nanoseconds of a frame
// of a few hundred microseconds: the whole frame over the frame with the script suspended read
// 1.02 to 1.05 with the handler run twice, inside the runs' noise, so it is printed, not the goal.
// The goal, as the steps goals time a script: its row's frame alone, the world standing, run
// many times a run so that the run is long enough to time, over the suspended frame: the share
// of a frame the script takes. Timed inside the live frame, the handler run twice read 1.1 to 2.3
// times its own time (its second run finds its lines in the caches); alone, C1M7's read 1.3 times
// (its second step of a frame finds its timers' work done), so a doubled run spins instead.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/goal.h"
#include "engine/kernel/kernel.h"
#include "missions/scripts/frame.h"

// A run of the script's steps: 1,000 s of frames, milliseconds for the smallest script.
constexpr int32_t VNBENCH_SCRIPT_STEPS = 50000;

// Frames of a second, reps runs after one that warms up, each frame timed with the script and
// then suspended, so that the pair meet the same world and the same moment of a busy machine
// (each the sum over the frames of a frame's least disturbed run); then reps runs of the
// script's steps alone, in pieces timed as the frames are. The goal line: a step's least time
// over a suspended frame's, each first taken over a yardstick timed beside it.
template <typename Frame>
void vnBENCH_ScriptShareGoal(SGE_TASK* script, int32_t frames, int32_t reps, Frame frame,
                             const char* running, const char* suspended, const char* goal,
                             double target) {
  const VNMISSION_ROW* row = vnMISSION_RowOf(script->nTypeId);
  VNMISSION_HEAD* head = vnMISSION_HeadOf(script);
  const size_t n = static_cast<size_t>(frames);
  reps = vnBENCH_Reps(reps);
  // The frames and the steps are timed one after the other: steps timed between the frames would
  // leave what they make (bugs, fly-bys) in the world the frames run. A busy machine ran one of
  // the two up to 1.5 times as fast as the other (the islands' share read 3.8e-5 to 5.9e-5, near
  // what it read doubled, 6.2e-5), and ran a plain loop beside each as much faster or slower: each
  // is taken over its yardstick.
  std::vector<std::vector<double>> ta(n), tb(n), ya(n), ts(n), ys(n);
  for (int32_t i = 0; i <= reps; ++i)
    for (size_t f = 0; f < n; ++f) {
      const double sa = vnBENCH_Seconds(frame);
      SGE_SuspendTask(script);
      const double sb = vnBENCH_Seconds(frame);
      SGE_ResumeTask(script);
      const double y = vnBENCH_Yardstick();
      if (i == 0) continue;
      ta[f].push_back(sa);
      tb[f].push_back(sb);
      ya[f].push_back(y);
    }
  // The script's record put back after each run, untimed: every run steps from the same moment.
  // A run is as many pieces as the second has frames, each timed alone and its least disturbed
  // run counted, as the frames are: a run timed whole (up to 16 ms) was seldom left alone on a
  // busy machine where a frame's 0.2 ms often is, and one script's share read 5.7e-4 to 8.9e-4
  // from one process to the next, its doubled 9.4e-4 to 1.7e-3. Each run's stack is moved: where
  // it lands against the script's record is settled once a process, and the islands' steps took
  // up to 1.6 times as long in one process as in another, near what a doubled script reads.
  std::vector<uint8_t> record(static_cast<size_t>(row->nStateBytes));
  std::memcpy(record.data(), head, record.size());
  const int32_t piece = VNBENCH_SCRIPT_STEPS / frames;
  // With VN_BENCH_TWICE each piece spins as long again as its steps took: the script made twice
  // as costly. Run twice, a step costs less the second time (it finds its timers' work done).
  const bool twice = vnBENCH_Twice();
  for (int32_t i = 0; i <= reps; ++i) {
    for (size_t f = 0; f < n; ++f) {
      const double run = vnBENCH_AtStackShift(i, [row, head, piece, twice] {
        return vnBENCH_Seconds([row, head, piece, twice] {
          const double start = vnBENCH_ThreadSeconds();
          for (int32_t k = 0; k < piece; ++k) row->frame(head);
          if (twice)
            for (const double until = 2 * vnBENCH_ThreadSeconds() - start; vnBENCH_ThreadSeconds() < until;) {
            }
        });
      });
      const double y = vnBENCH_Yardstick();
      if (i == 0) continue;
      ts[f].push_back(run);
      ys[f].push_back(y);
    }
    std::memcpy(head, record.data(), record.size());
  }
  auto sum = [](const std::vector<std::vector<double>>& runs) {
    vnBENCH_TIMES s;
    for (const std::vector<double>& r : runs) {
      const vnBENCH_TIMES t = vnBENCH_Summary(r);
      s.min += t.min, s.median += t.median;
    }
    return s;
  };
  const vnBENCH_TIMES a = sum(ta), b = sum(tb), s = sum(ts), yFrames = sum(ya), ySteps = sum(ys);
  vnBENCH_PrintTimes(running, a);
  vnBENCH_PrintTimes(suspended, b);
  vnBENCH_PrintTimes("the script's steps, 1,000 s of frames", s);
  vnBENCH_PrintTimes("the yardstick beside the frames", yFrames);
  vnBENCH_PrintTimes("the yardstick beside the steps", ySteps);
  std::printf("%-40s minima %.3f\n", "frame over suspended frame", b.min > 0 ? a.min / b.min : 0);
  const double step = s.min / ySteps.min / (piece * frames), suspendedFrame = b.min / yFrames.min / frames;
  vnBENCH_GoalAtMost(goal, suspendedFrame > 0 ? step / suspendedFrame : 0, target);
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
