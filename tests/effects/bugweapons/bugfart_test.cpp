// The blister bomber's gas, the real class on the stream of the headless world: its reach, its
// answers and the hiss each burst opens with.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "effects/bugweapons/bugfart.h"
#include "tests/effects/weapons/flame_fixture.h"

namespace {

using namespace flametest;

class GasTest : public FlameTest {
 protected:
  void SetUp() override {
    FlameTest::SetUp();
    if (HasFatalFailure()) return;
    gas = w.Create(kGas, w.Computer(), tanker->vPos, &tanker->aChildren[VNUNIT_CHILD_WEAPONS], tanker);
    ASSERT_NE(gas, nullptr);
  }
  VNUNIT* gas = nullptr;
};

// The cloud reaches seven tenths of the weapon's range (20) from its holder, whichever way.
TEST_F(GasTest, TheGasReachesSevenTenthsOfItsRange) {
  const struct {
    float dx, dy;
    SGE_RESULT answer;
  } cases[] = {{13.5f, 0.0f, VNWEAPON_FIRED}, {0.0f, -13.5f, VNWEAPON_FIRED},
               {14.5f, 0.0f, VNWEAPON_OUT_OF_RANGE}, {-10.0f, 10.5f, VNWEAPON_OUT_OF_RANGE}};
  for (const auto& c : cases) {
    VNUNIT* bug = Bug({tanker->vPos.x + c.dx, tanker->vPos.y + c.dy, 0.0f});
    EXPECT_EQ(SGE_Send(gas->pController, SGM_WEAPON_IN_RANGE, SGE_PtrParam(bug), 0), c.answer)
        << c.dx << "," << c.dy;
    w.Destroy(bug);
  }
  EXPECT_EQ(SGE_Send(gas->pController, SGM_WEAPON_GET_ROUND_TYPE, 0, 0), VNWEAPON_NO_ROUND);
  EXPECT_EQ(SGE_Send(gas->pController, SGM_WEAPON_GET_HOLD_KIND, 0, 0), 0);
}

// Between bursts the hiss a burst opens with is drawn again every frame from three; while the gas
// sprays it stays.
TEST_F(GasTest, BetweenBurstsTheOpeningHissIsDrawnAnewFromThree) {
  std::set<int32_t> hisses;
  for (int32_t i = 0; i < 30; ++i) {
    Frames(1);
    const int32_t hiss = Stream(gas)->nStartSound;
    EXPECT_GE(hiss, VNBUGFART_START_SOUND);
    EXPECT_LT(hiss, VNBUGFART_START_SOUND + VNBUGFART_START_SOUNDS);
    hisses.insert(hiss);
  }
  EXPECT_EQ(hisses.size(), 3u);
  const float down = std::sqrt(0.5f);
  ASSERT_EQ(Spray(gas, {50.0f, 50.0f, 2.0f}, {down, 0.0f, -down}), VNWEAPON_FIRED);
  const int32_t opening = Stream(gas)->nStartSound;
  for (int32_t i = 0; i < 10; ++i) {
    Frames(1);
    EXPECT_EQ(Stream(gas)->nStartSound, opening) << "spraying, frame " << i;
    ASSERT_EQ(Spray(gas, {50.0f, 50.0f, 2.0f}, {down, 0.0f, -down}), VNWEAPON_FIRED);
  }
}

}  // namespace
