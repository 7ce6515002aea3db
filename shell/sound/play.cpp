// Effects and voice lines: loading, playing on a slot, and the slots' end.
#include <algorithm>
#include <cmath>

#include "engine/kernel/kernelstate.h"
#include "platform/trace.h"
#include "shell/sound/internal.h"

namespace {

// The max distance given to every 3D sample by LoadSample; only the min distance changes from one
// effect to the next.
constexpr float kFarDistance = 1.0e9f;
// Min distance for every voice line: voice records carry 0 for their own fMinDistance, so
// LoadVoiceBank passes this instead.
constexpr float kVoiceMinDistance = 10.0f;
// Looping effects load with this priority in place of the one read from the sounddef file.
constexpr int32_t kLoopPriority = 230;
// nId value for a slot with no effect id or voice type: vnSOUND_StopChannel then neither counts
// down plays nor tells an owner.
constexpr int32_t kNotRecorded = -1;

bool ValidId(int32_t id) { return id >= 0 && id < VN_SOUND_NUM_EFFECTS; }
bool ValidSlot(int32_t slot) { return slot >= 0 && slot < VN_SOUND_NUM_SLOTS; }

// Loads the WAV with the record's mode and returns null when that fails. A 3D sample also gets its
// min and max distance. The defaults are read, changed and written back so that only the priority
// changes and the file's frequency, volume and pan stay.
PLAT_Sample* LoadSample(const VNSOUND_EFFECT& e, float minDistance, int32_t priority) {
  PLAT_Sample* sample = PLAT_SoundLoadWav(e.pszFile, e.dwMode);
  if (!sample) return nullptr;
  if (e.dwMode & VN_SOUND_MODE_3D) PLAT_SoundSetMinMaxDistance(sample, minDistance, kFarDistance);
  PLAT_SampleDefaults d{};
  PLAT_SoundGetDefaults(sample, &d);
  d.priority = priority;
  PLAT_SoundSetDefaults(sample, d);
  return sample;
}

// How long the sample plays at the frequency, rounded up; -1 for a loop or an unknown length.
int32_t LengthMs(PLAT_Sample* sample, const VNSOUND_EFFECT& record, int32_t frequency) {
  // Example: 44100 frames at 22050 Hz gives (44100000 + 22049) / 22050 = 2000 ms. One frame at
  // 44100 Hz rounds up to 1 ms. The int64 keeps frames * 1000 from overflowing for long samples.
  const int32_t frames = PLAT_SoundGetSampleFrames(sample);
  // A -1 tells vnSOUND_NoticeEnds to ask the device whether the sound still plays, since the
  // game's clock cannot time it.
  if ((record.dwMode & VN_SOUND_MODE_LOOP) || frames < 0 || frequency <= 0) return -1;
  return static_cast<int32_t>((int64_t{frames} * 1000 + frequency - 1) / frequency);
}

float Distance(const float* a, const float* b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Starts a sample and records it on the slot of its channel; the slot or -1.
int32_t Play(PLAT_Sample* sample, const float* pos, const VNSOUND_EFFECT* record, bool check,
             float scale) {
  // The camera is looked up only for an effect with an audible distance; otherwise mission stays
  // false.
  const float audible = record->fAudibleDistance;
  bool mission = false;
  float camera[3];
  const bool haveCamera = audible != 0.0f && vnSOUND_MissionCamera(&mission, camera);
  // The sound is skipped only when check is asked, it has a position, a mission with a camera
  // runs, and the distance is beyond audible. Example: audible 50 and camera 60 away gives -1, so
  // no slot is taken and plays is not counted.
  if (audible != 0.0f && mission && check && pos && haveCamera && Distance(pos, camera) > audible)
    return -1;
  // Truncated toward zero: volume 200 at scale 0.5 gives 100.
  const int32_t volume = static_cast<int32_t>(static_cast<float>(record->nVolume) * scale);
  PLAT_SampleDefaults d{};
  PLAT_SoundGetDefaults(sample, &d);
  // Used as the velocity of every 3D start, and as the position of a ranged sound that has no
  // position.
  static const float kOrigin[3] = {0.0f, 0.0f, 0.0f};
  int32_t handle;
  if (pos) {
    handle = PLAT_SoundPlay3D(PLAT_SOUND_FREE, sample, d.frequency, volume, pos, kOrigin);
  } else if (audible != 0.0f && mission) {
    handle = PLAT_SoundPlay3D(PLAT_SOUND_FREE, sample, d.frequency, volume, kOrigin, kOrigin);
  } else {
    // Outside a mission, or for a sound with no range, it plays flat with the sample's default
    // pan.
    handle = PLAT_SoundPlay(PLAT_SOUND_FREE, sample, d.frequency, volume, d.pan);
  }
  // A negative handle from the layer is passed back unchanged, and callers treat any negative
  // value as no slot.
  if (handle < 0) return handle;
  // The masked bits of the handle name the channel, and that channel's number is the slot index.
  const int32_t slot = handle & PLAT_SOUND_INDEX_MASK;
  if (!ValidSlot(slot)) {
    // A channel beyond the slots could never be stopped or reported: give it back at once.
    PLAT_Trace("VNSOUND: channel %d has no slot; sound stopped\n", slot);
    PLAT_SoundStop(handle);
    return -1;
  }
  // Whatever the slot still records is ended first, so its play count drops and its owner hears of
  // it before the record is overwritten.
  vnSOUND_StopChannel(slot);
  VNSOUND_CHANNEL& s = g_vnSound.slots[slot];
  s.hChannel = handle;
  // pSource points at the table entry, while record is the slot's own copy whose volume
  // vnSOUND_SetChannelVolume may change.
  s.pSource = record;
  s.record = *record;
  s.dwFlags = VN_SOUND_SLOT_PLAYING;
  // Both positions start equal, so the first velocity vnSOUND_UpdateChannels derives is zero.
  for (int k = 0; k < 3; ++k) s.afPos[k] = s.afPrevPos[k] = pos ? pos[k] : 0.0f;
  // Play records no id and no owner: PlayEffect and vnSOUND_PlayVoice set nId, and an owner comes
  // later through vnSOUND_SetChannelOwner.
  s.nId = kNotRecorded;
  s.pOwner = nullptr;
  s.nLeftMs = LengthMs(sample, *record, d.frequency);
  return slot;
}

// Refuses when sound has not started, the id is out of range, its sample is not loaded, or the id
// already plays nMaxPlays times. Example: with nMaxPlays 2 and two playing, a third gets -1, and
// nMaxPlays 0 never plays.
int32_t PlayEffect(int32_t id, const float* pos, bool check, float scale, uint32_t flags) {
  if (vnSOUND_Off()) return -1;
  if (!g_vnSound.started || !ValidId(id) || !g_vnSound.samples[id]) return -1;
  const VNSOUND_EFFECT& e = g_vnSound.effects[id];
  if (g_vnSound.plays[id] >= e.nMaxPlays) return -1;
  const int32_t slot = Play(g_vnSound.samples[id], pos, &e, check, scale);
  if (slot < 0) return slot;
  g_vnSound.slots[slot].nId = id;
  g_vnSound.slots[slot].dwFlags |= flags;
  // Counted only after a successful start; vnSOUND_StopChannel makes the matching decrement.
  ++g_vnSound.plays[id];
  return slot;
}

}  // namespace

// Clears every pointer, count and slot without calling the layer, so it belongs after the layer
// has closed and freed them. Effect records and stream volumes are kept.
void vnSOUND_ForgetSamples() {
  g_vnSound.samples.fill(nullptr);
  g_vnSound.plays.fill(0);
  for (auto& bank : g_vnSound.voiceSamples) bank.fill(nullptr);
  g_vnSound.streams.fill(nullptr);
  g_vnSound.streamChannels.fill(-1);
  for (VNSOUND_CHANNEL& s : g_vnSound.slots) s = VNSOUND_CHANNEL{-1, 0, -1, {}, {}, nullptr, {}, nullptr, -1};
}

// Before start this is the program's table with its tuning zeroed; after start it is the copy
// tuned from the sounddef file.
const VNSOUND_EFFECT* vnSOUND_GetEffect(int32_t id) {
  if (!ValidId(id)) return nullptr;
  return g_vnSound.started ? &g_vnSound.effects[id] : &vnSOUND_EffectTable()[id];
}

const VNSOUND_CHANNEL* vnSOUND_GetSlot(int32_t slot) {
  return ValidSlot(slot) ? &g_vnSound.slots[slot] : nullptr;
}

int32_t vnSOUND_GetPlayCount(int32_t id) { return ValidId(id) ? g_vnSound.plays[id] : 0; }

// Returns 1 at once for a sample already loaded, so calling it twice never loads twice.
int32_t vnSOUND_LoadEffect(int32_t id) {
  if (vnSOUND_Off()) return 1;
  if (!ValidId(id) || !g_vnSound.started) return 0;
  if (g_vnSound.samples[id]) return 1;
  const VNSOUND_EFFECT& e = g_vnSound.effects[id];
  const int32_t priority = (e.dwMode & VN_SOUND_MODE_LOOP) ? kLoopPriority : e.nPriority;
  g_vnSound.samples[id] = LoadSample(e, e.fMinDistance, priority);
  return g_vnSound.samples[id] ? 1 : 0;
}

// Once the pointer is cleared, PlayEffect refuses the id until it is loaded again.
void vnSOUND_FreeEffect(int32_t id) {
  if (vnSOUND_Off() || !ValidId(id) || !g_vnSound.samples[id]) return;
  PLAT_SoundFreeSample(g_vnSound.samples[id]);
  g_vnSound.samples[id] = nullptr;
}

// Any shared bit selects an effect, so mask 0x5 loads both the front end and game groups. Loading
// goes on past a failure, so every member is tried.
int32_t vnSOUND_LoadGroup(uint32_t mask) {
  if (vnSOUND_Off()) return 1;
  int32_t ok = 1;
  for (int32_t id = 0; id < VN_SOUND_NUM_EFFECTS; ++id)
    if ((g_vnSound.effects[id].dwGroupMask & mask) && !vnSOUND_LoadEffect(id)) ok = 0;
  return ok;
}

void vnSOUND_FreeGroup(uint32_t mask) {
  if (vnSOUND_Off()) return;
  for (int32_t id = 0; id < VN_SOUND_NUM_EFFECTS; ++id)
    if (g_vnSound.effects[id].dwGroupMask & mask) vnSOUND_FreeEffect(id);
}

int32_t vnSOUND_PlayEffect(int32_t id, const float* pos) {
  // Only this entry applies the audible-distance check; the others below pass false.
  return PlayEffect(id, pos, true, g_vnSound.sfx, 0);
}

int32_t vnSOUND_PlayEffectAt(int32_t id, const float* pos) {
  return PlayEffect(id, pos, false, g_vnSound.sfx, 0);
}

int32_t vnSOUND_PlayEffectScaled(int32_t id, const float* pos, float volumeScale) {
  // The caller's scale takes the place of the effects volume, so later effects volume changes
  // rescale the sound with the effects volume.
  return PlayEffect(id, pos, false, volumeScale, 0);
}

int32_t vnSOUND_PlayDialogue(int32_t id) {
  // Plays without position at the dialogue volume, and the flag lets dialogue volume changes reach
  // it.
  return PlayEffect(id, nullptr, false, g_vnSound.dialogue, VN_SOUND_SLOT_DIALOGUE);
}

// Returns 0 for a slot that is not playing. For an unrecorded slot it returns whether the layer
// stopped the sound, otherwise the id's remaining play count.
int32_t vnSOUND_StopChannel(int32_t slot) {
  if (vnSOUND_Off() || !ValidSlot(slot)) return 0;
  VNSOUND_CHANNEL& s = g_vnSound.slots[slot];
  if (!(s.dwFlags & VN_SOUND_SLOT_PLAYING)) return 0;
  // The flag is cleared before anything else, so nested calls reached through the owner see the
  // slot as stopped.
  s.dwFlags &= ~VN_SOUND_SLOT_PLAYING;
  const int32_t stopped = PLAT_SoundStop(s.hChannel) ? 1 : 0;
  const int32_t id = s.nId;
  if (id == kNotRecorded) return stopped;
  SGE_TASK* owner = s.pOwner;
  // The slot is clear before the owner hears of it: its handler may start the next sound here.
  s.pOwner = nullptr;
  s.nId = kNotRecorded;
  int32_t count = 0;
  if (ValidId(id)) {
    // Clamped so the count never drops below zero.
    g_vnSound.plays[id] = std::max(0, g_vnSound.plays[id] - 1);
    count = g_vnSound.plays[id];
  }
  if (owner) {
    // An owner that ended without taking its name off the slot must not be written to.
    if (SGE_TaskIsLive(owner))
      SGE_Send(owner, SGM_SOUND_FINISHED, slot, id);
    else
      PLAT_Trace("vnSOUND_StopChannel: the owner of slot %d is gone\n", slot);
  }
  return count;
}

void vnSOUND_NoticeEnds(uint32_t nowMs) {
  if (vnSOUND_Off() || !g_vnSound.started) return;
  // A clock set back (a new start) counts as no time gone.
  const int32_t gone =
      g_vnSound.clockSet ? std::max(0, static_cast<int32_t>(nowMs - g_vnSound.clockMs)) : 0;
  g_vnSound.clockSet = true;
  g_vnSound.clockMs = nowMs;
  // The time goes by first and the owners hear after: what they start is not counted down.
  int32_t ended[VN_SOUND_NUM_SLOTS];
  int32_t handles[VN_SOUND_NUM_SLOTS];
  int32_t count = 0;
  for (int32_t i = 0; i < VN_SOUND_NUM_SLOTS; ++i) {
    VNSOUND_CHANNEL& s = g_vnSound.slots[i];
    if (!(s.dwFlags & VN_SOUND_SLOT_PLAYING)) continue;
    // Timed by the game's clock alone, whenever the device would end it; a loop plays on until
    // it is stopped or loses its channel.
    const bool over = s.nLeftMs >= 0 ? (s.nLeftMs = std::max(0, s.nLeftMs - gone)) == 0
                                     : !PLAT_SoundIsPlaying(s.hChannel);
    if (!over) continue;
    ended[count] = i;
    handles[count++] = s.hChannel;
  }
  for (int32_t k = 0; k < count; ++k)
    // An owner told before may have stopped it, or started another sound on its slot.
    if (g_vnSound.slots[ended[k]].hChannel == handles[k]) vnSOUND_StopChannel(ended[k]);
}

void vnSOUND_StopAllChannels() {
  if (vnSOUND_Off()) return;
  // Owners are cleared first, so stopping everything tells no task.
  for (VNSOUND_CHANNEL& s : g_vnSound.slots) s.pOwner = nullptr;
  for (int32_t i = 0; i < VN_SOUND_NUM_SLOTS; ++i) vnSOUND_StopChannel(i);
}

void vnSOUND_SetChannelOwner(int32_t slot, SGE_TASK* owner) {
  if (vnSOUND_Off() || !ValidSlot(slot)) return;
  g_vnSound.slots[slot].pOwner = owner;
}

void vnSOUND_SetChannelPosition(int32_t slot, const float* pos) {
  if (vnSOUND_Off() || !ValidSlot(slot) || !pos) return;
  // Only the current position is set; vnSOUND_UpdateChannels derives the velocity from it and the
  // previous one.
  std::copy(pos, pos + 3, g_vnSound.slots[slot].afPos);
}

int32_t vnSOUND_SetChannelVolume(int32_t slot, int32_t volume) {
  if (vnSOUND_Off() || !ValidSlot(slot)) return 0;
  VNSOUND_CHANNEL& s = g_vnSound.slots[slot];
  const int32_t previous = s.record.nVolume;
  // Clamped to 0..255 and scaled by the slot's kind when playing. Example: 300 is stored as 255,
  // and at effects volume 0.5 the layer gets 127.
  s.record.nVolume = std::clamp(volume, 0, 255);
  if (s.dwFlags & VN_SOUND_SLOT_PLAYING)
    PLAT_SoundSetVolume(s.hChannel, static_cast<int32_t>(s.record.nVolume * vnSOUND_SlotScale(s)));
  return previous;
}

int32_t vnSOUND_GetChannelVolume(int32_t slot) {
  if (vnSOUND_Off() || !ValidSlot(slot)) return 0;
  return g_vnSound.slots[slot].record.nVolume;
}

// Loads only the lines not yet loaded and goes on past failures, returning 0 if any line failed.
int32_t vnSOUND_LoadVoiceBank(int32_t type) {
  if (vnSOUND_Off()) return 1;
  if (!g_vnSound.started || type < 0 || type >= VN_SOUND_NUM_VOICE_TYPES) return 0;
  int32_t ok = 1;
  for (int32_t line = 0; line < VN_SOUND_VOICE_LINES; ++line) {
    PLAT_Sample*& sample = g_vnSound.voiceSamples[type][line];
    if (sample) continue;
    const VNSOUND_EFFECT& v = g_vnSound.voices[type][line];
    sample = LoadSample(v, kVoiceMinDistance, v.nPriority);
    if (!sample) ok = 0;
  }
  return ok;
}

int32_t vnSOUND_LoadVoiceTypes() {
  if (vnSOUND_Off()) return 1;
  int32_t ok = 1;
  // Only the types listed in the voice type table are loaded.
  for (int32_t i = 0; i < VN_SOUND_VOICE_TYPE_TABLE_SIZE; ++i)
    if (!vnSOUND_LoadVoiceBank(VN_SOUND_VOICE_TYPE_TABLE[i])) ok = 0;
  return ok;
}

void vnSOUND_FreeVoiceTypes() {
  if (vnSOUND_Off()) return;
  for (auto& bank : g_vnSound.voiceSamples) {
    for (PLAT_Sample*& sample : bank) {
      if (sample) PLAT_SoundFreeSample(sample);
      sample = nullptr;
    }
  }
}

int32_t vnSOUND_PlayVoice(int32_t type, int32_t line, const float* pos) {
  if (vnSOUND_Off() || !g_vnSound.started) return -1;
  if (type < 0 || type >= VN_SOUND_NUM_VOICE_TYPES || line < 0 || line >= VN_SOUND_VOICE_LINES)
    return -1;
  PLAT_Sample* sample = g_vnSound.voiceSamples[type][line];
  if (!sample) return -1;
  // No audible check, and voice lines play at the effects volume.
  const int32_t slot = Play(sample, pos, &g_vnSound.voices[type][line], false, g_vnSound.sfx);
  if (slot < 0) return slot;
  // The slot records the voice type, so its end counts down the effect of that number.
  g_vnSound.slots[slot].nId = type;
  ++g_vnSound.plays[type];
  return slot;
}
