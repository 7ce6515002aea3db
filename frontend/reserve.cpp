// The reserve roster panel beside the strike team: the platoon's six reserve squads of six as
// positions the player drags soldiers between, each showing the soldier's icon or, by the view
// mode the strike team steps, the icon of one of his equipment words.
#include <cstdio>

#include "engine/font/font.h"
#include "engine/quad/quad.h"
#include "frontend/hub.h"
#include "frontend/screens.h"
#include "platform/trace.h"
#include "shell/state.h"
#include "world/platoon/commonicons.h"

namespace {

constexpr int32_t kNameFont = VNFE_LABEL_FONT;
constexpr uint32_t kNameColour = 0xFF3B3B3Bu;
constexpr float kRankScale = 1.5f;
constexpr int32_t kSelectedIcon = 0;  // the misc icon over the selected soldier
constexpr int32_t kFirstStrikePosition = 58;  // strike slot + 22
constexpr char kEmptyTip[] = "Empty position";

VNPLATOON* PlatoonOf(const VNFE_SCREEN* screen) {
  return screen->pRoot ? screen->pRoot->pPlatoon : nullptr;
}
SGE_TASK* Parent(const VNFE_SCREEN* screen) { return screen->pTask ? screen->pTask->pParent : nullptr; }

void TellParent(const VNFE_SCREEN* screen, int32_t msg, SGE_PARAM p1) {
  if (SGE_TASK* parent = Parent(screen)) SGE_Send(parent, msg, p1, 0);
}

void Open(VNFE_SCREEN* screen, SGE_PARAM) { TellParent(screen, SGM_FE_REFRESH, 0); }

int32_t Control(VNFE_SCREEN*, int32_t) { return -1; }  // the mission screen ends this page

void Close(VNFE_SCREEN* screen, int32_t) {
  if (screen->pRoot) screen->pRoot->bDragging = 0;
}

int32_t SlotOf(const GUI_CONTROL* c) { return c ? vnFE_SlotOfControl(c->nId) : -1; }

void OnDragStart(VNFE_SCREEN* screen, const GUI_CONTROL* c) {
  const VNPLATOON_UNIT* soldier = vnPLATMAN_GetUnit(PlatoonOf(screen), SlotOf(c));
  if (!soldier || !screen->pRoot) return;
  screen->pRoot->bDragging = 1;
  TellParent(screen, SGM_FE_SELECT_UNIT, soldier->nRosterId);
}

void OnDrop(VNFE_SCREEN* screen, const GUI_CONTROL* dragged, const GUI_CONTROL* target) {
  if (screen->pRoot) screen->pRoot->bDragging = 0;
  if (vnRESERVE_Drop(PlatoonOf(screen), SlotOf(dragged), SlotOf(target))) TellParent(screen, SGM_FE_REFRESH, 0);
}

SGE_RESULT Message(VNFE_SCREEN* screen, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  switch (msg) {
    case SGM_GUI_DOWN:
      OnDragStart(screen, SGE_ParamPtr<const GUI_CONTROL>(p1));
      return 1;
    case SGM_GUI_UP:
      if (screen->pRoot) screen->pRoot->bDragging = 0;
      return 1;
    case SGM_GUI_DROP:
      OnDrop(screen, SGE_ParamPtr<const GUI_CONTROL>(p1), SGE_ParamPtr<const GUI_CONTROL>(p2));
      return 1;
    case SGM_FE_REFRESH:
      return 1;  // the positions are drawn from the platoon as it stands
    default:
      return 0;
  }
}

const char* ToolTip(const VNFE_SCREEN* screen, int32_t id) {
  const int32_t slot = vnFE_SlotOfControl(id);
  if (slot < 0 || slot >= VNPLATOON_FIRST_FIELDED) return nullptr;
  const VNPLATOON_UNIT* soldier = vnPLATMAN_GetUnit(PlatoonOf(screen), slot);
  if (!soldier) return kEmptyTip;
  static char text[128];
  std::snprintf(text, sizeof text, "%s %s", vnPLATMAN_GetRankName(soldier->nRank), soldier->szName);
  return text;
}

const VNPLATOON_UNIT* Selected(const VNFE_SCREEN* screen) {
  SGE_TASK* parent = Parent(screen);
  return parent ? reinterpret_cast<const VNPLATOON_UNIT*>(SGE_Send(parent, SGM_FE_GET_SELECTED_UNIT, 0, 0)) : nullptr;
}

void DrawPosition(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node, const GUI_CONTROL* c,
                  const VNPLATOON_UNIT* selected) {
  const VNPLATOON* platoon = PlatoonOf(screen);
  const int32_t slot = SlotOf(c);
  const VNPLATOON_UNIT* soldier = vnPLATMAN_GetUnit(platoon, slot);
  if (!soldier || (c->fFlags & GUI_CONTROL_HIDDEN)) return;
  const VNCOMMON_ICONS* icons = screen->pRoot->pIcons;
  SPW_POINT at{};
  GUI_GetControlPosition(c, &at);  // on the screen, where the quads below are placed
  const float x = at.x, y = at.y;
  const auto w = static_cast<float>(c->nW), h = static_cast<float>(c->nH);
  const float depth = c->fDepth;  // over the button's look, which draws a step deeper
  if (const SPW_B2DFRAME* icon = vnRESERVE_PositionIcon(icons, platoon, slot, screen->pRoot->nViewMode))
    SPW_DrawFrameAt(node, icon, x, y, depth, w, h, 0xFFFFFFFFu);
  if (const SPW_B2DFRAME* rank = vnCommonIcons_GetRankIcon(icons, soldier->nRank)) {
    const float rw = static_cast<float>(rank->nWidth) * kRankScale, rh = static_cast<float>(rank->nHeight) * kRankScale;
    SPW_DrawFrameAt(node, rank, x + w - rw, y + h - rh, depth - GUI_DRAW_DEPTH_STEP, rw, rh, 0xFFFFFFFFu);
  }
  if (soldier == selected)
    if (const SPW_B2DFRAME* mark = vnCommonIcons_GetMiscIcon(icons, kSelectedIcon))
      SPW_DrawFrameAt(node, mark, x, y, depth - 2 * GUI_DRAW_DEPTH_STEP, w, h, 0xFFFFFFFFu);
}

void Draw(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) {
  vnFESCREEN_DrawPanel(screen, node);
  const VNPLATOON* platoon = PlatoonOf(screen);
  if (!platoon || !screen->pControls || !screen->pRoot) return;
  if (const SPW_FONT* font = vnMAIN_GetFont(kNameFont); font && screen->pSet)
    vnFESCREEN_TextOnFrame(screen, node, SPW_B2D_GetFrame(screen->pSet, nullptr, VNFE_FRAME_TITLE), true, font,
                           platoon->szPlatoonName, kNameColour);
  const VNPLATOON_UNIT* selected = Selected(screen);
  for (const GUI_CONTROLREF* ref : SGE_ListRecords<GUI_CONTROLREF>(screen->pControls))
    DrawPosition(screen, node, ref->pControl, selected);
}

}  // namespace

int32_t vnFE_SlotOfControl(int32_t id) {
  if (id >= VNFE_RESERVE_POSITION0 && id < VNFE_RESERVE_POSITION0 + VNFE_RESERVE_POSITIONS)
    return id - VNFE_RESERVE_POSITION0;
  if (id >= kFirstStrikePosition && id < kFirstStrikePosition + VNPLATOON_SLOTS - VNPLATOON_FIRST_FIELDED)
    return id - kFirstStrikePosition + VNPLATOON_FIRST_FIELDED;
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
    ToolTip, nullptr, Draw, Close, Message};
