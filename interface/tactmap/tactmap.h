#pragma once
// The two tactical maps as the rest of the interface switches them: the small map at the top
// right, a full map or only the mission timer's bar, and the big map over the right of the
// screen. Each function finds its map through the running mission and does nothing, or answers
// 0, without it.
#include <cstdint>

// Messages of both maps.
constexpr int32_t SGM_TACTMAP_SHOW = 2835;  // big map: p1 non-zero records it as shown first
constexpr int32_t SGM_TACTMAP_HIDE = 2836;
// Big map: 1 while shown.
constexpr int32_t SGM_TACTMAP_BIG_SHOWN = 2838;
// Small map: 1 while shown; 1 while it is only the timer's bar.
constexpr int32_t SGM_TACTMAP_SMALL_SHOWN = 2839;
constexpr int32_t SGM_TACTMAP_IS_TIMER_BAR = 2857;
// Small map: p1 non-zero records the full map, 0 the timer's bar, then shows it.
constexpr int32_t SGM_TACTMAP_SHOW_VIEW = 2858;

void vnTactMap_ShowBig();
void vnTactMap_HideBig();
int32_t vnTactMap_IsBigShown();
void vnTactMap_ShowSmall();
void vnTactMap_HideSmall();
// full 1: the whole small map; 0: only the timer's bar.
void vnTactMap_ShowSmallView(int32_t full);
int32_t vnTactMap_IsSmallShown();
// 1 when the small map is only the timer's bar, and 1 without a small map.
int32_t vnTactMap_IsTimerBar();
