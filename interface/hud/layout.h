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
  VNHUD_SET_STRIKETEAM_END = 1,   // the panel's background without the extended panel
  VNHUD_SET_STRIKETEAM_END2 = 2,  // and with it
  VNHUD_SET_COMMAND = 3,
  VNHUD_SET_INFOBAR = 4,
  VNHUD_SET_UNITINFO = 5,
  VNHUD_SET_WHITE = 6,
  VNHUD_SET_AMMO_BAR = 8,
  VNHUD_SET_HEALTH_DIAL = 9,
  VNHUD_SET_COMMANDS_STD = 10,
  VNHUD_SET_COMMANDS_UNIQUE = 11,
  VNHUD_SET_FORMATION_PANEL = 13,
  VNHUD_SET_AGGRESSION = 14,
  VNHUD_SET_COMPASS = 15,
  VNHUD_SET_GREYOUT_FRAME = 18,
  VNHUD_SET_INCOMING = 19,
  VNHUD_SET_ARTILLERY = 20,
  VNHUD_SET_RETRIEVAL = 21,
};

// Frames of the StrikeTeam set: the top-left of each portrait's bars, and of the psychic
// energy bars of the specialists' portraits.
constexpr int32_t VNHUD_FRAME_BARS = 1000;      // 1000-1020
constexpr int32_t VNHUD_FRAME_PSI_BARS = 2000;  // 2000-2002

// The screen file is laid out for the smallest display the game runs in; on a larger one the
// HUD keeps the layout's bottom-right corner at the display's, as everything of it moves.
constexpr float VNHUD_LAYOUT_WIDTH = 640.0f;
constexpr float VNHUD_LAYOUT_HEIGHT = 480.0f;

// Frame 0 of a set is its picture, or the place of what it names: the message line's top-left
// (InfoBar), the current soldier's portrait (UnitInfo), his magazine bar (ammo_bar). The
// compass frame's offset is its centre measured from the display's top-right corner; the
// gauge's face is frame 0 of health_dial and its needle, turned about the face's centre,
// frame 1. Places are those of the layout's display and move with the panel.
constexpr int32_t VNHUD_FRAME_PICTURE = 0;
constexpr int32_t VNHUD_FRAME_NEEDLE = 1;

// Frames of agression_icon: 0-3 the four aggression buttons' pictures, 4-7 the same lit, as
// the button of the current soldier's level shows.
constexpr int32_t VNHUD_FRAME_AGGRESSION_LIT = 4;

// The name of control 0-58 in the screen file ("Portrait00", "Standard03" ...), null outside.
const char* vnHUD_ControlName(int32_t id);
// The set whose group lists the control.
int32_t vnHUD_ControlSet(int32_t id);
