// Thruster flames: the passes, their beams and glows, the bottom lights and the height scale.
#include "world/thrusters/thrusters.h"

#include <algorithm>
#include <cmath>

#include "engine/dobject/dobject.h"
#include "engine/driver/sppd.h"
#include "engine/kernel/frametime.h"
#include "engine/math/vecops.h"
#include "engine/scene/scene.h"
#include "engine/terrain/terrain.h"
#include "engine/tess/viewstack.h"
#include "platform/random.h"
#include "world/attach/attach.h"
#include "world/mission/misscont.h"
#include "world/mission/overlay.h"
#include "world/unitman/unitman.h"

namespace {

constexpr int32_t kQuad = 4;  // corners of a flame's quad

// The thrusters' tuning, by what it shapes.
constexpr struct TUNING {
  // The flames: their half width, frames and cells on the sheet, the flash and the jitter.
  float halfWidth = 0.8f;
  int32_t flameFrames = 6;
  int32_t drawsPerFrame = 2;
  float cellU = 53.0f / 128.0f;
  float cellV = 21.0f / 128.0f;
  int32_t cellColumns = 2;
  float flashShown = 0.0375f;
  float glowUV = 0.5f;
  float jitterStep = 0.005f;
  int32_t jitterRange = 100;

  // The bottom lights: blue-white, pulsing between 12.5 and 22.5 as the kind's phase turns.
  float lightRadius = 10.0f;
  uint32_t lightColour = 0xff88ccffu;
  uint32_t lightValue = 1;
  float lightGlow = 10.0f;
  float phaseStep = 0.01f;
  float pulseBase = 1.5f;
  float pulseScale = 5.0f;

  // The quads' colour and clip mask; the flames' scale off the terrain and their clearance.
  uint32_t white = 0xFFFFFFFFu;
  uint32_t clipMask = 0xFFFFFFFFu;
  float offTerrainScale = 1.0f;
  float groundClearance = 1.0f;
} kTuning{};

struct DRAW {
  SPPD_PFN_RenderFVFPolygonAdditive draw;
  SPW_DISPLAY* display;
  const SPW_MATRIX* view;
  SPW_VECTOR forward;  // the camera's view direction
};

void Submit(const DRAW& d, const SPW_VECTOR (&corner)[kQuad], const float (&uv)[kQuad][2],
            int32_t texture, uint32_t colour) {
  SPPD_VERTEX v[kQuad];
  for (int32_t k = 0; k < kQuad; ++k) {
    SPW_VECTOR p;
    SPW_MatTransformPoint(d.view, &corner[k], &p);
    v[k] = {0, colour, p.x, p.y, p.z, uv[k][0], uv[k][1]};
  }
  d.draw(d.display, v, kQuad, 1, texture, 0, kTuning.clipMask);
}

// Advances the cell every second draw; with both passes on that is once per frame.
void Step(VNTHRUSTERS* t) {
  if (++t->nFlickerStep < kTuning.drawsPerFrame) return;
  t->nFlickerStep = 0;
  t->nFlickerFrame = (t->nFlickerFrame + 1) % kTuning.flameFrames;
}

// Runs the pass's flicker down; whether the glow shows on this draw.
bool Flicker(VNTHRUSTERS* t, int32_t pass) {
  float& timer = t->afFlicker[pass];
  timer -= SGE_GetFrameTime();
  if (timer < 0.0f) {
    timer = VNTHRUST_FLICKER;
    return true;
  }
  return timer < kTuning.flashShown;
}

// A flame's quad, textured with the flicker's current cell of the sheet.
void SubmitFlame(const DRAW& d, const VNTHRUSTERS* t, const SPW_VECTOR (&corner)[kQuad]) {
  const float u0 = static_cast<float>(t->nFlickerFrame % kTuning.cellColumns) * kTuning.cellU;
  const float v0 = static_cast<float>(t->nFlickerFrame / kTuning.cellColumns) * kTuning.cellV;
  const float uv[kQuad][2] = {{u0, v0},
                              {u0 + kTuning.cellU, v0},
                              {u0 + kTuning.cellU, v0 + kTuning.cellV},
                              {u0, v0 + kTuning.cellV}};
  Submit(d, corner, uv, t->nTexture, kTuning.white);
}

// The beam's four corners: its start on either side, then its far end.
void DrawBeam(const DRAW& d, const VNTHRUSTERS* t, const SPW_VECTOR& start, const SPW_VECTOR& far,
              const SPW_VECTOR& side) {
  const SPW_VECTOR s = SPW_VScale(side, kTuning.halfWidth);
  const SPW_VECTOR end = SPW_VAdd(start, far);
  const SPW_VECTOR corner[kQuad] = {SPW_VAdd(start, s), SPW_VSub(start, s), SPW_VSub(end, s),
                                    SPW_VAdd(end, s)};
  SubmitFlame(d, t, corner);
}

float Jitter(const VNTHRUST_GLOWSHAPE& g) {
  return g.bJitter ? static_cast<float>(PLAT_Rand() % kTuning.jitterRange) * kTuning.jitterStep
                   : 0.0f;
}

void DrawGlow(const DRAW& d, const VNTHRUSTERS* t, const VNTHRUST_GLOWSHAPE& g,
              const SPW_VECTOR& at, const SPW_VECTOR& axis, const SPW_VECTOR& side) {
  static const float kUV[kQuad][2] = {
      {0, 0}, {kTuning.glowUV, 0}, {kTuning.glowUV, kTuning.glowUV}, {0, kTuning.glowUV}};
  const float s = Jitter(g);
  const float length = g.fLength + s;
  const SPW_VECTOR w = SPW_VScale(side, g.fHalfWidth + s);
  SPW_VECTOR top = at, bottom;
  if (g.nLayout == VNTHRUST_GLOW_COLUMN) {
    static const SPW_VECTOR kDown = {0.0f, 0.0f, -1.0f};
    SPW_VECTOR across;
    SPW_VecCross(&d.forward, &kDown, &across);
    top.z += g.fRise;
    bottom = {top.x, top.y, top.z - length};
    const SPW_VECTOR c = SPW_VScale(across, g.fHalfWidth + s);
    const SPW_VECTOR corner[kQuad] = {SPW_VAdd(top, c), SPW_VSub(top, c), SPW_VSub(bottom, c),
                                      SPW_VAdd(bottom, c)};
    return Submit(d, corner, kUV, t->nGlowTexture, g.dwColour);
  }
  bottom = SPW_VAdd(top, SPW_VScale(axis, length));
  const SPW_VECTOR corner[kQuad] = {SPW_VAdd(top, w), SPW_VSub(top, w), SPW_VSub(bottom, w),
                                    SPW_VAdd(bottom, w)};
  Submit(d, corner, kUV, t->nGlowTexture, g.dwColour);
}

// Across the beam as the camera sees it; false when the camera looks along the beam.
bool Across(const DRAW& d, const SPW_VECTOR& axis, SPW_VECTOR* side) {
  SPW_VecCross(&d.forward, &axis, side);
  return SPW_VecNormalise(side) != 0.0f;
}

// unit: from start towards the beam's end, normalised; length: how long it was before.
void PlaceLight(VNTHRUSTERS* t, const VNTHRUST_MODEL& m, int32_t i, const SPW_VECTOR& start,
                const SPW_VECTOR& unit, float length) {
  SPW_LIGHT*& light = t->apLight[i];
  if (!light) {
    SPW_SCENE* scene = vnMISSCONT_GetScene();
    if (!scene) return;
    light = SPW_CreateLight(scene, &start, kTuning.lightRadius, kTuning.lightColour,
                            kTuning.lightValue, 0);
    if (!light) return;
    SPW_SetLightCallback(light, kTuning.lightGlow,
                         m.bLightsTestBlocking ? vnUNIT_IsSegmentBlocked : nullptr);
  }
  SPW_SetLightPosition(light, &start);
  if (length > 0.0f) light->vDirection = unit;
  float phase = 0.0f;
  if (m.pLightPhase) phase = (*m.pLightPhase += kTuning.phaseStep);
  SPW_SetLightRadius(
      light, (std::cos(phase) + kTuning.pulseBase) * kTuning.pulseScale + kTuning.lightRadius);
}

constexpr int32_t kMaxPassNodes = std::max(VNTHRUST_MAX_BOTTOM, 2 * VNTHRUST_MAX_BACK);

// The indices of a pass's nodes when each is given by index: those go through the object's
// node walk together, sharing the hull above them.
bool ByIndex(const VNTHRUST_NODE* nodes, int32_t count, int32_t* indices) {
  for (int32_t i = 0; i < count; ++i) {
    if (nodes[i].pszName || nodes[i].nIndex < 0) return false;
    indices[i] = nodes[i].nIndex;
  }
  return true;
}

// The world matrices or positions of a pass's nodes; found[i] is false where the object lacks
// the node.
template <typename Out>
void PassNodes(SPW_DOBJECT* object, const VNTHRUST_NODE* nodes, int32_t count, Out* out, bool* found,
               int32_t (*together)(SPW_DOBJECT*, const int32_t*, int32_t, Out*),
               bool (*alone)(SPW_DOBJECT*, const VNTHRUST_NODE&, Out*)) {
  int32_t indices[kMaxPassNodes]{};
  if (object && ByIndex(nodes, count, indices) && together(object, indices, count, out)) {
    std::fill(found, found + count, true);
    return;
  }
  for (int32_t i = 0; i < count; ++i) found[i] = alone(object, nodes[i], &out[i]);
}

SPW_VECTOR Position(const SPW_MATRIX& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }

void DrawBottom(const DRAW& d, VNTHRUSTERS* t, const VNTHRUST_MODEL& m, SPW_DOBJECT* object,
                bool flash) {
  const int32_t count = std::clamp(m.nBottom, 0, VNTHRUST_MAX_BOTTOM);
  SPW_VECTOR at[VNTHRUST_MAX_BOTTOM];
  bool found[VNTHRUST_MAX_BOTTOM];
  PassNodes(object, m.aBottom, count, at, found, SPW_GetNodeWorldPositions, vnTHRUST_NodePosition);
  // Every bottom beam runs straight down the same drop: its direction, which its light takes
  // too, and its side across the view are the pass's, worked out once.
  const SPW_VECTOR axis{0.0f, 0.0f, -m.fBottomDrop};
  SPW_VECTOR unit = axis, side;
  const float reach = SPW_VecNormalise(&unit);
  const bool seen = Across(d, axis, &side);
  for (int32_t i = 0; i < count; ++i) {
    if (!found[i]) continue;
    const SPW_VECTOR start = at[i];
    t->vBeamStart = start;
    t->vBeamEnd = {start.x, start.y, start.z - m.fBottomDrop};
    PlaceLight(t, m, i, t->vBeamStart, unit, reach);
    if (!seen) continue;
    const float length =
        static_cast<float>(m.nBottomLength - PLAT_Rand() % 2) * t->fScale;
    DrawBeam(d, t, start, SPW_VScale(unit, length), side);
    if (flash) DrawGlow(d, t, m.glow, start, unit, side);
  }
}

float BackLength(const VNTHRUST_MODEL& m) {
  return static_cast<float>(m.nBackLength + PLAT_Rand() % 2);
}

void DrawBack(const DRAW& d, VNTHRUSTERS* t, const VNTHRUST_MODEL& m, SPW_DOBJECT* object,
              bool flash) {
  // Each engine's start node, then its end node when it names one.
  const int32_t engines = std::clamp(m.nBack, 0, VNTHRUST_MAX_BACK);
  VNTHRUST_NODE nodes[2 * VNTHRUST_MAX_BACK]{};
  int32_t endAt[VNTHRUST_MAX_BACK];
  int32_t count = 0;
  bool axes = false;  // an engine without an end node runs along its start node's axis
  for (int32_t i = 0; i < engines; ++i) {
    const VNTHRUST_ENGINE& e = m.aBack[i];
    nodes[count++] = e.start;
    endAt[i] = (e.end.pszName || e.end.nIndex >= 0) ? count : -1;
    if (endAt[i] >= 0) nodes[count++] = e.end;
    axes = axes || endAt[i] < 0;
  }
  SPW_MATRIX at[2 * VNTHRUST_MAX_BACK];
  SPW_VECTOR pos[2 * VNTHRUST_MAX_BACK];
  bool found[2 * VNTHRUST_MAX_BACK];
  if (axes) {
    PassNodes(object, nodes, count, at, found, SPW_GetNodeWorldTransforms, vnTHRUST_NodeMatrix);
    for (int32_t k = 0; k < count; ++k)
      if (found[k]) pos[k] = Position(at[k]);
  } else {
    PassNodes(object, nodes, count, pos, found, SPW_GetNodeWorldPositions, vnTHRUST_NodePosition);
  }
  for (int32_t i = 0, next = 0; i < engines; ++i) {
    const int32_t first = next;
    next += endAt[i] >= 0 ? 2 : 1;
    if (!found[first]) continue;
    t->vBeamStart = pos[first];
    if (endAt[i] >= 0) {
      // A missing end node keeps the previous end.
      if (found[endAt[i]]) t->vBeamEnd = pos[endAt[i]];
    } else {
      const SPW_MATRIX& start = at[first];
      t->vBeamEnd = SPW_VAdd(t->vBeamStart, {start.m[1][0], start.m[1][1], start.m[1][2]});
    }
    SPW_VECTOR axis = SPW_VSub(t->vBeamEnd, t->vBeamStart), side;
    if (!Across(d, axis, &side)) continue;
    SPW_VecNormalise(&axis);
    SPW_VECTOR far[2];
    for (SPW_VECTOR& p : far) {
      p.x = BackLength(m) * axis.x;
      p.y = BackLength(m) * axis.y;
      p.z = BackLength(m) * axis.z;
    }
    // The first far corner takes the first draw, the second the next.
    const SPW_VECTOR s = SPW_VScale(side, kTuning.halfWidth);
    const SPW_VECTOR corner[kQuad] = {SPW_VAdd(t->vBeamStart, s), SPW_VSub(t->vBeamStart, s),
                                      SPW_VSub(SPW_VAdd(t->vBeamStart, far[0]), s),
                                      SPW_VAdd(SPW_VAdd(t->vBeamStart, far[1]), s)};
    SubmitFlame(d, t, corner);
    if (flash) DrawGlow(d, t, m.glow, t->vBeamStart, axis, side);
  }
}

void DrawGlowPass(const DRAW& d, const VNTHRUSTERS* t, const VNTHRUST_MODEL& m,
                  SPW_DOBJECT* object) {
  for (int32_t i = 0; i < m.nGlow && i < 2; ++i) {
    SPW_VECTOR at;
    if (!vnTHRUST_NodePosition(object, m.aGlow[i], &at)) continue;
    DrawGlow(d, t, m.glowPass, at, {0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f});
  }
}

}  // namespace

bool vnTHRUST_NodeMatrix(SPW_DOBJECT* object, const VNTHRUST_NODE& node, SPW_MATRIX* out) {
  if (!object) return false;
  if (node.pszName) return SPW_GetNamedNodeTransform(object, node.pszName, out, nullptr) != 0;
  return node.nIndex >= 0 && SPW_GetNodeWorldTransform(object, node.nIndex, out, nullptr) != 0;
}

bool vnTHRUST_NodePosition(SPW_DOBJECT* object, const VNTHRUST_NODE& node, SPW_VECTOR* out) {
  // A node by index goes through the walk that makes its position alone.
  if (object && !node.pszName && node.nIndex >= 0)
    return SPW_GetNodeWorldPositions(object, &node.nIndex, 1, out) != 0;
  SPW_MATRIX m;
  if (!vnTHRUST_NodeMatrix(object, node, &m)) return false;
  *out = {m.m[3][0], m.m[3][1], m.m[3][2]};
  return true;
}

void vnTHRUST_Init(VNTHRUSTERS* t, int32_t texture, int32_t glowTexture) {
  *t = {};
  t->nTexture = texture;
  t->nGlowTexture = glowTexture;
  t->fScale = 1.0f;
}

void vnTHRUST_On(VNTHRUSTERS* t, SGE_TASK* task, int32_t pass) {
  if (pass < 0 || pass >= VNTHRUST_PASSES) return;
  if (!t->apNode[pass])
    t->apNode[pass] = vnFX_AttachTask(vnMISSCONT_GetAttachDisplay(), task, nullptr, pass);
  t->afFlicker[pass] = VNTHRUST_FLICKER;
}

void vnTHRUST_Off(VNTHRUSTERS* t, int32_t pass) {
  if (pass < 0 || pass >= VNTHRUST_PASSES) return;
  vnFX_AttachNodeRelease(t->apNode[pass]);
  t->apNode[pass] = nullptr;
  if (pass == VNTHRUST_BOTTOM) vnTHRUST_FreeLights(t);
}

void vnTHRUST_FreeLights(VNTHRUSTERS* t) {
  for (SPW_LIGHT*& light : t->apLight) {
    if (light) SPW_FreeLight(light);
    light = nullptr;
  }
}

void vnTHRUST_Release(VNTHRUSTERS* t) {
  for (int32_t pass = 0; pass < VNTHRUST_PASSES; ++pass) vnTHRUST_Off(t, pass);
}

void vnTHRUST_Draw(VNTHRUSTERS* t, const VNTHRUST_MODEL& m, SPW_DOBJECT* object,
                   const VNFX_ATTACHNODE* node) {
  if (!t || !object || !node) return;
  const int32_t pass = node->nValue;
  if (pass < 0 || pass >= VNTHRUST_PASSES || t->apNode[pass] != node) return;
  SPW_DISPLAYNODE* view = vnFX_AttachNodeGetDrawRecord(node);
  SPW_DISPLAY* display = view ? view->pDisplay : nullptr;
  SPPD_DRIVERTABLE* drv = display ? SPW_GetDisplayDriver(display) : nullptr;
  if (!drv || !drv->SPPD_RenderFVFPolygonAdditive) return;
  DRAW d{drv->SPPD_RenderFVFPolygonAdditive, display, SPW_MatStackTop(&SPW_ViewStack), {}};
  static const SPW_VECTOR kAhead = {0.0f, 0.0f, -1.0f};
  SPW_MatRotateVector(SPW_MatStackTop(&SPW_CameraStack), &kAhead, &d.forward);
  Step(t);
  if (pass == VNTHRUST_GLOW) return DrawGlowPass(d, t, m, object);
  const bool flash = Flicker(t, pass);
  if (pass == VNTHRUST_BOTTOM)
    DrawBottom(d, t, m, object, flash);
  else
    DrawBack(d, t, m, object, flash);
}

void vnTHRUST_UpdateScale(VNTHRUSTERS* t, SPW_DOBJECT* object, const VNTHRUST_NODE& node,
                          float threshold) {
  if (!t || !object) return;
  SPW_VECTOR at;
  if (!vnTHRUST_NodePosition(object, node, &at)) {
    t->fScale = kTuning.offTerrainScale;
    return;
  }
  SPW_VECTOR ground = at;
  SPW_SCENE* scene = vnMISSCONT_GetScene();
  if (!scene || !SPW_GetTerrainHeight(scene, &ground)) {
    t->fScale = kTuning.offTerrainScale;
    return;
  }
  const float h = std::fabs(at.z - ground.z);
  if (h < threshold) t->fScale = (h - kTuning.groundClearance) / threshold;
}
