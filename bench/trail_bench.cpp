// 100 missile trails of 25 points, aged by the trail manager's frame and swept into the driver's
// own code over the null device. The goal compares it with a plain loop that computes the same
// ring vertices (the same curves, steps and sides) into one array.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "bench/goal.h"
#include "bench/null_display.h"
#include "bench/unitworld.h"
#include "effects/smoketrail.h"
#include "effects/smoketrail_internal.h"
#include "engine/driver/sppd.h"
#include "engine/kernel/tasktypes.h"
#include "engine/tess/viewstack.h"
#include "missions/control/smoketrail.h"
#include "world/attach/attach.h"

namespace {

constexpr int32_t kTrails = 100;
constexpr int32_t kPoints = 25;
constexpr int32_t kSides = 6;
constexpr int32_t kSubdivisions = 6;
constexpr int32_t kReps = 15;
constexpr double kTarget = 3.0;

// A missile's smoke: whole segments of 6 sides and 6 steps, fading colours, 25 points 1 unit
// apart on a gentle climb, 20 to 40 ahead of the view.
VNSMOKETRAIL_REQUEST Request(int32_t i) {
  VNSMOKETRAIL_REQUEST r{};
  r.vPos = {static_cast<float>(i % 10) * 3.0f - 15.0f, static_cast<float>(i / 10) - 5.0f, -20.0f};
  r.vVector = {0.0f, 0.2f, -1.0f};
  r.fWidth1 = 0.2f;
  r.fWidth2 = 0.6f;
  r.fWidth3 = 0.1f;
  r.nMaxSubdivisions = kSubdivisions;
  r.dwColour1Start = 0xDCB0B0B0u;
  r.dwColour1End = 0x20808080u;
  r.nMinSides = r.nMaxSides = kSides;
  r.dwFlags = VNSMOKETRAIL_F_WIDTH2 | VNSMOKETRAIL_F_COLOUR_ENDS | VNSMOKETRAIL_F_SIDES |
              VNSMOKETRAIL_F_HERMITE | VNSMOKETRAIL_F_WHOLE;
  return r;
}

struct World {
  vnBENCH_NULLDISPLAY null;
  SPW_DISPLAYNODE view{};
  SGE_TASK* manager = nullptr;
  std::vector<VNSMOKETRAIL*> trails;
  std::vector<SPPD_VERTEX> plain;

  World() {
    vnBENCH_Silence();
    if (!null.Open("trail", true) || SGE_InitKernel() != 1 ||
        vnFX_AttachPoolInit(SPW_ObjsMem, 1) != 1 || vnSMOKETRAIL_Register() != 1)
      std::abort();
    view.pDisplay = &null.display;
    manager = SGE_CreateTask(VNTT_SMOKETRAIL, nullptr, nullptr, 0, 0);
    vnMISSCONT_SetSmokeTrailTask(manager);
    for (int32_t i = 0; i < kTrails; ++i) {
      const VNSMOKETRAIL_REQUEST r = Request(i);
      auto* t = SGE_Ask<VNSMOKETRAIL>(manager, SGM_SMOKETRAIL_START, SGE_PtrParam(&r), 0);
      if (!t) std::abort();
      for (int32_t k = 1; k < kPoints; ++k) {
        const SPW_VECTOR at{r.vPos.x, r.vPos.y + 0.2f * static_cast<float>(k),
                            r.vPos.z - static_cast<float>(k) * 0.8f};
        vnSmokeTrail_AddPoint(t, &at, &r.vVector);
      }
      trails.push_back(t);
    }
    plain.resize(static_cast<size_t>(kTrails * (kPoints - 1) * (kSubdivisions + 1) * (kSides + 1)));
  }
};

World& TheWorld() {
  static World w;
  return w;
}

void TrailFrame(World& w) {
  SGE_Send(w.manager, SGM_TASK_FRAME, 0, 0);
  for (VNSMOKETRAIL* t : w.trails) vnSmokeTrail_Draw(t, &w.view);
  SPPD_EndScene(&w.null.display);
  SPPD_BeginScene(&w.null.display);
}

// The same Hermite curves, steps and rings, written into one array.
void PlainFrame(World& w) {
  const SPW_MATRIX* m = SPW_MatStackTop(&SPW_ViewStack);
  size_t out = 0;
  for (const VNSMOKETRAIL* t : w.trails) {
    const VNSMOKETRAIL_POINT* prev = nullptr;
    for (const VNSMOKETRAIL_POINT* p : SGE_ListRecords<VNSMOKETRAIL_POINT>(&t->points)) {
      if (prev) {
        SPW_VECTOR a, b, ta, tb;
        SPW_MatTransformPoint(m, &prev->vPos, &a);
        SPW_MatTransformPoint(m, &p->vPos, &b);
        SPW_MatRotateVector(m, &prev->vVector, &ta);
        SPW_MatRotateVector(m, &p->vVector, &tb);
        SPW_VECTOR d{b.x - a.x, b.y - a.y, b.z - a.z};
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        d = {d.x / len, d.y / len, d.z / len};
        SPW_VECTOR s{d.y * 0 - d.z * 1, d.z * 0 - d.x * 0, d.x * 1 - d.y * 0};
        const float sl = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
        s = {s.x / sl, s.y / sl, s.z / sl};
        const SPW_VECTOR u{d.y * s.z - d.z * s.y, d.z * s.x - d.x * s.z, d.x * s.y - d.y * s.x};
        for (int32_t i = 0; i <= kSubdivisions; ++i) {
          const float tt = static_cast<float>(i) / kSubdivisions, t2 = tt * tt, t3 = t2 * tt;
          const float h0 = 2 * t3 - 3 * t2 + 1, h1 = t3 - 2 * t2 + tt, h2 = -2 * t3 + 3 * t2,
                      h3 = t3 - t2;
          const SPW_VECTOR c{h0 * a.x + h1 * ta.x + h2 * b.x + h3 * tb.x,
                             h0 * a.y + h1 * ta.y + h2 * b.y + h3 * tb.y,
                             h0 * a.z + h1 * ta.z + h2 * b.z + h3 * tb.z};
          const float wdt = t->fWidth1 + (t->fWidth2 - t->fWidth1) * tt;
          for (int32_t j = 0; j <= kSides; ++j) {
            const float ang = 6.2831853f * static_cast<float>(j % kSides) / kSides;
            const float cs = std::cos(ang) * wdt, sn = std::sin(ang) * wdt;
            w.plain[out++] = {0, t->adwColours[0], c.x + s.x * cs + u.x * sn,
                              c.y + s.y * cs + u.y * sn, c.z + s.z * cs + u.z * sn,
                              static_cast<float>(j) / kSides, tt};
          }
        }
      }
      prev = p;
    }
  }
  benchmark::DoNotOptimize(w.plain.data());
}

void BM_TrailSweep(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) TrailFrame(w);
}
BENCHMARK(BM_TrailSweep)->Unit(benchmark::kMillisecond);

void BM_PlainRings(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) PlainFrame(w);
}
BENCHMARK(BM_PlainRings)->Unit(benchmark::kMillisecond);

void Goals() {
  World& w = TheWorld();
  const double ratio = vnBENCH_Compare(
      "100 trails of 25 points, updated and swept", [&] { TrailFrame(w); },
      "plain ring vertices into one array", [&] { PlainFrame(w); }, kReps);
  vnBENCH_GoalAtMost("trail_sweep_vs_plain", ratio, kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, Goals); }
