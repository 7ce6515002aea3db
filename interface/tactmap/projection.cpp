// The maps' arithmetic: where the world falls on either map, which units make which blips, the
// blip list and the timer's text.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "interface/tactmap/maptask.h"
#include "interface/tactmap/tactmap.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"

namespace {

constexpr float kCellsToFraction = 1.0f / static_cast<float>(VNTACTMAP_PICTURE_CELLS);
constexpr float kHalfW = VNTACTMAP_SMALL_W / 2, kHalfH = VNTACTMAP_SMALL_H / 2;
constexpr float kMiddle = VNTACTMAP_PICTURE_CELLS / 2;

// Keeps c in [lo, hi]; a window wider than the terrain has no such place and stays in the
// picture's middle.
float Clamp(float c, float lo, float hi) { return lo > hi ? kMiddle : std::clamp(c, lo, hi); }

}  // namespace

bool vnTactMap_AddBlip(VNTACTMAP_BLIPS* list, float x, float y, int32_t kind, uint32_t flags,
                       uint32_t colour) {
  if (kind < 0 || kind >= VNTACTMAP_BLIP_KINDS || list->nCount >= VNTACTMAP_MAX_BLIPS) return false;
  list->a[list->nCount++] = {x, y, kind, flags, colour};
  return true;
}

int32_t vnTactMap_UnitKind(const VNUNIT* unit, uint32_t features, bool bigMap) {
  const uint32_t f = unit->dwFlags;
  constexpr uint32_t kMoving = VNUNIT_F_IMMUNE2 | VNUNIT_F_MOVER;
  if ((f & kMoving) == kMoving) return (features & VNTACTMAP_FEATURE_MOVERS) ? VNTACTMAP_KIND_MOVER : -1;
  if (!(f & VNUNIT_F_SOLDIER)) return -1;
  if (f & VNUNIT_F_OUT_OF_PLAY) {
    const bool shown = !bigMap || (features & VNTACTMAP_FEATURE_ALT_PICTURE);
    return shown ? VNTACTMAP_KIND_PROP : -1;
  }
  const bool alive = vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH) > 0.0f;
  if ((f & (VNUNIT_F_ITEM | VNUNIT_F_PROJECTILE)) || !alive) return -1;
  return (features & VNTACTMAP_FEATURE_UNITS) ? VNTACTMAP_KIND_SOLDIER : -1;
}

VNTACTMAP_BIGRECT vnTactMap_BigRect(int32_t cellsW, int32_t cellsH, float invCellSize,
                                    float displayWidth) {
  VNTACTMAP_BIGRECT r{};
  r.marginX = static_cast<float>((VNTACTMAP_PICTURE_CELLS + 1 - cellsW) >> 1) * kCellsToFraction;
  r.marginY = static_cast<float>((VNTACTMAP_PICTURE_CELLS + 1 - cellsH) >> 1) * kCellsToFraction;
  r.width = (1.0f - 2.0f * r.marginX) * VNTACTMAP_BIG_SIDE;
  r.height = (1.0f - 2.0f * r.marginY) * VNTACTMAP_BIG_SIDE;
  r.top = VNTACTMAP_BIG_TOP;
  r.left = displayWidth - VNTACTMAP_BIG_RIGHT - r.width;
  r.scale = VNTACTMAP_BIG_PIXELS_PER_CELL * invCellSize;
  return r;
}

SPW_POINT vnTactMap_BigToScreen(const VNTACTMAP_BIGRECT& r, float x, float y) {
  return {r.left + std::clamp(x * r.scale, 0.0f, r.width),
          r.top + std::clamp(r.height - y * r.scale, 0.0f, r.height)};
}

SPW_POINT vnTactMap_BigToWorld(const VNTACTMAP_BIGRECT& r, float px, float py) {
  if (r.scale <= 0.0f) return {0.0f, 0.0f};
  return {(px - r.left) / r.scale, (r.height - (py - r.top)) / r.scale};
}

VNTACTMAP_WINDOW vnTactMap_SmallWindow(int32_t cellsW, int32_t cellsH, float cellSize,
                                       const SPW_VECTOR* cells) {
  const float midW = static_cast<float>(cellsW - 1) * 0.5f;
  const float midH = static_cast<float>(cellsH - 1) * 0.5f;
  VNTACTMAP_WINDOW w{};
  if (!cells) {
    w.u0 = 0.1875f, w.u1 = 0.8125f, w.v0 = 0.265625f, w.v1 = 0.734375f;
    w.x0 = cellSize * (midW - kHalfW);
    w.x1 = w.x0 + cellSize * VNTACTMAP_SMALL_W;
    w.y0 = cellSize * (midH - kHalfH);
    w.y1 = w.y0 + cellSize * VNTACTMAP_SMALL_H;
    return w;
  }
  const float loX = std::max(kHalfW, static_cast<float>((VNTACTMAP_PICTURE_CELLS - cellsW) / 2) + kHalfW);
  const float loY = std::max(kHalfH, static_cast<float>((VNTACTMAP_PICTURE_CELLS - cellsH) / 2) + kHalfH);
  const float cx = Clamp(cells->x + kMiddle - midW, loX, VNTACTMAP_PICTURE_CELLS - loX);
  const float cy = Clamp(midH + kMiddle - cells->y, loY, VNTACTMAP_PICTURE_CELLS - loY);
  w.u0 = (cx - kHalfW) * kCellsToFraction, w.u1 = (cx + kHalfW) * kCellsToFraction;
  w.v0 = (cy - kHalfH) * kCellsToFraction, w.v1 = (cy + kHalfH) * kCellsToFraction;
  const float wx = midW + cx - kMiddle, wy = midH - cy + kMiddle;
  w.x0 = cellSize * (wx - kHalfW), w.x1 = cellSize * (wx + kHalfW);
  w.y0 = cellSize * (wy - kHalfH), w.y1 = cellSize * (wy + kHalfH);
  return w;
}

bool vnTactMap_SmallToScreen(const VNTACTMAP_WINDOW& w, float invCellSize, float ox, float oy,
                             float x, float y, SPW_POINT* out) {
  if (x < w.x0 || x > w.x1 || y < w.y0 || y > w.y1) return false;
  out->x = std::clamp((x - w.x0) * invCellSize, 0.0f, static_cast<float>(VNTACTMAP_SMALL_W)) + ox - 1.0f;
  out->y = std::clamp((w.y1 - y) * invCellSize, 0.0f, static_cast<float>(VNTACTMAP_SMALL_H)) + oy - 1.0f;
  return true;
}

bool vnTactMap_TimerText(float seconds, char* out, size_t size) {
  if (!(seconds >= 0.0f) || size == 0) return false;
  const auto minutes = static_cast<int32_t>(std::floor(seconds / 60.0f));
  const auto rest = static_cast<int32_t>(std::floor(seconds - 60.0f * static_cast<float>(minutes)));
  std::snprintf(out, size, "%02d:%02d", minutes, rest);
  return true;
}
