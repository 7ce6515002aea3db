// The Cortex of the real class in the demo mission: its creation, the psychic attacks, the zones
// it leads, threat clusters, swarms, chariots, its death orders and its capture.
#include "creatures/cortex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "effects/weapons/missile.h"
#include "engine/dobject/dobject.h"
#include "engine/kernel/frametime.h"
#include "engine/scenepass/scenepass.h"
#include "platform/bytes.h"
#include "tests/creatures/cortex_fixture.h"
#include "world/unittype/attributes.h"
#include "world/weapon/weapon.h"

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

// The end of "psyattack" strikes with the attack its mode chose.
TEST_F(CortexTest, TheEndOfPsyattackStrikesWithTheSecondAttackInItsMode) {
  VNUNIT* target = PsychicAtSoldier(VNBUG_MODE_PSYCHIC2);
  ASSERT_EQ(c->animState, VNCORTEX_PSYATTACK);
  EXPECT_TRUE(c->ai.flags & VNCORTEX_AI_F_SECOND_ATTACK);
  for (int i = 0; i < 30 && w.EventsOf(SGM_CORTEX_SEIZE).empty(); ++i) {
    SPW_AnimateObjects(c->ai.sceneObject);
    SPW_EventPass();
  }
  EXPECT_EQ(Receivers(SGM_CORTEX_SEIZE), (Ids{target->dwId}));
  EXPECT_EQ(c->victimId, target->dwId);
}

TEST_F(CortexTest, AGravenWearsItsOwnModel) {
  VNUNIT* graven = w.Create(VN_UNIT_TYPE_BUG_GRAVEN, w.Computer(), Ground(kAt));
  ASSERT_NE(graven, nullptr);
  const auto* g = SGE_TaskData<VNBUG_CORTEX>(graven->pController);
  ASSERT_NE(g->ai.sceneObject, nullptr);
  EXPECT_EQ(ModelName(g->ai.sceneObject), "mutantgraven");
}

// Energy is never refilled: below a cost its psychic mode stands instead of attacking.
TEST_F(CortexTest, WithoutTheEnergyForAnAttackItsModeStandsStill) {
  PsychicAtSoldier(VNBUG_MODE_PSYCHIC1);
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

// Each update recruits the last bug of the nearest led zone; a full swarm whose bugs stand in it
// goes at the best threat, and is gone with its last bug.
TEST_F(CortexTest, ASwarmRecruitsSixGathersAndGoesAtTheThreat) {
  StartSwarm(8);
  const std::vector<uint32_t> from = Members(zones[0]);
  for (int i = 1; i < VNCORTEX_SWARM_SIZE; ++i) Send(SGM_UNIT_UPDATE);
  VNCORTEX_SWARM* swarm = Swarm();
  ASSERT_NE(swarm, nullptr);
  VNPATROLZONE* zone = swarm->zone;
  ASSERT_EQ(zone->nMembers, VNCORTEX_SWARM_SIZE);
  EXPECT_EQ(zones[0]->nMembers, 2);
  for (uint32_t id : Members(zone)) {
    const auto joins = EventsTo(id, SGM_BUG_JOIN_PATROL_ZONE);
    ASSERT_EQ(joins.size(), 1u) << id;
    EXPECT_EQ(joins[0].p1, SGE_PtrParam(zone)) << id;
    EXPECT_EQ(joins[0].p2, 1) << id;
    ASSERT_EQ(EventsTo(id, SGM_BUG_SET_HOME_HOLE).size(), 1u) << id;
    EXPECT_EQ(EventsTo(id, SGM_BUG_SET_HOME_HOLE)[0].p1, 0) << id;
    ASSERT_EQ(EventsTo(id, SGM_BUG_BIND_COMMANDER).size(), 1u) << id;
    EXPECT_EQ(EventsTo(id, SGM_BUG_BIND_COMMANDER)[0].p1, static_cast<SGE_PARAM>(unit->dwId)) << id;
  }
  // The recruits were the led zone's last ones.
  EXPECT_EQ(Members(zones[0]), Ids(from.begin(), from.begin() + 2));
  Send(SGM_UNIT_UPDATE);
  EXPECT_EQ(swarm->state, VNCORTEX_SWARM_GATHERING);  // still where they stood
  for (uint32_t id : Members(zone)) w.Place(vnUNITMAN_GetUnit(id), zone->vCentre);
  Send(SGM_UNIT_UPDATE);
  ASSERT_EQ(swarm->state, VNCORTEX_SWARM_SENT);
  Send(SGM_UNIT_UPDATE);
  EXPECT_FLOAT_EQ(zone->vCentre.x, c->bestThreat->centre.x);
  EXPECT_FLOAT_EQ(zone->vCentre.y, c->bestThreat->centre.y);
  for (uint32_t id : Members(zone))
    SGE_Send(vnUNITMAN_GetUnit(id)->pController, SGM_BUG_LEAVE_PATROL_ZONE, 0, 0);
  Send(SGM_UNIT_UPDATE);
  EXPECT_TRUE(SGE_ListIsEmpty(&c->swarms));
}

TEST_F(CortexTest, ASwarmWithoutAThreatWandersFortyBeyondItsRadius) {
  StartSwarm(2);
  // The soldier is gone; the next assessment finds no threat.
  for (VNUNIT* s : UnitsOfType(VN_UNIT_TYPE_TERRAN_ZR_0)) w.Destroy(s);
  Timer();
  ASSERT_EQ(c->bestThreat, nullptr);
  Send(SGM_UNIT_UPDATE);
  const VNPATROLZONE* zone = Swarm()->zone;
  const float dx = zone->vCentre.x - unit->vPos.x, dy = zone->vCentre.y - unit->vPos.y;
  const float reach = std::sqrt(dx * dx + dy * dy);
  // Out in the open, or short of a wall in its way.
  EXPECT_LE(reach, 60.0f + 1e-3f);
  EXPECT_GT(reach, 2.0f);
}

TEST_F(CortexTest, OnDeathItsBugsGoHomeItsSwarmsAreLetGoAndItsSideCallsOut) {
  VNUNIT* hole = Hole({kAt.x + 20.0f, kAt.y + 20.0f, 0.0f});
  ASSERT_NE(hole, nullptr);
  StartSwarm(3);
  const std::vector<uint32_t> chariots = Members(c->ownZone);
  ASSERT_EQ(chariots.size(), 10u);
  const std::vector<uint32_t> swarm = Members(Swarm()->zone);
  ASSERT_EQ(swarm.size(), 1u);
  w.ClearEvents();
  Send(SGM_BUG_SET_MODE, VNBUG_MODE_DYING);
  Send(SGM_UNIT_FRAME_EXTRA);
  std::vector<uint32_t> homeward = chariots;
  homeward.insert(homeward.end(), swarm.begin(), swarm.end());
  for (uint32_t id : homeward) {
    const auto home = EventsTo(id, SGM_BUG_SET_HOME_HOLE);
    ASSERT_EQ(home.size(), 1u) << id;
    EXPECT_EQ(home[0].p1, static_cast<SGE_PARAM>(hole->dwId)) << id;
    EXPECT_EQ(EventsTo(id, SGM_BUG_GO_HOME).size(), 1u) << id;
  }
  EXPECT_EQ(Receivers(SGM_BUG_BIND_COMMANDER), swarm);
  EXPECT_EQ(w.EventsOf(SGM_BUG_BIND_COMMANDER)[0].p1, 0);
  // Every creature of its side calls out for 20 s; the hole is none.
  const auto calls = w.EventsOf(SGM_BUG_COMMUNICATE);
  const size_t creatures =
      UnitsOfType(VN_UNIT_TYPE_BUG_CHARIOT).size() + UnitsOfType(VN_UNIT_TYPE_BUG_WARRIOR).size();
  EXPECT_EQ(Receivers(SGM_BUG_COMMUNICATE).size(), creatures);
  for (const vnworld::Event& e : calls) {
    EXPECT_EQ(e.p1, 1);
    EXPECT_EQ(e.p2, static_cast<SGE_PARAM>(PLAT_FloatBits(20.0f)));
    EXPECT_NE(e.unitId, hole->dwId);
  }
  EXPECT_TRUE(c->animState == VNCORTEX_DEATH1 || c->animState == VNCORTEX_DEATH2);
  // Once.
  Send(SGM_UNIT_FRAME_EXTRA);
  EXPECT_EQ(w.EventsOf(SGM_BUG_GO_HOME).size(), homeward.size());
  EXPECT_EQ(w.EventsOf(SGM_BUG_COMMUNICATE).size(), calls.size());
}

TEST_F(CortexTest, WithNoHoleOpenOnDeathItsSwarmsAreOnlyLetGo) {
  holeState = VNBUGHOLE_INERT;
  Hole({kAt.x + 20.0f, kAt.y + 20.0f, 0.0f});
  StartSwarm(3);
  w.ClearEvents();
  Send(SGM_BUG_SET_MODE, VNBUG_MODE_DYING);
  Send(SGM_UNIT_FRAME_EXTRA);
  EXPECT_TRUE(Receivers(SGM_BUG_SET_HOME_HOLE).empty());
  EXPECT_TRUE(Receivers(SGM_BUG_GO_HOME).empty());
  EXPECT_EQ(Receivers(SGM_BUG_BIND_COMMANDER), Members(Swarm()->zone));
}

// The hole's zone made after the Cortex attaches itself to it on the timer after a move; a chariot
// of its own zone that stands in it is sent to scout that zone.
TEST_F(CortexTest, TheTimerLinksTheHoleZonesAndHandsOneToAChariotInItsZone) {
  const SPW_VECTOR at = Ground({kAt.x + 30.0f, kAt.y, 0.0f});
  holeZone = vnPatrolZone_Create(nullptr, 0, &at, VNPATROLZONE_ROOT_RADIUS, w.Computer(),
                                 VNPATROLZONE_F_NO_LEADER_SEARCH, 20, 0, nullptr, 1);
  ASSERT_NE(holeZone, nullptr);
  ASSERT_NE(Hole(at), nullptr);
  ASSERT_EQ(c->zoneCount, 0);
  ASSERT_TRUE(c->flags & VNBUG_CORTEX_F_MOVED);
  w.ClearEvents();
  Timer();
  EXPECT_EQ(holeZone->dwLeaderId, unit->dwId);
  ASSERT_EQ(c->zoneCount, 1);
  EXPECT_EQ(c->zones[0], holeZone);
  EXPECT_FALSE(c->flags & VNBUG_CORTEX_F_MOVED);
  const auto scouts = w.EventsOf(SGM_BUG_SCOUT_ZONES);
  ASSERT_EQ(scouts.size(), 1u);
  EXPECT_EQ(scouts[0].unitId, c->ownZone->adwMembers[0]);
  EXPECT_EQ(scouts[0].p1, SGE_PtrParam(holeZone));
  vnPatrolZone_Destroy(holeZone);
  EXPECT_EQ(c->zoneCount, 0);
}

// Only the missiles aimed at it are told where it stands.
TEST_F(CortexTest, EachFrameTheMissilesAimedAtItAreTurned) {
  w.RegisterObserved(VNMISSILE_CLASSROW);
  VNUNIT* other = Soldier({kAt.x + 40.0f, kAt.y, 0.0f});
  const auto launch = [&](VNUNIT* target) {
    VNUNIT_CREATE create{};
    create.nType = VN_UNIT_TYPE_PROJECTILE_MISSILE_0;
    create.dwPlayer = w.Human();
    create.vPos = Ground({kAt.x + 50.0f, kAt.y + 50.0f, 0.0f});
    create.nBinding = 1;
    create.vDir = {0.0f, -1.0f, 0.0f};
    VNUNIT* missile = vnUNITMAN_CreateUnit(&create, nullptr);
    EXPECT_NE(missile, nullptr);
    const VNMISSILE_AIM aim{target, -1, other->dwId, VN_UNIT_TYPE_WEAPON_MISSILE_0, nullptr};
    SGE_Send(missile->pController, SGM_WEAPON_FIRE, SGE_PtrParam(&aim), 0);
    return missile;
  };
  VNUNIT* atCortex = launch(unit);
  launch(other);
  w.ClearEvents();
  Send(SGM_UNIT_UPDATE);
  const auto turned = w.EventsOf(SGM_CORTEX_TURN_MISSILE);
  ASSERT_EQ(turned.size(), 1u);
  EXPECT_EQ(turned[0].unitId, atCortex->dwId);
  EXPECT_EQ(turned[0].p1, 0);
  EXPECT_EQ(turned[0].p2, SGE_PtrParam(&unit->vPos));
}

TEST_F(CortexTest, ItStartsWithTenChariotsInItsOwnZone) {
  const std::vector<VNUNIT*> chariots = UnitsOfType(VN_UNIT_TYPE_BUG_CHARIOT);
  ASSERT_EQ(chariots.size(), 10u);
  EXPECT_EQ(c->ownZone->nMembers, 10);
  for (const VNUNIT* ch : chariots) {
    const auto joins = EventsTo(ch->dwId, SGM_BUG_JOIN_PATROL_ZONE);
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].p1, SGE_PtrParam(c->ownZone));
    EXPECT_EQ(joins[0].p2, 1);
  }
}

// A chariot that cannot join ends the reinforcement of that frame: one try each frame, never a
// loop; with no hole open none is made.
TEST_F(CortexTest, ReinforcementStopsAtTheFirstChariotThatCannotJoinOrWithoutAnOpenHole) {
  const std::vector<uint32_t> chariots = Members(c->ownZone);
  for (int i = 0; i < 3; ++i)
    SGE_Send(vnUNITMAN_GetUnit(chariots[i])->pController, SGM_BUG_LEAVE_PATROL_ZONE, 0, 0);
  ASSERT_EQ(c->ownZone->nMembers, 7);
  Send(SGM_UNIT_UPDATE);
  EXPECT_EQ(UnitsOfType(VN_UNIT_TYPE_BUG_CHARIOT).size(), 10u) << "no hole";
  VNUNIT* hole = Hole({kAt.x + 30.0f, kAt.y, 0.0f});
  holeState = VNBUGHOLE_INERT;
  Send(SGM_UNIT_UPDATE);
  EXPECT_EQ(UnitsOfType(VN_UNIT_TYPE_BUG_CHARIOT).size(), 10u) << "no hole open";
  holeState = VNBUGHOLE_OPEN;
  refuseJoins = true;
  Send(SGM_UNIT_UPDATE);
  EXPECT_EQ(UnitsOfType(VN_UNIT_TYPE_BUG_CHARIOT).size(), 11u) << "refused";
  refuseJoins = false;
  Send(SGM_UNIT_UPDATE);
  EXPECT_EQ(c->ownZone->nMembers, 10);
  const VNUNIT* made = vnUNITMAN_GetUnit(c->ownZone->adwMembers[9]);
  EXPECT_FLOAT_EQ(made->vPos.x, hole->vPos.x);
}

class CortexRefusedTest : public CortexTest {
  void Prepare() override { refuseJoins = true; }
};

TEST_F(CortexRefusedTest, AtCreationTheChariotsStopAtTheFirstThatCannotJoin) {
  EXPECT_EQ(UnitsOfType(VN_UNIT_TYPE_BUG_CHARIOT).size(), 1u);
  EXPECT_EQ(c->ownZone->nMembers, 0);
}

TEST_F(CortexTest, AttackersAreTimedInTheirSlotsAndAFullTableIgnoresMore) {
  VNUNIT* a = Soldier(kAt);
  Send(SGM_BUG_REPORT_ATTACKER, a->dwId);
  EXPECT_EQ(c->attackers[0], a->dwId);
  EXPECT_EQ(c->attackMs[0], SGE_GetFrameStartMs());
  std::vector<uint32_t> more;
  for (int i = 1; i < VNBUG_ATTACKER_SLOTS + 1; ++i) {
    more.push_back(Soldier(kAt)->dwId);
    EXPECT_EQ(Send(SGM_BUG_REPORT_ATTACKER, more.back()), 1);
  }
  EXPECT_EQ(c->attackers[VNBUG_ATTACKER_SLOTS - 1], more[VNBUG_ATTACKER_SLOTS - 2]);
  EXPECT_EQ(std::count(std::begin(c->attackers), std::end(c->attackers), more.back()), 0);
  Send(SGM_BUG_REPORT_ATTACKER, a->dwId);
  EXPECT_EQ(std::count(std::begin(c->attackers), std::end(c->attackers), a->dwId), 1);
}

// An attacker is forgotten once fifteen seconds of the frame clock pass without a report, as many
// frames on whenever the game started: when it goes decides whom the Cortex strikes next.
TEST_F(CortexTest, AnAttackerIsForgottenAsManyFramesOnWhateverTheClockReadWhenTheGameStarted) {
  VNUNIT* a = Soldier(kAt);
  // Starts at which the seconds of a float clock read a report 15 s ago as more than 15 s.
  for (uint32_t startMs : {1000u, 3174u, 100000u, 8182264u, 604800000u}) {
    vnworld::FrameClock steps(0.1f, startMs);
    Send(SGM_BUG_REPORT_ATTACKER, a->dwId);
    int32_t frames = 0;
    for (; frames < 100 && c->attackers[0] == a->dwId; ++frames) {
      steps.Set(0.1f);  // 0.3 s on
      vnBug_PruneAttackers(&c->ai);
    }
    EXPECT_EQ(frames, 51) << "the clock started at " << startMs << " ms";
  }
}

// Captured, the body is the captured model where the old one stood, with its animations and
// shadow.
TEST_F(CortexTest, CaptureSwapsTheBodyForTheCapturedModelInPlace) {
  const SPW_TRANSFORM was = c->ai.sceneObject->t;
  Send(SGM_CORTEX_CAPTURED);
  EXPECT_TRUE(c->flags & VNBUG_CORTEX_F_CAPTURED);
  SPW_DOBJECT* object = c->ai.sceneObject;
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(vnUNIT_FirstObject(unit), object);
  EXPECT_EQ(ModelName(object), "capturedCortex");
  EXPECT_EQ(object->t.vPos.x, was.vPos.x);
  EXPECT_EQ(object->t.qRot.w, was.qRot.w);
  for (int32_t i = 0; i < VNCORTEX_ANIMS; ++i)
    EXPECT_EQ(c->anims[i], SPW_FindAnimationByName(object, VNCORTEX_ANIM_NAMES[i])) << i;
  EXPECT_NE(c->ai.shadow, nullptr);
  // Its animations still call back: a wound played out gives the mode back.
  Send(SGM_BUG_SET_MODE, VNBUG_MODE_BEING_WOUNDED);
  Send(SGM_UNIT_FRAME_EXTRA);
  ASSERT_EQ(c->animState, VNCORTEX_WOUNDED);
  for (int i = 0; i < 30; ++i) {
    SPW_AnimateObjects(object);
    SPW_EventPass();
  }
  EXPECT_EQ(c->ai.mode, c->ai.returnMode);
}

}  // namespace
