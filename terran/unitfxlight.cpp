// Helmet lights: engine lights on the soldier's head, a pool each on the ground ahead, and the
// beams its owner draws when its draw node comes round. Nothing here keeps a callback on the
// record: the owner's draw node is the only way back, and switching off gives it up.
#include <algorithm>
#include <cmath>

#include "engine/dobject/dobject.h"
#include "engine/math/vecops.h"
#include "engine/memory/memblock.h"
#include "engine/scene/scene.h"
#include "engine/tess/tess.h"
#include "platform/trace.h"
#include "terran/draw.h"
#include "terran/unitfx.h"
#include "world/attach/attach.h"
#include "world/mission/effecttexture.h"
#include "world/mission/misscont.h"
#include "world/mission/overlay.h"
#include "world/unitman/unitman.h"

namespace {

// The name of the model node whose transform gives the anchor in vnFX_LightUpdate.
constexpr const char* kHeadNode = "e";
// The beam starts this far above the light and widens from 0.3 to 0.45 each side.
constexpr float kBeamLift = 0.2f;
constexpr float kBeamNear = 0.3f, kBeamFar = 0.45f;
// The quad on the ground: 0.4 each side, 0.4 long, fading to half.
constexpr float kGroundHalf = 0.4f, kGroundLength = 0.4f;
constexpr float kGroundLift = 0.05f;  // kept off the terrain it lies on
constexpr uint32_t kGroundNearAlpha = 255, kGroundFarAlpha = 128;
// A light's pool on the ground reaches a fifth of its radius ahead and is as bright as its
// intensity allows (5.0 and more: full).
constexpr float kPoolShare = 0.2f;
// 51 × intensity goes to Grey, which clamps at 255: intensity 5.0 gives 255, and 2.0 gives 102.
constexpr float kPoolBrightness = 51.0f;
// The pool's tessellation: translucent, laid on the terrain only.
constexpr int32_t kPoolKind = SPW_TESS_KIND_TRANSLUCENT;
constexpr uint32_t kPoolFlags = SPW_TESS_NO_ITEMS;
constexpr float kPoolClip0 = 5.0f, kPoolClip1 = -1.0f;
constexpr float kPoolHeightTolerance = 3.0f;

// Drops z and normalises. A null direction, or one straight up, falls back to +y; {3, 4, 9}
// becomes {0.6, 0.8, 0}.
SPW_VECTOR Flat(const SPW_VECTOR* direction) {
  SPW_VECTOR d{direction ? direction->x : 0.0f, direction ? direction->y : 1.0f, 0.0f};
  if (SPW_VecNormalise(&d) == 0.0f) d = {0.0f, 1.0f, 0.0f};
  return d;
}

// The level is clamped before the cast so it cannot wrap, but alpha goes in unclamped and must
// already be 0 to 255.
uint32_t Grey(float level, uint32_t alpha) {
  const auto g = static_cast<uint32_t>(std::clamp(level, 0.0f, 255.0f));
  return alpha << 24 | g << 16 | g << 8 | g;
}

// Only index 0, and only with an odd count: with 3 lights, light 0 is the spot and lights 1 and 2
// stand beside it.
bool IsSpot(const VNFX_LIGHTS* l, int32_t index) { return index == 0 && (l->count & 1); }

// The cosine of the 35 degree half cone is about 0.819, which makes the factor 1/(1 − 0.819),
// about 5.5.
void MakeSpot(SPW_LIGHT* light, const SPW_VECTOR& direction) {
  light->dwKind = SPW_LIGHT_CONE;
  light->fConeCos = std::cos(VNFX_LIGHT_CONE);
  light->fConeFactor = 1.0f / (1.0f - light->fConeCos);
  light->vDirection = direction;
}

void FreePool(VNFX_LIGHTENTRY& e) {
  if (e.pool) SPW_ReleaseTessellation(e.pool);
  e.pool = nullptr;
}

// The pool ahead of the light, on the ground under it.
void BuildPool(const VNFX_LIGHTS* l, VNFX_LIGHTENTRY& e, const SPW_VECTOR& ahead) {
  // The old tessellation is released first; without a scene the entry is left with no pool at all.
  FreePool(e);
  if (!l->scene) return;
  // With radius 10, half is 2: the centre lies 2 ahead of the light, and the quad is 4 long and 4
  // wide. The quad sits VNFX_LIGHT_HEAD below the anchor, even when the anchor came from the model
  // node.
  const float half = kPoolShare * e.radius;
  const SPW_VECTOR c{e.anchor.x + ahead.x * half, e.anchor.y + ahead.y * half,
                     e.anchor.z - VNFX_LIGHT_HEAD};
  const SPW_VECTOR along = SPW_VScale(ahead, half);
  const SPW_VECTOR across{-along.y, along.x, 0.0f};
  const uint32_t colour = Grey(kPoolBrightness * e.intensity, 255);
  const SPPD_VERTEX quad[4] = {
      {0, colour, c.x - along.x - across.x, c.y - along.y - across.y, c.z, 0, 1},
      {0, colour, c.x - along.x + across.x, c.y - along.y + across.y, c.z, 1, 1},
      {0, colour, c.x + along.x + across.x, c.y + along.y + across.y, c.z, 1, 0},
      {0, colour, c.x + along.x - across.x, c.y + along.y - across.y, c.z, 0, 0}};
  e.pool = SPW_CreateTessellation(l->scene, quad, 4, kPoolKind, l->torchTexture, kPoolFlags,
                                  kPoolClip0, kPoolClip1, nullptr, kPoolHeightTolerance, 0, 0,
                                  1.0f, 1.0f);
}

// A null entries block skips the loop; the draw node is still given back and the record marked
// off.
void TurnOff(VNFX_LIGHTS* l) {
  for (int32_t i = 0; l->entries && i < l->count; ++i) {
    VNFX_LIGHTENTRY& e = l->entries[i];
    if (e.light) SPW_FreeLight(e.light);
    e.light = nullptr;
    FreePool(e);
  }
  if (l->node) vnFX_AttachNodeRelease(l->node);
  l->node = nullptr;
  l->on = 0;
}

void DrawBeam(const VNFX_LIGHTS* l, const VNFX_ATTACHNODE* node, const VNFX_LIGHTENTRY& e,
              const SPW_VECTOR& direction, const SPW_VECTOR& up) {
  // The beam runs from 0.2 above the light to the full length of direction beyond it. If direction
  // and up are parallel, their cross product has no length and the beam is skipped.
  const SPW_VECTOR from{e.anchor.x, e.anchor.y, e.anchor.z + kBeamLift};
  const SPW_VECTOR to = SPW_VAdd(from, direction);
  SPW_VECTOR side = SPW_VCross(direction, up);
  if (SPW_VecNormalise(&side) == 0.0f) return;
  SPW_VECTOR beam = direction;
  SPW_VecNormalise(&beam);
  // Seen side-on a beam is brightest; seen along its length it vanishes.
  const float c = SPW_VDot(beam, vnTERUNIT_ViewDirection());
  // c = 0 gives grey 255, c = 0.5 gives 191, and c = ±1 gives 0.
  const uint32_t grey = Grey(255.0f * (1.0f - c * c), 255);
  // The quad is 0.6 wide at the light and 0.9 wide at its far end.
  const SPW_VECTOR corners[4] = {SPW_VSub(from, SPW_VScale(side, kBeamNear)),
                                 SPW_VAdd(from, SPW_VScale(side, kBeamNear)),
                                 SPW_VAdd(to, SPW_VScale(side, kBeamFar)),
                                 SPW_VSub(to, SPW_VScale(side, kBeamFar))};
  const uint32_t colours[4] = {grey, grey, grey, grey};
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  vnTERUNIT_DrawQuad(node, corners, colours, uv, l->lightTexture, 1);
}

void DrawGround(const VNFX_LIGHTS* l, const VNFX_ATTACHNODE* node, const VNFX_LIGHTENTRY& e,
                float groundZ, const SPW_VECTOR& ahead) {
  // The quad lies under the light's x and y but at the caller's ground height, lifted 0.05.
  const SPW_VECTOR at{e.anchor.x, e.anchor.y, groundZ + kGroundLift};
  const SPW_VECTOR far = SPW_VAdd(at, SPW_VScale(ahead, kGroundLength));
  const SPW_VECTOR across{-ahead.y * kGroundHalf, ahead.x * kGroundHalf, 0.0f};
  const SPW_VECTOR corners[4] = {SPW_VSub(at, across), SPW_VAdd(at, across),
                                 SPW_VAdd(far, across), SPW_VSub(far, across)};
  const uint32_t nearColour = Grey(255.0f, kGroundNearAlpha);
  const uint32_t farColour = Grey(255.0f, kGroundFarAlpha);
  // The near edge is opaque (255) and the far edge half transparent (128), so the quad fades away
  // from the light.
  const uint32_t colours[4] = {nearColour, nearColour, farColour, farColour};
  const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  vnTERUNIT_DrawQuad(node, corners, colours, uv, l->torchTexture, 0);
}

}  // namespace

SPW_VECTOR vnFX_LightSpot(const VNFX_LIGHTS* l, int32_t index, const SPW_VECTOR* anchor,
                          const SPW_VECTOR* direction) {
  // The spot stands on the anchor itself.
  if (IsSpot(l, index)) return *anchor;
  // Without a spot in the middle the first pair stands one spacing out, as with it.
  const int32_t n = (l->count & 1) ? index - 1 : index;
  const float out = static_cast<float>(n / 2 + 1) * l->spacing;
  const SPW_VECTOR ahead = Flat(direction);
  // Left is ahead turned a quarter turn anticlockwise: ahead {0, 1} gives {−1, 0}.
  const SPW_VECTOR left{-ahead.y, ahead.x, 0.0f};
  const float sign = (n & 1) ? -1.0f : 1.0f;
  return SPW_VAdd(*anchor, SPW_VScale(left, sign * out));
}

int32_t vnFX_LightCreate(VNFX_LIGHTS* l, SGE_TASK* owner, const VNFX_LIGHTSETUP* setup) {
  *l = {};
  // With no setup, or a count that is not positive, the record stays fully cleared, owner
  // included.
  if (!setup || setup->count <= 0) return 0;
  l->owner = owner;
  l->count = setup->count;
  l->spacing = setup->spacing;
  l->colour = setup->colour;
  l->drawValue = setup->drawValue;
  l->lightTexture = vnMISSCONT_GetEffectTextureID(VNFX_LIGHT_TEXTURE);
  l->torchTexture = vnMISSCONT_GetEffectTextureID(VNFX_TORCHLIGHT_TEXTURE);
  // Calloc leaves every light and pool null until vnFX_LightPlace and BuildPool fill them.
  l->entries = static_cast<VNFX_LIGHTENTRY*>(
      SGE_MemCalloc(SGE_GameMem, static_cast<uint32_t>(sizeof(VNFX_LIGHTENTRY) * l->count)));
  if (!l->entries) {
    PLAT_Trace("vnFX_LightCreate: no memory for %d lights\n", l->count);
    // The count is zeroed so that no loop reads the missing entries.
    l->count = 0;
    return 0;
  }
  for (int32_t i = 0; i < l->count; ++i) {
    l->entries[i].radius = setup->radius;
    l->entries[i].intensity = setup->intensity;
  }
  return 1;
}

void vnFX_LightSwitch(VNFX_LIGHTS* l, int32_t on, const SPW_VECTOR* anchor,
                      const SPW_VECTOR* direction) {
  if (!on) {
    if (l->on) TurnOff(l);
    return;
  }
  // Switching on needs an anchor and entries; without either the record stays off.
  if (l->on || !l->entries || !anchor) return;
  l->on = 1;
  // The scene is taken at switch-on, and vnFX_LightUpdate may replace it later.
  l->scene = vnMISSCONT_GetScene();
  vnFX_LightPlace(l, anchor, direction);
  // The draw node is taken last, with the draw value copied from the setup.
  l->node = vnFX_AttachTask(vnMISSCONT_GetAttachDisplay(), l->owner, nullptr, l->drawValue);
}

void vnFX_LightFree(VNFX_LIGHTS* l) {
  // After TurnOff and the free, the record can go through vnFX_LightCreate again.
  TurnOff(l);
  SGE_MemFree(l->entries);
  l->entries = nullptr;
  l->count = 0;
}

void vnFX_LightPlace(VNFX_LIGHTS* l, const SPW_VECTOR* anchor, const SPW_VECTOR* direction) {
  if (!anchor) return;
  const SPW_VECTOR ahead = Flat(direction);
  // Without a scene no light is made, but vnFX_LightFollow still records the anchors.
  for (int32_t i = 0; l->entries && l->scene && i < l->count; ++i) {
    VNFX_LIGHTENTRY& e = l->entries[i];
    // Lights that already exist are kept, so Place only fills in the missing ones.
    if (e.light) continue;
    const SPW_VECTOR at = vnFX_LightSpot(l, i, anchor, direction);
    e.light = SPW_CreateLight(l->scene, &at, e.radius, l->colour, 0, SPW_LIGHT_TERRAIN);
    if (e.light && IsSpot(l, i)) MakeSpot(e.light, ahead);
  }
  vnFX_LightFollow(l, anchor, direction);
}

void vnFX_LightFollow(VNFX_LIGHTS* l, const SPW_VECTOR* anchor, const SPW_VECTOR* direction) {
  if (!anchor) return;
  // The direction is stored flattened; the spot light and the pools use this flat copy.
  l->anchor = *anchor;
  l->direction = Flat(direction);
  for (int32_t i = 0; l->entries && i < l->count; ++i) {
    VNFX_LIGHTENTRY& e = l->entries[i];
    e.anchor = vnFX_LightSpot(l, i, anchor, direction);
    if (e.light) {
      SPW_SetLightPosition(e.light, &e.anchor);
      // Only the spot gets a direction; the others are made without the cone kind.
      if (IsSpot(l, i)) e.light->vDirection = l->direction;
    }
    BuildPool(l, e, l->direction);
  }
}

void vnFX_LightUpdate(VNFX_LIGHTS* l, SPW_SCENE* scene, const VNUNIT* unit, SPW_DOBJECT* model,
                      const SPW_VECTOR* direction) {
  // The anchor is rebuilt every frame, from the translation row m[3] of the "e" node when the
  // model has one.
  if (!l->on || !unit) return;
  if (scene) l->scene = scene;
  SPW_MATRIX m{};
  SPW_VECTOR anchor{unit->vPos.x, unit->vPos.y, unit->vPos.z + VNFX_LIGHT_HEAD};
  if (model && SPW_GetNamedNodeTransform(model, kHeadNode, &m, nullptr))
    anchor = {m.m[3][0], m.m[3][1], m.m[3][2]};
  vnFX_LightFollow(l, &anchor, direction);
}

void vnFX_LightBeams(const VNFX_LIGHTS* l, const VNFX_ATTACHNODE* node, const SPW_VECTOR* ground,
                     const SPW_VECTOR* direction, const SPW_VECTOR* up) {
  // Every pointer is required. The beam takes the raw direction, so its length sets the beam's
  // length (for example, {0, 3, 0} gives a beam 3 long), while the ground quad uses the flat one.
  if (!l->on || !node || !ground || !direction || !up) return;
  const SPW_VECTOR ahead = Flat(direction);
  for (int32_t i = 0; l->entries && i < l->count; ++i) {
    DrawBeam(l, node, l->entries[i], *direction, *up);
    DrawGround(l, node, l->entries[i], ground->z, ahead);
  }
}
