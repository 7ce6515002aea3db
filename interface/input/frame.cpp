// The user-input task's frame: press and watch timing, a press turning into a box or a hold,
// and the end of a hold.
#include <cstdlib>

#include "engine/kernel/frametime.h"
#include "interface/input/internal.h"

namespace {

// True when the pointer is more than VNUI_DRAG_PIXELS from the point on either axis.
bool MovedFrom(const VNUI_DATA* ui, float x, float y) {
  return std::abs(static_cast<float>(ui->iPointerX) - x) > VNUI_DRAG_PIXELS ||
         std::abs(static_cast<float>(ui->iPointerY) - y) > VNUI_DRAG_PIXELS;
}

void Watch(VNUI_DATA* ui, float dt) {
  constexpr uint32_t on = VNUI_PF_WATCH | VNUI_PF_WATCH_RIGHT;
  // Runs only while both watch flags are set.
  if ((ui->dwPointerFlags & on) != on) return;
  ui->fWatchTime += dt;
  // WATCH_MOVED shows movement since the previous frame, because the watch point is then moved to
  // the pointer.
  if (MovedFrom(ui, ui->fWatchX, ui->fWatchY)) ui->dwPointerFlags |= VNUI_PF_WATCH_MOVED;
  else ui->dwPointerFlags &= ~VNUI_PF_WATCH_MOVED;
  ui->fWatchX = static_cast<float>(ui->iPointerX);
  ui->fWatchY = static_cast<float>(ui->iPointerY);
}

void PendingPress(VNUI_DATA* ui) {
  if (!(ui->dwPointerFlags & VNUI_PF_PRESS_PENDING) || (ui->dwPointerFlags & VNUI_PF_HOLD)) return;
  // A moved left press opens a box at the watch point; a moved right press just stops being
  // pending. An unmoved press becomes a hold after VNUI_HOLD_TIME.
  if (MovedFrom(ui, ui->fWatchX, ui->fWatchY)) {
    if (!(ui->dwPointerFlags & VNUI_PF_RIGHT_HELD)) {
      vnUI_OpenBox(ui, ui->fWatchX, ui->fWatchY);
      vnUI_StretchBox(ui);
    }
    ui->dwPointerFlags &= ~VNUI_PF_PRESS_PENDING;
  } else if (ui->fPressTime > VNUI_HOLD_TIME) {
    ui->dwPointerFlags |= VNUI_PF_HOLD;
  }
}

}  // namespace

// The press time grows every frame. Watch runs before PendingPress and FinishHold, which read the
// same frame's watch state.
void vnUI_Frame(VNUI_DATA* ui) {
  const float dt = SGE_GetFrameTime();
  ui->fPressTime += dt;
  Watch(ui, dt);
  PendingPress(ui);
  vnUI_FinishHold(ui);
  vnUI_MapBarReturn(ui);
}
