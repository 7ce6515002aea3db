// The frame all the front end's menu screens share: their node and timer, the controls of their
// set taken from the root's screen while they are up, the pointer and tool tips, and the fade to
// black that ends a screen with the result of the control chosen.
#include <cstring>
#include <initializer_list>

#include "engine/font/font.h"
#include "engine/kernel/frametime.h"
#include "engine/quad/quad.h"
#include "frontend/screens.h"
#include "interface/pointer/pointer.h"
#include "platform/trace.h"
#include "shell/fade/fade.h"
#include "shell/locale.h"
#include "shell/state.h"

namespace {

constexpr int32_t kLayer = 7;
// Panels are placed on this 640x480 screen. A 200x100 panel goes to (440,380) in the corner and
// (0,380) at the bottom.
constexpr float kScreenWidth = 640.0f, kScreenHeight = 480.0f;
constexpr int32_t kPointerShape = 0;
// Marks the fades that End starts. The opening fade uses tag 0, which OnFadeDone ignores.
constexpr int32_t kFadeTag = 1;

// A linear search of the kinds by nType. An unknown type gives null: the handler then opens
// nothing, and Register falls back to sizeof(VNFE_SCREEN).
const VNFE_SCREEN_KIND* KindOf(int32_t type) {
  for (const VNFE_SCREEN_KIND* kind :
       {&VNFE_START_KIND, &VNFE_NEWPLATOON_KIND, &VNFE_FILES_KIND, &VNFE_TRAINING_KIND,
        &VNFE_CAMPAIGN_KIND, &VNFE_MISSION_KIND, &VNFE_STRIKETEAM_KIND, &VNFE_BRIEFING_KIND,
        &VNFE_OPTIONS_KIND, &VNFE_RESERVE_KIND, &VNFE_DEBRIEF_KIND, &VNFE_STATS_KIND, &VNFE_OUTFIT_KIND})
    if (kind->nType == type) return kind;
  return nullptr;
}

int32_t Draw(SPW_DISPLAYNODE* node, SPPD_VIEWPORT*, SGE_DATAREF* data) {
  // data->pData holds the screen. The kind draws first and the refusal line goes over it; the
  // result is always 1.
  const auto* screen = data ? static_cast<const VNFE_SCREEN*>(data->pData) : nullptr;
  if (!screen || !node || !screen->pKind) return 1;
  vnFRONTEND_SetDrawState(node);
  screen->pKind->pfnDraw(screen, node);
  if (screen->nRefusalLine) vnFESCREEN_DrawRefusal(node, screen->nRefusalLine);
  return 1;
}

void MakeNode(VNFE_SCREEN* screen, SGE_DATAREF* data) {
  vnFRONTEND_MakeSurface(screen, kLayer, Draw, data);  // headless: nothing to draw on
}

GUI_SCREEN* RootScreen(const VNFE_SCREEN* screen) {
  return screen->pRoot ? screen->pRoot->pScreen : nullptr;
}

// The set's controls come to the screen, active, shown and placed with the panel.
void TakeControls(VNFE_SCREEN* screen) {
  GUI_SCREEN* gui = RootScreen(screen);
  const int32_t set = screen->pKind->nSet;
  // A negative set means the kind uses no set, so pSet, placement and controls are left as they
  // are.
  if (set < 0) return;
  // An out-of-range set leaves pSet null, and the panel then counts as 0x0.
  screen->pSet = gui && set < gui->nCount ? gui->ppSets[set] : nullptr;
  const SPW_B2DFRAME* panel = screen->pSet ? SPW_B2D_GetFrame(screen->pSet, nullptr, VNFE_FRAME_PANEL) : nullptr;
  const float w = panel ? static_cast<float>(panel->nWidth) : 0.0f;
  const float h = panel ? static_cast<float>(panel->nHeight) : 0.0f;
  // Placement for a 200x100 panel: kRight gives (440,190), kTopRight (440,0) and the centre
  // (220,190). Halves are truncated, so a height of 101 gives y 189.
  if (screen->pKind->place == VNFE_PLACE::kCorner) {
    screen->fX = kScreenWidth - w;
    screen->fY = kScreenHeight - h;
  } else if (screen->pKind->place == VNFE_PLACE::kBottom) {
    screen->fX = 0.0f;
    screen->fY = kScreenHeight - h;
  } else if (screen->pKind->place == VNFE_PLACE::kTopLeft) {
    screen->fX = screen->fY = 0.0f;
  } else if (screen->pKind->place == VNFE_PLACE::kRight) {
    screen->fX = kScreenWidth - w;
    screen->fY = static_cast<float>(static_cast<int32_t>(kScreenHeight / 2 - h / 2));
  } else if (screen->pKind->place == VNFE_PLACE::kTopRight) {
    screen->fX = kScreenWidth - w;
    screen->fY = 0.0f;
  } else {
    screen->fX = static_cast<float>(static_cast<int32_t>(kScreenWidth / 2 - w / 2));
    screen->fY = static_cast<float>(static_cast<int32_t>(kScreenHeight / 2 - h / 2));
  }
  // With no controls the position is still set, so the panel art is drawn in place. pControls
  // stays as it was: null after Retake.
  if (!gui || set >= gui->nCount || SGE_ListIsEmpty(&gui->pButtons[set])) {
    PLAT_Trace("FRONTEND: no interface screen; the screen of type %d has no controls\n",
               screen->pKind->nType);
    return;
  }
  // Controls are activated, shown, reparented to this screen's task (so their messages come here)
  // and moved by the panel's origin. GiveBackControls undoes the move, the parent and the showing.
  screen->pControls = &gui->pButtons[set];
  GUI_SetListActive(screen->pControls, 1);
  GUI_ShowList(screen->pControls, 1);
  GUI_ReparentList(screen->pControls, screen->pTask);
  GUI_MoveList(screen->pControls, screen->fX, screen->fY);
}

void GiveBackControls(VNFE_SCREEN* screen) {
  // Clearing pControls at the end makes a second call do nothing.
  if (!screen->pControls) return;
  GUI_MoveList(screen->pControls, 0.0f, 0.0f);
  GUI_ReparentList(screen->pControls, screen->pRoot ? screen->pRoot->pTask : nullptr);
  GUI_ShowList(screen->pControls, 0);
  screen->pControls = nullptr;
}

// Page kinds skip the pointer setup and both fades. They take input only with
// VNFE_KIND_TAKES_INPUT.
bool IsPage(const VNFE_SCREEN* screen) { return screen->pKind->dwFlags & VNFE_KIND_PAGE; }
bool TakesInput(const VNFE_SCREEN* screen) {
  return !IsPage(screen) || (screen->pKind->dwFlags & VNFE_KIND_TAKES_INPUT);
}

void Open(VNFE_SCREEN* screen, SGE_TASK* task, SGE_DATAREF* data, SGE_PARAM p1, SGE_PARAM p2) {
  // pRoot must be set before TakeControls, which reads the root's screen.
  screen->pTask = task;
  screen->pRoot = SGE_ParamPtr<VNFE_ROOT_DATA>(p1);
  screen->nSelected = screen->nSaved = screen->nHighlighted = -1;
  if (!IsPage(screen)) {
    GUI_ReleaseFocus(1);
    vnPOINTER_SetToolTip(nullptr);
    // The controls hear the mouse only while tool tips are on.
    vnPOINTER_EnableToolTip(1);
    vnPOINTER_EnableInput(1);
    vnPOINTER_SetShape(kPointerShape);
  }
  MakeNode(screen, data);
  screen->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  // Controls are taken before pfnOpen, so a kind such as the reserve can take its positions from
  // pControls in its open. Fields are built after that.
  TakeControls(screen);
  // The previous target is kept so Destroy can hand input back to it.
  if (TakesInput(screen)) screen->pPrevTarget = vnPOINTER_SetInputTarget(task);
  screen->pKind->pfnOpen(screen, p2);
  if (screen->pKind->pfnFields) screen->pKind->pfnFields(screen);
  // Fades toward 1.0 with tag 0; End later fades toward 0.0 with kFadeTag.
  if (!IsPage(screen)) vnFADE_To(task, 0, 0, 1.0f, VNFRONTEND_FADE_SECONDS);
  SGE_ResetFrameTiming();
}

void Destroy(VNFE_SCREEN* screen, SGE_PARAM result) {
  GUI_ReleaseFocus(1);
  // The kind closes while it still holds the controls; the reserve gives back its positions' looks
  // here, before GiveBackControls.
  screen->pKind->pfnClose(screen, static_cast<int32_t>(result));
  if (TakesInput(screen)) vnPOINTER_SetInputTarget(screen->pPrevTarget);
  GiveBackControls(screen);
  // Set before the surface ends, so a video-memory flush that arrives afterwards is ignored by the
  // handler.
  screen->bClosed = 1;
  vnFRONTEND_EndSurface(screen);
  if (screen->pKind->pfnGone) screen->pKind->pfnGone(screen);
}

// Ends the screen with the result once the screen is black; without a transition controller
// at once, posted so that the control that asked is done first.
void End(VNFE_SCREEN* screen, int32_t result) {
  // bEnding makes a second End do nothing, and OnControl ignores controls once it is set.
  if (screen->bEnding) return;
  screen->bEnding = 1;
  // When the fade is refused, the destroy is posted straight away with the result.
  if (vnFADE_To(screen->pTask, kFadeTag, result, 0.0f, VNFRONTEND_FADE_SECONDS) == VN_FADE_REFUSED)
    SGE_Post(screen->pTask, SGM_TASK_DESTROY, result, 0);
}

void OnFadeDone(VNFE_SCREEN* screen, SGE_PARAM request) {
  const auto* r = SGE_ParamPtr<const VNFADE_REQUEST>(request);
  // Only a fade with kFadeTag in value1 ends the screen; value2 is posted as the result.
  if (r && r->value1 == kFadeTag) SGE_Post(screen->pTask, SGM_TASK_DESTROY, r->value2, 0);
}

void Retake(VNFE_SCREEN* screen) {
  // After a flush the old control and field pointers belong to the freed screen. They are cleared
  // before retaking, and pfnFields builds the fields again.
  screen->pControls = nullptr;
  screen->pPlatoonField = screen->pLtField = screen->pNameField = nullptr;
  TakeControls(screen);
  if (screen->pKind->pfnFields) screen->pKind->pfnFields(screen);
}

void OnControl(VNFE_SCREEN* screen, SGE_PARAM control) {
  const auto* c = SGE_ParamPtr<const GUI_CONTROL>(control);
  if (!c) return;
  if (screen->bEnding) {
    PLAT_Trace("FRONTEND: screen %d is on its way out; control %d does nothing\n",
               static_cast<int>(screen->pTask->nTypeId), static_cast<int>(c->nId));
    return;
  }
  // A result of 0 or more ends the screen; a negative one keeps it up, and the reserve's Control
  // always returns -1.
  const int32_t result = screen->pKind->pfnControl(screen, c->nId);
  if (result >= 0) End(screen, result);
}

void OnToolTip(const VNFE_SCREEN* screen, SGE_PARAM control) {
  const auto* c = SGE_ParamPtr<const GUI_CONTROL>(control);
  if (!c) return;
  // The kind's text comes first. Null falls back to the tool-tip table entry for the control's id.
  const char* text = screen->pKind->pfnToolTip ? screen->pKind->pfnToolTip(screen, c->nId) : nullptr;
  vnPOINTER_SetToolTipText(text ? text : vnLOCALE_GetString(VNFE_TOOLTIP_TABLE, c->nId));
}

}  // namespace

SGE_RESULT vnFESCREEN_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2) {
  auto* screen = SGE_TaskData<VNFE_SCREEN>(task);
  if (!screen) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  switch (msg) {
    case SGM_TASK_CREATE:
      // An unknown type leaves pKind null, and every kind hook below is then skipped.
      screen->pKind = KindOf(task->nTypeId);
      if (screen->pKind) Open(screen, task, task->pInstance, p1, p2);
      break;
    case SGM_TASK_DESTROY:
      if (screen->pKind) Destroy(screen, p1);
      break;
    case SGM_TASK_FRAME:
      // fElapsed grows on every frame, even without a kind.
      screen->fElapsed += SGE_GetFrameDelta();
      if (screen->pKind && screen->pKind->pfnFrame) screen->pKind->pfnFrame(screen);
      return 1;
    case SGM_TASK_INPUT:
      // Without an input hook the message goes to the default handler.
      if (!screen->pKind || !screen->pKind->pfnInput) break;
      screen->pKind->pfnInput(screen, p2);
      return 1;
    case SGM_GUI_PRESSED:
      vnFRONTEND_PlayPressSound();
      return 1;
    case SGM_GUI_HIGHLIGHTED:
      vnFRONTEND_PlayHighlightSound();
      // nHighlighted holds the id of the lit control until the unhighlight message resets it to
      // -1.
      if (const auto* c = SGE_ParamPtr<const GUI_CONTROL>(p1)) screen->nHighlighted = c->nId;
      return 1;
    case SGM_GUI_UNHIGHLIGHTED:
      screen->nHighlighted = -1;
      return 1;
    case SGM_GUI_ACTIVATE:
      if (screen->pKind) OnControl(screen, p1);
      return 1;
    case SGM_GUI_POINTER_OTHER:
      if (screen->pKind) OnToolTip(screen, p1);
      return 1;
    case SGM_EDIT_ACCEPT:
    case SGM_EDIT_CANCEL:
      if (screen->pKind && screen->pKind->pfnField)
        screen->pKind->pfnField(screen, msg, SGE_ParamPtr<GUI_CONTROL>(p2));
      return 1;
    case SGM_FADE_DONE:
      OnFadeDone(screen, p1);
      return 1;
    case SGM_VRAM_FLUSH:
      // The root has freed its screen with the controls and fields in it, and loaded it anew.
      // A screen on its way out (whose end may have asked for the flush) takes none.
      if (!screen->pKind || screen->bClosed) return 1;
      // Retake runs before the kind's hook, so a hook such as the reserve's TakePositions works on
      // the new controls.
      Retake(screen);
      if (screen->pKind->pfnMessage) screen->pKind->pfnMessage(screen, msg, p1, p2);
      return 1;
    default:
      // Only messages numbered above SGM_TASK_DRAW reach the kind, and the kind's result is
      // returned as is.
      if (screen->pKind && screen->pKind->pfnMessage && msg > SGM_TASK_DRAW)
        return screen->pKind->pfnMessage(screen, msg, p1, p2);
      break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

int32_t vnFESCREEN_Register(int32_t type) {
  const VNFE_SCREEN_KIND* kind = KindOf(type);
  // A kind's nBytes of 0, or an unknown kind, gives sizeof(VNFE_SCREEN).
  const int32_t bytes = kind && kind->nBytes ? kind->nBytes : static_cast<int32_t>(sizeof(VNFE_SCREEN));
  return SGE_RegisterTaskType(type, vnFESCREEN_Handler, SGE_TTF_ZERO_DATA, bytes, "");
}

GUI_CONTROL* vnFESCREEN_Control(const VNFE_SCREEN* screen, int32_t id) {
  return screen->pControls ? GUI_FindControl(screen->pControls, id) : nullptr;
}

const SPW_B2DFRAME* vnFESCREEN_Frame(const VNFE_SCREEN* screen, int32_t set, int32_t id) {
  GUI_SCREEN* gui = RootScreen(screen);
  // The set must be in range and loaded.
  if (!gui || set < 0 || set >= gui->nCount || !gui->ppSets[set]) return nullptr;
  return SPW_B2D_GetFrame(gui->ppSets[set], nullptr, id);
}

void vnFESCREEN_TextOnFrame(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node,
                            const SPW_B2DFRAME* frame, bool onPanel, const SPW_FONT* font,
                            const char* text, uint32_t colour) {
  // Empty text draws nothing. x is the frame's horizontal centre. y centres the font's height:
  // with an offset of 20, a height of 30 and a font height of 10, y is 30, plus the panel's y when
  // onPanel.
  if (!frame || !font || !text || !*text) return;
  const float x = (onPanel ? screen->fX : 0.0f) + static_cast<float>(frame->nOffsetX) +
                  static_cast<float>(frame->nWidth) / 2;
  const float y = (onPanel ? screen->fY : 0.0f) + static_cast<float>(frame->nOffsetY) +
                  (static_cast<float>(frame->nHeight) - static_cast<float>(font->nHeight)) / 2;
  SPW_DrawTextCentredShadowed(node, font, text, x, y, VNFE_TEXT_DEPTH, colour);
}

void vnFESCREEN_TextInFrame(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node,
                            const SPW_B2DFRAME* frame, bool onPanel, const char* text, int32_t line,
                            uint32_t colour) {
  const SPW_FONT* font = vnMAIN_GetTextFont();
  if (!frame || !font || !text) return;
  const float x = (onPanel ? screen->fX : 0.0f) + static_cast<float>(frame->nOffsetX);
  const float y = (onPanel ? screen->fY : 0.0f) + static_cast<float>(frame->nOffsetY);
  // Drawing starts at the text SPW_DrawTextLines returns for line; null draws nothing.
  if (const char* from = SPW_DrawTextLines(font, text, frame->nWidth, line))
    SPW_DrawTextBox(node, font, from, frame->nWidth, frame->nHeight, x, y, VNFE_TEXT_DEPTH, colour);
}

void vnFESCREEN_DrawBack(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node, const char* title) {
  GUI_SCREEN* gui = RootScreen(screen);
  // The background set is drawn at the origin, and the title is centred on its title frame in
  // screen coordinates.
  if (gui && gui->ppSets[VNFE_SET_VEXNETLINK])
    SPW_DrawNodeItems(node, gui->ppSets[VNFE_SET_VEXNETLINK], 0.0f, 0.0f, VNFE_BACK_DEPTH);
  vnFESCREEN_TextOnFrame(screen, node, vnFESCREEN_Frame(screen, VNFE_SET_VEXNETLINK, VNFE_FRAME_TITLE),
                         false, vnMAIN_GetTextFont(), title, VNFE_TEXT_COLOUR);
}

void vnFESCREEN_DrawRefusal(SPW_DISPLAYNODE* node, int32_t line) {
  const SPW_FONT* font = vnMAIN_GetTextFont();
  if (node && font)
    SPW_DrawTextCentredShadowed(node, font, vnLOCALE_GetLine(line), kScreenWidth / 2, VNFE_REFUSAL_Y,
                                VNFE_REFUSAL_DEPTH, VNFE_REFUSAL_COLOUR);
}

void vnFESCREEN_DrawPanel(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) {
  // Draws the panel art, then the control looks, then each field through a message to its task.
  if (screen->pSet) SPW_DrawNodeItems(node, screen->pSet, screen->fX, screen->fY, VNFE_PANEL_DEPTH);
  vnFESCREEN_DrawControls(node, screen->pControls);
  for (GUI_CONTROL* field : {screen->pPlatoonField, screen->pLtField, screen->pNameField})
    if (field && field->pTask) SGE_Send(field->pTask, SGM_GUI_DRAW, SGE_PtrParam(node), 0);
}

void vnFESCREEN_DrawControls(SPW_DISPLAYNODE* node, SGE_DLLNODE* list) {
  if (!list) return;  // an interface screen that did not load
  // In one batch with the rest, rather than each button flushing its own.
  for (const GUI_CONTROLREF* ref : SGE_ListRecords<GUI_CONTROLREF>(list)) {
    const GUI_CONTROL* c = ref->pControl;
    uint32_t tint = 0;
    if (const SPW_B2DFRAME* f = GUI_GetButtonLook(c, &tint))
      SPW_DrawFrameColoured(node, f, c->centre.x + c->rect.x0, c->centre.y + c->rect.y0,
                            c->fDepth + GUI_DRAW_DEPTH_STEP, tint);
  }
}

GUI_CONTROL* vnFESCREEN_AddField(VNFE_SCREEN* screen, int32_t id, int32_t frameId, int32_t maxLength,
                                 const char* text) {
  GUI_SCREEN* gui = RootScreen(screen);
  const SPW_B2DFRAME* place = screen->pSet ? SPW_B2D_GetFrame(screen->pSet, nullptr, frameId) : nullptr;
  // Needs the root screen, a frame with frameId in the set, and taken controls. The frame's
  // offsets are panel-relative, and PlaceControl adds the panel's origin.
  if (!gui || !place || !screen->pControls) return nullptr;
  GUI_CONTROL* field = vnPOINTER_AddWidget(screen->pControls, screen->pRoot->pNode, screen->pTask, id,
                                           place->nOffsetX, place->nOffsetY, place->nWidth,
                                           place->nHeight);
  if (!field) return nullptr;
  GUI_PlaceControl(field, screen->fX, screen->fY);
  SGE_Send(field->pTask, SGM_EDIT_SET_FONT, SGE_PtrParam(vnMAIN_GetTextFont()), 0);
  SGE_Send(field->pTask, SGM_EDIT_RESET, maxLength, 0);
  SGE_Send(field->pTask, SGM_EDIT_SET_TEXT, SGE_PtrParam(text), 0);
  SGE_Send(field->pTask, SGM_EDIT_SET_COLOUR, static_cast<SGE_PARAM>(VNFE_TEXT_COLOUR), 0);
  return field;
}

void vnFESCREEN_ReadField(GUI_CONTROL* field, char* out, int32_t size) {
  // When size > 0, out always ends terminated, and it is empty when there is no field.
  if (!out || size <= 0) return;
  out[0] = '\0';
  if (!field || !field->pTask) return;
  char text[GUI_EDIT_TEXT_SIZE] = {};
  SGE_Send(field->pTask, SGM_EDIT_GET_TEXT, SGE_PtrParam(text), sizeof text);
  int32_t n = 0;
  // Double quotes are dropped and the copy is cut at size - 1. For 'say "hi"' with size 6 the
  // result is "say h".
  for (const char* s = text; *s && n < size - 1; ++s)
    if (*s != '"') out[n++] = *s;
  out[n] = '\0';
}

void vnFESCREEN_SetFieldText(GUI_CONTROL* field, const char* text) {
  if (field && field->pTask) SGE_Send(field->pTask, SGM_EDIT_SET_TEXT, SGE_PtrParam(text), 0);
}

void vnFESCREEN_FormatName(char* out, int32_t size, const char* format, const char* name) {
  if (!out || size <= 0) return;
  // Written straight into out (drawn every frame), cut at its end.
  const int32_t room = size - 1;
  int32_t n = 0;
  auto put = [&](char c) {
    if (n < room) out[n++] = c;
  };
  for (const char* f = format ? format : ""; *f; ++f) {
    // A lone % followed by anything else is copied as a plain character.
    if (f[0] == '%' && f[1] == 's') {
      for (const char* s = name ? name : ""; *s; ++s) put(*s);
      // Skips the format letter; the loop's ++f then moves past it.
      ++f;
    } else if (f[0] == '%' && f[1] == '%') {
      put('%');
      ++f;
    } else {
      put(*f);
    }
  }
  out[n] = '\0';
}
