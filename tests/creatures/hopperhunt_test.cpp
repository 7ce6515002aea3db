// A hopper and ZR soldiers of the demo tree, all of the program's own classes, in the demo
// mission: the hopper finds a soldier, takes off, flies at it and claws it; a soldier finds the
// hopper and shoots it with its own gun. The frames run the unit manager and the scene passes
// that play the models' animations and deliver their breakpoints, as the program's frame does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "creatures/bugai.h"
#include "creatures/hopper.h"
#include "effects/bugweapons/claw.h"
#include "engine/kernel/frametime.h"
#include "engine/scenepass/scenepass.h"
#include "engine/terrain/terrain.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "terran/behave.h"
#include "tests/terran/demo_fixture.h"
#include "tools/writers/placement_writer.h"
#include "world/placement/placement.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

constexpr uint32_t kFrameMs = 50;
constexpr int32_t kAny = 2;
constexpr uint32_t kHuntSeed = 1;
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
    // The hunt plays out by the random draws: the same ones whatever ran before in this process.
    PLAT_SRand(kHuntSeed);
  }
  void TearDown() override {
    PLAT_SetClockOverride(nullptr);
    DemoMissionTest::TearDown();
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
  // Shot in the air, it falls wounded and dies once down.
  for (int32_t i = 0; i < 100 && Hopper(hopper)->ai.mode < VNBUG_MODE_DYING; ++i) Frame();
  EXPECT_FALSE(Hopper(hopper)->ai.flags & VNBUG_F_BALLISTIC);
  EXPECT_GE(Hopper(hopper)->ai.mode, VNBUG_MODE_DYING);
}

// Placed selectable, a hopper that took off as a hole tells it to and was selected by the player
// turns and climbs by the manager's two arrow words: the first raises or lowers its nose, the
// second turns it; unselected, or with no arrow held, the same flight from the same state and the
// same random draws goes where it would have gone anyway.
TEST_F(HopperHuntTest, ASelectedHopperInFlightIsSteeredByTheArrows) {
  const VNWRITE_PLACEBLOCK placed{"Steered", {{"OrFlags", std::to_string(VNUNIT_F_SELECTABLE)}}};
  std::string text;
  ASSERT_TRUE(vnWRITE_PlacementBlockText(placed, &text));
  VNPLACE_COMMANDBLOCK block{};
  std::snprintf(block.szName, sizeof(block.szName), "%s", placed.name.c_str());
  block.pszText = text.c_str();
  const SPW_VECTOR at = Ground(110.0f, 112.0f);
  VNUNIT* hopper = w.Create(VN_UNIT_TYPE_BUG_HOPPER, w.Computer(), at, nullptr, nullptr, &block);
  ASSERT_NE(hopper, nullptr);
  w.Place(hopper, at);
  VNHOPPER* h = Hopper(hopper);
  SGE_Send(hopper->pController, SGM_BUG_LAUNCH, 0, 0);
  for (int32_t i = 0; i < 100 && !(h->ai.flags & VNBUG_F_BALLISTIC); ++i) Frame();
  ASSERT_TRUE(h->ai.flags & VNBUG_F_BALLISTIC) << "took off";
  // Clear of the ground its look-ahead reaches, where nothing but the arrows bends its pitch.
  const auto above = [&] { return h->flight.pos.z - Ground(h->flight.pos.x, h->flight.pos.y).z; };
  for (int32_t i = 0; i < 400 && above() < 2.0f * VNBUG_FLIGHT_LOOK_AHEAD; ++i) Frame();
  ASSERT_GE(above(), 2.0f * VNBUG_FLIGHT_LOOK_AHEAD);

  VNUNITMAN* manager = w.state();
  const VNBUG_FLIGHT before = h->flight;
  // Ten flight steps (the manager's frame-position message) from the same state and draws.
  const auto fly = [&](int32_t up, int32_t turn) {
    h->flight = before;
    manager->anScroll[0] = up;
    manager->anScroll[1] = turn;
    PLAT_SRand(11);
    for (int32_t i = 0; i < 10; ++i) SGE_Send(hopper->pController, SGM_UNIT_FRAME_POSITION, 0, 0);
    manager->anScroll[0] = manager->anScroll[1] = 0;
    const VNBUG_FLIGHT after = h->flight;
    h->flight = before;
    return after;
  };
  const struct {
    const char* name;
    bool selected;
    int32_t up, turn;
    // The sign of the change against the flight without arrows of the pitch (with the height)
    // or of the yaw; kAny where a turn may tilt the nose too.
    int32_t pitchSign, yawSign;
  } cases[] = {
      {"nose up", true, 1, 0, 1, kAny},
      {"nose down", true, -1, 0, -1, kAny},
      {"turn one way", true, 0, 1, kAny, 1},
      {"turn the other", true, 0, -1, kAny, -1},
      {"not selected", false, 1, 1, 0, 0},
  };
  const auto sign = [](float d) { return std::fabs(d) < 1e-5f ? 0 : d > 0.0f ? 1 : -1; };
  for (const auto& c : cases) {
    SGE_Send(w.manager(), c.selected ? SGM_UNITMAN_SELECT : SGM_UNITMAN_DESELECT,
             SGE_PtrParam(hopper), 0);
    ASSERT_EQ((hopper->dwFlags & VNUNIT_F_SELECTED) != 0, c.selected) << c.name;
    const VNBUG_FLIGHT still = fly(0, 0);
    const VNBUG_FLIGHT steered = fly(c.up, c.turn);
    if (c.pitchSign != kAny) {
      EXPECT_EQ(sign(steered.pitch - still.pitch), c.pitchSign) << c.name;
      EXPECT_EQ(sign(steered.pos.z - still.pos.z), c.pitchSign) << c.name << ": height";
    }
    if (c.yawSign != kAny) {
      EXPECT_EQ(sign(steered.yaw - still.yaw), c.yawSign) << c.name;
    }
  }
}


// A soldier with two others within a few steps is never alone: the hopper in the air sees them,
// wants a flight target, finds nobody isolated and only flies to a point above the one it saw.
TEST_F(HopperHuntTest, AHopperInFlightTakesNoSoldierOfASquadForItsTarget) {
  VNUNIT* hopper = Make(VN_UNIT_TYPE_BUG_HOPPER, w.Computer(), Ground(110.0f, 112.0f));
  VNUNIT* squad[] = {Make(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), Ground(110.0f, 160.0f)),
                     Make(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), Ground(114.0f, 162.0f)),
                     Make(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), Ground(106.0f, 163.0f))};
  ASSERT_TRUE(hopper && squad[0] && squad[1] && squad[2]);
  VNHOPPER* h = Hopper(hopper);
  SGE_Send(hopper->pController, SGM_BUG_LAUNCH, 0, 0);
  bool overSquad = false;
  for (int32_t i = 0; i < 200; ++i) {
    Frame();
    if (!(h->ai.flags & VNBUG_F_BALLISTIC)) continue;
    EXPECT_EQ(h->ai.targetId, 0u) << "frame " << i;
    const VNUNIT* seen = vnUNITMAN_GetUnit(h->ai.noiseKey);
    overSquad = overSquad || (h->ai.currentGoalType == 11 && seen &&
                              h->flight.mode == VNBUG_FLIGHT_GOTO &&
                              std::fabs(h->flight.targetPoint.z - seen->vPos.z - 40.0f) < 0.01f);
  }
  EXPECT_TRUE(overSquad) << "flies above the soldier it saw";
}

}  // namespace
