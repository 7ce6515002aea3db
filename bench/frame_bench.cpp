// The cost of an empty frame: the kernel stages and an empty render pass through the
// recording driver (its calls are recorded, so this is an upper bound of the shell's share).
// The goal: with no tasks, the kernel and input stages cost no more than the render pass.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/goal.h"
#include "engine/display/display.h"
#include "engine/driver/driverbind.h"
#include "platform/dynlib.h"
#include "shell/app.h"
#include "shell/frame.h"
#include "recdrv/recdrv.h"
#include "shell/state.h"

namespace {

void BM_EmptyFrame(benchmark::State& state) {
  if (!SPW_InitEngine()) {
    state.SkipWithError("engine start failed");
    return;
  }
  PLAT_Library* lib = PLAT_LoadLibrary(RECDRV_PATH);
  SPW_DISPLAY* display = lib ? SPW_BindDriver(nullptr, lib) : nullptr;
  auto reset = lib ? reinterpret_cast<RecDrv_ResetFn>(PLAT_FindSymbol(lib, "RecDrv_Reset"))
                   : nullptr;
  if (!display || !reset) {
    state.SkipWithError("recording driver not bound");
  } else {
    vnMAIN_SetDisplay(display);
    int n = 0;
    for (auto _ : state) {
      benchmark::DoNotOptimize(vnMAIN_Frame());
      if (++n % 1024 == 0) reset();  // keep the call log from growing without bound
    }
    vnMAIN_SetDisplay(nullptr);
    SPW_DestroyDriverDisplay(display);
  }
  if (lib) PLAT_FreeLibrary(lib);
  SPW_ShutdownEngine();
}
BENCHMARK(BM_EmptyFrame);

// A run is ten times 100 frames, the call log cleared after each hundred. Fifteen runs of 100
// frames (60 us) a side read 1.43 to 2.24 from one loaded run to the next, the frames' least run
// 52 to 67 us against the render pass's 32 to 44. Ten hundreds a run, quiet runs read 1.61 to
// 1.64, and with twice the frames (VN_BENCH_TWICE=1) 3.28 to 3.32: the line sits between.
constexpr int kFrames = 100;
constexpr int kHundreds = 10;
constexpr int kReps = 61;

void PrintGoal() {
  double ratio = 1e9;
  PLAT_Library* lib = SPW_InitEngine() ? PLAT_LoadLibrary(RECDRV_PATH) : nullptr;
  SPW_DISPLAY* display = lib ? SPW_BindDriver(nullptr, lib) : nullptr;
  auto reset = lib ? reinterpret_cast<RecDrv_ResetFn>(PLAT_FindSymbol(lib, "RecDrv_Reset"))
                   : nullptr;
  auto log = lib ? reinterpret_cast<RecDrv_GetLogFn>(PLAT_FindSymbol(lib, "RecDrv_GetLog")) : nullptr;
  if (display && reset && log) {
    vnMAIN_SetDisplay(display);
    // Both sides make the same driver calls: the frame's stages before its render pass draw
    // nothing.
    reset();
    vnMAIN_Frame();
    const std::string frame = log();
    reset();
    vnMAIN_FrameRenderOnly();
    const std::string render = log();
    reset();
    if (frame.empty() || frame != render) {
      std::fprintf(stderr, "frame_bench: the empty frame makes %zu bytes of driver calls, the render pass %zu, not the same\n",
                   frame.size(), render.size());
      std::abort();
    }
    const int hundreds = vnBENCH_Doubled(kHundreds);  // twice the frames, doubled
    ratio = vnBENCH_Compare(
        "1,000 empty frames",
        [&] {
          for (int h = 0; h < hundreds; ++h) {
            for (int i = 0; i < kFrames; ++i) benchmark::DoNotOptimize(vnMAIN_Frame());
            reset();
          }
        },
        "1,000 render passes alone",
        [&] {
          for (int h = 0; h < kHundreds; ++h) {
            for (int i = 0; i < kFrames; ++i) benchmark::DoNotOptimize(vnMAIN_FrameRenderOnly());
            reset();
          }
        },
        kReps);
    vnMAIN_SetDisplay(nullptr);
    SPW_DestroyDriverDisplay(display);
  } else {
    vnBENCH_RequireSame("empty_frame_vs_render_pass", false, "the recording driver is not bound");
  }
  if (lib) PLAT_FreeLibrary(lib);
  SPW_ShutdownEngine();
  vnBENCH_GoalAtMost("empty_frame_vs_render_pass", ratio, 2.0);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoal); }
