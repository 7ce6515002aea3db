// 100 missile trails of 25 points, aged by the trail manager's frame, grown at the head as a
// flying missile grows its trail and swept into the driver's own code over the null device. The
// goal compares it with a plain loop that computes the same ring vertices (the same curves,
// steps, per-ring sides and colours) into one array.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/goal.h"
#include "bench/null_display.h"
#include "bench/unitworld.h"
#include "effects/services/smoketrail.h"
#include "effects/services/smoketrail_internal.h"
#include "effects/weapons/missile.h"
#include "engine/driver/sppd.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecops.h"
#include "engine/tess/viewstack.h"
#include "platform/clock.h"
#include "world/attach/attach.h"
#include "world/mission/smoketrail.h"

namespace {

constexpr int32_t kTrails = 100;
constexpr int32_t kPoints = 25;
constexpr int32_t kReps = 15;
// Quiet runs read 2.27 to 2.42, and 4.75 to 4.78 with each run two frames (VN_BENCH_TWICE=1):
// the line sits between.
constexpr double kTarget = 3.0;

// A point of a missile's trail lives 1.1 s (its lifetime and the fade's grace): with a point a
// frame at 45 ms, the 25 newest are alive (24 x 45 = 1080 <= 1100 < 1125).
constexpr uint32_t kFrameMs = 45;
// Missiles fly at 90 km/h; circling at 2.5 radians a second they turn on a radius of 10.
constexpr float kSpeed = 25.0f;
constexpr float kTurn = 2.5f;
constexpr float kRadius = kSpeed / kTurn;

// The sweep's rules for a segment's steps: Hermite segments take sides x 0.04 x the squared
// chord steps, and rings lie on the view's up.
constexpr float kHermiteFactor = 0.04f;

uint32_t g_clockMs = 0;
uint32_t FixedClock() { return g_clockMs; }

// Each missile circles its own centre in a plane tilted toward the view, 10 to 60 ahead.
struct FLIGHT {
  SPW_VECTOR centre;
  float phase;
  float turn;  // radians a second, either way round
};

constexpr SPW_VECTOR kAcross{1.0f, 0.0f, 0.0f};
constexpr SPW_VECTOR kDeep{0.0f, 0.6f, -0.8f};

SPW_VECTOR FlightAt(const FLIGHT& f, float t, SPW_VECTOR* vel) {
  const float a = f.phase + f.turn * t;
  const float c = std::cos(a), s = std::sin(a);
  const float v = kRadius * f.turn;
  *vel = SPW_VAdd(SPW_VScale(kAcross, -s * v), SPW_VScale(kDeep, c * v));
  const SPW_VECTOR off = SPW_VAdd(SPW_VScale(kAcross, c * kRadius), SPW_VScale(kDeep, s * kRadius));
  return SPW_VAdd(f.centre, off);
}

// What the check reads: every ring's first vertex in the plain array and its side count.
struct RINGREC {
  size_t first;
  int32_t sides;
  bool startsSegment;
};

struct World {
  vnBENCH_NULLDISPLAY null;
  SPW_DISPLAYNODE view{};
  SGE_TASK* manager = nullptr;
  std::vector<VNSMOKETRAIL*> trails;
  std::vector<FLIGHT> flights;
  float seconds = 0.0f;
  std::vector<SPPD_VERTEX> plain;
  size_t plainCount = 0;
  std::vector<RINGREC> rings;
  float sinTable[VNSMOKETRAIL_MAX_SIDES + 1][VNSMOKETRAIL_MAX_SIDES + 1];
  float cosTable[VNSMOKETRAIL_MAX_SIDES + 1][VNSMOKETRAIL_MAX_SIDES + 1];

  World() {
    vnBENCH_Silence();
    PLAT_SetClockOverride(FixedClock);
    if (!null.Open("trail", true) || SGE_InitKernel() != 1 ||
        vnFX_AttachPoolInit(SPW_ObjsMem, 1) != 1 || vnSMOKETRAIL_Register() != 1)
      std::abort();
    view.pDisplay = &null.display;
    manager = SGE_CreateTask(VNTT_SMOKETRAIL, nullptr, nullptr, 0, 0);
    vnMISSCONT_SetSmokeTrailTask(manager);
    SGE_ResetFrameTiming();
    for (int32_t n = VNSMOKETRAIL_MIN_SIDES; n <= VNSMOKETRAIL_MAX_SIDES; ++n)
      for (int32_t j = 0; j < n; ++j) {
        const float a = 6.2831853f * static_cast<float>(j) / static_cast<float>(n);
        sinTable[n][j] = std::sin(a);
        cosTable[n][j] = std::cos(a);
      }
    for (int32_t i = 0; i < kTrails; ++i) {
      const float depth = 22.0f + 4.0f * static_cast<float>(i / 10);
      const FLIGHT f{{(static_cast<float>(i % 10) - 4.5f) * depth * 0.12f, -4.0f, -depth},
                     0.7f * static_cast<float>(i), i % 2 ? kTurn : -kTurn};
      flights.push_back(f);
      SPW_VECTOR vel;
      const SPW_VECTOR at = FlightAt(f, 0.0f, &vel);
      // A missile's own request, under a scene without light, and its first point at rest.
      const VNSMOKETRAIL_REQUEST r = vnMISSILE_TrailRequest(at, SPW_COLOUR{});
      VNSMOKETRAIL* t = vnSmokeTrail_Start(&r);
      const SPW_VECTOR still{};
      if (!t || !vnSmokeTrail_AddPoint(t, &at, &still)) std::abort();
      trails.push_back(t);
    }
    for (int32_t k = 0; k < 2 * kPoints; ++k) Grow();
    for (VNSMOKETRAIL* t : trails)
      if (SGE_ListCount(&t->points) != kPoints) {
        std::fprintf(stderr, "trail of %d points\n", SGE_ListCount(&t->points));
        std::abort();
      }
    plain.resize(static_cast<size_t>(kTrails * (kPoints - 1) * 26 * (VNSMOKETRAIL_MAX_SIDES + 1)));
  }

  // One frame of the flight: the manager ages the trails, then each missile adds its head
  // point with its velocity over the missile's point step as the tangent.
  void Grow() {
    g_clockMs += kFrameMs;
    SGE_UpdateFrameTiming();
    SGE_Send(manager, SGM_TASK_FRAME, 0, 0);
    seconds += SGE_GetFrameTime();
    for (size_t i = 0; i < trails.size(); ++i) {
      SPW_VECTOR vel;
      const SPW_VECTOR at = FlightAt(flights[i], seconds, &vel);
      const SPW_VECTOR drag = SPW_VScale(vel, VNMISSILE_TRAIL_STEP);
      vnSmokeTrail_AddPoint(trails[i], &at, &drag);
    }
  }
};

World& TheWorld() {
  static World w;
  return w;
}

void Sweep(World& w) {
  for (VNSMOKETRAIL* t : w.trails) vnSmokeTrail_Draw(t, &w.view);
  SPPD_EndScene(&w.null.display);
  SPPD_BeginScene(&w.null.display);
}

void TrailFrame(World& w) {
  w.Grow();
  Sweep(w);
}

SPW_VECTOR Unit(const SPW_VECTOR& v) {
  const float l = SPW_VLength(v);
  return l > 0.0f ? SPW_VScale(v, 1.0f / l) : SPW_VECTOR{0.0f, 0.0f, 0.0f};
}

// The same segments, steps, per-ring sides and near-fading colours, written into one array.
template <bool kRecord>
void PlainFrame(World& w) {
  const SPW_MATRIX* m = SPW_MatStackTop(&SPW_ViewStack);
  size_t out = 0;
  if constexpr (kRecord) w.rings.clear();
  for (const VNSMOKETRAIL* t : w.trails) {
    const float wmax = std::max(t->fWidth1, t->fWidth2);
    const VNSMOKETRAIL_POINT* prev = nullptr;
    for (const VNSMOKETRAIL_POINT* p : SGE_ListRecords<VNSMOKETRAIL_POINT>(&t->points)) {
      const VNSMOKETRAIL_POINT* q = prev;
      prev = p;
      if (!q) continue;
      if (std::fabs(q->vPos.x - p->vPos.x) < 0.001f && std::fabs(q->vPos.y - p->vPos.y) < 0.001f &&
          std::fabs(q->vPos.z - p->vPos.z) < 0.001f)
        continue;
      SPW_VECTOR a, b, ta, tb{};
      SPW_MatTransformPoint(m, &q->vPos, &a);
      SPW_MatTransformPoint(m, &p->vPos, &b);
      SPW_MatRotateVector(m, &q->vVector, &ta);
      // The head's tangent is left out: the trail ends where the missile is.
      if (p != t->pHead) SPW_MatRotateVector(m, &p->vVector, &tb);
      const int32_t most =
          std::max(vnSmokeTrail_SidesFor(-a.z, wmax), vnSmokeTrail_SidesFor(-b.z, wmax));
      const int32_t segSides = std::clamp(most, t->nMinSides, t->nMaxSides);
      const SPW_VECTOR ab = SPW_VSub(b, a);
      const float wanted =
          std::round(static_cast<float>(segSides) * kHermiteFactor * SPW_VDot(ab, ab));
      const float count =
          std::clamp(wanted, 1.0f, static_cast<float>(std::max(t->nMaxSubdivisions, 1)));
      const bool straight = count == 1.0f;
      const int32_t steps = static_cast<int32_t>(count);
      const float step = 1.0f / count;
      const SPW_VECTOR d = Unit(ab);
      SPW_VECTOR s = Unit(SPW_VCross(d, SPW_VECTOR{0.0f, 1.0f, 0.0f}));
      if (SPW_VLength(s) == 0.0f) s = {1.0f, 0.0f, 0.0f};
      const SPW_VECTOR u = SPW_VCross(d, s);
      const float width =
          t->fWidth1 + (t->fAge - q->fBirth) * t->fInvLifetime * (t->fWidth2 - t->fWidth1);
      const uint32_t rgb = q->dwColour & 0x00FFFFFFu;
      const float alpha = static_cast<float>(q->dwColour >> 24);
      for (int32_t i = 0; i <= steps; ++i) {
        const float at = step * static_cast<float>(i);
        SPW_VECTOR c;
        if (straight) {
          c = SPW_VAdd(a, SPW_VScale(ab, at));
        } else {
          const float t2 = at * at, t3 = t2 * at;
          const float h0 = 2 * t3 - 3 * t2 + 1, h1 = t3 - 2 * t2 + at, h2 = -2 * t3 + 3 * t2,
                      h3 = t3 - t2;
          c = {h0 * a.x + h1 * ta.x + h2 * b.x + h3 * tb.x,
               h0 * a.y + h1 * ta.y + h2 * b.y + h3 * tb.y,
               h0 * a.z + h1 * ta.z + h2 * b.z + h3 * tb.z};
        }
        const int32_t sides =
            std::clamp(vnSmokeTrail_SidesFor(-c.z, width), t->nMinSides, t->nMaxSides);
        if constexpr (kRecord) w.rings.push_back({out, sides, i == 0});
        const float nearDepth = -c.z - width, twoWidth = 2 * width;
        for (int32_t j = 0; j <= sides; ++j) {
          const int32_t k = j % sides;
          const float sn = w.sinTable[sides][k], cs = w.cosTable[sides][k];
          const SPW_VECTOR r{s.x * cs + u.x * sn, s.y * cs + u.y * sn, s.z * cs + u.z * sn};
          const SPW_VECTOR v{c.x + r.x * width, c.y + r.y * width, c.z + r.z * width};
          const float fade =
              width > 0.0f ? std::min(255.0f, alpha * (-v.z - nearDepth) / twoWidth) : 0.0f;
          const uint32_t argb = static_cast<uint32_t>(std::clamp(fade, 0.0f, 255.0f)) << 24 | rgb;
          const float tu = static_cast<float>(j) / static_cast<float>(sides);
          w.plain[out++] = {0, argb, v.x, v.y, v.z, tu, at};
        }
      }
    }
  }
  w.plainCount = out;
  benchmark::DoNotOptimize(w.plain.data());
}

// The quads the sweep sends, caught on their way into the driver.
std::vector<SPPD_VERTEX> g_caught;
int32_t Catch(SPW_DISPLAY*, const SPPD_VERTEX* v, uint32_t n, int32_t, int32_t, int32_t, uint32_t) {
  g_caught.insert(g_caught.end(), v, v + n);
  return SPPD_OK;
}

bool Near(const SPPD_VERTEX& x, const SPPD_VERTEX& y) {
  const auto channel = [](uint32_t c, int i) { return static_cast<int32_t>(c >> (8 * i) & 0xFF); };
  for (int i = 0; i < 4; ++i)
    if (std::abs(channel(x.dwColour, i) - channel(y.dwColour, i)) > 1) return false;
  return std::fabs(x.x - y.x) < 1e-3f && std::fabs(x.y - y.y) < 1e-3f &&
         std::fabs(x.z - y.z) < 1e-3f && std::fabs(x.u - y.u) < 1e-5f &&
         std::fabs(x.v - y.v) < 1e-5f;
}

// The plain array holds exactly the rings the sweep joins into quads: a fair comparison.
void CheckSameRings(World& w) {
  auto* table = reinterpret_cast<SPPD_DRIVERTABLE*>(w.null.block.data());
  const auto send = table->SPPD_RenderFVFPolygon;
  table->SPPD_RenderFVFPolygon = Catch;
  g_caught.clear();
  for (VNSMOKETRAIL* t : w.trails) vnSmokeTrail_Draw(t, &w.view);
  table->SPPD_RenderFVFPolygon = send;
  PlainFrame<true>(w);
  size_t at = 0, bad = 0, quads = 0;
  for (size_t i = 1; i < w.rings.size(); ++i) {
    if (w.rings[i].startsSegment) continue;
    const RINGREC& p = w.rings[i - 1];
    const RINGREC& c = w.rings[i];
    const int32_t n = std::min(p.sides, c.sides);
    for (int32_t j = 0; j < n; ++j, ++quads) {
      const size_t want[4] = {p.first + static_cast<size_t>(j * p.sides / n),
                              p.first + static_cast<size_t>((j + 1) * p.sides / n),
                              c.first + static_cast<size_t>((j + 1) * c.sides / n),
                              c.first + static_cast<size_t>(j * c.sides / n)};
      for (size_t k : want) {
        if (at >= g_caught.size() || !Near(g_caught[at], w.plain[k])) ++bad;
        ++at;
      }
    }
  }
  std::printf("%zu quads from %zu rings (%zu ring vertices) a frame\n", quads, w.rings.size(),
              w.plainCount);
  if (bad || at != g_caught.size()) {
    std::fprintf(stderr, "the plain rings differ from the sweep's: %zu of %zu vertices, %zu sent\n",
                 bad, at, g_caught.size());
    std::abort();
  }
}

void BM_TrailSweep(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) TrailFrame(w);
}
BENCHMARK(BM_TrailSweep)->Unit(benchmark::kMillisecond);

void BM_PlainRings(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) PlainFrame<false>(w);
}
BENCHMARK(BM_PlainRings)->Unit(benchmark::kMillisecond);

void Goals() {
  World& w = TheWorld();
  CheckSameRings(w);
  // The plain side streams vertices into one array where the trails work through the driver's
  // lists: a busy machine slows them unlike each other (minima 3.00 against 2.41 for the pairs'
  // median under load 39), so the pairs, each run back to back, are compared.
  const double ratio = vnBENCH_Compare(
      "100 trails of 25 points, updated and swept",
      [&] {
        for (int twice = vnBENCH_Doubled(1); twice > 0; --twice) TrailFrame(w);
      },
      "plain ring vertices into one array", [&] { PlainFrame<false>(w); }, kReps);
  vnBENCH_GoalAtMost("trail_sweep_vs_plain", ratio, kTarget);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, Goals); }
