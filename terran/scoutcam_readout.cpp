// The scout camera's readout over the view: battery bar, heading and pitch dials, corner
// brackets, crosshair and the numbers, all through the driver of the view it hangs on.
#include <bit>
#include <cmath>
#include <cstdio>

#include "engine/display/display.h"
#include "engine/dobject/dobject.h"
#include "engine/driver/sppd.h"
#include "engine/font/font.h"
#include "engine/math/argb.h"
#include "engine/math/vecmath.h"
#include "interface/ui/screenview.h"
#include "shell/state.h"
#include "terran/scoutcam.h"
#include "world/attach/attach.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"

namespace {

// Added to heading and pitch so the second ring of each dial runs a quarter turn out of phase with
// the first.
constexpr float kQuarterTurn = 0.5f * SPW_PI;
// The same depth is used for every quad, line and text of the readout.
constexpr float kDepth = 0.01f;
constexpr int32_t kNoTexture = 0;
// Passed as the texture pair count with every quad.
constexpr int32_t kTexturePairs = 1;

// The bar, as shares of the screen.
constexpr float kBarX = 0.5f, kBarY = 0.89375f, kBarHalfW = 0.38f, kBarHalfH = 0.00625f;
// Background over the bar's whole width; the filled part is drawn over it from the left.
constexpr uint32_t kBarBack = 0x30E0E0E0u;
constexpr uint32_t kBarEmpty = 0xFFFF0000u;
constexpr uint32_t kBarFull = 0xFF00FF00u;

// The dials share a centre and a radius, as shares of the screen height.
constexpr float kDialX = 0.2f, kDialY = 0.8f, kDialRadius = 0.1f;
// Each dial's first ring and its quarter-turn partner have their own colour.
constexpr uint32_t kHeadingRing = 0xFF00FF00u, kHeadingCross = 0xFF00FF50u;
constexpr uint32_t kPitchRing = 0xFFFF0000u, kPitchCross = 0xFFFF0050u;

constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr float kInset = 0.05f, kBracket = 0.1f, kCross = 0.1f;

// The text: the HUD's message font, left-aligned at 0.7 W + 1.
constexpr int32_t kTextFont = 2;
// kLineGap is in pixels; the other values are shares of the screen.
constexpr float kTextX = 0.7f, kNumbersY = 0.8f, kTitleY = 0.1f, kLineGap = 12.0f;
constexpr const char* kTitle = "SPOTTER";
constexpr const char* kSubtitle = "ZR Tactical Recon Unit 1.017.36";
constexpr const char* kNumberFormat = "%04.06f %04.06f %04.06f";

// Gathered once in DrawReadout and passed to every part; w and h are the display's width and
// height.
struct Canvas {
  SPW_DISPLAYNODE* node;
  SPW_DISPLAY* display;
  SPPD_DRIVERTABLE* drv;
  float w, h;
};

// The four corners run clockwise from the top left with uv from 0 to 1; nothing is drawn when the
// driver has no polygon call.
void Quad(const Canvas& c, float x0, float y0, float x1, float y1, uint32_t colour, int32_t texture) {
  if (!c.drv->SPPD_RenderFVFPolygonPhysical) return;
  const SPPD_VERTEX v[4] = {{0, colour, x0, y0, kDepth, 0.0f, 0.0f},
                            {0, colour, x0, y1, kDepth, 0.0f, 1.0f},
                            {0, colour, x1, y1, kDepth, 1.0f, 1.0f},
                            {0, colour, x1, y0, kDepth, 1.0f, 0.0f}};
  c.drv->SPPD_RenderFVFPolygonPhysical(c.display, v, 4, kTexturePairs, texture);
}

// Both ends are converted from screen to view vectors, and the line is dropped when the driver has
// no line call or either conversion fails.
void Line(const Canvas& c, float x0, float y0, float x1, float y1, uint32_t colour) {
  SPW_VECTOR a{}, b{};
  if (!c.drv->SPPD_RenderLineV || !vnUI_ScreenToViewVector(x0, y0, &a) ||
      !vnUI_ScreenToViewVector(x1, y1, &b))
    return;
  c.drv->SPPD_RenderLineV(c.display, &a.x, &b.x, &colour, nullptr);
}

// The bar spans 0.12 to 0.88 of the width; at f = 0.25 the fill covers a quarter of that from its
// left end.
void Bar(const Canvas& c, const VNSCOUTCAM* self) {
  const float cx = kBarX * c.w, cy = kBarY * c.h, hw = kBarHalfW * c.w, hh = kBarHalfH * c.h;
  Quad(c, cx - hw, cy - hh, cx + hw, cy + hh, kBarBack, kNoTexture);
  const float f = vnSCOUTCAM_BatteryFraction(self->unit);
  if (f > 0.0f) Quad(c, cx - hw, cy - hh, cx - hw + 2.0f * hw * f, cy + hh, vnSCOUTCAM_BarColour(f), kNoTexture);
}

void Ring(const Canvas& c, float halfW, float halfH, uint32_t colour, int32_t texture) {
  // Both centre coordinates scale by the height, so the dials keep their size and place relative
  // to the height on any aspect ratio.
  const float cx = kDialX * c.h, cy = kDialY * c.h;
  Quad(c, cx - halfW, cy - halfH, cx + halfW, cy + halfH, colour, texture);
}

// Heading rings vary in width and pitch rings in height by the sine of the angle and of the angle
// plus a quarter turn; heading 0 gives a flat first ring and a full circle second.
void Dials(const Canvas& c, const VNSCOUTCAM* self) {
  const float r = kDialRadius * c.h;
  const float heading = self->angles.z, pitch = self->angles.x;
  Ring(c, r * std::sin(heading), r, kHeadingRing, self->circleTexture);
  Ring(c, r * std::sin(heading + kQuarterTurn), r, kHeadingCross, self->circleTexture);
  Ring(c, r, r * std::sin(pitch), kPitchRing, self->circleTexture);
  Ring(c, r, r * std::sin(pitch + kQuarterTurn), kPitchCross, self->circleTexture);
}

// One pass per screen corner, each drawing two lines of length len inward along the edges from a
// point inset from both.
void Brackets(const Canvas& c) {
  const float inset = kInset * c.h, len = kBracket * c.h;
  for (const float sx : {0.0f, 1.0f})
    for (const float sy : {0.0f, 1.0f}) {
      // The corner's inset point and the directions that lead along its two edges.
      const float x = sx == 0.0f ? inset : c.w - inset, y = sy == 0.0f ? inset : c.h - inset;
      const float dx = sx == 0.0f ? len : -len, dy = sy == 0.0f ? len : -len;
      Line(c, x, y, x + dx, y, kGreen);
      Line(c, x, y, x, y + dy, kGreen);
    }
}

// A cross kCross of the height across, centred on the screen.
void Crosshair(const Canvas& c) {
  const float cx = 0.5f * c.w, cy = 0.5f * c.h, half = 0.5f * kCross * c.h;
  Line(c, cx - half, cy, cx + half, cy, kGreen);
  Line(c, cx, cy - half, cx, cy + half, kGreen);
}

// The angle line and, with a model, its position one gap below sit at 0.8 of the height; the title
// and subtitle sit at 0.1.
void Text(const Canvas& c, const VNSCOUTCAM* self) {
  const SPW_FONT* font = vnMAIN_GetFont(kTextFont);
  if (!font) return;
  const float x = kTextX * c.w + 1.0f, y = kNumbersY * c.h + 1.0f, title = kTitleY * c.h + 1.0f;
  char line[96];
  vnSCOUTCAM_AngleLine(self->angles, line, sizeof line);
  SPW_DrawText(c.node, font, line, x, y, kDepth, kGreen);
  if (self->model) {
    const SPW_VECTOR& p = self->model->t.vPos;
    std::snprintf(line, sizeof line, kNumberFormat, p.x, p.y, p.z);
    SPW_DrawText(c.node, font, line, x, y + kLineGap, kDepth, kGreen);
  }
  SPW_DrawText(c.node, font, kTitle, x, title, kDepth, kGreen);
  SPW_DrawText(c.node, font, kSubtitle, x, title + kLineGap, kDepth, kGreen);
}

}  // namespace

// Current health over the type's full health, read as float bits from the manager's table; 30 of
// 120 gives 0.25, and the result is clamped to 0..1.
float vnSCOUTCAM_BatteryFraction(const VNUNIT* unit) {
  const VNUNITMAN* manager = vnUNITMAN_Get();
  if (!unit || !manager || !manager->pAttrs || unit->nType < 0 || unit->nType >= manager->nTypes) return 0.0f;
  const float full = std::bit_cast<float>(manager->pAttrs[unit->nType].adwValues[VN_ATTR_HEALTH]);
  // A type without health shows an empty bar rather than dividing by it.
  if (!(full > 0.0f)) return 0.0f;
  const float f = vnUNIT_AttrFloat(unit, VN_ATTR_HEALTH) / full;
  return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
}

// Each channel is mixed linearly from the empty to the full colour and truncated; f = 0.5 gives
// red and green of 127 each.
uint32_t vnSCOUTCAM_BarColour(float f) {
  const auto mix = [f](uint32_t empty, uint32_t full) {
    const float e = static_cast<float>(empty), g = static_cast<float>(full);
    return static_cast<uint32_t>(e + (g - e) * f);
  };
  return SPW_Argb(mix(SPW_ArgbA(kBarEmpty), SPW_ArgbA(kBarFull)), mix(SPW_ArgbR(kBarEmpty), SPW_ArgbR(kBarFull)),
                  mix(SPW_ArgbG(kBarEmpty), SPW_ArgbG(kBarFull)), mix(SPW_ArgbB(kBarEmpty), SPW_ArgbB(kBarFull)));
}

// Pitch, pitch plus roll, and heading in the shared number format; snprintf truncates to size.
void vnSCOUTCAM_AngleLine(const SPW_VECTOR& angles, char* out, int32_t size) {
  std::snprintf(out, static_cast<size_t>(size), kNumberFormat, angles.x, angles.x + angles.y, angles.z);
}

// Nothing is drawn unless the node gives a record, the record a display and the display a driver;
// the parts then draw in order, so text lands over the rest.
void vnSCOUTCAM_DrawReadout(const VNSCOUTCAM* self, const VNFX_ATTACHNODE* node) {
  SPW_DISPLAYNODE* view = vnFX_AttachNodeGetDrawRecord(node);
  SPW_DISPLAY* display = view ? view->pDisplay : nullptr;
  SPPD_DRIVERTABLE* drv = display ? SPW_GetDisplayDriver(display) : nullptr;
  if (!drv) return;
  const Canvas c{view, display, drv, display->fWidth, display->fHeight};
  Bar(c, self);
  Dials(c, self);
  Brackets(c);
  Crosshair(c);
  Text(c, self);
}
