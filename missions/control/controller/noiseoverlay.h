#pragma once
// The terrain-noise overlay of the mission's view: where the camera's middle ray meets the
// terrain within a radius, a square of the noise texture is laid on the ground in four
// triangles, fading from the fade distance out to the radius. One overlay at a time; a draw
// callback of the view rebuilds its pieces every frame it is drawn.
#include <cstdint>

#include "engine/display/display.h"

struct SPW_TESS;

constexpr uint32_t VNMISSCONT_NOISE_OVERLAY_PRIORITY = 416;
constexpr int32_t VNMISSCONT_NOISE_PIECES = 4;
// Where the noise textures the mission definitions name are found.
constexpr char VNMISSCONT_NOISE_TEXTURE_FOLDER[] = "sprites/effects/%s";

struct VNMISSCONT_NOISEOVERLAY {
  int32_t nTexture;
  uint32_t dwColour;  // ARGB; its alpha is the overlay's at full strength
  float fSize;        // half the square's side
  float fFade;        // nearer than this the overlay shows in full
  float fRadius;      // the ray's reach; at this distance the overlay is gone
  float fInvTiling;   // texture repeats per world unit
  SPW_DISPLAYNODE* pView;
  SPW_DISPLAYCB* pCallback;
  SPW_TESS* apPieces[VNMISSCONT_NOISE_PIECES];  // the last frame's
};

// Adds the draw callback to the view at priority 416 (any earlier overlay goes first); the
// record, or null (traced) without a view, for a size, radius or tiling not above 0, or when the
// callback cannot be added.
VNMISSCONT_NOISEOVERLAY* vnMISSCONT_CreateNoiseOverlay(SPW_DISPLAYNODE* view, int32_t texture,
                                                       uint32_t colour, float size, float fade,
                                                       float radius, float tiling);
// The callback: releases the last pieces and lays the new ones. Always -1.
int32_t vnMISSCONT_DrawNoiseOverlay(SPW_DISPLAYNODE* node, SPPD_VIEWPORT* vp, SGE_DATAREF* data);
// Releases the pieces and the callback and forgets the texture.
void vnMISSCONT_FreeNoiseOverlay();
// The overlay while one exists, else null.
const VNMISSCONT_NOISEOVERLAY* vnMISSCONT_GetNoiseOverlay();
