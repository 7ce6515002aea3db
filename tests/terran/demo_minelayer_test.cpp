// An engineer of the demo tree lays its mines: told a point, it takes the mine layer in hand,
// lays a row of four mines across the point on the demo terrain and sets them off.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/weapons/ammo.h"
#include "effects/weapons/mine.h"
#include "effects/weapons/minelayer.h"
#include "engine/kernel/frametime.h"
#include "engine/terrain/terrain.h"
#include "platform/clock.h"
#include "terran/behave.h"
#include "terran/engineer.h"
#include "tests/terran/demo_fixture.h"
#include "world/unittype/unittype.h"

namespace {

// The mines' fuses are millisecond timers: this clock moves them on with the frames.
uint32_t g_ms = 0;
uint32_t Now() { return g_ms; }

class DemoMineLayer : public soldiertest::DemoMissionTest {
 protected:
  void SetUp() override {
    DemoMissionTest::SetUp();
    if (HasFatalFailure()) return;
    w.RegisterObserved(VNENGINEER_CLASSROW);
    for (const VNUNIT_CLASSROW& row : {VNMINELAYER_CLASSROW, VNMINE_CLASSROW, VNAMMO_CLASSROW})
      ASSERT_EQ(vnUNITMAN_RegisterClass(row), 1);
    g_ms = 100000;
    PLAT_SetClockOverride(Now);
    for (int32_t i = 0; i < 3; ++i) Tick();
  }
  void Tick() {
    g_ms += static_cast<uint32_t>(soldiertest::kDemoFrame * 1000.0f);
    SGE_UpdateFrameTiming();
    SGE_UpdateClock();
  }
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      Tick();
      SGE_UpdateTimers();
      w.RunFrames(1);
    }
  }
  std::vector<VNUNIT*> Mines() const {
    std::vector<VNUNIT*> mines;
    for (VNUNIT* u : SGE_ListRecords<VNUNIT>(&vnUNITMAN_GetHumanPlayer()->units))
      if (u->nType == VN_UNIT_TYPE_PROJECTILE_MINE_0) mines.push_back(u);
    return mines;
  }
};

TEST_F(DemoMineLayer, AnEngineerLaysFourMinesAcrossItsPointAndSetsThemOff) {
  VNUNIT* engineer = w.Create(VN_UNIT_TYPE_TERRAN_COMBATENG, w.Human(), {110.0f, 112.0f, 0.0f});
  ASSERT_NE(engineer, nullptr);
  w.Place(engineer, {110.0f, 112.0f, 0.0f});
  const SPW_VECTOR point{110.0f, 124.0f, 0.0f};
  SGE_Send(engineer->pController, SGM_ENGINEER_LAY_MINE, SGE_PtrParam(&point), 0);
  for (int32_t frame = 0; frame < 200 && Mines().empty(); ++frame) Frames(1);
  Frames(60);  // 3 s: the mines have flown and landed
  const std::vector<VNUNIT*> mines = Mines();
  ASSERT_EQ(mines.size(), 4u);
  std::vector<uint32_t> ids;
  for (const VNUNIT* mine : mines) {
    ids.push_back(mine->dwId);
    SPW_VECTOR ground = mine->vPos;
    ASSERT_EQ(SPW_GetTerrainHeight(w.scene(), &ground), 1);
    EXPECT_NEAR(mine->vPos.z, ground.z + 0.25f, 0.3f) << "on the ground";
    EXPECT_NEAR(mine->vPos.y, point.y, 3.5f) << "across the point";
    EXPECT_LE(std::fabs(mine->vPos.x - point.x), 7.5f + 0.5f);
    EXPECT_EQ(SGE_Send(mine->pController, SGM_MINE_GET_THROWER, 0, 0),
              static_cast<SGE_RESULT>(engineer->dwId));
  }
  // The engineer sets its own mines off, as the HUD's button does.
  vnUNITMAN_SendToPlayerType(w.Human(), VN_UNIT_TYPE_PROJECTILE_MINE_0, SGM_MINE_DETONATE,
                             engineer->dwId, 0);
  Frames(60);
  for (uint32_t id : ids) EXPECT_EQ(vnUNITMAN_GetUnit(id), nullptr) << "mine " << id << " went off";
}

}  // namespace
