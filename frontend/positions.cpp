// The positions' looks: the buttons belong to the root's screen, which the next panel takes
// again, so every look changed here is put back.
#include "frontend/positions.h"

#include <algorithm>
#include <cstdio>

#include "engine/quad/quad.h"
#include "frontend/hub.h"
#include "frontend/screens.h"
#include "interface/pointer/pointer.h"
#include "shell/locale.h"
#include "world/platoon/commonicons.h"

namespace {

// Index s of aSaved and abSaved always belongs to the GUI slot kSlots[s]: 0 normal, 1 pressed, 2
// highlighted. Take, Restore and Give all walk this same order.
constexpr int32_t kSlots[3] = {GUI_SLOT_NORMAL, GUI_SLOT_PRESSED, GUI_SLOT_HIGHLIGHTED};
// Indexes the highlighted entry, which vnFEPOS_LitLook hands out for drawing drop targets.
constexpr int32_t kLitLook = 2;  // of kSlots
constexpr uint32_t kUntinted = 0xFFFFFFFFu;

// Sends the frame, null included, to the control's task for that GUI slot. A null control or one
// without a task is skipped.
void SetFrame(GUI_CONTROL* c, const SPW_B2DFRAME* frame, int32_t slot) {
  if (c && c->pTask) SGE_Send(c->pTask, SGM_GUI_SET_FRAME, SGE_PtrParam(frame), slot);
}

// slot is an index into kSlots, not a GUI slot id. When Take found no frame for it, null is sent,
// so that slot ends up with no frame.
void Restore(VNFE_POSITION* p, int32_t slot) {
  SetFrame(p->pControl, p->abSaved[slot] ? &p->aSaved[slot] : nullptr, kSlots[slot]);
}

}  // namespace

// The whole struct is reset first, so nothing from an earlier Take can be restored onto these
// buttons. count is clamped to 0..VNFE_MOST_POSITIONS, so 40 gives 36 and -1 gives 0. Position i
// looks up id first + i. A missing button leaves pControl null, and Show, Give and LitLook skip
// that position.
void vnFEPOS_Take(VNFE_POSITIONS* positions, SGE_DLLNODE* list, int32_t first, int32_t count) {
  if (!positions) return;
  *positions = VNFE_POSITIONS{};
  positions->nCount = std::clamp(count, 0, VNFE_MOST_POSITIONS);
  for (int32_t i = 0; i < positions->nCount; ++i) {
    VNFE_POSITION* p = &positions->a[i];
    p->pControl = list ? GUI_FindControl(list, first + i) : nullptr;
    if (!p->pControl) continue;
    // All three looks are copied before any is cleared; abSaved records which copies exist.
    for (int32_t s = 0; s < 3; ++s)
      if (const SPW_B2DFRAME* f = GUI_GetButtonSlotFrame(p->pControl, kSlots[s])) {
        p->aSaved[s] = *f;
        p->abSaved[s] = 1;
      }
    // Only the pressed and highlighted frames are cleared, and the tints stand in for them. The
    // normal frame stays until Show replaces it.
    SetFrame(p->pControl, nullptr, GUI_SLOT_PRESSED);
    SetFrame(p->pControl, nullptr, GUI_SLOT_HIGHLIGHTED);
    GUI_SetButtonTints(p->pControl, VNFE_POSITION_LIT_TINT, VNFE_POSITION_PRESSED_TINT);
  }
}

// An out-of-range index or an empty position does nothing. A null icon puts back the saved normal
// look (index 0).
void vnFEPOS_Show(VNFE_POSITIONS* positions, int32_t index, const SPW_B2DFRAME* icon) {
  if (!positions || index < 0 || index >= positions->nCount) return;
  VNFE_POSITION* p = &positions->a[index];
  if (!p->pControl) return;
  if (!icon) {
    Restore(p, 0);
    return;
  }
  // The icon is copied, so the caller's frame is not touched. Offsets are zeroed and the size
  // becomes the button's nW x nH, so a 16x16 icon on a 40x40 button is sent as 40x40.
  SPW_B2DFRAME look = *icon;
  look.link = SGE_DLLNODE{};
  look.pszName = nullptr;
  look.nOffsetX = look.nOffsetY = 0;
  look.nWidth = p->pControl->nW;
  look.nHeight = p->pControl->nH;
  SetFrame(p->pControl, &look, GUI_SLOT_NORMAL);
}

// Each taken button gets all three slots back, with null where no look was saved, and then both
// tints go back to kUntinted. The reset at the end sets nCount to 0, so a second Give does
// nothing.
void vnFEPOS_Give(VNFE_POSITIONS* positions) {
  if (!positions) return;
  for (int32_t i = 0; i < positions->nCount; ++i) {
    VNFE_POSITION* p = &positions->a[i];
    if (!p->pControl) continue;
    for (int32_t s = 0; s < 3; ++s) Restore(p, s);
    GUI_SetButtonTints(p->pControl, kUntinted, kUntinted);
  }
  *positions = VNFE_POSITIONS{};
}

// Searches the taken positions by pointer. The result points into positions' own storage and stays
// valid only until the next Take or Give resets it.
const SPW_B2DFRAME* vnFEPOS_LitLook(const VNFE_POSITIONS* positions, const GUI_CONTROL* control) {
  if (!positions || !control) return nullptr;
  for (int32_t i = 0; i < positions->nCount; ++i)
    if (const VNFE_POSITION& p = positions->a[i]; p.pControl == control) return p.abSaved[kLitLook] ? &p.aSaved[kLitLook] : nullptr;
  return nullptr;
}

namespace {

// Rank icons are drawn at 1.5 times their frame size: a 12x8 frame covers 18x12.
constexpr float kRankScale = 1.5f;
constexpr int32_t kSelectedIcon = 0;  // the misc icon over the selected soldier
constexpr int32_t kItemNames = 0;     // the locale's table of type names

VNPLATOON* PlatoonOf(const VNFE_SCREEN* screen) { return screen->pRoot ? screen->pRoot->pPlatoon : nullptr; }

// The selected unit comes from the parent by message, with the result read back as a pointer.
// Without a task or parent it is null, and no position gets the selection mark.
const VNPLATOON_UNIT* Selected(const VNFE_SCREEN* screen) {
  SGE_TASK* parent = screen->pTask ? screen->pTask->pParent : nullptr;
  return parent ? reinterpret_cast<const VNPLATOON_UNIT*>(SGE_Send(parent, SGM_FE_GET_SELECTED_UNIT, 0, 0)) : nullptr;
}

void DrawMarks(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node, const GUI_CONTROL* c,
               const VNPLATOON_UNIT* selected) {
  // The soldier is found through the button id's slot. Empty or hidden positions get no marks.
  const VNPLATOON_UNIT* soldier = vnPLATMAN_GetUnit(PlatoonOf(screen), vnFE_SlotOfPosition(c));
  if (!soldier || (c->fFlags & GUI_CONTROL_HIDDEN)) return;
  const VNCOMMON_ICONS* icons = screen->pRoot->pIcons;
  SPW_POINT at{};
  GUI_GetControlPosition(c, &at);  // on the screen, where the quads below are placed
  const auto w = static_cast<float>(c->nW), h = static_cast<float>(c->nH);
  const float depth = c->fDepth;  // over the button's look, which draws a step deeper
  // The rank's lower-right corner meets the button's. For a button at x 100 with w 40 and rw 18,
  // the icon starts at x 122.
  if (const SPW_B2DFRAME* rank = vnCommonIcons_GetRankIcon(icons, soldier->nRank)) {
    const float rw = static_cast<float>(rank->nWidth) * kRankScale, rh = static_cast<float>(rank->nHeight) * kRankScale;
    SPW_DrawFrameAt(node, rank, at.x + w - rw, at.y + h - rh, depth - GUI_DRAW_DEPTH_STEP, rw, rh, 0xFFFFFFFFu);
  }
  // The unit is matched by pointer identity against what the parent returned. Its mark sits one
  // depth step below the rank's.
  if (soldier == selected)
    if (const SPW_B2DFRAME* mark = vnCommonIcons_GetMiscIcon(icons, kSelectedIcon))
      SPW_DrawFrameAt(node, mark, at.x, at.y, depth - 2 * GUI_DRAW_DEPTH_STEP, w, h, 0xFFFFFFFFu);
}

}  // namespace

// Null gives -1. Otherwise the id is mapped by vnFE_SlotOfControl: reserve ids give the low slots,
// and strike ids start at VNPLATOON_FIRST_FIELDED.
int32_t vnFE_SlotOfPosition(const GUI_CONTROL* control) { return control ? vnFE_SlotOfControl(control->nId) : -1; }

// Without a task or parent the message is dropped; p2 is always 0.
void vnFE_TellParent(const VNFE_SCREEN* screen, int32_t msg, SGE_PARAM p1) {
  if (screen->pTask && screen->pTask->pParent) SGE_Send(screen->pTask->pParent, msg, p1, 0);
}

void vnFE_StartDrag(VNFE_SCREEN* screen, GUI_CONTROL* control) {
  const VNPLATOON_UNIT* soldier = vnPLATMAN_GetUnit(PlatoonOf(screen), vnFE_SlotOfPosition(control));
  // A position without a drag type (the lieutenant's) stays where it is.
  if (!soldier || !screen->pRoot || control->nDragType < 0) return;
  // bDragging, set next, is what vnFE_EndDrag and the reserve's drop-target drawing check. The
  // parent is then told the soldier's roster id.
  vnPOINTER_SetHoverTarget(control, nullptr);
  screen->pRoot->bDragging = 1;
  vnFE_TellParent(screen, SGM_FE_SELECT_UNIT, soldier->nRosterId);
}

void vnFE_EndDrag(VNFE_SCREEN* screen) {
  // Acts only while the flag is set, so the repeated calls on release, drop and close do nothing
  // after the first.
  if (!screen->pRoot || !screen->pRoot->bDragging) return;
  vnPOINTER_SetHoverTarget(nullptr, nullptr);
  screen->pRoot->bDragging = 0;
}

const char* vnFE_PositionToolTip(const VNPLATOON* platoon, int32_t slot) {
  const VNPLATOON_UNIT* soldier = vnPLATMAN_GetUnit(platoon, slot);
  if (!soldier) return vnLOCALE_GetLine(VNFE_LINE_EMPTY_POSITION);
  // A static buffer: each call overwrites the last text, and snprintf cuts it at 159 characters.
  static char text[160];
  const int32_t item = soldier->anWeapons[0];
  // A negative first weapon word means no item, so only "rank name" is written. Otherwise the name
  // from locale table kItemNames is appended after a comma.
  if (item < 0)
    std::snprintf(text, sizeof text, "%s %s", vnPLATMAN_GetRankName(soldier->nRank), soldier->szName);
  else
    std::snprintf(text, sizeof text, "%s %s, %s", vnPLATMAN_GetRankName(soldier->nRank), soldier->szName,
                  vnLOCALE_GetString(kItemNames, item));
  return text;
}

void vnFE_DrawPositionMarks(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) {
  if (!screen->pRoot || !PlatoonOf(screen)) return;
  // The selected unit is asked for once per draw and shared by every position.
  const VNPLATOON_UNIT* selected = Selected(screen);
  for (int32_t i = 0; i < screen->positions.nCount; ++i)
    if (const GUI_CONTROL* c = screen->positions.a[i].pControl) DrawMarks(screen, node, c, selected);
}

// Press and release are handled here for every panel; drop, refresh and flush go through the
// panel's table. A vnFESCREEN_Handler video-memory flush first retakes the screen's controls, so a
// flush hook such as the reserve's TakePositions finds the new buttons.
SGE_RESULT vnFE_PositionPanelMessage(VNFE_SCREEN* screen, const VNFE_POSITIONPANEL& panel,
                                     int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  switch (msg) {
    case SGM_GUI_DOWN:
      vnFE_StartDrag(screen, SGE_ParamPtr<GUI_CONTROL>(p1));
      return 1;
    case SGM_GUI_UP:
      vnFE_EndDrag(screen);
      return 1;
    case SGM_GUI_DROP:
      panel.pfnDrop(screen, SGE_ParamPtr<const GUI_CONTROL>(p1), SGE_ParamPtr<const GUI_CONTROL>(p2));
      return 1;
    case SGM_FE_REFRESH:
      panel.pfnRefresh(screen);
      return 1;
    case SGM_VRAM_FLUSH:
      panel.pfnFlush(screen);
      return 1;
    default:
      // The screen handler returns this 0 as is rather than passing the message on to the default
      // handler.
      return 0;
  }
}
