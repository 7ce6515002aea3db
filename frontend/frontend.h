#pragma once
// The front end (type 34) under the root task: the interface screen its screens draw with, the
// platoon in play, the way from one screen to the next by the result each ends with, the platoon
// file in play, the training flag and the developer switches.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "frontend/interface.h"
#include "frontend/missioninterface.h"
#include "frontend/surface.h"
#include "world/platoon/platman.h"

struct GUI_SCREEN;
struct SPW_DISPLAYNODE;
struct SPW_DISPLAYCB;
struct VNCOMMON_ICONS;

constexpr int32_t VNFRONTEND_PATH_SIZE = 260;
constexpr char VNFRONTEND_INPLAY_PLATOON[] = "platoons/inplay.plt";
constexpr char VNFRONTEND_TRAINING_PLATOON[] = "platoons/training.plt";

// Start kinds (p1 of creation) and end codes (p1 of its own destroy).
constexpr int32_t VNFRONTEND_START_MENU = 0;
constexpr int32_t VNFRONTEND_START_DEBRIEFING = 1;  // p2 points to the mission result
constexpr int32_t VNFRONTEND_START_NOTHING = 2;
constexpr int32_t VNFRONTEND_START_TRAINING = 3;
constexpr int32_t VNFRONTEND_START_PROGRAM = 4;  // the movies, then the start screen
constexpr int32_t VNFRONTEND_START_CAMPAIGN = 5;  // the campaign map of the platoon in play
constexpr int32_t VNFRONTEND_END_QUIT = 0;
constexpr int32_t VNFRONTEND_END_START_MISSION = 1;

// Results the screens end with, as the root reads them.
constexpr int32_t VNFE_MOVIES = 3;              // movies 0, 1, 2
// The mission screen's messages. Page: p1 the page (VNFE_PAGE_*), p2 its argument (the
// debriefing's: the mission's result). Refresh: p1 0 the platoon changed, 1 only redraw.
constexpr int32_t SGM_FE_MISSION_PAGE = 19;
constexpr int32_t SGM_FE_REFRESH = 20;
constexpr int32_t SGM_FE_SELECT_UNIT = 21;       // p1 a roster id
constexpr int32_t SGM_FE_GET_SELECTED_ID = 22;   // -> the roster id, -1 none
constexpr int32_t SGM_FE_GET_SELECTED_UNIT = 23; // -> the VNPLATOON_UNIT, none
constexpr int32_t SGM_FE_GET_MISSION_DEF = 24;   // -> the VNMISSION_DEF, none
// The debriefing's, as its continue is pressed: the new platoon goes into play and to its file
// now -> 1 stored or stored before, 0 the disk refused it (the debriefing says so).
constexpr int32_t SGM_FE_DEBRIEF_STORE = 25;
// The strike team's, from the mission screen: p1 0 hides its panel (the debriefing has the
// screen), 1 shows it again.
constexpr int32_t SGM_FE_SHOW_PANEL = 26;
constexpr int32_t VNFE_PAGE_NONE = 0;
constexpr int32_t VNFE_PAGE_BRIEFING = 1;
constexpr int32_t VNFE_PAGE_DEBRIEFING = 2;
constexpr int32_t VNFE_PAGE_STATS = 3;   // the reserve with the unit stats
constexpr int32_t VNFE_PAGE_OUTFIT = 4;  // the reserve with the outfitting view

// A screen fades in and out over this long.
constexpr float VNFRONTEND_FADE_SECONDS = 0.4f;

// The most frames of the bug icon set that are bound to unit types.
constexpr int32_t VNFE_MAX_BUG_ICONS = 64;

// The front end's own record.
struct VNFE_ROOT_DATA : VNFE_SURFACE {
  SGE_TASK* pTask;
  GUI_SCREEN* pScreen;  // "Interface/Interface.b2d"; none headless or when it did not load
  float fElapsed;
  VNPLATOON* pPlatoon;  // the platoon in use, or none
  VNCOMMON_ICONS* pIcons;
  VNFE_NEWPLATOON_REQUEST request;  // filled by the new-platoon screen
  // The unit type of each frame of the bug icon set, -1 for a name no type has.
  int32_t nBugIcons;
  int32_t anBugIconType[VNFE_MAX_BUG_ICONS];
  int32_t nStartKind;
  SGE_PARAM passOn;  // p2 of creation
  int32_t bEnding;   // set as it ends: its screens' ends lead nowhere
  // What the next mission presents, allows, demands and excludes, read as the campaign map opens.
  VNMISSION_INTERFACE interfaceTable;
  int32_t nViewMode;  // the strike team's and reserve's icons: 0 soldiers, 1-4 an equipment word
  int32_t bDragging;
  // The debriefing's platoon did not reach its file: the record stays in play rather than the
  // old file being read again, and it is saved again (vnFRONTEND_SaveWon) before the campaign
  // map lets it go; the launch's save takes it too.
  int32_t bUnsaved;
};

// The debriefed platoon its file refused, saved again: 1 when none is left unsaved (saved now,
// or there was none), 0 while the disk still refuses it.
int32_t vnFRONTEND_SaveWon(VNFE_ROOT_DATA* fe);
// The platoon file in play that this run last read or saved; a start screen that finds that file
// gone says so (1), where a first start without one is a recruit's (0).
void vnFRONTEND_NotePlatoonFile(const char* path);
int32_t vnFRONTEND_IsPlatoonFileGone(const char* path);

// Reads the interface file of the platoon's next mission into the root's table and takes the
// excluded items and specialist types away from the platoon; the campaign map calls it as it
// opens. 0 (the table cleared of all but its visitors) without a platoon or a mission of that
// name, else 1.
int32_t vnFRONTEND_ReadMissionInterface(VNFE_ROOT_DATA* fe);
// The root's mission interface table, which the screens after the campaign map read.
VNMISSION_INTERFACE* vnFRONTEND_GetMissionInterface(VNFE_ROOT_DATA* fe);

// Developer switches by index.
constexpr int32_t VNFE_SWITCH_MISSIONS = 0;
constexpr int32_t VNFE_SWITCH_NOUNITS = 1;
constexpr int32_t VNFE_SWITCH_NOMISSIONTASK = 2;
constexpr int32_t VNFE_SWITCH_ALLAVAIL = 3;
constexpr int32_t VNFE_SWITCH_BUGCAM = 4;
constexpr int32_t VNFE_DEBUG_SWITCHES = 5;
struct VNFE_DEBUG_SWITCH {
  int32_t nKind;  // 1 for "bugcam", else 0
  int32_t nValue;
  const char* pszDescription;
  const char* pszKeyword;
  int32_t nReserved;
  int32_t nLevel;
};

// Registers type 34 and, when it took, the screens' types; 1 when the kernel took type 34.
int32_t vnFRONTEND_RegisterTasks();
SGE_RESULT vnFRONTEND_TaskHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                  SGE_PARAM p2);

// The platoon file in play; "platoons/inplay.plt" until set.
char* vnFRONTEND_GetPlatoonFileName();
// Copies at most VNFRONTEND_PATH_SIZE - 1 characters; null leaves the path as it is.
void vnFRONTEND_SetPlatoonFileName(const char* path);
// 1 while the training platoon is in use; setting returns the old flag.
int32_t vnFRONTEND_IsTrainingMode();
int32_t vnFRONTEND_SetTrainingMode(int32_t value);

// Switch i of 0-4, null outside; its value word (0 outside); setting returns the record.
VNFE_DEBUG_SWITCH* vnFRONTEND_GetDebugSwitch(int32_t index);
int32_t vnFRONTEND_IsDebugSwitchOn(int32_t index);
VNFE_DEBUG_SWITCH* vnFRONTEND_SetDebugSwitch(int32_t index, int32_t value);

// The screens' sounds: a control pressed, a control under the pointer.
void vnFRONTEND_PlayPressSound();
void vnFRONTEND_PlayHighlightSound();
// The 2D render state every screen draws in (display layer 7).
void vnFRONTEND_SetDrawState(SPW_DISPLAYNODE* node);

// The start-up movies: their base folder (at most VNFRONTEND_PATH_SIZE - 1 characters), and a
// movie's path, none for an index outside the table.
void vnMOVIE_SetBasePath(const char* path);
const char* vnMOVIE_GetPath(int32_t index);
// Registers the movie screen (type 50, "movieplayer"); 1 when the kernel took it.
int32_t vnMOVIE_Register();
