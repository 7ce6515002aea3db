// The running mission's state record is handed out only while a mission runs.
#include <gtest/gtest.h>

#include "missions/control/controller/state.h"
#include "world/mission/misscont.h"

namespace {

TEST(MissionStateTest, TheRecordIsHandedOutOnlyWhileAMissionRuns) {
  vnMISSCONT_SetWorld(nullptr);
  EXPECT_EQ(vnMISSCONT_GetStateRecord(), nullptr);
  SGE_TASK* controller = reinterpret_cast<SGE_TASK*>(&vnMISSCONT_State());  // only compared
  VNMISSION_WORLD world{};
  world.pController = controller;
  vnMISSCONT_SetWorld(&world);
  EXPECT_EQ(vnMISSCONT_GetStateRecord(), &vnMISSCONT_State());
  vnMISSCONT_SetWorld(nullptr);
}

}  // namespace
