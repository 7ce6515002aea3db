// The user-input task's record and the services missions and the HUD ask of it.
#include "interface/input/userinput.h"

#include <gtest/gtest.h>

#include "engine/kernel/tasktypes.h"
#include "engine/terrain/terrain.h"
#include "world/bstar/search.h"
#include "tests/world/support/testworld.h"
#include "world/mission/missiontasks.h"

namespace {

// Starts the world, registers the user-input task type, creates one task of it and keeps the
// record that vnUI_Get returns for that task.
class UserInputRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.Start());
    ASSERT_EQ(vnUI_Register(), 1);
    task = SGE_CreateTask(VNTT_USERINPUT, nullptr, nullptr, 0, 0);
    ASSERT_NE(task, nullptr);
    ui = vnUI_Get();
    ASSERT_NE(ui, nullptr);
  }
  void TearDown() override {
    // Destroys the task only while it is still the registered user-input task, because the first
    // test destroys it itself and the guard skips a second destroy.
    if (vnMISSCONT_GetUserInputTask()) SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
    w.Stop();
  }
  vnworld::TestWorld w;
  SGE_TASK* task = nullptr;
  VNUI_DATA* ui = nullptr;
};

TEST_F(UserInputRecord, ItStartsWithNoCommandAFacingAlongXAndAShapeToSend) {
  EXPECT_EQ(vnMISSCONT_GetUserInputTask(), task);
  EXPECT_EQ(ui->iCommand, VNUI_CMD_NONE);
  EXPECT_EQ(ui->iPickState, VNUI_PICK_NONE);
  EXPECT_EQ(ui->dwPointerFlags, VNUI_PF_RESEND_SHAPE);
  EXPECT_EQ(ui->dwUIFlags, 0u);
  EXPECT_FLOAT_EQ(ui->vFacing.x, 1.0f);
  EXPECT_FLOAT_EQ(ui->vFacing.y, 0.0f);
  EXPECT_FLOAT_EQ(ui->fSpread, 1.0f);
  SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
  EXPECT_EQ(vnMISSCONT_GetUserInputTask(), nullptr);
  EXPECT_EQ(vnUI_Get(), nullptr);
  vnUI_SetInputLock(1);  // nothing to lock
}

// Starts from a full waypoint list, so the cancel must also reset the count to zero, not only the
// command and pick state.
TEST_F(UserInputRecord, CancelDropsTheCommandAndTheWaypoints) {
  ui->iCommand = VNUI_CMD_ASSIGN_WAYPOINTS;
  ui->iPickState = VNUI_WAYPOINTS_FULL;
  ui->iWaypointCount = VNUI_MAX_WAYPOINTS;
  vnUI_CancelCommand(ui);
  EXPECT_EQ(ui->iCommand, VNUI_CMD_NONE);
  EXPECT_EQ(ui->iPickState, VNUI_PICK_NONE);
  EXPECT_EQ(ui->iWaypointCount, 0);
}

// The box is set active first so the lock can be seen clearing it; after unlocking, the
// resend-shape flag from the fresh record must still be set.
TEST_F(UserInputRecord, TheLockClearsTheBoxAndUnlockingKeepsTheRest) {
  ui->bBoxActive = 1;
  vnUI_SetInputLock(1);
  EXPECT_TRUE(ui->dwPointerFlags & VNUI_PF_LOCKED);
  EXPECT_EQ(ui->bBoxActive, 0);
  vnUI_SetInputLock(0);
  EXPECT_FALSE(ui->dwPointerFlags & VNUI_PF_LOCKED);
  EXPECT_TRUE(ui->dwPointerFlags & VNUI_PF_RESEND_SHAPE);
}

}  // namespace

namespace {

// The ground under a point of the big map, over the first demo mission's terrain and network.
class DropToGround : public ::testing::Test {
 protected:
  // Loads the first demo mission, C1M1A, with the planner enabled.
  static vnworld::Options Demo() {
    vnworld::Options o;
    o.demoMission = "C1M1A";
    o.planner = true;
    return o;
  }
  void SetUp() override {
    // The demo tree is written into the content path before Start, which loads the mission from
    // it.
    ASSERT_TRUE(vnworld::WriteDemoTree(w.content().path()));
    ASSERT_TRUE(w.Start());
  }
  void TearDown() override { w.Stop(); }
  vnworld::TestWorld w{Demo()};
};

TEST_F(DropToGround, APointFallsOnTheTerrainAndSaysWhetherTheNetworkHasARegionThere) {
  const struct {
    float x, y;
    bool onTerrain;
  } cases[] = {{131.3f, 122.7f, true}, {30, 200, true}, {-40, 100, false}, {100, 600, false}};
  for (const auto& c : cases) {
    SPW_VECTOR ground{};
    const int32_t inRegion = vnUI_DropToGround(c.x, c.y, &ground);
    EXPECT_FLOAT_EQ(ground.x, c.x) << c.x << ", " << c.y;
    EXPECT_FLOAT_EQ(ground.y, c.y) << c.x << ", " << c.y;
    SPW_VECTOR terrain{c.x, c.y, 0};
    if (c.onTerrain) {
      ASSERT_TRUE(SPW_GetTerrainHeight(w.scene(), &terrain));
      EXPECT_NEAR(ground.z, terrain.z, 0.01f) << c.x << ", " << c.y;
    } else {
      // Off the terrain the dropped point keeps z at a fixed 500 rather than a terrain height.
      EXPECT_FLOAT_EQ(ground.z, 500.0f) << c.x << ", " << c.y;
    }
    // The return value must match a direct region lookup at the dropped point, on or off the
    // terrain.
    const bool region = BSTAR_FindNodeAtPoint(w.network(), &ground) != nullptr;
    EXPECT_EQ(inRegion, region ? 1 : 0) << c.x << ", " << c.y;
  }
  // The landing area lies in a region; beyond the terrain lies none.
  SPW_VECTOR pad{}, beyond{};
  EXPECT_EQ(vnUI_DropToGround(131.3f, 122.7f, &pad), 1);
  EXPECT_EQ(vnUI_DropToGround(-40, 100, &beyond), 0);
}

}  // namespace
