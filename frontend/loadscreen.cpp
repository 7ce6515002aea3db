// The loading screen's task: its picture, progress bar and captions over the display, the
// switch with its parent, and the caption and progress that the loaders feed it.
#include "frontend/loadscreen.h"

#include <algorithm>
#include <cstdio>

#include "engine/display/display.h"
#include "engine/font/font.h"
#include "engine/gui/gui.h"
#include "engine/quad/quad.h"
#include "frontend/frontend.h"
#include "frontend/interface.h"
#include "interface/pointer/pointer.h"
#include "platform/trace.h"
#include "shell/sound/sound.h"
#include "shell/fade/fade.h"
#include "shell/state.h"

namespace {

constexpr int32_t kLayer = 2;
constexpr float kDepth = 1.0f;
constexpr uint32_t kBlack = 0xff000000u;
constexpr uint32_t kBarColour = 0xffffffffu;
constexpr uint32_t kCaptionColour = 0xffffffffu;
// The sets are laid out for a 640 by 480 front end; Draw scales them by the display's size over
// these, so a 1280 by 960 display gives sx = sy = 2 and a frame offset of 100 lands at 200.
constexpr float kFrontEndWidth = 640.0f, kFrontEndHeight = 480.0f;

// The sets by index, pictures first.
constexpr GUI_SCREENENTRY kSets[VNLOADSCREEN_SETS] = {
    {"load_1", 0, 0}, {"LoadingDead", 0, 0}, {"LoadingMissionFailed", 0, 0}, {"load_bar", 0, 0}};

// The task of the screen that is up, set on creation and cleared on destruction; the vnLOADSCREEN_
// functions below send through it and do nothing while it is null.
SGE_TASK* g_screen = nullptr;

// Progress over total, clamped to 0..1 so that a count past the total fills the bar and no more:
// 30 of 120 gives 0.25, and 150 of 120 gives 1. A total of 0 or less gives 0 and skips the
// division.
float Fraction(const VNLOADSCREEN_DATA* screen) {
  if (screen->nTotal <= 0) return 0.0f;
  return std::clamp(static_cast<float>(screen->nProgress) / static_cast<float>(screen->nTotal),
                    0.0f, 1.0f);
}

// A frame of w by h, truncated to whole pixels, over the texture's full range (du = dv = 1); Draw
// uses it for the black cover.
SPW_B2DFRAME Quad(float w, float h) {
  SPW_B2DFRAME frame{};
  frame.nWidth = static_cast<int32_t>(w);
  frame.nHeight = static_cast<int32_t>(h);
  frame.du = frame.dv = 1.0f;
  return frame;
}

// Null when no sets were loaded (headless, or the load failed) or when the index is not one of the
// four sets; a negative picture index ends up here too.
const SPW_B2DSET* Set(const VNLOADSCREEN_DATA* screen, int32_t index) {
  if (!screen->pScreen || index < 0 || index >= VNLOADSCREEN_SETS) return nullptr;
  return screen->pScreen->ppSets[index];
}

// A picture index outside the three pictures shows none.
const SPW_B2DSET* Picture(const VNLOADSCREEN_DATA* screen) {
  return screen->nPicture < VNLOADSCREEN_PICTURES ? Set(screen, screen->nPicture) : nullptr;
}

// Hands what is queued to the display driver, and is skipped when the driver or its flush entry is
// missing. Draw calls it after the cover and after the picture, before the next layer goes on.
void Flush(SPW_DISPLAYNODE* node) {
  SPPD_DRIVERTABLE* drv = SPW_GetDisplayDriver(node->pDisplay);
  if (drv && drv->SPPD_Flush) drv->SPPD_Flush(node->pDisplay);
}

// The bar's frame at the picture's place for it, its width scaled and cut to the fraction.
void DrawBar(SPW_DISPLAYNODE* node, const VNLOADSCREEN_DATA* screen, const SPW_B2DSET* picture,
             float sx, float sy) {
  const SPW_B2DFRAME* place = GUI_GetSprite(picture, VNLOADSCREEN_FRAME_BAR_PLACE);
  const SPW_B2DSET* bars = Set(screen, VNLOADSCREEN_SET_BAR);
  const SPW_B2DFRAME* bar = bars ? GUI_GetSprite(bars, VNLOADSCREEN_FRAME_BAR) : nullptr;
  const float fraction = Fraction(screen);
  if (!place || !bar || fraction <= 0.0f) return;
  // The copy keeps the bar's frame but narrows its texture range by the fraction, and the drawn
  // width narrows by the same fraction, so the bar is cut rather than squeezed: a 200-wide bar at
  // sx 2 and fraction 0.25 is drawn 100 wide, showing a quarter of its texture's width.
  SPW_B2DFRAME part = *bar;
  part.du = bar->du * fraction;
  SPW_DrawFrameAt(node, &part, static_cast<float>(place->nOffsetX) * sx,
                  static_cast<float>(place->nOffsetY) * sy, kDepth,
                  static_cast<float>(bar->nWidth) * sx * fraction,
                  static_cast<float>(bar->nHeight) * sy, kBarColour);
}

void DrawCaption(SPW_DISPLAYNODE* node, const SPW_B2DFRAME* frame, const char* text,
                 uint32_t colour, float sx, float sy) {
  const SPW_FONT* font = vnMAIN_GetTextFont();
  if (!frame || !font || !*text) return;
  // Centred across the frame, with the font's height centred down it: a frame at y 400 that is 40
  // high, with a 16-high font, puts the text's top at (400 + 12) * sy.
  const float x = (static_cast<float>(frame->nOffsetX) + static_cast<float>(frame->nWidth) / 2) * sx;
  const float y = (static_cast<float>(frame->nOffsetY) +
                   (static_cast<float>(frame->nHeight) - static_cast<float>(font->nHeight)) / 2) * sy;
  SPW_DrawTextCentred(node, font, text, x, y, kDepth, colour);
}

// Black over the whole display, the picture, the bar filled to the count, and the captions.
int32_t Draw(SPW_DISPLAYNODE* node, SPPD_VIEWPORT*, SGE_DATAREF* data) {
  auto* screen = data ? static_cast<VNLOADSCREEN_DATA*>(data->pData) : nullptr;
  if (!screen || !node || !node->pDisplay) return 1;
  vnFRONTEND_SetDrawState(node);
  const float w = node->pDisplay->fWidth, h = node->pDisplay->fHeight;
  const SPW_B2DFRAME cover = Quad(w, h);
  SPW_DrawFrame(node, &cover, 0.0f, 0.0f, kDepth, kBlack);
  Flush(node);
  const float sx = w / kFrontEndWidth, sy = h / kFrontEndHeight;
  const SPW_B2DSET* picture = Picture(screen);
  if (picture) {
    SPW_DrawSetScaled(node, picture, 0.0f, 0.0f, kDepth, sx, sy);
    DrawBar(node, screen, picture, sx, sy);
  }
  Flush(node);
  const SPW_B2DSET* bars = Set(screen, VNLOADSCREEN_SET_BAR);
  // Caption 1 sits on a frame of the picture and caption 2 on a frame of the bar set, so caption 2
  // still shows without a picture. Both use the one colour that was set last.
  DrawCaption(node, picture ? GUI_GetSprite(picture, VNLOADSCREEN_FRAME_CAPTION) : nullptr,
              screen->szCaption, screen->dwCaptionColour, sx, sy);
  DrawCaption(node, bars ? GUI_GetSprite(bars, VNLOADSCREEN_FRAME_CAPTION2) : nullptr,
              screen->szCaption2, screen->dwCaptionColour, sx, sy);
  return 1;
}

void CreateNode(VNLOADSCREEN_DATA* screen, SGE_DATAREF* data) {
  if (!vnFRONTEND_MakeSurface(screen, kLayer, Draw, data)) return;  // headless: nothing to cover
  screen->pScreen = GUI_LoadScreen(VNFE_INTERFACE_FILE, screen->pTask, screen->pNode, kSets,
                                   nullptr, VNLOADSCREEN_SETS);
  if (screen->pScreen && !screen->pScreen->pFile)
    PLAT_Trace("LOADSCREEN: %s not loaded; the cover shows black\n", VNFE_INTERFACE_FILE);
}

// Starts a fade that tells this screen when it is done; with no transition controller to fade
// the screen the switch goes on at once, posted so that the creator has its task by then.
void Fade(VNLOADSCREEN_DATA* screen, float level, int32_t last) {
  // Set before the fade starts, so the SGM_FADE_DONE that ends it can tell which of the two fades
  // finished.
  screen->bFadingOut = last;
  if (vnFADE_To(screen->pTask, 0, 0, level, VNLOADSCREEN_FADE_SECONDS) == VN_FADE_REFUSED)
    SGE_Post(screen->pTask, SGM_FADE_DONE, 0, 0);
}

void SetCaption(char (&caption)[VNLOADSCREEN_CAPTION_SIZE], VNLOADSCREEN_DATA* screen,
                SGE_PARAM text, SGE_PARAM colour) {
  const char* s = SGE_ParamPtr<const char>(text);
  // Copies at most 255 characters plus the terminator and cuts longer text; a null pointer leaves
  // an empty caption, which DrawCaption skips. The colour is shared by both captions.
  std::snprintf(caption, sizeof caption, "%s", s ? s : "");
  screen->dwCaptionColour = static_cast<uint32_t>(colour);
}

// The draw callback holds the task's own record: the creation message carries none.
void OnCreate(VNLOADSCREEN_DATA* screen, SGE_TASK* task, SGE_PARAM p1, SGE_PARAM p2) {
  *screen = VNLOADSCREEN_DATA{};
  screen->pTask = task;
  // The ended type and the result are only held here, and both switch messages hand them back to
  // the parent unchanged.
  screen->nEndedType = static_cast<int32_t>(p1);
  screen->result = p2;
  screen->dwCaptionColour = kCaptionColour;
  g_screen = task;
  GUI_ReleaseFocus(1);
  vnPOINTER_SetToolTipText(nullptr);
  CreateNode(screen, task->pInstance);
  vnSOUND_StopMusic();
  screen->bOldPointerInput = vnPOINTER_EnableInput(0);
  // The first fade, toward level 1 and not the last; when it ends, the screen asks the parent for
  // the next task.
  Fade(screen, 1.0f, 0);
}

void OnDestroy(VNLOADSCREEN_DATA* screen) {
  if (screen->pScreen) GUI_FreeScreen(screen->pScreen);
  screen->pScreen = nullptr;
  vnFRONTEND_EndSurface(screen);
  // Cleared only while it still names this task, so ending a screen that is no longer the current
  // one leaves the current one reachable.
  if (g_screen == screen->pTask) g_screen = nullptr;
}

// Faded in: the parent makes the next task. Faded out: the switch is over.
void OnFadeDone(VNLOADSCREEN_DATA* screen) {
  SGE_TASK* parent = screen->pTask->pParent;
  const SGE_PARAM ended = screen->nEndedType;
  if (!screen->bFadingOut) {
    // The parent answers later with SGM_ROOT_SWITCH_DONE, which the handler turns into the last
    // fade, toward level 0.
    if (parent) SGE_Send(parent, SGM_ROOT_SWITCH_TASK, ended, screen->result);
    return;
  }
  SGE_TASK* task = screen->pTask;
  if (parent) SGE_Send(parent, SGM_ROOT_SWITCH_DONE, ended, screen->result);
  // The destroy is posted, not sent, so the task ends only after this message has been handled.
  SGE_Post(task, SGM_TASK_DESTROY, 0, 0);
}

// Stores the new value and returns the one it replaces: with progress at 3, setting 5 replies 3.
int32_t Exchange(int32_t& slot, SGE_PARAM value) {
  const int32_t old = slot;
  slot = static_cast<int32_t>(value);
  return old;
}

}  // namespace

SGE_RESULT vnLOADSCREEN_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                SGE_PARAM p2) {
  auto* screen = SGE_TaskData<VNLOADSCREEN_DATA>(task);
  if (!screen) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  switch (msg) {
    // Creation and destruction go on to the default handler after the screen's own work; every
    // other message the screen knows returns its own reply.
    case SGM_TASK_CREATE:
      OnCreate(screen, task, p1, p2);
      break;
    case SGM_TASK_DESTROY:
      OnDestroy(screen);
      break;
    case SGM_FADE_DONE:
      OnFadeDone(screen);
      return 1;
    case SGM_ROOT_SWITCH_DONE:
      Fade(screen, 0.0f, 1);
      return 1;
    case SGM_LOADSCREEN_SET_CAPTION:
      SetCaption(screen->szCaption, screen, p1, p2);
      return 1;
    case SGM_LOADSCREEN_SET_CAPTION2:
      SetCaption(screen->szCaption2, screen, p1, p2);
      return 1;
    case SGM_LOADSCREEN_SET_TOTAL:
      return Exchange(screen->nTotal, p1);
    case SGM_LOADSCREEN_SET_PROGRESS:
      return Exchange(screen->nProgress, p1);
    case SGM_LOADSCREEN_GET_PROGRESS:
      return screen->nProgress;
    case SGM_LOADSCREEN_SET_PICTURE:
      screen->nPicture = static_cast<int32_t>(p1);
      return 1;
    default:
      break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

int32_t vnLOADSCREEN_Register() {
  return SGE_RegisterTaskType(VNTT_LOADSCREEN, vnLOADSCREEN_Handler, SGE_TTF_ZERO_DATA,
                              static_cast<int32_t>(sizeof(VNLOADSCREEN_DATA)), "");
}

SGE_TASK* vnLOADSCREEN_GetTask() { return g_screen; }

int32_t vnLOADSCREEN_SetTotal(int32_t n) {
  return g_screen ? static_cast<int32_t>(SGE_Send(g_screen, SGM_LOADSCREEN_SET_TOTAL, n, 0)) : n;
}

int32_t vnLOADSCREEN_SetProgress(int32_t n) {
  return g_screen ? static_cast<int32_t>(SGE_Send(g_screen, SGM_LOADSCREEN_SET_PROGRESS, n, 0))
                  : n;
}

void vnLOADSCREEN_SetCaption(const char* text, uint32_t colour) {
  if (g_screen)
    SGE_Send(g_screen, SGM_LOADSCREEN_SET_CAPTION, SGE_PtrParam(text), static_cast<int32_t>(colour));
}
