// The real tanker of the demo mission with the real flame class: its attack sprays the stream
// from its nozzle, and a soldier standing in the flame burns.
#include <gtest/gtest.h>

#include "creatures/tanker.h"
#include "effects/bugweapons/tankerflame.h"
#include "effects/weapons/flamestream.h"
#include "engine/kernel/kernel.h"
#include "engine/math/vecops.h"
#include "tests/creatures/burstbug_fixture.h"
#include "tools/models/burstbugs.h"

namespace {

// Builds the demo tanker on the burst bug world, with the real tanker flame observed and recorders
// in place for infantry and the flame manager; the tanker's first weapon child must be the tanker
// flame, or SetUp fails.
class TankerFlameDemoTest : public BurstBugTest {
 protected:
  void SetUp() override {
    BurstBugTest::SetUp();
    // Stops when the base SetUp failed fatally, since the world and Make depend on it.
    if (HasFatalFailure()) return;
    // The real flame in place of the recorder.
    w.RegisterObserved(VNTANKERFLAME_CLASSROW);
    w.RegisterRecorder(VNTT_TERRAN_INFANTRY);
    w.RegisterRecorder(VNTT_PROJECTILE_FLAME_MANAGER);
    unit = Make(VN_UNIT_TYPE_BUG_TANKER);
    ASSERT_NE(unit, nullptr);
    // The tanker's controller data, read for its flame flag and its scene object.
    t = SGE_TaskData<VNTANKER>(unit->pController);
    flame = SGE_ListFirstRecord<VNUNIT>(&unit->aChildren[VNUNIT_CHILD_WEAPONS]);
    ASSERT_NE(flame, nullptr);
    ASSERT_EQ(flame->nType, VN_UNIT_TYPE_WEAPON_TANKERFLAME);
  }
  void Mode(int32_t mode) { BurstBugTest::Send(unit, SGM_BUG_SET_MODE, mode); }
  // A frame: the clock with the millisecond timers, then the units' pass.
  void Frame() {
    clock.Set(kBurstFrame);
    SGE_UpdateClock();
    SGE_UpdateTimers();
    w.RunFrames(1);
  }
  // The flame weapon's controller data, whose particle list holds the sprayed stream.
  VNFLAME* Stream() const { return SGE_TaskData<VNFLAME>(flame->pController); }

  VNUNIT* unit = nullptr;
  VNTANKER* t = nullptr;
  VNUNIT* flame = nullptr;
};

TEST_F(TankerFlameDemoTest, AnAttackingTankerSpraysItsFlameAlongTheNozzleAndBurnsASoldierInIt) {
  Mode(VNBUG_MODE_ATTACKING);
  BurstBugTest::Send(unit, SGM_UNIT_FRAME_EXTRA);
  // Runs the head-up animation for a quarter of its length in frames plus one frame; the second
  // frame-extra message after this must leave the flame flag at 1.
  Animate({t->ai.sceneObject}, static_cast<float>(VNMODELS_TANKER_HEADUP_TICKS) / SPW_TICKS_PER_FRAME / 4.0f + 1.0f);
  BurstBugTest::Send(unit, SGM_UNIT_FRAME_EXTRA);
  ASSERT_EQ(t->flame, 1);
  SPW_MATRIX m{};
  float scale = 1.0f;
  // Node "w" is the nozzle: the matrix's fourth row gives its position, and its second row,
  // negated and normalised, gives the spray direction.
  ASSERT_TRUE(SPW_GetNamedNodeTransform(t->ai.sceneObject, "w", &m, &scale));
  const SPW_VECTOR nozzle{m.m[3][0], m.m[3][1], m.m[3][2]};
  SPW_VECTOR along{-m.m[1][0], -m.m[1][1], -m.m[1][2]};
  SPW_VecNormalise(&along);
  VNUNIT* soldier = w.Create(VN_UNIT_TYPE_TERRAN_ZR_0, w.Human(), {});
  ASSERT_NE(soldier, nullptr);
  // The soldier stands five units down the nozzle's axis.
  w.Place(soldier, SPW_VAdd(nozzle, SPW_VScale(along, 5.0f)));
  const float health = vnUNIT_AttrFloat(soldier, VN_ATTR_HEALTH);
  for (int i = 0; i < 20; ++i) {
    // The attacking mode is sent again before each of the twenty frames.
    Mode(VNBUG_MODE_ATTACKING);
    Frame();
  }
  const VNFLAME_PARTICLE* p = SGE_ListLastRecord<VNFLAME_PARTICLE>(&Stream()->particles);
  ASSERT_NE(p, nullptr) << "the flame is alight";
  // The dot product of two unit vectors is within 0.05 of 1 only when the particle points almost
  // straight along the nozzle.
  EXPECT_NEAR(SPW_VDot(p->vDir, along), 1.0f, 0.05f) << "along the nozzle as it turns";
  EXPECT_NE(p->pSprite, nullptr) << "the tanker's flame is made of sprites";
  EXPECT_LT(vnUNIT_AttrFloat(soldier, VN_ATTR_HEALTH), health) << "the soldier in the flame burns";
}

}  // namespace
