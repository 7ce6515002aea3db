// Bug holes in the mission played from the program's start.
#include <set>

#include "tests/missions/scenario_fixture.h"
#include "tools/mkcontent/c1m1c.h"

namespace {

using namespace vnscenario;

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
  const SPW_VECTOR nearHole{hole->pUnit->vPos.x + 8.0f, hole->pUnit->vPos.y - 6.0f,
                            hole->pUnit->vPos.z};
  auto nearest = [&] {
    float d = 1e9f;
    for (const Soldier& s : StrikeTeam()) d = std::min(d, SPW_VecDist(&s.unit->vPos, &hole->pUnit->vPos));
    return d;
  };
  const float before = nearest();
  SPW_VECTOR clicked{};
  ASSERT_TRUE(SendTeamTowards(nearHole, &clicked)) << "no ground on the way to the hole in view";
  ASSERT_TRUE(FramesUntil([&] { return hole->nState != VNBUGHOLE_INERT; }, 1500));
  EXPECT_LT(nearest(), before - 5.0f) << "the hole woke before the soldiers came";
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

// The buried hole and the open one, once the mission is in play.
struct Holes {
  VNBUGHOLE* buried;
  VNBUGHOLE* open;
};

// The hopper mission, played until its holes have done their work.
class HopperScenario : public HopperSlotScenario {
 protected:
  // Plays until the buried hole's burst, which must come 26 s into its opening; in frames of
  // 100 ms from the eruption on.
  Holes BurstOut();
};

// The hoppers' ids: every one seen, and those seen dead.
struct Tally {
  std::set<uint32_t> seen, downed;
  void Look(const VNBUGHOLE* hole) {
    for (int32_t i = 0; i < hole->nLive; ++i) {
      const VNUNIT* bug = vnUNITMAN_GetUnit(hole->adwLive[i]);
      if (!bug) {
        ADD_FAILURE() << "hopper " << hole->adwLive[i] << " is listed but gone";
        continue;
      }
      EXPECT_EQ(bug->nType, VN_UNIT_TYPE_BUG_HOPPER);
      seen.insert(bug->dwId);
      if (vnUNIT_AttrFloat(bug, VN_ATTR_HEALTH) <= 0.0f) downed.insert(bug->dwId);
    }
  }
};

// The hopper mission, from its save slot. Its definition lets bug holes keep 20 bugs alive; its
// open hole, read from its file, stands open from the start beside the landing area and sends out a
// hopper on its timer while its stock of eight lasts, each into the hole's zone. The strike team
// shoots every one down by itself; each end is counted off at the hole and in the mission, and
// the dead go from the world. With the stock spent the hole stays open and quiet.
TEST_F(HopperScenario, TheHopperHoleSendsOutItsStockAndTheSoldiersShootEveryHopperDown) {
  vntest::TraceCapture trace;
  ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0; }, 200));
  EXPECT_STREQ(vnMISSCONT_State().def.pszName, VNMKCONTENT_HOPPER_MISSION);
  EXPECT_EQ(vnMISSCONT_State().nSpawnedBugCap, 20) << "the mission's definition sets the cap";
  EXPECT_TRUE(trace.contains("[BUGHOLE] Dynamic Object Bughole Created."));
  EXPECT_FALSE(trace.contains("Fail to recognise")) << "the hole's file reads cleanly";
  ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 200));
  VNUNITMAN_BUGHOLES holes{};
  vnUNITMAN_CollectBugHoles(&holes);
  EXPECT_EQ(holes.nCount, 2);
  VNBUGHOLE* hole = HoleOn(VNMKCONTENT_HOPPER_HOLE);
  ASSERT_NE(hole, nullptr);
  EXPECT_NE(hole->dwFlags & VNBUGHOLE_F_NO_DIRECTION, 0u) << "a hole without a direction node";
  EXPECT_EQ(hole->nKind, VNBUGHOLE_KIND_DYNAMIC);
  EXPECT_EQ(hole->nState, VNBUGHOLE_OPEN) << "its file has it erupted";
  EXPECT_NE(hole->pModel, nullptr);
  EXPECT_EQ(hole->nPatrolCap, 3);
  EXPECT_EQ(hole->nLeft + hole->nLive, 8);

  Tally tally;
  int32_t members = 0;
  auto watch = [&] {
    EXPECT_LE(hole->nLive, hole->nPatrolCap + 1);
    EXPECT_EQ(vnMISSCONT_GetSpawnedBugs(), hole->nPatrol + hole->nReserve);
    EXPECT_LE(TreeMembers(hole->pPatrolZone), hole->nLive) << "only the hole's hoppers in its zone";
    members = std::max(members, TreeMembers(hole->pPatrolZone));
    tally.Look(hole);
    return hole->nLeft == 0 && hole->nLive == 0;
  };
  frameMs = 50;
  ASSERT_TRUE(FramesUntil(watch, 2400)) << hole->nLeft << " to come, " << hole->nLive << " alive, "
                                        << tally.seen.size() << " seen";
  EXPECT_EQ(tally.seen.size(), 8u);
  EXPECT_EQ(tally.downed, tally.seen) << "every hopper was shot down";
  EXPECT_GE(members, 1) << "no hopper joined the hole's zone";
  EXPECT_EQ(vnMISSCONT_GetSpawnedBugs(), 0);
  for (uint32_t id : tally.seen) EXPECT_EQ(vnUNITMAN_GetUnit(id), nullptr) << "hopper " << id << " stays";

  // The stock spent, the hole stays open and sends out no more.
  Frames(200);
  EXPECT_EQ(hole->nState, VNBUGHOLE_OPEN);
  EXPECT_EQ(hole->nLive, 0);
  EXPECT_EQ(vnMISSCONT_GetSpawnedBugs(), 0);
}

constexpr int32_t kMissionCap = 20;

Holes HopperScenario::BurstOut() {
  Holes holes{};
  [&] {
    ASSERT_TRUE(FramesUntil([] { return vnMISSCONT_IsRunning() != 0; }, 200));
    ASSERT_TRUE(FramesUntil([] { return !vnMAIN_IsPaused(); }, 200));
    holes = {HoleOn(VNMKCONTENT_BURST_HOLE), HoleOn(VNMKCONTENT_HOPPER_HOLE)};
    ASSERT_NE(holes.buried, nullptr);
    ASSERT_NE(holes.open, nullptr);
    EXPECT_EQ(holes.buried->nKind, VNBUGHOLE_KIND_DYNAMIC);
    EXPECT_EQ(holes.buried->nLeft, 24);
    ASSERT_TRUE(FramesUntil([&] { return holes.buried->nState != VNBUGHOLE_INERT; }, 250))
        << "the landed strike team did not wake the hole";
    EXPECT_EQ(holes.buried->nState, VNBUGHOLE_ERUPTING);
    EXPECT_NE(holes.buried->pModel, nullptr);
    const uint32_t erupted = SGE_GetFrameStartMs();
    frameMs = 100;
    ASSERT_TRUE(FramesUntil([&] { return holes.buried->nLive > 0; }, 1200)) << "no burst";
    EXPECT_NEAR((SGE_GetFrameStartMs() - erupted) * 0.001, 26.0 / 0.3, 0.25);
  }();
  return holes;
}

// The buried hole feels the strike team land within its reach and erupts out of the ground. 26 s
// into its opening, which plays at 0.3 of its speed, it bursts out what its zone and reserve
// hold, 24; the mission's definition lets holes keep only 20 alive, and no more come.
TEST_F(HopperScenario, TheBuriedHoleEruptsAsTheTeamLandsAndItsBurstStopsAtTheMissionsCap) {
  const Holes holes = BurstOut();
  if (HasFatalFailure()) return;
  EXPECT_EQ(holes.buried->nState, VNBUGHOLE_ERUPTING) << "the burst comes before the hole opens";
  const int32_t othersAlive = holes.open->nPatrol + holes.open->nReserve;
  EXPECT_EQ(holes.buried->nLive, kMissionCap - othersAlive) << "the burst stops at the cap";
  EXPECT_EQ(vnMISSCONT_GetSpawnedBugs(), kMissionCap);
  EXPECT_EQ(holes.buried->nLeft, 24 - holes.buried->nLive);
  // Held at the cap: none of the four left comes while the twenty live.
  for (int32_t i = 0; i < 50 && !HasFailure(); ++i) {
    Frame();
    EXPECT_LE(vnMISSCONT_GetSpawnedBugs(), kMissionCap);
    if (holes.buried->nPatrol + holes.buried->nReserve + othersAlive == kMissionCap) {
      EXPECT_EQ(holes.buried->nLeft, 24 - kMissionCap + othersAlive);
    }
  }
}

// The hoppers of the burst take off and fly at the strike team, which shoots every one down; the
// hole, open at last, sends out the other four on its timer, and they go down too.
TEST_F(HopperScenario, TheSoldiersShootDownEveryHopperOfTheBuriedHolesBurst) {
  const Holes holes = BurstOut();
  if (HasFatalFailure()) return;
  Tally tally;
  auto watch = [&] {
    EXPECT_LE(vnMISSCONT_GetSpawnedBugs(), kMissionCap);
    EXPECT_EQ(vnMISSCONT_GetSpawnedBugs(), holes.buried->nPatrol + holes.buried->nReserve +
                                               holes.open->nPatrol + holes.open->nReserve);
    tally.Look(holes.buried);
    return holes.buried->nLeft == 0 && holes.buried->nLive == 0;
  };
  ASSERT_TRUE(FramesUntil(watch, 1500))
      << holes.buried->nLeft << " to come, " << holes.buried->nLive << " alive, "
      << tally.downed.size() << " of " << tally.seen.size() << " shot down";
  EXPECT_EQ(holes.buried->nState, VNBUGHOLE_OPEN);
  EXPECT_EQ(tally.seen.size(), 24u);
  EXPECT_EQ(tally.downed, tally.seen) << "every hopper was shot down";
  EXPECT_EQ(vnMISSCONT_GetSpawnedBugs(), 0);
}

}  // namespace
