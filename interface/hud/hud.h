#pragma once
// What the world framework asks of the HUD: the strike-team soldier the HUD shows as current.
#include <cstdint>

// The unit id of the HUD's current soldier, 0 when none.
uint32_t vnHUD_GetSelectedUnitID();
// The HUD enters its current soldier (0: none) each time it chooses him, and 0 when it ends.
void vnHUD_SetSelectedUnitID(uint32_t id);
