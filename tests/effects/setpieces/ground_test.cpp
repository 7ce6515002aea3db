// Points dropped onto the surface of a scene of boxes on a terrain with a ridge: the ground's
// height, or the top of an object that the probe from 6 above the ground meets.
#include <gtest/gtest.h>

#include "effects/setpieces/ambient.h"
#include "tests/engine/feature/ridge_fixture.h"
#include "world/mission/misscont.h"

namespace {

class DropToSurfaceTest : public RidgeFixture {
 protected:
  void SetUp() override {
    RidgeFixture::SetUp();
    const VNMISSION_WORLD world{nullptr, scene.get(), nullptr};
    vnMISSCONT_SetWorld(&world);
  }
  void TearDown() override {
    vnMISSCONT_SetWorld(nullptr);
    RidgeFixture::TearDown();
  }
};

TEST_F(DropToSurfaceTest, APointSitsOnTheGroundOrOnAnObjectTheProbeFrom6AboveMeets) {
  // Boxes half a unit each way about their centres.
  Build({{"Crate", 10, 5, 1}, {"Crate", 20, 5, 8}, {"Crate", 30, 5, 5}, {"Crate", 40, 5, -1}});
  const struct {
    const char* name;
    SPW_VECTOR point;
    float z;
  } cases[] = {{"open ground from above", {50, 5, 40}, 0.0f},
               {"open ground from below", {50, 5, -20}, 0.0f},
               {"on a crate", {10, 5, 40}, 1.5f},
               {"under an overhang out of the probe's reach", {20, 5, 0}, 0.0f},
               {"on a crate whose top the probe just reaches", {30, 5, 0}, 5.5f},
               {"over a crate sunk into the ground", {40, 5, 3}, 0.0f},
               {"halfway up the ridge", {55, 35, 100}, 2.0f}};
  for (const auto& c : cases) {
    SPW_VECTOR p = c.point;
    vnEFFECT_DropPointToSurface(&p);
    EXPECT_NEAR(p.z, c.z, 1e-3f) << c.name;
    EXPECT_EQ(p.x, c.point.x) << c.name;
    EXPECT_EQ(p.y, c.point.y) << c.name;
  }
}

TEST_F(DropToSurfaceTest, WithoutAMissionTheDropLeavesThePoint) {
  vnMISSCONT_SetWorld(nullptr);
  SPW_VECTOR p{10, 5, 40};
  vnEFFECT_DropPointToSurface(&p);
  EXPECT_EQ(p.z, 40.0f);
  vnEFFECT_DropPointToSurface(nullptr);
}

}  // namespace
