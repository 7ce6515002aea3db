#pragma once
// The drag-and-drop positions of the strike team and the reserve: buttons of the root's screen
// that show a soldier's icon in place of their own look while their panel is up, lit and pressed
// by a tint, and get their own looks back when it goes.
#include <cstdint>

#include "engine/gui/gui.h"

constexpr int32_t VNFE_MOST_POSITIONS = 36;
constexpr uint32_t VNFE_POSITION_LIT_TINT = 0xFFC8C8C8u;
constexpr uint32_t VNFE_POSITION_PRESSED_TINT = 0xFFC8C8FFu;

struct VNFE_POSITION {
  GUI_CONTROL* pControl;
  SPW_B2DFRAME aSaved[3];  // normal, pressed, highlighted
  int32_t abSaved[3];
};
struct VNFE_POSITIONS {
  int32_t nCount;
  int32_t nHeldDragType;  // of a position that may not be dragged while the panel is up
  VNFE_POSITION a[VNFE_MOST_POSITIONS];
};

// Takes the buttons of ids first .. first + count - 1 from the list (a missing one stays empty):
// their looks are kept, their own lit and pressed frames give way to the tints.
void vnFEPOS_Take(VNFE_POSITIONS* positions, SGE_DLLNODE* list, int32_t first, int32_t count);
// The position shows the icon, stretched over the button; none: its own look.
void vnFEPOS_Show(VNFE_POSITIONS* positions, int32_t index, const SPW_B2DFRAME* icon);
// Every button gets its looks back, untinted; the positions are forgotten.
void vnFEPOS_Give(VNFE_POSITIONS* positions);
// The lit look the layout gave the position that is this button; none for another button or
// a layout without one.
const SPW_B2DFRAME* vnFEPOS_LitLook(const VNFE_POSITIONS* positions, const GUI_CONTROL* control);

// What the strike team and the reserve share of their positions.
struct VNFE_SCREEN;
struct VNPLATOON;
struct SPW_DISPLAYNODE;
// The slot of a position control of either panel; -1 for none or another control.
int32_t vnFE_SlotOfPosition(const GUI_CONTROL* control);
// A press on a position with a soldier that may be dragged: the pointer drags the position, the
// root's drag flag is set and the parent selects the soldier. EndDrag lets go.
void vnFE_StartDrag(VNFE_SCREEN* screen, GUI_CONTROL* control);
void vnFE_EndDrag(VNFE_SCREEN* screen);
void vnFE_TellParent(const VNFE_SCREEN* screen, int32_t msg, SGE_PARAM p1);
// What a panel of positions does with a drop, a refresh and a video-memory flush (after which
// the buttons whose looks were kept are gone with the old screen).
struct VNFE_POSITIONPANEL {
  void (*pfnDrop)(VNFE_SCREEN* screen, const GUI_CONTROL* dragged, const GUI_CONTROL* target);
  void (*pfnRefresh)(VNFE_SCREEN* screen);
  void (*pfnFlush)(VNFE_SCREEN* screen);
};
// The messages of such a panel: a press starts a drag, a release ends it, then the panel's own;
// 0 for any other message.
SGE_RESULT vnFE_PositionPanelMessage(VNFE_SCREEN* screen, const VNFE_POSITIONPANEL& panel,
                                     int32_t msg, SGE_PARAM p1, SGE_PARAM p2);
// "rank name" of the soldier in the slot with the name of his first item; a text for an empty
// position. Valid until the next call.
const char* vnFE_PositionToolTip(const VNPLATOON* platoon, int32_t slot);
// Each soldier's rank at the lower right of his position and the mark over the one the parent
// has selected.
void vnFE_DrawPositionMarks(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node);
