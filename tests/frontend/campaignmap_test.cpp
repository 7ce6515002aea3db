// The campaign map drawn through the driver's code over the demo tree: every mission's world has
// its planet, and the mission's texts are laid out in their boxes, however long a damaged or
// careless mission text makes them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/display/display.h"
#include "engine/gui/gui.h"
#include "frontend/interface.h"
#include "frontend/missiontext.h"
#include "frontend/screens.h"
#include "tests/frontend/missionpages_fixture.h"
#include "tests/support/support.h"
#include "tools/writers/missiontext_writer.h"
#include "world/bstar/bstar.h"
#include "world/mission/missiondef.h"

namespace screentest {
namespace {

constexpr uint32_t kClearColour = 0xFF000000;
constexpr size_t kStory = 3, kTime = 4;  // the writer's sections

using CampaignMapOfEachMission = FrontEndRoot;

TEST_F(CampaignMapOfEachMission, EveryMissionsWorldHasItsPlanetAndTheMissionCanBeChosen) {
  for (int32_t i = 0; i < VNMISSION_DEFS; ++i) {
    const VNMISSION_DEF* def = vnMISSCONT_GetMissionDefByIndex(i);
    ASSERT_NE(def, nullptr) << i;
    std::snprintf(root->pPlatoon->szCurrentLevel, sizeof root->pPlatoon->szCurrentLevel, "%s", def->pszName);
    // Its folder, as the game's data would hold it.
    char ground[128];
    std::snprintf(ground, sizeof ground, BSTAR_NETWORK_FILE, def->pszName);
    std::filesystem::create_directories(std::filesystem::path(ground).parent_path());
    std::ofstream(ground) << "ground";
    SGE_TASK* map = SGE_CreateTask(VNTT_FE_CAMPAIGN, fe, nullptr, SGE_PtrParam(root), 0);
    ASSERT_NE(map, nullptr) << def->pszName;
    const auto* screen = SGE_TaskData<VNFE_SCREEN>(map);
    EXPECT_NE(screen->hub.pPlanet, nullptr) << def->pszName << " on " << def->pszWorld;
    const GUI_CONTROL* go = vnFESCREEN_Control(screen, VNFE_CAMPAIGN_MISSION);
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->fFlags & GUI_CONTROL_ACTIVE) << def->pszName << " on " << def->pszWorld;
    SGE_Send(map, SGM_TASK_DESTROY, 0, 0);
    SGE_DispatchMessages();
  }
}

class CampaignMap : public PlatoonFrontEnd {
 protected:
  void TearDown() override {
    if (map) SGE_Send(map, SGM_TASK_DESTROY, VNFE_CAMPAIGN_BACK, 0);
    PlatoonFrontEnd::TearDown();
  }
  void Open(const VNWRITE_MISSIONTEXT& text) {
    ASSERT_TRUE(vnWRITE_MissionTextFile(dir.path(), "C1M2", "eng", text));
    map = SGE_CreateTask(VNTT_FE_CAMPAIGN, fe, nullptr, SGE_PtrParam(root), 0);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(SGE_TaskData<VNFE_SCREEN>(map)->hub.pText, nullptr) << "the mission text was read";
  }
  void DrawFrame() {
    Clear(kClearColour);
    SPW_RenderDisplays();
    EndFrame();
  }
  SGE_TASK* map = nullptr;
};

// A hundred lines of 900 characters in the Time section: the map draws what its box holds, frame
// after frame, and the driver neither runs dry nor says so once a frame.
TEST_F(CampaignMap, ALongTimeSectionIsLaidOutInItsBoxEveryFrame) {
  std::string line;
  while (line.size() < 900) line += "Dawn ";
  VNWRITE_MISSIONTEXT text;
  text.sections[kStory] = {"The swarm moves at night."};
  text.sections[kTime] = std::vector<std::string>(100, line);
  Open(text);
  if (HasFatalFailure()) return;
  vntest::TraceCapture trace;
  for (int frame = 0; frame < 3; ++frame) DrawFrame();
  EXPECT_TRUE(trace.lines().empty()) << trace.lines().size() << " lines, the first: " << trace.lines().front();
}

}  // namespace
}  // namespace screentest
