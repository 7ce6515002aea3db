// The civilian class over the real unit manager: each type's model, who counts in the platoon,
// the orders a civilian does not take, a silent patrol and its death.
#include "terran/civilian.h"

#include <gtest/gtest.h>

#include <string>

#include "terran/behave.h"
#include "terran/handler.h"
#include "terran/orders.h"
#include "tests/terran/footclass_fixture.h"
#include "world/mission/missionevents.h"
#include "world/unitman/orders.h"

namespace VN_UNITY_ID {

namespace {

// One model case: a unit type and its row flags, with the model path and animation set that
// vnCIVILIAN_ModelFor must give for them.
struct MODELCASE {
  int32_t type;
  uint32_t rowFlags;
  const char* path;
  const char* set;
};

// The path follows the type, not the female row flag. CIVILIAN3_FEM with the flag still gets
// tcivil3mam, the major gets tcap, and the non-civilian ZR_0 falls to tcivil1mam. Only the child
// gets its own set.
TEST(CivilianModels, TheInfixFollowsTheTypeAndTheChildHasItsOwnSet) {
  const MODELCASE cases[] = {
      {VN_UNIT_TYPE_TERRAN_CIVILIAN, 0, "Export/POWs/tcivil1mamanims.pow", VNCIVILIAN_SET},
      {VN_UNIT_TYPE_TERRAN_CIVILIAN_FEM, VNINFANTRY_ROW_FEMALE, "Export/POWs/tcivil1femanims.pow", VNCIVILIAN_SET},
      {VN_UNIT_TYPE_TERRAN_CIVILIAN2_FEM, VNINFANTRY_ROW_FEMALE, "Export/POWs/tcivil2femanims.pow", VNCIVILIAN_SET},
      {VN_UNIT_TYPE_TERRAN_CIVILIAN3_FEM, VNINFANTRY_ROW_FEMALE, "Export/POWs/tcivil3mamanims.pow", VNCIVILIAN_SET},
      {VN_UNIT_TYPE_TERRAN_SCIENTIST, 0, "Export/POWs/tscientmamanims.pow", VNCIVILIAN_SET},
      {VN_UNIT_TYPE_TERRAN_SCIENTIST_FEM, VNINFANTRY_ROW_FEMALE, "Export/POWs/tscientfemanims.pow", VNCIVILIAN_SET},
      {VN_UNIT_TYPE_TERRAN_CAMERAMAN, 0, "Export/POWs/tcameramanmamanims.pow", VNCIVILIAN_SET},
      {VN_UNIT_TYPE_TERRAN_ZR_MAJOR_FERRAND, VNINFANTRY_ROW_FEMALE, "Export/POWs/tcapmanims.pow", VNCIVILIAN_SET},
      {VN_UNIT_TYPE_TERRAN_CHILD, 0, "Export/POWs/tchildmanims.pow", VNCIVILIAN_CHILD_SET},
      {VN_UNIT_TYPE_TERRAN_ZR_0, VNINFANTRY_ROW_FEMALE, "Export/POWs/tcivil1mamanims.pow", VNCIVILIAN_SET},
  };
  for (const MODELCASE& c : cases) {
    // The model is zeroed for each case, so no path or set carries over from the case before.
    VNINFANTRY_MODEL model{};
    vnCIVILIAN_ModelFor(c.type, c.rowFlags, &model);
    EXPECT_STREQ(model.path, c.path) << c.type;
    EXPECT_STREQ(model.set, c.set) << c.type;
  }
}

// Each new civilian is placed 2 m further along x from (10, 10), counted by made, so civilians
// made in one test never share a spot.
class CivilianTest : public footclass::FootClassTest {
 protected:
  VNUNIT* Civilian(int32_t type = VN_UNIT_TYPE_TERRAN_CIVILIAN) {
    VNUNIT* unit = Make(type, {10.0f + 2.0f * static_cast<float>(made++), 10.0f, 0.0f});
    return unit;
  }
  int32_t made = 0;
};

TEST_F(CivilianTest, AllButTheMajorAndTheCameramanStandOutsideThePlatoon) {
  for (const int32_t type : kCivilians) {
    VNUNIT* unit = Civilian(type);
    ASSERT_NE(unit, nullptr) << type;
    const VNTERUNIT* s = Soldier(unit);
    EXPECT_NE(s->model, nullptr) << type;
    // Only these two types count in the platoon; every other civilian type must carry the
    // not-platoon flag.
    const bool company = type == VN_UNIT_TYPE_TERRAN_ZR_MAJOR_FERRAND || type == VN_UNIT_TYPE_TERRAN_CAMERAMAN;
    EXPECT_EQ((s->stateFlags & VNTERUNIT_SF_NOT_PLATOON) != 0, !company) << type;
    EXPECT_EQ(vnTERUNIT_CurrentItem(unit), nullptr) << type << ": no weapon";
  }
}

// Engaging, escorting, healing, turrets and helmet lights are not a civilian's: nothing changes.
TEST_F(CivilianTest, OrdersACivilianDoesNotTakeChangeNothing) {
  VNUNIT* civilian = Civilian();
  VNUNIT* bug = Make(VN_UNIT_TYPE_BUG_WARRIOR, {30.0f, 10.0f, 0.0f}, w.Computer());
  const auto bugId = static_cast<SGE_PARAM>(bug->dwId);
  // The patient id is kept in a local so the heal message can pass its address as the second
  // parameter.
  const int32_t patient = static_cast<int32_t>(bug->dwId);
  const struct {
    int32_t msg;
    SGE_PARAM p1, p2;
  } messages[] = {{SGM_INFANTRY_ENGAGE, bugId, 0},
                  {SGM_INFANTRY_ESCORT, bugId, 0},
                  {SGM_INFANTRY_HEAL, 1, SGE_PtrParam(&patient)},
                  {SGM_INFANTRY_TURRET, VNINFANTRY_TURRET_WANTED, 0},
                  {SGM_INFANTRY_HELMET_LIGHTS, 1, 0}};
  const VNTERUNIT* s = Soldier(civilian);
  // After each message, the current order stays none and the lower body stays idle.
  for (const auto& m : messages) {
    Send(civilian, m.msg, m.p1, m.p2);
    EXPECT_EQ(vnTERUNIT_OrderKind(vnORDER_Current(civilian)), VNTERUNIT_ORDER_NONE) << m.msg;
    EXPECT_EQ(s->lowerState, VN_TERUNIT_LOWER_IDLE) << m.msg;
  }
  // The helmet-light order with 1 still leaves the lights off in the civilian's task data.
  EXPECT_EQ(SGE_TaskData<VNCIVILIAN>(civilian->pController)->foot.helmetLights.on, 0);
}

// Handed the same rifle, a soldier engages the bug and a civilian does not: he has no hand for
// it, so he is left without it, and he takes no engage order either way.
TEST_F(CivilianTest, AnArmedCivilianStillTakesNoEngageOrder) {
  VNUNIT* civilian = Civilian();
  VNUNIT* soldier = Make(VN_UNIT_TYPE_TERRAN_ZR_0, {14.0f, 14.0f, 0.0f});
  VNUNIT* bug = Make(VN_UNIT_TYPE_BUG_WARRIOR, {30.0f, 10.0f, 0.0f}, w.Computer());
  ASSERT_NE(Send(soldier, SGM_INFANTRY_GIVE_ITEM, VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0), 0);
  // Giving the item returns nonzero for the soldier and 0 for the civilian, who is left without
  // the rifle.
  EXPECT_EQ(Send(civilian, SGM_INFANTRY_GIVE_ITEM, VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0), 0);
  for (VNUNIT* unit : {civilian, soldier})
    Send(unit, SGM_INFANTRY_ENGAGE, static_cast<SGE_PARAM>(bug->dwId), 0);
  EXPECT_EQ(vnTERUNIT_OrderKind(vnORDER_Current(soldier)), VNTERUNIT_ORDER_ATTACK_UNIT);
  EXPECT_EQ(vnTERUNIT_OrderKind(vnORDER_Current(civilian)), VNTERUNIT_ORDER_NONE);
}

TEST_F(CivilianTest, APatrolGoesUnspoken) {
  VNUNIT* civilian = Civilian();
  const SPW_VECTOR route[2] = {{10.0f, 20.0f, 0.0f}, {20.0f, 20.0f, 0.0f}};
  // The waypoints are set first, so the patrol order has a route of two points to follow.
  Send(civilian, SGM_INFANTRY_SET_WAYPOINTS, 2, SGE_PtrParam(route));
  Send(civilian, SGM_INFANTRY_PATROL, 0);
  EXPECT_EQ(vnTERUNIT_OrderKind(vnORDER_Current(civilian)), VNTERUNIT_ORDER_PATROL);
  // The patrol is taken, but no voice event reaches the civilian.
  EXPECT_TRUE(EventsTo(civilian, SGM_TERUNIT_VOICE_EVENT).empty());
}

TEST_F(CivilianTest, DeathTellsTheMissionOnceSaysTheDyingLineAndLeavesThePlatoonFlag) {
  VNUNIT* civilian = Civilian();
  const VNTERUNIT* s = Soldier(civilian);
  // A hit of -500 kills the civilian. The second hit of -10 lands on a unit that is already dead.
  Hit(civilian, -500.0f);
  EXPECT_EQ(s->lowerState, VN_TERUNIT_LOWER_DEATH);
  EXPECT_NE(s->bodyFlags & VNTERUNIT_BF_DEAD, 0u);
  Hit(civilian, -10.0f);
  int32_t kills = 0;
  for (const vnworld::Event& e : w.EventsOf(SGM_VN_MISSCONT_EVENT_TERRAN_KILLED))
    kills += e.p1 == static_cast<SGE_PARAM>(civilian->dwId);
  // Exactly one kill event names this civilian over both hits, so the hit on the dead unit tells
  // the mission nothing more.
  EXPECT_EQ(kills, 1);
  const auto voices = EventsTo(civilian, SGM_TERUNIT_VOICE_EVENT);
  // Exactly one voice event reaches the civilian over both hits.
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].p1, 16);
  // The not-platoon flag is still set after death.
  EXPECT_NE(s->stateFlags & VNTERUNIT_SF_NOT_PLATOON, 0u);
}

}  // namespace

}  // namespace VN_UNITY_ID
