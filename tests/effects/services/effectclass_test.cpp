// The mission's table of effect classes.
#include <gtest/gtest.h>

#include "effects/services/effectclass.h"
#include "engine/kernel/tasktypes.h"
#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "tests/world/support/tasktest.h"

namespace {

// Test fixture whose SetUp starts the effect-class table task through vnWORLD's TaskTest, giving
// each test the running task and its world.
class EffectClasses : public vnworld::TaskTest {
 protected:
  void SetUp() override {
    StartTask(&vnSPRITEDEFS_Register, VNTT_SPRITEDEFS);
  }
};

// Each class as the sprite engine got it: set id, texture origin and size, the two frame pairs
// and the frame count, in index order.
struct Row {
  // The sprite set id expected in dwId; many classes share one id, such as 1638 or 1639.
  uint32_t set;
  SPW_UV origin, size, pair1, pair2;
  float frames;
};
// Fractions of a texture unit used by kTable: k64 is one texel of a 64-wide sheet, k256 of a
// 256-wide one, k31 is 31/128 and k129 is 32/129.
constexpr float k64 = 1.0f / 64, k256 = 1.0f / 256, k31 = 31.0f / 128, k129 = 32.0f / 129;
constexpr SPW_UV kWhole{1, 1}, kZero{0, 0}, kHalf{0.5f, 0.5f}, kQuarter{0.25f, 0.25f};
// One row per class index, VNEFFECT_CLASSES rows in all; origin is checked against start, size
// against end, pair 1 against step, pair 2 against size, and frames against both fFrames and the
// class value.
constexpr Row kTable[VNEFFECT_CLASSES] = {
    {1638, {k64, k64}, kWhole, {9 * k64, 9 * k64}, {9 * k64, 9 * k64}, 10},
    {1638, {k64, 19 * k64}, kWhole, {9 * k64, 9 * k64}, {9 * k64, 9 * k64}, 10},
    {1638, {k64, 37 * k64}, kWhole, {9 * k64, 9 * k64}, {9 * k64, 9 * k64}, 10},
    {1638, kZero, kWhole, kHalf, kHalf, 4},
    {1638, kZero, kWhole, kHalf, kHalf, 4},
    {1638, kZero, kWhole, kHalf, kHalf, 4},
    {1638, kZero, kWhole, kQuarter, kQuarter, 16},
    {1641, kHalf, kWhole, kHalf, kHalf, 16},
    {1640, kZero, kWhole, kQuarter, kQuarter, 15},
    {1638, kZero, kHalf, kHalf, kHalf, 1},
    {1641, kZero, kWhole, {0.25f, 0.1875f}, {0.25f, 0.1875f}, 16},
    {1638, kZero, kHalf, kHalf, kHalf, 16},
    {1638, kZero, kWhole, kHalf, kHalf, 4},
    {1638, kZero, kWhole, kWhole, kWhole, 1},
    {1638, kZero, kWhole, kWhole, kWhole, 16},
    {1638, kZero, kWhole, kQuarter, kQuarter, 16},
    {1648, kZero, kWhole, kQuarter, kQuarter, 15},
    {1638, kZero, kWhole, {0.25f, k129}, {0.25f, k129}, 16},
    {1638, kHalf, kWhole, kHalf, kHalf, 2},
    {1640, kZero, kWhole, kHalf, kHalf, 2},
    {1640, {0, 0.5f}, {0.5f, 1}, kHalf, kHalf, 2},
    {1648, kZero, kWhole, kWhole, kWhole, 15},
    {1639, {0, 0.5625f}, {0.8671875f, 1}, {37 * k256, 37 * k256}, {37 * k256, 37 * k256}, 16},
    {1640, kZero, {0.9375f, 1}, {0.1875f, 0.1875f}, {0.1875f, 0.1875f}, 15},
    {1639, {0, 0.5625f}, {0.8671875f, 1}, {37 * k256, 37 * k256}, {37 * k256, 37 * k256}, 5},
    {1638, kZero, kWhole, kHalf, kHalf, 4},
    {1638, kZero, kWhole, kQuarter, kQuarter, 7},
    {1640, kZero, kWhole, kHalf, kHalf, 4},
    {1641, {0.5f, 0.25f}, {0.75f, 0.5f}, kZero, kQuarter, 1},
    {1639, kZero, kWhole, kQuarter, kQuarter, 15},
    {2048, kZero, kWhole, {1.0f / 3, 0.2f}, {1.0f / 3, 0.2f}, 16},
    {2048, kZero, kWhole, kQuarter, kQuarter, 16},
    {1638, kZero, kWhole, kQuarter, kQuarter, 16},
    {1641, {k256, k256}, kWhole, kQuarter, {k31, k31}, 16},
    {1638, kZero, kWhole, kQuarter, kQuarter, 16},
    {1639, kZero, kWhole, kQuarter, kQuarter, 15},
    {1639, kZero, kWhole, kQuarter, {k31, k31}, 16},
    {1639, kZero, kWhole, kQuarter, {k31, k31}, 16},
    {1639, kZero, kWhole, kQuarter, {k31, k31}, 16},
    {1639, kZero, kWhole, kQuarter, {k31, k31}, 16},
    {1639, kZero, kWhole, kQuarter, {k31, k31}, 16},
    {1638, kZero, kWhole, kWhole, kWhole, 1},
    {1638, kZero, kWhole, kWhole, kWhole, 1},
};

// Checks both components with float tolerance and tags a failure with the class index and which
// field it was.
void ExpectUV(const SPW_UV& got, const SPW_UV& want, int32_t index, const char* what) {
  EXPECT_FLOAT_EQ(got.u, want.u) << index << " " << what;
  EXPECT_FLOAT_EQ(got.v, want.v) << index << " " << what;
}

// Walks every index in order, so a row that slips shows as the first index whose id or coordinates
// disagree with kTable.
TEST_F(EffectClasses, EachIndexHasItsSetCoordinatesAndFrameCount) {
  for (int32_t i = 0; i < VNEFFECT_CLASSES; ++i) {
    const Row& want = kTable[i];
    const SPW_SPRITESET* set = vnEFFECT_GetClass(i);
    ASSERT_NE(set, nullptr) << i;
    EXPECT_EQ(set->dwId, want.set) << i;
    ExpectUV(set->start, want.origin, i, "origin");
    ExpectUV(set->end, want.size, i, "size");
    ExpectUV(set->step, want.pair1, i, "pair 1");
    ExpectUV(set->size, want.pair2, i, "pair 2");
    EXPECT_FLOAT_EQ(set->fFrames, want.frames) << i;
    // The class value for each index is its frame count, e.g. 10 for index 0 and 16 for index 7.
    EXPECT_FLOAT_EQ(vnEFFECT_GetClassValue(i), want.frames) << i;
  }
}

// The table's task type is looked up by VNTT_SPRITEDEFS and must carry this name as it stands.
TEST_F(EffectClasses, TheTableIsRegisteredUnderTheWindmillsName) {
  const SGE_TASKTYPE* type = SGE_GetTaskType(VNTT_SPRITEDEFS);
  ASSERT_NE(type, nullptr);
  EXPECT_STREQ(type->szName, "Windmill");
}

// Indices 0 to 2 share one texture and an origin u of 1/64; only origin v moves, by 18 texels a
// row: 1, 19 and 37 of 64.
TEST_F(EffectClasses, TheBloodClassesDifferOnlyInTheirRow) {
  const float rows[] = {1.0f / 64, 19.0f / 64, 37.0f / 64};
  for (int32_t i = 0; i < 3; ++i) {
    const SPW_SPRITESET* set = vnEFFECT_GetClass(i);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->nTexture, vnEFFECT_GetClass(0)->nTexture);
    EXPECT_FLOAT_EQ(set->start.v, rows[i]);
    EXPECT_FLOAT_EQ(set->start.u, 1.0f / 64);
  }
}

TEST_F(EffectClasses, IndicesOutsideTheTableGiveNothing) {
  // Below the table, just past its end and far past it: each gives a null set and a value of 0.
  for (int32_t index : {-1, VNEFFECT_CLASSES, 1000}) {
    EXPECT_EQ(vnEFFECT_GetClass(index), nullptr) << index;
    EXPECT_FLOAT_EQ(vnEFFECT_GetClassValue(index), 0.0f) << index;
  }
}

TEST_F(EffectClasses, TheClassesGoWithTheTable) {
  ASSERT_NE(SPW_FindSpriteSet(2048), nullptr);
  // The task is cleared after it is destroyed so nothing later in the test sends to it again.
  SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
  task = nullptr;
  EXPECT_EQ(vnEFFECT_GetClass(0), nullptr);
  EXPECT_FLOAT_EQ(vnEFFECT_GetClassValue(31), 0.0f);
  // All six set ids the table uses are gone with it, not only the one for index 0.
  for (uint32_t id : {1638u, 1639u, 1640u, 1641u, 1648u, 2048u})
    EXPECT_EQ(SPW_FindSpriteSet(id), nullptr) << id;
}

TEST_F(EffectClasses, DestroyingTheTableTakesTheSpritesOfItsSetsOffTheScene) {
  // Sprites from class 22 (set 1639) and class 8 (set 1640) are put on the scene so that
  // destroying the table has sprites of two different sets to remove.
  const SPW_SPRITEPLACE at{1.0f, 2.0f, 3.0f, 0.0f, {0.0f, 0.0f}, 1.0f};
  ASSERT_NE(SPW_CreateSprite(w.scene(), vnEFFECT_GetClass(22), &at, 1.0f, 1.0f, 1.0f, nullptr, 0), nullptr);
  ASSERT_NE(SPW_CreateSprite(w.scene(), vnEFFECT_GetClass(8), &at, 1.0f, 1.0f, 1.0f, nullptr, 0), nullptr);
  ASSERT_FALSE(SGE_ListIsEmpty(&w.scene()->sprites));
  SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
  task = nullptr;
  EXPECT_TRUE(SGE_ListIsEmpty(&w.scene()->sprites));
}

}  // namespace
