// The scout suit class over the real unit manager in the headless world, with its real scout
// camera: its models and kit, the camera toggle's truth table, steering, recall on death, on
// destruction and on an empty battery, and the two jets of its tier-1 scouts.
#include "terran/scoutsuit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "effects/weapons/hitscan.h"
#include "effects/weapons/pairedweapon.h"
#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "platform/files.h"
#include "terran/behave.h"
#include "terran/scoutcam.h"
#include "terran/scoutorders.h"
#include "tests/terran/suit_fixture.h"
#include "tests/world/dome/effectview.h"
#include "tests/world/support/testworld.h"
#include "tools/models/models.h"
#include "tools/models/playobjects.h"
#include "tools/models/soldiers.h"
#include "world/combat/combat.h"
#include "world/mission/misscont.h"
#include "world/mover/mover.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

// The task type under which SetUp registers the recorder and creates the mission task.
constexpr int32_t kMissionController = 4;
// The frame time given to the effect view. Battery and speed expectations are counted in it: one
// forward move at 20 per second covers 20 * 0.1 = 2 m.
constexpr float kFrame = 0.1f;
// Health and armour go into every scout row. A hit of -kArmour strips all of the armour, and
// kBattery is the last value of the camera row.
constexpr float kHealth = 300.0f, kArmour = 200.0f, kBattery = 30.0f;

// Each case pins the model path, the shared animation set, the exploding flag and the starting
// animation that vnSUIT_ScoutModel picks for a type and its row flags.
TEST(ScoutModels, EachTierLoadsItsModelAfterItsSharedSet) {
  struct Case {
    int32_t type;
    uint32_t rowFlags;
    const char* path;
    const char* set;
    int32_t exploding, startAnim;
  };
  // The female flag moves the tier-2 path from tsco3mamanims to tsco3femanims but keeps the same
  // set. The ZR_0 case gets the tier-2 male path with a set of its own.
  for (const Case& c :
       {Case{VN_UNIT_TYPE_SUIT_SCOUT_0_FEM, VNINFANTRY_ROW_FEMALE, "Export/POWs/tsco1manims.pow",
             "EXPORT/Pows/TSco1MAnims.pow", 1, 5},
        Case{VN_UNIT_TYPE_SUIT_SCOUT_1, 0, "Export/POWs/tsco2manims.pow", "EXPORT/Pows/TMar2MAnims.pow", 1, 1},
        Case{VN_UNIT_TYPE_SUIT_SCOUT_2, 0, "Export/POWs/tsco3mamanims.pow", "EXPORT/Pows/TSco3MaMAnims.pow", 0, 0},
        Case{VN_UNIT_TYPE_SUIT_SCOUT_2_FEM, VNINFANTRY_ROW_FEMALE, "Export/POWs/tsco3femanims.pow",
             "EXPORT/Pows/TSco3MaMAnims.pow", 0, 0},
        Case{VN_UNIT_TYPE_TERRAN_ZR_0, VNINFANTRY_ROW_FEMALE, "Export/POWs/tsco3mamanims.pow",
             "EXPORT/Pows/TCapMaMAnims.pow", 0, 0}}) {
    VNSUIT_MODEL m{};
    vnSUIT_ScoutModel(c.type, c.rowFlags, &m);
    EXPECT_STREQ(m.path, c.path) << c.type;
    EXPECT_STREQ(m.set, c.set) << c.type;
    EXPECT_EQ(m.exploding, c.exploding) << c.type;
    EXPECT_EQ(m.startAnim, c.startAnim) << c.type;
  }
  // The light radius is 40 for both tier-0 types and 32.5 for the tier-1 and tier-2 female types
  // checked here.
  EXPECT_EQ(vnSUIT_ScoutLightRadius(VN_UNIT_TYPE_SUIT_SCOUT_0), 40.0f);
  EXPECT_EQ(vnSUIT_ScoutLightRadius(VN_UNIT_TYPE_SUIT_SCOUT_0_FEM), 40.0f);
  EXPECT_EQ(vnSUIT_ScoutLightRadius(VN_UNIT_TYPE_SUIT_SCOUT_1), 32.5f);
  EXPECT_EQ(vnSUIT_ScoutLightRadius(VN_UNIT_TYPE_SUIT_SCOUT_2_FEM), 32.5f);
}

// A flat 160 m world under a network of 10 m regions, with the scout types, their guns, the
// pilot and the camera, and the view whose effect list draws the jets.
class ScoutTest : public ::testing::Test {
 protected:
  // Models, attribute rows, the network and the recorder are written before w.Start. The effect
  // view, the class rows and the scout camera follow it, and the mission world is set last.
  void SetUp() override {
    suitfix::WriteModels({"TSco1MAnims", "tsco2manims", "TMar2MAnims", "TSco3MaMAnims", "TCapMaMAnims"});
    if (HasFatalFailure()) return;
    vnMODEL ball = vnMODELS_Sphere();
    ball.name = "grenade";
    ASSERT_TRUE(vnWRITE_POW("Export/Pows/grenade.pow", ball));
    std::vector<VNWRITE_UNITATTR> rows;
    // The loop covers every type from SCOUT_0 to SCOUT_2_FEM. Only the types up to SCOUT_0_FEM get
    // a chain cannon in their rows; the rest of the kit comes from AddKitRows.
    for (int32_t type = VN_UNIT_TYPE_SUIT_SCOUT_0; type <= VN_UNIT_TYPE_SUIT_SCOUT_2_FEM; ++type) {
      const bool tier0 = type <= VN_UNIT_TYPE_SUIT_SCOUT_0_FEM;
      rows.push_back(suitfix::SuitRow(
          type, tier0 ? std::vector<int32_t>{VN_UNIT_TYPE_WEAPON_CHAINCANNON_0} : std::vector<int32_t>{},
          kHealth, kArmour));
    }
    VNWRITE_UNITATTR cam = vnworld::Row(VN_UNIT_TYPE_SCOUT_CAM, VNUNIT_F_UPDATE | VNUNIT_F_FRAME_EXTRA, {},
                                        0.3f, 0.0f, kBattery);
    // The camera's speed is 20; the steering test's 2 m step rests on this value.
    cam.floats[VN_ATTR_SPEED - 11] = 20.0f;
    rows.push_back(cam);
    suitfix::AddKitRows(&rows);
    w.WriteAttrs(rows);
    // A 16 by 16 grid of 10 m regions gives the 160 m world.
    w.WriteNetwork(vnWRITE_BstarGrid(16, 16, 10.0f, 0.0f));
    w.RegisterRecorder(kMissionController);
    ASSERT_EQ(vnMOVER_Register(), 1);
    ASSERT_TRUE(w.Start());
    view.Start();
    if (HasFatalFailure()) return;
    effectview::SetFrameTime(kFrame);
    // Each class row must register with an answer of 1, or SetUp stops.
    for (const VNUNIT_CLASSROW& row : {VNSCOUTSUIT_CLASSROW, VNINFANTRY_CLASSROW, VNPAIREDWEAPON_CLASSROW,
                                       VNHITSCAN_CHAINCANNON_CLASSROW, VNHITSCAN_REVOLVER_CLASSROW})
      ASSERT_EQ(vnUNITMAN_RegisterClass(row), 1);
    ASSERT_EQ(vnTERUNIT_RegisterScoutCam(), 1);
    // The mission task is handed to the mission world together with the scene.
    mission = SGE_CreateTask(kMissionController, nullptr, nullptr, 0, 0);
    const VNMISSION_WORLD world{mission, w.scene(), nullptr};
    vnMISSCONT_SetWorld(&world);
  }
  void TearDown() override {
    w.Stop();
    view.Stop();
    if (mission) SGE_Send(mission, SGM_TASK_DESTROY, 0, 0);
  }

  // Returns the scout's task data, or null when no unit or controller was made. The default spot
  // is x 20, y 80.
  VNSCOUTSUIT* Make(int32_t type, SPW_VECTOR at = {20.0f, 80.0f, 0.0f}) {
    VNUNIT* unit = w.Create(type, w.Human(), at);
    if (!unit || !unit->pController) return nullptr;
    return SGE_TaskData<VNSCOUTSUIT>(unit->pController);
  }
  static VNTERUNIT* S(VNSCOUTSUIT* scout) { return &scout->suit.infantry.soldier; }
  static SGE_RESULT Send(VNSCOUTSUIT* scout, int32_t msg, SGE_PARAM a = 0, SGE_PARAM b = 0) {
    return SGE_Send(S(scout)->unit->pController, msg, a, b);
  }
  static bool Out(VNSCOUTSUIT* scout) { return (S(scout)->stateFlags & VNTERUNIT_SF_CAMERA_OUT) != 0; }
  // A negative cameraId means there is no camera; otherwise the unit manager is asked for the unit
  // with that id.
  static VNUNIT* Camera(VNSCOUTSUIT* scout) {
    return scout->cameraId < 0 ? nullptr : vnUNITMAN_GetUnit(static_cast<uint32_t>(scout->cameraId));
  }
  static VNSCOUTCAM* Cam(VNSCOUTSUIT* scout) {
    VNUNIT* camera = Camera(scout);
    return camera ? SGE_TaskData<VNSCOUTCAM>(camera->pController) : nullptr;
  }
  // The camera units the human player has.
  static int32_t Cameras() {
    // Counts 0 when there is no human player.
    int32_t n = 0;
    if (const VNPLAYER* human = vnUNITMAN_GetHumanPlayer())
      for (const VNUNIT* u : SGE_ListRecords<VNUNIT>(&human->units)) n += u->nType == VN_UNIT_TYPE_SCOUT_CAM;
    return n;
  }
  // Counts the children of one type on the scout's weapons list.
  static int32_t CountOf(VNSCOUTSUIT* scout, int32_t type) {
    int32_t n = 0;
    for (const VNUNIT* u : SGE_ListRecords<VNUNIT>(&S(scout)->unit->aChildren[VNUNIT_CHILD_WEAPONS]))
      n += u->nType == type;
    return n;
  }
  void Hit(VNSCOUTSUIT* scout, float health, float armour) {
    suitfix::Hit(S(scout)->unit, health, armour, hitRecord);
  }
  void Jump(VNSCOUTSUIT* scout) {
    const SPW_VECTOR to{110.0f, S(scout)->unit->vPos.y, 0.0f};
    Send(scout, SGM_SUIT_JUMP, SGE_PtrParam(&to));
  }

  vnworld::TestWorld w{suitfix::Flat()};
  effectview::EffectView view;
  SGE_TASK* mission = nullptr;
  // Every hit goes through this one zeroed record.
  uint32_t hitRecord[32] = {};
};

// A tier-0 scout carries one CLASS1DOUBLE and no revolver, while the tier-1 and tier-2 types carry
// one revolver and no double. None of them has a camera, the camera flag or micro-rockets.
TEST_F(ScoutTest, EachTierStartsWithoutACameraOrRocketsAndTiersOneAndTwoWithARevolver) {
  struct Case {
    int32_t type;
    int32_t revolvers, doubles;
  };
  float x = 10.0f;
  for (const Case& c : {Case{VN_UNIT_TYPE_SUIT_SCOUT_0, 0, 1}, Case{VN_UNIT_TYPE_SUIT_SCOUT_1_FEM, 1, 0},
                        Case{VN_UNIT_TYPE_SUIT_SCOUT_2, 1, 0}}) {
    VNSCOUTSUIT* scout = Make(c.type, {x, 30.0f, 0.0f});
    x += 20.0f;
    ASSERT_NE(scout, nullptr) << c.type;
    ASSERT_NE(S(scout)->model, nullptr) << c.type;
    EXPECT_EQ(scout->cameraId, VNSCOUT_NO_CAMERA) << c.type;
    EXPECT_FALSE(Out(scout)) << c.type;
    EXPECT_EQ(CountOf(scout, VN_UNIT_TYPE_WEAPON_REVOLVER), c.revolvers) << c.type;
    EXPECT_EQ(CountOf(scout, VN_UNIT_TYPE_WEAPON_CLASS1DOUBLE), c.doubles) << c.type;
    EXPECT_EQ(vnWEAPON_HasMicroRockets(S(scout)->unit), 0) << c.type;
  }
}

// p2 = 1 flips the camera whatever p1 says. With p2 = 0, p1 = 1 keeps a camera out or throws a new
// one, and p1 = 0 recalls it. A recall with nothing out answers 0.
TEST_F(ScoutTest, TheToggleFollowsItsTruthTable) {
  struct Case {
    bool outBefore;
    SGE_PARAM p1, p2;
    SGE_RESULT answer;
    bool outAfter;
    bool newCamera;
  };
  const Case cases[] = {
      {false, 0, 1, 1, true, true},   {true, 0, 1, 1, false, false},  // the button toggles
      {true, 1, 0, 1, true, false},   {true, 0, 0, 1, false, false},  // keep one out, recall
      {false, 0, 0, 0, false, false}, {false, 1, 0, 1, true, true},   // nothing to recall, throw
      {false, 1, 1, 1, true, true},   {true, 1, 1, 1, false, false},  // p2 decides over p1
  };
  VNSCOUTSUIT* scout = Make(VN_UNIT_TYPE_SUIT_SCOUT_1);
  ASSERT_NE(scout, nullptr);
  for (const Case& c : cases) {
    // The state each row needs is reached with a button toggle and one frame, and then asserted.
    if (Out(scout) != c.outBefore) Send(scout, SGM_TERUNIT_SCOUTCAM_TOGGLE, 0, 1);
    w.RunFrames(1);
    ASSERT_EQ(Out(scout), c.outBefore);
    const int32_t before = scout->cameraId;
    EXPECT_EQ(Send(scout, SGM_TERUNIT_SCOUTCAM_TOGGLE, c.p1, c.p2), c.answer)
        << c.outBefore << " " << c.p1 << " " << c.p2;
    EXPECT_EQ(Out(scout), c.outAfter) << c.outBefore << " " << c.p1 << " " << c.p2;
    EXPECT_EQ(scout->cameraId >= 0, c.outAfter) << c.outBefore << " " << c.p1 << " " << c.p2;
    // A camera counts as new only when an id is held and it differs from the one held before the
    // send; keeping a camera out must not replace it.
    EXPECT_EQ(c.newCamera, scout->cameraId >= 0 && scout->cameraId != before)
        << c.outBefore << " " << c.p1 << " " << c.p2;
    w.RunFrames(1);
    // One frame later the human player has exactly one camera when it is out and none when it is
    // not, so a recalled camera is gone by then.
    EXPECT_EQ(Cameras(), c.outAfter ? 1 : 0) << c.outBefore << " " << c.p1 << " " << c.p2;
  }
}

// The thrown camera names the scout as its owner. A tier-2 scout's camera drains 30 while moving,
// and it starts at the scout's x, 10 m above the scout.
TEST_F(ScoutTest, TheCameraIsThrownFromTheScoutAndOwnedByIt) {
  VNSCOUTSUIT* scout = Make(VN_UNIT_TYPE_SUIT_SCOUT_2, {30.0f, 60.0f, 0.0f});
  ASSERT_NE(scout, nullptr);
  ASSERT_EQ(Send(scout, SGM_TERUNIT_SCOUTCAM_TOGGLE, 0, 1), 1);
  const VNSCOUTCAM* cam = Cam(scout);
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->ownerId, static_cast<int32_t>(S(scout)->unit->dwId));
  EXPECT_EQ(cam->drainMoving, 30.0f) << "a tier-2 scout's camera";
  ASSERT_NE(cam->model, nullptr);
  EXPECT_NEAR(cam->model->t.vPos.x, 30.0f, 0.01f);
  EXPECT_NEAR(cam->model->t.vPos.z, S(scout)->unit->vPos.z + 10.0f, 0.01f);
}

// While the scout bounces, a throw answers 0 and leaves no camera out. After landing it throws; on
// the next jump a recall also answers 0 and the camera stays out.
TEST_F(ScoutTest, NoCameraIsThrownOrRecalledMidJump) {
  VNSCOUTSUIT* scout = Make(VN_UNIT_TYPE_SUIT_SCOUT_0);
  ASSERT_NE(scout, nullptr);
  Jump(scout);
  ASSERT_TRUE(vnTERUNIT_IsBouncing(S(scout)));
  EXPECT_EQ(Send(scout, SGM_TERUNIT_SCOUTCAM_TOGGLE, 0, 1), 0);
  EXPECT_FALSE(Out(scout));
  // Waits up to 100 frames for the landing.
  for (int32_t i = 0; i < 100 && vnTERUNIT_IsBouncing(S(scout)); ++i) w.RunFrames(1);
  ASSERT_EQ(Send(scout, SGM_TERUNIT_SCOUTCAM_TOGGLE, 0, 1), 1);
  Jump(scout);
  ASSERT_TRUE(vnTERUNIT_IsBouncing(S(scout)));
  EXPECT_EQ(Send(scout, SGM_TERUNIT_SCOUTCAM_TOGGLE, 0, 0), 0);
  EXPECT_TRUE(Out(scout)) << "still out";
}

// With these arguments the first angle rises by 0.2, the second stays the same and the third falls
// by 0.1. One forward move then covers 20 * kFrame = 2 m and sets the moved flag.
TEST_F(ScoutTest, TheScoutSteersItsCamera) {
  VNSCOUTSUIT* scout = Make(VN_UNIT_TYPE_SUIT_SCOUT_0);
  ASSERT_NE(scout, nullptr);
  ASSERT_EQ(Send(scout, SGM_TERUNIT_SCOUTCAM_TOGGLE, 0, 1), 1);
  VNSCOUTCAM* cam = Cam(scout);
  ASSERT_NE(cam, nullptr);
  const SPW_VECTOR angles = cam->angles;
  Send(scout, SGM_TERUNIT_SCOUTCAM_TURN, 50, -100);
  EXPECT_FLOAT_EQ(cam->angles.x, angles.x + 0.2f) << "vertical movement pitches";
  EXPECT_FLOAT_EQ(cam->angles.y, angles.y);
  EXPECT_FLOAT_EQ(cam->angles.z, angles.z - 0.1f) << "horizontal movement turns";
  const SPW_VECTOR at = cam->model->t.vPos;
  Send(scout, SGM_TERUNIT_SCOUTCAM_MOVE, VNSCOUTCAM_MOVE_FORWARD, 0);
  const SPW_VECTOR now = cam->model->t.vPos;
  EXPECT_NEAR(std::hypot(now.x - at.x, now.y - at.y, now.z - at.z), 20.0f * kFrame, 1e-3f);
  EXPECT_TRUE(cam->flags & VNSCOUTCAM_F_MOVED);
}

// Once the camera unit is destroyed, a recall still answers 1, clears the camera flag and sets
// cameraId back to VNSCOUT_NO_CAMERA.
TEST_F(ScoutTest, ARecallOfAGoneCameraOnlyClearsTheScoutsRecord) {
  VNSCOUTSUIT* scout = Make(VN_UNIT_TYPE_SUIT_SCOUT_1);
  ASSERT_NE(scout, nullptr);
  ASSERT_EQ(Send(scout, SGM_TERUNIT_SCOUTCAM_TOGGLE, 0, 1), 1);
  w.Destroy(Camera(scout));
  w.RunFrames(1);
  EXPECT_EQ(Send(scout, SGM_TERUNIT_SCOUTCAM_TOGGLE, 0, 0), 1);
  EXPECT_FALSE(Out(scout));
  EXPECT_EQ(scout->cameraId, VNSCOUT_NO_CAMERA);
  // Turning and moving without a camera do nothing.
  Send(scout, SGM_TERUNIT_SCOUTCAM_TURN, 5, 5);
  Send(scout, SGM_TERUNIT_SCOUTCAM_MOVE, VNSCOUTCAM_MOVE_FORWARD, 0);
}

TEST_F(ScoutTest, AnEmptyBatteryIsRecalledByTheScout) {
  VNSCOUTSUIT* scout = Make(VN_UNIT_TYPE_SUIT_SCOUT_2);
  ASSERT_NE(scout, nullptr);
  ASSERT_EQ(Send(scout, SGM_TERUNIT_SCOUTCAM_TOGGLE, 0, 1), 1);
  // A tier-2 scout's idle camera lasts F / 4 seconds.
  w.RunFrames(static_cast<int32_t>(kBattery / 4.0f / kFrame) - 2);
  EXPECT_TRUE(Out(scout));
  w.RunFrames(4);
  EXPECT_FALSE(Out(scout));
  EXPECT_EQ(Cameras(), 0);
}

// A destroyed scout's camera is gone after one frame. A hit of -10 health with all armour stripped
// kills the second scout, clears its camera flag at once and removes the camera by the next frame.
TEST_F(ScoutTest, DestroyingOrKillingAScoutRemovesItsCamera) {
  VNSCOUTSUIT* doomed = Make(VN_UNIT_TYPE_SUIT_SCOUT_1, {20.0f, 20.0f, 0.0f});
  ASSERT_NE(doomed, nullptr);
  ASSERT_EQ(Send(doomed, SGM_TERUNIT_SCOUTCAM_TOGGLE, 0, 1), 1);
  w.Destroy(S(doomed)->unit);
  w.RunFrames(1);
  EXPECT_EQ(Cameras(), 0) << "destroyed";

  VNSCOUTSUIT* shot = Make(VN_UNIT_TYPE_SUIT_SCOUT_0, {20.0f, 60.0f, 0.0f});
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(Send(shot, SGM_TERUNIT_SCOUTCAM_TOGGLE, 0, 1), 1);
  Hit(shot, -10.0f, -kArmour);
  EXPECT_EQ(Send(shot, SGM_UNIT_IS_DEAD), 1);
  EXPECT_FALSE(Out(shot));
  w.RunFrames(1);
  EXPECT_EQ(Cameras(), 0) << "killed";
}

// Death clears the camera flag even while the scout is bouncing.
TEST_F(ScoutTest, AScoutKilledMidJumpStillRemovesItsCamera) {
  VNSCOUTSUIT* scout = Make(VN_UNIT_TYPE_SUIT_SCOUT_0);
  ASSERT_NE(scout, nullptr);
  ASSERT_EQ(Send(scout, SGM_TERUNIT_SCOUTCAM_TOGGLE, 0, 1), 1);
  Jump(scout);
  ASSERT_TRUE(vnTERUNIT_IsBouncing(S(scout)));
  Hit(scout, -10.0f, -kArmour);
  EXPECT_FALSE(Out(scout));
  w.RunFrames(1);
  EXPECT_EQ(Cameras(), 0);
}

// The two scouts stand 80 m apart. Each is waited on until it lands, so the next count of additive
// thruster draws is taken with only the new scout in the air.
TEST_F(ScoutTest, TierZeroAndTierOneScoutsBurnTwoJets) {
  for (const int32_t type : {VN_UNIT_TYPE_SUIT_SCOUT_0, VN_UNIT_TYPE_SUIT_SCOUT_1}) {
    VNSCOUTSUIT* scout = Make(type, {20.0f, type == VN_UNIT_TYPE_SUIT_SCOUT_0 ? 40.0f : 120.0f, 0.0f});
    ASSERT_NE(scout, nullptr) << type;
    Jump(scout);
    const int32_t sheet = view.TextureId(VNTERUNIT_THRUSTER_TEXTURE);
    size_t flames = 0;
    for (const effectview::Drawn& d : view.Draw()) flames += d.additive && d.textureId == sheet;
    EXPECT_EQ(flames, 2u) << type;
    for (int32_t i = 0; i < 100 && vnTERUNIT_IsBouncing(S(scout)); ++i) w.RunFrames(1);
  }
}

// A rocket attack aimed at the scout's own id leaves the micro-rocket flag clear.
TEST_F(ScoutTest, AScoutTakesNoRocketAttack) {
  VNSCOUTSUIT* scout = Make(VN_UNIT_TYPE_SUIT_SCOUT_0);
  ASSERT_NE(scout, nullptr);
  Send(scout, SGM_SUIT_ROCKET_ATTACK, static_cast<SGE_PARAM>(S(scout)->unit->dwId), 0);
  EXPECT_FALSE(S(scout)->stateFlags & VNTERUNIT_SF_MICRO_ROCKETS);
}

}  // namespace

}  // namespace VN_UNITY_ID
