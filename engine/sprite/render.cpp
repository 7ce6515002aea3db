// The sprite display callback: each visible sprite of the view's scene as a textured quad in
// view space, then the glows of the scene's lights.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/scene/scene.h"
#include "engine/sprite/sprite.h"
#include "engine/vdisplay/vdisplay.h"

namespace {

constexpr uint32_t kAllPlanes = 0xFFFFFFFFu;

// Corners in drawing order: top left, top right, bottom right, bottom left.
struct QUAD {
  SPW_VECTOR c[4];
};

// Corners around a centre, offset by (+-hx, +-hy), turned about the centre by angle.
QUAD Corners(const SPW_VECTOR& centre, float hx, float hy, float angle) {
  const float dx[4] = {-hx, hx, hx, -hx};
  const float dy[4] = {hy, hy, -hy, -hy};
  QUAD q;
  if (angle == 0.0f) {
    for (int i = 0; i < 4; ++i) q.c[i] = {centre.x + dx[i], centre.y + dy[i], centre.z};
    return q;
  }
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  for (int i = 0; i < 4; ++i)
    q.c[i] = {centre.x + dx[i] * c - dy[i] * s, centre.y + dx[i] * s + dy[i] * c, centre.z};
  return q;
}

// The view matrix, copied once a pass: every sprite's centre goes through it.
QUAD WorldQuad(const SPW_SPRITE* s, const SPW_MATRIX& toView) {
  const float(&m)[4][4] = toView.m;
  const SPW_SPRITEPLACE& p = s->place;
  const SPW_VECTOR centre{p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
                          p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
                          p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
  return Corners(centre, s->fHalfWidth, s->fHalfHeight, p.fRotation);
}

// Display pixels become view units at the near plane: the pixel's share of the view's width
// and height there.
QUAD ScreenQuad(const SPW_SPRITE* s, const SPW_VDISPLAY* view, SPW_DISPLAYNODE* node,
                const SPPD_VIEWPORT* vp) {
  const float sx = (1.0f / vp->fWidth) * view->fTanHalfX * view->fNear * 2.0f;
  const float sy = (1.0f / vp->fHeight) * view->fTanHalfY * view->fNear * 2.0f;
  SPW_POINT p{s->place.x, s->place.y};
  if (s->fFlags & SPW_SPRITE_DISPLAY_COORDS) {
    SPW_POINT local;
    SPW_DisplayNodeHitTest(node, &p, &local);
    p = local;
  }
  const SPW_VECTOR centre{p.x * sx, -(p.y * sy), s->place.z};
  return Corners(centre, s->fHalfWidth * s->place.fScale * sx,
                 s->fHalfHeight * s->place.fScale * sy, s->place.fRotation);
}

// Whether a quad of one depth (as Corners makes them) lies wholly inside the view's frustum,
// between its near and far distances: the driver need not clip it against the view's planes.
bool InsideView(const QUAD& q, const SPW_VDISPLAY* view) {
  const float depth = -q.c[0].z;
  float x = 0.0f, y = 0.0f;
  for (const SPW_VECTOR& c : q.c) x = std::max(x, std::fabs(c.x)), y = std::max(y, std::fabs(c.y));
  // Without branches: sprites near the view's edges are in and out as good as at random.
  return (depth > view->fNear) & (depth < view->fFar) & (x < depth * view->fTanHalfX) &
         (y < depth * view->fTanHalfY);
}

void Submit(SPPD_DRIVERTABLE* drv, SPW_DISPLAY* display, const SPW_SPRITE* s, const QUAD& q,
            uint32_t clipMask) {
  const SPW_SPRITESET* set = s->pSet;
  float u0 = s->origin.u, u1 = s->origin.u + set->size.u;
  float v0 = s->origin.v, v1 = s->origin.v + set->size.v;
  if (s->fFlags & SPW_SPRITE_MIRROR_U) std::swap(u0, u1);
  if (s->fFlags & SPW_SPRITE_MIRROR_V) std::swap(v0, v1);
  const float u[4] = {u0, u1, u1, u0};
  const float v[4] = {v0, v0, v1, v1};
  const bool coloured = (s->fFlags & SPW_SPRITE_COLOURED) != 0;
  SPPD_VERTEX vx[4];
  for (int i = 0; i < 4; ++i)
    vx[i] = {0, coloured ? s->adwColour[i] : SPW_SPRITE_WHITE, q.c[i].x, q.c[i].y, q.c[i].z,
             u[i], v[i]};
  SPPD_PFN_RenderFVFPolygon draw = drv->SPPD_RenderFVFPolygon;
  if (s->fFlags & SPW_SPRITE_ALPHA)
    draw = drv->SPPD_RenderFVFPolygonAlpha;
  else if (s->fFlags & SPW_SPRITE_ADDITIVE)
    draw = drv->SPPD_RenderFVFPolygonAdditive;
  if (draw) draw(display, vx, 4, 1, set->nTexture, 0, clipMask);
}

}  // namespace

int32_t SPW_RenderSprites(SPW_DISPLAYNODE* node, SPPD_VIEWPORT* vp, SGE_DATAREF*) {
  if (!node || !vp) return -1;
  const SPW_VDISPLAY* view = SPW_GetVDisplay(node);
  SPPD_DRIVERTABLE* drv = SPW_GetDisplayDriver(node->pDisplay);
  if (!view || !view->pScene || !drv) return 1;
  SGE_DLLNODE* head = &view->pScene->sprites;
  const SPW_MATRIX toView = view->mView;
  for (const SPW_SPRITE* s : SGE_ListRecords<SPW_SPRITE>(head)) {
    if (s->fFlags & SPW_SPRITE_HIDDEN) continue;
    if (s->fFlags & SPW_SPRITE_SCREEN) {
      Submit(drv, node->pDisplay, s, ScreenQuad(s, view, node, vp), kAllPlanes);
      continue;
    }
    const QUAD q = WorldQuad(s, toView);
    Submit(drv, node->pDisplay, s, q, InsideView(q, view) ? 0u : kAllPlanes);
  }
  SPW_DrawLightGlows(node);
  return 1;
}
