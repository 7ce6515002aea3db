// The reserve roster panel beside the strike team: the platoon's six reserve squads of six as
// positions the player drags soldiers between, each showing the soldier's icon or, by the view
// mode the strike team steps, the icon of one of his equipment words.
#include <cstdio>

#include "engine/font/font.h"
#include "engine/quad/quad.h"
#include "frontend/hub.h"
#include "frontend/screens.h"
#include "interface/pointer/pointer.h"
#include "platform/trace.h"
#include "shell/state.h"
#include "world/platoon/commonicons.h"

namespace {

constexpr int32_t kNameFont = VNFE_LABEL_FONT;
constexpr uint32_t kNameColour = 0xFF3B3B3Bu;
constexpr uint32_t kDropTargetColour = 0x80FFFFFFu;  // half opacity, as the pointer draws what it holds

VNPLATOON* PlatoonOf(const VNFE_SCREEN* screen) {
  return screen->pRoot ? screen->pRoot->pPlatoon : nullptr;
}

// Each position shows its soldier as the view mode asks, an empty one its own look.
void ShowPositions(VNFE_SCREEN* screen) {
  if (!screen->pRoot) return;
  for (int32_t slot = 0; slot < VNFE_RESERVE_POSITIONS; ++slot)
    vnFEPOS_Show(&screen->positions, slot,
                 vnRESERVE_PositionIcon(screen->pRoot->pIcons, PlatoonOf(screen), slot, screen->pRoot->nViewMode));
}

void TakePositions(VNFE_SCREEN* screen) {
  vnFEPOS_Take(&screen->positions, screen->pControls, VNFE_RESERVE_POSITION0, VNFE_RESERVE_POSITIONS);
  ShowPositions(screen);
}

void Open(VNFE_SCREEN* screen, SGE_PARAM) {
  TakePositions(screen);
  vnFE_TellParent(screen, SGM_FE_REFRESH, 0);
}

int32_t Control(VNFE_SCREEN*, int32_t) { return -1; }  // the mission screen ends this page

void Close(VNFE_SCREEN* screen, int32_t) {
  vnFE_EndDrag(screen);
  vnFEPOS_Give(&screen->positions);
}

void OnDrop(VNFE_SCREEN* screen, const GUI_CONTROL* dragged, const GUI_CONTROL* target) {
  vnFE_EndDrag(screen);
  if (vnRESERVE_Drop(PlatoonOf(screen), vnFE_SlotOfPosition(dragged), vnFE_SlotOfPosition(target)))
    vnFE_TellParent(screen, SGM_FE_REFRESH, 0);
}

SGE_RESULT Message(VNFE_SCREEN* screen, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  static constexpr VNFE_POSITIONPANEL kPanel = {OnDrop, ShowPositions, TakePositions};
  return vnFE_PositionPanelMessage(screen, kPanel, msg, p1, p2);
}

const char* ToolTip(const VNFE_SCREEN* screen, int32_t id) {
  const int32_t slot = vnFE_SlotOfControl(id);
  if (slot < 0 || slot >= VNPLATOON_FIRST_FIELDED) return nullptr;
  return vnFE_PositionToolTip(PlatoonOf(screen), slot);
}

// While the pointer holds a soldier, the position under it that would take him shows the lit
// look the layout gave it (the tints stand in for it while the panel is up), at half opacity
// over whoever stands there, so the player sees where the soldier lands and with whom he swaps.
void DrawDropTarget(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) {
  const GUI_CONTROL* held = vnPOINTER_GetDragObject();
  const GUI_CONTROL* under = GUI_GetHover();
  if (!screen->pRoot->bDragging || !held || !under || under == held || (under->fFlags & GUI_CONTROL_HIDDEN)) return;
  const SPW_B2DFRAME* lit = vnFEPOS_LitLook(&screen->positions, under);
  if (!lit || held->nDragType < 0 || held->nDragType >= 32 || !under->pTask) return;
  // The same test the button makes when the soldier is let go over it.
  const auto flags = static_cast<uint32_t>(SGE_Send(under->pTask, SGM_GUI_GET_FLAGS, 0, 0));
  if (!(flags & GUI_PB_ACCEPT_DROPS) || !(under->dwDropMask & (1u << held->nDragType))) return;
  SPW_POINT at{};
  GUI_GetControlPosition(under, &at);
  SPW_DrawFrameAt(node, lit, at.x, at.y, under->fDepth, static_cast<float>(under->nW), static_cast<float>(under->nH),
                  kDropTargetColour);
}

void Draw(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) {
  vnFESCREEN_DrawPanel(screen, node);
  const VNPLATOON* platoon = PlatoonOf(screen);
  if (!platoon || !screen->pControls || !screen->pRoot) return;
  if (const SPW_FONT* font = vnMAIN_GetFont(kNameFont); font && screen->pSet)
    vnFESCREEN_TextOnFrame(screen, node, SPW_B2D_GetFrame(screen->pSet, nullptr, VNFE_FRAME_TITLE), true, font,
                           platoon->szPlatoonName, kNameColour);
  vnFE_DrawPositionMarks(screen, node);
  DrawDropTarget(screen, node);
}

}  // namespace

int32_t vnFE_SlotOfControl(int32_t id) {
  if (id >= VNFE_RESERVE_POSITION0 && id < VNFE_RESERVE_POSITION0 + VNFE_RESERVE_POSITIONS)
    return id - VNFE_RESERVE_POSITION0;
  if (id >= VNFE_STRIKE_POSITION0 && id < VNFE_STRIKE_POSITION0 + VNFE_STRIKE_POSITIONS)
    return id - VNFE_STRIKE_POSITION0 + VNPLATOON_FIRST_FIELDED;
  return -1;
}

const SPW_B2DFRAME* vnRESERVE_PositionIcon(const VNCOMMON_ICONS* icons, const VNPLATOON* platoon, int32_t slot,
                                          int32_t viewMode) {
  const VNPLATOON_UNIT* soldier = vnPLATMAN_GetUnit(platoon, slot);
  if (!soldier || !icons) return nullptr;
  if (viewMode <= 0 || viewMode > VNPLATOON_WEAPONS + VNPLATOON_EQUIPMENT) return vnCommonIcons_GetUnitIcon(icons, soldier);
  const int32_t word = viewMode - 1;
  const int32_t item = word < VNPLATOON_WEAPONS ? soldier->anWeapons[word] : soldier->anEquipment[word - VNPLATOON_WEAPONS];
  return item < 0 ? nullptr : vnCommonIcons_GetUnitTypeIcon(icons, item);
}

int32_t vnRESERVE_Drop(VNPLATOON* platoon, int32_t from, int32_t to) {
  if (!platoon || from < 0 || to < 0 || from >= VNPLATOON_SLOTS || to >= VNPLATOON_SLOTS || from == to) return 0;
  VNPLATOON_UNIT* mover = platoon->apUnits[from];
  if (!mover) return 0;
  // Only a specialist position makes a specialist.
  if (from >= VNPLATOON_FIRST_SPECIALIST) vnPLATMAN_StripSpecialist(platoon, mover);
  vnPLATMAN_SwapSlots(platoon, from, to);
  return 1;
}

const VNFE_SCREEN_KIND VNFE_RESERVE_KIND = {
    VNTT_FE_ARMORY, VNFE_SET_PLATOONSETUP, VNFE_PLACE::kRight, Open, nullptr, Control, nullptr,
    ToolTip, nullptr, Draw, Close, Message, nullptr};
