// The plasma fire: its bolt flies from start to end, warns with its sound five seconds before
// it strikes, strikes the ground once (damage, sprites, a camera shake) and ends two seconds
// after; its puffs outlive it safely and its own sprite sets go with it.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/services/effectclass.h"
#include "engine/kernel/kernelstate.h"
#include "engine/kernel/tasktypes.h"
#include "tests/effects/setpieces/scriptfx_fixture.h"
#include "world/combat/combat.h"
#include "world/unittype/attributes.h"

namespace VN_UNITY_ID {

namespace {

using scriptfxtest::Shakes;

constexpr int32_t kSoldier = VN_UNIT_TYPE_TERRAN_ZR_0;
constexpr int32_t kFlameManager = VN_UNIT_TYPE_PROJECTILE_FLAME_MANAGER;
constexpr uint32_t kTargetFlags = VNUNIT_F_SOLDIER | VNUNIT_F_OBSERVABLE;
// Ticks of 0.1 s come every 0.125 s frame, each adding the frame time to the flight clock.
constexpr float kTick = 0.125f;  // the blast fixture's frame

class PlasmaFireTest : public scriptfxtest::ScriptFxTest {
 protected:
  void BeforeStart() override {
    w.WriteAttrs({vnworld::Row(kSoldier, kTargetFlags), vnworld::Row(kFlameManager, 0)});
    w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    w.RegisterRecorder(VNTT_PROJECTILE_FLAME_MANAGER);
  }
  void SetUp() override {
    ScriptFxTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(vnPLASMAFIRE_Register(), 1);
  }
  SGE_TASK* Fire(SPW_VECTOR start, SPW_VECTOR end) {
    const float a[3] = {start.x, start.y, start.z}, b[3] = {end.x, end.y, end.z};
    SGE_TASK* t = SGE_CreateTask(VNTT_PLASMAFIREEFFECT, parent, nullptr, SGE_PtrParam(a), SGE_PtrParam(b));
    EXPECT_NE(t, nullptr);
    return t;
  }
  static const VNPLASMAFIRE* State(SGE_TASK* t) { return SGE_TaskData<VNPLASMAFIRE>(t); }
  static int32_t ApproachPlays() { return Plays(784, 788); }
  VNUNIT* Soldier(SPW_VECTOR at) {
    VNUNIT* u = w.Create(kSoldier, w.Human(), at);
    if (u) w.Place(u, at);
    return u;
  }
};

// The bolt flies at 60 units a second: under 300 units its flight is under the 5 s warning.
TEST_F(PlasmaFireTest, TheApproachSoundComesFiveSecondsBeforeImpactOrAtTheFirstTick) {
  struct Case {
    const char* name;
    float distance;
    int32_t silentTicks;  // ticks before the sound
  };
  const Case cases[] = {
      {"240 units, a 4 s flight", 240.0f, 0},
      {"299 units", 299.0f, 0},
      {"600 units, a 10 s flight", 600.0f, 40},  // 41 ticks pass 5 s
      {"equal points", 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vnSOUND_StopAllChannels();  // a sound may play at most a few times at once
    const int32_t before = ApproachPlays();
    SGE_TASK* fire = Fire({10, 10, 120}, {10 + c.distance, 10, 120});
    Frames(c.silentTicks);
    EXPECT_EQ(ApproachPlays(), before);
    Frames(1);
    EXPECT_EQ(ApproachPlays(), before + 1);
    EXPECT_EQ(State(fire)->bApproachPlayed, 1);
    Frames(3);
    EXPECT_EQ(ApproachPlays(), before + 1) << "once per bolt";
    SGE_Send(fire, SGM_TASK_DESTROY, 0, 0);
  }
}

TEST_F(PlasmaFireTest, TheBoltFliesToTheEndPointAndStrikesOnceAtTheFirstTickPastItsFlight) {
  const SPW_VECTOR start{10, 10, 30}, end{40, 10, 0.5f};  // a flight of 0.67 s
  VNUNIT* near = Soldier({42, 10, 0});
  VNUNIT* far = Soldier({50, 10, 0});
  ASSERT_TRUE(near && far);
  SGE_TASK* fire = Fire(start, end);
  const float flight = State(fire)->fFlightTime;
  EXPECT_NEAR(flight, std::hypot(30.0f, 29.5f) / 60.0f, 1e-5f);
  int32_t ticks = 0;
  while (State(fire)->fElapsed + kTick <= flight) {
    Frames(1);
    ++ticks;
    ASSERT_EQ(State(fire)->bImpact, 0) << "tick " << ticks;
  }
  // The bolt has covered the distance it flew for.
  const SPW_VECTOR at = State(fire)->vPos;
  const float flown = ticks * kTick * 60.0f;
  EXPECT_NEAR(std::hypot(at.x - start.x, at.z - start.z), flown, 1e-3f);
  EXPECT_TRUE(Shakes().empty());
  EXPECT_FLOAT_EQ(vnUNIT_AttrFloat(near, VN_ATTR_HEALTH), 100.0f);
  Frames(1);
  EXPECT_EQ(State(fire)->bImpact, 1);
  EXPECT_EQ(State(fire)->pLight, nullptr) << "the light goes at the strike";
  EXPECT_LT(vnUNIT_AttrFloat(near, VN_ATTR_HEALTH), 100.0f) << "within 7 units of the strike";
  EXPECT_FLOAT_EQ(vnUNIT_AttrFloat(far, VN_ATTR_HEALTH), 100.0f);
  ASSERT_EQ(Shakes().size(), 1u);
  const VNCAMERA_SHAKE_REQUEST& s = Shakes()[0];
  EXPECT_FLOAT_EQ(s.vCentre.x, end.x);
  EXPECT_FLOAT_EQ(s.vCentre.z, end.z);
  EXPECT_FLOAT_EQ(s.fMagnitude, 0.7f);
  EXPECT_FLOAT_EQ(s.fDuration, 1.0f) << "a second, as the camera reads it";
  EXPECT_EQ(s.bFade, 1);
  EXPECT_FLOAT_EQ(s.fRadius, 100.0f);
  EXPECT_EQ(s.dwEdgePercent, 50u);
  const float health = vnUNIT_AttrFloat(near, VN_ATTR_HEALTH);
  Frames(4);
  EXPECT_EQ(Shakes().size(), 1u) << "one strike";
  EXPECT_FLOAT_EQ(vnUNIT_AttrFloat(near, VN_ATTR_HEALTH), health);
}

TEST_F(PlasmaFireTest, ItLeavesAFlameManagerOfTheComputerAtTheEndPoint) {
  SGE_TASK* fire = Fire({10, 10, 30}, {20, 22, 0});
  const VNUNIT* manager = vnUNITMAN_GetUnit(State(fire)->dwFlameManagerId);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->nType, kFlameManager);
  EXPECT_EQ(manager->dwPlayer, w.Computer());
  EXPECT_FLOAT_EQ(manager->vPos.x, 20.0f);
  EXPECT_FLOAT_EQ(manager->vPos.y, 22.0f);
}

TEST_F(PlasmaFireTest, ItEndsTwoSecondsAfterItsFlightAndTakesOnlyItsOwnSpritesAlong) {
  SGE_TASK* fire = Fire({10, 10, 20}, {10, 10, 2});  // a flight of 0.3 s
  // A sprite of the effect table's class under the same set id as the fire's strike puffs.
  const SPW_VECTOR elsewhere{60, 60, 5};
  SPW_SPRITESET* shared = vnEFFECT_GetClass(VNEFFECT_CLASS_FLASH);
  const SPW_SPRITEPLACE place{elsewhere.x, elsewhere.y, elsewhere.z, 0, {0, 0}, 1};
  ASSERT_NE(SPW_CreateSprite(w.scene(), shared, &place, 1, 1, 0.0f, nullptr, SPW_SPRITE_ANIMATED), nullptr);
  while (!State(fire)->bImpact) Frames(1);
  SPW_SPRITESET* own[VNPLASMAFIRE_SETS];
  for (int32_t i = 0; i < VNPLASMAFIRE_SETS; ++i) own[i] = State(fire)->apSets[i];
  EXPECT_EQ(own[0]->dwId, shared->dwId);
  EXPECT_EQ(SpritesOf(own[0]), 2) << "the two strike puffs";
  const float endsAfter = State(fire)->fFlightTime + VNPLASMAFIRE_AFTERMATH;
  while (SGE_TaskIsLive(fire) && State(fire)->fElapsed + kTick <= endsAfter) Frames(1);
  ASSERT_TRUE(SGE_TaskIsLive(fire));
  Frames(1);
  EXPECT_FALSE(SGE_TaskIsLive(fire));
  EXPECT_EQ(SpritesOf(shared), 1) << "the class's sprite stays";
  for (const SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&w.scene()->sprites))
    for (const SPW_SPRITESET* set : own) EXPECT_NE(s->pSet, set) << "no sprite of a freed set is left";
}

// The puffs keep their own size and rate: they go on shrinking after the fire has ended.
TEST_F(PlasmaFireTest, ItsPuffsShrinkByTheirOwnSizeAndRateAfterTheFireHasGone) {
  SGE_TASK* fire = Fire({10, 10, 20}, {200, 10, 20});
  Frames(1);
  SPW_SPRITESET* plasma = vnEFFECT_GetClass(29);
  ASSERT_EQ(SpritesOf(plasma), 5) << "a puff and four smaller ones";
  SGE_Send(fire, SGM_TASK_DESTROY, 0, 0);
  for (int32_t i = 0; i < 12; ++i) SPW_SpritePass();
  ASSERT_GT(SpritesOf(plasma), 0);
  for (const SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&w.scene()->sprites)) {
    if (s->pSet != plasma) continue;
    const float width = 4.0f - 0.075f * std::floor(s->fFrame);
    EXPECT_FLOAT_EQ(2.0f * s->fHalfWidth, width) << "frame " << s->fFrame;
    EXPECT_FLOAT_EQ(s->fHalfHeight, s->fHalfWidth);
  }
}

TEST_F(PlasmaFireTest, AFireWithoutItsPointsEndsAtOnce) {
  SGE_TASK* fire = SGE_CreateTask(VNTT_PLASMAFIREEFFECT, parent, nullptr, 0, 0);
  ASSERT_NE(fire, nullptr);
  Frames(1);
  EXPECT_FALSE(SGE_TaskIsLive(fire));
}

}  // namespace

}  // namespace VN_UNITY_ID
