// Bug holes in play: eruption by the threat of soldiers near and its refusals, the burst, sleep
// and waking with its refill, and destruction told to the mission once, with its rocks.
#include <gtest/gtest.h>

#include "bughole_fixture.h"
#include "creatures/bughole_internal.h"
#include "effects/services/effectclass.h"
#include "engine/scenepass/scenepass.h"
#include "engine/sprite/sprite.h"
#include "missions/control/services/spawncap.h"
#include "world/fobj/prop.h"
#include "world/unitman/unitmsg.h"

namespace {

class BugHoleLifeTest : public BugHoleTest {
 protected:
  void AddRows(std::vector<VNWRITE_UNITATTR>* rows) override {
    BugHoleTest::AddRows(rows);
    // The rock row is added so that a destroyed hole's rocks can be created as units.
    rows->push_back(vnworld::Row(VN_UNIT_TYPE_PE_ROCK, 0));
  }
  void Prepare() override {
    BugHoleTest::Prepare();
    // The recorder on the prop task type logs SGM_PROP_LAUNCH, which the rock count below reads.
    world.RegisterRecorder(VNTT_PE_PROP);
  }
  VNUNIT* Soldier(SPW_VECTOR at) {
    VNUNIT* s = world.Create(VN_UNIT_TYPE_TERRAN_ZR_0, world.Human(), at);
    EXPECT_NE(s, nullptr);
    return s;
  }
  void Update(const VNUNIT* hole, int frames = 1) {
    // Each frame is one SGM_UNIT_UPDATE sent to the hole. The time per frame comes from any
    // FrameClock in scope.
    for (int i = 0; i < frames; ++i) Send(hole, SGM_UNIT_UPDATE);
  }
};

TEST_F(BugHoleLifeTest, ASoldierNearAnInertHoleRaisesTheAlarmAndTheHoleErupts) {
  MakeHoles();
  VNBUGHOLE* hole = Record(h1);
  // No soldier is near, so the check sets no threat and the update leaves the hole inert.
  vnBugHole_ThreatCheck(hole);
  Update(h1);
  EXPECT_EQ(hole->nState, VNBUGHOLE_INERT) << "no threat, no eruption";

  Soldier({50, 80, 0});  // 30 of its 60
  vnBugHole_ThreatCheck(hole);
  // The soldier adds 2.0 × 0.75 + 1.0 = 2.5 to the threat. After this single check the alarm
  // equals the threat, and the next update starts the eruption.
  EXPECT_FLOAT_EQ(hole->fThreat, 2.0f * 0.75f + 1.0f);
  EXPECT_FLOAT_EQ(hole->fAlarm, hole->fThreat);
  Update(h1);
  EXPECT_EQ(hole->nState, VNBUGHOLE_ERUPTING);
  EXPECT_FLOAT_EQ(hole->fSmokeRate, VNBUGHOLE_ERUPTING_SMOKE_RATE);
  EXPECT_NE(h1->dwFlags & VNUNIT_F_OBSERVABLE, 0u);
}

TEST_F(BugHoleLifeTest, ADormantOrDamagedHoleMeasuresAsItShould) {
  MakeHoles();
  VNBUGHOLE* hole = Record(h1);
  Soldier({50, 80, 0});
  Send(h1, SGM_BUGHOLE_SET_DORMANT, 1);
  vnBugHole_ThreatCheck(hole);
  Update(h1);
  // While dormant, the threat check measures nothing, so the hole neither measures a threat nor
  // erupts.
  EXPECT_FLOAT_EQ(hole->fThreat, 0.0f) << "a dormant hole does not measure";
  EXPECT_EQ(hole->nState, VNBUGHOLE_INERT);

  Send(h1, SGM_BUGHOLE_SET_DORMANT, 0);
  EXPECT_EQ(Send(h1, SGM_UNIT_DAMAGED), 0) << "hurt, not destroyed";
  vnBugHole_ThreatCheck(hole);
  // A damaged hole adds 5 to the soldier's 2.5, giving 7.5. The damaged flag is cleared by that
  // check, so the 5 counts once.
  EXPECT_FLOAT_EQ(hole->fThreat, 2.5f + 5.0f);
  EXPECT_EQ(hole->dwFlags & VNBUGHOLE_F_DAMAGED, 0u) << "counted once";
}

TEST_F(BugHoleLifeTest, OnlyAnInertDynamicHoleErupts) {
  VNWRITE_BUGHOLEFILE file;
  file.spawningPoint = true;
  WriteFile("H2", file);
  MakeHoles();
  vntest::TraceCapture trace;
  // The spawning-point hole refuses the message with 0, while the inert dynamic hole accepts it
  // with 1.
  EXPECT_EQ(Send(h2, SGM_BUGHOLE_ERUPT), 0);
  EXPECT_TRUE(trace.contains("[BUGHOLE] Errupt message sent to non-dynamic bughole."));
  EXPECT_EQ(Send(h1, SGM_BUGHOLE_ERUPT), 1);
  // After an eruption by message, the level reported is 2.
  EXPECT_EQ(Send(h1, SGM_BUGHOLE_GET_LEVEL), 2) << "an eruption by message is special";
  // The hole is already erupting, so a second eruption message is refused.
  EXPECT_EQ(Send(h1, SGM_BUGHOLE_ERUPT), 0);
  EXPECT_TRUE(trace.contains("[BUGHOLE] Errupt message sent to non-inert bughole."));
  EXPECT_EQ(Send(h1, SGM_BUGHOLE_GET_STATE), VNBUGHOLE_ERUPTING);
}

TEST_F(BugHoleLifeTest, TheBurstGrowsWithTheAlarmAndStopsAtTheFirstRefusal) {
  vnMISSCONT_State().def.nCentreBugs = 3;  // two patrol places
  VNWRITE_BUGHOLEFILE file;
  file.special = VNWRITE_BUGHOLE_LEVEL{6, 0};
  WriteFile("H1", file);
  MakeHoles();
  VNBUGHOLE* hole = Record(h1);
  ASSERT_EQ(Send(h1, SGM_BUGHOLE_ERUPT), 1);
  Soldier({50, 80, 0});
  vnBugHole_ThreatCheck(hole);
  ASSERT_FLOAT_EQ(hole->fAlarm, 2.5f);
  // The special level's reserve is 6, so with the alarm at 2.5 the burst is (6 + 2) × 2.5 / 8 =
  // 2.5, rounded down to 2.
  EXPECT_EQ(vnBugHole_Burst(hole), 2);  // (6 + 2) x 2.5 / 8
  EXPECT_EQ(hole->nBurst, 2);
  // Four soldiers standing on the hole push the alarm past 8. The burst asks for 8 in all, and the
  // caps let only 6 more out, giving a burst of 8 and 8 live bugs.
  for (int i = 0; i < 4; ++i) Soldier({50, 50, 0});
  vnBugHole_ThreatCheck(hole);
  ASSERT_GT(hole->fAlarm, 8.0f);
  EXPECT_EQ(vnBugHole_Burst(hole), 6) << "eight asked, the caps take six more";
  EXPECT_EQ(hole->nBurst, 8);
  EXPECT_EQ(hole->nLive, 8);
}

TEST_F(BugHoleLifeTest, AnOpenHoleFallsAsleepAloneAndWakesWithARefillWhenSoldiersCome) {
  vnMISSCONT_State().def.nCentreBugs = 4;  // three patrol places
  vnMISSCONT_State().def.nBugsPerHole = 5;
  VNWRITE_BUGHOLEFILE file;
  file.erupted = true;
  WriteFile("H1", file);
  MakeHoles();
  VNBUGHOLE* hole = Record(h1);
  ASSERT_EQ(hole->nState, VNBUGHOLE_OPEN);
  ASSERT_EQ(SpawnType(h1), VN_UNIT_TYPE_BUG_WARRIOR);
  // adwLive[0] is the id of the first live bug. It should be the one sent home when the hole falls
  // asleep.
  const uint32_t first = hole->adwLive[0];
  world.ClearEvents();
  {
    // Each update lasts one second while the clock is in scope, so 9 frames are 9 s, short of the
    // 10 s check, and 12 frames pass it.
    vnworld::FrameClock clock(1.0f);
    Update(h1, 9);
    EXPECT_EQ(hole->dwFlags & VNBUGHOLE_F_ASLEEP, 0u) << "an awake hole looks every 10 s";
    Update(h1, 3);
  }
  ASSERT_NE(hole->dwFlags & VNBUGHOLE_F_ASLEEP, 0u);
  const std::vector<vnworld::Event> home = world.EventsOf(SGM_BUG_GO_HOME);
  ASSERT_EQ(home.size(), 1u);
  // The single go-home message goes to that first bug, with p1 set to 1.
  EXPECT_EQ(home[0].unitId, first);
  EXPECT_EQ(home[0].p1, 1);
  // A SpawnType of 0 means that, while asleep, the hole makes workers only.
  EXPECT_EQ(SpawnType(h1), 0) << "asleep, it makes only workers";

  Soldier({50, 150, 0});  // within 100 of the zone
  world.ClearEvents();
  // One update with the soldier within 100 of the zone wakes the hole. The asleep and refill flags
  // are both cleared in that same update.
  Update(h1);
  EXPECT_EQ(hole->dwFlags & (VNBUGHOLE_F_ASLEEP | VNBUGHOLE_F_REFILL), 0u);
  EXPECT_EQ(hole->nPatrol, 3) << "the refill fills the patrol places";
  // The refill fills all three patrol places, leaves nLeft at 4, and makes no 614 events, because
  // the refilled bugs stand in their zone at once.
  EXPECT_EQ(hole->nLeft, 4) << "and takes nothing from the stock";
  EXPECT_EQ(world.EventsOf(614).size(), 0u) << "refilled bugs stand in their zone at once";
}

TEST_F(BugHoleLifeTest, AHopperHoleNeverSleeps) {
  VNWRITE_BUGHOLEFILE file;
  file.erupted = true;
  WriteFile("H2", file);
  MakeHoles();
  ASSERT_EQ(Record(h2)->nState, VNBUGHOLE_OPEN);
  vnworld::FrameClock clock(1.0f);
  // Twelve one-second frames pass the 10 s check that put the other hole to sleep, yet this hole
  // stays awake.
  Update(h2, 12);
  EXPECT_EQ(Record(h2)->dwFlags & VNBUGHOLE_F_ASLEEP, 0u);
}

// A pick by a hole asks the hole how to take it: an open one, which answers dead while its
// health marker hides, is aimed at by its ground; an inert or a destroyed one is no target.
TEST_F(BugHoleLifeTest, APickByAnOpenHoleAimsAtItsGroundAndByAnyOtherTakesNothing) {
  VNWRITE_BUGHOLEFILE open;
  open.erupted = true;
  WriteFile("H2", open);
  MakeHoles();
  ASSERT_EQ(Record(h2)->nState, VNBUGHOLE_OPEN);
  // An open hole reports itself dead, since its health marker hides, yet it can still be picked by
  // the ground under it.
  EXPECT_EQ(Send(h2, SGM_UNIT_IS_DEAD), 1) << "its marker hides";
  EXPECT_EQ(Send(h2, SGM_UNIT_POINT_PICK), VNUNIT_POINT_PICK_GROUND);
  ASSERT_EQ(Record(h1)->nState, VNBUGHOLE_INERT);
  EXPECT_EQ(Send(h1, SGM_UNIT_POINT_PICK), VNUNIT_POINT_PICK_NEVER);
  ASSERT_EQ(Send(h2, SGM_BUGHOLE_DESTROY), 1);
  // Once destroyed, the hole can no longer be picked, the same as the inert hole.
  EXPECT_EQ(Send(h2, SGM_UNIT_POINT_PICK), VNUNIT_POINT_PICK_NEVER);
}

TEST_F(BugHoleLifeTest, ADestroyedHoleTellsTheMissionOnceAndThrowsItsRocks) {
  VNWRITE_BUGHOLEFILE file;
  file.wave = 4;
  WriteFile("H1", file);
  MakeHoles();
  world.ClearEvents();
  EXPECT_EQ(Send(h1, SGM_BUGHOLE_DESTROY), 1);
  // A second destroy returns 0, and so does a close sent afterwards.
  EXPECT_EQ(Send(h1, SGM_BUGHOLE_DESTROY), 0);
  EXPECT_EQ(Send(h1, SGM_BUGHOLE_CLOSE), 0);
  // Only the first destroy told the mission. Its event carries the wave from the file, 4, and the
  // hole's id.
  ASSERT_EQ(events().size(), 1u);
  EXPECT_EQ(events()[0].p1, 4);
  EXPECT_EQ(events()[0].p2, h1->dwId);
  const VNBUGHOLE* hole = Record(h1);
  EXPECT_EQ(hole->nState, VNBUGHOLE_DESTROYED);
  // Destruction clears both timers, drops observability and leaves the hole reporting itself dead.
  EXPECT_EQ(hole->pSpawnTimer, nullptr);
  EXPECT_EQ(hole->pThreatTimer, nullptr);
  EXPECT_EQ(h1->dwFlags & VNUNIT_F_OBSERVABLE, 0u);
  EXPECT_EQ(Send(h1, SGM_UNIT_IS_DEAD), 1);

  int rocks = 0;
  for (const vnworld::Event& e : world.EventsOf(SGM_PROP_LAUNCH)) {
    const VNUNIT* rock = vnUNITMAN_GetUnit(e.unitId);
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->nType, VN_UNIT_TYPE_PE_ROCK);
    EXPECT_EQ(rock->dwPlayer, world.Computer());
    ++rocks;
  }
  // Seven rocks are launched, each a rock unit owned by the computer player.
  EXPECT_EQ(rocks, 7);
}

// The blast's flashes play once and go: none is left standing over the hole.
TEST_F(BugHoleLifeTest, TheFlashesOfAHolesBlastPlayOnceAndGo) {
  ASSERT_EQ(vnSPRITEDEFS_Register(), 1);
  // The sprite definitions and their task must exist before the blast, or the flashes cannot be
  // made; the task is destroyed at the end of the test.
  SGE_TASK* effects = SGE_CreateTask(VNTT_SPRITEDEFS, nullptr, nullptr, 0, 0);
  ASSERT_NE(effects, nullptr);
  MakeHoles();
  const int32_t before = SGE_ListCount(&world.scene()->sprites);
  EXPECT_EQ(Send(h1, SGM_BUGHOLE_DESTROY), 1);
  EXPECT_EQ(SGE_ListCount(&world.scene()->sprites), before + 3) << "three flashes";
  // The longest flash has 16 frames.
  for (int32_t i = 0; i < 20; ++i) SPW_SpritePass();
  EXPECT_EQ(SGE_ListCount(&world.scene()->sprites), before) << "a flash stayed";
  SGE_Send(effects, SGM_TASK_DESTROY, 0, 0);
}

TEST_F(BugHoleLifeTest, AHoleBlownToNothingIsDestroyedByTheBlowThatEmptiedIt) {
  VNWRITE_BUGHOLEFILE file;
  file.erupted = true;
  WriteFile("H2", file);
  MakeHoles();
  // While open, the hole can be hurt. At 10 health a damage message returns 0, and at 0 health it
  // returns 1 and destroys the hole.
  EXPECT_EQ(Send(h2, SGM_UNIT_IS_INVULNERABLE), 0);
  vnUNIT_SetAttrFloat(h2, VN_ATTR_HEALTH, 10.0f);
  EXPECT_EQ(Send(h2, SGM_UNIT_DAMAGED), 0);
  vnUNIT_SetAttrFloat(h2, VN_ATTR_HEALTH, 0.0f);
  EXPECT_EQ(Send(h2, SGM_UNIT_DAMAGED), 1);
  // The second blow returns 0 and adds no event, and from then on the hole reports itself
  // invulnerable.
  EXPECT_EQ(Send(h2, SGM_UNIT_DAMAGED), 0) << "a second blow";
  EXPECT_EQ(events().size(), 1u);
  EXPECT_EQ(Send(h2, SGM_UNIT_IS_INVULNERABLE), 1);
}

// The editor's reload clears the network under an erupted hole and reads its file back into the
// same block: the hole's end then takes nothing from the network read back.
TEST_F(BugHoleLifeTest, AHoleEndedAfterTheNetworksReloadLeavesTheNetworkReadBackWhole) {
  MakeHoles();
  const int32_t fileNodes = world.NetworkNodes();
  Soldier({50, 80, 0});
  vnBugHole_ThreatCheck(Record(h1));
  Update(h1);
  // Eruption adds one node for the hole to the nodes the file gave.
  ASSERT_EQ(world.NetworkNodes(), fileNodes + 1) << "the erupted hole's node";
  ASSERT_TRUE(world.ReloadNetwork());
  ASSERT_EQ(world.NetworkNodes(), fileNodes);
  // After the reload restored the file's count, ending the hole must leave that count as it is.
  world.Destroy(h1);
  EXPECT_EQ(world.NetworkNodes(), fileNodes);
}

}  // namespace
