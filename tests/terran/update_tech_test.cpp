// The tech-item order at 0.1 s a frame: nerve gas goes off at its bug hole once within reach,
// a nova bomb is set once at its point, and an order without its item ends.
#include <gtest/gtest.h>

#include <cstring>

#include "terran/behave.h"
#include "terran/orders.h"
#include "terran/update.h"
#include "tests/terran/protocol_fixture.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

using soldiertest::kSoldier;
using vnworld::Row;
using Kinds = std::vector<int32_t>;

// Class id under which SetUp creates the mission task. Start receives it together with the class
// ids of the gas, bomb and bug hole types.
constexpr int32_t kMissionController = 4;

// Each test starts with one soldier at (10, 10) and a mission world in place, so tech-item use
// shows up both as SGM_TECHITEM_USE events and as mission events.
class SoldierTech : public soldiertest::SoldierTest {
 protected:
  void SetUp() override {
    // The gas and the bomb are registered as items (VNUNIT_F_ITEM), so Carry can put them in the
    // equipment list. The bug hole is registered with no flags.
    Start({Row(VN_UNIT_TYPE_TERRAN_ZR_0, kSoldier), Row(VN_UNIT_TYPE_TECH_NERVEGAS, VNUNIT_F_ITEM),
           Row(VN_UNIT_TYPE_TECH_NOVABOMB, VNUNIT_F_ITEM), Row(VN_UNIT_TYPE_PE_BUGHOLE, 0)},
          {kMissionController, vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_TECH_NERVEGAS)->nClassId,
           vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_TECH_NOVABOMB)->nClassId,
           vnUNITMAN_GetTypeInfo(VN_UNIT_TYPE_PE_BUGHOLE)->nClassId});
    mission = SGE_CreateTask(kMissionController, nullptr, nullptr, 0, 0);
    const VNMISSION_WORLD w{mission, world.scene(), nullptr};
    // This runs before any order does, so a tech-item order that goes off has a mission world to
    // report SGM_VN_MISSCONT_EVENT_TECH_USED to.
    vnMISSCONT_SetWorld(&w);
    s = Spawn(VN_UNIT_TYPE_TERRAN_ZR_0, {10, 10, 0});
    ASSERT_NE(s, nullptr);
  }
  void TearDown() override {
    // The mission world is cleared before the task it names is destroyed.
    vnMISSCONT_SetWorld(nullptr);
    if (mission) SGE_Send(mission, SGM_TASK_DESTROY, 0, 0);
    SoldierTest::TearDown();
  }
  // Creates an item of the given type for the human side, directly inside the soldier's equipment
  // list, with the soldier's unit as parent. Its own position is left at zero.
  VNUNIT* Carry(int32_t type) {
    return world.Create(type, world.Human(), {}, &s->unit->aChildren[VNTERUNIT_EQUIPMENT_LIST],
                        s->unit);
  }
  // The TARGET word holds the item type and SECOND holds the target unit id. The point and the
  // float VALUE word carry the reach: with 15 m, a hole at x 40 is out of reach from x 10 (30 m)
  // but in reach from x 26 (14 m). An ASSERT failure here only leaves this helper, and the test
  // goes on.
  void Give(int32_t type, int32_t target, SPW_VECTOR point, float radius) {
    VNORDER o = vnTERUNIT_MakeOrder(VNTERUNIT_ORDER_TECH_ITEM);
    o.anWord[VNTERUNIT_ORDER_WORD_TARGET] = type;
    o.anWord[VNTERUNIT_ORDER_WORD_SECOND] = target;
    vnTERUNIT_SetOrderPoint(&o, point);
    vnTERUNIT_SetOrderFloat(&o, VNTERUNIT_ORDER_WORD_VALUE, radius);
    ASSERT_NE(vnORDER_Append(s->unit, &o), nullptr);
  }
  // Counts the recorded use events that carry this item's id; each comparison adds 1 or 0.
  size_t Uses(const VNUNIT* item) {
    size_t n = 0;
    for (const vnworld::Event& e : world.EventsOf(SGM_TECHITEM_USE)) n += e.unitId == item->dwId;
    return n;
  }
  // Runs one frame of the soldier's update. In these tests 1 means the current order has ended and
  // 0 means it is still running.
  int32_t Step() { return vnTERUNIT_Update(0, 0, s->unit->pController, s); }

  SGE_TASK* mission = nullptr;
  VNTERUNIT* s = nullptr;
};

TEST_F(SoldierTech, NerveGasGoesOffAtItsBugHoleOnlyWithinReach) {
  VNUNIT* gas = Carry(VN_UNIT_TYPE_TECH_NERVEGAS);
  VNUNIT* hole = world.Create(VN_UNIT_TYPE_PE_BUGHOLE, world.Computer(), {40, 10, 0});
  ASSERT_TRUE(gas && hole);
  // The hole is 30 m from the soldier, twice the 15 m reach given here.
  Give(VN_UNIT_TYPE_TECH_NERVEGAS, static_cast<int32_t>(hole->dwId), {}, 15.0f);
  EXPECT_EQ(Step(), 0) << "30 m away: it runs";
  EXPECT_EQ(Uses(gas), 0u);
  EXPECT_EQ(Orders(s), (Kinds{VNTERUNIT_ORDER_TECH_ITEM}));
  // Moving the soldier to x 26 leaves the hole 14 m away, inside the reach.
  world.Place(s->unit, {26, 10, 0});
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(Uses(gas), 1u);
  for (const vnworld::Event& e : world.EventsOf(SGM_TECHITEM_USE))
    EXPECT_EQ(e.p1, static_cast<SGE_PARAM>(hole->dwId)) << "the gas is thrown at the hole by its id";
  // Exactly one mission event is sent, and its p1 is the item type rather than the item's id.
  const auto events = world.EventsOf(SGM_VN_MISSCONT_EVENT_TECH_USED);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].p1, VN_UNIT_TYPE_TECH_NERVEGAS);
  EXPECT_TRUE(Orders(s).empty());
}

TEST_F(SoldierTech, ANovaBombIsSetOnceAtItsPointAndTheOrderThenEnds) {
  VNUNIT* bomb = Carry(VN_UNIT_TYPE_TECH_NOVABOMB);
  ASSERT_NE(bomb, nullptr);
  // The bomb names no target unit: SECOND starts at 0, and the point (11, 10) is 1 m from the
  // soldier, inside the 2 m reach.
  Give(VN_UNIT_TYPE_TECH_NOVABOMB, 0, {11, 10, 0}, 2.0f);
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(Uses(bomb), 1u);
  // The first frame both uses the bomb and writes 1 into SECOND, so the order knows on the next
  // frame that the bomb is already set.
  EXPECT_EQ(vnORDER_Current(s->unit)->anWord[VNTERUNIT_ORDER_WORD_SECOND], 1) << "set";
  EXPECT_EQ(Step(), 1) << "still within reach: done";
  // Because the set flag is seen, the second frame ends the order without a second use.
  EXPECT_EQ(Uses(bomb), 1u);
}

TEST_F(SoldierTech, AnOrderWithoutItsItemOrTargetEnds) {
  struct CASE {
    const char* name;
    int32_t type;
    bool carried;
    bool target;
  } cases[] = {
      {"no gas", VN_UNIT_TYPE_TECH_NERVEGAS, false, true},
      {"no bug hole", VN_UNIT_TYPE_TECH_NERVEGAS, true, false},
      {"no bomb", VN_UNIT_TYPE_TECH_NOVABOMB, false, false},
      {"not a tech item", VN_UNIT_TYPE_WEAPON_REVOLVER, true, false},
  };
  // One bug hole serves every case. The point and the hole lie 30 m from the soldier, beyond the 2
  // m reach, so the order ending on its very first step shows the missing item or target is caught
  // before reach matters.
  VNUNIT* hole = world.Create(VN_UNIT_TYPE_PE_BUGHOLE, world.Computer(), {40, 10, 0});
  ASSERT_NE(hole, nullptr);
  for (const CASE& c : cases) {
    // The revolver case carries nothing, so its order names a type that is neither carried nor a
    // tech item.
    VNUNIT* item = c.carried && c.type != VN_UNIT_TYPE_WEAPON_REVOLVER ? Carry(c.type) : nullptr;
    // The nova bomb's word 2 says whether it was set: only the gas names a unit there.
    const int32_t second = c.target ? static_cast<int32_t>(hole->dwId)
                                    : c.type == VN_UNIT_TYPE_TECH_NERVEGAS ? 12345 : 0;
    // Each case starts from an empty order list, because the previous case's order has already
    // ended.
    Give(c.type, second, {40, 10, 0}, 2.0f);
    EXPECT_EQ(Step(), 1) << c.name;
    EXPECT_TRUE(Orders(s).empty()) << c.name;
    // The carried item is removed so that the next case does not find it in the equipment list.
    if (item) world.Destroy(item);
  }
}

}  // namespace

}  // namespace VN_UNITY_ID
