// A hopper and ZR soldiers of the demo tree, all of the program's own classes, in the demo
// mission: the hopper finds a soldier, takes off, flies at it and claws it; a soldier finds the
// hopper and shoots it with its own gun. The frames run the unit manager and the scene passes
// that play the models' animations and deliver their breakpoints, as the program's frame does.
#include <gtest/gtest.h>

#include <cmath>

#include "creatures/hopper.h"
#include "effects/claw.h"
#include "effects/weapon.h"
#include "engine/kernel/frametime.h"
#include "engine/scenepass/scenepass.h"
#include "engine/terrain/terrain.h"
#include "platform/clock.h"
#include "terran/behave.h"
#include "tests/terran/demo_fixture.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace {

constexpr uint32_t kFrameMs = 50;
uint32_t g_clockMs = 0;
uint32_t Clock() { return g_clockMs; }

class HopperHuntTest : public soldiertest::DemoMissionTest {
 protected:
  void SetUp() override {
    DemoMissionTest::SetUp();
    if (HasFatalFailure()) return;
    w.RegisterObserved(VNHOPPER_CLASSROW);
    w.RegisterObserved(VNCLAW_CLASSROW);
    SPW_SetTimeScale(kFrameMs);
    // The clock moves a frame's time each frame, so the units' timers of milliseconds run.
    g_clockMs = 100000;
    PLAT_SetClockOverride(Clock);
    SGE_UpdateClock();
    SGE_UpdateTimers();
  }

  SPW_VECTOR Ground(float x, float y) {
    SPW_VECTOR at{x, y, 0.0f};
    SPW_GetTerrainHeight(w.scene(), &at);
    return at;
  }
  VNUNIT* Make(int32_t type, uint32_t player, SPW_VECTOR at) {
    VNUNIT* unit = w.Create(type, player, at);
    if (unit) w.Place(unit, at);
    return unit;
  }
  // The program's frame: the clock, its timers, the world, the scene passes.
  void Frame() {
    g_clockMs += kFrameMs;
    SGE_UpdateFrameTiming();
    SGE_UpdateClock();
    SGE_UpdateTimers();
    w.RunFrames(1);
    SPW_AnimatePass();
    SPW_EventPass();
  }
  static VNHOPPER* Hopper(const VNUNIT* unit) { return SGE_TaskData<VNHOPPER>(unit->pController); }
  static float Health(const VNUNIT* unit) { return vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH); }
  // The events of the message to the unit from the unit (p1 the sender's id).
  int32_t Count(int32_t msg, const VNUNIT* to, SGE_PARAM p1) const {
    int32_t n = 0;
    for (const vnworld::Event& e : w.EventsOf(msg)) n += e.unitId == to->dwId && e.p1 == p1;
    return n;
  }
};

// Beyond its gun's reach the soldier cannot answer: the hopper, seeing it alone, takes off,
// makes it its flight's target and claws it on an attack run.
TEST_F(HopperHuntTest, AHopperTakesOffAtALoneSoldierAndClawsItFromTheAir) {
  VNUNIT* hopper = Make(VN_UNIT_TYPE_BUG_HOPPER, w.Computer(), Ground(110.0f, 112.0f));
  VNUNIT* soldier = Make(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), Ground(110.0f, 168.0f));
  ASSERT_TRUE(hopper && soldier);
  const VNUNIT* claw = SGE_ListFirstRecord<VNUNIT>(&hopper->aChildren[VNUNIT_CHILD_WEAPONS]);
  ASSERT_NE(claw, nullptr);
  VNHOPPER* h = Hopper(hopper);
  bool flew = false, pursued = false;
  w.ClearEvents();
  for (int32_t i = 0; i < 600 && Health(soldier) >= 100.0f; ++i) {
    Frame();
    flew = flew || (h->ai.flags & VNBUG_F_BALLISTIC);
    pursued = pursued || (h->flight.mode == VNBUG_FLIGHT_PURSUE &&
                          h->flight.targetUnitId == soldier->dwId && h->ai.targetId == soldier->dwId);
  }
  EXPECT_TRUE(flew);
  EXPECT_TRUE(pursued) << "the soldier is the flight's target";
  EXPECT_LT(Health(soldier), 100.0f) << "clawed";
  EXPECT_GE(Count(SGM_UNIT_DAMAGED, soldier, claw->dwId), 1) << "by the hopper's claw";
  EXPECT_GE(Count(SGM_BUG_STRIKE, hopper, 0), 1) << "struck from its attack run";
}

// The soldier takes the hopper near it for its target by its own choice and shoots it dead with
// its rifle through the damage model.
TEST_F(HopperHuntTest, ASoldierShootsAHopperNearItWithItsOwnGun) {
  VNUNIT* hopper = Make(VN_UNIT_TYPE_BUG_HOPPER, w.Computer(), Ground(110.0f, 112.0f));
  VNUNIT* soldier = Make(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), Ground(122.0f, 112.0f));
  ASSERT_TRUE(hopper && soldier);
  const VNUNIT* rifle = vnTERUNIT_CurrentItem(soldier);
  ASSERT_NE(rifle, nullptr);
  w.ClearEvents();
  for (int32_t i = 0; i < 200 && Health(hopper) > 0.0f; ++i) Frame();
  EXPECT_EQ(Health(hopper), 0.0f);
  EXPECT_GE(Count(SGM_BUG_DAMAGED, hopper, rifle->dwId), 1) << "hit by the rifle";
  EXPECT_GE(Hopper(hopper)->ai.mode, VNBUG_MODE_DYING);
}

}  // namespace
