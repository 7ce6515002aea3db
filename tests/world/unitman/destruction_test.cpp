// Destroying units: the order of the steps, children first told then destroyed, and the pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/kernel/tasktypes.h"
#include "tests/world/support/testworld.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;            // class 200
constexpr int32_t kRifle = VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0;       // class 160
constexpr int32_t kBooster = VN_UNIT_TYPE_TECH_COMBAT_BOOSTER_1;   // no class
constexpr int32_t kWalker = VN_UNIT_TYPE_TERRAN_MEDIC;             // class 200
constexpr int32_t kBug = VN_UNIT_TYPE_BUG_WARRIOR;                  // class 146

class DestructionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Here the rifle links nothing, so destroying a soldier involves exactly three records.
    world.WriteAttrs({vnworld::Row(kSoldier, VNUNIT_F_SOLDIER, {kRifle, kBooster}),
                      vnworld::Row(kRifle, VNUNIT_F_WEAPON),
                      vnworld::Row(kBooster, VNUNIT_F_ITEM)});
    world.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    world.RegisterRecorder(VNTT_WEAPON_SMARTRIFLE);
  }
  vnworld::TestWorld world;
};

TEST_F(DestructionTest, ChildrenAreToldBeforeTheParentEndsAndDestroyedAfterIt) {
  ASSERT_TRUE(world.Start());
  VNUNIT* soldier = world.Create(kSoldier, world.Human());
  ASSERT_NE(soldier, nullptr);
  auto* rifle = SGE_ListFirstRecord<VNUNIT>(&soldier->aChildren[VNUNIT_CHILD_WEAPONS]);
  const uint32_t soldierId = soldier->dwId, rifleId = rifle->dwId;
  const int32_t free = SGE_ListCount(&world.state()->freeUnits);
  // Creation events are dropped, so only the destruction sequence remains to be checked.
  world.ClearEvents();
  world.Destroy(soldier);
  std::vector<std::pair<uint32_t, int32_t>> seen;
  for (const vnworld::Event& e : world.events())
    if (e.msg == SGM_UNIT_PARENT_DESTROYED || e.msg == SGM_TASK_DESTROY) seen.emplace_back(e.unitId, e.msg);
  const std::vector<std::pair<uint32_t, int32_t>> expected = {
      {rifleId, SGM_UNIT_PARENT_DESTROYED}, {soldierId, SGM_TASK_DESTROY}, {rifleId, SGM_TASK_DESTROY}};
  EXPECT_EQ(seen, expected);
  // The notification's first parameter is the child being told, not the parent.
  EXPECT_EQ(world.EventsOf(SGM_UNIT_PARENT_DESTROYED)[0].p1, SGE_PtrParam(rifle));
  // The soldier, rifle and booster records all return to the pool.
  EXPECT_EQ(SGE_ListCount(&world.state()->freeUnits), free + 3);
  // The records stay readable pool memory, with their type reset to VN_UNIT_TYPE_FREE.
  EXPECT_EQ(soldier->nType, VN_UNIT_TYPE_FREE);
  EXPECT_EQ(rifle->nType, VN_UNIT_TYPE_FREE);
  EXPECT_EQ(vnUNITMAN_GetUnit(soldierId), nullptr);
}

TEST_F(DestructionTest, DestroyingTwiceChangesNothing) {
  ASSERT_TRUE(world.Start());
  VNUNIT* rifle = world.Create(kRifle, world.Human());
  const int32_t free = SGE_ListCount(&world.state()->freeUnits);
  world.Destroy(rifle);
  // The second call hits an already freed record, and the free count still rises by exactly one.
  world.Destroy(rifle);
  EXPECT_EQ(SGE_ListCount(&world.state()->freeUnits), free + 1);
}

TEST_F(DestructionTest, AMoverWhoseUnitHasNoControllerEndsWithTheManager) {
  world.WriteAttrs({vnworld::Row(kBug, VNUNIT_F_MOVER), vnworld::Row(kWalker, VNUNIT_F_MOVER)});
  ASSERT_TRUE(world.Start());
  VNUNIT* bug = world.Create(kBug, world.Computer());  // its class is not in this program
  VNUNIT* walker = world.Create(kWalker, world.Human());
  ASSERT_NE(bug, nullptr);
  ASSERT_NE(walker, nullptr);
  ASSERT_NE(bug->pMover, nullptr);
  EXPECT_EQ(bug->pController, nullptr);
  // The bug has no controller, so its mover has no parent task, whereas the walker's mover is a
  // child of the walker's controller.
  EXPECT_EQ(bug->pMover->pParent, nullptr);
  EXPECT_EQ(walker->pMover->pParent, walker->pController);
  world.Stop();
  // A task count of zero after Stop shows that the parentless mover was ended along with the
  // manager.
  EXPECT_EQ(SGE_GetTaskCount(), 0) << "no mover outlives the manager";
}

// A controller class that notes, as it ends, whether its unit is still the live record of the
// manager's pool that it was made for.
struct NOTING {
  // This is the record pointer passed in p1 at creation, kept so it can be checked at the end.
  const VNUNIT* pUnit;
  // The id is copied at creation, so reusing the record for another unit with a new id shows up as
  // not live.
  uint32_t dwId;
};
// Set only between Start and Stop, so any end outside a running manager counts as not live.
const VNUNITMAN* g_manager = nullptr;
std::vector<std::pair<uint32_t, bool>> g_ends;  // unit id, still live

// Only SGM_TASK_CREATE is answered directly, with 1. Every other message, SGM_TASK_DESTROY
// included after its note, goes to the default handler.
SGE_RESULT Noting(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  auto* self = SGE_TaskData<NOTING>(task);
  if (msg == SGM_TASK_CREATE) {
    self->pUnit = SGE_ParamPtr<VNUNIT>(p1);
    self->dwId = self->pUnit->dwId;
    return 1;
  }
  if (msg == SGM_TASK_DESTROY) {
    const VNUNITMAN* m = g_manager;
    const VNUNIT* u = self->pUnit;
    // The pointer is checked against the pool's bounds before the record is read. It counts as
    // live only while its type is not free and its id still matches.
    const bool live = m && m->pUnitPool && u >= m->pUnitPool && u < m->pUnitPool + m->nUnits &&
                      u->nType != VN_UNIT_TYPE_FREE && u->dwId == self->dwId;
    g_ends.emplace_back(self->dwId, live);
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

TEST(DestructionOfTheManager, UnitTasksEndWhileTheirUnitsStandAndTheNextMissionStartsClean) {
  vnworld::TestWorld world;
  world.WriteAttrs({vnworld::Row(kSoldier, VNUNIT_F_SOLDIER | VNUNIT_F_MOVER, {kRifle, kBooster}),
                    vnworld::Row(kRifle, VNUNIT_F_WEAPON)});
  // Each type must register anew with zeroed instance data the size of NOTING; the register call
  // is expected to return 1.
  for (int32_t type : {VNTT_TERRAN_INFANTRY, VNTT_WEAPON_SMARTRIFLE})
    ASSERT_EQ(SGE_RegisterTaskType(type, Noting, SGE_TTF_ZERO_DATA, sizeof(NOTING), "Noting"), 1);
  // The same world runs two missions, to show that a second Start after Stop behaves like the
  // first.
  for (int mission = 0; mission < 2; ++mission) {
    ASSERT_TRUE(world.Start()) << "mission " << mission;
    g_manager = world.state();
    std::vector<std::pair<uint32_t, bool>> expected;
    for (int i = 0; i < 2; ++i) {
      VNUNIT* soldier = world.Create(kSoldier, world.Human());
      ASSERT_NE(soldier, nullptr);
      expected.emplace_back(soldier->dwId, true);
      // Each soldier and its rifle have controllers, so both ids must end exactly once, and while
      // still live.
      expected.emplace_back(SGE_ListFirstRecord<VNUNIT>(&soldier->aChildren[VNUNIT_CHILD_WEAPONS])->dwId, true);
    }
    // Only the ends caused by Stop are compared.
    g_ends.clear();
    world.Stop();
    g_manager = nullptr;
    // The order in which tasks end is not fixed here, so both lists are sorted before comparing.
    std::sort(expected.begin(), expected.end());
    std::sort(g_ends.begin(), g_ends.end());
    EXPECT_EQ(g_ends, expected) << "mission " << mission;
    EXPECT_EQ(SGE_GetTaskCount(), 0) << "mission " << mission;
  }
}

TEST(DestructionPool, AnExhaustedPoolReportsItsTypesAndFails) {
  vnworld::Options small;
  // With a pool of three records, the fourth rifle has nowhere to go.
  small.manager.nUnits = 3;
  vnworld::TestWorld tiny(small);
  tiny.WriteAttrs({vnworld::Row(kRifle, VNUNIT_F_WEAPON)});
  ASSERT_TRUE(tiny.Start());
  for (int i = 0; i < 3; ++i) ASSERT_NE(tiny.Create(kRifle, tiny.Human()), nullptr);
  // Captures the trace that the failing fourth creation writes.
  vntest::TraceCapture trace;
  EXPECT_EQ(tiny.Create(kRifle, tiny.Human()), nullptr);
  EXPECT_TRUE(trace.contains("Get Unit Type Data"));
  // The report counts the three rifle records against a total of three.
  EXPECT_TRUE(trace.contains("Type[VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0] = 3, total = 3"));
  EXPECT_TRUE(trace.contains("==End List=========="));
}

}  // namespace

}  // namespace VN_UNITY_ID
