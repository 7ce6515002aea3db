// Ambush zones: the hide and stand points, joining and leaving, the sight check that springs a
// zone, the launch and the reset when the enemy is gone.
#include "creatures/ambush.h"

#include <algorithm>
#include <cmath>

#include "bug_fixture.h"
#include "engine/kernel/tasktypes.h"
#include "world/bstar/bstar.h"

namespace {

using Ids = std::vector<uint32_t>;

// Square regions of 10 on a side, walled round the outside.
class AmbushTest : public BugWorldTest {
 protected:
  // Prepare runs inside the base SetUp before the world starts, so the grid network of cols by
  // rows regions is written first. A fixture that wants another grid must change cols and rows in
  // its constructor, as AmbushCorridorTest does, before SetUp calls Prepare.
  void Prepare() override { world.WriteNetwork(vnWRITE_BstarGrid(cols, rows, 10.0f, 0.0f)); }
  // The base SetUp starts the world first. Only then are the ambush class registered and the
  // single zone task made that every test sends its messages to.
  void SetUp() override {
    BugWorldTest::SetUp();
    ASSERT_EQ(vnAMBUSH_Register(), 1);
    task = SGE_CreateTask(VNTT_AMBUSHZONES, nullptr, nullptr, 0, 0);
    ASSERT_NE(task, nullptr);
  }
  void TearDown() override { SGE_Send(task, SGM_TASK_DESTROY, 0, 0); }

  // The zone that was just added is read from the head of the task's zone list, so this relies on
  // a new zone standing first there. Any answer to the add message other than 1 gives nullptr.
  VNAMBUSHZONE* Add(SPW_VECTOR at, float radius, int32_t maxUnits = 15) {
    const VNAMBUSH_CREATE create{at, radius, maxUnits};
    if (SGE_Send(task, SGM_AMBUSH_ADD_ZONE, SGE_PtrParam(&create), 0) != 1) return nullptr;
    return SGE_ListRecord<VNAMBUSHZONE>(SGE_TaskData<VNAMBUSH_TASK>(task)->zones.pNext);
  }
  // The join answers with the zone's pointer as its result, or 0 when no zone takes the unit: an
  // unknown id, or every zone full.
  VNAMBUSHZONE* JoinOf(uint32_t id) {
    return reinterpret_cast<VNAMBUSHZONE*>(SGE_Send(task, SGM_AMBUSH_JOIN, id, 0));
  }
  void Frame() { SGE_Send(task, SGM_TASK_FRAME, 0, 0); }
  // The triggers the unit was fired this frame.
  std::vector<int32_t> Triggers(uint32_t id) const {
    std::vector<int32_t> t;
    for (const vnworld::Event& e : world.EventsOf(SGM_BUG_FIRE_TRIGGER))
      if (e.unitId == id) t.push_back(static_cast<int32_t>(e.p1));
    return t;
  }
  VNUNIT* Soldier(SPW_VECTOR at) {
    VNUNIT* s = world.Create(VN_UNIT_TYPE_TERRAN_ZR_0, world.Human(), at);
    world.Place(s, at);
    return s;
  }

  // The defaults make a 6 by 6 grid, 60 on each side. The zones at (5,5), (55,5) and (55,55) lie
  // inside it and (500,500) does not.
  int32_t cols = 6, rows = 6;
  SGE_TASK* task = nullptr;
};

TEST_F(AmbushTest, AnOpenZoneFillsItsHidePointsAndTakesTheSmallerCountAsItsRoom) {
  VNAMBUSHZONE* zone = Add({30, 30, 0}, 8.0f);
  ASSERT_NE(zone, nullptr);
  // Nothing blocks within 8 of the middle: every sweep reaches its point.
  EXPECT_EQ(zone->hideCount, 15);
  EXPECT_EQ(zone->standCount, 0);
  // The room is the smaller of the hide and stand counts, and no stand point is found in the open,
  // so the room is 0.
  EXPECT_EQ(zone->maxUnits, 0);
  const SPW_VECTOR& first = zone->hidePoints[0];
  EXPECT_NEAR(std::hypot(first.x - 30.0f, first.y - 30.0f), 8.0f, 0.01f);
  EXPECT_EQ(zone->flags, VNAMBUSH_F_OPEN);
  EXPECT_EQ(zone->nearestSq, VNAMBUSH_NONE_SEEN);
}

class AmbushCorridorTest : public AmbushTest {
 protected:
  // One row of eight regions makes a corridor 80 long and 10 wide, walled at y = 0 and y = 10.
  AmbushCorridorTest() { cols = 8, rows = 1; }
};

TEST_F(AmbushCorridorTest, AZoneInACorridorGetsFewMembers) {
  VNAMBUSHZONE* zone = Add({40, 5, 0}, 12.0f);
  ASSERT_NE(zone, nullptr);
  EXPECT_GT(zone->standCount, zone->hideCount);
  EXPECT_GT(zone->hideCount, 0);
  EXPECT_EQ(zone->maxUnits, std::min(zone->hideCount, zone->standCount));
  EXPECT_LT(zone->maxUnits, VNAMBUSH_MAX_UNITS);
  // Within 4.01 of the middle line y = 5 means each stand point lies between 0.99 and 9.01, inside
  // the walls.
  for (int32_t i = 0; i < zone->standCount; ++i)
    EXPECT_NEAR(zone->standPoints[i].y, 5.0f, 4.01f) << "stopped by the walls, slot " << i;
}

TEST_F(AmbushTest, CreationRefusesAZoneOffTheNetworkAndCutsTheMaximum) {
  vntest::TraceCapture trace;
  // The point (500,500) is outside the 60 by 60 grid, so no zone is made. A maximum of 40 is cut,
  // but that zone is still made.
  EXPECT_EQ(Add({500, 500, 0}, 8.0f), nullptr);
  EXPECT_TRUE(trace.contains("[AMBUSH_ZONE] Error: Ambush zone could not find the bstar"));
  EXPECT_NE(Add({5, 5, 0}, 8.0f, 40), nullptr);
  EXPECT_TRUE(trace.contains("[AMBUSH_ZONES] Error: Specified max units [40] is too large"));
}

TEST_F(AmbushTest, AUnitJoinsTheNearestZoneWithRoomAndLeavingMovesTheReadyBitsDown) {
  VNAMBUSHZONE* corner = Add({5, 5, 0}, 8.0f);
  VNAMBUSHZONE* other = Add({55, 5, 0}, 8.0f);
  ASSERT_GT(corner->maxUnits, 2);
  // All three bugs at (10,10) are nearer the corner zone at (5,5) than the one at (55,5), so each
  // of them joins the corner zone.
  const uint32_t a = Bug(VN_UNIT_TYPE_BUG_WARRIOR, {10, 10, 0});
  const uint32_t b = Bug(VN_UNIT_TYPE_BUG_WARRIOR, {10, 10, 0});
  const uint32_t c = Bug(VN_UNIT_TYPE_BUG_WARRIOR, {10, 10, 0});
  EXPECT_EQ(JoinOf(a), corner);
  EXPECT_EQ(JoinOf(b), corner);
  EXPECT_EQ(JoinOf(c), corner);
  EXPECT_EQ(JoinOf(99999), nullptr) << "no such unit";
  EXPECT_EQ(vnAMBUSH_ReportReady(corner, c), 2);
  EXPECT_EQ(SGE_Send(task, SGM_AMBUSH_LEAVE, a, 0), 1);
  // A second leave answers 0 because a is no longer a member.
  EXPECT_EQ(SGE_Send(task, SGM_AMBUSH_LEAVE, a, 0), 0);
  // Removing slot 0 moves b down to slot 0 and c to slot 1.
  EXPECT_EQ(corner->unitCount, 2);
  EXPECT_EQ(corner->unitIds[1], c);
  EXPECT_EQ(corner->ready[1], VNAMBUSH_READY) << "c's ready bit moved with it";
  EXPECT_EQ(corner->ready[0], 0);
  EXPECT_EQ(corner->ready[2], 0);
  EXPECT_EQ(reinterpret_cast<VNAMBUSHZONE*>(SGE_Send(task, SGM_AMBUSH_ZONE_OF, c, 0)), corner);
  EXPECT_EQ(SGE_Send(task, SGM_AMBUSH_ZONE_OF, a, 0), 0);
  // A member's hide point follows its slot, so c, now in slot 1, takes hidePoints[1].
  EXPECT_EQ(vnAMBUSH_GetHidePoint(corner, c), &corner->hidePoints[1]);
  EXPECT_EQ(vnAMBUSH_GetStandPoint(corner, a), nullptr);
  EXPECT_EQ(other->unitCount, 0);
}

TEST_F(AmbushTest, AReportFromANonMemberChangesNothing) {
  VNAMBUSHZONE* zone = Add({5, 5, 0}, 8.0f);
  const uint32_t a = Bug(VN_UNIT_TYPE_BUG_WARRIOR, {10, 10, 0});
  ASSERT_EQ(JoinOf(a), zone);
  // A marked value, so any change the report made to the time would show.
  zone->readyTime = 3.0f;
  EXPECT_EQ(vnAMBUSH_ReportReady(zone, 12345), zone->unitCount);
  for (int32_t bit : zone->ready) EXPECT_EQ(bit, 0);
  EXPECT_EQ(zone->readyTime, 3.0f);
}

TEST_F(AmbushTest, AFullZoneSendsTheNextUnitToAnotherAndNoRoomAnswersNothing) {
  VNAMBUSHZONE* near = Add({5, 5, 0}, 8.0f);
  VNAMBUSHZONE* far = Add({55, 55, 0}, 8.0f);
  ASSERT_GT(far->maxUnits, 0);
  // Every bug stands at (5,5), so the near zone takes them until its room is used up. Only then
  // does the next bug go to the far zone, and with both full the last join gets nothing.
  for (int32_t i = 0; i < near->maxUnits; ++i) ASSERT_EQ(JoinOf(Bug(VN_UNIT_TYPE_BUG_WARRIOR, {5, 5, 0})), near);
  for (int32_t i = 0; i < far->maxUnits; ++i) ASSERT_EQ(JoinOf(Bug(VN_UNIT_TYPE_BUG_WARRIOR, {5, 5, 0})), far);
  EXPECT_EQ(JoinOf(Bug(VN_UNIT_TYPE_BUG_WARRIOR, {5, 5, 0})), nullptr);
}

// A zone in the corner with one member, and a soldier walking past it.
class AmbushSightTest : public AmbushTest {
 protected:
  void SetUp() override {
    AmbushTest::SetUp();
    zone = Add({5, 5, 0}, 8.0f);
    ASSERT_NE(zone, nullptr);
    member = Bug(VN_UNIT_TYPE_BUG_WARRIOR, {5, 5, 0});
    ASSERT_EQ(JoinOf(member), zone);
    soldier = Soldier({40, 40, 0});
  }
  // Each step moves the soldier, clears the recorded events and runs one frame of the zone task.
  void Walk(SPW_VECTOR at) {
    world.Place(soldier, at);
    world.ClearEvents();
    Frame();
  }
  VNAMBUSHZONE* zone = nullptr;
  uint32_t member = 0;
  VNUNIT* soldier = nullptr;
};

TEST_F(AmbushSightTest, AnEnemyWalkingThroughSpringsTheZoneOnlyAfterItsClosestPass) {
  // Along y = 11, 6 from the centre at the closest: squared 52, 40, 36, 40, 43.84.
  const float xs[] = {9, 7, 5, 3, 2.2f};
  for (float x : xs) {
    Walk({x, 11, 0});
    // Squared distances from the centre (5,5) along y = 11: 16+36 = 52 at x = 9, 36 at x = 5, and
    // 7.84+36 = 43.84 at x = 2.2, only 7.84 above the least.
    EXPECT_EQ(zone->flags & VNAMBUSH_F_SPRUNG, 0u) << "at " << x;
    EXPECT_TRUE(Triggers(member).empty()) << "at " << x;
  }
  EXPECT_FLOAT_EQ(zone->nearestSq, 36.0f);
  // More than 8 beyond the closest pass.
  Walk({2, 11, 0});
  // At x = 2 the squared distance is 9+36 = 45, which is 9 above the least of 36.
  EXPECT_EQ(zone->flags & VNAMBUSH_F_SPRUNG, VNAMBUSH_F_SPRUNG);
  EXPECT_EQ(Triggers(member), (std::vector<int32_t>{VNBUG_TRIGGER_AMBUSH_SPRUNG}));
}

TEST_F(AmbushSightTest, AnEnemyWithinFiveSpringsTheZoneWhenItComesNoCloser) {
  Walk({8, 5, 0});
  Walk({7, 5, 0});  // within 5 but closer still
  EXPECT_EQ(zone->flags & VNAMBUSH_F_SPRUNG, 0u);
  // The soldier is 2 from the centre. Its squared distance of 4 is no less than the nearest so
  // far, so this frame springs the zone.
  Walk({7, 5, 0});
  EXPECT_EQ(zone->flags & VNAMBUSH_F_SPRUNG, VNAMBUSH_F_SPRUNG);
}

TEST_F(AmbushSightTest, AMemberThatNeverReportsDelaysTheLaunchByTwentySecondsAtMost) {
  // With one second a frame, the twenty-second limit counts as twenty frames.
  vnworld::FrameClock clock(1.0f);
  Walk({7, 5, 0});
  Walk({7, 5, 0});
  ASSERT_EQ(zone->flags & VNAMBUSH_F_SPRUNG, VNAMBUSH_F_SPRUNG);
  vntest::TraceCapture trace;
  int frames = 0;
  // The loop is capped at 40 frames, so a zone that never launches fails the test and does not run
  // forever.
  while (!(zone->flags & VNAMBUSH_F_LAUNCHED) && frames < 40) {
    Walk({7, 5, 0});
    ++frames;
  }
  // The first second was counted in the frame that sprang it.
  EXPECT_GE(frames, 19);
  EXPECT_LE(frames, 20);
  EXPECT_TRUE(trace.contains("took more than twenty seconds to get ready"));
  EXPECT_EQ(Triggers(member),
            (std::vector<int32_t>{VNBUG_TRIGGER_AMBUSH_SPRUNG, VNBUG_TRIGGER_AMBUSH_LAUNCHED}));
}

TEST_F(AmbushSightTest, EveryMemberReadyLaunchesAtOnce) {
  Walk({7, 5, 0});
  Walk({7, 5, 0});
  // Two frames at (7,5) spring the zone. Then the only member reports ready.
  vnAMBUSH_ReportReady(zone, member);
  Walk({7, 5, 0});
  EXPECT_EQ(zone->flags & VNAMBUSH_F_LAUNCHED, VNAMBUSH_F_LAUNCHED);
}

TEST_F(AmbushSightTest, AllEnemiesLeavingResetsALaunchedZoneAndTheTriggersStop) {
  Walk({7, 5, 0});
  Walk({7, 5, 0});
  vnAMBUSH_ReportReady(zone, member);
  Walk({7, 5, 0});
  ASSERT_EQ(zone->flags & VNAMBUSH_F_LAUNCHED, VNAMBUSH_F_LAUNCHED);
  // At (40,40) the soldier is far from the corner zone, and the same frame puts the launched zone
  // back to open.
  Walk({40, 40, 0});
  EXPECT_EQ(zone->flags, VNAMBUSH_F_OPEN);
  EXPECT_EQ(zone->nearestSq, VNAMBUSH_NONE_SEEN);
  EXPECT_EQ(zone->ready[0], 0);
  EXPECT_TRUE(Triggers(member).empty());
  Walk({40, 40, 0});
  EXPECT_TRUE(Triggers(member).empty());
}

TEST_F(AmbushSightTest, AGoneMemberIsSkippedWithAWarning) {
  const uint32_t other = Bug(VN_UNIT_TYPE_BUG_WARRIOR, {5, 5, 0});
  ASSERT_EQ(JoinOf(other), zone);
  // The first member's unit is destroyed while its id is still in the zone. When the zone springs,
  // that id is warned about and passed over, and the other member still gets its trigger.
  world.Destroy(vnUNITMAN_GetUnit(member));
  vntest::TraceCapture trace;
  Walk({7, 5, 0});
  Walk({7, 5, 0});
  EXPECT_TRUE(trace.contains("invalid unit id"));
  EXPECT_EQ(Triggers(other), (std::vector<int32_t>{VNBUG_TRIGGER_AMBUSH_SPRUNG}));
}

}  // namespace
