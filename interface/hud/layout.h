#pragma once
// The HUD's screen file as the HUD reads it and the content tools write it: its sets in order,
// the names of its controls, and the frames that place the bars over the portraits.
#include <array>
#include <cstdint>

constexpr const char* VNHUD_SCREEN_FILE = "hud/hud.b2d";
constexpr int32_t VNHUD_SETS = 22;
constexpr std::array<const char*, VNHUD_SETS> VNHUD_SET_NAMES{
    "StrikeTeam",      "StrikeTeamEnd",   "StrikeTeamEnd2", "Command",      "InfoBar",
    "UnitInfo",        "white32",         "health_small",   "ammo_bar",     "health_dial",
    "commands_std",    "commands_unique", "formation",      "formation_panel", "agression_icon",
    "compass",         "IconSwapFrame",   "psi_bar",        "GreyOutFrame", "Incoming",
    "artillery",       "retreival"};
enum VNHUD_SET : int32_t {
  VNHUD_SET_STRIKETEAM = 0,
  VNHUD_SET_COMMAND = 3,
  VNHUD_SET_UNITINFO = 5,
  VNHUD_SET_WHITE = 6,
  VNHUD_SET_COMMANDS_STD = 10,
  VNHUD_SET_COMMANDS_UNIQUE = 11,
  VNHUD_SET_FORMATION_PANEL = 13,
};

// Frames of the StrikeTeam set: the top-left of each portrait's bars, and of the psychic
// energy bars of the specialists' portraits.
constexpr int32_t VNHUD_FRAME_BARS = 1000;      // 1000-1020
constexpr int32_t VNHUD_FRAME_PSI_BARS = 2000;  // 2000-2002

// The name of control 0-58 in the screen file ("Portrait00", "Standard03" ...), null outside.
const char* vnHUD_ControlName(int32_t id);
// The set whose group lists the control.
int32_t vnHUD_ControlSet(int32_t id);
