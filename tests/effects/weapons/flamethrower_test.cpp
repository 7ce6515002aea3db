// The flame thrower: a soldier of the test world sprays at bugs and points; the weapon is never
// held back by a rate, burns its round while it fires, tells its holder why it did not fire, and
// at a point sprays along its barrel.
#include <cmath>

#include "engine/math/vecops.h"
#include "tests/effects/weapons/flame_fixture.h"

namespace flametest {
namespace {

class FlameThrowerTest : public FlameTest {
 protected:
  void SetUp() override {
    FlameTest::SetUp();
    if (HasFatalFailure()) return;
    soldier = w.Create(kSoldier, w.Human(), {20, 20, 0});
    ASSERT_NE(soldier, nullptr);
    flamer = SGE_ListFirstRecord<VNUNIT>(&soldier->aChildren[VNUNIT_CHILD_WEAPONS]);
    ASSERT_NE(flamer, nullptr);
    ASSERT_EQ(flamer->nType, kFlamer);
    ASSERT_EQ(vnWEAPON_GetMuzzle(vnWEAPON_ObjectOf(flamer), &muzzle, &axis), 1);
    SPW_VecNormalise(&axis);
  }
  // A bug whose aim point lies that far along the barrel.
  VNUNIT* BugAhead(float distance) {
    const SPW_VECTOR aim = SPW_VAdd(muzzle, SPW_VScale(axis, distance));
    return Bug({aim.x, aim.y, aim.z - 1.0f}, w.Computer());
  }
  int32_t Fire(VNUNIT* target) {
    return static_cast<int32_t>(SGE_Send(flamer->pController, SGM_WEAPON_FIRE, SGE_PtrParam(target), -1));
  }
  int32_t FireAt(SPW_VECTOR point) {
    return static_cast<int32_t>(SGE_Send(flamer->pController, SGM_WEAPON_FIRE_AT_POINT, SGE_PtrParam(&point), 0));
  }
  float Fuel() const { return vnUNIT_AttrFloat(vnWEAPON_FirstRound(flamer), VNAMMO_ATTR_AMOUNT); }

  VNUNIT* soldier = nullptr;
  VNUNIT* flamer = nullptr;
  SPW_VECTOR muzzle{}, axis{};
};

// Held down, the trigger fires on every order, many in one frame or one a frame, and each burns
// a frame's worth of the round.
TEST_F(FlameThrowerTest, TheFlamerNeverAnswersNotReadyAndBurnsItsRoundAsItFires) {
  VNUNIT* bug = BugAhead(8.0f);
  const float full = 100.0f;
  int32_t shots = 0;
  for (int frame = 0; frame < 10; ++frame) {
    for (int i = 0; i < 3; ++i, ++shots) {
      const int32_t answer = Fire(bug);
      EXPECT_EQ(answer, VNWEAPON_FIRED) << "frame " << frame << " order " << i;
      EXPECT_EQ(answer & VNWEAPON_NOT_READY, 0);
    }
    Frames(1);
  }
  EXPECT_NEAR(Fuel(), full - kFrame * static_cast<float>(shots), 1e-3f);
  EXPECT_NE(Stream(flamer)->dwState & VNFLAME_S_DRAWN, 0u) << "the flame thrower draws its stream";
}

// The holder closes in, turns away or changes weapons by what the flamer answers.
TEST_F(FlameThrowerTest, AFlamerThatDoesNotFireTellsItsHolderWhy) {
  const struct {
    const char* name;
    float distance;
    int32_t answer;
  } cases[] = {{"in reach", 8.0f, VNWEAPON_FIRED},
               {"beyond the range", kFlamerRange + 4.0f, VNWEAPON_OUT_OF_RANGE},
               {"too close", 1.0f, VNWEAPON_TOO_CLOSE}};
  for (const auto& c : cases) {
    const int32_t before = Particles(flamer);
    EXPECT_EQ(Fire(BugAhead(c.distance)), c.answer) << c.name;
    EXPECT_EQ(Particles(flamer), before + (c.answer == VNWEAPON_FIRED ? 1 : 0)) << c.name;
  }
}

TEST_F(FlameThrowerTest, FlameFiredAtAPointGoesAlongTheWeaponsAxis) {
  const SPW_VECTOR side{-axis.y, axis.x, 0.0f};
  const SPW_VECTOR up{0.0f, 0.0f, 1.0f};
  const struct {
    const char* name;
    SPW_VECTOR point;
  } cases[] = {{"on the axis", SPW_VAdd(muzzle, SPW_VScale(axis, 8.0f))},
               {"to the side", SPW_VAdd(muzzle, SPW_VAdd(SPW_VScale(axis, 8.0f), SPW_VScale(side, 4.0f)))},
               {"above", SPW_VAdd(muzzle, SPW_VAdd(SPW_VScale(axis, 8.0f), SPW_VScale(up, 3.0f)))}};
  for (const auto& c : cases) {
    ASSERT_EQ(FireAt(c.point), VNWEAPON_FIRED) << c.name;
    const VNFLAME_PARTICLE* p = Newest(flamer);
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->vDir.x, axis.x, 1e-5f) << c.name;
    EXPECT_NEAR(p->vDir.y, axis.y, 1e-5f) << c.name;
    EXPECT_NEAR(p->vDir.z, axis.z, 1e-5f) << c.name;
    EXPECT_NEAR(p->vStart.x, muzzle.x, 1e-4f) << c.name;
    EXPECT_FLOAT_EQ(p->fTravelled, 0.0f) << "drawn particles start at the muzzle";
  }
}

// At a unit the stream wavers by up to 3 degrees about the aim, never more, and keeps its slope.
TEST_F(FlameThrowerTest, FlameFiredAtAUnitWaversWithinThreeDegreesOfTheAim) {
  VNUNIT* bug = BugAhead(8.0f);
  float widest = 0.0f;
  for (int i = 0; i < 60; ++i) {
    ASSERT_EQ(Fire(bug), VNWEAPON_FIRED);
    const VNFLAME_PARTICLE* p = Newest(flamer);
    EXPECT_NEAR(SPW_VLength(p->vDir), 1.0f, 1e-4f);
    widest = std::max(widest, std::acos(std::min(1.0f, SPW_VDot(p->vDir, axis))));
  }
  EXPECT_LE(widest, 3.01f * SPW_PI / 180.0f);
  EXPECT_GE(widest, 1.0f * SPW_PI / 180.0f);
}

TEST_F(FlameThrowerTest, ItsAnswersForReachAndHold) {
  const float reach = vnUNIT_AttrFloat(soldier, VN_ATTR_RADIUS) + kFlamerRange;
  VNUNIT* near = Bug({20.0f + reach - 0.1f, 20.0f, 0.0f}, w.Computer());
  VNUNIT* far = Bug({20.0f + reach + 0.1f, 20.0f, 0.0f}, w.Computer());
  EXPECT_EQ(SGE_Send(flamer->pController, SGM_WEAPON_IN_RANGE, SGE_PtrParam(near), 0), VNWEAPON_FIRED);
  EXPECT_EQ(SGE_Send(flamer->pController, SGM_WEAPON_IN_RANGE, SGE_PtrParam(far), 0), VNWEAPON_OUT_OF_RANGE);
  EXPECT_EQ(SGE_Send(flamer->pController, SGM_WEAPON_GET_HOLD_KIND, 0, 0), VNWEAPON_HOLD_HEAVY)
      << "an upgraded flamer held by the soldier";
  EXPECT_EQ(Stream(flamer)->fGrowth, 1.0f);
  EXPECT_EQ(SGE_Send(flame->pController, SGM_WEAPON_IN_RANGE, SGE_PtrParam(Bug({59.0f, 50.0f, 0.0f})), 0),
            VNWEAPON_FIRED)
      << "the tanker's flame reaches half its range";
  EXPECT_EQ(SGE_Send(flame->pController, SGM_WEAPON_IN_RANGE, SGE_PtrParam(Bug({61.0f, 50.0f, 0.0f})), 0),
            VNWEAPON_OUT_OF_RANGE);
}

}  // namespace
}  // namespace flametest
