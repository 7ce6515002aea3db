#pragma once
// The letterbox (type 51), one per mission, a child of the mission controller: the black bars
// of a cut-scene at the top and bottom of the mission's picture. While the bars are out the
// camera's field narrows and the player's interface is away; it comes back only once the bars
// have fully gone.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "frontend/surface.h"
#include "shell/ownlines.h"

// p1 a VNLETTERBOX_REQUEST: the bars out (taking the interface away at once) or in.
constexpr int32_t SGM_LETTERBOX_SET = 4627;
// 1 while the bars move or are out, else 0.
constexpr int32_t SGM_LETTERBOX_IS_ACTIVE = 4628;
// p1 a float: the row the top bar ends at, and the row the bottom bar starts at.
constexpr int32_t SGM_LETTERBOX_GET_TOP = 4629;
constexpr int32_t SGM_LETTERBOX_GET_BOTTOM = 4630;

struct VNLETTERBOX_REQUEST {
  int32_t bOn;
  float fSeconds;  // for the whole way from no bars to full bars
};

// What the callers give a move of the bars; the bars' full height on the display.
constexpr float VNLETTERBOX_SECONDS = 0.5f;
constexpr float VNLETTERBOX_BAR_HEIGHT = 64.0f;
// The camera's base angle without bars, and how much full bars take off it (degrees).
constexpr float VNLETTERBOX_FOV_DEGREES = 40.0f;
constexpr float VNLETTERBOX_FOV_NARROWING = 10.0f;

struct VNLETTERBOX_DATA : VNFE_SURFACE {
  int32_t nUnused;
  float fCurrent;  // 0 no bars .. 1 full bars
  float fTarget;   // 0 or 1
  float fSeconds;
  int32_t bInterfaceAway;  // the bars took the player's interface and have not given it back
};

int32_t vnLETTERBOX_Register();
SGE_RESULT vnLETTERBOX_TaskHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                   SGE_PARAM p2);
// Moves the running mission's bars out (on 1) or in over the seconds; nothing without a
// mission's letterbox.
void vnLETTERBOX_Set(int32_t on, float seconds);
// The HUD's line once the interface is back after keys or clicks: VNLETTERBOX_LINE_REFUSED, an own
// line (shell/ownlines.h).
// 0: a cut-scene starts and the player's interface goes away; 1: it comes back. Either way
// every unit of both players is told to hold (0) or go on (1).
void vnLETTERBOX_EnableGameInterface(int32_t flag);
