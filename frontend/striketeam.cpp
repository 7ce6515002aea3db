// The strike team page beside the mission screen's other pages: the 21 strike positions that
// soldiers are dragged onto and off, the specialists' types stepped in place, auto-select, and
// the view mode of the strike team's and the reserve's icons.
#include "frontend/hub.h"
#include "frontend/screens.h"
#include "world/platoon/commonicons.h"

namespace {

constexpr int32_t kViewModes = 5;  // the soldiers, then equipment words 0-3
constexpr int32_t kLieutenantPosition = 0;  // the first strike position, slot 36
constexpr int32_t kFirstSpecialistPosition = VNPLATOON_FIRST_SPECIALIST - VNPLATOON_FIRST_FIELDED;

VNPLATOON* PlatoonOf(const VNFE_SCREEN* screen) {
  return screen->pRoot ? screen->pRoot->pPlatoon : nullptr;
}
const VNMISSION_INTERFACE* RowsOf(const VNFE_SCREEN* screen) {
  return screen->pRoot ? &screen->pRoot->interfaceTable : nullptr;
}
GUI_CONTROL* Position(const VNFE_SCREEN* screen, int32_t index) {
  return index >= 0 && index < screen->positions.nCount ? screen->positions.a[index].pControl : nullptr;
}

// Every position as the view mode asks (the specialists always as themselves), an empty one
// with its own look.
void ShowPositions(VNFE_SCREEN* screen) {
  for (int32_t i = 0; i < VNFE_STRIKE_POSITIONS; ++i) {
    const int32_t mode = i >= kFirstSpecialistPosition ? 0 : screen->pRoot->nViewMode;
    vnFEPOS_Show(&screen->positions, i,
                 vnRESERVE_PositionIcon(screen->pRoot->pIcons, PlatoonOf(screen), VNPLATOON_FIRST_FIELDED + i, mode));
  }
}

// Each specialist's buttons step only to a type that exists; of the three positions those past
// the mission's allowance are off, empty ones first, from the last one back.
void ShowSpecialists(VNFE_SCREEN* screen) {
  const VNPLATOON* platoon = PlatoonOf(screen);
  const uint32_t off = vnSTRIKE_SpecialistsOff(platoon, screen->hub.pDef ? screen->hub.pDef->nSpecialistAllowance : 0);
  for (int32_t k = 0; k < VNFE_STRIKE_SPECIALISTS; ++k) {
    const VNPLATOON_UNIT* soldier = vnPLATMAN_GetUnit(platoon, VNPLATOON_FIRST_SPECIALIST + k);
    const bool typed = soldier && soldier->nSpecialistType >= 0;
    GUI_SetActive(vnFESCREEN_Control(screen, VNFE_STRIKE_PREV_SPECIALIST0 + k),
                  typed && vnSTRIKE_FindSpecialist(RowsOf(screen), soldier, -1) >= 0);
    GUI_SetActive(vnFESCREEN_Control(screen, VNFE_STRIKE_NEXT_SPECIALIST0 + k),
                  typed && vnSTRIKE_FindSpecialist(RowsOf(screen), soldier, 1) >= 0);
    GUI_SetActive(Position(screen, kFirstSpecialistPosition + k), (off >> k) & 1 ? 0 : 1);
  }
}

void Refresh(VNFE_SCREEN* screen) {
  if (!screen->pRoot) return;
  ShowPositions(screen);
  ShowSpecialists(screen);
}

// The lieutenant's position is never dragged: it loses its drag type while the page is up.
void TakePositions(VNFE_SCREEN* screen) {
  vnFEPOS_Take(&screen->positions, screen->pControls, VNFE_STRIKE_POSITION0, VNFE_STRIKE_POSITIONS);
  if (GUI_CONTROL* lieutenant = Position(screen, kLieutenantPosition)) {
    screen->positions.nHeldDragType = lieutenant->nDragType;
    lieutenant->nDragType = -1;
  }
  Refresh(screen);
}

void GivePositions(VNFE_SCREEN* screen) {
  if (GUI_CONTROL* lieutenant = Position(screen, kLieutenantPosition)) lieutenant->nDragType = screen->positions.nHeldDragType;
  for (int32_t k = 0; k < VNFE_STRIKE_SPECIALISTS; ++k) GUI_SetActive(Position(screen, kFirstSpecialistPosition + k), 1);
  vnFEPOS_Give(&screen->positions);
}

void Open(VNFE_SCREEN* screen, SGE_PARAM) {
  const VNPLATOON* platoon = PlatoonOf(screen);
  screen->hub.pDef = platoon ? vnMISSCONT_FindMissionDef(platoon->szCurrentLevel) : nullptr;
  TakePositions(screen);
}

void StepSpecialist(VNFE_SCREEN* screen, int32_t k, int32_t step) {
  VNPLATOON* platoon = PlatoonOf(screen);
  vnSTRIKE_StepSpecialist(platoon, RowsOf(screen), vnPLATMAN_GetUnit(platoon, VNPLATOON_FIRST_SPECIALIST + k), step);
}

int32_t Control(VNFE_SCREEN* screen, int32_t id) {
  if (!screen->pRoot) return -1;
  if (id == VNFE_STRIKE_AUTOSELECT_ID) {
    vnSTRIKE_AutoSelect(PlatoonOf(screen), RowsOf(screen), screen->hub.pDef);
  } else if (id == VNFE_STRIKE_VIEWMODE_ID) {
    screen->pRoot->nViewMode = (screen->pRoot->nViewMode + 1) % kViewModes;
  } else if (id >= VNFE_STRIKE_PREV_SPECIALIST0 && id < VNFE_STRIKE_PREV_SPECIALIST0 + VNFE_STRIKE_SPECIALISTS) {
    StepSpecialist(screen, id - VNFE_STRIKE_PREV_SPECIALIST0, -1);
  } else if (id >= VNFE_STRIKE_NEXT_SPECIALIST0 && id < VNFE_STRIKE_NEXT_SPECIALIST0 + VNFE_STRIKE_SPECIALISTS) {
    StepSpecialist(screen, id - VNFE_STRIKE_NEXT_SPECIALIST0, 1);
  } else if (id == VNFE_STRIKE_POSITION0) {
    if (const VNPLATOON_UNIT* lieutenant = vnPLATMAN_GetLieutenant(PlatoonOf(screen)))
      vnFE_TellParent(screen, SGM_FE_SELECT_UNIT, lieutenant->nRosterId);
  } else {
    return -1;
  }
  vnFE_TellParent(screen, SGM_FE_REFRESH, 0);
  return -1;  // the mission screen ends this page
}

void Close(VNFE_SCREEN* screen, int32_t) {
  vnFE_EndDrag(screen);
  GivePositions(screen);
}

void OnDrop(VNFE_SCREEN* screen, const GUI_CONTROL* dragged, const GUI_CONTROL* target) {
  vnFE_EndDrag(screen);
  const int32_t from = vnFE_SlotOfPosition(dragged), to = vnFE_SlotOfPosition(target);
  // Nobody takes the lieutenant's place.
  if (to == VNPLATOON_FIRST_FIELDED + kLieutenantPosition) return;
  if (vnSTRIKE_Drop(PlatoonOf(screen), RowsOf(screen), screen->hub.pDef, from, to))
    vnFE_TellParent(screen, SGM_FE_REFRESH, 0);
}

// Hidden, neither the panel nor its positions are drawn or take the pointer.
void ShowPanel(VNFE_SCREEN* screen, bool show) {
  if (!show) vnFE_EndDrag(screen);
  if (screen->pControls) GUI_ShowList(screen->pControls, show ? 1 : 0);
  if (screen->pNode) {
    if (show) screen->pNode->fFlags &= ~SPW_NODE_HIDDEN;
    else screen->pNode->fFlags |= SPW_NODE_HIDDEN;
  }
}

SGE_RESULT Message(VNFE_SCREEN* screen, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  if (msg == SGM_FE_SHOW_PANEL) {
    ShowPanel(screen, p1 != 0);
    return 1;
  }
  static constexpr VNFE_POSITIONPANEL kPanel = {OnDrop, Refresh, TakePositions};
  return vnFE_PositionPanelMessage(screen, kPanel, msg, p1, p2);
}

const char* ToolTip(const VNFE_SCREEN* screen, int32_t id) {
  const int32_t slot = vnFE_SlotOfControl(id);
  if (slot < VNPLATOON_FIRST_FIELDED) return nullptr;
  return vnFE_PositionToolTip(PlatoonOf(screen), slot);
}

void Draw(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) {
  vnFESCREEN_DrawPanel(screen, node);
  vnFE_DrawPositionMarks(screen, node);
}

}  // namespace

const VNFE_SCREEN_KIND VNFE_STRIKETEAM_KIND = {
    VNTT_FE_STRIKETEAM, VNFE_SET_STRIKETEAM, VNFE_PLACE::kTopRight, Open, nullptr, Control, nullptr,
    ToolTip, nullptr, Draw, Close, Message, nullptr};
