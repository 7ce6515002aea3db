// The infantry in the demo tree as mkcontent writes it: every served type, of either sex, finds
// its model, every one of the shared animation names and its death model.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effects/weapons/hitscan.h"
#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "engine/sprite/sprite.h"
#include "engine/terrain/terrain.h"
#include "terran/behave.h"
#include "terran/infantry.h"
#include "terran/update.h"
#include "tests/terran/demo_fixture.h"
#include "tests/world/support/testworld.h"
#include "world/mission/misscont.h"
#include "world/mover/mover.h"
#include "world/unitman/unitclass.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

using soldiertest::kDemoFrame;
using soldiertest::kMissionController;

TEST(DemoInfantry, EveryTypeFindsItsModelAllAnimationsAndTheDeathModel) {
  vnworld::TestWorld w;
  ASSERT_TRUE(vntest::CopyTree(VN_DEMOTREE_PATH, w.content().path()));
  w.RegisterRecorder(kMissionController);
  ASSERT_EQ(SPW_ResetObjectTypes(), 1);
  ASSERT_TRUE(w.Start());
  SPW_InitSprites();
  ASSERT_EQ(vnUNITMAN_RegisterClass(VNINFANTRY_CLASSROW), 1);
  SGE_TASK* mission = SGE_CreateTask(kMissionController, nullptr, nullptr, 0, 0);
  const VNMISSION_WORLD world{mission, w.scene(), nullptr};
  vnMISSCONT_SetWorld(&world);
  float x = 5.0f;
  for (const int32_t type : VNINFANTRY_TYPES) {
    VNUNIT* unit = w.Create(type, w.Human(), {x, 10.0f, 0.0f});
    x += 2.0f;
    ASSERT_NE(unit, nullptr) << type;
    const auto* soldier = SGE_TaskData<VNTERUNIT>(unit->pController);
    ASSERT_NE(soldier, nullptr) << type;
    ASSERT_NE(soldier->model, nullptr) << type;
    EXPECT_NE(soldier->deathModel, SPW_NO_OBJECT_TYPE) << type;
    ASSERT_NE(soldier->animMap, nullptr) << type;
    for (int32_t i = 0; i < VNTERUNIT_ANIM_NAMES; ++i)
      EXPECT_GE(soldier->animMap[i], 0) << type << " " << vnTERUNIT_GetAnimNames()[i];
    EXPECT_EQ(soldier->lowerState, VN_TERUNIT_LOWER_IDLE) << type;
  }
  w.Stop();
  SGE_Send(mission, SGM_TASK_DESTROY, 0, 0);
  SPW_DestroyAllSpriteSets();
  SPW_FreeAllObjectTypes();
  SPW_ReleaseObjectTypes();
}

// A ZR soldier of the demo tree with its guns on the demo mission's network.
class DemoSoldier : public soldiertest::DemoMissionTest {
 protected:
  void SetUp() override {
    DemoMissionTest::SetUp();
    if (HasFatalFailure()) return;
    unit = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), {110.0f, 112.0f, 0.0f});
    ASSERT_NE(unit, nullptr);
    soldier = SGE_TaskData<VNTERUNIT>(unit->pController);
    ASSERT_NE(soldier->model, nullptr);
    ASSERT_NE(unit->pMove, nullptr);
  }

  float Heading() const { return std::atan2(unit->pMove->vHeading.y, unit->pMove->vHeading.x); }

  // A point 20 m away at the angle from the soldier's heading, as high as its chest.
  SPW_VECTOR Off(float angle) const {
    const float a = Heading() + angle;
    return {unit->vPos.x + 20.0f * std::cos(a), unit->vPos.y + 20.0f * std::sin(a),
            unit->vPos.z + 1.0f};
  }

  VNUNIT* unit = nullptr;
  VNTERUNIT* soldier = nullptr;
};

// The rifle of the type's row, made before the soldier's controller, is the gun in hand, hung on
// the soldier's model; the revolver it gives itself is the spare. Both have a round loaded.
TEST_F(DemoSoldier, AZRSoldierHoldsItsRowRifleOnItsHandAndBothGunsAreLoaded) {
  VNUNIT* rifle = vnTERUNIT_FindItem(unit, VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0, 1);
  VNUNIT* revolver = vnTERUNIT_FindItem(unit, VN_UNIT_TYPE_WEAPON_REVOLVER, 1);
  ASSERT_NE(rifle, nullptr);
  ASSERT_NE(revolver, nullptr);
  EXPECT_EQ(vnTERUNIT_CurrentItem(unit), rifle) << "the main weapon comes before the revolver";
  EXPECT_EQ(soldier->doubleWeaponId, static_cast<int32_t>(rifle->dwId));
  const SPW_DOBJECT* gun = vnUNIT_FirstObject(rifle);
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->pParent, soldier->model) << "the gun follows the hand";
  EXPECT_NE(gun->fFlags & SPW_DOBJ_ATTACHED, 0u);
  for (const VNUNIT* weapon : {rifle, revolver})
    EXPECT_NE(vnWEAPON_FirstRound(weapon), nullptr) << weapon->nType;
}

// The torso carries the gun: aimed a few frames at a point off the facing inside the torso's
// reach, the rifle's muzzle points at it while the body stays as it was.
TEST_F(DemoSoldier, AimingTurnsTheTorsoAndTheGunInHandWithItNotTheBody) {
  const float heading = Heading();
  const SPW_VECTOR target = Off(0.35f);  // 20 degrees left
  VNUNIT* rifle = vnTERUNIT_CurrentItem(unit);
  ASSERT_NE(rifle, nullptr);
  SPW_VECTOR muzzle{}, axis{};
  ASSERT_EQ(vnTERUNIT_GetMuzzlePoint(rifle, &muzzle, &axis), 1);
  const auto offAim = [&] {
    vnTERUNIT_GetMuzzlePoint(rifle, &muzzle, &axis);
    SPW_VECTOR to{target.x - muzzle.x, target.y - muzzle.y, target.z - muzzle.z};
    const float length = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
    return (to.x * axis.x + to.y * axis.y + to.z * axis.z) / length;
  };
  EXPECT_LT(offAim(), 0.97f) << "the gun points along the body before";
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(vnTERUNIT_AimAt(soldier, &target), 1) << i;
  EXPECT_GT(offAim(), 0.98481f) << "within the rifle's 10 degrees";
  EXPECT_NEAR(Heading(), heading, 1e-5f);
  EXPECT_NEAR(soldier->model->vOverrideAngles.z, 0.35f, 0.01f);
}

// The torso's pitch carries the gun up and down with it: aimed at a point well above or below
// its chest, the rifle's muzzle points at it.
TEST_F(DemoSoldier, AimingUpOrDownPitchesTheGunTheSameWay) {
  VNUNIT* rifle = vnTERUNIT_CurrentItem(unit);
  ASSERT_NE(rifle, nullptr);
  const struct {
    const char* name;
    float rise;  // over the 20 m to the point
  } cases[] = {{"above", 6.0f}, {"below", -5.0f}, {"level", 0.0f}};
  for (const auto& c : cases) {
    soldier->model->vOverrideAngles = {};
    SPW_VECTOR target = Off(0.0f);
    target.z += c.rise;
    for (int32_t i = 0; i < 4; ++i) vnTERUNIT_AimAt(soldier, &target);
    SPW_VECTOR muzzle{}, axis{};
    ASSERT_EQ(vnTERUNIT_GetMuzzlePoint(rifle, &muzzle, &axis), 1);
    SPW_VECTOR to{target.x - muzzle.x, target.y - muzzle.y, target.z - muzzle.z};
    const float length = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
    EXPECT_GT((to.x * axis.x + to.y * axis.y + to.z * axis.z) / length, 0.98481f)
        << c.name << ": within the rifle's 10 degrees";
  }
}

// The muzzle kept between shots is where the search by name finds it, bit for bit, as the gun's
// model moves; a change of gun finds the new gun's muzzle, not the kept one, and fetches the new
// gun's lines ahead of a shot.
TEST_F(DemoSoldier, TheKeptMuzzleIsTheFoundOneAndFollowsAChangeOfGun) {
  VNUNIT* rifle = vnTERUNIT_FindItem(unit, VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0, 1);
  VNUNIT* revolver = vnTERUNIT_FindItem(unit, VN_UNIT_TYPE_WEAPON_REVOLVER, 1);
  ASSERT_NE(rifle, nullptr);
  ASSERT_NE(revolver, nullptr);
  VNTERUNIT_MUZZLECACHE& kept = soldier->muzzle;
  const auto same = [&](VNUNIT* gun, const char* when) {
    SPW_VECTOR found{}, foundAxis{}, fromKept{}, keptAxis{};
    ASSERT_EQ(vnTERUNIT_GetMuzzlePoint(gun, &found, &foundAxis), 1) << when;
    ASSERT_EQ(vnTERUNIT_GetMuzzlePointKept(&kept, gun, &fromKept, &keptAxis), 1) << when;
    EXPECT_EQ(std::memcmp(&found, &fromKept, sizeof found), 0) << when;
    EXPECT_EQ(std::memcmp(&foundAxis, &keptAxis, sizeof foundAxis), 0) << when;
    EXPECT_EQ(kept.itemId, gun->dwId) << when;
    // The lines fetched ahead of a shot are the kept gun's, its model's and its task's.
    const std::vector<const void*> lines(kept.lines, kept.lines + kept.lineCount);
    for (const void* at : {static_cast<const void*>(gun), static_cast<const void*>(gun->pController),
                           static_cast<const void*>(kept.model)})
      EXPECT_NE(std::find(lines.begin(), lines.end(), at), lines.end()) << when;
  };
  same(rifle, "first shot");
  SPW_VECTOR before{};
  ASSERT_EQ(vnTERUNIT_GetMuzzlePointKept(&kept, rifle, &before, nullptr), 1);
  const SPW_VECTOR target = Off(0.35f);
  for (int32_t i = 0; i < 4; ++i) vnTERUNIT_AimAt(soldier, &target);
  same(rifle, "aimed elsewhere");
  SPW_VECTOR after{};
  ASSERT_EQ(vnTERUNIT_GetMuzzlePointKept(&kept, rifle, &after, nullptr), 1);
  EXPECT_NE(std::memcmp(&before, &after, sizeof before), 0) << "the kept node is placed anew each time";
  same(revolver, "the revolver in hand");
  same(rifle, "the rifle again");
}

struct AIMCASE {
  const char* name;
  float angle;          // of the point off the heading
  float distance;       // over the ground, 20 m when 0
  int32_t aims;         // both routines' answer
  float bodyTurn;       // AimAt's turn of the heading
  float torsoYaw;       // the torso's yaw after AimAt
};

// AimTest never moves the torso; AimAt turns the body a frame's turn (5 radians a second) toward a
// point well off its facing and then keeps the torso still; beyond the torso's 60 degrees
// nothing can aim. A point at the soldier's feet never turns the body.
TEST_F(DemoSoldier, AimTestMovesNothingAndAimAtTurnsTheBodyOnlyForPointsFarOffItsFacing) {
  constexpr float kTurn = 5.0f * kDemoFrame;
  const AIMCASE cases[] = {
      {"10 degrees: the torso alone", 0.1745f, 0.0f, 1, 0.0f, 0.1745f},
      {"40 degrees: the body, the torso stays", 0.698f, 0.0f, 1, kTurn, 0.0f},
      {"40 degrees to the right", -0.698f, 0.0f, 1, -kTurn, 0.0f},
      {"90 degrees: out of reach, the body turns", 1.5708f, 0.0f, 0, kTurn, 0.0f},
      {"nearly behind", 2.8f, 0.0f, 0, kTurn, 0.0f},
      {"90 degrees at half a metre: nothing turns", 1.5708f, 0.5f, 0, 0.0f, 0.0f},
  };
  for (const AIMCASE& c : cases) {
    soldier->model->vOverrideAngles = {};
    const float heading = Heading();
    SPW_VECTOR at = Off(c.angle);
    if (c.distance > 0.0f) {
      at.x = unit->vPos.x + (at.x - unit->vPos.x) * c.distance / 20.0f;
      at.y = unit->vPos.y + (at.y - unit->vPos.y) * c.distance / 20.0f;
    }
    EXPECT_EQ(vnTERUNIT_AimTest(soldier, &at), c.aims) << c.name;
    EXPECT_EQ(soldier->model->vOverrideAngles.z, 0.0f) << c.name;
    EXPECT_EQ(Heading(), heading) << c.name;
    EXPECT_EQ(vnTERUNIT_AimAt(soldier, &at), c.aims) << c.name;
    float turned = Heading() - heading;
    if (turned > 3.1416f) turned -= 6.2832f;
    if (turned < -3.1416f) turned += 6.2832f;
    EXPECT_NEAR(turned, c.bodyTurn, 1e-4f) << c.name;
    EXPECT_NEAR(soldier->model->vOverrideAngles.z, c.torsoYaw, 1e-3f) << c.name;
  }
}

// A bug aimed at low on its body, from a few metres to well off: the soldier left to fight it
// pitches his gun from where the shot leaves, fires and wounds it. Close by, the point is well
// under the muzzle though over his feet.
TEST_F(DemoSoldier, ASoldierHitsALowBugCloseByAndFarOff) {
  w.SetHook([](VNUNIT* u, int32_t msg, SGE_PARAM p1, SGE_PARAM) -> SGE_RESULT {
    if (msg != SGM_UNIT_GET_LOCATOR) return -1;
    *SGE_ParamPtr<SPW_VECTOR>(p1) = {u->vPos.x, u->vPos.y, u->vPos.z + 0.3f};
    return 1;
  });
  w.RegisterRecorder(VNTT_BUG_WARRIOR);
  const struct {
    const char* name;
    float distance;
  } cases[] = {{"three metres", 3.0f}, {"five metres", 5.0f}, {"thirty metres", 30.0f}};
  for (const auto& c : cases) {
    const float a = Heading();
    SPW_VECTOR at{unit->vPos.x + c.distance * std::cos(a), unit->vPos.y + c.distance * std::sin(a),
                  0.0f};
    ASSERT_EQ(SPW_GetTerrainHeight(w.scene(), &at), 1) << c.name;
    VNUNIT* bug = w.Create(VN_UNIT_TYPE_BUG_WARRIOR, w.Computer(), at);
    ASSERT_NE(bug, nullptr) << c.name;
    w.Place(bug, at);
    const float health = vnUNIT_AttrFloat(bug, VN_ATTR_HEALTH);
    for (int32_t frame = 0; frame < 100 && vnUNIT_AttrFloat(bug, VN_ATTR_HEALTH) >= health; ++frame)
      w.RunFrames(1);
    EXPECT_LT(vnUNIT_AttrFloat(bug, VN_ATTR_HEALTH), health) << c.name;
    w.Destroy(bug);
  }
}

}  // namespace

}  // namespace VN_UNITY_ID
