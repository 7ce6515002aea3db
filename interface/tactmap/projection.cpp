// The maps' arithmetic: where either map lies and its window looks, and the timer's text.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "interface/tactmap/maptask.h"
#include "interface/tactmap/tactmap.h"

namespace {

// Converts a count of picture cells into a fraction of the picture's texture width or height.
constexpr float kCellsToFraction = 1.0f / static_cast<float>(VNTACTMAP_PICTURE_CELLS);
constexpr float kHalfW = VNTACTMAP_SMALL_W / 2, kHalfH = VNTACTMAP_SMALL_H / 2;
constexpr float kMiddle = VNTACTMAP_PICTURE_CELLS / 2;

// Keeps c in [lo, hi]; a window wider than the terrain has no such place and stays in the
// picture's middle.
float Clamp(float c, float lo, float hi) { return lo > hi ? kMiddle : std::clamp(c, lo, hi); }

}  // namespace

VNTACTMAP_BIGRECT vnTactMap_BigRect(int32_t cellsW, int32_t cellsH, float invCellSize,
                                    float displayWidth) {
  VNTACTMAP_BIGRECT r{};
  // The picture spans VNTACTMAP_PICTURE_CELLS + 1 vertices. A smaller terrain is centred in it, so
  // each side keeps half the shortfall, rounded down by the shift. For example, a terrain 11
  // vertices short leaves a 5-cell margin, which is 5 * kCellsToFraction of the picture.
  r.marginX = static_cast<float>((VNTACTMAP_PICTURE_CELLS + 1 - cellsW) >> 1) * kCellsToFraction;
  r.marginY = static_cast<float>((VNTACTMAP_PICTURE_CELLS + 1 - cellsH) >> 1) * kCellsToFraction;
  r.width = (1.0f - 2.0f * r.marginX) * VNTACTMAP_BIG_SIDE;
  r.height = (1.0f - 2.0f * r.marginY) * VNTACTMAP_BIG_SIDE;
  r.top = VNTACTMAP_BIG_TOP;
  // The big map is right-aligned: its right edge sits VNTACTMAP_BIG_RIGHT pixels in from the
  // display's right edge.
  r.left = displayWidth - VNTACTMAP_BIG_RIGHT - r.width;
  r.scale = VNTACTMAP_BIG_PIXELS_PER_CELL * invCellSize;
  return r;
}

SPW_POINT vnTactMap_BigToWorld(const VNTACTMAP_BIGRECT& r, float px, float py) {
  // A zero or negative scale would divide by zero or flip the map, so such a scale gives the world
  // origin instead.
  if (r.scale <= 0.0f) return {0.0f, 0.0f};
  // Screen y grows downward and world y grows northward, so y is measured up from the rectangle's
  // bottom edge.
  return {(px - r.left) / r.scale, (r.height - (py - r.top)) / r.scale};
}

VNTACTMAP_WINDOW vnTactMap_SmallWindow(int32_t cellsW, int32_t cellsH, float cellSize,
                                       const SPW_VECTOR* cells) {
  const float midW = static_cast<float>(cellsW - 1) * 0.5f;
  const float midH = static_cast<float>(cellsH - 1) * 0.5f;
  VNTACTMAP_WINDOW w{};
  // With no position given, a fixed texture window is used, and the world rectangle is centred on
  // the terrain's middle vertex.
  if (!cells) {
    w.u0 = 0.1875f, w.u1 = 0.8125f, w.v0 = 0.265625f, w.v1 = 0.734375f;
    w.x0 = cellSize * (midW - kHalfW);
    w.x1 = w.x0 + cellSize * VNTACTMAP_SMALL_W;
    w.y0 = cellSize * (midH - kHalfH);
    w.y1 = w.y0 + cellSize * VNTACTMAP_SMALL_H;
    return w;
  }
  // This is the lowest window middle, in picture cells, that keeps the window inside the terrain's
  // part of the picture. It is never less than half the window.
  const float loX = std::max(kHalfW, static_cast<float>((VNTACTMAP_PICTURE_CELLS - cellsW) / 2) + kHalfW);
  const float loY = std::max(kHalfH, static_cast<float>((VNTACTMAP_PICTURE_CELLS - cellsH) / 2) + kHalfH);
  // The terrain cell is moved so that the terrain's middle lands on the picture's middle. A camera
  // at cell midW gives cx = kMiddle.
  const float cx = Clamp(cells->x + kMiddle - midW, loX, VNTACTMAP_PICTURE_CELLS - loX);
  // Picture rows count down from the north, so terrain y is mirrored about the middle.
  const float cy = Clamp(midH + kMiddle - cells->y, loY, VNTACTMAP_PICTURE_CELLS - loY);
  w.u0 = (cx - kHalfW) * kCellsToFraction, w.u1 = (cx + kHalfW) * kCellsToFraction;
  w.v0 = (cy - kHalfH) * kCellsToFraction, w.v1 = (cy + kHalfH) * kCellsToFraction;
  // The clamped middle is mapped back into terrain cells, so the world rectangle matches exactly
  // what the texture window shows.
  const float wx = midW + cx - kMiddle, wy = midH - cy + kMiddle;
  w.x0 = cellSize * (wx - kHalfW), w.x1 = cellSize * (wx + kHalfW);
  w.y0 = cellSize * (wy - kHalfH), w.y1 = cellSize * (wy + kHalfH);
  return w;
}

bool vnTactMap_TimerText(float seconds, char* out, size_t size) {
  // Written as !(seconds >= 0) so that NaN is rejected along with negative values.
  if (!(seconds >= 0.0f) || size == 0) return false;
  const auto minutes = static_cast<int32_t>(std::floor(seconds / 60.0f));
  const auto rest = static_cast<int32_t>(std::floor(seconds - 60.0f * static_cast<float>(minutes)));
  // For example, 125.7 seconds gives minutes 2 and rest 5, which prints "02:05". More than 99
  // minutes prints more digits, and snprintf truncates the text to size.
  std::snprintf(out, size, "%02d:%02d", minutes, rest);
  return true;
}
