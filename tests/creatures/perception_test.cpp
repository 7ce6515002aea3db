// What a bug sees and may attack: sight by range and threat weight, the rhino's forward look,
// target rules, the sighting list and the commander.
#include "creatures/perception.h"

#include <map>

#include "bug_fixture.h"
#include "creatures/bughole.h"
#include "platform/random.h"
#include "world/mover/mover.h"

namespace {

using Ids = std::vector<uint32_t>;

// The sight distance of a target with threat weight 1; other weights scale it.
constexpr float kSight = 20.0f;

class PerceptionTest : public BugWorldTest {
 protected:
  void AddRows(std::vector<VNWRITE_UNITATTR>* rows) override {
    GiveSight(rows, kSight);
    // The rhino row carries VNUNIT_F_MOVER, which gives a rhino the pMove heading that the
    // forward-look test uses.
    rows->push_back(vnworld::Row(VN_UNIT_TYPE_BUG_RHINO, VNUNIT_F_IMMUNE2 | VNUNIT_F_OBSERVABLE |
                                                            VNUNIT_F_MOVER, {}, 0.5f, kSight));
    rows->push_back(vnworld::Row(VN_UNIT_TYPE_BUG_CONSORT, VNUNIT_F_OBSERVABLE, {}, 0.5f, kSight));
  }
  void Prepare() override {
    world.RegisterRecorder(VNTT_BUG_RHINO);
    world.RegisterRecorder(VNTT_BUG_CONSORT);
    world.SetHook([this](VNUNIT* unit, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) -> SGE_RESULT {
      // The weight is returned by address. std::map keeps each entry's address stable while later
      // soldiers are inserted.
      if (msg == SGM_UNIT_GET_SCALE && weights.count(unit->dwId)) return SGE_PtrResult(&weights[unit->dwId]);
      // Units absent from dead count as alive; all other messages go to the fixture's default
      // Answer.
      if (msg == SGM_UNIT_IS_DEAD) return dead.count(unit->dwId) ? 1 : 0;
      return Answer(unit, msg, p1, p2);
    });
  }
  void SetUp() override {
    BugWorldTest::SetUp();
    // The watching warrior stands at (50, 50) with sight scale 1, so its range is exactly kSight.
    ai.unit = world.Create(VN_UNIT_TYPE_BUG_WARRIOR, world.Computer(), {50, 50, 0});
    world.Place(ai.unit, {50, 50, 0});
    ai.sightScale = 1.0f;
  }
  VNUNIT* Soldier(SPW_VECTOR at, float weight = 1.0f) {
    VNUNIT* s = world.Create(VN_UNIT_TYPE_TERRAN_ZR_0, world.Human(), at);
    world.Place(s, at);
    // This weight is what the scale message returns for the soldier, and so what scales the sight
    // distance.
    weights[s->dwId] = weight;
    return s;
  }

  VNBUG_AI ai{};
  std::map<uint32_t, float> weights;
  std::map<uint32_t, bool> dead;
};

TEST_F(PerceptionTest, TheThreatWeightScalesTheSightDistance) {
  struct Case {
    float distance, weight;
    bool seen;
  };
  // Each case gives the range as 20 × weight: 20 for weight 1 and 40 for weight 2, 10 for weight
  // 0.5, and nothing for weight 0, even at distance 1.
  const Case cases[] = {{19, 1, true}, {21, 1, false}, {39, 2, true}, {41, 2, false},
                        {1, 0, false}, {9, 0.5f, true}, {11, 0.5f, false}};
  for (const Case& c : cases) {
    VNUNIT* s = Soldier({50 + c.distance, 50, 0}, c.weight);
    EXPECT_EQ(vnBug_CanSee(ai.unit, s) != 0, c.seen) << c.distance << " weight " << c.weight;
    EXPECT_EQ(vnBug_IsValidTarget(&ai, s, 1) != 0, c.seen) << c.distance << " weight " << c.weight;
    // Each soldier is destroyed so the next case sees only its own.
    world.Destroy(s);
  }
}

TEST_F(PerceptionTest, AHopperMeasuresOnTheGroundPlane) {
  VNUNIT* hopper = world.Create(VN_UNIT_TYPE_BUG_HOPPER, world.Computer(), {50, 50, 0});
  VNUNIT* above = Soldier({60, 50, 0});
  above->vPos.z = 30.0f;
  // The hopper measures only the 10 along the ground and sees the soldier. The warrior measures
  // through the 30 of height as well, about 31.6, which is past 20.
  EXPECT_TRUE(vnBug_CanSee(hopper, above));
  EXPECT_FALSE(vnBug_CanSee(ai.unit, above));
}

TEST_F(PerceptionTest, OnlyLivingObservableEnemiesAreTargetsAndOnlyWithSight) {
  VNUNIT* soldier = Soldier({55, 50, 0});
  EXPECT_TRUE(vnBug_IsValidTarget(&ai, soldier, 1));
  // Even a soldier in range is no target when the need-sight argument is 0.
  EXPECT_FALSE(vnBug_IsValidTarget(&ai, soldier, 0)) << "need sight 0 takes nothing";
  EXPECT_FALSE(vnBug_IsValidTarget(&ai, ai.unit, 1));
  VNUNIT* friendBug = world.Create(VN_UNIT_TYPE_BUG_WARRIOR, world.Computer(), {52, 50, 0});
  EXPECT_FALSE(vnBug_IsValidTarget(&ai, friendBug, 1));
  ai.flags2 = VNBUG_F2_ATTACK_ANYONE;
  // VNBUG_F2_ATTACK_ANYONE lets a bug of the same side be a target.
  EXPECT_TRUE(vnBug_IsValidTarget(&ai, friendBug, 1));
  VNUNIT* consort = world.Create(VN_UNIT_TYPE_BUG_CONSORT, world.Computer(), {52, 50, 0});
  ai.flags2 = VNBUG_F2_ATTACK_CONSORTS;
  EXPECT_TRUE(vnBug_IsValidTarget(&ai, consort, 1));
  // VNBUG_F2_ATTACK_CONSORTS on its own admits consorts only, not ordinary friends.
  EXPECT_FALSE(vnBug_IsValidTarget(&ai, friendBug, 1));
  ai.flags2 = 0;
  // Each of these unit flags on its own is enough to rule a target out; the flag is cleared again
  // before the next one.
  for (uint32_t flag : {VNUNIT_F_ITEM, VNUNIT_F_OUT_OF_PLAY, VNUNIT_F_NEVER_SIGHTED}) {
    soldier->dwFlags |= flag;
    EXPECT_FALSE(vnBug_IsValidTarget(&ai, soldier, 1)) << flag;
    soldier->dwFlags &= ~flag;
  }
  dead[soldier->dwId] = true;
  // A unit that answers the dead query with 1 is never a target.
  EXPECT_FALSE(vnBug_IsValidTarget(&ai, soldier, 1));
}

TEST_F(PerceptionTest, ASweepRecordsTheFirstTargetAsTheNoiseAndEndsTheSweep) {
  VNUNIT* soldier = Soldier({60, 50, 0});
  ai.flags = VNBUG_F_SWEEP;
  ai.noiseAge = VNBUG_NO_NOISE;
  // A sweep stores the first target found as the noise: its id as the key, age 0 and its position.
  EXPECT_EQ(vnBug_LookForEnemy(&ai), 1);
  EXPECT_EQ(ai.flags & VNBUG_F_SWEEP, 0u);
  EXPECT_EQ(ai.noiseKey, soldier->dwId);
  EXPECT_EQ(ai.noiseAge, 0.0f);
  EXPECT_FLOAT_EQ(ai.noisePos.x, 60.0f);
  ai.flags2 = VNBUG_F2_BLIND;
  ai.flags = VNBUG_F_SWEEP;
  // VNBUG_F2_BLIND makes the look fail even with the sweep flag set again.
  EXPECT_EQ(vnBug_LookForEnemy(&ai), 0) << "a blind bug looks for nothing";
}

TEST_F(PerceptionTest, ATargetBehindARhinoIsNotSeenUnlessItLooksAllAround) {
  VNBUG_AI rhino{};
  rhino.unit = world.Create(VN_UNIT_TYPE_BUG_RHINO, world.Computer(), {50, 50, 0});
  rhino.sightScale = 1.0f;
  ASSERT_NE(rhino.unit->pMove, nullptr);
  // The rhino faces +y, and the soldier 10 away at y = 40 is directly behind it.
  rhino.unit->pMove->vHeading = {0, 1, 0};
  Soldier({50, 40, 0});
  rhino.flags = VNBUG_F_SWEEP;
  EXPECT_EQ(vnBug_LookForEnemy(&rhino), 0);
  // SWEEP is set again before each look, since a successful look clears it.
  rhino.flags = VNBUG_F_SWEEP;
  rhino.flags2 = VNBUG_F2_ALL_AROUND;
  // VNBUG_F2_ALL_AROUND drops the forward restriction, so the same soldier is found.
  EXPECT_EQ(vnBug_LookForEnemy(&rhino), 1);
}

TEST_F(PerceptionTest, TheSightingListGivesFriendsAndTheFirstSeenEnemy) {
  VNUNIT* soldier = Soldier({60, 50, 0});
  VNUNIT* near = world.Create(VN_UNIT_TYPE_BUG_WARRIOR, world.Computer(), {53, 50, 0});
  world.Place(near, {53, 50, 0});
  // One frame fills the warrior's sighting list.
  world.RunFrames(1);
  ASSERT_GT(ai.unit->nSighted, 0);
  EXPECT_EQ(vnBug_SeesFriend(&ai, world.Computer()), 1);
  EXPECT_EQ(vnBug_NearestFriend(&ai, world.Computer(), 5.0f), near->dwId);
  // The friend is 3 away, so it is found within 5 but not within 2.
  EXPECT_EQ(vnBug_NearestFriend(&ai, world.Computer(), 2.0f), 0u);
  EXPECT_EQ(vnBug_FirstSeenEnemy(&ai, world.Computer()), soldier->dwId);
  // Reading the enemy from the sighting list leaves the CONSULT flag set.
  EXPECT_NE(ai.flags & VNBUG_F_CONSULT, 0u);
  ai.flags = 0;
  // Without SWEEP, the look still finds the soldier through the sighting list and makes it the
  // noise.
  EXPECT_EQ(vnBug_LookForEnemy(&ai), 1);
  EXPECT_EQ(ai.noiseKey, soldier->dwId);
}

// The walk over the sighting list passes friends by their side alone: a crowd of friends hides
// nothing behind it, and the attack flags make a friend or a consort a target.
TEST_F(PerceptionTest, TheSightingListWalkPassesFriendsByTheirSide) {
  for (int32_t i = 0; i < 12; ++i) {
    const SPW_VECTOR at{44.0f + static_cast<float>(i), 53.0f, 0.0f};
    // Twelve warriors stand 3 away at y = 53, and the consort stands 3 away on the other side, so
    // all thirteen are sighted.
    world.Place(world.Create(VN_UNIT_TYPE_BUG_WARRIOR, world.Computer(), at), at);
  }
  VNUNIT* consort = world.Create(VN_UNIT_TYPE_BUG_CONSORT, world.Computer(), {50, 47, 0});
  world.Place(consort, {50, 47, 0});
  world.RunFrames(1);
  ASSERT_GE(ai.unit->nSighted, 13);
  struct Case {
    uint32_t flags2;
    bool soldier;
    int32_t found;  // 0 none, 1 the soldier, 2 the consort, 3 a warrior
  };
  const Case cases[] = {{0, false, 0},
                        {VNBUG_F2_ATTACK_CONSORTS, false, 2},
                        {VNBUG_F2_ATTACK_ANYONE, false, 3},
                        {0, true, 1}};
  for (const Case& c : cases) {
    if (c.soldier) {
      Soldier({56, 56, 0});
      world.RunFrames(1);
    }
    ai.flags = 0;
    ai.flags2 = c.flags2;
    // The noise key is cleared before each look, so a key left over from the last case is never
    // read.
    ai.noiseKey = 0;
    EXPECT_EQ(vnBug_LookForEnemy(&ai), c.found != 0) << c.flags2;
    const VNUNIT* heard = ai.noiseKey ? vnUNITMAN_GetUnit(ai.noiseKey) : nullptr;
    // A code of 1, 2 or 3 is read from the noise unit's side and type.
    const int32_t found = !heard                                     ? 0
                          : heard->dwPlayer == world.Human()         ? 1
                          : heard->nType == VN_UNIT_TYPE_BUG_CONSORT ? 2
                                                                     : 3;
    // With anyone allowed, the first sighted bug may be the consort or a warrior, so any bug
    // counts.
    if (c.found == 3)
      EXPECT_GE(found, 2) << "anyone: the first sighted bug";
    else
      EXPECT_EQ(found, c.found) << c.flags2;
  }
}

TEST_F(PerceptionTest, ALiveTargetStaysAndADeadOneIsCleared) {
  VNUNIT* soldier = Soldier({60, 50, 0});
  ai.targetId = soldier->dwId;
  EXPECT_EQ(vnBug_GetLiveTarget(&ai, 1), soldier);
  // At x = 90 the soldier is 40 away, twice the range of 20.
  world.Place(soldier, {90, 50, 0});
  EXPECT_EQ(vnBug_GetLiveTarget(&ai, 0), soldier) << "out of sight but no sight needed";
  EXPECT_EQ(vnBug_GetLiveTarget(&ai, 1), nullptr);
  // Failing the sight check clears the stored target id, not only the result.
  EXPECT_EQ(ai.targetId, 0u);
  ai.targetId = soldier->dwId;
  dead[soldier->dwId] = true;
  // A dead target is cleared even when no sight is needed.
  EXPECT_EQ(vnBug_GetLiveTarget(&ai, 0), nullptr);
}

// A side is found by its id among the mission's players, and the target test reads the enemies
// of the side the bug is on now: a bug turned over fights for its new side.
TEST_F(PerceptionTest, TheTargetTestTakesTheEnemiesOfTheSideTheBugIsOnNow) {
  const VNPLAYER* computer = vnBug_Player(world.Computer());
  const VNPLAYER* human = vnBug_Player(world.Human());
  ASSERT_NE(computer, nullptr);
  ASSERT_NE(human, nullptr);
  EXPECT_EQ(computer->dwId, world.Computer());
  EXPECT_EQ(human->dwId, world.Human());
  ASSERT_NE(computer->dwEnemyMask, human->dwEnemyMask);
  // No player has this id, so the lookup gives null.
  constexpr uint32_t kNoSide = 1u << 30;
  EXPECT_EQ(vnBug_Player(kNoSide), nullptr);
  const uint32_t own = ai.unit->dwPlayer;
  struct Case {
    uint32_t side, enemies;
  };
  const Case cases[] = {{world.Computer(), computer->dwEnemyMask},
                        {world.Human(), human->dwEnemyMask},
                        {kNoSide, 0u}};
  for (const Case& c : cases) {
    ai.unit->dwPlayer = c.side;
    // The enemy mask follows the unit's current dwPlayer. A side with no player gives no enemies.
    EXPECT_EQ(vnBug_TargetTest(&ai).enemies, c.enemies) << c.side;
  }
  // The warrior's side is restored for the rest of the fixture.
  ai.unit->dwPlayer = own;
}

TEST_F(PerceptionTest, TheNearestCortexWithinRangeCommandsUntilItIsOutOfRange) {
  // From (50, 50) the three cortices lie 290, 250 and 400 away.
  VNUNIT* far = world.Create(VN_UNIT_TYPE_BUG_CORTEX, world.Computer(), {50, 340, 0});
  VNUNIT* near = world.Create(VN_UNIT_TYPE_BUG_CORTEX, world.Computer(), {50, 300, 0});
  world.Create(VN_UNIT_TYPE_BUG_CORTEX, world.Computer(), {50, 450, 0});
  vnBug_UpdateCommander(&ai);
  // The nearest in range, 250 away, is chosen, and the one 400 away is out of range.
  EXPECT_EQ(ai.commander, near->dwId);
  ai.commander = far->dwId;
  vnBug_UpdateCommander(&ai);
  // A current commander at 290 is kept even though a nearer one exists.
  EXPECT_EQ(ai.commander, far->dwId) << "the current one stays within range";
  far->vPos.y = 420.0f;
  vnBug_UpdateCommander(&ai);
  // At 370 the current commander is out of range, so the nearest in range takes over.
  EXPECT_EQ(ai.commander, near->dwId);
  ai.flags = VNBUG_F_BOUND;
  ai.commander = 0;
  vnBug_UpdateCommander(&ai);
  // A VNBUG_F_BOUND bug keeps its commander, here none, and does not search.
  EXPECT_EQ(ai.commander, 0u) << "a bound bug keeps its commander";
}

// Bug holes of the computer by wave, a Cortex and a soldier in a warrior's sight.
class TargetingTest : public PerceptionTest {
 protected:
  void AddRows(std::vector<VNWRITE_UNITATTR>* rows) override {
    PerceptionTest::AddRows(rows);
    rows->push_back(vnworld::Row(VN_UNIT_TYPE_PE_BUGHOLE, VNUNIT_F_OBSERVABLE));
  }
  void Prepare() override {
    PerceptionTest::Prepare();
    world.RegisterRecorder(VNTT_BUGHOLE);
    world.SetHook([this](VNUNIT* unit, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) -> SGE_RESULT {
      // Holes in waves answer with their stored wave, and every unit counts as alive.
      if (msg == SGM_BUGHOLE_GET_WAVE && waves.count(unit->dwId)) return waves[unit->dwId];
      if (msg == SGM_UNIT_IS_DEAD) return 0;
      return Answer(unit, msg, p1, p2);
    });
  }
  VNUNIT* Hole(int32_t wave, uint32_t player) {
    // Every hole sits at (80, 80), so the tests compare holes by wave and side, not by place.
    VNUNIT* hole = world.Create(VN_UNIT_TYPE_PE_BUGHOLE, player, {80, 80, 0});
    waves[hole->dwId] = wave;
    return hole;
  }
  std::map<uint32_t, int32_t> waves;
};

TEST_F(TargetingTest, EruptingAWaveTellsOnlyTheHolesOfThatWaveOnTheBugsSide) {
  VNUNIT* first = Hole(2, world.Computer());
  Hole(3, world.Computer());
  VNUNIT* second = Hole(2, world.Computer());
  Hole(2, world.Human());
  world.ClearEvents();
  vnBug_EruptWave(&ai, 2);
  // Only the computer's wave-2 holes erupt, in creation order; the wave-3 hole and the human's
  // wave-2 hole get nothing.
  EXPECT_EQ(Receivers(SGM_BUGHOLE_ERUPT), (Ids{first->dwId, second->dwId}));
}

TEST_F(TargetingTest, ARandomHoleIsOneOfTheFirstTenOfThePlayer) {
  // With no holes for the player the result is null.
  EXPECT_EQ(vnBug_RandomBugHole(world.Computer()), nullptr);
  std::vector<VNUNIT*> holes;
  for (int i = 0; i < 12; ++i) holes.push_back(Hole(0, world.Computer()));
  std::map<VNUNIT*, int> picked;
  PLAT_SRand(3);
  // The seed fixes the 200 draws, and those draws reach exactly ten different holes.
  for (int i = 0; i < 200; ++i) ++picked[vnBug_RandomBugHole(world.Computer())];
  EXPECT_EQ(picked.size(), 10u);
  // The eleventh and twelfth holes, created last, are never picked.
  EXPECT_EQ(picked.count(holes[10]) + picked.count(holes[11]), 0u);
}

TEST_F(TargetingTest, SightingsGoToTheCommanderOrToTheCortexItself) {
  VNUNIT* soldier = Soldier({60, 50, 0});
  VNUNIT* cortex = world.Create(VN_UNIT_TYPE_BUG_CORTEX, world.Computer(), {45, 50, 0});
  world.Place(cortex, {45, 50, 0});
  world.RunFrames(1);
  ai.commander = cortex->dwId;
  world.ClearEvents();
  vnBug_ReportSightings(&ai);
  auto reports = world.EventsOf(SGM_BUG_REPORT_ATTACKER);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].unitId, cortex->dwId);
  // The report is sent to the commander cortex, and p1 carries the seen soldier's id.
  EXPECT_EQ(static_cast<uint32_t>(reports[0].p1), soldier->dwId);
  VNBUG_AI own{};
  own.unit = cortex;
  world.ClearEvents();
  // An AI whose unit is the cortex itself, with no commander set, reports to that cortex.
  vnBug_ReportSightings(&own);
  EXPECT_EQ(Receivers(SGM_BUG_REPORT_ATTACKER), (Ids{cortex->dwId}));
}

}  // namespace
