#pragma once
// The demo mission for soldier tests: the demo tree's terrain and path network with the
// program's movers and planner, the infantry and its guns observed (their messages are recorded
// as events), a recording mission controller, at 0.05 s a frame.
//
//   class MyTest : public soldiertest::DemoMissionTest {};
//   TEST_F(MyTest, X) {
//     VNUNIT* unit = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), {110.0f, 112.0f, 0.0f});
//   }
#include <gtest/gtest.h>

#include "effects/weapons/hitscan.h"
#include "engine/object/object.h"
#include "engine/sprite/sprite.h"
#include "terran/infantry.h"
#include "tests/world/support/testworld.h"
#include "world/mission/misscont.h"
#include "world/mover/mover.h"

namespace soldiertest {

constexpr int32_t kMissionController = 4;
constexpr float kDemoFrame = 0.05f;

class DemoMissionTest : public ::testing::Test {
 protected:
  static vnworld::Options DemoMission() {
    vnworld::Options o;
    o.demoMission = "C1M1A";
    o.standInMovers = false;
    o.planner = true;
    o.shadows = true;
    return o;
  }

  void SetUp() override {
    ASSERT_TRUE(vnworld::WriteDemoTree(w.content().path()));
    w.RegisterRecorder(kMissionController);
    ASSERT_EQ(vnMOVER_Register(), 1);
    ASSERT_EQ(SPW_ResetObjectTypes(), 1);
    ASSERT_TRUE(w.Start());
    SPW_InitSprites();
    w.RegisterObserved(VNINFANTRY_CLASSROW);
    w.RegisterObserved(VNHITSCAN_SMARTRIFLE_CLASSROW);
    w.RegisterObserved(VNHITSCAN_REVOLVER_CLASSROW);
    mission = SGE_CreateTask(kMissionController, nullptr, nullptr, 0, 0);
    const VNMISSION_WORLD world{mission, w.scene(), nullptr};
    vnMISSCONT_SetWorld(&world);
  }

  void TearDown() override {
    w.Stop();
    SPW_DestroyAllSpriteSets();
    if (mission) SGE_Send(mission, SGM_TASK_DESTROY, 0, 0);
    SPW_FreeAllObjectTypes();
    SPW_ReleaseObjectTypes();
  }

  vnworld::TestWorld w{DemoMission()};
  vnworld::FrameClock clock{kDemoFrame};  // after the world, whose kernel restarts frame timing
  SGE_TASK* mission = nullptr;
};

}  // namespace soldiertest
