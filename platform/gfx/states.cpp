// Render and texture stage states: kept in tables, pushed to GL before the next draw.
#include <array>

#include "platform/gfx/internal.h"
#include "platform/trace.h"

namespace {

using S = PLAT_GfxState;
using T = PLAT_GfxStageState;

uint32_t& St(PLAT_GfxDevice* dev, S s) { return dev->states[static_cast<int>(s)]; }
uint32_t& Tss(PLAT_GfxDevice* dev, int stage, T s) {
  return dev->stage[stage][static_cast<int>(s)];
}

GLenum CompareFunc(uint32_t f) {
  static const GLenum map[] = {GL_ALWAYS, GL_NEVER,   GL_LESS,     GL_EQUAL, GL_LEQUAL,
                               GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return f < 9 ? map[f] : GL_ALWAYS;
}

GLenum BlendFactor(uint32_t b) {
  static const GLenum map[] = {GL_ONE,       GL_ZERO,          GL_ONE,
                               GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
                               GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                               GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE};
  return b < 12 ? map[b] : GL_ONE;
}

// The values each state takes, (v & mask) within lo..hi; anything else is refused. Tables, not
// switches: the driver sets a dozen different states in a row at every flush.
struct RANGE {
  uint32_t mask, lo, hi;
};
constexpr uint32_t kAll = 0xFFFFFFFFu;
constexpr RANGE kAny = {kAll, 0, kAll};

constexpr auto kStateRanges = [] {
  std::array<RANGE, static_cast<size_t>(S::Count)> r{};
  r.fill(kAny);
  const auto set = [&r](S s, uint32_t lo, uint32_t hi) { r[static_cast<size_t>(s)] = {kAll, lo, hi}; };
  set(S::FillMode, 1, 3);
  set(S::ShadeMode, 1, 3);  // 3 (Phong) draws as Gouraud
  set(S::CullMode, 1, 3);
  set(S::ZFunc, 1, 8);
  set(S::AlphaFunc, 1, 8);
  set(S::ZBias, 0, 16);
  set(S::SrcBlend, 1, 13);
  set(S::DestBlend, 1, 13);
  set(S::AlphaRef, 0, 255);
  set(S::FogTableMode, 0, 3);
  return r;
}();

constexpr auto kStageRanges = [] {
  std::array<RANGE, static_cast<size_t>(T::Count)> r{};
  r.fill({kAll, 1, 0});  // none unless listed
  const auto set = [&r](T s, uint32_t mask, uint32_t lo, uint32_t hi) {
    r[static_cast<size_t>(s)] = {mask, lo, hi};
  };
  set(T::ColorOp, kAll, 1, 13);
  set(T::AlphaOp, kAll, 1, 13);
  for (T a : {T::ColorArg1, T::ColorArg2, T::AlphaArg1, T::AlphaArg2}) set(a, 0xF, 0, 4);
  for (T a : {T::AddressU, T::AddressV, T::MinFilter, T::MagFilter, T::MipFilter}) set(a, kAll, 1, 3);
  return r;
}();

bool InRange(const RANGE& r, uint32_t v) {
  const uint32_t m = v & r.mask;
  return m >= r.lo && m <= r.hi;
}

bool Valid(S s, uint32_t v) { return InRange(kStateRanges[static_cast<size_t>(s)], v); }
bool ValidStage(T s, uint32_t v) { return InRange(kStageRanges[static_cast<size_t>(s)], v); }

// Stamps run on across devices, so that a device made where a freed one was never repeats one.
uint64_t g_lastStamp = 0;

// A state set again to the value it holds leaves the stamp and GL as they were: the driver sets
// every state of a list at each flush, and re-sending all of GL's before the next draw for
// nothing changed is the cost a flush would otherwise add.
void Touch(PLAT_GfxDevice* dev, uint32_t& state, uint32_t value) {
  if (state == value) return;
  dev->stateDirty = true;
  state = value;
  dev->stateStamp = ++g_lastStamp;
}

}  // namespace

void PLATG_ResetStates(PLAT_GfxDevice* dev) {
  for (auto& v : dev->states) v = 0;
  St(dev, S::FillMode) = PLAT_GFX_FILL_SOLID;
  St(dev, S::ShadeMode) = PLAT_GFX_SHADE_GOURAUD;
  St(dev, S::CullMode) = PLAT_GFX_CULL_CCW;
  St(dev, S::ZEnable) = dev->depth ? 1 : 0;
  St(dev, S::ZWriteEnable) = 1;
  St(dev, S::ZFunc) = PLAT_GFX_CMP_LESSEQUAL;
  St(dev, S::SrcBlend) = PLAT_GFX_BLEND_ONE;
  St(dev, S::DestBlend) = PLAT_GFX_BLEND_ZERO;
  St(dev, S::AlphaFunc) = PLAT_GFX_CMP_ALWAYS;
  St(dev, S::FogEnd) = PLAT_FloatBits(1.0f);
  St(dev, S::FogDensity) = PLAT_FloatBits(1.0f);
  St(dev, S::Lighting) = 1;
  St(dev, S::TextureFactor) = 0xFFFFFFFF;
  for (int i = 0; i < PLAT_GFX_MAX_STAGES; ++i) {
    Tss(dev, i, T::ColorOp) = i == 0 ? PLAT_GFX_TOP_MODULATE : PLAT_GFX_TOP_DISABLE;
    Tss(dev, i, T::ColorArg1) = PLAT_GFX_TA_TEXTURE;
    Tss(dev, i, T::ColorArg2) = PLAT_GFX_TA_CURRENT;
    Tss(dev, i, T::AlphaOp) = i == 0 ? PLAT_GFX_TOP_SELECTARG1 : PLAT_GFX_TOP_DISABLE;
    Tss(dev, i, T::AlphaArg1) = PLAT_GFX_TA_TEXTURE;
    Tss(dev, i, T::AlphaArg2) = PLAT_GFX_TA_CURRENT;
    Tss(dev, i, T::AddressU) = PLAT_GFX_ADDRESS_WRAP;
    Tss(dev, i, T::AddressV) = PLAT_GFX_ADDRESS_WRAP;
    Tss(dev, i, T::MinFilter) = PLAT_GFX_TEXF_POINT;
    Tss(dev, i, T::MagFilter) = PLAT_GFX_TEXF_POINT;
    Tss(dev, i, T::MipFilter) = PLAT_GFX_TEXF_NONE;
  }
  dev->stateDirty = true;
  dev->stateStamp = ++g_lastStamp;
}

PLAT_GfxResult PLAT_GfxSetState(PLAT_GfxDevice* dev, PLAT_GfxState state, uint32_t value) {
  if (!dev || static_cast<uint32_t>(state) >= static_cast<uint32_t>(S::Count) ||
      !Valid(state, value)) {
    PLAT_Trace("PLATGFX: PLAT_GfxSetState() - state %u cannot take %u\n",
               static_cast<unsigned>(state), value);
    return PLAT_GfxResult::BadArgument;
  }
  Touch(dev, St(dev, state), value);
  return PLAT_GfxResult::Ok;
}

uint64_t PLAT_GfxStateStamp(const PLAT_GfxDevice* dev) { return dev ? dev->stateStamp : 0; }

uint32_t PLAT_GfxGetState(const PLAT_GfxDevice* dev, PLAT_GfxState state) {
  if (!dev || static_cast<uint32_t>(state) >= static_cast<uint32_t>(S::Count)) return 0;
  return dev->states[static_cast<int>(state)];
}

PLAT_GfxResult PLAT_GfxSetStageState(PLAT_GfxDevice* dev, int stage, PLAT_GfxStageState state,
                                     uint32_t value) {
  if (!dev || stage < 0 || stage >= PLAT_GFX_MAX_STAGES ||
      static_cast<uint32_t>(state) >= static_cast<uint32_t>(T::Count) ||
      !ValidStage(state, value)) {
    PLAT_Trace("PLATGFX: PLAT_GfxSetStageState() - stage %d state %u cannot take %u\n", stage,
               static_cast<unsigned>(state), value);
    return PLAT_GfxResult::BadArgument;
  }
  Touch(dev, Tss(dev, stage, state), value);
  return PLAT_GfxResult::Ok;
}

uint32_t PLAT_GfxGetStageState(const PLAT_GfxDevice* dev, int stage, PLAT_GfxStageState state) {
  if (!dev || stage < 0 || stage >= PLAT_GFX_MAX_STAGES ||
      static_cast<uint32_t>(state) >= static_cast<uint32_t>(T::Count))
    return 0;
  return dev->stage[stage][static_cast<int>(state)];
}

void PLATG_ApplyStates(PLAT_GfxDevice* dev) {
  if (!dev->stateDirty) return;
  static const GLenum fill[] = {GL_FILL, GL_POINT, GL_LINE, GL_FILL};
  glPolygonMode(GL_FRONT_AND_BACK, fill[St(dev, S::FillMode) & 3]);
  glShadeModel(St(dev, S::ShadeMode) == PLAT_GFX_SHADE_FLAT ? GL_FLAT : GL_SMOOTH);
  // The vertices' y-down space reaches GL's window flipped, so on-screen winding is kept:
  // clockwise on screen is GL's back face under counter-clockwise front faces.
  uint32_t cull = St(dev, S::CullMode);
  if (cull == PLAT_GFX_CULL_NONE) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(cull == PLAT_GFX_CULL_CW ? GL_BACK : GL_FRONT);
  }

  if (dev->depth && St(dev, S::ZEnable)) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(CompareFunc(St(dev, S::ZFunc)));
    glDepthMask(St(dev, S::ZWriteEnable) ? GL_TRUE : GL_FALSE);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  uint32_t bias = St(dev, S::ZBias);
  if (bias) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glPolygonOffset(0.0f, -static_cast<float>(bias));
  } else {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_POLYGON_OFFSET_LINE);
  }

  if (St(dev, S::AlphaBlendEnable)) {
    glEnable(GL_BLEND);
    uint32_t src = St(dev, S::SrcBlend), dst = St(dev, S::DestBlend);
    if (src == 12 || src == 13) {  // both-alpha factors set the destination too
      dst = src == 12 ? PLAT_GFX_BLEND_INVSRCALPHA : PLAT_GFX_BLEND_SRCALPHA;
      src = src == 12 ? PLAT_GFX_BLEND_SRCALPHA : PLAT_GFX_BLEND_INVSRCALPHA;
    }
    glBlendFunc(BlendFactor(src), BlendFactor(dst));
  } else {
    glDisable(GL_BLEND);
  }
  if (St(dev, S::DitherEnable)) glEnable(GL_DITHER);
  else glDisable(GL_DITHER);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_SCISSOR_TEST);

  // The program and its uniforms follow at the draw, once it is known whether stage 0 has a
  // texture.
  dev->current = nullptr;
  dev->stateDirty = false;
}
