// The nova bomb over the real unit manager: set once at its holder's feet, it goes off 5 s later
// (or never, when the mission script takes it over), hurts the units about it, starts its blast
// and its debris spray and shakes the camera.
#include "effects/weapons/novabomb.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/kernel/tasktypes.h"
#include "interface/camera/camstate.h"
#include "platform/files.h"
#include "tests/effects/weapons/projectile_fixture.h"
#include "tools/models/models.h"
#include "tools/writers/pow_writer.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/mission/missiontasks.h"
#include "world/unittype/attributes.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

using projectiletest::kBugHealth;

// Each test registers three task types, for the mission script, the mission controller and the
// camera, hands them to mission control, and creates the bomb among the soldier's items. Their
// handlers write into file-level globals, which SetUp clears, so tests read what the bomb sent.
// The script's reply to SGM_NOVABOMB_PLACED decides whether the bomb counts down by itself. The
// controller keeps the position of each tech-used event for the bomb, and the camera keeps each
// shake request. Time passes by Run in 0.1 s frames.
constexpr int32_t kBomb = VN_UNIT_TYPE_TECH_NOVABOMB;
constexpr float kRange = 20.0f;
constexpr float kFrame = 0.1f;
// Task type ids registered in SetUp for the three handlers.
constexpr int32_t kScriptType = 411, kControllerType = 412, kCameraType = 413;

// The mission script's answer to the bomb, and what the controller and the camera were told.
SGE_RESULT g_takeOver = 0;
std::vector<SPW_VECTOR> g_told;  // 2352 with the bomb's type: its position
std::vector<VNCAMERA_SHAKE_REQUEST> g_shakes;

SGE_RESULT Script(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  // The default handler runs for every message; only SGM_NOVABOMB_PLACED is answered with
  // g_takeOver, and all others with 0.
  SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  return msg == SGM_NOVABOMB_PLACED ? g_takeOver : 0;
}
SGE_RESULT Controller(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  // Only tech-used events for the bomb's type are kept, and p2 points to the position.
  if (msg == SGM_VN_MISSCONT_EVENT_TECH_USED && p1 == kBomb) g_told.push_back(*SGE_ParamPtr<SPW_VECTOR>(p2));
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}
SGE_RESULT Camera(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_CAMERA_SHAKE) g_shakes.push_back(*SGE_ParamPtr<VNCAMERA_SHAKE_REQUEST>(p1));
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

class NovaBombTest : public projectiletest::ProjectileTest {
 protected:
  void SetUp() override {
    g_takeOver = 0;
    g_told.clear();
    g_shakes.clear();
    ASSERT_TRUE(PLAT_MakeDirectory("Export") && PLAT_MakeDirectory("Export/Pows"));
    vnMODEL model = vnMODELS_Cube();
    model.name = "novabomb";
    ASSERT_TRUE(vnWRITE_POW(VNNOVABOMB_MODEL, model));
    // Fifty health at the bomb, half that at the edge of its reach, dealt once.
    VNWRITE_UNITATTR row = vnworld::Row(kBomb, VNUNIT_F_WEAPON | VNUNIT_F_ITEM | VNUNIT_F_UPDATE, {},
                                        0.2f, kRange, -50.0f);
    row.floats[VN_ATTR_DIVISOR - 11] = 1.0f;
    StartWorld({row}, VNNOVABOMB_CLASSROW, kFrame);
    ASSERT_NE(SGE_RegisterTaskType(kScriptType, Script, 0, 0, ""), 0);
    ASSERT_NE(SGE_RegisterTaskType(kControllerType, Controller, 0, 0, ""), 0);
    ASSERT_NE(SGE_RegisterTaskType(kCameraType, Camera, 0, 0, ""), 0);
    script = SGE_CreateTask(kScriptType, nullptr, nullptr, 0, 0);
    controller = SGE_CreateTask(kControllerType, nullptr, nullptr, 0, 0);
    camera = SGE_CreateTask(kCameraType, nullptr, nullptr, 0, 0);
    // The controller task and the world's scene are handed over as the mission world.
    const VNMISSION_WORLD world{controller, w.scene(), nullptr};
    vnMISSCONT_SetWorld(&world);
    vnMISSCONT_SetMissionTask(script);
    vnMISSCONT_SetCameraTask(camera);
    bomb = w.Create(kBomb, w.Human(), soldier->vPos, &soldier->aChildren[VNUNIT_CHILD_ITEMS], soldier);
    ASSERT_NE(bomb, nullptr);
  }
  // Mission control lets go of the tasks before the world stops; the tasks are destroyed
  // afterwards, each only if SetUp got as far as creating it.
  void TearDown() override {
    vnMISSCONT_SetMissionTask(nullptr);
    vnMISSCONT_SetCameraTask(nullptr);
    vnMISSCONT_SetWorld(nullptr);
    ProjectileTest::TearDown();
    for (SGE_TASK* task : {script, controller, camera})
      if (task) SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
  }

  // Set places the bomb, Placed reports whether it has been set, and Model reports whether its
  // model exists.
  SGE_RESULT Set() { return SGE_Send(bomb->pController, SGM_WEAPON_FIRE, 0, 0); }
  SGE_RESULT Placed() { return SGE_Send(bomb->pController, SGM_WEAPON_FIRE_ALTERNATE, 0, 0); }
  SGE_RESULT Model() { return SGE_Send(bomb->pController, SGM_UNIT_GET_OBJECT, 0, 0); }
  const VNNOVABOMB* State() const { return SGE_TaskData<VNNOVABOMB>(bomb->pController); }

  SGE_TASK* script = nullptr;
  SGE_TASK* controller = nullptr;
  SGE_TASK* camera = nullptr;
  VNUNIT* bomb = nullptr;
};

TEST_F(NovaBombTest, ItIsSetOnceOnTheGroundAtItsHoldersFeet) {
  EXPECT_EQ(Placed(), 0);
  EXPECT_EQ(Model(), 0);
  ASSERT_EQ(Set(), 1);
  EXPECT_EQ(Placed(), 1);
  EXPECT_NE(Model(), 0);
  EXPECT_FLOAT_EQ(State()->vPlaced.x, soldier->vPos.x);
  // 0.45 above ground at z 0.
  EXPECT_FLOAT_EQ(State()->vPlaced.z, 0.45f) << "over the flat ground";
  // After the soldier moves, a second Set is refused and the placed point stays at x 20.
  w.Place(soldier, {40, 40, 0});
  EXPECT_EQ(Set(), 0) << "only once";
  EXPECT_FLOAT_EQ(State()->vPlaced.x, 20.0f);
}

// Units within its reach are hurt the more the nearer they stand; beyond it, not at all.
TEST_F(NovaBombTest, FiveSecondsAfterItIsSetItBlastsTheUnitsAboutIt) {
  // With the bomb at x 20 and reach 20, these stand 3, 16 and 25 away.
  VNUNIT* near = Bug({23, 20, 0});
  VNUNIT* edge = Bug({36, 20, 0});
  VNUNIT* far = Bug({45, 20, 0});
  ASSERT_TRUE(near && edge && far);
  ASSERT_EQ(Set(), 1);
  // 4.8 s is just short of the 5 s fuse, so nothing has happened yet.
  Run(4.8f);
  EXPECT_FLOAT_EQ(Health(near), kBugHealth);
  EXPECT_TRUE(g_shakes.empty());
  EXPECT_TRUE(g_told.empty());
  // 5.2 s in all, past the fuse.
  Run(0.4f);
  EXPECT_LT(Health(near), Health(edge));
  EXPECT_LT(Health(edge), kBugHealth);
  EXPECT_FLOAT_EQ(Health(far), kBugHealth);
  EXPECT_EQ(Model(), 0) << "the bomb is gone";
  ASSERT_EQ(g_told.size(), 1u);
  EXPECT_FLOAT_EQ(g_told[0].x, State()->vPlaced.x);
  ASSERT_EQ(g_shakes.size(), 1u);
  EXPECT_FLOAT_EQ(g_shakes[0].fMagnitude, 1.0f);
  EXPECT_FLOAT_EQ(g_shakes[0].fDuration, 3.0f);
  EXPECT_FLOAT_EQ(g_shakes[0].fRadius, 200.0f);
  EXPECT_EQ(g_shakes[0].dwEdgePercent, 50u);
  // Ten more seconds pass without further damage.
  Run(10.0f);
  EXPECT_GT(Health(near), 0.0f) << "once only";
}

// The blast and the spray each take an entry of the pool: both start.
TEST_F(NovaBombTest, BothShockwavesStart) {
  ASSERT_EQ(Set(), 1);
  Run(5.2f);
  const VNSHOCKWAVE* pool = State()->pPool;
  ASSERT_NE(pool, nullptr);
  const struct {
    uint32_t flags;
    int32_t pieces;
    float raise;
  } waves[] = {{VNSHOCKWAVE_F_SPHERE | VNSHOCKWAVE_F_PIECES | VNSHOCKWAVE_F_RING, 10, 1.5f},
               {VNSHOCKWAVE_F_PIECES, 20, 2.0f}};
  // Entry 0 is the blast with sphere, pieces and ring raised 1.5; entry 1 is the spray of pieces
  // raised 2.
  for (int32_t i = 0; i < VNNOVABOMB_SHOCKWAVES; ++i) {
    EXPECT_EQ(pool[i].bActive, 1) << "wave " << i;
    EXPECT_EQ(pool[i].dwFlags, waves[i].flags) << "wave " << i;
    EXPECT_EQ(pool[i].dwPieces, waves[i].pieces) << "wave " << i;
    EXPECT_FLOAT_EQ(pool[i].vPos.z, State()->vPlaced.z + waves[i].raise) << "wave " << i;
  }
  // The blast sphere's final size is 20 × 1.5 × 70 = 2100.
  EXPECT_FLOAT_EQ(pool[0].sphere.fFinal, kRange * 1.5f * 70.0f);
}

TEST_F(NovaBombTest, ABombTheScriptTakesOverNeverGoesOffByItself) {
  VNUNIT* near = Bug({23, 20, 0});
  ASSERT_NE(near, nullptr);
  g_takeOver = 1;
  ASSERT_EQ(Set(), 1);
  // With the script in charge, the controller hears at once rather than after 5 s.
  ASSERT_EQ(g_told.size(), 1u) << "the controller hears of it at once";
  EXPECT_FLOAT_EQ(g_told[0].y, 20.0f);
  // 12 s is well past the fuse.
  Run(12.0f);
  EXPECT_FLOAT_EQ(Health(near), kBugHealth);
  EXPECT_NE(Model(), 0);
  EXPECT_TRUE(g_shakes.empty());
  EXPECT_EQ(State()->pPool[0].bActive, 0);
  EXPECT_EQ(g_told.size(), 1u);
}

}  // namespace

}  // namespace VN_UNITY_ID
