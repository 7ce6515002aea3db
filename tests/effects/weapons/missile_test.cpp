// Missiles and nuclear missiles over the real unit manager, steering real flight movers across a
// flat world with a path network: how long their fuel lasts, bursting at the point they were
// aimed at with their flash and a trail that fades out after them, the bunker region that turns
// them back, and the nuclear missile that stays until its shockwaves have played out.
#include "effects/weapons/missile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "effects/services/airexplode.h"
#include "effects/services/shockwave.h"
#include "effects/services/smoketrail.h"
#include "engine/kernel/tasktypes.h"
#include "interface/camera/camstate.h"
#include "platform/files.h"
#include "tests/world/dome/effectview.h"
#include "tests/world/support/testworld.h"
#include "tools/models/models.h"
#include "tools/models/playobjects.h"
#include "tools/models/shields.h"
#include "tools/writers/pow_writer.h"
#include "world/mission/missiontasks.h"
#include "world/mission/smoketrail.h"
#include "world/mover/mover.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kMissileType = VN_UNIT_TYPE_PROJECTILE_MISSILE_0;
constexpr int32_t kStillMissileType = VN_UNIT_TYPE_PROJECTILE_MISSILE_1;  // speed 0
constexpr int32_t kNukeType = VN_UNIT_TYPE_PROJECTILE_NUKE_0;
constexpr int32_t kLauncherType = VN_UNIT_TYPE_WEAPON_MISSILE_0;
constexpr int32_t kNoReachLauncherType = VN_UNIT_TYPE_WEAPON_MISSILE_1;  // a reach below 0
constexpr int32_t kBugType = VN_UNIT_TYPE_BUG_WARRIOR;
constexpr int32_t kSoldierType = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr float kSpeedKmh = 72.0f;  // 20 units a second
constexpr float kFuelReach = 100.0f;  // 5 s at that speed
constexpr float kNukeRange = 30.0f;
constexpr float kMissileReach = 6.0f;  // of its blast
constexpr float kBugHealth = 100.0f;
constexpr float kFrame = 0.05f;
// Regions of 10 units over the world's 80 x 80.
constexpr int32_t kRegions = 8;
constexpr float kCell = 10.0f;
// The bunker region's corner and its centre.
constexpr int32_t kBunkerCol = 4, kBunkerRow = 2;
constexpr SPW_VECTOR kBunkerCentre{45.0f, 25.0f, 0.0f};

// What the air-explosion task and the camera were sent.
std::vector<VNAIREXPLODE_REQUEST> g_flashes;
std::vector<VNCAMERA_SHAKE_REQUEST> g_shakes;
constexpr int32_t kFlashRecorderType = 407;
constexpr int32_t kCameraRecorderType = 408;

SGE_RESULT FlashRecorder(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_AIREXPLODE_START) g_flashes.push_back(*SGE_ParamPtr<const VNAIREXPLODE_REQUEST>(p1));
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}
SGE_RESULT CameraRecorder(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_CAMERA_SHAKE) g_shakes.push_back(*SGE_ParamPtr<const VNCAMERA_SHAKE_REQUEST>(p1));
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

VNWRITE_UNITATTR Projectile(int32_t type, float speedKmh, float range) {
  constexpr uint32_t kFlags = VNUNIT_F_PROJECTILE | VNUNIT_F_MOVER | VNUNIT_F_FLIGHT |
                              VNUNIT_F_OBSERVER | VNUNIT_F_UPDATE | VNUNIT_F_POSITION |
                              VNUNIT_F_FRAME_EXTRA;
  VNWRITE_UNITATTR r = vnworld::Row(type, kFlags, {}, 0.3f, range, -60.0f);
  auto value = [&](int32_t attr) -> float& { return r.floats[attr - 11]; };
  value(VN_ATTR_SPEED) = speedKmh;
  value(VN_ATTR_ACCEL) = 1000.0f;  // full speed from the start
  value(VN_ATTR_TURN_RATE) = 3.0f;
  return r;
}

class MissileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_flashes.clear();
    g_shakes.clear();
    vnworld::Options options;
    options.standInMovers = false;
    options.planner = true;
    options.patches = 8;  // 80 x 80
    w = std::make_unique<vnworld::TestWorld>(options);
  }
  // The world, with a bunker region at (40..50, 20..30) when asked for.
  void StartWorld(bool bunker) {
    ASSERT_TRUE(PLAT_MakeDirectory("Export") && PLAT_MakeDirectory("Export/Pows"));
    for (const char* name : {"homing", "pmissile"}) {
      vnMODEL body = vnMODELS_Cube();
      body.name = name;
      ASSERT_TRUE(vnWRITE_POW(std::string("Export/Pows/") + name + ".pow", body));
    }
    ASSERT_TRUE(vnWRITE_POW("Export/Pows/sphere.pow", vnMODELS_ShieldSphere()));
    ASSERT_TRUE(vnWRITE_POW("Export/Pows/shockwave.pow", vnMODELS_ShockwaveRing("shockwave")));
    VNWRITE_UNITATTR launcher = vnworld::Row(kLauncherType, VNUNIT_F_WEAPON);
    launcher.floats[VNMISSILE_ATTR_FUEL_REACH - 11] = kFuelReach;
    VNWRITE_UNITATTR noReach = vnworld::Row(kNoReachLauncherType, VNUNIT_F_WEAPON);
    noReach.floats[VNMISSILE_ATTR_FUEL_REACH - 11] = -10.0f;
    w->WriteAttrs({noReach, Projectile(kMissileType, kSpeedKmh, kMissileReach), Projectile(kStillMissileType, 0.0f, 0.0f),
                   Projectile(kNukeType, kSpeedKmh, kNukeRange), launcher,
                   vnworld::Row(kBugType, VNUNIT_F_OBSERVABLE | VNUNIT_F_MOVER, {}, 0.5f, 0.0f, kBugHealth),
                   vnworld::Row(kSoldierType, VNUNIT_F_SOLDIER)});
    VNWRITE_BSTARNET net = vnWRITE_BstarGrid(kRegions, kRegions, kCell, 0.0f);
    if (bunker) net.nodes[kBunkerRow * kRegions + kBunkerCol].name = VNMISSILE_BUNKER_REGION;
    w->WriteNetwork(net);
    ASSERT_EQ(vnMOVER_Register(), 1);
    // Bugs aim at their middle, 1 above their feet.
    w->SetHook([](VNUNIT* u, int32_t msg, SGE_PARAM p1, SGE_PARAM) -> SGE_RESULT {
      if (msg == SGM_UNIT_IS_DEAD) return vnUNIT_AttrFloat(u, VN_ATTR_HEALTH) <= 0.0f;
      if (msg == SGM_UNIT_GET_LOCATOR && p1) {
        *SGE_ParamPtr<SPW_VECTOR>(p1) = {u->vPos.x, u->vPos.y, u->vPos.z + 1.0f};
        return 1;
      }
      return -1;
    });
    ASSERT_TRUE(w->Start());
    w->RegisterObserved(VNMISSILE_CLASSROW);
    w->RegisterObserved(VNNUKE_CLASSROW);
    w->RegisterRecorder(VNTT_BUG_WARRIOR);
    w->RegisterRecorder(VNTT_TERRAN_INFANTRY);
    view.Start();
    effectview::SetFrameTime(kFrame);
    SGE_UpdateClock();
    SGE_UpdateTimers();
    ASSERT_EQ(vnSMOKETRAIL_Register(), 1);
    trails = SGE_CreateTask(VNTT_SMOKETRAIL, nullptr, nullptr, 0, 0);
    ASSERT_NE(trails, nullptr);
    vnMISSCONT_SetSmokeTrailTask(trails);
    ASSERT_NE(SGE_RegisterTaskType(kFlashRecorderType, FlashRecorder, 0, 0, ""), 0);
    ASSERT_NE(SGE_RegisterTaskType(kCameraRecorderType, CameraRecorder, 0, 0, ""), 0);
    flashes = SGE_CreateTask(kFlashRecorderType, nullptr, nullptr, 0, 0);
    camera = SGE_CreateTask(kCameraRecorderType, nullptr, nullptr, 0, 0);
    vnMISSCONT_SetAirExplosionTask(flashes);
    vnMISSCONT_SetCameraTask(camera);
    soldier = w->Create(kSoldierType, w->Human(), {5, 5, 0});
    ASSERT_NE(soldier, nullptr);
  }
  void TearDown() override {
    vnMISSCONT_SetAirExplosionTask(nullptr);
    vnMISSCONT_SetCameraTask(nullptr);
    vnMISSCONT_SetSmokeTrailTask(nullptr);
    w->Stop();
    for (SGE_TASK* t : {trails, flashes, camera})
      if (t) SGE_Send(t, SGM_TASK_DESTROY, 0, 0);
    view.Stop();
    w.reset();
  }

  // A projectile launched from the point along the direction, as the manager makes it.
  VNUNIT* Launch(int32_t type, SPW_VECTOR at, SPW_VECTOR dir) {
    VNUNIT_CREATE c{};
    c.nType = type;
    c.dwPlayer = w->Human();
    c.vPos = at;
    c.nBinding = 1;
    c.vDir = dir;
    VNUNIT* u = vnUNITMAN_CreateUnit(&c, nullptr);
    if (u) id = u->dwId;
    return u;
  }
  void AimAt(VNUNIT* u, const SPW_VECTOR& point, int32_t launcher = kLauncherType) {
    const VNMISSILE_AIM aim{nullptr, -1, soldier->dwId, launcher, &point};
    SGE_Send(u->pController, SGM_WEAPON_FIRE_AT_POINT, SGE_PtrParam(&aim), 0);
  }
  VNMISSILE* Self(const VNUNIT* u) const { return SGE_TaskData<VNMISSILE>(u->pController); }
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) Frame();
  }
  void Frame() {
    effectview::g_clockMs += static_cast<uint32_t>(kFrame * 1000.0f + 0.5f);
    SGE_UpdateClock();
    SGE_UpdateTimers();
    w->RunFrames(1);
    ++frames;
  }
  bool Alive() const { return vnUNITMAN_GetUnit(id) != nullptr; }
  // Frames until it is gone, at most the limit; where it was in its last frame.
  SPW_VECTOR FlyOut(VNUNIT* u, int32_t limit) {
    SPW_VECTOR last = u->vPos;
    for (int32_t i = 0; i < limit && Alive(); ++i) {
      last = u->vPos;
      Frame();
    }
    return last;
  }
  size_t Removals() const {
    size_t n = 0;
    for (const vnworld::Event& e : w->EventsOf(SGM_TASK_DESTROY)) n += e.unitId == id;
    return n;
  }

  std::unique_ptr<vnworld::TestWorld> w;
  effectview::EffectView view;
  SGE_TASK* trails = nullptr;
  SGE_TASK* flashes = nullptr;
  SGE_TASK* camera = nullptr;
  VNUNIT* soldier = nullptr;
  uint32_t id = 0;
  int32_t frames = 0;
};

// The fuel lasts the launcher's reach at the missile's speed, or 8 s without a speed; then the
// missile bursts wherever it is, far from its aim. A launcher whose reach is below 0 gives no
// fuel at all (not a wrapped-round fuel of weeks).
TEST_F(MissileTest, ItsFuelLastsTheLaunchersReachAtItsSpeedOrEightSecondsWithoutOne) {
  StartWorld(false);
  const struct {
    const char* name;
    int32_t type, launcher;
    float seconds;
  } cases[] = {{"100 units at 20 a second", kMissileType, kLauncherType, 5.0f},
               {"no speed", kStillMissileType, kLauncherType, 8.0f},
               {"a launcher with no reach", kMissileType, kNoReachLauncherType, 0.05f}};
  for (const auto& c : cases) {
    // Diagonally across the world, toward a point far beyond it.
    VNUNIT* m = Launch(c.type, {2, 2, 20}, {1, 1, 0});
    ASSERT_NE(m, nullptr) << c.name;
    AimAt(m, {500, 500, 20}, c.launcher);
    frames = 0;
    FlyOut(m, 400);
    EXPECT_FALSE(Alive()) << c.name;
    EXPECT_NEAR(frames * kFrame, c.seconds, 2 * kFrame) << c.name;
    EXPECT_EQ(Removals(), 1u) << c.name;
  }
}

// Aimed at a point in the air, with nothing in its way, it bursts within 2 units of it: it hits
// the bug under the point, asks for one smoke-ringed flash there, and its trail fades out after
// it is gone.
TEST_F(MissileTest, AimedAtAPointItBurstsWithinTwoUnitsWithOneFlashAndItsTrailFadesOut) {
  StartWorld(false);
  const SPW_VECTOR aim{60, 12, 6};
  VNUNIT* bug = w->Create(kBugType, w->Computer(), {60, 12, 0});
  ASSERT_NE(bug, nullptr);
  w->Place(bug, bug->vPos);
  VNUNIT* m = Launch(kMissileType, {10, 12, 6}, {1, 0, 0});
  ASSERT_NE(m, nullptr);
  AimAt(m, aim);
  EXPECT_EQ(vnSmokeTrail_Count(trails), 1);
  const SPW_VECTOR last = FlyOut(m, 100);
  ASSERT_FALSE(Alive());
  EXPECT_LE(SPW_VecDist(&last, &aim), 2.0f + 20.0f * kFrame);
  EXPECT_NEAR(frames * kFrame, 2.5f, 0.2f);  // 50 units at 20 a second
  EXPECT_EQ(Removals(), 1u);
  EXPECT_LT(vnUNIT_AttrFloat(bug, VN_ATTR_HEALTH), kBugHealth);
  ASSERT_EQ(g_flashes.size(), 1u);
  const VNAIREXPLODE_REQUEST& f = g_flashes[0];
  EXPECT_EQ(f.dwFlags, 48u);
  EXPECT_EQ(f.dwTextureMask, 2u);
  EXPECT_EQ(f.nPuffs, 1);
  EXPECT_FLOAT_EQ(f.fSize, 9.0f);
  EXPECT_FLOAT_EQ(f.fSpriteValue, 0.8f);
  EXPECT_FLOAT_EQ(f.fRingScale, 15.0f);
  EXPECT_FLOAT_EQ(f.fRingSpeed, 0.25f);
  EXPECT_LE(SPW_VecDist(&f.vPos, &aim), 2.0f + 20.0f * kFrame);
  // The trail outlives the missile, then its points age away and it ends.
  EXPECT_EQ(vnSmokeTrail_Count(trails), 1);
  Run(1.5f);
  EXPECT_EQ(vnSmokeTrail_Count(trails), 0);
  EXPECT_EQ(g_flashes.size(), 1u);
}

// The trails go with the mission before a missile still in flight: it flies on and bursts
// without touching the trail it kept.
TEST_F(MissileTest, AMissileOutlivingTheTrailTaskFliesOnWithoutTouchingItsTrail) {
  StartWorld(false);
  VNUNIT* m = Launch(kMissileType, {10, 12, 6}, {1, 0, 0});
  ASSERT_NE(m, nullptr);
  AimAt(m, {60, 12, 6});
  Run(0.5f);
  ASSERT_TRUE(Alive());
  SGE_Send(trails, SGM_TASK_DESTROY, 0, 0);
  trails = nullptr;
  FlyOut(m, 100);
  EXPECT_FALSE(Alive());
  EXPECT_EQ(g_flashes.size(), 1u);
}

// A missile that flies into the bunker region is turned 50 back and 50 up from where it entered;
// it climbs away from its aim beyond the bunker and does not burst there.
TEST_F(MissileTest, ABunkerRegionTurnsTheMissileUpAndBack) {
  StartWorld(true);
  const SPW_VECTOR aim{70, 25, 5};
  VNUNIT* m = Launch(kMissileType, {10, 25, 5}, {1, 0, 0});
  ASSERT_NE(m, nullptr);
  AimAt(m, aim);
  const VNMISSILE* self = Self(m);
  ASSERT_NE(self->dwState & VNMISSILE_S_BUNKERS, 0u);
  for (int32_t i = 0; i < 60 && !(self->dwState & VNMISSILE_S_DEFLECTED); ++i) Frame();
  ASSERT_NE(self->dwState & VNMISSILE_S_DEFLECTED, 0u);
  EXPECT_GE(m->vPos.x, 40.0f - 1.0f);
  EXPECT_LT(m->vPos.x, 40.0f + 2.0f) << "turned where it came in";
  EXPECT_NEAR(self->vDeflect.x, m->vPos.x - 50.0f, 2.0f);
  EXPECT_NEAR(self->vDeflect.z, 55.0f, 1.0f);
  EXPECT_FLOAT_EQ(self->vBunker.x, kBunkerCentre.x);
  EXPECT_FLOAT_EQ(self->vBunker.y, kBunkerCentre.y);
  float farthest = m->vPos.x;
  for (int32_t i = 0; i < 40 && Alive(); ++i) {
    Frame();
    if (Alive()) farthest = std::max(farthest, m->vPos.x);
  }
  ASSERT_TRUE(Alive()) << "it still steers for the turning point";
  EXPECT_LT(farthest, aim.x - 10.0f);
  EXPECT_GT(m->vPos.z, 20.0f);
  EXPECT_TRUE(g_flashes.empty());
}

// A nuclear missile bursts with its blast but stays until the ring and the sphere of its
// shockwaves have ended, then asks once for its removal. The sphere grows to 2 x 30 x 70 at
// 4200 a second (1 s), the ring to 112.5 at 140 a second.
TEST_F(MissileTest, TheNuclearMissileGoesOnlyOnceItsRingAndSphereHaveEnded) {
  StartWorld(false);
  const SPW_VECTOR aim{50, 40, 6};
  VNUNIT* n = Launch(kNukeType, {20, 40, 6}, {1, 0, 0});
  ASSERT_NE(n, nullptr);
  AimAt(n, aim);
  const VNMISSILE* self = Self(n);
  for (int32_t i = 0; i < 60 && !(self->dwState & VNMISSILE_S_BURST); ++i) Frame();
  ASSERT_NE(self->dwState & VNMISSILE_S_BURST, 0u);
  EXPECT_LE(SPW_VecDist(&n->vPos, &aim), 2.0f + 20.0f * kFrame);
  ASSERT_NE(self->pPool, nullptr);
  EXPECT_TRUE(self->pPool[0].bActive && self->pPool[1].bActive);
  ASSERT_EQ(g_shakes.size(), 1u);
  EXPECT_FLOAT_EQ(g_shakes[0].fMagnitude, 1.0f);
  EXPECT_FLOAT_EQ(g_shakes[0].fDuration, 3.0f);
  EXPECT_FLOAT_EQ(g_shakes[0].fRadius, 200.0f);
  // Drawn, the sphere and the ring are additive faces.
  size_t additive = 0;
  for (const effectview::Drawn& d : view.Draw()) additive += d.additive;
  EXPECT_GT(additive, 0u);
  frames = 0;
  while (Alive() && frames < 100) {
    Frame();
    if (!Alive()) break;
    uint32_t running = VNSHOCKWAVE_F_RING | VNSHOCKWAVE_F_SPHERE;
    vnShockwave_PoolQuery(self->pPool, VNNUKE_SHOCKWAVES, &running);
    EXPECT_NE(running, 0u) << "still here after both ended, frame " << frames;
  }
  EXPECT_FALSE(Alive());
  EXPECT_NEAR(frames * kFrame, 1.0f, 3 * kFrame);
  EXPECT_EQ(Removals(), 1u);
  EXPECT_EQ(g_shakes.size(), 1u);
}

// Aimed at its own launch point, the nuclear missile still waits for its first move: not in the
// frame it is first updated, but in the next.
TEST_F(MissileTest, ANuclearMissileCannotBurstBeforeItsFirstMove) {
  StartWorld(false);
  const SPW_VECTOR at{30, 30, 8};
  VNUNIT* n = Launch(kNukeType, at, {0, 1, 0});
  ASSERT_NE(n, nullptr);
  AimAt(n, at);
  const VNMISSILE* self = Self(n);
  Frame();
  EXPECT_EQ(self->dwState & VNMISSILE_S_BURST, 0u);
  EXPECT_NE(self->dwState & VNMISSILE_S_MOVED, 0u);
  Frame();
  EXPECT_NE(self->dwState & VNMISSILE_S_BURST, 0u);
}

// A missile never aimed gets no fuel and steers nowhere: it stays where it was launched and
// bursts on contact only, not at a point it was never given (here the origin, 1.5 away).
TEST_F(MissileTest, AMissileNeverAimedBurstsOnContactOnly) {
  StartWorld(false);
  VNUNIT* m = Launch(kMissileType, {1, 0.5f, 1}, {1, 0, 0});
  ASSERT_NE(m, nullptr);
  Run(1.0f);
  EXPECT_TRUE(Alive());
  EXPECT_EQ(Self(m)->dwState & VNMISSILE_S_BURST, 0u);
  EXPECT_EQ(Self(m)->pFuel, nullptr);
}

// Fired at a bug, it follows the bug's aim point as the bug moves, bursts there and hurts it.
TEST_F(MissileTest, FiredAtAUnitItFollowsTheUnitAndBurstsOnIt) {
  StartWorld(false);
  VNUNIT* bug = w->Create(kBugType, w->Computer(), {60, 30, 0});
  ASSERT_NE(bug, nullptr);
  w->Place(bug, bug->vPos);
  VNUNIT* m = Launch(kMissileType, {10, 30, 1}, {1, 0, 0});
  ASSERT_NE(m, nullptr);
  const VNMISSILE_AIM aim{bug, -1, soldier->dwId, kLauncherType, nullptr};
  SGE_Send(m->pController, SGM_WEAPON_FIRE, SGE_PtrParam(&aim), 0);
  const VNMISSILE* self = Self(m);
  EXPECT_EQ(self->dwTarget, bug->dwId);
  EXPECT_FLOAT_EQ(self->vAim.z, 1.0f);
  Run(0.5f);
  // The bug steps aside; the aim follows it.
  w->Place(bug, {60, 45, 0});
  Frame();
  EXPECT_FLOAT_EQ(self->vAim.y, 45.0f);
  const SPW_VECTOR last = FlyOut(m, 100);
  EXPECT_FALSE(Alive());
  const SPW_VECTOR bugAim{60, 45, 1};
  EXPECT_LE(SPW_VecDist(&last, &bugAim), 2.0f + 20.0f * kFrame);
  EXPECT_LT(vnUNIT_AttrFloat(bug, VN_ATTR_HEALTH), kBugHealth);
}

}  // namespace

}  // namespace VN_UNITY_ID
