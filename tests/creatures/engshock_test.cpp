// The shock projector on the demo terrain, held by a soldier that tells it its emitter, fired at a
// real larval bug: its charge runs down with every order and back up by itself, and the arc
// stuns the bug (the demo bugs' stun resistances are negative, the arc's daze too).
#include "effects/weapons/engshock.h"

#include <gtest/gtest.h>

#include "creatures/bugai.h"
#include "creatures/worker.h"
#include "platform/random.h"
#include "tests/creatures/lesserbug_fixture.h"

namespace {

class EngShockTest : public LesserBugTest {
 protected:
  void SetUp() override {
    LesserBugTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(vnWEAPON_RegisterEngShock(), 1);
    ASSERT_NE(ai = Make<VNLARVAL>(VN_UNIT_TYPE_BUG_LARVAL, &bug), nullptr);
    ASSERT_NE(holder = Soldier(), nullptr);
    w.SetHook([this](VNUNIT* u, int32_t msg, SGE_PARAM p1, SGE_PARAM) -> SGE_RESULT {
      if (u != holder || msg != SGM_ENGSHOCK_EMITTER || !p1) return -1;
      SGE_ParamPtr<SPW_VECTOR>(p1)->x = holder->vPos.x;
      SGE_ParamPtr<SPW_VECTOR>(p1)->y = holder->vPos.y;
      SGE_ParamPtr<SPW_VECTOR>(p1)->z = holder->vPos.z + 1.5f;
      return 1;
    });
    tool = w.Create(VN_UNIT_TYPE_WEAPON_ENGSHOCK, w.Human(), holder->vPos,
                    &holder->aChildren[VNUNIT_CHILD_WEAPONS], holder);
    ASSERT_NE(tool, nullptr);
    PLAT_SRand(11);
  }
  int32_t Fire() { return static_cast<int32_t>(Send(tool, SGM_WEAPON_FIRE, SGE_PtrParam(bug), -1)); }
  float Charge() { return *SGE_Ask<float>(tool->pController, SGM_WEAPON_GET_CHARGE, 0, 0); }

  VNUNIT* bug = nullptr;
  VNLARVAL* ai = nullptr;
  VNUNIT* holder = nullptr;
  VNUNIT* tool = nullptr;
};

// Each order takes a frame's time from the charge while the world gives a quarter of that back:
// empty after a second and a third of orders, full again four seconds after.
TEST_F(EngShockTest, OrderedEveryFrameItEmptiesInAboutASecondAndRefillsInFourAndAsksItsHolder) {
  int32_t frame = 0;
  for (; frame < 40 && !(Fire() & VNWEAPON_NO_AMMO); ++frame) w.RunFrames(1);
  const float seconds = static_cast<float>(frame) * kBugFrame;
  EXPECT_GE(seconds, 1.0f);
  EXPECT_LE(seconds, 1.4f);
  EXPECT_EQ(Charge(), 0.0f);
  w.RunFrames(78);
  EXPECT_LT(Charge(), 1.0f);
  w.RunFrames(3);
  EXPECT_EQ(Charge(), 1.0f);
  // The heads-up display may have the charge written where it says.
  float shown = -1.0f;
  Send(tool, SGM_WEAPON_GET_CHARGE, SGE_PtrParam(&shown));
  EXPECT_EQ(shown, 1.0f);
  // The soldiers ask the projector where its arc leaves; it asks its holder.
  VNENGSHOCK_EMITTER emitter{};
  EXPECT_EQ(Send(tool, SGM_WEAPON_EMITTER, SGE_PtrParam(&emitter)), 1);
  EXPECT_FLOAT_EQ(emitter.vPos.z, holder->vPos.z + 1.5f);
}

TEST_F(EngShockTest, AShockedBugIsStunned) {
  ASSERT_LT(vnUNIT_AttrFloat(bug, VN_ATTR_STUN_RESISTANCE), 0.0f);
  int32_t answer = 0;
  for (int32_t i = 0; i < 10 && !(answer & VNWEAPON_FIRED); ++i) answer = Fire();
  ASSERT_TRUE(answer & VNWEAPON_FIRED) << answer;
  EXPECT_GT(ai->ai.stunTime, 0.0f);
  EXPECT_TRUE(ai->ai.flags & VNBUG_F_STUNNED);
  w.RunFrames(1);
  EXPECT_EQ(ai->ai.mode, VNBUG_MODE_STUNNED);
}

// A worker bug is hurt by the arc instead, and not stunned.
TEST_F(EngShockTest, AWorkerBugIsHurtNotStunned) {
  w.RegisterObserved(VNWORKER_CLASSROW);
  VNUNIT* worker = nullptr;
  VNBUG_AI* workerAi = Make<VNBUG_AI>(VN_UNIT_TYPE_BUG_WORKER, &worker, {110.0f, 108.0f, 0.0f});
  ASSERT_NE(workerAi, nullptr);
  // Its armour takes the hurt before its health does.
  auto toughness = [worker] {
    return vnUNIT_AttrFloat(worker, VN_ATTR_HEALTH) + vnUNIT_AttrFloat(worker, VN_ATTR_ARMOUR);
  };
  const float full = toughness();
  int32_t answer = 0;
  for (int32_t i = 0; i < 10 && !(answer & VNWEAPON_FIRED); ++i)
    answer = static_cast<int32_t>(Send(tool, SGM_WEAPON_FIRE, SGE_PtrParam(worker), -1));
  ASSERT_TRUE(answer & VNWEAPON_FIRED) << answer;
  EXPECT_LT(toughness(), full);
  EXPECT_EQ(workerAi->stunTime, 0.0f);
}

}  // namespace
