// The HUD's command buttons over a strike team of the test world: what the current soldier
// offers, what a button or key arms in the user-input record and the orders picked targets
// become, with the locks and services missions use.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>

#include "engine/gui/gui.h"
#include "engine/kernel/tasktypes.h"
#include "frontend/platman.h"
#include "interface/hud/commands.h"
#include "interface/hud/hudinternal.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/services.h"
#include "interface/input/userinput.h"
#include "missions/control/misscont.h"
#include "shell/locale.h"
#include "terran/handler.h"
#include "terran/weapons.h"
#include "tests/world/support/testworld.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

constexpr int32_t kMortar = VN_UNIT_TYPE_WEAPON_SHOTGUN_1;  // carries the artillery mark here
constexpr int32_t kZombie = VN_UNIT_TYPE_TERRAN_ZOMBIE;

int g_moveCalls = 0;
void OnMove(int32_t) { ++g_moveCalls; }

class HudCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<VNWRITE_UNITATTR> rows;
    for (int32_t t = VN_UNIT_TYPE_SUIT_COMMAND_0; t <= VN_UNIT_TYPE_TERRAN_ZOMBIE_FEM; ++t)
      rows.push_back(vnworld::Row(t, VNUNIT_F_SOLDIER | VNUNIT_F_SELECTABLE));
    VNWRITE_UNITATTR mortar = vnworld::Row(kMortar, 0);
    mortar.supply = 1.0f;
    rows.push_back(mortar);
    w.WriteAttrs(rows);
    std::set<int32_t> classes;
    for (const VNWRITE_UNITATTR& r : rows)
      if (const int32_t id = vnUNITMAN_GetTypeInfo(r.type)->nClassId; id && classes.insert(id).second)
        w.RegisterRecorder(id);
    w.SetHook([this](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      if (msg == SGM_TERUNIT_QUERY_AMMO && ammo.count(unit->dwId))
        return SGE_PtrResult(&ammo[unit->dwId]);
      return -1;
    });
    ASSERT_TRUE(w.Start());
    const VNMISSION_WORLD world{nullptr, w.scene(), &platoon};
    vnMISSCONT_SetWorld(&world);
    ASSERT_EQ(vnHUD_Register(), 1);
    ASSERT_EQ(vnUI_Register(), 1);
    input = SGE_CreateTask(VNTT_USERINPUT, nullptr, nullptr, 0, 0);
    ASSERT_NE(vnUI_Get(), nullptr);
  }
  void TearDown() override {
    if (vnHUD_GetObject()) SGE_Send(hud, SGM_TASK_DESTROY, 0, 0);
    if (vnUI_Get()) SGE_Send(input, SGM_TASK_DESTROY, 0, 0);
    vnMISSCONT_SetWorld(nullptr);
    w.Stop();
  }
  // A member of the type in a strike-team slot 0-20.
  VNUNIT* Field(int32_t slot, int32_t type, int32_t rank = 0) {
    VNUNIT* u = w.Create(type, w.Human(), {10.0f + slot, 10, 0});
    EXPECT_NE(u, nullptr);
    members[slot].nRosterId = static_cast<int32_t>(u->dwId);
    members[slot].nRank = rank;
    platoon.apUnits[VNPLATOON_FIRST_FIELDED + slot] = &members[slot];
    return u;
  }
  void StartHud() {
    hud = SGE_CreateTask(VNTT_HUD, nullptr, nullptr, 0, 0);
    ASSERT_NE(hud, nullptr);
  }
  VNHUD_DATA* Hud() { return SGE_TaskData<VNHUD_DATA>(hud); }
  void Select(VNUNIT* u) { SGE_Send(w.manager(), SGM_UNITMAN_SELECT, SGE_PtrParam(u), 0); }
  SGE_RESULT Ask(int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) { return SGE_Send(hud, msg, p1, p2); }
  // What a HUD control tells its owner: the control itself.
  SGE_RESULT Tell(int32_t msg, int32_t control, int32_t other = -1) {
    controls[0].nId = control;
    controls[1].nId = other;
    return Ask(msg, SGE_PtrParam(&controls[0]), other >= 0 ? SGE_PtrParam(&controls[1]) : 0);
  }
  void Step() { w.RunFrames(1); }
  std::vector<int32_t> SpecialBits() {
    std::vector<int32_t> bits;
    for (const VNHUD_BUTTON& b : Hud()->aSpecial) bits.push_back(b.iBit);
    return bits;
  }
  // The events of a message that reached the unit.
  std::vector<vnworld::Event> To(const VNUNIT* u, int32_t msg) {
    std::vector<vnworld::Event> out;
    for (const vnworld::Event& e : w.EventsOf(msg))
      if (e.unitId == u->dwId) out.push_back(e);
    return out;
  }

  vnworld::TestWorld w;
  VNPLATOON platoon{};
  VNPLATOON_UNIT members[VNHUD_SLOTS]{};
  std::map<uint32_t, VNWEAPON_AMMOQUERY> ammo;
  SGE_TASK* hud = nullptr;
  SGE_TASK* input = nullptr;
  GUI_CONTROL controls[2]{};
};

TEST_F(HudCommands, ATierZeroCommandSuitShowsMoveToBounceAndPowerShield) {
  VNUNIT* suit = Field(3, VN_UNIT_TYPE_SUIT_COMMAND_0);
  StartHud();
  Select(suit);
  Ask(SGM_VN_HUD_REBUILD);
  ASSERT_EQ(Hud()->iCurrentSlot, 3);
  for (int32_t bit = 0; bit < VNHUD_STANDARD_COMMANDS; ++bit) {
    const bool shown = bit <= VNHUD_STD_BOUNCE;
    // Retrieval zone starts disabled; the search light needs a mission that has one.
    const bool enabled =
        shown && bit != VNHUD_STD_RETRIEVAL_ZONE && bit != VNHUD_STD_SEARCH_LIGHT;
    EXPECT_EQ(Hud()->aStandard[bit].iBit, shown ? bit : -1) << bit;
    EXPECT_EQ(Hud()->aStandard[bit].bEnabled, enabled) << bit;
  }
  EXPECT_EQ(SpecialBits(), (std::vector<int32_t>{VNHUD_SPC_POWER_SHIELD, -1, -1, -1}));
  EXPECT_EQ(Hud()->aSpecial[0].bEnabled, 1);

  // Locks change the buttons at the refresh each service makes.
  vnHUD_EnableBounce(0);
  vnHUD_EnableRetrievalZone(1);
  EXPECT_EQ(Hud()->aStandard[VNHUD_STD_BOUNCE].bEnabled, 0);
  EXPECT_EQ(Hud()->aStandard[VNHUD_STD_RETRIEVAL_ZONE].bEnabled, 1);
  vnHUD_EnableBounce(1);
  EXPECT_EQ(Hud()->aStandard[VNHUD_STD_BOUNCE].bEnabled, 1);
}

TEST_F(HudCommands, APsychicLeaderGetsButtonsForHisFirstFourSpecialsOnly) {
  VNUNIT* psychic = Field(0, VN_UNIT_TYPE_TERRAN_PSYCHIC);
  StartHud();
  Select(psychic);
  Ask(SGM_VN_HUD_REBUILD);
  EXPECT_EQ(Hud()->aSlots[0].dwSpecial, 0x3Cu | 0x1000u | 0x2000u);
  EXPECT_EQ(SpecialBits(), (std::vector<int32_t>{2, 3, 4, 5}));
  // Airstrike locked: it leaves the mask.
  vnHUD_EnableAirstrike(0);
  EXPECT_EQ(Hud()->aSlots[0].dwSpecial, 0x3Cu | 0x1000u);
}

TEST_F(HudCommands, AKeyPressesTheSpecialButtonThatShowsItsCommand) {
  VNUNIT* psychic = Field(3, VN_UNIT_TYPE_TERRAN_PSYCHIC);
  StartHud();
  Select(psychic);
  Ask(SGM_VN_HUD_REBUILD);
  // Power shield is absent on a psychic: nothing is armed.
  Ask(SGM_VN_HUD_PRESS_COMMAND, VNHUD_KIND_SPECIAL, VNHUD_SPC_POWER_SHIELD);
  Step();
  EXPECT_EQ(vnUI_Get()->iCommand, 0);
  EXPECT_TRUE(To(psychic, 603).empty());
  // Force shield is his third button: it arms 13 and raises the shields at once.
  Ask(SGM_VN_HUD_PRESS_COMMAND, VNHUD_KIND_SPECIAL, VNHUD_SPC_FORCE_SHIELD);
  Step();
  EXPECT_EQ(vnUI_Get()->iCommand, VNUI_CMD_FORCE_SHIELD);
  EXPECT_EQ(To(psychic, 603).size(), 1u);
  EXPECT_EQ(To(psychic, 578).size(), 1u);
  EXPECT_EQ(Hud()->iPressedCode, -1) << "the click is taken once";
}

TEST_F(HudCommands, MoveArmsAGroundPickAndTheMoveCallbackHearsItsEnd) {
  VNUNIT* u = Field(0, VN_UNIT_TYPE_TERRAN_ZR_0);
  StartHud();
  vnHUD_SetMoveCallback(&OnMove);
  g_moveCalls = 0;
  Select(u);
  Ask(SGM_VN_HUD_REBUILD);
  Ask(SGM_VN_HUD_PRESS_COMMAND, VNHUD_KIND_STANDARD, VNHUD_STD_MOVE);
  Step();
  VNUI_DATA* ui = vnUI_Get();
  EXPECT_EQ(ui->iCommand, VNUI_CMD_MOVE);
  EXPECT_EQ(ui->iPickState, VNUI_PICK_GROUND);
  Step();
  EXPECT_EQ(ui->iCommand, VNUI_CMD_MOVE) << "it waits for its target";
  EXPECT_EQ(g_moveCalls, 0);
  ui->iPickState = VNUI_PICKED_GROUND;  // the input task's ground click
  Step();
  EXPECT_EQ(g_moveCalls, 1);
  EXPECT_EQ(ui->iCommand, 0);
  EXPECT_EQ(ui->iPickState, 0);
  EXPECT_EQ(ui->iLastPickState, 0);
}

TEST_F(HudCommands, APortraitClickWhileHealWaitsHealsThatSoldier) {
  VNUNIT* medic = Field(18, VN_UNIT_TYPE_TERRAN_MEDIC);
  VNUNIT* wounded = Field(2, VN_UNIT_TYPE_TERRAN_ZR_0);
  StartHud();
  Select(medic);
  Ask(SGM_VN_HUD_REBUILD);
  Ask(SGM_VN_HUD_PRESS_COMMAND, VNHUD_KIND_SPECIAL, VNHUD_SPC_HEAL);
  Step();
  VNUI_DATA* ui = vnUI_Get();
  ASSERT_EQ(ui->iCommand, VNUI_CMD_HEAL);
  ASSERT_EQ(ui->iPickState, VNUI_PICK_OWN_UNIT);

  Tell(SGM_GUI_PRESSED, VNHUD_CTRL_PORTRAITS + 2);
  EXPECT_FALSE(wounded->dwFlags & VNUNIT_F_SELECTED) << "the portrait is a target, not a selection";
  EXPECT_TRUE(medic->dwFlags & VNUNIT_F_SELECTED);
  EXPECT_EQ(ui->iPickState, VNUI_PICKED_OWN_UNIT);
  EXPECT_EQ(ui->dwPickedUnit, static_cast<int32_t>(wounded->dwId));
  Step();
  const auto heals = To(medic, 624);
  ASSERT_EQ(heals.size(), 1u);
  EXPECT_EQ(heals[0].p1, 1);
  EXPECT_EQ(*SGE_ParamPtr<int32_t>(heals[0].p2), static_cast<int32_t>(wounded->dwId));
  EXPECT_EQ(ui->iCommand, VNUI_CMD_HEAL);
  EXPECT_EQ(ui->iPickState, VNUI_PICK_OWN_UNIT) << "heal goes on";

  // Without a medic among the selected units heal is disarmed.
  Tell(SGM_GUI_PRESSED, VNHUD_CTRL_PORTRAITS + 2);
  ui->iPickState = VNUI_PICK_OWN_UNIT;
  SGE_Send(w.manager(), SGM_UNITMAN_DESELECT, SGE_PtrParam(medic), 0);
  Select(wounded);
  Step();
  EXPECT_EQ(ui->iCommand, 0);
}

TEST_F(HudCommands, APortraitClickSelectsOrTogglesAndTheCurrentUnitFollowsRank) {
  struct Case {
    const char* name;
    std::vector<int32_t> selected;
    int32_t current;
  } cases[] = {
      {"only specialists: the highest rank", {18, 19, 20}, 19},
      {"squad 2's leader and squad 1's men", {6, 1, 2}, 6},
      {"both leaders: the first in slot order", {6, 0, 1}, 0},
      {"equal ranks: the first slot", {3, 4}, 3},
  };
  VNUNIT* units[VNHUD_SLOTS]{};
  for (int32_t slot = 0; slot < VNHUD_SLOTS; ++slot)
    units[slot] = Field(slot, VN_UNIT_TYPE_TERRAN_ZR_0, slot == 19 ? 5 : 1);
  StartHud();
  for (const Case& c : cases) {
    Ask(SGM_VN_HUD_CLEAR_SELECTION);
    for (int32_t slot : c.selected) Select(units[slot]);
    Ask(SGM_VN_HUD_REBUILD);
    EXPECT_EQ(Hud()->iCurrentSlot, c.current) << c.name;
    EXPECT_EQ(Hud()->iSelectedCount, static_cast<int32_t>(c.selected.size())) << c.name;
  }
  Tell(SGM_GUI_PRESSED, VNHUD_CTRL_PORTRAITS + 5);
  EXPECT_EQ(Ask(SGM_VN_HUD_SELECTED_COUNT), 1);
  EXPECT_EQ(Hud()->iCurrentSlot, 5);
  EXPECT_EQ(To(units[5], SGM_TERUNIT_VOICE_EVENT).size(), 1u);
}

TEST_F(HudCommands, AnAttackOnAPointTakesTheEnemyNearItAndTheGroupPurpose) {
  VNUNIT* a = Field(0, VN_UNIT_TYPE_TERRAN_ZR_0);
  VNUNIT* b = Field(1, VN_UNIT_TYPE_TERRAN_ZR_0);
  VNUNIT* enemy = w.Create(kZombie, w.Computer(), {40, 40, 0});
  StartHud();
  Select(a);
  Ask(SGM_VN_HUD_REBUILD);
  VNUI_DATA* ui = vnUI_Get();
  struct Case {
    SPW_VECTOR point;
    bool group;
    size_t orders;
    SGE_PARAM purpose;
  } cases[] = {
      {{42, 42, 0}, false, 1, 0},  // 2.8 away: taken
      {{44, 43, 0}, true, 1, 2},   // 5.0 away, two selected: the group purpose
      {{46, 40, 0}, false, 0, 0},  // 6 away: nothing to attack
  };
  for (const Case& c : cases) {
    if (c.group) Select(b);
    w.ClearEvents();
    Ask(SGM_VN_HUD_PRESS_COMMAND, VNHUD_KIND_STANDARD, VNHUD_STD_ATTACK);
    Step();
    ASSERT_EQ(ui->iCommand, VNUI_CMD_ATTACK);
    ui->vWaypoints[0] = c.point;
    ui->iPickState = VNUI_PICKED_GROUND;
    Step();
    const auto orders = To(a, 612);
    ASSERT_EQ(orders.size(), c.orders) << c.point.x;
    if (c.orders) {
      EXPECT_EQ(orders[0].p1, static_cast<SGE_PARAM>(enemy->dwId));
      EXPECT_EQ(orders[0].p2, c.purpose);
    }
    EXPECT_EQ(ui->iCommand, 0);
  }
}

TEST_F(HudCommands, ArtilleryByKeyWithoutAmmunitionTellsTheSoldier) {
  VNUNIT* u = Field(3, VN_UNIT_TYPE_TERRAN_ZR_0);
  StartHud();
  Select(u);
  Ask(SGM_VN_HUD_REBUILD);
  VNWEAPON_AMMOQUERY q{};
  q.nPrimaryType = kMortar;
  q.nSecondaryType = -1;
  ammo[u->dwId] = q;  // the mortar, empty
  Ask(SGM_VN_HUD_PRESS_COMMAND, VNHUD_KIND_SPECIAL, VNHUD_SPC_ARTILLERY);
  const auto told = To(u, SGM_TERUNIT_VOICE_EVENT);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].p1, 0x10000000);
  Step();
  EXPECT_EQ(vnUI_Get()->iCommand, 0);

  ammo[u->dwId].fPrimary = 0.5f;
  Ask(SGM_VN_HUD_PRESS_COMMAND, VNHUD_KIND_SPECIAL, VNHUD_SPC_ARTILLERY);
  EXPECT_EQ(vnUI_Get()->iCommand, VNUI_CMD_ARTILLERY);
  EXPECT_EQ(vnUI_Get()->iPickState, VNUI_PICK_TARGET);
}

TEST_F(HudCommands, FormationsAndStoredGroupsAreCountedUntilTaken) {
  Field(0, VN_UNIT_TYPE_TERRAN_ZR_0);
  StartHud();
  Ask(SGM_VN_HUD_SET_FORMATION, 2);
  Ask(SGM_VN_HUD_STORE_GROUP, 3);
  EXPECT_TRUE(vnHUD_IsFormationUsed(1u << 10)) << "group 3 stored";
  EXPECT_TRUE(vnHUD_IsFormationUsed(1u << 2));
  EXPECT_FALSE(vnHUD_IsFormationUsed(1u << 0));
  EXPECT_EQ(vnHUD_TakeFormationsUsed(), (1u << 2) | (1u << 10));
  EXPECT_EQ(vnHUD_TakeFormationsUsed(), 0u);

  // A formation button also arms the formation command.
  vnUI_Get()->iPickState = VNUI_PICK_NONE;
  Tell(SGM_GUI_PRESSED, VNHUD_CTRL_FORMATIONS + 7);
  EXPECT_EQ(vnUI_Get()->iCommand, VNUI_CMD_FORMATION);
  EXPECT_EQ(vnHUD_TakeFormationsUsed(), 1u << 7);
}

TEST_F(HudCommands, TheSquadOfAUnitIsFoundByItsSlot) {
  VNUNIT* a = Field(0, VN_UNIT_TYPE_TERRAN_ZR_0);
  VNUNIT* b = Field(11, VN_UNIT_TYPE_TERRAN_ZR_0);
  VNUNIT* c = Field(17, VN_UNIT_TYPE_TERRAN_ZR_0);
  VNUNIT* s = Field(18, VN_UNIT_TYPE_TERRAN_MEDIC);
  StartHud();
  EXPECT_EQ(Ask(SGM_VN_HUD_GET_SQUADID, a->dwId), 1);
  EXPECT_EQ(Ask(SGM_VN_HUD_GET_SQUADID, b->dwId), 2);
  EXPECT_EQ(Ask(SGM_VN_HUD_GET_SQUADID, c->dwId), 3);
  EXPECT_EQ(Ask(SGM_VN_HUD_GET_SQUADID, s->dwId), 0);
  EXPECT_EQ(Ask(SGM_VN_HUD_GET_SQUADID, 999), 0);
}

TEST_F(HudCommands, MessagesFlashHideAndTimeOut) {
  StartHud();
  vnHUD_Message("Hold the bridge", 1);
  EXPECT_STREQ(Hud()->szMessage, "Hold the bridge");
  EXPECT_FLOAT_EQ(Hud()->fFlashTime, VNHUD_FLASH_SECONDS);
  EXPECT_FALSE(Hud()->dwLockFlags & VNHUD_LOCK_MESSAGE_HIDDEN);
  vnHUD_Message("Later", 0);
  EXPECT_TRUE(Hud()->dwLockFlags & VNHUD_LOCK_MESSAGE_HIDDEN);
  vnHUD_TimedMessage("Incoming", 2.7f);
  EXPECT_STREQ(Hud()->szTimedMessage, "Incoming");
  EXPECT_FLOAT_EQ(Hud()->fMessageTime, 2.0f);
  vnHUD_TimedMessage("Never", -3.0f);
  EXPECT_STREQ(Hud()->szTimedMessage, "Incoming") << "a negative time shows nothing";
}

TEST_F(HudCommands, APortraitDroppedOnAnotherSwapsTheTwoSoldiers) {
  Field(1, VN_UNIT_TYPE_TERRAN_ZR_0);
  Field(7, VN_UNIT_TYPE_TERRAN_ZR_0);
  Field(18, VN_UNIT_TYPE_TERRAN_MEDIC);
  StartHud();
  VNPLATOON_UNIT** slots = &platoon.apUnits[VNPLATOON_FIRST_FIELDED];
  Tell(SGM_GUI_DROP, 1, 7);
  EXPECT_EQ(slots[1], &members[7]);
  EXPECT_EQ(slots[7], &members[1]);
  // The lieutenant's slot and the specialists' stay put.
  Tell(SGM_GUI_DROP, 7, 18);
  Tell(SGM_GUI_DROP, 0, 1);
  EXPECT_EQ(slots[7], &members[1]);
  EXPECT_EQ(slots[18], &members[18]);
  EXPECT_EQ(slots[1], &members[7]);
}

TEST_F(HudCommands, AControlsToolTipNamesItsCommandAndKey) {
  ASSERT_TRUE(vnworld::WriteDemoTree(w.content().path()));
  ASSERT_EQ(vnLOCALE_Init(), 1);
  VNUNIT* psychic = Field(3, VN_UNIT_TYPE_TERRAN_PSYCHIC, 3);
  std::snprintf(members[3].szName, sizeof members[3].szName, "Ada Varga");
  members[3].anWeapons[0] = VN_UNIT_TYPE_WEAPON_REVOLVER;
  StartHud();
  Select(psychic);
  Ask(SGM_VN_HUD_REBUILD);
  struct Case {
    int32_t control;
    const char* text;
  } cases[] = {
      {VNHUD_CTRL_STANDARD + VNHUD_STD_MOVE, "Move (m)"},
      {VNHUD_CTRL_STANDARD + VNHUD_STD_HOLD_GROUND, "Hold Ground (ctrl-g)"},
      {VNHUD_CTRL_STANDARD + VNHUD_STD_BOUNCE, "Bounce (b)"},
      {VNHUD_CTRL_STANDARD + VNHUD_STD_MISSION_HOOK, ""},  // the mission did not enable it
      {VNHUD_CTRL_SPECIAL + 2, "Force shield (q)"},       // his third special button
      {VNHUD_CTRL_WEAPONS, "Revolver"},
      {VNHUD_CTRL_PORTRAITS + 3, "Revolver"},
      {VNHUD_CTRL_FORMATIONS + 1, "Single file (f2)"},
      {VNHUD_CTRL_SQUADS, "Squad 1"},
      {VNHUD_CONTROLS, ""},
  };
  char text[VNHUD_MESSAGE_SIZE];
  for (const Case& c : cases) {
    vnHUD_ToolTipText(Hud(), c.control, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.control;
  }
  Ask(SGM_VN_HUD_EXTENDED_PANEL, 1, 0);
  vnHUD_ToolTipText(Hud(), VNHUD_CTRL_PORTRAITS + 3, text, sizeof text);
  EXPECT_STREQ(text, "Sergeant Ada Varga") << "with the extended panel: rank and name";
  vnLOCALE_Free();
}

TEST(HudServices, EveryServiceWithoutAMissionDoesNothing) {
  ASSERT_EQ(vnHUD_GetObject(), nullptr);
  vnHUD_TogglePanel();
  vnHUD_Message("x", 1);
  vnHUD_TimedMessage("x", 3.0f);
  vnHUD_EnableMissionHook(1);
  vnHUD_ToggleMissionHook();
  vnHUD_EnableMedevac(1);
  vnHUD_SetHidden(1);
  vnHUD_SetInitialFormation(nullptr, nullptr, nullptr);
  vnHUD_CancelOrders();
  vnHUD_ClearPressed();
  EXPECT_EQ(vnHUD_TakeFormationsUsed(), 0u);
  EXPECT_EQ(vnHUD_IsFormationUsed(~0u), 0);
  EXPECT_EQ(vnHUD_CanPickSpecialTypes(), 0);
  EXPECT_EQ(vnHUD_IsHoverAlive(), 0);
  EXPECT_EQ(vnHUD_IsHoverDead(), 0);
  EXPECT_EQ(vnHUD_GetState1846(), 0);
  int32_t has = 7;
  EXPECT_EQ(vnHUD_RocketsReady(&has), 0);
  EXPECT_EQ(has, 0);
}

}  // namespace
