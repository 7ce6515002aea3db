// Unit icons: one per unit, shown to a player, gone with their flash; the mission's unit-icon
// task that runs their time.
#include <gtest/gtest.h>

#include "engine/kernel/tasktypes.h"
#include "interface/hud/uniticon.h"
#include "terran/handler.h"
#include "tests/interface/hud/boats_standin.h"
#include "tests/world/support/testworld.h"
#include "world/mission/misscont.h"
#include "world/mission/missiondef.h"
#include "world/platoon/platman.h"
#include "world/retboat/retboat.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

// The icon table and the flashes are not held by the fixture, so each test starts and ends with
// both emptied.
class UnitIcons : public ::testing::Test {
 protected:
  void SetUp() override {
    vnUnitIcon_RemoveAll();
    vnUnitIcon_ClearFlashes();
  }
  // Tear-down empties the icon table and the flashes the same way SetUp does.
  void TearDown() override { SetUp(); }
};

// A second add for the same unit fails and keeps player 2. Id 0 is refused, and a unit with no
// icon reports player 0.
TEST_F(UnitIcons, AUnitHasOneIconForItsPlayer) {
  EXPECT_EQ(vnUnitIcon_AddIcon(7, 2), 1);
  EXPECT_EQ(vnUnitIcon_AddIcon(7, 1), 0);
  EXPECT_EQ(vnUnitIcon_AddIcon(0, 1), 0);
  EXPECT_EQ(vnUnitIcon_GetPlayer(7), 2u);
  EXPECT_EQ(vnUnitIcon_GetPlayer(8), 0u);
}

// A flash can be started for unit 9, which has no icon. Removing unit 7 clears only unit 7's icon
// and flash.
TEST_F(UnitIcons, RemovingAnIconEndsItsFlash) {
  ASSERT_EQ(vnUnitIcon_AddIcon(7, 1), 1);
  vnUnitIcon_Flash(7);
  vnUnitIcon_Flash(9);
  vnUnitIcon_Remove(7);
  EXPECT_EQ(vnUnitIcon_GetPlayer(7), 0u);
  EXPECT_FLOAT_EQ(vnUnitIcon_FlashLeft(7), 0.0f);
  EXPECT_GT(vnUnitIcon_FlashLeft(9), 0.0f);
}

// Ids start at 1 because 0 is refused. Once the table is full, freeing one slot lets one more icon
// in.
TEST_F(UnitIcons, IconsRunOutAndComeBack) {
  for (uint32_t id = 1; id <= VNUNITICON_MAX_ICONS; ++id) ASSERT_EQ(vnUnitIcon_AddIcon(id, 1), 1);
  EXPECT_EQ(vnUnitIcon_AddIcon(VNUNITICON_MAX_ICONS + 1, 1), 0);
  vnUnitIcon_Remove(3);
  EXPECT_EQ(vnUnitIcon_AddIcon(VNUNITICON_MAX_ICONS + 1, 1), 1);
}

}  // namespace

// The mission's unit-icon task over a strike team: a downed soldier's wait for a medevac.
namespace {

constexpr int32_t kTrooper = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kMedic = VN_UNIT_TYPE_TERRAN_MEDIC;
constexpr int32_t kMedicSlot = 18;
// These are bits of VNPLATOON_UNIT::dwFlags that the icon task reads and sets.
constexpr uint32_t kDown = 0x2, kRecovered = 0x8, kLost = 0x20, kWaiting = 0x40;

using hudtest::g_boatsLeft;

// The world knows the trooper and medic types. The trooper sits in slot 0, one boat is left, and
// the icon task is created after the mission world is set.
class UnitIconTask : public ::testing::Test {
 protected:
  void SetUp() override {
    w.WriteAttrs({vnworld::Row(kTrooper, VNUNIT_F_SOLDIER), vnworld::Row(kMedic, VNUNIT_F_SOLDIER)});
    ASSERT_TRUE(w.Start());
    const VNMISSION_WORLD world{nullptr, w.scene(), &platoon};
    vnMISSCONT_SetWorld(&world);
    trooper = Field(0, kTrooper);
    // g_boatsLeft sets how many boats the rescue check sees.
    boats = hudtest::StartBoats(1);
    ASSERT_EQ(vnUnitIcon_Register(), 1);
    icons = SGE_CreateTask(VNTT_UNIT_ICONS, nullptr, nullptr, 0, 0);
    ASSERT_EQ(vnUnitIcon_GetTask(), icons);
  }
  void TearDown() override {
    // One test destroys the task itself, so only a living task is destroyed here.
    if (vnUnitIcon_GetTask()) SGE_Send(icons, SGM_TASK_DESTROY, 0, 0);
    hudtest::StopBoats(boats);
    vnMISSCONT_SetWorld(nullptr);
    w.Stop();
  }
  // A soldier in a strike-team slot, with the icon every soldier gets.
  VNUNIT* Field(int32_t slot, int32_t type) {
    VNUNIT* u = w.Create(type, w.Human(), {10.0f + slot, 10, 0});
    EXPECT_NE(u, nullptr);
    members[slot].nRosterId = static_cast<int32_t>(u->dwId);
    platoon.apUnits[VNPLATOON_FIRST_FIELDED + slot] = &members[slot];
    // Its result is not checked; a repeated add for the same id would simply fail.
    vnUnitIcon_AddIcon(u->dwId, u->dwPlayer);
    return u;
  }
  VNUNITICON_STATE* State() { return SGE_TaskData<VNUNITICON_STATE>(icons); }

  vnworld::TestWorld w;
  VNPLATOON platoon{};
  VNPLATOON_UNIT members[VNPLATOON_FIELDED]{};
  VNUNIT* trooper = nullptr;
  SGE_TASK* boats = nullptr;
  SGE_TASK* icons = nullptr;
};

// At 0.5 s a frame, the first frame down sets kWaiting and leaves 30 − 0.5 = 29.5. After 58 more
// frames, 29.5 − 29 = 0.5 is left. The next frame marks him lost and drops the countdown. It never
// restarts, although kDown stays set.
TEST_F(UnitIconTask, ADownedSoldierWaitsThirtySecondsForRescueThenIsLost) {
  Field(kMedicSlot, kMedic);
  vnworld::FrameClock clock(0.5f);
  w.RunFrames(1);
  EXPECT_FLOAT_EQ(vnUnitIcon_GetCountdown(trooper->dwId), VNUNITICON_NO_COUNTDOWN) << "he is up";
  members[0].dwFlags |= kDown;
  w.RunFrames(1);
  EXPECT_TRUE(members[0].dwFlags & kWaiting);
  EXPECT_FLOAT_EQ(vnUnitIcon_GetCountdown(trooper->dwId), 29.5f);
  w.RunFrames(58);
  EXPECT_FLOAT_EQ(vnUnitIcon_GetCountdown(trooper->dwId), 0.5f);
  EXPECT_FALSE(members[0].dwFlags & kLost);
  w.RunFrames(1);
  EXPECT_TRUE(members[0].dwFlags & kLost);
  EXPECT_FLOAT_EQ(vnUnitIcon_GetCountdown(trooper->dwId), VNUNITICON_NO_COUNTDOWN);
  w.RunFrames(2);
  EXPECT_FLOAT_EQ(vnUnitIcon_GetCountdown(trooper->dwId), VNUNITICON_NO_COUNTDOWN) << "no second wait";
}

// Without a medic standing among the specialists, a boat, or with rescue switched off, there is
// nothing to wait for.
TEST_F(UnitIconTask, WithoutARescueAtHandADownedSoldierIsLostOnTheNextFrame) {
  struct Case {
    const char* what;
    bool medic;
    bool medicDown;
    int32_t boats;
    int32_t rescue;
  } cases[] = {
      {"no medic", false, false, 1, 1},
      {"the medic is down", true, true, 1, 1},
      {"no boat left", true, false, 0, 1},
      {"rescue switched off", true, false, 1, 0},
  };
  // Resetting the flags to kDown each round clears the kLost left by the previous case. The boat
  // count and rescue switch are set anew for every case.
  for (const Case& c : cases) {
    members[0].dwFlags = kDown;
    // Emptying the slot first leaves "no medic" with none; Field then creates a fresh medic for
    // the other cases.
    platoon.apUnits[VNPLATOON_FIRST_FIELDED + kMedicSlot] = nullptr;
    if (c.medic) Field(kMedicSlot, kMedic);
    members[kMedicSlot].dwFlags = c.medicDown ? kDown : 0;
    g_boatsLeft = c.boats;
    vnUnitIcon_SetRescue(c.rescue);
    w.RunFrames(1);
    EXPECT_TRUE(members[0].dwFlags & kLost) << c.what;
    EXPECT_EQ(vnUnitIcon_RescuePossible(), 0) << c.what;
  }
}

// At 1 s a frame, two frames down leave 28 s. The 40 frames that follow are longer than that, so
// the soldier would be lost if the wait still ran.
TEST_F(UnitIconTask, AWaitEndsWhenTheSoldierIsUpAgainOrTakenHome) {
  Field(kMedicSlot, kMedic);
  vnworld::FrameClock clock(1.0f);
  // The two cases are standing up again (no flags) and recovered while still down and waiting.
  for (const uint32_t after : {0u, kDown | kWaiting | kRecovered}) {
    members[0].dwFlags = kDown;
    w.RunFrames(2);
    ASSERT_FLOAT_EQ(vnUnitIcon_GetCountdown(trooper->dwId), 28.0f);
    members[0].dwFlags = after;
    w.RunFrames(40);
    EXPECT_FLOAT_EQ(vnUnitIcon_GetCountdown(trooper->dwId), VNUNITICON_NO_COUNTDOWN) << after;
    EXPECT_FALSE(members[0].dwFlags & kLost) << after;
  }
}

// After two one-second frames, one second of flash is left; after the third, none. Destroying the
// task empties the icon table and the flashes.
TEST_F(UnitIconTask, FlashesRunOutAsTheMissionRunsAndIconsGoWithIt) {
  vnworld::FrameClock clock(1.0f);
  vnUnitIcon_Flash(trooper->dwId);
  w.RunFrames(2);
  EXPECT_FLOAT_EQ(vnUnitIcon_FlashLeft(trooper->dwId), 1.0f);
  w.RunFrames(1);
  EXPECT_FLOAT_EQ(vnUnitIcon_FlashLeft(trooper->dwId), 0.0f);
  vnUnitIcon_Flash(trooper->dwId);
  SGE_Send(icons, SGM_TASK_DESTROY, 0, 0);
  EXPECT_EQ(vnUnitIcon_GetTask(), nullptr);
  EXPECT_EQ(vnUnitIcon_GetPlayer(trooper->dwId), 0u);
  EXPECT_FLOAT_EQ(vnUnitIcon_FlashLeft(trooper->dwId), 0.0f);
}

// A flash overrides hiding without clearing it: stopping the flash hides the icon again.
TEST_F(UnitIconTask, AHiddenIconShowsWhileItFlashes) {
  vnUnitIcon_Hide(trooper->dwId);
  EXPECT_EQ(vnUnitIcon_IsHidden(trooper->dwId), 1);
  vnUnitIcon_Flash(trooper->dwId);
  EXPECT_EQ(vnUnitIcon_IsHidden(trooper->dwId), 0);
  vnUnitIcon_StopFlash(trooper->dwId);
  EXPECT_EQ(vnUnitIcon_IsHidden(trooper->dwId), 1);
  vnUnitIcon_Show(trooper->dwId);
  EXPECT_EQ(vnUnitIcon_IsHidden(trooper->dwId), 0);
}

// The switch functions set flags in the task's own state. SGM_VN_UNITICON_SET_UNIT stores p1 as
// the HUD's current soldier.
TEST_F(UnitIconTask, MessagesSwitchTheIconsAndTheRescueAndKeepTheHudsSoldier) {
  vnUnitIcon_DisableAll();
  vnUnitIcon_SetRescue(0);
  SGE_Send(icons, SGM_VN_UNITICON_SET_UNIT, 77, 0);
  EXPECT_EQ(State()->dwFlags & (VNUNITICON_ALL_OFF | VNUNITICON_NO_RESCUE),
            VNUNITICON_ALL_OFF | VNUNITICON_NO_RESCUE);
  EXPECT_EQ(State()->dwUnitId, 77u);
  vnUnitIcon_EnableAll();
  vnUnitIcon_SetRescue(1);
  EXPECT_EQ(State()->dwFlags & (VNUNITICON_ALL_OFF | VNUNITICON_NO_RESCUE), 0u);
}

// For TOGGLE, p2 1 flips the flag; with p2 0, p1 0 sets it and p1 1 clears it. SWITCH sets its
// flag on p1 0 and clears it on any other p1. Only these two flags are compared.
TEST_F(UnitIconTask, TheToggleFlipsOrSetsItsFlagAndTheSwitchSetsItsOwn) {
  const struct {
    int32_t msg;
    SGE_PARAM p1, p2;
    uint32_t flags;  // the two flags after the message
  } steps[] = {
      {SGM_VN_UNITICON_TOGGLE, 0, 1, VNUNITICON_TOGGLED_OFF},  // flipped on
      {SGM_VN_UNITICON_TOGGLE, 0, 1, 0},                       // flipped off
      {SGM_VN_UNITICON_TOGGLE, 0, 0, VNUNITICON_TOGGLED_OFF},  // p1 0: set
      {SGM_VN_UNITICON_TOGGLE, 0, 0, VNUNITICON_TOGGLED_OFF},  // set again, not flipped
      {SGM_VN_UNITICON_TOGGLE, 1, 0, 0},                       // p1 1: cleared
      {SGM_VN_UNITICON_SWITCH, 0, 0, VNUNITICON_SWITCHED_OFF},
      {SGM_VN_UNITICON_SWITCH, 0, 0, VNUNITICON_SWITCHED_OFF},
      {SGM_VN_UNITICON_SWITCH, 5, 0, 0},
  };
  int step = 0;
  for (const auto& s : steps) {
    SGE_Send(icons, s.msg, s.p1, s.p2);
    EXPECT_EQ(State()->dwFlags & (VNUNITICON_TOGGLED_OFF | VNUNITICON_SWITCHED_OFF), s.flags) << "step " << step;
    ++step;
  }
}

}  // namespace

// The frame over a soldier: his record's flags first, then a taken mind, his specialist type,
// his rank.
namespace {

// This task type is registered only here; a unit with such a task as controller answers yes when
// asked whether it is possessed.
constexpr int32_t kPossessedType = 461;
// Every other message goes to the default handler.
SGE_RESULT Possessed(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TERUNIT_IS_POSSESSED) return 1;
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// Each case pairs a unit, built outside the world with only a type and controller, with its
// record. A recovered flag outranks possession, possession outranks the type, and the type
// outranks the rank. Troopers map rank 0 to 8, ranks 2 and 3 to 6, 4 to 4, 8 to 0, and 9 to no
// index.
TEST_F(UnitIconTask, TheIconIndexFollowsFlagsThenMindThenTypeThenRank) {
  ASSERT_NE(SGE_RegisterTaskType(kPossessedType, Possessed, 0, 0, ""), 0);
  SGE_TASK* taken = SGE_CreateTask(kPossessedType, nullptr, nullptr, 0, 0);
  const struct Case {
    uint32_t flags;
    int32_t type;
    int32_t rank;
    bool possessed;
    int32_t index;
  } cases[] = {
      {kRecovered | kDown, kTrooper, 0, true, VNUNITICON_INDEX_RECOVERED},
      {0x1, kTrooper, 0, false, VNUNITICON_NO_INDEX},  // retrieved
      {kDown | kLost, kMedic, 0, true, VNUNITICON_INDEX_LOST},
      {kDown | 0x10, kTrooper, 0, false, VNUNITICON_NO_INDEX},  // his tags taken
      {kDown, kTrooper, 0, false, VNUNITICON_INDEX_DOWN},
      {0, kMedic, 3, true, VNUNITICON_INDEX_POSSESSED},
      {0, kMedic, 3, false, 10},
      {0, VN_UNIT_TYPE_TERRAN_MEDIC_FEM, 3, false, 10},
      {0, VN_UNIT_TYPE_TERRAN_COMBATENG, 3, false, 12},
      {0, VN_UNIT_TYPE_TERRAN_MIST_FEM, 3, false, 11},
      {0, VN_UNIT_TYPE_TERRAN_ZR_COL_TOVAR, 3, false, 9},
      {0, kTrooper, 0, false, 8}, {0, kTrooper, 2, false, 6}, {0, kTrooper, 3, false, 6},
      {0, kTrooper, 4, false, 4}, {0, kTrooper, 8, false, 0}, {0, kTrooper, 9, false, VNUNITICON_NO_INDEX},
  };
  int32_t n = 0;
  for (const Case& c : cases) {
    VNUNIT unit{};
    unit.nType = c.type;
    unit.pController = c.possessed ? taken : nullptr;
    VNPLATOON_UNIT soldier{};
    soldier.dwFlags = c.flags;
    soldier.nRank = c.rank;
    EXPECT_EQ(vnUnitIcon_GetIconIndex(&unit, &soldier), c.index) << "case " << n;
    ++n;
  }
  // Without a platoon record there is no index, even for a unit in the world.
  EXPECT_EQ(vnUnitIcon_GetIconIndex(trooper, nullptr), VNUNITICON_NO_INDEX) << "no record";
  SGE_Send(taken, SGM_TASK_DESTROY, 0, 0);
}

}  // namespace

}  // namespace VN_UNITY_ID
