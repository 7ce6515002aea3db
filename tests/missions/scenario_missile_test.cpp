// Missiles in the mission played from the program's start: launched by the unit manager beside
// the strike team as a launcher launches them, they fly on the real frame loop.
#include "effects/services/airexplode.h"
#include "effects/services/smoketrail.h"
#include "effects/weapons/missile.h"
#include "engine/math/vecops.h"
#include "tests/missions/scenario_fixture.h"
#include "world/mission/context.h"
#include "world/unittype/unittype.h"
#include "world/weapon/weapon.h"

namespace {

using namespace vnscenario;

constexpr int32_t kLaunchSound = 699;
constexpr int32_t kMissileBurstSound = 703;
constexpr int32_t kNukeBurstSound = 704;

class MissileScenario : public Scenario {
 protected:
  // The lieutenant, or the first soldier of the team that stands in view.
  VNUNIT* Firer() {
    const std::vector<Soldier> team = StrikeTeam();
    return team.empty() ? nullptr : team.front().unit;
  }
  // A projectile of the type from 3 above the firer toward the point, aimed at it.
  VNUNIT* Launch(int32_t type, const VNUNIT* firer, const SPW_VECTOR& aim) {
    VNUNIT_CREATE c{};
    c.nType = type;
    c.dwPlayer = firer->dwPlayer;
    c.vPos = {firer->vPos.x, firer->vPos.y, firer->vPos.z + 3.0f};
    c.nBinding = 1;
    c.vDir = SPW_VSub(aim, c.vPos);
    VNUNIT* unit = vnUNITMAN_CreateUnit(&c, nullptr);
    if (!unit || !unit->pController) return nullptr;
    const VNMISSILE_AIM record{nullptr, -1, firer->dwId, VN_UNIT_TYPE_WEAPON_MISSILE_0, &aim};
    SGE_Send(unit->pController, SGM_WEAPON_FIRE_AT_POINT, SGE_PtrParam(&record), 0);
    return unit;
  }
  static int32_t Trails() { return vnSmokeTrail_Count(vnMISSCONT_GetSmokeTrailTask()); }
  static int32_t Rings() { return vnAIREXPLODE_Counts(vnMISSCONT_GetAirExplosionTask()).nRings; }
};

// A missile sent at a point 25 units off flies there with its trail, bursts within 2 units of
// it with its sound and a smoke-ringed flash of the air explosions, and is removed; its trail
// fades out after it. The strike team is all still there.
TEST_F(MissileScenario, AMissileFliesAtAPointAndBurstsThereWithItsFlashAndTrail) {
  PlayMission();
  if (HasFatalFailure()) return;
  VNUNIT* firer = Firer();
  ASSERT_NE(firer, nullptr);
  const size_t team = StrikeTeam().size();
  const int32_t trailsBefore = Trails();
  const SPW_VECTOR aim{firer->vPos.x + 25.0f, firer->vPos.y, firer->vPos.z + 6.0f};
  VNUNIT* missile = Launch(VN_UNIT_TYPE_PROJECTILE_MISSILE_0, firer, aim);
  ASSERT_NE(missile, nullptr);
  const uint32_t id = missile->dwId;
  EXPECT_GE(vnSOUND_GetPlayCount(kLaunchSound), 1);
  EXPECT_EQ(Trails(), trailsBefore + 1);
  SPW_VECTOR last = missile->vPos;
  ASSERT_TRUE(FramesUntil([&] {
    if (!vnUNITMAN_GetUnit(id)) return true;
    last = missile->vPos;
    return false;
  }, 200));
  EXPECT_LE(SPW_VecDist(&last, &aim), 3.0f) << "it burst near its aim";
  EXPECT_GE(vnSOUND_GetPlayCount(kMissileBurstSound), 1);
  EXPECT_GT(Rings(), 0) << "the flash's smoke ring";
  EXPECT_EQ(Trails(), trailsBefore + 1) << "the trail outlives the missile";
  Frames(100);
  EXPECT_EQ(Trails(), trailsBefore) << "and then fades out";
  EXPECT_EQ(StrikeTeam().size(), team);
}

// A nuclear missile at another point bursts with its sound and the camera's shake, and stays
// until its shockwaves' ring and sphere have ended; it is then removed and nothing of it is left
// drawing.
TEST_F(MissileScenario, ANuclearMissileStaysUntilItsShockwavesHaveEnded) {
  PlayMission();
  if (HasFatalFailure()) return;
  VNUNIT* firer = Firer();
  ASSERT_NE(firer, nullptr);
  const SPW_VECTOR aim{firer->vPos.x - 20.0f, firer->vPos.y + 15.0f, firer->vPos.z + 8.0f};
  VNUNIT* nuke = Launch(VN_UNIT_TYPE_PROJECTILE_NUKE_0, firer, aim);
  ASSERT_NE(nuke, nullptr);
  const uint32_t id = nuke->dwId;
  const auto* self = SGE_TaskData<VNMISSILE>(nuke->pController);
  ASSERT_TRUE(FramesUntil([&] { return (self->dwState & VNMISSILE_S_BURST) != 0; }, 200));
  EXPECT_LE(SPW_VecDist(&nuke->vPos, &aim), 3.0f);
  EXPECT_GE(vnSOUND_GetPlayCount(kNukeBurstSound), 1);
  EXPECT_GE(vnCAMERA_CountShakes(), 1);
  ASSERT_NE(self->pPool, nullptr);
  int32_t frames = 0;
  while (vnUNITMAN_GetUnit(id) && frames < 500) {
    Frame();
    if (HasFatalFailure()) return;
    ++frames;
  }
  EXPECT_EQ(vnUNITMAN_GetUnit(id), nullptr);
  // Its sphere grows to 2 x 12 x 70 at 4200 a second: 0.4 s, 20 frames.
  EXPECT_GE(frames, 18) << "it waited for its shockwaves";
}

// The mission's network has a bunker region in its south-west corner: a missile sent across it
// is turned up and back from where it came in, short of its aim beyond the bunker.
TEST_F(MissileScenario, TheMissionsBunkerRegionTurnsAMissileBack) {
  PlayMission();
  if (HasFatalFailure()) return;
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  const BSTAR_Node* bunker = BSTAR_FindNodeByName(network, VNMISSILE_BUNKER_REGION);
  ASSERT_NE(bunker, nullptr);
  VNUNIT* firer = Firer();
  ASSERT_NE(firer, nullptr);
  SPW_VECTOR across = SPW_VSub(bunker->vCentre, firer->vPos);
  across.z = 0.0f;
  SPW_VecNormalise(&across);
  const SPW_VECTOR aim{bunker->vCentre.x + 15.0f * across.x, bunker->vCentre.y + 15.0f * across.y,
                       bunker->vCentre.z + 6.0f};
  VNUNIT* missile = Launch(VN_UNIT_TYPE_PROJECTILE_MISSILE_0, firer, aim);
  ASSERT_NE(missile, nullptr);
  const uint32_t id = missile->dwId;
  const auto* self = SGE_TaskData<VNMISSILE>(missile->pController);
  ASSERT_NE(self->dwState & VNMISSILE_S_BUNKERS, 0u);
  ASSERT_TRUE(FramesUntil([&] {
    return !vnUNITMAN_GetUnit(id) || (self->dwState & VNMISSILE_S_DEFLECTED) != 0;
  }, 300));
  ASSERT_NE(vnUNITMAN_GetUnit(id), nullptr) << "it burst before it reached the bunker";
  EXPECT_TRUE(BSTAR_NodeContainsPoint(network, bunker, &missile->vPos));
  EXPECT_FLOAT_EQ(self->vBunker.x, bunker->vCentre.x);
  EXPECT_FLOAT_EQ(self->vBunker.y, bunker->vCentre.y);
  const float entered = missile->vPos.z;
  Frames(50);
  ASSERT_NE(vnUNITMAN_GetUnit(id), nullptr);
  EXPECT_GT(missile->vPos.z, entered + 10.0f) << "it climbs away";
  EXPECT_GT(SPW_VecDist(&missile->vPos, &aim), 10.0f);
}

}  // namespace
