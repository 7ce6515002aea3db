// Formation nodes: group orders of the selected units, the markers they show and the node timer.
#include <cmath>

#include "platform/clock.h"
#include "tests/world/formation/formation_fixture.h"

namespace formtest {
namespace {

uint32_t g_now = 0;
uint32_t FakeClock() { return g_now; }

// Drives the kernel's millisecond timers by a fake clock.
class FakeTime {
 public:
  // Starts the fake clock at 1000 and installs it before SGE_InitClock, so the kernel's clock
  // starts from it; Advance(0) then runs anything already due.
  FakeTime() {
    g_now = 1000;
    PLAT_SetClockOverride(FakeClock);
    SGE_InitClock();
    Advance(0);
  }
  // Removes the override so later tests run on the platform clock again.
  ~FakeTime() { PLAT_SetClockOverride(nullptr); }
  // The clock is updated before the timers so each timer sees the new time, and messages the
  // timers posted are dispatched in the same step.
  void Advance(uint32_t ms) {
    g_now += ms;
    SGE_UpdateClock();
    SGE_UpdateTimers();
    SGE_DispatchMessages();
  }
};

constexpr SPW_VECTOR kNorth = {0.0f, -1.0f, 0.0f};  // the Line's slot 0 facing: no turn

class FormNodeTest : public FormationWorld {
 protected:
  // The Line around a leader at (25, 25): the slot at +10 x lies behind the wall at x = 30.
  void LineAtTheWall() {
    // The second arguments 5, 3 and 1 match the order leader, east, west given in the first test;
    // selecting west first shows that the order does not follow the selection.
    leader = Soldier({25.0f, 25.0f, 0.0f}, 5);
    east = Soldier({21.0f, 21.0f, 0.0f}, 3);
    west = Soldier({22.0f, 22.0f, 0.0f}, 1);
    for (VNUNIT* u : {west, leader, east}) Select(u);
  }
  // A key of 0 leaves the lead to rank, and a unit id makes that unit lead; with no point given,
  // the Line is laid around the leading unit's own position.
  int32_t Show(int32_t key = 0) {
    return vnFORMNODE_ShowFormation(man(), task(), "line", key, nullptr, &kNorth);
  }

  VNUNIT* leader = nullptr;
  VNUNIT* east = nullptr;
  VNUNIT* west = nullptr;
};

TEST_F(FormNodeTest, ABlockedSlotGetsAStoppedMarkerAndItsUnitGoesToTheBlockedSpot) {
  LineAtTheWall();
  ASSERT_EQ(Show(), 1);
  // Highest rank leads, the others by falling rank: leader, east (+10 x), west (-10 x).
  const Sent* e = LastSent(east, SGM_UNIT_GOTO_POINT);
  // The leader stands at (25, 25), so east's slot at x 35 lies past the wall and its order stops
  // at the wall, while west's slot at 25 - 10 = 15 is open.
  ASSERT_NE(e, nullptr);
  EXPECT_NEAR(e->point.x, kWallX, 0.01f) << "a segment stops at the wall itself";
  EXPECT_FLOAT_EQ(e->point.y, 25.0f);
  const Sent* w = LastSent(west, SGM_UNIT_GOTO_POINT);
  ASSERT_NE(w, nullptr);
  EXPECT_NEAR(w->point.x, 15.0f, 1e-4f);

  ASSERT_EQ(Markers().size(), 3u);
  // The stopped marker stands at the wanted spot (35, 25) rather than where the unit was sent; the
  // two reached markers stand at the units' goals.
  SPW_DOBJECT* blocked = MarkerAt(35.0f, 25.0f);
  EXPECT_EQ(blocked->nType, Slot(VNFORMNODE_FIRST_PAIR + VNFORMNODE_STOPPED));
  EXPECT_FLOAT_EQ(blocked->t.vPos.x, 35.0f) << "the marker shows the wanted spot";
  EXPECT_FLOAT_EQ(blocked->t.vPos.z, kRadius * 0.5f);
  EXPECT_EQ(MarkerAt(15.0f, 25.0f)->nType, Slot(VNFORMNODE_FIRST_PAIR + VNFORMNODE_REACHED));
  EXPECT_EQ(MarkerAt(25.0f, 25.0f)->nType, Slot(VNFORMNODE_FIRST_PAIR + VNFORMNODE_REACHED));
  EXPECT_NE(man()->pFormNodeTimer, nullptr);
}

TEST_F(FormNodeTest, TheKeyedUnitLeadsWhateverItsRank) {
  LineAtTheWall();
  // With west keyed, the Line is laid from west's own (22, 22): the leader at 22 + 10 = 32 is held
  // at the wall and east goes to 22 - 10 = 12.
  ASSERT_EQ(Show(static_cast<int32_t>(west->dwId)), 1);
  // West leads from (22, 22); then leader (+10 x, stopped by the wall), east (-10 x).
  const Sent* w = LastSent(west, SGM_UNIT_GOTO_POINT);
  ASSERT_NE(w, nullptr);
  EXPECT_NEAR(w->point.x, 22.0f, 1e-4f);
  const Sent* l = LastSent(leader, SGM_UNIT_GOTO_POINT);
  const Sent* e = LastSent(east, SGM_UNIT_GOTO_POINT);
  ASSERT_NE(l, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_NEAR(l->point.x, kWallX, 0.01f);
  EXPECT_NEAR(e->point.x, 12.0f, 1e-4f);
}

TEST_F(FormNodeTest, UnknownFormationOrNoSelectionDoesNothing) {
  LineAtTheWall();
  // An unknown name, an empty selection and a group move with nothing selected each return 0 and
  // leave no orders, markers or timer.
  EXPECT_EQ(vnFORMNODE_ShowFormation(man(), task(), "NoSuch", 0, nullptr, &kNorth), 0);
  SGE_Send(task(), SGM_UNITMAN_CLEAR_SELECTION, 0, 0);
  EXPECT_EQ(Show(), 0);
  const SPW_VECTOR p = {50.0f, 50.0f, 0.0f};
  EXPECT_EQ(vnFORMNODE_MoveGroup(man(), task(), &p, nullptr, SGM_UNIT_GOTO_POINT), 0);
  EXPECT_TRUE(Markers().empty());
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(man()->pFormNodeTimer, nullptr);
}

TEST_F(FormNodeTest, OrderingAGroupTwiceWithinHalfASecondReplacesTheNodes) {
  LineAtTheWall();
  ASSERT_EQ(Show(), 1);
  const std::vector<SPW_DOBJECT*> first = Markers();
  // The manager clears the nodes before each group order.
  vnFORMNODE_Clear(man(), task());
  // Showing again after Clear gives three markers, not six, and the task still holds a single node
  // timer.
  ASSERT_EQ(Show(), 1);
  EXPECT_EQ(Markers().size(), first.size());
  EXPECT_NE(man()->pFormNodeTimer, nullptr);
  EXPECT_EQ(SGE_ListCount(&task()->timers), 2) << "the frame timer and one node timer";
}

TEST_F(FormNodeTest, AManagerOrderWithinHalfASecondReplacesTheNodesAndRestartsTheirTime) {
  LineAtTheWall();
  FakeTime time;
  VNFORMNODE_ORDER order = {0, {0.0f, 0.0f, 0.0f}, kNorth};
  const auto show = [&] {
    return SGE_Send(task(), SGM_UNITMAN_SHOW_FORMATION, SGE_PtrParam("Line"),
                    SGE_PtrParam(&order));
  };
  // First order at 1000 ms, second at 1300; at 1600 the first order's half second is over but the
  // markers stay, and at 1850, past 1800, they and the timer are gone.
  ASSERT_EQ(show(), 1);
  time.Advance(300);
  ASSERT_EQ(show(), 1);
  EXPECT_EQ(Markers().size(), 3u);
  time.Advance(300);
  EXPECT_EQ(Markers().size(), 3u) << "the second order's nodes last their own half second";
  time.Advance(250);
  EXPECT_TRUE(Markers().empty());
  EXPECT_EQ(man()->pFormNodeTimer, nullptr);
}

TEST_F(FormNodeTest, TheNodeTimerClearsTheNodesAndStopsOnlyForItsOwnTick) {
  LineAtTheWall();
  ASSERT_EQ(Show(), 1);
  // The frame timer's tick returns 0 and leaves the markers; only the node timer's own tick
  // returns 1, clears them and drops the timer.
  EXPECT_EQ(vnFORMNODE_OnTimer(man(), task(), man()->pFrameTimer), 0);
  EXPECT_EQ(Markers().size(), 3u);
  EXPECT_EQ(vnFORMNODE_OnTimer(man(), task(), man()->pFormNodeTimer), 1);
  EXPECT_TRUE(Markers().empty());
  EXPECT_EQ(man()->pFormNodeTimer, nullptr);
}

TEST_F(FormNodeTest, PlacingPutsTheLeaderAtThePointAndEveryUnitAtItsSpotWithoutNodes) {
  LineAtTheWall();
  const SPW_VECTOR point = {55.0f, 55.0f, 0.0f};
  // Facing +x is a quarter turn anticlockwise from the Line's (0, -1): +10 x becomes +10 y.
  const SPW_VECTOR eastward = {1.0f, 0.0f, 0.0f};
  ASSERT_EQ(vnFORMNODE_PlaceFormation(man(), task(), "Line", 0, &point, &eastward), 1);
  // The leader's position is already the point when the call returns; east is ordered to (55, 65),
  // ten along +y.
  EXPECT_FLOAT_EQ(leader->vPos.x, 55.0f);
  const Sent* l = LastSent(leader, SGM_UNIT_SET_POSITION_FACING);
  const Sent* e = LastSent(east, SGM_UNIT_SET_POSITION_FACING);
  ASSERT_NE(l, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_NEAR(l->point.x, 55.0f, 1e-4f);
  EXPECT_NEAR(e->point.x, 55.0f, 1e-4f);
  EXPECT_NEAR(e->point.y, 65.0f, 1e-4f);
  EXPECT_NEAR(e->facing.x, 1.0f, 1e-5f);
  // Unlike a shown formation, placing shows no markers and starts no node timer.
  EXPECT_TRUE(Markers().empty());
  EXPECT_EQ(man()->pFormNodeTimer, nullptr);
}

// A script resets the player's rank right after placing the team: the rank must see the units on
// their new spots, not where they stood before.
TEST_F(FormNodeTest, PlacedUnitsStandOnTheirSpotsAtOnceSoARankTakenThenKeepsTheShape) {
  LineAtTheWall();
  const SPW_VECTOR point = {55.0f, 55.0f, 0.0f};
  const SPW_VECTOR eastward = {1.0f, 0.0f, 0.0f};
  ASSERT_EQ(vnFORMNODE_PlaceFormation(man(), task(), "Line", 0, &point, &eastward), 1);
  for (const VNUNIT* u : {leader, east, west}) {
    const Sent* sent = LastSent(u, SGM_UNIT_SET_POSITION_FACING);
    ASSERT_NE(sent, nullptr);
    EXPECT_NEAR(u->vPos.x, sent->point.x, 1e-4f);
    EXPECT_NEAR(u->vPos.y, sent->point.y, 1e-4f);
  }
  ASSERT_EQ(vnRANK_Reset(task()), 1);
  const VNRANK_PROGRAM* rank = vnRANK_Find(task(), VNRANK_PLAYER_RANK);
  ASSERT_NE(rank, nullptr);
  ASSERT_EQ(rank->nCount, 3);
  // The Line spans 20: no slot lies farther from the rank's leader.
  for (int32_t i = 0; i < rank->nCount; ++i)
    EXPECT_LE(std::hypot(rank->pSlots[i].vOffset.x, rank->pSlots[i].vOffset.y), 20.01f) << "slot " << i;
}

// refX and refY are the expected reference: a's own (10, 10) when it is selected, else the centre
// of a, b and d, ((10 + 20 + 30) / 3, (10 + 10 + 16) / 3) = (20, 12).
struct MoveCase {
  const char* name;
  bool referenceSelected;
  float refX, refY;  // the reference point the offsets are taken from
};

class MoveGroupTest : public FormationWorld, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveGroupTest, OffsetsAreTakenFromTheSelectedReferenceElseFromTheCentre) {
  const MoveCase& c = GetParam();
  VNUNIT* a = Soldier({10.0f, 10.0f, 0.0f});
  VNUNIT* b = Soldier({20.0f, 10.0f, 0.0f});
  VNUNIT* d = Soldier({30.0f, 16.0f, 0.0f});
  VNUNIT* outsider = Soldier({70.0f, 70.0f, 0.0f});
  for (VNUNIT* u : {a, b, d}) Select(u);
  // The outsider is not selected, so as reference it is passed over for the centre, and it is
  // never ordered itself.
  VNUNIT* reference = c.referenceSelected ? a : outsider;
  const SPW_VECTOR target = {50.0f, 50.0f, 0.0f};
  ASSERT_EQ(vnFORMNODE_MoveGroup(man(), task(), &target, reference, SGM_UNIT_BOUNCE_TO_POINT), 1)
      << c.name;
  for (VNUNIT* u : {a, b, d}) {
    const Sent* s = LastSent(u, SGM_UNIT_BOUNCE_TO_POINT);
    ASSERT_NE(s, nullptr) << c.name;
    // Each unit keeps its offset from the reference: from the centre (20, 12), d at (30, 16) is
    // sent to (60, 54).
    EXPECT_NEAR(s->point.x, 50.0f + u->vPos.x - c.refX, 1e-3f) << c.name << " unit " << u->dwId;
    EXPECT_NEAR(s->point.y, 50.0f + u->vPos.y - c.refY, 1e-3f) << c.name << " unit " << u->dwId;
  }
  EXPECT_EQ(LastSent(outsider, SGM_UNIT_BOUNCE_TO_POINT), nullptr);
  EXPECT_NE(man()->pFormNodeTimer, nullptr);
}

INSTANTIATE_TEST_SUITE_P(References, MoveGroupTest,
                         ::testing::Values(MoveCase{"selected reference", true, 10.0f, 10.0f},
                                           MoveCase{"unselected reference", false, 20.0f, 12.0f}),
                         [](const auto& info) {
                           // Suffixes for the instantiated test names; gtest accepts only letters,
                           // digits and underscores there, which the case names with spaces are
                           // not.
                           return info.param.referenceSelected ? "Selected" : "Unselected";
                         });

TEST_F(FormationWorld, AGroupMoveShowsMarkersOnlyForUnitsWithAnObjectTurnedLikeIt) {
  VNUNIT* a = Soldier({25.0f, 25.0f, 0.0f});
  VNUNIT* b = Soldier({15.0f, 25.0f, 0.0f});
  Select(a);
  Select(b);
  // The marker must copy this rotation's z component, so a's stopped marker is turned like a's
  // object.
  SPW_TRANSFORM t = {{25.0f, 25.0f, 0.0f}, {0.0f, 0.0f, 0.7071068f, 0.7071068f}, 1.0f};
  SPW_DOBJECT* model = SPW_CreateDynamicObject(world->scene(), Slot(0), nullptr, 0, &t, 0);
  ASSERT_NE(model, nullptr);
  // Registers the model as a's object in the fixture's map; b gets none, so b gets no marker.
  objects[a->dwId] = model;
  // Reference b: a is sent 10 m east of the point, past the wall; b to the point itself.
  const SPW_VECTOR target = {25.0f, 25.0f, 0.0f};
  // b at (15, 25) is the reference and a lies 10 east of it, so a's spot is (35, 25), past the
  // wall; this move's stopped marker comes from the second pair, where the shown formation's came
  // from the first.
  ASSERT_EQ(vnFORMNODE_MoveGroup(man(), task(), &target, b, SGM_UNIT_GOTO_POINT), 1);
  const Sent* s = LastSent(a, SGM_UNIT_GOTO_POINT);
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(s->point.x, kWallX, 0.01f);
  const std::vector<SPW_DOBJECT*> markers = Markers();
  ASSERT_EQ(markers.size(), 1u) << "b answers no object";
  EXPECT_EQ(markers[0]->nType, Slot(VNFORMNODE_SECOND_PAIR + VNFORMNODE_STOPPED));
  EXPECT_FLOAT_EQ(markers[0]->t.vPos.x, 35.0f) << "the marker shows the wanted spot";
  EXPECT_FLOAT_EQ(markers[0]->t.qRot.z, model->t.qRot.z);
  SPW_DestroyDynamicObject(model);
}

TEST_F(FormationWorld, TheDemoTreeMarkerModelsAreFourDistinctTypes) {
  // Each marker slot must resolve to a type and differ from every earlier one; the file name
  // labels a failure.
  for (int32_t i = 0; i < VNUNITMAN_FORMATION_MARKERS; ++i) {
    ASSERT_GE(Slot(i), 0) << VNFORMNODE_MARKER_FILES[i];
    for (int32_t j = 0; j < i; ++j) EXPECT_NE(Slot(i), Slot(j));
  }
}

}  // namespace
}  // namespace formtest
