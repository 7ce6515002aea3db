#pragma once
// The two tactical maps as the rest of the game switches them: the small map at the top right,
// a full map or only the mission timer's bar, and the big map over the right of the screen,
// where a click orders the selected soldiers. Each function finds its map through the running
// mission and does nothing, or answers 0, without it. A number means what the receiving map
// makes of it: the two maps share some numbers with different meanings.
#include <cstdint>

#include "engine/display/display.h"
#include "engine/kernel/kernel.h"
#include "world/mission/missionevents.h"

struct VNTACTMAP_POINTERS;

// Show and hide, to either map. The big map's show records it as shown first when p1 is not 0.
// Both answer these by themselves while a talking head speaks: they hide and come back.
constexpr int32_t SGM_TACTMAP_SHOW = 2835, SGM_TACTMAP_HIDE = 2836, SGM_TACTMAP_TOGGLE = 2837;
// Big map: 1 while shown. Small map: shows it, then switches full map and timer bar.
constexpr int32_t SGM_TACTMAP_BIG_SHOWN = 2838, SGM_TACTMAP_SMALL_SWITCH = 2838;
// Small map: 1 while shown. Big map: the shown frame's width (0 hidden).
constexpr int32_t SGM_TACTMAP_SMALL_SHOWN = 2839, SGM_TACTMAP_BIG_WIDTH = 2839;
// Small map: the shown frame's height, then width (0 hidden). Big map: its height.
constexpr int32_t SGM_TACTMAP_SMALL_HEIGHT = 2840, SGM_TACTMAP_SMALL_WIDTH = 2841,
                  SGM_TACTMAP_BIG_HEIGHT = 2840;
// Small map: p1 a unit id, p2 a kind: a blip when the unit stands inside the window.
constexpr int32_t SGM_TACTMAP_ADD_UNIT_BLIP = 2842;
// Small map: p1 a point in cells (SPW_VECTOR) or none: the window. Big map: its rectangle again.
constexpr int32_t SGM_TACTMAP_PLACE = 2843;
// Small map: the screen origin again. Big map: p1 feature bits, p2 on or off.
constexpr int32_t SGM_TACTMAP_SMALL_ORIGIN = 2844, SGM_TACTMAP_BIG_FEATURES = 2844;
// The timer, to the small map: run, stop, target = p1, callback = p1, the value in whole
// seconds, count down (p1 not 0) or up, shown, not shown, value = p1 and stopped, colour = p1,
// blink on or off, pause (p1 not 0) or resume.
constexpr int32_t SGM_TACTMAP_TIMER_RUN = 2845, SGM_TACTMAP_TIMER_STOP = 2846,
                  SGM_TACTMAP_TIMER_TARGET = 2847, SGM_TACTMAP_TIMER_CALLBACK = 2848,
                  SGM_TACTMAP_TIMER_VALUE = 2849, SGM_TACTMAP_TIMER_DIRECTION = 2850,
                  SGM_TACTMAP_TIMER_SHOW = 2851, SGM_TACTMAP_TIMER_HIDE = 2852,
                  SGM_TACTMAP_TIMER_SET = 2853, SGM_TACTMAP_TIMER_COLOUR = 2854,
                  SGM_TACTMAP_TIMER_BLINK = 2856, SGM_TACTMAP_TIMER_PAUSE = 2859;
// The timer's look on the big map: colour = p1, blink on or off, shown or not, clock frozen.
constexpr int32_t SGM_TACTMAP_BIG_TIMER_COLOUR = 2845, SGM_TACTMAP_BIG_TIMER_BLINK = 2846,
                  SGM_TACTMAP_BIG_TIMER_SHOWN = 2847, SGM_TACTMAP_BIG_TIMER_FREEZE = 2859;
// Small map: p1 feature bits, p2 on or off.
constexpr int32_t SGM_TACTMAP_SMALL_FEATURES = 2855;
// Small map: 1 while it is the timer's bar.
constexpr int32_t SGM_TACTMAP_IS_TIMER_BAR = 2857;
// Small map: p1 not 0 records the full map, 0 the timer's bar; then it shows that.
constexpr int32_t SGM_TACTMAP_SHOW_VIEW = 2858;
// p1 not 0 locks (and hides), 0 unlocks (and shows): 2860 the small map, 2849 the big map.
constexpr int32_t SGM_TACTMAP_SMALL_LOCK = 2860, SGM_TACTMAP_BIG_LOCK = 2849;

// The mission's result (p1), as the controller tells both maps: after a won mission they draw
// nothing more.
constexpr int32_t SGM_TACTMAP_RESULT = SGM_VN_MISSCONT_RESULT;

// Map feature bits (both start with all of them): living soldiers' blips; the alternative
// picture; blips of moving units. On the big map the picture bit also lets kind-0 units show.
constexpr uint32_t VNTACTMAP_FEATURE_UNITS = 0x1, VNTACTMAP_FEATURE_ALT_PICTURE = 0x4,
                   VNTACTMAP_FEATURE_MOVERS = 0x8, VNTACTMAP_FEATURES_AT_CREATE = 15;
// The timer's colour until a mission sets one.
constexpr uint32_t VNTACTMAP_TIMER_COLOUR = 0xff289cffu;

void vnTactMap_ShowBig();
void vnTactMap_HideBig();
int32_t vnTactMap_IsBigShown();
void vnTactMap_SetBigFlags(uint32_t bits, int32_t on);
void vnTactMap_LockBig(int32_t on);
void vnTactMap_ShowSmall();
void vnTactMap_HideSmall();
// full 1: the whole small map; 0: only the timer's bar.
void vnTactMap_ShowSmallView(int32_t full);
int32_t vnTactMap_IsSmallShown();
// 1 when the small map is only the timer's bar, and 1 without a small map.
int32_t vnTactMap_IsTimerBar();
// The small map's pointers while it lives, else none.
VNTACTMAP_POINTERS* vnTactMap_GetPointerList();
// 1 when the display point lies over the shown big map, or the shown small panel.
int32_t vnTactMap_IsOverBigMap(int32_t x, int32_t y);
// 1 when the display point lies on the shown big map's picture: the world point under it goes to
// world, and the map keeps it as the pointer's; 0 elsewhere (world unchanged).
int32_t vnTactMap_BigMapPointAt(int32_t x, int32_t y, SPW_POINT* world);
int32_t vnTactMap_IsOverSmallMap(int32_t x, int32_t y);
// Both maps' feature bits; both maps locked (hidden) or unlocked.
void vnTactMap_SetMapFlags(uint32_t bits, int32_t on);
void vnTactMap_LockMap(int32_t on);

// The mission timer. SetTimer sets start and value, target, callback, colour, and counting down
// when countDown is not 0 (0 leaves the direction); 1, or 0 without a small map. It does not
// start the timer. On reaching its target the timer stops, calls the callback and tells the
// mission controller (SGM_VN_MISSCONT_EVENT_TACTMAP_TIMER_EXPIRED) once.
int32_t vnTactMap_SetTimer(float start, float target, void (*callback)(), int32_t countDown,
                           uint32_t colour);
void vnTactMap_StartTimer();
void vnTactMap_StopTimer();
// The value in whole seconds; 0.0 without a small map.
float vnTactMap_GetTimerValue();
void vnTactMap_ShowTimer();
void vnTactMap_HideTimer();
void vnTactMap_BlinkTimer(int32_t on);
