// Drawing the batch lists: state sets, one texture bind and one indexed draw per buffer.
#include <cmath>

#include "driver/batch/lists.h"
#include "driver/batch/texlookup.h"
#include "driver/device/frame.h"
#include "driver/device/renderstate.h"
#include "engine/math/argb.h"

namespace {

using G = PLAT_GfxState;
using T = PLAT_GfxStageState;

bool Wireframe() { return SPPD_CurrentRenderState()->rs.dwMask & SPPD_RS_WIREFRAME; }

// Each colour byte squared on a 0..1 scale; the alpha byte carries no meaning.
uint32_t SquaredFogColour(uint32_t argb) {
  return SPW_ArgbMap(argb, [](uint32_t byte) {
    float c = static_cast<float>(byte) * (1.0f / 255.0f);
    return static_cast<uint32_t>(std::lrint(c * c * 255.0f));
  });
}

struct StateSet {
  uint32_t src, dest, address, minFilter, magFilter, mipFilter, zWrite, zBias;
};
constexpr uint32_t L = PLAT_GFX_TEXF_LINEAR;
constexpr StateSet kSets[SPPD_STATESET_HUD + 1] = {
    {PLAT_GFX_BLEND_ONE, PLAT_GFX_BLEND_ZERO, PLAT_GFX_ADDRESS_CLAMP, L, L, L, 1, 0},
    {PLAT_GFX_BLEND_ONE, PLAT_GFX_BLEND_ZERO, PLAT_GFX_ADDRESS_CLAMP, L, L, L, 1, 0},
    {PLAT_GFX_BLEND_ONE, PLAT_GFX_BLEND_ONE, PLAT_GFX_ADDRESS_CLAMP, L, L, L, 0, 1},
    {PLAT_GFX_BLEND_ONE, PLAT_GFX_BLEND_ONE, PLAT_GFX_ADDRESS_CLAMP, L, L, L, 0, 16},
    {},
    {},
    {0, 0, PLAT_GFX_ADDRESS_WRAP, L, L, L, 1, 0},
    {PLAT_GFX_BLEND_SRCALPHA, PLAT_GFX_BLEND_INVSRCALPHA, PLAT_GFX_ADDRESS_WRAP, L, L, L, 0, 15},
    {PLAT_GFX_BLEND_SRCALPHA, PLAT_GFX_BLEND_INVSRCALPHA, PLAT_GFX_ADDRESS_CLAMP,
     PLAT_GFX_TEXF_POINT, PLAT_GFX_TEXF_POINT, PLAT_GFX_TEXF_NONE, 1, 0},
};

void BindEntryTexture(SPPD_DRIVERSTATE* s, uint32_t id) {
  if (Wireframe()) {
    SPPD_BatchTextureComplete(s, id);
    PLAT_GfxSetTexture(s->pGfx, 0, nullptr);
    return;
  }
  PLAT_GfxSetTexture(s->pGfx, 0, SPPD_BatchTextureForDraw(s, id));
}

void ReturnToPool(SPPD_DRIVERSTATE* s, SPPD_VBUFFER* b) {
  SPPD_LinkRemove(&b->link);
  b->dwVerticesUsed = b->dwIndicesUsed = 0;
  SPPD_LinkAppend(&s->lhFreeBuffers, &b->link);
}

// The current buffer is unlocked; one that received no triangles goes straight back.
void ReleaseCurrent(SPPD_DRIVERSTATE* s, SPPD_BATCHENTRY* e) {
  SPPD_VBUFFER* b = e->pCurrent;
  e->pCurrent = nullptr;
  b->pLockBase = b->pCursor = nullptr;
  if (b->dwIndicesUsed == 0) ReturnToPool(s, b);
}

void DrawEntry(SPPD_BATCHENTRY* e) {
  if (!e->pCurrent) return;
  SPPD_DRIVERSTATE* s = e->pList->pOwner;
  ReleaseCurrent(s, e);
  if (SPPD_LinkEmpty(&e->pending)) return;
  if (s->pGfx) BindEntryTexture(s, e->dwId);
  SPPD_FRAMECOUNTERS* counters = SPPD_GetFrameCounters();
  while (SPPD_VBUFFER* b = SPPD_LinkFirst<SPPD_VBUFFER>(&e->pending)) {
    counters->dwOpaqueTriangles += b->dwIndicesUsed / 3;
    SPPD_LinkRemove(&b->link);
    if (s->pGfx)
      PLAT_GfxDrawIndexed(s->pGfx, PLAT_GfxPrimitive::TriangleList, b->pVertices,
                          static_cast<int>(b->dwVerticesUsed), b->pIndices,
                          static_cast<int>(b->dwIndicesUsed));
    b->dwVerticesUsed = b->dwIndicesUsed = 0;
    SPPD_LinkAppend(&s->lhUsedBuffers, &b->link);
  }
}

void DiscardEntry(SPPD_BATCHENTRY* e) {
  SPPD_DRIVERSTATE* s = e->pList->pOwner;
  if (e->pCurrent) ReleaseCurrent(s, e);
  while (SPPD_VBUFFER* b = SPPD_LinkFirst<SPPD_VBUFFER>(&e->pending)) {
    SPPD_LinkRemove(&b->link);
    b->dwVerticesUsed = b->dwIndicesUsed = 0;
    SPPD_LinkAppend(&s->lhUsedBuffers, &b->link);
  }
}

}  // namespace

void SPPD_BatchApplyStates(SPPD_BATCHLIST* list) {
  SPPD_DRIVERSTATE* s = list->pOwner;
  PLAT_GfxDevice* d = s->pGfx;
  if (!d) return;
  const SPPD_SYSTEMRENDERSTATE* rs = SPPD_CurrentRenderState();
  PLAT_GfxSetState(d, G::FillMode, Wireframe() ? PLAT_GFX_FILL_WIREFRAME : PLAT_GFX_FILL_SOLID);
  PLAT_GfxSetState(d, G::CullMode,
                   (list->dwFlags & SPPD_BATCH_CULL_CW) ? PLAT_GFX_CULL_CW : PLAT_GFX_CULL_NONE);
  uint32_t set = list->dwFlags & SPPD_BATCH_STATESET_MASK;
  if (set > SPPD_STATESET_HUD || set == SPPD_STATESET_NONE_4 || set == SPPD_STATESET_NONE_5)
    return;
  StateSet st = kSets[set];
  uint32_t fog = rs->rs.dwFogColour;
  if (set == SPPD_STATESET_OPAQUE_OR_MULTIPLY) {
    SPPD_BATCHLIST* multiply = s->apBatchLists[SPPD_LAYER_MULTIPLY];
    if (multiply && multiply->dwEnabled) st.src = PLAT_GFX_BLEND_DESTCOLOR;
  } else if (set == SPPD_STATESET_FLAG_BLEND) {
    st.src = (list->dwFlags >> SPPD_BATCH_SRCBLEND_SHIFT) & 0xFF;
    st.dest = (list->dwFlags >> SPPD_BATCH_DESTBLEND_SHIFT) & 0xFF;
    fog = SquaredFogColour(fog);
  }
  PLAT_GfxSetState(d, G::SrcBlend, st.src);
  PLAT_GfxSetState(d, G::DestBlend, st.dest);
  PLAT_GfxSetStageState(d, 0, T::AddressU, st.address);
  PLAT_GfxSetStageState(d, 0, T::AddressV, st.address);
  PLAT_GfxSetStageState(d, 0, T::MinFilter, st.minFilter);
  PLAT_GfxSetStageState(d, 0, T::MagFilter, st.magFilter);
  PLAT_GfxSetStageState(d, 0, T::MipFilter, st.mipFilter);
  PLAT_GfxSetState(d, G::ZWriteEnable, st.zWrite);
  PLAT_GfxSetState(d, G::ZBias, st.zBias);
  PLAT_GfxSetStageState(d, 1, T::ColorOp, PLAT_GFX_TOP_DISABLE);
  PLAT_GfxSetStageState(d, 0, T::AlphaOp, PLAT_GFX_TOP_MODULATE);
  PLAT_GfxSetState(d, G::FogColor, fog);
}

void SPPD_BatchDrawWhenFull(SPPD_BATCHENTRY* e, SPPD_VBUFFER* /*previous*/) {
  // Called while the previous buffer is still the entry's current one and before the new one
  // joins it; the entry stays active for the buffer that follows.
  SPPD_BATCHLIST* list = e->pList;
  if (list->dwEnabled) {
    if (list->pfnApplyStates) list->pfnApplyStates(list);
    DrawEntry(e);
  } else {
    DiscardEntry(e);
  }
}

void SPPD_BatchFlushList(SPPD_BATCHLIST* list, bool draw) {
  if (list->pfnApplyStates) list->pfnApplyStates(list);
  if (list->pfnAfterStates) list->pfnAfterStates(list);
  while (SPPD_BATCHENTRY* e = SPPD_LinkFirst<SPPD_BATCHENTRY>(&list->active)) {
    SPPD_LinkRemove(&e->link);
    if (draw && list->dwEnabled)
      DrawEntry(e);
    else
      DiscardEntry(e);
  }
}

// Every list's state set but 4 and 5 sets every state a list sets; those leave the blend, filter
// and depth states as the list before them did.
bool SPPD_BatchSetsEveryState(const SPPD_BATCHLIST* list) {
  const uint32_t set = list->dwFlags & SPPD_BATCH_STATESET_MASK;
  return list->pfnApplyStates && set <= SPPD_STATESET_HUD && set != SPPD_STATESET_NONE_4 &&
         set != SPPD_STATESET_NONE_5;
}

namespace {

bool Flushed(const SPPD_DRIVERSTATE* s, const SPPD_BATCHLIST* list, bool withHud) {
  return !(list->dwFlags & SPPD_BATCH_ALPHA_SORTED) && (withHud || list != s->apBatchLists[SPPD_LAYER_HUD]);
}

// The states of the flushed lists from `from` up to `stop` (none: to the end), in order.
void ApplyFrom(SPPD_DRIVERSTATE* s, bool withHud, const SPPD_BATCHLIST* from, const SPPD_BATCHLIST* stop) {
  bool on = false;
  for (SPPD_BATCHLIST* list : SPPD_LinkRecords<SPPD_BATCHLIST>(&s->lhBatchLists)) {
    if (list == stop) return;
    on = on || list == from;
    if (!on || !Flushed(s, list, withHud)) continue;
    if (list->pfnApplyStates) list->pfnApplyStates(list);
    if (list->pfnAfterStates) list->pfnAfterStates(list);
  }
}

// Adds a list whose state set a flush ends by applying to the record of them; false when its
// hooks are not the plain state set's (whose effect only its flags and the render state decide)
// or the record is full.
bool NoteSettling(SPPD_SETTLEDSTATES* key, const SPPD_BATCHLIST* list) {
  if (list->pfnAfterStates || (list->pfnApplyStates && list->pfnApplyStates != SPPD_BatchApplyStates) ||
      key->nLists == SPPD_NUM_BATCHLISTS)
    return false;
  key->apLists[key->nLists] = list;
  key->adwFlags[key->nLists] = list->dwFlags;
  ++key->nLists;
  return true;
}

// What the lists' state sets read besides their flags, and the flush.
void ReadSettling(const SPPD_DRIVERSTATE* s, bool withHud, SPPD_SETTLEDSTATES* key) {
  const SPPD_BATCHLIST* multiply = s->apBatchLists[SPPD_LAYER_MULTIPLY];
  key->pGfx = s->pGfx;
  key->dwWithHud = withHud;
  key->dwWireframe = Wireframe();
  key->dwFogColour = SPPD_CurrentRenderState()->rs.dwFogColour;
  key->dwMultiplyOn = multiply && multiply->dwEnabled;
  key->dwBatchChanges = s->dwBatchChanges;
}

bool SameInputs(const SPPD_SETTLEDSTATES& a, const SPPD_SETTLEDSTATES& b) {
  return a.pGfx == b.pGfx && a.dwWithHud == b.dwWithHud && a.dwWireframe == b.dwWireframe &&
         a.dwFogColour == b.dwFogColour && a.dwMultiplyOn == b.dwMultiplyOn;
}

// Whether the device still holds the states the last settling flush left, none set since.
bool StillSettled(const SPPD_DRIVERSTATE* s) {
  return s->pGfx && s->settled.qwStamp != 0 && s->settled.qwStamp == PLAT_GfxStateStamp(s->pGfx);
}

bool SameSettling(const SPPD_SETTLEDSTATES& a, const SPPD_SETTLEDSTATES& b) {
  if (!SameInputs(a, b) || a.nLists != b.nLists) return false;
  for (uint32_t i = 0; i < a.nLists; ++i)
    if (a.apLists[i] != b.apLists[i] || a.adwFlags[i] != b.adwFlags[i]) return false;
  return true;
}

// The states every flushed list from `from` on sets, in order, ending the flush; key: those
// lists, when each is noted. The render pass flushes after every node and node callback, mostly
// with nothing queued: when the last such ending set the same states and none has been set
// since, the device holds them already.
void Settle(SPPD_DRIVERSTATE* s, bool withHud, const SPPD_BATCHLIST* from, SPPD_SETTLEDSTATES* key) {
  if (key && s->pGfx) {
    ReadSettling(s, withHud, key);
    if (StillSettled(s) && SameSettling(*key, s->settled)) return;
  }
  ApplyFrom(s, withHud, from, nullptr);
  s->settled.qwStamp = 0;
  if (!key || !s->pGfx) return;
  key->qwStamp = PLAT_GfxStateStamp(s->pGfx);
  s->settled = *key;
}

}  // namespace

void SPPD_BatchFlushLists(SPPD_DRIVERSTATE* s, bool withHud) {
  if (SPPD_LinkUnset(&s->lhBatchLists)) return;
  // Nothing queued and no list made since the last flush that settled the states, which the
  // device still holds: this one would draw nothing and settle them the same again.
  if (StillSettled(s)) {
    SPPD_SETTLEDSTATES now;
    ReadSettling(s, withHud, &now);
    if (SameInputs(now, s->settled) && now.dwBatchChanges == s->settled.dwBatchChanges) return;
  }
  // The render pass flushes after every node, mostly with few lists holding anything: a list
  // with nothing to draw sets no states, which the next list would only set again. Whatever
  // draws sees the states it saw when every list set them: a list that leaves some states alone
  // gets those of the lists before it, from the last that sets every state on, and so does the
  // device at the end (lines drawn next draw with them).
  SPPD_BATCHLIST* settle = nullptr;
  bool gap = false;  // a list from `settle` on set no states
  SPPD_SETTLEDSTATES key;  // the flushed lists from `settle` on
  bool noted = true;       // each of them in key
  for (SPPD_BATCHLIST* list : SPPD_LinkRecords<SPPD_BATCHLIST>(&s->lhBatchLists)) {
    if (!Flushed(s, list, withHud)) continue;
    const bool full = SPPD_BatchSetsEveryState(list);
    if (!settle || full) {
      settle = list;
      gap = false;
      key.nLists = 0;
      noted = true;
    }
    noted = noted && NoteSettling(&key, list);
    if (SPPD_LinkEmpty(&list->active)) {
      gap = true;
      continue;
    }
    if (!full && gap) ApplyFrom(s, withHud, settle, list);
    SPPD_BatchFlushList(list, true);
    gap = false;
  }
  if (gap) Settle(s, withHud, settle, noted ? &key : nullptr);
}

