// The closed capture net on screen: its built strips around the bug, as bright as the net is
// strong, flickering out when it is nearly spent.
#include <algorithm>

#include "effects/weapons/capture.h"
#include "engine/driver/sppd.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "engine/tess/viewstack.h"
#include "world/attach/attach.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"
#include "world/unittype/unittype.h"

namespace {

// At this brightness or below the net flickers with its light.
constexpr int32_t kFlickerBelow = 32;
constexpr uint32_t kLightOn = 0xffb0ffb0u;
constexpr uint32_t kLightOff = 0xff000000u;
constexpr uint32_t kAllClipPlanes = 0xFFFFFFFFu;
// DrawStrip's vertex array holds this many, so a face with more corners per strip is cut to its
// first four.
constexpr int32_t kMaxStripVertices = 4;

// 0 to 255: the net's strength against its type's.
int32_t Brightness(const VNCAPTURE* self) {
  const VNUNIT_ATTR* rows = vnPLATMAN_GetAttributes();
  const int32_t type = self->pUnit->nType;
  const float full = rows && type >= 0 && type < VN_UNIT_TYPE_COUNT ? vnUNITATTR_Float(rows[type], VN_ATTR_HEALTH)
                                                                    : 0.0f;
  // Missing attribute rows, a type out of range or a full health that is not positive all give 0,
  // which also keeps the division below from running; written as !(full > 0) it catches NaN as
  // well.
  if (!(full > 0.0f)) return 0;
  // Current health as a share of the type's full health, scaled to 255: 50 of 200 gives 63.75, cut
  // to 63; anything above full clamps to 255.
  const float a = vnUNIT_AttrFloat(self->pUnit, VN_ATTR_HEALTH) * 255.0f / full;
  return static_cast<int32_t>(std::clamp(a, 0.0f, 255.0f));
}

void DrawStrip(const VNCAPTURE* self, SPPD_DRIVERTABLE* drv, SPW_DISPLAY* display, int32_t strip,
               uint32_t colour) {
  const VNCAPTURE_NETMODEL& net = self->net;
  const SPW_DOBJFACE& face = net.pStrips[strip];
  const int32_t count = std::min(net.nPerStrip, kMaxStripVertices);
  const SPW_MATRIX* toView = SPW_MatStackTop(&SPW_ViewStack);
  const SPW_VECTOR& at = self->pUnit->vPos;
  SPPD_VERTEX v[kMaxStripVertices];
  for (int32_t k = 0; k < count; ++k) {
    const SPW_DOBJVERTEX& m = net.pVertices[face.adwIndex[k]];
    // Model vertices are scaled by fNetScale about the model origin and moved to the unit's
    // position, so the net stays centred on its unit as it moves.
    const SPW_VECTOR world{m.vPos.x * self->fNetScale + at.x, m.vPos.y * self->fNetScale + at.y,
                           m.vPos.z * self->fNetScale + at.z};
    SPW_VECTOR p;
    SPW_MatTransformPoint(toView, &world, &p);
    // The texture coordinates are offset by fScrollU and fScrollV, so changing those scrolls the
    // texture over the net.
    v[k] = {0, colour, p.x, p.y, p.z, m.fU + self->fScrollU, m.fV + self->fScrollV};
  }
  drv->SPPD_RenderFVFPolygonAlpha(display, v, static_cast<uint32_t>(count), 1, face.nTexture, 0,
                                  kAllClipPlanes);
}

}  // namespace

void vnCAPTURE_Draw(VNCAPTURE* self, const VNFX_ATTACHNODE* node) {
  if (!self->pUnit || !(self->dwState & VNCAPTURE_S_CLOSED) || !node) return;
  const int32_t a = Brightness(self);
  // Below kFlickerBelow the FLICKER bit picks the phase: set turns the light off and draws no
  // strips, clear turns it on and draws them.
  if (a < kFlickerBelow) {
    const bool off = (self->dwState & VNCAPTURE_S_FLICKER) != 0;
    if (self->pLight) SPW_SetLightColour(self->pLight, off ? kLightOff : kLightOn);
    if (off) return;
  }
  SPW_DISPLAYNODE* view = vnFX_AttachNodeGetDrawRecord(node);
  SPW_DISPLAY* display = view ? view->pDisplay : nullptr;
  SPPD_DRIVERTABLE* drv = display ? SPW_GetDisplayDriver(display) : nullptr;
  if (!drv || !drv->SPPD_RenderFVFPolygonAlpha || !self->net.pStrips) return;
  // Brightness goes into the top byte as alpha over white, so a weaker net draws fainter.
  const uint32_t colour = (static_cast<uint32_t>(a) << 24) | 0x00FFFFFFu;
  // Strips draw from the last down to nFirstStrip, so a lower nFirstStrip shows more: with ten
  // strips and nFirstStrip 7, strips 9, 8 and 7 draw; the strip >= 0 test keeps a negative
  // nFirstStrip out of the array.
  for (int32_t strip = self->net.nStrips - 1; strip >= self->nFirstStrip && strip >= 0; --strip)
    DrawStrip(self, drv, display, strip, colour);
}
