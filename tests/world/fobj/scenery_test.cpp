// The scenery classes in the headless world: props thrown about and burst, the fort wall's
// breach, the splitting rock, the gate and solar collector tasks, and the teleporter.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "effects/services/airexplode.h"
#include "effects/services/smoketrail.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "interface/camera/camstate.h"
#include "platform/random.h"
#include "tests/world/featunit/featunit_fixture.h"
#include "tools/models/models.h"
#include "tools/models/props.h"
#include "tools/models/scenery.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/combat/combat.h"
#include "world/fobj/bigrock.h"
#include "world/fobj/common_scenery.h"
#include "world/fobj/fortwall.h"
#include "world/fobj/gate.h"
#include "world/fobj/prop.h"
#include "world/fobj/solarcollector.h"
#include "world/fobj/statues.h"
#include "world/fobj/teleporter.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/mission/smoketrail.h"
#include "world/mover/mover.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"

namespace featunittest {
namespace VN_UNITY_ID {
namespace {

// Tests the scenery classes on the placed-object fixture: props, statues, fort walls, the gate and
// solar collector task types, the splitting big rock and the teleporter. Each fixture class builds
// on SceneryTest, whose StartWith writes the attribute rows, registers recorder task types and
// writes the scenery models. In every test that needs a path network, the network is written
// before StartWith and the scenery features are loaded after it. Tests drive controllers by
// message through Ask, step frames, and read recorded messages back by unit id with Received.
// Recorder tasks made without a unit are filed under id 0.
constexpr uint32_t kPlaced = VNUNIT_F_OBSERVABLE | VNUNIT_F_UPDATE;
constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kMist = VN_UNIT_TYPE_TERRAN_MIST;
constexpr int32_t kGun = VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0;
constexpr uint32_t kGunFlags = VNUNIT_F_WEAPON | VNUNIT_F_NODAMAGE_STAMP;
// Task types of recording stand-ins for the mission's other tasks.
constexpr int32_t kAirExplosion = 130;
constexpr int32_t kCamera = 207;

// A cube model named after its file, so that each file is its own object type.
vnMODEL NamedCube(const std::string& name) {
  vnMODEL m = vnMODELS_Cube();
  m.name = name;
  return m;
}

// A class of boxes with an instance of each name at its place; network files name instances
// by single words.
vnFEATURE_GROUP NamedBoxes(const std::string& className,
                           const std::vector<std::pair<std::string, SPW_VECTOR>>& places) {
  // Box of 50 on each side. Instance places are passed in world units and multiplied by 100 for
  // the feature file, the inverse of the 0.01 these tests apply to model radii.
  vnFEATURE_GROUP g{vnMODELS_FeatureBox(className, 50, 50, 50), {}};
  for (const auto& [name, at] : places) {
    vnFEATURE_INSTANCE inst;
    inst.name = name;
    vnFEATURE_Place(inst, at.x * 100, at.y * 100, at.z * 100);
    g.instances.push_back(inst);
  }
  return g;
}

// A cube with the locator "p" two metres above its centre.
vnMODEL Holder() {
  // The locator hangs under root node 0, so the root's child count is raised to 1 along with the
  // push. 200 in transform[2] is the two metres at the hundredfold file scale; the hold test sees
  // it as a z of 2 above a model at height 0.
  vnMODEL m = NamedCube("holder");
  vnMODEL_NODE p;
  p.id = 1;
  p.name = VNPROP_HOLD_LOCATOR;
  p.kind = SPW_NODEKIND_LOCATOR;
  p.parentId = 0;
  p.transform[2] = 200.0f;
  m.lods[0].nodes[0].childCount = 1;
  m.lods[0].nodes.push_back(p);
  return m;
}

class SceneryTest : public PlacedObjectTest {
 protected:
  // Clears the mission's air explosion, camera and smoke trail tasks before the base teardown, so
  // no task a test set, or destroyed, stays named for the next test.
  void TearDown() override {
    vnMISSCONT_SetAirExplosionTask(nullptr);
    vnMISSCONT_SetCameraTask(nullptr);
    vnMISSCONT_SetSmokeTrailTask(nullptr);
    PlacedObjectTest::TearDown();
  }

  // Extra rows are appended after the common ones, so a test can add classes such as the statues
  // or the comms trooper. The scenery models and the holder are written only after Start has run.
  void StartWith(const std::vector<VNWRITE_UNITATTR>& extra = {}) {
    std::vector<VNWRITE_UNITATTR> rows = {
        vnworld::Row(VN_UNIT_TYPE_PE_ROCK, kPlaced, {}, 0.5f, 0.0f, 100.0f),
        vnworld::Row(VN_UNIT_TYPE_PE_DRUM, kPlaced, {}, 0.5f, 0.0f, 50.0f),
        vnworld::Row(VN_UNIT_TYPE_PE_FORTWALL, kPlaced, {}, 2.0f, 0.0f, 100.0f),
        vnworld::Row(VN_UNIT_TYPE_PROJECTILE_BIGROCK, kPlaced | VNUNIT_F_PROJECTILE, {}, 2.0f,
                     10.0f, -10.0f),
        vnworld::Row(VN_UNIT_TYPE_PE_TELEPORTER, kPlaced, {}, 1.0f, 0.0f, 100.0f),
        vnworld::Row(kSoldier, VNUNIT_F_SOLDIER | VNUNIT_F_OBSERVABLE | VNUNIT_F_MOVER),
        vnworld::Row(kMist, VNUNIT_F_SOLDIER | VNUNIT_F_OBSERVABLE | VNUNIT_F_MOVER),
        vnworld::Row(kGun, kGunFlags, {}, 0.5f, 0.0f, -60.0f)};
    rows.insert(rows.end(), extra.begin(), extra.end());
    // The air explosion and camera ids are registered as recorders, so what the classes send them
    // is logged and read back with TaskEvents.
    Start(rows, {VNTT_TERRAN_INFANTRY, VNTT_TERRAN_MIST, kAirExplosion, kCamera});
    for (const auto& [file, model] : vnMODELS_SceneryObjects())
      WriteModel("Export/Pows/" + file, model);
    WriteModel("Export/Pows/holder.pow", Holder());
  }

  // Sends straight to the unit's controller and returns its answer; p1 and p2 default to 0.
  SGE_RESULT Ask(VNUNIT* u, int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) {
    return SGE_Send(u->pController, msg, p1, p2);
  }
  template <typename T>
  T* Self(VNUNIT* u) {
    return SGE_TaskData<T>(u->pController);
  }
  float Health(VNUNIT* u) { return vnUNIT_AttrFloat(u, VN_ATTR_HEALTH); }
  // Narrows the world's log of one message to a single unit id, keeping the recorded order.
  std::vector<vnworld::Event> Received(uint32_t unitId, int32_t msg) {
    std::vector<vnworld::Event> out;
    for (const vnworld::Event& e : w.EventsOf(msg))
      if (e.unitId == unitId) out.push_back(e);
    return out;
  }
  // The events of a recorder task made without a unit.
  std::vector<vnworld::Event> TaskEvents(int32_t msg) { return Received(0, msg); }
};

// The answers the scenery classes share: the creation binds the controller to its unit, which it
// then answers with.
TEST_F(SceneryTest, EachSceneryControllerAnswersWithTheUnitItWasMadeFor) {
  // Each type is created for the computer player at the same place. Its controller must answer
  // SGM_UNIT_GET_UNIT with the very unit pointer.
  StartWith({vnworld::Row(VN_UNIT_TYPE_PE_THREESTATUES, kPlaced)});
  for (int32_t type : {VN_UNIT_TYPE_PE_ROCK, VN_UNIT_TYPE_PE_THREESTATUES,
                       VN_UNIT_TYPE_PROJECTILE_BIGROCK, VN_UNIT_TYPE_PE_FORTWALL,
                       VN_UNIT_TYPE_PE_TELEPORTER}) {
    VNUNIT* u = w.Create(type, w.Computer(), {30, 40, 0});
    ASSERT_NE(u, nullptr) << type;
    ASSERT_NE(u->pController, nullptr) << type;
    EXPECT_EQ(SGE_Ask<VNUNIT>(u->pController, SGM_UNIT_GET_UNIT, 0, 0), u) << type;
  }
}

// Props.

// Shot traces reach the scene through the mission's path network: a network of one region.
class PropTest : public SceneryTest {
 protected:
  // One node named "R" and no links, written before StartWith as every network must be.
  void StartProps() {
    VNWRITE_BSTARNET net;
    net.nodes = {{1, 0, 80, 80, 0, 1, 0, "R", {}}};
    w.WriteNetwork(net);
    StartWith();
  }
};

TEST_F(PropTest, ARockShowsOneOfItsThreeModelsAtOneAndAHalfTimesItsSize) {
  StartProps();
  // Seed 7 makes the model choice repeatable, so the twelve rocks below cover all three models
  // every run.
  PLAT_SRand(7);
  // The sphere's radius in file units times 0.01 is its world radius; each rock's loaded type must
  // be that times VNPROP_ROCK_SCALE.
  const float kRockRadius = vnMODELS_Sphere().radius * 0.01f;
  std::set<std::string> models;
  for (int i = 0; i < 12; ++i) {
    VNUNIT* rock = w.Create(VN_UNIT_TYPE_PE_ROCK, w.Computer(), {20.0f + i, 20, 0});
    ASSERT_NE(rock, nullptr);
    const VNPROP* self = Self<VNPROP>(rock);
    ASSERT_NE(self->pObject, nullptr);
    const SPW_DOBJTYPE* type = SPW_GetObjectType(self->pObject->nType);
    ASSERT_NE(type, nullptr);
    models.insert(type->szName);
    // The model's radius in file units, loaded at 1.4 times.
    EXPECT_NEAR(type->fRadius, kRockRadius * VNPROP_ROCK_SCALE, 1e-4f);
    // Turned about z only.
    EXPECT_FLOAT_EQ(self->t.qRot.x, 0.0f);
    EXPECT_FLOAT_EQ(self->t.qRot.y, 0.0f);
    // With x and y zero, a unit quaternion needs z² + w² = 1, which is a pure turn about z.
    EXPECT_NEAR(self->t.qRot.z * self->t.qRot.z + self->t.qRot.w * self->t.qRot.w, 1.0f, 1e-5f);
    EXPECT_EQ(SGE_Ask<SPW_DOBJECT>(rock->pController, SGM_UNIT_GET_OBJECT, 0, 0), self->pObject);
  }
  EXPECT_EQ(models, (std::set<std::string>{"rock01", "rock02", "rock03"}));
  // Other props keep their listed size.
  VNUNIT* drum = w.Create(VN_UNIT_TYPE_PE_DRUM, w.Computer(), {40, 40, 0});
  ASSERT_NE(Self<VNPROP>(drum)->pObject, nullptr);
  // A drum's type keeps the cube's plain world radius, with no rock scale applied.
  EXPECT_NEAR(SPW_GetObjectType(Self<VNPROP>(drum)->pObject->nType)->fRadius,
              vnMODELS_Cube().radius * 0.01f, 1e-4f);
}

TEST_F(PropTest, ALaunchedPropFallsBouncesWithAQuarterOfItsSpeedAndComesToRest) {
  StartProps();
  VNUNIT* rock = w.Create(VN_UNIT_TYPE_PE_ROCK, w.Computer(), {20, 20, 5});
  ASSERT_NE(rock, nullptr);
  VNPROP* self = Self<VNPROP>(rock);
  // Velocity of 4 along x, a second vector along x, 3.0 and no flags; the rock starts 5 above flat
  // ground.
  VNPROP_LAUNCH launch{{4.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 3.0f, 0};
  ASSERT_EQ(Ask(rock, SGM_PROP_LAUNCH, SGE_PtrParam(&launch)), 1);
  const float dt = SGE_GetFrameTime();
  int32_t bounces = 0;
  // The loop stops when the prop rests or after 200 frames, whichever comes first.
  for (int frame = 0; frame < 200 && (self->dwFlags & VNPROP_F_FLYING); ++frame) {
    const SPW_VECTOR before = self->vVelocity;
    RunFrames(1);
    // The turning angle is kept within [0, 2π) on every frame.
    ASSERT_GE(self->fAngle, 0.0f);
    ASSERT_LT(self->fAngle, 2.0f * SPW_PI);
    const bool bounced = (self->dwFlags & VNPROP_F_FLYING) && self->vVelocity.z > 0.0f;
    // A bounce is a frame that begins moving down or level and ends still flying with an upward
    // speed; frames already rising are skipped.
    if (!bounced || before.z > 0.0f) continue;
    // The frame's velocity reflected off the flat ground, a quarter as fast.
    ++bounces;
    SCOPED_TRACE(bounces);
    EXPECT_NEAR(self->vVelocity.x, before.x * VNPROP_BOUNCE, 1e-4f);
    // Gravity for the frame is taken off before the reflection. With before.z of -5, dt of 0.1 and
    // gravity g, the expected z speed is (5 + 0.1·g) times VNPROP_BOUNCE.
    EXPECT_NEAR(self->vVelocity.z, -(before.z - VNPROP_GRAVITY * dt) * VNPROP_BOUNCE, 1e-4f);
  }
  EXPECT_GE(bounces, 1);
  EXPECT_FALSE(self->dwFlags & VNPROP_F_FLYING);
  // At rest the flight is freed and velocity and spin are zeroed. The prop lies on the ground
  // within 0.05 and has moved past its start along x.
  EXPECT_EQ(self->pFlight, nullptr);
  EXPECT_FLOAT_EQ(self->vVelocity.x, 0.0f);
  EXPECT_FLOAT_EQ(self->vVelocity.z, 0.0f);
  EXPECT_FLOAT_EQ(self->fSpin, 0.0f);
  EXPECT_NEAR(self->t.vPos.z, 0.0f, 0.05f);
  EXPECT_GT(self->t.vPos.x, 20.0f);
  // The unit and the model are where the prop came to rest.
  EXPECT_FLOAT_EQ(rock->vPos.x, self->t.vPos.x);
  EXPECT_FLOAT_EQ(self->pObject->t.vPos.z, self->t.vPos.z);
  const SPW_VECTOR rest = self->t.vPos;
  // Five more frames leave a resting prop where it lay.
  RunFrames(5);
  EXPECT_FLOAT_EQ(self->t.vPos.x, rest.x);
}

TEST_F(PropTest, AThrownPropWithTheTrailFlagDragsASmokeTrailUntilItRests) {
  StartProps();
  ASSERT_EQ(vnSMOKETRAIL_Register(), 1);
  SGE_TASK* trails = SGE_CreateTask(VNTT_SMOKETRAIL, nullptr, nullptr, 0, 0);
  vnMISSCONT_SetSmokeTrailTask(trails);
  // Launched without VNPROP_F_TRAIL, this rock makes no trail, so the count stays 0 until the
  // flagged launch.
  VNUNIT* plain = w.Create(VN_UNIT_TYPE_PE_ROCK, w.Computer(), {30, 20, 3});
  VNPROP_LAUNCH launch{{2.0f, 0.0f, 0.0f}, {}, 0.0f, 0};
  Ask(plain, SGM_PROP_LAUNCH, SGE_PtrParam(&launch));
  EXPECT_EQ(vnSmokeTrail_Count(trails), 0);

  VNUNIT* rock = w.Create(VN_UNIT_TYPE_PE_ROCK, w.Computer(), {20, 20, 3});
  VNPROP* self = Self<VNPROP>(rock);
  launch.dwFlags = VNPROP_F_TRAIL;
  ASSERT_EQ(Ask(rock, SGM_PROP_LAUNCH, SGE_PtrParam(&launch)), 1);
  EXPECT_EQ(vnSmokeTrail_Count(trails), 1);
  VNSMOKETRAIL* trail = self->pTrail;
  ASSERT_NE(trail, nullptr);
  ASSERT_NE(trail->pHead, nullptr);
  // The trail's first point is laid at the launch height of 3.
  EXPECT_FLOAT_EQ(trail->pHead->vPos.z, 3.0f);
  EXPECT_TRUE(trail->dwFlags & VNSMOKETRAIL_F_POINT_FADE);
  RunFrames(2);
  // Each tick of the trail's timer lays a point at the prop's place, along its motion.
  Ask(rock, SGM_TASK_TIMER);
  EXPECT_FLOAT_EQ(trail->pHead->vPos.x, self->t.vPos.x);
  EXPECT_FLOAT_EQ(trail->pHead->vPos.z, self->t.vPos.z);
  EXPECT_FLOAT_EQ(trail->pHead->vVector.z, self->vVelocity.z);
  // After 40 frames the prop rests, and its trail and trail timer pointers are both cleared.
  RunFrames(40);
  EXPECT_FALSE(self->dwFlags & VNPROP_F_FLYING);
  EXPECT_EQ(self->pTrail, nullptr);
  EXPECT_EQ(self->pTrailTimer, nullptr);
  // Released, the trail fades out and ends once its last point has lived its second.
  RunFrames(15);
  EXPECT_EQ(vnSmokeTrail_Count(trails), 0);
  // The mission's trail task is unset before that task is destroyed, so the mission never names a
  // task that is gone.
  vnMISSCONT_SetSmokeTrailTask(nullptr);
  SGE_Send(trails, SGM_TASK_DESTROY, 0, 0);
}

TEST_F(PropTest, APropFarBelowTheTerrainIsRemoved) {
  StartProps();
  // It starts at -9.5 and falls at 10 per second, so in three 0.1 s frames it sinks well below its
  // start.
  VNUNIT* rock = w.Create(VN_UNIT_TYPE_PE_ROCK, w.Computer(), {20, 20, -9.5f});
  ASSERT_NE(rock, nullptr);
  // Removal deletes the unit, so only the id kept beforehand is looked up afterwards.
  const uint32_t id = rock->dwId;
  VNPROP_LAUNCH launch{{0.0f, 0.0f, -10.0f}, {}, 0.0f, 0};
  ASSERT_EQ(Ask(rock, SGM_PROP_LAUNCH, SGE_PtrParam(&launch)), 1);
  RunFrames(3);
  EXPECT_EQ(vnUNITMAN_GetUnit(id), nullptr);
}

TEST_F(PropTest, ABurstingPropSendsTheAirExplosionUnlessItIsQuiet) {
  StartProps();
  SGE_TASK* explosions = SGE_CreateTask(kAirExplosion, nullptr, nullptr, 0, 0);
  vnMISSCONT_SetAirExplosionTask(explosions);
  VNAIREXPLODE_REQUEST seen{};
  // The hook copies the request of any air explosion start, whichever task receives it; TaskEvents
  // counts only those that reach the unitless explosion recorder.
  w.SetHook([&](VNUNIT*, int32_t msg, SGE_PARAM p1, SGE_PARAM) {
    if (msg == SGM_AIREXPLODE_START) seen = *SGE_ParamPtr<const VNAIREXPLODE_REQUEST>(p1);
    return -1;
  });
  VNUNIT* gun = w.Create(kGun, w.Human(), {0, 0, 0});
  VNUNIT* rock = w.Create(VN_UNIT_TYPE_PE_ROCK, w.Computer(), {20, 20, 2});
  EXPECT_EQ(Ask(rock, SGM_UNIT_IS_DEAD), 0);
  // With the gun's row ending in -60, a hit at factor 1 takes the rock's 100 down to 40. The
  // second hit takes it below zero, and the rock bursts.
  vnInflictDamage(gun, rock, 1.0f, nullptr, nullptr, nullptr);  // 40 left
  EXPECT_TRUE(TaskEvents(SGM_AIREXPLODE_START).empty());
  vnInflictDamage(gun, rock, 1.0f, nullptr, nullptr, nullptr);
  ASSERT_EQ(TaskEvents(SGM_AIREXPLODE_START).size(), 1u);
  // Size 3 (1 + r), placed 1 + r above the prop, r a hundredth below 1.
  const float r = seen.vPos.z - 2.0f - 1.0f;
  EXPECT_GE(r, 0.0f);
  EXPECT_LE(r, 0.99f + 1e-5f);
  EXPECT_NEAR(seen.fSize, 3.0f * (1.0f + r), 1e-4f);
  EXPECT_NE(seen.dwTextureMask, 0u) << "a burst that shows";
  EXPECT_NEAR(std::round(r * 100.0f), r * 100.0f, 1e-3f);
  // Bursting sets both health and armour to -100, and the prop answers dead.
  EXPECT_FLOAT_EQ(Health(rock), -100.0f);
  EXPECT_FLOAT_EQ(vnUNIT_AttrFloat(rock, VN_ATTR_ARMOUR), -100.0f);
  EXPECT_EQ(Ask(rock, SGM_UNIT_IS_DEAD), 1);
  // A burst prop bursts once.
  Ask(rock, SGM_PROP_BURST);
  EXPECT_EQ(TaskEvents(SGM_AIREXPLODE_START).size(), 1u);
  // A quiet prop bursts without the explosion.
  VNUNIT* quiet = w.Create(VN_UNIT_TYPE_PE_ROCK, w.Computer(), {30, 20, 2});
  // A launch with no velocity serves only to set the quiet flag before the burst.
  VNPROP_LAUNCH launch{{}, {}, 0.0f, VNPROP_F_QUIET};
  Ask(quiet, SGM_PROP_LAUNCH, SGE_PtrParam(&launch));
  Ask(quiet, SGM_PROP_BURST);
  EXPECT_EQ(TaskEvents(SGM_AIREXPLODE_START).size(), 1u);
  EXPECT_EQ(Ask(quiet, SGM_UNIT_IS_DEAD), 1);
  SGE_Send(explosions, SGM_TASK_DESTROY, 0, 0);
}

TEST_F(PropTest, AHeldPropRidesTheHoldersLocatorAndFallsWhenLetGo) {
  StartProps();
  VNUNIT* holder = w.Create(kSoldier, w.Human(), {50, 50, 0});
  VNUNIT* bare = w.Create(kSoldier, w.Human(), {60, 50, 0});
  const SPW_TRANSFORM at{{50, 50, 0}, {0, 0, 0, 1}, 1};
  SPW_DOBJECT* model = vnUNIT_CreateObject(holder, "Export/Pows/holder.pow", 1.0f, &at);
  SPW_DOBJECT* cube = vnUNIT_CreateObject(bare, "Export/Pows/rock01.pow", 1.0f, &at);
  ASSERT_NE(model, nullptr);
  ASSERT_NE(cube, nullptr);
  // The holder answers with its model that has the hold locator; the bare soldier answers with a
  // plain rock01 model that has none.
  w.SetHook([&](VNUNIT* u, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
    if (msg != SGM_UNIT_GET_OBJECT) return -1;
    return SGE_PtrResult(u == holder ? model : cube);
  });
  VNUNIT* rock = w.Create(VN_UNIT_TYPE_PE_ROCK, w.Computer(), {20, 20, 0});
  VNPROP* self = Self<VNPROP>(rock);
  // No locator, no unit: refused.
  EXPECT_EQ(Ask(rock, SGM_PROP_HOLD, static_cast<SGE_PARAM>(bare->dwId)), 0);
  // 9999 names no unit, so the hold is refused.
  EXPECT_EQ(Ask(rock, SGM_PROP_HOLD, 9999), 0);
  EXPECT_FALSE(self->dwFlags & VNPROP_F_HELD);
  ASSERT_EQ(Ask(rock, SGM_PROP_HOLD, static_cast<SGE_PARAM>(holder->dwId)), 1);
  EXPECT_TRUE(self->dwFlags & VNPROP_F_HELD);
  // A held prop is not thrown.
  VNPROP_LAUNCH launch{{1, 0, 0}, {}, 0.0f, 0};
  // While held, a launch is refused with 0.
  EXPECT_EQ(Ask(rock, SGM_PROP_LAUNCH, SGE_PtrParam(&launch)), 0);
  // Each frame-extra places the prop at the holder's locator: the model at (50, 50, 0) plus 2 up
  // gives x of 50 and z of 2.
  Ask(rock, SGM_UNIT_FRAME_EXTRA);
  EXPECT_NEAR(self->t.vPos.x, 50.0f, 1e-4f);
  EXPECT_NEAR(self->t.vPos.z, 2.0f, 1e-4f);
  // The model moved to (40, 45, 1) brings the prop to (40, 45, 3) on the next frame-extra; the
  // unit and the prop's object follow.
  model->t.vPos = {40, 45, 1};
  Ask(rock, SGM_UNIT_FRAME_EXTRA);
  EXPECT_NEAR(self->t.vPos.y, 45.0f, 1e-4f);
  EXPECT_NEAR(self->t.vPos.z, 3.0f, 1e-4f);
  EXPECT_FLOAT_EQ(rock->vPos.x, 40.0f);
  EXPECT_FLOAT_EQ(self->pObject->t.vPos.z, self->t.vPos.z);
  // Let go, it drops to the ground below.
  Ask(rock, SGM_PROP_RELEASE);
  EXPECT_FALSE(self->dwFlags & VNPROP_F_HELD);
  RunFrames(30);
  EXPECT_FALSE(self->dwFlags & VNPROP_F_FLYING);
  EXPECT_NEAR(self->t.vPos.x, 40.0f, 1e-3f);
  EXPECT_NEAR(self->t.vPos.z, 0.0f, 0.05f);
}

TEST_F(PropTest, ScriptedCollapseOnlyMarksTheProp) {
  StartProps();
  VNUNIT* rock = w.Create(VN_UNIT_TYPE_PE_ROCK, w.Computer(), {20, 20, 0});
  Ask(rock, SGM_PROP_COLLAPSE);
  // The flags equal exactly VNPROP_F_COLLAPSED, so no other flag is set, and the prop is not dead.
  EXPECT_EQ(Self<VNPROP>(rock)->dwFlags, VNPROP_F_COLLAPSED);
  EXPECT_EQ(Ask(rock, SGM_UNIT_IS_DEAD), 0);
}

// Statues.

TEST_F(SceneryTest, TheStatuesStandHighAboveTheirPlaceAndPlayForEver) {
  StartWith({vnworld::Row(VN_UNIT_TYPE_PE_THREESTATUES, kPlaced)});
  VNUNIT* statues = w.Create(VN_UNIT_TYPE_PE_THREESTATUES, w.Computer(), {30, 40, 2});
  ASSERT_NE(statues, nullptr);
  const VNSTATUES* self = Self<VNSTATUES>(statues);
  ASSERT_NE(self->pObject, nullptr);
  // The statues' object stands VNSTATUES_LIFT above the creation height of 2, and slot 0 loops at
  // speed 1 without the once flag.
  EXPECT_FLOAT_EQ(self->pObject->t.vPos.z, 2.0f + VNSTATUES_LIFT);
  const SPW_ANIMSLOT& slot = self->pObject->pSlots[0];
  EXPECT_TRUE(slot.fFlags & SPW_ANIM_PLAYING);
  EXPECT_FALSE(slot.fFlags & SPW_ANIM_ONCE);
  EXPECT_FLOAT_EQ(slot.fSpeed, 1.0f);
  SPW_VECTOR facing{};
  // With a pointer, SGM_UNIT_GET_FACING fills it and returns 1; with a null pointer it returns 0.
  EXPECT_EQ(Ask(statues, SGM_UNIT_GET_FACING, SGE_PtrParam(&facing)), 1);
  EXPECT_FLOAT_EQ(facing.y, 1.0f);  // the creation direction
  EXPECT_EQ(Ask(statues, SGM_UNIT_GET_FACING, 0), 0);
}

// Fort walls.

class FortWallTest : public SceneryTest {
 protected:
  void SetUp() override {
    SceneryTest::SetUp();
    // FC and FE bound to this wall, an FC bound to another wall, each linked to a region.
    VNWRITE_BSTARNET net;
    // The last field of each node lists the features bound to it: Wall0 binds nodes 1 and 2, and
    // Wall1 binds node 3.
    net.nodes = {{1, 0, 30, 30, 0, 1, 0, "FC", {"Wall0"}},
                 {2, 0, 30, 34, 0, 1, 0, "FE", {"Wall0"}},
                 {3, 0, 60, 60, 0, 1, 0, "FC", {"Wall1"}},
                 {4, 0, 34, 30, 0, 1, 0, "R", {}}};
    // The two FC links carry true in their last field, and while the walls stand those two are the
    // ones found disabled.
    net.links = {{1, 4, 1, 1, 1, true}, {2, 4, 1, 1, 1, false}, {3, 4, 1, 1, 1, true}};
    w.WriteNetwork(net);
    StartWith();
    vnFEATURE_SET set;
    // Intact and broken instances share the walls' places. The wall created a metre from Wall0
    // binds to the pair at (30, 30), not to Wall1's.
    set.groups = {NamedBoxes("Fort Wall", {{"Wall0", {30, 30, 0}}, {"Wall1", {60, 60, 0}}}),
                  NamedBoxes("Fort Wall Broken",
                             {{"Broken0", {30, 30, 0}}, {"Broken1", {60, 60, 0}}})};
    LoadScenery(set);
  }
  // A missing link fails the test and then counts as not disabled.
  bool Disabled(uint32_t a, uint32_t b) {
    const BSTAR_Link* link = BSTAR_FindLink(BSTAR_FindNodeById(w.network(), a),
                                            BSTAR_FindNodeById(w.network(), b));
    EXPECT_NE(link, nullptr);
    return link && (link->dwFlags & BSTAR_LINK_DISABLED);
  }
};

TEST_F(FortWallTest, AFallenWallOpensItsFCNodesClosesItsFENodesAndReportsTheKill) {
  VNUNIT* wall = w.Create(VN_UNIT_TYPE_PE_FORTWALL, w.Computer(), {31, 30, 0});
  ASSERT_NE(wall, nullptr);
  const VNFORTWALL* self = Self<VNFORTWALL>(wall);
  SPW_FEATUREINST* intact = Feature("Fort Wall", {30, 30, 0});
  SPW_FEATUREINST* broken = Feature("Fort Wall Broken", {30, 30, 0});
  ASSERT_EQ(self->pIntact, intact);
  ASSERT_EQ(self->pBroken, broken);
  EXPECT_FALSE(Hidden(intact));
  EXPECT_TRUE(Hidden(broken));
  // The placeholder object exists but stays hidden.
  ASSERT_NE(self->pPlaceholder, nullptr);
  EXPECT_TRUE(self->pPlaceholder->fFlags & SPW_DOBJ_HIDDEN);
  ASSERT_TRUE(Disabled(1, 4));
  ASSERT_FALSE(Disabled(2, 4));

  // A hit that leaves health changes nothing.
  vnUNIT_SetAttrFloat(wall, VN_ATTR_HEALTH, 10.0f);
  Ask(wall, SGM_UNIT_DAMAGED);
  EXPECT_EQ(Ask(wall, SGM_UNIT_IS_DEAD), 0);
  EXPECT_TRUE(Disabled(1, 4));

  vnUNIT_SetAttrFloat(wall, VN_ATTR_HEALTH, 0.0f);
  Ask(wall, SGM_UNIT_DAMAGED);
  // At zero health the wall falls. Its intact feature is hidden and its broken one shown, its FC
  // link opens, its FE link closes and it leaves the observable units.
  EXPECT_EQ(self->nState, VNFORTWALL_FALLEN);
  EXPECT_EQ(Ask(wall, SGM_UNIT_IS_DEAD), 1);
  EXPECT_FALSE(wall->dwFlags & VNUNIT_F_OBSERVABLE);
  EXPECT_TRUE(wall->dwFlags & 0x4000);
  EXPECT_TRUE(Hidden(intact));
  EXPECT_FALSE(Hidden(broken));
  EXPECT_FALSE(Disabled(1, 4));
  EXPECT_TRUE(Disabled(2, 4));
  // The other wall's way stays as it was.
  EXPECT_TRUE(Disabled(3, 4));
  // The kill reaches the mission controller, a recorder made without a unit, with the wall's id in
  // p1 and its type in p2.
  const auto kills = Received(0, SGM_VN_MISSCONT_EVENT_FEATURE_KILLED);
  ASSERT_EQ(kills.size(), 1u);
  EXPECT_EQ(kills[0].p1, static_cast<SGE_PARAM>(wall->dwId));
  EXPECT_EQ(kills[0].p2, VN_UNIT_TYPE_PE_FORTWALL);
  // Later hits on the ruin are no further kills.
  Ask(wall, SGM_UNIT_DAMAGED);
  EXPECT_EQ(Received(0, SGM_VN_MISSCONT_EVENT_FEATURE_KILLED).size(), 1u);
}

// The gate, the solar collector and the splitting rock.

TEST_F(SceneryTest, TheGateAnswersNothingAndStillEndsWithItsCreator) {
  StartWith();
  // The type found by name must be the one registered under VNTT_GATE.
  SGE_TASKTYPE* type = SGE_FindTaskType(VNGATE_NAME);
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->nTypeId, VNTT_GATE);
  SGE_TASK* gate = SGE_CreateTask(VNTT_GATE, nullptr, nullptr, 1, 2);
  ASSERT_NE(gate, nullptr);
  // Every listed message, frame and draw included, gets 0 from the gate.
  for (int32_t msg : {SGM_TASK_FRAME, SGM_TASK_DRAW, SGM_UNIT_GET_UNIT, SGM_UNIT_UPDATE,
                      SGM_UNIT_IS_DEAD, SGM_UNIT_GET_CLASS, 571, 7187, 7191})
    EXPECT_EQ(SGE_Send(gate, msg, 1, 1), 0) << msg;
  const int32_t tasks = SGE_GetTaskCount();
  EXPECT_EQ(SGE_Send(gate, SGM_TASK_DESTROY, 0, 0), 0);
  // Destroying the gate returns 0 and ends exactly one task.
  EXPECT_EQ(SGE_GetTaskCount(), tasks - 1);
}

TEST_F(SceneryTest, TheSolarCollectorPutsItsUnitAtTheCreationPlace) {
  StartWith();
  SGE_TASKTYPE* type = SGE_FindTaskType(VNSOLARCOLLECTOR_NAME);
  ASSERT_NE(type, nullptr);
  VNUNIT* unit = w.Create(VN_UNIT_TYPE_PE_ROCK, w.Computer(), {10, 10, 0});
  VNUNIT_CREATE create{};
  create.vPos = {44, 45, 1};
  // p1 is the unit to place and p2 a creation record. Creating the task moves the unit to the
  // record's x and y at once.
  SGE_TASK* collector = SGE_CreateTask(type->nTypeId, nullptr, nullptr, SGE_PtrParam(unit), SGE_PtrParam(&create));
  ASSERT_NE(collector, nullptr);
  EXPECT_FLOAT_EQ(unit->vPos.x, 44.0f);
  EXPECT_FLOAT_EQ(unit->vPos.y, 45.0f);
  EXPECT_EQ(SGE_Send(collector, SGM_UNIT_GET_CLASS, 0, 0), 0);
  SGE_Send(collector, SGM_TASK_DESTROY, 0, 0);
}

TEST_F(SceneryTest, TheBigRockHurtsWhatItSightsUntilItSplits) {
  StartWith();
  ASSERT_NE(SGE_FindTaskType(VNBIGROCK_NAME), nullptr);
  VNUNIT* rock = w.Create(VN_UNIT_TYPE_PROJECTILE_BIGROCK, w.Computer(), {20, 20, 0});
  ASSERT_NE(rock, nullptr);
  VNUNIT* a = w.Create(kSoldier, w.Human(), {21, 20, 0});
  VNUNIT* b = w.Create(kSoldier, w.Human(), {20, 22, 0});
  VNUNIT* far = w.Create(kSoldier, w.Human(), {80, 80, 0});
  int32_t hits[3] = {0, 0, 0};
  // Each damage message to a hooked unit counts for a, b, or anything else.
  w.SetHook([&](VNUNIT* u, int32_t msg, SGE_PARAM, SGE_PARAM) {
    if (msg == SGM_UNIT_DAMAGED && u) hits[u == a ? 0 : u == b ? 1 : 2] += 1;
    return -1;
  });
  // The rock's sighting list as the manager's pass leaves it.
  VNUNIT* sighted[2] = {a, b};
  // ppSighted points into this stack array, so it is reset to null before the test returns.
  rock->ppSighted = sighted;
  rock->nSighted = 2;
  // Three updates hurt each sighted soldier three times; the far soldier is in no sighting list
  // and is never hurt.
  for (int i = 0; i < 3; ++i) Ask(rock, SGM_UNIT_UPDATE);
  EXPECT_EQ(hits[0], 3);
  EXPECT_EQ(hits[1], 3);
  EXPECT_EQ(hits[2], 0);
  (void)far;
  EXPECT_EQ(Ask(rock, SGM_BIGROCK_HAS_SPLIT), 0);
  const VNBIGROCK* self = Self<VNBIGROCK>(rock);
  ASSERT_GE(self->nSplitAnim, 0);
  const SPW_ANIMSLOT& split = self->pObject->pSlots[self->nSplitAnim];
  // Before a split, three frames leave the split animation stopped at time 0.
  RunFrames(3);
  EXPECT_FLOAT_EQ(split.fSpeed, 0.0f);
  EXPECT_FLOAT_EQ(split.fTime, 0.0f);
  // The first split returns 1, starts the animation at speed 1 and sets health to 0. The next
  // update hurts nobody, and a second split returns 0.
  EXPECT_EQ(Ask(rock, SGM_BIGROCK_SPLIT), 1);
  EXPECT_EQ(Ask(rock, SGM_BIGROCK_HAS_SPLIT), 1);
  EXPECT_TRUE(split.fFlags & SPW_ANIM_PLAYING);
  EXPECT_FLOAT_EQ(split.fSpeed, 1.0f);
  EXPECT_FLOAT_EQ(Health(rock), 0.0f);
  Ask(rock, SGM_UNIT_UPDATE);
  EXPECT_EQ(hits[0], 3);
  // It splits once.
  EXPECT_EQ(Ask(rock, SGM_BIGROCK_SPLIT), 0);
  rock->ppSighted = nullptr;
  rock->nSighted = 0;
}

// The teleporter.

// How the pads are wired: the pad's node, the switch's source node and the destination.
struct PADS {
  // The defaults wire a working teleporter; each failure test changes one field.
  std::vector<std::string> padFeatures = {"Pad0", "Switch0"};
  std::vector<std::string> sourceFeatures = {"Switch0"};
  // The name of the node across the source node's teleporter link, read as the decimal id of the
  // node to land on.
  std::string destinationName = "4";
  int32_t linkType = VNTELEPORTER_LINK_TYPE;
};

class TeleporterTest : public SceneryTest {
 protected:
  // A pad at (20, 20) with a switch beside it whose source node leads over a type-6 link to
  // the node "4", the destination pad's node at (100, 100).
  void StartPads(const PADS& pads = {}, const std::vector<VNWRITE_UNITATTR>& extra = {}) {
    VNWRITE_BSTARNET net;
    // Node 1 is the pad node at (20, 20) and node 2 the switch's source node. Node 3 carries
    // destinationName, and node 4 at (100, 100) holds the destination pad. With the default name
    // "4", the switch lands on node 4.
    net.nodes = {{1, VNTELEPORTER_PAD_NODE, 20, 20, 0, 2, 0, "Pad1", pads.padFeatures},
                 {2, 0, 25, 20, 0, 1, 0, "Src", pads.sourceFeatures},
                 {3, 0, 26, 20, 0, 1, 0, pads.destinationName, {}},
                 {4, 0, 100, 100, 0, 2, 0, "Dest", {"Pad1"}}};
    // Only the link from source to named node uses linkType; the link from pad to source is a
    // plain type 1.
    net.links = {{2, 3, 1, 1, pads.linkType, false}, {1, 2, 1, 1, 1, false}};
    w.WriteNetwork(net);
    StartWith(extra);
    vnFEATURE_SET set;
    set.groups = {NamedBoxes("TelePort Gate", {{"Pad0", {20, 20, 0}}, {"Pad1", {100, 100, 0}}}),
                  NamedBoxes("Switch", {{"Switch0", {25, 20, 0}}})};
    LoadScenery(set);
  }
  // The unit stands a metre off the pad node; it takes the pad node's name "Pad1" as its label.
  VNUNIT* Teleporter() { return w.Create(VN_UNIT_TYPE_PE_TELEPORTER, w.Computer(), {20, 21, 0}); }

  // Wires the pads, makes the teleporter and presses its first switch; the trace must appear
  // and the unit go or stay.
  void ExpectFailure(const PADS& pads, const char* trace, bool selfDestructs) {
    // Traces are captured before StartPads, so whatever creation traces is caught too.
    vntest::TraceCapture traces;
    StartPads(pads);
    VNUNIT* porter = Teleporter();
    ASSERT_NE(porter, nullptr);
    const uint32_t id = porter->dwId;
    VNTELEPORTER* self = Self<VNTELEPORTER>(porter);
    // A press happens only if some switch was found. Ten 0.1 s frames cover the full charge, which
    // still runs after 8 frames and arrives by 10 in the main test.
    if (self->nSwitches) Ask(porter, SGM_TELEPORTER_START, SGE_PtrParam(self->aSwitches[0].pFeature));
    RunFrames(10);
    if (trace) {
      EXPECT_TRUE(traces.contains(trace)) << trace;
    }
    // selfDestructs says whether the unit must be gone after the frames.
    EXPECT_EQ(vnUNITMAN_GetUnit(id) == nullptr, selfDestructs);
  }
};

TEST_F(TeleporterTest, UnitsOnThePadReappearAtTheDestinationKeepingTheirOffsets) {
  StartPads();
  SGE_TASK* camera = SGE_CreateTask(kCamera, nullptr, nullptr, 0, 0);
  vnMISSCONT_SetCameraTask(camera);
  VNUNIT* porter = Teleporter();
  ASSERT_NE(porter, nullptr);
  VNTELEPORTER* self = Self<VNTELEPORTER>(porter);
  // The unit takes the pad node's name as its label, and finds one switch that lands on node 4.
  EXPECT_STREQ(porter->szLabel, "Pad1");
  ASSERT_EQ(self->nSwitches, 1);
  EXPECT_EQ(self->aSwitches[0].nDestination, 4);
  // The pointer meets the switch, which names its teleporter: a unit worked by the object
  // pointed at.
  EXPECT_EQ(self->aSwitches[0].pFeature->dwUnitId, porter->dwId);
  // The teleporter's controller answers 5 for its class.
  EXPECT_EQ(Ask(porter, SGM_UNIT_GET_CLASS), 5);
  ASSERT_NE(self->pEffect, nullptr);
  EXPECT_TRUE(self->pEffect->fFlags & SPW_DOBJ_HIDDEN);

  VNUNIT* soldier = w.Create(kSoldier, w.Human(), {21, 20, 0});
  VNUNIT* mist = w.Create(kMist, w.Human(), {19, 22, 0});
  VNUNIT* gone = w.Create(kSoldier, w.Human(), {40, 40, 0});
  // Three units enter the pad's area and one leaves again, so only the soldier and the mist are on
  // the pad when it starts.
  for (VNUNIT* u : {soldier, mist, gone})
    Ask(porter, SGM_VN_MISSCONT_EVENT_AREA_ENTERED, 0, SGE_PtrParam(u));
  Ask(porter, SGM_VN_MISSCONT_EVENT_AREA_LEFT, 0, SGE_PtrParam(gone));
  // Only a switch of this pad starts it.
  EXPECT_EQ(Ask(porter, SGM_TELEPORTER_START, SGE_PtrParam(self->pPad)), 0);
  const SGE_PARAM sw = SGE_PtrParam(self->aSwitches[0].pFeature);
  ASSERT_EQ(Ask(porter, SGM_TELEPORTER_START, sw), 1);
  EXPECT_EQ(self->nState, VNTELEPORTER_CHARGING);
  EXPECT_FALSE(self->pEffect->fFlags & SPW_DOBJ_HIDDEN);
  // Every soldier on the pad is held: their 579 and 605 would stealth and cloak them instead.
  for (VNUNIT* u : {soldier, mist}) {
    ASSERT_EQ(Received(u->dwId, SGM_TELEPORTER_HOLD).size(), 1u);
    // Each soldier on the pad gets one hold message with VNTELEPORTER_HOLD, and neither 579 nor
    // 605.
    EXPECT_EQ(Received(u->dwId, SGM_TELEPORTER_HOLD)[0].p1, VNTELEPORTER_HOLD);
    EXPECT_TRUE(Received(u->dwId, 579).empty());
    EXPECT_TRUE(Received(u->dwId, 605).empty());
  }
  EXPECT_TRUE(Received(gone->dwId, SGM_TELEPORTER_HOLD).empty());
  // A second press while it runs does nothing.
  EXPECT_EQ(Ask(porter, SGM_TELEPORTER_START, sw), 0);

  // Eight frames of 0.1 s leave it charging; two more, 1.0 s in all, bring the arrival.
  RunFrames(8);  // 0.8 s
  EXPECT_EQ(self->nState, VNTELEPORTER_CHARGING);
  RunFrames(2);
  ASSERT_EQ(self->nState, VNTELEPORTER_ARRIVING);
  // Each keeps its offset from the pad at (20, 20).
  EXPECT_FLOAT_EQ(soldier->pMove->vPos.x, 101.0f);
  EXPECT_FLOAT_EQ(soldier->pMove->vPos.y, 100.0f);
  EXPECT_FLOAT_EQ(mist->pMove->vPos.x, 99.0f);
  EXPECT_FLOAT_EQ(mist->pMove->vPos.y, 102.0f);
  EXPECT_FLOAT_EQ(gone->pMove->vPos.x, 40.0f);
  // The camera regroups, then follows a unit that was moved (a unit id, not a point).
  EXPECT_EQ(TaskEvents(SGM_CAMERA_NEXT_GROUP).size(), 1u);
  const auto focus = TaskEvents(SGM_CAMERA_FOCUS_UNIT);
  ASSERT_EQ(focus.size(), 1u);
  EXPECT_TRUE(focus[0].p1 == static_cast<SGE_PARAM>(soldier->dwId) ||
              focus[0].p1 == static_cast<SGE_PARAM>(mist->dwId))
      << focus[0].p1;

  // Having gone, they leave the pad's area; the ones sent are released all the same.
  for (VNUNIT* u : {soldier, mist})
    Ask(porter, SGM_VN_MISSCONT_EVENT_AREA_LEFT, 0, SGE_PtrParam(u));
  // Ten more frames bring it back to idle with its effect at the destination. Each sent soldier
  // gets a second hold message, now VNTELEPORTER_RELEASE.
  RunFrames(10);
  EXPECT_EQ(self->nState, VNTELEPORTER_IDLE);
  EXPECT_FLOAT_EQ(self->pEffect->t.vPos.x, 100.0f);
  for (VNUNIT* u : {soldier, mist}) {
    ASSERT_EQ(Received(u->dwId, SGM_TELEPORTER_HOLD).size(), 2u);
    EXPECT_EQ(Received(u->dwId, SGM_TELEPORTER_HOLD)[1].p1, VNTELEPORTER_RELEASE);
  }
  SGE_Send(camera, SGM_TASK_DESTROY, 0, 0);
}

// The strike team's soldiers by the pad that it does not send are traced and told to the
// mission with the pad: not those it sends, nor those beyond its reach, nor a soldier of the
// player's outside the team. A jump that leaves nobody of the team by it tells nothing.
TEST_F(TeleporterTest, TheTeamsSoldiersLeftByThePadAreToldToTheMission) {
  constexpr int32_t kTrooper = VN_UNIT_TYPE_TERRAN_COMMS;
  // The fixture's platoon pointer is set here and freed and cleared at the end of the test.
  platoon = vnPLATMAN_CreatePlatoon();
  ASSERT_NE(platoon, nullptr);
  StartPads({}, {vnworld::Row(kTrooper, VNUNIT_F_SOLDIER | VNUNIT_F_OBSERVABLE | VNUNIT_F_MOVER |
                                            VNUNIT_F_SELECTABLE)});
  std::vector<VNTELEPORTER_LEFT> told;
  w.SetHook([&told](VNUNIT*, int32_t msg, SGE_PARAM p1, SGE_PARAM) -> SGE_RESULT {
    if (msg == SGM_VN_MISSCONT_EVENT_LEFT_BEHIND) told.push_back(*SGE_ParamPtr<const VNTELEPORTER_LEFT>(p1));
    return -1;
  });
  VNUNIT* porter = Teleporter();
  ASSERT_NE(porter, nullptr);
  // The pad stands at (20, 20).
  const struct {
    const char* who;
    SPW_VECTOR at;
    bool onPad, inTeam, left;
  } cases[] = {
      {"on the pad", {21, 20, 0}, true, true, false},
      {"at the slab's edge", {27, 20, 0}, false, true, true},
      {"a cell off", {20, 60, 0}, false, true, true},
      {"beyond the reach", {20 + VNTELEPORTER_LEFT_REACH + 1, 20, 0}, false, true, false},
      {"not of the team", {22, 22, 0}, false, false, false},
  };
  std::vector<uint32_t> left;
  vntest::TraceCapture traces;
  // Each team member goes into its own fielded slot, with its roster id set to its world unit's id
  // so the two can be matched.
  for (size_t i = 0; i < std::size(cases); ++i) {
    VNUNIT* u = w.Create(kTrooper, w.Human(), cases[i].at);
    ASSERT_NE(u, nullptr) << cases[i].who;
    if (cases[i].inTeam) {
      VNPLATOON_UNIT* soldier = vnPLATMAN_CreateUnit(kTrooper, 0, 0, cases[i].who);
      ASSERT_NE(soldier, nullptr);
      soldier->nRosterId = static_cast<int32_t>(u->dwId);
      platoon->apUnits[VNPLATOON_FIRST_FIELDED + i] = soldier;
    }
    if (cases[i].onPad) Ask(porter, SGM_VN_MISSCONT_EVENT_AREA_ENTERED, 0, SGE_PtrParam(u));
    if (cases[i].left) left.push_back(u->dwId);
  }
  const SGE_PARAM sw = SGE_PtrParam(Self<VNTELEPORTER>(porter)->aSwitches[0].pFeature);
  ASSERT_EQ(Ask(porter, SGM_TELEPORTER_START, sw), 1);
  // After one jump exactly one report names the pad, with one sent. The units left are listed in
  // the order the cases were created: the one at the slab's edge, then the one a cell off.
  RunFrames(10);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_STREQ(told[0].pszPad, "Pad1");
  EXPECT_EQ(told[0].nSent, 1);
  EXPECT_EQ(std::vector<uint32_t>(told[0].adwUnits, told[0].adwUnits + told[0].nCount), left);
  for (uint32_t id : left)
    EXPECT_TRUE(traces.contains("[TELEPORTER] Pad1 leaves unit " + std::to_string(id) + " behind at"))
        << id;
  // Those left walk onto the pad: sent with them all, nobody of the team stays by it.
  RunFrames(10);
  // With every team member in reach now on the pad, the second jump leaves none of them by it; the
  // one beyond reach and the outsider never count.
  for (uint32_t id : left) Ask(porter, SGM_VN_MISSCONT_EVENT_AREA_ENTERED, 0, SGE_PtrParam(vnUNITMAN_GetUnit(id)));
  ASSERT_EQ(Ask(porter, SGM_TELEPORTER_START, sw), 1);
  RunFrames(10);
  EXPECT_EQ(told.size(), 1u) << "a jump that left nobody by the pad was told";
  const VNMISSION_WORLD world{mission, w.scene(), nullptr};
  vnMISSCONT_SetWorld(&world);
  vnPLATMAN_FreePlatoon(platoon);
  platoon = nullptr;
}

TEST_F(TeleporterTest, ASwitchHeldDownChargesAndLightsUp) {
  StartPads();
  VNUNIT* porter = Teleporter();
  VNTELEPORTER* self = Self<VNTELEPORTER>(porter);
  ASSERT_EQ(self->nSwitches, 1);
  const SGE_PARAM sw = SGE_PtrParam(self->aSwitches[0].pFeature);
  Ask(porter, SGM_UNIT_UPDATE);
  EXPECT_EQ(self->aSwitches[0].pLight, nullptr);
  // Each charge message adds 0.6 per second of frame time: 5 × 0.6 × 0.1 = 0.3.
  for (int i = 0; i < 5; ++i) Ask(porter, SGM_TELEPORTER_CHARGE, sw);
  EXPECT_NEAR(self->aSwitches[0].fCharge, 5 * 0.6f * SGE_GetFrameTime(), 1e-5f);
  // The light is made only by the update after charging, with a radius of ten times the charge (3
  // here) at a height of 2.
  Ask(porter, SGM_UNIT_UPDATE);
  ASSERT_NE(self->aSwitches[0].pLight, nullptr);
  EXPECT_NEAR(self->aSwitches[0].pLight->fRadius, self->aSwitches[0].fCharge * 10.0f, 1e-4f);
  EXPECT_FLOAT_EQ(self->aSwitches[0].pLight->vPos.z, 2.0f);
}

TEST_F(TeleporterTest, APadWithoutSwitchesIsTraced) {
  PADS pads;
  // The pad node binds only the pad feature, so no switch is found.
  pads.padFeatures = {"Pad0"};
  ExpectFailure(pads, "[TELEPORTER] Error: No switch objects found, this teleporter won't do much!",
                false);
}

TEST_F(TeleporterTest, ASwitchMissingFromTheSceneIsTraced) {
  PADS pads;
  // Lever9 is bound to the pad node but no feature of that name is in the scene.
  pads.padFeatures = {"Pad0", "Lever9"};
  ExpectFailure(pads, "[TELEPORTER] Error: Switch objects Not Found", false);
}

TEST_F(TeleporterTest, ASwitchWithoutASourceNodeIsTraced) {
  PADS pads;
  // No feature is bound to the source node.
  pads.sourceFeatures = {};
  ExpectFailure(pads, "[TELEPORTER] Error: Switch object has no associated source node", false);
}

TEST_F(TeleporterTest, ASourceNodeWithoutATypeSixLinkIsTraced) {
  PADS pads;
  // A type 1 link is not the teleporter's link type, so no destination is found.
  pads.linkType = 1;
  ExpectFailure(pads,
                "[TELEPORTER] Error: Switch object source node has no associated destination node",
                false);
}

TEST_F(TeleporterTest, ADestinationNamedByNoNumberStartsNothing) {
  PADS pads;
  pads.destinationName = "Nowhere";
  // No trace is checked here, and the unit must stay.
  ExpectFailure(pads, nullptr, false);
}

// The destination node's name is the number of the node to land on, read decimal: one switch
// for each name, each over its own source node.
TEST_F(TeleporterTest, DestinationNamesAreReadAsDecimalAndJunkIsTraced) {
  const struct {
    const char* name;
    int32_t destination;  // -1: none
    bool traced;
  } cases[] = {{"010", 10, false}, {"0x0a", -1, true}, {"10x", -1, true}, {"Nowhere", -1, true}};
  VNWRITE_BSTARNET net;
  net.nodes = {{1, VNTELEPORTER_PAD_NODE, 20, 20, 0, 2, 0, "Pad1", {"Pad0"}},
               {10, 0, 100, 100, 0, 2, 0, "Dest", {"Pad1"}}};
  std::vector<std::pair<std::string, SPW_VECTOR>> switches;
  // Switch i gets source node 20 + i and a node 30 + i named by case i, 3 apart in y and joined by
  // the teleporter link. Every switch is bound to the pad node in case order.
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    const std::string sw = "Switch" + std::to_string(i);
    const float y = 20.0f + 3.0f * i;
    net.nodes[0].features.push_back(sw);
    net.nodes.push_back({20 + i, 0, 25, y, 0, 1, 0, "Src", {sw}});
    net.nodes.push_back({30 + i, 0, 26, y, 0, 1, 0, cases[i].name, {}});
    net.links.push_back({20 + i, 30 + i, 1, 1, VNTELEPORTER_LINK_TYPE, false});
    switches.push_back({sw, {25, y, 0}});
  }
  w.WriteNetwork(net);
  StartWith();
  vnFEATURE_SET set;
  set.groups = {NamedBoxes("TelePort Gate", {{"Pad0", {20, 20, 0}}, {"Pad1", {100, 100, 0}}}),
                NamedBoxes("Switch", switches)};
  LoadScenery(set);
  vntest::TraceCapture trace;
  VNUNIT* porter = Teleporter();
  ASSERT_NE(porter, nullptr);
  const VNTELEPORTER* self = Self<VNTELEPORTER>(porter);
  ASSERT_EQ(self->nSwitches, static_cast<int32_t>(std::size(cases)));
  for (int i = 0; i < self->nSwitches; ++i) {
    // Switch i must hold the destination of case i, and the trace quotes a refused name.
    EXPECT_EQ(self->aSwitches[i].nDestination, cases[i].destination) << cases[i].name;
    const std::string quoted = std::string("\"") + cases[i].name + "\" holds no decimal";
    EXPECT_EQ(trace.contains(quoted), cases[i].traced) << cases[i].name;
  }
}

TEST_F(TeleporterTest, AMissingDestinationNodeEndsTheTeleporter) {
  PADS pads;
  // 77 is a valid number, but no node has that id, so the unit ends itself.
  pads.destinationName = "77";
  ExpectFailure(pads,
                "[TELEPORTER] Error: Teleport Destination Node not found, unit self-destructing.",
                true);
}

TEST_F(TeleporterTest, UnitsFrozenOnThePadAreLetGoWhenTheDestinationIsMissing) {
  PADS pads;
  pads.destinationName = "77";
  StartPads(pads);
  VNUNIT* porter = Teleporter();
  VNUNIT* soldier = w.Create(kSoldier, w.Human(), {21, 20, 0});
  Ask(porter, SGM_VN_MISSCONT_EVENT_AREA_ENTERED, 0, SGE_PtrParam(soldier));
  const SGE_PARAM sw = SGE_PtrParam(Self<VNTELEPORTER>(porter)->aSwitches[0].pFeature);
  ASSERT_EQ(Ask(porter, SGM_TELEPORTER_START, sw), 1);
  RunFrames(10);
  const auto holds = Received(soldier->dwId, SGM_TELEPORTER_HOLD);
  ASSERT_EQ(holds.size(), 2u);
  EXPECT_EQ(holds[1].p1, VNTELEPORTER_RELEASE);
  // The held soldier is released and stays where it stood.
  EXPECT_FLOAT_EQ(soldier->pMove->vPos.x, 21.0f);
}

TEST_F(TeleporterTest, ATeleporterRemovedMidJumpReleasesItsSoldiers) {
  StartPads();
  VNUNIT* porter = Teleporter();
  VNUNIT* soldier = w.Create(kSoldier, w.Human(), {21, 20, 0});
  Ask(porter, SGM_VN_MISSCONT_EVENT_AREA_ENTERED, 0, SGE_PtrParam(soldier));
  const SGE_PARAM sw = SGE_PtrParam(Self<VNTELEPORTER>(porter)->aSwitches[0].pFeature);
  ASSERT_EQ(Ask(porter, SGM_TELEPORTER_START, sw), 1);
  // Removed during the charge, the teleporter releases its held soldier within two frames.
  vnFOBJ_RemoveUnit(porter);
  RunFrames(2);
  const auto holds = Received(soldier->dwId, SGM_TELEPORTER_HOLD);
  ASSERT_EQ(holds.size(), 2u);
  EXPECT_EQ(holds[1].p1, VNTELEPORTER_RELEASE);
}

TEST_F(TeleporterTest, ATeleporterWithoutItsPadRemovesItself) {
  // No features are loaded here, so no pad feature exists. The unit answers dead at once and is
  // gone after a frame.
  StartWith();
  vntest::TraceCapture traces;
  VNUNIT* porter = Teleporter();
  ASSERT_NE(porter, nullptr);
  const uint32_t id = porter->dwId;
  EXPECT_TRUE(traces.contains(
      "[TELEPORTER] Error: Teleport Pad feature object not found, unit self-destructing."));
  EXPECT_EQ(Ask(porter, SGM_UNIT_IS_DEAD), 1);
  RunFrames(1);
  EXPECT_EQ(vnUNITMAN_GetUnit(id), nullptr);
}

// The mission's hold on the pads: the table names each switch by its source node and numbers it
// by its destination; a pad turned off starts nothing until it is turned on again.
TEST_F(TeleporterTest, APadTurnedOffByTheMissionStartsNothingUntilTurnedOn) {
  StartPads();
  VNUNIT* porter = Teleporter();
  ASSERT_NE(porter, nullptr);
  VNTELEPORTER* self = Self<VNTELEPORTER>(porter);
  ASSERT_EQ(self->nSwitches, 1);
  // SGM_TELEPORTER_STATE answers with a pointer to the pads table.
  const auto* pads = SGE_ParamPtr<const VNTELEPORTER_PADS>(Ask(porter, SGM_TELEPORTER_STATE));
  ASSERT_NE(pads, nullptr);
  ASSERT_EQ(pads->dwCount, 1u);
  const VNTELEPORTER_PADENTRY pad = pads->aPads[0];
  // Each entry names its switch by its source node id, 2, and numbers it by its destination, node
  // 4.
  EXPECT_EQ(pad.dwPad, 2u);  // the source node "Src"
  EXPECT_EQ(pad.nIndex, 4);
  EXPECT_EQ(Ask(porter, SGM_TELEPORTER_PAD, pad.dwPad), 1);
  // An unknown pad changes nothing.
  EXPECT_EQ(Ask(porter, SGM_TELEPORTER_ENABLE, 0, 99), 0);
  EXPECT_EQ(Ask(porter, SGM_TELEPORTER_ENABLE, 0, pad.dwPad), 1);
  EXPECT_EQ(Ask(porter, SGM_TELEPORTER_PAD, pad.dwPad), 0);
  // The table fetched earlier shows the change, so the answer points at the teleporter's live
  // state.
  EXPECT_EQ(pads->aPads[0].dwFlags & VNTELEPORTER_PAD_ENABLED, 0u);
  const SGE_PARAM sw = SGE_PtrParam(self->aSwitches[0].pFeature);
  EXPECT_EQ(Ask(porter, SGM_TELEPORTER_START, sw), 0);
  EXPECT_EQ(self->nState, VNTELEPORTER_IDLE);
  // Turned on again, the same switch starts a charge.
  EXPECT_EQ(Ask(porter, SGM_TELEPORTER_ENABLE, 1, pad.dwPad), 1);
  EXPECT_EQ(Ask(porter, SGM_TELEPORTER_START, sw), 1);
  EXPECT_EQ(self->nState, VNTELEPORTER_CHARGING);
}

}  // namespace
}  // namespace VN_UNITY_ID
}  // namespace featunittest
