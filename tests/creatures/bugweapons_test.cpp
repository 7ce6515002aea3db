// The bug explosion and the consort's sparks, real classes over the real unit manager: the blast
// on creation and the removal after the fade; the sparks' binding, burning and stop.
#include <gtest/gtest.h>

#include "effects/bugexplode.h"
#include "effects/bugspark.h"
#include "tests/creatures/lesserbug_fixture.h"
#include "tools/models/bugbodies.h"

namespace {

class BugWeaponTest : public LesserBugTest {
 protected:
  void RegisterWeapons() override {
    w.RegisterObserved(VNBUGEXPLODE_CLASSROW);
    w.RegisterObserved(VNBUGSPARK_CLASSROW);
    for (int32_t type : {VNTT_WEAPON_BUG_CLAW, VNTT_WEAPON_BUGFART, VNTT_WEAPON_LARVALSPIT})
      w.RegisterRecorder(type);
  }
  // The damage the unit's controller was told of.
  int32_t Damaged(const VNUNIT* unit) const {
    int32_t n = 0;
    for (const vnworld::Event& e : w.EventsOf(SGM_UNIT_DAMAGED)) n += e.unitId == unit->dwId;
    return n;
  }
};

// A burst blasts the soldier within its range (8) and spares the one beyond; once its "KABOOM"
// has played and it has faded (2.5 s) it removes itself.
TEST_F(BugWeaponTest, ABugExplosionBlastsWithinItsRangeOnceAndGoesAfterItsFade) {
  VNUNIT* near = Soldier({113.0f, 112.0f, 0.0f});
  VNUNIT* far = Soldier({130.0f, 112.0f, 0.0f});
  w.Place(near, near->vPos);
  w.Place(far, far->vPos);
  SPW_VECTOR at{110.0f, 112.0f, 0.0f};
  SPW_GetTerrainHeight(w.scene(), &at);
  VNUNIT* blast = w.Create(VN_UNIT_TYPE_WEAPON_BUGEXPLODE, w.Computer(), at);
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

// The consort's sparks burn the target a shot binds, every frame, until a stop; a target beyond
// the range (20) is not bound.
TEST_F(BugWeaponTest, TheConsortsSparksBurnTheBoundTargetEveryFrameUntilStopped) {
  VNUNIT* consort = nullptr;
  ASSERT_NE(Make<VNCONSORT>(VN_UNIT_TYPE_BUG_CONSORT, &consort), nullptr);
  VNUNIT* spark = SGE_ListFirstRecord<VNUNIT>(&consort->aChildren[VNUNIT_CHILD_WEAPONS]);
  ASSERT_NE(spark, nullptr);
  ASSERT_EQ(spark->nType, VN_UNIT_TYPE_WEAPON_BUGSPARK);
  VNUNIT* near = Soldier({115.0f, 112.0f, 0.0f});
  VNUNIT* far = Soldier({140.0f, 112.0f, 0.0f});
  EXPECT_EQ(Send(spark, SGM_WEAPON_FIRE, SGE_PtrParam(far)), VNWEAPON_OUT_OF_RANGE);
  Send(spark, SGM_UNIT_UPDATE);
  EXPECT_EQ(Damaged(far), 0);
  EXPECT_EQ(Send(spark, SGM_WEAPON_FIRE, SGE_PtrParam(near)), VNWEAPON_FIRED);
  for (int32_t i = 0; i < 3; ++i) Send(spark, SGM_UNIT_UPDATE);
  EXPECT_EQ(Damaged(near), 3);
  Send(spark, SGM_BUGSPARK_STOP);
  Send(spark, SGM_UNIT_UPDATE);
  EXPECT_EQ(Damaged(near), 3);
}

}  // namespace
