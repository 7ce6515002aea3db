// The frame of a display: present and open, flush and close, viewports, the screen clear,
// the texture purge and the two statistics records.
#include "driver/device/frame.h"

#include <charconv>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "driver/batch/lists.h"
#include "driver/core/block.h"
#include "driver/core/pools.h"
#include "driver/texture/table.h"
#include "engine/display/display.h"
#include "platform/gfx/gfx.h"
#include "platform/trace.h"

namespace {

// The one set of counters, handed out by SPPD_GetFrameCounters. SwitchRecords zeroes only the
// opaque triangle and alpha polygon counts. The alpha block and vertex buffer counts carry over
// between frames and are zeroed only by SPPD_ResetFrameStats.
SPPD_FRAMECOUNTERS g_counters;
// Two records alternate. The one at g_frame is being filled, and the other holds the last finished
// frame for SPPD_GetDebugInfo.
SPPD_DEBUGINFO g_stats[2];
int32_t g_frame;  // index of the record being filled
PLAT_GfxResult g_lastDeviceResult = PLAT_GfxResult::Ok;

// Empties a record: it stamps the record's slot index, unlinks all lines, rewinds both byte counts
// and refills the driver description.
void ClearRecord(SPPD_DEBUGINFO* r, int32_t index) {
  r->nFrame = index;
  SPPD_LinkInit(&r->lines);
  r->dwUsed = 0;
  r->dwStoreEnd = 0;
  SPPD_DriverInfo(r->szDescription, SPPD_DEBUG_DESCRIPTION_SIZE);
}

void SwitchRecords() {
  // Flips between 0 and 1 and clears only the record about to be filled, so the one just finished
  // stays readable until the next switch.
  g_frame = (g_frame + 1) % 2;
  ClearRecord(&g_stats[g_frame], g_frame);
  g_counters.dwOpaqueTriangles = 0;
  g_counters.dwAlphaPolygons = 0;
}

// Appends label and text as one line to the current record when it fits its budget; otherwise
// it is dropped. Written every frame, so put together by hand rather than through printf.
void AddStatLine(std::string_view label, std::string_view text) {
  SPPD_DEBUGINFO* r = &g_stats[g_frame];
  const auto len = static_cast<uint32_t>(label.size() + text.size());
  // There are two budgets. dwUsed charges each line its text plus a fixed overhead against
  // SPPD_DEBUG_STORE_BYTES, while dwStoreEnd tracks the bytes actually laid in store.
  if (r->dwUsed + len + SPPD_DEBUG_LINE_OVERHEAD > SPPD_DEBUG_STORE_BYTES) return;
  // The header up to szText, plus the text and its terminator, rounded up to 8. For example, a
  // 16-byte header and 10 characters give 16 + 10 + 1 = 27, which rounds up to 32.
  uint32_t need = (static_cast<uint32_t>(offsetof(SPPD_DEBUGLINE, szText)) + len + 1 + 7) & ~7u;
  if (r->dwStoreEnd + need > sizeof r->store) return;
  // Every line starts where the previous one ended. The rounding keeps each line record at a
  // multiple of 8 from the store's start.
  auto* line = reinterpret_cast<SPPD_DEBUGLINE*>(r->store + r->dwStoreEnd);
  std::memcpy(line->szText, label.data(), label.size());
  std::memcpy(line->szText + label.size(), text.data(), text.size());
  line->szText[len] = '\0';
  // Lines are linked in the order written, so a reader walks them top to bottom.
  SPPD_LinkAppend(&r->lines, &line->link);
  r->dwStoreEnd += need;
  r->dwUsed += len + SPPD_DEBUG_LINE_OVERHEAD;
}

// A counter's line: the label, then the count as a signed decimal.
void AddStatCount(std::string_view label, uint32_t count) {
  char digits[16];
  // Sixteen bytes hold any int with its sign, so to_chars cannot run out of room here.
  const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<int>(count)).ptr;
  AddStatLine(label, std::string_view(digits, static_cast<size_t>(end - digits)));
}

// Turns the node's clear bits into device clear bits. A result of zero means nothing to clear, and
// SPPD_ClearScreen then returns failure.
uint32_t ClearFlags(uint32_t nodeFlags) {
  uint32_t f = 0;
  if (nodeFlags & SPW_NODE_CLEAR_TARGET) f |= PLAT_GFX_CLEAR_TARGET;
  if (nodeFlags & SPW_NODE_CLEAR_DEPTH) f |= PLAT_GFX_CLEAR_ZBUFFER;
  if (nodeFlags & SPW_NODE_CLEAR_STENCIL) f |= PLAT_GFX_CLEAR_STENCIL;
  return f;
}

// Repairs the flipping pair in place: restored and black. Textures are the host's to reload.
void RestoreBuffers(PLAT_GfxDevice* dev) {
  PLAT_GfxRestore(dev, PLAT_GfxSurface::Front);
  PLAT_GfxRestore(dev, PLAT_GfxSurface::Back);
  PLAT_GfxFillBuffer(dev, PLAT_GfxSurface::Front, 0xFF000000);
  PLAT_GfxFillBuffer(dev, PLAT_GfxSurface::Back, 0xFF000000);
}

}  // namespace

// Callers increment the returned counters in place.
SPPD_FRAMECOUNTERS* SPPD_GetFrameCounters() { return &g_counters; }

void SPPD_ResetFrameStats() {
  g_counters = SPPD_FRAMECOUNTERS{};
  g_frame = 0;
  ClearRecord(&g_stats[0], 0);
  ClearRecord(&g_stats[1], 1);
  // Leaves g_frame at 1, so record 1 is filled first and SPPD_GetDebugInfo returns the empty
  // record 0 until the first frame ends.
  SwitchRecords();
}

void SPPD_DrawQueuedLines(SPPD_DRIVERSTATE* s) {
  if (SPPD_LinkUnset(&s->lhQueuedLines)) return;  // a block that was never created
  // Unbinding stage 0 draws the lines untextured.
  if (s->pGfx) PLAT_GfxSetTexture(s->pGfx, 0, nullptr);
  for (SPPD_QUEUEDLINE* line : SPPD_LinkRecords<SPPD_QUEUEDLINE>(&s->lhQueuedLines)) {
    // Every queued line is unlinked and freed even without a device, so the queue is empty
    // afterwards either way.
    SPPD_LinkRemove(&line->link);
    if (s->pGfx) {
      // Two queued vertices are copied byte for byte as two device vertices, which needs the sizes
      // to match; the build fails otherwise.
      static_assert(sizeof(SPPD_TLVERTEX) == sizeof(PLAT_GfxVertex));
      PLAT_GfxVertex v[2];
      std::memcpy(v, line->v, sizeof v);
      PLAT_GfxDraw(s->pGfx, PLAT_GfxPrimitive::LineStrip, v, 2);
    }
    SPPD_PoolFree(line);
  }
}

int32_t SPPD_BeginScene(SPW_DISPLAY* display) {
  SPPD_DRIVERSTATE* s = SPPD_GetDriverState(display);
  if (!s) {
    PLAT_Trace("GFXDRV: SPPD_BeginScene: no display, driver binding or driver block\n");
    return SPPD_FAIL;
  }
  bool ready = s->fDeviceReady && s->pGfx;
  if (ready) {
    // Lost surfaces are restored before the flip so that the flip has surfaces to present.
    for (auto surface : {PLAT_GfxSurface::Front, PLAT_GfxSurface::Back, PLAT_GfxSurface::ZBuffer})
      if (PLAT_GfxIsLost(s->pGfx, surface)) PLAT_GfxRestore(s->pGfx, surface);
    // The flip presents the frame drawn in the previous scene. A lost surface is repaired and the
    // scene still begins, while any other failure returns before batching starts.
    PLAT_GfxResult r = PLAT_GfxFlip(s->pGfx);
    if (r == PLAT_GfxResult::SurfaceLost) {
      RestoreBuffers(s->pGfx);
    } else if (r != PLAT_GfxResult::Ok) {
      PLAT_Trace("GFXDRV: SPPD_BeginScene: flip failed\n");
      return SPPD_FAIL;
    }
  }
  // Batching begins even without a ready device, so the frame is still batched.
  SPPD_BatchBeginScene(s);
  if (ready) {
    if (PLAT_GfxBeginScene(s->pGfx) != PLAT_GfxResult::Ok) {
      PLAT_Trace("GFXDRV: SPPD_BeginScene: the device refused to begin a scene\n");
      return SPPD_FAIL;
    }
    // Set only when the device really began a scene; SPPD_EndScene ends a device scene only on
    // this flag.
    s->fInScene = 1;
  }
  return SPPD_OK;
}

int32_t SPPD_EndScene(SPW_DISPLAY* display) {
  SPPD_DRIVERSTATE* s = SPPD_GetDriverState(display);
  if (!s) {
    PLAT_Trace("GFXDRV: SPPD_EndScene: no display, driver binding or driver block\n");
    return SPPD_FAIL;
  }
  // The order is opaque, alpha, HUD, then queued lines, so the lines land over everything else.
  SPPD_Flush(display);
  SPPD_FlushAlpha(display);
  SPPD_FlushHUD(display);
  SPPD_DrawQueuedLines(s);
  SPPD_BatchEndScene(s);  // buffers drawn this scene are written to again from the next
  if (s->fDeviceReady && s->pGfx && s->fInScene) {
    PLAT_GfxResult r = PLAT_GfxEndScene(s->pGfx);
    // Cleared before the result is checked, so a refused end does not leave the scene marked open.
    // A failure returns before the statistics are written or the records switched.
    s->fInScene = 0;
    if (r != PLAT_GfxResult::Ok) {
      PLAT_Trace("GFXDRV: SPPD_EndScene: the device refused to end the scene\n");
      return SPPD_FAIL;
    }
  }
  s->fInScene = 0;
  const SPPD_FRAMECOUNTERS& c = g_counters;
  // The description was filled when the record was cleared.
  AddStatLine("Driver: ", g_stats[g_frame].szDescription);
  AddStatCount("nt:  ", c.dwOpaqueTriangles);
  AddStatCount("nat: ", c.dwAlphaPolygons);
  // The total is the unsigned sum of the two counts before printing.
  AddStatCount("tt:  ", c.dwOpaqueTriangles + c.dwAlphaPolygons);
  AddStatCount("nab: ", c.dwAlphaBlocks);
  AddStatCount("nvb: ", c.dwVertexBuffers);
  // After this switch, SPPD_GetDebugInfo returns the record just written.
  SwitchRecords();
  return SPPD_OK;
}

SPPD_VIEWPORT* SPPD_VPGet(SPPD_VIEWPORT* vp, SPW_DISPLAYNODE* node, const float* rect,
                          const float* offset) {
  if (!vp) {
    PLAT_Trace("GFXDRV: SPPD_VPGet: no viewport record\n");
    return nullptr;
  }
  if (!node || !rect || !offset) {
    // Nothing to build from: the record says the node's callbacks do not run.
    PLAT_Trace("GFXDRV: SPPD_VPGet: no node, rectangle or offset\n");
    // Zeroing clears the run-callbacks flag and the driver data. SPPD_ClearScreen fails on such a
    // viewport for lack of a device.
    std::memset(static_cast<void*>(vp), 0, sizeof *vp);
    return vp;
  }
  // rect is read as left, top, right, bottom. For example, rect {10,20,330,260} with offset {5,5}
  // gives width 320, height 240, and X,Y of 15,25.
  vp->fWidth = rect[2] - rect[0];
  vp->fHeight = rect[3] - rect[1];
  vp->fX = rect[0] + offset[0];
  vp->fY = rect[1] + offset[1];
  vp->fOffsetX = offset[0];
  vp->fOffsetY = offset[1];
  vp->fLeft = rect[0];
  vp->fTop = rect[1];
  vp->fRight = rect[2];
  vp->fBottom = rect[3];
  vp->dwFlags = SPPD_VIEWPORT_RUN_CALLBACKS;
  vp->pDriverData = SPPD_GetDriverData(node->pDisplay);
  return vp;
}

int32_t SPPD_ClearScreen(SPW_DISPLAYNODE* node, SPPD_VIEWPORT* vp, SGE_DATAREF* /*data*/) {
  if (!node || !vp) return SPPD_FAIL;
  uint32_t flags = ClearFlags(node->fFlags);
  if (!flags) return SPPD_FAIL;
  SPPD_DRIVERDATA* block = vp->pDriverData;
  if (!block || !block->state.pGfx) {
    PLAT_Trace("GFXDRV: SPPD_ClearScreen: the viewport has no device\n");
    return SPPD_FAIL;
  }
  // A null rectangle list with a count of 0 clears the whole target, with depth reset to 1.0 and
  // stencil to 0. The result is kept in g_lastDeviceResult.
  g_lastDeviceResult = PLAT_GfxClear(block->state.pGfx, flags, nullptr, 0, node->dwColour, 1.0f, 0);
  return g_lastDeviceResult == PLAT_GfxResult::Ok ? SPPD_OK : SPPD_FAIL;
}

// Returns the record not being filled, which is the last frame finished by SPPD_EndScene.
SPPD_DEBUGINFO* SPPD_GetDebugInfo() { return &g_stats[(g_frame + 1) % 2]; }
