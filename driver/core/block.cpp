/*
 * Finds the driver's block through the display's driver binding, refusing one smaller than
 * SPPD_DRIVERDATA, and hands out the state inside it. Reaching the state through
 * SPPD_GetDriverState first runs any state set an alpha flush left owed.
 */
#include "driver/core/block.h"

#include "engine/display/display.h"
#include "engine/kernel/kernel.h"
#include "platform/trace.h"

SPPD_DRIVERDATA* SPPD_GetDriverData(const SPW_DISPLAY* display) {
  if (!display || !display->pDriver || !display->pDriver->pData) return nullptr;
  // A host that sized the block by another driver's requirements would have the state
  // written past its end.
  if (display->pDriver->nSize < static_cast<int32_t>(sizeof(SPPD_DRIVERDATA))) {
    PLAT_Trace("GFXDRV: the display's driver block holds %d bytes, the driver needs %d\n",
               display->pDriver->nSize, static_cast<int>(sizeof(SPPD_DRIVERDATA)));
    return nullptr;
  }
  return static_cast<SPPD_DRIVERDATA*>(display->pDriver->pData);
}

SPPD_DRIVERSTATE* SPPD_GetDriverState(const SPW_DISPLAY* display) {
  SPPD_DRIVERDATA* data = SPPD_GetDriverData(display);
  if (!data) return nullptr;
  SPPD_SetOwedStates(&data->state);
  return &data->state;
}

void SPPD_SetOwedStates(SPPD_DRIVERSTATE* s) {
  SPPD_BATCHLIST* list = s->pStatesOwed;
  if (!list) return;
  // Cleared before the call, so a state set that reaches the state again through
  // SPPD_GetDriverState does not run a second time.
  s->pStatesOwed = nullptr;
  s->pfnSetOwed(list);
}
