// The weather at full rain, 500 drops, with the lens flare in view: the task's frame (emission)
// and its draw (the drops' steps, the flare's cover test and placement), then the sprite pass's
// drawing of every streak and piece into the driver's own code over the null device. The goal
// compares it with a plain loop that steps the same 500 drops and writes their streaks' quads,
// projected to the screen as the driver projects them, into one array.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/goal.h"
#include "bench/null_display.h"
#include "bench/unitworld.h"
#include "effects/weather.h"
#include "engine/dobject/dobject.h"
#include "engine/driver/sppd.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/sprite/sprite.h"
#include "engine/vdisplay/vdisplay.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "tools/writers/ppm_writer.h"
#include "world/attach/attach.h"
#include "world/mission/missiontasks.h"
#include "world/mission/overlay.h"

namespace {

constexpr int32_t kReps = 15;
constexpr int32_t kFrames = 10;
constexpr uint32_t kFrameMs = 16;
constexpr uint32_t kWarmUpFrames = 200;  // 3.2 s: every slot past its first life
constexpr double kTarget = 2.0;
constexpr int32_t kPatches = 25;
constexpr float kCellSize = 10.0f;

// The weather's textures and the sprite pass's light glow, plain white, in the null display's folder that the driver reads from.
void WriteTextures(const std::string& folder) {
  if (chdir(folder.c_str()) != 0) std::abort();
  std::filesystem::create_directories("sprites/effects");
  vnPPM_IMAGE white;
  white.width = white.height = 16;
  white.pixels.assign(16 * 16 * 3, 255);
  for (const char* name : {"Rain", "Snow2", "AlphaSmoke2", "lensflare_bits", "LensMainRing", "LENSGlow",
                           "LENSFLARELINES", "LENSFLARESMALL2", "HAZE", "generalGlow"})
    for (const char* size : {"", "_l"})
      if (!vnWRITE_PPMFile(std::string("sprites/effects/") + name + size + ".ppm", white)) std::abort();
}

uint32_t g_clockMs = 0;
uint32_t FixedClock() { return g_clockMs; }

struct DROP {
  SPW_VECTOR pos, vel;
  float age, life, halfWidth, halfHeight;
};

struct World {
  vnBENCH_NULLDISPLAY null;
  SPW_SCENE* scene = nullptr;
  SPW_DOBJECT eye{};
  SPW_DISPLAYNODE* view = nullptr;
  VNFX_ATTACHLIST* list = nullptr;
  SGE_TASK* weather = nullptr;
  SPPD_VIEWPORT vp{};
  std::vector<DROP> drops;
  std::vector<SPPD_TLVERTEX> plain;

  World() {
    vnBENCH_Silence();
    PLAT_SetClockOverride(FixedClock);
    if (!null.Open("weather", true) || SGE_InitKernel() != 1 || vnWEATHER_Register() != 1)
      std::abort();
    SPW_InitSprites();
    WriteTextures(null.folder);
    if (!(scene = vnBENCH_FlatScene(kPatches, kCellSize))) std::abort();
    const VNMISSION_WORLD world{nullptr, scene, nullptr};
    vnMISSCONT_SetWorld(&world);
    // Over the middle of the terrain, 20 up, looking along +y toward a sun a little above.
    const float h = std::sqrt(0.5f);
    eye.t = {{500.0f, 300.0f, 20.0f}, {h, 0.0f, 0.0f, h}, 1.0f};
    vnMISSCONT_SetCameraDObject(&eye);
    SGE_ListInit(&null.display.callbacks);
    SGE_ListInit(&null.display.nodes);
    const SPW_RECT rect{0, 0, 640, 480};
    view = SPW_CreateVDisplay(&null.display, scene, nullptr, nullptr, 6, &rect, nullptr, 0, 0, 0,
                              nullptr, 0.5f, 1000.0f, 0, 0, 0, SPW_PI / 2, 2 * std::atan(0.75f), 0);
    if (!view || vnFX_AttachPoolInit(SPW_ObjsMem, 4) != 1) std::abort();
    SPW_MATRIX cameraWorld;
    SPW_QuatToMatrix(&cameraWorld, &eye.t.qRot);
    cameraWorld.m[3][0] = eye.t.vPos.x, cameraWorld.m[3][1] = eye.t.vPos.y;
    cameraWorld.m[3][2] = eye.t.vPos.z;
    SPW_SetViewFromTransform(SPW_GetVDisplay(view), &cameraWorld);
    if (!(list = vnFX_AttachListCreate(view, VNMISSCONT_EFFECT_LIST_PRIORITY))) std::abort();
    vnMISSCONT_SetAttachDisplay(list);
    vp.fWidth = 640, vp.fHeight = 480, vp.fRight = 640, vp.fBottom = 480;
    // The view's projection and clip planes in the driver, as the view's own state callback
    // sets them before its sprites are drawn in the game's frame.
    if (SPW_UpdateVDisplay(view) != 1) std::abort();
    SGE_ResetFrameTiming();
    if (!(weather = SGE_CreateTask(VNTT_WEATHER, nullptr, nullptr, 0, 0))) std::abort();
    VNWEATHER_STATE* self = SGE_TaskData<VNWEATHER_STATE>(weather);
    self->afLightDir[0] = 0.0f, self->afLightDir[1] = -1.0f, self->afLightDir[2] = -0.3f;
    SGE_Send(weather, SGM_WEATHER_FLARE_ON, 0, 0);
    SGE_Send(weather, SGM_WEATHER_RAIN, 0, 0);
    Weather(kWarmUpFrames);
    if (vnWEATHER_CountAlive(self) < 450) {
      std::fprintf(stderr, "%d drops alive\n", vnWEATHER_CountAlive(self));
      std::abort();
    }
    for (int32_t i = 0; i < VNWEATHER_MAX_PARTICLES; ++i) {
      const float r = static_cast<float>(PLAT_Rand()) / PLAT_RAND_MAX;
      const SPW_VECTOR at{485.0f + 30.0f * r, 290.0f + 30.0f * (1.0f - r), 20.0f + 10.0f * r};
      drops.push_back({at, {0.0f, 0.0f, -25.0f}, 0.0f, 1.0f + r, 0.05f + 0.1f * r, 1.125f});
    }
    plain.resize(4 * drops.size());
  }

  void Weather(uint32_t frames) {
    for (uint32_t i = 0; i < frames; ++i) {
      g_clockMs += kFrameMs;
      SGE_UpdateFrameTiming();
      SGE_Send(weather, SGM_TASK_FRAME, 0, 0);
      SGE_Send(weather, SGM_TASK_DRAW, SGE_PtrParam(SGE_TaskData<VNWEATHER_STATE>(weather)->pAttach), 0);
      SPW_RenderSprites(view, &vp, nullptr);
      SPPD_EndScene(&null.display);
      SPPD_BeginScene(&null.display);
    }
  }

  // The drops stepped and their streaks written as screen-space quads, plainly: each centre
  // taken into view space and projected with the driver's projection and depth mapping, as
  // the sprite pass and the driver must.
  void Plain(uint32_t frames) {
    const SPW_MATRIX& toView = SPW_GetVDisplay(view)->mView;
    SPPD_RENDERSTATE rs{};
    SPW_GetDisplayDriver(&null.display)->SPPD_GetRenderState(&rs);
    const float depthScale = rs.fFar / (rs.fFar - rs.fNear) * (rs.fMaxDepth - rs.fMinDepth);
    const float depthOffset = rs.fMinDepth + depthScale, depthFactor = rs.fNear * depthScale;
    const float dt = static_cast<float>(kFrameMs) / 1000.0f;
    for (uint32_t f = 0; f < frames; ++f) {
      size_t n = 0;
      for (DROP& d : drops) {
        d.age += dt;
        if (d.age > d.life) d.age = 0.0f;
        d.pos.x += d.vel.x * dt, d.pos.y += d.vel.y * dt, d.pos.z += d.vel.z * dt;
        SPW_VECTOR c;
        SPW_MatTransformPoint(&toView, &d.pos, &c);
        const float rhw = -1.0f / c.z;
        const float sz = depthOffset - depthFactor * rhw;
        const float dx[4] = {-d.halfWidth, d.halfWidth, d.halfWidth, -d.halfWidth};
        const float dy[4] = {d.halfHeight, d.halfHeight, -d.halfHeight, -d.halfHeight};
        for (int k = 0; k < 4; ++k)
          plain[n++] = {rs.fScaleX * (c.x + dx[k]) * rhw + rs.fCentreX,
                        rs.fScaleY * (c.y + dy[k]) * rhw + rs.fCentreY,
                        sz,
                        rhw,
                        0x00323232u,
                        0xFF000000u,
                        k == 1 || k == 2 ? 1.0f : 0.0f,
                        k >= 2 ? 1.0f : 0.0f};
      }
    }
    benchmark::DoNotOptimize(plain.data());
  }
};

World& TheWorld() {
  static World w;
  return w;
}

void BM_Weather(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) w.Weather(1);
}
BENCHMARK(BM_Weather);

void BM_PlainStreaks(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) w.Plain(1);
}
BENCHMARK(BM_PlainStreaks);

void Goals() {
  World& w = TheWorld();
  const double ratio = vnBENCH_Compare(
      "weather, 500 drops and the flare", [&] { w.Weather(kFrames); }, "plain streak quads",
      [&] { w.Plain(kFrames); }, kReps);
  vnBENCH_GoalAtMost("weather_rain_vs_plain", ratio, kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, Goals); }
