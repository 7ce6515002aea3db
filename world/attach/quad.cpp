// Polygons that attached effects draw straight through the driver of the view they hang on.
#include "engine/driver/sppd.h"
#include "engine/tess/viewstack.h"
#include "world/attach/attach.h"

namespace {

// Draws four-cornered polygons for attached effects through the driver of the display that the
// node's list hangs on, and gives the camera's viewing direction. vnFX_DrawQuad reads the top of
// the view stack, so it only gets the right matrix during the list's render callback, which pushes
// that view's matrices.
constexpr uint32_t kClipMask = 0xFFFFFFFFu;

}  // namespace

int32_t vnFX_DrawQuad(const VNFX_ATTACHNODE* node, const SPW_VECTOR (&corners)[4],
                      const uint32_t (&colours)[4], const float (&uv)[4][2], int32_t texture,
                      int32_t additive) {
  SPW_DISPLAYNODE* view = node ? vnFX_AttachNodeGetDrawRecord(node) : nullptr;
  SPW_DISPLAY* display = view ? view->pDisplay : nullptr;
  SPPD_DRIVERTABLE* drv = display ? SPW_GetDisplayDriver(display) : nullptr;
  // A free node has no display node, so it answers 0 and draws nothing.
  if (!drv) return 0;
  const auto draw = additive ? drv->SPPD_RenderFVFPolygonAdditive : drv->SPPD_RenderFVFPolygon;
  if (!draw) return 0;
  const SPW_MATRIX* toView = SPW_MatStackTop(&SPW_ViewStack);
  SPPD_VERTEX v[4];
  for (int32_t k = 0; k < 4; ++k) {
    SPW_VECTOR p;
    SPW_MatTransformPoint(toView, &corners[k], &p);
    v[k] = {0, colours[k], p.x, p.y, p.z, uv[k][0], uv[k][1]};
  }
  draw(display, v, 4, 1, texture, 0, kClipMask);
  return 1;
}

SPW_VECTOR vnFX_ViewDirection() {
  static const SPW_VECTOR kAhead = {0.0f, 0.0f, -1.0f};
  SPW_VECTOR forward;
  // A rotation of straight ahead (-z), so the camera's position plays no part.
  SPW_MatRotateVector(SPW_MatStackTop(&SPW_CameraStack), &kAhead, &forward);
  return forward;
}
