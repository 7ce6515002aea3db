// The debriefing headless over a platoon in play and a results record: the reveal's states by
// the clock, Escape's shortcut to the shop, buying in the shop, and the new platoon saved and put
// in play at its end, also when the disk refuses the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/gui/gui.h"
#include "engine/input/koinput.h"
#include "frontend/debrief.h"
#include "frontend/frontend.h"
#include "frontend/interface.h"
#include "missions/control/services/services.h"
#include "tests/world/support/testworld.h"
#include "tools/writers/promote_writer.h"
#include "world/platoon/platman.h"
#include "world/unittype/unittype.h"

namespace VN_UNITY_ID {

namespace {

constexpr int32_t kMan = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kRifleRow = 10;

class Debriefing : public ::testing::Test {
 protected:
  void SetUp() override {
    w.WriteAttrs({vnworld::Row(kMan, 0)});
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(vnWRITE_PromoteFile(w.content().path() + "/units/vn_promote.txt", VNWRITE_PROMOTIONS{}));
    ASSERT_EQ(vnPLATMAN_Init(), 1);
    ASSERT_EQ(vnFESCREEN_Register(VNTT_FE_DEBRIEFING), 1);
    root.pPlatoon = vnPLATMAN_CreatePlatoon();
    ASSERT_NE(root.pPlatoon, nullptr);
    std::snprintf(root.pPlatoon->szCurrentLevel, sizeof root.pPlatoon->szCurrentLevel, "C1M3");
    for (int32_t slot : {36, 38}) {
      root.pPlatoon->apUnits[slot] = vnPLATMAN_CreateUnit(kMan, 0, 22, "Ira Vole");
      results.aKills[slot - 36].anWords[VNDEBRIEF_KILLS_WORD] = 4;
    }
    path = w.content().path() + "/inplay.plt";
    vnFRONTEND_SetPlatoonFileName(path.c_str());
    vnMISSCONT_SetRetriesUsed(0);
  }
  void TearDown() override {
    if (task) SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
    vnPLATMAN_FreePlatoon(root.pPlatoon);
    vnFRONTEND_SetPlatoonFileName(VNFRONTEND_INPLAY_PLATOON);
    vnPLATMAN_Shutdown();
  }
  VNDEBRIEF_DATA* Open() {
    task = SGE_CreateTask(VNTT_FE_DEBRIEFING, nullptr, nullptr, SGE_PtrParam(&root), SGE_PtrParam(&results));
    return task ? SGE_TaskData<VNDEBRIEF_DATA>(task) : nullptr;
  }
  void Close() {
    SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
    task = nullptr;
  }
  vnworld::TestWorld w;
  VNFE_ROOT_DATA root{};
  VNMISSION_RESULTS results{};
  std::string path;
  SGE_TASK* task = nullptr;
};

// Each soldier: 1.5 s counting, 0.5 s pause, 4 s per new medal (c1m3's badge for both).
TEST_F(Debriefing, TheRevealVisitsEachStrikeSoldierThenOpensTheShop) {
  VNDEBRIEF_DATA* d = Open();
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->pNew, nullptr);
  struct Step {
    float seconds;
    int32_t state, slot, phase, medal;
  } steps[] = {
      {1.9f, VNDEBRIEF_WAITING, -1, 0, -1},   {0.2f, VNDEBRIEF_REVEALING, 36, 0, -1},
      {1.5f, VNDEBRIEF_REVEALING, 36, 1, -1}, {0.5f, VNDEBRIEF_REVEALING, 36, 2, 0},
      {3.9f, VNDEBRIEF_REVEALING, 36, 2, 0},  {0.2f, VNDEBRIEF_REVEALING, 38, 0, -1},
      {2.0f, VNDEBRIEF_REVEALING, 38, 2, 0},  {4.0f, VNDEBRIEF_SHOP, -1, 2, -1},
  };
  for (const Step& s : steps) {
    vnDEBRIEF_Advance(d, s.seconds);
    EXPECT_EQ(d->nState, s.state) << s.seconds;
    EXPECT_EQ(d->nSlot, s.slot) << s.seconds;
    if (s.state == VNDEBRIEF_REVEALING) {
      EXPECT_EQ(d->nPhase, s.phase) << s.seconds;
    }
    EXPECT_EQ(d->nMedal, s.medal) << s.seconds;
  }
}

TEST_F(Debriefing, EscapeOpensTheShopWhereARowBuysItsUpgrade) {
  root.pPlatoon->nUP = 100;
  VNDEBRIEF_DATA* d = Open();
  ASSERT_NE(d, nullptr);
  vnDEBRIEF_RevealAll(d);
  EXPECT_EQ(d->nState, VNDEBRIEF_SHOP);
  const int32_t up = d->pNew->nUP;
  EXPECT_FLOAT_EQ(d->fShownUP, static_cast<float>(up));
  GUI_CONTROL row{};
  row.nId = VNDEBRIEF_SHOP_ROW0 + kRifleRow;
  SGE_Send(task, SGM_GUI_ACTIVATE, SGE_PtrParam(&row), 0);
  const VNPLATMAN_UPGRADE& rifle = vnPLATMAN_GetUpgradeTable()[kRifleRow];
  EXPECT_EQ(d->pNew->anUpgrade[rifle.nBase], 1);
  EXPECT_EQ(d->pNew->nUP, up - rifle.nCost);
  vnDEBRIEF_Advance(d, 0.1f);
  EXPECT_FLOAT_EQ(d->fShownUP, static_cast<float>(up) - 5.0f) << "50 points a second";
}

// The new platoon goes into play and to its file as the continue is pressed, or as the page
// ends without it. A save the disk refuses is said on the debriefing, which stays up once; the
// next continue goes on with the platoon still in play.
TEST_F(Debriefing, ItsContinueOrEndSavesTheNewPlatoonAndPutsItInPlay) {
  struct Case {
    const char* name;
    bool diskFull;
    bool continued;
  } cases[] = {{"saved at the end", false, false}, {"a full disk at the end", true, false},
               {"saved at the continue", false, true}, {"a full disk at the continue", true, true}};
  for (const Case& c : cases) {
    std::filesystem::remove(path);
    vnFRONTEND_SetPlatoonFileName(c.diskFull ? (path + "/gone/inplay.plt").c_str() : path.c_str());
    const int32_t missions = root.pPlatoon->apUnits[36]->nMissions;
    VNDEBRIEF_DATA* d = Open();
    ASSERT_NE(d, nullptr) << c.name;
    VNPLATOON* fresh = d->pNew;
    if (c.continued) {
      vnDEBRIEF_RevealAll(d);
      EXPECT_EQ(SGE_Send(task, SGM_FE_DEBRIEF_STORE, 0, 0), c.diskFull ? 0 : 1) << c.name;
      EXPECT_EQ(d->nRefusalLine, c.diskFull ? VNFE_LINE_PLATOON_NOT_SAVED : 0) << c.name;
      EXPECT_EQ(SGE_Send(task, SGM_FE_DEBRIEF_STORE, 0, 0), 1) << c.name << ": the next continue goes on";
    }
    Close();
    ASSERT_EQ(root.pPlatoon, fresh) << c.name << ": the new platoon is in play";
    EXPECT_EQ(root.bUnsaved, c.diskFull ? 1 : 0) << c.name;
    EXPECT_EQ(root.pPlatoon->apUnits[36]->nMissions, missions + 1) << c.name;
    EXPECT_STRCASEEQ(root.pPlatoon->szCurrentLevel, "c1m4") << c.name;
    EXPECT_EQ(std::filesystem::exists(path), !c.diskFull) << c.name;
    std::snprintf(root.pPlatoon->szCurrentLevel, sizeof root.pPlatoon->szCurrentLevel, "C1M3");
  }
}

}  // namespace

namespace {

// The wheel scrolls the debriefing text as the scroll buttons do: down to the lines past its
// box, up to its first line. Headless there is no box: the limit stands for a long text's.
TEST_F(Debriefing, TheWheelScrollsTheTextWithinItsLimit) {
  VNDEBRIEF_DATA* d = Open();
  ASSERT_NE(d, nullptr);
  d->nScrollLimit = 2;
  KOINPUT_DEVICE mouse{};
  mouse.nType = KOINPUT_TYPE_MOUSE;
  const struct {
    int32_t dz, line;
  } steps[] = {{-1, 1}, {-1, 2}, {-1, 2}, {0, 2}, {1, 1}, {1, 0}, {1, 0}};
  for (const auto& s : steps) {
    mouse.nDZ = s.dz;
    SGE_Send(task, SGM_TASK_INPUT, 0, SGE_PtrParam(&mouse));
    EXPECT_EQ(d->nScroll, s.line) << "wheel " << s.dz;
  }
}

}  // namespace

}  // namespace VN_UNITY_ID
