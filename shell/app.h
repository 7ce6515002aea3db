#pragma once
// The program's shell: engine start and stop, game start and stop, and the hand-over to Setup.
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "engine/driver/sppd.h"

struct PLAT_Library;
struct KOPROFILE_GROUP;

// The program's exit status when start-up fails, so that scripts can tell it from a quit.
constexpr int VN_EXIT_START_FAILED = 1;

// The whole program: start, message loop, shutdown. The exit code of the last quit event, or
// VN_EXIT_START_FAILED when start-up fails.
int vnMAIN_Run(const char* cmdline);
// The run in its three parts. Start: options, command line, engine, packed tables and game; 1,
// or 0 with the engine shut down again. Pump: one pending window event, or one frame when none
// is pending; 1 once the program is to end, with the quit event's code in *exitCode when it
// ended by one. Stop: game and engine shut down.
int32_t vnMAIN_Start(const char* cmdline);
int32_t vnMAIN_Pump(int* exitCode);
void vnMAIN_Stop();

int32_t SPW_InitEngine();
void SPW_ShutdownEngine();
// The scene passes of every frame (animation, update, procedures, sprites, events), which the
// engine's start installs and its shutdown removes.
void vnMAIN_StartScenePasses();
void vnMAIN_StopScenePasses();
int32_t vnMAIN_InitGame();
void vnMAIN_DeinitGame();
int32_t vnMAIN_CreateWindow();
void vnMAIN_DestroyWindow();
// A start's box, owned by no window: the own locale line filled with the values, under the
// caption on the line after it; traced as well.
void vnMAIN_StartBox(int32_t line, std::initializer_list<std::string_view> values = {});
// Replaces the program with Setup; when that cannot be done, the reinstall box.
void vnMAIN_RunSetup();
void vnMAIN_ShowReinstallBox();
int32_t vnMAIN_PrecacheCommon();
int32_t vnMAIN_PrecacheTerrain(const char* terrainName);

// Profile group 0 "System" (whole frame, "FSyncs", "Anim", "PDisplays", "DORender").
KOPROFILE_GROUP* vnMAIN_GetProfileGroup(int32_t index);

// Front-end display mode: 640 by 480 for the device, while the player's stored mode stays.
constexpr int32_t VN_FRONTEND_WIDTH = 640;
constexpr int32_t VN_FRONTEND_HEIGHT = 480;
constexpr uint32_t VN_FRONTEND_MODE_MASK =
    SPPD_MODIFY_WIDTH | SPPD_MODIFY_HEIGHT | SPPD_MODIFY_RESTORE_PREFS;  // 0x83
