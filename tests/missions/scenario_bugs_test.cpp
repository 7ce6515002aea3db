// Bug holes in the mission played from the program's start.
#include "tests/missions/scenario_fixture.h"

namespace {

using namespace vnscenario;

// The mission's bug hole made on the network node of that name.
VNBUGHOLE* HoleOn(const char* nodeName) {
  const BSTAR_Node* node = BSTAR_FindNodeByName(vnMISSCONT_State().pNetwork, nodeName);
  VNUNITMAN_BUGHOLES holes{};
  vnUNITMAN_CollectBugHoles(&holes);
  for (int32_t i = 0; node && i < holes.nCount; ++i) {
    VNUNIT* unit = vnUNITMAN_GetUnit(holes.aHoles[i].dwId);
    if (unit && unit->pController && SPW_VecDist(&unit->vPos, &node->vCentre) < node->fRadius)
      return SGE_TaskData<VNBUGHOLE>(unit->pController);
  }
  return nullptr;
}

// The mission makes its three holes from the network; the strike team walks up to the dynamic
// hole north-west, which feels them, erupts out of the ground with its model and opens once its
// opening has played. Its smoke puffs come and go without using up the mission's memory.
TEST_F(Scenario, SoldiersWalkingUpToTheDynamicHoleEruptIt) {
  PlayMission();
  VNUNITMAN_BUGHOLES holes{};
  vnUNITMAN_CollectBugHoles(&holes);
  EXPECT_EQ(holes.nCount, 3);
  VNBUGHOLE* hole = HoleOn("H1");
  ASSERT_NE(hole, nullptr);
  EXPECT_EQ(hole->nKind, VNBUGHOLE_KIND_DYNAMIC);
  EXPECT_EQ(hole->nState, VNBUGHOLE_INERT);
  EXPECT_EQ(hole->pModel, nullptr) << "an inert hole lies under the ground";
  ASSERT_NE(HoleOn("FH"), nullptr);
  EXPECT_EQ(HoleOn("FH")->nState, VNBUGHOLE_OPEN) << "the feature hole is open from the start";

  vntest::TraceCapture trace;
  const SPW_VECTOR nearHole{hole->pUnit->vPos.x + 8.0f, hole->pUnit->vPos.y - 6.0f, 0.0f};
  for (const Soldier& s : StrikeTeam())
    if (s.unit->pController) SGE_Send(s.unit->pController, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&nearHole), 0);
  ASSERT_TRUE(FramesUntil([&] { return hole->nState != VNBUGHOLE_INERT; }, 1500));
  EXPECT_EQ(hole->nState, VNBUGHOLE_ERUPTING);
  ASSERT_NE(hole->pModel, nullptr);
  EXPECT_GE(hole->nOpenAnim, 0) << "the model plays its opening";
  EXPECT_EQ(hole->nSmokeNodes, 3);
  EXPECT_NE(hole->pUnit->dwFlags & VNUNIT_F_OBSERVABLE, 0u);

  // The opening plays at 0.3 of its speed: well over a minute, waited out in longer frames.
  frameMs = 100;
  ASSERT_TRUE(FramesUntil([&] { return hole->nState == VNBUGHOLE_OPEN; }, 1200));
  EXPECT_FLOAT_EQ(hole->fSmokeRate, 0.0f);
  EXPECT_FALSE(trace.contains("no room")) << "the smoke used up the mission's memory";
}

// The members of the zone and of the zones under it.
int32_t TreeMembers(const VNPATROLZONE* zone) {
  int32_t n = zone ? zone->nMembers : 0;
  if (zone)
    for (const VNPATROLZONE* child : SGE_ListRecords<VNPATROLZONE>(&zone->children)) n += TreeMembers(child);
  return n;
}

// A soldier's first weapon: what deals the soldiers' hits.
VNUNIT* Weapon(VNUNIT* soldier) {
  for (VNUNIT* weapon : SGE_ListRecords<VNUNIT>(&soldier->aChildren[VNUNIT_CHILD_WEAPONS]))
    return weapon;
  return nullptr;
}

// The hopper hole north-east in play. The drill spawns no bugs (its definition's cap is 0); here
// it runs with a cap of two, as a campaign mission's definition gives. The strike team walks up
// to the hole, which erupts and, 26 s into its opening, bursts out as many hoppers as the cap
// lets it; they join the hole's zone. A soldier's shots bring them down, each one's end counted
// off at the hole, which makes more while its stock of six lasts; then they destroy the hole:
// the mission hears of it once, every count is back at 0 and the explosion fades away.
TEST_F(Scenario, SoldiersShootTheHoppersOfTheHopperHoleDownAndDestroyIt) {
  constexpr int32_t kCap = 2;
  PlayMission();
  vnMISSCONT_State().nSpawnedBugCap = kCap;
  VNBUGHOLE* hole = HoleOn("HH");
  ASSERT_NE(hole, nullptr);
  ASSERT_NE(hole->dwFlags & VNBUGHOLE_F_NO_DIRECTION, 0u) << "a hole without a direction node";
  ASSERT_EQ(hole->nLeft, 6);
  vntest::TraceCapture trace;
  const SPW_VECTOR nearHole{hole->pUnit->vPos.x - 10.0f, hole->pUnit->vPos.y - 8.0f, 0.0f};
  std::vector<VNUNIT*> soldiers;
  for (const Soldier& s : StrikeTeam())
    if (s.unit->pController) {
      soldiers.push_back(s.unit);
      SGE_Send(s.unit->pController, SGM_UNIT_GOTO_POINT, SGE_PtrParam(&nearHole), 0);
    }
  ASSERT_TRUE(FramesUntil([&] { return hole->nState != VNBUGHOLE_INERT; }, 1500));
  const uint32_t erupted = SGE_GetFrameStartMs();
  frameMs = 100;
  ASSERT_TRUE(FramesUntil([&] { return hole->nLive > 0; }, 1200)) << "no hopper came out";
  // The burst comes 26 s into the opening, which plays at 0.3 of its speed, before it opens.
  EXPECT_NEAR((SGE_GetFrameStartMs() - erupted) * 0.001, 26.0 / 0.3, 0.25);
  EXPECT_EQ(hole->nState, VNBUGHOLE_ERUPTING);
  EXPECT_EQ(hole->nLive, kCap) << "the burst takes what the cap allows";

  // The hoppers come and are shot down, the hole's counts and the mission's following them: a
  // soldier's weapon hits every hopper the hole lists, through the damage model as its shots do.
  VNUNIT* rifle = Weapon(soldiers.front());
  ASSERT_NE(rifle, nullptr);
  std::vector<uint32_t> seen;
  auto watch = [&] {
    EXPECT_LE(hole->nLive, kCap);
    EXPECT_EQ(vnMISSCONT_GetSpawnedBugs(), hole->nPatrol + hole->nReserve);
    EXPECT_EQ(TreeMembers(hole->pPatrolZone), hole->nLive) << "every hopper in the hole's zone";
    for (int32_t i = 0; i < hole->nLive; ++i) {
      VNUNIT* bug = vnUNITMAN_GetUnit(hole->adwLive[i]);
      if (!bug) {
        ADD_FAILURE() << "hopper " << hole->adwLive[i] << " is listed but gone";
        continue;
      }
      EXPECT_EQ(bug->nType, VN_UNIT_TYPE_BUG_HOPPER);
      if (std::find(seen.begin(), seen.end(), bug->dwId) == seen.end()) seen.push_back(bug->dwId);
      vnInflictDamage(rifle, bug, 10.0f, nullptr, nullptr, nullptr);
    }
    return hole->nLeft == 0 && hole->nLive == 0;
  };
  ASSERT_TRUE(FramesUntil(watch, 1500)) << hole->nLeft << " to come, " << hole->nLive << " alive";
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(vnMISSCONT_GetSpawnedBugs(), 0);

  // The same fire destroys the hole; the controller hears of it once.
  for (int32_t shot = 0; shot < 1000 && hole->nState != VNBUGHOLE_DESTROYED; ++shot)
    vnInflictDamage(rifle, hole->pUnit, 10.0f, nullptr, nullptr, nullptr);
  ASSERT_EQ(hole->nState, VNBUGHOLE_DESTROYED);
  Frames(2);
  const std::string told = "MISSCONT: event 2328, p1 2, p2 " + std::to_string(hole->pUnit->dwId);
  EXPECT_EQ(std::count_if(trace.lines().begin(), trace.lines().end(),
                          [&](const std::string& line) { return line.find(told) != std::string::npos; }),
            1);
  EXPECT_EQ(hole->nLive + hole->nPatrol + hole->nReserve + hole->nWorkers, 0);

  // The explosion plays out, then fades by 40 a second from 100 and goes.
  ASSERT_TRUE(FramesUntil([&] { return (hole->dwFlags & VNBUGHOLE_F_EXPLOSION_FADING) != 0; }, 50));
  ASSERT_NE(hole->pExplosion, nullptr);
  const uint32_t fading = SGE_GetFrameStartMs();
  float last = hole->fExplosionFade;
  ASSERT_TRUE(FramesUntil([&] {
    EXPECT_LE(hole->fExplosionFade, last);
    last = hole->fExplosionFade;
    return hole->pExplosion == nullptr;
  }, 50));
  EXPECT_NEAR((SGE_GetFrameStartMs() - fading) * 0.001, 100.0 / 40.0, 0.25);
  EXPECT_EQ(hole->dwFlags & VNBUGHOLE_F_EXPLOSION_FADING, 0u);
}

}  // namespace
