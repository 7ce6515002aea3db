// The particle-jet manager: emitters emit at their rate, scaled by the effects detail, the
// distance from the view and a ramp; particles live, move and end by their emitter's flags; a
// stopped emitter goes after its last particle.
#include <gtest/gtest.h>

#include <cstring>

#include "effects/services/particlejet.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/tasktypes.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "shell/options.h"
#include "shell/state.h"
#include "tests/world/support/testworld.h"
#include "world/mission/missiontasks.h"

namespace VN_UNITY_ID {

namespace {

constexpr float kFrame = 0.05f;  // 20 frames a second

// The one plane of the view volume the driver reports, in world space.
SPW_VECTOR g_planePoint{}, g_planeNormal{};
int32_t OnePlane(SPPD_SYSTEMRENDERSTATE* out) {
  *out = {};
  out->rs.dwNumPlanes = 1;
  std::memcpy(out->fPlanePointsXf[0], &g_planePoint, sizeof(float[3]));
  std::memcpy(out->fPlaneNormalsXf[0], &g_planeNormal, sizeof(float[3]));
  return SPPD_OK;
}
SPPD_VIEWPORT* WholeView(SPPD_VIEWPORT* vp, SPW_DISPLAYNODE*, const float*, const float*) {
  *vp = {};
  return vp;
}

class ParticleJetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.Start());
    vnOPTIONS_SetDefaults(vnOPTIONS_Get());
    ASSERT_EQ(vnPARTICLEJET_Register(), 1);
    manager = SGE_CreateTask(VNTT_PARTICLEJET, nullptr, nullptr, 0, 0);
    ASSERT_NE(manager, nullptr);
    set = SPW_CreateSpriteSet(0, 7001, nullptr, nullptr, nullptr, nullptr, 16.0f);
    ASSERT_NE(set, nullptr);
  }
  void TearDown() override {
    if (manager) SGE_Send(manager, SGM_TASK_DESTROY, 0, 0);
    vnMISSCONT_SetCameraDObject(nullptr);
    SPW_DestroySpriteSet(7001);
    w.Stop();
  }
  VNJET_REQUEST Request(uint32_t flags, float rate, float life) const {
    VNJET_REQUEST r{};
    r.dwFlags = flags;
    r.vPos = {10.0f, 10.0f, 0.0f};
    r.vDir = {0.0f, 0.0f, 1.0f};
    r.fSpeed = 1.0f;
    r.fSize = 1.0f;
    r.pSet = set;
    r.nFrames = 16;
    r.fRate = rate;
    r.fLife = life;
    return r;
  }
  VNJET* Add(const VNJET_REQUEST& r) {
    return SGE_Ask<VNJET>(manager, SGM_EFFECT_ADD, SGE_PtrParam(&r), 0);
  }
  // The manager's frame, then the sprite pass that steps the particles.
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      w.RunFrames(1);
      SPW_SpritePass();
    }
  }
  int32_t Emitters() const {
    return SGE_ListCount(&SGE_TaskData<VNJET_MANAGER>(manager)->emitters);
  }
  int32_t Sprites() const { return SGE_ListCount(&w.scene()->sprites); }

  vnworld::TestWorld w;
  vnworld::FrameClock clock{kFrame};
  SGE_TASK* manager = nullptr;
  SPW_SPRITESET* set = nullptr;
};

TEST_F(ParticleJetTest, AnEmitterEmitsAtItsRateScaledByTheEffectsDetail) {
  const struct {
    int32_t detail;
    int32_t particles;  // in one second at 20 a second
  } cases[] = {{2, 20}, {1, 12}, {0, 6}};
  for (const auto& c : cases) {
    vnOPTIONS_Get()->dwEffectsDetail = c.detail;
    VNJET* jet = Add(Request(VNJET_F_LIFE, 20.0f, 100.0f));
    ASSERT_NE(jet, nullptr);
    Frames(20);
    EXPECT_NEAR(vnPARTICLEJET_CountParticles(jet), c.particles, 1) << c.detail;
    SGE_Send(manager, SGM_EFFECT_REMOVE, SGE_PtrParam(jet), 1);
    EXPECT_EQ(Sprites(), 0) << "the particles' sprites go with the emitter";
  }
}

TEST_F(ParticleJetTest, AFarEmitterEmitsLess) {
  SPW_DOBJECT eye{};
  vnMISSCONT_SetCameraDObject(&eye);
  const struct {
    float distance;
    int32_t particles;  // in one second at 20 a second
  } cases[] = {{10.0f, 20}, {35.0f, 20}, {55.0f, 10}};
  for (const auto& c : cases) {
    VNJET_REQUEST r = Request(VNJET_F_LIFE, 20.0f, 100.0f);
    eye.t.vPos = {r.vPos.x + c.distance, r.vPos.y, r.vPos.z};
    VNJET* jet = Add(r);
    Frames(20);
    EXPECT_NEAR(vnPARTICLEJET_CountParticles(jet), c.particles, 1) << c.distance;
    SGE_Send(manager, SGM_EFFECT_REMOVE, SGE_PtrParam(jet), 1);
  }
}

// Beyond 25 units an emitter outside the view volume emits nothing; inside it, or nearer, the
// distance alone counts.
TEST_F(ParticleJetTest, AFarEmitterOutsideTheViewEmitsNothing) {
  SPPD_DRIVERTABLE table{};
  table.SPPD_GetSystemRenderState = OnePlane;
  SGE_DATAREF* driver = SGE_CreateDataRef(nullptr, sizeof table);
  ASSERT_NE(driver, nullptr);
  std::memcpy(driver->pData, &table, sizeof table);
  SPW_DISPLAY* display = SPW_CreateDisplay(0, 640, 480, WholeView, nullptr, driver);
  ASSERT_NE(display, nullptr);
  vnMAIN_SetDisplay(display);
  SPW_DOBJECT eye{};
  vnMISSCONT_SetCameraDObject(&eye);
  const struct {
    float distance;
    bool outside;
    int32_t particles;  // in one second at 20 a second
  } cases[] = {{20.0f, true, 20}, {25.0f, true, 20}, {30.0f, true, 0},
               {30.0f, false, 20}, {55.0f, true, 0}, {55.0f, false, 10}};
  for (const auto& c : cases) {
    VNJET_REQUEST r = Request(VNJET_F_LIFE, 20.0f, 100.0f);
    eye.t.vPos = {r.vPos.x + c.distance, r.vPos.y, r.vPos.z};
    // A plane through the eye facing towards the emitter or away from it.
    g_planePoint = eye.t.vPos;
    g_planeNormal = {c.outside ? 1.0f : -1.0f, 0.0f, 0.0f};
    VNJET* jet = Add(r);
    Frames(20);
    EXPECT_NEAR(vnPARTICLEJET_CountParticles(jet), c.particles, 1)
        << c.distance << (c.outside ? " outside" : " inside");
    SGE_Send(manager, SGM_EFFECT_REMOVE, SGE_PtrParam(jet), 1);
  }
  vnMAIN_SetDisplay(nullptr);
  SPW_DestroyDisplay(display);
  SGE_ReleaseDataRef(driver);
}

// Fading by age runs down from 255 over the life, by frame in steps of 255 div the count; a
// fading emitter with neither rule keeps its particles whole.
TEST_F(ParticleJetTest, ParticlesFadeByAgeOrByFrame) {
  const struct {
    const char* name;
    uint32_t flags;
    int32_t frames;  // steps after the particle's first
    uint32_t level;  // of every corner
  } cases[] = {{"life 2 s, 1 s old", VNJET_F_LIFE, 20, 255 - 255 / 2},
               {"16 frames, 5 shown", VNJET_F_FRAMES, 5, 255 - 15 * 5},
               {"neither rule", 0, 10, 255}};
  for (const auto& c : cases) {
    VNJET_REQUEST r = Request(c.flags | VNJET_F_FADE, 1.0f, 2.0f);
    r.fRate = 20.0f;
    VNJET* jet = Add(r);
    w.RunFrames(1);
    jet->req.dwFlags |= VNJET_F_STOPPED;
    ASSERT_EQ(Sprites(), 1) << c.name;
    const SPW_SPRITE* s = SGE_ListFirstRecord<SPW_SPRITE>(&w.scene()->sprites);
    for (int32_t i = 0; i < c.frames; ++i) SPW_SpritePass();
    ASSERT_EQ(Sprites(), 1) << c.name;
    for (uint32_t corner : s->adwColour) EXPECT_NEAR(corner & 0xFF, c.level, 2) << c.name;
    EXPECT_EQ(s->adwColour[0] >> 24, s->adwColour[0] & 0xFF) << c.name;
    SGE_Send(manager, SGM_EFFECT_REMOVE, SGE_PtrParam(jet), 1);
  }
}

// A removed emitter's particles go back whether or not the sender asked for their sprites: a
// sprite left behind would step a particle that is no more.
TEST_F(ParticleJetTest, RemovingAnEmitterEndsItsParticlesSpritesEitherWay) {
  for (const SGE_PARAM destroySprites : {0, 1}) {
    VNJET* jet = Add(Request(VNJET_F_LIFE, 20.0f, 100.0f));
    Frames(5);
    ASSERT_GT(Sprites(), 0) << destroySprites;
    SGE_Send(manager, SGM_EFFECT_REMOVE, SGE_PtrParam(jet), destroySprites);
    EXPECT_EQ(Sprites(), 0) << destroySprites;
    Frames(2);
    EXPECT_EQ(Emitters(), 0) << destroySprites;
  }
}

TEST_F(ParticleJetTest, AStoppedEmitterGoesAfterItsLastParticle) {
  VNJET* jet = Add(Request(VNJET_F_LIFE, 10.0f, 0.5f));
  Frames(20);
  // Half a second of life at ten a second: about five live at a time.
  EXPECT_NEAR(vnPARTICLEJET_CountParticles(jet), 5, 1);
  jet->req.dwFlags |= VNJET_F_STOPPED;
  Frames(2);
  EXPECT_EQ(Emitters(), 1) << "its particles finish first";
  Frames(12);
  EXPECT_EQ(Emitters(), 0);
  EXPECT_EQ(Sprites(), 0);
}

// A particle ends at the emitter's frame count whether its set holds as many frames or fewer
// (the sprite then loops): a short set must not keep its particles for ever.
TEST_F(ParticleJetTest, AFrameCountedParticleEndsAfterItsFramesWhateverItsSetHolds) {
  for (const float setFrames : {16.0f, 1.0f}) {
    SPW_SPRITESET* own = SPW_CreateSpriteSet(0, 7002, nullptr, nullptr, nullptr, nullptr, setFrames);
    ASSERT_NE(own, nullptr);
    VNJET_REQUEST r = Request(VNJET_F_FRAMES, 20.0f, 0.0f);
    r.pSet = own;
    r.nFrames = 14;
    VNJET* jet = Add(r);
    w.RunFrames(1);
    jet->req.dwFlags |= VNJET_F_STOPPED;
    ASSERT_EQ(vnPARTICLEJET_CountParticles(jet), 1) << setFrames;
    Frames(12);
    EXPECT_EQ(Sprites(), 1) << setFrames << ": shown for its thirteen frames";
    Frames(1);
    EXPECT_EQ(Sprites(), 0) << setFrames;
    Frames(1);
    EXPECT_EQ(Emitters(), 0) << setFrames;
    SPW_DestroySpriteSet(7002);
  }
}

TEST_F(ParticleJetTest, ARampedEmitterSpeedsUpThenStopsAndGoes) {
  VNJET_REQUEST r = Request(VNJET_F_LIFE | VNJET_F_RAMP, 20.0f, 100.0f);
  r.fRampTime = 2.0f;
  VNJET* jet = Add(r);
  Frames(20);
  const int32_t firstSecond = vnPARTICLEJET_CountParticles(jet);
  Frames(19);
  const int32_t secondSecond = vnPARTICLEJET_CountParticles(jet) - firstSecond;
  EXPECT_GT(secondSecond, 2 * firstSecond);
  Frames(2);
  EXPECT_NE(jet->req.dwFlags & VNJET_F_STOPPED, 0u);
  SGE_Send(manager, SGM_EFFECT_REMOVE, SGE_PtrParam(jet), 1);
}

TEST_F(ParticleJetTest, ARampedEmitterEmptiesAndGoesOnItsOwnOnceItsRampIsOver) {
  VNJET_REQUEST r = Request(VNJET_F_LIFE | VNJET_F_RAMP, 20.0f, 0.5f);
  r.fRampTime = 1.0f;
  Add(r);
  Frames(19);
  EXPECT_GT(Sprites(), 0);
  Frames(2);
  EXPECT_EQ(Emitters(), 1) << "its last particles still live";
  Frames(12);
  EXPECT_EQ(Sprites(), 0);
  EXPECT_EQ(Emitters(), 0);
}

TEST_F(ParticleJetTest, BoxParticlesStartOnTheDiagonalBetweenTheCorners) {
  VNJET_REQUEST r = Request(VNJET_F_LIFE | VNJET_F_BOX, 20.0f, 100.0f);
  r.fSpeed = 0.0f;
  r.vPos = {0.0f, 0.0f, 0.0f};
  r.vCorner = {10.0f, 20.0f, 30.0f};
  Add(r);
  w.RunFrames(10);
  ASSERT_GT(Sprites(), 5);
  for (const SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&w.scene()->sprites)) {
    EXPECT_NEAR(s->place.y, 2.0f * s->place.x, 1e-4f);
    EXPECT_NEAR(s->place.z, 3.0f * s->place.x, 1e-4f);
  }
}

TEST_F(ParticleJetTest, GravityBendsAParticleDown) {
  ASSERT_TRUE(w.RunAsMission()) << "the running mission's gravity";
  // One particle launched up at 5 m/s, then a second's frames; with gravity it rises less.
  float heights[2] = {};
  for (int32_t g = 0; g < 2; ++g) {
    VNJET_REQUEST r = Request(VNJET_F_LIFE | (g ? VNJET_F_GRAVITY : 0u), 1.0f, 100.0f);
    r.fSpeed = 5.0f;
    VNJET* jet = Add(r);
    Frames(20);
    jet->req.dwFlags |= VNJET_F_STOPPED;
    Frames(20);
    ASSERT_EQ(Sprites(), 1) << g;
    heights[g] = SGE_ListFirstRecord<SPW_SPRITE>(&w.scene()->sprites)->place.z;
    SGE_Send(manager, SGM_EFFECT_REMOVE, SGE_PtrParam(jet), 1);
  }
  EXPECT_GT(heights[0], 3.0f);
  // 9.8 m/s2 over about a second's steps takes off about half of g.
  EXPECT_NEAR(heights[0] - heights[1], 0.5f * 9.8f, 1.0f);
}

TEST_F(ParticleJetTest, SceneryEmittersGoTogetherAndAStalePointerIsIgnored) {
  VNJET* scenery = Add(Request(VNJET_F_LIFE | VNJET_F_SCENERY, 20.0f, 100.0f));
  VNJET* other = Add(Request(VNJET_F_LIFE, 20.0f, 100.0f));
  ASSERT_NE(scenery, nullptr);
  Frames(5);
  SGE_Send(manager, SGM_EFFECT_REMOVE_SCENERY, 0, 0);
  EXPECT_EQ(Emitters(), 1);
  SGE_Send(manager, SGM_EFFECT_REMOVE, SGE_PtrParam(other), 1);
  SGE_Send(manager, SGM_EFFECT_REMOVE, SGE_PtrParam(other), 1);
  EXPECT_EQ(Emitters(), 0);
  EXPECT_EQ(Sprites(), 0);
  EXPECT_EQ(SGE_Ask<VNJET>(manager, SGM_EFFECT_ADD, 0, 0), nullptr);
}

TEST_F(ParticleJetTest, TheManagerIsTheMissionsWhileItLives) {
  EXPECT_EQ(vnMISSCONT_GetParticleJetTask(), manager);
  Add(Request(VNJET_F_LIFE, 20.0f, 100.0f));
  Frames(5);
  SGE_Send(manager, SGM_TASK_DESTROY, 0, 0);
  manager = nullptr;
  EXPECT_EQ(vnMISSCONT_GetParticleJetTask(), nullptr);
  EXPECT_EQ(Sprites(), 0);
}

}  // namespace

}  // namespace VN_UNITY_ID
