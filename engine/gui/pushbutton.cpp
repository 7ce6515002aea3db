// Push buttons: three frames, four kinds (click, repeat, toggle, radio), their owner told of
// every state change, and drag and drop between click buttons.
#include <algorithm>
#include <cstring>

#include "engine/gui/gui.h"
#include "engine/gui/guistate.h"
#include "engine/math/argb.h"
#include "engine/memory/memblock.h"
#include "engine/quad/quad.h"

namespace {

// A frame copied by value, with a flag that says whether the slot holds one; Look uses only frames
// whose flag is set.
struct FrameSlot {
  SPW_B2DFRAME frame;
  int32_t bPresent;
};

// The task instance of a push button, zeroed at registration, so it starts with no timer, no label
// and every slot empty. fFlags mixes the kind and option bits given at creation with the NORMAL,
// PRESSED and HIGHLIGHTED state bits that OnMode keeps.
struct PUSHBUTTON {
  GUI_CONTROL* pControl;
  int32_t nRepeatDelay;  // frames
  int32_t nFramesToRepeat;  // counted down by the repeat timer
  SGE_TIMER* pRepeat;
  // Set by GUI_SetButtonTints and read by Look only when a state has no frame of its own; OnCreate
  // starts all four untinted.
  uint32_t dwColour[4];  // [2] tints the normal frame when highlighted, [3] when pressed
  uint32_t fFlags;
  FrameSlot slots[3];  // normal, pressed, highlighted
  const SPW_FONT* pFont;
  char* pszLabel;
  uint32_t dwLabelColour;
};

// SetFrame and GUI_GetButtonSlotFrame map the GUI_SLOT_* values 4, 2 and 1 onto these indexes 0, 1
// and 2.
enum Slot { kNormal, kPressed, kHighlighted };

constexpr uint32_t kUntinted = 0xffffffffu;
constexpr float kBrightHighlighted = 1.3f;
constexpr float kBrightInactive = 0.3f;
constexpr int32_t kDefaultRepeat = 1;  // 2118 with 1: two frames

PUSHBUTTON* Data(SGE_TASK* task) { return SGE_TaskData<PUSHBUTTON>(task); }
bool Hidden(const PUSHBUTTON* b) { return b->pControl->fFlags & GUI_CONTROL_HIDDEN; }
GUI_CONTROL* Self(const PUSHBUTTON* b) { return b->pControl; }

// The owner always gets the button's control as p1, so one owner can tell many buttons apart.
void Tell(PUSHBUTTON* b, int32_t msg, SGE_PARAM p2 = 0) {
  GUI_TellOwner(Self(b), msg, GUI_Param(Self(b)), p2);
}
// Sent to the button's own task, so the handler passes it to OnMode; leave is 0 to enter a state
// and 1 to leave it.
void Mode(PUSHBUTTON* b, int32_t msg, int32_t leave) {
  GUI_SendControl(Self(b), msg, GUI_Param(Self(b)), leave);
}

// Puts each shown sibling that has a task into the normal state, unless its flags answer has
// GUI_PB_KEEP_ON_RESET. Siblings are the parent's children, or the top-level controls when there
// is no parent. A sibling that is not a push button answers SGM_GUI_GET_FLAGS with whatever its
// own handler returns.
void ResetSiblings(PUSHBUTTON* b) {
  GUI_CONTROL* c = Self(b);
  SGE_DLLNODE* list = c->pParent ? &c->pParent->children : GUI_GetControlList();
  for (GUI_CONTROL* s : SGE_ListRecords<GUI_CONTROL>(list)) {
    if (s == c || (s->fFlags & GUI_CONTROL_HIDDEN) || !s->pTask) continue;
    const auto flags = static_cast<uint32_t>(SGE_Send(s->pTask, SGM_GUI_GET_FLAGS, 0, 0));
    if (!(flags & GUI_PB_KEEP_ON_RESET)) GUI_SendControl(s, SGM_GUI_MODE_NORMAL, 0, 0);
  }
}

// The other two states are left first, so the owner hears SGM_GUI_RELEASED or
// SGM_GUI_UNHIGHLIGHTED only for a state that was set.
void EnterNormal(PUSHBUTTON* b) {
  Mode(b, SGM_GUI_MODE_PRESSED, 1);
  Mode(b, SGM_GUI_MODE_HIGHLIGHT, 1);
  b->fFlags |= GUI_PB_NORMAL;
}

void EnterPressed(PUSHBUTTON* b) {
  // Siblings are reset even when the button is already pressed, because this comes before the
  // early return.
  if (b->fFlags & GUI_PB_RESET_SIBLINGS) ResetSiblings(b);
  if (b->fFlags & GUI_PB_PRESSED) return;
  // The owner hears SGM_GUI_PRESSED before any SGM_GUI_UNHIGHLIGHTED that leaving the highlight
  // sends.
  Tell(b, SGM_GUI_PRESSED);
  Mode(b, SGM_GUI_MODE_HIGHLIGHT, 1);
  Mode(b, SGM_GUI_MODE_NORMAL, 1);
  b->fFlags |= GUI_PB_PRESSED;
}

void EnterHighlighted(PUSHBUTTON* b) {
  if (b->fFlags & GUI_PB_HIGHLIGHTED) return;
  // SGM_GUI_HIGHLIGHTED comes before the SGM_GUI_RELEASED that leaving a pressed state sends.
  Tell(b, SGM_GUI_HIGHLIGHTED);
  Mode(b, SGM_GUI_MODE_PRESSED, 1);
  Mode(b, SGM_GUI_MODE_NORMAL, 1);
  b->fFlags |= GUI_PB_HIGHLIGHTED;
}

int32_t OnMode(PUSHBUTTON* b, int32_t msg, SGE_PARAM leave) {
  if (leave == 0) {
    if (msg == SGM_GUI_MODE_NORMAL) EnterNormal(b);
    if (msg == SGM_GUI_MODE_PRESSED) EnterPressed(b);
    if (msg == SGM_GUI_MODE_HIGHLIGHT) EnterHighlighted(b);
    return 1;
  }
  if (msg == SGM_GUI_MODE_NORMAL) b->fFlags &= ~GUI_PB_NORMAL;
  if (msg == SGM_GUI_MODE_PRESSED && (b->fFlags & GUI_PB_PRESSED)) {
    b->fFlags &= ~GUI_PB_PRESSED;
    Tell(b, SGM_GUI_RELEASED);
  }
  // Leaving a state tells the owner only when its bit was set, so leaving a state twice, or
  // leaving one never entered, says nothing.
  if (msg == SGM_GUI_MODE_HIGHLIGHT && (b->fFlags & GUI_PB_HIGHLIGHTED)) {
    b->fFlags &= ~GUI_PB_HIGHLIGHTED;
    Tell(b, SGM_GUI_UNHIGHLIGHTED);
  }
  return 1;
}

void StopRepeat(PUSHBUTTON* b) {
  if (b->pRepeat) SGE_KillTimer(b->pRepeat);
  b->pRepeat = nullptr;
}

// Each hold restarts the countdown from nRepeatDelay, but a timer is added only when none is
// running, so holding again puts off the activation and adds no second timer.
void Hold(SGE_TASK* task, PUSHBUTTON* b) {
  b->nFramesToRepeat = b->nRepeatDelay;
  if (!b->pRepeat) b->pRepeat = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
}

// The repeat counts its own frames: the kernel's frame counter restarts every second.
void OnRepeatFrame(PUSHBUTTON* b) {
  // Example: with a delay of 2, the first frame leaves 1 and returns, and the second reaches 0 and
  // activates. The timer then stops, so one hold gives one SGM_GUI_ACTIVATE.
  if (--b->nFramesToRepeat > 0) return;
  StopRepeat(b);
  Tell(b, SGM_GUI_ACTIVATE);
  Mode(b, GUI_GetHover() == Self(b) ? SGM_GUI_MODE_HIGHLIGHT : SGM_GUI_MODE_NORMAL, 0);
}

bool HasFocus(const PUSHBUTTON* b) { return GUI_GetFocus() == b->pControl; }

// Only the first kind that is set, in the order click, repeat, toggle, radio, is handled. Click
// and radio buttons take the focus so that the release reaches them; repeat and toggle buttons do
// not.
void Press(SGE_TASK* task, PUSHBUTTON* b, SGE_DATAREF* event) {
  if (HasFocus(b)) return;
  GUI_CONTROL* c = Self(b);
  if (b->fFlags & GUI_PB_CLICK) {
    Mode(b, SGM_GUI_MODE_PRESSED, 0);
    GUI_SetFocus(c);
    if (b->fFlags & GUI_PB_REPORT)
      GUI_TellOwner(c, SGM_GUI_DOWN, GUI_Param(c), SGE_PtrParam(event));
  } else if (b->fFlags & GUI_PB_REPEAT) {
    if (!(b->fFlags & GUI_PB_PRESSED)) Mode(b, SGM_GUI_MODE_PRESSED, 0);
    SGE_Send(task, SGM_GUI_HOLD, 0, 0);
  } else if (b->fFlags & GUI_PB_TOGGLE) {
    // A pressed toggle goes to highlighted, which releases it and tells the owner
    // SGM_GUI_RELEASED.
    Mode(b, (b->fFlags & GUI_PB_PRESSED) ? SGM_GUI_MODE_HIGHLIGHT : SGM_GUI_MODE_PRESSED, 0);
  } else if (b->fFlags & GUI_PB_RADIO) {
    if (b->fFlags & GUI_PB_PRESSED) return;
    Mode(b, SGM_GUI_MODE_PRESSED, 0);
    GUI_SetFocus(c);
  }
}

// Only the focus holder acts. A click button released over itself goes highlighted (the owner
// hears RELEASED), gives up the focus, sends SGM_GUI_UP when reporting and then SGM_GUI_ACTIVATE.
// A radio button keeps both its press and the focus.
void Release(PUSHBUTTON* b, GUI_CONTROL* under) {
  GUI_CONTROL* c = Self(b);
  if (!HasFocus(b)) return;
  if (under == c) {
    if (!(b->fFlags & GUI_PB_CLICK)) return;
    Mode(b, SGM_GUI_MODE_HIGHLIGHT, 0);
    GUI_ReleaseFocus(1);
    if (b->fFlags & GUI_PB_REPORT) Tell(b, SGM_GUI_UP);
    Tell(b, SGM_GUI_ACTIVATE);
    return;
  }
  // A click button released elsewhere may be dropped, then returns to normal and gives up the
  // focus, and no activation is sent.
  if (!(b->fFlags & GUI_PB_CLICK)) return;
  if (b->fFlags & GUI_PB_REPORT) {
    Tell(b, SGM_GUI_UP);
    // The range check keeps the shift under 32 bits. With drag type 3 the target's mask needs bit
    // 0x8, and the target must also answer with GUI_PB_ACCEPT_DROPS.
    if (under && under->pTask && c->nDragType >= 0 && c->nDragType < 32) {
      const auto flags = static_cast<uint32_t>(SGE_Send(under->pTask, SGM_GUI_GET_FLAGS, 0, 0));
      if ((flags & GUI_PB_ACCEPT_DROPS) && (under->dwDropMask & (1u << c->nDragType)))
        GUI_TellOwner(under, SGM_GUI_DROP, GUI_Param(c), GUI_Param(under));
    }
  }
  Mode(b, SGM_GUI_MODE_NORMAL, 0);
  GUI_ReleaseFocus(1);
}

// A result of 0 lets GUI_PointerMove pass the event on to the control under the pointer, and 1
// stops it there. An event with no data counts as kind 0; like moves, keys and right-button
// events, it goes to the owner as SGM_GUI_POINTER_OTHER.
int32_t OnPointer(SGE_TASK* task, PUSHBUTTON* b, SGE_DATAREF* data, SGE_PARAM p2) {
  if (b->fFlags & GUI_PB_IGNORE_POINTER) return 0;
  const auto* e = (data && data->pData) ? static_cast<const GUI_POINTEREVENT*>(data->pData)
                                        : nullptr;
  const int32_t kind = e ? e->nKind : 0;
  if (kind == GUI_EVENT_DOWN) {
    // A press elsewhere goes on to the control under the pointer (the next radio button).
    if (HasFocus(b) && SGE_ParamPtr<GUI_CONTROL>(p2) != Self(b)) return 0;
    Press(task, b, data);
    return 1;
  }
  if (kind == GUI_EVENT_UP) {
    Release(b, SGE_ParamPtr<GUI_CONTROL>(p2));
    return 1;
  }
  return GUI_TellOwner(Self(b), SGM_GUI_POINTER_OTHER, GUI_Param(Self(b)), p2, data);
}

void OnEnter(PUSHBUTTON* b) {
  if (Hidden(b)) return;
  // Only a button in the normal state highlights on entry, so a pressed button keeps its pressed
  // look.
  if (b->fFlags & GUI_PB_NORMAL) Mode(b, SGM_GUI_MODE_HIGHLIGHT, 0);
  if ((b->fFlags & GUI_PB_ENTER_FOCUS) && !HasFocus(b)) GUI_SetFocus(Self(b));
}

void OnLeave(PUSHBUTTON* b) {
  if (Hidden(b)) return;
  if ((b->fFlags & GUI_PB_ENTER_FOCUS) && HasFocus(b)) GUI_ReleaseFocus(1);
  if (b->fFlags & GUI_PB_HIGHLIGHTED) Mode(b, SGM_GUI_MODE_NORMAL, 0);
  // Leaving cancels only a pressed click button that has GUI_PB_LEAVE_RELEASES. Without that
  // option the press outlives the leave, so a release over another control reaches the drop path
  // in Release.
  if ((b->fFlags & (GUI_PB_PRESSED | GUI_PB_CLICK | GUI_PB_LEAVE_RELEASES)) ==
      (GUI_PB_PRESSED | GUI_PB_CLICK | GUI_PB_LEAVE_RELEASES)) {
    GUI_ReleaseFocus(1);
    Mode(b, SGM_GUI_MODE_NORMAL, 0);
  }
}

// Setting the hidden flag moves the GUI's change stamp, so the hit test rebuilds its list of shown
// controls. The owner is then told of any release or unhighlight.
void OnHide(PUSHBUTTON* b) {
  GUI_CONTROL* c = Self(b);
  GUI_SetHiddenFlag(c, true);
  if (HasFocus(b)) GUI_ReleaseFocus(1);
  Mode(b, SGM_GUI_MODE_NORMAL, 0);
}

void ClearLabel(PUSHBUTTON* b) {
  if (b->pszLabel) SGE_MemFree(b->pszLabel);
  b->pszLabel = nullptr;
  // Clearing the font as well makes Draw skip the label.
  b->pFont = nullptr;
}

// A null label leaves the button with none. A label with no text keeps only its font and colour.
// The text is copied with its terminator; if the allocation fails, the button has no label.
void SetLabel(PUSHBUTTON* b, const GUI_LABEL* label) {
  ClearLabel(b);
  if (!label) return;
  b->pFont = label->pFont;
  b->dwLabelColour = label->dwColour;
  if (!label->pszText) return;
  const size_t n = std::strlen(label->pszText) + 1;
  b->pszLabel = static_cast<char*>(SGE_MemAlloc(SPW_ObjsMem, static_cast<uint32_t>(n)));
  if (b->pszLabel) std::memcpy(b->pszLabel, label->pszText, n);
}

void SetFrame(PUSHBUTTON* b, const SPW_B2DFRAME* frame, SGE_PARAM slot) {
  const int index = slot == GUI_SLOT_NORMAL        ? kNormal
                    : slot == GUI_SLOT_PRESSED     ? kPressed
                    : slot == GUI_SLOT_HIGHLIGHTED ? kHighlighted
                                                   : -1;
  if (index < 0) return;
  // A null frame empties the slot; the old bytes stay, but Look ignores them.
  b->slots[index].bPresent = frame ? 1 : 0;
  if (frame) {
    // Later changes to the caller's frame do not reach the button, and the copy keeps no name.
    b->slots[index].frame = *frame;
    b->slots[index].frame.pszName = nullptr;
  }
}

// Multiplies each channel that SPW_ArgbMap passes in by k and caps it at 255: 200 × 1.3 gives 255,
// and 255 × 0.3 gives 76 after truncation.
uint32_t Scale(uint32_t colour, float k) {
  return SPW_ArgbMap(colour, [k](uint32_t c) {
    return static_cast<uint32_t>(std::min(static_cast<float>(c) * k, 255.0f));
  });
}

// What the button shows now: the frame of its state (none when it has none), its tint, the
// brightness of its label and how far a press moves it.
struct LOOK {
  const SPW_B2DFRAME* frame = nullptr;
  uint32_t tint = kUntinted;
  float bright = 1.0f, offset = 0.0f;
};

// Later checks win: highlighted over pressed over normal, and inactive over all of them. A state
// with no frame of its own falls back to the normal frame with that state's tint. With no state
// bit set, or an empty chosen slot, there is no frame.
LOOK Look(const PUSHBUTTON* b) {
  LOOK look;
  const FrameSlot* slot = nullptr;
  if (b->fFlags & GUI_PB_NORMAL) slot = &b->slots[kNormal];
  if (b->fFlags & GUI_PB_PRESSED) {
    slot = &b->slots[kPressed];
    if (!slot->bPresent) slot = &b->slots[kNormal], look.tint = b->dwColour[3];
    look.offset = 1.0f;
  }
  if (b->fFlags & GUI_PB_HIGHLIGHTED) {
    slot = &b->slots[kHighlighted];
    if (!slot->bPresent) slot = &b->slots[kNormal], look.tint = b->dwColour[2];
    look.bright = kBrightHighlighted;
  }
  if (!(b->pControl->fFlags & GUI_CONTROL_ACTIVE)) {
    slot = &b->slots[kNormal];
    // This dims the tint chosen so far, which may already be the highlighted or pressed tint.
    look.tint = Scale(look.tint, kBrightInactive);
    look.bright = kBrightInactive;
  }
  if (slot && slot->bPresent) look.frame = &slot->frame;
  return look;
}

void Draw(PUSHBUTTON* b, SPW_DISPLAYNODE* node) {
  GUI_CONTROL* c = Self(b);
  if ((c->fFlags & GUI_CONTROL_HIDDEN) || !node) return;
  const LOOK look = Look(b);
  if (look.frame)
    SPW_DrawFrameColoured(node, look.frame, c->centre.x + c->rect.x0, c->centre.y + c->rect.y0,
                          c->fDepth + GUI_DRAW_DEPTH_STEP, look.tint);
  SPPD_DRIVERTABLE* drv = SPW_GetDisplayDriver(node->pDisplay);
  // The driver is flushed after every button, whether or not a frame was drawn.
  if (drv && drv->SPPD_Flush) drv->SPPD_Flush(node->pDisplay);
  if (!b->pszLabel || !b->pFont) return;
  // The text drawers place from the node's top-left; the centre is from its origin.
  const float x = c->centre.x - node->rect.x0 + look.offset;
  // Example: a centre of (120, 40) on a node whose rect starts at (20, 10), with a 16-pixel font,
  // puts the label at (100, 22), or at (101, 23) while pressed.
  const float y = c->centre.y - node->rect.y0 - static_cast<float>(b->pFont->nHeight) / 2 + look.offset;
  SPW_DrawTextCentred(node, b->pFont, b->pszLabel, x, y, c->fDepth + GUI_DRAW_DEPTH_STEP,
                      Scale(b->dwLabelColour, look.bright));
}

// p1 is the control and p2 the GUI_PB_* bits. With no kind bits the button becomes a click button
// that cancels on leaving: p2 = GUI_PB_REPORT gives flags 0x511.
int32_t OnCreate(SGE_TASK* task, PUSHBUTTON* b, SGE_PARAM p1, SGE_PARAM p2) {
  b->pControl = SGE_ParamPtr<GUI_CONTROL>(p1);
  if (!b->pControl) return 0;
  // This must come before the Mode call below, because GUI_SendControl sends nothing to a control
  // that has no task.
  b->pControl->pTask = task;
  for (uint32_t& colour : b->dwColour) colour = kUntinted;
  auto kinds = static_cast<uint32_t>(p2);
  // Option bits are kept as given; the kind bits are added below.
  b->fFlags = kinds & ~GUI_PB_KINDS;
  Mode(b, SGM_GUI_MODE_NORMAL, 0);
  if (!(kinds & GUI_PB_KINDS)) kinds = GUI_PB_CLICK | GUI_PB_LEAVE_RELEASES;
  if (kinds & GUI_PB_CLICK)
    b->fFlags |= GUI_PB_CLICK | (kinds & (GUI_PB_REPORT | GUI_PB_LEAVE_RELEASES));
  if (kinds & GUI_PB_REPEAT) {
    b->fFlags |= GUI_PB_REPEAT;
    SGE_Send(task, SGM_GUI_SET_REPEAT, 0, kDefaultRepeat);
  }
  b->fFlags |= kinds & (GUI_PB_TOGGLE | GUI_PB_RADIO);
  return 1;
}

}  // namespace

SGE_RESULT GUI_PushButtonHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                 SGE_PARAM p2) {
  PUSHBUTTON* b = Data(task);
  // Until OnCreate has tied a control to the button, and also after it failed on a null p1, every
  // message goes to the default handler.
  if (!b || (msg != SGM_TASK_CREATE && !b->pControl))
    return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  GUI_CONTROL* c = b->pControl;
  switch (msg) {
    case SGM_TASK_CREATE:
      OnCreate(task, b, p1, p2);
      break;
    case SGM_TASK_DESTROY:
      ClearLabel(b);
      StopRepeat(b);
      // The control is unlinked only if it still points at this task.
      if (c->pTask == task) c->pTask = nullptr;
      break;
    case SGM_TASK_FRAME:
      // Frame messages from any other timer are taken and dropped here.
      if (SGE_ParamPtr<SGE_TIMER>(p1) == b->pRepeat) OnRepeatFrame(b);
      return 1;
    case SGM_GUI_FOCUS_GAIN:
      b->fFlags |= GUI_PB_HAS_FOCUS;
      Tell(b, SGM_GUI_FOCUS_GAINED);
      return 1;
    case SGM_GUI_FOCUS_LOSE:
      b->fFlags &= ~GUI_PB_HAS_FOCUS;
      Tell(b, SGM_GUI_FOCUS_LOST);
      // Returning 1 means this button never refuses to give up the focus.
      return 1;
    case SGM_GUI_POINTER:
      return OnPointer(task, b, data, p2);
    case SGM_GUI_POINTER_ENTER:
      OnEnter(b);
      return 1;
    case SGM_GUI_POINTER_LEAVE:
      OnLeave(b);
      return 1;
    case SGM_GUI_MODE_NORMAL:
    case SGM_GUI_MODE_PRESSED:
    case SGM_GUI_MODE_HIGHLIGHT:
      return OnMode(b, msg, p2);
    case SGM_GUI_FORWARD_A:
    case SGM_GUI_FORWARD_B:
    case SGM_GUI_POINTER_OTHER:
      return GUI_TellOwner(c, msg, p1, p2, data);
    case SGM_GUI_GET_FLAGS:
      // ResetSiblings and Release read GUI_PB_KEEP_ON_RESET and GUI_PB_ACCEPT_DROPS through this
      // answer.
      return static_cast<int32_t>(b->fFlags);
    case SGM_GUI_MOVE_TO:
    case SGM_GUI_MOVE_BY:
      return GUI_MoveControlByMessage(task, c, msg, p1, p2);
    case SGM_GUI_SHOW:
      GUI_SetHiddenFlag(c, false);
      // Each child handles the message in its own handler, so a whole tree follows its root.
      for (GUI_CONTROL* child : SGE_ListRecords<GUI_CONTROL>(&c->children))
        GUI_SendControl(child, SGM_GUI_SHOW, 0, 0);
      return 1;
    case SGM_GUI_HIDE:
      OnHide(b);
      for (GUI_CONTROL* child : SGE_ListRecords<GUI_CONTROL>(&c->children))
        GUI_SendControl(child, SGM_GUI_HIDE, 0, 0);
      return 1;
    case SGM_GUI_DRAW:
      Draw(b, SGE_ParamPtr<SPW_DISPLAYNODE>(p1));
      return 1;
    case SGM_GUI_SET_TEXT:
      SetLabel(b, SGE_ParamPtr<const GUI_LABEL>(p1));
      return 1;
    case SGM_GUI_SET_FRAME:
      SetFrame(b, SGE_ParamPtr<const SPW_B2DFRAME>(p1), p2);
      return 1;
    case SGM_GUI_HOLD:
      Hold(task, b);
      return 1;
    case SGM_GUI_SET_REPEAT:
      // A p2 of 0 gives a one-frame delay.
      b->nRepeatDelay = static_cast<int32_t>(p2) + 1;
      return 1;
    default:
      break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

int32_t GUI_RegisterTaskTypes() {
  constexpr int32_t kFlags = SGE_TTF_ALLOC_DATA | SGE_TTF_ZERO_DATA;
  // Both registrations are tried even when the first one fails.
  const bool button = SGE_RegisterTaskType(VNTT_GUI_PUSHBUTTON, &GUI_PushButtonHandler, kFlags,
                                           sizeof(PUSHBUTTON), "GUI_PUSHBUTTON") == 1;
  const bool edit = SGE_RegisterTaskType(VNTT_GUI_EDITBOX, &GUI_EditBoxHandler, kFlags,
                                         GUI_EditBoxInstanceSize(), "GUI_EDITBOX") == 1;
  return button && edit ? 1 : 0;
}

const SPW_B2DFRAME* GUI_GetButtonLook(const GUI_CONTROL* control, uint32_t* tint) {
  // A control counts as a push button only when its task runs this handler. For any other control,
  // or a hidden button, *tint is left unchanged. The returned frame lies inside the button's
  // instance.
  if (!control || !control->pTask || control->pTask->pHandler != GUI_PushButtonHandler ||
      (control->fFlags & GUI_CONTROL_HIDDEN))
    return nullptr;
  const LOOK look = Look(Data(control->pTask));
  if (tint) *tint = look.tint;
  return look.frame;
}

const SPW_B2DFRAME* GUI_GetButtonFrame(const GUI_CONTROL* control) {
  if (!control || !control->pTask || control->pTask->pHandler != GUI_PushButtonHandler) return nullptr;
  const PUSHBUTTON* b = Data(control->pTask);
  // This is the normal slot's frame whatever state the button is in.
  return b && b->slots[kNormal].bPresent ? &b->slots[kNormal].frame : nullptr;
}

namespace {
PUSHBUTTON* ButtonOf(const GUI_CONTROL* control) {
  if (!control || !control->pTask || control->pTask->pHandler != GUI_PushButtonHandler) return nullptr;
  return Data(control->pTask);
}
}  // namespace

const SPW_B2DFRAME* GUI_GetButtonSlotFrame(const GUI_CONTROL* control, int32_t slot) {
  const PUSHBUTTON* b = ButtonOf(control);
  const int index = slot == GUI_SLOT_NORMAL        ? kNormal
                    : slot == GUI_SLOT_PRESSED     ? kPressed
                    : slot == GUI_SLOT_HIGHLIGHTED ? kHighlighted
                                                   : -1;
  // Any other slot value, such as 3, gives none.
  if (!b || index < 0 || !b->slots[index].bPresent) return nullptr;
  return &b->slots[index].frame;
}

// Look reads these only for a state whose slot is empty; for other controls the call does nothing.
void GUI_SetButtonTints(GUI_CONTROL* control, uint32_t highlighted, uint32_t pressed) {
  if (PUSHBUTTON* b = ButtonOf(control)) {
    b->dwColour[2] = highlighted;
    b->dwColour[3] = pressed;
  }
}
