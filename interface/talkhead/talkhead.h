#pragma once
// Talking heads: spoken dialogue as a panel at the top right of the screen, a portrait with a
// subtitle over the speech, one line after another. One task of the mission plays a dialogue at
// a time; it tells its parent when the dialogue's end line is reached. While a dialogue plays,
// effects and music are turned down and the tactical maps stay hidden.
#include <cstdint>

#include "engine/b2d/b2d.h"
#include "engine/display/display.h"
#include "engine/kernel/kernel.h"

struct VNCOMMON_ICONS;

// To the task.
constexpr int32_t SGM_TALKHEAD_PLAY = 5907;    // p1 the dialogue (VNTH_DEF lines)
constexpr int32_t SGM_TALKHEAD_REPLAY = 5908;  // the dialogue played last, from its first line
constexpr int32_t SGM_TALKHEAD_STOP = 5909;
constexpr int32_t SGM_TALKHEAD_NEXT = 5910;
constexpr int32_t SGM_TALKHEAD_IS_PLAYING = 5912;  // 1 while a dialogue plays
// To the parent at the end line: p1 the dialogue, p2 the end line's sound field.
constexpr int32_t SGM_TALKHEAD_FINISHED = 5911;

// One line of a dialogue; a dialogue is an array ending with a line whose portrait is
// VNTH_END_LINE.
struct VNTH_DEF {
  int32_t nPortrait;  // talking-head icon of the common icons
  int32_t nSound;     // dialogue sound; on the end line, the value handed to the parent
  int32_t nText;      // locale line of the subtitle, 0 none
};
constexpr int32_t VNTH_END_LINE = -1;

constexpr char VNTALKHEAD_FILE[] = "Common/TalkingHead.b2d";
constexpr char VNTALKHEAD_PANEL_SET[] = "TalkingHeadPanel";
// Frame 0 of the panel is its backdrop, whose offset places the portrait; the subtitle ends at
// the right edge of frame 2.
constexpr int32_t VNTALKHEAD_FRAME_SUBTITLE = 2;
// A line fades in and out over this.
constexpr float VNTALKHEAD_SLIDE_SECONDS = 0.25f;
// A line whose speech cannot play stays this long, and this much more a subtitle character, as
// if spoken: without a sound there is no end of it to wait for.
constexpr float VNTALKHEAD_SILENT_SECONDS = 2.0f;
constexpr float VNTALKHEAD_SILENT_CHAR_SECONDS = 0.05f;
constexpr uint32_t VNTALKHEAD_SUBTITLE_COLOUR = 0xcfe1ff;

struct VNTALKHEAD_STATE {
  SGE_TASK* pTask;
  SPW_DISPLAYNODE* pNode;
  SPW_DISPLAYCB* pRenderCB;
  SGE_DATAREF* pDataRef;
  SGE_TIMER* pTimer;
  const VNTH_DEF* pDialogue;
  int32_t nLine;      // the next line
  int32_t bPlaying;
  int32_t nChannel;   // the speech's sound slot, -1 none
  float fSilent;      // seconds a line without speech still holds, 0 none
  SPW_B2DFILE* pFile;
  const SPW_B2DSET* pPanel;
  const SPW_B2DFRAME* pPanelFrame;
  const SPW_B2DFRAME* pPortrait;
  const VNCOMMON_ICONS* pPortraits;
  float fSlide;        // the panel's opacity, 0-1
  float fSlideTarget;  // 0 or 1
  float fSlideTime;
  int32_t nText;       // the subtitle's locale line, 0 none
};

int32_t vnTALKHEAD_Register();
// The task under the parent, drawing its portraits from the icons; null when not made.
SGE_TASK* vnTALKHEAD_Create(SGE_TASK* parent, const VNCOMMON_ICONS* portraits);
// Each does nothing without a task.
void vnTALKHEAD_Play(SGE_TASK* task, const VNTH_DEF* dialogue);
void vnTALKHEAD_Replay(SGE_TASK* task);
void vnTALKHEAD_Stop(SGE_TASK* task);
void vnTALKHEAD_Next(SGE_TASK* task);
// The task's answer to SGM_TALKHEAD_IS_PLAYING; 0 without a task.
int32_t vnTALKHEAD_IsPlaying(SGE_TASK* task);
