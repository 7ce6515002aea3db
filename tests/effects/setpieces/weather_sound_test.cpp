// The rain's sound: it starts with the rain on a dialogue channel and stops whenever the rain
// does, the task's end included.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/sound/sound.h"
#include "shell/options.h"
#include "shell/sound/sound.h"
#include "tests/effects/setpieces/weather_fixture.h"
#include "tools/writers/sounddef_writer.h"
#include "tools/writers/wav_writer.h"

namespace {

// Adds the sound system to the weather fixture, with the rain's effect loaded from a generated
// tone so that its playing shows in the channel slots.
class WeatherSoundTest : public weathertest::WeatherTest {
 protected:
  // Order matters: the sound table is written, with a default entry for every effect id, before
  // vnSOUND_Init, and the wav is written only after Init because its file name is taken from
  // vnSOUND_GetEffect. The Null output lets channels play with no audio device.
  void SetUp() override {
    weathertest::WeatherTest::SetUp();
    if (HasFatalFailure()) return;
    vnOPTIONS_ApplySound(vnOPTIONS_SetDefaults(vnOPTIONS_Get()));
    std::map<int32_t, vnSOUNDDEF_ENTRY> tuning;
    for (int32_t id = 0; id < VN_SOUND_NUM_EFFECTS; ++id) tuning[id] = vnSOUNDDEF_ENTRY{};
    ASSERT_TRUE(vnWRITE_SoundDef(w.content().path(), tuning));
    PLAT_SoundSetOutput(PLAT_SoundOutput::Null);
    ASSERT_EQ(vnSOUND_Init(), 1);
    vnWAV_SOUND s;
    s.rate = 22050;
    s.samples = vnWRITE_Tone(s.rate, 0.5f, 441.0f, 16000);
    ASSERT_TRUE(vnWRITE_WavFile(w.content().path(),
                                vnSOUND_GetEffect(VNWEATHER_RAIN_SOUND)->pszFile, s));
    ASSERT_EQ(vnSOUND_LoadEffect(VNWEATHER_RAIN_SOUND), 1);
  }
  // The base teardown runs while sound is still open; the output goes back to Auto so later tests
  // don't keep the Null one.
  void TearDown() override {
    weathertest::WeatherTest::TearDown();
    vnSOUND_Close();
    PLAT_SoundSetOutput(PLAT_SoundOutput::Auto);
  }
  // True if any slot, empty ones skipped, is playing the rain effect.
  bool RainSounds() const {
    for (int32_t slot = 0; slot < VN_SOUND_NUM_SLOTS; ++slot) {
      const VNSOUND_CHANNEL* c = vnSOUND_GetSlot(slot);
      if (c && (c->dwFlags & VN_SOUND_SLOT_PLAYING) && c->nId == VNWEATHER_RAIN_SOUND) return true;
    }
    return false;
  }
};

TEST_F(WeatherSoundTest, TheRainSoundStopsWhenTheRainEndsHoweverItEnds) {
  const struct {
    const char* name;
    std::function<void()> end;
  } cases[] = {
      {"eased off", [this] { Send(SGM_WEATHER_STOP), Frames(241); }},
      {"snow instead", [this] { Send(SGM_WEATHER_SNOW); }},
      {"the task ends",
       [this] {
         SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
         task = nullptr;
       }},
  };
  // The three cases share one task unless the last one destroyed it; 241 frames of 0.05 s take the
  // easing off past its 12 s.
  for (const auto& c : cases) {
    if (!task) task = SGE_CreateTask(VNTT_WEATHER, nullptr, nullptr, 0, 0);
    Send(SGM_WEATHER_RAIN);
    Frames(2);
    ASSERT_TRUE(RainSounds()) << c.name;
    // nRainSound holds the index of the slot the rain plays in; it must be the same 20 frames
    // later, so the sound is not restarted during the rain.
    const int32_t slot = State()->nRainSound;
    EXPECT_TRUE(vnSOUND_GetSlot(slot)->dwFlags & VN_SOUND_SLOT_DIALOGUE) << c.name;
    Frames(20);
    EXPECT_EQ(State()->nRainSound, slot) << c.name << ": one sound for the whole rain";
    c.end();
    EXPECT_FALSE(RainSounds()) << c.name;
  }
}

TEST_F(WeatherSoundTest, ANewRainStartsItsSoundAgain) {
  Send(SGM_WEATHER_RAIN);
  Frames(1);
  Send(SGM_WEATHER_STOP);
  Frames(241);
  ASSERT_FALSE(RainSounds());
  Send(SGM_WEATHER_RAIN);
  Frames(1);
  EXPECT_TRUE(RainSounds());
}

}  // namespace
