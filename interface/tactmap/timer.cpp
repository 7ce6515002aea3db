// The mission timer: kept and stepped by the small map, shown by both maps, set by the mission
// through the functions here.
#include "engine/kernel/kernel.h"
#include "interface/tactmap/maptask.h"
#include "interface/tactmap/tactmap.h"
#include "world/mission/accessors.h"
#include "world/mission/misscont.h"
#include "world/mission/missionevents.h"

namespace {

// This returns the map's reply, or 0 without a small map. GetTimerValue relies on that to answer
// 0.0.
SGE_RESULT ToSmall(int32_t msg, SGE_PARAM p1 = 0) {
  SGE_TASK* map = vnMISSCONT_GetSmallTactMap();
  return map ? SGE_Send(map, msg, p1, 0) : 0;
}

// The big map's reply is discarded: it only mirrors the timer's look.
void ToBig(int32_t msg, SGE_PARAM p1) {
  if (SGE_TASK* map = vnMISSCONT_GetBigTactMap()) SGE_Send(map, msg, p1, 0);
}

// Setting the value to the target undoes the last frame's overshoot. Clearing the running flag
// makes later steps return early at the running check. That is why the callback and the
// controller's message come once per run. The callback is called before the controller hears.
void Expire(VNTACTMAP_SMALL* self) {
  VNTACTMAP_TIMER& t = self->timer;
  t.fValue = t.fTarget;
  self->dwFlags &= ~VNTACTMAP_SMALL_TIMER_RUNNING;
  if (t.pfnCallback) t.pfnCallback();
  if (SGE_TASK* controller = vnMISSCONT_GetTask())
    SGE_Send(controller, SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED, 0, 0);
}

}  // namespace

// Blinking runs whether or not the timer counts. Each time the accumulated time passes the blink
// period, the hidden bit flips. The accumulator then restarts at 0, so the surplus of that frame
// is dropped.
void vnTactMap_StepTimer(VNTACTMAP_SMALL* self, float dt) {
  VNTACTMAP_TIMER& t = self->timer;
  if (self->dwFlags & VNTACTMAP_SMALL_TIMER_BLINK) {
    t.fBlink += dt;
    if (t.fBlink > VNTACTMAP_BLINK_SECONDS) {
      t.fBlink = 0.0f;
      self->dwFlags ^= VNTACTMAP_SMALL_BLINK_HIDDEN;
    }
  }
  if (!(self->dwFlags & VNTACTMAP_SMALL_TIMER_RUNNING)) return;
  // The value may pass the target by one frame; the next frame finds it there and sets it back.
  if (self->dwFlags & VNTACTMAP_SMALL_COUNT_DOWN) {
    if (t.fValue > t.fTarget) t.fValue -= dt;
    else Expire(self);
  } else {
    if (t.fValue < t.fTarget) t.fValue += dt;
    else Expire(self);
  }
}

// The timer is written straight into the small map's data, not sent as messages. The running flag
// is left untouched, so a timer that is already running keeps running with the new values.
int32_t vnTactMap_SetTimer(float start, float target, void (*callback)(), int32_t countDown,
                           uint32_t colour) {
  VNTACTMAP_SMALL* self = SGE_TaskData<VNTACTMAP_SMALL>(vnMISSCONT_GetSmallTactMap());
  // Without a small map nothing changes, and the big map is not given the colour either.
  if (!self) return 0;
  self->timer.fStart = self->timer.fValue = start;
  self->timer.fTarget = target;
  self->timer.pfnCallback = callback;
  // 0 leaves the direction as it was.
  if (countDown) self->dwFlags |= VNTACTMAP_SMALL_COUNT_DOWN;
  self->timer.dwColour = colour;
  // The colour is mirrored to the big map so that both maps draw the timer alike.
  ToBig(SGM_TACTMAP_BIG_TIMER_COLOUR, static_cast<SGE_PARAM>(colour));
  return 1;
}

void vnTactMap_StartTimer() { ToSmall(SGM_TACTMAP_TIMER_RUN); }
void vnTactMap_StopTimer() { ToSmall(SGM_TACTMAP_TIMER_STOP); }

float vnTactMap_GetTimerValue() {
  return static_cast<float>(ToSmall(SGM_TACTMAP_TIMER_VALUE));
}

// Show and hide go to both maps. The big map takes shown or not from p1.
void vnTactMap_ShowTimer() {
  ToSmall(SGM_TACTMAP_TIMER_SHOW);
  ToBig(SGM_TACTMAP_BIG_TIMER_SHOWN, 1);
}

void vnTactMap_HideTimer() {
  ToSmall(SGM_TACTMAP_TIMER_HIDE);
  ToBig(SGM_TACTMAP_BIG_TIMER_SHOWN, 0);
}

void vnTactMap_BlinkTimer(int32_t on) {
  ToSmall(SGM_TACTMAP_TIMER_BLINK, on);
  ToBig(SGM_TACTMAP_BIG_TIMER_BLINK, on);
}
