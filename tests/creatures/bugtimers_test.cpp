// The bug's timers: the death check, the damage tick, the one-second noise tick, the sustained
// bumping and the end of an attack.
#include "creatures/bugtimers.h"

#include "bug_fixture.h"

namespace {

class BugTimersTest : public BugWorldTest {
 protected:
  void SetUp() override {
    BugWorldTest::SetUp();
    ai.unit = world.Create(VN_UNIT_TYPE_BUG_WARRIOR, world.Computer(), {50, 50, 0});
    ai.mode = 1;
    ai.baseAiState = VNBUG_AISTATE_FIRST;
  }
  VNBUG_AI ai{};
};

TEST_F(BugTimersTest, ABugWithoutHealthStartsDyingOnce) {
  // At full health there is nothing to do.
  EXPECT_EQ(vnBug_CheckDeath(&ai), 0);
  vnUNIT_SetAttrFloat(ai.unit, VN_ATTR_HEALTH, 0.0f);
  // The call returns 1 only when the bug turns dying, and it sets the held flag as it does.
  EXPECT_EQ(vnBug_CheckDeath(&ai), 1);
  EXPECT_EQ(ai.mode, VNBUG_MODE_DYING);
  EXPECT_NE(ai.flags & VNBUG_F_HELD, 0u);
  EXPECT_EQ(vnBug_CheckDeath(&ai), 0) << "already dying";
  ai.mode = VNBUG_MODE_DEAD;
  // A dead bug is left dead, not sent back to dying.
  EXPECT_EQ(vnBug_CheckDeath(&ai), 0);
  EXPECT_EQ(ai.mode, VNBUG_MODE_DEAD);
}

TEST_F(BugTimersTest, TheTicksDamageBecomesTheLastTicks) {
  ai.tickDamage = -12.5f;
  // The tick's damage moves into the last tick's slot, and the tick starts again from zero.
  vnBug_ShiftDamage(&ai);
  EXPECT_EQ(ai.lastTickDamage, -12.5f);
  EXPECT_EQ(ai.tickDamage, 0.0f);
}

TEST_F(BugTimersTest, TheNoiseTickCoolsAggressionAndWantsASweep) {
  struct Case {
    int32_t state;
    uint32_t key;
    int32_t handled;
    float quiet;
    int32_t aggressionAfter;
    bool consult;
  };
  // In state 1 with no noise key, the bug consults after a quiet time somewhere between 29.5 and
  // 30.5 s. An unhandled noise key forces a consult at 4.5 s, while a handled one does not. Only
  // state 1 cools aggression from 5 to 4 here, and every case asks for the sweep pair.
  const Case cases[] = {
      {1, 0, 0, 30.5f, 4, true},  {1, 0, 0, 29.5f, 4, false}, {1, 9, 0, 4.5f, 4, true},
      {1, 9, 1, 4.5f, 4, false}, {2, 9, 0, 3.5f, 5, false},
  };
  for (const Case& c : cases) {
    ai.baseAiState = c.state;
    ai.aggression = 5;
    ai.noiseKey = c.key;
    ai.noiseHandled = c.handled;
    ai.lifeTime2 = c.quiet;
    ai.flags = 0;
    ai.flags2 = 0;
    vnBug_NoiseTick(&ai);
    EXPECT_EQ(ai.aggression, c.aggressionAfter) << c.state << " " << c.quiet;
    EXPECT_EQ((ai.flags & VNBUG_F_CONSULT) != 0, c.consult) << c.state << " " << c.quiet;
    EXPECT_EQ(ai.flags & VNBUG_F_SWEEP_PAIR, VNBUG_F_SWEEP_PAIR);
  }
  ai.aggression = 0;
  ai.flags = 0;
  // The no-sweep flag suppresses the sweep request, and aggression already at 0 stays there.
  ai.flags2 = VNBUG_F2_NO_SWEEP;
  ai.baseAiState = VNBUG_AISTATE_FIRST;
  vnBug_NoiseTick(&ai);
  EXPECT_EQ(ai.aggression, 0) << "not below 0";
  EXPECT_EQ(ai.flags & VNBUG_F_SWEEP_PAIR, 0u);
}

TEST_F(BugTimersTest, SixSecondsOfBumpingCountAsSustainedAndAQuietFrameResetsIt) {
  // Eleven half-second frames, alternating the two bump sources, add up to 5.5 s, so either source
  // counts as a bump.
  for (int i = 0; i < 11; ++i) {
    ai.flags2 |= i % 2 ? VNBUG_F2_BUMPED_BY_NAME : VNBUG_F2_BUMPED_BY_RESISTANCE;
    vnBug_SustainedAlert(&ai, 0.5f);
  }
  EXPECT_EQ(ai.flags2 & VNBUG_F2_BUMPED_LONG, 0u) << "5.5 s";
  ai.flags2 |= VNBUG_F2_BUMPED_BY_NAME;
  // The twelfth frame reaches 6 s and marks the bumping as long; the bump flags are cleared as
  // well.
  vnBug_SustainedAlert(&ai, 0.5f);
  EXPECT_EQ(ai.flags2 & VNBUG_F2_BUMPED_LONG, VNBUG_F2_BUMPED_LONG);
  EXPECT_EQ(ai.flags2 & (VNBUG_F2_BUMPED_BY_NAME | VNBUG_F2_BUMPED_BY_RESISTANCE), 0u);
  ai.flags2 |= VNBUG_F2_BUMPED_BY_NAME;
  // A 5 s step would pass 6 s, yet the alert time is capped at the sustained limit.
  vnBug_SustainedAlert(&ai, 5.0f);
  EXPECT_FLOAT_EQ(ai.alertTime, VNBUG_SUSTAINED_ALERT) << "it stops at 6";
  // A frame with no bump flag resets both the time and the long flag.
  vnBug_SustainedAlert(&ai, 0.1f);
  EXPECT_EQ(ai.flags2 & VNBUG_F2_BUMPED_LONG, 0u);
  EXPECT_EQ(ai.alertTime, 0.0f);
}

TEST_F(BugTimersTest, TheEndOfAnAttackKeepsTheHoldOnlyWhileTheHeadingIsSet) {
  ai.flags = VNBUG_F_HELD | VNBUG_F_HEADING;
  ai.flags2 = VNBUG_F2_CALLING;
  // The calling flag goes. The hold survives only because the heading flag is set, as the second
  // call without it shows.
  vnBug_ClearAttackFlags(&ai);
  EXPECT_EQ(ai.flags, VNBUG_F_HELD | VNBUG_F_HEADING);
  EXPECT_EQ(ai.flags2, 0u);
  ai.flags = VNBUG_F_HELD;
  vnBug_ClearAttackFlags(&ai);
  EXPECT_EQ(ai.flags, 0u);
}

}  // namespace
