// The flying bolts drawn: a camera-facing additive quad each, cut from the bolt texture by its
// frame counter, and the muzzle flash of a bolt's first drawn frame.
#include "effects/weapons/boltgunclass.h"
#include "effects/weapons/hitscan.h"
#include "engine/math/vecops.h"
#include "world/attach/attach.h"

namespace {

// The light cannon's sheet: two columns, a row of 30/256 picked by the frame counter.
constexpr float kStripCellU = 0.5f, kStripCellV = 0.1171875f, kStripRow = 30.0f / 256.0f;
constexpr int32_t kStripRowFrames = 5;
// The plasma weapons' sheet: four by four.
constexpr float kGridCell = 0.25f;
constexpr int32_t kGridColumns = 4;
constexpr float kHalfWidth = 0.2f;
// The bolt's length behind its head, never past its start.
constexpr float kLength = 2.0f;

void Cell(VNBOLTGUN_SHEET sheet, int32_t n, float* u0, float* v0, float* du, float* dv) {
  if (sheet == VNBOLTGUN_SHEET::Grid) {
    *u0 = static_cast<float>(n % kGridColumns) * kGridCell;
    *v0 = static_cast<float>(n / kGridColumns) * kGridCell;
    *du = *dv = kGridCell;
    return;
  }
  *u0 = static_cast<float>(n & 1) * kStripCellU;
  *v0 = static_cast<float>(n / kStripRowFrames) * kStripRow;
  *du = kStripCellU;
  *dv = kStripCellV;
}

void DrawBolt(const VNBOLTGUN* self, const VNBOLT* bolt, const VNFX_ATTACHNODE* node) {
  SPW_VECTOR d = SPW_VSub(bolt->vEnd, bolt->vStart);
  if (SPW_VecNormalise(&d) == 0.0f) return;
  const SPW_VECTOR v = vnFX_ViewDirection();
  SPW_VECTOR side{};
  SPW_VecCross(&v, &d, &side);
  side = SPW_VScale(side, kHalfWidth);
  const float length = bolt->fTravelled < kLength ? bolt->fTravelled : kLength;
  if (length <= 0.0f) return;
  const SPW_VECTOR head = vnBOLTGUN_Head(bolt);
  const SPW_VECTOR tail = SPW_VSub(head, SPW_VScale(d, length));
  float u0 = 0.0f, v0 = 0.0f, du = 0.0f, dv = 0.0f;
  Cell(self->pClass->sheet, bolt->nFrame, &u0, &v0, &du, &dv);
  vnHITSCAN_DrawStrip(node, self->nBoltTexture, tail, SPW_VScale(d, length), side, u0, v0, u0 + du,
                      v0 + dv, self->adwColour[0]);
}

}  // namespace

void vnBOLTGUN_Draw(VNBOLTGUN* self, const VNFX_ATTACHNODE* node) {
  bool flying = false;
  for (const VNBOLT& bolt : self->aBolts) flying = flying || bolt.bActive;
  if (!flying) {
    vnFX_AttachNodeRelease(self->pAttach);
    self->pAttach = nullptr;
    return;
  }
  if (!self->pAttach || node != self->pAttach) return;
  for (VNBOLT& bolt : self->aBolts) {
    if (!bolt.bActive) continue;
    if (bolt.bFirstFrame) vnHITSCAN_DrawMuzzleQuad(node, self->nFlashTexture, bolt.vStart, bolt.vEnd);
    bolt.bFirstFrame = 0;
    DrawBolt(self, &bolt, node);
  }
}
