// The mission screen: the hub before and after a mission. Its bottom panel switches pages, the
// list over it names the mandatory types and how many the strike team holds, and launch lights
// up once the strike team meets the mission's rules.
#include "engine/font/font.h"
#include "engine/gui/gui.h"
#include "engine/quad/quad.h"
#include "frontend/hub.h"
#include "frontend/screens.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "shell/state.h"

namespace {

constexpr uint32_t kTitleColour = 0xFFE3F5FFu;
constexpr float kScreenHeight = 480.0f;
constexpr int32_t kPressEffect = 52;

// A page: the screens that make it, created in order and ended in reverse. The debriefing's
// page is drawn by its module, which fills its row's steps.
struct PAGE_ROW {
  int32_t nPage;
  int32_t anTypes[2];  // 0: none
};
// ShowPage picks a row by its index, the page number, and not by nPage.
constexpr PAGE_ROW kPages[VNFE_PAGES] = {
    {VNFE_PAGE_NONE, {0, 0}},
    {VNFE_PAGE_BRIEFING, {VNTT_FE_BRIEFING, 0}},
    {VNFE_PAGE_DEBRIEFING, {VNTT_FE_DEBRIEFING, 0}},
    // The unit stats and the outfitting view draw beside the reserve.
    {VNFE_PAGE_STATS, {VNTT_FE_ARMORY, VNTT_FE_UNITSTATS}},
    {VNFE_PAGE_OUTFIT, {VNTT_FE_ARMORY, VNTT_FE_OUTFIT}},
};

VNPLATOON* PlatoonOf(const VNFE_SCREEN* screen) {
  return screen->pRoot ? screen->pRoot->pPlatoon : nullptr;
}
const VNMISSION_INTERFACE* RowsOf(const VNFE_SCREEN* screen) {
  return screen->pRoot ? &screen->pRoot->interfaceTable : nullptr;
}

// The debriefing page shows its own panel in place of the main one, and the strike team's
// panel goes while it is up.
void ShowDebriefPanel(VNFE_SCREEN* screen, int32_t show) {
  // Showing (1) brings up the debriefing panel and hides the main controls and the strike team's
  // panel; 0 undoes it. Each part is skipped when it is absent.
  if (screen->hub.pDebriefPanel) GUI_ShowList(screen->hub.pDebriefPanel, show);
  if (screen->pControls) GUI_ShowList(screen->pControls, show ? 0 : 1);
  if (screen->hub.pStrikeTeam) SGE_Send(screen->hub.pStrikeTeam, SGM_FE_SHOW_PANEL, show ? 0 : 1, 0);
}

// The debriefing's panel comes to the screen, active, along the bottom, hidden until its page.
void TakeDebriefPanel(VNFE_SCREEN* screen) {
  GUI_SCREEN* gui = screen->pRoot ? screen->pRoot->pScreen : nullptr;
  screen->hub.pDebriefPanel = nullptr;
  // The panel stays null when the root's screen lacks the set or the set holds no controls.
  if (!gui || VNFE_SET_DEBRIEFPANEL >= gui->nCount || SGE_ListIsEmpty(&gui->pButtons[VNFE_SET_DEBRIEFPANEL])) return;
  SGE_DLLNODE* list = &gui->pButtons[VNFE_SET_DEBRIEFPANEL];
  const SPW_B2DFRAME* panel = vnFESCREEN_Frame(screen, VNFE_SET_DEBRIEFPANEL, VNFE_FRAME_PANEL);
  // Moved down so that the panel's bottom meets the bottom of the 480-high screen: a 120-high
  // panel goes to y 360.
  GUI_MoveList(list, 0.0f, kScreenHeight - (panel ? static_cast<float>(panel->nHeight) : 0.0f));
  // Reparented to this screen's task so that its controls report here; GiveBackDebriefPanel hands
  // it back to the root's task.
  GUI_ReparentList(list, screen->pTask);
  GUI_SetListActive(list, 1);
  // Hidden unless the debriefing page is already up, as it can be when SGM_VRAM_FLUSH takes the
  // panel again.
  GUI_ShowList(list, screen->hub.nPage == VNFE_PAGE_DEBRIEFING ? 1 : 0);
  screen->hub.pDebriefPanel = list;
}

void GiveBackDebriefPanel(VNFE_SCREEN* screen) {
  SGE_DLLNODE* list = screen->hub.pDebriefPanel;
  if (!list) return;
  GUI_MoveList(list, 0.0f, 0.0f);
  GUI_ReparentList(list, screen->pRoot ? screen->pRoot->pTask : nullptr);
  GUI_ShowList(list, 0);
  screen->hub.pDebriefPanel = nullptr;
}

void ClosePage(VNFE_SCREEN* screen) {
  // The page's second task ends before its first, the reverse of creation; both slots are nulled
  // either way.
  for (int32_t i = 1; i >= 0; --i) {
    SGE_TASK*& task = screen->hub.apPage[i];
    if (task) SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
    task = nullptr;
  }
  // The panels are swapped back before the page number is reset, because this test reads it.
  if (screen->hub.nPage == VNFE_PAGE_DEBRIEFING) ShowDebriefPanel(screen, 0);
  screen->hub.nPage = VNFE_PAGE_NONE;
}

void Refresh(VNFE_SCREEN* screen, int32_t platoonChanged) {
  VNFE_HUB& hub = screen->hub;
  for (SGE_TASK* child : {hub.pStrikeTeam, hub.apPage[0], hub.apPage[1]})
    if (child) SGE_Send(child, SGM_FE_REFRESH, 0, 0);
  // Squad leaders are sorted only when platoonChanged is 0, as after a unit is selected; ShowPage
  // passes 1 and skips the sort.
  if (platoonChanged == 0) vnPLATMAN_SortSquadLeaders(PlatoonOf(screen));
  hub.nMandatory = vnFEMISSION_MandatoryLines(RowsOf(screen), PlatoonOf(screen), hub.aMandatory, VNFE_MANDATORY_LINES);
  // During the debriefing the launch control is left as it is.
  if (hub.nPage == VNFE_PAGE_DEBRIEFING) return;
  const int32_t launch = vnFEMISSION_CanLaunch(RowsOf(screen), PlatoonOf(screen), hub.pDef);
  GUI_CONTROL* start = vnFESCREEN_Control(screen, VNFE_MISSION_START);
  const bool was = start && (start->fFlags & GUI_CONTROL_ACTIVE);
  GUI_SetActive(start, launch);
  // Traced only when the launch state changes, not on every refresh.
  if (start && was != (launch != 0)) PLAT_Trace("MISSIONSCREEN: launch %s\n", launch ? "on" : "off");
}

void ShowPage(VNFE_SCREEN* screen, int32_t page, SGE_PARAM argument) {
  ClosePage(screen);
  // A page outside the table is traced and shown as no page.
  if (page < 0 || page >= VNFE_PAGES) {
    PLAT_Trace("MISSIONSCREEN: no page %d\n", page);
    page = VNFE_PAGE_NONE;
  }
  screen->hub.nPage = page;
  for (int32_t i = 0; i < 2; ++i)
    if (const int32_t type = kPages[page].anTypes[i]; type && SGE_GetTaskType(type))
      screen->hub.apPage[i] = SGE_CreateTask(type, screen->pTask, nullptr, SGE_PtrParam(screen->pRoot), argument);
  if (page == VNFE_PAGE_DEBRIEFING) ShowDebriefPanel(screen, 1);
  Refresh(screen, 1);
}

void Open(VNFE_SCREEN* screen, SGE_PARAM) {
  VNFE_HUB& hub = screen->hub;
  VNPLATOON* platoon = PlatoonOf(screen);
  if (screen->pRoot) screen->pRoot->nViewMode = screen->pRoot->bDragging = 0;
  hub.pDef = platoon ? vnMISSCONT_FindMissionDef(platoon->szCurrentLevel) : nullptr;
  if (!hub.pDef)
    PLAT_Trace("MISSIONSCREEN: no mission definition for [%s]; launch stays off\n",
               platoon ? platoon->szCurrentLevel : "");
  // When the definition closes the pages, the three page buttons go inactive.
  if (vnFEMISSION_PagesClosed(hub.pDef))
    for (int32_t id : {VNFE_MISSION_BRIEFING_ID, VNFE_MISSION_STATS_ID, VNFE_MISSION_OUTFIT_ID})
      GUI_SetActive(vnFESCREEN_Control(screen, id), 0);
  const VNPLATOON_UNIT* lieutenant = vnPLATMAN_GetLieutenant(platoon);
  // The selection starts on the lieutenant's roster id, or on -1 (none) when there is no
  // lieutenant.
  hub.nSelected = lieutenant ? lieutenant->nRosterId : -1;
  if (!lieutenant) PLAT_Trace("Unable to find a lieutenant in the platoon!\n");
  TakeDebriefPanel(screen);
  // The strike team is made before the first page, so that the page's refresh reaches it.
  hub.pStrikeTeam = SGE_CreateTask(VNTT_FE_STRIKETEAM, screen->pTask, nullptr, SGE_PtrParam(screen->pRoot), 0);
  ShowPage(screen, VNFE_PAGE_NONE, 0);
}

int32_t Control(VNFE_SCREEN* screen, int32_t id) {
  // The page buttons and unknown ids return -1; only start, back and a continue that is let
  // through return their id.
  switch (id) {
    case VNFE_MISSION_BRIEFING_ID:
      ShowPage(screen, VNFE_PAGE_BRIEFING, 0);
      return -1;
    case VNFE_MISSION_STATS_ID:
      ShowPage(screen, VNFE_PAGE_STATS, 0);
      return -1;
    case VNFE_MISSION_OUTFIT_ID:
      ShowPage(screen, VNFE_PAGE_OUTFIT, 0);
      return -1;
    case VNFE_MISSION_START:
      vnSOUND_PlayEffect(kPressEffect, nullptr);
      return id;
    case VNFE_MISSION_BACK2:
      // The debriefing's continue: a save the disk refused keeps the page up once, saying so.
      if (screen->hub.nPage == VNFE_PAGE_DEBRIEFING && screen->hub.apPage[0] &&
          SGE_Send(screen->hub.apPage[0], SGM_FE_DEBRIEF_STORE, 0, 0) == 0)
        return -1;
      return id;
    case VNFE_MISSION_BACK:
      return id;
    default:
      return -1;
  }
}

void Close(VNFE_SCREEN* screen, int32_t) {
  vnSOUND_StopMusic();
  // The pages end before the strike team does, and then the debriefing panel goes back to the
  // root.
  ClosePage(screen);
  if (screen->hub.pStrikeTeam) SGE_Send(screen->hub.pStrikeTeam, SGM_TASK_DESTROY, 0, 0);
  screen->hub.pStrikeTeam = nullptr;
  GiveBackDebriefPanel(screen);
}

SGE_RESULT Message(VNFE_SCREEN* screen, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) {
  switch (msg) {
    case SGM_FE_MISSION_PAGE:
      ShowPage(screen, static_cast<int32_t>(p1), p2);
      return 1;
    case SGM_FE_REFRESH:
      Refresh(screen, static_cast<int32_t>(p1));
      return 1;
    case SGM_FE_SELECT_UNIT:
      screen->hub.nSelected = static_cast<int32_t>(p1);
      // A selection refreshes with 0, so the squad leaders are sorted again.
      Refresh(screen, 0);
      return 1;
    case SGM_FE_GET_SELECTED_ID:
      return screen->hub.nSelected;
    case SGM_FE_GET_SELECTED_UNIT:
      // Null for any negative selected id.
      return SGE_PtrResult(screen->hub.nSelected < 0 ? nullptr
                                                     : vnPLATMAN_FindUnit(PlatoonOf(screen), screen->hub.nSelected));
    case SGM_FE_GET_MISSION_DEF:
      return SGE_PtrResult(screen->hub.pDef);
    case SGM_VRAM_FLUSH:
      // The root has loaded its screen anew; the frame has taken the main panel again.
      TakeDebriefPanel(screen);
      return 1;
    default:
      // 0 for a message the mission screen does not take.
      return 0;
  }
}

void DrawMandatory(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node, const SPW_FONT* font) {
  const SPW_B2DFRAME* first = vnFESCREEN_Frame(screen, VNFE_SET_CONTROLPANEL, VNFE_FRAME_MANDATORY);
  if (!first) return;
  const VNFEMISSION_LINE* lines = screen->hub.aMandatory;
  const int32_t n = screen->hub.nMandatory;
  const float x = screen->fX + static_cast<float>(first->nOffsetX);
  float y = screen->fY + static_cast<float>(first->nOffsetY);
  // With no mandatory lines, one line saying so is drawn at the first row.
  if (n == 0)
    SPW_DrawTextShadowed(node, font, vnLOCALE_GetLine(VNFE_LINE_NONE_MANDATORY), x, y, VNFE_TEXT_DEPTH,
                         VNFE_TEXT_COLOUR);
  // Lines go down one font height apart from the frame's place: with a 12-high font, three lines
  // sit at y, y + 12 and y + 24.
  for (int32_t i = 0; i < n; ++i, y += static_cast<float>(font->nHeight))
    SPW_DrawTextShadowed(node, font, lines[i].szText, x, y, VNFE_TEXT_DEPTH, lines[i].dwColour);
}

void DrawDebriefPanel(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) {
  const GUI_SCREEN* gui = screen->pRoot ? screen->pRoot->pScreen : nullptr;
  const SPW_B2DSET* set = gui && VNFE_SET_DEBRIEFPANEL < gui->nCount ? gui->ppSets[VNFE_SET_DEBRIEFPANEL] : nullptr;
  const SPW_B2DFRAME* panel = set ? SPW_B2D_GetFrame(set, nullptr, VNFE_FRAME_PANEL) : nullptr;
  // Drawn at the bottom, where TakeDebriefPanel places the panel; its controls are drawn even
  // without the panel frame.
  if (panel)
    SPW_DrawNodeItems(node, set, 0.0f, kScreenHeight - static_cast<float>(panel->nHeight), VNFE_BACK_DEPTH);
  vnFESCREEN_DrawControls(node, screen->hub.pDebriefPanel);
}

void Draw(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) {
  if (screen->hub.nPage == VNFE_PAGE_DEBRIEFING) {
    DrawDebriefPanel(screen, node);
    return;
  }
  vnFESCREEN_DrawPanel(screen, node);
  const SPW_FONT* font = vnMAIN_GetTextFont();
  if (!font) return;
  // The title shows only with a mission definition, while the mandatory list is drawn either way.
  if (screen->hub.pDef)
    vnFESCREEN_TextOnFrame(screen, node, vnFESCREEN_Frame(screen, VNFE_SET_CONTROLPANEL, VNFE_FRAME_MISSION_TITLE),
                           true, font, vnLOCALE_GetLine(screen->hub.pDef->nTitleLine), kTitleColour);
  DrawMandatory(screen, node, font);
}

}  // namespace

// The hooks the shared screen code calls for this screen: the control panel's set placed at the
// bottom, with Open, Control, Draw, Close and Message.
const VNFE_SCREEN_KIND VNFE_MISSION_KIND = {
    VNTT_FE_MISSION, VNFE_SET_CONTROLPANEL, VNFE_PLACE::kBottom, Open, nullptr, Control, nullptr,
    nullptr, nullptr, Draw, Close, Message, nullptr};
