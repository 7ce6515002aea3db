/*
 * Tests the shell's sound layer from start to close against a temporary working directory. SetUp
 * resets the switches and options, fixes sound quality 0, brings up the kernel and registers an
 * owner task type whose handler records each SGM_SOUND_FINISHED message in g_finished. A test
 * edits tuning_ and then calls Start, which writes the sounddef file and runs vnSOUND_Init. After
 * that it writes WAV tones for effects, plays them and drives ends with vnSOUND_NoticeEnds on the
 * game's clock. On the manual output, sound is mixed only when the test calls Mix, and Rms
 * measures each stereo channel of the result.
 */
#include "shell/sound/sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/memory/memblock.h"
#include "platform/ini.h"
#include "platform/sound/sound.h"
#include "platform/window/msgbox.h"
#include "shell/state.h"
#include "shell/options.h"
#include "tests/support/support.h"
#include "tools/writers/sounddef_writer.h"
#include "tools/writers/wav_writer.h"

namespace {

constexpr int32_t kOwnerType = 100;
constexpr int32_t kFrontEnd2D = 10;     // 2D one-shot
constexpr int32_t kInterface2D = 70;    // 2D one-shot
constexpr int32_t kWorld3D = 200;       // 3D one-shot
constexpr int32_t kWorldLoop = 780;     // 3D looping
// Mix and Rms turn seconds into frames at this rate; for example, 0.1 s is 2200 frames.
constexpr int32_t kMixRate = 22000;     // sound quality 0

// One SGM_SOUND_FINISHED message as received: the task it was sent to, p1 as the slot and p2 as
// the effect id.
struct Finished {
  SGE_TASK* task;
  SGE_PARAM slot;
  SGE_PARAM id;
};
std::vector<Finished> g_finished;

// Records finished messages and returns 1. Every other message, the destroy that one test sends
// included, goes to the default handler.
SGE_RESULT Owner(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_SOUND_FINISHED) {
    g_finished.push_back({task, p1, p2});
    return 1;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// Frames are seconds * kMixRate, truncated, and the buffer is interleaved stereo with two samples
// per frame; 0.05 s gives 1100 frames and 2200 samples. EXPECT rather than ASSERT keeps the buffer
// returned even when the mix fails.
std::vector<int16_t> Mix(float seconds) {
  const int32_t frames = static_cast<int32_t>(seconds * kMixRate);
  std::vector<int16_t> pcm(static_cast<size_t>(frames) * 2);
  EXPECT_TRUE(PLAT_SoundMix(pcm.data(), frames));
  return pcm;
}

// Channel 0 or 1 selects the interleaved side. The first fromFrame frames are skipped; Mix(0.1f)
// has 2200 frames, so with the default 1000 it leaves 1200 samples per side. With no samples left
// it returns 0 rather than dividing by zero.
double Rms(const std::vector<int16_t>& pcm, int channel, size_t fromFrame = 1000) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = fromFrame * 2 + static_cast<size_t>(channel); i < pcm.size(); i += 2, ++n)
    sum += double(pcm[i]) * pcm[i];
  return n ? std::sqrt(sum / double(n)) : 0.0;
}

// One call of a table test and what it must return.
struct Call {
  // Label printed with a failed expectation.
  const char* call;
  std::function<int32_t()> run;
  int32_t expected;
};

class SoundSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    g_finished.clear();
    *vnMAIN_MutableSwitches() = VNMAIN_SWITCHES{};
    vnOPTIONS_SetDefaults(vnOPTIONS_Get());
    vnOPTIONS_Get()->dwSoundQuality = 0;
    vnOPTIONS_ApplySound(vnOPTIONS_Get());
    ASSERT_EQ(SGE_InitMemoryAndKernel(0), 1);
    ASSERT_EQ(SPW_CreateEngineBlocks(), 1);
    SGE_TASKTYPE t{};
    t.nTypeId = kOwnerType;
    t.pHandler = Owner;
    std::strcpy(t.szName, "SOUNDOWNER");
    ASSERT_EQ(SGE_RegisterTaskType(t), 1);
    // Every effect id gets a default entry, so the written sounddef is complete unless a test
    // erases or changes one.
    for (int32_t id = 0; id < VN_SOUND_NUM_EFFECTS; ++id) tuning_[id] = vnSOUNDDEF_ENTRY{};
    // Relative paths such as the sounddef and effect files now resolve inside the temporary
    // directory.
    cwd_ = std::make_unique<vntest::ScopedWorkingDir>(dir_.path());
  }
  void TearDown() override {
    // Closes sound and resets every layer setting the tests change before the kernel goes down.
    // The working directory is restored last.
    vnSOUND_Close();
    vnSOUND_SetLayerChannels(0);
    vnSOUND_SetMissionView(nullptr);
    PLAT_SoundSetOutput(PLAT_SoundOutput::Auto);
    *vnMAIN_MutableSwitches() = VNMAIN_SWITCHES{};
    SGE_ShutdownKernelAndMemory();
    cwd_.reset();
  }
  // Flushes the INI cache so the freshly written sounddef is read rather than cached values. The
  // Manual default mixes nothing until Mix is called.
  int32_t Start(PLAT_SoundOutput output = PLAT_SoundOutput::Manual) {
    PLAT_IniFlushCache();
    EXPECT_TRUE(vnWRITE_SoundDef(dir_.path(), tuning_));
    PLAT_SoundSetOutput(output);
    return vnSOUND_Init();
  }
  // A tone for the effect's file, looping ones a whole number of cycles long.
  void WriteEffect(int32_t id, float seconds = 0.05f) {
    // At 22050 Hz a 441 Hz tone has exactly 50 samples per cycle.
    vnWAV_SOUND s;
    s.rate = 22050;
    s.samples = vnWRITE_Tone(s.rate, seconds, 441.0f, 16000);
    // The file name comes from the effect table, so this runs after Start.
    ASSERT_TRUE(vnWRITE_WavFile(dir_.path(), vnSOUND_GetEffect(id)->pszFile, s));
  }
  // Writes the effect's tone and returns the result of loading it.
  int32_t Loaded(int32_t id, float seconds = 0.05f) {
    WriteEffect(id, seconds);
    return vnSOUND_LoadEffect(id);
  }
  // Creates a task of the type whose handler fills g_finished.
  SGE_TASK* MakeOwner() { return SGE_CreateTask(kOwnerType, nullptr, nullptr, 0, 0); }

  vntest::TempDir dir_;
  // Declared after dir_, so it is destroyed before the directory, and TearDown resets it even
  // earlier.
  std::unique_ptr<vntest::ScopedWorkingDir> cwd_;
  // Written to the sounddef file by each Start; an edit made after Start reaches nothing until the
  // next Start.
  std::map<int32_t, vnSOUNDDEF_ENTRY> tuning_;
};

TEST_F(SoundSystem, AnEffectPlaysOnTheNullOutputAndItsOwnerHearsOfItsEndOnceAtItsLength) {
  vntest::TraceCapture trace;
  ASSERT_EQ(Start(PLAT_SoundOutput::Null), 1);
  // The null output reports its own rate and channel count in the trace.
  EXPECT_TRUE(trace.contains("sound started at 8000 Hz, 56 channels, null output"));
  ASSERT_EQ(Loaded(kInterface2D), 1);
  SGE_TASK* owner = MakeOwner();
  // Sets the game clock to 1000 before the play, so the 50 ms sound is due at 1050.
  vnSOUND_NoticeEnds(1000);
  const int32_t slot = vnSOUND_PlayEffect(kInterface2D, nullptr);
  ASSERT_GE(slot, 0);
  vnSOUND_SetChannelOwner(slot, owner);
  EXPECT_EQ(vnSOUND_GetPlayCount(kInterface2D), 1);
  // 50 ms on the game's clock, the frames' times.
  for (uint32_t now : {1000u, 1020u, 1040u, 1049u}) vnSOUND_NoticeEnds(now);
  EXPECT_TRUE(g_finished.empty()) << "ended before its 50 ms";
  for (uint32_t now : {1060u, 1080u, 1100u}) vnSOUND_NoticeEnds(now);
  // The owner already had its message at 1060; stopping now returns 0 plays left and sends nothing
  // more.
  EXPECT_EQ(vnSOUND_StopChannel(slot), 0);
  ASSERT_EQ(g_finished.size(), 1u);
  EXPECT_EQ(g_finished[0].task, owner);
  EXPECT_EQ(g_finished[0].slot, slot);
  EXPECT_EQ(g_finished[0].id, kInterface2D);
  EXPECT_EQ(vnSOUND_GetPlayCount(kInterface2D), 0);
}

// What waits for a sound steps with the game whatever the device does: a device that has played
// the sound out ends it for nobody before its length has gone by on the game's clock, and one
// that has mixed nothing since does not hold it past that. A loop ends only when stopped, and a
// clock set back counts as no time gone.
TEST_F(SoundSystem, ASoundEndsForTheGameByTheGamesClockAloneWhateverTheDeviceMixed) {
  ASSERT_EQ(Start(), 1);  // the manual output plays only what the test mixes
  ASSERT_EQ(Loaded(kInterface2D, 0.05f), 1);
  ASSERT_EQ(Loaded(kWorldLoop), 1);
  ASSERT_EQ(Loaded(kFrontEnd2D, 0.1f), 1);
  SGE_TASK* owner = MakeOwner();
  const float pos[3] = {0, 0, 0};
  // The once-only sound starts at 500 on the game clock, so it is due at 550. Mix(0.2f) lets the
  // device play it out long before that.
  vnSOUND_NoticeEnds(500);
  const int32_t once = vnSOUND_PlayEffect(kInterface2D, nullptr);
  const int32_t loop = vnSOUND_PlayEffect(kWorldLoop, pos);
  ASSERT_GE(once, 0);
  ASSERT_GE(loop, 0);
  vnSOUND_SetChannelOwner(once, owner);
  vnSOUND_SetChannelOwner(loop, owner);
  Mix(0.2f);
  vnSOUND_NoticeEnds(520);
  EXPECT_TRUE(g_finished.empty()) << "the device's end was taken for the game's";
  vnSOUND_NoticeEnds(560);
  ASSERT_EQ(g_finished.size(), 1u) << "not ended at its length";
  EXPECT_EQ(g_finished[0].slot, once);
  // The loop started at 500; even 59500 ms later it has not ended by itself.
  vnSOUND_NoticeEnds(60000);
  EXPECT_EQ(g_finished.size(), 1u) << "the loop ended by itself";
  const int32_t later = vnSOUND_PlayEffect(kFrontEnd2D, nullptr);
  ASSERT_GE(later, 0);
  vnSOUND_SetChannelOwner(later, owner);
  // Going from 60000 to 1000 counts as no time, so the 100 ms sound started at 60000 ends only at
  // 1100, not at 1090.
  vnSOUND_NoticeEnds(1000);  // a new start's clock
  vnSOUND_NoticeEnds(1090);
  EXPECT_EQ(g_finished.size(), 1u) << "the time before the clock was set back counted";
  vnSOUND_NoticeEnds(1100);
  ASSERT_EQ(g_finished.size(), 2u);
  EXPECT_EQ(g_finished[1].slot, later);
  // Stopping the loop is what finally sends its finished message.
  EXPECT_EQ(vnSOUND_StopChannel(loop), 0);
  ASSERT_EQ(g_finished.size(), 3u);
  EXPECT_EQ(g_finished[2].slot, loop);
}

TEST_F(SoundSystem, StoppingTellsTheOwnerOnceAndASlotWithoutOwnerTellsNobody) {
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(Loaded(kFrontEnd2D, 0.5f), 1);
  SGE_TASK* owner = MakeOwner();
  const int32_t a = vnSOUND_PlayEffect(kFrontEnd2D, nullptr);
  const int32_t b = vnSOUND_PlayEffect(kFrontEnd2D, nullptr);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  vnSOUND_SetChannelOwner(a, owner);
  EXPECT_EQ(vnSOUND_StopChannel(a), 1);  // the id's remaining plays
  // A second stop of the same slot returns 0 and sends no second message. Stopping b sends none
  // because b never had an owner.
  EXPECT_EQ(vnSOUND_StopChannel(a), 0);
  EXPECT_EQ(vnSOUND_StopChannel(b), 0);
  ASSERT_EQ(g_finished.size(), 1u);
  EXPECT_EQ(g_finished[0].slot, a);
}

TEST_F(SoundSystem, MaximumPlaysAreRefusedUntilOneEndsOrIsStopped) {
  // Two plays allowed, so the third is refused with -1 until a play ends or is stopped.
  tuning_[kWorld3D].maxPlays = 2;
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(Loaded(kWorld3D, 0.05f), 1);
  vnSOUND_NoticeEnds(0);
  const float pos[3] = {1, 2, 3};
  const int32_t a = vnSOUND_PlayEffect(kWorld3D, pos);
  const int32_t b = vnSOUND_PlayEffect(kWorld3D, pos);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_EQ(vnSOUND_PlayEffect(kWorld3D, pos), -1);
  vnSOUND_StopChannel(a);
  const int32_t c = vnSOUND_PlayEffect(kWorld3D, pos);
  EXPECT_GE(c, 0);
  EXPECT_EQ(vnSOUND_PlayEffect(kWorld3D, pos), -1);
  // Both end on the game's clock; the per-frame update frees their plays.
  vnSOUND_NoticeEnds(200);
  EXPECT_EQ(vnSOUND_GetPlayCount(kWorld3D), 0);
  EXPECT_GE(vnSOUND_PlayEffect(kWorld3D, pos), 0);
}

// The layer gets eight more channels than there are slots, so a play can land on a channel with no
// slot.
TEST_F(SoundSystem, AChannelBeyondTheSlotsIsStoppedAndRefused) {
  tuning_[kWorldLoop].maxPlays = 100;
  vnSOUND_SetLayerChannels(VN_SOUND_NUM_SLOTS + 8);
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(Loaded(kWorldLoop), 1);
  const float pos[3] = {0, 0, 0};
  // Each play takes the next slot in order, from 0 to NUM_SLOTS - 1.
  for (int32_t i = 0; i < VN_SOUND_NUM_SLOTS; ++i) ASSERT_EQ(vnSOUND_PlayEffect(kWorldLoop, pos), i);
  vntest::TraceCapture trace;
  EXPECT_EQ(vnSOUND_PlayEffect(kWorldLoop, pos), -1);
  EXPECT_TRUE(trace.contains("channel 56 has no slot"));
  EXPECT_EQ(vnSOUND_GetPlayCount(kWorldLoop), VN_SOUND_NUM_SLOTS);
  // The refused sound was stopped: its channel is the free one the next play takes again.
  EXPECT_EQ(vnSOUND_PlayEffect(kWorldLoop, pos), -1);
  EXPECT_TRUE(trace.contains("channel 56 has no slot"));
  // Stopping returns the effect's plays left: NUM_SLOTS minus this one.
  EXPECT_EQ(vnSOUND_StopChannel(VN_SOUND_NUM_SLOTS - 1), VN_SOUND_NUM_SLOTS - 1);
  EXPECT_EQ(vnSOUND_PlayEffect(kWorldLoop, pos), VN_SOUND_NUM_SLOTS - 1);
}

TEST_F(SoundSystem, IdsSlotsStreamsTypesAndLinesOutsideTheirTablesAreRefused) {
  ASSERT_EQ(Start(), 1);
  const float pos[3] = {0, 0, 0};
  // Each call passes a value one past the end of its table, or -1, as its label shows. Loaders and
  // stop or volume calls must return 0 and play calls -1.
  const Call cases[] = {
      {"LoadEffect(812)", [] { return vnSOUND_LoadEffect(VN_SOUND_NUM_EFFECTS); }, 0},
      {"LoadEffect(-1)", [] { return vnSOUND_LoadEffect(-1); }, 0},
      {"PlayEffect(812)", [&] { return vnSOUND_PlayEffect(VN_SOUND_NUM_EFFECTS, pos); }, -1},
      {"PlayEffectAt(-1)", [&] { return vnSOUND_PlayEffectAt(-1, pos); }, -1},
      {"PlayDialogue(812)", [] { return vnSOUND_PlayDialogue(VN_SOUND_NUM_EFFECTS); }, -1},
      {"StopChannel(56)", [] { return vnSOUND_StopChannel(VN_SOUND_NUM_SLOTS); }, 0},
      {"StopChannel(-1)", [] { return vnSOUND_StopChannel(-1); }, 0},
      {"SetChannelVolume(56)", [] { return vnSOUND_SetChannelVolume(VN_SOUND_NUM_SLOTS, 9); }, 0},
      {"GetChannelVolume(-1)", [] { return vnSOUND_GetChannelVolume(-1); }, 0},
      {"PlayStream(30)", [] { return vnSOUND_PlayStream(VN_SOUND_NUM_STREAMS); }, 0},
      {"PlayStream(-1)", [] { return vnSOUND_PlayStream(-1); }, 0},
      {"GetStreamChannel(30)", [] { return vnSOUND_GetStreamChannel(VN_SOUND_NUM_STREAMS); }, -1},
      {"LoadVoiceBank(10)", [] { return vnSOUND_LoadVoiceBank(VN_SOUND_NUM_VOICE_TYPES); }, 0},
      {"PlayVoice(0, 68)", [&] { return vnSOUND_PlayVoice(0, VN_SOUND_VOICE_LINES, pos); }, -1},
      {"PlayVoice(10, 0)", [&] { return vnSOUND_PlayVoice(VN_SOUND_NUM_VOICE_TYPES, 0, pos); }, -1},
  };
  for (const Call& c : cases) EXPECT_EQ(c.run(), c.expected) << c.call;
  // None of these may write outside the tables.
  vnSOUND_SetChannelOwner(VN_SOUND_NUM_SLOTS, MakeOwner());
  vnSOUND_SetChannelPosition(VN_SOUND_NUM_SLOTS, pos);
  vnSOUND_CloseStream(VN_SOUND_NUM_STREAMS);
  vnSOUND_FreeEffect(VN_SOUND_NUM_EFFECTS);
  EXPECT_EQ(vnSOUND_GetEffect(VN_SOUND_NUM_EFFECTS), nullptr);
  EXPECT_EQ(vnSOUND_GetSlot(VN_SOUND_NUM_SLOTS), nullptr);
}

TEST_F(SoundSystem, AnOwnerThatEndedIsNotSentTheFinishedMessage) {
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(Loaded(kFrontEnd2D, 0.5f), 1);
  SGE_TASK* owner = MakeOwner();
  const int32_t slot = vnSOUND_PlayEffect(kFrontEnd2D, nullptr);
  vnSOUND_SetChannelOwner(slot, owner);
  // The owner is destroyed before the stop, so the stop traces the slot instead of sending to it.
  SGE_Send(owner, SGM_TASK_DESTROY, 0, 0);
  vntest::TraceCapture trace;
  EXPECT_EQ(vnSOUND_StopChannel(slot), 0);
  EXPECT_TRUE(g_finished.empty());
  EXPECT_TRUE(trace.contains("owner of slot"));
}

TEST_F(SoundSystem, StopAllChannelsTellsNobody) {
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(Loaded(kFrontEnd2D, 0.5f), 1);
  const int32_t slot = vnSOUND_PlayEffect(kFrontEnd2D, nullptr);
  vnSOUND_SetChannelOwner(slot, MakeOwner());
  // The play count drops to 0, yet not even an owned slot hears of the stop.
  vnSOUND_StopAllChannels();
  EXPECT_TRUE(g_finished.empty());
  EXPECT_EQ(vnSOUND_GetPlayCount(kFrontEnd2D), 0);
}

TEST_F(SoundSystem, ThreeDEffectsFollowTheListener) {
  tuning_[kWorldLoop].audibleDistance = 100.0f;
  tuning_[kWorldLoop].minDistance = 1.0f;
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(Loaded(kWorldLoop), 1);
  const float pos[3] = {5.0f, 0.0f, 0.0f};
  const int32_t slot = vnSOUND_PlayEffect(kWorldLoop, pos);
  ASSERT_GE(slot, 0);
  // Identity camera: the listener at the origin facing down its axes, with the sound 5 units along
  // +x, which comes out on the right channel.
  float camera[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  VNSOUND_STATE* state = vnSOUND_GetStateRecord();
  ASSERT_NE(state, nullptr);
  vnSOUND_UpdateListener(state, camera, 1);
  std::vector<int16_t> mix = Mix(0.1f);
  EXPECT_GT(Rms(mix, 1), 2.0 * Rms(mix, 0));  // on the right
  // Moves the listener to x = 10, which puts the sound at x = 5 on its left; afPrevPos confirms
  // the new position.
  camera[12] = 10.0f;
  vnSOUND_UpdateListener(state, camera, 1);
  EXPECT_FLOAT_EQ(state->afPrevPos[0], 10.0f);
  mix = Mix(0.1f);
  EXPECT_GT(Rms(mix, 0), 2.0 * Rms(mix, 1));  // now on the left
  // The channel moves with its slot's position at the next update: to the listener's right.
  const float moved[3] = {15.0f, 0.0f, 0.0f};
  vnSOUND_SetChannelPosition(slot, moved);
  vnSOUND_UpdateListener(state, camera, 1);
  mix = Mix(0.1f);
  EXPECT_GT(Rms(mix, 1), 2.0 * Rms(mix, 0));
}

// With an audible distance of 200, a sound at 300 is out of range and one at 100 is in range.
TEST_F(SoundSystem, FarSoundsAreSkippedOnlyInAMissionAndOnlyByPlayEffect) {
  tuning_[kWorld3D].audibleDistance = 200.0f;
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(Loaded(kWorld3D, 0.5f), 1);
  const float far[3] = {300.0f, 0.0f, 0.0f}, near[3] = {100.0f, 0.0f, 0.0f};
  EXPECT_GE(vnSOUND_PlayEffect(kWorld3D, far), 0);  // no mission
  // The mission view reports a running mission with the camera at the origin; only from then on
  // are far plays refused.
  vnSOUND_SetMissionView([](bool* running, float cam[3]) {
    *running = true;
    cam[0] = cam[1] = cam[2] = 0.0f;
    return true;
  });
  EXPECT_EQ(vnSOUND_PlayEffect(kWorld3D, far), -1);
  EXPECT_GE(vnSOUND_PlayEffect(kWorld3D, near), 0);
  // PlayEffectAt is not subject to the distance check.
  EXPECT_GE(vnSOUND_PlayEffectAt(kWorld3D, far), 0);
}

TEST_F(SoundSystem, AStreamOpensLoopsAndCloses) {
  ASSERT_EQ(Start(), 1);
  vnWAV_SOUND s;
  s.rate = 22050;
  s.samples = vnWRITE_Tone(s.rate, 0.1f, 300.0f, 16000);
  ASSERT_TRUE(vnWRITE_WavFile(dir_.path(), vnSOUND_GetStreamFile(1), s));
  ASSERT_TRUE(vnWRITE_WavFile(dir_.path(), vnSOUND_GetStreamFile(0), s));
  ASSERT_EQ(vnSOUND_PlayStream(1), 1);
  ASSERT_EQ(vnSOUND_PlayStream(0), 1);
  const int32_t looping = vnSOUND_GetStreamChannel(1);
  const int32_t once = vnSOUND_GetStreamChannel(0);
  ASSERT_GE(looping, 0);
  ASSERT_GE(once, 0);
  // The files are 0.1 s long and the mix 0.6 s, so the once-only stream is done while the looping
  // one still plays. Its RMS over the last 0.1 s, from frame 0.5 * 22000 = 11000, stays loud.
  std::vector<int16_t> mix = Mix(0.6f);
  EXPECT_TRUE(PLAT_SoundIsPlaying(looping));
  EXPECT_FALSE(PLAT_SoundIsPlaying(once));
  EXPECT_GT(Rms(mix, 0, static_cast<size_t>(0.5f * kMixRate)), 500.0);
  vnSOUND_CloseStream(1);
  EXPECT_EQ(vnSOUND_GetStreamChannel(1), -1);
  EXPECT_FALSE(PLAT_SoundIsPlaying(looping));
  // Stopping music also releases stream 0's channel.
  vnSOUND_StopMusic();
  EXPECT_EQ(vnSOUND_GetStreamChannel(0), -1);
  EXPECT_EQ(vnSOUND_PlayStream(5), 0);  // its file is missing
}

TEST_F(SoundSystem, VolumeGroupsAreClampedAndApplyToTheirOwnChannels) {
  tuning_[kFrontEnd2D].volume = 200;
  ASSERT_EQ(Start(), 1);
  ASSERT_EQ(Loaded(kFrontEnd2D, 0.5f), 1);
  ASSERT_EQ(Loaded(kInterface2D, 0.5f), 1);
  tuning_[kInterface2D].volume = 255;
  // Setters return the previous value and clamp to 0..1: 1.7 is stored as 1.0, and -0.2 as 0.
  EXPECT_FLOAT_EQ(vnSOUND_SetSFXVolume(1.7f), VN_OPTIONS_DEFAULT_SFX_VOLUME);
  EXPECT_FLOAT_EQ(vnSOUND_GetSFXVolume(), 1.0f);
  EXPECT_FLOAT_EQ(vnSOUND_SetSFXVolume(-0.2f), 1.0f);
  EXPECT_FLOAT_EQ(vnSOUND_GetSFXVolume(), 0.0f);
  vnSOUND_SetSFXVolume(0.5f);
  vnSOUND_SetDialogueVolume(1.0f);
  const int32_t effect = vnSOUND_PlayEffect(kFrontEnd2D, nullptr);
  const int32_t dialogue = vnSOUND_PlayDialogue(kInterface2D);
  ASSERT_GE(effect, 0);
  ASSERT_GE(dialogue, 0);
  const int32_t he = vnSOUND_GetSlot(effect)->hChannel, hd = vnSOUND_GetSlot(dialogue)->hChannel;
  EXPECT_EQ(vnSOUND_GetSlot(dialogue)->dwFlags & VN_SOUND_SLOT_DIALOGUE, VN_SOUND_SLOT_DIALOGUE);
  // Effect volume 200 in the sounddef times SFX 0.5 gives 100; at SFX 0.25 it gives 50.
  EXPECT_EQ(PLAT_SoundGetVolume(he), 100);
  vnSOUND_SetSFXVolume(0.25f);
  EXPECT_EQ(PLAT_SoundGetVolume(he), 50);
  EXPECT_EQ(PLAT_SoundGetVolume(hd), 255);  // dialogue keeps its own group
  vnSOUND_SetDialogueVolume(0.5f);
  // 255 * 0.5 = 127.5, truncated to 127.
  EXPECT_EQ(PLAT_SoundGetVolume(hd), 127);
  EXPECT_EQ(PLAT_SoundGetVolume(he), 50);
  // The slot's own volume scales with its group.
  EXPECT_EQ(vnSOUND_SetChannelVolume(effect, 300), 200);
  EXPECT_EQ(vnSOUND_GetChannelVolume(effect), 255);
  EXPECT_EQ(PLAT_SoundGetVolume(he), 63);
  // Ducking takes SFX down to a tenth, 0.025; restoring brings back 0.25.
  vnSOUND_DuckVolumes();
  EXPECT_FLOAT_EQ(vnSOUND_GetSFXVolume(), 0.025f);
  vnSOUND_RestoreVolumes();
  EXPECT_FLOAT_EQ(vnSOUND_GetSFXVolume(), 0.25f);
  vnWAV_SOUND music;
  music.samples = vnWRITE_Tone(music.rate, 0.2f, 300.0f, 8000);
  ASSERT_TRUE(vnWRITE_WavFile(dir_.path(), vnSOUND_GetStreamFile(3), music));
  ASSERT_EQ(vnSOUND_PlayStream(3), 1);
  vnSOUND_SetMusicVolume(0.4f);
  // 255 * 0.4 gives 102. The master level clamps the same way: 0.5 gives 127 and 3.0 gives 255.
  EXPECT_EQ(PLAT_SoundGetVolume(vnSOUND_GetStreamChannel(3)), 102);
  vnSOUND_SetMasterLevel(0.5f);
  EXPECT_EQ(PLAT_SoundGetMasterVolume(), 127);
  vnSOUND_SetMasterLevel(3.0f);
  EXPECT_EQ(PLAT_SoundGetMasterVolume(), 255);
}

TEST_F(SoundSystem, WithSoundSwitchedOffEveryCallReturnsItsNeutralResult) {
  // Sound is switched off before Init, so even without a sounddef file Init succeeds and the
  // platform layer never starts.
  vnMAIN_ParseCommandLine("sound 0", vnMAIN_MutableSwitches());
  std::remove((dir_.path() + "/sound/sounddef.txt").c_str());
  EXPECT_EQ(vnSOUND_Init(), 1);  // without even a sounddef file
  EXPECT_EQ(PLAT_SoundGetMixRate(), 0);  // the layer never started
  const float pos[3] = {0, 0, 0};
  // Neutral results: loaders and PlayStream report success, play calls -1, and stops, volumes and
  // stream channels 0 or -1.
  const Call cases[] = {
      {"LoadEffect", [] { return vnSOUND_LoadEffect(1); }, 1},
      {"LoadGroup", [] { return vnSOUND_LoadGroup(~0u); }, 1},
      {"LoadVoiceBank", [] { return vnSOUND_LoadVoiceBank(0); }, 1},
      {"LoadVoiceTypes", [] { return vnSOUND_LoadVoiceTypes(); }, 1},
      {"PlayStream", [] { return vnSOUND_PlayStream(1); }, 1},
      {"PlayEffect", [&] { return vnSOUND_PlayEffect(1, pos); }, -1},
      {"PlayEffectAt", [&] { return vnSOUND_PlayEffectAt(1, pos); }, -1},
      {"PlayEffectScaled", [&] { return vnSOUND_PlayEffectScaled(1, pos, 1.0f); }, -1},
      {"PlayDialogue", [] { return vnSOUND_PlayDialogue(1); }, -1},
      {"PlayVoice", [&] { return vnSOUND_PlayVoice(0, 0, pos); }, -1},
      {"StopChannel", [] { return vnSOUND_StopChannel(0); }, 0},
      {"SetChannelVolume", [] { return vnSOUND_SetChannelVolume(0, 10); }, 0},
      {"GetChannelVolume", [] { return vnSOUND_GetChannelVolume(0); }, 0},
      {"GetStreamChannel", [] { return vnSOUND_GetStreamChannel(1); }, -1},
      {"SetSFXVolume", [] { return int32_t(vnSOUND_SetSFXVolume(0.5f) * 100); }, 0},
      {"GetMusicVolume", [] { return int32_t(vnSOUND_GetMusicVolume() * 100); }, 0},
  };
  for (const Call& c : cases) EXPECT_EQ(c.run(), c.expected) << c.call;
  EXPECT_EQ(vnSOUND_GetStateRecord(), nullptr);
  // The remaining calls just must not fail or send a finished message while sound is off.
  vnSOUND_SetChannelOwner(0, MakeOwner());
  vnSOUND_StopAllChannels();
  vnSOUND_StopMusic();
  vnSOUND_SetMasterLevel(0.5f);
  vnSOUND_UpdateChannels(pos);
  vnSOUND_Close();
  EXPECT_EQ(PLAT_SoundGetMixRate(), 0);
  EXPECT_TRUE(g_finished.empty());
}

TEST_F(SoundSystem, AMissingOrShortSounddefEntryFailsTheStartAndLeavesSoundClosed) {
  ASSERT_EQ(Start(), 1);
  vnSOUND_Close();
  // Without entry 500 the file is incomplete: the start fails, names File500 in the trace and
  // leaves the layer closed.
  tuning_.erase(500);
  vntest::TraceCapture trace;
  EXPECT_EQ(Start(), 0);
  EXPECT_TRUE(trace.contains("File500"));
  EXPECT_EQ(PLAT_SoundGetMixRate(), 0);
  EXPECT_EQ(vnSOUND_IsStarted(), 0);
  // Four values instead of five.
  tuning_[500] = vnSOUNDDEF_ENTRY{};
  ASSERT_TRUE(vnWRITE_SoundDef(dir_.path(), tuning_));
  // Overwrites the entry with four comma values; the start must still fail.
  PLAT_IniWriteString(VN_SOUNDDEF_SECTION, "File500", "128,255,1.0,0.0", VN_SOUNDDEF_FILE);
  PLAT_IniFlushCache();
  PLAT_SoundSetOutput(PLAT_SoundOutput::Manual);
  EXPECT_EQ(vnSOUND_Init(), 0);
  EXPECT_EQ(vnSOUND_IsStarted(), 0);
  // And a start after a failed one works once the file is whole again.
  EXPECT_EQ(Start(), 1);
}

// Message box driver that records "caption: text" and answers Ok.
bool RecordBox(const char* text, const char* caption, PLAT_MsgBoxButtons, PLAT_MsgBoxIcon,
               PLAT_MsgBoxAnswer* answer, void* user) {
  static_cast<std::vector<std::string>*>(user)->push_back(std::string(caption) + ": " + text);
  *answer = PLAT_MsgBoxAnswer::Ok;
  return true;
}

TEST_F(SoundSystem, AMissingOrDamagedSounddefFileIsNamedAndTheStartStops) {
  // A fixed seed keeps the damaged file's bytes the same on every run.
  std::mt19937 bytes(99);
  std::string noise(3000, '\0');
  for (char& c : noise) c = static_cast<char>(bytes());
  const struct {
    const char* name;
    const char* text;  // none: no file
    std::string content;
    const char* says;
  } cases[] = {
      {"missing", nullptr, "", "\"sound/sounddef.txt\" is missing"},
      {"empty", "", "", "\"sound/sounddef.txt\" is damaged: the entry File0"},
      {"random bytes", "x", noise, "\"sound/sounddef.txt\" is damaged: the entry File0"},
  };
  std::vector<std::string> boxes;
  PLAT_SetMessageBoxDriver(RecordBox, &boxes);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    std::remove(dir_.file(VN_SOUNDDEF_FILE).c_str());
    // A null text means no file is written; otherwise content is written, even when it is empty.
    if (c.text) dir_.write(VN_SOUNDDEF_FILE, c.content);
    PLAT_IniFlushCache();
    PLAT_SoundSetOutput(PLAT_SoundOutput::Manual);
    vntest::TraceCapture trace;
    EXPECT_EQ(vnSOUND_Init(), 0);
    EXPECT_EQ(vnSOUND_IsStarted(), 0);
    EXPECT_TRUE(trace.contains(c.says));
    // Each failing start shows exactly one box, naming the file's fault and saying that the start
    // stops.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(std::string("Sound Error: The sound definition file ") + c.says),
              std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("stops"), std::string::npos) << boxes[0];
  }
  PLAT_SetMessageBoxDriver(nullptr, nullptr);
}

TEST_F(SoundSystem, SounddefTuningReachesTheEffectAndLoopsTakeTheLoopPriority) {
  // The fields are given in the order checked below: priority, volume, min distance, audible
  // distance and max plays.
  tuning_[kWorldLoop] = vnSOUNDDEF_ENTRY{17, 99, 2.5f, 42.0f, 3};
  tuning_[kWorld3D].priority = 77;
  ASSERT_EQ(Start(), 1);
  const VNSOUND_EFFECT* e = vnSOUND_GetEffect(kWorldLoop);
  EXPECT_EQ(e->nPriority, 17);
  EXPECT_EQ(e->nVolume, 99);
  EXPECT_FLOAT_EQ(e->fMinDistance, 2.5f);
  EXPECT_FLOAT_EQ(e->fAudibleDistance, 42.0f);
  EXPECT_EQ(e->nMaxPlays, 3);
  // This id's effect is looping 3D, whatever the sounddef says.
  EXPECT_EQ(e->dwMode, VN_SOUND_MODE_3D | VN_SOUND_MODE_LOOP);
  EXPECT_STREQ(vnSOUND_GetEffect(0)->pszFile, "SOUND/Effects/FrontEnd/C1M1abriefing.wav");
  EXPECT_EQ(vnSOUND_ErrorTextOf(12), std::string("Not enough memory "));
  EXPECT_EQ(vnSOUND_ErrorTextOf(19), std::string("Unknown error"));
}

TEST_F(SoundSystem, TheDemoTreeStartsSoundAndEveryEffectAndStreamLoadsAndIsHeard) {
  // Starts from a copy of the demo tree instead of generated files.
  ASSERT_TRUE(vntest::CopyTree(VN_DEMOTREE_PATH, dir_.path()));
  PLAT_IniFlushCache();
  PLAT_SoundSetOutput(PLAT_SoundOutput::Manual);
  ASSERT_EQ(vnSOUND_Init(), 1);
  EXPECT_EQ(vnSOUND_LoadGroup(VN_SOUND_GROUP_FRONTEND | VN_SOUND_GROUP_GAME), 1);
  for (int32_t id : {0, 1, kInterface2D, kWorld3D, kWorld3D + 1, kWorldLoop, 811}) {
    // Stops everything first, so each mix holds only the one effect under test, played 2 units
    // along -z.
    vnSOUND_StopAllChannels();
    const float pos[3] = {0.0f, 0.0f, -2.0f};
    ASSERT_GE(vnSOUND_PlayEffectAt(id, pos), 0) << id;
    std::vector<int16_t> mix = Mix(0.05f);
    // 0.05 s is 1100 frames; skipping 200 leaves 900 per side, and the two RMS values together
    // must be above 200.
    EXPECT_GT(Rms(mix, 0, 200) + Rms(mix, 1, 200), 200.0) << id;
  }
  vnSOUND_StopAllChannels();
  for (int32_t i = 0; i < VN_SOUND_NUM_STREAMS; ++i) EXPECT_EQ(vnSOUND_PlayStream(i), 1) << i;
  vnSOUND_StopMusic();
}

}  // namespace
