// Engine and game start and shutdown, the message loop, and the hand-over to Setup.
#include "shell/app.h"

#include <cstdio>
#include <string>

#include "engine/collide/collide.h"
#include "engine/display/display.h"
#include "engine/driver/driverbind.h"
#include "engine/gui/gui.h"
#include "engine/input/appstate.h"
#include "engine/input/koinput.h"
#include "engine/kernel/frametime.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/program.h"
#include "engine/memory/memblock.h"
#include "engine/object/object.h"
#include "engine/packed/packed.h"
#include "engine/profiler/profiler.h"
#include "engine/scene/scene.h"
#include "engine/scenepass/scenepass.h"
#include "engine/sprite/sprite.h"
#include "missions/control/controller/controller.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/random.h"
#include "platform/trace.h"
#include "platform/window/msgbox.h"
#include "platform/window/window.h"
#include "shell/discover.h"
#include "shell/frame.h"
#include "shell/locale.h"
#include "shell/options.h"
#include "shell/ownlines.h"
#include "shell/roottask.h"
#include "shell/sound/sound.h"
#include "shell/state.h"
#include "shell/util.h"

namespace {

constexpr const char kWindowTitle[] = "Vantoria";
constexpr const char kSetupProgram[] = "Setup.exe";

KOPROFILE_GROUP* g_profileGroups[2] = {};
PLAT_Library* g_driverModule = nullptr;

bool CreateProfileGroups() {
  static const char* const kSystemCounters[] = {"FSyncs", "Anim", "PDisplays", "DORender"};
  g_profileGroups[0] = KOPROFILE_CreateGroup(4, "System");
  if (!g_profileGroups[0]) return false;
  for (int32_t i = 0; i < 4; ++i) KOPROFILE_NameCounter(g_profileGroups[0], i, kSystemCounters[i]);
  SPW_SetDObjectProfiler(g_profileGroups[0], 3);  // "DORender"
  g_profileGroups[1] = KOPROFILE_CreateGroup(1, "DObject system");
  return g_profileGroups[1] != nullptr;
}

// Undoes the driver part of game start: the display, then the library.
void ReleaseDriver() {
  if (SPW_DISPLAY* display = vnMAIN_GetDisplay()) {
    SPW_DestroyDriverDisplay(display);
    vnMAIN_SetDisplay(nullptr);
  }
  if (g_driverModule) {
    vnMAIN_UnloadDriver(g_driverModule);
    g_driverModule = nullptr;
  }
}

// Game start failed after the window: give the program over to Setup.
int32_t FailToSetup() {
  ReleaseDriver();
  vnMAIN_RunSetup();
  vnMAIN_DestroyWindow();
  vnLOCALE_Free();
  return 0;
}

// The packed key and material tables; a missing one is traced and the game goes on without it.
void LoadPackedTables() {
  static const struct {
    const char* file;
    int32_t (*load)(const char*);
  } kTables[] = {{SPW_POSITION_TABLE_FILE, SPW_LoadPositionTable},
                 {SPW_ROTATION_TABLE_FILE, SPW_LoadRotationTable},
                 {SPW_MATERIALS_FILE, SPW_LoadMaterials}};
  for (const auto& t : kTables) {
    char path[260];
    std::snprintf(path, sizeof path, "EXPORT/Pows/%s", t.file);
    if (!t.load(path)) PLAT_Trace("VNMAIN: packed table %s not loaded\n", path);
  }
  uint32_t positions = 0, rotations = 0;
  SPW_GetPositionTable(&positions);
  SPW_GetRotationTable(&rotations);
  PLAT_Trace("VNMAIN: packed tables: %u positions, %u rotations, %u materials\n", positions,
             rotations, SPW_GetMaterialCount());
  if (!SPW_GetMaterialCount()) PLAT_Trace("VNMAIN: textures named by materials stay unresolved\n");
}

// The driver refused the display: the box gives its words, and Setup, where the player may
// choose another device or mode, takes over.
int32_t DisplayFails(const char* why) {
  vnMAIN_StartBox(VNMAIN_LINE_NO_DISPLAY, {why});
  return FailToSetup();
}

// No window can be made: the box gives the system's words.
void WindowBox() { vnMAIN_StartBox(VNMAIN_LINE_NO_WINDOW, {PLAT_WindowError()}); }

}  // namespace

// The scene passes run in every unpaused frame, in this order; the time scale follows the frame.
void vnMAIN_StartScenePasses() {
  SPW_InitScenePasses();
  SPW_InitSprites();
  // Scenes free their feature trees, and decals find their items, through the collision code.
  SPW_InstallCollideHooks();
  static const VNMAIN_WORLDPASS kPasses[VN_NUM_WORLD_PASSES] = {
      SPW_AnimatePass, SPW_UpdatePass, SPW_ProcedurePass, SPW_SpritePass, SPW_EventPass};
  for (int32_t i = 0; i < VN_NUM_WORLD_PASSES; ++i) vnMAIN_SetWorldPass(i, kPasses[i]);
  vnMAIN_SetTimeScaleFn(SPW_SetTimeScale);
}

void vnMAIN_StopScenePasses() {
  for (int32_t i = 0; i < VN_NUM_WORLD_PASSES; ++i) vnMAIN_SetWorldPass(i, nullptr);
  vnMAIN_SetTimeScaleFn(nullptr);
}

KOPROFILE_GROUP* vnMAIN_GetProfileGroup(int32_t index) {
  return (index >= 0 && index < 2) ? g_profileGroups[index] : nullptr;
}

namespace {

// The engine did not start: the log says which part, the box says so to the player.
int32_t EngineFails(const char* part) {
  PLAT_Trace("SPW_InitEngine: %s start failed\n", part);
  vnMAIN_StartBox(VNMAIN_LINE_ENGINE_FAILED);
  return 0;
}

}  // namespace

int32_t SPW_InitEngine() {
  PLAT_SRand(PLAT_CalendarSeconds());
  SGE_ClearQuit();
  SGE_SetAppActive(1);
  PLAT_Trace("VNMAIN: Initialising engine...\n");
  if (!SGE_InitMemoryAndKernel(0)) {
    PLAT_Trace("SPW_InitEngine: memory start failed\n");
    vnMAIN_StartBox(VNMAIN_LINE_NO_MEMORY, {std::to_string(SGE_SYSBLOCK_SIZE)});
    return 0;
  }
  if (!SPW_CreateEngineBlocks()) return EngineFails("engine blocks");
  if (!SPW_ResetObjectTypes()) return EngineFails("object type table");
  vnMAIN_StartScenePasses();
  SGE_SetWindow(nullptr);
  if (!KOPROFILE_Init() || !CreateProfileGroups()) return EngineFails("profiler");
  KOINPUT_SetCooperative(vnMAIN_GetSwitches()->bNonExclusive ? 0 : 1);
  // The devices need the video system: without one there is no window either.
  if (!KOINPUT_Init()) {
    PLAT_Trace("SPW_InitEngine: input start failed\n");
    WindowBox();
    return 0;
  }
  SGE_InitFrameTiming();
  return 1;
}

void SPW_ShutdownEngine() {
  vnMAIN_StopScenePasses();
  SPW_LoadPositionTable(nullptr);
  SPW_LoadRotationTable(nullptr);
  SPW_LoadMaterials(nullptr);
  SPW_ReleaseObjectTypes();
  KOINPUT_Shutdown();
  g_profileGroups[0] = g_profileGroups[1] = nullptr;
  SPW_SetDObjectProfiler(nullptr, -1);
  SPW_ReleaseEngineBlocks();
  // The controls live in the memory released below: a later start must not find them listed.
  GUI_ResetState();
  SGE_ShutdownKernelAndMemory();
  PLAT_ShutdownVideo();
}

int32_t vnMAIN_CreateWindow() {
  if (!PLAT_InitVideo()) {
    PLAT_Trace("vnMAIN_CreateWindow: no video system\n");
    return 0;
  }
  PLAT_ShowCursor(false);
  PLAT_Window* window =
      PLAT_CreateWindow(kWindowTitle, VN_FRONTEND_WIDTH, VN_FRONTEND_HEIGHT, PLAT_WINDOW_OPENGL);
  if (!window) return 0;
  SGE_SetWindow(window);
  // The input devices follow the new window.
  KOINPUT_Shutdown();
  return KOINPUT_Init();
}

void vnMAIN_DestroyWindow() {
  if (PLAT_Window* window = SGE_GetWindow()) {
    PLAT_DestroyWindow(window);
    SGE_SetWindow(nullptr);
  }
}

int32_t vnMAIN_PrecacheCommon() {
  uint32_t start = PLAT_TimeMs();
  PLAT_Trace(">> Begin non-terrain precaching...\n");
  PLAT_Trace(">> Non-terrain precaching took %u ms\n", PLAT_TimeMs() - start);
  return 1;
}

int32_t vnMAIN_PrecacheTerrain(const char* terrainName) {
  SPPD_DRIVERTABLE* drv = vnMAIN_GetDriver();
  if (!terrainName || !drv || !drv->SPPD_PreCacheTextures) {
    PLAT_Trace("vnMAIN_PrecacheTerrain: no terrain name or no driver\n");
    return 1;
  }
  char path[260];
  std::snprintf(path, sizeof path, "Export/Terrain/%s", terrainName);
  uint32_t start = PLAT_TimeMs();
  drv->SPPD_PreCacheTextures(vnMAIN_GetDisplay(), path, 0);
  PLAT_Trace(">> Terrain precaching of %s took %u ms\n", terrainName, PLAT_TimeMs() - start);
  return 1;
}

int32_t vnMAIN_InitGame() {
  if (!vnLOCALE_Init()) PLAT_Trace("vnMAIN_InitGame: locale strings not loaded\n");
  // The box says why; Setup takes over, as for every refusal of the display's parts.
  if (!vnMAIN_CreateWindow()) {
    WindowBox();
    return FailToSetup();
  }
  // The trial: a sound start that fails ends the game here, with no hand-over to Setup.
  if (!vnSOUND_Init()) {
    vnMAIN_DestroyWindow();
    vnLOCALE_Free();
    return 0;
  }
  vnSOUND_Close();

  // A driver file the loader refused has had its box, with the loader's words.
  g_driverModule = vnMAIN_LoadDriver();
  if (!g_driverModule) return FailToSetup();
  std::string why;
  SPW_DISPLAY* display = SPW_BindDriver(SGE_GetWindow(), g_driverModule, &why);
  if (!display) return DisplayFails(why.c_str());
  vnMAIN_SetDisplay(display);

  SPPD_MODE mode{};
  mode.Width = VN_FRONTEND_WIDTH;
  mode.Height = VN_FRONTEND_HEIGHT;
  SPPD_DRIVERTABLE* drv = vnMAIN_GetDriver();
  if (!drv->SPPD_Modify ||
      drv->SPPD_Modify(display, &mode, SGE_GetWindow(), VN_FRONTEND_MODE_MASK) != 1) {
    PLAT_Trace("vnMAIN_InitGame: front-end display mode refused\n");
    return DisplayFails(drv->SPPD_GetLastErrorString ? drv->SPPD_GetLastErrorString() : "");
  }
  SPW_FitMouseToDisplay(display);
  vnUTIL_CentreWindow();
  vnMAIN_PrecacheCommon();
  vnUTIL_CentreWindow();
  PLAT_ShowWindow(SGE_GetWindow(), true);
  vnMAIN_SetRenderOnlyFn(vnMAIN_FrameRenderOnly);

  if (!vnROOT_Create()) {
    vnMAIN_SetRenderOnlyFn(nullptr);
    vnMAIN_ShowReinstallBox();
    // The program ends: give the device, the library and the window back first.
    ReleaseDriver();
    vnMAIN_DestroyWindow();
    vnLOCALE_Free();
    return 0;
  }
  return 1;
}

void vnMAIN_DeinitGame() {
  PLAT_Trace("VNMAIN: Shutting down...\n");
  // The root leaves its children to the engine's memory; a running mission still holds nodes of
  // the display and must give them back while both live, or a later start in this process
  // frees them again.
  vnMISSCONT_EndWithProgram();
  vnROOT_Destroy();
  vnMAIN_SetRenderOnlyFn(nullptr);
  if (PLAT_Window* window = SGE_GetWindow()) PLAT_ShowWindow(window, false);
  ReleaseDriver();
  vnMAIN_DestroyWindow();
  vnLOCALE_Free();
}

void vnMAIN_StartBox(int32_t line, std::initializer_list<std::string_view> values) {
  char filled[2048];
  vnLOCALE_Fill(filled, sizeof filled, vnLOCALE_GetLine(line), values);
  const char* caption = vnLOCALE_GetLine(line + 1);
  PLAT_Trace("VNMAIN: %s: %s\n", caption, filled);
  PLAT_MessageBox(nullptr, filled, caption, PLAT_MsgBoxButtons::Ok, PLAT_MsgBoxIcon::Warning);
}

void vnMAIN_ShowReinstallBox() {
  PLAT_MessageBox(SGE_GetWindow(), vnLOCALE_GetLine(VNMAIN_LINE_REINSTALL),
                  vnLOCALE_GetLine(VNMAIN_LINE_REINSTALL_CAPTION), PLAT_MsgBoxButtons::Ok, PLAT_MsgBoxIcon::None);
}

void vnMAIN_RunSetup() {
  std::string setup = PLAT_ProgramFileName(kSetupProgram);
  PLAT_Trace("VNMAIN: starting %s\n", setup.c_str());
  if (!PLAT_ExecProgram(setup.c_str(), nullptr, 0)) vnMAIN_ShowReinstallBox();
}

int32_t vnMAIN_Start(const char* cmdline) {
  VNOPTIONS* options = vnOPTIONS_Get();
  vnOPTIONS_Load(options);
  vnOPTIONS_ApplySound(options);
  // A start's switches are its own command line's: a second start in one process (a test
  // program, a restart) keeps none of the first one's.
  *vnMAIN_MutableSwitches() = VNMAIN_SWITCHES{};
  vnMAIN_ParseCommandLine(cmdline ? cmdline : "", vnMAIN_MutableSwitches());

  if (!SPW_InitEngine()) {
    SPW_ShutdownEngine();
    return 0;
  }
  LoadPackedTables();
  if (!vnMAIN_InitGame()) {
    SPW_ShutdownEngine();
    return 0;
  }
  return 1;
}

int32_t vnMAIN_Pump(int* exitCode) {
  if (SGE_QuitRequested()) return 1;
  PLAT_Event ev;
  if (!PLAT_PollEvent(&ev)) return vnMAIN_Frame();
  if (ev.type == PLAT_EventType::Quit) {
    if (exitCode) *exitCode = ev.code;
    return 1;
  }
  if (ev.type == PLAT_EventType::Activate) {
    if (ev.active) PLAT_ShowCursor(false);
    SGE_SetAppActive(ev.active ? 1 : 0);
  } else if (ev.type == PLAT_EventType::Destroy) {
    PLAT_PostQuit(0);
  }
  return 0;
}

void vnMAIN_Stop() {
  vnMAIN_DeinitGame();
  SPW_ShutdownEngine();
}

int vnMAIN_Run(const char* cmdline) {
  if (!vnMAIN_Start(cmdline)) return VN_EXIT_START_FAILED;
  int exitCode = 0;
  while (!vnMAIN_Pump(&exitCode)) {
  }
  vnMAIN_Stop();
  return exitCode;
}
