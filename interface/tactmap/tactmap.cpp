// The tactical maps' switches: one message each to the map of the running mission.
#include "interface/tactmap/tactmap.h"

#include "missions/control/services/accessors.h"

namespace {

SGE_RESULT ToBig(int32_t msg, SGE_PARAM p1 = 0) {
  SGE_TASK* map = vnMISSCONT_GetBigTactMap();
  return map ? SGE_Send(map, msg, p1, 0) : 0;
}

SGE_RESULT ToSmall(int32_t msg, SGE_PARAM p1 = 0) {
  SGE_TASK* map = vnMISSCONT_GetSmallTactMap();
  return map ? SGE_Send(map, msg, p1, 0) : 0;
}

}  // namespace

void vnTactMap_ShowBig() { ToBig(SGM_TACTMAP_SHOW); }
void vnTactMap_HideBig() { ToBig(SGM_TACTMAP_HIDE); }
int32_t vnTactMap_IsBigShown() { return ToBig(SGM_TACTMAP_BIG_SHOWN) != 0; }
void vnTactMap_ShowSmall() { ToSmall(SGM_TACTMAP_SHOW); }
void vnTactMap_HideSmall() { ToSmall(SGM_TACTMAP_HIDE); }
void vnTactMap_ShowSmallView(int32_t full) { ToSmall(SGM_TACTMAP_SHOW_VIEW, full ? 1 : 0); }
int32_t vnTactMap_IsSmallShown() { return ToSmall(SGM_TACTMAP_SMALL_SHOWN) != 0; }
int32_t vnTactMap_IsTimerBar() {
  return vnMISSCONT_GetSmallTactMap() ? ToSmall(SGM_TACTMAP_IS_TIMER_BAR) != 0 : 1;
}
