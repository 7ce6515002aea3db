// Music streams: WAV files read as they play, MPEG files decoded as they play, both kept a few
// buffers ahead of the mixer by PLAT_SoundPumpStreams.
#include <mpg123.h>

#include <algorithm>
#include <cstring>

#include "platform/files.h"
#include "platform/sound/internal.h"
#include "platform/trace.h"
#include "platform/video/movie.h"

namespace {

using Lock = std::lock_guard<std::mutex>;

// Reads the header from the file PLAT_SoundOpenStream has already opened. wavLeft counts the data
// bytes still to play. The format is 8-bit only when bits is 8 and 16-bit otherwise, so 16-bit
// stereo gives AL_FORMAT_STEREO16.
bool OpenWav(PLAT_Stream* s, const char* path) {
  if (!PLAT_WavReadInfo(s->file, path, &s->wav)) return PLAT_SoundFail(PLAT_SOUND_ERR_FILE_FORMAT);
  s->channels = s->wav.channels;
  s->rate = s->wav.rate;
  s->frameBytes = s->wav.frameBytes;
  s->wavLeft = s->wav.dataBytes;
  s->format = s->wav.bits == 8 ? (s->channels == 1 ? AL_FORMAT_MONO8 : AL_FORMAT_STEREO8)
                               : (s->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16);
  return true;
}

bool OpenMpeg(PLAT_Stream* s, const char* path) {
  // mpg123_init runs once per process through this static. If it failed, no handle is made and
  // every later MPEG open fails with the memory error.
  static const bool ready = mpg123_init() == MPG123_OK;
  int err = MPG123_OK;
  s->mpeg = ready ? mpg123_new(nullptr, &err) : nullptr;
  if (!s->mpeg) return PLAT_SoundFail(PLAT_SOUND_ERR_MEMORY);
  // Bad input is reported through our own trace, not the decoder's notes on standard error.
  mpg123_param(s->mpeg, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // Every rate and channel count as signed 16-bit, which the mixer takes as it is.
  mpg123_format_none(s->mpeg);
  // The decoder is allowed every rate it lists, mono or stereo, and signed 16-bit only, so the
  // format it reports is always one of these.
  const long* rates = nullptr;
  size_t count = 0;
  mpg123_rates(&rates, &count);
  for (size_t i = 0; i < count; ++i)
    mpg123_format(s->mpeg, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  long rate = 0;
  int channels = 0, encoding = 0;
  // The decoder reads through the descriptor of the stream's open file. On failure the handle
  // stays on the stream, and FreeStream, which the caller runs next, closes and deletes it.
  if (mpg123_open_fd(s->mpeg, fileno(s->file)) != MPG123_OK ||
      mpg123_getformat(s->mpeg, &rate, &channels, &encoding) != MPG123_OK) {
    PLAT_Trace("PLAT_SoundOpenStream: %s: not an MPEG audio file (%s)\n", path,
               mpg123_strerror(s->mpeg));
    return PLAT_SoundFail(PLAT_SOUND_ERR_FILE_FORMAT);
  }
  s->channels = channels;
  s->rate = static_cast<int32_t>(rate);
  // Output is 16-bit, so a frame is two bytes per channel: stereo gives 4.
  s->frameBytes = channels * 2;
  s->format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  return true;
}

// The movie decoder gives 16-bit samples as well, so the frame size and format follow the channel
// count the same way as for MPEG.
bool OpenMovie(PLAT_Stream* s, const char* path) {
  s->movie = PLAT_MovieSoundOpen(path);
  if (!s->movie) return PLAT_SoundFail(PLAT_SOUND_ERR_FILE_FORMAT);
  s->channels = PLAT_MovieSoundChannels(s->movie);
  s->rate = PLAT_MovieSoundRate(s->movie);
  s->frameBytes = s->channels * 2;
  s->format = s->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  return true;
}

// Tears down whatever part of a stream exists, so it also serves a stream that failed halfway
// through opening. A channel still bound to the stream is released before the buffers are deleted.
void FreeStream(PLAT_Stream* s) {
  if (s->handle >= 0) {
    if (PLAT_SoundChannel* c = PLAT_SoundChannelOf(s->handle)) PLAT_SoundReleaseChannel(c);
  }
  alDeleteBuffers(PLAT_STREAM_BUFFERS, s->buffers);
  if (s->mpeg) {
    mpg123_close(s->mpeg);
    mpg123_delete(s->mpeg);
  }
  PLAT_MovieSoundClose(s->movie);
  if (s->file) std::fclose(s->file);
  delete s;
}

// Rewinds to the first sample; false when there is nothing to go back to.
bool Rewind(PLAT_Stream* s) {
  // A WAV stream resets its byte count and seeks back to the start of the data chunk. A file with
  // no data returns false, so Fill stops instead of rewinding forever.
  if (s->type == PLAT_StreamType::Wav) {
    s->wavLeft = s->wav.dataBytes;
    return s->wavLeft > 0 && std::fseek(s->file, static_cast<long>(s->wav.dataOffset), SEEK_SET) == 0;
  }
  if (s->type == PLAT_StreamType::Movie) return PLAT_MovieSoundRewind(s->movie);
  return mpg123_seek(s->mpeg, 0, SEEK_SET) >= 0;
}

// Up to `bytes` decoded bytes; 0 at the end of the data.
size_t Decode(PLAT_Stream* s, uint8_t* out, size_t bytes) {
  if (s->type == PLAT_StreamType::Wav) {
    // Reads no more than is left of the data chunk, so chunks after the data are never played.
    size_t want = std::min<size_t>(bytes, s->wavLeft);
    size_t got = std::fread(out, 1, want, s->file);
    // A file that shrank under us ends the stream rather than looping on nothing.
    got -= got % static_cast<size_t>(s->frameBytes);
    // A read that comes back short, or is cut to whole frames, sets wavLeft to 0, so the next call
    // returns 0. With want 1000 and 998 bytes read on stereo 16-bit, 996 is returned and the data
    // ends. A full 1000 only lowers wavLeft by 1000.
    s->wavLeft = got == want ? s->wavLeft - static_cast<uint32_t>(got) : 0;
    return got;
  }
  if (s->type == PLAT_StreamType::Movie) {
    // Bytes are turned into frames for the movie decoder, and the frames it returns are turned
    // back into bytes.
    const size_t frames = bytes / static_cast<size_t>(s->frameBytes);
    return PLAT_MovieSoundRead(s->movie, reinterpret_cast<int16_t*>(out), frames) *
           static_cast<size_t>(s->frameBytes);
  }
  size_t done = 0;
  int rc = mpg123_read(s->mpeg, out, bytes, &done);
  // A format notice is taken in stride while the rate and channel count stay as they were when
  // opened, and the bytes decoded with it are returned. MPG123_DONE returns what is left, and any
  // other error ends the stream.
  if (rc == MPG123_NEW_FORMAT) {
    long rate = 0;
    int channels = 0, encoding = 0;
    mpg123_getformat(s->mpeg, &rate, &channels, &encoding);
    if (rate != s->rate || channels != s->channels) {
      PLAT_Trace("PLAT_SoundPumpStreams: MPEG stream changes its format; it ends there\n");
      return 0;
    }
  } else if (rc != MPG123_OK && rc != MPG123_DONE) {
    return 0;
  }
  // A trailing part of a frame is dropped, so a buffer always holds whole frames.
  return done - done % static_cast<size_t>(s->frameBytes);
}

// Fills one buffer; 0 when the stream has nothing more to give.
size_t Fill(PLAT_Stream* s) {
  // Decodes into scratch until it is full. Each read that gives data clears rewound, so a short
  // looping file can start over several times within one buffer. An empty looping file gives 0 and
  // then 0 again after one rewind, and Fill returns 0.
  const size_t size = s->scratch.size();
  size_t filled = 0;
  bool rewound = false;
  while (filled < size) {
    size_t got = Decode(s, s->scratch.data() + filled, size - filled);
    if (got > 0) {
      filled += got;
      rewound = false;
      continue;
    }
    // At the end: a looping stream starts over, once per empty read so an empty file ends.
    if (!(s->mode & PLAT_SOUND_LOOP) || rewound || !Rewind(s)) break;
    rewound = true;
  }
  return filled;
}

// Moves the buffers the source has finished with to idle, then fills and queues them one by one.
// It stops when none is idle or the stream is drained, and drained stays set until
// PLAT_SoundPlayStream clears it.
void Pump(PLAT_Stream* s) {
  PLAT_SoundChannel* c = PLAT_SoundChannelOf(s->handle);
  if (!c) return;
  ALint processed = 0;
  alGetSourcei(c->source, AL_BUFFERS_PROCESSED, &processed);
  for (ALint i = 0; i < processed; ++i) {
    ALuint b = 0;
    alSourceUnqueueBuffers(c->source, 1, &b);
    s->idle.push_back(b);
  }
  while (!s->drained && !s->idle.empty()) {
    size_t bytes = Fill(s);
    if (bytes == 0) {
      s->drained = true;
      break;
    }
    ALuint b = s->idle.back();
    s->idle.pop_back();
    alBufferData(b, s->format, s->scratch.data(), static_cast<ALsizei>(bytes), s->rate);
    alSourceQueueBuffers(c->source, 1, &b);
  }
  // Fewer idle buffers than PLAT_STREAM_BUFFERS means at least one is still queued. A stopped
  // source with nothing queued is left stopped, which is how a drained stream ends.
  ALint state = AL_STOPPED;
  alGetSourcei(c->source, AL_SOURCE_STATE, &state);
  // A source that ran dry while buffers were still to come starts again where it stopped.
  if (state != AL_PLAYING && s->idle.size() < PLAT_STREAM_BUFFERS) alSourcePlay(c->source);
}

}  // namespace

// Only streams bound to a channel are pumped; a handle of -1 means the stream is not playing.
void PLAT_SoundPumpStreams() {
  for (PLAT_Stream* s : g_sound.streams)
    if (s->handle >= 0) Pump(s);
}

void PLAT_SoundFreeAllStreams() {
  for (PLAT_Stream* s : g_sound.streams) FreeStream(s);
  g_sound.streams.clear();
}

PLAT_Stream* PLAT_SoundOpenStream(const char* path, uint32_t mode, PLAT_StreamType type) {
  Lock lock(g_sound.mutex);
  if (!g_sound.started) return PLAT_SoundFail(PLAT_SOUND_ERR_NOT_STARTED), nullptr;
  if (!path || (type != PLAT_StreamType::Wav && type != PLAT_StreamType::Mpeg &&
                type != PLAT_StreamType::Movie))
    return PLAT_SoundFail(PLAT_SOUND_ERR_INVALID_PARAM), nullptr;
  auto* s = new PLAT_Stream;
  s->mode = mode;
  s->type = type;
  // The movie decoder opens its file itself.
  const bool found = type == PLAT_StreamType::Movie ? PLAT_FileExists(path)
                                                    : (s->file = PLAT_FOpen(path, "rb")) != nullptr;
  if (!found) {
    PLAT_Trace("PLAT_SoundOpenStream: %s not found\n", path);
    FreeStream(s);
    return PLAT_SoundFail(PLAT_SOUND_ERR_FILE_NOT_FOUND), nullptr;
  }
  // Clears any earlier error, so the check below sees only what alGenBuffers reported.
  alGetError();
  alGenBuffers(PLAT_STREAM_BUFFERS, s->buffers);
  // When buffer creation fails, PLAT_SoundFail records the memory error and opened stays false,
  // which skips the open by type.
  bool opened = alGetError() == AL_NO_ERROR || PLAT_SoundFail(PLAT_SOUND_ERR_MEMORY);
  opened = opened && (type == PLAT_StreamType::Wav    ? OpenWav(s, path)
                      : type == PLAT_StreamType::Mpeg ? OpenMpeg(s, path)
                                                      : OpenMovie(s, path));
  if (!opened) {
    FreeStream(s);
    return nullptr;
  }
  // Every buffer starts out idle. Scratch holds PLAT_STREAM_FRAMES whole frames, for example four
  // bytes each for 16-bit stereo.
  s->idle.assign(s->buffers, s->buffers + PLAT_STREAM_BUFFERS);
  s->scratch.resize(static_cast<size_t>(PLAT_STREAM_FRAMES * s->frameBytes));
  g_sound.streams.push_back(s);
  return s;
}

// Playing a stream that already plays first releases its old channel, so a stream is bound to at
// most one channel.
int32_t PLAT_SoundPlayStream(int32_t channel, PLAT_Stream* stream, int32_t volume) {
  PLAT_SoundChannelLock lock;
  if (!g_sound.started) return PLAT_SoundFail(PLAT_SOUND_ERR_NOT_STARTED), -1;
  // Only a stream that PLAT_SoundOpenStream registered and that has not been closed is accepted.
  if (!stream || std::find(g_sound.streams.begin(), g_sound.streams.end(), stream) == g_sound.streams.end())
    return PLAT_SoundFail(PLAT_SOUND_ERR_INVALID_PARAM), -1;
  if (stream->handle >= 0) {
    if (PLAT_SoundChannel* c = PLAT_SoundChannelOf(stream->handle)) PLAT_SoundReleaseChannel(c);
  }
  int32_t index = PLAT_SoundPickChannel(channel, PLAT_STREAM_PRIORITY);
  if (index < 0) return -1;
  int32_t handle = PLAT_SoundClaimChannel(index, PLAT_STREAM_PRIORITY);
  PLAT_SoundChannel& c = g_sound.channels[static_cast<size_t>(index)];
  c.stream = stream;
  c.volume = std::clamp(volume, 0, PLAT_SOUND_MAX_VOLUME);
  c.is3D = false;
  // The source itself never loops: a looping stream loops in Fill by rewinding its data.
  alSourcei(c.source, AL_LOOPING, AL_FALSE);
  alSourcef(c.source, AL_PITCH, 1.0f);
  alSourcef(c.source, AL_GAIN, static_cast<float>(c.volume) / PLAT_SOUND_MAX_VOLUME);
  // Relative to the listener, at the origin and with no rolloff, the music is heard at its set
  // volume wherever the listener stands.
  alSourcei(c.source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcef(c.source, AL_ROLLOFF_FACTOR, 0.0f);
  alSource3f(c.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  stream->handle = handle;
  stream->drained = false;
  // Every buffer counts as idle again, and rewinding starts the data over. A stream that cannot
  // rewind is marked drained and queues nothing.
  stream->idle.assign(stream->buffers, stream->buffers + PLAT_STREAM_BUFFERS);
  // Always from the start, as a freshly opened stream would.
  if (!Rewind(stream)) stream->drained = true;
  // The first pump fills and queues the buffers, then starts the source because buffers are
  // queued.
  Pump(stream);
  return handle;
}

// Releases the channel and clears the handle, so PLAT_SoundPumpStreams skips the stream. The
// stream stays open and can be played again.
bool PLAT_SoundStopStream(PLAT_Stream* stream) {
  PLAT_SoundChannelLock lock;
  if (!stream || stream->handle < 0) return PLAT_SoundFail(PLAT_SOUND_ERR_INVALID_PARAM);
  if (PLAT_SoundChannel* c = PLAT_SoundChannelOf(stream->handle)) PLAT_SoundReleaseChannel(c);
  stream->handle = -1;
  return true;
}

void PLAT_SoundCloseStream(PLAT_Stream* stream) {
  Lock lock(g_sound.mutex);
  // A pointer that is not among the open streams is ignored, so closing a stream twice does
  // nothing the second time.
  auto it = std::find(g_sound.streams.begin(), g_sound.streams.end(), stream);
  if (it == g_sound.streams.end()) return;
  g_sound.streams.erase(it);
  FreeStream(stream);
}

const PLAT_SoundStreamApi* PLAT_SoundGetStreamApi() {
  // Built once, so every call returns the same table.
  static const PLAT_SoundStreamApi api = {PLAT_SoundOpenStream, PLAT_SoundPlayStream,
                                          PLAT_SoundCloseStream, PLAT_SoundGetError};
  return &api;
}
