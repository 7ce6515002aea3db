// Screen points as view directions.
#include "interface/ui/screenview.h"

#include "engine/display/display.h"
#include "engine/vdisplay/vdisplay.h"
#include "shell/state.h"
#include "world/mission/missiontasks.h"

int32_t vnUI_ScreenToView(const SPW_VDISPLAY* view, float width, float height, float x, float y,
                          SPW_VECTOR* out) {
  // Writing !(width > 0) also turns away a NaN size.
  if (!view || !out || !(width > 0.0f) || !(height > 0.0f)) return 0;
  // The point lands on the near plane: screen 0..width maps to -1..1 across the half-angle and y
  // is flipped, so the centre gives (0, 0, -fNear).
  const float d = view->fNear;
  *out = {(2.0f * x / width - 1.0f) * view->fTanHalfX * d,
          -(2.0f * y / height - 1.0f) * view->fTanHalfY * d, -d};
  return 1;
}

int32_t vnUI_ScreenToViewVector(float x, float y, SPW_VECTOR* out) {
  const SPW_DISPLAY* screen = vnMAIN_GetDisplay();
  if (!screen) return 0;
  // This uses the main display's size and the mission's view, so it returns 0 when either is
  // missing.
  return vnUI_ScreenToView(vnMISSCONT_GetDisplay(), screen->fWidth, screen->fHeight, x, y, out);
}
