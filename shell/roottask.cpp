// The root task: the full-screen node, the services that live for the whole run, and the
// alternation between the front end and the mission controller through the loading screen.
#include "shell/roottask.h"

#include "creatures/ambush.h"
#include "creatures/bugpath.h"
#include "creatures/gibs.h"
#include "effects/services/airexplode.h"
#include "effects/services/effectclass.h"
#include "effects/services/glowsphere.h"
#include "effects/services/smoketrail.h"
#include "effects/services/triangles.h"
#include "effects/setpieces/effecttasks.h"
#include "effects/setpieces/weather.h"
#include "effects/setpieces/windmill.h"
#include "effects/weapons/airstrike.h"
#include "effects/weapons/hitscan.h"
#include "effects/weapons/microrocket.h"
#include "effects/weapons/nervegas.h"
#include "effects/weapons/novabomb.h"
#include "engine/display/display.h"
#include "engine/driver/driverbind.h"
#include "engine/font/font.h"
#include "engine/gui/gui.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/program.h"
#include "engine/memory/memblock.h"
#include "editor/aiedit.h"
#include "frontend/frontend.h"
#include "interface/camera/camstate.h"
#include "interface/eventicon/eventicon.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/uniticon.h"
#include "interface/input/userinput.h"
#include "interface/talkhead/talkhead.h"
#include "interface/text/textpanel.h"
#include "interface/pointer/pointer.h"
#include "interface/tactmap/maptask.h"
#include "missions/control/controller/controller.h"
#include "missions/control/sequences/sequences.h"
#include "platform/trace.h"
#include "shell/app.h"
#include "shell/classes/unitclasses.h"
#include "shell/fade/fade.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "shell/util.h"
#include "terran/scoutcam.h"
#include "world/attach/attach.h"
#include "world/marker/marker.h"
#include "world/mission/missiondef.h"
#include "world/mover/mover.h"
#include "world/platoon/platman.h"
#include "world/retboat/retboat.h"
#include "world/unitman/unitman.h"

namespace {

// The screen keeps the caption but never shows it.
constexpr char kLoadCaption[] = "";
// Passed as the second argument when the full-screen node is created in CreateFullScreenNode.
constexpr float kFullScreenNodeValue = 10.0f;

// One font to load: the file it is read from and the name of the set inside that file, loaded by
// vnROOT_LoadFonts at the slot's index.
struct FontSlot {
  const char* file;
  const char* set;
};
// The eleven fonts by index; the text panel's font is index 8.
constexpr FontSlot kFonts[VN_NUM_FONTS] = {
    {"Fonts/Fonts.b2d", "SmallNumbers"}, {"Fonts/Fonts.b2d", "BigNumbers"},
    {"Fonts/Fonts.b2d", "Font1"},        {"Fonts/Fonts.b2d", "Font2"},
    {"Fonts/Fonts.b2d", "Font3"},        {"Fonts/Fonts.b2d", "Font4"},
    {"Fonts/Font.b2d", "FrontEnd"},      {"Fonts/Font.b2d", "ToolTips"},
    {"Fonts/Font.b2d", "text blocks"},   {"Fonts/Font.b2d", "BigItalicFont"},
    {"Fonts/Font.b2d", "Verdana20PT"},
};

// The one root record: OnCreate resets it, OnDestroy clears it, and pLoadScreen is non-null only
// while a switch between the front end and the mission controller is under way.
VNROOT g_root;

// Reads the exit code that a switch message carries as a pointer to an int32. A null parameter is
// traced and reads as 0.
int32_t ReadResult(SGE_PARAM p) {
  if (!p) {
    PLAT_Trace("ROOT: mission ended without a result\n");
    return 0;
  }
  return *reinterpret_cast<const int32_t*>(p);
}

// Looks only at the parent's direct children and returns the first of the type, or null when none
// has it.
SGE_TASK* FindChild(SGE_TASK* parent, int32_t typeId) {
  for (SGE_TASK* t : SGE_ListRecords<SGE_TASK>(&parent->children)) {
    if (t->nTypeId == typeId) return t;
  }
  return nullptr;
}

// Sets the driver to the front end's fixed size. If the driver or its modify call is missing, or
// the call does not return 1, this is only traced. The mouse is fitted and the window centred in
// every case.
void SetFrontEndMode() {
  SPPD_DRIVERTABLE* drv = vnMAIN_GetDriver();
  SPPD_MODE mode{};
  mode.Width = VN_FRONTEND_WIDTH;
  mode.Height = VN_FRONTEND_HEIGHT;
  if (!drv || !drv->SPPD_Modify ||
      drv->SPPD_Modify(vnMAIN_GetDisplay(), &mode, SGE_GetWindow(), VN_FRONTEND_MODE_MASK) != 1)
    PLAT_Trace("Unable to reinitialise the driver!\n");
  SPW_FitMouseToDisplay(vnMAIN_GetDisplay());
  vnUTIL_CentreWindow();
}

void CreateFullScreenNode(VNROOT* root) {
  SPW_DISPLAY* display = vnMAIN_GetDisplay();
  if (!display) {
    PLAT_Trace("ROOT: no display for the full-screen node\n");
    return;
  }
  // The node covers the whole display around its centre: a 640 by 480 display gives the rect
  // -320,-240 to 320,240 and the origin 320,240.
  float hw = display->fWidth * 0.5f, hh = display->fHeight * 0.5f;
  SPW_RECT rect{-hw, -hh, hw, hh};
  SPW_POINT origin{hw, hh};
  root->pNode = SPW_CreateDisplayNode(0, kFullScreenNodeValue, &rect, &origin, 0, nullptr, display,
                                      nullptr, SPW_NODE_CLEAR_TARGET | SPW_NODE_CLEAR_DEPTH,
                                      nullptr);
  // Without a node neither callback is added, so pClearCb and pNullCb stay null for OnDestroy.
  if (!root->pNode) return;
  SPW_SetDisplayNodeColour(root->pNode, SPW_NODE_DEFAULT_COLOUR);
  SPPD_DRIVERTABLE* drv = vnMAIN_GetDriver();
  // The clear callback is added only when the driver offers SPPD_ClearScreen. The null callback
  // below is added whenever the node exists.
  if (drv && drv->SPPD_ClearScreen)
    root->pClearCb = SPW_AddDisplayNode(root->pNode, drv->SPPD_ClearScreen, 0, nullptr);
  root->pNullCb = SPW_AddDisplayNode(root->pNode, vnMAIN_NullCallback, 0, nullptr);
}

// Order matters: every task type is registered before the first task is created, and the fonts are
// loaded before main is given them. The front end is created last, with its start program, and
// frame timing is reset after all the setup.
void OnCreate(SGE_TASK* task) {
  // Starts from a default record, so no pointer from an earlier root task survives.
  g_root = VNROOT{};
  g_root.pTask = task;
  vnROOT_RegisterTaskTypes();
  CreateFullScreenNode(&g_root);
  vnROOT_LoadFonts(&g_root);
  vnMAIN_SetFonts(g_root.apFonts);
  if (!vnTEXT_CreateRootPanel(vnMAIN_GetDisplay())) PLAT_Trace("ROOT: no text panel\n");
  if (!vnSOUND_Init()) PLAT_Trace("ROOT: sound did not start\n");
  if (!vnFX_AttachPoolInit(SPW_ObjsMem, VNFX_ATTACH_POOL_NODES))
    PLAT_Trace("ROOT: no attachment pool; nothing hangs on draw lists\n");
  if (!vnPLATMAN_Init()) PLAT_Trace("ROOT: platoon manager tables not all read\n");
  // The movies lie in the content folder the game runs in.
  vnMOVIE_SetBasePath("");
  if (!SGE_CreateTask(VNTT_FADE, task, nullptr, 0, 0))
    PLAT_Trace("ROOT: transition controller not created\n");
  g_root.pPointer = SGE_CreateTask(VNTT_POINTER, task, nullptr, 0, 0);
  if (!g_root.pPointer) PLAT_Trace("ROOT: pointer task not created\n");
  if (!SGE_CreateTask(VNTT_FE_ROOT, task, nullptr, VNFRONTEND_START_PROGRAM, 0))
    PLAT_Trace("ROOT: front end not created\n");
  SGE_ResetFrameTiming();
}

// Undoes OnCreate. Main lets go of the fonts before they are freed, and the callbacks leave the
// node before it is destroyed. Quit is then requested, pending messages are dropped, and the
// record is cleared last, so the getters below return null afterwards.
void OnDestroy() {
  vnSOUND_Close();
  vnPLATMAN_Shutdown();
  vnFX_AttachPoolFree();
  vnMAIN_SetFonts(nullptr);
  vnTEXT_FreeRootPanel();
  vnROOT_FreeFonts(&g_root);
  SPW_RemoveDisplayNode(g_root.pClearCb);
  SPW_RemoveDisplayNode(g_root.pNullCb);
  SPW_DestroyDisplayNode(g_root.pNode);
  SGE_RequestQuit();
  SGE_DiscardMessages();
  g_root = VNROOT{};
}

// Only the first front-end child is told to end, with the quit code.
void EndFrontEnd(SGE_TASK* root) {
  for (SGE_TASK* child : SGE_ListRecords<SGE_TASK>(&root->children))
    if (child->nTypeId == VNTT_FE_ROOT) {
      SGE_Send(child, SGM_TASK_DESTROY, VNFRONTEND_END_QUIT, 0);
      return;
    }
}

// p1 is the type of the task being switched out (the mission controller or the front end), the
// type that OnSwitchTask and OnSwitchDone compare against. After a mission, p2 points at the kept
// results.
SGE_TASK* CreateLoadScreen(SGE_PARAM p1, SGE_PARAM p2) {
  g_root.pLoadScreen = SGE_CreateTask(VNTT_LOADSCREEN, g_root.pTask, nullptr, p1, p2);
  return g_root.pLoadScreen;
}

// The fade-in length after an ordinary switch. kFadeAfterLossSeconds is the fade's longer length
// when the loading screen shows a loss.
constexpr float kFadeInSeconds = 0.4f;
// The mission table's last row: the end sequence after the campaigns.
constexpr int32_t kEndSequence = VNMISSION_DEFS - 1;
constexpr float kFadeAfterLossSeconds = 4.0f;

// Runs when the mission controller ends. It clears up any loading screen still open, keeps the
// results, returns the driver to the front-end mode, then either restarts or opens the loading
// screen for the switch out.
void OnMissionEnded(SGE_PARAM resultPtr) {
  // A mission that could not be built ends while the loading screen of the switch into it is
  // still going: that screen goes with it, or it would outlive the switch out and every later one.
  if (SGE_TaskIsLive(g_root.pLoadScreen)) SGE_Send(g_root.pLoadScreen, SGM_TASK_DESTROY, 0, 0);
  g_root.pLoadScreen = nullptr;
  // The controller's record goes with it: keep our own copy of the result for the switch.
  g_root.missionResults = VNMISSION_RESULTS{};
  if (resultPtr) g_root.missionResults = *reinterpret_cast<const VNMISSION_RESULTS*>(resultPtr);
  else PLAT_Trace("ROOT: mission ended without a result\n");
  SetFrontEndMode();
  // Lets every task that handles SGM_VRAM_FLUSH reload after the mode change; this handler reloads
  // its fonts and the text font.
  SGE_Broadcast(g_root.pTask, SGM_VRAM_FLUSH, 0, 0);
  int32_t result = g_root.missionResults.nExitCode;
  // A restart takes the path of a start from the front end: the player's mode, then a loading
  // screen whose switch creates a fresh mission controller.
  if (result == VN_MISSION_RESTART) {
    vnROOT_ApplyUserMode(&g_root);
    return;
  }
  SGE_TASK* screen =
      CreateLoadScreen(VNTT_MISSCONT, SGE_PtrParam(&g_root.missionResults));
  // A dead leader or a lost mission shows its picture and fades over 4 seconds. Any other end
  // shows a full bar (1 of 1) with the empty caption and fades over 0.4 seconds.
  if (result == VN_MISSION_LEADER_KILLED) {
    SGE_Send(screen, SGM_LOADSCREEN_SET_PICTURE, VNLOADSCREEN_PICTURE_DEAD, 0);
    vnFADE_To(screen, 0, 0, 1.0f, kFadeAfterLossSeconds);
  } else if (result == VN_MISSION_LOST) {
    SGE_Send(screen, SGM_LOADSCREEN_SET_PICTURE, VNLOADSCREEN_PICTURE_FAILED, 0);
    vnFADE_To(screen, 0, 0, 1.0f, kFadeAfterLossSeconds);
  } else {
    SGE_Send(screen, SGM_LOADSCREEN_SET_TOTAL, 1, 0);
    SGE_Send(screen, SGM_LOADSCREEN_SET_PROGRESS, 1, 0);
    SGE_Send(screen, SGM_LOADSCREEN_SET_CAPTION, SGE_PtrParam(kLoadCaption), -1);
    vnFADE_To(screen, 0, 0, 1.0f, kFadeInSeconds);
  }
}

// A null child is ignored. The end of a front-end demo brings back the front end with start
// program 0.
void OnChildEnded(SGE_PARAM child, SGE_PARAM code) {
  auto* task = reinterpret_cast<SGE_TASK*>(child);
  if (!task) return;
  switch (task->nTypeId) {
    case VNTT_MISSCONT:
      OnMissionEnded(code);
      break;
    case VNTT_FE_ROOT:
      // Posted rather than sent, so the root's destruction waits in the queue and does not run
      // inside its own child-ended handling.
      if (code == VNFRONTEND_END_QUIT) SGE_Post(g_root.pTask, SGM_TASK_DESTROY, 0, 0);
      else if (code == VNFRONTEND_END_START_MISSION) vnROOT_ApplyUserMode(&g_root);
      break;
    case VNTT_FE_DEMO:
      SGE_CreateTask(VNTT_FE_ROOT, g_root.pTask, nullptr, 0, 0);
      break;
    default:
      break;
  }
}

// A won training course goes back to training; the campaign's last win goes to the menu, as
// the next mission is then the end sequence; any other win shows the debriefing.
int32_t StartKindAfterWin() {
  if (vnFRONTEND_IsTrainingMode()) return VNFRONTEND_START_TRAINING;
  // An unreadable platoon gives -1, which is never kEndSequence, so it leads to the debriefing. A
  // platoon whose current level is the table's last row leads to the menu.
  VNPLATOON* platoon = vnPLATMAN_OpenPlatoon(vnFRONTEND_GetPlatoonFileName());
  const int32_t next = platoon ? vnMISSCONT_FindMissionDefIndex(platoon->szCurrentLevel) : -1;
  vnPLATMAN_FreePlatoon(platoon);
  return next == kEndSequence ? VNFRONTEND_START_MENU : VNFRONTEND_START_DEBRIEFING;
}

// Opens the next task once the loading screen asks. After a quit, loss or dead leader the menu
// opens; after a failed build, the campaign. After a win the front end opens in the kind
// StartKindAfterWin chooses, and only the debriefing receives the results pointer. Any other
// result creates nothing but still finishes the switch.
void OnSwitchTask(SGE_PARAM endedType, SGE_PARAM code) {
  if (endedType == VNTT_MISSCONT) {
    int32_t result = ReadResult(code);
    if (result == VN_MISSION_QUIT || result == VN_MISSION_LOST ||
        result == VN_MISSION_LEADER_KILLED) {
      SGE_CreateTask(VNTT_FE_ROOT, g_root.pTask, nullptr, VNFRONTEND_START_MENU, 0);
    } else if (result == VN_MISSION_LOAD_FAILED) {
      SGE_CreateTask(VNTT_FE_ROOT, g_root.pTask, nullptr, VNFRONTEND_START_CAMPAIGN, 0);
    } else if (result == VN_MISSION_WON) {
      const int32_t kind = StartKindAfterWin();
      SGE_CreateTask(VNTT_FE_ROOT, g_root.pTask, nullptr, kind,
                     kind == VNFRONTEND_START_DEBRIEFING ? code : 0);
    }
  } else if (endedType == VNTT_FE_ROOT) {
    // A front end that ended always gives way to a new mission controller with zero parameters.
    SGE_CreateTask(VNTT_MISSCONT, g_root.pTask, nullptr, 0, 0);
  } else {
    // An unknown ended type neither creates a task nor tells the loading screen.
    return;
  }
  // Only a loading screen still recorded is told the switch is done; OnMissionEnded may already
  // have dropped it.
  if (g_root.pLoadScreen) SGE_Send(g_root.pLoadScreen, SGM_ROOT_SWITCH_DONE, 0, 0);
}

// The loading screen's work is over, so its pointer is dropped first. A switch into a mission also
// unpauses main and resumes the controller's task tree before fading in, and it finds the
// controller only as a direct child.
void OnSwitchDone(SGE_PARAM endedType) {
  g_root.pLoadScreen = nullptr;
  if (endedType == VNTT_MISSCONT || endedType == VNTT_FE_DEMO) {
    vnFADE_To(nullptr, 0, 0, 1.0f, kFadeInSeconds);
  } else if (endedType == VNTT_FE_ROOT) {
    vnMAIN_SetPaused(0);
    if (SGE_TASK* mission = FindChild(g_root.pTask, VNTT_MISSCONT)) SGE_ResumeTaskTree(mission);
    vnFADE_To(nullptr, 0, 0, 1.0f, kFadeInSeconds);
    PLAT_Trace("ROOT: the mission fades in\n");
  }
}

}  // namespace

// Every message except destroy also goes on to the default handler after the root's own handling.
SGE_RESULT vnROOT_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                          SGE_PARAM p2) {
  switch (msg) {
    case SGM_TASK_CREATE:
      OnCreate(task);
      break;
    case SGM_TASK_DESTROY:
      // Not passed on: the program ends next, children and record go with the memory. The front
      // end's screens hold files and records of their own, which they give back as they end.
      EndFrontEnd(task);
      OnDestroy();
      return 1;
    case SGM_TASK_CHILD_ENDED:
      OnChildEnded(p1, p2);
      break;
    // Quitting is also posted, so the root ends from the queue as the front end's quit does.
    case SGM_ROOT_QUIT:
      SGE_Post(task, SGM_TASK_DESTROY, 0, 0);
      break;
    case SGM_VRAM_FLUSH:
      // vnROOT_LoadFonts frees the old fonts before loading, so a flush replaces them without
      // keeping two sets.
      vnROOT_LoadFonts(&g_root);
      vnTEXT_LoadFont(vnMAIN_GetDisplay());
      break;
    case SGM_ROOT_SWITCH_TASK:
      OnSwitchTask(p1, p2);
      break;
    case SGM_ROOT_SWITCH_DONE:
      OnSwitchDone(p1);
      break;
    default:
      break;
  }
  return SGE_DefaultTaskHandler(task, data, msg, p1, p2);
}

// Returns 1 only when the root type registers and the root task, which has no parent, is created.
// Each failure is traced and returns 0.
int32_t vnROOT_Create() {
  if (!SGE_RegisterTaskType(VNTT_ROOT, vnROOT_Handler, SGE_TTF_ALLOC_DATA, 1, "ROOT")) {
    PLAT_Trace("vnROOT_Create: root type not registered\n");
    return 0;
  }
  SGE_TASK* task = SGE_CreateTask(VNTT_ROOT, nullptr, nullptr, 0, 0);
  if (!task) {
    PLAT_Trace("vnROOT_Create: root task not created\n");
    return 0;
  }
  return 1;
}

// The pointer is cleared after the send, so a second call finds no task and sends nothing.
void vnROOT_Destroy() {
  if (SGE_TASK* task = g_root.pTask) SGE_Send(task, SGM_TASK_DESTROY, 0, 0);
  g_root.pTask = nullptr;
}

void vnROOT_RegisterTaskTypes() {
  static constexpr struct {
    int32_t (*fn)();
    const char* what;
  } kTypes[] = {
      {vnMOVER_Register, "mover task types"},
      {vnUNITMAN_Register, "unit manager type"},
      {vnMARK_Register, "marker service type"},
      {GUI_RegisterTaskTypes, "GUI task types"},
      {vnPOINTER_Register, "pointer task type"},
      {vnHUD_Register, "HUD task type"},
      {vnCAMERA_Register, "camera state type"},
      {vnUI_Register, "user input type"},
      {vnUnitIcon_Register, "unit icon type"},
      {vnEventIcon_Register, "event icon type"},
      {vnTactMap_Register, "tactical map types"},
      {vnTALKHEAD_Register, "talking head type"},
      {vnSPRITEDEFS_Register, "effect class table type"},
      {vnEFFECT_RegisterTaskTypes, "effect task types"},
      {vnAIREXPLODE_Register, "air-explosion type"},
      {vnSMOKETRAIL_Register, "smoke-trail type"},
      {vnWEATHER_Register, "weather type"},
      {vnUNITMAN_RegisterUnitClasses, "unit classes"},
      {vnTERUNIT_RegisterScoutCam, "scout camera type"},
      {vnWEAPON_RegisterShotgun, "shotgun type"},
      {vnWEAPON_RegisterNerveGas, "nerve gas type"},
      {vnWEAPON_RegisterNovaBomb, "nova bomb type"},
      {vnAirstrike_RegisterClass, "airstrike type"},
      {vnWEAPON_RegisterMicroRockets, "micro-rocket type"},
      {vnBugPath_RegisterClass, "bug path type"},
      {vnGIB_Register, "bug gibs type"},
      {vnAMBUSH_Register, "ambush zone type"},
      {vnFRONTEND_RegisterTasks, "front end type"},
      {vnMOVIE_Register, "movie screen type"},
      {vnFADE_Register, "transition controller type"},
      {vnLOADSCREEN_Register, "loading screen type"},
      {vnMISSCONT_RegisterTaskTypes, "mission controller type"},
      {vnRETBOAT_Register, "retrieval boat manager type"},
      {vnSS_RegisterTaskTypes, "scripted sequence types"},
      {vnAIEDIT_Register, "editor type"},
      {vnTRI_Register, "triangle marker type"},
      {vnGLOW_Register, "glow sphere type"},
      {vnWINDMILL_Register, "windmill type"},
  };
  // A type that fails to register is traced by name, and the types after it still register, in the
  // table's order.
  for (const auto& t : kTypes)
    if (!t.fn()) PLAT_Trace("ROOT: %s not registered\n", t.what);
}

SGE_TASK* vnROOT_GetTask() { return g_root.pTask; }
VNTEXT_PANEL* vnROOT_GetTextPanel() { return vnTEXT_GetRootPanel(); }
// The loading screen of the switch under way, or null between switches.
SGE_TASK* vnROOT_GetCurrentTask() { return g_root.pLoadScreen; }

// Returns 0 without a node, otherwise whatever SPW_SetDisplayNodeColour returns.
uint32_t vnROOT_SetBackground(uint32_t colour) {
  return g_root.pNode ? SPW_SetDisplayNodeColour(g_root.pNode, colour) : 0;
}

// Returns how many of the VN_NUM_FONTS fonts loaded, from 0 to 11. A font that failed leaves its
// slot null, and freeing first means a reload does not stack a second set.
int32_t vnROOT_LoadFonts(VNROOT* root) {
  vnROOT_FreeFonts(root);
  int32_t loaded = 0;
  for (int32_t i = 0; i < VN_NUM_FONTS; ++i) {
    root->apFonts[i] = SPW_LoadFont(kFonts[i].file, kFonts[i].set, vnMAIN_GetDisplay());
    if (root->apFonts[i]) ++loaded;
  }
  return loaded;
}

// Each loaded font is freed and every slot is left null, so a second call frees nothing.
void vnROOT_FreeFonts(VNROOT* root) {
  for (SPW_FONT*& font : root->apFonts) {
    if (font) SPW_FreeFont(font);
    font = nullptr;
  }
}

// Used both when the front end starts a mission and when a mission restarts. The player's stored
// mode is applied, tasks reload for the new mode, and a loading screen opens for the switch out of
// the front end.
void vnROOT_ApplyUserMode(VNROOT* root) {
  SPPD_DRIVERTABLE* drv = vnMAIN_GetDriver();
  // No mode record: the driver re-creates the device in the player's stored mode.
  if (!drv || !drv->SPPD_Modify ||
      drv->SPPD_Modify(vnMAIN_GetDisplay(), nullptr, SGE_GetWindow(),
                       SPPD_MODIFY_STORED_MODE) != 1)
    PLAT_Trace("Unable to reinitialise the driver!\n");
  SPW_FitMouseToDisplay(vnMAIN_GetDisplay());
  vnUTIL_CentreWindow();
  SGE_Broadcast(root->pTask, SGM_VRAM_FLUSH, 0, 0);
  SGE_ResetFrameTiming();
  CreateLoadScreen(VNTT_FE_ROOT, 0);
}

// Draws nothing and reports success: the full-screen node's callback, which is added even when the
// driver has no clear.
int32_t vnMAIN_NullCallback(SPW_DISPLAYNODE*, SPPD_VIEWPORT*, SGE_DATAREF*) { return 1; }
