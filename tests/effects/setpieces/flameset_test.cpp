// Scenery fires and glow sprites: flame sets lit entry by entry under one fire sound, their
// burn-out and the sound's fade, and the glow holder whose glows burn out by themselves.
#include "effects/setpieces/flameset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>

#include "effects/setpieces/effectsprite.h"
#include "tests/effects/setpieces/scenery_fixture.h"

namespace {

// Flag bits every fire and glow sprite must carry; the tests mask with them so any other bits the
// sprite holds do not matter.
constexpr uint32_t kEffectFlags = 0x100ac8;

// Each test works on the one set record, which TearDown frees whether or not the test created it
// or ended early.
class FlameSetTest : public scenerytest::SceneryTest {
 protected:
  void TearDown() override {
    vnFLAMESET_Free(&set);
    SceneryTest::TearDown();
  }
  // Packs width and height into the two-float size array that vnFLAMESET_SetFlame takes; frame is
  // the sprite's start frame, 0 unless given.
  void Light(int32_t index, SPW_VECTOR at, float width = 4.0f, float height = 6.0f, int32_t frame = 0) {
    const float size[2] = {width, height};
    vnFLAMESET_SetFlame(&set, index, &at, size, frame);
  }
  VNFLAMESET set{};
};

TEST_F(FlameSetTest, ASetNeedsAtLeastOneEntryAndStartsUnlitWithoutAFade) {
  const struct {
    int32_t count, result;
  } cases[] = {{0, 0}, {-3, 0}, {1, 1}, {22, 1}};
  for (const auto& c : cases) {
    VNFLAMESET s{};
    EXPECT_EQ(vnFLAMESET_Create(&s, c.count), c.result) << c.count;
    EXPECT_EQ(s.bLit, 0);
    EXPECT_EQ(s.fFadeTime, -1.0f);
    EXPECT_EQ(s.nCount, c.result ? c.count : 0) << c.count;
    for (int32_t i = 0; i < s.nCount; ++i) EXPECT_EQ(s.pEntries[i].pSprite, nullptr) << i;
    vnFLAMESET_Free(&s);
    EXPECT_EQ(s.pEntries, nullptr);
  }
}

TEST_F(FlameSetTest, TheFirstFlameStartsTheFireSoundThereAndEveryFlameIsAnAnimatedFireSprite) {
  StartSound({VNFLAMESET_SOUND}, 1.0f);
  ASSERT_EQ(vnFLAMESET_Create(&set, 3), 1);
  // Entry 1 is lit while entry 0 stays empty. The fire sound starts at this flame's position, and
  // its channel volume is kept as nStartVolume, the base that the later fade scales.
  Light(1, {50, 60, 7}, 4, 6, 5);
  ASSERT_EQ(set.bLit, 1);
  ASSERT_GE(set.nChannel, 0);
  const VNSOUND_CHANNEL* slot = vnSOUND_GetSlot(set.nChannel);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->nId, VNFLAMESET_SOUND);
  EXPECT_FLOAT_EQ(slot->afPos[0], 50.0f);
  EXPECT_EQ(set.nStartVolume, vnSOUND_GetChannelVolume(set.nChannel));
  const VNFLAMESET_ENTRY& e = set.pEntries[1];
  EXPECT_FLOAT_EQ(e.vPos.y, 60.0f);
  EXPECT_EQ(e.fWidth, 4.0f);
  EXPECT_EQ(e.fHeight, 6.0f);
  ASSERT_NE(e.pSprite, nullptr);
  EXPECT_EQ(e.pSprite->pSet, vnEFFECT_GetClass(VNFLAMESET_CLASS));
  EXPECT_FLOAT_EQ(e.pSprite->place.z, 7.0f);
  // The sprite keeps half sizes, so doubling them gives back the 4 by 6 passed in.
  EXPECT_FLOAT_EQ(2 * e.pSprite->fHalfWidth, 4.0f);
  EXPECT_FLOAT_EQ(2 * e.pSprite->fHalfHeight, 6.0f);
  EXPECT_EQ(e.pSprite->fFlags & kEffectFlags, kEffectFlags);
  EXPECT_EQ(static_cast<int32_t>(e.pSprite->fFrame), 5) << "the given start frame";
  // A second flame plays no second sound.
  const int32_t channel = set.nChannel;
  // The sound already runs on nChannel, so this flame adds a sprite but plays nothing.
  Light(2, {80, 60, 7});
  EXPECT_EQ(set.nChannel, channel);
  EXPECT_EQ(vnSOUND_GetPlayCount(VNFLAMESET_SOUND), 1);
}

TEST_F(FlameSetTest, AnIndexOutsideTheSetIsRefusedAndLightsNothing) {
  StartSound({VNFLAMESET_SOUND}, 1.0f);
  ASSERT_EQ(vnFLAMESET_Create(&set, 2), 1);
  // -1 and -100 lie below 0, and 2 and 7 lie at or past the count of 2. None of them makes a
  // sprite or starts the sound, while 1, the last valid index, does.
  for (int32_t index : {-1, -100, 2, 7}) {
    Light(index, {50, 60, 7});
    EXPECT_EQ(Sprites(), 0) << index;
    EXPECT_EQ(set.bLit, 0) << index;
    EXPECT_EQ(set.nChannel, -1) << index;
  }
  Light(1, {50, 60, 7});
  EXPECT_EQ(Sprites(), 1);
}

TEST_F(FlameSetTest, SettingAnEntryTwiceReplacesItsRecordButLeavesTheFirstSpriteBurning) {
  ASSERT_EQ(vnFLAMESET_Create(&set, 1), 1);
  Light(0, {50, 60, 7});
  SPW_SPRITE* first = set.pEntries[0].pSprite;
  // The entry's record now holds the new place and sprite, but the first sprite is not removed, so
  // both stay in the scene.
  Light(0, {90, 20, 4}, 2, 2);
  EXPECT_EQ(Sprites(), 2);
  EXPECT_NE(set.pEntries[0].pSprite, first);
  EXPECT_FLOAT_EQ(set.pEntries[0].vPos.x, 90.0f);
  for (int32_t frame = 0; frame < 40; ++frame) SPW_SpritePass();
  EXPECT_EQ(Sprites(), 2) << "fire sprites loop until burnt out";
}

// Fading starts at the frame time, so with frames of 1/8 s the sound is at (1 - 0.2 t) of its
// start for t = 1/8 .. 5 and stops on the 41st call; after that the set leaves the channel
// alone, whoever plays on it.
TEST_F(FlameSetTest, TheFireSoundFadesOver5SecondsAndStopsExactlyOnce) {
  StartSound({VNFLAMESET_SOUND, 707}, 1.0f);
  ASSERT_EQ(vnFLAMESET_Create(&set, 2), 1);
  Light(0, {50, 60, 7});
  Light(1, {60, 60, 7});
  const int32_t channel = set.nChannel;
  const int32_t start = set.nStartVolume;
  ASSERT_GT(start, 0);
  // The fade time is still -1 while the set is lit, so this call leaves the volume at its start.
  vnFLAMESET_FadeSound(&set);
  EXPECT_EQ(vnSOUND_GetChannelVolume(channel), start) << "no fade before the burn-out";
  // Burning out unlights the set and starts the fade clock at one frame.
  vnFLAMESET_BurnOut(&set);
  EXPECT_EQ(set.bLit, 0);
  EXPECT_FLOAT_EQ(set.fFadeTime, kFrame);
  // Call n fades at t = n/8 s. Call 8 is t = 1 s with volume 0.8 of the start. Call 40 is t = 5 s
  // with volume 0, yet the channel still plays until the next call.
  for (int32_t call = 1; call <= 40; ++call) {
    const float t = kFrame * static_cast<float>(call);
    vnFLAMESET_FadeSound(&set);
    ASSERT_NE(vnSOUND_GetSlot(channel)->nId, -1) << call;
    EXPECT_EQ(vnSOUND_GetChannelVolume(channel),
              static_cast<int32_t>((1.0f - 0.2f * t) * static_cast<float>(start)))
        << "at " << t << " s";
  }
  EXPECT_EQ(vnSOUND_GetSlot(channel)->nId, VNFLAMESET_SOUND);
  vnFLAMESET_FadeSound(&set);
  EXPECT_EQ(vnSOUND_GetSlot(channel)->nId, -1) << "stopped past 5 s";
  EXPECT_EQ(set.fFadeTime, -1.0f);
  // With the fade over, fFadeTime is -1 again, so the FadeSound calls below leave sound 707 and
  // its volume untouched on the reused channel.
  const int32_t other = vnSOUND_PlayEffect(707, nullptr);
  ASSERT_EQ(other, channel) << "the freed channel is the first taken again";
  const int32_t volume = vnSOUND_GetChannelVolume(other);
  for (int32_t call = 0; call < 10; ++call) vnFLAMESET_FadeSound(&set);
  EXPECT_EQ(vnSOUND_GetSlot(other)->nId, 707);
  EXPECT_EQ(vnSOUND_GetChannelVolume(other), volume);
  // A second burn-out of the unlit set starts no second fade.
  vnFLAMESET_BurnOut(&set);
  EXPECT_EQ(set.fFadeTime, -1.0f);
}

TEST_F(FlameSetTest, BurntOutFlamesFadeShrinkSinkAndLeaveTheScene) {
  ASSERT_EQ(vnFLAMESET_Create(&set, 2), 1);
  Light(0, {50, 60, 8}, 4, 6);
  Light(1, {70, 60, 8}, 4, 6);
  SPW_SPRITE* flame = set.pEntries[0].pSprite;
  vnFLAMESET_BurnOut(&set);
  // BurnOut drops the entries' sprite pointers at once; the sprites themselves stay and fade on
  // their own, and flame still reaches one of them.
  for (const VNFLAMESET_ENTRY& e : std::span(set.pEntries, 2)) EXPECT_EQ(e.pSprite, nullptr);
  for (int32_t frame = 1; frame <= 10; ++frame) SPW_SpritePass();
  // Each pass takes one from every colour byte, so after 10 passes each byte is 0xFF - 10 = 245.
  // Size and z shrink by 0.995 per pass, about 0.951 in all.
  const uint32_t byte = 0xFF - 10;
  for (uint32_t c : flame->adwColour) EXPECT_EQ(c, byte << 24 | byte << 16 | byte << 8 | byte);
  const float shrink = std::pow(0.995f, 10.0f);
  EXPECT_NEAR(2 * flame->fHalfWidth, 4.0f * shrink, 1e-4f);
  EXPECT_NEAR(2 * flame->fHalfHeight, 6.0f * shrink, 1e-4f);
  EXPECT_NEAR(flame->place.z, 8.0f * shrink, 1e-4f);
  int32_t frames = 10;
  // The 400-frame cap ends the loop should the sprites never leave.
  while (Sprites() > 0 && frames < 400) {
    SPW_SpritePass();
    ++frames;
  }
  EXPECT_EQ(Sprites(), 0);
  EXPECT_GE(frames, 254) << "alpha falls one step a frame";
  EXPECT_LE(frames, 254 + 16) << "then the flame plays out its frames";
}

TEST_F(FlameSetTest, EachShowingMakesANewGlowThatBurnsOutByItself) {
  VNEFFECTSPRITE holder{};
  const SPW_VECTOR at{40, 40, 10};
  const float size[2] = {2.5f, 6.0f};
  vnEFFECTSPRITE_Show(&holder, &at, size);
  EXPECT_EQ(Sprites(), 0) << "no holder record, no glow";
  ASSERT_EQ(vnEFFECTSPRITE_Create(&holder), 1);
  EXPECT_EQ(holder.bShown, 0);
  // Each Show makes a fresh glow sprite and points the holder's record at it; an earlier glow is
  // left to fade on its own.
  vnEFFECTSPRITE_Show(&holder, &at, size);
  SPW_SPRITE* first = holder.pRecord->pSprite;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(holder.bShown, 1);
  EXPECT_EQ(first->pSet, vnEFFECT_GetClass(VNEFFECTSPRITE_CLASS));
  EXPECT_FLOAT_EQ(2 * first->fHalfWidth, 2.5f);
  EXPECT_FLOAT_EQ(2 * first->fHalfHeight, 6.0f);
  EXPECT_EQ(first->fFlags & kEffectFlags, kEffectFlags);
  const SPW_VECTOR next{60, 40, 10};
  vnEFFECTSPRITE_Show(&holder, &next, size);
  EXPECT_EQ(Sprites(), 2);
  EXPECT_NE(holder.pRecord->pSprite, first);
  EXPECT_FLOAT_EQ(holder.pRecord->vPos.x, 60.0f);
  SPW_SpritePass();
  // One pass lowers the first glow's alpha from 0xFF to 0xFE and drops its z below the 10 it was
  // shown at.
  EXPECT_EQ(first->adwColour[0] >> 24, 0xFEu);
  EXPECT_LT(first->place.z, 10.0f);
  for (int32_t frame = 0; frame < 300; ++frame) SPW_SpritePass();
  EXPECT_EQ(Sprites(), 0);
  vnEFFECTSPRITE_Free(&holder);
  EXPECT_EQ(holder.pRecord, nullptr);
}

}  // namespace
