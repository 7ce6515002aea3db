/*
 * Drives the sound layer on the manual output, where sound is mixed only when a test calls
 * PLAT_SoundMix, so time passes as the test decides. Each Mix holds interleaved stereo 16-bit
 * samples at kRate and is measured by RMS per channel. The SoundLayer fixture sets the output
 * before init, then closes and restores Auto, because the output is refused once the layer has
 * started. Test sounds are tones written as WAV files into a temporary directory and loaded by
 * path. Separate cases patch single header fields to exercise the WAV reader, and others run the
 * null output on the real clock or on a clock the test sets.
 */
#include "platform/sound/sound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/sound/wav.h"
#include "platform/thread.h"
#include "tests/platform/sound/mpeg_fixture.h"
#include "tests/support/support.h"
#include "tools/writers/movie_writer.h"
#include "tools/writers/wav_writer.h"

namespace {

constexpr int32_t kRate = 44100;
// The mixer glides to a new gain over a few hundred frames and dithers its 16-bit output by
// about one step: levels are read once it has settled and silence is a level below a few steps.
constexpr size_t kSettled = 1500;
constexpr double kSilence = 5.0;

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Each mono sample is repeated once per channel, so a stereo tone has identical interleaved
// channels at 22050 Hz with amplitude 16000.
vnWAV_SOUND Tone(float seconds, float hz = 440.0f, int32_t channels = 1) {
  vnWAV_SOUND s;
  s.rate = 22050;
  s.channels = channels;
  std::vector<int16_t> mono = vnWRITE_Tone(s.rate, seconds, hz, 16000);
  for (int16_t v : mono)
    for (int c = 0; c < channels; ++c) s.samples.push_back(v);
  return s;
}

struct Mix {
  std::vector<int16_t> pcm;
  // Channel c of frame f lies at index 2f+c. `from` counts frames, so kSettled skips 3000 samples.
  // A range past the end returns 0 rather than dividing by zero.
  double rms(int channel, size_t from = 0) const {
    double sum = 0;
    size_t n = 0;
    for (size_t i = from * 2 + static_cast<size_t>(channel); i < pcm.size(); i += 2, ++n)
      sum += double(pcm[i]) * pcm[i];
    return n ? std::sqrt(sum / double(n)) : 0.0;
  }
  // Sums the two channels' RMS, so a centred sound reads about twice one channel. Only ratios and
  // thresholds are compared.
  double level(size_t from = 0) const { return rms(0, from) + rms(1, from); }
};

Mix MixSeconds(float seconds) {
  Mix m;
  // The frame count is truncated: 0.02 s gives 882 frames, 1764 samples.
  const int32_t frames = static_cast<int32_t>(seconds * kRate);
  m.pcm.resize(static_cast<size_t>(frames) * 2);
  // EXPECT rather than ASSERT, because gtest's ASSERT needs a function returning void.
  EXPECT_TRUE(PLAT_SoundMix(m.pcm.data(), frames));
  return m;
}

class SoundLayer : public ::testing::Test {
 protected:
  // The order matters: once PLAT_SoundInit has succeeded, PLAT_SoundSetOutput is refused.
  void Start(int32_t channels = 8, PLAT_SoundOutput output = PLAT_SoundOutput::Manual) {
    ASSERT_TRUE(PLAT_SoundSetOutput(output));
    ASSERT_TRUE(PLAT_SoundInit(kRate, channels));
  }
  void TearDown() override {
    // Close comes first, since the output cannot be changed while the layer is started; Auto is
    // restored so the next test chooses again.
    PLAT_SoundClose();
    PLAT_SoundSetOutput(PLAT_SoundOutput::Auto);
  }
  // A sound of 50 ms played now has ended within a generous limit of real time.
  void ExpectAShortToneToEndInRealTime() {
    PLAT_Sample* s = Load("tone.wav", Tone(0.05f), PLAT_SOUND_2D);
    const int32_t h = PLAT_SoundPlay(PLAT_SOUND_FREE, s, 22050, 255, PLAT_SOUND_PAN_CENTRE);
    ASSERT_GE(h, 0);
    EXPECT_TRUE(PLAT_SoundIsPlaying(h));
    // Polls every 5 ms for up to 3 s, sixty times the tone's length, so a slow machine does not
    // fail it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (PLAT_SoundIsPlaying(h) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(PLAT_SoundIsPlaying(h));
  }
  PLAT_Sample* Load(const std::string& name, const vnWAV_SOUND& s, uint32_t mode) {
    dir_.write(name, Bytes(vnWRITE_Wav(s)));
    return PLAT_SoundLoadWav(dir_.file(name).c_str(), mode);
  }
  vntest::TempDir dir_;
};

// Header fields of the writer's 44-byte file: patch them to make each fault.
void Put16(std::string* b, size_t at, uint16_t v) {
  // Writes little-endian in place; callers give offsets inside the 44-byte header.
  PLAT_StoreLE16(reinterpret_cast<uint8_t*>(b->data() + at), v);
}
void Put32(std::string* b, size_t at, uint32_t v) {
  PLAT_StoreLE32(reinterpret_cast<uint8_t*>(b->data() + at), v);
}

TEST(WavReader, RefusesEveryMalformedFile) {
  const std::string good = Bytes(vnWRITE_Wav(Tone(0.01f)));
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::vector<Case> cases;
  // Each case edits a fresh copy of the good file, so each carries a single fault.
  auto patched = [&](const char* name, auto edit) {
    std::string b = good;
    edit(&b);
    cases.push_back({name, b});
  };
  // Offsets follow the 44-byte canonical RIFF layout: 12 "fmt ", 16 its size, 20 format tag, 22
  // channels, 24 rate, 32 block align, 34 bits, 36 "data", 40 its size.
  cases.push_back({"empty", ""});
  cases.push_back({"short header", good.substr(0, 10)});
  patched("not RIFF", [](std::string* b) { (*b)[0] = 'X'; });
  patched("not WAVE", [](std::string* b) { (*b)[8] = 'X'; });
  patched("not PCM", [](std::string* b) { Put16(b, 20, 3); });
  patched("three channels", [](std::string* b) { Put16(b, 22, 3); });
  patched("24 bits", [](std::string* b) { Put16(b, 34, 24); });
  patched("rate 0", [](std::string* b) { Put32(b, 24, 0); });
  patched("block size wrong", [](std::string* b) { Put16(b, 32, 4); });
  patched("format chunk short", [](std::string* b) { Put32(b, 16, 8); });
  // A data size equal to the whole file's size reaches past the bytes after offset 44.
  patched("data past the end", [](std::string* b) { Put32(b, 40, uint32_t(b->size())); });
  // 3 bytes is not a whole number of 2-byte mono frames.
  patched("data not whole frames", [](std::string* b) { Put32(b, 40, 3); });
  patched("data chunk huge", [](std::string* b) { Put32(b, 40, 0xfffffff0u); });
  patched("no data chunk", [](std::string* b) { (*b)[36] = 'X'; });
  // With "fmt " renamed, the format chunk is unknown, so the data chunk is met before any format.
  patched("data before format", [](std::string* b) { b->replace(12, 4, "junk"); });
  patched("format chunk size past the end", [](std::string* b) { Put32(b, 16, 0x7fffffffu); });
  vntest::TempDir dir;
  vntest::TraceCapture trace;
  for (const Case& c : cases) {
    const std::string path = dir.write("bad.wav", c.bytes);
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    PLAT_WavInfo info;
    EXPECT_FALSE(PLAT_WavReadInfo(f, "bad.wav", &info)) << c.name;
    std::fclose(f);
  }
  EXPECT_TRUE(trace.contains("bad.wav"));
}

TEST(WavReader, SkipsOtherChunksWithTheirPadding) {
  std::string b = Bytes(vnWRITE_Wav(Tone(0.01f)));
  // An odd-sized chunk between format and data, padded to even as RIFF wants.
  b.insert(36, std::string("LIST\x03\0\0\0abc\0", 12));
  // The RIFF size at offset 4 counts everything after its first 8 bytes.
  Put32(&b, 4, uint32_t(b.size() - 8));
  vntest::TempDir dir;
  const std::string path = dir.write("list.wav", b);
  FILE* f = std::fopen(path.c_str(), "rb");
  PLAT_WavInfo info;
  ASSERT_TRUE(PLAT_WavReadInfo(f, "list.wav", &info));
  std::fclose(f);
  // The data chunk header moves from 36 to 48, so its bytes start at 48 + 8 = 56.
  EXPECT_EQ(info.dataOffset, 56u);
  EXPECT_EQ(info.rate, 22050);
  EXPECT_EQ(info.frameBytes, 2);
}

TEST_F(SoundLayer, LoadingFindsFilesWithoutRegardToCaseAndNamesItsFailures) {
  Start();
  dir_.write("Sound/Effects/Tone.wav", Bytes(vnWRITE_Wav(Tone(0.05f))));
  // Directory and file name both differ in case from what was written.
  EXPECT_NE(PLAT_SoundLoadWav(dir_.file("SOUND/effects/TONE.WAV").c_str(), PLAT_SOUND_2D), nullptr);
  EXPECT_EQ(PLAT_SoundLoadWav(dir_.file("missing.wav").c_str(), PLAT_SOUND_2D), nullptr);
  // A missing file and a file of the wrong kind set different error codes.
  EXPECT_EQ(PLAT_SoundGetError(), PLAT_SOUND_ERR_FILE_NOT_FOUND);
  dir_.write("text.wav", "not a sound at all");
  EXPECT_EQ(PLAT_SoundLoadWav(dir_.file("text.wav").c_str(), PLAT_SOUND_2D), nullptr);
  EXPECT_EQ(PLAT_SoundGetError(), PLAT_SOUND_ERR_FILE_FORMAT);
}

TEST_F(SoundLayer, APlayedSoundIsHeardUntilItsEndAndItsHandleThenGoesStale) {
  Start();
  PLAT_Sample* s = Load("tone.wav", Tone(0.05f), PLAT_SOUND_2D);
  ASSERT_NE(s, nullptr);
  const int32_t h = PLAT_SoundPlay(PLAT_SOUND_FREE, s, 22050, 255, PLAT_SOUND_PAN_CENTRE);
  ASSERT_GE(h, 0);
  Mix during = MixSeconds(0.02f);
  EXPECT_GT(during.rms(0), 1000.0);
  EXPECT_NEAR(during.rms(0), during.rms(1), during.rms(0) * 0.05);  // centred
  EXPECT_TRUE(PLAT_SoundIsPlaying(h));
  // The tone ends 0.05 s in; levels are read from 2205 frames into this mix, 0.07 s after the
  // start.
  Mix after = MixSeconds(0.1f);
  EXPECT_FALSE(PLAT_SoundIsPlaying(h));
  EXPECT_LT(after.level(static_cast<size_t>(0.05f * kRate)), kSilence);
}

TEST_F(SoundLayer, HandlesCarryTheChannelIndexAndNeverReachTheChannelsNextSound) {
  Start();
  PLAT_Sample* s = Load("tone.wav", Tone(0.5f), PLAT_SOUND_2D);
  // Channel 3 is asked for by index, and the handle carries it in its low bits.
  const int32_t first = PLAT_SoundPlay(3, s, 22050, 255, PLAT_SOUND_PAN_CENTRE);
  ASSERT_GE(first, 0);
  EXPECT_EQ(first & PLAT_SOUND_INDEX_MASK, 3);
  // A second play on the same channel replaces the first, so the first handle goes stale and every
  // call with it fails.
  const int32_t second = PLAT_SoundPlay(3, s, 22050, 255, PLAT_SOUND_PAN_CENTRE);
  EXPECT_EQ(second & PLAT_SOUND_INDEX_MASK, 3);
  EXPECT_NE(first, second);
  EXPECT_FALSE(PLAT_SoundIsPlaying(first));
  EXPECT_FALSE(PLAT_SoundStop(first));
  EXPECT_FALSE(PLAT_SoundSetVolume(first, 10));
  EXPECT_TRUE(PLAT_SoundIsPlaying(second));
  EXPECT_EQ(PLAT_SoundGetVolume(second), 255);
  EXPECT_TRUE(PLAT_SoundStop(second));
  EXPECT_FALSE(PLAT_SoundIsPlaying(second));
  // Started with 8 channels, 0 to 7, so index 8 is refused.
  EXPECT_EQ(PLAT_SoundPlay(8, s, 22050, 255, PLAT_SOUND_PAN_CENTRE), -1);
  EXPECT_EQ(PLAT_SoundGetError(), PLAT_SOUND_ERR_INVALID_PARAM);
}

TEST_F(SoundLayer, WithEveryChannelBusyTheLowestPriorityNotAboveTheNewOneGivesWay) {
  // Two channels: high (100) and low (50) fill both; mid (60) takes low's channel; least (10) is
  // below both sounds left and gets none.
  Start(2);
  PLAT_Sample* high = Load("high.wav", Tone(0.5f), PLAT_SOUND_2D | PLAT_SOUND_LOOP);
  PLAT_Sample* low = Load("low.wav", Tone(0.5f), PLAT_SOUND_2D | PLAT_SOUND_LOOP);
  PLAT_Sample* mid = Load("mid.wav", Tone(0.5f), PLAT_SOUND_2D);
  PLAT_Sample* least = Load("least.wav", Tone(0.5f), PLAT_SOUND_2D);
  auto setPriority = [](PLAT_Sample* s, int32_t p) {
    PLAT_SampleDefaults d;
    ASSERT_TRUE(PLAT_SoundGetDefaults(s, &d));
    d.priority = p;
    ASSERT_TRUE(PLAT_SoundSetDefaults(s, d));
  };
  setPriority(high, 100);
  setPriority(low, 50);
  setPriority(mid, 60);
  setPriority(least, 10);
  const int32_t h = PLAT_SoundPlay(PLAT_SOUND_FREE, high, 22050, 255, 128);
  const int32_t l = PLAT_SoundPlay(PLAT_SOUND_FREE, low, 22050, 255, 128);
  const int32_t m = PLAT_SoundPlay(PLAT_SOUND_FREE, mid, 22050, 255, 128);
  ASSERT_GE(m, 0);
  EXPECT_EQ(m & PLAT_SOUND_INDEX_MASK, l & PLAT_SOUND_INDEX_MASK);
  EXPECT_FALSE(PLAT_SoundIsPlaying(l));
  EXPECT_TRUE(PLAT_SoundIsPlaying(h));
  EXPECT_EQ(PLAT_SoundPlay(PLAT_SOUND_FREE, least, 22050, 255, 128), -1);
  EXPECT_EQ(PLAT_SoundGetError(), PLAT_SOUND_ERR_CHANNEL_ALLOC);
}

TEST_F(SoundLayer, ThreeDSoundsFollowTheListenerAndFadeWithDistance) {
  Start();
  PLAT_SoundSetRolloff(1.0f);
  PLAT_Sample* s = Load("hum.wav", Tone(0.5f), PLAT_SOUND_3D | PLAT_SOUND_LOOP);
  ASSERT_TRUE(PLAT_SoundSetMinMaxDistance(s, 1.0f, 1.0e9f));
  const float pos[3] = {5.0f, 0.0f, 0.0f}, still[3] = {0, 0, 0};
  // Facing -z with +y up puts +x on the listener's right.
  const float forward[3] = {0, 0, -1}, up[3] = {0, 1, 0};
  const int32_t h = PLAT_SoundPlay3D(PLAT_SOUND_FREE, s, 22050, 255, pos, still);
  ASSERT_GE(h, 0);
  const float origin[3] = {0, 0, 0};
  PLAT_SoundSetListener(origin, still, forward, up);
  Mix right = MixSeconds(0.1f);
  // Frame 2000 is about 45 ms in, past the gain glide; the right channel must carry more than
  // twice the left.
  EXPECT_GT(right.rms(1, 2000), 2.0 * right.rms(0, 2000));
  const float beyond[3] = {10.0f, 0.0f, 0.0f};
  // With the listener at x=10, the source at x=5 is now on the left.
  PLAT_SoundSetListener(beyond, still, forward, up);
  Mix left = MixSeconds(0.1f);
  EXPECT_GT(left.rms(0, 2000), 2.0 * left.rms(1, 2000));
  // Distance 5 against distance 20: 1 / (1 + 4) against 1 / (1 + 19).
  const float far[3] = {20.0f, 0.0f, 0.0f};
  ASSERT_TRUE(PLAT_SoundSet3DAttributes(h, far, still));
  PLAT_SoundSetListener(origin, still, forward, up);
  Mix farMix = MixSeconds(0.1f);
  // Distances 5 and 20 give gains 1/5 and 1/20, a ratio of 0.25.
  EXPECT_NEAR(farMix.level(2000) / right.level(2000), 5.0 / 20.0, 0.05);
}

TEST_F(SoundLayer, ChannelAndMasterVolumesScaleTheMix) {
  Start();
  PLAT_Sample* s = Load("loop.wav", Tone(0.5f), PLAT_SOUND_2D | PLAT_SOUND_LOOP);
  const int32_t h = PLAT_SoundPlay(PLAT_SOUND_FREE, s, 22050, 255, PLAT_SOUND_PAN_CENTRE);
  // Each mix continues the same looping sound and is read after kSettled frames, once the gain
  // glide is over.
  const double full = MixSeconds(0.05f).level(kSettled);
  ASSERT_TRUE(PLAT_SoundSetVolume(h, 64));
  const double quarter = MixSeconds(0.05f).level(kSettled);
  // 64/255 is about 0.251.
  EXPECT_NEAR(quarter / full, 64.0 / 255.0, 0.03);
  PLAT_SoundSetMasterVolume(0);
  EXPECT_LT(MixSeconds(0.05f).level(kSettled), kSilence);
  PLAT_SoundSetMasterVolume(255);
  // Master back at 255 leaves the channel's own 64 in force.
  EXPECT_NEAR(MixSeconds(0.05f).level(kSettled) / full, 64.0 / 255.0, 0.03);
}

TEST_F(SoundLayer, StreamsLoopOrEndAndCloseWithTheirChannel) {
  Start();
  dir_.write("Music/Short.wav", Bytes(vnWRITE_Wav(Tone(0.1f, 300.0f, 2))));
  // The lowercase directory and uppercase extension still find the file written as
  // "Music/Short.wav".
  PLAT_Stream* loop = PLAT_SoundOpenStream(dir_.file("music/short.WAV").c_str(),
                                           PLAT_SOUND_2D | PLAT_SOUND_LOOP, PLAT_StreamType::Wav);
  PLAT_Stream* once = PLAT_SoundOpenStream(dir_.file("Music/Short.wav").c_str(), PLAT_SOUND_2D,
                                           PLAT_StreamType::Wav);
  ASSERT_NE(loop, nullptr);
  ASSERT_NE(once, nullptr);
  const int32_t hl = PLAT_SoundPlayStream(PLAT_SOUND_FREE, loop, 255);
  const int32_t ho = PLAT_SoundPlayStream(PLAT_SOUND_FREE, once, 255);
  ASSERT_GE(hl, 0);
  ASSERT_GE(ho, 0);
  // 0.6 s is six lengths of the 0.1 s track: the one-shot stream has ended and the loop goes on.
  MixSeconds(0.6f);
  EXPECT_TRUE(PLAT_SoundIsPlaying(hl));
  EXPECT_FALSE(PLAT_SoundIsPlaying(ho));
  // Stopping a stream that has already ended still succeeds.
  ASSERT_TRUE(PLAT_SoundStopStream(once));
  // Only the looping stream is left, still sounding six lengths in.
  EXPECT_GT(MixSeconds(0.1f).level(), 1000.0);
  PLAT_SoundCloseStream(loop);
  EXPECT_FALSE(PLAT_SoundIsPlaying(hl));
  EXPECT_LT(MixSeconds(0.05f).level(kSettled), kSilence);
}

TEST_F(SoundLayer, MpegStreamsAreDecoded) {
  Start();
  std::vector<uint8_t> mpeg = sndtest::LayerOneTone(40);
  dir_.write("tone.mp2", Bytes(mpeg));
  PLAT_Stream* s = PLAT_SoundOpenStream(dir_.file("tone.mp2").c_str(), PLAT_SOUND_2D | PLAT_SOUND_LOOP,
                                        PLAT_StreamType::Mpeg);
  ASSERT_NE(s, nullptr);
  const int32_t h = PLAT_SoundPlayStream(PLAT_SOUND_FREE, s, 255);
  ASSERT_GE(h, 0);
  Mix m = MixSeconds(0.5f);
  EXPECT_GT(m.level(2000), 500.0);
  EXPECT_TRUE(PLAT_SoundIsPlaying(h));
  // 400 bytes of text are refused as a format error, not as a missing file.
  dir_.write("text.mp3", std::string(400, 'x'));
  EXPECT_EQ(PLAT_SoundOpenStream(dir_.file("text.mp3").c_str(), PLAT_SOUND_2D, PLAT_StreamType::Mpeg), nullptr);
  EXPECT_EQ(PLAT_SoundGetError(), PLAT_SOUND_ERR_FILE_FORMAT);
}

TEST_F(SoundLayer, MovieSoundTracksStreamAndLoop) {
  Start();
  vnMOVIE_DESC movie = vnMOVIE_FlatColours(16, 16, 10, {0xFF000000, 0xFFFFFFFF});
  movie.soundRate = 22050;
  movie.sound = vnWRITE_Tone(movie.soundRate, 0.2f, 440.0f, 16000);
  ASSERT_TRUE(vnWRITE_Movie(dir_.file("clip.avi"), movie));
  PLAT_Stream* s = PLAT_SoundOpenStream(dir_.file("CLIP.AVI").c_str(), PLAT_SOUND_2D | PLAT_SOUND_LOOP,
                                        PLAT_StreamType::Movie);
  ASSERT_NE(s, nullptr);
  const int32_t h = PLAT_SoundPlayStream(PLAT_SOUND_FREE, s, 255);
  ASSERT_GE(h, 0);
  // Twice the track's length: it starts over.
  Mix m = MixSeconds(0.4f);
  EXPECT_GT(m.level(2000), 500.0);
  // 0.3 s is 13230 frames, past the 0.2 s track, so sound there means it started over.
  EXPECT_GT(m.level(static_cast<size_t>(0.3f * kRate)), 500.0);
  PLAT_SoundCloseStream(s);
  movie.sound.clear();
  ASSERT_TRUE(vnWRITE_Movie(dir_.file("silent.avi"), movie));
  // A movie with no sound track is a format error; a missing movie is file-not-found.
  EXPECT_EQ(PLAT_SoundOpenStream(dir_.file("silent.avi").c_str(), PLAT_SOUND_2D, PLAT_StreamType::Movie), nullptr);
  EXPECT_EQ(PLAT_SoundGetError(), PLAT_SOUND_ERR_FILE_FORMAT);
  EXPECT_EQ(PLAT_SoundOpenStream(dir_.file("none.avi").c_str(), PLAT_SOUND_2D, PLAT_StreamType::Movie), nullptr);
  EXPECT_EQ(PLAT_SoundGetError(), PLAT_SOUND_ERR_FILE_NOT_FOUND);
}

TEST_F(SoundLayer, TheNullOutputPlaysSoundsForTheirLengthInRealTime) {
  Start(8, PLAT_SoundOutput::Null);
  EXPECT_EQ(PLAT_SoundGetOutput(), PLAT_SoundOutput::Null);
  ExpectAShortToneToEndInRealTime();
}

// The override reads this value, so the clock stands still until a test moves it.
uint32_t g_testClockMs = 0;
uint32_t TestClock() { return g_testClockMs; }

// A run on a test's clock plays the same each time: a sound on the null output ends when that
// clock has passed its length, however long the run really took.
TEST_F(SoundLayer, UnderAClockOverrideTheNullOutputPlaysOnThatClock) {
  // Starts at 5000 to show that only the clock's advance counts, not its value.
  g_testClockMs = 5000;
  PLAT_SetClockOverride(TestClock);
  struct Restore {
    ~Restore() { PLAT_SetClockOverride(nullptr); }
  } restore;
  Start(8, PLAT_SoundOutput::Null);
  PLAT_Sample* s = Load("tone.wav", Tone(0.05f), PLAT_SOUND_2D);
  const int32_t h = PLAT_SoundPlay(PLAT_SOUND_FREE, s, 22050, 255, PLAT_SOUND_PAN_CENTRE);
  ASSERT_GE(h, 0);
  // Real time alone moves nothing: the clock stands still.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_TRUE(PLAT_SoundIsPlaying(h)) << "the null output mixed in real time";
  // 20 and 40 ms into a 50 ms tone, it still plays.
  for (uint32_t step = 0; step < 2; ++step) {
    g_testClockMs += 20;
    EXPECT_TRUE(PLAT_SoundIsPlaying(h)) << "ended " << (step + 1) * 20 << " ms into 50 ms";
  }
  g_testClockMs += 60;
  EXPECT_FALSE(PLAT_SoundIsPlaying(h)) << "still playing 100 ms into 50 ms";
  // A clock set back starts counting again, without mixing the gap.
  const int32_t again = PLAT_SoundPlay(PLAT_SOUND_FREE, s, 22050, 255, PLAT_SOUND_PAN_CENTRE);
  // Set back from 5100 to 1000; the layer counts on from there, and 100 ms later the new tone has
  // ended.
  g_testClockMs = 1000;
  EXPECT_TRUE(PLAT_SoundIsPlaying(again));
  g_testClockMs += 100;
  EXPECT_FALSE(PLAT_SoundIsPlaying(again));
}

// A worker the system refuses (a limited address space has no room for its stack) leaves the
// sound on the null output, mixed by the calls that ask after it: sounds still play for their
// length and end, whichever output was asked for.
TEST_F(SoundLayer, WithoutAWorkerTheSoundGoesToTheNullOutputAndSoundsStillEnd) {
  for (const PLAT_SoundOutput output : {PLAT_SoundOutput::Null, PLAT_SoundOutput::Auto}) {
    SCOPED_TRACE(static_cast<int>(output));
    vntest::TraceCapture trace;
    // Refuses only the thread that init starts, its worker; the count is reset before anything
    // else starts threads.
    PLAT_RefuseThreads(1);
    Start(8, output);
    PLAT_RefuseThreads(0);
    EXPECT_EQ(PLAT_SoundGetOutput(), PLAT_SoundOutput::Null);
    EXPECT_TRUE(trace.contains("cannot start the sound worker"));
    EXPECT_TRUE(trace.contains("mixing to the null output on the callers' clock"));
    ExpectAShortToneToEndInRealTime();
    PLAT_SoundClose();
    // The next start has its worker again.
    vntest::TraceCapture again;
    Start(8, PLAT_SoundOutput::Null);
    // A fresh capture, so lines from the refused start do not count.
    EXPECT_FALSE(again.contains("no sound worker"));
    PLAT_SoundClose();
  }
}

TEST_F(SoundLayer, HeadlessRunsTakeTheNullOutput) {
  // The test environment sets VANTORIA_HEADLESS=1.
  Start(8, PLAT_SoundOutput::Auto);
  EXPECT_EQ(PLAT_SoundGetOutput(), PLAT_SoundOutput::Null);
}

// Without a sound card the system's device fails to open: ALSA and OpenAL print nothing of
// what they tried, the game's own line says where it mixes.
TEST_F(SoundLayer, TheSystemsDeviceIsSoughtWithoutAPageOfLibraryErrors) {
  // Saved so it can be put back; unset so Auto seeks the system's device instead of taking the
  // null output.
  const char* headless = std::getenv("VANTORIA_HEADLESS");
  const std::string was = headless ? headless : "";
  unsetenv("VANTORIA_HEADLESS");
  ::testing::internal::CaptureStderr();
  // Enumerating drivers must print nothing either.
  PLAT_SoundGetNumDrivers();
  Start(8, PLAT_SoundOutput::Auto);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  if (headless) setenv("VANTORIA_HEADLESS", was.c_str(), 1);
  EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("AL lib"), std::string::npos) << printed;
}

TEST_F(SoundLayer, SetUpIsRefusedOnceStartedAndUnknownDevicesAreRefused) {
  // An index equal to the driver count is one past the last.
  EXPECT_FALSE(PLAT_SoundSetDriver(PLAT_SoundGetNumDrivers()));
  EXPECT_FALSE(PLAT_SoundSetDriver(-1));
  EXPECT_EQ(PLAT_SoundGetError(), PLAT_SOUND_ERR_INVALID_PARAM);
  Start();
  EXPECT_FALSE(PLAT_SoundSetOutput(PLAT_SoundOutput::Null));
  EXPECT_FALSE(PLAT_SoundInit(kRate, 8));
  EXPECT_EQ(PLAT_SoundGetError(), PLAT_SOUND_ERR_STARTED);
  PLAT_SoundClose();
  // After close the play is refused as not started, before the null sample is looked at.
  EXPECT_EQ(PLAT_SoundPlay(PLAT_SOUND_FREE, nullptr, 22050, 255, 128), -1);
  EXPECT_EQ(PLAT_SoundGetError(), PLAT_SOUND_ERR_NOT_STARTED);
}

// Xlib ends a game whose display went by exit(), with the sound running: the game ends with
// that code, not by an abort from the mixing thread.
TEST_F(SoundLayer, AProgramThatExitsWithTheSoundRunningEndsWithItsCode) {
  // Runs in a gtest death-test child, which exits with 3 only if the sound started; the child must
  // end with that code while the worker is mixing.
  EXPECT_EXIT(std::exit(PLAT_SoundSetOutput(PLAT_SoundOutput::Null) && PLAT_SoundInit(kRate, 8) ? 3 : 1),
              ::testing::ExitedWithCode(3), "");
}

}  // namespace
