// The talking-head task: plays a dialogue line by line, fading each line in while it speaks and
// out after, and draws the panel, the portrait and the subtitle.
#include "interface/talkhead/talkhead.h"

#include <cstring>

#include "engine/font/font.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/tasktypes.h"
#include "engine/quad/quad.h"
#include "frontend/letterbox.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "world/mission/accessors.h"
#include "world/platoon/commonicons.h"
#include "world/unitman/unitman.h"

namespace {

// With the HUD, over the mission's picture.
constexpr int32_t kLayer = 3;
constexpr float kNodeValue = 10.0f;
// Nearer than the HUD's backdrop (1.4), a box over the whole screen whose depth hides whatever
// lies behind it, even while it is clear.
constexpr float kPanelDepth = 1.39f, kPortraitDepth = 1.38f, kTextDepth = 1.37f;

// The fade in 0–1 becomes the top colour byte. For example, 0.5 gives 127.5, truncated to 127,
// which is 0x7f000000.
uint32_t Alpha(float slide) { return static_cast<uint32_t>(slide * 255.0f) << 24; }

// The speech of the line playing goes quiet; its end is no longer this task's to hear.
void StopSpeech(VNTALKHEAD_STATE* self) {
  if (self->nChannel >= 0) {
    vnSOUND_SetChannelOwner(self->nChannel, nullptr);
    vnSOUND_StopChannel(self->nChannel);
  }
  self->nChannel = -1;
  // Clearing the silent hold here stops a line without speech from fading out the line that
  // replaces it.
  self->fSilent = 0.0f;
}

// The bPlaying guard pairs each RestoreVolumes with the single DuckVolumes in Start, so a second
// Stop does nothing. pDialogue is kept, which lets Replay start again.
void Stop(VNTALKHEAD_STATE* self) {
  if (!self->bPlaying) return;
  vnSOUND_RestoreVolumes();
  StopSpeech(self);
  self->bPlaying = 0;
}

// With a channel, this task becomes its owner so that SGM_SOUND_FINISHED reaches SpeechEnded.
// Without one, the line holds for a time taken from its subtitle. For example, 40 characters give
// 2 + 0.05 × 40 = 4 seconds, and no subtitle gives 2 seconds.
void Speak(VNTALKHEAD_STATE* self, const VNTH_DEF& line) {
  self->nChannel = vnSOUND_PlayDialogue(line.nSound);
  if (self->nChannel >= 0) {
    vnSOUND_SetChannelOwner(self->nChannel, self->pTask);
    return;
  }
  const char* text = line.nText ? vnLOCALE_GetLine(line.nText) : "";
  self->fSilent = VNTALKHEAD_SILENT_SECONDS +
                  VNTALKHEAD_SILENT_CHAR_SECONDS * static_cast<float>(std::strlen(text));
}

void Next(VNTALKHEAD_STATE* self) {
  if (!self->bPlaying || !self->pDialogue) return;
  // Each new line fades in. Frame starts the fade-out once the speech or the silent hold ends.
  self->fSlideTarget = 1.0f;
  StopSpeech(self);
  // nLine moves past the line before it is read. Only the end line stops the walk, so every
  // dialogue needs one.
  const VNTH_DEF& line = self->pDialogue[self->nLine++];
  if (line.nPortrait == VNTH_END_LINE) {
    // Stopped before the parent hears: a dialogue it plays in answer is not cut short.
    const VNTH_DEF* dialogue = self->pDialogue;
    Stop(self);
    if (SGE_TASK* parent = self->pTask->pParent)
      SGE_Send(parent, SGM_TALKHEAD_FINISHED, SGE_PtrParam(dialogue), line.nSound);
    return;
  }
  Speak(self, line);
  // The portrait and subtitle are chosen per line. Draw reads them every frame.
  self->pPortrait = vnCommonIcons_GetTalkingHeadIcon(self->pPortraits, line.nPortrait);
  self->nText = line.nText;
}

void Start(VNTALKHEAD_STATE* self, const VNTH_DEF* dialogue) {
  // An earlier dialogue is ended first, with its volumes restored, so the ducking that follows is
  // not applied twice. A null dialogue therefore just stops.
  Stop(self);
  if (!dialogue) return;
  self->pDialogue = dialogue;
  self->nLine = 0;
  // The maps see the head speak and hide themselves, recording what they showed; a hide sent
  // from here first would leave them recording nothing to come back to.
  self->bPlaying = 1;
  vnSOUND_DuckVolumes();
  // If the first line is the end line, the dialogue finishes here at once. The parent hears with
  // volumes already restored.
  Next(self);
}

void Replay(VNTALKHEAD_STATE* self) {
  if (!self->pDialogue) {
    PLAT_Trace("A Talking Head Sequence has been replayed without having been played first...!\n");
    return;
  }
  Start(self, self->pDialogue);
}

void SpeechEnded(VNTALKHEAD_STATE* self, SGE_PARAM slot) {
  // A report from an earlier line's channel does not match nChannel and is ignored. Only the
  // current speech starts the fade-out.
  if (slot != self->nChannel) return;
  self->nChannel = -1;
  self->fSlideTarget = 0.0f;
}

// Each frame the fade moves by dt / fSlideTime. For example, with 0.25 seconds and dt = 0.05, the
// step is 0.2 and a fade takes 5 frames. A fade time of 0 or less jumps in one frame.
void Frame(VNTALKHEAD_STATE* self) {
  const float dt = SGE_GetFrameTime();
  if (self->fSilent > 0.0f) {
    self->fSilent -= dt;
    if (self->fSilent <= 0.0f) {
      self->fSilent = 0.0f;
      self->fSlideTarget = 0.0f;
    }
  }
  if (self->fSlide == self->fSlideTarget) {
    // A line whose speech ended before the head had slid in at all (a short line in a long
    // frame) goes on to the next, as one that faded out does.
    if (self->bPlaying && self->fSlideTarget == 0.0f && self->nChannel < 0 && self->fSilent <= 0.0f)
      Next(self);
    return;
  }
  const float step = self->fSlideTime > 0.0f ? dt / self->fSlideTime : 1.0f;
  if (self->fSlide < self->fSlideTarget)
    self->fSlide = self->fSlide + step >= self->fSlideTarget ? self->fSlideTarget : self->fSlide + step;
  else
    self->fSlide = self->fSlide - step <= self->fSlideTarget ? self->fSlideTarget : self->fSlide - step;
  // Only a fade-out that reaches 0 moves on. A line that has faded in to 1 waits there until
  // SpeechEnded or the silent hold lowers the target.
  if (self->fSlide == self->fSlideTarget && self->fSlideTarget == 0.0f) Next(self);
}

float LetterboxTop() {
  SGE_TASK* letterbox = vnMISSCONT_GetLetterboxTask();
  float top = 0.0f;
  // The top stays 0 when there is no letterbox task, or when it leaves the value unwritten.
  if (letterbox) SGE_Send(letterbox, SGM_LETTERBOX_GET_TOP, SGE_PtrParam(&top), 0);
  return top;
}

void Draw(const VNTALKHEAD_STATE* self, SPW_DISPLAYNODE* node) {
  if (!self->bPlaying || !self->pPanelFrame) return;
  // The panel is right-aligned to the display and hangs from the letterbox's top edge. Only the
  // portrait and the subtitle take the fade's alpha.
  const float x = node->pDisplay->fWidth - static_cast<float>(self->pPanelFrame->nWidth);
  const float y = LetterboxTop();
  SPW_DrawNodeItems(node, self->pPanel, x, y, kPanelDepth);
  if (self->pPortrait)
    SPW_DrawFrame(node, self->pPortrait, x + static_cast<float>(self->pPanelFrame->nOffsetX),
                  y + static_cast<float>(self->pPanelFrame->nOffsetY), kPortraitDepth,
                  Alpha(self->fSlide) | 0xffffffu);
  const SPW_B2DFRAME* end = SPW_B2D_GetFrame(self->pPanel, nullptr, VNTALKHEAD_FRAME_SUBTITLE);
  const SPW_FONT* font = vnMAIN_GetTextFont();
  // Without a subtitle line, frame 2 or a font, only the panel and portrait are drawn.
  if (!self->nText || !end || !font) return;
  SPW_DrawTextRightShadowed(node, font, vnLOCALE_GetLine(self->nText),
                            x + static_cast<float>(end->nOffsetX + end->nWidth),
                            y + static_cast<float>(end->nOffsetY), kTextDepth,
                            Alpha(self->fSlide) + VNTALKHEAD_SUBTITLE_COLOUR);
}

int32_t Render(SPW_DISPLAYNODE* node, SPPD_VIEWPORT*, SGE_DATAREF* data) {
  const auto* self = data ? static_cast<const VNTALKHEAD_STATE*>(data->pData) : nullptr;
  if (!node || !self) return 1;
  SPW_SetLayerRenderState(node, kLayer);
  Draw(self, node);
  return 1;
}

void MakePanel(VNTALKHEAD_STATE* self) {
  SPW_DISPLAY* display = vnMAIN_GetDisplay();
  // Without a node, nothing else is made. No callback then exists, and the dialogue plays and
  // times itself unseen.
  self->pNode = SPW_CreateFullScreenNode(display, kLayer, kNodeValue);
  if (!self->pNode) return;
  self->pFile = SPW_B2D_Load(VNTALKHEAD_FILE, display);
  self->pPanel = self->pFile ? SPW_B2D_FindSet(self->pFile, VNTALKHEAD_PANEL_SET) : nullptr;
  self->pPanelFrame = self->pPanel ? SPW_B2D_GetFrame(self->pPanel, nullptr, 0) : nullptr;
  if (!self->pPanelFrame)
    PLAT_Trace("TALKHEAD: no \"%s\" in %s; dialogue plays unseen\n", VNTALKHEAD_PANEL_SET,
               VNTALKHEAD_FILE);
  // A missing panel frame still gets its callback. Draw then returns at once.
  self->pDataRef = SGE_CreateDataRef(self, 0);
  self->pRenderCB = SPW_AddDisplayNode(self->pNode, Render, 0, self->pDataRef);
}

void Create(VNTALKHEAD_STATE* self, SGE_TASK* task, const VNCOMMON_ICONS* portraits) {
  *self = VNTALKHEAD_STATE{};
  self->pTask = task;
  self->pPortraits = portraits;
  // The channel is set to -1 because a zeroed 0 would look like a playing slot.
  self->nChannel = -1;
  self->fSlideTime = VNTALKHEAD_SLIDE_SECONDS;
  self->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  MakePanel(self);
}

// Stop comes first, so the volumes are restored and the channel released. Each pointer is nulled
// after it is freed, so a second Destroy frees nothing.
void Destroy(VNTALKHEAD_STATE* self) {
  Stop(self);
  if (self->pFile) SPW_B2D_Free(self->pFile);
  self->pFile = nullptr;
  self->pPanel = nullptr;
  self->pPanelFrame = nullptr;
  if (self->pTimer) SGE_KillTimer(self->pTimer);
  self->pTimer = nullptr;
  if (self->pRenderCB) SPW_FreeDisplayCallback(self->pRenderCB);
  self->pRenderCB = nullptr;
  if (self->pDataRef) SGE_ReleaseDataRef(self->pDataRef);
  self->pDataRef = nullptr;
  if (self->pNode) SPW_DestroyDisplayNode(self->pNode);
  self->pNode = nullptr;
}

SGE_RESULT Answer(VNTALKHEAD_STATE* self, SGE_TASK* task, int32_t msg, SGE_PARAM p1, SGE_PARAM) {
  switch (msg) {
    // p1 is the icons pointer given to vnTALKHEAD_Create.
    case SGM_TASK_CREATE: Create(self, task, SGE_ParamPtr<const VNCOMMON_ICONS>(p1)); return 0;
    case SGM_TASK_DESTROY: Destroy(self); return 0;
    case SGM_TASK_FRAME: Frame(self); return 0;
    case SGM_TALKHEAD_PLAY: Start(self, SGE_ParamPtr<const VNTH_DEF>(p1)); return 0;
    case SGM_TALKHEAD_REPLAY: Replay(self); return 0;
    case SGM_TALKHEAD_STOP: Stop(self); return 0;
    case SGM_TALKHEAD_NEXT: Next(self); return 0;
    case SGM_TALKHEAD_IS_PLAYING: return self->bPlaying;
    case SGM_SOUND_FINISHED: SpeechEnded(self, p1); return 0;
    default: return 0;
  }
}

}  // namespace

int32_t vnTALKHEAD_Register() {
  return vnUNIT_RegisterController<VNTALKHEAD_STATE, Answer>(VNTT_TALKINGHEAD, SGE_TTF_ZERO_DATA);
}

SGE_TASK* vnTALKHEAD_Create(SGE_TASK* parent, const VNCOMMON_ICONS* portraits) {
  SGE_TASK* task = SGE_CreateTask(VNTT_TALKINGHEAD, parent, nullptr, SGE_PtrParam(portraits), 0);
  if (!task) PLAT_Trace("TALKHEAD: no talking-head task\n");
  return task;
}

void vnTALKHEAD_Play(SGE_TASK* task, const VNTH_DEF* dialogue) {
  if (task) SGE_Send(task, SGM_TALKHEAD_PLAY, SGE_PtrParam(dialogue), 0);
}

void vnTALKHEAD_Replay(SGE_TASK* task) {
  if (task) SGE_Send(task, SGM_TALKHEAD_REPLAY, 0, 0);
}

void vnTALKHEAD_Stop(SGE_TASK* task) {
  // Checking IsPlaying covers a null task too, and the message is sent only while a dialogue
  // plays.
  if (vnTALKHEAD_IsPlaying(task)) SGE_Send(task, SGM_TALKHEAD_STOP, 0, 0);
}

void vnTALKHEAD_Next(SGE_TASK* task) {
  if (task) SGE_Send(task, SGM_TALKHEAD_NEXT, 0, 0);
}

int32_t vnTALKHEAD_IsPlaying(SGE_TASK* task) {
  return task ? static_cast<int32_t>(SGE_Send(task, SGM_TALKHEAD_IS_PLAYING, 0, 0)) : 0;
}
