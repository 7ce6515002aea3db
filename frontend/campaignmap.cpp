// The campaign map: the platoon's next mission with its planet, story, time and title. It reads
// the mission's interface rows for the mission screen, and offers the platoon files, the mission
// and the way back.
#include <cstdio>
#include <cstring>

#include "engine/b2d/b2d.h"
#include "engine/driver/sppd.h"
#include "engine/font/font.h"
#include "engine/gui/gui.h"
#include "engine/object/object.h"
#include "engine/quad/quad.h"
#include "frontend/missiontext.h"
#include "frontend/screens.h"
#include "missions/control/controller/controller.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/util.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "world/bstar/bstar.h"
#include "world/mission/missiondef.h"
#include "world/platoon/commonicons.h"

namespace {

// Campaigns 0-2 play streams 3-5 on the map.
constexpr int32_t kFirstCampaignMusic = 3;

VNPLATOON* PlatoonOf(const VNFE_SCREEN* screen) {
  return screen->pRoot ? screen->pRoot->pPlatoon : nullptr;
}

// The driver makes the mission's models with its camouflage from here on.
void SetCamouflage(const VNMISSION_DEF* def) {
  PLAT_Trace("Setting camouflage extension to [%s]...\n", def->pszSuffix ? def->pszSuffix : "");
  if (SPPD_DRIVERTABLE* drv = vnMAIN_GetDriver()) {
    if (drv->SPPD_SetTextureComparisonExtension) drv->SPPD_SetTextureComparisonExtension("_j1");
    if (drv->SPPD_SetTextureReplaceExtension)
      drv->SPPD_SetTextureReplaceExtension(def->pszSuffix ? def->pszSuffix : "");
  }
  PLAT_Trace("...Done Setting camouflage extension\n");
}

void LoadPlanet(VNFE_SCREEN* screen) {
  VNFE_HUB& hub = screen->hub;
  hub.pPlanets = SPW_B2D_Load(VNFE_PLANETS_FILE, vnMAIN_GetDisplay());
  hub.pPlanet = hub.pPlanets ? SPW_B2D_FindSet(hub.pPlanets, hub.pDef->pszWorld) : nullptr;
  if (!hub.pPlanet)
    PLAT_Trace("CAMPAIGN: no planet set [%s] in %s; the mission cannot be chosen\n", hub.pDef->pszWorld,
               VNFE_PLANETS_FILE);
}

// A mission the game's data lacks (the demo tree holds a few) has no folder of its own: the map
// says so instead of offering an empty briefing. A mission whose folder is there but whose ground
// fails to load says why once it is launched.
void CheckMissionFolder(VNFE_HUB& hub) {
  const char* name = hub.pDef->pszName ? hub.pDef->pszName : "";
  char network[VNFE_ABSENT_SIZE];
  std::snprintf(network, sizeof network, BSTAR_NETWORK_FILE, name);
  if (vnUTIL_FileExists(network)) return;
  PLAT_Trace("CAMPAIGN: no %s; mission %s cannot be chosen\n", network, name);
  hub.bAbsent = 1;
  vnLOCALE_Fill(hub.szAbsent, sizeof hub.szAbsent, vnLOCALE_GetLine(VNFE_LINE_MISSION_ABSENT), {name});
}

void Open(VNFE_SCREEN* screen, SGE_PARAM) {
  VNFE_HUB& hub = screen->hub;
  VNPLATOON* platoon = PlatoonOf(screen);
  hub.bAbsent = 0;
  hub.szAbsent[0] = 0;
  if (vnFRONTEND_IsTrainingMode()) GUI_SetActive(vnFESCREEN_Control(screen, VNFE_CAMPAIGN_FILES), 0);
  hub.pDef = platoon ? vnMISSCONT_FindMissionDef(platoon->szCurrentLevel) : nullptr;
  if (!hub.pDef) {
    PLAT_Trace("CAMPAIGN: no mission definition for [%s]; the mission cannot be chosen\n",
               platoon ? platoon->szCurrentLevel : "");
  } else {
    vnFRONTEND_ReadMissionInterface(screen->pRoot);
    LoadPlanet(screen);
    SetCamouflage(hub.pDef);
    // The common icons are made anew, with the mission's camouflage.
    vnCommonIcons_Free(screen->pRoot->pIcons);
    screen->pRoot->pIcons = vnCommonIcons_Load(vnMAIN_GetDisplay());
    hub.pText = vnMISSIONTEXT_Load(hub.pDef->pszName);
    CheckMissionFolder(hub);
  }
  if (!hub.pPlanet || hub.bAbsent) GUI_SetActive(vnFESCREEN_Control(screen, VNFE_CAMPAIGN_MISSION), 0);
  // A won platoon the disk refused is tried again here, and the map says while it still refuses.
  if (!vnFRONTEND_SaveWon(screen->pRoot)) screen->nRefusalLine = VNFE_LINE_PLATOON_NOT_SAVED;
  vnSOUND_StopMusic();
  if (hub.pDef) vnSOUND_PlayStream(kFirstCampaignMusic + hub.pDef->nCampaign);
}

// The platoon files and the way back let the platoon in play go, and what comes next reads its
// file: a won platoon the disk refused is saved first. While the disk still refuses it, the map
// stays once and says what leaving loses; the next press leaves all the same.
int32_t Control(VNFE_SCREEN* screen, int32_t id) {
  if (id == VNFE_CAMPAIGN_MISSION) return id;
  if (id != VNFE_CAMPAIGN_FILES && id != VNFE_CAMPAIGN_BACK) return -1;
  if (vnFRONTEND_SaveWon(screen->pRoot)) {
    screen->nRefusalLine = 0;
    return id;
  }
  if (screen->nRefusalLine == VNFE_LINE_WON_MISSION_LOST) return id;
  PLAT_Trace("CAMPAIGN: the won platoon is not saved; leaving loses it\n");
  screen->nRefusalLine = VNFE_LINE_WON_MISSION_LOST;
  return -1;
}

void Close(VNFE_SCREEN* screen, int32_t) {
  VNFE_HUB& hub = screen->hub;
  vnMISSIONTEXT_Free(hub.pText);
  hub.pText = nullptr;
  if (hub.pPlanets) SPW_B2D_Free(hub.pPlanets);
  hub.pPlanets = nullptr;
  hub.pPlanet = nullptr;
  PLAT_Trace(">Destroying all DObject instances and references\n");
  SPW_FreeAllObjectTypes();
  SPW_ResetClassTable();
  PLAT_Trace("<Destroying all DObject instances and references\n");
}

// The Time line centred on its frame as long as it fits the frame's width on one line; a longer
// one is laid out in the frame as the story is in its box.
void DrawTime(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node, const SPW_FONT* font, const char* time) {
  const SPW_B2DFRAME* f = vnFESCREEN_Frame(screen, VNFE_SET_VEXNETLINK, VNFE_FRAME_TITLE);
  if (!f || !time) return;
  if (!std::strchr(time, '\n') && SPW_FontStringWidth(font, time) <= f->nWidth)
    SPW_DrawTextCentred(node, font, time, static_cast<float>(f->nOffsetX + f->nWidth / 2),
                        static_cast<float>(f->nOffsetY), VNFE_TEXT_DEPTH, VNFE_TEXT_COLOUR);
  else
    vnFESCREEN_TextInFrame(screen, node, f, false, time, 0, VNFE_TEXT_COLOUR);
}

void DrawTexts(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) {
  const VNFE_HUB& hub = screen->hub;
  const SPW_FONT* font = vnMAIN_GetTextFont();
  if (!font) return;
  if (hub.pText) {
    DrawTime(screen, node, font, hub.pText->apszSection[VNMISSION_TEXT_TIME]);
    vnFESCREEN_TextInFrame(screen, node, SPW_B2D_GetFrame(hub.pPlanet, nullptr, VNFE_FRAME_STORY), false,
                           hub.pText->apszSection[VNMISSION_TEXT_STORY], 0, VNFE_TEXT_COLOUR);
  }
  vnFESCREEN_TextOnFrame(screen, node, vnFESCREEN_Frame(screen, VNFE_SET_TERRANSPACE, VNFE_FRAME_MISSION_TITLE),
                         true, font, vnLOCALE_GetLine(hub.pDef->nTitleLine), VNFE_TEXT_COLOUR);
}

// Why the mission cannot be chosen, or why the one the player last launched could not be
// built, across the top of the map.
void DrawLoadFailure(const VNFE_HUB& hub, SPW_DISPLAYNODE* node) {
  const char* reason = hub.bAbsent ? hub.szAbsent : vnMISSCONT_GetLoadFailure();
  const SPW_FONT* font = vnMAIN_GetTextFont();
  if (!font || !reason[0]) return;
  SPW_DrawTextCentred(node, font, reason, VNFE_LOAD_FAILURE_X, VNFE_LOAD_FAILURE_Y, VNFE_TEXT_DEPTH,
                      VNFE_LOAD_FAILURE_COLOUR);
}

void Draw(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) {
  GUI_SCREEN* gui = screen->pRoot ? screen->pRoot->pScreen : nullptr;
  for (int32_t set : {VNFE_SET_VEXNETLINK, VNFE_SET_CAMPAIGNGAME})
    if (gui && gui->ppSets[set]) SPW_DrawNodeItems(node, gui->ppSets[set], 0.0f, 0.0f, VNFE_BACK_DEPTH);
  // Without the mission or its planet there is nothing of it to show.
  if (screen->hub.pPlanet) {
    SPW_DrawNodeItems(node, screen->hub.pPlanet, 0.0f, 0.0f, VNFE_PANEL_DEPTH);
    DrawTexts(screen, node);
  }
  DrawLoadFailure(screen->hub, node);
  vnFESCREEN_DrawPanel(screen, node);
}

}  // namespace

const VNFE_SCREEN_KIND VNFE_CAMPAIGN_KIND = {
    VNTT_FE_CAMPAIGN, VNFE_SET_TERRANSPACE, VNFE_PLACE::kCorner, Open, nullptr, Control, nullptr,
    nullptr, nullptr, Draw, Close, nullptr, nullptr};
