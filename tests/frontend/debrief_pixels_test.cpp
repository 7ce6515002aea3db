// The debriefing's upgrade shop drawn through the driver's code on an offscreen OpenGL device
// over the demo tree: each row's cost in its colour, grey for what was bought before, green for
// what was bought now, bright green for what the points buy, red for the rest.
#include <gtest/gtest.h>

#include <array>

#include "engine/display/display.h"
#include "engine/font/font.h"
#include "engine/gui/gui.h"
#include "frontend/debrief.h"
#include "missions/control/services/services.h"
#include "shell/state.h"
#include "tests/frontend/frontscreen_fixture.h"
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

}  // namespace
}  // namespace screentest
