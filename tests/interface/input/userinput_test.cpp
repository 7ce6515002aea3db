// The user-input task's record and the services missions and the HUD ask of it.
#include "interface/input/userinput.h"

#include <gtest/gtest.h>

#include "engine/kernel/tasktypes.h"
#include "tests/world/support/testworld.h"
#include "world/mission/missiontasks.h"

namespace {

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

TEST_F(UserInputRecord, CancelDropsTheCommandAndTheWaypoints) {
  ui->iCommand = VNUI_CMD_ASSIGN_WAYPOINTS;
  ui->iPickState = VNUI_WAYPOINTS_FULL;
  ui->iWaypointCount = VNUI_MAX_WAYPOINTS;
  vnUI_CancelCommand(ui);
  EXPECT_EQ(ui->iCommand, VNUI_CMD_NONE);
  EXPECT_EQ(ui->iPickState, VNUI_PICK_NONE);
  EXPECT_EQ(ui->iWaypointCount, 0);
}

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
