// Cost of presenting an empty frame through the driver (SPPD_BeginScene/SPPD_EndScene) and of
// the device layer's flip alone, offscreen; the goal is that the driver adds little to the flip.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/goal.h"
#include "bench/tempdir.h"
#include "driver/core/block.h"
#include "driver/device/device.h"
#include "driver/device/prefs.h"
#include "engine/display/display.h"
#include "engine/kernel/kernel.h"
#include "platform/gfx/gfx.h"
#include "platform/window/window.h"

namespace {

struct Display {
  std::vector<uint8_t> block = std::vector<uint8_t>(sizeof(SPPD_DRIVERDATA), 0);
  SGE_DATAREF ref{1, static_cast<int32_t>(sizeof(SPPD_DRIVERDATA)), nullptr};
  SPW_DISPLAY display{};
  PLAT_Window* window = nullptr;

  bool Create(int w, int h) {
    ref.pData = block.data();
    display.pDriver = &ref;
    if (!PLAT_GfxInit()) return false;
    window = PLAT_CreateWindow("bench", w, h, PLAT_WINDOW_OPENGL);
    SPPD_DRIVERSTATE p{};
    p.fFullScreen = 1;
    p.nWidth = w;
    p.nHeight = h;
    p.nBPP = p.nTBPP = 16;
    p.nZDepth = 16;
    p.guidDisplay = SPPD_PRIMARY_DISPLAY_GUID;
    p.guidDevice = PLAT_GfxHardwareDeviceGuid();
    return window && SPPD_SavePreferences(&p) == SPPD_OK && SPPD_Create(&display, window) == SPPD_OK;
  }
  ~Display() {
    SPPD_Destroy(&display);
    if (window) PLAT_DestroyWindow(window);
  }
};

void BM_EmptyFrame(benchmark::State& state) {
  Display d;
  if (!d.Create(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))) {
    state.SkipWithError("no device");
    return;
  }
  for (auto _ : state) {
    SPPD_BeginScene(&d.display);
    SPPD_EndScene(&d.display);
  }
}
BENCHMARK(BM_EmptyFrame)->Args({640, 480})->Args({1024, 768});

void BM_Flip(benchmark::State& state) {
  Display d;
  if (!d.Create(640, 480)) {
    state.SkipWithError("no device");
    return;
  }
  PLAT_GfxDevice* dev = SPPD_GetDriverState(&d.display)->pGfx;
  for (auto _ : state) PLAT_GfxFlip(dev);
}
BENCHMARK(BM_Flip);

constexpr int kFrames = 20;
// The software device's flip is a millisecond, the driver's own work around it microseconds: the
// ratio reads 0.8 to 1.05 from how the flips fall, whatever the driver does. The line is where the
// driver's own work would add a quarter of a flip to every frame, which is what it guards. Quiet
// runs read 1.00 to 1.01; with twice the scenes (VN_BENCH_TWICE=1), flips and all, 1.98 to 2.0.
constexpr double kTarget = 1.25;

void PrintGoal() {
  Display d;
  vnBENCH_RequireSame("empty_scene_vs_flip", d.Create(640, 480), "no device");
  PLAT_GfxDevice* dev = SPPD_GetDriverState(&d.display)->pGfx;
  // Both sides show the same picture: the front buffer after an empty scene is the one after a
  // flip.
  std::vector<uint32_t> scene(640 * 480, 1), flip(640 * 480, 2);
  SPPD_BeginScene(&d.display);
  SPPD_EndScene(&d.display);
  const bool read = PLAT_GfxReadPixels(dev, PLAT_GfxSurface::Front, 0, 0, 640, 480, scene.data());
  PLAT_GfxFlip(dev);
  if (!read || !PLAT_GfxReadPixels(dev, PLAT_GfxSurface::Front, 0, 0, 640, 480, flip.data()) ||
      scene != flip) {
    std::fprintf(stderr, "device_bench: an empty scene shows another picture than a flip\n");
    std::abort();
  }
  const int frames = vnBENCH_Doubled(kFrames);  // twice the scenes, doubled
  const double ratio = vnBENCH_Compare(
      "20 empty scenes, 640x480",
      [&] {
        for (int i = 0; i < frames; ++i) {
          SPPD_BeginScene(&d.display);
          SPPD_EndScene(&d.display);
        }
      },
      "20 flips, 640x480",
      [&] {
        for (int i = 0; i < kFrames; ++i) PLAT_GfxFlip(dev);
      },
      15);
  vnBENCH_GoalAtMost("empty_scene_vs_flip", ratio, kTarget);
}

}  // namespace

int main(int argc, char** argv) {
  // Offscreen, with a private settings store, whatever the caller's environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("VANTORIA_HEADLESS", "1", 0);
  const vnBENCH_TEMPDIR store("device");
  if (store.Path().empty()) {
    std::printf("cannot make a folder for the settings store\n");
    return 1;
  }
  setenv("VANTORIA_REGISTRY", store.File("registry").c_str(), 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintGoal();
  return 0;
}
