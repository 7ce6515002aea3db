// The flash of a hit-scan shot, drawn in the pass after it: the chain cannon's tracer and face,
// the other guns' muzzle flash, the light rifle's beam.
#include <cmath>

#include "effects/weapons/hitscanclass.h"
#include "engine/math/vecops.h"
#include "platform/random.h"
#include "world/attach/attach.h"
#include "world/unitman/unitman.h"
#include "world/weapon/weapon.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kUpgradedBeam = 0xFFFF4020u;  // orange

// The chain cannon: three tracer cells in the top row, the face in the top right corner.
constexpr float kTracerHalfWidth = 0.8f;
constexpr float kTracerLength = 1.6f;
constexpr float kTracerCell = 0.25f;
constexpr float kFaceShown = 0.3f;  // |view . shot| above this: the shot points at or away from us
constexpr float kFaceBase = 0.3f, kFaceStep = 0.005f;
constexpr int32_t kFaceSteps = 100;
constexpr float kFaceU0 = 0.7734375f, kFaceU1 = 0.96875f;
constexpr float kFaceV0 = 0.02734375f, kFaceV1 = 0.22265625f;

// The other guns: one of three cells of the flash texture.
constexpr float kFlashHalfWidth = 0.4f;
constexpr float kFlashLength = 1.2f;
constexpr float kFlashCell = 33.0f / 128.0f;

// The light rifle's beam: two cells side by side, in turn.
constexpr float kBeamHalfWidth = 0.25f;
constexpr float kBeamCell = 64.0f / 256.0f;
constexpr float kBeamCellU[2] = {1.0f / 256.0f, 67.0f / 256.0f};

constexpr uint32_t kWhites[4] = {kWhite, kWhite, kWhite, kWhite};

SPW_VECTOR Add(const SPW_VECTOR& a, const SPW_VECTOR& b, float k) { return SPW_VAdd(a, SPW_VScale(b, k)); }

// The side of a shot as the camera sees it: the normalised cross of a and b, scaled; false when
// they are parallel.
bool Side(const SPW_VECTOR& a, const SPW_VECTOR& b, float halfWidth, SPW_VECTOR* out) {
  SPW_VecCross(&a, &b, out);
  if (SPW_VecNormalise(out) == 0.0f) return false;
  *out = SPW_VScale(*out, halfWidth);
  return true;
}

void DrawTracer(const VNHITSCAN* self, const VNFX_ATTACHNODE* node) {
  const SPW_VECTOR& m = self->flash.vMuzzle;
  const SPW_VECTOR D = SPW_VSub(self->flash.vHit, m);
  SPW_VECTOR d = D;
  SPW_VecNormalise(&d);
  const SPW_VECTOR v = vnFX_ViewDirection();
  SPW_VECTOR s{};
  if (Side(D, v, kTracerHalfWidth, &s)) {
    const float u0 = kTracerCell * static_cast<float>(PLAT_Rand() % 3);
    vnHITSCAN_DrawStrip(node, self->nFlashTexture, m, SPW_VScale(d, kTracerLength), s, u0, 0.0f,
                        u0 + kTracerCell, kTracerCell, kWhite);
  }
  if (std::fabs(SPW_VDot(v, d)) <= kFaceShown) return;
  const float h = kFaceBase + static_cast<float>(PLAT_Rand() % kFaceSteps) * kFaceStep;
  const SPW_VECTOR p{d.y, -d.x, 0.0f};
  const SPW_VECTOR up{0.0f, 0.0f, h};
  const SPW_VECTOR left = Add(m, p, -h), right = Add(m, p, h);
  const SPW_VECTOR corners[4] = {SPW_VAdd(left, up), SPW_VSub(left, up), SPW_VSub(right, up),
                                 SPW_VAdd(right, up)};
  const float uv[4][2] = {{kFaceU0, kFaceV0}, {kFaceU0, kFaceV1}, {kFaceU1, kFaceV1}, {kFaceU1, kFaceV0}};
  vnFX_DrawQuad(node, corners, kWhites, uv, self->nFlashTexture, 1);
}

void DrawBeam(VNHITSCAN* self, const VNFX_ATTACHNODE* node) {
  const SPW_VECTOR along = SPW_VSub(self->flash.vHit, self->flash.vMuzzle);
  SPW_VECTOR s{};
  if (!Side(vnFX_ViewDirection(), along, kBeamHalfWidth, &s)) return;
  self->flash.nBeamCell ^= 1;
  const float u0 = kBeamCellU[self->flash.nBeamCell];
  const uint32_t colour = vnWEAPON_IsMarkOne(self->pUnit->nType) ? kUpgradedBeam : kWhite;
  vnHITSCAN_DrawStrip(node, self->nFlashTexture, self->flash.vMuzzle, along, s, u0, 0.0f,
                      u0 + kBeamCell, 1.0f, colour);
}

}  // namespace

void vnHITSCAN_DrawFlash(VNHITSCAN* self, const VNFX_ATTACHNODE* node) {
  if (self->pClass->bTracer)
    DrawTracer(self, node);
  else if (self->pClass->bBeam)
    DrawBeam(self, node);
  else
    vnHITSCAN_DrawMuzzleQuad(node, self->nFlashTexture, self->flash.vMuzzle, self->flash.vHit);
}

void vnHITSCAN_DrawStrip(const VNFX_ATTACHNODE* node, int32_t texture, const SPW_VECTOR& m,
                         const SPW_VECTOR& along, const SPW_VECTOR& s, float u0, float v0, float u1,
                         float v1, uint32_t colour) {
  const SPW_VECTOR end = SPW_VAdd(m, along);
  const SPW_VECTOR corners[4] = {SPW_VAdd(m, s), SPW_VSub(m, s), SPW_VSub(end, s), SPW_VAdd(end, s)};
  const float uv[4][2] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
  const uint32_t colours[4] = {colour, colour, colour, colour};
  vnFX_DrawQuad(node, corners, colours, uv, texture, 1);
}

void vnHITSCAN_DrawMuzzleQuad(const VNFX_ATTACHNODE* node, int32_t texture, const SPW_VECTOR& muzzle,
                              const SPW_VECTOR& toward) {
  SPW_VECTOR d = SPW_VSub(toward, muzzle);
  SPW_VecNormalise(&d);
  SPW_VECTOR s{};
  if (!Side(vnFX_ViewDirection(), d, kFlashHalfWidth, &s)) return;
  const float u0 = kFlashCell * static_cast<float>(PLAT_Rand() % 3);
  vnHITSCAN_DrawStrip(node, texture, muzzle, SPW_VScale(d, kFlashLength), s, u0, 0.0f,
                      u0 + kFlashCell, kFlashCell, kWhite);
}
