// The edit box: one line of text typed from the keyboard while the box has the focus, with a
// cursor, a selection, key repeat, Enter to accept and Escape to restore the text it had when
// the focus arrived.
#include <algorithm>
#include <array>
#include <cstring>

#include "engine/gui/gui.h"
#include "engine/gui/guistate.h"
#include "engine/input/koinput.h"
#include "engine/kernel/frametime.h"

namespace {

// The per-task instance of an edit box, returned by SGE_TaskData for the control's task.
struct EDITBOX {
  GUI_CONTROL* pControl;
  // Holds kNormal and kHighlighted, plus any other bits the creation value carried in p2.
  uint32_t fFlags;
  SGE_TIMER* pTimer;
  // Seconds accumulated each frame. The cursor shows while the integer part of twice this value is
  // even, so it is visible for the first half of each second.
  float fBlink;
  char szText[GUI_EDIT_TEXT_SIZE];
  // Copied from szText when the focus arrives and restored by Escape.
  char szSaved[GUI_EDIT_TEXT_SIZE];
  const SPW_FONT* pFont;
  // nKey is the last key pressed, nHeld is the key being repeated (0 for none) and nReleased is
  // the last key released.
  int32_t nKey, nHeld, nReleased;
  float fRepeat;
  // The selection runs between nCursor and nAnchor, in either order. nMax is at most
  // GUI_EDIT_TEXT_SIZE and counts the terminator.
  int32_t nCursor, nAnchor, nMax;
  // bDone is set by Enter and bCancelled by Escape; only Reset clears either.
  int32_t bDone, bCancelled;
  uint32_t dwColour, dwColour2, dwColour3;
};

// Mode bits in fFlags: the box brightens while kHighlighted is set.
constexpr uint32_t kNormal = 1, kHighlighted = 2;
constexpr float kRepeatPeriod = 0.03f;
constexpr float kRepeatDelay = -0.3f;  // the first repeat comes about 0.33 s after the press
constexpr float kDrawDepth = 1.0f;
// Drag messages from SGM_GUI_DOWN to here mean nothing to a box.
constexpr int32_t kLastIgnored = 2088;

// Scan codes.
constexpr int32_t kEscape = 1, kBackspace = 14, kEnter = 28, kPadEnter = 156;
// Each extended code is its plain code plus 128; Type masks keys with 0xff.
constexpr int32_t kHome = 71, kLeft = 75, kRight = 77, kEnd = 79, kDelete = 83;
constexpr int32_t kExtHome = 199, kExtLeft = 203, kExtRight = 205, kExtEnd = 207,
                  kExtDelete = 211;

// Characters by scan code without and with Shift; a key types only when both exist.
struct KeyChars {
  char plain, shifted;
};
// Entries left zero never type. Entry 40 has no shifted character, so the apostrophe key types
// nothing. For example, scan code 16 types 'q', or 'Q' with Shift.
constexpr auto kKeyTable = [] {
  std::array<KeyChars, KOINPUT_NUM_KEYS> t{};
  auto row = [&t](int first, const char* plain, const char* shifted) {
    for (int i = 0; plain[i]; ++i) t[first + i] = {plain[i], shifted[i]};
  };
  row(2, "1234567890-=", "!@#$%^&*()_+");
  row(16, "qwertyuiop[]", "QWERTYUIOP{}");
  row(30, "asdfghjkl;", "ASDFGHJKL;");
  t[40] = {'\'', 0};
  row(41, "`", "~");
  row(43, "\\zxcvbnm,./", "|ZXCVBNM<>?");
  row(55, "*", "*");
  row(57, " ", " ");
  return t;
}();

EDITBOX* Data(SGE_TASK* task) { return SGE_TaskData<EDITBOX>(task); }
GUI_CONTROL* Self(const EDITBOX* e) { return e->pControl; }
bool HasFocus(const EDITBOX* e) { return GUI_GetFocus() == e->pControl; }
int32_t Length(const EDITBOX* e) { return static_cast<int32_t>(std::strlen(e->szText)); }

// Empties both the text and the saved text, collapses the selection to 0 and clears both flags. A
// negative maximum becomes 0, which lets nothing be typed.
void Reset(EDITBOX* e, SGE_PARAM maxLength) {
  e->szText[0] = e->szSaved[0] = 0;
  e->nCursor = e->nAnchor = 0;
  e->bDone = e->bCancelled = 0;
  // The buffer holds GUI_EDIT_TEXT_SIZE with the end; a larger maximum would write past it.
  e->nMax = static_cast<int32_t>(std::clamp<SGE_PARAM>(maxLength, 0, GUI_EDIT_TEXT_SIZE));
}

// Truncates to GUI_EDIT_TEXT_SIZE - 1 characters. memmove allows the source to overlap the buffer,
// as it does when Escape restores szSaved. The cursor goes to the end with no selection, and nMax
// is not applied here.
void SetText(EDITBOX* e, const char* text) {
  if (!text) text = "";
  const size_t n = strnlen(text, GUI_EDIT_TEXT_SIZE - 1);
  std::memmove(e->szText, text, n);
  e->szText[n] = 0;
  e->nCursor = e->nAnchor = static_cast<int32_t>(n);
}

// Copies at most size - 1 and at most GUI_EDIT_TEXT_SIZE - 1 characters, always adds the
// terminator, and returns the number copied.
int32_t GetText(const EDITBOX* e, char* buffer, SGE_PARAM size) {
  if (!buffer || size <= 0) return 0;
  const auto room = static_cast<size_t>(std::min<SGE_PARAM>(size, GUI_EDIT_TEXT_SIZE));
  const size_t n = std::min(std::strlen(e->szText), room - 1);
  std::memcpy(buffer, e->szText, n);
  buffer[n] = 0;
  return static_cast<int32_t>(n);
}

// An anchor of -1 collapses the selection onto the clamped cursor.
void SetCursor(EDITBOX* e, SGE_PARAM cursor, SGE_PARAM anchor) {
  const SGE_PARAM len = Length(e);
  e->nCursor = static_cast<int32_t>(std::clamp<SGE_PARAM>(cursor, 0, len));
  e->nAnchor = anchor == -1 ? e->nCursor
                            : static_cast<int32_t>(std::clamp<SGE_PARAM>(anchor, 0, len));
}

// Deletes the selection; false when there is none.
bool DeleteSelection(EDITBOX* e) {
  const int32_t from = std::min(e->nCursor, e->nAnchor), to = std::max(e->nCursor, e->nAnchor);
  if (from == to) return false;
  // The move includes the terminator: it shifts the tail after the selection down to its start.
  std::memmove(e->szText + from, e->szText + to, static_cast<size_t>(Length(e) - to + 1));
  e->nCursor = e->nAnchor = from;
  return true;
}

// Positions outside the text do nothing, so Backspace at 0 (at = -1) and Delete at the end are
// ignored.
void DeleteAt(EDITBOX* e, int32_t at) {
  if (at < 0 || at >= Length(e)) return;
  std::memmove(e->szText + at, e->szText + at + 1, static_cast<size_t>(Length(e) - at));
  e->nCursor = e->nAnchor = at;
}

// Ctrl and a cursor at nMax stop typing before the selection is touched. The selection is deleted
// before the length test, so typing over a selection in a full box still replaces it. With nMax 8,
// typing stops once the text holds 7 characters.
void Type(EDITBOX* e, KOINPUT_DEVICE* kb, int32_t key) {
  const KeyChars k = kKeyTable[key & 0xff];
  if (!k.plain || !k.shifted) return;
  if (KOINPUT_IsCtrlDown(kb) || e->nCursor >= e->nMax) return;
  DeleteSelection(e);
  const int32_t len = Length(e);
  if (len > e->nMax - 2) return;  // the maximum counts the end
  std::memmove(e->szText + e->nCursor + 1, e->szText + e->nCursor,
               static_cast<size_t>(len - e->nCursor + 1));
  e->szText[e->nCursor] = KOINPUT_IsShiftDown(kb) ? k.shifted : k.plain;
  e->nAnchor = ++e->nCursor;
}

// The owner receives the event's pData as p1 and the control's parameter as p2; the focus is
// released after the owner has been told.
void Finish(EDITBOX* e, int32_t msg, SGE_DATAREF* event) {
  GUI_TellOwner(Self(e), msg, event ? SGE_PtrParam(event->pData) : 0,
                GUI_Param(Self(e)), event);
  GUI_ReleaseFocus(1);
}

// With Shift down the anchor stays where it is, so the selection grows or shrinks.
void MoveCursor(EDITBOX* e, KOINPUT_DEVICE* kb, int32_t to) {
  e->nCursor = to;
  if (!KOINPUT_IsShiftDown(kb)) e->nAnchor = e->nCursor;
}

void Act(EDITBOX* e, KOINPUT_DEVICE* kb, int32_t key, SGE_DATAREF* event) {
  const int32_t len = Length(e);
  switch (key) {
    case kEnter:
    case kPadEnter:
      e->bDone = 1;
      Finish(e, SGM_EDIT_ACCEPT, event);
      return;
    case kEscape:
      SetText(e, e->szSaved);
      e->bCancelled = 1;
      Finish(e, SGM_EDIT_CANCEL, event);
      return;
    case kLeft:
    case kExtLeft:
      return MoveCursor(e, kb, std::max(e->nCursor - 1, 0));
    case kRight:
    case kExtRight:
      // Right cannot pass the text's end or nMax.
      return MoveCursor(e, kb, std::min({e->nCursor + 1, len, e->nMax}));
    case kHome:
    case kExtHome:
      return MoveCursor(e, kb, 0);
    case kEnd:
    case kExtEnd:
      return MoveCursor(e, kb, std::min(len, e->nMax));
    case kBackspace:
      if (!DeleteSelection(e)) DeleteAt(e, e->nCursor - 1);
      return;
    case kDelete:
    case kExtDelete:
      if (!DeleteSelection(e)) DeleteAt(e, e->nCursor);
      return;
    default:
      Type(e, kb, key);
  }
}

// First the held key repeats: once its delay has run out, it repeats every kRepeatPeriod of frame
// time while it stays down. Then every key is scanned for a new press.
void Keyboard(EDITBOX* e, SGE_DATAREF* event) {
  KOINPUT_DEVICE* kb = KOINPUT_FindDevice(KOINPUT_TYPE_KEYBOARD);
  if (!kb) return;
  if (e->nHeld) {
    if (KOINPUT_GetKeyState(kb, e->nHeld)) {
      e->fRepeat += SGE_GetFrameDelta();
      if (e->fRepeat > kRepeatPeriod) {
        e->fRepeat = 0;
        Act(e, kb, e->nHeld, event);
      }
    } else {
      e->nHeld = 0;
    }
  }
  // Enter and Escape hand the focus away; later keys of the frame belong to nobody.
  for (int32_t key = 0; key < KOINPUT_NUM_KEYS && HasFocus(e); ++key) {
    // A new press acts at once and becomes the held key, with its repeat delay restarted.
    if (KOINPUT_KeyPressed(kb, key) && key != e->nHeld) {
      e->nKey = key;
      Act(e, kb, key, event);
      e->nHeld = key;
      e->fRepeat = kRepeatDelay;
    } else if (KOINPUT_KeyReleased(kb, key) && key != e->nHeld) {
      e->nReleased = key;
      e->nHeld = 0;
    }
  }
}

// A key event is handled only while this box has the focus. A press moves the focus to the box
// under the pointer, and is passed on to it when that box is another one. A press elsewhere
// releases the focus and returns 0.
int32_t OnPointer(EDITBOX* e, SGE_DATAREF* data, SGE_PARAM p2) {
  const auto* ev = (data && data->pData) ? static_cast<const GUI_POINTEREVENT*>(data->pData)
                                         : nullptr;
  auto* under = SGE_ParamPtr<GUI_CONTROL>(p2);
  const int32_t kind = ev ? ev->nKind : 0;
  if (kind == GUI_EVENT_KEY) {
    if (HasFocus(e)) Keyboard(e, data);
    return 1;
  }
  if (kind == GUI_EVENT_DOWN) {
    // Another kind of control takes the click itself, once the box has let the focus go.
    if (!under || !under->pTask || under->pTask->nTypeId != VNTT_GUI_EDITBOX) {
      GUI_ReleaseFocus(1);
      return 0;
    }
    GUI_SetFocus(under);
    if (under != Self(e)) GUI_SendControl(under, SGM_GUI_POINTER, p2, p2, data);
    return 1;
  }
  // Any other event reaches the owner only when the control under the pointer holds the focus.
  if (under && under == GUI_GetFocus())
    return GUI_TellOwner(Self(e), SGM_GUI_POINTER_OTHER, GUI_Param(Self(e)), p2, data);
  return 0;
}

// Alpha is kept. Brighter doubles each colour channel up to 254, and dimmer halves it: 0xff808080
// becomes 0xfffefefe or 0xff404040.
uint32_t Channels(uint32_t colour, bool brighter) {
  uint32_t out = colour & 0xff000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t c = (colour >> shift) & 0xff;
    out |= (brighter ? std::min(c * 2, 254u) : c / 2) << shift;
  }
  return out;
}

void Draw(EDITBOX* e, SPW_DISPLAYNODE* node) {
  GUI_CONTROL* c = Self(e);
  if ((c->fFlags & GUI_CONTROL_HIDDEN) || !node || !e->pFont) return;
  uint32_t colour = e->dwColour;
  if (e->fFlags & kHighlighted) colour = Channels(colour, true);
  // An inactive box is dimmed after any highlight, so a highlighted inactive box is doubled and
  // then halved.
  if (!(c->fFlags & GUI_CONTROL_ACTIVE)) colour = Channels(colour, false);
  // The text drawers place from the node's top-left; the control from its origin.
  const float x = c->centre.x + c->rect.x0 - node->rect.x0;
  const float y = c->centre.y + c->rect.y0 - node->rect.y0;
  SPW_DrawText(node, e->pFont, e->szText, x, y, kDrawDepth, colour);
  if (HasFocus(e) && static_cast<int32_t>(e->fBlink * 2) % 2 == 0) {
    // The underscore sits at the width of the characters before the cursor.
    const int32_t before = SPW_FontStringWidthN(e->pFont, e->szText, e->nCursor);
    SPW_DrawText(node, e->pFont, "_", x + static_cast<float>(before), y, kDrawDepth, colour);
  }
}

// pControl comes from p1, and setting the control's pTask here is what GUI_CreateControl relies
// on. KOINPUT_ClearKey is called for every key of the keyboard. Reset with GUI_EDIT_TEXT_SIZE
// allows up to GUI_EDIT_TEXT_SIZE - 1 characters.
void OnCreate(SGE_TASK* task, EDITBOX* e, SGE_PARAM p1, SGE_PARAM p2) {
  std::memset(e, 0, sizeof *e);
  e->pControl = SGE_ParamPtr<GUI_CONTROL>(p1);
  if (!e->pControl) return;
  e->pControl->pTask = task;
  e->fFlags = static_cast<uint32_t>(p2);
  e->dwColour = 0xffffffffu;
  e->dwColour2 = 0xffff0000u;
  e->dwColour3 = 0xffff00ffu;
  if (KOINPUT_DEVICE* kb = KOINPUT_FindDevice(KOINPUT_TYPE_KEYBOARD))
    for (int32_t key = 0; key < KOINPUT_NUM_KEYS; ++key) KOINPUT_ClearKey(kb, key);
  e->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  Reset(e, GUI_EDIT_TEXT_SIZE);
}

// Leaving clears only this mode's bit; entering sets it and clears the other. Other bits of fFlags
// are kept either way.
void SetMode(EDITBOX* e, int32_t msg, SGE_PARAM leave) {
  const uint32_t bit = msg == SGM_GUI_MODE_NORMAL ? kNormal : kHighlighted;
  const uint32_t other = bit == kNormal ? kHighlighted : kNormal;
  if (leave) {
    e->fFlags &= ~bit;
  } else {
    e->fFlags = (e->fFlags & ~other) | bit;
  }
}

// Hiding also gives up the focus and drops the highlight. Children receive the same show or hide
// message.
void ShowOrHide(EDITBOX* e, bool show) {
  GUI_CONTROL* c = Self(e);
  if (show) {
    GUI_SetHiddenFlag(c, false);
  } else {
    GUI_SetHiddenFlag(c, true);
    if (HasFocus(e)) GUI_ReleaseFocus(1);
    SetMode(e, SGM_GUI_MODE_NORMAL, 0);
  }
  for (GUI_CONTROL* child : SGE_ListRecords<GUI_CONTROL>(&c->children))
    GUI_SendControl(child, show ? SGM_GUI_SHOW : SGM_GUI_HIDE, 0, 0);
}

}  // namespace

int32_t GUI_EditBoxInstanceSize() { return static_cast<int32_t>(sizeof(EDITBOX)); }

SGE_RESULT GUI_EditBoxHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2) {
  EDITBOX* e = Data(task);
  // Creation is handled before the pControl test, because OnCreate is where pControl gets set.
  if (e && msg == SGM_TASK_CREATE) {
    OnCreate(task, e, p1, p2);
    return 1;
  }
  if (!e || !e->pControl) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  GUI_CONTROL* c = e->pControl;
  // Messages in this range return 0 without reaching the default handler.
  if (msg >= SGM_GUI_DOWN && msg <= kLastIgnored) return 0;
  switch (msg) {
    case SGM_TASK_DESTROY:
      if (e->pTimer) SGE_KillTimer(e->pTimer);
      e->pTimer = nullptr;
      if (c->pTask == task) c->pTask = nullptr;
      // After cleanup the destroy message also goes on to SGE_DefaultTaskHandler.
      break;
    case SGM_TASK_FRAME:
      e->fBlink += SGE_GetFrameDelta();
      return 1;
    case SGM_GUI_FOCUS_GAIN:
      // The whole buffer is saved, terminator included, so Escape restores exactly this text.
      std::memcpy(e->szSaved, e->szText, sizeof e->szSaved);
      GUI_TellOwner(c, SGM_GUI_FOCUS_GAINED, GUI_Param(c), 0);
      return 1;
    case SGM_GUI_FOCUS_LOSE:
      GUI_TellOwner(c, SGM_GUI_FOCUS_LOST, GUI_Param(c), 0);
      return 1;
    case SGM_GUI_POINTER:
      return OnPointer(e, data, p2);
    case SGM_GUI_POINTER_ENTER:
    case SGM_GUI_POINTER_LEAVE:
      if (!(c->fFlags & GUI_CONTROL_HIDDEN))
        SetMode(e, msg == SGM_GUI_POINTER_ENTER ? SGM_GUI_MODE_HIGHLIGHT : SGM_GUI_MODE_NORMAL, 0);
      return 1;
    case SGM_GUI_MODE_NORMAL:
    case SGM_GUI_MODE_HIGHLIGHT:
      SetMode(e, msg, p2);
      return 1;
    case SGM_GUI_PRESSED:
    case SGM_GUI_RELEASED:
    case SGM_GUI_HIGHLIGHTED:
    case SGM_GUI_UNHIGHLIGHTED:
    case SGM_GUI_ACTIVATE:
    case SGM_GUI_FORWARD_A:
    case SGM_GUI_FORWARD_B:
      return GUI_TellOwner(c, msg, p1, p2, data);
    case SGM_GUI_GET_FLAGS:
      return static_cast<int32_t>(e->fFlags);
    case SGM_GUI_MOVE_TO:
    case SGM_GUI_MOVE_BY:
      return GUI_MoveControlByMessage(task, c, msg, p1, p2);
    case SGM_GUI_POINTER_OTHER:
      return GUI_TellOwner(c, msg, p1, p2, data);
    case SGM_GUI_SHOW:
    case SGM_GUI_HIDE:
      ShowOrHide(e, msg == SGM_GUI_SHOW);
      return 1;
    case SGM_GUI_DRAW:
      Draw(e, SGE_ParamPtr<SPW_DISPLAYNODE>(p1));
      return 1;
    case SGM_EDIT_RESET:
      Reset(e, p1);
      return 1;
    case SGM_EDIT_GET_TEXT:
      return GetText(e, SGE_ParamPtr<char>(p1), p2);
    case SGM_EDIT_SET_TEXT:
      SetText(e, SGE_ParamPtr<const char>(p1));
      return 1;
    case SGM_EDIT_GET_CURSOR:
      // Null pointers are skipped, so either value may be asked for alone.
      if (p1) *SGE_ParamPtr<int32_t>(p1) = e->nCursor;
      if (p2) *SGE_ParamPtr<int32_t>(p2) = e->nAnchor;
      return 1;
    case SGM_EDIT_SET_CURSOR:
      SetCursor(e, p1, p2);
      return 1;
    case SGM_EDIT_IS_DONE:
      // Stays 1 after Enter until an SGM_EDIT_RESET.
      return e->bDone;
    case SGM_EDIT_SET_FONT:
      e->pFont = SGE_ParamPtr<const SPW_FONT>(p1);
      return 1;
    case SGM_EDIT_SET_COLOUR:
      e->dwColour = static_cast<uint32_t>(p1);
      return 1;
    default:
      break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}
