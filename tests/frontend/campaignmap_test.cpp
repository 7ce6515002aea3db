// The campaign map over the demo tree, opened on each mission of the table: every mission's
// world has its planet, so the way to the mission is open.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/gui/gui.h"
#include "frontend/interface.h"
#include "frontend/screens.h"
#include "world/bstar/bstar.h"
#include "tests/frontend/missionpages_fixture.h"
#include "world/mission/missiondef.h"

namespace screentest {
namespace {

using CampaignMap = FrontEndRoot;

TEST_F(CampaignMap, EveryMissionsWorldHasItsPlanetAndTheMissionCanBeChosen) {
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

}  // namespace
}  // namespace screentest
