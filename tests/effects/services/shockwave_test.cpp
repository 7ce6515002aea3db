// The shockwave pool: entries started from requests, their parts run and end, the pool query,
// scorch marks and the sphere drawn through the owner's node.
#include "effects/services/shockwave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/services/airexplode.h"
#include "platform/random.h"
#include "tests/effects/services/blast_fixture.h"
#include "world/mission/missiontasks.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kEntries = 2;
constexpr int32_t kOwnerType = 403;      // draws g_pool from its node
constexpr int32_t kExplosionsType = 404;  // records the air-explosion requests
constexpr int32_t kPass = 5;

VNSHOCKWAVE* g_pool = nullptr;
std::vector<VNAIREXPLODE_REQUEST> g_scorches;

SGE_RESULT Owner(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TASK_DRAW && SGE_ParamPtr<const VNFX_ATTACHNODE>(p1)->nValue == kPass)
    vnShockwave_DrawPool(g_pool, kEntries);
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

SGE_RESULT Explosions(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_AIREXPLODE_START) g_scorches.push_back(*SGE_ParamPtr<VNAIREXPLODE_REQUEST>(p1));
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

class ShockwaveTest : public blasttest::BlastTest {
 protected:
  void SetUp() override {
    BlastTest::SetUp();
    g_scorches.clear();
    ASSERT_NE(SGE_RegisterTaskType(kOwnerType, Owner, 0, 0, ""), 0);
    ASSERT_NE(SGE_RegisterTaskType(kExplosionsType, Explosions, 0, 0, ""), 0);
    owner = SGE_CreateTask(kOwnerType, nullptr, nullptr, 0, 0);
    explosions = SGE_CreateTask(kExplosionsType, nullptr, nullptr, 0, 0);
    vnMISSCONT_SetAirExplosionTask(explosions);
    ASSERT_EQ(vnShockwave_CreatePool(&g_pool, kEntries), 1);
  }
  void TearDown() override {
    vnShockwave_FreePool(&g_pool, kEntries);
    vnMISSCONT_SetAirExplosionTask(nullptr);
    BlastTest::TearDown();
  }
  VNSHOCKWAVE_REQUEST Request(uint32_t flags) const {
    VNSHOCKWAVE_REQUEST r{};
    r.pOwner = owner;
    r.dwPass = kPass;
    r.dwFlags = flags;
    r.vPos = {10.0f, 20.0f, 3.0f};
    return r;
  }
  void Start(const VNSHOCKWAVE_REQUEST& r) { ASSERT_EQ(vnShockwave_Start(g_pool, &r, kEntries), 1); }
  void Update(int32_t n = 1) {
    for (int32_t i = 0; i < n; ++i) vnShockwave_UpdatePool(g_pool, kEntries);
  }
  uint32_t Query(uint32_t mask) const {
    vnShockwave_PoolQuery(g_pool, kEntries, &mask);
    return mask;
  }
  SGE_TASK* owner = nullptr;
  SGE_TASK* explosions = nullptr;
};

TEST_F(ShockwaveTest, APoolIsMadeOnceAndEveryCallWithoutOneAnswersZero) {
  VNSHOCKWAVE* const made = g_pool;
  EXPECT_EQ(vnShockwave_CreatePool(&g_pool, kEntries), 0);
  EXPECT_EQ(g_pool, made);
  EXPECT_GT(made[0].sphere.model.nFaces, 0);
  EXPECT_GT(made[0].ring.model.nFaces, 0);
  EXPECT_TRUE(made[0].sphere.bDone && made[0].ring.bDone);

  VNSHOCKWAVE* none = nullptr;
  const VNSHOCKWAVE_REQUEST r = Request(VNSHOCKWAVE_F_FLASHES);
  uint32_t mask = VNSHOCKWAVE_F_FIRE;
  EXPECT_EQ(vnShockwave_Start(none, &r, kEntries), 0);
  EXPECT_EQ(vnShockwave_UpdatePool(none, kEntries), 0);
  EXPECT_EQ(vnShockwave_DrawPool(none, kEntries), 0);
  EXPECT_EQ(vnShockwave_StopPool(none, kEntries), 0);
  EXPECT_EQ(vnShockwave_PoolQuery(none, kEntries, &mask), 0);
  EXPECT_EQ(mask, 0u);
  EXPECT_EQ(vnShockwave_FreePool(&none, kEntries), 0);
  EXPECT_EQ(vnShockwave_CreatePool(&none, 0), 0);
}

TEST_F(ShockwaveTest, AFullPoolDropsAFurtherStart) {
  VNSHOCKWAVE_REQUEST r = Request(VNSHOCKWAVE_F_FLASHES);
  for (float x : {1.0f, 2.0f, 3.0f}) {
    r.vPos.x = x;
    Start(r);
  }
  EXPECT_TRUE(g_pool[0].bActive && g_pool[1].bActive);
  EXPECT_FLOAT_EQ(g_pool[0].vPos.x, 1.0f);
  EXPECT_FLOAT_EQ(g_pool[1].vPos.x, 2.0f);
}

// Flashes and the sound happen at the start; such an entry ends in the first update after its
// default second has passed.
TEST_F(ShockwaveTest, FlashesAndSoundAloneEndOnceTheSecondHasPassed) {
  Start(Request(VNSHOCKWAVE_F_FLASHES | VNSHOCKWAVE_F_SOUND));
  EXPECT_EQ(Sprites(), 3);
  Update(9);  // 1.125 s
  EXPECT_TRUE(g_pool[0].bActive);
  Update();
  EXPECT_FALSE(g_pool[0].bActive);
  EXPECT_EQ(Sprites(), 3) << "the flashes play out in the scene";
}

TEST_F(ShockwaveTest, ASmokeColumnWithDurationZeroRunsUntilStopped) {
  VNSHOCKWAVE_REQUEST r = Request(VNSHOCKWAVE_F_SMOKE);
  r.fSmokeSize = 1.0f;
  r.fDuration = 0.0f;
  Start(r);
  r.fDuration = 2.0f;
  Start(r);
  Update(40);  // 5 s
  EXPECT_TRUE(g_pool[0].bActive);
  EXPECT_FALSE(g_pool[1].bActive);
  EXPECT_GT(Sprites(), 0) << "the column puffs";
  EXPECT_EQ(vnShockwave_StopPool(g_pool, kEntries), 1);
  EXPECT_FALSE(g_pool[0].bActive);
}

TEST_F(ShockwaveTest, TheQueryReportsThePartsStillRunning) {
  VNSHOCKWAVE_REQUEST r = Request(VNSHOCKWAVE_F_FLASHES | VNSHOCKWAVE_F_SOUND | VNSHOCKWAVE_F_RING |
                                  VNSHOCKWAVE_F_SPHERE | VNSHOCKWAVE_F_SPHERE_RATE |
                                  VNSHOCKWAVE_F_SMOKE | VNSHOCKWAVE_F_PIECES);
  r.fSphereSize = 1.0f;   // 70, at 6000 x 0.005 = 30 a second: done after 2.375 s
  r.fSphereRate = 0.005f;
  r.fRingSize = 0.4f;     // 0.5 at 200 a second: done in the first update
  r.dwPieces = 0;         // none to come down
  r.fDuration = 2.0f;
  Start(r);
  EXPECT_EQ(Query(0), 0u);
  Update();
  const struct {
    uint32_t ask, running;
  } cases[] = {{VNSHOCKWAVE_F_FLASHES | VNSHOCKWAVE_F_SOUND, 0},
               {VNSHOCKWAVE_F_RING, 0},
               {VNSHOCKWAVE_F_SPHERE, VNSHOCKWAVE_F_SPHERE},
               {VNSHOCKWAVE_F_PIECES, 0},
               {VNSHOCKWAVE_F_FIRE, VNSHOCKWAVE_F_FIRE},
               {VNSHOCKWAVE_F_SMOKE, VNSHOCKWAVE_F_SMOKE},
               {0x1000, 0x1000}};
  for (const auto& c : cases) EXPECT_EQ(Query(c.ask), c.running) << c.ask;
  Update(16);  // 2.125 s: the duration has passed
  EXPECT_EQ(Query(VNSHOCKWAVE_F_SMOKE | VNSHOCKWAVE_F_SPHERE), VNSHOCKWAVE_F_SPHERE);
  Update(2);  // the sphere passes 70
  EXPECT_EQ(Query(VNSHOCKWAVE_F_SPHERE | VNSHOCKWAVE_F_FIRE), VNSHOCKWAVE_F_FIRE);
  Update();
  EXPECT_FALSE(g_pool[0].bActive);
  EXPECT_EQ(Query(VNSHOCKWAVE_F_FIRE), 0u) << "no active entry";
}

// The sphere grows at its rate from the owner's node and is drawn grey, darker as it grows,
// scaled about the centre 0.4 below it.
TEST_F(ShockwaveTest, TheSpheresGreyFollowsItsScale) {
  VNSHOCKWAVE_REQUEST r = Request(VNSHOCKWAVE_F_SPHERE | VNSHOCKWAVE_F_SPHERE_RATE);
  r.fSphereSize = 1.0f;     // 70
  r.fSphereRate = 0.01f;    // 60 a second, 7.5 an update
  Start(r);
  ASSERT_NE(g_pool[0].pAttach, nullptr);
  for (int32_t k = 1; k <= 9; ++k) {
    Update();
    const float scale = 0.01f + 7.5f * static_cast<float>(k);
    ASSERT_NEAR(g_pool[0].sphere.fScale, scale, 1e-3f) << k;
    const auto drawn = view.Draw();
    ASSERT_EQ(static_cast<int32_t>(drawn.size()), g_pool[0].sphere.model.nFaces) << k;
    const uint32_t c = 255u - static_cast<uint32_t>(std::trunc(scale * 255.0f / 70.0f));
    for (const auto& d : drawn) {
      EXPECT_TRUE(d.additive);
      EXPECT_EQ(d.v[0].dwColour, 0xFF000000u | c << 16 | c << 8 | c) << k;
    }
  }
  Update();  // 75 passes 70
  EXPECT_TRUE(g_pool[0].sphere.bDone);
  EXPECT_TRUE(view.Draw().empty());
}

TEST_F(ShockwaveTest, WithoutADrawListTheSphereNeitherGrowsNorEnds) {
  vnMISSCONT_SetAttachDisplay(nullptr);
  VNSHOCKWAVE_REQUEST r = Request(VNSHOCKWAVE_F_SPHERE);
  r.fSphereSize = 1.0f;
  Start(r);
  Update(20);
  EXPECT_TRUE(g_pool[0].bActive);
  EXPECT_FLOAT_EQ(g_pool[0].sphere.fScale, 0.01f);
  vnShockwave_StopPool(g_pool, kEntries);
  EXPECT_FALSE(g_pool[0].bActive);
}

// Scorch marks ring the sphere's edge in every update whose radius r = scale / 70 has
// fmod(r, 2) below 1: eleven requests 34 degrees apart at distance r.
TEST_F(ShockwaveTest, ScorchMarksComeWhileTheRadiusModTwoIsBelowOne) {
  VNSHOCKWAVE_REQUEST r = Request(VNSHOCKWAVE_F_SPHERE | VNSHOCKWAVE_F_SPHERE_RATE |
                                  VNSHOCKWAVE_F_SCORCH);
  r.fSphereSize = 4.0f;            // 280
  r.fSphereRate = 280.0f / 6000;   // r grows by 0.5 an update
  Start(r);
  const size_t perUpdate[] = {11, 0, 0, 11, 11, 0, 0, 0};  // r 0.5, 1, 1.5, 2, 2.5, 3, 3.5, done
  for (size_t k = 0; k < std::size(perUpdate); ++k) {
    g_scorches.clear();
    Update();
    ASSERT_EQ(g_scorches.size(), perUpdate[k]) << k;
    const float radius = g_pool[0].sphere.fScale / 70.0f;
    for (const VNAIREXPLODE_REQUEST& q : g_scorches) {
      EXPECT_EQ(q.dwFlags, 68u);
      EXPECT_EQ(q.dwTextureMask, 45u);
      EXPECT_EQ(q.nPuffs, 2);
      EXPECT_GE(q.fSize, 2.5f);
      EXPECT_LE(q.fSize, 7.45f + 1e-4f);
      EXPECT_FLOAT_EQ(q.fSize, g_scorches[0].fSize) << "one size for the ring";
      EXPECT_FLOAT_EQ(q.fScatter, 2.0f);
      EXPECT_FLOAT_EQ(q.fRingScale, 10.0f);
      EXPECT_FLOAT_EQ(q.fRingSpeed, 0.5f);
      EXPECT_NEAR(std::hypot(q.vPos.x - 10.0f, q.vPos.y - 20.0f), radius, 1e-3f);
      EXPECT_FLOAT_EQ(q.vPos.z, 3.0f);
    }
  }
}

TEST_F(ShockwaveTest, OnePieceFliesOutSmokesAndComesDown) {
  // The piece's random length decides the frame it lands in: the same one whatever ran before.
  PLAT_SRand(1);
  VNSHOCKWAVE_REQUEST r = Request(VNSHOCKWAVE_F_PIECES);
  r.dwPieces = 1;
  r.fPieceSize = 0.05f;  // used as 0.1
  r.fPieceSpeed = 4.0f;
  Start(r);
  ASSERT_EQ(g_pool[0].dwPieces, 1);
  const VNSHOCKWAVE_PIECE& p = g_pool[0].pPieces[0];
  const float l = p.fPuffSize / 0.1f;
  EXPECT_GE(l, 0.4f - 1e-5f);
  EXPECT_LE(l, 0.99f + 1e-5f);
  EXPECT_FLOAT_EQ(p.vVelocity.z, 2.0f * l * 4.0f);
  Update(2);
  EXPECT_GT(p.vPos.z, 3.0f);
  EXPECT_GE(Sprites(), 4) << "a puff every 0.05 s";
  int32_t updates = 2;
  while (p.fLanded == 0.0f && updates < 40) {
    Update();
    ++updates;
  }
  EXPECT_LT(p.vPos.z, 0.0f);
  EXPECT_EQ(g_pool[0].dwPiecesDone, 1);
  // Its second is long over: the entry ends in the next update.
  EXPECT_TRUE(g_pool[0].bActive);
  Update();
  EXPECT_FALSE(g_pool[0].bActive);
}

}  // namespace

}  // namespace VN_UNITY_ID
