// The tactical maps' switches: one message each to the map of the running mission, and the
// registration of both maps' task types.
#include "interface/tactmap/tactmap.h"

#include "engine/b2d/b2d.h"
#include "engine/kernel/tasktypes.h"
#include "interface/tactmap/maptask.h"
#include "interface/talkhead/talkhead.h"
#include "platform/trace.h"
#include "world/mission/accessors.h"

namespace {

SGE_RESULT ToBig(int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) {
  SGE_TASK* map = vnMISSCONT_GetBigTactMap();
  return map ? SGE_Send(map, msg, p1, p2) : 0;
}

SGE_RESULT ToSmall(int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0) {
  SGE_TASK* map = vnMISSCONT_GetSmallTactMap();
  return map ? SGE_Send(map, msg, p1, p2) : 0;
}

}  // namespace

void vnTactMap_ShowBig() { ToBig(SGM_TACTMAP_SHOW); }
void vnTactMap_HideBig() { ToBig(SGM_TACTMAP_HIDE); }
// Any non-zero reply counts as shown, and the answer is 1. With no big map ToBig answers 0, so the
// result is 0.
int32_t vnTactMap_IsBigShown() { return ToBig(SGM_TACTMAP_BIG_SHOWN) != 0; }
void vnTactMap_SetBigFlags(uint32_t bits, int32_t on) { ToBig(SGM_TACTMAP_BIG_FEATURES, bits, on); }
void vnTactMap_LockBig(int32_t on) { ToBig(SGM_TACTMAP_BIG_LOCK, on); }
void vnTactMap_ShowSmall() { ToSmall(SGM_TACTMAP_SHOW); }
void vnTactMap_HideSmall() { ToSmall(SGM_TACTMAP_HIDE); }
// The flag is narrowed to 0 or 1 before it is sent. For example, full = 5 goes out as 1.
void vnTactMap_ShowSmallView(int32_t full) { ToSmall(SGM_TACTMAP_SHOW_VIEW, full ? 1 : 0); }
int32_t vnTactMap_IsSmallShown() { return ToSmall(SGM_TACTMAP_SMALL_SHOWN) != 0; }
// This needs its own check for the small map because ToSmall answers 0 without one. Without a
// small map this returns 1, not 0.
int32_t vnTactMap_IsTimerBar() {
  return vnMISSCONT_GetSmallTactMap() ? ToSmall(SGM_TACTMAP_IS_TIMER_BAR) != 0 : 1;
}

// The same bits go to both maps, under different numbers: SMALL_FEATURES (2855) for the small map
// and BIG_FEATURES (2844) for the big one. On the small map, 2844 means something else.
void vnTactMap_SetMapFlags(uint32_t bits, int32_t on) {
  ToSmall(SGM_TACTMAP_SMALL_FEATURES, bits, on);
  ToBig(SGM_TACTMAP_BIG_FEATURES, bits, on);
}

// The small map locks through 2860 and the big map through 2849. Both messages are sent even if
// one of the maps does not exist.
void vnTactMap_LockMap(int32_t on) {
  ToSmall(SGM_TACTMAP_SMALL_LOCK, on);
  ToBig(SGM_TACTMAP_BIG_LOCK, on);
}

// The hit test is anchored to the display's right edge. A missing frame counts as 0 wide and 0
// high, so a missing bar never matches a y of 0 or more.
int32_t vnTactMap_IsOverSmallMap(int32_t x, int32_t y) {
  const auto* self = SGE_TaskData<VNTACTMAP_SMALL>(vnMISSCONT_GetSmallTactMap());
  if (!self || !self->view.bShown) return 0;
  const float right = vntactmap::DisplayWidth();
  const SPW_B2DFRAME* bar = vntactmap::Frame(&self->view, "tacmap_off", 0);
  const float barW = bar ? static_cast<float>(bar->nWidth) : 0.0f;
  const float barH = bar ? static_cast<float>(bar->nHeight) : 0.0f;
  const auto px = static_cast<float>(x), py = static_cast<float>(y);
  // When the small map is only the timer's bar, only the bar counts. For example, with a display
  // 640 wide and a bar of 200 by 20, the point must have x > 440 and y < 20.
  if (self->dwFlags & VNTACTMAP_SMALL_TIMER_BAR) return px > right - barW && py < barH;
  const SPW_B2DFRAME* map = vntactmap::Frame(&self->view, "tacmap_on", 0);
  const float mapW = map ? static_cast<float>(map->nWidth) : 0.0f;
  const float mapH = map ? static_cast<float>(map->nHeight) : 0.0f;
  // The panel's top edge holds the bar; below it the map is 60 pixels narrower.
  return (px > right - mapW && py < barH) || (px > right - mapW + 60.0f && py < mapH);
}

// A mission with no talking-head task answers false, because vnTALKHEAD_IsPlaying returns 0 for a
// null task.
bool vnTactMap_TalkingHeadSpeaks() {
  return vnTALKHEAD_IsPlaying(vnMISSCONT_GetTalkingHeadTask()) != 0;
}

// Both task types are registered even if the first registration fails. Each task's data is zeroed
// and sized to its map's state. The result is 1 only when both registrations answered non-zero.
int32_t vnTactMap_Register() {
  const int32_t small = SGE_RegisterTaskType(VNTT_SMALL_TACTMAP, vnTactMap_SmallHandler, SGE_TTF_ZERO_DATA,
                                             static_cast<int32_t>(sizeof(VNTACTMAP_SMALL)), "");
  const int32_t big = SGE_RegisterTaskType(VNTT_BIG_TACTMAP, vnTactMap_BigHandler, SGE_TTF_ZERO_DATA,
                                           static_cast<int32_t>(sizeof(VNTACTMAP_BIG)), "");
  return small && big;
}
