// Two missions played one after another in one process: the second starts from nothing the
// first left behind and plays as it does when it is the program's first.
#include <filesystem>

#include "effects/services/smoketrail.h"
#include "missions/control/services/striketeam.h"
#include "tests/missions/scenario_fixture.h"
#include "tools/mkcontent/c1m1c.h"
#include "world/mission/context.h"
#include "world/mission/smoketrail.h"
#include "world/platoon/platman.h"

namespace {

using namespace vnscenario;
namespace fs = std::filesystem;

// The running mission's live smoke trails.
int32_t LiveTrails() {
  SGE_TASK* task = vnMISSCONT_GetSmokeTrailTask();
  return task ? SGE_ListCount(&SGE_TaskData<VNSMOKETRAIL_MANAGER>(task)->trails) : -1;
}

class NextMission : public Scenario {
 protected:
  // The player's plain order: a box over the strike team, then a press held on the ground as
  // far north-east as the view shows (up to 60 m) and dragged a little to face the team. The
  // leader lays a smoke trail towards the point.
  bool OrderTeamAway() {
    SPW_VECTOR centre{};
    if (!BoxStrikeTeam(&centre)) return false;
    VNUI_DATA* ui = vnUI_Get();
    for (float t = 1.0f; ui && t > 0.2f; t -= 0.05f) {
      const SPW_VECTOR p{centre.x + 60.0f * t, centre.y + 60.0f * t, centre.z};
      Pixel at{};
      if (!OnScreen(p, &at)) continue;
      MoveTo(at);
      if (ui->iHoverGround != VNUI_GROUND_REACHABLE) continue;
      Buttons(KOINPUT_MOUSE_LEFT);
      Frames(static_cast<int32_t>(VNUI_HOLD_TIME * 1000.0f) / static_cast<int32_t>(frameMs) + 2);
      MoveTo({at.x + 12, at.y});
      Buttons(0);
      return true;
    }
    return false;
  }
};

// The player leaves the first mission while its order's trail still burns: the program stops
// and starts again, and loads the platoon's next mission, the hopper mission. It finds its own definition, holes and strike team
// as when played alone, nothing of the first mission's order, and the player's first order in it
// lays its own trail.
TEST_F(NextMission, TheSecondMissionPlaysAsWhenItIsTheFirst) {
  PlayMission();
  if (HasFatalFailure()) return;
  const int32_t before = LiveTrails();
  ASSERT_TRUE(OrderTeamAway());
  Frames(2);
  ASSERT_GT(LiveTrails(), before) << "the order lays its trail";
  ASSERT_NE(vnMISSION_Context().pOrderTrail, nullptr);

  vnMAIN_Stop();
  started = false;
  EXPECT_EQ(vnMISSCONT_GetTask(), nullptr);
  EXPECT_EQ(vnMISSION_Context().pOrderTrail, nullptr) << "the trail went with its mission";
  EXPECT_EQ(vnMISSCONT_GetSmokeTrailTask(), nullptr);
  StartProgram();
  if (HasFatalFailure()) return;
  loadSlot = VNMKCONTENT_HOPPER_SLOT_NUMBER;
  EnterMission();

  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0; }, 200));
  EXPECT_STREQ(vnMISSCONT_State().def.pszName, VNMKCONTENT_HOPPER_MISSION);
  EXPECT_EQ(vnMISSCONT_State().nSpawnedBugCap, 20);
  ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 200));
  VNUNITMAN_BUGHOLES holes{};
  vnUNITMAN_CollectBugHoles(&holes);
  EXPECT_EQ(holes.nCount, 2);
  VNBUGHOLE* hole = HoleOn(VNMKCONTENT_HOPPER_HOLE);
  ASSERT_NE(hole, nullptr);
  EXPECT_EQ(hole->nState, VNBUGHOLE_OPEN);
  EXPECT_EQ(hole->nLeft + hole->nLive, 8);
  EXPECT_EQ(vnMISSCONT_GetSpawnedBugs(), hole->nPatrol + hole->nReserve);
  EXPECT_EQ(StrikeTeam().size(), Fielded());
  for (int32_t slot = 0; slot < VNPLATOON_SLOTS; ++slot)
    EXPECT_EQ(vnMISSCONT_GetKillRecord(slot)->anWords[4], 0) << "no kills carried over, slot " << slot;
  EXPECT_EQ(vnMISSION_Context().pOrderTrail, nullptr);

  ASSERT_TRUE(Settle());
  const int32_t trails = LiveTrails();
  ASSERT_TRUE(OrderTeamAway());
  Frames(2);
  EXPECT_GT(LiveTrails(), trails) << "the second mission's first order lays its own trail";
}

}  // namespace
