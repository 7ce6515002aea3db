// Triangle markers: free-flying triangles fall, spin about their axis, fade with age and leave
// with 7188; their records are reused.
#include "effects/services/triangles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/kernel/tasktypes.h"
#include "tests/world/dome/effectview.h"
#include "tests/world/support/testworld.h"
#include "world/mission/misscont.h"

namespace VN_UNITY_ID {

namespace {

constexpr float kFrame = 0.125f;  // exact in binary
constexpr float kTwoPi = 2.0f * SPW_PI;

class TrianglesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.Start());
    view.Start();
    effectview::SetFrameTime(kFrame);
    ASSERT_EQ(vnTRI_Register(), 1);
    task = SGE_CreateTask(VNTT_TRIANGLE_MARKERS, nullptr, nullptr, 0, 0);
    ASSERT_NE(task, nullptr);
  }
  void TearDown() override {
    if (task) SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
    w.Stop();
    view.Stop();
  }
  // A triangle of corners one unit out along x, y and -x, white at full alpha.
  VNTRIANGLE* Add(float lifetime, uint32_t flags = 0) {
    auto* tri = SGE_ParamPtr<VNTRIANGLE>(SGE_Send(task, SGM_TRIANGLES_ADD, 0, 0));
    if (!tri) return nullptr;
    tri->dwFlags = flags;
    const float corners[3][3] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
    for (int k = 0; k < 3; ++k)
      tri->aVerts[k] = {0, 0xFFFFFFFFu, corners[k][0], corners[k][1], corners[k][2], 0.0f, 0.0f};
    tri->vCentre = {0, 0, 0};
    tri->vVelocity = {0, 0, 0};
    tri->fLifetime = lifetime;
    tri->fAge = 0.0f;
    tri->vAxis = {0, 0, 1};
    tri->fAngle = 0.0f;
    tri->fRate = 0.0f;
    tri->qRot = {0, 0, 0, 1};
    tri->nTexture = 7;
    return tri;
  }

  vnworld::TestWorld w;
  effectview::EffectView view;
  SGE_TASK* task = nullptr;
};

// Over one second a triangle thrown along x with a quarter turn a second about z has turned its
// first corner from +x to +y, moved one unit along x and fallen under the mission's gravity.
TEST_F(TrianglesTest, ATriangleFliesFallsAndSpinsAboutItsAxis) {
  ASSERT_TRUE(w.RunAsMission());
  VNTRIANGLE* tri = Add(10.0f);
  ASSERT_NE(tri, nullptr);
  tri->vVelocity = {1.0f, 0.0f, 0.0f};
  tri->fRate = SPW_PI / 2;
  w.RunFrames(8);
  const auto drawn = view.Draw();
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_EQ(drawn[0].v.size(), 3u);
  EXPECT_FALSE(drawn[0].additive);
  EXPECT_EQ(drawn[0].textureId, 7);
  // Eight steps of 1/8 s: the speed gained before each step is spent in it.
  const float fall = -VNMISSCONT_GRAVITY * kFrame * kFrame * 36.0f;
  const SPPD_VERTEX& first = drawn[0].v[0];
  EXPECT_NEAR(first.x, 1.0f, 1e-4f);
  EXPECT_NEAR(first.y, 1.0f, 1e-4f);
  EXPECT_NEAR(first.z, fall, 1e-3f);
  EXPECT_EQ(first.dwColour, 0xFFFFFFFFu) << "a triangle without the fade flag keeps its alpha";
}

// The triangle lives while its age is within its lifetime; the frame after, it leaves through
// 7188 and its record is the next one handed out.
TEST_F(TrianglesTest, ATriangleExpiresWith7188AndItsRecordIsReused) {
  VNTRIANGLE* tri = Add(0.3f);
  ASSERT_NE(tri, nullptr);
  w.RunFrames(2);
  EXPECT_EQ(view.Draw().size(), 1u) << "age 0.25";
  w.RunFrames(1);
  EXPECT_TRUE(view.Draw().empty()) << "age 0.375";
  EXPECT_EQ(Add(1.0f), tri);
}

// Only a live triangle of this task goes back to the spare records: one removed already, or one
// the task never handed out, is never handed out again from there.
TEST_F(TrianglesTest, OnlyALiveTriangleIsTakenBack) {
  VNTRIANGLE* tri = Add(1.0f);
  ASSERT_NE(tri, nullptr);
  VNTRIANGLE foreign{};
  SGE_ListInit(&foreign.link);
  EXPECT_EQ(SGE_Send(task, SGM_TRIANGLES_REMOVE, SGE_PtrParam(tri), 0), 1);
  SGE_Send(task, SGM_TRIANGLES_REMOVE, SGE_PtrParam(tri), 0);
  SGE_Send(task, SGM_TRIANGLES_REMOVE, SGE_PtrParam(&foreign), 0);
  std::set<VNTRIANGLE*> handed;
  for (int i = 0; i < 3; ++i) handed.insert(Add(1.0f));
  EXPECT_EQ(handed.size(), 3u);
  EXPECT_EQ(handed.count(tri), 1u);
  EXPECT_EQ(handed.count(&foreign), 0u);
  EXPECT_EQ(view.Draw().size(), 3u);
}

// The spin angle wraps by the remainder of 2 pi and keeps its sign; the rotation follows it.
TEST(TriangleSpin, TheAngleWrapsKeepingItsSign) {
  const struct {
    const char* name;
    float angle, rate, want;
  } cases[] = {
      {"forward within a turn", 1.0f, 1.0f, 1.5f},
      {"forward past a turn", 6.0f, 1.0f, 6.5f - kTwoPi},
      {"backward below zero", 0.2f, -1.0f, -0.3f},
      {"backward past a turn", -6.0f, -1.0f, -6.5f + kTwoPi},
      {"two turns at once", 0.0f, 4.0f * kTwoPi + 2.0f, 1.0f},
  };
  for (const auto& c : cases) {
    VNTRIANGLE tri{};
    tri.fLifetime = 10.0f;
    tri.vAxis = {0, 0, 1};
    tri.fAngle = c.angle;
    tri.fRate = c.rate;
    ASSERT_EQ(vnTRI_Step(&tri, 0.5f, 9.8f), 1) << c.name;
    EXPECT_NEAR(tri.fAngle, c.want, 1e-4f) << c.name;
    EXPECT_GT(tri.fAngle, -kTwoPi) << c.name;
    EXPECT_LE(tri.fAngle, kTwoPi) << c.name;
    EXPECT_NEAR(tri.qRot.z, std::sin(c.want / 2), 1e-4f) << c.name;
    EXPECT_NEAR(tri.qRot.w, std::cos(c.want / 2), 1e-4f) << c.name;
  }
}

// The fade runs from 255 to 0 over the life and never wraps, whatever the age or the lifetime.
TEST(TriangleFade, TheAlphaFallsWithAgeAndStaysInAByte) {
  const struct {
    const char* name;
    float age, lifetime;
    uint32_t want;
  } cases[] = {
      {"new", 0.0f, 2.0f, 255},
      {"half its life", 1.0f, 2.0f, 127},
      {"at the end", 2.0f, 2.0f, 0},
      {"past the end", 2.5f, 2.0f, 0},
      {"a life of 0", 0.0f, 0.0f, 0},
  };
  for (const auto& c : cases) {
    VNTRIANGLE tri{};
    tri.fAge = c.age;
    tri.fLifetime = c.lifetime;
    EXPECT_EQ(vnTRI_FadeAlpha(&tri), c.want) << c.name;
  }
}

}  // namespace

}  // namespace VN_UNITY_ID
