// World text.
#include "interface/text/worldtext.h"

#include "engine/driver/sppd.h"
#include "engine/vdisplay/vdisplay.h"
#include "interface/text/textpanel.h"
#include "world/attach/attach.h"
#include "world/mission/overlay.h"

namespace {

// kWhite is opaque white in the ARGB colour each vertex carries.
constexpr uint32_t kWhite = 0xFFFFFFFFu, kClipAll = 0xFFFFFFFFu;

}  // namespace

int32_t vnUI_DrawWorldText(SPW_DISPLAYNODE* node, const char* text, const SPW_VECTOR* position,
                           const uint32_t* colour, float size) {
  // Without a node, the running mission's attach display lends its node; with neither, view stays
  // null and the check below returns 0.
  if (!node) {
    const VNFX_ATTACHLIST* list = vnMISSCONT_GetAttachDisplay();
    node = list ? list->pNode : nullptr;
  }
  const SPW_VDISPLAY* view = node ? SPW_GetVDisplay(node) : nullptr;
  SPW_DISPLAY* display = node ? node->pDisplay : nullptr;
  SPPD_DRIVERTABLE* drv = display ? SPW_GetDisplayDriver(display) : nullptr;
  const int32_t font = vnTEXT_GetFontTexture();
  // All inputs are checked before any glyph is drawn, so a failure draws nothing, while an empty
  // string or one of only newlines still returns 1.
  if (!text || !position || !view || !drv || !drv->SPPD_RenderFVFPolygon || !font) return 0;
  SPW_VECTOR p;
  // The place is moved into view space once, and each glyph quad is laid out from that point in
  // view coordinates, which keeps it facing the camera.
  SPW_MatTransformPoint(&view->mView, position, &p);
  const uint32_t c = colour ? *colour : kWhite;
  constexpr float kCell = 1.0f / VNTEXT_FONT_CELLS;
  int32_t column = 0, row = 0;
  for (const char* at = text; *at; ++at) {
    const auto ch = static_cast<uint8_t>(*at);
    if (ch == '\n') {
      column = 0;
      ++row;
      continue;
    }
    // The column moves on before a tab is skipped, so a tab still takes a cell: in "a\tb" the b
    // starts at p.x + 2 x size.
    const float x0 = p.x + size * static_cast<float>(column++);
    if (ch == '\t') continue;
    // Rows go downward: row 1 starts at p.y - size.
    const float y0 = p.y - size * static_cast<float>(row);
    // The character picks its font cell: 'A' (65) is column 65 mod 16 = 1 and row 65 div 16 = 4,
    // giving u0 = 1/16 and v0 = 4/16.
    const float u0 = static_cast<float>(ch % VNTEXT_FONT_CELLS) * kCell;
    const float v0 = static_cast<float>(ch / VNTEXT_FONT_CELLS) * kCell;
    // Corners go top-left, top-right, bottom-right, bottom-left, and all of them lie at the
    // place's view depth.
    const SPPD_VERTEX v[4] = {{0, c, x0, y0, p.z, u0, v0},
                              {0, c, x0 + size, y0, p.z, u0 + kCell, v0},
                              {0, c, x0 + size, y0 - size, p.z, u0 + kCell, v0 + kCell},
                              {0, c, x0, y0 - size, p.z, u0, v0 + kCell}};
    drv->SPPD_RenderFVFPolygon(display, v, 4, 1, font, 0, kClipAll);
  }
  return 1;
}
