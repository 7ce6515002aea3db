// The bug explosion and the consort's sparks, real classes over the real unit manager in the demo
// mission: the burst's blast, glow, ring, light and gibs and its fade; the sparks' bolt, its
// branches and the units it burns.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <vector>

#include "creatures/gibs.h"
#include "effects/bugweapons/bugexplode.h"
#include "effects/bugweapons/bugspark.h"
#include "effects/services/glowsphere.h"
#include "effects/services/shockwave.h"
#include "engine/math/vecops.h"
#include "platform/random.h"
#include "tests/creatures/lesserbug_fixture.h"
#include "tools/models/bugbodies.h"
#include "world/combat/combat.h"
#include "world/unittype/attributes.h"

namespace {

// What the stand-ins of the glow sphere and the bug-gibs object were given.
std::vector<VNGLOWSPHERE_CREATE> g_glows;
std::vector<SPW_TRANSFORM> g_glowPlaces;
std::vector<VNGIB_REQUEST> g_gibs;

SGE_RESULT GlowStandIn(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_TASK_CREATE && p1) {
    const auto* glow = SGE_ParamPtr<const VNGLOWSPHERE_CREATE>(p1);
    g_glows.push_back(*glow);
    g_glowPlaces.push_back(glow->pPlacement ? *glow->pPlacement : SPW_TRANSFORM{});
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

SGE_RESULT GibsStandIn(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_GIBS_THROW && p1) g_gibs.push_back(*SGE_ParamPtr<const VNGIB_REQUEST>(p1));
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

class BugWeaponTest : public LesserBugTest {
 protected:
  void Prepare() override {
    randState = PLAT_RandState();
    g_glows.clear();
    g_glowPlaces.clear();
    g_gibs.clear();
    ASSERT_EQ(SGE_RegisterTaskType(VNTT_BUGGIBS, GibsStandIn, SGE_TTF_ZERO_DATA, 4, "BugGibs"), 1);
  }
  void RegisterWeapons() override {
    w.RegisterObserved(VNBUGEXPLODE_CLASSROW);
    w.RegisterObserved(VNBUGSPARK_CLASSROW);
    for (int32_t type : {VNTT_WEAPON_BUG_CLAW, VNTT_WEAPON_BUGFART, VNTT_WEAPON_LARVALSPIT})
      w.RegisterRecorder(type);
    ASSERT_EQ(SGE_RegisterTaskType(VNTT_INTERPOLATOR, GlowStandIn, SGE_TTF_ZERO_DATA, 4, "Glow"), 1);
  }
  void TearDown() override {
    LesserBugTest::TearDown();
    PLAT_SRand(randState);
  }
  // The damage the unit's controller was told of.
  int32_t Damaged(const VNUNIT* unit) const {
    int32_t n = 0;
    for (const vnworld::Event& e : w.EventsOf(SGM_UNIT_DAMAGED)) n += e.unitId == unit->dwId;
    return n;
  }
  VNUNIT* Burst(SPW_VECTOR at = {110.0f, 112.0f, 0.0f}) {
    SPW_GetTerrainHeight(w.scene(), &at);
    return w.Create(VN_UNIT_TYPE_WEAPON_BUGEXPLODE, w.Computer(), at);
  }

  uint32_t randState = 0;
};

// A burst blasts the soldier within its range (8) and spares the one beyond; once its "KABOOM"
// has played and it has faded (2.5 s) it removes itself.
TEST_F(BugWeaponTest, ABugExplosionBlastsWithinItsRangeOnceAndGoesAfterItsFade) {
  VNUNIT* near = Soldier({113.0f, 112.0f, 0.0f});
  VNUNIT* far = Soldier({130.0f, 112.0f, 0.0f});
  w.Place(near, near->vPos);
  w.Place(far, far->vPos);
  VNUNIT* blast = Burst();
  ASSERT_NE(blast, nullptr);
  auto* self = SGE_TaskData<VNBUGEXPLODE>(blast->pController);
  ASSERT_NE(self->pObject, nullptr);
  EXPECT_EQ(Damaged(near), 1);
  EXPECT_EQ(Damaged(far), 0);
  const uint32_t id = blast->dwId;
  Animate(self->pObject, VNMODELS_BUG_TICKS / SPW_TICKS_PER_FRAME + 1.0f);
  EXPECT_TRUE(self->bFinished);
  int32_t frames = 0;
  while (frames < 100 && vnUNITMAN_GetUnit(id)) {
    w.RunFrames(1);
    ++frames;
  }
  EXPECT_EQ(vnUNITMAN_GetUnit(id), nullptr);
  EXPECT_GE(frames, 50);
  EXPECT_LE(frames, 52);
  EXPECT_EQ(Damaged(near), 1) << "blasted once";
}

// The burst flashes a glow sphere from a point to its range, white to pale blue in 0.3 s, starts
// a ring along the ground, lights the spot and throws ten gibs; the model takes the scene's
// ambient colour.
TEST_F(BugWeaponTest, ABurstFlashesAGlowARingAndALightAndThrowsTenGibs) {
  VNUNIT* blast = Burst();
  ASSERT_NE(blast, nullptr);
  auto* self = SGE_TaskData<VNBUGEXPLODE>(blast->pController);
  const float range = vnUNIT_AttrFloat(blast, VN_ATTR_RANGE);
  ASSERT_EQ(g_glows.size(), 1u);
  const VNGLOWSPHERE_CREATE& glow = g_glows[0];
  EXPECT_EQ(glow.fHorzStart, 1.0f);
  EXPECT_EQ(glow.fHorzEnd, range);
  EXPECT_EQ(glow.fVertEnd, range);
  EXPECT_EQ(glow.start.r, 255.0f);
  EXPECT_EQ(glow.end.r, 150.0f);
  EXPECT_EQ(glow.end.b, 255.0f);
  EXPECT_FLOAT_EQ(glow.fDuration, 0.3f);
  EXPECT_EQ(glow.nMaxSegments, 30);
  EXPECT_EQ(glow.dwFlags, VNGLOW_F_RADII | VNGLOW_F_COLOUR);
  EXPECT_EQ(glow.pfnPlace, nullptr);
  EXPECT_FLOAT_EQ(g_glowPlaces[0].vPos.x, self->vPos.x);
  EXPECT_FLOAT_EQ(g_glowPlaces[0].vPos.z, self->vPos.z);

  ASSERT_NE(self->pRing, nullptr);
  uint32_t parts = VNSHOCKWAVE_F_RING | VNSHOCKWAVE_F_SPHERE | VNSHOCKWAVE_F_PIECES;
  EXPECT_EQ(vnShockwave_PoolQuery(self->pRing, 1, &parts), 1);
  EXPECT_EQ(parts, VNSHOCKWAVE_F_RING) << "the ring alone";
  EXPECT_FLOAT_EQ(self->pRing->vPos.z, self->vPos.z + VNBUGEXPLODE_RING_RAISE);
  EXPECT_NE(self->pLight, nullptr);

  ASSERT_EQ(g_gibs.size(), 10u);
  for (const VNGIB_REQUEST& g : g_gibs) {
    EXPECT_EQ(g.pUnit, blast);
    EXPECT_FLOAT_EQ(g.vHit.x, self->vPos.x);
    EXPECT_EQ(g.vDir1.z, -1.0f);
    EXPECT_EQ(g.vDir2.z, 1.0f);
    EXPECT_EQ(g.fSize, 5.0f);
    EXPECT_EQ(g.fSpeed, 10.0f);
    EXPECT_FLOAT_EQ(g.fSpread, 0.4f);
  }
  ASSERT_NE(self->pObject, nullptr);
  EXPECT_NE(self->pObject->fFlags & SPW_DOBJ_OWN_COLOUR, 0u);
  EXPECT_EQ(self->pObject->colourA.r, w.scene()->ambient.r);
}

// The light stays while the model plays and goes when it has played; then the model's colour
// falls with the fade, 40 points a second from the colour it had.
TEST_F(BugWeaponTest, TheLightGoesWithTheModelsEndAndTheColourFadesFromWhatItWas) {
  VNUNIT* blast = Burst();
  ASSERT_NE(blast, nullptr);
  auto* self = SGE_TaskData<VNBUGEXPLODE>(blast->pController);
  ASSERT_NE(self->pObject, nullptr);
  const SPW_COLOUR kept = self->kept;
  w.RunFrames(3);
  EXPECT_NE(self->pLight, nullptr) << "still playing";
  EXPECT_EQ(self->pObject->colourA.g, kept.g);
  Animate(self->pObject, VNMODELS_BUG_TICKS / SPW_TICKS_PER_FRAME + 1.0f);
  ASSERT_TRUE(self->bFinished);
  w.RunFrames(1);
  EXPECT_EQ(self->pLight, nullptr);
  w.RunFrames(24);  // 25 frames of 0.05 s: half faded
  EXPECT_NEAR(self->fFade, 50.0f, 0.5f);
  EXPECT_NEAR(self->pObject->colourA.g, kept.g * 0.5f, kept.g * 0.01f + 1e-3f);
  EXPECT_NEAR(self->pObject->colourA.a, kept.a * 0.5f, kept.a * 0.01f + 1e-3f);
}

class SparkTest : public BugWeaponTest {
 protected:
  void SetUp() override {
    BugWeaponTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(Make<VNCONSORT>(VN_UNIT_TYPE_BUG_CONSORT, &consort), nullptr);
    spark = SGE_ListFirstRecord<VNUNIT>(&consort->aChildren[VNUNIT_CHILD_WEAPONS]);
    ASSERT_NE(spark, nullptr);
    ASSERT_EQ(spark->nType, VN_UNIT_TYPE_WEAPON_BUGSPARK);
    self = SGE_TaskData<VNBUGSPARK>(spark->pController);
    range = vnUNIT_AttrFloat(spark, VN_ATTR_RANGE);
    SPW_MATRIX m{};
    ASSERT_TRUE(SPW_GetNamedNodeTransform(SGE_TaskData<VNBUG_AI>(consort->pController)->sceneObject,
                                          VNBUGSPARK_MUZZLE, &m, nullptr));
    muzzle = {m.m[3][0], m.m[3][1], m.m[3][2]};
  }
  // A soldier at the offset from the muzzle, in the muzzle's height: the bolt's distances are
  // the offsets' own.
  VNUNIT* At(float dx, float dy) {
    const SPW_VECTOR at{muzzle.x + dx, muzzle.y + dy, muzzle.z};
    VNUNIT* s = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), at);
    w.Place(s, at);
    return s;
  }
  // A shot at the target and the bolt the next draw builds.
  void Shoot(const VNUNIT* target) {
    ASSERT_EQ(SGE_Send(spark->pController, SGM_WEAPON_FIRE, SGE_PtrParam(target), 0), VNWEAPON_FIRED);
    vnBUGSPARK_BuildBolt(self, &bolt);
  }
  std::set<uint32_t> Hits() const {
    std::set<uint32_t> hits;
    for (uint32_t id : self->adwHit)
      if (id) hits.insert(id);
    return hits;
  }

  VNUNIT* consort = nullptr;
  VNUNIT* spark = nullptr;
  VNBUGSPARK* self = nullptr;
  float range = 0.0f;
  SPW_VECTOR muzzle{};
  VNBUGSPARK_BOLT bolt{};
};

// The consort's sparks burn the units of the last bolt every frame until a stop; a target beyond
// the range (20) is bound but the bolt never reaches it.
TEST_F(SparkTest, TheSparksBurnTheLastBoltsUnitsEveryFrameUntilStopped) {
  VNUNIT* far = At(range + 5.0f, 0.0f);
  Shoot(far);
  EXPECT_EQ(bolt.nSegments, 0);
  Send(spark, SGM_UNIT_UPDATE);
  EXPECT_EQ(Damaged(far), 0);
  VNUNIT* near = At(4.0f, 0.0f);
  Shoot(near);
  EXPECT_GT(bolt.nSegments, 0);
  EXPECT_EQ(Hits(), std::set<uint32_t>{near->dwId});
  for (int32_t i = 0; i < 3; ++i) Send(spark, SGM_UNIT_UPDATE);
  EXPECT_EQ(Damaged(near), 3);
  Send(spark, SGM_BUGSPARK_STOP);
  Send(spark, SGM_UNIT_UPDATE);
  EXPECT_EQ(Damaged(near), 3);
}

// A row of soldiers 2.5 apart from the target on: the bolt jumps to the next at each level, the
// third branch would be a fourth level and reaches nobody. Three branch slots, four hits at most,
// the main target never a branch, no unit twice; a unit gone is passed over by the burn.
TEST_F(SparkTest, ABoltBranchesThreeLevelsDeepAtMostAndNeverReturnsToAUnit) {
  std::vector<VNUNIT*> row;
  for (int32_t i = 0; i < 6; ++i) row.push_back(At(2.5f * static_cast<float>(i + 1), 0.0f));
  Shoot(row[0]);
  int32_t deepest = 0;
  for (int32_t i = 0; i < bolt.nSegments; ++i) deepest = std::max(deepest, bolt.aSegments[i].nLevel);
  EXPECT_EQ(deepest, VNBUGSPARK_LAST_LEVEL);
  EXPECT_EQ(Hits(), (std::set<uint32_t>{row[0]->dwId, row[1]->dwId, row[2]->dwId}));
  const std::set<uint32_t> branches(std::begin(self->adwBranch), std::end(self->adwBranch));
  EXPECT_EQ(branches, (std::set<uint32_t>{row[1]->dwId, row[2]->dwId, row[3]->dwId}));
  for (const VNBUGSPARK_SEGMENT& s : std::span(bolt.aSegments, static_cast<size_t>(bolt.nSegments)))
    EXPECT_FLOAT_EQ(s.fWidth, (6.0f - static_cast<float>(s.nLevel)) / 6.0f);

  const uint32_t gone = row[1]->dwId;
  w.Destroy(row[1]);
  ASSERT_EQ(vnUNITMAN_GetUnit(gone), nullptr);
  Send(spark, SGM_UNIT_UPDATE);
  EXPECT_EQ(Damaged(row[0]), 1);
  EXPECT_EQ(Damaged(row[2]), 1);
}

// A crowd about the target: whatever the draws, the bolt fills its three branch slots with
// distinct units other than the target, hits only the target and its branches, at most four, and
// starts no more than three branch arcs.
TEST_F(SparkTest, ACrowdFillsTheThreeBranchSlotsAndTheBoltStopsBranching) {
  VNUNIT* target = At(6.0f, 0.0f);
  for (float dx : {-2.0f, 0.0f, 2.0f})
    for (float dy : {-2.0f, 2.0f}) At(6.0f + dx, dy);
  for (uint32_t seed : {1u, 7u, 99u}) {
    PLAT_SRand(seed);
    Shoot(target);
    const std::set<uint32_t> branches(std::begin(self->adwBranch), std::end(self->adwBranch));
    EXPECT_EQ(branches.size(), 3u) << seed;
    EXPECT_EQ(branches.count(0u), 0u) << seed;
    EXPECT_EQ(branches.count(target->dwId), 0u) << seed;
    const std::set<uint32_t> hits = Hits();
    EXPECT_LE(hits.size(), 4u) << seed;
    EXPECT_EQ(hits.count(target->dwId), 1u) << seed;
    for (uint32_t id : hits) EXPECT_TRUE(id == target->dwId || branches.count(id)) << seed;
    int32_t arcs = 0;
    for (int32_t i = 1; i < bolt.nSegments; ++i) arcs += bolt.aSegments[i].nLevel > bolt.aSegments[i - 1].nLevel;
    EXPECT_LE(arcs, 3) << seed;
  }
}

// Each hop of 3 spends 3 of the budget: past a target 12.5 away (four hops) the bolt has 8 left,
// and a soldier 19.6 to the side of the target, within the whole range of the target but beyond
// what is left at every point of the way, is not branched to; one 7.5 to the side is.
TEST_F(SparkTest, EachHopSpendsThreeOfTheBudgetThatBranchesReachWith) {
  const struct {
    float side;
    bool branched;
  } cases[] = {{7.5f, true}, {19.6f, false}};
  for (const auto& c : cases) {
    VNUNIT* target = At(12.5f, 0.0f);
    VNUNIT* aside = At(12.5f, c.side);
    for (uint32_t seed : {3u, 11u}) {
      PLAT_SRand(seed);
      Shoot(target);
      EXPECT_EQ(Hits().count(target->dwId), 1u) << c.side << " seed " << seed;
      const bool branched = std::count(std::begin(self->adwBranch), std::end(self->adwBranch), aside->dwId) > 0;
      EXPECT_EQ(branched, c.branched) << c.side << " seed " << seed;
    }
    w.Destroy(target);
    w.Destroy(aside);
  }
}

// A consort wounded in its attack attacks again once the wound has played out, rather than
// standing by its target for good.
TEST_F(SparkTest, AConsortWoundedInItsAttackAttacksAgain) {
  VNUNIT* unit = consort;
  auto* c = SGE_TaskData<VNCONSORT>(unit->pController);
  Send(unit, SGM_BUG_SET_TARGET, At(4.0f, 0.0f)->dwId);
  auto attacks = [&] {
    for (int32_t i = 0; i < 200 && c->ai.mode != VNBUG_MODE_ATTACKING; ++i) {
      w.RunFrames(1);
      Animate(c->ai.sceneObject, 1.5f);
    }
    return c->ai.mode == VNBUG_MODE_ATTACKING;
  };
  ASSERT_TRUE(attacks()) << "the consort never attacked";
  w.RunFrames(100);  // past the pause between wounds
  ASSERT_EQ(c->ai.mode, VNBUG_MODE_ATTACKING);
  VNDAMAGE hit{};
  hit.fHealth = -20.0f;
  Send(unit, SGM_BUG_DAMAGED, 0, SGE_PtrParam(&hit));
  ASSERT_EQ(c->ai.mode, VNBUG_MODE_BEING_WOUNDED);
  Steps(unit, 1);
  Animate(c->ai.sceneObject, VNMODELS_BUG_TICKS / SPW_TICKS_PER_FRAME + 1.0f);
  EXPECT_TRUE(attacks()) << "the wounded consort stands by its target";
}

}  // namespace
