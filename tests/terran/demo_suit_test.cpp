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
#include "missions/control/misscont.h"
#include "terran/behave.h"
#include "terran/suit.h"
#include "tests/terran/suit_fixture.h"
#include "tests/world/support/testworld.h"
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
