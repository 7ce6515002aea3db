// The selection box on the mission's view: a faint red quad with a red outline, drawn through
// the driver's polygon and line calls at view-space points just beyond the near plane, so that
// it covers the dragged screen rectangle whatever the scene holds.
#include <algorithm>

#include "engine/display/display.h"
#include "engine/driver/sppd.h"
#include "engine/vdisplay/vdisplay.h"
#include "interface/input/internal.h"
#include "interface/ui/screenview.h"
#include "world/mission/accessors.h"

namespace {

// After the scene and its effects have drawn on the view.
constexpr uint32_t kBoxDrawKey = 700;
// Twice the near distance: clear of the near plane's clipping.
constexpr float kDepthScale = 2.0f;
constexpr uint32_t kClipAll = 0xFFFFFFFFu;
constexpr int32_t kNoTexture = 0;
constexpr int32_t kTexturePairs = 1;

// The view-space points of the screen rectangle's corners, clockwise from the top-left: as
// line ends, or as the fill's vertices.
bool Corners(const SPW_VDISPLAY* view, const SPW_DISPLAY* display, float x0, float y0, float x1,
             float y1, float (*points)[3], SPPD_VERTEX* vertices = nullptr) {
  const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
  for (int32_t i = 0; i < 4; ++i) {
    SPW_VECTOR p;
    if (!vnUI_ScreenToView(view, display->fWidth, display->fHeight, xs[i], ys[i], &p)) return false;
    p = {p.x * kDepthScale, p.y * kDepthScale, p.z * kDepthScale};
    if (points) points[i][0] = p.x, points[i][1] = p.y, points[i][2] = p.z;
    if (vertices) vertices[i] = {0, VNUI_BOX_FILL, p.x, p.y, p.z, 0.0f, 0.0f};
  }
  return true;
}

int32_t DrawBox(SPW_DISPLAYNODE* node, SPPD_VIEWPORT*, SGE_DATAREF* data) {
  const VNUI_DATA* ui = data ? static_cast<const VNUI_DATA*>(data->pData) : nullptr;
  if (!ui || !vnUI_BoxShown(ui)) return 1;
  SPW_DISPLAY* display = node->pDisplay;
  SPPD_DRIVERTABLE* drv = SPW_GetDisplayDriver(display);
  const SPW_VDISPLAY* view = SPW_GetVDisplay(node);
  if (!drv || !drv->SPPD_RenderFVFPolygonAlpha || !drv->SPPD_RenderLineV || !view) return 1;
  const float x0 = std::min(ui->fBox[0], ui->fBox[2]), x1 = std::max(ui->fBox[0], ui->fBox[2]);
  const float y0 = std::min(ui->fBox[1], ui->fBox[3]), y1 = std::max(ui->fBox[1], ui->fBox[3]);
  // Translucent polygons are drawn at the end of the scene, after the lines: the fill keeps one
  // pixel inside the outline so that it never dims it.
  SPPD_VERTEX fill[4];
  float outline[4][3];
  if (!Corners(view, display, x0, y0, x1, y1, outline) ||
      !Corners(view, display, x0 + 1.0f, y0 + 1.0f, x1 - 1.0f, y1 - 1.0f, nullptr, fill))
    return 1;
  drv->SPPD_RenderFVFPolygonAlpha(display, fill, 4 | SPPD_VERTEX_NOFOG, kTexturePairs, kNoTexture,
                                  0, kClipAll);
  const uint32_t colour = VNUI_BOX_OUTLINE;
  for (int32_t i = 0; i < 4; ++i)
    drv->SPPD_RenderLineV(display, outline[i], outline[(i + 1) & 3], &colour, nullptr);
  return 1;
}

}  // namespace

bool vnUI_BoxShown(const VNUI_DATA* ui) {
  if (!ui->bBoxActive || (ui->dwPointerFlags & VNUI_PF_LOCKED)) return false;
  const float area = (ui->fBox[2] - ui->fBox[0]) * (ui->fBox[3] - ui->fBox[1]);
  return area > VNUI_CLICK_AREA || -area > VNUI_CLICK_AREA;
}

void vnUI_StartBoxDrawing(VNUI_DATA* ui) {
  SPW_DISPLAYNODE* view = vnMISSCONT_GetDisplayNode();
  if (!view) return;
  ui->pBoxRef = SGE_CreateDataRef(ui, 0);
  ui->pBoxDraw = ui->pBoxRef ? SPW_AddDisplayNode(view, DrawBox, kBoxDrawKey, ui->pBoxRef) : nullptr;
}

void vnUI_StopBoxDrawing(VNUI_DATA* ui) {
  if (ui->pBoxDraw) SPW_FreeDisplayCallback(ui->pBoxDraw);
  ui->pBoxDraw = nullptr;
  if (ui->pBoxRef) SGE_ReleaseDataRef(ui->pBoxRef);
  ui->pBoxRef = nullptr;
}
