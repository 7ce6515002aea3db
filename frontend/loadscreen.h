#pragma once
// The loading screen (type 59): it covers every switch between the front end and a mission.
// Created by the root task with p1 = the type that ended and p2 = its end code or result
// pointer, it fades in, asks the root task for the next task (4371) with that pair, and on 4372
// fades out, tells the root task (4372) and ends. While it is up it keeps a caption and a
// progress count that the loaders feed it.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "frontend/surface.h"

struct SPW_DISPLAYNODE;
struct SPW_DISPLAYCB;
struct GUI_SCREEN;

// The switch between main tasks, between the loading screen and its parent.
constexpr int32_t SGM_ROOT_SWITCH_TASK = 4371;
constexpr int32_t SGM_ROOT_SWITCH_DONE = 4372;
// Messages to the loading screen.
constexpr int32_t SGM_LOADSCREEN_SET_CAPTION = 4373;   // p1 text, p2 colour
constexpr int32_t SGM_LOADSCREEN_SET_CAPTION2 = 4374;  // p1 text, p2 colour
constexpr int32_t SGM_LOADSCREEN_SET_TOTAL = 4375;     // the previous total
constexpr int32_t SGM_LOADSCREEN_SET_PROGRESS = 4376;  // the previous count
constexpr int32_t SGM_LOADSCREEN_GET_PROGRESS = 4377;
constexpr int32_t SGM_LOADSCREEN_SET_PICTURE = 4378;

// Pictures: the default one, and those after a lost mission.
constexpr int32_t VNLOADSCREEN_PICTURE_DEFAULT = 0;
constexpr int32_t VNLOADSCREEN_PICTURE_DEAD = 1;
constexpr int32_t VNLOADSCREEN_PICTURE_FAILED = 2;
// The sets of the interface file it draws: the three pictures by index, then the bar.
constexpr int32_t VNLOADSCREEN_PICTURES = 3;
constexpr int32_t VNLOADSCREEN_SET_BAR = 3;
constexpr int32_t VNLOADSCREEN_SETS = 4;
// Frames of a picture set: where caption 1 is centred and where the bar goes; of the bar set:
// the bar itself and where caption 2 is centred.
constexpr int32_t VNLOADSCREEN_FRAME_CAPTION = 1;
constexpr int32_t VNLOADSCREEN_FRAME_BAR_PLACE = 3;
constexpr int32_t VNLOADSCREEN_FRAME_BAR = 0;
constexpr int32_t VNLOADSCREEN_FRAME_CAPTION2 = 2;
constexpr int32_t VNLOADSCREEN_CAPTION_SIZE = 256;
constexpr float VNLOADSCREEN_FADE_SECONDS = 0.4f;

// Its surface has no timer.
struct VNLOADSCREEN_DATA : VNFE_SURFACE {
  SGE_TASK* pTask;
  GUI_SCREEN* pScreen;  // the four sets; none headless or when the file lacks them
  int32_t nEndedType;  // the creator's pair, handed back with 4371 and 4372
  SGE_PARAM result;
  char szCaption[VNLOADSCREEN_CAPTION_SIZE];
  char szCaption2[VNLOADSCREEN_CAPTION_SIZE];
  uint32_t dwCaptionColour;
  int32_t nPicture;
  int32_t nTotal;
  int32_t nProgress;
  int32_t bFadingOut;  // the fade under way is the last one
  int32_t bOldPointerInput;  // the pointer's input flag before the screen switched it off
};

int32_t vnLOADSCREEN_Register();
SGE_RESULT vnLOADSCREEN_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                SGE_PARAM p2);
// The loading screen that is up, or null.
SGE_TASK* vnLOADSCREEN_GetTask();
// Send to the loading screen that is up. Without one they do nothing and return n.
int32_t vnLOADSCREEN_SetTotal(int32_t n);
int32_t vnLOADSCREEN_SetProgress(int32_t n);
void vnLOADSCREEN_SetCaption(const char* text, uint32_t colour);
