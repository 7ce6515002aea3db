/*
 * Follows the mission's effect draw list to its node's display and that display's driver, then
 * asks the driver for the file's texture id. A null file, any missing link or a failed call gives
 * 0 with a trace.
 */
#include "world/mission/effecttexture.h"

#include "engine/display/display.h"
#include "engine/driver/sppd.h"
#include "platform/trace.h"
#include "world/attach/attach.h"
#include "world/mission/overlay.h"

int32_t vnMISSCONT_GetEffectTextureID(const char* file) {
  const VNFX_ATTACHLIST* list = vnMISSCONT_GetAttachDisplay();
  SPW_DISPLAY* display = list && list->pNode ? list->pNode->pDisplay : nullptr;
  SPPD_DRIVERTABLE* drv = display ? SPW_GetDisplayDriver(display) : nullptr;
  int32_t id = 0;
  if (!file || !drv || !drv->SPPD_TextureGetID ||
      drv->SPPD_TextureGetID(display, file, &id, 1) != SPPD_OK) {
    PLAT_Trace("vnMISSCONT_GetEffectTextureID: no texture for %s\n", file ? file : "(none)");
    return 0;
  }
  return id;
}
