// The flame stream through the tanker's flame and the flame thrower: bursts start and end once,
// walls shorten particles, the chain of damage nodes burns what stands near it, particles that
// meet something leave fire spots (the gas bug's never), and the flame thrower's answers.
#include <cmath>

#include "engine/math/vecops.h"
#include "tests/effects/weapons/flame_fixture.h"

namespace flametest {
namespace {

// The spray origin is one unit above the ground at (50, 50), so a stream tipped down meets the
// ground close by.
const SPW_VECTOR kFrom{50.0f, 50.0f, 1.0f};
const SPW_VECTOR kAlongX{1.0f, 0.0f, 0.0f};

TEST_F(FlameTest, ABurstStartsOnTheFirstEmissionAndEndsOnTheFifthIdleFrameOnce) {
  w.ClearEvents();
  // Two sprays in the same frame make one burst, so only the first of them raises
  // SGM_FLAME_BURST_START.
  ASSERT_EQ(Spray(flame, kFrom, kAlongX), VNWEAPON_FIRED);
  ASSERT_EQ(Spray(flame, kFrom, kAlongX), VNWEAPON_FIRED);
  EXPECT_EQ(Count(flame, SGM_FLAME_BURST_START), 1) << "once for the burst";
  Frames(4);
  EXPECT_EQ(Count(flame, SGM_FLAME_BURST_END), 0) << "four idle frames";
  Frames(1);
  EXPECT_EQ(Count(flame, SGM_FLAME_BURST_END), 1) << "the fifth";
  // Once the burst has ended, further idle frames send no second end; only a new emission can open
  // another burst.
  Frames(10);
  EXPECT_EQ(Count(flame, SGM_FLAME_BURST_END), 1) << "and only once";
  ASSERT_EQ(Spray(flame, kFrom, kAlongX), VNWEAPON_FIRED);
  EXPECT_EQ(Count(flame, SGM_FLAME_BURST_START), 2) << "the next burst";
}

TEST_F(FlameTest, AWallShortensAParticlesRangeAndItDiesThere) {
  // From z = 1, the direction (√0.5, 0, -√0.5) dips at 45 degrees and meets the ground after 1 /
  // sin 45° = √2 ≈ 1.414 of travel. That is the shortened range the hit case expects; the level
  // case keeps the full kStreamRange.
  const float down = std::sqrt(0.5f);
  const struct {
    const char* name;
    SPW_VECTOR along;
    bool hits;
    float range;
  } cases[] = {{"level", kAlongX, false, kStreamRange},
               {"into the ground", {down, 0.0f, -down}, true, std::sqrt(2.0f)}};
  for (const auto& c : cases) {
    ASSERT_EQ(Spray(flame, kFrom, c.along), VNWEAPON_FIRED) << c.name;
    const VNFLAME_PARTICLE* p = Newest(flame);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ((p->dwBits & VNFLAME_P_HIT) != 0, c.hits) << c.name;
    EXPECT_NEAR(p->fRange, c.range, 1e-3f) << c.name;
    // A sprite particle starts up to 2 along; it moves 0.5 a frame.
    Frames(4);
    // After four frames the particle that hit has died at its wall, while the level one is still
    // flying.
    EXPECT_EQ(Particles(flame), c.hits ? 0 : 1) << c.name;
    Frames(40);
    EXPECT_EQ(Particles(flame), 0) << c.name;
  }
}

// The flame burns between its nodes only: not a friend in it, nor an enemy on its line behind
// the nozzle.
TEST_F(FlameTest, AnEnemyNearTwoContinuingNodesBurnsEachFrameAFriendNever) {
  // The enemy stands 6 along the stream and half a unit to one side of its line at y = 50. The
  // second bug has the same offset on the other side but belongs to w.Computer(). The third stands
  // on the line, 3 back from the nozzle.
  VNUNIT* enemy = Bug({56.0f, 50.5f, 0.0f});
  VNUNIT* friendly = Bug({56.0f, 49.5f, 0.0f}, w.Computer());
  VNUNIT* behind = Bug({47.0f, 50.0f, 0.0f});
  for (int i = 0; i < 12; ++i) {
    ASSERT_EQ(Spray(flame, kFrom, kAlongX), VNWEAPON_FIRED);
    Frames(1);
  }
  ASSERT_GE(SGE_ListCount(&Stream(flame)->nodes), 2);
  for (int i = 0; i < 8; ++i) {
    const float before = Health(enemy);
    ASSERT_EQ(Spray(flame, kFrom, kAlongX), VNWEAPON_FIRED);
    Frames(1);
    // The burn comes once a frame, at exactly kBurn, however many nodes the enemy stands near.
    EXPECT_FLOAT_EQ(Health(enemy), before + kBurn) << "frame " << i;
  }
  EXPECT_FLOAT_EQ(Health(friendly), kBugHealth);
  EXPECT_FLOAT_EQ(Health(behind), kBugHealth) << "behind the nozzle";
  EXPECT_FLOAT_EQ(Health(tanker), 100.0f) << "nor its holder";
}

TEST_F(FlameTest, AUnitAtALoneNodeOfANewBurstIsNotBurnt) {
  Frames(5);  // the damage timer asks for a node
  VNUNIT* bug = Bug({52.0f, 50.0f, 0.0f});
  ASSERT_EQ(Spray(flame, kFrom, kAlongX), VNWEAPON_FIRED);
  ASSERT_EQ(SGE_ListCount(&Stream(flame)->nodes), 1);
  // The only node lacks VNFLAME_N_CONTINUES, so even fifty frames leave the bug untouched.
  EXPECT_EQ(SGE_ListFirstRecord<VNFLAME_NODE>(&Stream(flame)->nodes)->dwBits & VNFLAME_N_CONTINUES, 0u);
  Frames(50);
  EXPECT_FLOAT_EQ(Health(bug), kBugHealth);
}

TEST_F(FlameTest, ParticlesThatMeetTheGroundLeaveSomeSpotsButTheGasBugsNone) {
  // The gas bug is made a second weapon of the tanker, with the tanker as its parent, so both
  // weapons spray from the same holder.
  VNUNIT* gas = w.Create(kGas, w.Computer(), {50, 50, 0}, &tanker->aChildren[VNUNIT_CHILD_WEAPONS], tanker);
  ASSERT_NE(gas, nullptr);
  const float down = std::sqrt(0.5f);
  // From z = 2 at 45 degrees down, particles reach the ground at x = 52, the spot position checked
  // below.
  const SPW_VECTOR from{50.0f, 50.0f, 2.0f}, along{down, 0.0f, -down};
  const struct {
    VNUNIT* weapon;
    bool spots;
  } cases[] = {{flame, true}, {gas, false}};
  for (const auto& c : cases) {
    spots.clear();
    // Forty sprays in one frame, then ten frames, let every particle meet the ground and die
    // before the spots are counted.
    for (int i = 0; i < 40; ++i) ASSERT_EQ(Spray(c.weapon, from, along), VNWEAPON_FIRED);
    Frames(10);
    ASSERT_EQ(Particles(c.weapon), 0) << c.weapon->nType;
    if (!c.spots) {
      EXPECT_TRUE(spots.empty()) << c.weapon->nType;
      continue;
    }
    EXPECT_GT(spots.size(), 2u);
    // About one particle in five leaves a spot, roughly 8 of 40, so the bounds 3 to 19 leave room
    // for chance.
    EXPECT_LT(spots.size(), 20u) << "one in five";
    for (const VNFIRESPOT_RECORD& s : spots) {
      EXPECT_EQ(s.dwKind, VNFIRESPOT_KIND_PLAIN);
      EXPECT_NEAR(s.vPos[0], 52.0f, 1e-3f);
      EXPECT_NEAR(s.vPos[1], 50.0f, 1e-3f);
      EXPECT_NEAR(s.vPos[2], s.fSize, 1e-3f) << "raised off the ground by its size";
      EXPECT_GE(s.fSize, 1.0f);
      EXPECT_LE(s.fSize, 3.0f);
      EXPECT_FLOAT_EQ(s.fLife, 10.0f);
    }
  }
}

TEST_F(FlameTest, AFlameManagerThatWentIsMadeAnewForTheNextSpot) {
  // The stream keeps the unit id of its spot manager; once that unit is destroyed, the next spot
  // must bring up a new manager of the same type.
  VNUNIT* first = vnUNITMAN_GetUnit(Stream(flame)->dwSpotUnitId);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->nType, kSpotManager);
  w.Destroy(first);
  const float down = std::sqrt(0.5f);
  // Sprays repeat only until the first spot appears, since that spot is what makes the new
  // manager.
  for (int i = 0; i < 40 && spots.empty(); ++i) {
    ASSERT_EQ(Spray(flame, {50.0f, 50.0f, 2.0f}, {down, 0.0f, -down}), VNWEAPON_FIRED);
    Frames(10);
  }
  ASSERT_FALSE(spots.empty());
  const VNUNIT* second = vnUNITMAN_GetUnit(Stream(flame)->dwSpotUnitId);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->nType, kSpotManager);
}

}  // namespace
}  // namespace flametest
