// Mixing cost: sounds playing at once through the sound layer, mixed by OpenAL Soft into no
// device (the manual output: the mixer runs in the caller, so wall time is its CPU time), per
// second of audio, against a plain float loop that mixes the same sounds as heard from the same
// places: each sound's samples resampled to the output rate, scaled by its distance's gain and
// panned by its bearing into a left and a right gain, summed into a float buffer, then clamped to
// 16 bits. Before timing, both mixes of the same second must hold every sound at the same pitch,
// loudness and side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/goal.h"
#include "bench/tempdir.h"
#include "engine/math/vecmath.h"
#include "platform/sound/sound.h"
#include "tools/writers/wav_writer.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kSoundRate = 22050;
constexpr int32_t kChannels = 56;
constexpr int32_t kGoalSounds = 32;
constexpr float kDistance = 10.0f;
constexpr int32_t kVolume = 200;
constexpr int16_t kAmplitude = 8000;
float Hz(int32_t i) { return 200.0f + 30.0f * static_cast<float>(i); }
float Bearing(int32_t i, int32_t n) { return 2.0f * SPW_PI * static_cast<float>(i) / static_cast<float>(n); }

struct Mixer {
  std::vector<PLAT_Sample*> samples;
  std::vector<std::vector<int16_t>> pcm;  // the same sounds for the plain loop
  std::vector<int16_t> out = std::vector<int16_t>(static_cast<size_t>(kRate) * 2);
  vnBENCH_TEMPDIR dir{"sound"};

  Mixer() {
    PLAT_SoundSetOutput(PLAT_SoundOutput::Manual);
    PLAT_SoundInit(kRate, kChannels);
    // Sounds of different pitches and lengths so that no two loops line up.
    for (int32_t i = 0; i < kChannels; ++i) {
      vnWAV_SOUND s;
      s.rate = kSoundRate;
      s.samples = vnWRITE_Tone(kSoundRate, 0.25f + 0.01f * static_cast<float>(i), Hz(i), kAmplitude);
      std::string name = "s";  // appended, not "s" + ...: GCC 12's -O3 warns falsely on that
      name += std::to_string(i) + ".wav";
      vnWRITE_WavFile(dir.Path(), name, s);
      samples.push_back(PLAT_SoundLoadWav(dir.File(name).c_str(), PLAT_SOUND_3D | PLAT_SOUND_LOOP));
      pcm.push_back(s.samples);
    }
  }
  ~Mixer() {
    PLAT_SoundClose();
  }
  // n sounds around the listener, each at its own place.
  void Start(int32_t n) {
    StopAll();
    const float still[3] = {0, 0, 0};
    for (int32_t i = 0; i < n; ++i) {
      const float a = Bearing(i, n);
      const float pos[3] = {kDistance * std::cos(a), 0.0f, kDistance * std::sin(a)};
      handles.push_back(
          PLAT_SoundPlay3D(PLAT_SOUND_FREE, samples[static_cast<size_t>(i)], kSoundRate, kVolume, pos, still));
    }
    std::fill(positions.begin(), positions.end(), 0);
  }
  void StopAll() {
    for (int32_t h : handles) PLAT_SoundStop(h);
    handles.clear();
  }
  void MixSecond() { PLAT_SoundMix(out.data(), kRate); }

  // The plain loop: every sound read at half the output rate, each sample and then the midpoint
  // to the next (linear interpolation, as its rate asks); scaled by the inverse distance (the
  // layer's sounds are full at 1 m) and the volume, panned by the sound's bearing at constant
  // power into left and right; summed in floats and clamped once.
  void PlainSecond(int32_t n) {
    std::vector<float> acc(static_cast<size_t>(kRate) * 2, 0.0f);
    const float gain = static_cast<float>(kVolume) / PLAT_SOUND_MAX_VOLUME / kDistance;
    for (int32_t i = 0; i < n; ++i) {
      const std::vector<int16_t>& s = pcm[static_cast<size_t>(i)];
      const float side = std::cos(Bearing(i, n));  // -1 left to 1 right
      const float left = gain * std::sqrt(0.5f * (1.0f - side)), right = gain * std::sqrt(0.5f * (1.0f + side));
      size_t pos = positions[static_cast<size_t>(i)];
      for (size_t f = 0; f < static_cast<size_t>(kRate); f += 2) {
        const size_t next = pos + 1 == s.size() ? 0 : pos + 1;
        const float v = s[pos], mid = 0.5f * (v + static_cast<float>(s[next]));
        pos = next;
        acc[2 * f] += v * left;
        acc[2 * f + 1] += v * right;
        acc[2 * f + 2] += mid * left;
        acc[2 * f + 3] += mid * right;
      }
      positions[static_cast<size_t>(i)] = pos;
    }
    for (size_t k = 0; k < acc.size(); ++k)
      out[k] = static_cast<int16_t>(std::clamp(acc[k], -32768.0f, 32767.0f));
    benchmark::DoNotOptimize(out.data());
  }
  std::vector<int32_t> handles;
  std::vector<size_t> positions = std::vector<size_t>(kChannels, 0);
};

Mixer& TheMixer() {
  static Mixer m;
  return m;
}

void BM_MixOneSecond(benchmark::State& state) {
  Mixer& m = TheMixer();
  m.Start(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) m.MixSecond();
  m.StopAll();
  state.SetItemsProcessed(state.iterations() * kRate);
}
BENCHMARK(BM_MixOneSecond)->Arg(1)->Arg(8)->Arg(32)->Arg(56)->Unit(benchmark::kMillisecond);

void BM_PlainOneSecond(benchmark::State& state) {
  Mixer& m = TheMixer();
  for (auto _ : state) m.PlainSecond(static_cast<int32_t>(state.range(0)));
  state.SetItemsProcessed(state.iterations() * kRate);
}
BENCHMARK(BM_PlainOneSecond)->Arg(8)->Arg(32)->Arg(56)->Unit(benchmark::kMillisecond);

// The strength of one frequency in one ear of a mixed second (Goertzel's filter).
double ToneStrength(const std::vector<int16_t>& out, int ear, float hz) {
  const double w = 2.0 * M_PI * hz / kRate, c = 2.0 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t k = static_cast<size_t>(ear); k < out.size(); k += 2) {
    const double s0 = out[k] + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) / kRate;
}

// Both mixes of the first second hold every sound at its pitch, as loud and on the same side.
// The mixer pans harder than the plain sine law and darkens a sound behind the listener to about
// 0.6 of one ahead, so loudness may differ by half either way: a missing or mispitched sound
// (near 0), a wrong distance gain (10 times) or a swapped side still stops the run.
void CheckSameMix(Mixer& m) {
  m.Start(kGoalSounds);
  m.MixSecond();
  const std::vector<int16_t> mixed = m.out;
  m.Start(kGoalSounds);
  m.PlainSecond(kGoalSounds);
  const std::vector<int16_t>& plain = m.out;
  double worst = 1;
  for (int32_t i = 0; i < kGoalSounds; ++i) {
    const double ml = ToneStrength(mixed, 0, Hz(i)), mr = ToneStrength(mixed, 1, Hz(i));
    const double pl = ToneStrength(plain, 0, Hz(i)), pr = ToneStrength(plain, 1, Hz(i));
    const double loud = std::hypot(ml, mr) / std::max(std::hypot(pl, pr), 1e-9);
    const float side = std::cos(Bearing(i, kGoalSounds));
    const bool sameSide = std::abs(side) < 0.5f || (side > 0) == (mr > ml);
    worst = std::min(worst, std::min(loud, 1 / loud));
    char why[160];
    std::snprintf(why, sizeof(why), "sound %d (%.0f Hz): mixed left %.1f right %.1f, plain left %.1f right %.1f",
                  i, Hz(i), ml, mr, pl, pr);
    vnBENCH_RequireSame("sound_mix_vs_plain_loop", loud > 0.5 && loud < 1.5 && sameSide, why);
  }
  std::printf("the mixer's and the plain loop's sounds: loudness within %.0f%% of each other\n", 100 * (1 / worst - 1));
}

void PrintGoals() {
  Mixer& m = TheMixer();
  CheckSameMix(m);
  m.Start(kGoalSounds);
  const double ratio = vnBENCH_Compare(
      "32 sounds mixed, 1 s of audio",
      [&] {
        // The sounds loop: a second second mixes as many as the first.
        for (int twice = vnBENCH_Doubled(1); twice > 0; --twice) m.MixSecond();
      },
      "32 sounds, plain float loop, 1 s", [&] { m.PlainSecond(kGoalSounds); }, 11);
  m.StopAll();
  // Per sound the mixer resamples and pans in 3D through its ambisonic bus, more than the plain
  // loop's interpolation and multiply-add per ear; once per output frame it decodes that bus to
  // stereo, limits and dithers. Together it read 3.3 against the interpolating plain loop; the
  // line is about 1.3 times that, where the layer itself (its lock, the stream top-ups between
  // mixing chunks) would be adding work. Quiet, it reads 3.17 to 3.27; with two seconds mixed a
  // run (VN_BENCH_TWICE=1) 6.53 to 6.56.
  vnBENCH_GoalAtMost("sound_mix_vs_plain_loop", ratio, 4.3);
}

}  // namespace

int main(int argc, char** argv) { return vnBENCH_Main(argc, argv, PrintGoals); }
