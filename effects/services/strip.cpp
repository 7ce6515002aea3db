// The camera-facing strip.
#include "effects/services/strip.h"

#include "engine/driver/sppd.h"
#include "engine/math/vecops.h"
#include "engine/tess/viewstack.h"
#include "world/attach/attach.h"

namespace {

// Every corner gets this one colour word, so no corner of the strip is tinted or faded differently
// from another.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kAllClipPlanes = 0xFFFFFFFFu;

}  // namespace

void vnSTRIP_AlongU(VNSTRIP* strip, float u0, float u1, float v0, float v1) {
  // The order matches the corners: from + side gets (u0, v0), from - side (u0, v1), to - side (u1,
  // v1), to + side (u1, v0). So u changes along the strip and v changes across it.
  const float uv[4][2] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
  for (int32_t k = 0; k < 4; ++k) {
    strip->afUV[k][0] = uv[k][0];
    strip->afUV[k][1] = uv[k][1];
  }
}

int32_t vnSTRIP_Draw(const VNFX_ATTACHNODE* node, const VNSTRIP& strip) {
  SPW_DISPLAYNODE* view = node ? vnFX_AttachNodeGetDrawRecord(node) : nullptr;
  SPW_DISPLAY* display = view ? view->pDisplay : nullptr;
  SPPD_DRIVERTABLE* drv = display ? SPW_GetDisplayDriver(display) : nullptr;
  // A break anywhere in the chain from node to view, display and driver, or a missing additive
  // entry, returns -1 before any matrix is read.
  if (!drv || !drv->SPPD_RenderFVFPolygonAdditive) return -1;
  static const SPW_VECTOR kAhead{0.0f, 0.0f, -1.0f};
  SPW_VECTOR forward;
  // The camera's -Z axis, turned by the camera stack's top matrix, gives the view direction in
  // world space.
  SPW_MatRotateVector(SPW_MatStackTop(&SPW_CameraStack), &kAhead, &forward);
  const SPW_VECTOR along = SPW_VSub(strip.vTo, strip.vFrom);
  SPW_VECTOR side;
  SPW_VecCross(&along, &forward, &side);
  // The side vector is perpendicular to both the strip and the view direction. If the strip points
  // straight along the view, for example along (0,0,-5) against forward (0,0,-1), or if vFrom
  // equals vTo, the cross product is zero and the strip is skipped.
  if (SPW_VecNormalise(&side) == 0.0f) return 0;
  side = SPW_VScale(side, strip.fHalfWidth);
  const SPW_VECTOR corners[4] = {SPW_VAdd(strip.vFrom, side), SPW_VSub(strip.vFrom, side),
                                 SPW_VSub(strip.vTo, side), SPW_VAdd(strip.vTo, side)};
  // The corners are in world space. The view stack's top matrix, which the draw list has pushed,
  // takes them into view space.
  const SPW_MATRIX* toView = SPW_MatStackTop(&SPW_ViewStack);
  SPPD_VERTEX v[4];
  for (int32_t k = 0; k < 4; ++k) {
    SPW_VECTOR p;
    SPW_MatTransformPoint(toView, &corners[k], &p);
    v[k] = {0, kWhite, p.x, p.y, p.z, strip.afUV[k][0], strip.afUV[k][1]};
  }
  drv->SPPD_RenderFVFPolygonAdditive(display, v, 4, 1, strip.nTexture, 0, kAllClipPlanes);
  return 1;
}
