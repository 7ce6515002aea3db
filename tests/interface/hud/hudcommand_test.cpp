// The HUD's command buttons over a strike team of the test world: what the current soldier
// offers, what a button or key arms in the user-input record and the orders picked targets
// become, with the locks and services missions use.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "engine/gui/gui.h"
#include "engine/kernel/tasktypes.h"
#include "interface/camera/camstate.h"
#include "interface/hud/commands.h"
#include "interface/hud/hudinternal.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/services.h"
#include "interface/hud/uniticon.h"
#include "interface/input/userinput.h"
#include "interface/pointer/pointer.h"
#include "interface/tactmap/tactmap.h"
#include "missions/control/controller/state.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "shell/locale.h"
#include "terran/handler.h"
#include "terran/weapons.h"
#include "tests/interface/hud/boats_standin.h"
#include "tests/world/support/testworld.h"
#include "world/bstar/bstar.h"
#include "world/mission/context.h"
#include "world/mission/misscont.h"
#include "world/mission/missiondef.h"
#include "world/mission/missiontasks.h"
#include "world/platoon/platman.h"
#include "world/retboat/retboat.h"
#include "world/unitman/unitman.h"
#include "world/unitman/unitmsg.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kMortar = VN_UNIT_TYPE_WEAPON_SHOTGUN_1;  // carries the artillery mark here
// The enemy created for the computer player in the attack and tech tests.
constexpr int32_t kZombie = VN_UNIT_TYPE_TERRAN_ZOMBIE;

// The bug type that can be captured; its row below gets kCapturable and a capture value.
constexpr int32_t kBug = VN_UNIT_TYPE_BUG_HOPPER;
// A unit type the mission may capture: attribute flag 0x20000 and capture value 1.0.
constexpr uint32_t kCapturable = 0x20000;

// Counts calls to the callback given to vnHUD_SetMoveCallback; the move test resets it before
// pressing.
int g_moveCalls = 0;
void OnMove(int32_t) { ++g_moveCalls; }

// A camera that counts the regroupings it is asked for.
int32_t g_regroups = 0;
// Registered as the camera state task type by the initial formation test. It counts regroup
// requests and passes every message on to the default handler.
SGE_RESULT CameraStandIn(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_CAMERA_NEXT_GROUP) ++g_regroups;
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

using hudtest::g_boatsFor;
using hudtest::g_boatsLeft;

// SetUp makes every type from the command suit to the female zombie a selectable soldier, and adds
// rows for the mortar, a mine, the capturable bug, a bug hole and a plasma gib. It hands mission
// control this world and platoon, registers the HUD and user input, and creates the input task.
// Tests field their members before StartHud.
class HudCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<VNWRITE_UNITATTR> rows;
    for (int32_t t = VN_UNIT_TYPE_SUIT_COMMAND_0; t <= VN_UNIT_TYPE_TERRAN_ZOMBIE_FEM; ++t)
      rows.push_back(vnworld::Row(t, VNUNIT_F_SOLDIER | VNUNIT_F_SELECTABLE));
    VNWRITE_UNITATTR mortar = vnworld::Row(kMortar, 0);
    mortar.supply = 1.0f;
    rows.push_back(mortar);
    rows.push_back(vnworld::Row(VN_UNIT_TYPE_PROJECTILE_MINE_0, 0));
    VNWRITE_UNITATTR bug = vnworld::Row(kBug, kCapturable);
    // The index is written 12 - 11: attribute 12 in a floats array whose first entry is attribute
    // 11. It receives the capture value of 1.0 named above.
    bug.floats[12 - 11] = 1.0f;
    rows.push_back(bug);
    rows.push_back(vnworld::Row(VN_UNIT_TYPE_PE_BUGHOLE, 0));
    rows.push_back(vnworld::Row(VN_UNIT_TYPE_PE_GIB_PLASMA, 0));
    w.WriteAttrs(rows);
    std::set<int32_t> classes;
    for (const VNWRITE_UNITATTR& r : rows)
      if (const int32_t id = vnUNITMAN_GetTypeInfo(r.type)->nClassId; id && classes.insert(id).second)
        w.RegisterRecorder(id);
    // Each map answers one unit message: the ammo record by pointer, dead and captured as 1 or 0,
    // a pick rule where one is set, and the first loadout entry for soldiers in inHand. Credits
    // are copied as they pass and fall through to -1.
    w.SetHook([this](VNUNIT* unit, int32_t msg, SGE_PARAM p1, SGE_PARAM) -> SGE_RESULT {
      if (msg == SGM_TERUNIT_QUERY_AMMO && ammo.count(unit->dwId))
        return SGE_PtrResult(&ammo[unit->dwId]);
      if (msg == SGM_UNIT_IS_DEAD) return dead.count(unit->dwId);
      if (msg == SGM_UNIT_POINT_PICK && pointPick.count(unit->dwId)) return pointPick[unit->dwId];
      if (msg == SGM_WEAPON_CREDIT_KILL) credits.emplace_back(unit->dwId, *SGE_ParamPtr<VNWEAPON_CREDIT>(p1));
      if (msg == SGM_UNIT_GET_CAPTURER) return captured.count(unit->dwId);
      if (msg == SGM_TERUNIT_GET_LOADOUT && inHand.count(unit->dwId)) {
        SGE_ParamPtr<int32_t>(p1)[0] = inHand[unit->dwId];
        return 1;
      }
      return -1;
    });
    ASSERT_TRUE(w.Start());
    // The world has no controller task here; the scope test sets one and then restores this form.
    const VNMISSION_WORLD world{nullptr, w.scene(), &platoon};
    vnMISSCONT_SetWorld(&world);
    ASSERT_EQ(vnHUD_Register(), 1);
    ASSERT_EQ(vnUI_Register(), 1);
    input = SGE_CreateTask(VNTT_USERINPUT, nullptr, nullptr, 0, 0);
    ASSERT_NE(vnUI_Get(), nullptr);
  }
  // The HUD and input tasks are destroyed only while their objects exist. The mission controller
  // state is reset so values a test set, such as def.nRetBoats, do not reach the next test. The
  // world is unset before the test world stops.
  void TearDown() override {
    if (vnHUD_GetObject()) SGE_Send(hud, SGM_TASK_DESTROY, 0, 0);
    if (vnUI_Get()) SGE_Send(input, SGM_TASK_DESTROY, 0, 0);
    hudtest::StopBoats(boats);
    vnMISSCONT_State() = VNMISSCONT_STATE{};
    vnMISSCONT_SetWorld(nullptr);
    w.Stop();
  }
  // A member of the type in a strike-team slot 0-20.
  VNUNIT* Field(int32_t slot, int32_t type, int32_t rank = 0) {
    // Slot s stands at x = 10 + s, so no two members share a spot.
    return FieldAt(slot, type, {10.0f + slot, 10, 0}, rank);
  }
  // Creates a human unit, records its id and rank in members[slot], and points the platoon's
  // fielded entry VNPLATOON_FIRST_FIELDED + slot at that member.
  VNUNIT* FieldAt(int32_t slot, int32_t type, SPW_VECTOR at, int32_t rank = 0) {
    VNUNIT* u = w.Create(type, w.Human(), at);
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
  // The mission's retrieval boat manager with the boats left, entered as the controller does.
  void StartBoats(int32_t left) { boats = hudtest::StartBoats(left); }
  // The credit records that reached the unit: (kills, points).
  std::vector<std::pair<int32_t, int32_t>> Credits(const VNUNIT* u) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto& [id, c] : credits)
      if (id == u->dwId) out.emplace_back(c.nKills, c.nPoints);
    return out;
  }
  // Selection goes through the unit manager's message, which sets the VNUNIT_F_SELECTED flag the
  // tests check.
  void Select(VNUNIT* u) { SGE_Send(w.manager(), SGM_UNITMAN_SELECT, SGE_PtrParam(u), 0); }
  SGE_RESULT Ask(int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) { return SGE_Send(hud, msg, p1, p2); }
  // What a HUD control tells its owner: the control itself.
  SGE_RESULT Tell(int32_t msg, int32_t control, int32_t other = -1) {
    controls[0].nId = control;
    controls[1].nId = other;
    return Ask(msg, SGE_PtrParam(&controls[0]), other >= 0 ? SGE_PtrParam(&controls[1]) : 0);
  }
  // One world frame. Commands sent as key presses, and targets written into the input record, take
  // effect during the step rather than when sent.
  void Step() { w.RunFrames(1); }
  // Whether the button of a command bit of the kind can be pressed; false when none shows it.
  bool Enabled(int32_t kind, int32_t bit) {
    if (kind == VNHUD_KIND_STANDARD) return Hud()->aStandard[bit].iBit == bit && Hud()->aStandard[bit].bEnabled;
    for (const VNHUD_BUTTON& b : Hud()->aSpecial)
      if (b.iBit == bit) return b.bEnabled;
    return false;
  }
  // The bits of the four special buttons in order, with -1 where a button is empty.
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
  // Indexed by slot. FieldAt points the platoon at these entries, so flags, weapons, equipment and
  // names written here are what the HUD finds for each slot.
  VNPLATOON_UNIT members[VNHUD_SLOTS]{};
  std::map<uint32_t, VNWEAPON_AMMOQUERY> ammo;
  std::set<uint32_t> dead, captured;
  std::map<uint32_t, int32_t> pointPick;  // how a pick near the unit takes it, as its class says
  std::map<uint32_t, int32_t> inHand;  // the weapon type first in a soldier's list
  std::vector<std::pair<uint32_t, VNWEAPON_CREDIT>> credits;  // copied as they arrive
  SGE_TASK* hud = nullptr;
  SGE_TASK* boats = nullptr;
  SGE_TASK* input = nullptr;
  GUI_CONTROL controls[2]{};
};

// Slot 3 gives no leader's specials. Standard bits up to BOUNCE are shown and the rest read -1.
TEST_F(HudCommands, ATierZeroCommandSuitShowsMoveToBounceAndPowerShield) {
  VNUNIT* suit = Field(3, VN_UNIT_TYPE_SUIT_COMMAND_0);
  StartHud();
  Select(suit);
  Ask(SGM_VN_HUD_REBUILD);
  ASSERT_EQ(Hud()->iCurrentSlot, 3);
  // Shown bits hold their own number; of those, retrieval zone and search light start disabled.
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
  // Each lock is checked right after its call, with no step or rebuild in between.
  EXPECT_EQ(Hud()->aStandard[VNHUD_STD_BOUNCE].bEnabled, 0);
  EXPECT_EQ(Hud()->aStandard[VNHUD_STD_RETRIEVAL_ZONE].bEnabled, 1);
  vnHUD_EnableBounce(1);
  EXPECT_EQ(Hud()->aStandard[VNHUD_STD_BOUNCE].bEnabled, 1);
}

// Slot 0 adds call retrieval and airstrike to the psychic's four (0x3C), six bits in all, and the
// buttons take the lowest four, 2 to 5. Airstrike's lock takes 0x2000 out of the slot's mask at
// once.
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

// The callback runs only once the ground pick arrives; command, pick and last pick are then all
// back to 0.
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

// Medic in slot 18 and wounded trooper in slot 2, so portrait control PORTRAITS + 2 names the
// wounded soldier.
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

  // While a heal waits, the portrait click records that soldier's id as the picked own unit and
  // leaves the selection alone. At the next step the medic gets message 624, with p1 1 and p2
  // pointing at the target's id.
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
  // The second click picked again. The wait is put back so that the next step finds heal waiting
  // with only the trooper selected, and disarms it.
  ui->iPickState = VNUI_PICK_OWN_UNIT;
  SGE_Send(w.manager(), SGM_UNITMAN_DESELECT, SGE_PtrParam(medic), 0);
  Select(wounded);
  Step();
  EXPECT_EQ(ui->iCommand, 0);
}

// Every slot holds a rank 1 trooper except slot 19 at rank 5. Among the selected, the current slot
// goes to the highest rank among specialists (19), to a squad leader over men of his own rank (6),
// to slot 0 before 6 between leaders, and to the lower slot on a tie.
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
  // With no command armed, a portrait click selects only that soldier, makes him current and sends
  // him one voice event.
  Tell(SGM_GUI_PRESSED, VNHUD_CTRL_PORTRAITS + 5);
  EXPECT_EQ(Ask(SGM_VN_HUD_SELECTED_COUNT), 1);
  EXPECT_EQ(Hud()->iCurrentSlot, 5);
  EXPECT_EQ(To(units[5], SGM_TERUNIT_VOICE_EVENT).size(), 1u);
}

// The enemy stands at (40, 40), and the picked points lie 2.8, 5.0 and 6.0 away from it, so the
// reach falls between 5 and 6. The order is message 612 to the current unit carrying the enemy's
// id; p2 is 0 with one unit selected and 2 with two.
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
    // b stays selected through the third case as well. With nothing in reach, no order goes out,
    // but the command still ends.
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

// A bug hole answers dead until a shell is aimed at it; on the big map a player's artillery pick
// by an open hole, whose class asks to be aimed at by its ground, shells the ground picked all
// the same, not a guard beside it. Neither a closed hole (no target, its class says), a fallen
// bug nor a burst bug's gib nearer the point takes the pick.
TEST_F(HudCommands, ArtilleryOnAPointByAnOpenHoleShellsTheGroundNotAGuardBesideIt) {
  VNUNIT* a = Field(0, VN_UNIT_TYPE_TERRAN_ZR_0);
  VNWEAPON_AMMOQUERY q{};
  q.nPrimaryType = kMortar;
  q.nSecondaryType = -1;
  q.fPrimary = 0.5f;
  ammo[a->dwId] = q;
  VNUNIT* guard = w.Create(kBug, w.Computer(), {43, 40, 0});
  VNUNIT* hole = w.Create(VN_UNIT_TYPE_PE_BUGHOLE, w.Computer(), {40, 40, 0});
  VNUNIT* fallen = w.Create(kBug, w.Computer(), {40.5f, 40.8f, 0.0f});
  VNUNIT* gib = w.Create(VN_UNIT_TYPE_PE_GIB_PLASMA, w.Computer(), {40.3f, 40.5f, 0.0f});
  ASSERT_TRUE(guard && hole && fallen && gib);
  dead = {hole->dwId, fallen->dwId};  // the hole's marker hides
  vnUNIT_SetAttrFloat(fallen, VN_ATTR_HEALTH, 0.0f);
  StartHud();
  Select(a);
  Ask(SGM_VN_HUD_REBUILD);
  VNUI_DATA* ui = vnUI_Get();
  // A hole near the point is shelled on its ground (613); past a closed hole the guard is
  // engaged (612).
  const struct {
    const char* what;
    int32_t pick;
    int32_t order;
    const VNUNIT* target;
  } cases[] = {
      {"an open hole", VNUNIT_POINT_PICK_GROUND, 613, nullptr},
      {"a closed hole", VNUNIT_POINT_PICK_NEVER, 612, guard},
  };
  for (const auto& c : cases) {
    // The hole's point-pick answer decides each case: PICK_GROUND gives a ground order (613), and
    // PICK_NEVER lets the pick pass to the guard (612).
    pointPick[hole->dwId] = c.pick;
    w.ClearEvents();
    Ask(SGM_VN_HUD_PRESS_COMMAND, VNHUD_KIND_SPECIAL, VNHUD_SPC_ARTILLERY);
    Step();
    ASSERT_EQ(ui->iCommand, VNUI_CMD_ARTILLERY) << c.what;
    ui->vWaypoints[0] = {40.5f, 40.5f, 0.0f};
    ui->iPickState = VNUI_PICKED_GROUND;
    Step();
    // The other of the two orders must not go out at all.
    EXPECT_TRUE(To(a, c.order == 612 ? 613 : 612).empty()) << c.what;
    const auto orders = To(a, c.order);
    ASSERT_EQ(orders.size(), 1u) << c.what;
    if (c.target) {
      EXPECT_EQ(orders[0].p1, static_cast<SGE_PARAM>(c.target->dwId)) << c.what;
    }
    EXPECT_EQ(orders[0].p2, 4) << c.what;  // artillery, one selected
  }
}

// Out of shells, F is refused aloud and in the HUD's words, sound or none, whether a button shows
// Artillery, the soldier's commands leave it none (a psychic's four come first), or the soldier
// lacks it; the click that follows is the refused order's: it is refused again, and neither shells
// nor walks anybody anywhere. With shells F arms the pick, but not where no button shows it.
TEST_F(HudCommands, ArtilleryWithoutShellsIsRefusedInWordsAndItsClickMovesNobody) {
  ASSERT_TRUE(vnworld::WriteDemoTree(w.content().path()));
  ASSERT_EQ(vnLOCALE_Init(), 1);
  const std::string refused = vnLOCALE_GetLine(VNHUD_LINE_NO_SHELLS);
  ASSERT_FALSE(refused.empty());
  const struct {
    const char* what;
    int32_t type;
    bool held;        // the launcher in hand: the slot's mask holds Artillery
    int32_t button;   // the special button that shows it, -1 none
    bool armedWithShells;
  } cases[] = {
      {"on its button", VN_UNIT_TYPE_TERRAN_ZR_0, true, 0, true},
      {"past the fourth button", VN_UNIT_TYPE_TERRAN_PSYCHIC, true, -1, false},
      {"not in the slot's commands", VN_UNIT_TYPE_TERRAN_ZR_0, false, -1, true},
  };
  VNUNIT* units[std::size(cases)];
  for (size_t i = 0; i < std::size(cases); ++i) {
    units[i] = Field(3 + static_cast<int32_t>(i), cases[i].type);
    VNWEAPON_AMMOQUERY q{};
    q.nPrimaryType = kMortar;
    q.nSecondaryType = -1;
    ammo[units[i]->dwId] = q;  // the mortar, empty
    if (cases[i].held) inHand[units[i]->dwId] = kMortar;
  }
  StartHud();
  VNUI_DATA* ui = vnUI_Get();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    VNUNIT* u = units[i];
    Ask(SGM_VN_HUD_CLEAR_SELECTION);
    Select(u);
    Ask(SGM_VN_HUD_REBUILD);
    // Cancels anything left armed, so each case starts with no command.
    vnUI_CancelCommand(ui);
    const VNHUD_SLOT& slot = Hud()->aSlots[3 + i];
    ASSERT_EQ((slot.dwSpecial >> VNHUD_SPC_ARTILLERY) & 1, c.held ? 1u : 0u) << c.what;
    ASSERT_EQ(vnHUD_SpecialButtonOf(slot.dwSpecial, VNHUD_SPC_ARTILLERY), c.button) << c.what;
    w.ClearEvents();
    // Cleared so that the check sees only the line this press writes.
    Hud()->szTimedMessage[0] = '\0';
    Ask(SGM_VN_HUD_PRESS_COMMAND, VNHUD_KIND_SPECIAL, VNHUD_SPC_ARTILLERY);
    Step();
    const auto told = To(u, SGM_TERUNIT_VOICE_EVENT);
    ASSERT_EQ(told.size(), 1u) << c.what;
    EXPECT_EQ(told[0].p1, 0x10000000) << c.what;
    EXPECT_EQ(Hud()->szTimedMessage, refused) << c.what;
    Hud()->szTimedMessage[0] = '\0';
    // The click on the ground, as the big map gives it.
    const SPW_VECTOR ground{30.0f, 10.0f, 0.0f};
    // The click goes through the input record as the big map gives it. At the step, the refused
    // order is checked again and refused in the same words, with a second voice event.
    vnUI_ClickMapPoint(ui, &ground);
    Step();
    EXPECT_EQ(Hud()->szTimedMessage, refused) << c.what;
    EXPECT_EQ(To(u, SGM_TERUNIT_VOICE_EVENT).size(), 2u) << c.what;
    for (const int32_t order : {612, 613, static_cast<int32_t>(SGM_UNIT_GOTO_POINT)})
      EXPECT_TRUE(To(u, order).empty()) << c.what << ": order " << order;
    EXPECT_EQ(ui->iCommand, VNUI_CMD_NONE) << c.what;
    EXPECT_EQ(ui->iPickState, VNUI_PICK_NONE) << c.what;

    // With shells, F arms the target pick for the trooper whether or not his slot's mask holds
    // Artillery, but not for the psychic, whose four buttons leave it none.
    ammo[u->dwId].fPrimary = 0.5f;
    Ask(SGM_VN_HUD_PRESS_COMMAND, VNHUD_KIND_SPECIAL, VNHUD_SPC_ARTILLERY);
    Step();
    EXPECT_EQ(ui->iCommand, c.armedWithShells ? VNUI_CMD_ARTILLERY : VNUI_CMD_NONE) << c.what;
    EXPECT_EQ(ui->iPickState, c.armedWithShells ? VNUI_PICK_TARGET : VNUI_PICK_NONE) << c.what;
  }
  vnLOCALE_Free();
}

// Formation 2 sets bit 2 and storing group 3 sets bit 10 in the used mask. IsFormationUsed tests
// against the argument's bits; TakeFormationsUsed returns the mask and clears it, so a second take
// gives 0.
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
  // With no pick waiting, formation button 7 arms the formation command and marks bit 7.
  Tell(SGM_GUI_PRESSED, VNHUD_CTRL_FORMATIONS + 7);
  EXPECT_EQ(vnUI_Get()->iCommand, VNUI_CMD_FORMATION);
  EXPECT_EQ(vnHUD_TakeFormationsUsed(), 1u << 7);
}

// Slot 0 gives squad 1, slot 11 squad 2 and slot 17 squad 3. The medic in specialist slot 18 and
// an id not in the platoon answer 0.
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

// A flashed message sets the flash time, and one shown with 0 sets the hidden lock. A timed
// message keeps whole seconds, so 2.7 becomes 2.0; a negative time leaves the earlier message in
// place.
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

// A drop swaps the member pointers of the two slots in the platoon. Drops that touch slot 0 or
// specialist slot 18 leave every slot as it was.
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

// The psychic is current in slot 3 with rank 4 and a name, a revolver first and the mortar second;
// slot 4 has the mortar first. Tip texts come from the demo tree's locale.
TEST_F(HudCommands, AControlsToolTipNamesItsCommandAndKey) {
  ASSERT_TRUE(vnworld::WriteDemoTree(w.content().path()));
  ASSERT_EQ(vnLOCALE_Init(), 1);
  // Rank 4, the lieutenant's.
  VNUNIT* psychic = Field(3, VN_UNIT_TYPE_TERRAN_PSYCHIC, 4);
  std::snprintf(members[3].szName, sizeof members[3].szName, "Ada Varga");
  members[3].anWeapons[0] = VN_UNIT_TYPE_WEAPON_REVOLVER;
  members[3].anWeapons[1] = kMortar;
  Field(4, VN_UNIT_TYPE_TERRAN_ZR_0);
  members[4].anWeapons[0] = kMortar;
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
  // The GUI tells the HUD which control the pointer rests on; the HUD sets the pointer's tip.
  ASSERT_EQ(vnPOINTER_Register(), 1);
  SGE_TASK* pointer = SGE_CreateTask(VNTT_POINTER, nullptr, nullptr, 0, 0);
  ASSERT_NE(pointer, nullptr);
  // Tells the HUD the pointer rests on the control, then reads the pointer's view; a null tip is
  // read as empty.
  const auto tip = [&](int32_t control) {
    Tell(SGM_GUI_POINTER_OTHER, control);
    VNPOINTER_VIEW view{};
    EXPECT_EQ(vnPOINTER_GetView(&view), 1);
    return std::string(view.pszToolTip ? view.pszToolTip : "");
  };
  for (const Case& c : cases) EXPECT_EQ(tip(c.control), c.text) << c.control;
  // A launcher has no button of its own: its name tells the key that fires it.
  const std::string name = vnLOCALE_GetString(0, kMortar);
  for (int32_t control : {VNHUD_CTRL_WEAPONS + 1, VNHUD_CTRL_PORTRAITS + 4}) {
    const std::string launcher = tip(control);
    EXPECT_TRUE(launcher.starts_with(name) && launcher.ends_with("(f)")) << control << ": " << launcher;
  }
  // With the extended panel shown, a portrait's tip gives rank and name instead of the weapon.
  Ask(SGM_VN_HUD_EXTENDED_PANEL, 1, 0);
  EXPECT_EQ(tip(VNHUD_CTRL_PORTRAITS + 3), "Lieutenant Ada Varga") << "with the extended panel: rank and name";
  SGE_Send(pointer, SGM_TASK_DESTROY, 0, 0);
  vnLOCALE_Free();
}

TEST_F(HudCommands, TheKeysTwoPressesArmWhatTheCurrentSoldierHas) {
  // The input task sends both presses of H, Q and J one after the other.
  struct Case {
    const char* what;
    int32_t type, first, then, armed;
  } cases[] = {
      {"H on a medic: heal", VN_UNIT_TYPE_TERRAN_MEDIC, VNHUD_SPC_HEAL, VNHUD_SPC_REPAIR, VNUI_CMD_HEAL},
      {"H on an engineer: repair", VN_UNIT_TYPE_TERRAN_COMBATENG, VNHUD_SPC_HEAL, VNHUD_SPC_REPAIR,
       VNUI_CMD_REPAIR},
      {"H on a trooper: nothing", VN_UNIT_TYPE_TERRAN_ZR_0, VNHUD_SPC_HEAL, VNHUD_SPC_REPAIR, VNUI_CMD_NONE},
      {"Q on a command suit: power shield", VN_UNIT_TYPE_SUIT_COMMAND_0, VNHUD_SPC_POWER_SHIELD,
       VNHUD_SPC_FORCE_SHIELD, VNUI_CMD_POWER_SHIELD},
      {"Q on a psychic: force shield", VN_UNIT_TYPE_TERRAN_PSYCHIC, VNHUD_SPC_POWER_SHIELD,
       VNHUD_SPC_FORCE_SHIELD, VNUI_CMD_FORCE_SHIELD},
      {"J on a sniper: cloak", VN_UNIT_TYPE_TERRAN_MIST, VNHUD_SPC_CLOAK, VNHUD_SPC_PSYCHIC_SHADOW,
       VNUI_CMD_CLOAK},
  };
  // Each soldier gets his own slot from 1 up. Both presses go in before a single step, and the
  // command armed is the one the current soldier has, or none when he has neither.
  VNUNIT* units[std::size(cases)];
  for (size_t i = 0; i < std::size(cases); ++i) units[i] = Field(1 + static_cast<int32_t>(i), cases[i].type);
  StartHud();
  VNUI_DATA* ui = vnUI_Get();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    Ask(SGM_VN_HUD_CLEAR_SELECTION);
    Select(units[i]);
    Ask(SGM_VN_HUD_REBUILD);
    vnUI_CancelCommand(ui);
    Ask(SGM_VN_HUD_PRESS_COMMAND, VNHUD_KIND_SPECIAL, c.first);
    Ask(SGM_VN_HUD_PRESS_COMMAND, VNHUD_KIND_SPECIAL, c.then);
    Step();
    EXPECT_EQ(ui->iCommand, c.armed) << c.what;
  }
}

TEST_F(HudCommands, EachLockDisablesItsButtonAtTheServicesRefresh) {
  // A medic leading the platoon shows heal, medevac, call retrieval and airstrike; with the
  // capture gun in hand, pick up bug.
  VNUNIT* leader = Field(0, VN_UNIT_TYPE_TERRAN_MEDIC);
  inHand[leader->dwId] = VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_0;
  vnMISSCONT_State().def.nRetBoats = 1;  // the mission's allowance, as the controller copies it
  StartBoats(1);
  StartHud();
  Select(leader);
  Ask(SGM_VN_HUD_REBUILD);
  ASSERT_EQ(SpecialBits(), (std::vector<int32_t>{VNHUD_SPC_HEAL, VNHUD_SPC_MEDEVAC,
                                                 VNHUD_SPC_CALL_RETRIEVAL, VNHUD_SPC_AIRSTRIKE}));
  // Medevac, airstrike (one allowance) and pick up bug start enabled, while call retrieval and
  // retrieval zone start off. Each case ends with its command enabled again, so the lock it tested
  // does not carry into later cases.
  struct Case {
    const char* what;
    void (*enable)(int32_t);
    int32_t kind, bit;
    bool atStart;
  } cases[] = {
      {"medevac", vnHUD_EnableMedevac, VNHUD_KIND_SPECIAL, VNHUD_SPC_MEDEVAC, true},
      {"call retrieval", vnHUD_EnableCallRetrieval, VNHUD_KIND_SPECIAL, VNHUD_SPC_CALL_RETRIEVAL, false},
      {"airstrike", vnHUD_EnableAirstrike, VNHUD_KIND_SPECIAL, VNHUD_SPC_AIRSTRIKE, true},
      {"pick up bug", vnHUD_EnablePickUpBug, VNHUD_KIND_STANDARD, VNHUD_STD_PICK_UP_BUG, true},
      {"retrieval zone", vnHUD_EnableRetrievalZone, VNHUD_KIND_STANDARD, VNHUD_STD_RETRIEVAL_ZONE, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Enabled(c.kind, c.bit), c.atStart) << c.what;
    c.enable(1);
    EXPECT_TRUE(Enabled(c.kind, c.bit)) << c.what;
    c.enable(0);
    EXPECT_FALSE(Enabled(c.kind, c.bit)) << c.what;
    c.enable(1);
  }
  // A locked command's key arms nothing.
  vnHUD_EnableMedevac(0);
  Ask(SGM_VN_HUD_PRESS_COMMAND, VNHUD_KIND_SPECIAL, VNHUD_SPC_MEDEVAC);
  Step();
  EXPECT_EQ(vnUI_Get()->iCommand, VNUI_CMD_NONE);
}

// Slot 0 gives the trooper call retrieval and airstrike. With no allowance, the airstrike button
// is off and its key arms nothing; setting def.nRetBoats to 1 and rebuilding enables it and shows
// its counter. The ground pick then sends the leader one CALL_AIRSTRIKE, the allowance drops to 0,
// and the button goes off again.
TEST_F(HudCommands, TheAirstrikeNeedsTheMissionsAllowanceAndUsesIt) {
  VNUNIT* leader = Field(0, VN_UNIT_TYPE_TERRAN_ZR_0);
  StartHud();
  Select(leader);
  Ask(SGM_VN_HUD_REBUILD);
  VNUI_DATA* ui = vnUI_Get();
  ASSERT_EQ(SpecialBits(), (std::vector<int32_t>{VNHUD_SPC_CALL_RETRIEVAL, VNHUD_SPC_AIRSTRIKE, -1, -1}));
  EXPECT_FALSE(Enabled(VNHUD_KIND_SPECIAL, VNHUD_SPC_AIRSTRIKE)) << "the mission grants none";
  Ask(SGM_VN_HUD_PRESS_COMMAND, VNHUD_KIND_SPECIAL, VNHUD_SPC_AIRSTRIKE);
  Step();
  EXPECT_EQ(ui->iCommand, VNUI_CMD_NONE);

  vnMISSCONT_State().def.nRetBoats = 1;
  Ask(SGM_VN_HUD_REBUILD);
  EXPECT_TRUE(Enabled(VNHUD_KIND_SPECIAL, VNHUD_SPC_AIRSTRIKE));
  EXPECT_TRUE(Hud()->dwDisplayFlags & VNHUD_SHOW_AIRSTRIKES) << "its counter shows";
  Ask(SGM_VN_HUD_PRESS_COMMAND, VNHUD_KIND_SPECIAL, VNHUD_SPC_AIRSTRIKE);
  Step();
  ASSERT_EQ(ui->iCommand, VNUI_CMD_AIRSTRIKE);
  ASSERT_EQ(ui->iPickState, VNUI_PICK_GROUND);
  ui->vWaypoints[0] = {30, 30, 0};
  ui->iPickState = VNUI_PICKED_GROUND;
  Step();
  EXPECT_EQ(To(leader, SGM_TERUNIT_CALL_AIRSTRIKE).size(), 1u);
  EXPECT_EQ(vnMISSCONT_GetAllowanceLeft(), 0);
  EXPECT_EQ(ui->iCommand, VNUI_CMD_NONE);
  EXPECT_FALSE(Enabled(VNHUD_KIND_SPECIAL, VNHUD_SPC_AIRSTRIKE)) << "used up";
  Ask(SGM_VN_HUD_PRESS_COMMAND, VNHUD_KIND_SPECIAL, VNHUD_SPC_AIRSTRIKE);
  Step();
  EXPECT_EQ(ui->iCommand, VNUI_CMD_NONE);
}

// loose is held by nothing; first and second are held by nets and are of the same type. Picking
// all three sends one boat, for first, because second finds its type already captured. The boat is
// asked for even with 0 boats left.
TEST_F(HudCommands, APickedUpBugGetsABoatOnlyForATypeNotYetCaptured) {
  VNUNIT* u = Field(0, VN_UNIT_TYPE_TERRAN_ZR_0);
  inHand[u->dwId] = VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_0;
  VNUNIT* loose = w.Create(kBug, w.Computer(), {30, 30, 0});
  VNUNIT* first = w.Create(kBug, w.Computer(), {34, 30, 0});
  VNUNIT* second = w.Create(kBug, w.Computer(), {38, 30, 0});
  captured = {first->dwId, second->dwId};  // held by capture nets
  StartBoats(0);
  StartHud();
  Select(u);
  Ask(SGM_VN_HUD_REBUILD);
  ASSERT_TRUE(Enabled(VNHUD_KIND_STANDARD, VNHUD_STD_PICK_UP_BUG));
  VNUI_DATA* ui = vnUI_Get();
  for (const VNUNIT* bug : {loose, first, second}) {
    Ask(SGM_VN_HUD_PRESS_COMMAND, VNHUD_KIND_STANDARD, VNHUD_STD_PICK_UP_BUG);
    Step();
    ASSERT_EQ(ui->iCommand, VNUI_CMD_PICKUP_BUG);
    ASSERT_EQ(ui->iPickState, VNUI_PICK_TARGET);
    ui->dwPickedUnit = static_cast<int32_t>(bug->dwId);
    ui->iPickState = VNUI_PICKED_TARGET;
    Step();
    EXPECT_EQ(ui->iCommand, VNUI_CMD_NONE);
  }
  EXPECT_EQ(g_boatsFor, (std::vector<uint32_t>{first->dwId}));
  EXPECT_EQ(vnMISSCONT_BugTypeCaptured(kBug), 1);
}

// Slot 2 is fallen, and slot 3 is both fallen and lost; both answer dead. Medevac arms, then a
// portrait click names the soldier: the lost one is refused, the fallen one gets a boat once, and
// the repeat is refused. The medic is credited once with 1 kill and 100 points, and slot 2 is
// marked recovered with medal 7 at 2.
TEST_F(HudCommands, AMedevacBringsAFallenSoldierHomeAndCreditsTheMedic) {
  VNUNIT* medic = Field(18, VN_UNIT_TYPE_TERRAN_MEDIC);
  VNUNIT* fallen = Field(2, VN_UNIT_TYPE_TERRAN_ZR_0);
  VNUNIT* lost = Field(3, VN_UNIT_TYPE_TERRAN_ZR_0);
  dead = {fallen->dwId, lost->dwId};
  members[2].dwFlags = VNHUD_SLOT_FALLEN;
  members[3].dwFlags = VNHUD_SLOT_FALLEN | VNHUD_SLOT_LOST;
  StartBoats(2);
  StartHud();
  vnHUD_EnableMedevac(1);
  Select(medic);
  Ask(SGM_VN_HUD_REBUILD);
  VNUI_DATA* ui = vnUI_Get();
  struct Case {
    const char* what;
    int32_t slot;
    std::vector<uint32_t> boats;
  } cases[] = {
      {"a lost soldier is refused", 3, {}},
      {"a fallen one is taken home", 2, {fallen->dwId}},
      {"but only once", 2, {fallen->dwId}},
  };
  for (const Case& c : cases) {
    Ask(SGM_VN_HUD_PRESS_COMMAND, VNHUD_KIND_SPECIAL, VNHUD_SPC_MEDEVAC);
    Step();
    ASSERT_EQ(ui->iCommand, VNUI_CMD_MEDEVAC) << c.what;
    Tell(SGM_GUI_PRESSED, VNHUD_CTRL_PORTRAITS + c.slot);
    Step();
    EXPECT_EQ(g_boatsFor, c.boats) << c.what;
    EXPECT_EQ(ui->iCommand, VNUI_CMD_NONE) << c.what;
  }
  EXPECT_TRUE(members[2].dwFlags & VNHUD_SLOT_RECOVERED);
  EXPECT_EQ(members[2].anMedals[7], 2) << "medal 7 earned in this mission";
  EXPECT_EQ(members[3].anMedals[7], 0);
  EXPECT_EQ(Credits(medic), (std::vector<std::pair<int32_t, int32_t>>{{1, 100}}));
}

TEST_F(HudCommands, AFallenSoldiersTagsAreTakenUpOnceBySomeoneWithinReach) {
  // The reach is the square root of 40, about 6.32, in the ground plane.
  struct Case {
    const char* what;
    SPW_VECTOR mate;  // from the body
    uint32_t flags;
    bool mateDead;
    bool taken;
  } cases[] = {
      {"6.3 away", {6.3f, 0, 0}, VNHUD_SLOT_FALLEN | VNHUD_SLOT_LOST, false, true},
      {"6.4 away", {0, 6.4f, 0}, VNHUD_SLOT_FALLEN | VNHUD_SLOT_LOST, false, false},
      {"6.3 away and 20 higher", {4.4f, 4.5f, 20}, VNHUD_SLOT_FALLEN | VNHUD_SLOT_LOST, false, true},
      {"tags not dropped yet", {1, 0, 0}, VNHUD_SLOT_FALLEN, false, false},
      {"a dead mate takes nothing", {1, 0, 0}, VNHUD_SLOT_FALLEN | VNHUD_SLOT_LOST, true, false},
  };
  // Each pair stands 30 further along x than the last, well outside the reach. 6.3² = 39.69 and
  // 4.4² + 4.5² = 39.61 fall under 40, while 6.4² = 40.96 does not; height is ignored. Tags are
  // taken only from a body flagged lost, and only by a living mate.
  VNUNIT* bodies[std::size(cases)];
  VNUNIT* mates[std::size(cases)];
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // Body in slot 2i and mate in slot 2i + 1, using slots 0 to 9; only the body's member gets the
    // case's flags.
    const int32_t slot = 2 * static_cast<int32_t>(i);
    const SPW_VECTOR at{30.0f * static_cast<float>(i), 10, 0};
    bodies[i] = FieldAt(slot, VN_UNIT_TYPE_TERRAN_ZR_0, at);
    mates[i] = FieldAt(slot + 1, VN_UNIT_TYPE_TERRAN_ZR_0,
                       {at.x + c.mate.x, at.y + c.mate.y, at.z + c.mate.z});
    dead.insert(bodies[i]->dwId);
    if (c.mateDead) dead.insert(mates[i]->dwId);
    members[slot].dwFlags = c.flags;
  }
  StartHud();
  // Read before the frames, so only the rebuilds caused by taking tags are counted.
  const int32_t rebuilds = Hud()->nRebuilds;
  // Two frames: the second must change nothing, since tags are taken only once.
  for (int32_t frame = 0; frame < 2; ++frame) {
    Step();
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      EXPECT_EQ((members[2 * i].dwFlags & VNHUD_SLOT_TAGS) != 0, c.taken) << c.what;
      EXPECT_EQ(To(bodies[i], SGM_TERUNIT_REMOVE_ICON).size(), c.taken ? 1u : 0u) << c.what;
      EXPECT_EQ(Credits(mates[i]).size(), c.taken ? 1u : 0u) << c.what;
    }
  }
  // The mate is credited 1 kill and 0 points; the two cases whose tags are taken share a single
  // HUD rebuild.
  EXPECT_EQ(Credits(mates[0]), (std::vector<std::pair<int32_t, int32_t>>{{1, 0}}));
  EXPECT_EQ(Hud()->nRebuilds, rebuilds + 1) << "one refresh for the tags taken";
}

// Slots 0 to 2 each carry the mortar first and the revolver second. Swapping sends each selected
// soldier the weapon he does not hold, by type, with p2 1.
TEST_F(HudCommands, SwappingWeaponsTakesUpEachSelectedSoldiersOtherWeapon) {
  constexpr int32_t kRevolver = VN_UNIT_TYPE_WEAPON_REVOLVER;
  VNUNIT* a = Field(0, VN_UNIT_TYPE_TERRAN_ZR_0);
  VNUNIT* b = Field(1, VN_UNIT_TYPE_TERRAN_ZR_0);
  VNUNIT* c = Field(2, VN_UNIT_TYPE_TERRAN_ZR_0);
  for (int32_t slot = 0; slot < 3; ++slot) {
    members[slot].anWeapons[0] = kMortar;
    members[slot].anWeapons[1] = kRevolver;
  }
  inHand = {{a->dwId, kMortar}, {b->dwId, kRevolver}, {c->dwId, kMortar}};
  StartHud();
  Select(a);
  Select(b);
  Ask(SGM_VN_HUD_REBUILD);
  const auto taken = [&](const VNUNIT* u) {
    std::vector<std::pair<SGE_PARAM, SGE_PARAM>> out;
    for (const vnworld::Event& e : To(u, SGM_UNIT_TAKE_WEAPON)) out.emplace_back(e.p1, e.p2);
    return out;
  };
  using Taken = std::vector<std::pair<SGE_PARAM, SGE_PARAM>>;
  Ask(SGM_VN_HUD_SWAP_WEAPONS);
  EXPECT_EQ(taken(a), (Taken{{kRevolver, 1}})) << "by type";
  EXPECT_EQ(taken(b), (Taken{{kMortar, 1}}));
  EXPECT_TRUE(taken(c).empty()) << "not selected";
  // The weapon buttons take up the current soldier's first or second weapon.
  w.ClearEvents();
  // Weapon button 1 gives the current soldier, a in slot 0, his second weapon; b, although
  // selected, gets nothing.
  Tell(SGM_GUI_PRESSED, VNHUD_CTRL_WEAPONS + 1);
  EXPECT_EQ(taken(a), (Taken{{kRevolver, 1}}));
  EXPECT_TRUE(taken(b).empty());
}

// Nerve gas is item 0 and waits for a target. The booster is item 1 and is used on the press
// itself, flagged ITEM2_USED, so a second press sends nothing.
TEST_F(HudCommands, TechButtonsWaitForTheirTargetOrAreUsedAtOnce) {
  VNUNIT* u = Field(0, VN_UNIT_TYPE_TERRAN_ZR_0);
  VNUNIT* enemy = w.Create(kZombie, w.Computer(), {40, 40, 0});
  members[0].anEquipment[0] = VN_UNIT_TYPE_TECH_NERVEGAS;
  members[0].anEquipment[1] = VN_UNIT_TYPE_TECH_COMBAT_BOOSTER_1;
  StartHud();
  Select(u);
  Ask(SGM_VN_HUD_REBUILD);
  VNUI_DATA* ui = vnUI_Get();
  Tell(SGM_GUI_PRESSED, VNHUD_CTRL_TECH);
  EXPECT_EQ(ui->iCommand, VNUI_CMD_TECH_TARGET);
  EXPECT_EQ(ui->iPickState, VNUI_PICK_TECH_TARGET);
  Tell(SGM_GUI_PRESSED, VNHUD_CTRL_TECH);
  EXPECT_EQ(ui->iCommand, VNUI_CMD_NONE) << "a second click cancels the wait";
  EXPECT_EQ(ui->iPickState, VNUI_PICK_NONE);

  // The booster is used at once, and only once.
  Tell(SGM_GUI_PRESSED, VNHUD_CTRL_TECH + 1);
  Tell(SGM_GUI_PRESSED, VNHUD_CTRL_TECH + 1);
  EXPECT_TRUE(members[0].dwFlags & VNPLATOON_UNIT_ITEM2_USED);
  auto used = To(u, 634);
  ASSERT_EQ(used.size(), 1u);
  EXPECT_EQ(used[0].p1, VN_UNIT_TYPE_TECH_COMBAT_BOOSTER_1);

  // The nerve gas goes to the unit picked for it.
  Tell(SGM_GUI_PRESSED, VNHUD_CTRL_TECH);
  // The picked enemy's id and the picked tech state stand in for the input task. At the step,
  // message 634 goes out with the gas type and the target's id.
  ui->dwPickedUnit = static_cast<int32_t>(enemy->dwId);
  ui->iPickState = VNUI_PICKED_TECH_TARGET;
  Step();
  used = To(u, 634);
  ASSERT_EQ(used.size(), 2u);
  EXPECT_EQ(used[1].p1, VN_UNIT_TYPE_TECH_NERVEGAS);
  EXPECT_EQ(used[1].p2, static_cast<SGE_PARAM>(enemy->dwId));
  EXPECT_EQ(ui->iCommand, VNUI_CMD_NONE);
}

// A press counts only if exactly one 593 reaches the unit and its last voice event has p1 2 and p2
// 0. It fails while disabled, with no zone, and with only an inactive zone; a zone added with 1
// becomes the active one.
TEST_F(HudCommands, GoToRetrievalZoneSetsOutOnlyWhileEnabledAndAZoneIsActive) {
  VNUNIT* a = Field(0, VN_UNIT_TYPE_TERRAN_ZR_0);
  BSTAR_Node inactive{}, active{};
  StartHud();
  Select(a);
  Ask(SGM_VN_HUD_REBUILD);
  // The move itself is the rank's; the selection hears the speed order, then "moving out".
  const auto press = [&] {
    w.ClearEvents();
    Ask(SGM_VN_HUD_PRESS_COMMAND, VNHUD_KIND_STANDARD, VNHUD_STD_RETRIEVAL_ZONE);
    Step();
    const auto told = To(a, SGM_TERUNIT_VOICE_EVENT);
    const bool moving = !told.empty() && told.back().p1 == 2 && told.back().p2 == 0;
    return To(a, 593).size() == 1 && moving;
  };
  EXPECT_FALSE(press()) << "disabled at creation";
  vnHUD_EnableRetrievalZone(1);
  EXPECT_FALSE(press()) << "no zone";
  ASSERT_EQ(vnMISSCONT_AddRZone(&inactive, 0), 1);
  EXPECT_FALSE(press()) << "no active zone";
  ASSERT_EQ(vnMISSCONT_AddRZone(&active, 1), 1);
  EXPECT_EQ(vnMISSCONT_GetActiveRZone(), &active);
  EXPECT_TRUE(press());
  vnMISSCONT_ClearRZones();
}

// A zone whose door is open, or that an icon marks, is walked into straight: one move order to
// each selected unit and no formation; its point is the retrieval marker while the command is on.
TEST_F(HudCommands, GoToRetrievalZoneGoesStraightIntoAnOpenOrMarkedZone) {
  VNUNIT* a = Field(0, VN_UNIT_TYPE_TERRAN_ZR_0);
  BSTAR_Node zone{};
  zone.vCentre = {40, 50, 2};
  StartHud();
  Select(a);
  Ask(SGM_VN_HUD_REBUILD);
  SPW_VECTOR marker{};
  struct Case {
    const char* what;
    int32_t marked;
    int32_t enabled;
    bool straight;
  } cases[] = {
      {"a plain zone: in formation", 0, 1, false},
      {"a marked zone", 1, 1, true},
      {"a marked zone, command off", 1, 0, false},
  };
  for (const Case& c : cases) {
    // The zone list is cleared in each case, so the zone is added fresh with that case's mark.
    vnMISSCONT_ClearRZones();
    ASSERT_EQ(vnMISSCONT_AddRZone(&zone, 1, c.marked), 1);
    vnHUD_EnableRetrievalZone(c.enabled);
    w.ClearEvents();
    Ask(SGM_VN_HUD_PRESS_COMMAND, VNHUD_KIND_STANDARD, VNHUD_STD_RETRIEVAL_ZONE);
    Step();
    const bool moving = !To(a, SGM_TERUNIT_VOICE_EVENT).empty();
    EXPECT_EQ(To(a, SGM_UNIT_GOTO_POINT).size() == 1 && !moving, c.straight) << c.what;
    EXPECT_EQ(vnHUD_GetRetrievalMarker(&marker), c.straight ? 1 : 0) << c.what;
    if (c.straight) {
      EXPECT_FLOAT_EQ(marker.y, 50.0f) << c.what;
    }
  }
  EXPECT_EQ(vnHUD_GetRetrievalMarker(nullptr), 0);
  vnMISSCONT_ClearRZones();
}

// A tactical map: shown or not, and for the small one whether it shows only the timer's bar.
struct MapState {
  int32_t shown, timerBar;
};
// Hiding zeroes shown, and either shown query returns shown, so the same handler serves as big or
// small map.
SGE_RESULT MapStandIn(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  auto* m = SGE_TaskData<MapState>(task);
  switch (msg) {
    case SGM_TACTMAP_HIDE: m->shown = 0; return 0;
    case SGM_TACTMAP_BIG_SHOWN:
    case SGM_TACTMAP_SMALL_SHOWN: return m->shown;
    case SGM_TACTMAP_IS_TIMER_BAR: return m->timerBar;
    default: return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  }
}

// The scope takes the screen: the map shown is noted for the view's end (the big one; the
// small one in full; else the timer's bar), both maps and the tool tips go.
TEST_F(HudCommands, TheSnipersScopeNotesTheMapShownAndClearsTheScreen) {
  VNUNIT* sniper = Field(20, VN_UNIT_TYPE_TERRAN_MIST);
  constexpr int32_t kMapStandIn = 471, kControllerStandIn = 472;
  ASSERT_EQ(SGE_RegisterTaskType(kMapStandIn, MapStandIn, SGE_TTF_ZERO_DATA, sizeof(MapState), ""), 1);
  ASSERT_EQ(SGE_RegisterTaskType(kControllerStandIn, SGE_DefaultTaskHandler, 0, 0, ""), 1);
  SGE_TASK* controller = SGE_CreateTask(kControllerStandIn, nullptr, nullptr, 0, 0);
  SGE_TASK* big = SGE_CreateTask(kMapStandIn, nullptr, nullptr, 0, 0);
  SGE_TASK* small = SGE_CreateTask(kMapStandIn, nullptr, nullptr, 0, 0);
  const VNMISSION_WORLD world{controller, w.scene(), &platoon};
  vnMISSCONT_SetWorld(&world);
  vnMISSION_Context().pBigTactMap = big;
  vnMISSION_Context().pSmallTactMap = small;
  StartHud();
  VNUI_DATA* ui = vnUI_Get();
  struct Case {
    const char* what;
    MapState big, small;
    uint32_t noted;
  } cases[] = {
      {"the big map", {1, 0}, {0, 1}, VNUI_PF_RESTORE_BIG},
      {"the small map in full", {0, 0}, {1, 0}, VNUI_PF_RESTORE_SMALL},
      {"the timer's bar", {0, 0}, {1, 1}, VNUI_PF_RESTORE_TIMER},
      {"no map", {0, 0}, {0, 0}, VNUI_PF_RESTORE_TIMER},
  };
  for (const Case& c : cases) {
    *SGE_TaskData<MapState>(big) = c.big;
    *SGE_TaskData<MapState>(small) = c.small;
    ui->dwPointerFlags = 0;
    ui->iPickState = VNUI_PICK_NONE;
    vnPOINTER_EnableToolTip(1);
    Select(sniper);
    Ask(SGM_VN_HUD_REBUILD);
    Ask(SGM_VN_HUD_PRESS_COMMAND, VNHUD_KIND_SPECIAL, VNHUD_SPC_SNIPE);
    Step();
    // One restore flag is noted: big when the big map shows, small when the small one shows in
    // full, and timer otherwise, even with no map.
    const uint32_t restore = VNUI_PF_RESTORE_BIG | VNUI_PF_RESTORE_SMALL | VNUI_PF_RESTORE_TIMER;
    EXPECT_EQ(ui->dwPointerFlags & restore, c.noted) << c.what;
    EXPECT_EQ(SGE_TaskData<MapState>(big)->shown + SGE_TaskData<MapState>(small)->shown, 0) << c.what;
    // After the scope, the tool tip call answers 0 and the panel reports hidden; SHOW_PANEL puts
    // the panel back for the next case.
    EXPECT_EQ(vnPOINTER_EnableToolTip(1), 0) << c.what;
    EXPECT_EQ(Ask(SGM_VN_HUD_PANEL_SHOWN), 0) << c.what;
    Ask(SGM_VN_HUD_SHOW_PANEL);
  }
  vnMISSION_Context().pBigTactMap = vnMISSION_Context().pSmallTactMap = nullptr;
  const VNMISSION_WORLD back{nullptr, w.scene(), &platoon};
  vnMISSCONT_SetWorld(&back);
  for (SGE_TASK* t : {big, small, controller}) SGE_Send(t, SGM_TASK_DESTROY, 0, 0);
}

// The unit icons go while the scope takes the screen and come back when the view ends, by the
// right button or by Escape.
TEST_F(HudCommands, TheSnipersScopeTurnsTheUnitIconsOffUntilTheViewEnds) {
  VNUNIT* sniper = Field(20, VN_UNIT_TYPE_TERRAN_MIST);
  ASSERT_EQ(vnUnitIcon_Register(), 1);
  SGE_TASK* icons = SGE_CreateTask(VNTT_UNIT_ICONS, nullptr, nullptr, 0, 0);
  ASSERT_NE(icons, nullptr);
  const auto IconsOff = [&] {
    return (SGE_TaskData<VNUNITICON_STATE>(icons)->dwFlags & VNUNITICON_ALL_OFF) != 0;
  };
  StartHud();
  VNUI_DATA* ui = vnUI_Get();
  // Leaving by the view's own exit and by cancelling the command both bring the icons back.
  for (void (*leave)(VNUI_DATA*) : {vnUI_LeaveSniperView, vnUI_CancelCommand}) {
    Select(sniper);
    Ask(SGM_VN_HUD_REBUILD);
    Ask(SGM_VN_HUD_PRESS_COMMAND, VNHUD_KIND_SPECIAL, VNHUD_SPC_SNIPE);
    Step();
    ASSERT_EQ(ui->iPickState, VNUI_SNIPER_VIEW);
    EXPECT_TRUE(IconsOff());
    leave(ui);
    EXPECT_FALSE(IconsOff());
  }
  SGE_Send(icons, SGM_TASK_DESTROY, 0, 0);
}

// Slots 0 and 7 are fielded. The first call selects both, asks the camera for one regroup and
// shows the extended panel. After the selection is cleared and the panel hidden, LockFormation
// selects no one and asks for no regroup; it only shows the panel again.
TEST_F(HudCommands, TheInitialFormationSelectsTheWholeTeamOnceAndShowsTheExtendedPanel) {
  VNUNIT* a = Field(0, VN_UNIT_TYPE_TERRAN_ZR_0);
  VNUNIT* b = Field(7, VN_UNIT_TYPE_TERRAN_ZR_0);
  ASSERT_EQ(SGE_RegisterTaskType(VNTT_CAMERA_STATE, CameraStandIn, 0, 0, ""), 1);
  SGE_TASK* camera = SGE_CreateTask(VNTT_CAMERA_STATE, nullptr, nullptr, 0, 0);
  vnMISSCONT_SetCameraTask(camera);
  g_regroups = 0;
  StartHud();
  const float where[3] = {30, 30, 0};
  vnHUD_SetInitialFormation(where, nullptr, nullptr);
  EXPECT_TRUE(a->dwFlags & VNUNIT_F_SELECTED);
  EXPECT_TRUE(b->dwFlags & VNUNIT_F_SELECTED);
  EXPECT_EQ(g_regroups, 1) << "the camera regroups round the team";
  EXPECT_TRUE(Hud()->dwDisplayFlags & VNHUD_SHOW_EXTENDED);
  // Later calls only show the extended panel again.
  Ask(SGM_VN_HUD_CLEAR_SELECTION);
  Ask(SGM_VN_HUD_EXTENDED_PANEL, 0, 0);
  vnHUD_LockFormation();
  EXPECT_FALSE(a->dwFlags & VNUNIT_F_SELECTED);
  EXPECT_EQ(g_regroups, 1);
  EXPECT_TRUE(Hud()->dwDisplayFlags & VNHUD_SHOW_EXTENDED);
  vnMISSCONT_SetCameraTask(nullptr);
  SGE_Send(camera, SGM_TASK_DESTROY, 0, 0);
}

// The engineer in slot 19 has rank 2 and the trooper rank 0. Detonate sends message 1063 to the
// human player's mine with the engineer's id as p1; the computer's mine hears nothing.
TEST_F(HudCommands, DetonateSetsOffThePlayersMinesInTheNameOfEachSelectedEngineer) {
  VNUNIT* engineer = Field(19, VN_UNIT_TYPE_TERRAN_COMBATENG, 2);
  VNUNIT* trooper = Field(1, VN_UNIT_TYPE_TERRAN_ZR_0);
  VNUNIT* mine = w.Create(VN_UNIT_TYPE_PROJECTILE_MINE_0, w.Human(), {30, 30, 0});
  VNUNIT* theirs = w.Create(VN_UNIT_TYPE_PROJECTILE_MINE_0, w.Computer(), {34, 30, 0});
  StartHud();
  Select(engineer);
  Select(trooper);
  Ask(SGM_VN_HUD_REBUILD);
  ASSERT_EQ(Hud()->iCurrentSlot, 19) << "the engineer outranks the trooper";
  Ask(SGM_VN_HUD_PRESS_COMMAND, VNHUD_KIND_SPECIAL, VNHUD_SPC_DETONATE);
  Step();
  const auto set = To(mine, 1063);
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0].p1, static_cast<SGE_PARAM>(engineer->dwId));
  EXPECT_TRUE(To(theirs, 1063).empty());
}

// With no HUD task, each service returns without effect and each query answers 0; RocketsReady
// also writes 0 to its output.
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

}  // namespace VN_UNITY_ID
