// The squad drill's script over the headless test world: a strike team of two squads in the
// platoon, the HUD's formations-used mask set as the player's keys set it, and the orders, warnings
// and replies driven by the messages the mission sends the script.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "interface/hud/hudtask.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/services/services.h"
#include "missions/scripts/c1m1d.h"
#include "missions/scripts/frame.h"
#include "tests/missions/scripts/script_fixture.h"
#include "tests/support/support.h"
#include "tests/world/support/testworld.h"
#include "engine/kernel/tasktypes.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

// Squad 1 fields strike-team slots 0-4 (slot 5's soldier has no unit), squad 2 slots 6-11; the
// party is slot 6's soldier and the missile carriers of slots 7 and 8, slot 8 with two launchers
// and slot 9 with one more than the party takes.
class SquadDrill : public vnscripttest::ScriptTest {
 protected:
  static constexpr int32_t kTeam = 12, kUnfielded = 5;
  void SetUp() override {
    Build({"RZone"});
    platoon = vnPLATMAN_CreatePlatoon();
    ASSERT_NE(platoon, nullptr);
    for (int32_t slot = 0; slot < kTeam; ++slot) {
      VNPLATOON_UNIT* soldier = vnPLATMAN_CreateUnit(VN_UNIT_TYPE_TERRAN_ZR_0, 0, 0, "Trooper");
      ASSERT_NE(soldier, nullptr);
      units[slot] = slot == kUnfielded ? nullptr : Soldier({5.0f + slot, 5.0f, 0.0f});
      soldier->nRosterId = units[slot] ? static_cast<int32_t>(units[slot]->dwId) : 0;
      platoon->apUnits[VNPLATOON_FIRST_FIELDED + slot] = soldier;
    }
    Weapons(7, VN_UNIT_TYPE_WEAPON_MISSILE_0, -1);
    Weapons(8, VN_UNIT_TYPE_WEAPON_NUKEMISSILE_0, VN_UNIT_TYPE_WEAPON_NUKEMISSILE_1);
    Weapons(9, VN_UNIT_TYPE_WEAPON_MISSILE_1, -1);
    outsider = Soldier({40.0f, 5.0f, 0.0f});
    ctx().pPlatoon = platoon;
    ASSERT_EQ(vnHUD_Register(), 1);
    hud = SGE_CreateTask(VNTT_HUD, nullptr, nullptr, 0, 0);
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(StartScript(VNMISSION_C1M1D), nullptr);
    s = static_cast<VNC1M1D_STATE*>(head);
    w.RunFrames(1);  // the opening
  }
  void TearDown() override {
    if (hud) SGE_Send(hud, SGM_TASK_DESTROY, 0, 0);
    ScriptTest::TearDown();
    ctx().pPlatoon = nullptr;
    if (platoon) vnPLATMAN_FreePlatoon(platoon);
  }
  void Weapons(int32_t slot, int32_t first, int32_t second) {
    VNPLATOON_UNIT* soldier = platoon->apUnits[VNPLATOON_FIRST_FIELDED + slot];
    soldier->anWeapons[0] = first;
    soldier->anWeapons[1] = second;
  }
  // The player's selection, as the unit manager makes it.
  void Select(const std::vector<VNUNIT*>& picked) {
    SGE_TASK* manager = vnUNITMAN_GetTask();
    SGE_Send(manager, SGM_UNITMAN_CLEAR_SELECTION, 0, 0);
    for (VNUNIT* unit : picked) SGE_Send(manager, SGM_UNITMAN_SELECT, SGE_PtrParam(unit), unit->dwPlayer);
  }
  std::vector<VNUNIT*> Slots(int32_t first, int32_t last) const {
    std::vector<VNUNIT*> out;
    for (int32_t slot = first; slot <= last; ++slot)
      if (units[slot]) out.push_back(units[slot]);
    return out;
  }
  std::vector<VNUNIT*> Party() const {
    return {vnUNITMAN_GetUnit(s->adwParty[0]), vnUNITMAN_GetUnit(s->adwParty[1]),
            vnUNITMAN_GetUnit(s->adwParty[2])};
  }
  // The HUD's formation keys (F1-F8: 0-7) and its group store (Alt+n).
  void Formation(int32_t k) { SGE_Send(hud, SGM_VN_HUD_SET_FORMATION, k, 0); }
  void StoreGroup(int32_t n) { SGE_Send(hud, SGM_VN_HUD_STORE_GROUP, n, 0); }
  void Ended(const VNTH_DEF* dialogue) { Event(SGM_TALKHEAD_FINISHED, SGE_PtrParam(dialogue), 0); }
  // The phase's order given and said: its time runs.
  void OrderSaid(const VNTH_DEF* order) {
    RunSeconds(2.1f);
    ASSERT_TRUE(s->dwSteps & VNMISSION_STEP_TALKING) << "no order in phase " << s->nPhase;
    Ended(order);
    ASSERT_TRUE(s->dwSteps & SGF_C1M1D_ORDER_LIVE);
  }
  // The reply to the met order, said; its end moves the drill on.
  void Replied(uint32_t reply, const VNTH_DEF* dialogue) {
    w.RunFrames(1);
    ASSERT_TRUE(s->dwSteps & reply) << "no reply in phase " << s->nPhase;
    EXPECT_FALSE(s->dwSteps & SGF_C1M1D_ORDER_LIVE);
    Ended(dialogue);
  }
  void PartyTo(float x, float y) {
    for (VNUNIT* unit : Party()) {
      const SPW_VECTOR at{x, y, 0.0f};
      vnUNITMAN_SetUnitPosition(vnUNITMAN_GetTask(), unit, &at);
    }
  }
  std::vector<SGE_PARAM> Results() const { return Got(SGM_VN_MISSCONT_RESULT); }

  VNPLATOON* platoon = nullptr;
  VNUNIT* units[kTeam] = {};
  VNUNIT* outsider = nullptr;
  SGE_TASK* hud = nullptr;
  VNC1M1D_STATE* s = nullptr;
};

// The opening deploys the squads and gives the player the interface back.
TEST_F(SquadDrill, TheOpeningGivesTheInterfaceBack) {
  const std::vector<SGE_PARAM> asked = Got(SGM_VN_MISSCONT_LETTERBOX);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), VNMISSCONT_INTERFACE_BACK), 1);
}

// A squad is exactly selected when its fielded soldiers are and no other fielded soldier of the
// strike team is; soldiers without a unit and units outside the team do not count either way.
TEST_F(SquadDrill, ASquadIsExactlySelectedOnlyWithNoOtherSoldierOfTheTeam) {
  struct Case {
    const char* name;
    std::vector<VNUNIT*> picked;
    bool squad1, squad2;
  } cases[] = {
      {"squad 1", Slots(0, 4), true, false},
      {"squad 1 and a soldier of squad 2", Slots(0, 6), false, false},
      {"squad 1 less one", Slots(0, 3), false, false},
      {"squad 2", Slots(6, 11), false, true},
      {"squad 1 and a unit outside the team", [&] {
         auto v = Slots(0, 4);
         v.push_back(outsider);
         return v;
       }(), true, false},
      {"nobody", {}, false, false},
  };
  for (const Case& c : cases) {
    Select(c.picked);
    EXPECT_EQ(vnC1M1D_SquadSelected(platoon, 0), c.squad1) << c.name;
    EXPECT_EQ(vnC1M1D_SquadSelected(platoon, 1), c.squad2) << c.name;
  }
}

TEST_F(SquadDrill, TheAreaMarkersAlphaFallsFromFiftyToTenOverItsPulse) {
  struct Case {
    float t;
    uint32_t alpha;
  } cases[] = {{-1.0f, 50}, {0.0f, 50}, {0.1f, 47}, {0.75f, 30}, {1.5f, 10}, {3.0f, 10}};
  for (const Case& c : cases) EXPECT_EQ(vnC1M1D_MarkerAlpha(c.t), c.alpha) << c.t;
}

// The party took every missile launcher after slot 6's soldier and wrote past its three places:
// the fourth and fifth are left out after a trace, and the warnings after the table stay as they
// were.
TEST_F(SquadDrill, ThePartyIsSlotSixAndTheFirstTwoLaunchersTheRestLeftOut) {
  EXPECT_EQ(s->adwParty[0], units[6]->dwId);
  EXPECT_EQ(s->adwParty[1], units[7]->dwId);
  EXPECT_EQ(s->adwParty[2], units[8]->dwId);
  EXPECT_EQ(s->nWarnings, 0);
  vntest::TraceCapture traces;
  uint32_t party[C1M1D_MAX_PARTY];
  vnC1M1D_FindParty(platoon, party);
  EXPECT_TRUE(traces.contains("stays out"));
}

// A place no one fills matches no unit: two soldiers in the area are not the party.
TEST_F(SquadDrill, APartyOfTwoInTheAreaDoesNotMeetTheOrder) {
  Weapons(8, -1, -1);
  Weapons(9, -1, -1);
  vnC1M1D_FindParty(platoon, s->adwParty);
  ASSERT_EQ(s->adwParty[2], 0u);
  s->nPhase = VN_C1M1D_PARTY_AREA;
  OrderSaid(C1M1D_Dialogue_SS11);
  for (int32_t k = 0; k < 2; ++k) {
    const SPW_VECTOR at{290.0f, 190.0f, 0.0f};
    vnUNITMAN_SetUnitPosition(vnUNITMAN_GetTask(), vnUNITMAN_GetUnit(s->adwParty[k]), &at);
  }
  w.RunFrames(2);
  EXPECT_FALSE(s->dwSteps & SGF_C1M1D_ORDER_MET);
  EXPECT_FALSE(s->dwSteps & SGF_C1M1D_GOOD);
}

// The whole drill: each order met, a formation given while its order is still being said counts,
// and the passed line's end wins once.
TEST_F(SquadDrill, TheEightOrdersMetWinOnce) {
  RunSeconds(1.1f);
  ASSERT_TRUE(s->dwSteps & SGF_C1M1D_INTRO);
  Ended(C1M1D_Dialogue_SS1);
  ASSERT_EQ(s->nPhase, VN_C1M1D_SELECT_SQUAD1);
  OrderSaid(C1M1D_Dialogue_SS2);
  Select(Slots(0, 4));
  Replied(SGF_C1M1D_GOOD, C1M1D_Dialogue_SS3);
  ASSERT_EQ(s->nPhase, VN_C1M1D_SQUAD1_SPEARHEAD);
  // Spearhead while the order is said, before its time runs.
  RunSeconds(2.1f);
  ASSERT_TRUE(s->dwSteps & SGF_C1M1D_SQUAD1_SPEARHEAD);
  Formation(3);
  w.RunFrames(1);
  Ended(C1M1D_Dialogue_SS4);
  Replied(SGF_C1M1D_CORRECT, C1M1D_Dialogue_SS5);
  ASSERT_EQ(s->nPhase, VN_C1M1D_SELECT_SQUAD2);
  OrderSaid(C1M1D_Dialogue_SS6);
  Select(Slots(6, 11));
  Replied(SGF_C1M1D_GOOD, C1M1D_Dialogue_SS3);
  OrderSaid(C1M1D_Dialogue_SS7);
  Formation(0);
  Replied(SGF_C1M1D_WELL_DONE, C1M1D_Dialogue_SS8);
  ASSERT_EQ(s->nPhase, VN_C1M1D_SWAP);
  OrderSaid(C1M1D_Dialogue_SS9);
  Select(Slots(0, 4));
  Formation(0);
  w.RunFrames(1);
  EXPECT_TRUE(s->dwSteps & SGF_C1M1D_SQUAD1_FINAL);
  Select(Slots(6, 11));
  Formation(3);
  Replied(SGF_C1M1D_EXCELLENT, C1M1D_Dialogue_SS10);
  ASSERT_EQ(s->nPhase, VN_C1M1D_PARTY_AREA);
  OrderSaid(C1M1D_Dialogue_SS11);
  PartyTo(290.0f, 190.0f);
  Replied(SGF_C1M1D_GOOD, C1M1D_Dialogue_SS3);
  ASSERT_EQ(s->nPhase, VN_C1M1D_PARTY_GROUP);
  OrderSaid(C1M1D_Dialogue_SS12);
  Select(Party());
  StoreGroup(7);
  Replied(SGF_C1M1D_CORRECT, C1M1D_Dialogue_SS5);
  OrderSaid(C1M1D_Dialogue_SS13);
  Formation(2);
  w.RunFrames(1);
  ASSERT_TRUE(s->dwSteps & SGF_C1M1D_PASSED);
  EXPECT_EQ(s->nWarnings, 0);
  EXPECT_TRUE(Results().empty());
  Ended(C1M1D_Dialogue_SS14);
  Ended(C1M1D_Dialogue_SS14);
  EXPECT_EQ(Results(), std::vector<SGE_PARAM>{1});
  EXPECT_EQ(s->nPhase, VN_C1M1D_ENDED);
}

// A formation given to the wrong selection is forgotten: the squad selected afterwards has not
// used it.
TEST_F(SquadDrill, AFormationGivenToAnotherSelectionDoesNotCount) {
  s->nPhase = VN_C1M1D_SQUAD1_SPEARHEAD;
  OrderSaid(C1M1D_Dialogue_SS4);
  Select(Slots(6, 11));
  Formation(3);
  w.RunFrames(1);
  Select(Slots(0, 4));
  w.RunFrames(2);
  EXPECT_FALSE(s->dwSteps & SGF_C1M1D_CORRECT);
}

// Three missed orders: each of the first two gives the order again, the third's end loses on the
// next frame; the squad selected during the third warning earns no reply. A retry gives the order
// again with no warnings.
TEST_F(SquadDrill, ThreeMissedOrdersLoseAndARetryGivesTheOrderAgain) {
  s->nPhase = VN_C1M1D_SELECT_SQUAD1;
  Select({});
  const VNTH_DEF* warnings[3] = {C1M1D_Dialogue_SS15, C1M1D_Dialogue_SS16, C1M1D_Dialogue_SS17};
  for (int32_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    OrderSaid(C1M1D_Dialogue_SS2);
    RunSeconds(12.0f);
    EXPECT_EQ(s->nWarnings, k + 1);
    if (k < 2) {
      EXPECT_FALSE(s->dwSteps & (SGF_C1M1D_SELECT_SQUAD1 | SGF_C1M1D_ORDER_LIVE));
      Ended(warnings[k]);
    }
  }
  Select(Slots(0, 4));
  w.RunFrames(2);
  EXPECT_FALSE(s->dwSteps & SGF_C1M1D_GOOD) << "a reply cut the third warning short";
  EXPECT_TRUE(Results().empty());
  Ended(warnings[2]);
  EXPECT_EQ(s->nPhase, VN_C1M1D_ENDED);
  w.RunFrames(1);
  EXPECT_EQ(Results(), std::vector<SGE_PARAM>{2});
  Event(SGM_VN_MISSCONT_EVENT_RESURRECT);
  EXPECT_EQ(s->nWarnings, 0);
  EXPECT_EQ(s->nPhase, VN_C1M1D_SELECT_SQUAD1);
  EXPECT_FALSE(s->dwSteps & SGF_C1M1D_SELECT_SQUAD1);
  OrderSaid(C1M1D_Dialogue_SS2);
  Replied(SGF_C1M1D_GOOD, C1M1D_Dialogue_SS3);
}

// What the level lacks, the instructor and the zone, is named in one trace line each; the drill
// goes on.
TEST_F(SquadDrill, AMissingCharacterOrNodeIsTracedByNameAndTheDrillGoesOn) {
  vntest::TraceCapture traces;
  vnMISSCONT_SetMissionTask(nullptr);
  SGE_Send(script, SGM_TASK_DESTROY, 0, 0);
  SGE_DispatchMessages();
  ASSERT_TRUE(BSTAR_FindNodeByName(w.network(), "RZone"));
  BSTAR_FindNodeByName(w.network(), "RZone")->szName[0] = 'X';
  script = SGE_CreateTask(VNTT_C1M1D, ctx().pController, nullptr, 0, 0);
  ASSERT_NE(script, nullptr);
  vnMISSCONT_SetMissionTask(script);
  s = SGE_TaskData<VNC1M1D_STATE>(script);
  w.RunFrames(1);
  for (const char* name : {"\"Kasden\"", "\"RZone\""})
    EXPECT_TRUE(traces.contains(name)) << "nothing traced of " << name;
  EXPECT_EQ(s->nPhase, VN_C1M1D_INTRO);
  RunSeconds(1.1f);
  EXPECT_TRUE(s->dwSteps & SGF_C1M1D_INTRO);
}

}  // namespace

}  // namespace VN_UNITY_ID
