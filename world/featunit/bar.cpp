// Status bars of world objects over the marker service.
#include "world/featunit/bar.h"

#include <cmath>

#include "world/marker/marker.h"
#include "world/mission/overlay.h"

namespace {

// Does nothing when there is no overlay task. The colour goes out as the address of a local word.
void SetLook(VNMARKER* bar, int32_t msg, uint32_t colour) {
  SGE_TASK* markers = vnMISSCONT_GetOverlayTask();
  const auto word = static_cast<int32_t>(colour);
  if (markers)
    SGE_Send(markers, msg, SGE_PtrParam(bar), SGE_PtrParam(&word));
}

}  // namespace

// Null when the marker service makes no marker; otherwise the bar gets its four looks: two black,
// green and red.
VNMARKER* vnFEATUNIT_AddBar(const SPW_VECTOR* at) {
  VNMARKER* bar = vnMARK_Send2579(at, 0);
  if (!bar) return nullptr;
  // Word 1 has no message: it keeps the service's default.
  SetLook(bar, SGM_MARK_LOOK2, VNFEATUNIT_BAR_BLACK);
  SetLook(bar, SGM_MARK_LOOK3, VNFEATUNIT_BAR_BLACK);
  SetLook(bar, SGM_MARK_LOOK4, VNFEATUNIT_BAR_GREEN);
  SetLook(bar, SGM_MARK_LOOK5, VNFEATUNIT_BAR_RED);
  return bar;
}

void vnFEATUNIT_RemoveBar(VNMARKER** bar) {
  if (!bar || !*bar) return;
  vnMARK_Send2580(*bar);
  *bar = nullptr;
}

// Zeroing the timer keeps the bar up for VNFEATUNIT_BAR_SECONDS from now. timer must be valid even
// when bar is null.
void vnFEATUNIT_ShowBar(VNMARKER* bar, float* timer) {
  if (bar) bar->data.dwFlags &= ~VNMARKER_HIDDEN;
  *timer = 0.0f;
}

void vnFEATUNIT_HideBar(VNMARKER* bar) {
  if (bar) bar->data.dwFlags |= VNMARKER_HIDDEN;
}

// A null bar counts as not shown.
bool vnFEATUNIT_BarShown(const VNMARKER* bar) { return bar && !(bar->data.dwFlags & VNMARKER_HIDDEN); }

// Only a shown bar ages; once its timer reaches VNFEATUNIT_BAR_SECONDS it hides without a level
// update. The value is truncated toward zero before it becomes a level.
void vnFEATUNIT_UpdateBar(VNMARKER* bar, float* timer, float frameTime, float value,
                          float maximum) {
  if (!vnFEATUNIT_BarShown(bar)) return;
  *timer += frameTime;
  if (*timer >= VNFEATUNIT_BAR_SECONDS) {
    vnFEATUNIT_HideBar(bar);
    return;
  }
  vnMARK_Send2581(bar, vnMARK_BarLevel(std::trunc(value), maximum));
}
