#pragma once
// The two tactical maps as the rest of the interface switches them: the small map at the top
// right, a full map or only the mission timer's bar, and the big map over the right of the
// screen. Each function finds its map through the running mission and does nothing, or answers
// 0, without it.
#include <cstdint>

// Show and hide, to either map; the big map's show records it as shown first when p1 is not 0.
constexpr int32_t SGM_TACTMAP_SHOW = 2835, SGM_TACTMAP_HIDE = 2836;
// Answers: 1 while the big map is shown, the small map is shown, the small map is the timer's bar.
constexpr int32_t SGM_TACTMAP_BIG_SHOWN = 2838, SGM_TACTMAP_SMALL_SHOWN = 2839,
                  SGM_TACTMAP_IS_TIMER_BAR = 2857;
// To the small map: p1 not 0 records the full map, 0 the timer's bar; then it shows that.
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
