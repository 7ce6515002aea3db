// Drawing a glow sphere: facets as fine as its size on screen needs, each band quad an additive
// polygon in the sphere's colour.
#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/services/glowsphere.h"
#include "engine/display/display.h"
#include "engine/driver/sppd.h"
#include "engine/tess/viewstack.h"
#include "engine/vdisplay/vdisplay.h"
#include "world/attach/attach.h"


namespace {

constexpr uint32_t kClipAll = 0xFFFFFFFFu;
constexpr int32_t kTexturePairs = 1;

// One pixel's width in world units at the distance, in the view the node hangs on.
float PixelSize(SPW_DISPLAYNODE* viewNode, float distance) {
  const SPW_VDISPLAY* view = SPW_GetVDisplay(viewNode);
  const float width = viewNode->rect.x1 - viewNode->rect.x0;
  if (!view || !(width > 0.0f)) return 0.0f;
  return 2.0f * distance * view->fTanHalfX / width;
}

}  // namespace

int32_t vnGLOW_Segments(float tolerance, float pixelSize, float radius, int32_t maxSegments) {
  const int32_t most = std::clamp(maxSegments, VNGLOW_MIN_SEGMENTS, VNGLOW_SEGMENTS_CAP);
  const float finest = 1.0f - std::cos(SPW_PI / static_cast<float>(most));
  float x = tolerance * pixelSize / radius;
  // Past 1 the arccosine has no value; a zero or negative radius gives no useful ratio either.
  if (!(x >= finest)) x = finest;
  x = std::min(x, 1.0f);
  const float n = std::round(SPW_PI / std::acos(1.0f - x));
  return std::clamp(static_cast<int32_t>(n), VNGLOW_MIN_SEGMENTS, most);
}

void vnGLOW_Draw(VNGLOWSPHERE* self, const VNFX_ATTACHNODE* node) {
  if (!node || node != self->pAttach || node->nValue != VNGLOW_NODE_VALUE) return;
  SPW_DISPLAYNODE* viewNode = vnFX_AttachNodeGetDrawRecord(node);
  SPW_DISPLAY* display = viewNode ? viewNode->pDisplay : nullptr;
  SPPD_DRIVERTABLE* drv = display ? SPW_GetDisplayDriver(display) : nullptr;
  if (!drv || !drv->SPPD_RenderFVFPolygonAdditive) return;
  const SPW_MATRIX* toView = SPW_MatStackTop(&SPW_ViewStack);
  SPW_VECTOR centre;
  SPW_MatTransformPoint(toView, &self->place.vPos, &centre);
  const float distance = std::sqrt(centre.x * centre.x + centre.y * centre.y + centre.z * centre.z);
  const float larger = std::max(self->fHorz, self->fVert);
  const int32_t n = vnGLOW_Segments(self->def.fTolerance, PixelSize(viewNode, distance), larger,
                                    self->def.nMaxSegments);
  const int32_t bands = n / 2;
  // The band edges' vertices, row by row from the lowest latitude, n + 1 to a row.
  std::vector<SPPD_VERTEX> grid(static_cast<size_t>((bands + 1) * (n + 1)));
  for (int32_t i = 0; i <= bands; ++i) {
    const float phi = VNGLOW_LOWEST_LATITUDE + static_cast<float>(i) * VNGLOW_LATITUDE_SPAN / static_cast<float>(bands);
    for (int32_t j = 0; j <= n; ++j) {
      const float lambda = static_cast<float>(j) * 2.0f * SPW_PI / static_cast<float>(n);
      const SPW_VECTOR local{std::cos(phi) * std::cos(lambda) * self->fHorz,
                             std::cos(phi) * std::sin(lambda) * self->fHorz, std::sin(phi) * self->fVert};
      SPW_VECTOR turned, p;
      SPW_QuatRotateVector(&self->place.qRot, &local, &turned);
      const SPW_VECTOR world{turned.x + self->place.vPos.x, turned.y + self->place.vPos.y,
                             turned.z + self->place.vPos.z};
      SPW_MatTransformPoint(toView, &world, &p);
      grid[static_cast<size_t>(i * (n + 1) + j)] = {
          0, self->dwColour, p.x, p.y, p.z, static_cast<float>(i) / static_cast<float>(bands),
          1.0f - static_cast<float>(j) / static_cast<float>(n)};
    }
  }
  const auto at = [&](int32_t i, int32_t j) { return grid[static_cast<size_t>(i * (n + 1) + j)]; };
  for (int32_t i = 0; i < bands; ++i)
    for (int32_t j = 0; j < n; ++j) {
      const SPPD_VERTEX quad[4] = {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)};
      drv->SPPD_RenderFVFPolygonAdditive(display, quad, 4, kTexturePairs, self->def.nTexture, 0, kClipAll);
    }
}
