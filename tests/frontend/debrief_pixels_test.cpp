// The debriefing's upgrade shop drawn through the driver's code on an offscreen OpenGL device
// over the demo tree: each row's cost in its colour, grey for what was bought before, green for
// what was bought now, bright green for what the points buy, red for the rest.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstring>

#include "engine/display/display.h"
#include "engine/font/font.h"
#include "engine/gui/gui.h"
#include "frontend/debrief.h"
#include "missions/control/services/services.h"
#include "frontend/frontend.h"
#include "frontend/interface.h"
#include "shell/locale.h"
#include "shell/state.h"
#include "tests/frontend/frontscreen_fixture.h"
#include "tests/frontend/missionpages_fixture.h"
#include "world/unittype/unittype.h"

namespace screentest {
namespace {

constexpr uint32_t kBlack = 0xFF000000;
// The shop's cost column and rows as the debriefing places them.
constexpr int kCostX = 600, kFirstRowY = 80, kRowStep = 18;

class DebriefPixels : public FrontScreenTest {
 protected:
  void SetUp() override {
    FrontScreenTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(vnPLATMAN_Init(), 1);
    ASSERT_EQ(vnFESCREEN_Register(VNTT_FE_DEBRIEFING), 1);
    vnMISSCONT_SetRetriesUsed(0);
  }
  void TearDown() override {
    if (task) SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
    vnPLATMAN_FreePlatoon(root.pPlatoon);
    vnPLATMAN_Shutdown();
    FrontScreenTest::TearDown();
  }
  // Whether a pixel of the row's cost has the colour.
  bool RowShows(int32_t row, uint32_t colour) {
    const int y0 = kFirstRowY + kRowStep * row;
    for (int y = y0; y < y0 + kRowStep - 2; ++y)
      for (int x = kCostX; x < kCostX + 30; ++x)
        if (drawtest::Near(Pixel(x, y), colour, 8)) return true;
    return false;
  }

  VNFE_ROOT_DATA root{};
  VNMISSION_RESULTS results{};
  SGE_TASK* task = nullptr;
};

TEST_F(DebriefPixels, ShopRowsInFourColours) {
  root.pPlatoon = vnPLATMAN_CreatePlatoon();
  ASSERT_NE(root.pPlatoon, nullptr);
  std::snprintf(root.pPlatoon->szCurrentLevel, sizeof root.pPlatoon->szCurrentLevel, "C1M4");
  const VNPLATMAN_UPGRADE* table = vnPLATMAN_GetUpgradeTable();
  root.pPlatoon->anUpgrade[table[10].nBase] = 1;  // bought before: grey
  // No strike team: the mission earns its least, the kills bonus of 1.
  root.pPlatoon->nUP = table[0].nCost + 50 - 1;
  task = SGE_CreateTask(VNTT_FE_DEBRIEFING, nullptr, nullptr, SGE_PtrParam(&root), SGE_PtrParam(&results));
  ASSERT_NE(task, nullptr);
  auto* d = SGE_TaskData<VNDEBRIEF_DATA>(task);
  ASSERT_EQ(d->pNew->nUP, table[0].nCost + 50);
  vnDEBRIEF_RevealAll(d);
  GUI_CONTROL row0{};
  row0.nId = VNDEBRIEF_SHOP_ROW0;
  SGE_Send(task, SGM_GUI_ACTIVATE, SGE_PtrParam(&row0), 0);  // bought now: green, 50 left
  ASSERT_EQ(d->pNew->nUP, 50);
  Clear(kBlack);
  SPW_RenderDisplays();
  EndFrame();
  struct Case {
    int32_t row;
    uint32_t colour;
  } cases[] = {
      {10, VNDEBRIEF_ROW_CLOSED}, {0, VNDEBRIEF_ROW_BOUGHT},   {2, VNDEBRIEF_ROW_AFFORDABLE},  // 46
      {8, VNDEBRIEF_ROW_AFFORDABLE},                                                           // 45
      {3, VNDEBRIEF_ROW_TOO_DEAR},                                                             // 63
      {6, VNDEBRIEF_ROW_TOO_DEAR},                                                             // 99
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(RowShows(c.row, c.colour)) << "row " << c.row;
    for (uint32_t other : {VNDEBRIEF_ROW_CLOSED, VNDEBRIEF_ROW_BOUGHT, VNDEBRIEF_ROW_AFFORDABLE, VNDEBRIEF_ROW_TOO_DEAR})
      // A bright glyph's edges over black blend down to the darker green; never the other way.
      if (other != c.colour && !(c.colour == VNDEBRIEF_ROW_AFFORDABLE && other == VNDEBRIEF_ROW_BOUGHT)) {
        EXPECT_FALSE(RowShows(c.row, other)) << "row " << c.row << " " << std::hex << other;
      }
  }
}

// The debriefing on the mission screen, as the game shows it after a mission: the strike team's
// panel and its positions are up beside the page.
class DebriefOnMissionScreen : public MissionPages {
 protected:
  void SetUp() override {
    MissionPages::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(vnLOCALE_Init(), 1);  // the demo tree's lines, as the program reads them at its start
    vnMISSCONT_SetRetriesUsed(0);
  }
  void TearDown() override {
    if (mission) SGE_Send(mission, SGM_TASK_DESTROY, 0, 0);
    mission = nullptr;
    vnLOCALE_Free();
    vnFRONTEND_SetPlatoonFileName(VNFRONTEND_INPLAY_PLATOON);
    MissionPages::TearDown();
  }
  VNMISSION_RESULTS results{};
};

// A save the disk refuses is said across the top of the screen, where the strike team's panel
// and its position buttons lie: every letter of the line shows in its red, to the last.
TEST_F(DebriefOnMissionScreen, TheRefusalOfAFullDiskReadsWholeOverTheStrikeTeam) {
  // A file where the platoon's file would need a folder: the disk refuses it.
  const std::string blocker = dir.write("blocker", "a file, not a folder");
  vnFRONTEND_SetPlatoonFileName((blocker + "/inplay.plt").c_str());
  SGE_Send(mission, SGM_FE_MISSION_PAGE, VNFE_PAGE_DEBRIEFING, SGE_PtrParam(&results));
  SGE_TASK* page = SGE_TaskData<VNFE_SCREEN>(mission)->hub.apPage[0];
  ASSERT_NE(page, nullptr);
  ASSERT_NE(SGE_TaskData<VNFE_SCREEN>(mission)->hub.pStrikeTeam, nullptr);
  vnDEBRIEF_RevealAll(SGE_TaskData<VNDEBRIEF_DATA>(page));
  ASSERT_EQ(SGE_Send(page, SGM_FE_DEBRIEF_STORE, 0, 0), 0) << "the disk took the file";
  Clear(kBlack);
  SPW_RenderDisplays();
  EndFrame();
  const SPW_FONT* font = vnMAIN_GetTextFont();
  const char* line = vnLOCALE_GetLine(VNFE_LINE_PLATOON_NOT_SAVED);
  const int width = SPW_FontStringWidth(font, line);
  ASSERT_GT(width, 0);
  const int left = 320 - width / 2, top = static_cast<int>(VNFE_REFUSAL_Y);
  auto red = [this, top, font](int x0, int x1) {
    int n = 0;
    for (int y = top; y < top + font->nHeight; ++y)
      for (int x = x0; x < x1; ++x) n += drawtest::Near(Pixel(x, y), VNFE_REFUSAL_COLOUR, 40) ? 1 : 0;
    return n;
  };
  // Letter by letter, each in its own cell: a position's mark over the line hides a word or so,
  // which a coarser stretch can straddle unseen. The signs between words are too thin to count on.
  const size_t length = std::strlen(line);
  for (size_t i = 0; i < length; ++i) {
    if (!std::isalnum(static_cast<unsigned char>(line[i]))) continue;
    const int x0 = left + SPW_FontStringWidthN(font, line, static_cast<int32_t>(i));
    const int x1 = left + SPW_FontStringWidthN(font, line, static_cast<int32_t>(i + 1));
    EXPECT_GT(red(x0, x1), 0) << "'" << line[i] << "' of \"" << line << "\" does not show in " << x0 << ".." << x1;
  }
}

}  // namespace
}  // namespace screentest
