// The program stopped while a mission runs and started again in the same process: the first
// mission gives back what it held in the display, and the second loads and plays with its own.
#include "missions/control/noiseoverlay.h"
#include "tests/missions/scenario_fixture.h"

namespace {

using namespace vnscenario;

TEST_F(Scenario, AProgramStoppedMidMissionStartsAgainAndPlaysTheMissionWithItsOwnOverlay) {
  PlayMission();
  if (HasFatalFailure()) return;
  const VNMISSCONT_NOISEOVERLAY* overlay = vnMISSCONT_GetNoiseOverlay();
  ASSERT_NE(overlay, nullptr) << "the demo mission lays its terrain noise";
  ASSERT_EQ(overlay->pView, vnMISSCONT_State().pDisplay);
  vnMAIN_Stop();
  started = false;
  EXPECT_EQ(vnMISSCONT_GetTask(), nullptr) << "the mission ended with the program";
  ASSERT_EQ(vnMISSCONT_GetNoiseOverlay(), nullptr) << "its draw callback went with its view";
  EXPECT_EQ(vnMISSCONT_State().pDisplay, nullptr);

  ASSERT_EQ(vnMAIN_Start(""), 1);
  started = true;
  mouse = KOINPUT_FindDevice(KOINPUT_TYPE_MOUSE);
  ASSERT_NE(mouse, nullptr);
  PlayMission();
  if (HasFatalFailure()) return;
  EXPECT_STREQ(vnMISSCONT_State().def.pszName, kMission);
  overlay = vnMISSCONT_GetNoiseOverlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->pView, vnMISSCONT_State().pDisplay) << "the overlay is the new view's";
  EXPECT_EQ(StrikeTeam().size(), Fielded());
}

}  // namespace
