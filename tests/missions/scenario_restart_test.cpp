// A mission played twice in one process, after a restart and after the program stopped and
// started again: the first gives back what it held in the display, the second plays with its own.
#include "engine/memory/memblock.h"
#include "missions/control/controller/noiseoverlay.h"
#include "tests/missions/scenario_fixture.h"
#include "world/mission/context.h"

namespace {

using namespace vnscenario;

TEST_F(Scenario, AProgramStoppedMidMissionStartsAgainAndPlaysTheMissionWithItsOwnOverlay) {
  PlayMission();
  if (HasFatalFailure()) return;
  const VNMISSCONT_NOISEOVERLAY* overlay = vnMISSCONT_GetNoiseOverlay();
  ASSERT_NE(overlay, nullptr) << "the demo mission lays its terrain noise";
  ASSERT_EQ(overlay->pView, vnMISSION_Context().pDisplayNode);
  vnMAIN_Stop();
  started = false;
  EXPECT_EQ(vnMISSCONT_GetTask(), nullptr) << "the mission ended with the program";
  ASSERT_EQ(vnMISSCONT_GetNoiseOverlay(), nullptr) << "its draw callback went with its view";
  EXPECT_EQ(vnMISSION_Context().pDisplayNode, nullptr);

  StartProgram();
  if (HasFatalFailure()) return;
  EnterMission();
  PlayMission();
  if (HasFatalFailure()) return;
  EXPECT_STREQ(vnMISSCONT_State().def.pszName, kMission);
  overlay = vnMISSCONT_GetNoiseOverlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->pView, vnMISSION_Context().pDisplayNode) << "the overlay is the new view's";
  EXPECT_EQ(StrikeTeam().size(), Fielded());
}

// Inside one run: the restart ends the mission, its view and overlay go with it, and the
// mission loads again with a view and overlay of its own.
TEST_F(Scenario, ARestartEndsTheMissionWithItsOverlayAndLoadsItAgainWithANewOne) {
  PlayMission();
  if (HasFatalFailure()) return;
  const int32_t played = vnMISSCONT_GetMissionsPlayed();
  ASSERT_NE(vnMISSCONT_GetNoiseOverlay(), nullptr);
  SGE_Send(vnMISSCONT_GetTask(), SGM_VN_MISSCONT_RESULT, VNMISSCONT_EXIT_RESTART, 0);
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetTask() == nullptr; }, 200));
  EXPECT_EQ(vnMISSCONT_GetExitCode(), VNMISSCONT_EXIT_RESTART);
  EXPECT_EQ(vnMISSCONT_GetNoiseOverlay(), nullptr) << "the overlay went with the view";
  PlayMission();
  if (HasFatalFailure()) return;
  const VNMISSCONT_NOISEOVERLAY* overlay = vnMISSCONT_GetNoiseOverlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->pView, vnMISSION_Context().pDisplayNode);
  EXPECT_EQ(vnMISSCONT_GetMissionsPlayed(), played + 1);
}

// What a mission makes in the task memory, its end gives back: a second and a third run of the
// same mission leave the block as the first left it.
TEST_F(Scenario, EachMissionsEndGivesBackTheTaskMemoryItsSetUpTook) {
  drawn = false;
  uint32_t used[3]{};
  for (uint32_t& after : used) {
    PlayMission();
    if (HasFatalFailure()) return;
    SGE_Send(vnMISSCONT_GetTask(), SGM_VN_MISSCONT_RESULT, VNMISSCONT_EXIT_RESTART, 0);
    ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_GetTask() == nullptr; }, 200));
    SGE_MEMSTATS stats{};
    SGE_GetMemBlockStats(&stats, SGE_TaskMem);
    after = stats.dwUsedBytes;
  }
  EXPECT_EQ(used[1], used[0]);
  EXPECT_EQ(used[2], used[1]);
}

}  // namespace
