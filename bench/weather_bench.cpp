// The weather at full rain, 500 drops, with the lens flare in view: the task's frame (emission)
// and its draw (the drops' steps, the flare's cover test and placement), then the sprite pass's
// drawing of every streak and piece into the driver's own code over the null device. The goal
// compares it with a plain loop over the weather's own drops, copied from its slots: each drop
// stepped by its velocity (and started again where it began when its life is over), its
// streak's corners taken into view space as the sprite pass takes them and, when the weather
// would show it, sent through the same driver call the sprite pass sends a streak through.
// Before anything is timed both step the drops one frame and the drops still alive must stand
// where the plain loop put them. A timed job is 100 frames: ten were too short to time steadily.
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
#include "effects/setpieces/weather.h"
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
constexpr int32_t kFrames = 100;
constexpr uint32_t kFrameMs = 16;
constexpr uint32_t kWarmUpFrames = 200;  // 3.2 s: every slot past its first life
// It read 3.5 at load 5 to 19 and 3.2 to 3.95 under loads of 30 to 39, both sides drawing through
// the same driver; the weather run twice read 6.6 to 6.9 there. Quiet, it reads 2.42 to 2.57, and
// with twice the frames (VN_BENCH_TWICE=1) 4.95 to 5.31, which a line of 4.8 let pass: the line
// sits between the quiet readings and those.
constexpr double kTarget = 3.7;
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

// A drop as the plain loop keeps it: where it began and is, its velocity and its life, and what
// its streak is drawn with.
struct DROP {
  SPW_VECTOR start, pos, vel;
  float age, life, halfWidth, halfHeight;
  int32_t slot;
  uint32_t flags;  // the sprite's
  int32_t texture;
  float u0, v0, u1, v1;
  uint32_t colour[4];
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
  int32_t sent = 0;  // streaks the plain loop's last frame sent

  World() {
    vnBENCH_Silence();
    PLAT_SetClockOverride(FixedClock);
    if (!null.Open("weather", true) || SGE_InitKernel() != 1 || vnWEATHER_Register() != 1)
      std::abort();
    SPW_InitSprites();
    WriteTextures(null.folder.Path());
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
    CopyDrops();
  }

  // The weather's live drops as they stand now.
  void CopyDrops() {
    drops.clear();
    const VNWEATHER_STATE* self = SGE_TaskData<VNWEATHER_STATE>(weather);
    for (int32_t i = 0; i < self->nCount; ++i) {
      const VNWEATHER_PARTICLE& p = self->aParticles[i];
      const SPW_SPRITE* s = p.pSprite;
      if (!(p.dwFlags & VNWEATHER_P_ALIVE) || !s) continue;
      const SPW_VECTOR at{s->place.x, s->place.y, s->place.z};
      DROP d{at, at, {p.afVelocity[0], p.afVelocity[1], p.afVelocity[2]},
             static_cast<float>(self->dwNowMs - p.dwSpawnMs) / 1000.0f, p.fLifeMs / 1000.0f,
             s->fHalfWidth, s->fHalfHeight, i, s->fFlags, s->pSet->nTexture,
             s->origin.u, s->origin.v, s->origin.u + s->pSet->size.u, s->origin.v + s->pSet->size.v, {}};
      for (int k = 0; k < 4; ++k)
        d.colour[k] = (s->fFlags & SPW_SPRITE_COLOURED) ? s->adwColour[k] : SPW_SPRITE_WHITE;
      drops.push_back(d);
    }
  }

  // One frame of both sides from the same drops: every drop alive on both must stand where the
  // plain loop put it. Aborts when one does not, or when too few were compared.
  void CheckSameDrops() {
    CopyDrops();
    const std::vector<DROP> before = drops;
    Weather(1);
    Plain(1);
    const VNWEATHER_STATE* self = SGE_TaskData<VNWEATHER_STATE>(weather);
    int32_t compared = 0, differ = 0;
    for (size_t i = 0; i < drops.size(); ++i) {
      const VNWEATHER_PARTICLE& p = self->aParticles[drops[i].slot];
      // Drops the weather started again this frame are elsewhere by design.
      if (!(p.dwFlags & VNWEATHER_P_ALIVE) || !p.pSprite || drops[i].age < before[i].age) continue;
      const SPW_SPRITEPLACE& at = p.pSprite->place;
      const float dx = at.x - drops[i].pos.x, dy = at.y - drops[i].pos.y, dz = at.z - drops[i].pos.z;
      ++compared;
      differ += dx * dx + dy * dy + dz * dz > 1e-6f;
    }
    if (differ || compared < 400) {
      std::fprintf(stderr, "the plain drops differ from the weather's: %d of %d compared\n", differ, compared);
      std::abort();
    }
    CopyDrops();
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

  // The drops stepped, each streak's corners taken into view space with the view's matrix as
  // the sprite pass takes them, and those in view sent through the driver call the sprite pass
  // sends a streak through, whole-in-view streaks unclipped.
  void Plain(uint32_t frames) {
    const SPW_VDISPLAY* v = SPW_GetVDisplay(view);
    const float(&m)[4][4] = v->mView.m;
    SPPD_DRIVERTABLE* drv = SPW_GetDisplayDriver(&null.display);
    const float dt = static_cast<float>(kFrameMs) / 1000.0f;
    for (uint32_t f = 0; f < frames; ++f) {
      sent = 0;
      for (DROP& d : drops) {
        d.age += dt;
        if (d.age > d.life) d.age = 0.0f, d.pos = d.start;
        d.pos.x += d.vel.x * dt, d.pos.y += d.vel.y * dt, d.pos.z += d.vel.z * dt;
        const SPW_VECTOR& p = d.pos;
        const float cx = p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0];
        const float cy = p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1];
        const float cz = p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2];
        const float depth = -cz, hx = d.halfWidth, hy = d.halfHeight;
        // Drops beside the view or not beyond its near plane are not sent: the weather hides them.
        if (!(depth > v->fNear) || !(std::fabs(cx) - hx < depth * v->fTanHalfX) ||
            !(std::fabs(cy) - hy < depth * v->fTanHalfY))
          continue;
        ++sent;
        const bool inside = depth > v->fNear && depth < v->fFar &&
                            std::fabs(cx) + hx < depth * v->fTanHalfX &&
                            std::fabs(cy) + hy < depth * v->fTanHalfY;
        const SPPD_VERTEX vx[4] = {{0, d.colour[0], cx - hx, cy + hy, cz, d.u0, d.v0},
                                   {0, d.colour[1], cx + hx, cy + hy, cz, d.u1, d.v0},
                                   {0, d.colour[2], cx + hx, cy - hy, cz, d.u1, d.v1},
                                   {0, d.colour[3], cx - hx, cy - hy, cz, d.u0, d.v1}};
        SPPD_PFN_RenderFVFPolygon draw = drv->SPPD_RenderFVFPolygon;
        if (d.flags & SPW_SPRITE_ALPHA)
          draw = drv->SPPD_RenderFVFPolygonAlpha;
        else if (d.flags & SPW_SPRITE_ADDITIVE)
          draw = drv->SPPD_RenderFVFPolygonAdditive;
        draw(&null.display, vx, 4, 1, d.texture, 0, inside ? 0u : 0xFFFFFFFFu);
      }
      SPPD_EndScene(&null.display);
      SPPD_BeginScene(&null.display);
    }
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
  w.CheckSameDrops();
  std::printf("the weather's drops alive: %zu, in view: %d\n", w.drops.size(), w.sent);
  const double ratio = vnBENCH_Compare(
      "100 frames, weather with 500 drops and the flare",
      [&] { w.Weather(vnBENCH_Doubled(kFrames)); },
      "the same drops, plain quads to the driver", [&] { w.Plain(kFrames); }, kReps);
  vnBENCH_GoalAtMost("weather_rain_vs_plain", ratio, kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, Goals); }
