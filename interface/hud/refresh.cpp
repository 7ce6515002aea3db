// Requests to rebuild the HUD's buttons, counted in the mission record.
#include "interface/hud/refresh.h"

#include "world/mission/context.h"

void vnHUD_Refresh() { ++vnMISSION_Context().nHudRefreshes; }

int32_t vnHUD_TakeRefresh() {
  const int32_t requests = vnMISSION_Context().nHudRefreshes;
  vnMISSION_Context().nHudRefreshes = 0;
  return requests;
}
