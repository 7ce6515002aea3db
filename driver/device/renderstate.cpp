// The render-state record: one process-wide current state, applied field by field under the
// record's mask, with the values derived from it that the clippers and primitives read.
#include "driver/device/renderstate.h"

#include <cstring>

#include "driver/core/block.h"
#include "driver/device/sceneview.h"
#include "engine/display/display.h"
#include "platform/gfx/gfx.h"
#include "platform/trace.h"

namespace {

SPPD_RENDERSTATE g_record;    // what SPPD_GetRenderState hands back, node and pointers included
SPPD_SYSTEMRENDERSTATE g_rs;  // the area: the record's words and what is derived from them
// The view-space sun direction. It is zero after SPPD_ResetRenderState and keeps its last value
// when FollowSun finds no scene.
float g_sun[3];

// Stands in for both matrices when a set asks for matrices but either pointer is missing.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The eight float words and the mask bit that takes each.
struct FloatWord {
  uint32_t dwBit;
  float SPPD_RENDERSTATE::*pField;
};
// Lets SPPD_SetRenderState copy each float word whose mask bit is set in a single loop.
constexpr FloatWord kFloatWords[] = {
    {SPPD_RS_NEAR, &SPPD_RENDERSTATE::fNear},
    {SPPD_RS_FAR, &SPPD_RENDERSTATE::fFar},
    {SPPD_RS_MIN_DEPTH, &SPPD_RENDERSTATE::fMinDepth},
    {SPPD_RS_MAX_DEPTH, &SPPD_RENDERSTATE::fMaxDepth},
    {SPPD_RS_SCALE_X, &SPPD_RENDERSTATE::fScaleX},
    {SPPD_RS_SCALE_Y, &SPPD_RENDERSTATE::fScaleY},
    {SPPD_RS_CENTRE_X, &SPPD_RENDERSTATE::fCentreX},
    {SPPD_RS_CENTRE_Y, &SPPD_RENDERSTATE::fCentreY},
};

// Row vector times the 3 by 3 part.
void Rotate(const float* m, const float* v, float* out) {
  // The inputs are read into locals first, so out may be the same array as v.
  float x = v[0], y = v[1], z = v[2];
  out[0] = x * m[0] + y * m[4] + z * m[8];
  out[1] = x * m[1] + y * m[5] + z * m[9];
  out[2] = x * m[2] + y * m[6] + z * m[10];
}

void Transform(const float* m, const float* v, float* out) {
  Rotate(m, v, out);
  // Adds the translation row 12 to 14, so points move while directions passed to Rotate do not.
  // The origin comes out as (m[12], m[13], m[14]).
  out[0] += m[12];
  out[1] += m[13];
  out[2] += m[14];
}

float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void SetFogColour(SPW_DISPLAYNODE* node, uint32_t colour) {
  SPPD_DRIVERSTATE* s = SPPD_GetDriverState(node->pDisplay);
  // Does nothing when the node's display has no driver state or device.
  if (s && s->pGfx) PLAT_GfxSetState(s->pGfx, PLAT_GfxState::FogColor, colour);
}

void ApplyFactorMode(uint32_t mask, const SPPD_RENDERSTATE& in) {
  SPPD_RENDERSTATE& rs = g_record;
  constexpr uint32_t modes = SPPD_RS_FACTOR_ZERO | SPPD_RS_FACTOR_ONE | SPPD_RS_FACTOR_DEFAULT;
  // The three modes are kept exclusive in the record's mask. They are applied in the order zero,
  // one, default, so the later one wins when several are given.
  if (mask & SPPD_RS_FACTOR_ZERO) {
    rs.fFactor = 0.0f;
    rs.dwMask = (rs.dwMask & ~modes) | SPPD_RS_FACTOR_ZERO;
  }
  if (mask & SPPD_RS_FACTOR_ONE) {
    rs.fFactor = 1.0f;
    rs.dwMask = (rs.dwMask & ~modes) | SPPD_RS_FACTOR_ONE;
  }
  // The default mode is used when it is asked for or when the record has no mode yet. It takes the
  // caller's factor if SPPD_RS_FACTOR is given, otherwise SPPD_RS_DEFAULT_FACTOR if the record
  // never had a factor, and otherwise it keeps the record's factor.
  if ((mask & SPPD_RS_FACTOR_DEFAULT) || !(rs.dwMask & modes)) {
    if (!(rs.dwMask & SPPD_RS_FACTOR)) rs.fFactor = SPPD_RS_DEFAULT_FACTOR;
    if (mask & SPPD_RS_FACTOR) rs.fFactor = in.fFactor;
    rs.dwMask = (rs.dwMask & ~modes) | SPPD_RS_FACTOR | SPPD_RS_FACTOR_DEFAULT;
  } else if (mask & SPPD_RS_FACTOR) {
    rs.fFactor = in.fFactor;
  }
}

void DerivePlanes(uint32_t mask) {
  SPPD_SYSTEMRENDERSTATE& a = g_rs;
  const float* m = a.fMatrix;
  if (mask & SPPD_RS_MATRICES) {
    const float origin[3] = {0, 0, 0};
    // The eye is the transformed origin and is recomputed only when the matrices change.
    Transform(m, origin, a.fEye);
  }
  uint32_t n = g_record.dwNumPlanes;
  // dwNumPlanes was already clamped to SPPD_MAX_CLIP_PLANES when the planes were set. Each plane
  // constant is the dot product of its normal and point; for example, normal (0,0,1) with point
  // (0,0,5) gives 5.
  for (uint32_t i = 0; i < n; ++i) {
    Rotate(m, a.fPlaneNormals[i], a.fPlaneNormalsXf[i]);
    Transform(m, a.fPlanePoints[i], a.fPlanePointsXf[i]);
    a.fPlaneConstXf[i] = Dot(a.fPlaneNormalsXf[i], a.fPlanePointsXf[i]);
    a.fPlaneConst[i] = Dot(a.fPlaneNormals[i], a.fPlanePoints[i]);
  }
}

// The last record set and what its pointers pointed at. Setting the same again changes nothing
// (every step is idempotent): the view sets its state on every frame, mostly unchanged.
struct LASTSET {
  bool bValid = false;
  SPW_DISPLAYNODE* pNode = nullptr;
  // Copies of the arrays, not just the caller's pointers, so contents changed behind the same
  // pointer are still seen as a change.
  SPPD_RENDERSTATE in{};
  float afMatrix[16]{};
  float afView[16]{};
  float afNormals[SPPD_MAX_CLIP_PLANES][3]{};
  float afPoints[SPPD_MAX_CLIP_PLANES][3]{};
};
LASTSET g_last;

uint32_t KeptPlanes(const SPPD_RENDERSTATE& in) {
  return in.dwNumPlanes > SPPD_MAX_CLIP_PLANES ? SPPD_MAX_CLIP_PLANES : in.dwNumPlanes;
}

bool SameFloats(const float* a, const float* b, size_t n) {
  // Two nulls match and one null does not. Otherwise the bytes are compared, so 0.0 and -0.0
  // differ.
  return (a == nullptr) == (b == nullptr) && (!a || std::memcmp(a, b, n * sizeof(float)) == 0);
}

// Whether the record and what it points at (where its mask reads them) are those last set.
bool SameAsLast(SPW_DISPLAYNODE* node, const SPPD_RENDERSTATE& in) {
  const SPPD_RENDERSTATE& l = g_last.in;
  // Too many planes always counts as a change, so the clamp and its trace run every time. Floats
  // are compared with !=, so a NaN field forces a full set on every call.
  if (!g_last.bValid || in.dwNumPlanes > SPPD_MAX_CLIP_PLANES || node != g_last.pNode || in.dwMask != l.dwMask || in.fNear != l.fNear ||
      in.fFar != l.fFar || in.fMinDepth != l.fMinDepth || in.fMaxDepth != l.fMaxDepth ||
      in.fScaleX != l.fScaleX || in.fScaleY != l.fScaleY || in.fCentreX != l.fCentreX ||
      in.fCentreY != l.fCentreY || in.dwNumPlanes != l.dwNumPlanes || in.dwPlaneMask != l.dwPlaneMask ||
      std::memcmp(in.dwUser, l.dwUser, sizeof in.dwUser) != 0 || in.dwUser19 != l.dwUser19 ||
      in.dwColour != l.dwColour || in.fFactor != l.fFactor || in.dwFogColour != l.dwFogColour)
    return false;
  if (in.dwMask & SPPD_RS_PLANES) {
    const uint32_t n = KeptPlanes(in);
    if (!SameFloats(in.pPlaneNormals, l.pPlaneNormals ? &g_last.afNormals[0][0] : nullptr, 3 * n) ||
        !SameFloats(in.pPlanePoints, l.pPlanePoints ? &g_last.afPoints[0][0] : nullptr, 3 * n))
      return false;
  }
  if (in.dwMask & SPPD_RS_MATRICES) {
    // A set with either matrix missing applies identity to both, so only the presence of the pair
    // is compared, then both contents.
    const bool both = in.pMatrix && in.pViewMatrix;
    if (both != (l.pMatrix && l.pViewMatrix)) return false;
    if (both && (std::memcmp(in.pMatrix, g_last.afMatrix, sizeof g_last.afMatrix) != 0 ||
                 std::memcmp(in.pViewMatrix, g_last.afView, sizeof g_last.afView) != 0))
      return false;
  }
  return true;
}

void RememberLast(SPW_DISPLAYNODE* node, const SPPD_RENDERSTATE& in) {
  g_last.bValid = true;
  g_last.pNode = node;
  // The caller's record is stored, not the applied one, so an identical next call compares equal.
  g_last.in = in;
  const uint32_t n = KeptPlanes(in);
  if ((in.dwMask & SPPD_RS_PLANES) && in.pPlaneNormals)
    std::memcpy(g_last.afNormals, in.pPlaneNormals, n * 3 * sizeof(float));
  if ((in.dwMask & SPPD_RS_PLANES) && in.pPlanePoints)
    std::memcpy(g_last.afPoints, in.pPlanePoints, n * 3 * sizeof(float));
  if ((in.dwMask & SPPD_RS_MATRICES) && in.pMatrix && in.pViewMatrix) {
    std::memcpy(g_last.afMatrix, in.pMatrix, sizeof g_last.afMatrix);
    std::memcpy(g_last.afView, in.pViewMatrix, sizeof g_last.afView);
  }
}

// The sun of the view's scene, along its light and into view space; a node that draws no scene
// leaves the sun as it was. The scene's light may have turned since the last set.
void FollowSun(SPW_DISPLAYNODE* node) {
  float along[3];
  // Rotated by the view matrix without translation, since the sun is a direction.
  if (SPPD_ViewSunward(SPPD_ViewOfNode(node), along)) Rotate(g_rs.fViewMatrix, along, g_sun);
}

}  // namespace

// The live area, which changes with every full set.
const SPPD_SYSTEMRENDERSTATE* SPPD_CurrentRenderState() { return &g_rs; }

// The node is recorded even when the rest of a set is skipped as unchanged.
const SPW_VDISPLAY* SPPD_CurrentView() { return SPPD_ViewOfNode(g_record.pNode); }
const float* SPPD_GetSunDirection() { return g_sun; }

void SPPD_ResetRenderState() {
  // Invalidating the cache makes the next set apply in full.
  g_last.bValid = false;
  g_record = SPPD_RENDERSTATE{};
  std::memset(static_cast<void*>(&g_rs), 0, sizeof g_rs);
  std::memset(g_sun, 0, sizeof g_sun);
}

int32_t SPPD_SetRenderState(SPW_DISPLAYNODE* node, SPPD_RENDERSTATE* in) {
  // A null record is accepted and changes nothing.
  if (!in) return SPPD_OK;
  SPPD_SYSTEMRENDERSTATE& a = g_rs;
  SPPD_RENDERSTATE& rs = g_record;
  const uint32_t mask = in->dwMask;

  rs.pNode = node;
  // Fog is taken and sent to the device on every call with a node, even an unchanged one, unless
  // the mask keeps the constant RGB.
  if (node && !(mask & SPPD_RS_CONST_RGB_KEPT)) {
    rs.dwFogColour = in->dwFogColour;
    SetFogColour(node, in->dwFogColour);
  }
  // An unchanged set still follows the sun, since the scene's light may have turned.
  if (SameAsLast(node, *in)) {
    FollowSun(node);
    return SPPD_OK;
  }

  for (const FloatWord& w : kFloatWords)
    if (mask & w.dwBit) rs.*w.pField = in->*w.pField;

  if (mask & SPPD_RS_PLANES) {
    // More planes than the area holds would run past it.
    uint32_t n = in->dwNumPlanes;
    if (n > SPPD_MAX_CLIP_PLANES) {
      PLAT_Trace("GFXDRV: SPPD_SetRenderState: %u clip planes, only the first %d kept\n", n,
                 SPPD_MAX_CLIP_PLANES);
      n = SPPD_MAX_CLIP_PLANES;
    }
    // A null array leaves the area's previous contents while the count still changes.
    if (in->pPlaneNormals) std::memcpy(a.fPlaneNormals, in->pPlaneNormals, n * 3 * sizeof(float));
    if (in->pPlanePoints) std::memcpy(a.fPlanePoints, in->pPlanePoints, n * 3 * sizeof(float));
    rs.dwNumPlanes = n;
    // The record points into the area's copies, never into the caller's arrays.
    rs.pPlaneNormals = &a.fPlaneNormals[0][0];
    rs.pPlanePoints = &a.fPlanePoints[0][0];
  }
  if (mask & SPPD_RS_MATRICES) {
    bool both = in->pMatrix && in->pViewMatrix;
    std::memcpy(a.fMatrix, both ? in->pMatrix : kIdentity, sizeof a.fMatrix);
    std::memcpy(a.fViewMatrix, both ? in->pViewMatrix : kIdentity, sizeof a.fViewMatrix);
    rs.pMatrix = a.fMatrix;
    rs.pViewMatrix = a.fViewMatrix;
  }
  if (mask & SPPD_RS_USER19) rs.dwUser19 = in->dwUser19;
  // The RGB and alpha parts are set independently. For example, a record of 0x80FFFFFF given
  // 0x12345678 with only the RGB bit becomes 0x80345678.
  if (mask & SPPD_RS_COLOUR_RGB) rs.dwColour = (rs.dwColour & 0xFF000000u) | (in->dwColour & 0xFFFFFFu);
  if (mask & SPPD_RS_COLOUR_ALPHA) rs.dwColour = (rs.dwColour & 0xFFFFFFu) | (in->dwColour & 0xFF000000u);

  // Kept and white are exclusive, as are kept and full. When both of a pair are given, white or
  // full wins, being applied second.
  if (mask & SPPD_RS_CONST_RGB_KEPT) rs.dwMask = (rs.dwMask & ~SPPD_RS_CONST_RGB_WHITE) | SPPD_RS_CONST_RGB_KEPT;
  if (mask & SPPD_RS_CONST_RGB_WHITE) rs.dwMask = (rs.dwMask & ~SPPD_RS_CONST_RGB_KEPT) | SPPD_RS_CONST_RGB_WHITE;
  if (mask & SPPD_RS_CONST_ALPHA_KEPT) rs.dwMask = (rs.dwMask & ~SPPD_RS_CONST_ALPHA_FULL) | SPPD_RS_CONST_ALPHA_KEPT;
  if (mask & SPPD_RS_CONST_ALPHA_FULL) rs.dwMask = (rs.dwMask & ~SPPD_RS_CONST_ALPHA_KEPT) | SPPD_RS_CONST_ALPHA_FULL;

  ApplyFactorMode(mask, *in);
  // Low bits are only ever added here, never cleared.
  rs.dwMask |= mask & SPPD_RS_LOW_BITS;

  if (mask & SPPD_RS_DEPTH_MAPPING) {
    float n = rs.fNear, f = rs.fFar;
    // Uses the record's words, whether set now or earlier, and is recomputed only on the
    // depth-mapping bit. For example, near 1, far 101, depth 0 to 1 gives k = 1.01, offset 1.01
    // and factor 1.01.
    float k = f / (f - n) * (rs.fMaxDepth - rs.fMinDepth);
    a.fDepthScale = k;
    a.fDepthOffset = rs.fMinDepth + k;
    a.fDepthFactor = n * k;
  }
  // The user words are copied on every full set, whatever the mask.
  std::memcpy(rs.dwUser, in->dwUser, sizeof rs.dwUser);

  // Planes depend on near, far, matrices and planes, so a change to any of them re-derives them
  // all. The plane mask is taken only here.
  if (mask & (SPPD_RS_NEAR | SPPD_RS_FAR | SPPD_RS_MATRICES | SPPD_RS_PLANES)) {
    DerivePlanes(mask);
    rs.dwPlaneMask = in->dwPlaneMask;
  }

  // These read the record's accumulated mask, so a colour change alone updates the constants. With
  // neither bit of a pair set, the area keeps its previous value.
  if (rs.dwMask & SPPD_RS_CONST_RGB_KEPT) a.dwConstRGB = rs.dwColour & 0xFFFFFFu;
  if (rs.dwMask & SPPD_RS_CONST_RGB_WHITE) a.dwConstRGB = 0xFFFFFFu;
  if (rs.dwMask & SPPD_RS_CONST_ALPHA_KEPT) a.dwConstAlpha = rs.dwColour & 0xFF000000u;
  if (rs.dwMask & SPPD_RS_CONST_ALPHA_FULL) a.dwConstAlpha = 0xFF000000u;

  // Wireframe and alt are exclusive, and alt wins when both are given.
  if (mask & SPPD_RS_WIREFRAME) rs.dwMask = (rs.dwMask & ~SPPD_RS_ALT) | SPPD_RS_WIREFRAME;
  if (mask & SPPD_RS_ALT) rs.dwMask = (rs.dwMask & ~SPPD_RS_WIREFRAME) | SPPD_RS_ALT;
  // Packed after every mask edit above, so the words match the final record.
  a.rs = SPPD_RenderStateWords(rs);
  RememberLast(node, *in);
  FollowSun(node);
  return SPPD_OK;
}

int32_t SPPD_GetRenderState(SPPD_RENDERSTATE* out) {
  if (!out) return SPPD_FAIL;
  *out = g_record;
  return SPPD_OK;
}

int32_t SPPD_GetSystemRenderState(SPPD_SYSTEMRENDERSTATE* out) {
  if (!out) return SPPD_FAIL;
  *out = g_rs;
  return SPPD_OK;
}
