// A scout of the demo tree, made through the program's class table, throws its camera: the
// camera's model and row come from the demo tree, and its battery runs down each frame.
#include <gtest/gtest.h>

#include "engine/object/object.h"
#include "engine/sprite/sprite.h"
#include "terran/scoutcam.h"
#include "terran/scoutorders.h"
#include "terran/scoutsuit.h"
#include "tests/terran/suit_fixture.h"
#include "tests/world/support/testworld.h"
#include "world/mission/misscont.h"
#include "world/unitman/unitclass.h"

namespace {

using DemoScout = suitfix::DemoTree;

TEST_F(DemoScout, AScoutThrowsACameraThatFliesAndDrains) {
  ASSERT_EQ(vnTERUNIT_RegisterScoutCam(), 1);
  VNUNIT* scout = w.Create(VN_UNIT_TYPE_SUIT_SCOUT_1, w.Human(), {40.0f, 40.0f, 0.0f});
  ASSERT_NE(scout, nullptr);
  ASSERT_EQ(SGE_Send(scout->pController, SGM_TERUNIT_SCOUTCAM_TOGGLE, 0, 1), 1);
  const auto* self = SGE_TaskData<VNSCOUTSUIT>(scout->pController);
  VNUNIT* camera = vnUNITMAN_GetUnit(static_cast<uint32_t>(self->cameraId));
  ASSERT_NE(camera, nullptr);
  const uint32_t cameraId = camera->dwId;
  const auto* cam = SGE_TaskData<VNSCOUTCAM>(camera->pController);
  EXPECT_NE(cam->model, nullptr) << "the demo tree's camera model";
  EXPECT_GT(vnUNIT_AttrFloat(camera, VN_ATTR_SPEED), 0.0f);
  const float full = vnUNIT_AttrFloat(camera, VN_ATTR_HEALTH);
  EXPECT_GT(full, 0.0f);
  w.RunFrames(3);
  EXPECT_LT(vnUNIT_AttrFloat(camera, VN_ATTR_HEALTH), full) << "updated each frame";
  EXPECT_EQ(SGE_Send(scout->pController, SGM_TERUNIT_SCOUTCAM_TOGGLE, 0, 0), 1);
  w.RunFrames(1);
  EXPECT_EQ(vnUNITMAN_GetUnit(cameraId), nullptr);
}

}  // namespace
