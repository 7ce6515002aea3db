// Smoke trails in the headless world: the request's fields as the trail keeps them, points that
// expire and fade, segments that unroll and are eaten away, one-draw beams and predicted paths.
#include "effects/services/smoketrail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/kernel/tasktypes.h"
#include "tests/world/dome/effectview.h"
#include "tests/world/support/testworld.h"
#include "world/mission/smoketrail.h"
#include "world/mover/mover.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

constexpr float kFrame = 0.125f;  // exact in binary
constexpr int32_t kSoldierType = VN_UNIT_TYPE_TERRAN_ZR_0;

class SmokeTrailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.WriteAttrs({vnworld::Row(kSoldierType, VNUNIT_F_SOLDIER | VNUNIT_F_MOVER)});
    w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    ASSERT_TRUE(w.Start());
    view.Start();
    effectview::SetFrameTime(kFrame);
    ASSERT_EQ(vnSMOKETRAIL_Register(), 1);
    manager = SGE_CreateTask(VNTT_SMOKETRAIL, nullptr, nullptr, 0, 0);
    ASSERT_NE(manager, nullptr);
    vnMISSCONT_SetSmokeTrailTask(manager);
  }
  void TearDown() override {
    vnMISSCONT_SetSmokeTrailTask(nullptr);
    if (manager) SGE_Send(manager, SGM_TASK_DESTROY, 0, 0);
    w.Stop();
    view.Stop();
  }
  static VNSMOKETRAIL_REQUEST Request(uint32_t flags) {
    VNSMOKETRAIL_REQUEST r{};
    r.vPos = {0.0f, 0.0f, 0.0f};
    r.vVector = {10.0f, 0.0f, 0.0f};
    r.fWidth1 = r.fWidth2 = 0.5f;
    r.fWidth3 = 0.1f;
    r.nMaxSubdivisions = 1;
    r.fLifetime = 1.0f;
    r.dwColour1Start = 0xFF204060u;
    r.dwColour1End = 0x00A0C0E0u;
    r.nMinSides = r.nMaxSides = 4;
    r.dwFlags = flags | VNSMOKETRAIL_F_SIDES | VNSMOKETRAIL_F_HERMITE;
    return r;
  }
  int32_t Points(const VNSMOKETRAIL* t) const { return SGE_ListCount(&t->points); }
  int32_t Live() const { return vnSmokeTrail_Count(manager); }

  vnworld::TestWorld w;
  effectview::EffectView view;
  SGE_TASK* manager = nullptr;
};

TEST_F(SmokeTrailTest, TheSideCountsOfARequestAreClampedToThreeAndTwentyFour) {
  const struct {
    bool asked;
    int32_t min, max, keptMin, keptMax;
  } cases[] = {{true, 1, 40, 3, 24}, {true, 5, 8, 5, 8}, {false, 5, 8, 3, 24}};
  for (const auto& c : cases) {
    VNSMOKETRAIL_REQUEST r = Request(0);
    if (!c.asked) r.dwFlags &= ~VNSMOKETRAIL_F_SIDES;
    r.nMinSides = c.min;
    r.nMaxSides = c.max;
    const VNSMOKETRAIL* t = vnSmokeTrail_Start(&r);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->nMinSides, c.keptMin) << c.min << " " << c.max;
    EXPECT_EQ(t->nMaxSides, c.keptMax) << c.min << " " << c.max;
  }
}

TEST_F(SmokeTrailTest, SidesGrowAsTheRingComesNearerUpToTwentyFour) {
  const struct {
    float error;  // depth x 0.003 / width
    int32_t sides;
  } cases[] = {{0.6f, 3}, {0.5f, 3}, {0.3f, 4}, {0.2f, 5}, {0.1f, 7}, {0.0341f, 12},
               {0.02f, 16}, {0.01f, 23}, {0.001f, 24}};
  for (const auto& c : cases)
    EXPECT_EQ(vnSmokeTrail_SidesFor(c.error * 2.0f / 0.003f, 2.0f), c.sides) << c.error;
  EXPECT_EQ(vnSmokeTrail_SidesFor(10.0f, 0.0f), 3);
}

TEST_F(SmokeTrailTest, ARequestWithoutItsFlagsTakesItsStartsForItsEnds) {
  VNSMOKETRAIL_REQUEST r = Request(0);
  r.fWidth2 = 2.0f;
  r.dwColour2Start = 0xFF010203u;
  r.dwColour2End = 0xFF040506u;
  const VNSMOKETRAIL* plain = vnSmokeTrail_Start(&r);
  r.dwFlags |= VNSMOKETRAIL_F_WIDTH2 | VNSMOKETRAIL_F_COLOUR_ENDS;
  const VNSMOKETRAIL* full = vnSmokeTrail_Start(&r);
  ASSERT_TRUE(plain && full);
  EXPECT_FLOAT_EQ(plain->fWidth2, 0.5f);
  EXPECT_EQ(plain->adwColours[1], r.dwColour1Start);
  EXPECT_EQ(plain->adwColours[3], r.dwColour2Start);
  EXPECT_FLOAT_EQ(full->fWidth2, 2.0f);
  EXPECT_EQ(full->adwColours[1], r.dwColour1End);
  EXPECT_EQ(full->adwColours[3], r.dwColour2End);
  EXPECT_EQ(SGE_Send(manager, SGM_SMOKETRAIL_START, 0, 0), 0) << "no request, no trail";
}

// Without the per-point fade a point goes once its age less the linger time passes the
// lifetime; the trail ends with its last point.
TEST_F(SmokeTrailTest, PointsExpireAfterTheirLifetimeAndTheLingerTime) {
  VNSMOKETRAIL_REQUEST r = Request(0);
  r.fLinger = 0.5f;
  VNSMOKETRAIL* t = vnSmokeTrail_Start(&r);
  ASSERT_NE(t, nullptr);
  w.RunFrames(4);  // 0.5 s
  const SPW_VECTOR at{5, 0, 0};
  vnSmokeTrail_AddPoint(t, &at, &r.vVector);
  w.RunFrames(8);  // 1.5 s: the first point is exactly at its end
  EXPECT_EQ(Points(t), 2);
  w.RunFrames(1);
  EXPECT_EQ(Points(t), 1);
  w.RunFrames(3);  // 2.0 s: the second
  EXPECT_EQ(Live(), 1);
  w.RunFrames(1);
  EXPECT_EQ(Live(), 0);
}

// An ended trail's record carries the next trail started: a client that kept the old one with
// its serial finds it gone, and the manager going takes every kept trail with it.
TEST_F(SmokeTrailTest, AKeptTrailIsLiveOnlyUntilItEndsEvenWhenItsRecordIsTakenAgain) {
  const VNSMOKETRAIL_REQUEST r = Request(0);
  VNSMOKETRAIL* first = vnSmokeTrail_Start(&r);
  ASSERT_NE(first, nullptr);
  const uint32_t serial = first->dwSerial;
  EXPECT_EQ(vnSmokeTrail_Live(first, serial), first);
  SGE_Send(manager, SGM_SMOKETRAIL_END, SGE_PtrParam(first), 0);
  EXPECT_EQ(vnSmokeTrail_Live(first, serial), nullptr);
  VNSMOKETRAIL* second = vnSmokeTrail_Start(&r);
  ASSERT_EQ(second, first);
  EXPECT_EQ(vnSmokeTrail_Live(first, serial), nullptr);
  EXPECT_EQ(vnSmokeTrail_Live(second, second->dwSerial), second);
  const uint32_t kept = second->dwSerial;
  SGE_Send(manager, SGM_TASK_DESTROY, 0, 0);
  manager = nullptr;
  EXPECT_EQ(vnSmokeTrail_Live(second, kept), nullptr);
  EXPECT_EQ(vnSmokeTrail_Live(nullptr, 0), nullptr);
}

TEST_F(SmokeTrailTest, ALifetimeOfZeroKeepsPointsUntilReleasedAndTheLingerTimeHasPassed) {
  VNSMOKETRAIL_REQUEST r = Request(0);
  r.fLifetime = 0.0f;
  r.fLinger = 1.0f;
  VNSMOKETRAIL* t = vnSmokeTrail_Start(&r);
  ASSERT_NE(t, nullptr);
  w.RunFrames(80);
  EXPECT_EQ(Points(t), 1);
  vnSmokeTrail_Release(t);
  vnSmokeTrail_Release(t);  // once
  EXPECT_FLOAT_EQ(t->fReleaseAge, 10.0f);
  w.RunFrames(8);
  EXPECT_EQ(Live(), 1);
  w.RunFrames(1);
  EXPECT_EQ(Live(), 0);
}

// Under the per-point fade a point takes colour 1 start, fades with its age past the fade start
// towards colour 1 end, and points less than 0.4 s behind the head fade in from the head, which
// takes the end colour itself.
TEST_F(SmokeTrailTest, PointsFadeByAgeAndNearTheHead) {
  VNSMOKETRAIL_REQUEST r = Request(VNSMOKETRAIL_F_POINT_FADE);
  r.fLifetime = 2.0f;
  r.fFadeStart = 0.5f;  // from 1 s of age
  r.dwColour1Start = 0xFF000000u;
  r.dwColour1End = 0x00000080u;
  VNSMOKETRAIL* t = vnSmokeTrail_Start(&r);
  ASSERT_NE(t, nullptr);
  const VNSMOKETRAIL_POINT* first = t->pHead;
  EXPECT_EQ(first->dwColour, 0xFF000000u);
  EXPECT_FLOAT_EQ(first->fWidth, 0.5f);
  w.RunFrames(12);  // 1.5 s
  const SPW_VECTOR at{5, 0, 0};
  const VNSMOKETRAIL_POINT* second = vnSmokeTrail_AddPoint(t, &at, &r.vVector);
  w.RunFrames(1);  // 1.625 s: the first at f = 0.625, the second 0.125 s old at the head
  EXPECT_EQ(first->dwColour, 0x5F000050u);
  EXPECT_EQ(second->dwColour, 0x00000080u);
  const SPW_VECTOR later{9, 0, 0};
  vnSmokeTrail_AddPoint(t, &later, &r.vVector);
  w.RunFrames(1);  // the second is 0.125 s behind the new head: h = 0.6875
  EXPECT_EQ(second->dwColour, 0x4F000058u);
  w.RunFrames(2);  // 2.0 s: the first at f = 1
  EXPECT_EQ(first->dwColour, 0x00000080u);
  w.RunFrames(1);  // 2.125 s: past 2 + 0.1
  EXPECT_EQ(Points(t), 2);
}

// A fade that starts at the end of the lifetime has no span to fade over: a point keeps the
// colour the head's fade-in left it until it expires, even in the last frame of its life.
TEST_F(SmokeTrailTest, AFadeStartOfOneMeansNoFadeByAge) {
  VNSMOKETRAIL_REQUEST r = Request(VNSMOKETRAIL_F_POINT_FADE);
  r.fLifetime = 1.9f;
  r.fFadeStart = 1.0f;
  r.dwColour1Start = 0xFF000000u;
  r.dwColour1End = 0x00000080u;
  VNSMOKETRAIL* t = vnSmokeTrail_Start(&r);
  ASSERT_NE(t, nullptr);
  const VNSMOKETRAIL_POINT* first = t->pHead;
  for (int32_t k = 1; k <= 16; ++k) {
    w.RunFrames(1);
    const SPW_VECTOR at{static_cast<float>(k), 0, 0};
    vnSmokeTrail_AddPoint(t, &at, &r.vVector);
    // Its last fade-in, 0.375 s behind the head: h = 0.0625.
    if (k >= 4) {
      ASSERT_EQ(first->dwColour, 0xEF000008u) << k;
    }
  }
  EXPECT_EQ(Points(t), 17) << "2.0 s old, not past 1.9 + 0.1";
  w.RunFrames(1);
  EXPECT_EQ(Points(t), 16);
}

// The rings at both ends of a segment drawn in one piece, their centres from the band's
// vertices; the distance between them is the drawn part of the straight 10-unit segment.
float DrawnSpan(const std::vector<effectview::Drawn>& drawn) {
  SPW_VECTOR a{}, b{};
  for (const auto& d : drawn) {
    for (int k = 0; k < 2; ++k) a = {a.x + d.v[k].x, a.y + d.v[k].y, a.z + d.v[k].z};
    for (int k = 2; k < 4; ++k) b = {b.x + d.v[k].x, b.y + d.v[k].y, b.z + d.v[k].z};
  }
  const float n = 2.0f * static_cast<float>(drawn.size());
  return std::hypot(b.x / n - a.x / n, b.y / n - a.y / n, b.z / n - a.z / n);
}

// A new segment unrolls from the older point towards the newer over the lifetime and, the
// linger time later, is eaten away in the same direction.
TEST_F(SmokeTrailTest, ASegmentUnrollsAndIsEatenAway) {
  const struct {
    uint32_t flags;
    int32_t frames;  // after the second point
    int32_t quads;
    float span;
  } cases[] = {{0, 2, 4, 2.5f},  {0, 6, 4, 5.0f}, {0, 10, 4, 2.5f},
               {0, 14, 0, 0.0f}, {VNSMOKETRAIL_F_WHOLE, 6, 4, 10.0f}};
  for (const auto& c : cases) {
    VNSMOKETRAIL_REQUEST r = Request(c.flags);
    r.fLinger = 0.5f;
    r.fLifetime = 1.0f;
    VNSMOKETRAIL* t = vnSmokeTrail_Start(&r);
    ASSERT_NE(t, nullptr);
    const SPW_VECTOR b{10, 0, 0};
    vnSmokeTrail_AddPoint(t, &b, &r.vVector);
    w.RunFrames(c.frames);
    const auto drawn = view.Draw();
    ASSERT_EQ(static_cast<int32_t>(drawn.size()), c.quads) << c.frames;
    if (c.quads > 0) {
      EXPECT_NEAR(DrawnSpan(drawn), c.span, 1e-3f) << c.frames;
    }
    SGE_Send(manager, SGM_SMOKETRAIL_END, SGE_PtrParam(t), 0);
  }
}

// A beam is drawn once, then gone.
TEST_F(SmokeTrailTest, ABeamBetweenTwoPointsIsDrawnOnceRaisedOffThem) {
  const SPW_VECTOR a{1, 2, 3}, av{0, 0, 1}, b{11, 2, 3}, bv{0, 1, 0};
  VNSMOKETRAIL* t = vnSmokeTrail_StartBetween(&a, &av, 0xff808080u, 0xffe1e1e1u, &b, &bv,
                                              0xff6464cdu, 0xffc4c4c4u);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(Points(t), 2);
  const auto* first = SGE_ListFirstRecord<VNSMOKETRAIL_POINT>(&t->points);
  EXPECT_FLOAT_EQ(first->vPos.z, 3.2f);
  EXPECT_FLOAT_EQ(t->pHead->vPos.z, 3.2f);
  EXPECT_FLOAT_EQ(t->pHead->vVector.y, 1.0f);
  EXPECT_EQ(t->adwColours[1], 0xff6464cdu);
  w.RunFrames(3);
  EXPECT_EQ(Live(), 1) << "until drawn";
  EXPECT_FALSE(view.Draw().empty());
  EXPECT_EQ(Live(), 0);
  EXPECT_TRUE(view.Draw().empty());
}

// A point carried to infinity (by a sequence's huge tangent) leaves pieces of no finite length,
// whose subdivision count is no number: they are drawn as one straight piece or culled, and the
// trail goes on.
TEST_F(SmokeTrailTest, APointAtInfinityLeavesPiecesOfNoCountAndTheTrailGoesOn) {
  VNSMOKETRAIL_REQUEST r = Request(VNSMOKETRAIL_F_WHOLE);
  r.nMaxSubdivisions = 8;
  VNSMOKETRAIL* t = vnSmokeTrail_Start(&r);
  ASSERT_NE(t, nullptr);
  const SPW_VECTOR far{INFINITY, 0, 0}, back{20, 0, 0};
  vnSmokeTrail_AddPoint(t, &far, &r.vVector);
  vnSmokeTrail_AddPoint(t, &back, &r.vVector);
  w.RunFrames(2);
  view.Draw();
  EXPECT_EQ(Live(), 1);
  SGE_Send(manager, SGM_SMOKETRAIL_END, SGE_PtrParam(t), 0);
}

TEST_F(SmokeTrailTest, WithoutATrailTaskNothingStarts) {
  vnMISSCONT_SetSmokeTrailTask(nullptr);
  const SPW_VECTOR a{1, 2, 3}, b{11, 2, 3};
  EXPECT_EQ(vnSmokeTrail_StartBetween(&a, nullptr, 0, 0, &b, nullptr, 0, 0), nullptr);
  const VNSMOKETRAIL_REQUEST r = Request(0);
  EXPECT_EQ(vnSmokeTrail_Start(&r), nullptr);
  EXPECT_EQ(vnSmokeTrail_AddPoint(nullptr, &a, nullptr), nullptr);
  vnSmokeTrail_Release(nullptr);
}

// The view volume a test gives the driver: planes in view space, inside where n . x - c >= 0.
struct Plane {
  SPW_VECTOR n;
  float c;
};
std::vector<Plane> g_planes;
std::vector<uint32_t> g_masks;  // the clip mask of every polygon handed over

int32_t GivePlanes(SPPD_SYSTEMRENDERSTATE* out) {
  *out = {};
  out->rs.dwNumPlanes = static_cast<uint32_t>(g_planes.size());
  for (size_t i = 0; i < g_planes.size(); ++i) {
    out->fPlaneNormals[i][0] = g_planes[i].n.x;
    out->fPlaneNormals[i][1] = g_planes[i].n.y;
    out->fPlaneNormals[i][2] = g_planes[i].n.z;
    out->fPlaneConst[i] = g_planes[i].c;
  }
  return SPPD_OK;
}

int32_t RecordWithMask(SPW_DISPLAY* d, const SPPD_VERTEX* v, uint32_t count, int32_t pairs,
                       int32_t texture, int32_t unused, uint32_t mask) {
  g_masks.push_back(mask);
  return effectview::RecordPlain(d, v, count, pairs, texture, unused, mask);
}

float Distance(const Plane& p, const SPPD_VERTEX& v) {
  return p.n.x * v.x + p.n.y * v.y + p.n.z * v.z - p.c;
}

// A band is clipped against the planes that cross its segment only; a segment wholly outside
// one plane hands nothing over. Whatever plane is left out of a mask has every vertex inside.
TEST_F(SmokeTrailTest, BandsAreClippedOnlyAgainstThePlanesThatCrossThem) {
  auto* table = static_cast<SPPD_DRIVERTABLE*>(view.driver->pData);
  table->SPPD_RenderFVFPolygon = RecordWithMask;
  table->SPPD_GetSystemRenderState = GivePlanes;
  VNSMOKETRAIL_REQUEST r = Request(VNSMOKETRAIL_F_WHOLE);
  r.nMaxSubdivisions = 4;
  VNSMOKETRAIL* t = vnSmokeTrail_Start(&r);
  ASSERT_NE(t, nullptr);
  for (float x : {10.0f, 20.0f, 30.0f}) {
    const SPW_VECTOR at{x, 0, 0};
    vnSmokeTrail_AddPoint(t, &at, &r.vVector);
  }
  w.RunFrames(1);
  // Where the bands lie in view space, as drawn without planes.
  const auto all = view.Draw();
  ASSERT_FALSE(all.empty());
  SPW_VECTOR lo = {all[0].v[0].x, all[0].v[0].y, all[0].v[0].z}, hi = lo;
  for (const auto& d : all)
    for (const SPPD_VERTEX& v : d.v) {
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
  // Along the trail's longest view axis: a plane past its far end, one through its middle.
  SPW_VECTOR axis{1, 0, 0};
  float from = lo.x, to = hi.x;
  if (hi.y - lo.y > to - from) axis = {0, 1, 0}, from = lo.y, to = hi.y;
  if (hi.z - lo.z > to - from) axis = {0, 0, 1}, from = lo.z, to = hi.z;
  const Plane wide{axis, from - 1.0f}, middle{axis, 0.5f * (from + to)};
  const Plane beyond{axis, to + 1.0f};

  g_planes = {wide};
  g_masks.clear();
  EXPECT_EQ(view.Draw().size(), all.size());
  for (uint32_t m : g_masks) EXPECT_EQ(m, 0u) << "wholly inside";

  g_planes = {wide, middle};
  g_masks.clear();
  const auto cut = view.Draw();
  ASSERT_EQ(cut.size(), g_masks.size());
  size_t crossing = 0, beside = 0;
  for (size_t i = 0; i < cut.size(); ++i) {
    for (size_t p = 0; p < g_planes.size(); ++p) {
      if (g_masks[i] & (1u << p)) continue;
      for (const SPPD_VERTEX& v : cut[i].v) EXPECT_GE(Distance(g_planes[p], v), 0.0f) << i;
    }
    (g_masks[i] & 2u ? crossing : beside)++;
  }
  EXPECT_GT(crossing, 0u);
  EXPECT_LT(cut.size(), all.size()) << "the first segment lies wholly outside the middle";

  g_planes = {beyond};
  EXPECT_TRUE(view.Draw().empty());
  g_planes.clear();
  SGE_Send(manager, SGM_SMOKETRAIL_END, SGE_PtrParam(t), 0);
}

class PredictedPathTest : public SmokeTrailTest {
 protected:
  VNUNIT* Soldier(float speed) {
    VNUNIT* u = w.Create(kSoldierType, w.Human(), {0, 0, 0});
    if (u && u->pMove) u->pMove->fMaxSpeed = speed;
    return u;
  }
};

// The path ahead comes from the owner's movement, a point each 0.05 s of trail time; a path that
// has not arrived stops once the trail is 5 s old.
TEST_F(PredictedPathTest, PredictionStopsAtFiveSeconds) {
  VNUNIT* u = Soldier(0.1f);
  ASSERT_NE(u, nullptr);
  ASSERT_NE(u->pMove, nullptr);
  const SPW_VECTOR far{100, 0, 0};
  VNSMOKETRAIL* t = vnSmokeTrail_StartSideColoured(u, &far);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->dwFlags, 0x1e8cu);
  EXPECT_EQ(Points(t), 1);
  EXPECT_NEAR(t->pHead->vPos.z, u->pMove->vPos.z + 0.6f, 1e-4f);
  EXPECT_NEAR(t->pHead->vPos.x, u->pMove->vPos.x + 0.04f, 1e-4f);
  w.RunFrames(36);  // 4.5 s
  const int32_t at45 = Points(t);
  EXPECT_GT(at45, 80);
  w.RunFrames(5);   // 5.125 s
  const int32_t at5 = Points(t);
  EXPECT_GT(at5, at45);
  EXPECT_TRUE(t->dwState & VNSMOKETRAIL_S_PREDICTION_ENDED);
  w.RunFrames(8);
  EXPECT_EQ(Points(t), at5);
  EXPECT_LT(t->pHead->vPos.x, 100.0f) << "it never got there";
}

// A path that arrives ends with a point at the target; released, it loses a point each 0.05 s
// and ends with the last.
TEST_F(PredictedPathTest, AnArrivedPathClosesAtItsTargetAndOnceReleasedWithersAway) {
  VNUNIT* u = Soldier(2.0f);
  ASSERT_NE(u, nullptr);
  const SPW_VECTOR near{10, 0, 0};
  VNSMOKETRAIL* t = vnSmokeTrail_StartSideColoured(u, &near);
  ASSERT_NE(t, nullptr);
  w.RunFrames(4);
  EXPECT_TRUE(t->dwState & VNSMOKETRAIL_S_PREDICTION_ENDED);
  EXPECT_NEAR(t->pHead->vPos.x, 10.0f, 1e-4f);
  EXPECT_NEAR(t->pHead->vPos.z, 0.6f, 1e-4f);
  const int32_t points = Points(t);
  w.RunFrames(10);
  EXPECT_EQ(Points(t), points);
  vnSmokeTrail_Release(t);
  w.RunFrames(1);
  EXPECT_LT(Points(t), points);
  w.RunFrames(points);
  EXPECT_EQ(Live(), 0);
}

TEST_F(PredictedPathTest, TheSidesColoursComeFromTheOwnersAnswer) {
  VNUNIT* u = Soldier(1.0f);
  ASSERT_NE(u, nullptr);
  const struct {
    SGE_RESULT side;
    uint32_t colour1, colour2;
  } cases[] = {{0, 0xe1000080u, 0xe10000ffu}, {3, 0xe1800000u, 0xe1ff0000u},
               {7, 0xff000000u, 0xff202020u}};
  for (const auto& c : cases) {
    w.SetHook([&](VNUNIT*, int32_t msg, SGE_PARAM, SGE_PARAM) {
      return msg == SGM_UNIT_GET_SIDE ? c.side : -1;
    });
    const SPW_VECTOR to{10, 0, 0};
    const VNSMOKETRAIL* t = vnSmokeTrail_StartSideColoured(u, &to);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->adwColours[0], c.colour1) << c.side;
    EXPECT_EQ(t->adwColours[2], c.colour2) << c.side;
    EXPECT_EQ(t->adwColours[1], c.colour1) << "each end is its start";
  }
}

}  // namespace

}  // namespace VN_UNITY_ID
