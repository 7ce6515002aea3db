// Glow spheres: radii and colour move from start to end over the duration, the sphere ends
// itself, follows its placement callback and is drawn in additive facets on its ellipsoid.
#include "effects/services/glowsphere.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/kernel/tasktypes.h"
#include "tests/world/dome/effectview.h"
#include "tests/world/support/testworld.h"

namespace VN_UNITY_ID {

namespace {

constexpr float kFrame = 0.125f;  // exact in binary

class GlowSphereTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.Start());
    view.Start();
    effectview::SetFrameTime(kFrame);
    ASSERT_EQ(vnGLOW_Register(), 1);
  }
  void TearDown() override {
    if (Alive()) SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
    w.Stop();
    view.Stop();
  }
  static VNGLOWSPHERE_CREATE Record(float duration, uint32_t flags) {
    VNGLOWSPHERE_CREATE r{};
    r.fHorzStart = 2.0f;
    r.fHorzEnd = 6.0f;
    r.fVertStart = 1.0f;
    r.fVertEnd = 3.0f;
    r.start = {200.0f, 100.0f, 0.0f, 255.0f};
    r.end = {0.0f, 100.0f, 200.0f, 55.0f};
    r.fDuration = duration;
    r.nTexture = 5;
    r.fTolerance = 1.0f;
    r.nMaxSegments = 16;
    r.pPlacement = &kPlace;
    r.dwFlags = flags;
    return r;
  }
  void Make(const VNGLOWSPHERE_CREATE& r) {
    before = SGE_GetTaskCount();
    task = SGE_CreateTask(VNTT_INTERPOLATOR, nullptr, nullptr, SGE_PtrParam(&r), 0);
    ASSERT_NE(task, nullptr);
  }
  bool Alive() const { return task && TaskLives(); }
  // Nothing else is made or ended while a sphere runs.
  bool TaskLives() const { return SGE_GetTaskCount() > before; }
  VNGLOWSPHERE* Self() const { return SGE_TaskData<VNGLOWSPHERE>(task); }

  static constexpr SPW_TRANSFORM kPlace{{10.0f, 20.0f, 30.0f}, {0, 0, 0, 1}, 1.0f};
  vnworld::TestWorld w;
  effectview::EffectView view;
  SGE_TASK* task = nullptr;
  int32_t before = 0;
};

// Duration 0: the first frame ends it, and up to then it shows its start radii and colour.
TEST_F(GlowSphereTest, ADurationOfZeroEndsOnTheFirstFrameWithTheStartLook) {
  Make(Record(0.0f, VNGLOW_F_RADII | VNGLOW_F_COLOUR));
  SGE_Send(task, SGM_TASK_FRAME, 0, 0);
  EXPECT_FLOAT_EQ(Self()->fHorz, 2.0f);
  EXPECT_FLOAT_EQ(Self()->fVert, 1.0f);
  EXPECT_EQ(Self()->dwColour, 0xFFC86400u);
  ASSERT_TRUE(TaskLives());
  SGE_DispatchMessages();
  EXPECT_FALSE(TaskLives());
}

// Half-way through, only what the flags name has moved half-way to its end.
TEST_F(GlowSphereTest, RadiiAndColourMoveOnlyUnderTheirFlags) {
  const struct {
    const char* name;
    uint32_t flags;
    float horz, vert;
    uint32_t colour;
  } cases[] = {
      {"neither", 0, 2.0f, 1.0f, 0xFFC86400u},
      {"radii", VNGLOW_F_RADII, 4.0f, 2.0f, 0xFFC86400u},
      {"colour", VNGLOW_F_COLOUR, 2.0f, 1.0f, 0x9B646464u},
      {"both", VNGLOW_F_RADII | VNGLOW_F_COLOUR, 4.0f, 2.0f, 0x9B646464u},
  };
  for (const auto& c : cases) {
    Make(Record(1.0f, c.flags));
    w.RunFrames(4);
    ASSERT_TRUE(TaskLives()) << c.name;
    EXPECT_FLOAT_EQ(Self()->fHorz, c.horz) << c.name;
    EXPECT_FLOAT_EQ(Self()->fVert, c.vert) << c.name;
    EXPECT_EQ(Self()->dwColour, c.colour) << c.name << std::hex << " " << Self()->dwColour;
    SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
    task = nullptr;
  }
}

// It ends on the frame that passes its duration, at its end values.
TEST_F(GlowSphereTest, ItEndsOnceItsDurationHasPassed) {
  Make(Record(1.0f, VNGLOW_F_RADII));
  w.RunFrames(8);
  ASSERT_TRUE(TaskLives()) << "at 1.0 s the duration has not yet passed";
  EXPECT_FLOAT_EQ(Self()->fHorz, 6.0f);
  w.RunFrames(1);
  EXPECT_FALSE(TaskLives());
  EXPECT_TRUE(view.Draw().empty()) << "its node went with it";
}

int32_t Rise(SGE_TASK*, float elapsed, SPW_TRANSFORM* out, SGE_PARAM user) {
  if (elapsed < 0.3f) return 0;
  out->vPos.z = static_cast<float>(user) + elapsed;
  return 1;
}

// The callback's placement is taken when it answers non-zero, else the last one stays.
TEST_F(GlowSphereTest, APlacementCallbackMovesTheSphere) {
  VNGLOWSPHERE_CREATE r = Record(2.0f, 0);
  r.pfnPlace = Rise;
  r.user = 100;
  Make(r);
  w.RunFrames(2);
  EXPECT_FLOAT_EQ(Self()->place.vPos.z, 30.0f);
  w.RunFrames(2);
  EXPECT_FLOAT_EQ(Self()->place.vPos.z, 100.5f);
  EXPECT_FLOAT_EQ(Self()->place.vPos.x, 10.0f);
}

// Every facet is an additive quad in the sphere's colour and texture whose corners lie on the
// ellipsoid, the bands between the open poles' latitudes, the texture across the whole sheet.
TEST_F(GlowSphereTest, EveryFacetLiesOnTheEllipsoidInItsColour) {
  Make(Record(1.0f, 0));
  const auto drawn = view.Draw();
  int32_t n = VNGLOW_MIN_SEGMENTS;
  while (n <= 16 && static_cast<size_t>(n * (n / 2)) != drawn.size()) ++n;
  ASSERT_LE(n, 16) << drawn.size() << " quads: not n segments by n / 2 bands";
  float lowest = 1.0f, highest = -1.0f, uMax = 0.0f, vMin = 1.0f;
  for (const auto& quad : drawn) {
    ASSERT_EQ(quad.v.size(), 4u);
    EXPECT_TRUE(quad.additive);
    EXPECT_EQ(quad.textureId, 5);
    for (const SPPD_VERTEX& v : quad.v) {
      EXPECT_EQ(v.dwColour, 0xFFC86400u);
      const float dx = (v.x - 10.0f) / 2.0f, dy = (v.y - 20.0f) / 2.0f, dz = (v.z - 30.0f) / 1.0f;
      EXPECT_NEAR(dx * dx + dy * dy + dz * dz, 1.0f, 1e-4f);
      lowest = std::fmin(lowest, dz);
      highest = std::fmax(highest, dz);
      uMax = std::fmax(uMax, v.u);
      vMin = std::fmin(vMin, v.v);
    }
  }
  EXPECT_NEAR(lowest, std::sin(VNGLOW_LOWEST_LATITUDE), 1e-4f);
  EXPECT_NEAR(highest, std::sin(VNGLOW_LOWEST_LATITUDE + VNGLOW_LATITUDE_SPAN), 1e-4f);
  EXPECT_FLOAT_EQ(uMax, 1.0f);
  EXPECT_FLOAT_EQ(vMin, 0.0f);
}

// The facets follow the tolerance between 4 and the maximum; no ratio, however large or
// undefined, leaves those bounds.
TEST(GlowSegments, TheCountStaysBetweenFourAndTheMaximum) {
  const struct {
    const char* name;
    float tolerance, pixel, radius;
    int32_t most, lo, hi;
  } cases[] = {
      {"a coarse tolerance", 1.0f, 0.01f, 10.0f, 64, 60, 64},
      {"a fine tolerance, capped", 0.0f, 0.01f, 10.0f, 24, 24, 24},
      {"a middling ratio", 1.0f, 0.2f, 1.0f, 64, 5, 5},
      {"a ratio above 1", 50.0f, 1.0f, 1.0f, 64, 4, 4},
      {"a radius of 0", 1.0f, 1.0f, 0.0f, 64, 4, 4},
      {"no pixel size", 1.0f, 0.0f, 5.0f, 32, 32, 32},
      {"a maximum below 4", 1.0f, 0.01f, 10.0f, 2, 4, 4},
      {"a maximum of 0", 1.0f, 0.01f, 10.0f, 0, 4, 4},
      {"an undefined ratio", NAN, 1.0f, 1.0f, 16, 16, 16},
  };
  for (const auto& c : cases) {
    const int32_t n = vnGLOW_Segments(c.tolerance, c.pixel, c.radius, c.most);
    EXPECT_GE(n, c.lo) << c.name;
    EXPECT_LE(n, c.hi) << c.name;
  }
}

}  // namespace

}  // namespace VN_UNITY_ID
