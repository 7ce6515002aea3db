// The Cortex of the real class in the demo mission: its creation, the psychic attacks, the zones
// it leads, threat clusters, swarms, chariots, its death orders and its capture.
#include "creatures/cortex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/dobject/dobject.h"
#include "platform/bytes.h"
#include "tests/creatures/cortex_fixture.h"
#include "world/unittype/attributes.h"

namespace {

using Ids = std::vector<uint32_t>;

TEST_F(CortexTest, ItsModelGivesTheAnimationsAndItsWeaponsTheAttackCosts) {
  for (int32_t i = 0; i < VNCORTEX_ANIMS; ++i)
    EXPECT_EQ(c->anims[i], SPW_FindAnimationByName(c->ai.sceneObject, VNCORTEX_ANIM_NAMES[i]))
        << VNCORTEX_ANIM_NAMES[i];
  EXPECT_EQ(c->animState, VNCORTEX_ANIMS);
  EXPECT_GE(c->ai.aggression, 0);
  EXPECT_LE(c->ai.aggression, 5);
  EXPECT_EQ(c->energy, 100 + 5 * c->ai.aggression);
  EXPECT_EQ(c->maxEnergy, c->energy);
  EXPECT_EQ(c->attackCost[0], 10.0f);
  EXPECT_EQ(c->attackCost[1], 30.0f);
  EXPECT_EQ(vnUNIT_AttrFloat(unit, VN_ATTR_RANGE), 30.0f);
  EXPECT_NE(c->timer, nullptr);
  ASSERT_NE(c->ownZone, nullptr);
  EXPECT_EQ(c->ownZone->nCapacity, VNCORTEX_CHARIOTS);
  EXPECT_EQ(c->ownZone->fRadius, 20.0f);
  EXPECT_NE(c->ai.shadow, nullptr);
}

// Strength = own psi - 0.04 x distance - the target's psi; the demo Cortex has 100, a psychic
// soldier 100 and a trooper none. Only a strength above 0 seizes the target, for half of it.
TEST_F(CortexTest, TheSecondAttackSeizesOnlyWithAStrengthAbove0) {
  struct Case {
    const char* name;
    int32_t type;
    float distance;
    float targetPsi;  // -1: nothing is sent
  };
  const Case cases[] = {
      {"trooper beside it", VN_UNIT_TYPE_TERRAN_ZR_0, 0.0f, 0.0f},
      {"trooper 250 away", VN_UNIT_TYPE_TERRAN_ZR_0, 250.0f, 0.0f},
      {"psychic beside it: strength exactly 0", VN_UNIT_TYPE_TERRAN_PSYCHIC, 0.0f, -1.0f},
      {"psychic 100 away", VN_UNIT_TYPE_TERRAN_PSYCHIC, 100.0f, -1.0f},
  };
  for (const Case& k : cases) {
    w.ClearEvents();
    VNUNIT* target = Soldier({kAt.x + k.distance, kAt.y, 0.0f}, 1.0f, k.type);
    ASSERT_NE(target, nullptr) << k.name;
    Send(SGM_BUG_SET_TARGET, target->dwId);
    const int32_t before = c->energy;
    Send(SGM_BUG_STRIKE, 2);
    EXPECT_EQ(c->energy, before - 30) << k.name;
    const auto seized = w.EventsOf(SGM_CORTEX_SEIZE);
    if (k.targetPsi < 0.0f) {
      EXPECT_TRUE(seized.empty()) << k.name;
      EXPECT_EQ(c->victimId, 0u) << k.name;
      continue;
    }
    ASSERT_EQ(seized.size(), 1u) << k.name;
    EXPECT_EQ(seized[0].unitId, target->dwId) << k.name;
    const float strength = 100.0f - 0.04f * SPW_VecDist(&unit->vPos, &target->vPos) - k.targetPsi;
    EXPECT_EQ(seized[0].p1, static_cast<int32_t>(strength * 0.5f)) << k.name;
    EXPECT_EQ(seized[0].p2, static_cast<SGE_PARAM>(unit->dwId)) << k.name;
    EXPECT_EQ(c->victimId, target->dwId) << k.name;
    // Released: the next frame's check frees the attack.
    stillSeized = 0;
    Send(SGM_UNIT_UPDATE);
    stillSeized = 1;
    EXPECT_EQ(c->victimId, 0u) << k.name;
  }
}

TEST_F(CortexTest, AHeldVictimBarsTheSecondAttackUntilItIsReleased) {
  VNUNIT* first = Soldier(kAt);
  VNUNIT* second = Soldier(kAt);
  Send(SGM_BUG_SET_TARGET, first->dwId);
  Send(SGM_BUG_STRIKE, 2);
  ASSERT_EQ(c->victimId, first->dwId);
  Send(SGM_BUG_SET_TARGET, second->dwId);
  const int32_t energy = c->energy;
  Send(SGM_BUG_STRIKE, 2);
  EXPECT_EQ(Receivers(SGM_CORTEX_SEIZE), (Ids{first->dwId}));
  EXPECT_EQ(c->energy, energy);
  // Held, the psychic mode falls back to standing.
  Send(SGM_BUG_SET_MODE, VNBUG_MODE_PSYCHIC2);
  Send(SGM_UNIT_FRAME_EXTRA);
  EXPECT_EQ(c->animState, VNCORTEX_STATIONARY);
  Send(SGM_UNIT_UPDATE);
  EXPECT_EQ(c->victimId, first->dwId);
}

// Energy is never refilled: below a cost its psychic mode stands instead of attacking.
TEST_F(CortexTest, WithoutTheEnergyForAnAttackItsModeStandsStill) {
  VNUNIT* target = Soldier(kAt);
  Send(SGM_BUG_SET_TARGET, target->dwId);
  Send(SGM_BUG_SET_MODE, VNBUG_MODE_PSYCHIC1);
  Send(SGM_UNIT_FRAME_EXTRA);
  EXPECT_EQ(c->animState, VNCORTEX_PSYATTACK);
  EXPECT_FALSE(c->ai.flags & VNCORTEX_AI_F_SECOND_ATTACK);
  while (c->energy >= c->attackCost[0]) Send(SGM_BUG_STRIKE, 1);
  EXPECT_EQ(c->energy, c->maxEnergy % 10);
  Send(SGM_UNIT_FRAME_EXTRA);
  EXPECT_EQ(c->animState, VNCORTEX_STATIONARY);
}

TEST_F(CortexTest, ItLeadsTwentyZonesAtMostAndLetsGoOfOneInTheMiddle) {
  VNPATROLZONE fake[VNCORTEX_MAX_ZONES + 1]{};
  const int32_t already = c->zoneCount;
  for (int32_t i = already; i < VNCORTEX_MAX_ZONES; ++i)
    EXPECT_EQ(Send(SGM_BUG_LEAD_ZONE, SGE_PtrParam(&fake[i])), 1) << i;
  EXPECT_EQ(Send(SGM_BUG_LEAD_ZONE, SGE_PtrParam(&fake[VNCORTEX_MAX_ZONES])), 0);
  EXPECT_EQ(c->zoneCount, VNCORTEX_MAX_ZONES);
  EXPECT_EQ(Send(SGM_BUG_UNLEAD_ZONE, SGE_PtrParam(&fake[10])), 1);
  EXPECT_EQ(c->zoneCount, VNCORTEX_MAX_ZONES - 1);
  EXPECT_EQ(c->zones[10], &fake[11]);
  EXPECT_EQ(c->zones[VNCORTEX_MAX_ZONES - 2], &fake[VNCORTEX_MAX_ZONES - 1]);
  EXPECT_EQ(Send(SGM_BUG_UNLEAD_ZONE, SGE_PtrParam(&fake[10])), 0);
}

// Soldiers within 20 of each other form one cluster; a cluster within 20 of the Cortex weighs
// nothing, and one of too little exposure is not seen at all.
TEST_F(CortexTest, ThreatsClusterAndTheHeaviestForItsDistanceIsTheBest) {
  Soldier({kAt.x + 5.0f, kAt.y, 0.0f}, 5.0f);  // heavy, but at the Cortex
  Soldier({kAt.x + 60.0f, kAt.y, 0.0f});
  Soldier({kAt.x + 70.0f, kAt.y, 0.0f});
  Soldier({kAt.x, kAt.y + 60.0f, 0.0f}, 1.5f);
  Soldier({kAt.x - 60.0f, kAt.y, 0.0f}, 0.1f);  // too little exposed
  Timer();
  std::vector<VNCORTEX_THREAT*> nodes;
  for (VNCORTEX_THREAT* n : SGE_ListRecords<VNCORTEX_THREAT>(&c->threats)) nodes.push_back(n);
  ASSERT_EQ(nodes.size(), 3u);
  std::sort(nodes.begin(), nodes.end(), [](auto* a, auto* b) { return a->count > b->count; });
  EXPECT_EQ(nodes[0]->count, 2);
  EXPECT_NEAR(nodes[0]->centre.x, kAt.x + 65.0f, 1e-3f);
  const float stun = 1.0f;  // the demo troopers' stun resistance
  const float one = (stun * 0.001f + 1.0f) * 2.0f;
  const float d = SPW_VecDist(&nodes[0]->centre, &unit->vPos);
  EXPECT_NEAR(nodes[0]->weight, 2.0f * one * (1.0f - 20.0f / d), 1e-3f);
  const VNCORTEX_THREAT* near = nodes[1]->weight == 0.0f ? nodes[1] : nodes[2];
  EXPECT_EQ(near->weight, 0.0f);
  EXPECT_EQ(c->bestThreat, nodes[0]);
  // The next assessment starts afresh, from the kept nodes.
  Timer();
  EXPECT_EQ(SGE_ListCount(&c->threats), 3);
}

TEST_F(CortexTest, WithoutSoldiersThereIsNoBestThreatAndNoSwarm) {
  Timer();
  EXPECT_EQ(c->bestThreat, nullptr);
  vnPatrolZone_Alert(c->ownZone, 0);
  w.RunFrames(2);
  EXPECT_TRUE(SGE_ListIsEmpty(&c->swarms));
}

}  // namespace
