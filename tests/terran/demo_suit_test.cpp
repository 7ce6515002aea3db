// The suits in the demo tree as mkcontent writes it, made through the program's class table:
// every Brakkar, command and scout type finds its model with every shared animation, the jets its tier
// burns, its rocket pods and, for the exploding tiers, a wreck whose last blast falls inside its
// animation.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/dobject/dobject.h"
#include "engine/object/object.h"
#include "engine/sprite/sprite.h"
#include "engine/terrain/terrain.h"
#include "terran/behave.h"
#include "terran/suit.h"
#include "tests/terran/demo_fixture.h"
#include "tests/terran/suit_fixture.h"
#include "tests/world/support/testworld.h"
#include "world/mission/misscont.h"
#include "world/unitman/unitclass.h"

namespace {

constexpr uint32_t kLastBlastFrame = 25;

using DemoSuits = suitfix::DemoTree;

TEST_F(DemoSuits, EveryTypeFindsItsModelAnimationsJetsPodsAndWreck) {
  float x = 5.0f;
  for (int32_t type = VN_UNIT_TYPE_SUIT_COMMAND_0; type <= VN_UNIT_TYPE_SUIT_SCOUT_2_FEM; ++type) {
    VNUNIT* unit = w.Create(type, w.Human(), {x, 10.0f, 0.0f});
    x += 3.0f;
    ASSERT_NE(unit, nullptr) << type;
    ASSERT_NE(unit->pController, nullptr) << type;
    const auto* soldier = SGE_TaskData<VNTERUNIT>(unit->pController);
    ASSERT_NE(soldier->model, nullptr) << type;
    ASSERT_NE(soldier->animMap, nullptr) << type;
    for (int32_t i = 0; i < VNTERUNIT_ANIM_NAMES; ++i)
      EXPECT_GE(soldier->animMap[i], 0) << type << " " << vnTERUNIT_GetAnimNames()[i];
    SPW_VECTOR at;
    const bool tier0 = vnTERUNIT_IsTier0Suit(type), tier1 = vnTERUNIT_IsTier1Suit(type);
    for (const char* jet : {"t", "tL", "tR", "r", "rL", "rR"})
      EXPECT_EQ(vnTERUNIT_GetNodePoint(soldier->model, &at, jet), 1) << type << " " << jet;
    EXPECT_EQ(soldier->deathModel != SPW_NO_OBJECT_TYPE, tier0 || tier1) << type;
    if (soldier->deathModel == SPW_NO_OBJECT_TYPE) continue;
    const SPW_DOBJTYPE* wreck = SPW_GetObjectType(soldier->deathModel);
    ASSERT_NE(wreck, nullptr) << type;
    ASSERT_GE(wreck->dwNumAnims, 1u) << type;
    EXPECT_EQ(std::string(wreck->pAnims[0].szName), "explode") << type;
    EXPECT_GT(wreck->pAnims[0].dwLength, kLastBlastFrame * SPW_TICKS_PER_FRAME) << type;
  }
}

}  // namespace

namespace {

// A Brakkar of the demo tree on the demo mission's ground and network jumps across the landing
// area and comes down where it was sent.
class DemoSuitJump : public soldiertest::DemoMissionTest {};

TEST_F(DemoSuitJump, ABrakkarJumpsAcrossTheLandingAreaAndLandsThere) {
  ASSERT_EQ(vnUNITMAN_RegisterClass(VNBRAKKARSUIT_CLASSROW), 1);
  VNUNIT* unit = w.Create(VN_UNIT_TYPE_SUIT_BRAKKAR_0, w.Human(), {100.0f, 112.0f, 0.0f});
  ASSERT_NE(unit, nullptr);
  auto* suit = SGE_TaskData<VNSUIT>(unit->pController);
  VNTERUNIT* s = &suit->infantry.soldier;
  w.RunFrames(5);
  SPW_VECTOR to{150.0f, 120.0f, 0.0f};
  SPW_GetTerrainHeight(w.scene(), &to);
  SGE_Send(unit->pController, SGM_SUIT_JUMP, SGE_PtrParam(&to), 0);
  EXPECT_GT(s->bounceHalfTime, 0.0f) << "the arc clears the ground";
  for (int32_t i = 0; i < 200 && vnTERUNIT_IsBouncing(s); ++i) w.RunFrames(1);
  EXPECT_FALSE(vnTERUNIT_IsBouncing(s));
  EXPECT_NEAR(unit->vPos.x, to.x, 1.0f);
  EXPECT_NEAR(unit->vPos.y, to.y, 1.0f);
  EXPECT_LT(s->jumpEnergy, 250.0f) << "the flight drew on the gauge";
}

}  // namespace
