// The front end's root task: the interface screen and the common icons its screens draw with,
// the way from screen to screen by the results they end with, the platoon in use, the platoon
// file in play, the training flag and the developer switches.
#include "frontend/frontend.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/b2d/b2d.h"
#include "engine/display/display.h"
#include "engine/gui/gui.h"
#include "engine/kernel/frametime.h"
#include "frontend/interface.h"
#include "frontend/screens.h"
#include "interface/pointer/pointer.h"
#include "world/mission/missiondef.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "shell/fade/fade.h"
#include "shell/locale.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "world/platoon/commonicons.h"
#include "world/unittype/unittype.h"

namespace {

constexpr int32_t kLayer = 7;
constexpr int32_t kPointerShape = 0;
constexpr int32_t kPressSound = 56;
constexpr int32_t kHighlightSound = 55;
constexpr char kEndGame[] = "endgame";

char g_platoonPath[VNFRONTEND_PATH_SIZE] = "platoons/inplay.plt";
int32_t g_training = 0;
// The platoon file last read or saved, made absolute: the working folder never changes in a run
// of the game, but a relative name alone would stand for another folder's file.
std::string g_platoonFile;
VNFE_DEBUG_SWITCH g_switches[VNFE_DEBUG_SWITCHES] = {
    {0, 0, "All missions open", "missions", 0, 0},
    {0, 0, "No units", "nounits", 0, 0},
    {0, 0, "No mission task", "nomissiontask", 0, 0},
    {0, 0, "All items available", "allavail", 0, 0},
    {1, 0, "Side-view camera key", "bugcam", 0, 0},
};

bool ValidSwitch(int32_t index) { return index >= 0 && index < VNFE_DEBUG_SWITCHES; }

int32_t DrawState(SPW_DISPLAYNODE* node, SPPD_VIEWPORT*, SGE_DATAREF*) {
  if (node) vnFRONTEND_SetDrawState(node);
  return 1;
}

void MakeNode(VNFE_ROOT_DATA* fe) {
  vnFRONTEND_MakeSurface(fe, kLayer, DrawState, nullptr);  // headless: nothing to draw on
}

const GUI_NAMEVALUE* NameTable() {
  static_assert(sizeof(GUI_NAMEVALUE) == sizeof(VNFE_CONTROL_NAME));
  return reinterpret_cast<const GUI_NAMEVALUE*>(VNFE_CONTROL_NAMES);
}

const GUI_SCREENENTRY* Entries() {
  static GUI_SCREENENTRY entries[VNFE_INTERFACE_SETS];
  for (int32_t i = 0; i < VNFE_INTERFACE_SETS; ++i) {
    const VNFE_INTERFACE_SET& s = VNFE_INTERFACE_SET_TABLE[i];
    entries[i] = {s.pszName, s.nDragType, s.dwDropMask};
  }
  return entries;
}

void LoadScreen(VNFE_ROOT_DATA* fe) {
  if (!fe->pNode) return;
  fe->pScreen = GUI_LoadScreen(VNFE_INTERFACE_FILE, fe->pTask, fe->pNode, Entries(), NameTable(),
                               VNFE_INTERFACE_SETS);
  if (fe->pScreen && !fe->pScreen->pFile) {
    PLAT_Trace("FRONTEND: %s not loaded; the screens show nothing\n", VNFE_INTERFACE_FILE);
    GUI_FreeScreen(fe->pScreen);
    fe->pScreen = nullptr;
  }
}

// Each frame of the bug icon set names the unit type whose icon it is.
void BindBugIcons(VNFE_ROOT_DATA* fe) {
  fe->nBugIcons = 0;
  if (!fe->pScreen) return;
  SPW_B2DSET* named = SPW_B2D_LoadSet(VNFE_INTERFACE_FILE, VNFE_BUGICON_SET, 1);
  const SPW_B2DSET* icons = fe->pScreen->ppSets[VNFE_SET_BUGICON];
  for (int32_t i = 0; named && icons && i < VNFE_MAX_BUG_ICONS; ++i) {
    const SPW_B2DFRAME* frame = SPW_B2D_GetFrameAt(named, i);
    if (!frame || !SPW_B2D_GetFrameAt(icons, i)) break;
    const char* name = frame->pszName ? frame->pszName : "";
    const int32_t type = vnUNITMAN_FindTypeByName(name);
    if (type < 0) PLAT_Trace("Bug Icon [%s] doesn't have a unit!\n", name);
    fe->anBugIconType[i] = type;
    fe->nBugIcons = i + 1;
  }
  if (named) SPW_B2D_FreeSet(named);
}

void FreeScreen(VNFE_ROOT_DATA* fe) {
  if (fe->pIcons) vnCommonIcons_Free(fe->pIcons);
  fe->pIcons = nullptr;
  if (fe->pScreen) GUI_FreeScreen(fe->pScreen);
  fe->pScreen = nullptr;
}

void LoadAll(VNFE_ROOT_DATA* fe) {
  LoadScreen(fe);
  BindBugIcons(fe);
  fe->pIcons = vnCommonIcons_Load(vnMAIN_GetDisplay());
}

SGE_TASK* CreateScreen(VNFE_ROOT_DATA* fe, int32_t type, SGE_PARAM p2 = 0) {
  SGE_TASK* screen = SGE_CreateTask(type, fe->pTask, nullptr, SGE_PtrParam(fe), p2);
  if (screen) PLAT_Trace("FRONTEND: screen %d shows\n", type);
  if (screen || type == VNTT_FE_START) return screen;
  // A screen this program does not have: the menu rather than no screen at all.
  PLAT_Trace("FRONTEND: no screen of type %d; the start screen shows\n", type);
  return SGE_CreateTask(VNTT_FE_START, fe->pTask, nullptr, SGE_PtrParam(fe), 0);
}

void CreateMovie(VNFE_ROOT_DATA* fe, int32_t index) {
  if (SGE_CreateTask(VNTT_MOVIEPLAYER, fe->pTask, nullptr, index, 0)) {
    PLAT_Trace("FRONTEND: movie %d shows\n", index);
    return;
  }
  PLAT_Trace("FRONTEND: no movie screen; the start screen shows\n");
  CreateScreen(fe, VNTT_FE_START);
}

std::string Absolute(const char* path) {
  return path[0] == '/' ? std::string(path) : PLAT_GetWorkingDir() + "/" + path;
}

// A won platoon the disk refused goes only once the campaign map has said what leaving loses.
void ReleasePlatoon(VNFE_ROOT_DATA* fe) {
  if (fe->bUnsaved && fe->pPlatoon)
    PLAT_Trace("FRONTEND: the won platoon \"%s\" is let go unsaved; %s keeps it as it was before\n",
               fe->pPlatoon->szPlatoonName, vnFRONTEND_GetPlatoonFileName());
  fe->bUnsaved = 0;
  vnPLATMAN_FreePlatoon(fe->pPlatoon);
  fe->pPlatoon = nullptr;
}

bool Save(VNFE_ROOT_DATA* fe) {
  if (!vnPLATMAN_SavePlatoon(fe->pPlatoon, vnFRONTEND_GetPlatoonFileName())) return false;
  fe->bUnsaved = 0;
  vnFRONTEND_NotePlatoonFile(vnFRONTEND_GetPlatoonFileName());
  return true;
}

// The record in use gives way to the new one (none when it did not read or was not made).
void ReplacePlatoon(VNFE_ROOT_DATA* fe, VNPLATOON* platoon) {
  ReleasePlatoon(fe);
  fe->pPlatoon = platoon;
}

void OpenPlatoon(VNFE_ROOT_DATA* fe) {
  ReplacePlatoon(fe, vnPLATMAN_OpenPlatoon(vnFRONTEND_GetPlatoonFileName()));
  if (fe->pPlatoon) vnFRONTEND_NotePlatoonFile(vnFRONTEND_GetPlatoonFileName());
}

// Every screen past the menu needs a platoon; without one the menu shows again.
bool HavePlatoon(VNFE_ROOT_DATA* fe, const char* what) {
  if (fe->pPlatoon) return true;
  PLAT_Trace("FRONTEND: no platoon from %s for %s; the start screen shows\n",
             vnFRONTEND_GetPlatoonFileName(), what);
  CreateScreen(fe, VNTT_FE_START);
  return false;
}

// The mission reads the platoon from its file. A won platoon that the disk still refuses stays
// in play on the campaign map, which says so, rather than going with the menu.
void SaveAndPlay(VNFE_ROOT_DATA* fe) {
  if (!HavePlatoon(fe, "its mission")) return;
  if (!Save(fe)) {
    const bool won = fe->bUnsaved;
    PLAT_Trace("FRONTEND: platoon not saved to %s; the %s shows\n", vnFRONTEND_GetPlatoonFileName(),
               won ? "campaign map" : "start screen");
    CreateScreen(fe, won ? VNTT_FE_CAMPAIGN : VNTT_FE_START);
    return;
  }
  PLAT_Trace("FRONTEND: platoon \"%s\" goes into %s\n", fe->pPlatoon->szPlatoonName,
             fe->pPlatoon->szCurrentLevel);
  SGE_Post(fe->pTask, SGM_TASK_DESTROY, VNFRONTEND_END_START_MISSION, 0);
}

// A platoon just made: saved where the campaign reads it, then the campaign map.
void StartCampaign(VNFE_ROOT_DATA* fe, VNPLATOON* platoon, const char* what) {
  ReplacePlatoon(fe, platoon);
  if (!HavePlatoon(fe, what)) return;
  if (!Save(fe)) PLAT_Trace("FRONTEND: %s not saved to %s\n", what, vnFRONTEND_GetPlatoonFileName());
  CreateScreen(fe, VNTT_FE_CAMPAIGN);
}

void OnMissionChosen(VNFE_ROOT_DATA* fe) {
  if (!HavePlatoon(fe, "the campaign")) return;
  const VNMISSION_DEF* def = vnMISSCONT_FindMissionDef(fe->pPlatoon->szCurrentLevel);
  if (!def) {
    PLAT_Trace("FRONTEND: no mission definition for [%s]; the start screen shows\n",
               fe->pPlatoon->szCurrentLevel);
    CreateScreen(fe, VNTT_FE_START);
    return;
  }
  if (PLAT_EqualNoCase(def->pszName, kEndGame)) {
    SaveAndPlay(fe);
    return;
  }
  if (SGE_TASK* mission = CreateScreen(fe, VNTT_FE_MISSION)) {
    SGE_Send(mission, SGM_FE_MISSION_PAGE, 1, 0);
    vnFADE_To(fe->pTask, 0, 0, 1.0f, VNFRONTEND_FADE_SECONDS);
  }
}

// After a won mission: the mission screen on its debriefing page, with the mission's results.
void StartDebriefing(VNFE_ROOT_DATA* fe) {
  OpenPlatoon(fe);
  if (!HavePlatoon(fe, "the debriefing")) return;
  if (SGE_TASK* mission = CreateScreen(fe, VNTT_FE_MISSION, fe->passOn))
    SGE_Send(mission, SGM_FE_MISSION_PAGE, VNFE_PAGE_DEBRIEFING, fe->passOn);
}

void BackFromCampaign(VNFE_ROOT_DATA* fe) {
  ReleasePlatoon(fe);
  CreateScreen(fe, g_training ? VNTT_FE_TRAINING : VNTT_FE_START);
}

void OnStartScreen(VNFE_ROOT_DATA* fe, int32_t result) {
  switch (result) {
    case VNFE_START_CONTINUE:
      OpenPlatoon(fe);
      if (HavePlatoon(fe, "the campaign")) CreateScreen(fe, VNTT_FE_CAMPAIGN);
      break;
    case VNFE_START_NEWPLATOON:
      CreateScreen(fe, VNTT_FE_NEWPLATOON);
      break;
    case VNFE_START_FILES:
      CreateScreen(fe, VNTT_FE_PLATOONFILES, 0);
      break;
    case VNFE_START_OPTIONS:
      CreateScreen(fe, VNTT_FE_OPTIONS);
      break;
    case VNFE_START_QUIT:
      SGE_Post(fe->pTask, SGM_TASK_DESTROY, VNFRONTEND_END_QUIT, 0);
      break;
    case VNFE_START_TRAINING:
      CreateScreen(fe, VNTT_FE_TRAINING);
      break;
    default:
      break;
  }
}

void OnCampaign(VNFE_ROOT_DATA* fe, int32_t result) {
  if (result == VNFE_CAMPAIGN_FILES) {
    ReleasePlatoon(fe);
    CreateScreen(fe, VNTT_FE_PLATOONFILES, 1);
  } else if (result == VNFE_CAMPAIGN_MISSION) {
    OnMissionChosen(fe);
  } else if (result == VNFE_CAMPAIGN_BACK) {
    BackFromCampaign(fe);
  }
}

void OnMissionScreen(VNFE_ROOT_DATA* fe, int32_t result) {
  if (result == VNFE_MISSION_START) {
    SaveAndPlay(fe);
  } else if (result == VNFE_MISSION_BACK || result == VNFE_MISSION_BACK2) {
    // Unsaved changes are dropped, but for a debriefed platoon that its file would not take:
    // reading the file again would lose the mission's awards.
    if (fe->bUnsaved && fe->pPlatoon)
      PLAT_Trace("FRONTEND: platoon \"%s\" not in %s; it stays in play\n", fe->pPlatoon->szPlatoonName,
                 vnFRONTEND_GetPlatoonFileName());
    else
      OpenPlatoon(fe);
    if (HavePlatoon(fe, "the campaign")) CreateScreen(fe, VNTT_FE_CAMPAIGN);
  }
}

// Training results 147-150 pick the courses out of their numeric order.
constexpr int32_t kCourseOfResult[4] = {0, 3, 1, 2};

void OnTraining(VNFE_ROOT_DATA* fe, int32_t result) {
  if (result == VNFE_TRAINING_BACK) {
    CreateScreen(fe, VNTT_FE_START);
    return;
  }
  const int32_t k = result - VNFE_TRAINING_COURSE0;
  if (k < 0 || k >= 4) return;
  g_training = 1;
  vnFRONTEND_SetPlatoonFileName(VNFRONTEND_TRAINING_PLATOON);
  StartCampaign(fe, vnPLATMAN_BuildTrainingPlatoon(kCourseOfResult[k]), "the training platoon");
}

void OnChildEnded(VNFE_ROOT_DATA* fe, int32_t type, int32_t result) {
  switch (type) {
    case VNTT_FE_START:
      OnStartScreen(fe, result);
      break;
    case VNTT_FE_NEWPLATOON:
      if (result == 1)
        StartCampaign(fe, vnPLATMAN_BuildNewPlatoon(&fe->request), "the new platoon");
      else
        CreateScreen(fe, VNTT_FE_START);
      break;
    case VNTT_FE_OPTIONS:
      CreateScreen(fe, VNTT_FE_START);
      break;
    case VNTT_FE_PLATOONFILES:
      if (result == VNFE_FILES_LOAD || result == VNFE_FILES_SAVE || result == VNFE_FILES_SAVE_BACK)
        OnChildEnded(fe, VNTT_FE_START, VNFE_START_CONTINUE);
      else if (result == VNFE_FILES_LOAD_BACK)
        OnChildEnded(fe, VNTT_FE_CAMPAIGN, VNFE_CAMPAIGN_BACK);
      break;
    case VNTT_FE_CAMPAIGN:
      OnCampaign(fe, result);
      break;
    case VNTT_FE_MISSION:
      OnMissionScreen(fe, result);
      break;
    case VNTT_FE_TRAINING:
      OnTraining(fe, result);
      break;
    case VNTT_MOVIEPLAYER:
      if (result >= 0 && result < VNFE_MOVIES - 1)
        CreateMovie(fe, result + 1);
      else if (result == VNFE_MOVIES - 1)
        CreateScreen(fe, VNTT_FE_START);
      break;
    default:
      break;
  }
}

void OnCreate(VNFE_ROOT_DATA* fe, SGE_TASK* task, SGE_PARAM startKind, SGE_PARAM passOn) {
  std::memset(fe, 0, sizeof *fe);
  fe->pTask = task;
  fe->nStartKind = static_cast<int32_t>(startKind);
  fe->passOn = passOn;
  vnSOUND_StopMusic();
  vnSOUND_LoadGroup(VN_SOUND_GROUP_FRONTEND);
  MakeNode(fe);
  LoadAll(fe);
  fe->pTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  vnPOINTER_SetInputTarget(task);
  vnPOINTER_EnableInput(1);
  switch (fe->nStartKind) {
    case VNFRONTEND_START_MENU:
      CreateScreen(fe, VNTT_FE_START);
      break;
    case VNFRONTEND_START_DEBRIEFING:
      StartDebriefing(fe);
      break;
    case VNFRONTEND_START_TRAINING:
      // Only a won course comes back to the training screen.
      CreateScreen(fe, VNTT_FE_TRAINING, VNFE_TRAINING_AFTER_WIN);
      break;
    case VNFRONTEND_START_PROGRAM:
      CreateMovie(fe, 0);
      break;
    case VNFRONTEND_START_CAMPAIGN:
      OnStartScreen(fe, VNFE_START_CONTINUE);
      break;
    default:
      break;
  }
  vnPOINTER_SetShape(kPointerShape);
  SGE_ResetFrameTiming();
}

void OnDestroy(VNFE_ROOT_DATA* fe) {
  // Each screen's end would otherwise make the next screen.
  fe->bEnding = 1;
  vnPOINTER_SetInputTarget(nullptr);
  // The screens give their controls back to the interface screen and put back the looks they
  // changed as they end, so they end while it is loaded.
  SGE_EndChildTasks(fe->pTask);
  FreeScreen(fe);
  vnFRONTEND_EndSurface(fe);
  vnSOUND_FreeGroup(VN_SOUND_GROUP_FRONTEND);
  // The mission reads the platoon from its file; the record the front end held goes with it,
  // a won one the disk refused tried once more.
  vnFRONTEND_SaveWon(fe);
  ReleasePlatoon(fe);
}

void OnInput(SGE_TASK* task, SGE_PARAM p1, SGE_PARAM p2) {
  for (SGE_TASK* child : SGE_ListRecords<SGE_TASK>(&task->children))
    SGE_Broadcast(child, SGM_TASK_INPUT, p1, p2);
}

}  // namespace

SGE_RESULT vnFRONTEND_TaskHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                  SGE_PARAM p2) {
  auto* fe = SGE_TaskData<VNFE_ROOT_DATA>(task);
  if (!fe) return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
  switch (msg) {
    case SGM_TASK_CREATE:
      OnCreate(fe, task, p1, p2);
      break;
    case SGM_TASK_DESTROY:
      OnDestroy(fe);
      break;
    case SGM_TASK_CHILD_ENDED:
      if (const auto* child = SGE_ParamPtr<const SGE_TASK>(p1); child && !fe->bEnding)
        OnChildEnded(fe, child->nTypeId, static_cast<int32_t>(p2));
      return 1;
    case SGM_TASK_INPUT:
      OnInput(task, p1, p2);
      return 1;
    case SGM_TASK_FRAME:
      fe->fElapsed += SGE_GetFrameDelta();
      return 1;
    case SGM_GUI_POINTER_OTHER:
      if (const auto* c = SGE_ParamPtr<const GUI_CONTROL>(p1))
        vnPOINTER_SetToolTipText(vnLOCALE_GetString(VNFE_TOOLTIP_TABLE, c->nId));
      return 1;
    case SGM_VRAM_FLUSH:
      // The screens below hear it next and take their controls from the new screen.
      FreeScreen(fe);
      LoadAll(fe);
      return 1;
    default:
      break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

int32_t vnFRONTEND_RegisterTasks() {
  // The side-view camera key and missions without scripts are switches of the command line
  // ("cbugeye", "nomissiontask").
  if (const VNMAIN_SWITCHES* sw = vnMAIN_GetSwitches(); sw && sw->bBugEye)
    vnFRONTEND_SetDebugSwitch(VNFE_SWITCH_BUGCAM, 1);
  if (const VNMAIN_SWITCHES* sw = vnMAIN_GetSwitches(); sw && sw->bNoMissionTask)
    vnFRONTEND_SetDebugSwitch(VNFE_SWITCH_NOMISSIONTASK, 1);
  if (!SGE_RegisterTaskType(VNTT_FE_ROOT, vnFRONTEND_TaskHandler, SGE_TTF_ZERO_DATA,
                            static_cast<int32_t>(sizeof(VNFE_ROOT_DATA)), ""))
    return 0;
  for (int32_t type : {VNTT_FE_START, VNTT_FE_NEWPLATOON, VNTT_FE_PLATOONFILES, VNTT_FE_TRAINING,
                       VNTT_FE_CAMPAIGN, VNTT_FE_MISSION, VNTT_FE_STRIKETEAM, VNTT_FE_BRIEFING,
                       VNTT_FE_OPTIONS, VNTT_FE_ARMORY, VNTT_FE_DEBRIEFING, VNTT_FE_UNITSTATS, VNTT_FE_OUTFIT})
    if (!vnFESCREEN_Register(type)) PLAT_Trace("FRONTEND: screen type %d not registered\n", type);
  return 1;
}

void vnFRONTEND_PlayPressSound() { vnSOUND_PlayEffect(kPressSound, nullptr); }
void vnFRONTEND_PlayHighlightSound() { vnSOUND_PlayEffect(kHighlightSound, nullptr); }

void vnFRONTEND_SetDrawState(SPW_DISPLAYNODE* node) { SPW_SetLayerRenderState(node, kLayer); }

int32_t vnFRONTEND_ReadMissionInterface(VNFE_ROOT_DATA* fe) {
  if (!fe) return 0;
  const VNMISSION_DEF* def = fe->pPlatoon ? vnMISSCONT_FindMissionDef(fe->pPlatoon->szCurrentLevel) : nullptr;
  // A missing definition reads as a missing file: nothing is presented, allowed or demanded.
  vnFRONTEND_ReadInterfaceFile(def, &fe->interfaceTable);
  if (!def) return 0;
  vnFRONTEND_ApplyExclusions(&fe->interfaceTable, fe->pPlatoon);
  return 1;
}

VNMISSION_INTERFACE* vnFRONTEND_GetMissionInterface(VNFE_ROOT_DATA* fe) {
  return fe ? &fe->interfaceTable : nullptr;
}

int32_t vnFRONTEND_SaveWon(VNFE_ROOT_DATA* fe) {
  if (!fe || !fe->bUnsaved || !fe->pPlatoon) return 1;
  if (!Save(fe)) return 0;
  PLAT_Trace("FRONTEND: the won platoon \"%s\" is saved to %s now\n", fe->pPlatoon->szPlatoonName,
             vnFRONTEND_GetPlatoonFileName());
  return 1;
}

void vnFRONTEND_NotePlatoonFile(const char* path) {
  if (path && *path) g_platoonFile = Absolute(path);
}

int32_t vnFRONTEND_IsPlatoonFileGone(const char* path) {
  if (!path || !*path || g_platoonFile.empty()) return 0;
  return !PLAT_FileExists(path) && Absolute(path) == g_platoonFile ? 1 : 0;
}

char* vnFRONTEND_GetPlatoonFileName() { return g_platoonPath; }

void vnFRONTEND_SetPlatoonFileName(const char* path) {
  if (!path) return;
  std::snprintf(g_platoonPath, sizeof g_platoonPath, "%s", path);
}

int32_t vnFRONTEND_IsTrainingMode() { return g_training; }

int32_t vnFRONTEND_SetTrainingMode(int32_t value) {
  const int32_t old = g_training;
  g_training = value;
  return old;
}

VNFE_DEBUG_SWITCH* vnFRONTEND_GetDebugSwitch(int32_t index) {
  return ValidSwitch(index) ? &g_switches[index] : nullptr;
}

int32_t vnFRONTEND_IsDebugSwitchOn(int32_t index) {
  return ValidSwitch(index) ? g_switches[index].nValue : 0;
}

VNFE_DEBUG_SWITCH* vnFRONTEND_SetDebugSwitch(int32_t index, int32_t value) {
  if (!ValidSwitch(index)) {
    PLAT_Trace("vnFRONTEND_SetDebugSwitch: no switch %d\n", index);
    return nullptr;
  }
  g_switches[index].nValue = value;
  return &g_switches[index];
}
