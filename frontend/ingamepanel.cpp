// The frame both in-game panels share: taking the game's pause, the controller's tree and the
// pointer while up, the panel's buttons from the game screen, Escape, the tool tips, and giving
// all of it back at the close and the end.
#include <cmath>
#include <initializer_list>

#include "engine/font/font.h"
#include "engine/gui/gui.h"
#include "engine/input/koinput.h"
#include "engine/kernel/frametime.h"
#include "engine/quad/quad.h"
#include "frontend/frontend.h"
#include "frontend/ingame_internal.h"
#include "interface/pointer/pointer.h"
#include "missions/control/controller/gamescreen.h"
#include "platform/trace.h"
#include "shell/fade/fade.h"
#include "shell/locale.h"
#include "shell/state.h"
#include "world/mission/accessors.h"

namespace {

constexpr int32_t kLayer = 0;
constexpr int32_t kEscapeKey = 1;
constexpr int32_t kPointerShape = 0;
constexpr int32_t kPointerColour = 0;
constexpr float kLit = 1.0f;

const VNINGAME_KIND* KindOf(int32_t type) {
  for (const VNINGAME_KIND* kind : {&VNINGAME_SETTINGS_KIND, &VNINGAME_FAILED_KIND})
    if (kind->nType == type) return kind;
  return nullptr;
}

int32_t DrawPanel(SPW_DISPLAYNODE* node, SPPD_VIEWPORT*, SGE_DATAREF* data) {
  const auto* panel = data ? static_cast<const VNINGAME_PANEL*>(data->pData) : nullptr;
  if (panel && node) vnINGAME_Draw(panel, node);
  return 1;
}

void MakeNode(VNINGAME_PANEL* panel, SGE_DATAREF* data) {
  vnFRONTEND_MakeSurface(panel, kLayer, DrawPanel, data);  // headless: nothing to draw on
}

// The set's buttons come to the panel, active, shown and centred on the display with the
// panel's picture.
void TakeButtons(VNINGAME_PANEL* panel) {
  GUI_SCREEN* screen = vnMISSCONT_GetGameScreen();
  const int32_t set = panel->pKind->nSet;
  if (!screen || set >= screen->nCount || SGE_ListIsEmpty(&screen->pButtons[set])) {
    PLAT_Trace("INGAME: no game screen; the panel of type %d has no buttons\n", panel->pKind->nType);
    return;
  }
  panel->pButtons = &screen->pButtons[set];
  const SPW_B2DFRAME* picture = vnINGAME_Frame(screen->ppSets[set], VNGAMESCREEN_FRAME_PANEL);
  const SPW_DISPLAY* display = vnMAIN_GetDisplay();
  if (picture && display) {
    panel->fX = std::floor((display->fWidth - static_cast<float>(picture->nWidth)) / 2);
    panel->fY = std::floor((display->fHeight - static_cast<float>(picture->nHeight)) / 2);
  }
  for (GUI_CONTROLREF* ref : SGE_ListRecords<GUI_CONTROLREF>(panel->pButtons))
    if (ref->pControl && ref->pControl->pTask) {
      panel->pButtonOwner = ref->pControl->pTask->pParent;
      break;
    }
  GUI_SetListActive(panel->pButtons, 1);
  GUI_ShowList(panel->pButtons, 1);
  GUI_ReparentList(panel->pButtons, panel->pTask);
  GUI_MoveList(panel->pButtons, panel->fX, panel->fY);
  GUI_SetListScale(panel->pButtons, VNINGAME_BUTTON_DEPTH);
}

void GiveBackButtons(VNINGAME_PANEL* panel) {
  if (!panel->pButtons) return;
  GUI_ReparentList(panel->pButtons, panel->pButtonOwner);
  GUI_ShowList(panel->pButtons, 0);
  panel->pButtons = nullptr;
}

// Only the panel and what lives outside the mission go on while it is up.
void Suspend(VNINGAME_PANEL* panel) {
  vnMAIN_SetPaused(1);
  SGE_SuspendTaskTree(panel->pTask->pParent);
  SGE_ResumeTask(panel->pTask);
}

void Resume(VNINGAME_PANEL* panel) {
  vnMAIN_SetPaused(0);
  SGE_ResumeTaskTree(panel->pTask->pParent);
}

// The controller hears the result as the panel's end.
void Close(VNINGAME_PANEL* panel, int32_t result) {
  if (panel->bClosed) return;
  panel->bClosed = 1;
  Resume(panel);
  if (panel->pKind->bSettings) vnPOINTER_EnableToolTip(1);
  SGE_Post(panel->pTask, SGM_TASK_DESTROY, result, 0);
}

void Open(VNINGAME_PANEL* panel, SGE_TASK* task, SGE_DATAREF* data, SGE_PARAM p1) {
  panel->pTask = task;
  MakeNode(panel, data);
  panel->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  TakeButtons(panel);
  panel->pPrevTarget = vnPOINTER_SetInputTarget(task);
  // The buttons hear the mouse only while tool tips are on.
  vnPOINTER_EnableToolTip(1);
  vnFADE_To(task, 0, 0, VNINGAME_DARK_LEVEL, panel->pKind->fFadeSeconds);
  panel->prevShape = vnPOINTER_SetShape(kPointerShape);
  panel->nPrevColour = vnPOINTER_SetColour(kPointerColour);
  panel->pKind->pfnOpen(panel, p1);
  Suspend(panel);
  if (panel->pButtons) return;
  // No way to answer the panel but its own: it must not hold the game for ever.
  const int32_t result = panel->pKind->pfnWithoutButtons(panel);
  if (result >= 0) {
    PLAT_Trace("INGAME: the panel of type %d has no buttons; it ends with %d\n", panel->pKind->nType, result);
    Close(panel, result);
  }
}

void Destroy(VNINGAME_PANEL* panel) {
  // Ended with the mission rather than closed: the pause and the tree go back all the same.
  if (!panel->bClosed) {
    panel->bClosed = 1;
    Resume(panel);
  }
  vnPOINTER_SetColour(panel->nPrevColour);
  vnPOINTER_SetShape(static_cast<int32_t>(panel->prevShape));
  vnPOINTER_SetInputTarget(panel->pPrevTarget);
  if (panel->pKind->bSettings) vnFADE_To(nullptr, 0, 0, kLit, VNINGAME_SETTINGS_FADE_SECONDS);
  GiveBackButtons(panel);
  vnFRONTEND_EndSurface(panel);
}

void Input(VNINGAME_PANEL* panel, SGE_PARAM device) {
  auto* dev = SGE_ParamPtr<KOINPUT_DEVICE>(device);
  if (!dev || dev->nType != KOINPUT_TYPE_KEYBOARD || panel->pKind->nEscapeResult < 0) return;
  // On the release, as the mission opens the panel: closed at the press, the release would
  // reach the mission and open the panel again.
  if (KOINPUT_KeyReleased(dev, kEscapeKey)) Close(panel, panel->pKind->nEscapeResult);
}

void Button(VNINGAME_PANEL* panel, SGE_PARAM control) {
  const auto* c = SGE_ParamPtr<const GUI_CONTROL>(control);
  if (!c || panel->bClosed) return;
  const int32_t result = panel->pKind->pfnButton(panel, c->nId);
  if (result >= 0) Close(panel, result);
}

void ToolTip(SGE_PARAM control) {
  if (const auto* c = SGE_ParamPtr<const GUI_CONTROL>(control))
    vnPOINTER_SetToolTipText(vnLOCALE_GetString(VNINGAME_TOOLTIP_TABLE, c->nId));
}

}  // namespace

SGE_RESULT vnINGAME_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                            SGE_PARAM p2) {
  auto* panel = SGE_TaskData<VNINGAME_PANEL>(task);
  if (!panel) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  switch (msg) {
    case SGM_TASK_CREATE:
      panel->pKind = KindOf(task->nTypeId);
      if (panel->pKind) Open(panel, task, task->pInstance, p1);
      break;
    case SGM_TASK_DESTROY:
      if (panel->pKind) Destroy(panel);
      break;
    case SGM_TASK_FRAME:
      panel->fElapsed += SGE_GetFrameDelta();
      return 1;
    case SGM_TASK_INPUT:
      Input(panel, p2);
      return 1;
    case SGM_GUI_ACTIVATE:
      Button(panel, p1);
      return 1;
    case SGM_GUI_POINTER_OTHER:
      ToolTip(p1);
      return 1;
    case SGM_FADE_DONE:
      // Darkened: the level holds while the panel is up.
      vnFADE_Start(nullptr, 0, 0, VN_FADE_HOLD, nullptr);
      return 1;
    default:
      break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

int32_t vnINGAME_RegisterPanels() {
  int32_t ok = 1;
  for (const VNINGAME_KIND* kind : {&VNINGAME_SETTINGS_KIND, &VNINGAME_FAILED_KIND})
    if (!SGE_RegisterTaskType(kind->nType, vnINGAME_Handler, SGE_TTF_ZERO_DATA,
                              static_cast<int32_t>(sizeof(VNINGAME_PANEL)), ""))
      ok = 0;
  return ok;
}

GUI_CONTROL* vnINGAME_Button(const VNINGAME_PANEL* panel, int32_t id) {
  return panel->pButtons ? GUI_FindControl(panel->pButtons, id) : nullptr;
}

const SPW_B2DFRAME* vnINGAME_Frame(const SPW_B2DSET* set, int32_t id) {
  return set ? SPW_B2D_GetFrame(set, nullptr, id) : nullptr;
}

void vnINGAME_TextOnFrame(const VNINGAME_PANEL* panel, SPW_DISPLAYNODE* node,
                          const SPW_B2DFRAME* frame, const char* text, uint32_t colour, bool shadow) {
  const SPW_FONT* font = vnMAIN_GetTextFont();
  if (!frame || !font || !text || !*text || !node->pDisplay) return;
  const SPW_RECT clip{0.0f, 0.0f, node->pDisplay->fWidth, node->pDisplay->fHeight};
  const float x = panel->fX + static_cast<float>(frame->nOffsetX) + static_cast<float>(frame->nWidth) / 2;
  const float y = panel->fY + static_cast<float>(frame->nOffsetY) +
                  (static_cast<float>(frame->nHeight) - static_cast<float>(font->nHeight) * VNINGAME_TEXT_SCALE) / 2;
  if (shadow)
    SPW_DrawScaledTextCentred(node, font, text, x - 1, y + 1, VNINGAME_SHADOW_DEPTH,
                              VNINGAME_TEXT_SCALE, SPW_TEXT_SHADOW_COLOUR, &clip);
  SPW_DrawScaledTextCentred(node, font, text, x, y, VNINGAME_TEXT_DEPTH, VNINGAME_TEXT_SCALE, colour, &clip);
}

void vnINGAME_Draw(const VNINGAME_PANEL* panel, SPW_DISPLAYNODE* node) {
  SPW_SetLayerRenderState(node, kLayer);
  GUI_SCREEN* screen = vnMISSCONT_GetGameScreen();
  const SPW_B2DSET* set = screen && panel->pKind->nSet < screen->nCount ? screen->ppSets[panel->pKind->nSet] : nullptr;
  if (set) SPW_DrawNodeItems(node, set, panel->fX, panel->fY, VNINGAME_SET_DEPTH);
  // In one batch with the rest, rather than each button flushing its own.
  for (const GUI_CONTROLREF* ref : SGE_ListRecords<GUI_CONTROLREF>(panel->pButtons)) {
    const GUI_CONTROL* c = ref->pControl;
    uint32_t tint = 0;
    if (const SPW_B2DFRAME* f = GUI_GetButtonLook(c, &tint))
      SPW_DrawFrameColoured(node, f, c->centre.x + c->rect.x0, c->centre.y + c->rect.y0,
                            c->fDepth + GUI_DRAW_DEPTH_STEP, tint);
  }
  panel->pKind->pfnDraw(panel, node, set);
}
