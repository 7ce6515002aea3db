// The bug claw: its reach test and its blow through the damage model, with the real claw class on
// units of the headless world, and a real hopper's strike in the demo mission.
#include "effects/bugweapons/claw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "creatures/hopper.h"
#include "tests/creatures/hopper_fixture.h"
#include "tests/world/support/testworld.h"
#include "world/combat/combat.h"
#include "world/mover/mover.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kHopper = VN_UNIT_TYPE_BUG_HOPPER;
constexpr int32_t kRhino = VN_UNIT_TYPE_BUG_RHINO;
constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kWall = VN_UNIT_TYPE_PE_FORTWALL;
constexpr float kClawRange = 2.0f;
constexpr float kSize = 0.5f;  // of claws and targets alike
constexpr float kReach = kSize + kClawRange + kSize;
constexpr float kClawDamage = -20.0f;

class ClawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const uint32_t weapon = VNUNIT_F_WEAPON | VNUNIT_F_NODAMAGE_STAMP;
    w.WriteAttrs({
        vnworld::Row(kHopper, VNUNIT_F_MOVER, {VN_UNIT_TYPE_WEAPON_BUG_CLAW_HOPPER}, 1.0f),
        vnworld::Row(kRhino, VNUNIT_F_MOVER, {VN_UNIT_TYPE_WEAPON_BUG_CLAW_RHINO}, 1.0f),
        vnworld::Row(VN_UNIT_TYPE_WEAPON_BUG_CLAW_HOPPER, weapon, {}, kSize, kClawRange, kClawDamage),
        vnworld::Row(VN_UNIT_TYPE_WEAPON_BUG_CLAW_RHINO, weapon, {}, kSize, kClawRange, kClawDamage),
        vnworld::Row(kSoldier, VNUNIT_F_SOLDIER, {}, kSize),
        vnworld::Row(kWall, VNUNIT_F_OBSERVABLE, {}, kSize),
    });
    for (int32_t type : {VNTT_BUG_HOPPER, VNTT_BUG_RHINO, VNTT_TERRAN_INFANTRY, VNTT_PE_FORTWALL})
      w.RegisterRecorder(type);
    w.RegisterObserved(VNCLAW_CLASSROW);
    ASSERT_TRUE(w.Start());
  }

  VNUNIT* Claw(const VNUNIT* holder) {
    return SGE_ListFirstRecord<VNUNIT>(&holder->aChildren[VNUNIT_CHILD_WEAPONS]);
  }
  // A target at that distance from the origin on the ground plane, turned by the angle (radians)
  // from +y, and risen that much above it.
  VNUNIT* Target(int32_t type, float distance, float angle, float rise = 0.0f) {
    return w.Create(type, w.Human(), {distance * std::sin(angle), distance * std::cos(angle), rise});
  }

  vnworld::TestWorld w;
};

// The claw reaches its own size, its range and the target's size; a blow must also come from
// within 10 degrees of the aim on the ground plane, except from a rhino or at a wall: a body
// pitched on rough ground or a target a step above or below still faces the blow.
TEST_F(ClawTest, TheReachIsBothSizesAndTheRangeWithinTheAimingCone) {
  const float wide = 0.2f;    // about 11.5 degrees off the aim
  const float narrow = 0.15f; // about 8.6 degrees
  const float pitched = -0.5f;  // the aim's drop over its length of 1
  const struct {
    int32_t holder, target;
    float distance, angle, rise, pitch;
    bool aimed;
    SGE_RESULT answer;
  } cases[] = {
      {kHopper, kSoldier, kReach - 0.05f, 0.0f, 0.0f, 0.0f, true, VNWEAPON_FIRED},
      {kHopper, kSoldier, kReach + 0.05f, 0.0f, 0.0f, 0.0f, true, VNWEAPON_OUT_OF_RANGE},
      {kHopper, kSoldier, 2.0f, narrow, 0.0f, 0.0f, true, VNWEAPON_FIRED},
      {kHopper, kSoldier, 2.0f, wide, 0.0f, 0.0f, true, VNWEAPON_OFF_AIM},
      {kHopper, kSoldier, 2.0f, -wide, 0.0f, 0.0f, true, VNWEAPON_OFF_AIM},
      {kHopper, kSoldier, 2.0f, wide, 0.0f, 0.0f, false, VNWEAPON_FIRED},
      {kHopper, kSoldier, 2.0f, 0.0f, 0.0f, pitched, true, VNWEAPON_FIRED},
      {kHopper, kSoldier, 2.0f, wide, 0.0f, pitched, true, VNWEAPON_OFF_AIM},
      {kHopper, kSoldier, 2.0f, 0.0f, -0.8f, 0.0f, true, VNWEAPON_FIRED},
      {kHopper, kSoldier, 2.0f, 0.0f, 0.8f, pitched, true, VNWEAPON_FIRED},
      {kHopper, kSoldier, 2.0f, 0.0f, kReach, 0.0f, true, VNWEAPON_OUT_OF_RANGE},
      {kHopper, kWall, 2.0f, wide, 0.0f, 0.0f, true, VNWEAPON_FIRED},
      {kRhino, kSoldier, 2.0f, 3.0f, 0.0f, 0.0f, true, VNWEAPON_FIRED},
      {kRhino, kSoldier, kReach + 0.05f, 0.0f, 0.0f, 0.0f, true, VNWEAPON_OUT_OF_RANGE},
  };
  for (const auto& c : cases) {
    VNUNIT* holder = w.Create(c.holder, w.Computer(), {0.0f, 0.0f, 0.0f});
    VNUNIT* target = Target(c.target, c.distance, c.angle, c.rise);
    const SPW_VECTOR aim{0.0f, 3.0f, 3.0f * c.pitch};  // along +y, of any length
    ASSERT_NE(Claw(holder), nullptr);
    ASSERT_NE(Claw(holder)->pController, nullptr);
    EXPECT_EQ(SGE_Send(Claw(holder)->pController, SGM_WEAPON_IN_RANGE, SGE_PtrParam(target),
                       c.aimed ? SGE_PtrParam(&aim) : 0),
              c.answer)
        << "holder " << c.holder << " target " << c.target << " at " << c.distance << ", "
        << c.angle << ", " << c.rise << " up, aim pitched " << c.pitch
        << (c.aimed ? " aimed" : " no aim");
    w.Destroy(target);
    w.Destroy(holder);
  }
}

TEST_F(ClawTest, AClawWithoutAHolderReachesNothing) {
  VNUNIT* loose = w.Create(VN_UNIT_TYPE_WEAPON_BUG_CLAW_HOPPER, w.Computer(), {0.0f, 0.0f, 0.0f});
  VNUNIT* target = Target(kSoldier, 1.0f, 0.0f);
  ASSERT_NE(loose->pController, nullptr);
  EXPECT_EQ(SGE_Send(loose->pController, SGM_WEAPON_IN_RANGE, SGE_PtrParam(target), 0),
            VNWEAPON_CANNOT_FIRE);
  EXPECT_EQ(SGE_Send(loose->pController, SGM_WEAPON_FIRE, SGE_PtrParam(target), -1), 0);
  EXPECT_FLOAT_EQ(vnUNIT_AttrFloat(target, VN_ATTR_HEALTH), 100.0f);
}

// The blow deals the claw's damage at once and tells the target who dealt it, pushing it along
// the holder's heading and up.
TEST_F(ClawTest, TheBlowDamagesTheTargetThroughTheDamageModel) {
  VNUNIT* holder = w.Create(kHopper, w.Computer(), {0.0f, 0.0f, 0.0f});
  VNUNIT* claw = Claw(holder);
  VNUNIT* target = Target(kSoldier, 1.0f, 0.0f);
  ASSERT_NE(holder->pMove, nullptr);
  holder->pMove->vHeading = {0.0f, 1.0f, 0.0f};
  holder->pMove->vUp = {0.0f, 0.0f, 1.0f};
  std::optional<VNDAMAGE> told;
  uint32_t source = 0;
  w.SetHook([&](VNUNIT* u, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) -> SGE_RESULT {
    if (u != target || msg != SGM_UNIT_DAMAGED) return -1;
    source = static_cast<uint32_t>(p1);
    told = *SGE_ParamPtr<VNDAMAGE>(p2);
    return 1;
  });
  EXPECT_EQ(SGE_Send(claw->pController, SGM_WEAPON_FIRE, 0, -1), 0) << "no target, no blow";
  EXPECT_FALSE(told.has_value());
  EXPECT_EQ(SGE_Send(claw->pController, SGM_WEAPON_FIRE, SGE_PtrParam(target), -1), VNWEAPON_FIRED);
  EXPECT_FLOAT_EQ(vnUNIT_AttrFloat(target, VN_ATTR_HEALTH), 100.0f + kClawDamage);
  ASSERT_TRUE(told.has_value());
  EXPECT_EQ(source, claw->dwId);
  EXPECT_NEAR(told->vDir.x, 0.0f, 1e-6f);
  EXPECT_NEAR(told->vDir.y, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(told->vDir.z, std::sqrt(0.5f), 1e-6f);
  EXPECT_FLOAT_EQ(told->vHit.y, target->vPos.y);
}

TEST(ClawSounds, SuitsEngineersAndWallsAreArmouredTheRestAreNot) {
  const struct {
    int32_t type;
    bool armoured;
  } cases[] = {
      {VN_UNIT_TYPE_PE_FORTWALL, true},         {VN_UNIT_TYPE_PE_FORTWALL + 1, false},
      {VN_UNIT_TYPE_SUIT_COMMAND_0, true},      {VN_UNIT_TYPE_SUIT_COMMAND_1_FEM, true},
      {VN_UNIT_TYPE_SUIT_COMMAND_2, false},     {VN_UNIT_TYPE_SUIT_BRAKKAR_0, true},
      {VN_UNIT_TYPE_SUIT_BRAKKAR_1_FEM, true},  {VN_UNIT_TYPE_SUIT_BRAKKAR_2, false},
      {VN_UNIT_TYPE_SUIT_SCOUT_0, true},        {VN_UNIT_TYPE_SUIT_SCOUT_1_FEM, true},
      {VN_UNIT_TYPE_SUIT_SCOUT_2, false},       {VN_UNIT_TYPE_TERRAN_COMBATENG, true},
      {VN_UNIT_TYPE_TERRAN_COMBATENG_FEM, true}, {VN_UNIT_TYPE_TERRAN_COMMS, false},
      {VN_UNIT_TYPE_TERRAN_ZR_0, false},        {VN_UNIT_TYPE_BUG_WARRIOR, false},
  };
  for (const auto& c : cases) EXPECT_EQ(vnCLAW_IsArmoured(c.type), c.armoured) << c.type;
}

// In the demo mission a real hopper's strike fires its real claw: the soldier it targets loses
// the claw's damage.
class ClawInPlay : public HopperTest {
 protected:
  void RegisterClaw() override { w.RegisterObserved(VNCLAW_CLASSROW); }
};

TEST_F(ClawInPlay, AHoppersStrikeWoundsItsTarget) {
  VNUNIT* soldier = w.Create(kSoldier, w.Human(), {unit->vPos.x + 1.0f, unit->vPos.y, unit->vPos.z});
  ASSERT_NE(soldier, nullptr);
  const float before = vnUNIT_AttrFloat(soldier, VN_ATTR_HEALTH);
  vnBug_SetTarget(&h->ai, soldier->dwId);
  Send(SGM_BUG_STRIKE);
  EXPECT_LT(vnUNIT_AttrFloat(soldier, VN_ATTR_HEALTH), before);
  ASSERT_EQ(w.EventsOf(SGM_UNIT_DAMAGED).size(), 1u);
  EXPECT_EQ(w.EventsOf(SGM_UNIT_DAMAGED)[0].unitId, soldier->dwId);
  EXPECT_TRUE(shots.empty()) << "the real claw, not the recorder";
}

}  // namespace

}  // namespace VN_UNITY_ID
