// The mission controller's creation: the platoon and definition, the world, the children in
// order, with the loading screen counting the steps.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "effects/setpieces/nodeeffects.h"
#include "effects/setpieces/weather.h"
#include "engine/b2d/b2d.h"
#include "engine/display/display.h"
#include "engine/kernel/tasktypes.h"
#include "engine/object/object.h"
#include "engine/scene/scene.h"
#include "frontend/frontend.h"
#include "frontend/loadscreen.h"
#include "interface/hud/commands.h"
#include "interface/hud/hudtask.h"
#include "interface/hud/services.h"
#include "interface/pointer/pointer.h"
#include "interface/tactmap/tactmap.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/controller/controller.h"
#include "missions/control/controller/gamescreen.h"
#include "missions/control/controller/state.h"
#include "missions/control/controller/view.h"
#include "missions/control/controller/worldsetup.h"
#include "missions/control/controller/worldunits.h"
#include "missions/control/controller_internal.h"
#include "missions/control/services/rzone.h"
#include "missions/control/services/services.h"
#include "missions/control/services/striketeam.h"
#include "missions/control/services/teamreport.h"
#include "missions/scripts/frame.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "shell/locale.h"
#include "shell/options.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "world/attach/attach.h"
#include "world/bstar/bstar.h"
#include "world/bstar/search.h"
#include "world/marker/marker.h"
#include "world/mission/context.h"
#include "world/mission/editortask.h"
#include "world/mission/misscont.h"
#include "world/mission/missiontasks.h"
#include "world/mission/overlay.h"
#include "world/mission/smoketrail.h"
#include "world/mover/mover.h"
#include "world/placement/placefile.h"
#include "world/platoon/commonicons.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"

namespace {

// The medal whose holder in the strike team earns the mission one more bonus.
constexpr int32_t kBonusMedal = 5;
constexpr uint32_t kTenthMs = 100;

VNMISSCONT_OUTSIDE g_outside;

// One child: its type, its slot in the mission record, whether it hangs under the controller or
// stands alone.
struct Child {
  int32_t nType;
  SGE_TASK* VNMISSION_CONTEXT::*slot;
  bool bTopLevel;
};

// Only a registered type is made; a mission goes on without what is not there.
SGE_TASK* MakeChild(SGE_TASK* task, const Child& c, SGE_PARAM p1, SGE_PARAM p2) {
  if (!SGE_GetTaskType(c.nType)) return nullptr;
  SGE_TASK* child = SGE_CreateTask(c.nType, c.bTopLevel ? nullptr : task, nullptr, p1, p2);
  if (!child) PLAT_Trace("MISSCONT: task of type %d not created\n", c.nType);
  if (c.slot) vnMISSION_Context().*(c.slot) = child;
  return child;
}

void MakeChildren(SGE_TASK* task, const Child* children, size_t n, SGE_PARAM p1, SGE_PARAM p2) {
  for (size_t i = 0; i < n; ++i) MakeChild(task, children[i], p1, p2);
}

// Each step shows on the loading screen at once: loading holds the frame loop up.
void Progress(int32_t step) {
  vnLOADSCREEN_SetProgress(step);
  vnMAIN_RenderOnlyFrame();
}

// The player's texture detail: 0 loads effect, terrain and object textures at low resolution,
// 1 only terrain and object textures, 2 none; another value leaves them as they are.
void ApplyTextureDetail(int32_t detail) {
  if (detail < 0 || detail > VN_OPTIONS_MAX_LEVEL) return;
  const int32_t lowEffects = detail == 0, lowLoads = detail < 2;
  SPW_DISPLAY* display = vnMAIN_GetDisplay();
  if (SPPD_DRIVERTABLE* drv = display ? SPW_GetDisplayDriver(display) : nullptr)
    if (drv->SPPD_SetLowResEffectTextureState) drv->SPPD_SetLowResEffectTextureState(display, lowEffects);
  SPW_SetPackedLowRes(lowLoads);
  vnMISSCONT_SetTerrainLowRes(lowLoads);
}

// A whole number of world units under the options key; the fallback when the value is missing,
// of another size or negative.
float RegistryUnits(const char* name, float fallback) {
  uint8_t bytes[4]{};
  uint32_t read = 0;
  if (SGE_ReadRegistryValue(name, bytes, sizeof bytes, &read) != 1 || read != sizeof bytes)
    return fallback;
  const auto value = static_cast<int32_t>(PLAT_LoadLE32(bytes));
  if (value < 0) {
    PLAT_Trace("MISSCONT: %s is %d; %.1f used\n", name, value, static_cast<double>(fallback));
    return fallback;
  }
  return static_cast<float>(value);
}

// Small objects far from the eye are not drawn, as far as the player's settings ask.
void ApplyObjectCull() {
  SPW_SetObjectCull(RegistryUnits(VNMISSCONT_OBJECT_CULL_VALUE, VNMISSCONT_OBJECT_CULL),
                    RegistryUnits(VNMISSCONT_OBJECT_RADIUS_VALUE, VNMISSCONT_OBJECT_RADIUS));
}

// The mission's sounds, its soldiers' voices and the ensign's.
void LoadSounds(const VNMISSION_DEF& def) {
  if (!vnSOUND_LoadGroup(VN_SOUND_GROUP_GAME)) PLAT_Trace("MISSCONT: not every game sound loaded\n");
  if (!vnSOUND_LoadVoiceTypes()) PLAT_Trace("MISSCONT: not every voice bank loaded\n");
  if (!vnSOUND_LoadVoiceBank(def.nVoiceType))
    PLAT_Trace("MISSCONT: the ensign's voice bank %d not loaded\n", def.nVoiceType);
}

bool StrikeTeamHasMedal(const VNPLATOON* platoon, int32_t medal) {
  for (int32_t slot = VNPLATOON_FIRST_FIELDED; slot < VNPLATOON_FIRST_FIELDED + VNPLATOON_FIELDED;
       ++slot) {
    const VNPLATOON_UNIT* u = platoon->apUnits[slot];
    if (u && u->anMedals[medal]) return true;
  }
  return false;
}

// Keeps the reason the player is shown for a load that gives up; false.
bool GiveUp(int32_t line, std::initializer_list<std::string_view> values = {}) {
  vnLOCALE_Fill(g_outside.szLoadFailure, VNMISSCONT_LOAD_FAILURE_SIZE, vnLOCALE_GetLine(line), values);
  return false;
}

bool OpenPlatoonAndDefinition(VNMISSCONT_STATE& s, VNMISSION_CONTEXT& c) {
  const char* path = vnFRONTEND_GetPlatoonFileName();
  c.pPlatoon = vnPLATMAN_OpenPlatoon(path);
  if (!c.pPlatoon) {
    PLAT_Trace("MISSCONT: platoon file %s cannot be opened; no mission\n", path ? path : "(none)");
    return GiveUp(VNMISSCONT_LINE_NO_PLATOON);
  }
  const VNMISSION_DEF* def = vnMISSCONT_FindMissionDef(c.pPlatoon->szCurrentLevel);
  if (!def) {
    PLAT_Trace("MISSCONT: next mission \"%s\" is not in the mission table; no mission\n",
               c.pPlatoon->szCurrentLevel);
    return GiveUp(VNMISSCONT_LINE_UNKNOWN_MISSION,
                  {std::string_view(c.pPlatoon->szCurrentLevel, strnlen(c.pPlatoon->szCurrentLevel, 31))});
  }
  s.def = *def;
  if (StrikeTeamHasMedal(c.pPlatoon, kBonusMedal)) ++s.def.nBonus;
  vnMISSCONT_SetMissionDef(&s.def);
  return true;
}

// Zeroed as the system hands it over: fresh pages that nothing need write, where filling a
// vector wrote all 16 MB (and faulted every page in) at each load.
bool MakeLevelMemory() {
  g_outside.levelMemory.reset(PLAT_AllocPages(VNMISSCONT_LEVEL_MEMORY));
  g_outside.pLevelBlock =
      g_outside.levelMemory ? SGE_FormatMemBlock(g_outside.levelMemory.get(),
                                                 VNMISSCONT_LEVEL_MEMORY, "VNMISCONT_LevelMem")
                            : nullptr;
  if (g_outside.pLevelBlock) return true;
  PLAT_Trace("MISSCONT: no level memory\n");
  return GiveUp(VNMISSCONT_LINE_NO_MEMORY);
}

// Units report entering and leaving the retrieval regions, which the zones count.
void FlagRetrievalRegions(BSTAR_Network* network) {
  if (!network) return;
  for (BSTAR_Node* node : BSTAR_NetworkNodes(&network->lNodes))
    if (PLAT_EqualNoCase(node->szName, VNMISSCONT_RZONE_NAME) ||
        PLAT_EqualNoCase(node->szName, VNMISSCONT_RZONE_WALL))
      node->dwFlags |= VNMOVER_REGION_TRIGGER;
}

bool MakeWorld(VNMISSCONT_STATE& s, VNMISSION_CONTEXT& c) {
  c.pScene = SPW_CreateScene(0, 1.0f, 1, 0);
  if (!c.pScene) {
    PLAT_Trace("MISSCONT: no scene\n");
    return GiveUp(VNMISSCONT_LINE_NO_SCENE_MEMORY);
  }
  // Without a view the mission runs unseen, as it does headless.
  vnMISSCONT_CreateView(s, vnMAIN_GetDisplay(), g_outside.pLevelBlock);
  Progress(2);
  Progress(3);
  if (!vnMISSCONT_LoadTerrain(c.pScene, vnMAIN_GetDisplay(), s.def.pszName)) {
    PLAT_Trace("MISSCONT: terrain of %s not loaded; no mission\n", s.def.pszName);
    return GiveUp(VNMISSCONT_LINE_NO_TERRAIN, {s.def.pszName});
  }
  vnMISSCONT_SetFeatureAttributes();
  vnMISSCONT_BuildSceneTree(c.pScene, s.def.fViewDistance);
  Progress(4);
  BSTAR_CurrentNetwork = BSTAR_NetworkConstruct(g_outside.pLevelBlock, BSTAR_CONSTRUCT_SIZE, c.pScene,
                                      s.def.pszName);
  // Without a region of its network nobody can stand or walk anywhere: the mission cannot be
  // played.
  if (!BSTAR_CurrentNetwork || !vnMISSCONT_LandingArea()) {
    PLAT_Trace("MISSCONT: no path network for %s; no mission\n", s.def.pszName);
    return GiveUp(VNMISSCONT_LINE_NO_PATHS, {s.def.pszName});
  }
  // The planner enters itself in the record.
  vnMOVER_CreatePathPlanner(g_outside.pLevelBlock, c.pScene, BSTAR_CurrentNetwork, s.fGravity);
  vnMISSCONT_ClearRZones();
  FlagRetrievalRegions(BSTAR_CurrentNetwork);
  vnAIEDIT_Open();
  return true;
}

void MakeUnitManager(SGE_TASK* task, VNMISSION_CONTEXT& c) {
  if (!SGE_GetTaskType(VNTT_UNITMAN)) return;
  VNUNITMAN_CREATE create{VNUNITMAN_MISSION_UNITS, VNUNITMAN_MISSION_DATABLOCKS,
                          VNUNITMAN_MISSION_LINKNODES, VNUNITMAN_MISSION_PLAYERS,
                          g_outside.pLevelBlock};
  c.pUnitManager = SGE_CreateTask(VNTT_UNITMAN, task, nullptr, SGE_PtrParam(&create), 0);
  if (!c.pUnitManager) {
    PLAT_Trace("MISSCONT: no unit manager\n");
    return;
  }
  vnUNITMAN_SetFlagBit0(1);
}

// Effects and zones under the controller, with its own creation parameters.
constexpr Child kEffectChildren[] = {
    {VNTT_SPRITEDEFS, &VNMISSION_CONTEXT::pSpriteDefs, false},
    {VNTT_PARTICLEJET, &VNMISSION_CONTEXT::pParticleJets, false},
    {VNTT_TRIANGLE_MARKERS, &VNMISSION_CONTEXT::pTriangleMarkers, false},
    {VNTT_WEATHER, &VNMISSION_CONTEXT::pWeather, false},
    {VNTT_AMBUSHZONES, &VNMISSION_CONTEXT::pAmbushZones, false},
    {VNTT_AIREXPLOSION, &VNMISSION_CONTEXT::pAirExplosion, false},
    {VNTT_SMOKETRAIL, &VNMISSION_CONTEXT::pSmokeTrail, false},
};

// The status markers' look: a blue frame round a black bar that fills white, the three half
// sizes from the inside out; a new marker is full.
void MakeMarkers(SGE_TASK* task) {
  VNMARKER_DEFAULTS defaults{};
  defaults.pBlock = g_outside.pLevelBlock;
  VNMARKER_DATA& d = defaults.data;
  const uint32_t look[VNMARKER_LOOK_WORDS] = {0xFF0000FF, 0xFF000000, 0xFF000000, 0xFFFFFFFF,
                                             0xFFFFFFFF};
  std::copy(std::begin(look), std::end(look), d.adwLook);
  const float pairs[VNMARKER_PAIRS][2] = {{17.0f, 2.0f}, {19.0f, 4.0f}, {21.0f, 6.0f}};
  std::copy(&pairs[0][0], &pairs[0][0] + 2 * VNMARKER_PAIRS, &d.afPair[0][0]);
  d.fLevel = 1.0f;
  MakeChild(task, {VNTT_MARKERS, &VNMISSION_CONTEXT::pOverlay, false}, SGE_PtrParam(&defaults), 0);
}

// The interface: icons under the controller, the camera and the input standing alone.
constexpr Child kInterfaceChildren[] = {
    {VNTT_UNIT_ICONS, &VNMISSION_CONTEXT::pUnitIcons, false},
    {VNTT_EVENTICON, &VNMISSION_CONTEXT::pEventIcons, false},
    {VNTT_RETBOAT_MANAGER, &VNMISSION_CONTEXT::pRetBoats, false},
    {VNTT_CAMERA_STATE, &VNMISSION_CONTEXT::pCamera, true},
    {VNTT_USERINPUT, &VNMISSION_CONTEXT::pUserInput, true},
};
constexpr Child kPanelChildren[] = {
    {VNTT_SMALL_TACTMAP, &VNMISSION_CONTEXT::pSmallTactMap, false},
    {VNTT_BIG_TACTMAP, &VNMISSION_CONTEXT::pBigTactMap, false},
    {VNTT_LETTERBOX, &VNMISSION_CONTEXT::pLetterbox, false},
    {VNTT_SS_MANAGER, &VNMISSION_CONTEXT::pSequenceManager, false},
};

void MakeTasks(SGE_TASK* task, VNMISSCONT_STATE& s, VNMISSION_CONTEXT& c, SGE_PARAM p1,
               SGE_PARAM p2) {
  Progress(5);
  MakeUnitManager(task, c);
  MakeChildren(task, kEffectChildren, std::size(kEffectChildren), p1, p2);
  if (c.pWeather) SGE_Send(c.pWeather, SGM_WEATHER_MISSION_START, 0, 0);
  MakeMarkers(task);
  Progress(6);
  LoadSounds(s.def);
  Progress(7);
  // The placed units come first: the import clears the map before it creates them.
  vnPLACE_ImportFile(s.def.pszName);
  MakeChildren(task, kInterfaceChildren, std::size(kInterfaceChildren), 0, 0);
  vnMISSCONT_CreateWorldUnits();
  vnEFFECT_PlaceNodeEffects(BSTAR_CurrentNetwork);
  Progress(8);
  vnMISSCONT_CreateStrikeTeam(c.pPlatoon);
  c.pCommonIcons = vnCommonIcons_Load(vnMAIN_GetDisplay());
  MakeChild(task, {VNTT_HUD, &VNMISSION_CONTEXT::pHud, false}, p1, p2);
  if (c.pHud) SGE_Send(c.pHud, SGM_VN_HUD_HIDE_PANEL, 0, 0);
  MakeChildren(task, kPanelChildren, std::size(kPanelChildren), p1, p2);
  // The timer's bar reads 00:00 until a mission sets its timer.
  vnTactMap_SetTimer(0.0f, 0.0f, nullptr, 0, VNTACTMAP_TIMER_COLOUR);
  vnTactMap_ShowTimer();
  if (SGE_GetTaskType(VNTT_TALKINGHEAD)) c.pTalkingHead = vnTALKHEAD_Create(task, c.pCommonIcons);
  c.pGameScreen = vnMISSCONT_LoadGameScreen(task, c.pDisplayNode);
}

// The player has the interface from the start: the pointer's input goes to the user-input task
// and the HUD's panel shows. A script's camera flights and letterbox take it and give it back.
void HandOverInterface(const VNMISSION_CONTEXT& c) {
  vnPOINTER_SetInputTarget(c.pUserInput);
  vnPOINTER_EnableInput(1);
  if (c.pHud) SGE_Send(c.pHud, SGM_VN_HUD_SHOW_PANEL, 0, 0);
}

// Without a script (none registered, or the "nomissiontask" switch on) the mission runs as it
// stands; a script with no steps of its own lands nobody either.
void MakeScript(SGE_TASK* task, const VNMISSCONT_STATE& s, VNMISSION_CONTEXT& c) {
  Progress(9);
  HandOverInterface(c);
  SGE_TASK* script = vnFRONTEND_IsDebugSwitchOn(VNFE_SWITCH_NOMISSIONTASK)
                         ? nullptr
                         : MakeChild(task, {s.def.nTaskType, &VNMISSION_CONTEXT::pScript, false}, 0, 0);
  if (!script || vnMISSION_IsFrameOnly(s.def.nTaskType))
    vnMISSCONT_StandAtLandingArea("MISSCONT", "no script lands the team");
}

}  // namespace

VNMISSCONT_OUTSIDE& vnMISSCONT_Outside() { return g_outside; }

const char* vnMISSCONT_GetLoadFailure() { return g_outside.szLoadFailure; }

int32_t vnMISSCONT_Load(SGE_TASK* task, SGE_PARAM p1, SGE_PARAM p2) {
  VNMISSCONT_STATE& s = vnMISSCONT_State();
  VNMISSION_CONTEXT& c = vnMISSION_Context();
  s = VNMISSCONT_STATE{};
  c.pController = task;
  g_outside.nExitCode = VNMISSCONT_EXIT_QUIT;
  g_outside.bDialogueInterrupted = 0;
  g_outside.nRetriesUsed = 0;
  g_outside.results = VNMISSION_RESULTS{};
  g_outside.szLoadFailure[0] = 0;
  ApplyTextureDetail(vnOPTIONS_Get()->dwTextureDetail);
  vnOPTIONS_ApplyTerrainNoise();
  ApplyObjectCull();
  vnMISSCONT_SetPlayState(1);
  s.nRetriesLeft = 2;
  s.fFadeOut = 1.0f;
  s.nAlarmChannel = -1;
  s.pFrameTimer = SGE_AddFrameTimer(task, 1, nullptr, SGE_TIMER_REPEAT);
  vnLOADSCREEN_SetTotal(VNMISSCONT_LOAD_STEPS);
  Progress(0);
  if (!OpenPlatoonAndDefinition(s, c)) return 0;
  if (SGE_TASK* screen = vnLOADSCREEN_GetTask())
    SGE_Send(screen, SGM_LOADSCREEN_SET_CAPTION2, SGE_PtrParam(vnLOCALE_GetLine(s.def.nTitleLine)), -1);
  s.fGravity = VNMISSCONT_GRAVITY;
  s.fInvGravity = 1.0f / VNMISSCONT_GRAVITY;
  vnMISSCONT_InitServices();
  s.pTenthTimer = SGE_AddTimer(task, kTenthMs, nullptr, SGE_TIMER_REPEAT);
  if (!MakeLevelMemory() || !MakeWorld(s, c)) return 0;
  s.pAttachNode = vnFX_AttachTask(c.pAttachDisplay, task, nullptr, 0);
  MakeTasks(task, s, c, p1, p2);
  MakeScript(task, s, c);
  Progress(10);
  vnMAIN_SetPaused(1);
  SGE_SuspendTaskTree(task);
  vnMISSCONT_ShowView(s);
  vnMISSCONT_StartTeamReport(c.pPlatoon);
  // Loaded, the mission presses the search-light command as its key does.
  if (c.pHud)
    SGE_Send(c.pHud, SGM_VN_HUD_PRESS_COMMAND, VNHUD_KIND_STANDARD, VNHUD_STD_SEARCH_LIGHT);
  s.bResultTaken = 0;
  s.nAlarmChannel = -1;
  s.fFadeOut = 1.0f;
  s.selectionTimer = {};
  return 1;
}
