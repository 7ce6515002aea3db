// The airstrike in the mission played from the program's start: the leader is told to call it
// as the HUD tells the current unit, and the strike flies its run over the point, drops its 25
// bombs and removes itself.
#include "effects/services/smoketrail.h"
#include "effects/weapons/airstrike.h"
#include "engine/math/vecops.h"
#include "engine/terrain/terrain.h"
#include "terran/handler.h"
#include "tests/missions/scenario_fixture.h"
#include "world/unittype/unittype.h"

namespace {

using namespace vnscenario;

// The airstrike unit of the human player, or null.
VNUNIT* FindStrike() {
  VNUNITMAN* manager = vnUNITMAN_Get();
  for (int32_t i = 0; manager && i < manager->nUnits; ++i) {
    VNUNIT* u = &manager->pUnitPool[i];
    if (u->nType == VN_UNIT_TYPE_WEAPON_AIRSTRIKE && u->pController) return u;
  }
  return nullptr;
}

// A point 50 further from the world's origin than the leader: the planes come from the origin's
// side, so the bombs fall beyond the point and clear of the strike team.
TEST_F(Scenario, ACalledAirstrikeDropsItsTwentyFiveBombsAndRemovesItself) {
  PlayMission();
  if (HasFatalFailure()) return;
  const std::vector<Soldier> team = StrikeTeam();
  ASSERT_FALSE(team.empty());
  VNUNIT* leader = team.front().unit;
  SPW_VECTOR away{leader->vPos.x, leader->vPos.y, 0.0f};
  ASSERT_GT(SPW_VecNormalise(&away), 0.0f);
  SPW_VECTOR target = SPW_VAdd(leader->vPos, SPW_VScale(away, 50.0f));
  SPW_GetTerrainHeight(vnMISSCONT_GetScene(), &target);
  const int32_t trails = vnSmokeTrail_Count(vnMISSCONT_GetSmokeTrailTask());
  vnUNITMAN_SendToUnit(leader->dwId, SGM_TERUNIT_CALL_AIRSTRIKE, SGE_PtrParam(&target), 0);
  VNUNIT* strike = FindStrike();
  ASSERT_NE(strike, nullptr) << "the soldier made the airstrike";
  const uint32_t id = strike->dwId;
  EXPECT_EQ(vnSmokeTrail_Count(vnMISSCONT_GetSmokeTrailTask()), trails + 10);
  // Watched while it lives, on frames of 0.1 s: the bombs dropped and those burst, and that each
  // engine sound it keeps is still its plane's (a channel whose sound ended is let go).
  frameMs = 100;
  uint32_t dropped = 0, burst = 0;
  int32_t engines = 0, foreign = 0;
  ASSERT_TRUE(FramesUntil([&] {
    if (!vnUNITMAN_GetUnit(id)) return true;
    const VNAIRSTRIKE* s = SGE_TaskData<VNAIRSTRIKE>(strike->pController);
    dropped = 0;
    for (uint32_t d : s->dwDropped) dropped += d;
    burst = dropped - s->dwLiveBombs;
    for (int32_t slot : s->dwEngineSound) {
      const VNSOUND_CHANNEL* c = slot >= 0 ? vnSOUND_GetSlot(slot) : nullptr;
      if (!c) continue;
      ++engines;
      foreign += c->nId < 778 || c->nId > 780 || c->pOwner != strike->pController;
    }
    return false;
  }, 220));
  EXPECT_GT(engines, 0) << "the planes' engines were heard";
  EXPECT_EQ(foreign, 0);
  EXPECT_EQ(dropped, 25u);
  EXPECT_EQ(burst, 25u);
  EXPECT_EQ(StrikeTeam().size(), team.size()) << "the bombs fell clear of the team";
}

}  // namespace
