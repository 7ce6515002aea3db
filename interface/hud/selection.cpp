// The unit selected in the HUD, kept in the mission record.
#include "interface/hud/hud.h"

#include "world/mission/context.h"

uint32_t vnHUD_GetSelectedUnitID() { return vnMISSION_Context().dwSelectedUnit; }

void vnHUD_SetSelectedUnitID(uint32_t id) { vnMISSION_Context().dwSelectedUnit = id; }
