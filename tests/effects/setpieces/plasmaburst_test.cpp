// The plasma burst: plasma puffs at its component every interval, sized and timed by its
// sequence, a plasma sound on request, until "StopPlasma" or the sequence's end.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/services/effectclass.h"
#include "engine/kernel/kernelstate.h"
#include "engine/kernel/tasktypes.h"
#include "tests/effects/setpieces/scriptfx_fixture.h"

namespace VN_UNITY_ID {

namespace {

// The component's point, where the main puff is placed.
constexpr SPW_VECTOR kAt{50.0f, 60.0f, 10.0f};
constexpr int32_t kPuffsAtATime = 5;  // a puff and four smaller ones

class PlasmaBurstTest : public scriptfxtest::ScriptFxTest {
 protected:
  void SetUp() override {
    ScriptFxTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(vnPLASMABURST_Register(), 1);
    // The messages are in the order of the enum below; the last one has a size that is not a
    // number.
    Sequence(kAt, {{"SetSize", "16"}, {"SetRate", "0.5"}, {"PlaySound", ""}, {"StopPlasma", ""},
                   {"SetSize", "large"}});
    if (HasFatalFailure()) return;
    burst = CreateBySequence(VNTT_PLASMABURSTEFFECT);
    // Class 29 is the sprite set the plasma puffs are drawn from.
    plasma = vnEFFECT_GetClass(29);
  }
  enum { kSetSize, kSetRate, kPlaySound, kStopPlasma, kBadSize };
  const VNPLASMABURST* State() const { return SGE_TaskData<VNPLASMABURST>(burst); }
  // The newest main puff: the fifth newest sprite.
  const SPW_SPRITE* MainPuff() const {
    // Returns nullptr while fewer than five sprites exist.
    int32_t i = 0;
    for (const SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&w.scene()->sprites))
      if (++i == kPuffsAtATime) return s;
    return nullptr;
  }
  SGE_TASK* burst = nullptr;
  SPW_SPRITESET* plasma = nullptr;
};

TEST_F(PlasmaBurstTest, ItPuffsAtTheComponentEveryTenthOfASecondAtSizeTwenty) {
  Frames(1);
  // One 0.125 s frame passes the default tenth-of-a-second interval once, giving one column of
  // five puffs.
  ASSERT_EQ(SpritesOf(plasma), kPuffsAtATime);
  const SPW_SPRITE* puff = MainPuff();
  EXPECT_FLOAT_EQ(puff->place.x, kAt.x);
  EXPECT_FLOAT_EQ(puff->place.y, kAt.y);
  EXPECT_FLOAT_EQ(puff->place.z, kAt.z);
  EXPECT_FLOAT_EQ(2.0f * puff->fHalfWidth, 20.0f);
  // Each smaller puff lies 0.5 to 4.3 units off in x and at least 0.5 off in y, with two below the
  // component and two above it.
  int32_t below = 0, above = 0;
  for (const SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&w.scene()->sprites)) {
    if (s == puff) continue;
    EXPECT_GE(s->place.x - kAt.x, 0.5f);
    EXPECT_LE(s->place.x - kAt.x, 4.3f + 1e-4f);
    EXPECT_GE(s->place.y - kAt.y, 0.5f);
    (s->place.z < kAt.z ? below : above)++;
  }
  EXPECT_EQ(below, 2);
  EXPECT_EQ(above, 2);
  Frames(3);
  EXPECT_EQ(SpritesOf(plasma), 4 * kPuffsAtATime) << "one column a frame of 0.125 s";
}

TEST_F(PlasmaBurstTest, SetSizeAndSetRateChangeThePuffsAndTheirInterval) {
  // "SetSize 16" also sets the rate, to 0.3.
  SendNth(burst, kSetSize);
  EXPECT_FLOAT_EQ(State()->fSize, 16.0f);
  EXPECT_FLOAT_EQ(State()->fRate, 0.3f);
  SendNth(burst, kBadSize);
  EXPECT_FLOAT_EQ(State()->fSize, 16.0f) << "a size that is no number is ignored";
  // At a half-second interval, one frame of 0.125 s makes nothing, four frames reach 0.5 s for one
  // column, and four more make a second column.
  SendNth(burst, kSetRate);
  Frames(1);
  EXPECT_EQ(SpritesOf(plasma), 0) << "0.125 s is short of the half second";
  Frames(3);
  ASSERT_EQ(SpritesOf(plasma), kPuffsAtATime);
  EXPECT_FLOAT_EQ(2.0f * MainPuff()->fHalfWidth, 16.0f);
  Frames(4);
  EXPECT_EQ(SpritesOf(plasma), 2 * kPuffsAtATime);
}

TEST_F(PlasmaBurstTest, PlaySoundPlaysOneOfThePlasmaSoundsAtTheComponent) {
  vnSOUND_StopAllChannels();
  SendNth(burst, kPlaySound);
  // A single play among the plasma sounds 784 to 788.
  EXPECT_EQ(Plays(784, 788), 1);
}

TEST_F(PlasmaBurstTest, StopPlasmaOrTheSequencesEndEndsItAndItsPuffsShrinkOn) {
  for (bool stop : {true, false}) {
    SCOPED_TRACE(stop ? "StopPlasma" : "the sequence ends");
    // The first pass ends the burst, so the second pass creates a new one.
    if (!burst) burst = CreateBySequence(VNTT_PLASMABURSTEFFECT);
    Frames(1);
    if (stop) {
      SendNth(burst, kStopPlasma);
      EXPECT_EQ(State()->bActive, 0);
    } else {
      EndSequence(burst);
    }
    Frames(1);
    EXPECT_FALSE(SGE_TaskIsLive(burst));
    burst = nullptr;
    const int32_t puffs = SpritesOf(plasma);
    EXPECT_GT(puffs, 0);
    // Five sprite passes with the task gone: any new puff could only come from the task.
    for (int32_t i = 0; i < 5; ++i) SPW_SpritePass();
    EXPECT_EQ(SpritesOf(plasma), puffs) << "no new puffs";
    for (const SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(&w.scene()->sprites))
      EXPECT_FLOAT_EQ(2.0f * s->fHalfWidth, 20.0f - 0.375f * std::floor(s->fFrame));
    // Clearing the scene lets the second pass count only its own puffs.
    SPW_DestroyAllSprites(w.scene());
  }
}

}  // namespace

}  // namespace VN_UNITY_ID
