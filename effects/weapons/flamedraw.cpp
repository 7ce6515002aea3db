// The flame stream in drawn mode: each particle a quad stretched along its flight over a cell of
// the stream texture, brightening into the view and greying as it burns out.
#include <algorithm>
#include <cmath>

#include "effects/weapons/flamestream.h"
#include "engine/math/vecops.h"
#include "world/attach/attach.h"

namespace {

constexpr int32_t kCellsPerRow = 4;
constexpr float kCell = 0.25f;
// A particle reaches its full length and width at a third of its range.
constexpr float kGrowShare = 3.0f;
constexpr float kLength = 6.0f;
constexpr float kWidth = 1.5f;
constexpr float kGreyFall = 200.0f;
// The sine of the angle under which a stretch counts as along the view (rounding leaves a cross
// product of parallel vectors a little off zero).
constexpr float kParallel = 1e-4f;

void DrawParticle(const VNFLAME* flame, const VNFX_ATTACHNODE* node, const VNFLAME_PARTICLE* p,
                  const SPW_VECTOR& view) {
  if (!(p->fRange > 0.0f)) return;
  const float f = p->fTravelled / p->fRange;
  const float g = std::min(1.0f, kGrowShare * f);
  // A particle that has not moved, or moves along the view, has no side to widen to.
  const SPW_VECTOR stretch = SPW_VSub(p->vPos, p->vStart);
  SPW_VECTOR side = SPW_VCross(stretch, view);
  if (!(SPW_VecNormalise(&side) > kParallel * SPW_VLength(stretch))) return;
  side = SPW_VScale(side, g * flame->fGrowth * kWidth);
  const SPW_VECTOR end = SPW_VAdd(p->vPos, SPW_VScale(p->vDir, kLength * g));
  const SPW_VECTOR corners[4] = {SPW_VAdd(p->vPos, side), SPW_VSub(p->vPos, side), SPW_VSub(end, side),
                                 SPW_VAdd(end, side)};
  const float u0 = kCell * static_cast<float>(p->nFrame % kCellsPerRow);
  const float v0 = kCell * static_cast<float>(p->nFrame / kCellsPerRow);
  const float uv[4][2] = {{u0, v0}, {u0, v0 + kCell}, {u0 + kCell, v0 + kCell}, {u0 + kCell, v0}};
  const auto grey = static_cast<uint32_t>(255 - static_cast<int32_t>(std::min(1.0f, f) * kGreyFall));
  const uint32_t colour = 0xFF000000u | grey * 0x010101u;
  const uint32_t colours[4] = {colour, colour, colour, colour};
  vnFX_DrawQuad(node, corners, colours, uv, flame->nTexture, 1);
}

}  // namespace

void vnFLAME_DrawParticles(const VNFLAME* flame, const VNFX_ATTACHNODE* node) {
  if (!flame || !node || node != flame->pAttach) return;
  const SPW_VECTOR view = vnFX_ViewDirection();
  for (const VNFLAME_PARTICLE* p : SGE_ListRecords<VNFLAME_PARTICLE>(&flame->particles))
    DrawParticle(flame, node, p, view);
}
