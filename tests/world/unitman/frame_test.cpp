// The per-frame pass: sighting, the unit update, and units ended while the pass walks them.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/aiedit.h"
#include "engine/kernel/tasktypes.h"
#include "world/grid/grid.h"
#include "tests/world/support/testworld.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;       // class 200
constexpr int32_t kRifle = VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0;  // class 160
constexpr int32_t kBug = VN_UNIT_TYPE_BUG_WARRIOR;            // class 146
// Units with both flags look for others and can themselves be seen.
constexpr uint32_t kSeeing = VNUNIT_F_OBSERVER | VNUNIT_F_OBSERVABLE;

// Fixture around a test world. Start writes the attribute rows, registers recording controllers
// for the three unit kinds used here and starts the world, so EventsOf and Receivers can list
// which units got which message.
class FrameTest : public ::testing::Test {
 protected:
  void Start(std::vector<VNWRITE_UNITATTR> rows) {
    world.WriteAttrs(rows);
    world.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    world.RegisterRecorder(VNTT_WEAPON_SMARTRIFLE);
    world.RegisterRecorder(VNTT_BUG_WARRIOR);
    ASSERT_TRUE(world.Start());
  }
  // Creates the unit and places it at pos in the world's grid. A failed create is reported and
  // returns null without placing.
  VNUNIT* At(int32_t type, uint32_t player, SPW_VECTOR pos) {
    VNUNIT* u = world.Create(type, player, pos);
    EXPECT_NE(u, nullptr);
    if (u) world.Place(u, pos);
    return u;
  }
  // The units that received the message this frame, in order.
  std::vector<uint32_t> Receivers(int32_t msg) const {
    std::vector<uint32_t> ids;
    for (const vnworld::Event& e : world.EventsOf(msg)) ids.push_back(e.unitId);
    return ids;
  }
  vnworld::TestWorld world;
};

TEST_F(FrameTest, SuppressedSightingMarksOwnSideButNoEnemy) {
  Start({vnworld::Row(kSoldier, kSeeing, {}, 0.5f, 50.0f), vnworld::Row(kBug, VNUNIT_F_OBSERVABLE, {}, 1.0f)});
  VNUNIT* soldier = At(kSoldier, world.Human(), {50, 50, 0});
  VNUNIT* friendUnit = At(kSoldier, world.Human(), {60, 50, 0});
  // The near bug is 10 from the soldier, as is the friend, so both lie inside its 50.
  VNUNIT* bug = At(kBug, world.Computer(), {50, 60, 0});
  VNUNIT* far = At(kBug, world.Computer(), {50, 120, 0});  // 70 away: beyond 50 + 1
  struct Case {
    int32_t suppressed;
    uint32_t bugSeenBy;
  };
  // Unsuppressed, the bug is marked as seen by the human side and listed by the soldier.
  // Suppressed, sighting still marks and lists the soldier's own side but skips the enemy.
  for (const Case c : {Case{0, world.Human()}, Case{1, 0u}}) {
    // The setter returns the old value, which is restored right after the frame so later cases and
    // tests run unsuppressed.
    const int32_t old = vnUNITMAN_SetSightingSuppressed(c.suppressed);
    world.RunFrames(1);
    vnUNITMAN_SetSightingSuppressed(old);
    EXPECT_EQ(bug->dwSeenBy, c.bugSeenBy) << "suppressed " << c.suppressed;
    EXPECT_EQ(friendUnit->dwSeenBy, world.Human()) << "suppressed " << c.suppressed;
    EXPECT_EQ(soldier->dwSeenBy, world.Human()) << "an observer sees itself";
    EXPECT_EQ(far->dwSeenBy, 0u);
    // The soldier's sighted list from this frame.
    const std::vector<VNUNIT*> list(soldier->ppSighted, soldier->ppSighted + soldier->nSighted);
    EXPECT_EQ(std::count(list.begin(), list.end(), bug), c.suppressed ? 0 : 1);
    EXPECT_EQ(std::count(list.begin(), list.end(), friendUnit), 1);
  }
}

// One normal frame lets a and b, 5 apart, see each other. Then b moves out of range while the
// editor display runs two frames.
TEST_F(FrameTest, TheEditorDisplayFreezesSightingAndUpdates) {
  Start({vnworld::Row(kSoldier, kSeeing | VNUNIT_F_UPDATE, {}, 0.5f, 50.0f)});
  VNUNIT* a = At(kSoldier, world.Human(), {50, 50, 0});
  VNUNIT* b = At(kSoldier, world.Computer(), {55, 50, 0});
  world.RunFrames(1);
  ASSERT_EQ(b->dwSeenBy, world.Human() | world.Computer());
  const int32_t sighted = a->nSighted;
  // (150, 150) is about 141 from a, far beyond its 50.
  world.Place(b, {150, 150, 0});
  world.ClearEvents();
  vnAIEDIT_SetDisplay(1);
  world.RunFrames(2);
  vnAIEDIT_SetDisplay(0);
  // With the display on, no unit gets an update and nothing is re-sighted: b keeps both marks even
  // though it moved.
  EXPECT_TRUE(world.EventsOf(SGM_UNIT_UPDATE).empty());
  EXPECT_EQ(b->dwSeenBy, world.Human() | world.Computer());
  EXPECT_EQ(a->nSighted, sighted);
  world.RunFrames(1);
  // The first normal frame re-sights, so only b's own side sees it now, and each unit is updated
  // once.
  EXPECT_EQ(b->dwSeenBy, world.Computer());
  EXPECT_EQ(Receivers(SGM_UNIT_UPDATE).size(), 2u);
}

// Each soldier carries one rifle whose id follows the soldier's. The hook answers 1 to b's update
// and -1 to everything else, and the 1 keeps the walk from b's rifle.
TEST_F(FrameTest, UpdateVisitsChildListsInOrderAndANonZeroAnswerSkipsChildren) {
  Start({vnworld::Row(kSoldier, VNUNIT_F_UPDATE, {kRifle}), vnworld::Row(kRifle, VNUNIT_F_WEAPON | VNUNIT_F_UPDATE)});
  VNUNIT* a = world.Create(kSoldier, world.Human());
  VNUNIT* b = world.Create(kSoldier, world.Human());
  const uint32_t rifleA = a->dwId + 1;
  world.SetHook([b](VNUNIT* u, int32_t msg, SGE_PARAM, SGE_PARAM) {
    return msg == SGM_UNIT_UPDATE && u == b ? 1 : -1;
  });
  world.RunFrames(1);
  // The walk goes soldier a, a's rifle, then b, with b's rifle skipped.
  EXPECT_EQ(Receivers(SGM_UNIT_UPDATE), (std::vector<uint32_t>{a->dwId, rifleA, b->dwId}));
  world.ClearEvents();
  world.SetHook(nullptr);
  SGE_Send(world.manager(), SGM_UNITMAN_SET_RUN, 0, 0);
  world.RunFrames(1);
  EXPECT_TRUE(world.EventsOf(SGM_UNIT_UPDATE).empty()) << "mode bit 0 clear: units do not run";
}

// A controller may end its own unit or another during its update; the walk goes on with the
// units that are left, each updated once.
TEST_F(FrameTest, UnitsEndedDuringTheirUpdateLeaveTheWalkIntact) {
  // Three soldiers, each with a rifle whose id is the soldier's plus one, are walked in creation
  // order.
  Start({vnworld::Row(kSoldier, VNUNIT_F_UPDATE, {kRifle}), vnworld::Row(kRifle, VNUNIT_F_WEAPON | VNUNIT_F_UPDATE)});
  struct Case {
    const char* name;
    int32_t killer;  // index of the unit whose update ends a unit
    int32_t victim;
  };
  // In turn, the killer ends itself, the unit after it, the unit before it (already updated), or
  // the last unit.
  for (const Case c : {Case{"itself", 0, 0}, Case{"the next unit", 0, 1}, Case{"the one before", 1, 0},
                       Case{"the last unit", 1, 2}}) {
    vnworld::TestWorld& w = world;
    std::vector<VNUNIT*> units;
    for (int i = 0; i < 3; ++i) units.push_back(w.Create(kSoldier, w.Human()));
    std::vector<uint32_t> ids;
    for (VNUNIT* u : units) ids.push_back(u->dwId);
    // The free-unit count before the frame, to show the victim and its rifle both go back to the
    // pool.
    const int32_t freeBefore = SGE_ListCount(&w.state()->freeUnits);
    // Lets the hook end a unit only once.
    bool done = false;
    SGE_TASK* manager = w.manager();
    VNUNIT* killer = units[static_cast<size_t>(c.killer)];
    VNUNIT* victim = units[static_cast<size_t>(c.victim)];
    w.SetHook([&](VNUNIT* u, int32_t msg, SGE_PARAM, SGE_PARAM) {
      if (msg != SGM_UNIT_UPDATE || u != killer || done) return -1;
      done = true;
      SGE_Send(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(victim), 0);
      // Answering 0 does not skip children, so in the self case the rifle's missing update comes
      // from the ending alone.
      return 0;
    });
    w.ClearEvents();
    w.RunFrames(1);
    std::vector<uint32_t> expected;
    // For killer 0 and victim 1 this gives soldier 0, rifle 0, soldier 2, rifle 2. For the self
    // case it gives soldier 0 without its rifle, then the other two pairs. For killer 1 and victim
    // 0 it gives all six, since soldier 0 and its rifle were updated before being ended.
    for (int i = 0; i < 3; ++i) {
      // A victim is updated with its rifle before the killer, alone when it is the killer.
      if (i == c.victim && i > c.killer) continue;
      expected.push_back(ids[static_cast<size_t>(i)]);
      if (i != c.victim || i < c.killer) expected.push_back(ids[static_cast<size_t>(i)] + 1);
    }
    EXPECT_EQ(Receivers(SGM_UNIT_UPDATE), expected) << c.name;
    // Two more free units: the victim and its rifle.
    EXPECT_EQ(SGE_ListCount(&w.state()->freeUnits), freeBefore + 2) << c.name;
    w.SetHook(nullptr);
    w.RunFrames(1);  // and the next frame walks the rest
    // Ends every unit so the next case starts with the whole pool free.
    SGE_Send(manager, SGM_UNITMAN_DESTROY_ALL, 0, 0);
    EXPECT_EQ(SGE_ListCount(&w.state()->freeUnits), w.state()->nUnits) << c.name;
  }
}

// The soldier carries two rifles, with ids one and two past its own, and the first rifle's update
// ends the soldier.
TEST_F(FrameTest, AWeaponEndingItsParentStopsTheParentsChildren) {
  Start({vnworld::Row(kSoldier, VNUNIT_F_UPDATE, {kRifle, kRifle}), vnworld::Row(kRifle, VNUNIT_F_WEAPON | VNUNIT_F_UPDATE)});
  VNUNIT* soldier = world.Create(kSoldier, world.Human());
  VNUNIT* next = world.Create(kSoldier, world.Human());
  const uint32_t firstRifle = soldier->dwId + 1, nextId = next->dwId;
  SGE_TASK* manager = world.manager();
  world.SetHook([&](VNUNIT* u, int32_t msg, SGE_PARAM, SGE_PARAM) {
    if (msg != SGM_UNIT_UPDATE || u->dwId != firstRifle) return -1;
    SGE_Send(manager, SGM_UNITMAN_DESTROY_UNIT, SGE_PtrParam(u->pParent), 0);
    return 0;
  });
  world.RunFrames(1);
  // The soldier and its first rifle are updated, the second rifle is not reached, and the next
  // soldier and both its rifles follow.
  EXPECT_EQ(Receivers(SGM_UNIT_UPDATE),
            (std::vector<uint32_t>{firstRifle - 1, firstRifle, nextId, nextId + 1, nextId + 2}));
}

// The 120 bugs form a 12 by 10 lattice, 3 apart, from (60, 60) to (93, 87). The farthest from the
// observer at (80, 80) is about 28 away, well inside 50, so every bug is in range.
TEST_F(FrameTest, AnObserversListHoldsAHundredButEverySightingMarksTheUnit) {
  Start({vnworld::Row(kSoldier, kSeeing, {}, 0.5f, 50.0f), vnworld::Row(kBug, VNUNIT_F_OBSERVABLE, {}, 0.5f)});
  VNUNIT* observer = At(kSoldier, world.Human(), {80, 80, 0});
  std::vector<VNUNIT*> bugs;
  for (int i = 0; i < 120; ++i)
    bugs.push_back(At(kBug, world.Computer(), {60.0f + static_cast<float>(i % 12) * 3, 60.0f + static_cast<float>(i / 12) * 3, 0}));
  world.RunFrames(1);
  // The list stops at VNUNITMAN_SIGHT_PER_UNIT entries, and with one observer the state's
  // nSightCount shows the same number.
  EXPECT_EQ(observer->nSighted, VNUNITMAN_SIGHT_PER_UNIT);
  EXPECT_EQ(world.state()->nSightCount, VNUNITMAN_SIGHT_PER_UNIT);
  // Marking is not capped: each of the 120 bugs is marked seen by the human side.
  for (const VNUNIT* bug : bugs) EXPECT_EQ(bug->dwSeenBy, world.Human());
}

// A unit wider than a cell is linked into each cell it covers; the sighting pass, which reads a
// packed copy of the cells, still hands it to an observer once.
TEST_F(FrameTest, AUnitOverSeveralCellsIsSightedOnce) {
  Start({vnworld::Row(kSoldier, kSeeing, {}, 0.5f, 40.0f), vnworld::Row(kBug, VNUNIT_F_OBSERVABLE, {}, 12.0f)});
  ASSERT_NE(world.state()->pSightGrid, nullptr) << "the manager's block holds the packed cells";
  VNUNIT* observer = At(kSoldier, world.Human(), {50, 50, 0});
  // The wide bug is 25 from the observer, inside its 40.
  VNUNIT* wide = At(kBug, world.Computer(), {75, 50, 0});
  VNUNIT* beyond = At(kBug, world.Computer(), {50, 105, 0});  // 55 away: beyond 40 + 12
  ASSERT_NE(wide->pGridLinks, nullptr);
  // A second link means the unit sits in at least two cells, so a pass over the cells meets it
  // more than once.
  ASSERT_NE(wide->pGridLinks->pNextOfUnit, nullptr) << "linked into more than one cell";
  // Two frames, so the single entry also holds on a pass that follows an earlier one.
  for (int32_t frame = 0; frame < 2; ++frame) {
    world.RunFrames(1);
    const std::vector<VNUNIT*> list(observer->ppSighted, observer->ppSighted + observer->nSighted);
    // Cell by cell along the rows: the wide unit's first cells lie in a row above the observer's.
    EXPECT_EQ(list, (std::vector<VNUNIT*>{wide, observer})) << "frame " << frame;
    EXPECT_EQ(wide->dwSeenBy, world.Human());
    EXPECT_EQ(beyond->dwSeenBy, 0u);
  }
}

// An observer beside the grid, past its last column, has a window of rows but no columns: the
// pass reads nothing of the cells, and a unit inside still sees what it sees.
TEST_F(FrameTest, AnObserverPastTheGridsSideSeesNothingAndReadsNoCell) {
  Start({vnworld::Row(kSoldier, kSeeing, {}, 0.5f, 40.0f), vnworld::Row(kBug, VNUNIT_F_OBSERVABLE, {}, 0.5f)});
  const VNGRID* grid = world.state()->pGrid;
  ASSERT_NE(grid, nullptr);
  // top lies one unit below the grid's upper edge, so every unit here shares the same rows.
  const float right = grid->vMax.x, top = grid->vMax.y - 1.0f;
  // inside and the bug are 5 apart within the grid. beside sits five cells past the right edge,
  // and far sits a million units past it.
  VNUNIT* inside = At(kSoldier, world.Human(), {right - 10.0f, top, 0});
  VNUNIT* bug = At(kBug, world.Computer(), {right - 5.0f, top, 0});
  VNUNIT* beside = At(kSoldier, world.Human(), {right + 5.0f * VNUNITMAN_GRID_CELL, top, 0});
  VNUNIT* far = At(kSoldier, world.Human(), {right + 1.0e6f, top, 0});
  world.RunFrames(1);
  // Observers outside the grid's columns list nothing, not even themselves.
  EXPECT_EQ(beside->nSighted, 0);
  EXPECT_EQ(far->nSighted, 0);
  const std::vector<VNUNIT*> seen(inside->ppSighted, inside->ppSighted + inside->nSighted);
  EXPECT_NE(std::find(seen.begin(), seen.end(), bug), seen.end());
  // The unit inside the grid still lists and marks the bug.
  EXPECT_EQ(bug->dwSeenBy, world.Human());
}

TEST_F(FrameTest, AReportedPositionMovesTheUnitInTheGrid) {
  Start({vnworld::Row(kSoldier, kSeeing | VNUNIT_F_POSITION, {}, 0.5f, 5.0f),
         vnworld::Row(kBug, VNUNIT_F_OBSERVABLE, {}, 0.5f)});
  VNUNIT* walker = At(kSoldier, world.Human(), {20, 20, 0});
  VNUNIT* bug = At(kBug, world.Computer(), {100, 100, 0});
  // The position the hook reports is 1 from the bug at (100, 100), within the walker's 5.
  SPW_VECTOR next{99, 100, 0};
  world.SetHook([&](VNUNIT* u, int32_t msg, SGE_PARAM, SGE_PARAM) {
    // Only the walker's position query gets an answer: a pointer to next.
    return msg == SGM_UNIT_FRAME_POSITION && u == walker ? SGE_PtrResult(&next) : -1;
  });
  world.RunFrames(1);  // sighting runs before the move
  // The walker started 80 by 80 from the bug, so the first sighting finds nothing.
  EXPECT_EQ(bug->dwSeenBy, 0u);
  EXPECT_FLOAT_EQ(walker->vPos.x, 99.0f);
  world.RunFrames(1);
  // The second frame's sighting starts from (99, 100) and marks the bug.
  EXPECT_EQ(bug->dwSeenBy, world.Human());
}

}  // namespace

}  // namespace VN_UNITY_ID
