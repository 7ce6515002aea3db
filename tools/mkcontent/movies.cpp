// The start-up movies of the demo tree: each a few seconds of a moving colour pattern of its
// own hue over a rising tone.
#include "tools/mkcontent/movies.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "tools/mkcontent/common.h"
#include "tools/writers/movie_writer.h"

namespace {

constexpr int32_t kWidth = VNMKCONTENT_MOVIE_W;
constexpr int32_t kHeight = VNMKCONTENT_MOVIE_H;
constexpr int32_t kRate = 10;
// At 10 frames a second, each movie runs 20 frames.
constexpr int32_t kSeconds = 2;
constexpr int32_t kSoundRate = 22050;

struct Movie {
  const char* file;
  uint32_t hue;  // the pattern's colour
  double tone;   // Hz at the start
};

constexpr Movie kMovies[] = {
    {"FMV/Ostrand Logo.avi", 0xFF3080FF, 220.0},
    {"FMV/Korrath Logo.avi", 0xFFFF8030, 330.0},
    {"FMV/Vantoria.avi", 0xFF40FF60, 440.0},
};

// The picture is a callback that fills one frame on request, while the sound samples are computed
// here in full.
vnMOVIE_DESC Describe(const Movie& m) {
  vnMOVIE_DESC movie;
  movie.width = kWidth;
  movie.height = kHeight;
  movie.frameRate = kRate;
  movie.frames = kRate * kSeconds;
  const uint32_t hue = m.hue;
  movie.picture = [hue](int32_t index, std::vector<uint32_t>* argb) {
    // Bands that sweep across and brighten as the movie goes on.
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) {
        const double wave = 0.5 + 0.5 * std::sin((x + y) * 0.05 - index * 0.4);
        // Brightness rises from 0.3 at frame 0 to 0.3 + 0.7 * 19 / 20 = 0.965 at the last frame.
        const double level = wave * (0.3 + 0.7 * index / (kRate * kSeconds));
        uint32_t c = 0xFF000000u;
        // Each of the hue's three low colour bytes is scaled by the level on its own, and the
        // alpha stays 0xFF; at level 0.5, 0x80 becomes 64.
        for (int shift = 0; shift < 24; shift += 8)
          c |= static_cast<uint32_t>(((hue >> shift) & 0xFF) * level) << shift;
        (*argb)[static_cast<size_t>(y) * kWidth + x] = c;
      }
  };
  movie.soundRate = kSoundRate;
  movie.soundChannels = 1;
  double phase = 0.0;
  for (int32_t i = 0; i < kSoundRate * kSeconds; ++i) {
    const double t = static_cast<double>(i) / kSoundRate;
    // Frequency rises linearly to twice the start tone by the end, so 220 Hz ends near 440 Hz;
    // accumulating the phase keeps the wave continuous as the pitch changes.
    phase += 2.0 * M_PI * m.tone * (1.0 + t / kSeconds) / kSoundRate;
    // The tone fades in over the first quarter second and out over the last; at t = 0.1 s the gain
    // is 0.4.
    const double fade = std::min(1.0, std::min(t, kSeconds - t) * 4.0);
    movie.sound.push_back(static_cast<int16_t>(std::sin(phase) * 8000.0 * fade));
  }
  return movie;
}

}  // namespace

bool vnMKCONTENT_Movies(const std::string& root) {
  std::error_code ec;
  // The error code is ignored, so a folder that could not be made shows up as a failed write.
  std::filesystem::create_directories(root + "/FMV", ec);
  for (const Movie& m : kMovies) {
    const std::string path = root + "/" + m.file;
    // The first failure stops the loop, and the movies after it are not written.
    if (!vnWRITE_Movie(path, Describe(m))) {
      std::fprintf(stderr, "mkcontent: cannot write %s\n", path.c_str());
      return false;
    }
  }
  return true;
}
