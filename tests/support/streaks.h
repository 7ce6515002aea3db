// Rain in the program's pictures: grey light added to what lies below. A pixel of a streak in
// one picture is the same pixel of the other picture (one without rain, or a moment later with
// the drops fallen on) raised by about 50 in each channel. Smoke and muzzle flashes rise
// unevenly, or far more where they pile up.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace vntest {

// Pixels of the first `rows` rows of two RGBA pictures of one size that the rain raised in `rain`.
inline int StreakPixels(const uint8_t* rain, const uint8_t* other, int width, int rows) {
  int n = 0;
  for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(rows) * 4; i += 4) {
    const uint8_t* a = rain + i;
    const uint8_t* b = other + i;
    int lo = 255, hi = -255;
    for (int c = 0; c < 3; ++c) {
      lo = std::min(lo, a[c] - b[c]);
      hi = std::max(hi, a[c] - b[c]);
    }
    n += lo >= 30 && hi <= 60 && hi - lo <= 12 && b[0] < 200 && b[1] < 200 && b[2] < 200;
  }
  return n;
}

}  // namespace vntest
