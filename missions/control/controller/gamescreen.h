#pragma once
// The mission's own GUI screen, "Game/Game.b2d": the in-game settings panel's set and buttons,
// the letterbox's set and the mission-failed panel's set and buttons. The controller loads it
// with the mission and frees it at the mission's end; the panels take their buttons and the
// places of their texts from it.
#include <cstdint>

#include "engine/kernel/kernel.h"

struct GUI_SCREEN;
struct SPW_DISPLAYNODE;

constexpr char VNGAMESCREEN_FILE[] = "Game/Game.b2d";

// The screen's sets by index, and their names in the file.
constexpr int32_t VNGAMESCREEN_SET_SETTINGS = 0;
constexpr int32_t VNGAMESCREEN_SET_LETTERBOX = 1;
constexpr int32_t VNGAMESCREEN_SET_FAILED = 2;
constexpr int32_t VNGAMESCREEN_SETS = 3;
constexpr const char* VNGAMESCREEN_SET_NAMES[VNGAMESCREEN_SETS] = {"Settings", "Letterbox",
                                                                   "MissionFailed"};
// Button ids: the settings panel's 0-8, the mission-failed panel's 9-11.
constexpr int32_t VNGAMESCREEN_RESUME = 0;
constexpr int32_t VNGAMESCREEN_QUIT = 1;
constexpr int32_t VNGAMESCREEN_RESTART = 2;
constexpr int32_t VNGAMESCREEN_SFX_DOWN = 3;
constexpr int32_t VNGAMESCREEN_SFX_UP = 4;
constexpr int32_t VNGAMESCREEN_MUSIC_DOWN = 5;
constexpr int32_t VNGAMESCREEN_MUSIC_UP = 6;
constexpr int32_t VNGAMESCREEN_DIALOGUE_DOWN = 7;
constexpr int32_t VNGAMESCREEN_DIALOGUE_UP = 8;
constexpr int32_t VNGAMESCREEN_FAILED_RESTART = 9;
constexpr int32_t VNGAMESCREEN_FAILED_RETRY = 10;
constexpr int32_t VNGAMESCREEN_FAILED_ACCEPT = 11;
constexpr int32_t VNGAMESCREEN_BUTTONS = 12;
// The buttons' names in the file's layout, by id.
constexpr const char* VNGAMESCREEN_BUTTON_NAMES[VNGAMESCREEN_BUTTONS] = {
    "Resume",    "Quit",    "Restart",      "SfxDown",    "SfxUp",  "MusicDown",
    "MusicUp",   "DialogueDown", "DialogueUp", "FailedRestart", "Retry", "Accept"};

// Frames of a panel's set: 0 the panel's picture (its size is the panel's); the others give
// places only and have no picture. Settings: the labels of the resume, restart and quit buttons,
// then each volume's label and value. Mission failed: the portrait, the body's box, the title.
constexpr int32_t VNGAMESCREEN_FRAME_PANEL = 0;
constexpr int32_t VNGAMESCREEN_FRAME_RESUME_LABEL = 1;
constexpr int32_t VNGAMESCREEN_FRAME_RESTART_LABEL = 2;
constexpr int32_t VNGAMESCREEN_FRAME_QUIT_LABEL = 3;
constexpr int32_t VNGAMESCREEN_FRAME_SFX_LABEL = 10;  // value at 11, music 12/13, dialogue 14/15
constexpr int32_t VNGAMESCREEN_FRAME_PORTRAIT = 1;
constexpr int32_t VNGAMESCREEN_FRAME_BODY = 2;
constexpr int32_t VNGAMESCREEN_FRAME_TITLE = 3;

// Loads the screen with its buttons hidden under the task, placed on the node; none (with a
// trace) without a node or file.
GUI_SCREEN* vnMISSCONT_LoadGameScreen(SGE_TASK* task, SPW_DISPLAYNODE* node);
