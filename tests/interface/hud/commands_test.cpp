// The command masks of strike-team soldiers by unit type and weapons, the four special buttons
// and the tables that arm commands.
#include "interface/hud/commands.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "terran/handler.h"
#include "world/formation/rank.h"
#include "engine/gui/gui.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/layout.h"
#include "tests/world/support/testworld.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

// The weapon every unit holds first when a test sets no loadout for it; such a unit has no second
// weapon (-1).
constexpr int32_t kRifle = VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0;
constexpr int32_t kMortar = VN_UNIT_TYPE_WEAPON_SHOTGUN_1;  // marked as artillery below
constexpr int32_t kCaptureGun = VN_UNIT_TYPE_WEAPON_SPECIMENCAPTURE_1;

// SetUp writes attribute rows for every soldier type and the three weapons, registers one recorder
// per class, and hooks two unit messages so each test sets deaths and loadouts only through the
// two maps below.
class CommandMasks : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<VNWRITE_UNITATTR> rows;
    for (int32_t t = VN_UNIT_TYPE_SUIT_COMMAND_0; t <= VN_UNIT_TYPE_TERRAN_ZR_COL_TOVAR; ++t)
      rows.push_back(vnworld::Row(t, VNUNIT_F_SOLDIER | VNUNIT_F_SELECTABLE));
    rows.push_back(vnworld::Row(kRifle, 0));
    rows.push_back(vnworld::Row(kCaptureGun, 0));
    VNWRITE_UNITATTR mortar = vnworld::Row(kMortar, 0);
    mortar.supply = 1.0f;  // the artillery mark
    rows.push_back(mortar);
    w.WriteAttrs(rows);
    // Several types can share a class: insert(...).second is true only the first time an id is
    // seen, and id 0 is skipped, so each nonzero class gets one recorder.
    std::set<int32_t> classes;
    for (const VNWRITE_UNITATTR& r : rows)
      if (const int32_t id = vnUNITMAN_GetTypeInfo(r.type)->nClassId; id && classes.insert(id).second)
        w.RegisterRecorder(id);
    // Answers SGM_UNIT_IS_DEAD from the dead map and the loadout from weapons: out[0] the first
    // weapon, out[1] the second or -1. Every other message gets -1.
    w.SetHook([this](VNUNIT* unit, int32_t msg, SGE_PARAM p1, SGE_PARAM) -> SGE_RESULT {
      if (msg == SGM_UNIT_IS_DEAD) return dead.count(unit->dwId) ? 1 : 0;
      if (msg != SGM_TERUNIT_GET_LOADOUT) return -1;
      auto* out = SGE_ParamPtr<int32_t>(p1);
      const auto it = weapons.find(unit->dwId);
      out[0] = it == weapons.end() ? kRifle : it->second.first;
      out[1] = it == weapons.end() ? -1 : it->second.second;
      return 1;
    });
    ASSERT_TRUE(w.Start());
  }
  VNUNIT* Make(int32_t type) { return w.Create(type, w.Human(), {10, 10, 0}); }
  // Defaults are slot 3, no base standard bits and airstrikes not locked. Both outputs start at
  // 0xdead, so a mask the call leaves unwritten cannot pass as a match.
  std::pair<uint32_t, uint32_t> Masks(const VNUNIT* u, int32_t slot = 3, uint32_t baseStd = 0,
                                      int32_t airLocked = 0) {
    uint32_t s = 0xdead, p = 0xdead;
    vnHUD_GetCommandMasks(u, slot, baseStd, 0, airLocked, &s, &p);
    return {s, p};
  }

  vnworld::TestWorld w;
  std::map<uint32_t, std::pair<int32_t, int32_t>> weapons;
  std::map<uint32_t, bool> dead;
};

// Each unit carries only the default rifle and sits in slot 3, so its masks come from its type
// alone. Both masks are compared whole: a tier 0 command suit gets 0x7FF and 0x800, while tier 2
// gets 0x3FF and no special.
TEST_F(CommandMasks, EachUnitTypeAddsItsOwnCommands) {
  struct Case {
    int32_t type;
    uint32_t standard, special;
  } cases[] = {
      {VN_UNIT_TYPE_SUIT_COMMAND_0, 0x7FF, 0x800},        // bits 0-10, power shield
      {VN_UNIT_TYPE_SUIT_COMMAND_1_FEM, 0x7FF, 0x800},
      {VN_UNIT_TYPE_SUIT_COMMAND_2, 0x3FF, 0},            // tier 2 adds nothing
      {VN_UNIT_TYPE_SUIT_BRAKKAR_0, 0x7FF, 0x8000},       // Micro Rocket
      {VN_UNIT_TYPE_SUIT_BRAKKAR_2_FEM, 0x3FF, 0},
      {VN_UNIT_TYPE_SUIT_SCOUT_1, 0x7FF, 0x4000},         // spy camera
      {VN_UNIT_TYPE_SUIT_SCOUT_2, 0x3FF | 0x20, 0},       // search light, no bounce
      {VN_UNIT_TYPE_TERRAN_COMBATENG_FEM, 0x3FF, 0x242},
      {VN_UNIT_TYPE_TERRAN_MEDIC, 0x3FF, 0x81},
      {VN_UNIT_TYPE_TERRAN_MIST, 0x3FF, 0x500},
      {VN_UNIT_TYPE_TERRAN_PSYCHIC_FEM, 0x3FF, 0x3C},
      {VN_UNIT_TYPE_TERRAN_ZR_COL_TOVAR, 0x3FF, 0x3C},
      {VN_UNIT_TYPE_TERRAN_ZR_0, 0x3FF, 0},
  };
  for (const Case& c : cases) {
    VNUNIT* u = Make(c.type);
    ASSERT_NE(u, nullptr) << c.type;
    const auto [s, p] = Masks(u);
    EXPECT_EQ(s, c.standard) << "type " << c.type;
    EXPECT_EQ(p, c.special) << "type " << c.type;
  }
}

// With the capture gun second, bit 0x800 joins the plain 0x3FF to give 0xBFF. The mortar sets
// special 0x10000; slot 0 adds 0x2000 to give 0x12000, and airLocked 1 takes that bit back out.
TEST_F(CommandMasks, WeaponsBringPickUpBugAndArtilleryAndTheLeaderTheAirstrike) {
  VNUNIT* u = Make(VN_UNIT_TYPE_TERRAN_ZR_0);
  weapons[u->dwId] = {kRifle, kCaptureGun};
  EXPECT_EQ(Masks(u).first, 0xBFFu);
  weapons[u->dwId] = {kMortar, -1};
  EXPECT_EQ(Masks(u).second, 0x10000u);
  EXPECT_EQ(Masks(u, 0).second, 0x12000u) << "slot 0 calls airstrikes";
  EXPECT_EQ(Masks(u, 0, 0, 1).second, 0x10000u) << "unless they are locked";
}

// A dead unit and a null one both return the base standard 0x1000 unchanged and special 0. Alive
// in slot 3, the same base is kept under the type's own bits: 0x1000 | 0x7FF = 0x17FF.
TEST_F(CommandMasks, ADeadUnitOrNoneKeepsOnlyTheBaseMasks) {
  VNUNIT* u = Make(VN_UNIT_TYPE_SUIT_COMMAND_0);
  dead[u->dwId] = true;
  EXPECT_EQ(Masks(u, 0, 0x1000), std::make_pair(0x1000u, 0u));
  EXPECT_EQ(Masks(nullptr, 0, 0x1000), std::make_pair(0x1000u, 0u));
  dead.clear();
  EXPECT_EQ(Masks(u, 3, 0x1000).first, 0x17FFu) << "the mission hook rides on every unit";
}

TEST(SpecialButtons, OnlyTheFirstFourSetBitsInBitOrderGetButtons) {
  // A psychic leading the platoon: sense bug, control mind, force shield, psychic shadow, then
  // call retrieval and airstrike find no button.
  const uint32_t psychicLeader = 0x3C | 0x1000 | 0x2000;
  // The mask has six bits: 2 to 5, 12 and 13. Buttons fill from the lowest bit up, so bits 2 to 5
  // take all four and the call returns 4. SpecialButtonOf gives a bit's button index: 2 for force
  // shield, -1 for airstrike.
  int32_t b[VNHUD_SPECIAL_BUTTONS];
  EXPECT_EQ(vnHUD_SpecialButtons(psychicLeader, b), 4);
  EXPECT_EQ(std::vector<int32_t>(b, b + 4), (std::vector<int32_t>{2, 3, 4, 5}));
  EXPECT_EQ(vnHUD_SpecialButtonOf(psychicLeader, VNHUD_SPC_AIRSTRIKE), -1);
  EXPECT_EQ(vnHUD_SpecialButtonOf(psychicLeader, VNHUD_SPC_FORCE_SHIELD), 2);

  // Bit 11 alone fills button 0 and leaves the other three at -1; an empty mask gives 0 buttons.
  EXPECT_EQ(vnHUD_SpecialButtons(0x800, b), 1);
  EXPECT_EQ(std::vector<int32_t>(b, b + 4), (std::vector<int32_t>{11, -1, -1, -1}));
  EXPECT_EQ(vnHUD_SpecialButtonOf(0x800, VNHUD_SPC_POWER_SHIELD), 0);
  EXPECT_EQ(vnHUD_SpecialButtonOf(0x800, VNHUD_SPC_FORCE_SHIELD), -1);
  EXPECT_EQ(vnHUD_SpecialButtons(0, b), 0);
}

// Each bit leads to one table entry: the command it arms, the pick state the input then waits in,
// and the key hint. Heal and repair share the hint "(h)". Standard bit 13 and special bit -1 have
// no entry and give null.
TEST(CommandTables, ButtonsArmTheirCommandAndPickState) {
  struct Case {
    bool special;
    int32_t bit, command, pick;
    const char* hint;
  } cases[] = {
      {false, VNHUD_STD_MOVE, 1, 4, "(m)"},         {false, VNHUD_STD_ATTACK, 5, 2, "(a)"},
      {false, VNHUD_STD_GUARD, 8, 1, "(g)"},        {false, VNHUD_STD_WAYPOINTS, 24, 5, "(p)"},
      {false, VNHUD_STD_BOUNCE, 2, 4, "(b)"},       {false, VNHUD_STD_PICK_UP_BUG, 29, 2, "(alt-r)"},
      {true, VNHUD_SPC_HEAL, 9, 1, "(h)"},          {true, VNHUD_SPC_REPAIR, 10, 1, "(h)"},
      {true, VNHUD_SPC_CONTROL_MIND, 12, 3, "(k)"}, {true, VNHUD_SPC_SNIPE, 18, 15, "(n)"},
      {true, VNHUD_SPC_AIRSTRIKE, 28, 4, "(ctrl-a)"}, {true, VNHUD_SPC_SPY_CAMERA, 30, 16, "(e)"},
      {true, VNHUD_SPC_ARTILLERY, 32, 2, "(f)"},
  };
  for (const Case& c : cases) {
    const VNHUD_COMMAND_ENTRY* e =
        c.special ? vnHUD_SpecialCommand(c.bit) : vnHUD_StandardCommand(c.bit);
    ASSERT_NE(e, nullptr) << c.bit;
    EXPECT_EQ(e->iCommand, c.command) << c.bit;
    EXPECT_EQ(e->iPickState, c.pick) << c.bit;
    EXPECT_STREQ(e->pszHint, c.hint) << c.bit;
  }
  EXPECT_EQ(vnHUD_StandardCommand(13), nullptr);
  EXPECT_EQ(vnHUD_SpecialCommand(-1), nullptr);
}

// Each command number gives a pair of pointer shapes, on and off. Commands 4 and 27 have entries
// but use shape 0 for both. Command 34 has none: the call returns 0 and sets on to 0.
TEST(CommandTables, EachArmedCommandHasItsPointerShapes) {
  struct Case {
    int32_t command, on, off;
  } cases[] = {{1, 2, 3},   {5, 4, 5},   {8, 20, 21}, {9, 8, 9},   {10, 10, 11}, {12, 24, 25},
               {16, 26, 27}, {17, 22, 23}, {18, 6, 7}, {24, 28, 29}, {28, 14, 15}, {29, 12, 13},
               {31, 18, 19}, {32, 16, 17}, {33, 4, 5}, {4, 0, 0},   {27, 0, 0}};
  for (const Case& c : cases) {
    int32_t on = -1, off = -1;
    EXPECT_EQ(vnHUD_CommandShapes(c.command, &on, &off), 1);
    EXPECT_EQ(on, c.on) << c.command;
    EXPECT_EQ(off, c.off) << c.command;
  }
  int32_t on = -1, off = -1;
  EXPECT_EQ(vnHUD_CommandShapes(34, &on, &off), 0);
  EXPECT_EQ(on, 0);
}

// Formations run from 0 to 7 and groups from 0 to 9; the first index past each range gives null.
TEST(CommandTables, FormationsAndGroupsByName) {
  EXPECT_STREQ(vnHUD_FormationName(0), "TPL_ArrowHead");
  EXPECT_STREQ(vnHUD_FormationName(7), "TPL_Scatter");
  EXPECT_EQ(vnHUD_FormationName(8), nullptr);
  EXPECT_STREQ(vnHUD_GroupName(0), "Prog_0");
  EXPECT_STREQ(vnHUD_GroupName(9), "Prog_9");
  EXPECT_EQ(vnHUD_GroupName(10), nullptr);
}

}  // namespace

namespace {

// Every formation the function keys use is found by name among the demo tree's rank programs, and
// each has at least 12 places.
TEST(HudContent, TheDemoTreeHoldsTheEightFormationsOfTheFunctionKeys) {
  vnworld::TestWorld w;
  ASSERT_TRUE(vnworld::WriteDemoTree(w.content().path()));
  ASSERT_TRUE(w.Start());
  for (int32_t i = 0; i < VNHUD_FORMATIONS; ++i) {
    const VNRANK_PROGRAM* f = vnRANK_Find(w.manager(), vnHUD_FormationName(i));
    ASSERT_NE(f, nullptr) << vnHUD_FormationName(i);
    EXPECT_GE(f->nCount, 12) << vnHUD_FormationName(i);
  }
}

}  // namespace

namespace {

TEST(HudContent, TheScreenHoldsItsSetsInOrderEveryControlAndTheBarFrames) {
  vnworld::TestWorld w;
  ASSERT_TRUE(vnworld::WriteDemoTree(w.content().path()));
  GUI_LAYOUT* layout = GUI_ReadLayout(VNHUD_SCREEN_FILE);
  ASSERT_NE(layout, nullptr);
  std::vector<std::string> sets;
  std::map<std::string, int32_t> groupOf;
  // A button's group index is the size of sets before that group's own name is pushed.
  for (const GUI_LAYOUTGROUP* g : SGE_ListRecords<GUI_LAYOUTGROUP>(&layout->groups)) {
    for (const GUI_LAYOUTBUTTON* b : SGE_ListRecords<GUI_LAYOUTBUTTON>(&g->buttons))
      groupOf[b->szName] = static_cast<int32_t>(sets.size());
    sets.push_back(g->szName);
  }
  GUI_FreeLayout(layout);
  EXPECT_EQ(sets, std::vector<std::string>(VNHUD_SET_NAMES.begin(), VNHUD_SET_NAMES.end()));
  // Buttons are keyed by name, so a name used in two groups would count once. Together with every
  // control being found in the set vnHUD_ControlSet gives, this matching size ties each name in
  // the layout to one control.
  EXPECT_EQ(groupOf.size(), static_cast<size_t>(VNHUD_CONTROLS));
  for (int32_t id = 0; id < VNHUD_CONTROLS; ++id) {
    const auto it = groupOf.find(vnHUD_ControlName(id));
    ASSERT_NE(it, groupOf.end()) << id;
    EXPECT_EQ(it->second, vnHUD_ControlSet(id)) << id;
  }

  // The strike-team bar set must hold frames 1000, 1010, 1020, 2000 and 2002, and frame 1021 must
  // be absent.
  SPW_B2DSET* team = SPW_B2D_LoadSet(VNHUD_SCREEN_FILE, "StrikeTeam", 0);
  ASSERT_NE(team, nullptr);
  for (int32_t id : {1000, 1010, 1020, 2000, 2002})
    EXPECT_NE(SPW_B2D_GetFrame(team, nullptr, id), nullptr) << id;
  EXPECT_EQ(SPW_B2D_GetFrame(team, nullptr, 1021), nullptr);
  SPW_B2D_FreeSet(team);
}

}  // namespace

}  // namespace VN_UNITY_ID
