// The focus, the control under the pointer, and how pointer events reach controls.
#include <vector>

#include "engine/gui/gui.h"
#include "engine/gui/guistate.h"

namespace {

bool Inside(const SPW_RECT& r, const SPW_POINT& p) {
  return p.x >= r.x0 && p.x < r.x1 && p.y >= r.y0 && p.y < r.y1;
}

GUI_CONTROL* ControlAtIn(SGE_DLLNODE* list, const SPW_POINT& screen, const SPW_POINT* p,
                         const SPW_RECT* clip);

// The last node's hit test in one walk over the top-level controls: most share a few nodes.
struct NODEHIT {
  const SPW_DISPLAYNODE* pNode = nullptr;
  int32_t bHit = 0;
  SPW_POINT at{};
};

bool HitNode(const SPW_DISPLAYNODE* node, const SPW_POINT& screen, SPW_POINT* q, NODEHIT* last) {
  if (!last) return SPW_DisplayNodeHitTest(node, &screen, q) != 0;
  if (!last->pNode || last->pNode != node) {
    last->pNode = node;
    last->bHit = SPW_DisplayNodeHitTest(node, &screen, &last->at);
  }
  *q = last->at;
  return last->bHit != 0;
}

// The control c or one of its children under the point, or none. p in the controls' node
// coordinates; clip: the parent's rectangle there, none at the top.
GUI_CONTROL* ControlAtOne(GUI_CONTROL* c, const SPW_POINT& screen, const SPW_POINT* p,
                          const SPW_RECT* clip, NODEHIT* last = nullptr) {
  if ((c->fFlags & GUI_CONTROL_HIDDEN) || !(c->fFlags & GUI_CONTROL_ACTIVE)) return nullptr;
  SPW_POINT q{};
  if (!c->pParent) {
    if (!HitNode(c->pNode, screen, &q, last)) return nullptr;
  } else {
    q = *p;
  }
  SPW_RECT r{c->centre.x + c->rect.x0, c->centre.y + c->rect.y0, c->centre.x + c->rect.x1,
             c->centre.y + c->rect.y1};
  if (clip && !SPW_IntersectRect(&r, clip, &r)) return nullptr;
  if (!Inside(r, q)) return nullptr;
  if (GUI_CONTROL* child = ControlAtIn(&c->children, screen, &q, &r)) return child;
  if (c->pfnHit) {
    if (last) last->pNode = nullptr;  // the control's own test may move nodes
    const SPW_POINT rel{q.x - c->centre.x, q.y - c->centre.y};
    if (!c->pfnHit(c, &rel)) return nullptr;
  }
  return c;
}

GUI_CONTROL* ControlAtIn(SGE_DLLNODE* list, const SPW_POINT& screen, const SPW_POINT* p,
                         const SPW_RECT* clip) {
  for (GUI_CONTROL* c : SGE_ListRecordsBackward<GUI_CONTROL>(list))
    if (GUI_CONTROL* at = ControlAtOne(c, screen, p, clip)) return at;
  return nullptr;
}

// The top-level controls that can be under the pointer, last first, rebuilt when a control
// was made, freed, shown, hidden or (de)activated since.
const std::vector<GUI_CONTROL*>& ShownControls() {
  if (g_gui.nShownStamp != g_gui.nStamp) {
    g_gui.shown.clear();
    for (GUI_CONTROL* c : SGE_ListRecordsBackward<GUI_CONTROL>(GUI_GetControlList()))
      if (!(c->fFlags & GUI_CONTROL_HIDDEN) && (c->fFlags & GUI_CONTROL_ACTIVE))
        g_gui.shown.push_back(c);
    g_gui.nShownStamp = g_gui.nStamp;
  }
  return g_gui.shown;
}

const GUI_POINTEREVENT* Event(SGE_DATAREF* event) {
  return (event && event->pData) ? static_cast<const GUI_POINTEREVENT*>(event->pData) : nullptr;
}

GUI_CONTROL* ControlUnder(SGE_DATAREF* event) {
  const GUI_POINTEREVENT* e = Event(event);
  if (!e) return nullptr;
  const SPW_POINT p{static_cast<float>(e->x), static_cast<float>(e->y)};
  return GUI_ControlAt(&p);
}

// The focus hears of a pointer event with the control under the pointer: `under` when the caller
// has just found it and nothing ran since, else found here. The walk over every control is
// left out when no control has the focus.
int32_t ToFocus(SGE_DATAREF* event, GUI_CONTROL* const* under) {
  GUI_CONTROL* focus = g_gui.pFocus;
  if (!focus) return 0;
  GUI_CONTROL* at = under ? *under : ControlUnder(event);
  return GUI_SendControl(focus, SGM_GUI_POINTER, GUI_Param(focus), GUI_Param(at), event);
}

}  // namespace

GUI_CONTROL* GUI_ControlAt(const SPW_POINT* p) {
  if (!p) return nullptr;
  const std::vector<GUI_CONTROL*>& shown = ShownControls();
  NODEHIT last;
  for (size_t i = 0; i < shown.size(); ++i)
    if (GUI_CONTROL* at = ControlAtOne(shown[i], *p, p, nullptr, &last)) return at;
  return nullptr;
}

GUI_CONTROL* GUI_GetFocus() { return g_gui.pFocus; }
GUI_CONTROL* GUI_GetHover() { return g_gui.pHover; }

int32_t GUI_ReleaseFocus(int32_t force) {
  GUI_CONTROL* focus = g_gui.pFocus;
  if (!focus) return 1;
  const int32_t agreed = GUI_SendControl(focus, SGM_GUI_FOCUS_LOSE, GUI_Param(focus), force);
  // The control may have handed the focus on while it was being asked.
  if (g_gui.pFocus != focus) return 1;
  if (agreed == 0 && !force) return 0;
  g_gui.pFocus = nullptr;
  return 1;
}

int32_t GUI_SetFocus(GUI_CONTROL* control) {
  if (!control || g_gui.pFocus == control) return 1;
  if (!GUI_ReleaseFocus(0)) return 0;
  g_gui.pFocus = control;
  GUI_SendControl(control, SGM_GUI_FOCUS_GAIN, GUI_Param(control), 0);
  return 1;
}

int32_t GUI_UpdatePointer(SPW_DISPLAY* display, SGE_DATAREF* event) {
  const GUI_POINTEREVENT* e = Event(event);
  if (!e) return 0;
  if (e->nKind >= 1 && e->nKind <= GUI_EVENT_KEY) return GUI_PointerEvent(display, event);
  if (e->nKind >= GUI_EVENT_MOVE && e->nKind <= GUI_EVENT_RIGHT_DOWN)
    return GUI_PointerMove(display, event);
  return 0;
}

int32_t GUI_PointerEvent(SPW_DISPLAY*, SGE_DATAREF* event) { return ToFocus(event, nullptr); }

int32_t GUI_PointerMove(SPW_DISPLAY*, SGE_DATAREF* event) {
  const GUI_POINTEREVENT* e = Event(event);
  if (!e) return 0;
  GUI_CONTROL* under = ControlUnder(event);
  bool entered = false;
  if (e->nKind == GUI_EVENT_MOVE && under != g_gui.pHover) {
    GUI_CONTROL* old = g_gui.pHover;
    g_gui.pHover = under;
    GUI_SendControl(old, SGM_GUI_POINTER_LEAVE, GUI_Param(old), GUI_Param(under));
    GUI_SendControl(under, SGM_GUI_POINTER_ENTER, GUI_Param(under), GUI_Param(old));
    // Those handlers may have moved, shown or freed controls: the focus hears of what is under
    // the pointer now.
    entered = true;
  }
  const int32_t result = ToFocus(event, entered ? nullptr : &under);
  if (result == 1) return result;
  if (under)
    return GUI_SendControl(under, SGM_GUI_POINTER, GUI_Param(under), GUI_Param(under), event);
  if (e->nKind == GUI_EVENT_DOWN) GUI_ReleaseFocus(1);
  return result;
}
