// The HUD task as units and missions ask it, over a strike team of the test world.
#include <gtest/gtest.h>

#include "engine/kernel/tasktypes.h"
#include "interface/hud/hud.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/refresh.h"
#include "interface/hud/services.h"
#include "interface/hud/uniticon.h"
#include "tests/world/support/testworld.h"
#include "world/mission/misscont.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

// Every squad member is of this type; SetUp marks it as a selectable soldier, which the selection
// messages in Select need.
constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kSquad = 3;

// Three soldiers stand in consecutive fielded slots of the platoon. Each carries nerve gas in both
// equipment words. The HUD reaches that platoon only through the mission world, which is set
// before the HUD task is created.
class HudTask : public ::testing::Test {
 protected:
  void SetUp() override {
    w.WriteAttrs({vnworld::Row(kSoldier, VNUNIT_F_SOLDIER | VNUNIT_F_SELECTABLE)});
    w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    ASSERT_TRUE(w.Start());
    for (int32_t i = 0; i < kSquad; ++i) {
      // The soldiers are spaced one unit apart along x, starting at 10.
      units[i] = w.Create(kSoldier, w.Human(), {10.0f + i, 10, 0});
      ASSERT_NE(units[i], nullptr);
      // The roster id ties each platoon record to its world unit; the HUD's lookups by unit id
      // land on the record through it.
      soldiers[i].nRosterId = static_cast<int32_t>(units[i]->dwId);
      soldiers[i].anEquipment[0] = VN_UNIT_TYPE_TECH_NERVEGAS;
      soldiers[i].anEquipment[1] = VN_UNIT_TYPE_TECH_NERVEGAS;
      platoon.apUnits[VNPLATOON_FIRST_FIELDED + i] = &soldiers[i];
    }
    const VNMISSION_WORLD world{nullptr, w.scene(), &platoon};
    vnMISSCONT_SetWorld(&world);
    // The type must be registered before SGE_CreateTask can build a VNTT_HUD task.
    ASSERT_EQ(vnHUD_Register(), 1);
    hud = SGE_CreateTask(VNTT_HUD, nullptr, nullptr, 0, 0);
    ASSERT_NE(hud, nullptr);
  }
  void TearDown() override {
    // Some tests destroy the HUD themselves, and vnHUD_GetObject is null afterwards, so only a
    // living HUD is destroyed here.
    if (vnHUD_GetObject()) SGE_Send(hud, SGM_TASK_DESTROY, 0, 0);
    vnMISSCONT_SetWorld(nullptr);
    w.Stop();
  }
  void Select(VNUNIT* u) { ASSERT_EQ(SGE_Send(w.manager(), SGM_UNITMAN_SELECT, SGE_PtrParam(u), 0), 1); }
  // Sends a message straight to the HUD task and hands back its result.
  SGE_RESULT Ask(int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) { return SGE_Send(hud, msg, p1, p2); }

  vnworld::TestWorld w;
  VNPLATOON platoon{};
  VNPLATOON_UNIT soldiers[kSquad]{};
  VNUNIT* units[kSquad]{};
  SGE_TASK* hud = nullptr;
};

TEST_F(HudTask, ItEntersItselfWhileItLives) {
  EXPECT_EQ(vnHUD_GetObject(), hud);
  SGE_Send(hud, SGM_TASK_DESTROY, 0, 0);
  EXPECT_EQ(vnHUD_GetObject(), nullptr);
  // With the HUD gone, the selected count reads 0.
  EXPECT_EQ(vnHUD_GetState1846(), 0);
  vnHUD_ShowPanel();  // nothing to show it on
}

// Selecting alone leaves the count untouched; it changes only after vnHUD_Refresh and one frame.
TEST_F(HudTask, TheSelectedCountFollowsTheRebuild) {
  EXPECT_EQ(vnHUD_GetState1846(), 0);
  Select(units[0]);
  Select(units[2]);
  EXPECT_EQ(vnHUD_GetState1846(), 0);  // not rebuilt yet
  vnHUD_Refresh();
  w.RunFrames(1);
  EXPECT_EQ(vnHUD_GetState1846(), 2);
}

// The leader is whatever record sits in slot VNPLATOON_FIRST_FIELDED. Emptying that slot makes
// both leader queries answer 0.
TEST_F(HudTask, ThePlatoonLeaderIsTheFirstFieldedSoldier) {
  EXPECT_EQ(Ask(SGM_VN_HUD_LEADER_ID), static_cast<SGE_RESULT>(units[0]->dwId));
  EXPECT_EQ(Ask(SGM_VN_HUD_LEADER_SELECTED), 0);
  Select(units[0]);
  EXPECT_EQ(Ask(SGM_VN_HUD_LEADER_SELECTED), 1);
  EXPECT_EQ(Ask(SGM_VN_HUD_LEADER_FLAG2), 0);
  platoon.apUnits[VNPLATOON_FIRST_FIELDED] = nullptr;
  EXPECT_EQ(Ask(SGM_VN_HUD_LEADER_ID), 0);
  EXPECT_EQ(Ask(SGM_VN_HUD_LEADER_SELECTED), 0);
}

// The panel starts shown. The toggle flips it, and showing an already shown panel keeps it shown.
TEST_F(HudTask, ThePanelShowsHidesAndToggles) {
  EXPECT_EQ(Ask(SGM_VN_HUD_PANEL_SHOWN), 1);
  vnHUD_HidePanel();
  EXPECT_EQ(Ask(SGM_VN_HUD_PANEL_SHOWN), 0);
  Ask(SGM_VN_HUD_TOGGLE_PANEL);
  EXPECT_EQ(Ask(SGM_VN_HUD_PANEL_SHOWN), 1);
  vnHUD_ShowPanel();
  EXPECT_EQ(Ask(SGM_VN_HUD_PANEL_SHOWN), 1);
}

// Unit 999 matches no roster id, so it reaches no record, and soldiers[0] stays at 0.
TEST_F(HudTask, ATechItemIsSpentFirstInTheFirstWordThenTheSecond) {
  const SGE_PARAM id = units[1]->dwId;
  Ask(SGM_VN_HUD_TECH_USED, id, VN_UNIT_TYPE_TECH_NERVEGAS);
  EXPECT_EQ(soldiers[1].dwFlags, VNPLATOON_UNIT_ITEM1_USED);
  Ask(SGM_VN_HUD_TECH_USED, id, VN_UNIT_TYPE_TECH_NERVEGAS);
  EXPECT_EQ(soldiers[1].dwFlags, VNPLATOON_UNIT_ITEM1_USED | VNPLATOON_UNIT_ITEM2_USED);
  Ask(SGM_VN_HUD_TECH_USED, id, VN_UNIT_TYPE_TECH_NOVABOMB);
  Ask(SGM_VN_HUD_TECH_USED, 999, VN_UNIT_TYPE_TECH_NERVEGAS);
  EXPECT_EQ(soldiers[0].dwFlags, 0u);
}

TEST_F(HudTask, APilotTakesHisSuitsPlace) {
  VNUNIT* pilot = w.Create(kSoldier, w.Human(), {20, 20, 0});
  Select(units[2]);
  // Sending SGM_VN_HUD_REBUILD directly rebuilds without running a frame.
  Ask(SGM_VN_HUD_REBUILD);
  EXPECT_EQ(vnHUD_GetSelectedUnitID(), units[2]->dwId) << "the HUD's current soldier";
  // Replacing rewrites the record's roster id in place, so the same record now follows the pilot.
  vnHUD_ReplaceUnit(units[2]->dwId, pilot->dwId);
  EXPECT_EQ(soldiers[2].nRosterId, static_cast<int32_t>(pilot->dwId));
  Select(pilot);
  vnHUD_Refresh();
  w.RunFrames(1);
  EXPECT_EQ(vnHUD_GetState1846(), 1);
  EXPECT_EQ(vnHUD_GetSelectedUnitID(), pilot->dwId);
  SGE_Send(hud, SGM_TASK_DESTROY, 0, 0);
  EXPECT_EQ(vnHUD_GetSelectedUnitID(), 0u) << "no HUD, no current soldier";
}

// The icons over the soldiers learn the HUD's current one every frame and whether a medevac can
// save the fallen.
TEST_F(HudTask, ItTellsTheUnitIconsItsSoldierAndWhetherMedevacIsOn) {
  // The icon task keeps its state in task data, read here through a pointer that stays valid until
  // the task is destroyed at the end. The current soldier's id follows the selection on each
  // frame. The medevac switch changes VNUNITICON_NO_RESCUE at once, without a frame.
  ASSERT_EQ(vnUnitIcon_Register(), 1);
  SGE_TASK* icons = SGE_CreateTask(VNTT_UNIT_ICONS, nullptr, nullptr, 0, 0);
  const auto* state = SGE_TaskData<VNUNITICON_STATE>(icons);
  Select(units[1]);
  w.RunFrames(1);
  EXPECT_EQ(state->dwUnitId, units[1]->dwId);
  SGE_Send(w.manager(), SGM_UNITMAN_CLEAR_SELECTION, 0, 0);
  w.RunFrames(1);
  EXPECT_EQ(state->dwUnitId, 0u);
  vnHUD_EnableMedevac(0);
  EXPECT_TRUE(state->dwFlags & VNUNITICON_NO_RESCUE);
  vnHUD_EnableMedevac(1);
  EXPECT_FALSE(state->dwFlags & VNUNITICON_NO_RESCUE);
  SGE_Send(icons, SGM_TASK_DESTROY, 0, 0);
}

// From dark violet with no energy to light violet with all of it; outside 0-1 the ends.
TEST(HudPsiBar, ItsColourFollowsTheEnergyLeft) {
  struct Case {
    float r;
    uint32_t want;
  } cases[] = {{0.0f, 0xFF4A0070}, {0.5f, 0xFF7900B7}, {1.0f, 0xFFA800FE},
               {-1.0f, 0xFF4A0070}, {2.0f, 0xFFA800FE}};
  // Each failure is reported with the ratio it was given.
  for (const Case& c : cases) EXPECT_EQ(vnHUD_PsiColour(c.r), c.want) << c.r;
}

}  // namespace

}  // namespace VN_UNITY_ID
