// The weather task: its state table, the emitter's slots, the easing off of the rain, the rain
// sky and the flashes.
#include <gtest/gtest.h>

#include <vector>

#include "tests/effects/setpieces/weather_fixture.h"

namespace {

using weathertest::kFrame;
using weathertest::WeatherTest;

// Builds a params block falling at 10 along -z in a 10 by 10 by 10 box, with the given kind, count
// and particle life.
VNWEATHER_PARAMS Block(uint32_t kind, int32_t count, float lifeMs) {
  VNWEATHER_PARAMS p{};
  p.dwKind = kind;
  p.afVelocity[2] = -10.0f;
  p.afBox[0] = p.afBox[1] = p.afBox[2] = 10.0f;
  p.fLifeMs = lifeMs;
  p.fSize = 0.05f;
  p.nCount = count;
  return p;
}

// Each case runs on a fresh task. The state takes the id of the last message that changed it: a
// stop in rain becomes the easing RAIN_STOP, while a rain stop outside rain and a block of unknown
// kind are ignored, and flare and darken leave it.
TEST_F(WeatherTest, EachWeatherMessageSetsTheStateItsTableGives) {
  const VNWEATHER_PARAMS block = Block(VNWEATHER_SNOW, 10, 1000.0f);
  const VNWEATHER_PARAMS odd = Block(0x20, 10, 1000.0f);
  // A marker in the message list, swapped by the loop for a block of kind 0x20.
  constexpr int32_t kOddBlock = -SGM_WEATHER_SET_PARAMS;  // the block of no known kind
  const struct {
    const char* name;
    std::vector<int32_t> messages;
    int32_t state;
  } cases[] = {
      {"nothing yet", {}, VNWEATHER_STATE_NONE},
      {"a block", {SGM_WEATHER_SET_PARAMS}, SGM_WEATHER_SET_PARAMS},
      {"a block of no known kind", {SGM_WEATHER_RAIN, kOddBlock}, SGM_WEATHER_RAIN},
      {"rain", {SGM_WEATHER_RAIN}, SGM_WEATHER_RAIN},
      {"snow", {SGM_WEATHER_SNOW}, SGM_WEATHER_SNOW},
      {"ash", {SGM_WEATHER_ASH}, SGM_WEATHER_ASH},
      {"stop during rain eases off", {SGM_WEATHER_RAIN, SGM_WEATHER_STOP}, SGM_WEATHER_RAIN_STOP},
      {"stop during snow stops", {SGM_WEATHER_SNOW, SGM_WEATHER_STOP}, SGM_WEATHER_STOP},
      {"stop of nothing", {SGM_WEATHER_STOP}, SGM_WEATHER_STOP},
      {"rain stop during rain", {SGM_WEATHER_RAIN, SGM_WEATHER_RAIN_STOP}, SGM_WEATHER_RAIN_STOP},
      {"rain stop outside rain", {SGM_WEATHER_ASH, SGM_WEATHER_RAIN_STOP}, SGM_WEATHER_ASH},
      {"rain stop of nothing", {SGM_WEATHER_RAIN_STOP}, VNWEATHER_STATE_NONE},
      {"flare and flash leave it", {SGM_WEATHER_SNOW, SGM_WEATHER_FLARE_ON, SGM_WEATHER_DARKEN},
       SGM_WEATHER_SNOW},
  };
  for (const auto& c : cases) {
    SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
    task = SGE_CreateTask(VNTT_WEATHER, nullptr, nullptr, 0, 0);
    ASSERT_NE(task, nullptr) << c.name;
    for (int32_t msg : c.messages) {
      if (msg == kOddBlock) Send(SGM_WEATHER_SET_PARAMS, &odd);
      else Send(msg, msg == SGM_WEATHER_SET_PARAMS ? &block : nullptr);
    }
    EXPECT_EQ(State()->nState, c.state) << c.name;
  }
}

// Flags 0x02, 0x04 and 0x08 start rain, snow and ash, 0x10 the flare, 0x12 both; 0x80 starts
// nothing. The light direction is copied in each case.
TEST_F(WeatherTest, TheMissionStartCopiesTheLightAndStartsWhatTheFlagsAskFor) {
  const struct {
    uint32_t flags;
    int32_t state;
    bool flare;
  } cases[] = {{0x00, VNWEATHER_STATE_NONE, false}, {0x02, SGM_WEATHER_RAIN, false},
               {0x04, SGM_WEATHER_SNOW, false},     {0x08, SGM_WEATHER_ASH, false},
               {0x10, VNWEATHER_STATE_NONE, true},  {0x12, SGM_WEATHER_RAIN, true},
               {0x80, VNWEATHER_STATE_NONE, false}};
  for (const auto& c : cases) {
    // A copy of a real mission's definition with only the flags and light changed.
    VNMISSION_DEF def = *vnMISSCONT_FindMissionDef("C1M1A");
    def.dwFlags = c.flags;
    def.afLightDir[0] = 0.5f, def.afLightDir[1] = 2.0f, def.afLightDir[2] = 0.25f;
    vnMISSCONT_SetMissionDef(&def);
    SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
    task = SGE_CreateTask(VNTT_WEATHER, nullptr, nullptr, 0, 0);
    Send(SGM_WEATHER_MISSION_START);
    EXPECT_EQ(State()->nState, c.state) << c.flags;
    EXPECT_EQ(State()->apFlare[0] != nullptr, c.flare) << c.flags;
    EXPECT_FLOAT_EQ(State()->afLightDir[1], 2.0f) << c.flags;
  }
  // Without a mission nothing starts.
  vnMISSCONT_SetMissionDef(nullptr);
  SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
  task = SGE_CreateTask(VNTT_WEATHER, nullptr, nullptr, 0, 0);
  Send(SGM_WEATHER_MISSION_START);
  EXPECT_EQ(State()->nState, VNWEATHER_STATE_NONE);
}

// Every slot starts not started, with a sway period of -1. Rain fills slot 0 on its first frame
// and all VNWEATHER_MAX_PARTICLES on the second, yet none has a sprite, since a first life passes
// unseen.
TEST_F(WeatherTest, SlotZeroFillsAloneOnTheFirstFrameAndTheRestOnTheNext) {
  for (const VNWEATHER_PARTICLE& p : State()->aParticles) {
    ASSERT_EQ(p.dwFlags, VNWEATHER_P_NOT_STARTED);
    ASSERT_FLOAT_EQ(p.fSwayPeriodMs, -1.0f);
  }
  Send(SGM_WEATHER_RAIN);
  Frames(1);
  EXPECT_EQ(Alive(), 1);
  EXPECT_TRUE(State()->aParticles[0].dwFlags & VNWEATHER_P_ALIVE);
  Frames(1);
  EXPECT_EQ(Alive(), VNWEATHER_MAX_PARTICLES);
  EXPECT_EQ(Sprites(), 0) << "a slot's first life passes without a sprite";
}

// The first drops appear one random life (half to all of the block's) after the start.
TEST_F(WeatherTest, NotYetStartedSlotsGetTheirSpritesSpreadOverTheFirstLife) {
  Send(SGM_WEATHER_RAIN);
  Frames(19);  // 0.95 s: shorter than half the rain's 2 s life
  EXPECT_EQ(WithSprites(), 0);
  Frames(12);  // 1.55 s
  // At 1.55 s, past half of the 2 s life, only slots whose random first life was short have drawn;
  // the bounds of 100 to 400 of 500 allow for the spread.
  EXPECT_GT(WithSprites(), 100);
  EXPECT_LT(WithSprites(), 400);
  Frames(12);  // 2.15 s: every first life is over
  EXPECT_GT(WithSprites(), 480);
  // Every sprite belongs to a particle slot, and no slot still waiting for its start holds one.
  EXPECT_EQ(Sprites(), WithSprites());
  for (const VNWEATHER_PARTICLE& p : State()->aParticles)
    EXPECT_FALSE((p.dwFlags & VNWEATHER_P_NOT_STARTED) && p.pSprite);
}

// A count of 800 is held to VNWEATHER_MAX_PARTICLES; lives of 400 ms last 8 frames, so the one
// empty frame after each keeps the sprites short of the cap but above 400.
TEST_F(WeatherTest, ABlockAskingForMoreThanFiveHundredEmitsFiveHundred) {
  const VNWEATHER_PARAMS block = Block(VNWEATHER_SNOW, 800, 400.0f);
  Send(SGM_WEATHER_SET_PARAMS, &block);
  for (int32_t i = 0; i < 30; ++i) {
    Frames(1);
    ASSERT_LE(Alive(), VNWEATHER_MAX_PARTICLES);
    ASSERT_LE(Sprites(), VNWEATHER_MAX_PARTICLES);
  }
  EXPECT_EQ(State()->nCount, VNWEATHER_MAX_PARTICLES);
  EXPECT_GT(Sprites(), 400) << "a slot stays empty for the frame after its drop ends";
}

TEST_F(WeatherTest, AStopOutsideRainEndsEmissionAtOnceAndTheFlakesLiveOut) {
  Send(SGM_WEATHER_SNOW);
  Frames(50);  // 2.5 s: flakes with sprites in the air
  const int32_t before = Sprites();
  ASSERT_GT(before, 100);
  // A stop outside rain ends emission at once, with no easing state.
  Send(SGM_WEATHER_STOP);
  Frames(1);
  EXPECT_LE(Sprites(), before) << "nothing new";
  EXPECT_GT(Sprites(), 0) << "the flakes in the air stay";
  Frames(41);  // more than a whole life
  EXPECT_EQ(Sprites(), 0);
  EXPECT_EQ(Alive(), 0);
  EXPECT_EQ(State()->nCount, 0);
}

// Frames are 0.05 s: 238 frames after the stop is 11.9 s, still easing and raining; 3 more make
// 12.05 s, past the 12 s, when the state turns to STOP and the rain sound is marked stopped. 41
// frames more let the last drops live out.
TEST_F(WeatherTest, RainEasesOffForTwelveSecondsAfterAStop) {
  Send(SGM_WEATHER_RAIN);
  Frames(40);
  Send(SGM_WEATHER_STOP);
  Frames(238);  // 11.9 s
  EXPECT_EQ(State()->nState, SGM_WEATHER_RAIN_STOP);
  EXPECT_GT(Sprites(), 400) << "it still rains";
  Frames(3);  // 12.05 s
  EXPECT_EQ(State()->nState, SGM_WEATHER_STOP);
  EXPECT_EQ(State()->nRainSound, VNWEATHER_SOUND_STOPPED);
  Frames(41);
  EXPECT_EQ(Sprites(), 0);
}

// A second darken reuses the sky, so one sprite exists. Once the rain eases the sky's alpha falls;
// by 250 frames, 12.5 s, the sky is freed.
TEST_F(WeatherTest, TheRainSkyIsMadeOnceAndThinsOutWhileTheRainEases) {
  Send(SGM_WEATHER_DARKEN);
  ASSERT_NE(State()->pSky, nullptr);
  SPW_SPRITE* sky = State()->pSky;
  Send(SGM_WEATHER_DARKEN);
  EXPECT_EQ(State()->pSky, sky);
  EXPECT_EQ(Sprites(), 1);
  EXPECT_FLOAT_EQ(State()->fSkyAlpha, VNWEATHER_SKY_ALPHA);
  Send(SGM_WEATHER_RAIN);
  Send(SGM_WEATHER_STOP);
  Frames(100);  // 5 s at 10 a second
  EXPECT_NEAR(State()->fSkyAlpha, 70.0f, 0.6f);
  // Alpha is the colour word's top byte; the low byte is checked as 200.
  EXPECT_EQ(sky->adwColour[0] >> 24, 70u);
  EXPECT_EQ(sky->adwColour[0] & 0xFF, 200u) << "a thinning sky is light grey";
  Frames(150);
  EXPECT_EQ(State()->pSky, nullptr);
}

// The flash's value by draws of 0.05 s: in over 0.5 s, held 1.0 s, out over 0.5 s.
TEST_F(WeatherTest, AFlashFadesInHoldsAndFadesOutAndIgnoresAnotherMeanwhile) {
  // Kind, phase, then fade in, hold and fade out in seconds. A second flash sent while this one
  // lives is ignored, and the phase sent as 7 is not kept.
  const VNWEATHER_FLASH plain{VNWEATHER_FLASH_PLAIN, 7, 0.5f, 1.0f, 0.5f, 0.0f};
  Send(SGM_WEATHER_FLASH, &plain);
  ASSERT_NE(State()->pFlash, nullptr);
  SPW_SPRITE* sprite = State()->pFlash;
  const VNWEATHER_FLASH haze{VNWEATHER_FLASH_HAZE, 0, 0.1f, 0.1f, 0.1f, 0.0f};
  Send(SGM_WEATHER_FLASH, &haze);
  EXPECT_EQ(State()->pFlash, sprite);
  EXPECT_EQ(State()->flash.nKind, VNWEATHER_FLASH_PLAIN);
  EXPECT_EQ(State()->flash.nPhase, 0) << "the sender's phase word is not taken";
  const struct {
    int32_t draws;  // in all so far
    uint32_t alpha;
  } steps[] = {{5, 127}, {10, 255}, {20, 255}, {29, 255}, {35, 127}, {38, 51}};
  int32_t drawn = 0;
  for (const auto& s : steps) {
    Frames(s.draws - drawn);
    drawn = s.draws;
    ASSERT_NE(State()->pFlash, nullptr) << s.draws;
    EXPECT_NEAR(static_cast<double>(sprite->adwColour[0] >> 24), s.alpha, 1.0) << s.draws;
    EXPECT_EQ(sprite->adwColour[0] & 0xFFFFFFu, 0u) << s.draws;
  }
  int32_t more = 0;
  while (State()->pFlash && more < 100) Frames(1), ++more;
  // The flash ends near the 2 s sum of its phases, within about two frames; the loop gives up
  // after 100 draws.
  EXPECT_NEAR((drawn + more) * kFrame, 2.0f, 0.11f);
  EXPECT_EQ(Sprites(), 0);
}

// A zero-length phase passes at once: with all three zero the flash goes within about three draws,
// and one 0.2 s phase, four draws, brings that to seven.
TEST_F(WeatherTest, AFlashPhaseOfNoLengthEndsAtOnce) {
  const struct {
    float in, hold, out;
    int32_t draws;  // until the flash is gone
  } cases[] = {{0, 0, 0, 3}, {0, 0.2f, 0, 7}, {0.2f, 0, 0, 7}, {0, 0, 0.2f, 7}};
  for (const auto& c : cases) {
    const VNWEATHER_FLASH f{VNWEATHER_FLASH_HAZE, 0, c.in, c.hold, c.out, 0.0f};
    Send(SGM_WEATHER_FLASH, &f);
    ASSERT_NE(State()->pFlash, nullptr);
    int32_t draws = 0;
    while (State()->pFlash && draws < 50) {
      Frames(1), ++draws;
      if (State()->pFlash) {
        const uint32_t c0 = State()->pFlash->adwColour[0];
        // A haze flash is grey: its two low colour bytes are equal.
        EXPECT_EQ(c0 & 0xFF, (c0 >> 8) & 0xFF) << "grey";
      }
    }
    EXPECT_NEAR(draws, c.draws, 1) << c.in << " " << c.hold << " " << c.out;
  }
}

// Kind 5 is no known kind: it makes no sprite, and with none made the haze flash after it is not
// ignored.
TEST_F(WeatherTest, AFlashOfAnUnknownKindMakesNothingAndBlocksNothing) {
  const VNWEATHER_FLASH odd{5, 0, 0.1f, 0.1f, 0.1f, 0.0f};
  Send(SGM_WEATHER_FLASH, &odd);
  EXPECT_EQ(State()->pFlash, nullptr);
  const VNWEATHER_FLASH haze{VNWEATHER_FLASH_HAZE, 0, 0.1f, 0.1f, 0.1f, 0.0f};
  Send(SGM_WEATHER_FLASH, &haze);
  EXPECT_NE(State()->pFlash, nullptr);
}

// A second flare on makes no more pieces than the first.
TEST_F(WeatherTest, TheFlareComesAndGoesWithItsMessages) {
  Send(SGM_WEATHER_FLARE_ON);
  Send(SGM_WEATHER_FLARE_ON);
  EXPECT_EQ(Sprites(), VNWEATHER_FLARE_PIECES);
  Send(SGM_WEATHER_FLARE_OFF);
  EXPECT_EQ(Sprites(), 0);
  for (SPW_SPRITE* piece : State()->apFlare) EXPECT_EQ(piece, nullptr);
}

TEST_F(WeatherTest, TheTaskTakesEverySpriteOfItsAlong) {
  Send(SGM_WEATHER_FLARE_ON);
  Send(SGM_WEATHER_DARKEN);
  const VNWEATHER_FLASH haze{VNWEATHER_FLASH_HAZE, 0, 1.0f, 1.0f, 1.0f, 0.0f};
  Send(SGM_WEATHER_FLASH, &haze);
  Send(SGM_WEATHER_ASH);
  Frames(80);
  ASSERT_GT(Sprites(), 20);
  // Destroying the task frees the flare, sky, flash and ash sprites with it; task is then cleared
  // so the destroyed pointer is not used again.
  SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
  task = nullptr;
  EXPECT_EQ(Sprites(), 0);
}

// After 70 frames, 3.5 s, the last falling ash slot is taken; its sway period lies in 1 to 2 s,
// and three frames later it is lower.
TEST_F(WeatherTest, AshSwaysSidewaysAsItFalls) {
  Send(SGM_WEATHER_ASH);
  Frames(70);
  const VNWEATHER_PARTICLE* falling = nullptr;
  for (const VNWEATHER_PARTICLE& p : State()->aParticles)
    if (p.pSprite && (p.dwFlags & VNWEATHER_ASH)) falling = &p;
  ASSERT_NE(falling, nullptr);
  EXPECT_GE(falling->fSwayPeriodMs, 1000.0f);
  EXPECT_LE(falling->fSwayPeriodMs, 2000.0f);
  const SPW_SPRITEPLACE before = falling->pSprite->place;
  Frames(3);
  if (!falling->pSprite) GTEST_SKIP() << "the flake's life ran out";
  EXPECT_LT(falling->pSprite->place.z, before.z);
}

}  // namespace
