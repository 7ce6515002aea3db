// Demo sounds: every effect gets a short tone or noise burst (silence would not show that a
// sound plays), loops get tones that repeat without a click, and every music file is a short
// looping chord.
#include "tools/mkcontent/sounds.h"

#include <cstdint>
#include <map>
#include <set>

#include "platform/random.h"
#include "shell/sound/sound.h"
#include "tools/writers/sounddef_writer.h"
#include "tools/writers/wav_writer.h"

namespace {

// Every effect and every music stream is written at this rate; speech uses half of it.
constexpr int32_t kRate = 22050;
constexpr float kEffectSeconds = 0.12f;
constexpr int32_t kEffectAmplitude = 12000;
constexpr float kMusicSeconds = 1.5f;
constexpr int32_t kMusicAmplitude = 6000;
// vnMKCONTENT_Sounds passes this to PLAT_SRand before any sound is made, so the random sequence
// starts from the same point on every run.
constexpr uint32_t kSeed = 0x50d;

// 3D effects get priority 128 and an audible range from 5 to 200. Flat effects get priority 200
// and zero distances. A looping effect may play once at a time; any other may play four times at
// once.
vnSOUNDDEF_ENTRY Tuning(const VNSOUND_EFFECT& e) {
  vnSOUNDDEF_ENTRY t;
  const bool looping = (e.dwMode & VN_SOUND_MODE_LOOP) != 0;
  const bool positioned = (e.dwMode & VN_SOUND_MODE_3D) != 0;
  t.priority = positioned ? 128 : 200;
  t.volume = 220;
  t.minDistance = positioned ? 5.0f : 0.0f;
  t.audibleDistance = positioned ? 200.0f : 0.0f;
  t.maxPlays = looping ? 1 : 4;
  return t;
}

// Loops hold a whole number of cycles so that the end meets the start.
vnWAV_SOUND EffectSound(int32_t id, const VNSOUND_EFFECT& e) {
  vnWAV_SOUND s;
  s.rate = kRate;
  // The pitch steps 40 Hz per id and wraps every 24 ids, so it runs from 220 to 1140 Hz. For
  // example, id 5 gives 220 + 5 × 40 = 420 Hz, and id 29 gives the same.
  const float hz = 220.0f + static_cast<float>(id % 24) * 40.0f;
  if (e.dwMode & VN_SOUND_MODE_LOOP) {
    const float cycles = hz * kEffectSeconds;
    // At 420 Hz, 0.12 s holds 50.4 cycles. This truncates to 50, so the tone lasts 50 / 420 ≈
    // 0.119 s.
    s.samples = vnWRITE_Tone(kRate, static_cast<float>(static_cast<int32_t>(cycles)) / hz, hz, kEffectAmplitude);
  } else if (id % 2 == 0) {
    s.samples = vnWRITE_Tone(kRate, kEffectSeconds, hz, kEffectAmplitude);
  } else {
    s.samples = vnWRITE_Noise(kRate, kEffectSeconds, kEffectAmplitude);
  }
  return s;
}

// Syllables of rising and falling pitch with short breaths between, at half the effects' rate.
constexpr int32_t kSpeechRate = kRate / 2;
constexpr float kSyllableSeconds = 0.16f, kBreathSeconds = 0.06f;
constexpr int32_t kSpeechAmplitude = 7000;

// Whole syllables are appended until the length reaches `seconds`, then the sound is cut to
// exactly that length. At 11025 Hz a syllable is 1764 samples and a breath 661, so a 3 s line
// (33075 samples) takes 14 rounds before the cut.
vnWAV_SOUND Murmur(int32_t id, float seconds) {
  vnWAV_SOUND s;
  s.rate = kSpeechRate;
  const auto breath = static_cast<size_t>(kBreathSeconds * static_cast<float>(kSpeechRate));
  for (int32_t k = 0; static_cast<float>(s.samples.size()) < seconds * static_cast<float>(kSpeechRate); ++k) {
    // The pitch cycles through nine steps from 140 to 260 Hz. For id 65 and k 0, 455 % 9 = 5,
    // which gives 215 Hz.
    const float hz = 140.0f + static_cast<float>((id * 7 + k * 5) % 9) * 15.0f;
    const std::vector<int16_t> syllable = vnWRITE_Tone(kSpeechRate, kSyllableSeconds, hz, kSpeechAmplitude);
    s.samples.insert(s.samples.end(), syllable.begin(), syllable.end());
    s.samples.insert(s.samples.end(), breath, 0);
  }
  s.samples.resize(static_cast<size_t>(seconds * static_cast<float>(kSpeechRate)));
  return s;
}

// Any id listed in VNMKCONTENT_SPEECHES becomes a murmur of the listed length, whatever its mode
// says, and the first matching entry wins. Every other id gets an effect sound.
vnWAV_SOUND Sound(int32_t id, const VNSOUND_EFFECT& e) {
  for (const VNMKCONTENT_SPEECH& line : VNMKCONTENT_SPEECHES)
    if (line.nSound == id) return Murmur(id, line.fSeconds);
  return EffectSound(id, e);
}

vnWAV_SOUND Chord(int32_t index) {
  // index % 5 gives roots of 110, 123.75, 137.5, 151.25 or 165 Hz. The second voice sounds 1.5
  // times the root.
  const float root = 110.0f * (1.0f + static_cast<float>(index % 5) * 0.125f);
  std::vector<int16_t> a = vnWRITE_Tone(kRate, kMusicSeconds, root, kMusicAmplitude);
  std::vector<int16_t> b = vnWRITE_Tone(kRate, kMusicSeconds, root * 1.5f, kMusicAmplitude);
  vnWAV_SOUND s;
  s.rate = kRate;
  s.channels = 2;
  // Samples are interleaved as pairs, the root first and the higher voice second, so the stereo
  // sound keeps the 1.5 s of each tone.
  for (size_t i = 0; i < a.size(); ++i) {
    s.samples.push_back(a[i]);
    s.samples.push_back(b[i]);
  }
  return s;
}

}  // namespace

bool vnMKCONTENT_Sounds(const std::string& root) {
  PLAT_SRand(kSeed);
  std::map<int32_t, vnSOUNDDEF_ENTRY> tuning;
  for (int32_t id = 0; id < VN_SOUND_NUM_EFFECTS; ++id) {
    const VNSOUND_EFFECT& e = *vnSOUND_GetEffect(id);
    tuning[id] = Tuning(e);
    // The first failed write stops the run, and then no sound definition file is written.
    if (!vnWRITE_WavFile(root, e.pszFile, Sound(id, e))) return false;
  }
  if (!vnWRITE_SoundDef(root, tuning)) return false;
  std::set<std::string> written;
  for (int32_t i = 0; i < VN_SOUND_NUM_STREAMS; ++i) {
    const std::string file = vnSOUND_GetStreamFile(i);
    // Several streams may name the same file. The set writes each file once, using the chord of
    // the first stream index that names it, and the && means no chord is built for a file already
    // written.
    if (written.insert(file).second && !vnWRITE_WavFile(root, file, Chord(i))) return false;
  }
  return true;
}
