#pragma once
// The two panels a running mission opens over itself, children of the mission controller: the
// in-game settings panel (type 52: resume, quit or restart, and the three volumes) and the
// mission-failed panel (type 53, p1 the lost result 2 or 3: why, the lieutenant's portrait, and
// restart, retry while retries are left, or accept). While one is up the game is paused, the
// controller's whole tree is suspended but the panel, the scene is darkened and the pointer's
// input goes to the panel. Each ends with a result that the controller acts on.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "shell/ownlines.h"

// Results of the settings panel.
constexpr int32_t VNINGAME_SETTINGS_RESUME = 0;
constexpr int32_t VNINGAME_SETTINGS_QUIT = 1;
constexpr int32_t VNINGAME_SETTINGS_RESTART = 2;
// Results of the mission-failed panel; accepting the defeat ends it with the lost result.
constexpr int32_t VNINGAME_FAILED_RESTART = 4;
constexpr int32_t VNINGAME_FAILED_RETRY = 5;

// How far the scene darkens under a panel, and how fast.
constexpr float VNINGAME_DARK_LEVEL = 0.7f;
constexpr float VNINGAME_SETTINGS_FADE_SECONDS = 0.4f;
constexpr float VNINGAME_FAILED_FADE_SECONDS = 1.2f;
// The body text of the mission-failed panel holds at most this many characters and its end.
constexpr int32_t VNINGAME_BODY_SIZE = 2000;

// Locale lines: the settings panel's button labels, the mission-failed panel's titles and
// bodies, and the tool tips (this table's entry by button id).
constexpr int32_t VNINGAME_LINE_RESUME = 493;
constexpr int32_t VNINGAME_LINE_QUIT = 494;
constexpr int32_t VNINGAME_LINE_RESTART = 495;
constexpr int32_t VNINGAME_LINE_LT_TITLE = 464;
constexpr int32_t VNINGAME_LINE_LOST_TITLE = 465;
constexpr int32_t VNINGAME_LINE_RETRIES = 466;  // "%d" stands for the retries left
constexpr int32_t VNINGAME_LINE_LT_BODY = 467;
constexpr int32_t VNINGAME_LINE_LOST_BODY = 468;
// The settings panel's volume labels are own lines from VNINGAME_LINE_VOLUME0 (shell/ownlines.h).
constexpr int32_t VNINGAME_TOOLTIP_TABLE = 492;

// Registers types 52 and 53; 1 when the kernel took both.
int32_t vnINGAME_RegisterPanels();
SGE_RESULT vnINGAME_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                            SGE_PARAM p2);
