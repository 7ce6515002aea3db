// The sniper scope's overlay over the view: crosshair, frame, readouts, round icons and the lock
// box, laid out on a 640 x 480 screen and scaled to the display's size.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/weapons/sniper_internal.h"
#include "engine/display/display.h"
#include "engine/driver/sppd.h"
#include "engine/font/font.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "engine/vdisplay/vdisplay.h"
#include "shell/state.h"
#include "world/attach/attach.h"
#include "world/unitman/unitman.h"
#include "world/unittype/attributes.h"
#include "world/weapon/weapon.h"

namespace {

constexpr float kLayoutW = 640.0f, kLayoutH = 480.0f;
// Screen quads stand at the view's near plane: in front of everything the view shows.
constexpr float kNoViewNear = 1.0f;
constexpr int32_t kTexturePairs = 1;
constexpr int32_t kNoTexture = 0;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr float kCrossW = 60.0f, kCrossH = 100.0f;
constexpr float kFrameBorder = 40.0f;
// The readouts, one under another.
constexpr uint32_t kTextColour = 0xFF60FF60u;
constexpr float kTextX = 48.0f, kTextY = 360.0f, kLineGap = 12.0f;
constexpr float kZoomReadout = 217.3214f;
// The round icons: the flash sheet's top right cell, a row along the bottom.
constexpr float kIconU = 0.75f, kIconV = 0.0f, kIconCell = 0.25f;
constexpr float kIconSpacing = 0.025f;  // of the screen's width
constexpr float kIconSize = 12.0f, kIconY = 430.0f;
constexpr int32_t kMaxIcons = 40;
// The lock box.
constexpr struct LOCKBOX {
  float half = 24.0f;  // around the target once settled
  float close = 6.0f;  // share of the way its corners close a second
  float there = 1.0f;  // how near counts as there
  float line = 2.0f;
  float pulseRate = 160.0f;
} kBox{};

struct Canvas {
  SPW_DISPLAYNODE* node;
  SPW_DISPLAY* display;
  SPPD_DRIVERTABLE* drv;
  const SPW_VDISPLAY* view;
  float w, h, sx, sy;  // the screen, and its scale from the layout
  float depth;
};

void Quad(const Canvas& c, float x0, float y0, float x1, float y1, uint32_t colour, int32_t texture,
          float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f) {
  if (!c.drv->SPPD_RenderFVFPolygonPhysical || x1 <= x0 || y1 <= y0) return;
  const SPPD_VERTEX v[4] = {{0, colour, x0, y0, c.depth, u0, v0},
                            {0, colour, x0, y1, c.depth, u0, v1},
                            {0, colour, x1, y1, c.depth, u1, v1},
                            {0, colour, x1, y0, c.depth, u1, v0}};
  c.drv->SPPD_RenderFVFPolygonPhysical(c.display, v, 4, kTexturePairs, texture);
}

void Sight(const Canvas& c, const VNSNIPER* self) {
  const float hw = 0.5f * kCrossW * c.sx, hh = 0.5f * kCrossH * c.sy;
  const float cx = 0.5f * c.w, cy = 0.5f * c.h;
  Quad(c, cx - hw, cy - hh, cx + hw, cy + hh, self->dwCrossColour, self->nSightTexture);
  // The frame: four strips along the screen's edges, around the sight.
  const float bx = kFrameBorder * c.sx, by = kFrameBorder * c.sy;
  Quad(c, 0.0f, 0.0f, c.w, by, kBlack, self->nFrameTexture);
  Quad(c, 0.0f, c.h - by, c.w, c.h, kBlack, self->nFrameTexture, 0.0f, 1.0f, 1.0f, 0.0f);
  Quad(c, 0.0f, by, bx, c.h - by, kBlack, self->nFrameTexture);
  Quad(c, c.w - bx, by, c.w, c.h - by, kBlack, self->nFrameTexture, 1.0f, 0.0f, 0.0f, 1.0f);
}

void Readouts(const Canvas& c, const VNSNIPER* self) {
  const SPW_FONT* font = vnMAIN_GetTextFont();
  if (!font) return;
  char lines[5][32];
  std::snprintf(lines[0], sizeof lines[0], "%04.04f", self->vAim.z);
  std::snprintf(lines[1], sizeof lines[1], "%04.04f", self->vAim.x);
  std::snprintf(lines[2], sizeof lines[2], "%08d", static_cast<int32_t>(self->dwTrackedId));
  std::snprintf(lines[3], sizeof lines[3], "%04.04f", self->fZoom * kZoomReadout);
  std::snprintf(lines[4], sizeof lines[4], "%04.04f", self->vAim.y);
  float y = kTextY * c.sy;
  for (const char* line : lines) {
    SPW_DrawText(c.node, font, line, kTextX * c.sx, y, c.depth, kTextColour);
    y += kLineGap * c.sy;
  }
}

void RoundIcons(const Canvas& c, const VNSNIPER* self) {
  const VNUNIT* round = vnWEAPON_FirstRound(self->pUnit);
  const float charge = round ? vnUNIT_AttrFloat(round, VNAMMO_ATTR_AMOUNT) : 0.0f;
  if (!(charge > 0.0f)) return;
  const int32_t icons = std::min(static_cast<int32_t>(charge), kMaxIcons);
  const float size = kIconSize * c.sy, step = kIconSpacing * c.w;
  for (int32_t i = 0; i < icons; ++i) {
    const float x = kTextX * c.sx + step * static_cast<float>(i), y = kIconY * c.sy;
    Quad(c, x, y, x + size, y + size, kWhite, self->nFlashTexture, kIconU, kIconV, kIconU + kIconCell,
         kIconV + kIconCell);
  }
}

// Where the world point shows on the screen; false behind the eye.
bool OnScreen(const Canvas& c, const SPW_VECTOR& world, float* x, float* y) {
  if (!c.view || !(c.view->fTanHalfX > 0.0f) || !(c.view->fTanHalfY > 0.0f)) return false;
  SPW_VECTOR p{};
  SPW_MatTransformPoint(&c.view->mView, &world, &p);
  if (!(p.z < 0.0f)) return false;
  *x = 0.5f * c.w * (1.0f + p.x / -p.z / c.view->fTanHalfX);
  *y = 0.5f * c.h * (1.0f - p.y / -p.z / c.view->fTanHalfY);
  return true;
}

float Toward(float from, float to, float k) {
  const float next = from + (to - from) * k;
  return std::fabs(to - next) < kBox.there ? to : next;
}

// The corners close on the locked unit; where they meet its box it is tinted and the box settles.
void LockBox(const Canvas& c, VNSNIPER* self) {
  if (!(self->dwState & VNSNIPER_LOCKED)) return;
  float tx = 0.0f, ty = 0.0f;
  if (!OnScreen(c, self->box.vTarget, &tx, &ty)) return;
  VNSNIPER_LOCKBOX& b = self->box;
  const float half = kBox.half * c.sy;
  if (!(self->dwState & VNSNIPER_SETTLED)) {
    const float k = std::min(1.0f, kBox.close * SGE_GetFrameTime());
    b.fLeft = Toward(b.fLeft, tx - half, k);
    b.fTop = Toward(b.fTop, ty - half, k);
    b.fRight = Toward(b.fRight, tx + half, k);
    b.fBottom = Toward(b.fBottom, ty + half, k);
    if (b.fLeft == tx - half && b.fTop == ty - half && b.fRight == tx + half && b.fBottom == ty + half) {
      vnSNIPER_Tint(self);
      self->dwState |= VNSNIPER_SETTLED;
      self->fTrackTime = 0.0f;
    }
  }
  const uint32_t colour = self->adwPulse[0];
  const float t = kBox.line;
  Quad(c, b.fLeft, b.fTop, b.fRight, b.fTop + t, colour, kNoTexture);
  Quad(c, b.fLeft, b.fBottom - t, b.fRight, b.fBottom, colour, kNoTexture);
  Quad(c, b.fLeft, b.fTop, b.fLeft + t, b.fBottom, colour, kNoTexture);
  Quad(c, b.fRight - t, b.fTop, b.fRight, b.fBottom, colour, kNoTexture);
}

}  // namespace

void vnSNIPER_PulseStep(VNSNIPER* self, float step) {
  // Channels red and blue move together, by whole steps.
  const uint32_t s = static_cast<uint32_t>(step);
  const uint32_t delta = s | (s << 16);
  const uint32_t low = self->adwPulse[0] & 0xFFu;
  if (!(self->dwState & VNSNIPER_PULSE_DOWN)) {
    if (low + s >= 225u) {
      self->adwPulse[0] = VNSNIPER_PULSE_HIGH;
      self->adwPulse[1] = VNSNIPER_PULSE_LOW;
      self->dwState |= VNSNIPER_PULSE_DOWN;
      return;
    }
    self->adwPulse[0] += delta;
    self->adwPulse[1] -= delta;
    return;
  }
  if (static_cast<int32_t>(low) - static_cast<int32_t>(s) <= 31) {
    self->adwPulse[0] = VNSNIPER_PULSE_LOW;
    self->adwPulse[1] = VNSNIPER_PULSE_HIGH;
    self->dwState &= ~VNSNIPER_PULSE_DOWN;
    return;
  }
  self->adwPulse[0] -= delta;
  self->adwPulse[1] += delta;
}

void vnSNIPER_DrawOverlay(VNSNIPER* self, const VNFX_ATTACHNODE* node) {
  if (!self->bScopeOn || !node || node != self->pAttach) return;
  SPW_DISPLAYNODE* view = vnFX_AttachNodeGetDrawRecord(node);
  SPW_DISPLAY* display = view ? view->pDisplay : nullptr;
  SPPD_DRIVERTABLE* drv = display ? SPW_GetDisplayDriver(display) : nullptr;
  if (!drv || !(display->fWidth > 0.0f) || !(display->fHeight > 0.0f)) return;
  vnSNIPER_PulseStep(self, kBox.pulseRate * SGE_GetFrameTime());
  const SPW_VDISPLAY* camera = SPW_GetVDisplay(view);
  const Canvas c{view,
                 display,
                 drv,
                 camera,
                 display->fWidth,
                 display->fHeight,
                 display->fWidth / kLayoutW,
                 display->fHeight / kLayoutH,
                 camera && camera->fNear > 0.0f ? camera->fNear : kNoViewNear};
  Sight(c, self);
  Readouts(c, self);
  RoundIcons(c, self);
  LockBox(c, self);
}
