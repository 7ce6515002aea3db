// Shell state shared by the frame loop, the root task and game start: the pause flag, the bound
// display, the command-line switches and the root task's fonts.
#include "shell/state.h"

#include "engine/display/display.h"
#include "platform/trace.h"

namespace {

// Holds all the shell state in one zero-initialised object, so every getter returns null, 0 or the
// switch defaults until its setter or the command-line parse has run.
struct VNMAIN_STATE {
  int32_t bPaused = 0;
  SPW_DISPLAY* pDisplay = nullptr;
  // Borrowed from the root task and never freed here; the getters below only index into it.
  SPW_FONT* const* ppFonts = nullptr;
  SPPD_PFN_TERRAIN_RenderTerrainData pfnTerrainRender = nullptr;
  SPPD_PFN_TERRAIN_RenderTerrainDataSetup pfnTerrainSetup = nullptr;
  VNMAIN_SWITCHES switches;
  VNMAIN_RENDERONLYFN pfnRenderOnly = nullptr;
};
VNMAIN_STATE g_vnMain;

}  // namespace

SPW_DISPLAY* vnMAIN_GetDisplay() { return g_vnMain.pDisplay; }
// Derived from the bound display on every call rather than cached, so it follows each
// vnMAIN_SetDisplay, including the null display set at shutdown.
SPPD_DRIVERTABLE* vnMAIN_GetDriver() { return SPW_GetDisplayDriver(g_vnMain.pDisplay); }
void vnMAIN_SetDisplay(SPW_DISPLAY* display) { g_vnMain.pDisplay = display; }

void vnMAIN_SetTerrainFns(SPPD_PFN_TERRAIN_RenderTerrainData render,
                          SPPD_PFN_TERRAIN_RenderTerrainDataSetup setup) {
  g_vnMain.pfnTerrainRender = render;
  g_vnMain.pfnTerrainSetup = setup;
}
SPPD_PFN_TERRAIN_RenderTerrainData vnMAIN_GetTerrainRenderFn() { return g_vnMain.pfnTerrainRender; }
SPPD_PFN_TERRAIN_RenderTerrainDataSetup vnMAIN_GetTerrainSetupFn() { return g_vnMain.pfnTerrainSetup; }

void vnMAIN_SetRenderOnlyFn(VNMAIN_RENDERONLYFN fn) { g_vnMain.pfnRenderOnly = fn; }
// With no function installed, it reports 0, meaning no quit was requested, so callers can use it
// unconditionally.
int32_t vnMAIN_RenderOnlyFrame() { return g_vnMain.pfnRenderOnly ? g_vnMain.pfnRenderOnly() : 0; }

void vnMAIN_SetPaused(int32_t paused) { g_vnMain.bPaused = paused; }
int32_t vnMAIN_IsPaused() { return g_vnMain.bPaused; }

const VNMAIN_SWITCHES* vnMAIN_GetSwitches() { return &g_vnMain.switches; }
VNMAIN_SWITCHES* vnMAIN_MutableSwitches() { return &g_vnMain.switches; }

void vnMAIN_SetFonts(SPW_FONT* const* fonts) { g_vnMain.ppFonts = fonts; }

SPW_FONT* vnMAIN_GetFont(int32_t index) {
  // The range is checked before the table, so a bad index is traced even while no table is set.
  // For example, index 11 traces and returns null, while index 3 with no table returns null
  // silently.
  if (index < 0 || index >= VN_NUM_FONTS) {
    PLAT_Trace("[%d] is not a valid font!\n", index);
    return nullptr;
  }
  return g_vnMain.ppFonts ? g_vnMain.ppFonts[index] : nullptr;
}

// Index 8, the text panel's slot in the root task's table.
SPW_FONT* vnMAIN_GetTextFont() { return vnMAIN_GetFont(VN_TEXT_FONT); }
