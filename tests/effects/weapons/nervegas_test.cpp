// Nerve gas over the real unit manager: thrown only at a bug hole, it flies its arc, tells the
// hole, gasses what stands about it for as long as the hole stands, and is spent after.
#include "effects/weapons/nervegas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "creatures/bughole.h"
#include "engine/kernel/tasktypes.h"
#include "platform/files.h"
#include "tests/effects/weapons/projectile_fixture.h"
#include "tools/models/models.h"
#include "tools/writers/pow_writer.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

using projectiletest::kBugHealth;

// Each test writes a sphere model under the canister's name, starts the projectile world with gas
// and bug-hole rows, and creates the gas among the soldier's items. Tests drive the gas through
// its controller. SGM_WEAPON_FIRE with a hole's id throws it, SGM_WEAPON_FIRE_ALTERNATE reports
// whether it is in use, and SGM_UNIT_GET_OBJECT reports whether the canister exists. The task data
// exposes flight, velocity and the shockwave pool. Time passes by Run in 0.1 s frames, and
// recorders on bug holes count the messages each hole receives.
constexpr int32_t kGas = VN_UNIT_TYPE_TECH_NERVEGAS;
constexpr int32_t kHole = VN_UNIT_TYPE_PE_BUGHOLE;
constexpr float kReach = 8.0f;
// The arc test allows one frame's travel, 15 × 0.1 = 1.5, as slack at the hole.
constexpr float kFrame = 0.1f;

class NerveGasTest : public projectiletest::ProjectileTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PLAT_MakeDirectory("Export") && PLAT_MakeDirectory("Export/Pows"));
    vnMODEL canister = vnMODELS_Sphere();
    canister.name = "grenade";
    ASSERT_TRUE(vnWRITE_POW(VNNERVEGAS_MODEL, canister));
    // Ten health a second to what stands within 8 of it.
    constexpr uint32_t kGasFlags = VNUNIT_F_WEAPON | VNUNIT_F_ITEM | VNUNIT_F_UPDATE;
    StartWorld({vnworld::Row(kGas, kGasFlags, {}, 0.2f, kReach, -10.0f),
                vnworld::Row(kHole, VNUNIT_F_OBSERVABLE, {}, 3.0f, 0.0f, 400.0f)},
               VNNERVEGAS_CLASSROW, kFrame);
    w.RegisterRecorder(VNTT_BUGHOLE);
    // Created at the soldier's position with the soldier as owner, which is where the throw
    // starts.
    gas = w.Create(kGas, w.Human(), soldier->vPos, &soldier->aChildren[VNUNIT_CHILD_ITEMS], soldier);
    ASSERT_NE(gas, nullptr);
  }

  VNUNIT* Hole(SPW_VECTOR at) {
    VNUNIT* hole = w.Create(kHole, w.Computer(), at);
    // Placed again only when creation succeeded.
    if (hole) w.Place(hole, at);
    return hole;
  }
  // The id travels in p1 as a plain number, not a pointer.
  SGE_RESULT Throw(uint32_t id) { return SGE_Send(gas->pController, SGM_WEAPON_FIRE, id, 0); }
  SGE_RESULT InUse() { return SGE_Send(gas->pController, SGM_WEAPON_FIRE_ALTERNATE, 0, 0); }
  SGE_RESULT Canister() { return SGE_Send(gas->pController, SGM_UNIT_GET_OBJECT, 0, 0); }
  const VNNERVEGAS* State() const { return SGE_TaskData<VNNERVEGAS>(gas->pController); }
  // Counts recorded events of msg whose unit id is this hole's.
  size_t HoleHeard(const VNUNIT* hole, int32_t msg) const {
    size_t n = 0;
    for (const vnworld::Event& e : w.EventsOf(msg)) n += e.unitId == hole->dwId;
    return n;
  }

  VNUNIT* gas = nullptr;
};

TEST_F(NerveGasTest, OnlyABugHoleTakesTheGas) {
  VNUNIT* bug = Bug({30, 20, 0});
  VNUNIT* hole = Hole({40, 20, 0});
  ASSERT_TRUE(bug && hole);
  const struct {
    const char* name;
    uint32_t id;
    SGE_RESULT thrown;
  } cases[] = {{"a bug", bug->dwId, 0}, {"nobody", 99999, 0}, {"a bug hole", hole->dwId, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(Throw(c.id), c.thrown) << c.name;
    EXPECT_EQ(InUse(), c.thrown) << c.name;
    EXPECT_EQ(Canister() != 0, c.thrown == 1) << c.name;
  }
}

// 20 across at 15 a second: 1.33 s on the arc, above the straight line, then the gas.
TEST_F(NerveGasTest, TheCanisterArcsToTheHoleAndTheGasStartsThere) {
  VNUNIT* hole = Hole({40, 20, 0});
  ASSERT_NE(hole, nullptr);
  ASSERT_EQ(Throw(hole->dwId), 1);
  EXPECT_FLOAT_EQ(gas->vPos.z, 2.1f) << "thrown from over the soldier's head";
  // At 0.7 s of the 1.33 s flight from x 20, x is about 20 + 15 × 0.7 = 30.5, between 25 and 40.
  Run(0.7f);
  EXPECT_GT(gas->vPos.x, 25.0f);
  EXPECT_LT(gas->vPos.x, 40.0f);
  EXPECT_GT(gas->vPos.z, 2.1f) << "on its arc";
  EXPECT_NE(Canister(), 0);
  EXPECT_EQ(HoleHeard(hole, SGM_BUGHOLE_DEACTIVATE), 0u);
  // 1.5 s in all, past the 1.33 s flight.
  Run(0.8f);
  EXPECT_NEAR(gas->vPos.x, 40.0f, 15.0f * kFrame) << "within a frame of the hole";
  EXPECT_EQ(Canister(), 0) << "the canister is gone into the hole";
  EXPECT_EQ(HoleHeard(hole, SGM_BUGHOLE_DEACTIVATE), 1u);
  EXPECT_EQ(HoleHeard(hole, SGM_BUGHOLE_CLOSE), 1u);
  // The first pool entry is the smoke column, set at the hole.
  const VNSHOCKWAVE& smoke = State()->pPool[0];
  EXPECT_EQ(smoke.bActive, 1);
  EXPECT_EQ(smoke.dwFlags, VNSHOCKWAVE_F_SMOKE);
  EXPECT_FLOAT_EQ(smoke.vPos.x, hole->vPos.x);
  Run(5.0f);
  EXPECT_EQ(State()->pPool[0].bActive, 1) << "the column is endless";
  // Still in use while the column stands.
  EXPECT_EQ(InUse(), 1);
}

// Within its reach of where the canister came down, every frame; not beyond, nor soldiers.
TEST_F(NerveGasTest, TheGasHurtsCreaturesNearTheHoleEveryFrameWhileItStands) {
  VNUNIT* hole = Hole({40, 20, 0});
  // 4 from the hole is within reach 8; 20 from it is not.
  VNUNIT* near = Bug({44, 20, 0});
  VNUNIT* far = Bug({60, 20, 0});
  ASSERT_TRUE(hole && near && far);
  ASSERT_EQ(Throw(hole->dwId), 1);
  // 1.5 s lands the canister, and the following second is measured.
  Run(1.5f);
  const float before = Health(near);
  Run(1.0f);
  // The tolerance of 1.5 is a frame and a half at one health per 0.1 s frame.
  EXPECT_NEAR(before - Health(near), 10.0f, 1.5f) << "ten a second";
  EXPECT_FLOAT_EQ(Health(far), kBugHealth);
  EXPECT_FLOAT_EQ(Health(soldier), 100.0f);
}

// A hole straight under the throw still takes a short flight and no division by nothing.
TEST_F(NerveGasTest, AHoleStraightBelowIsGassedWithoutDividingByZero) {
  // Zero horizontal distance; flight time must still be positive and the velocity finite.
  VNUNIT* hole = Hole(soldier->vPos);
  ASSERT_NE(hole, nullptr);
  ASSERT_EQ(Throw(hole->dwId), 1);
  EXPECT_GT(State()->fFlight, 0.0f);
  EXPECT_TRUE(std::isfinite(State()->vVelocity.z));
  Run(0.3f);
  EXPECT_TRUE(std::isfinite(gas->vPos.x) && std::isfinite(gas->vPos.z));
  // 0.3 s is enough for the short flight to reach the hole.
  EXPECT_EQ(HoleHeard(hole, SGM_BUGHOLE_DEACTIVATE), 1u);
}

TEST_F(NerveGasTest, AHoleGoneWhileTheCanisterFliesLeavesTheGasReadyToThrowAgain) {
  VNUNIT* hole = Hole({40, 20, 0});
  VNUNIT* other = Hole({20, 40, 0});
  ASSERT_TRUE(hole && other);
  ASSERT_EQ(Throw(hole->dwId), 1);
  Run(0.5f);
  // Destroyed at 0.5 s, before the canister arrives.
  w.Destroy(hole);
  Run(kFrame);
  // With no hole left, the canister is gone and the gas is free again, so the other hole can take
  // it.
  EXPECT_EQ(Canister(), 0);
  EXPECT_EQ(InUse(), 0);
  EXPECT_EQ(Throw(other->dwId), 1);
}

TEST_F(NerveGasTest, OnceItsHoleIsGoneTheGasIsSpentAndNeverThrownAgain) {
  VNUNIT* hole = Hole({40, 20, 0});
  VNUNIT* other = Hole({20, 40, 0});
  ASSERT_TRUE(hole && other);
  ASSERT_EQ(Throw(hole->dwId), 1);
  // By 2 s the canister has landed and the column is standing.
  Run(2.0f);
  ASSERT_EQ(State()->pPool[0].bActive, 1);
  w.Destroy(hole);
  Run(kFrame);
  EXPECT_EQ(State()->pPool[0].bActive, 0) << "the column stops";
  // Spent: still reported in use, yet a new throw is refused and the other hole hears nothing.
  EXPECT_EQ(InUse(), 1);
  EXPECT_EQ(Throw(other->dwId), 0);
  Run(1.0f);
  EXPECT_EQ(HoleHeard(other, SGM_BUGHOLE_DEACTIVATE), 0u);
}

}  // namespace

}  // namespace VN_UNITY_ID
