// The path network over the mission's view while the editor's display is on: its lines, the
// sprites of its nodes and the nodes' labels beside them in world text.
#include "missions/control/controller/view.h"

#include "engine/display/display.h"
#include "engine/driver/sppd.h"
#include "engine/math/vecmath.h"
#include "engine/vdisplay/vdisplay.h"
#include "interface/text/worldtext.h"
#include "world/bstar/bstar.h"
#include "world/mission/context.h"

namespace {

constexpr uint32_t kClipMask = 0xFFFFFFFFu;
// Labels start this far right of their sprite, in sprite half sizes.
constexpr float kLabelGap = 0.25f;

struct PEN {
  SPW_DISPLAYNODE* node;
  SPW_DISPLAY* display;
  SPPD_DRIVERTABLE* drv;
  const SPW_VDISPLAY* view;
  int32_t aTextures[BSTAR_SPRITES];
};

void Line(const SPW_VECTOR& a, const SPW_VECTOR& b, uint32_t colour, void* user) {
  const auto* pen = static_cast<const PEN*>(user);
  SPW_VECTOR va{}, vb{};
  SPW_MatTransformPoint(&pen->view->mView, &a, &va);
  SPW_MatTransformPoint(&pen->view->mView, &b, &vb);
  pen->drv->SPPD_RenderLineV(pen->display, &va.x, &vb.x, &colour, nullptr);
}

// A square facing the camera: in view space it lies across the view at the point's depth.
void Sprite(const BSTAR_SPRITEDRAW& s, void* user) {
  const auto* pen = static_cast<const PEN*>(user);
  const SPW_VDISPLAY* view = pen->view;
  SPW_VECTOR p{};
  SPW_MatTransformPoint(&view->mView, &s.vAt, &p);
  const float depth = -p.z;  // the view looks down -z
  if (depth <= view->fNear) return;
  const int32_t texture = pen->aTextures[static_cast<int32_t>(s.sprite)];
  if (pen->drv->SPPD_RenderFVFPolygon && texture) {
    const float r = s.fSize;
    const SPPD_VERTEX v[4] = {{0, s.dwColour, p.x - r, p.y + r, p.z, 0.0f, 0.0f},
                              {0, s.dwColour, p.x + r, p.y + r, p.z, 1.0f, 0.0f},
                              {0, s.dwColour, p.x + r, p.y - r, p.z, 1.0f, 1.0f},
                              {0, s.dwColour, p.x - r, p.y - r, p.z, 0.0f, 1.0f}};
    // The editor's marks stay clear at any distance: no fog.
    pen->drv->SPPD_RenderFVFPolygon(pen->display, v, 4 | SPPD_VERTEX_NOFOG, 1, texture, 0, kClipMask);
  }
  if (!s.pszLabel || !s.pszLabel[0]) return;
  // The label in world text beside the sprite, its first row level with the sprite's top: the
  // view's right and up axes, as world directions, are the columns of its rotation.
  const SPW_MATRIX& m = view->mView;
  const float across = s.fSize + kLabelGap * s.fSize;
  const SPW_VECTOR at{s.vAt.x + m.m[0][0] * across + m.m[0][1] * s.fSize,
                      s.vAt.y + m.m[1][0] * across + m.m[1][1] * s.fSize,
                      s.vAt.z + m.m[2][0] * across + m.m[2][1] * s.fSize};
  vnUI_DrawWorldText(pen->node, s.pszLabel, &at, &s.dwColour, s.fSize);
}

}  // namespace

int32_t vnMISSCONT_DrawNetwork(SPW_DISPLAYNODE* node, SPPD_VIEWPORT*, SGE_DATAREF*) {
  const SPW_VDISPLAY* view = SPW_GetVDisplay(node);
  SPPD_DRIVERTABLE* drv = node->pDisplay ? SPW_GetDisplayDriver(node->pDisplay) : nullptr;
  BSTAR_Network* network = BSTAR_CurrentNetwork;
  if (!view || !drv || !drv->SPPD_RenderLineV || !network) return -1;
  PEN pen = {node, node->pDisplay, drv, view, {}};
  // The driver keeps a file's id for the run; a missing file leaves its sprites out.
  for (int32_t i = 0; i < BSTAR_SPRITES; ++i)
    if (!drv->SPPD_TextureGetID || drv->SPPD_TextureGetID(pen.display, BSTAR_SPRITE_FILES[i], &pen.aTextures[i], 1) != SPPD_OK)
      pen.aTextures[i] = 0;
  const BSTAR_DRAWSETTINGS& settings = BSTAR_GetDrawSettings();
  BSTAR_DrawLines(network, settings, Line, &pen);
  BSTAR_DrawSprites(network, settings, Sprite, &pen);
  return -1;
}
