// The strike team page beside the mission screen's other pages: auto-select and the view mode of
// the strike team's and the reserve's icons.
#include "frontend/hub.h"
#include "frontend/screens.h"

namespace {

constexpr int32_t kViewModes = 5;  // the soldiers, then equipment words 0-3

VNPLATOON* PlatoonOf(const VNFE_SCREEN* screen) {
  return screen->pRoot ? screen->pRoot->pPlatoon : nullptr;
}

void TellParent(const VNFE_SCREEN* screen) {
  if (screen->pTask && screen->pTask->pParent) SGE_Send(screen->pTask->pParent, SGM_FE_REFRESH, 0, 0);
}

void Open(VNFE_SCREEN* screen, SGE_PARAM) {
  const VNPLATOON* platoon = PlatoonOf(screen);
  screen->hub.pDef = platoon ? vnMISSCONT_FindMissionDef(platoon->szCurrentLevel) : nullptr;
}

int32_t Control(VNFE_SCREEN* screen, int32_t id) {
  if (id == VNFE_STRIKE_AUTOSELECT_ID) {
    vnSTRIKE_AutoSelect(PlatoonOf(screen), screen->pRoot ? &screen->pRoot->interfaceTable : nullptr,
                        screen->hub.pDef);
    TellParent(screen);
  } else if (id == VNFE_STRIKE_VIEWMODE_ID && screen->pRoot) {
    screen->pRoot->nViewMode = (screen->pRoot->nViewMode + 1) % kViewModes;
    TellParent(screen);
  }
  return -1;  // the mission screen ends this page
}

void Close(VNFE_SCREEN*, int32_t) {}

void Draw(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) { vnFESCREEN_DrawPanel(screen, node); }

}  // namespace

const VNFE_SCREEN_KIND VNFE_STRIKETEAM_KIND = {
    VNTT_FE_STRIKETEAM, VNFE_SET_STRIKETEAM, VNFE_PLACE::kTopRight, Open, nullptr, Control, nullptr,
    nullptr, nullptr, Draw, Close, nullptr, nullptr};
