// The terrain-noise overlay: a textured square laid on the ground where the camera looks, fading
// out with the distance, rebuilt every frame it is drawn.
#include "missions/control/controller/noiseoverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/collide/collide.h"
#include "engine/tess/tess.h"
#include "engine/vdisplay/vdisplay.h"
#include "platform/trace.h"

namespace {

VNMISSCONT_NOISEOVERLAY g_overlay;

// The pieces sit above everything else laid on the ground.
constexpr float kPiecePriority = 1000.0f;

void ReleasePieces() {
  for (SPW_TESS*& piece : g_overlay.apPieces) {
    if (piece) SPW_ReleaseTessellation(piece);
    piece = nullptr;
  }
}

// Where the view's middle ray meets the terrain within the radius.
bool GroundAhead(const SPW_VDISPLAY* view, float radius, SPW_VECTOR* hit) {
  const SPW_MATRIX& m = view->mCamera;
  SPW_VECTOR eye{m.m[3][0], m.m[3][1], m.m[3][2]};
  // The view looks down its -z axis.
  SPW_VECTOR ahead{-m.m[2][0], -m.m[2][1], -m.m[2][2]};
  if (!(SPW_VecNormalise(&ahead) > 0.0f)) return false;
  const SPW_VECTOR reach{ahead.x * radius, ahead.y * radius, ahead.z * radius};
  float best = 1.0f;  // the whole reach, in its own length
  return SPW_CollideTerrain(view->pScene, &eye, &reach, radius, hit, &best) == 1;
}

}  // namespace

VNMISSCONT_NOISEOVERLAY* vnMISSCONT_CreateNoiseOverlay(SPW_DISPLAYNODE* view, int32_t texture,
                                                       uint32_t colour, float size, float fade,
                                                       float radius, float tiling) {
  vnMISSCONT_FreeNoiseOverlay();
  if (!view || !(tiling > 0.0f) || !(size > 0.0f) || !(radius > 0.0f)) {
    PLAT_Trace("vnMISSCONT_CreateNoiseOverlay: no view, or a size, radius or tiling not above 0\n");
    return nullptr;
  }
  g_overlay.nTexture = texture;
  g_overlay.dwColour = colour;
  g_overlay.fSize = size;
  g_overlay.fFade = fade;
  g_overlay.fRadius = radius;
  g_overlay.fInvTiling = 1.0f / tiling;
  g_overlay.pView = view;
  g_overlay.pCallback =
      SPW_AddDisplayNode(view, vnMISSCONT_DrawNoiseOverlay, VNMISSCONT_NOISE_OVERLAY_PRIORITY, nullptr);
  if (!g_overlay.pCallback) {
    PLAT_Trace("vnMISSCONT_CreateNoiseOverlay: no draw callback on the view\n");
    g_overlay = {};
    return nullptr;
  }
  return &g_overlay;
}

int32_t vnMISSCONT_DrawNoiseOverlay(SPW_DISPLAYNODE* node, SPPD_VIEWPORT*, SGE_DATAREF*) {
  ReleasePieces();
  const SPW_VDISPLAY* view = SPW_GetVDisplay(node);
  SPW_VECTOR hit;
  if (!view || !view->pScene || !GroundAhead(view, g_overlay.fRadius, &hit)) return -1;
  const SPW_MATRIX& m = view->mCamera;
  const SPW_VECTOR eye{m.m[3][0], m.m[3][1], m.m[3][2]};
  // Nearer than the fade distance the overlay shows in full; at the radius it is gone.
  const float fade2 = g_overlay.fFade * g_overlay.fFade;
  const float span = g_overlay.fRadius * g_overlay.fRadius - fade2;
  const float q = std::max(SPW_VecDistSq(&eye, &hit), fade2);
  const float a = span > 0.0f ? std::clamp((q - fade2) / span, 0.0f, 1.0f) : 0.0f;
  const auto alpha = static_cast<uint32_t>((1.0f - a) * static_cast<float>(g_overlay.dwColour >> 24));
  const uint32_t colour = (g_overlay.dwColour & 0x00FFFFFFu) | alpha << 24;
  const float h = g_overlay.fSize;
  const float xs[4] = {hit.x - h, hit.x + h, hit.x + h, hit.x - h};
  const float ys[4] = {hit.y - h, hit.y - h, hit.y + h, hit.y + h};
  // Texture coordinates from the world, moved by whole tiles to stay small.
  const float tile = 1.0f / g_overlay.fInvTiling;
  const float shiftX = xs[0] - std::fmod(xs[0], tile), shiftY = ys[0] - std::fmod(ys[0], tile);
  auto point = [&](float x, float y) {
    return SPPD_VERTEX{0, colour, x, y, hit.z, (x - shiftX) * g_overlay.fInvTiling,
                       (y - shiftY) * g_overlay.fInvTiling};
  };
  for (int32_t i = 0; i < VNMISSCONT_NOISE_PIECES; ++i) {
    const int32_t j = (i + 1) % VNMISSCONT_NOISE_PIECES;
    const SPPD_VERTEX triangle[3] = {point(hit.x, hit.y), point(xs[i], ys[i]), point(xs[j], ys[j])};
    g_overlay.apPieces[i] =
        SPW_CreateTessellation(view->pScene, triangle, 3, SPW_TESS_KIND_TRANSLUCENT,
                               g_overlay.nTexture, SPW_TESS_NO_ITEMS, 0.0f, 0.0f, nullptr,
                               kPiecePriority, 0, 0, 0.0f, 0.0f);
  }
  return -1;
}

void vnMISSCONT_FreeNoiseOverlay() {
  ReleasePieces();
  if (g_overlay.pCallback) SPW_RemoveDisplayNode(g_overlay.pCallback);
  g_overlay = {};
}

const VNMISSCONT_NOISEOVERLAY* vnMISSCONT_GetNoiseOverlay() {
  return g_overlay.pCallback ? &g_overlay : nullptr;
}
