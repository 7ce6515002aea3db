// The HUD drawn through the driver's code in offscreen OpenGL over the demo screen file, read
// back as pixels: the portraits of the strike team with their bars in their colours and the
// frames of the selected and the current soldier.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/gui/gui.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "frontend/platman.h"
#include "interface/hud/commands.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/layout.h"
#include "missions/control/misscont.h"
#include "shell/state.h"
#include "terran/handler.h"
#include "terran/weapons.h"
#include "tests/driver/batch/draw_fixture.h"
#include "tests/world/support/testworld.h"
#include "world/unittype/attributes.h"
#include "world/unittype/unittype.h"

namespace {

using drawtest::Near;

constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr float kHealth = 100.0f, kArmour = 50.0f;
constexpr uint32_t kBlack = 0xFF000000;

class HudPixels : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    drawtest::DrawTest::SetUp();
    if (HasFatalFailure()) return;
    BindDriverTable();
    ASSERT_TRUE(vnworld::WriteDemoTree(w.content().path()));
    VNWRITE_UNITATTR row = vnworld::Row(kSoldier, VNUNIT_F_SOLDIER | VNUNIT_F_SELECTABLE, {}, 0.5f,
                                        0.0f, kHealth);
    row.floats[VN_ATTR_ARMOUR - 11] = kArmour;
    w.WriteAttrs({row});
    w.RegisterRecorder(vnUNITMAN_GetTypeInfo(kSoldier)->nClassId);
    w.SetHook([this](VNUNIT* unit, int32_t msg, SGE_PARAM, SGE_PARAM) -> SGE_RESULT {
      if (msg != SGM_TERUNIT_QUERY_AMMO) return -1;
      ammo = VNWEAPON_AMMOQUERY{};
      ammo.nPrimaryType = VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0;
      ammo.nSecondaryType = -1;
      ammo.fPrimary = unit == units[0] ? 0.5f : 1.0f;
      return SGE_PtrResult(&ammo);
    });
    ASSERT_TRUE(w.Start());
    for (int32_t slot = 0; slot < 3; ++slot) {
      units[slot] = w.Create(kSoldier, w.Human(), {10.0f + slot, 10, 0});
      ASSERT_NE(units[slot], nullptr);
      members[slot].nRosterId = static_cast<int32_t>(units[slot]->dwId);
      platoon.apUnits[VNPLATOON_FIRST_FIELDED + slot] = &members[slot];
    }
    const VNMISSION_WORLD world{nullptr, w.scene(), &platoon};
    vnMISSCONT_SetWorld(&world);
    shown = SPW_CreateDisplay(0, 640, 480, SPPD_VPGet, SPPD_VPSet, &ref);
    ASSERT_NE(shown, nullptr);
    vnMAIN_SetDisplay(shown);
    GUI_ResetState();
    ASSERT_EQ(GUI_RegisterTaskTypes(), 1);
    ASSERT_EQ(vnHUD_Register(), 1);
    hud = SGE_CreateTask(VNTT_HUD, nullptr, nullptr, 0, 0);
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(SGE_TaskData<VNHUD_DATA>(hud)->pScreen, nullptr);
  }
  void TearDown() override {
    if (hud) SGE_Send(hud, SGM_TASK_DESTROY, 0, 0);
    GUI_ResetState();
    vnMAIN_SetDisplay(nullptr);
    if (shown) SPW_DestroyDisplay(shown);
    vnMISSCONT_SetWorld(nullptr);
    w.Stop();
    drawtest::DrawTest::TearDown();
  }
  void Select(VNUNIT* u) { SGE_Send(w.manager(), SGM_UNITMAN_SELECT, SGE_PtrParam(u), 0); }
  void Render() {
    SGE_Send(hud, SGM_VN_HUD_REBUILD, 0, 0);
    Clear(kBlack);
    SPW_RenderDisplays();
    EndFrame();
  }

  vnworld::TestWorld w;
  VNPLATOON platoon{};
  VNPLATOON_UNIT members[3]{};
  VNUNIT* units[3]{};
  VNWEAPON_AMMOQUERY ammo{};
  SPW_DISPLAY* shown = nullptr;
  SGE_TASK* hud = nullptr;
};

// On a 480-pixel display the panel moves up by 288: portraits at y 432, bars at 424 and 427,
// frames one pixel round the portrait. Slot 0 starts at x 8, slot 1 at 48, slot 2 at 88.
TEST_F(HudPixels, PortraitsShowTheirBarsAndTheSelectionInTheirColours) {
  Select(units[0]);
  Select(units[1]);
  vnUNIT_SetAttrFloat(units[1], VN_ATTR_ARMOUR, 0.0f);
  vnUNIT_SetAttrFloat(units[1], VN_ATTR_HEALTH, 0.5f * kHealth);
  vnUNIT_SetAttrFloat(units[2], VN_ATTR_ARMOUR, 0.5f * kArmour);
  Render();

  struct Case {
    const char* what;
    int x, y;
    uint32_t want;
  } cases[] = {
      {"slot 0: full armour", 42, 425, 0xFFFFFF00},
      {"slot 0: half a magazine", 20, 428, 0xFF79BAFD},
      {"slot 0: beyond half the magazine", 35, 428, kBlack},
      {"slot 0: the current soldier's frame", 20, 431, 0xFFFFED52},
      {"slot 0: the portrait button", 20, 450, 0xFF464646},
      {"slot 1: no armour, half health", 60, 425, 0xFFD40000},
      {"slot 1: beyond half health", 76, 425, kBlack},
      {"slot 1: a selected soldier's frame", 60, 431, 0xFFFFA800},
      {"slot 1: frame's left side", 47, 450, 0xFFFFA800},
      {"slot 2: half armour", 95, 425, 0xFFFFFF00},
      {"slot 2: beyond half armour", 120, 425, kBlack},
      {"slot 2: not selected, no frame", 100, 431, kBlack},
      {"nobody in slot 3", 140, 425, kBlack},
  };
  for (const Case& c : cases) EXPECT_TRUE(Near(Pixel(c.x, c.y), c.want, 4)) << c.what;
}

TEST_F(HudPixels, ANearlyDeadSoldiersHealthBarBlinks) {
  vnUNIT_SetAttrFloat(units[2], VN_ATTR_ARMOUR, 0.0f);
  vnUNIT_SetAttrFloat(units[2], VN_ATTR_HEALTH, 0.3f * kHealth);
  ASSERT_FLOAT_EQ(SGE_TaskData<VNHUD_DATA>(hud)->fTime, 0.0f);
  vnworld::FrameClock clock(0.1f);
  w.RunFrames(1);  // 0.1 s: in the first quarter second of every half, the bar is on
  Render();
  EXPECT_TRUE(Near(Pixel(92, 425), 0xFFD40000, 4));
  ASSERT_EQ(SPPD_BeginScene(&display), SPPD_OK);
  w.RunFrames(3);  // 0.4 s: off
  Render();
  EXPECT_TRUE(Near(Pixel(92, 425), kBlack, 4));
}

TEST_F(HudPixels, AHiddenHudDrawsNothing) {
  SGE_Send(hud, SGM_VN_HUD_TOGGLE_PANEL, 0, 0);
  Render();
  EXPECT_TRUE(Near(Pixel(42, 425), kBlack, 4));
  EXPECT_TRUE(Near(Pixel(20, 450), kBlack, 4));
}

// A command button shows its command's picture from "commands_std" or "commands_unique"; one
// without a command shows its layout's. Pictures are told apart by frame id and texture place.
TEST_F(HudPixels, EachCommandButtonShowsItsCommandsPictureAndTheRestTheirLayouts) {
  const VNHUD_DATA* data = SGE_TaskData<VNHUD_DATA>(hud);
  using Picture = std::tuple<int32_t, int32_t, float, float>;
  const auto of = [](const SPW_B2DFRAME* f) {
    return f ? Picture{f->nId, f->nTexture, f->u, f->v} : Picture{-1, -1, 0.0f, 0.0f};
  };
  const auto shown = [&](int32_t control) { return of(GUI_GetButtonFrame(data->apControls[control])); };
  const auto inSet = [&](int32_t set, int32_t id) { return of(GUI_GetSprite(data->pScreen->ppSets[set], id)); };
  const Picture blank = inSet(VNHUD_SET_COMMAND, GUI_FRAME_NORMAL);
  ASSERT_NE(std::get<0>(blank), -1);
  // A trooper: Move to go to retrieval zone, no special command.
  Select(units[1]);
  SGE_Send(hud, SGM_VN_HUD_REBUILD, 0, 0);
  for (int32_t bit = 0; bit < VNHUD_STANDARD_COMMANDS; ++bit) {
    const Picture want = bit < VNHUD_STD_BOUNCE ? inSet(VNHUD_SET_COMMANDS_STD, bit) : blank;
    EXPECT_EQ(shown(VNHUD_CTRL_STANDARD + bit), want) << bit;
  }
  for (int32_t i = 0; i < VNHUD_SPECIAL_BUTTONS; ++i) EXPECT_EQ(shown(VNHUD_CTRL_SPECIAL + i), blank) << i;
  // The platoon leader adds call retrieval and the airstrike.
  Select(units[0]);
  SGE_Send(hud, SGM_VN_HUD_REBUILD, 0, 0);
  EXPECT_EQ(shown(VNHUD_CTRL_SPECIAL), inSet(VNHUD_SET_COMMANDS_UNIQUE, VNHUD_SPC_CALL_RETRIEVAL));
  EXPECT_EQ(shown(VNHUD_CTRL_SPECIAL + 1), inSet(VNHUD_SET_COMMANDS_UNIQUE, VNHUD_SPC_AIRSTRIKE));
  EXPECT_EQ(shown(VNHUD_CTRL_SPECIAL + 2), blank);
  // Nobody selected: every button is blank again.
  SGE_Send(hud, SGM_VN_HUD_CLEAR_SELECTION, 0, 0);
  EXPECT_EQ(shown(VNHUD_CTRL_STANDARD + VNHUD_STD_MOVE), blank);
  EXPECT_EQ(shown(VNHUD_CTRL_SPECIAL), blank);
}

}  // namespace
