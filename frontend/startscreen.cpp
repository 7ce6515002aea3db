// The start screen: continue the platoon in play, a new platoon, the platoon files, options,
// quit or training. Opening it puts the campaign back on the platoon in play and turns the
// developer switches of a run off.
#include <cstdio>

#include "engine/gui/gui.h"
#include "engine/quad/quad.h"
#include "frontend/screens.h"
#include "platform/trace.h"
#include "shell/fade/fade.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "shell/util.h"

namespace {

constexpr int32_t kMenuMusic = 6;
constexpr int32_t kSwitchesReset = 4;  // 0-3; "bugcam" is the command line's

// Neither the platoon nor the language changes while the screen is up: the options screen that
// sets the language opens this one anew on its way back.
void WriteGreeting(VNFE_SCREEN* screen) {
  if (screen->pPlatoon)
    vnFESCREEN_FormatName(screen->szGreeting, sizeof screen->szGreeting,
                          vnLOCALE_GetLine(VNFE_LINE_GREETING_LT), screen->pPlatoon->szLtName);
  else
    vnFESCREEN_FormatName(screen->szGreeting, sizeof screen->szGreeting,
                          vnLOCALE_GetLine(VNFE_LINE_GREETING), "");
}

void Open(VNFE_SCREEN* screen, SGE_PARAM) {
  vnFRONTEND_SetTrainingMode(0);
  vnFRONTEND_SetPlatoonFileName(VNFRONTEND_INPLAY_PLATOON);
  const char* path = vnFRONTEND_GetPlatoonFileName();
  const bool inPlay = vnUTIL_FileExists(path);
  if (inPlay && vnPLATMAN_CheckPlatoonFile(path)) screen->pPlatoon = vnPLATMAN_OpenPlatoon(path);
  if (screen->pPlatoon) vnFRONTEND_NotePlatoonFile(path);
  // A platoon in play that does not read, or whose file went since this run had it, greys
  // Continue: the screen says why.
  screen->nRefusalLine = 0;
  if (inPlay && !screen->pPlatoon) screen->nRefusalLine = VNFE_LINE_PLATOON_DAMAGED;
  if (vnFRONTEND_IsPlatoonFileGone(path)) {
    PLAT_Trace("FESTART: %s is gone; the platoon in play cannot be continued\n", path);
    screen->nRefusalLine = VNFE_LINE_PLATOON_GONE;
  }
  WriteGreeting(screen);
  GUI_SetActive(vnFESCREEN_Control(screen, VNFE_START_CONTINUE), screen->pPlatoon ? 1 : 0);
  for (int32_t i = 0; i < kSwitchesReset; ++i) vnFRONTEND_SetDebugSwitch(i, 0);
  // What the command line asked for lasts the run.
  if (const VNMAIN_SWITCHES* sw = vnMAIN_GetSwitches(); sw && sw->bNoMissionTask)
    vnFRONTEND_SetDebugSwitch(VNFE_SWITCH_NOMISSIONTASK, 1);
  vnSOUND_StopMusic();
  vnSOUND_PlayStream(kMenuMusic);
}

int32_t Control(VNFE_SCREEN*, int32_t id) {
  return id >= VNFE_START_CONTINUE && id <= VNFE_START_TRAINING ? id : -1;
}

void Close(VNFE_SCREEN* screen, int32_t result) {
  // The menu's music goes on under the new-platoon and options screens.
  if (result != VNFE_START_NEWPLATOON && result != VNFE_START_OPTIONS) vnSOUND_StopMusic();
  vnPLATMAN_FreePlatoon(screen->pPlatoon);
  screen->pPlatoon = nullptr;
}

void Draw(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) {
  vnFESCREEN_DrawBack(screen, node, screen->szGreeting);
  GUI_SCREEN* gui = screen->pRoot ? screen->pRoot->pScreen : nullptr;
  if (gui && gui->ppSets[VNFE_SET_BACKGROUND])
    SPW_DrawNodeItems(node, gui->ppSets[VNFE_SET_BACKGROUND], 0.0f, 0.0f, VNFE_BACK_DEPTH);
  vnFESCREEN_DrawPanel(screen, node);
}

}  // namespace

const VNFE_SCREEN_KIND VNFE_START_KIND = {
    VNTT_FE_START, VNFE_SET_SELECTOPTION, VNFE_PLACE::kCorner, Open, nullptr, Control, nullptr,
    nullptr, nullptr, Draw, Close, nullptr, nullptr};
