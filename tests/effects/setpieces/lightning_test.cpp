// Lightning strikes on the horizon with their flash of the terrain's ambient light, the ambient
// battle sounds around the camera, and points dropped onto the surface.
#include "effects/setpieces/lightning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "effects/setpieces/ambient.h"
#include "effects/setpieces/flameset.h"
#include "platform/random.h"
#include "tests/effects/setpieces/scenery_fixture.h"

namespace {

using scenerytest::Ambients;

// Used to express fElapsed, which a new record starts at pi/2 and a strike resets to 0.
constexpr float kPi = 3.14159265f;

// Opaque grey in 0xAARRGGBB form, with g in each colour byte and alpha 0xFF; for example, 90 gives
// 0xFF5A5A5A.
uint32_t Grey(uint32_t g) { return 0xFF000000u | g << 16 | g << 8 | g; }

class LightningTest : public scenerytest::SceneryTest {
 protected:
  void SetUp() override {
    SceneryTest::SetUp();
    // A fatal failure in the base setup skips creating the record.
    if (HasFatalFailure()) return;
    vnLIGHTNING_Create(&l);
  }
  void TearDown() override {
    vnLIGHTNING_Free(&l);
    SceneryTest::TearDown();
  }
  // One update after a frame of that many seconds.
  void Update(float seconds) {
    effectview::SetFrameTime(seconds);
    vnLIGHTNING_Update(&l);
  }
  VNLIGHTNING l{};
};

TEST_F(LightningTest, ARecordStartsInactiveWithItsThreeBoltSets) {
  EXPECT_EQ(l.bActive, 0);
  EXPECT_FLOAT_EQ(l.fElapsed, kPi / 2);
  EXPECT_EQ(l.pLight, nullptr);
  // Each of the VNLIGHTNING_BOLTS sets carries the lightning set id, and bolt i uses the texture
  // LIGHTING<i+1>.
  for (int32_t i = 0; i < VNLIGHTNING_BOLTS; ++i) {
    ASSERT_NE(l.apSets[i], nullptr) << i;
    EXPECT_EQ(l.apSets[i]->dwId, VNLIGHTNING_SET_ID);
    EXPECT_EQ(l.apSets[i]->nTexture,
              view.TextureId("sprites/effects/LIGHTING" + std::to_string(i + 1) + ".ppm"))
        << i;
  }
  // Nothing runs before a strike.
  Update(0.5f);
  EXPECT_TRUE(Ambients().empty());
}

TEST_F(LightningTest, AStrikeStandsABoltAndALightOnTheGround300To350FromTheCamera) {
  // The fixed seed makes the 24 strikes repeatable, and in 24 strikes all three bolt sets come up.
  PLAT_SRand(7);
  std::set<const SPW_SPRITESET*> used;
  for (int32_t strike = 0; strike < 24; ++strike) {
    SPW_SPRITE* bolt = vnLIGHTNING_Strike(&l);
    ASSERT_NE(bolt, nullptr) << strike;
    EXPECT_EQ(l.bActive, 1);
    EXPECT_EQ(l.fElapsed, 0.0f);
    used.insert(bolt->pSet);
    // The distance is measured in x and y only; the height is checked separately as 25 above the
    // ground.
    const float dx = bolt->place.x - eye.t.vPos.x, dy = bolt->place.y - eye.t.vPos.y;
    const float d = std::hypot(dx, dy);
    // The small tolerance lets a bolt at exactly 300 pass despite float rounding.
    EXPECT_GE(d, 300.0f - 1e-3f) << strike;
    EXPECT_LE(d, 350.0f) << strike;
    EXPECT_FLOAT_EQ(bolt->place.z, kGround + 25.0f) << "25 above the ground";
    EXPECT_FLOAT_EQ(2 * bolt->fHalfWidth, 15.0f);
    EXPECT_FLOAT_EQ(2 * bolt->fHalfHeight, 50.0f);
    EXPECT_EQ(bolt->fFlags & 0x100ac8u, 0x100ac8u);
    ASSERT_NE(l.pLight, nullptr);
    EXPECT_FLOAT_EQ(l.pLight->vPos.x, bolt->place.x);
    EXPECT_FLOAT_EQ(l.pLight->vPos.z, kGround);
    EXPECT_EQ(l.pLight->dwColour, 0xff647dffu);
    EXPECT_EQ(Lights(), 1);
    // Stopping between strikes leaves at most one light at a time, and each stop frees its light.
    vnLIGHTNING_Stop(&l);
    EXPECT_EQ(Lights(), 0) << "the light goes with the strike";
  }
  EXPECT_EQ(used.size(), 3u) << "every bolt texture gets its turn";
}

TEST_F(LightningTest, TheFlashRisesFrom127To255AndFallsTo0LightingOnlyAboveTheBase) {
  const struct {
    const char* name;
    uint8_t base;
    float step;
    int32_t minGrey, maxGrey;  // -1: the ambient is left alone
  } flash[] = {{"first frame, base 0", 0, 0.001f, 127, 127},
               {"first frame at the base itself", 127, 0.001f, -1, -1},
               {"first frame just above the base", 126, 0.001f, 127, 127},
               {"after 1 s", 0, 1.0f, 234, 235},
               {"bright base", 250, 1.0f, -1, -1}};
  // The ambient is written only when the flash grey is above the base. After 0.001 s the grey is
  // 127, so base 127 gets nothing and base 126 gets 127. After 1 s the grey is 234 or 235, below a
  // base of 250, so nothing is written.
  for (const auto& c : flash) {
    l.byBaseGrey = c.base;
    vnLIGHTNING_Strike(&l);
    // Cleared after the strike so only this update's ambient writes are counted.
    Ambients().clear();
    Update(c.step);
    if (c.minGrey < 0) {
      EXPECT_TRUE(Ambients().empty()) << c.name;
    } else {
      ASSERT_EQ(Ambients().size(), 1u) << c.name;
      const uint32_t got = Ambients()[0];
      // A written ambient is opaque grey, with all three colour bytes equal.
      EXPECT_EQ(got >> 24, 0xFFu) << c.name;
      EXPECT_EQ(got & 0xFF, (got >> 8) & 0xFF) << c.name;
      EXPECT_EQ(got & 0xFF, (got >> 16) & 0xFF) << c.name;
      EXPECT_GE(static_cast<int32_t>(got & 0xFF), c.minGrey) << c.name;
      EXPECT_LE(static_cast<int32_t>(got & 0xFF), c.maxGrey) << c.name;
    }
    // Each case stops its strike so the next one strikes afresh.
    vnLIGHTNING_Stop(&l);
  }
  // A whole flash: the peak at pi/2 s, the trough at 3 pi/2 s, where grey 0 is not above the
  // base 0.
  l.byBaseGrey = 0;
  vnLIGHTNING_Strike(&l);
  Ambients().clear();
  uint32_t peak = 0;
  // 1 + 0.571 s brings fElapsed to about 1.571, which is pi/2, where the grey peaks at 255.
  for (float t : {1.0f, 0.571f}) Update(t);
  peak = Ambients().back() & 0xFF;
  EXPECT_EQ(peak, 255u) << "full white at pi/2 s";
  // Three more seconds give 4.571 s; the 0.141 s step below lands at 4.712, about 3 pi/2.
  for (float t : {1.0f, 1.0f, 1.0f}) Update(t);
  const size_t before = Ambients().size();
  Update(0.141f);  // 4.712 s
  EXPECT_NEAR(l.fElapsed, 1.5f * kPi, 2e-3f);
  EXPECT_EQ(Ambients().size(), before) << "grey 0 is not above the base";
}

TEST_F(LightningTest, StopReturnsTheBaseGreyFreesTheLightAndTheBoltLeavesOnItsNextFrame) {
  // Stop writes this base of 90 back as Grey(90).
  l.byBaseGrey = 90;
  SPW_SPRITE* bolt = vnLIGHTNING_Strike(&l);
  ASSERT_NE(bolt, nullptr);
  Update(1.0f);
  Ambients().clear();
  vnLIGHTNING_Stop(&l);
  EXPECT_EQ(l.bActive, 0);
  EXPECT_EQ(l.fElapsed, 0.0f);
  EXPECT_EQ(l.pLight, nullptr);
  EXPECT_EQ(Lights(), 0);
  // Stop writes the base grey back exactly once and zeroes the elapsed time.
  EXPECT_EQ(Ambients(), std::vector<uint32_t>{Grey(90)});
  const SPW_SPRITESET* set = bolt->pSet;
  ASSERT_EQ(SpritesOf(set).size(), 1u);
  // The bolt sprite survives the stop and is gone after two sprite passes.
  SPW_SpritePass();
  SPW_SpritePass();
  EXPECT_TRUE(SpritesOf(set).empty());
  // Stopping again does nothing.
  Ambients().clear();
  vnLIGHTNING_Stop(&l);
  EXPECT_TRUE(Ambients().empty());
  // Nor does an update after the stop.
  Update(1.0f);
  EXPECT_TRUE(Ambients().empty());
}

// The bolt sets share their id with the fire and glow classes: freeing the record takes its
// own sets and bolt only.
TEST_F(LightningTest, FreeingTheRecordLeavesTheEffectClassesSpritesOfTheSameSetId) {
  VNFLAMESET fire;
  ASSERT_EQ(vnFLAMESET_Create(&fire, 1), 1);
  const SPW_VECTOR at{100, 100, kGround};
  const float size[2] = {4, 6};
  vnFLAMESET_SetFlame(&fire, 0, &at, size, 0);
  SPW_SPRITE* flame = fire.pEntries[0].pSprite;
  ASSERT_NE(flame, nullptr);
  // The fire class's set has the same id as the bolt sets. The one sprite left, still in the
  // flame's own set, shows that Free went by set, not by id.
  ASSERT_EQ(flame->pSet->dwId, VNLIGHTNING_SET_ID);
  ASSERT_NE(vnLIGHTNING_Strike(&l), nullptr);
  EXPECT_EQ(Sprites(), 2);
  vnLIGHTNING_Free(&l);
  EXPECT_EQ(Sprites(), 1);
  EXPECT_EQ(SpritesOf(flame->pSet).size(), 1u);
  // Free also nulls each bolt set pointer in the record.
  for (SPW_SPRITESET* set : l.apSets) EXPECT_EQ(set, nullptr);
  EXPECT_EQ(Lights(), 0);
  vnFLAMESET_Free(&fire);
}

// Each test plays ambient sounds for an owner whose channel starts at -7, then reads what was
// played and where.
class AmbientSoundTest : public scenerytest::SceneryTest {
 protected:
  // What one call played: the effect and its offset from the camera; id -1 for none.
  struct Played {
    int32_t id = -1;
    SPW_VECTOR offset{};
  };
  // Reads the channel's effect id and its position relative to the camera, then stops the channel.
  // A negative channel or a missing slot gives id -1.
  Played Take(int32_t channel) {
    Played p;
    if (channel < 0) return p;
    const VNSOUND_CHANNEL* slot = vnSOUND_GetSlot(channel);
    if (!slot) return p;
    p.id = slot->nId;
    p.offset = {slot->afPos[0] - eye.t.vPos.x, slot->afPos[1] - eye.t.vPos.y,
                slot->afPos[2] - eye.t.vPos.z};
    vnSOUND_StopChannel(channel);
    return p;
  }
  // True when each of x, y and z lies in [lo, hi].
  static bool Within(const SPW_VECTOR& v, float lo, float hi) {
    for (float c : {v.x, v.y, v.z})
      if (c < lo || c > hi) return false;
    return true;
  }
};

TEST_F(AmbientSoundTest, SoundAPlaysOneOfTenBattleSoundsNearOrFarFromTheCamera) {
  StartSound({695, 707, 708, 709, 710, 789, 790, 791, 792, 793}, 0.1f);
  PLAT_SRand(11);
  // The five near sounds play 35 to 64 from the camera on every axis, and the five far ones 85 to
  // 114.
  const std::set<int32_t> nearIds{695, 707, 708, 709, 710}, farIds{789, 790, 791, 792, 793};
  std::set<int32_t> heard;
  for (int32_t i = 0; i < 120; ++i) {
    VNEFFECT_AMBIENT owner{-7};
    vnEFFECT_PlayRandomAmbientSoundA(&owner);
    ASSERT_GE(owner.nChannel, 0) << i;
    const Played p = Take(owner.nChannel);
    heard.insert(p.id);
    if (nearIds.count(p.id))
      EXPECT_TRUE(Within(p.offset, 35, 64)) << p.id;
    else if (farIds.count(p.id))
      EXPECT_TRUE(Within(p.offset, 85, 114)) << p.id;
    else
      ADD_FAILURE() << "sound " << p.id;
  }
  // With seed 11, 120 calls hear all ten sounds.
  EXPECT_EQ(heard.size(), 10u);
}

TEST_F(AmbientSoundTest, SoundBPlaysOneOfFourCreatureSoundsOrNothingInTwoCasesOfSix) {
  StartSound({804, 805, 806, 807}, 0.1f);
  PLAT_SRand(3);
  std::set<int32_t> heard;
  int32_t silent = 0;
  const int32_t calls = 600;
  for (int32_t i = 0; i < calls; ++i) {
    VNEFFECT_AMBIENT owner{-7};
    vnEFFECT_PlayRandomAmbientSoundB(&owner);
    // A channel still at -7 shows that the call played nothing.
    if (owner.nChannel == -7) {
      ++silent;  // nothing played, the stored channel left
      continue;
    }
    ASSERT_GE(owner.nChannel, 0) << i;
    const Played p = Take(owner.nChannel);
    heard.insert(p.id);
    EXPECT_GE(p.id, 804);
    EXPECT_LE(p.id, 807);
    EXPECT_TRUE(Within(p.offset, 0, 69)) << p.id;
  }
  EXPECT_EQ(heard.size(), 4u);
  // Two silent cases in six is 200 of 600 calls, allowed 50 either way.
  EXPECT_NEAR(silent, calls / 3, calls / 12);
}

// Any starting height becomes the ground's height, while x and y stay.
TEST_F(AmbientSoundTest, APointDroppedToTheSurfaceTakesTheGroundsHeight) {
  for (float z : {-50.0f, 0.0f, 3.0f, 500.0f}) {
    SPW_VECTOR p{200, 150, z};
    vnEFFECT_DropPointToSurface(&p);
    EXPECT_FLOAT_EQ(p.z, kGround) << z;
    EXPECT_EQ(p.x, 200.0f);
    EXPECT_EQ(p.y, 150.0f);
  }
}

}  // namespace
