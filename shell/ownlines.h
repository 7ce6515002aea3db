#pragma once
// The game's own locale lines: the texts it shows that the original table has no number for,
// from VN_LOCALE_FIRST_OWN_LINE on, each number named for the module that shows it and given its
// English words in VN_LOCALE_OWN_LINES below. A locale file that lacks such a line, or leaves it
// empty (an older file, or one made to the original table's 1002 lines), reads as these words;
// the demo's locale file (tools/mkcontent/locale.cpp) writes them from here. A new own line is a
// constant and a row of this file, its number past the last one taken.
#include <algorithm>
#include <iterator>
#include <cstdint>

#include "shell/locale.h"

// The letterbox: the HUD's line once the interface is back when keys or clicks were pressed while
// it was away: none of them was taken.
constexpr int32_t VNLETTERBOX_LINE_REFUSED = 1002;
// The debriefing's shop: the retries used ("%d" the count); a soldier's tally as it counts up
// (the experience he earned, then his kills).
constexpr int32_t VNDEBRIEF_LINE_RETRIES_USED = 1003;
constexpr int32_t VNDEBRIEF_LINE_TALLY = 1004;
// The front end: the mission screen's text when no type is mandatory; the campaign map's reason
// for a mission the data lacks ("%s" its name); the tool tip of an empty strike-team position;
// the training screen's title and its second line, to choose a course and after one was passed.
constexpr int32_t VNFE_LINE_NONE_MANDATORY = 1005;
constexpr int32_t VNFE_LINE_MISSION_ABSENT = 1006;
constexpr int32_t VNFE_LINE_EMPTY_POSITION = 1007;
constexpr int32_t VNFE_LINE_TRAINING_TITLE = 1008;
constexpr int32_t VNFE_LINE_TRAINING_CHOOSE = 1009;
constexpr int32_t VNFE_LINE_TRAINING_PASSED = 1010;
// The in-game settings panel's volume labels: effects, music, speech.
constexpr int32_t VNINGAME_LINE_VOLUME0 = 1011;
// The new platoon screen's title ("%s" the lieutenant's name as typed) and its four labels
// (platoon, insignia, lieutenant, face); the unit stats panel's title.
constexpr int32_t VNFE_LINE_NEW_PLATOON_TITLE = 1014;
constexpr int32_t VNFE_LINE_NEW_PLATOON_LABEL0 = 1015;
constexpr int32_t VNFE_LINE_STATS_TITLE = 1019;
// Why an order to a point is refused: no ground there; every way there is closed; no way there
// admits the team; no way leads there from where the team stands; only a teleporter's pads lead
// there; nobody is selected to go.
constexpr int32_t VNUI_LINE_NO_GROUND = 1020;
constexpr int32_t VNUI_LINE_CLOSED = 1021;
constexpr int32_t VNUI_LINE_TOO_ROUGH = 1022;
constexpr int32_t VNUI_LINE_CUT_OFF = 1023;
constexpr int32_t VNUI_LINE_PADS_ONLY = 1024;
constexpr int32_t VNUI_LINE_NOBODY = 1025;
// Such a reason followed by the way to the nearest ground the team reaches: each "%s" or "%d"
// takes the next of the reason, the metres and the way, in that order.
constexpr int32_t VNUI_LINE_OPEN_GROUND = 1026;
// The eight ways from east, counter-clockwise: east, north-east, north ... south-east.
constexpr int32_t VNUI_LINE_COMPASS = 1027;
// The HUD: an artillery order refused, the selection's launchers out of shells.
constexpr int32_t VNHUD_LINE_NO_SHELLS = 1035;
// C3M2's notices: those a pad left behind, those the boat still waits for ("%s" the soldiers);
// one soldier and the island he stands on ("%s" his name, "%d" the island); the word for a
// soldier the platoon has no name for; two parts of a list ("%s" each, the list so far first);
// the gongs still to ring and the islands still to clear ("%s" their numbers).
constexpr int32_t VNC3M2_LINE_LEFT_BEHIND = 1050;
constexpr int32_t VNC3M2_LINE_BOAT_WAITS = 1051;
constexpr int32_t VNC3M2_LINE_ISLAND = 1052;
constexpr int32_t VNC3M2_LINE_NAMELESS = 1053;
constexpr int32_t VNC3M2_LINE_LIST = 1054;
constexpr int32_t VNC3M2_LINE_GONGS_LEFT = 1055;
constexpr int32_t VNC3M2_LINE_ISLANDS_LEFT = 1056;
// The options screen: its title and its sound title; the five quality labels in the screen's
// order (texture, terrain, effects, terrain noise, sound quality); the colour depth, texture
// depth and hardware sound labels; the three volume labels (effects, music, speech); a depth
// ("%d" its bits); hardware sound off, then on; the quality names, lowest first.
constexpr int32_t VNFE_LINE_OPTIONS_TITLE = 1080;
constexpr int32_t VNFE_LINE_OPTIONS_SOUND_TITLE = 1081;
constexpr int32_t VNFE_LINE_OPTIONS_QUALITY0 = 1082;
constexpr int32_t VNFE_LINE_OPTIONS_COLOUR_DEPTH = 1087;
constexpr int32_t VNFE_LINE_OPTIONS_TEXTURE_DEPTH = 1088;
constexpr int32_t VNFE_LINE_OPTIONS_HARDWARE_SOUND = 1089;
constexpr int32_t VNFE_LINE_OPTIONS_VOLUME0 = 1090;
constexpr int32_t VNFE_LINE_OPTIONS_BITS = 1093;
constexpr int32_t VNFE_LINE_OPTIONS_SOUND_OFF = 1094;
constexpr int32_t VNFE_LINE_OPTIONS_LEVEL0 = 1096;
// The unit stats panel's twelve labels, rank first, in the panel's order.
constexpr int32_t VNFE_LINE_STATS_LABEL0 = 1100;
// The platoon files screen: an empty slot's name and tool tip (save mode); the word a saved slot
// shows; the titles and prompts of load and save mode; a slot's tool tip ("%s" the lieutenant,
// the platoon, the title of its next mission).
constexpr int32_t VNFE_LINE_FILES_EMPTY_NAME = 1112;
constexpr int32_t VNFE_LINE_FILES_EMPTY_TEXT = 1113;
constexpr int32_t VNFE_LINE_FILES_SAVED = 1114;
constexpr int32_t VNFE_LINE_FILES_LOAD_TITLE = 1115;
constexpr int32_t VNFE_LINE_FILES_SAVE_TITLE = 1116;
constexpr int32_t VNFE_LINE_FILES_LOAD_PROMPT = 1117;
constexpr int32_t VNFE_LINE_FILES_SAVE_PROMPT = 1118;
constexpr int32_t VNFE_LINE_FILES_DESCRIPTION = 1119;
// The missions' titles, in the mission table's order: the loading screen, the campaign map, the
// mission screen and the platoon files' tool tips show them.
constexpr int32_t VNMISSION_LINE_TITLE0 = 1120;
// Why the last mission could not be built: the platoon file does not read; the next mission is
// not in the table ("%s" its name); no memory for the mission; none for its scene; its terrain,
// then its path network, did not load ("%s" the mission's name).
constexpr int32_t VNMISSCONT_LINE_NO_PLATOON = 1145;
constexpr int32_t VNMISSCONT_LINE_UNKNOWN_MISSION = 1146;
constexpr int32_t VNMISSCONT_LINE_NO_MEMORY = 1147;
constexpr int32_t VNMISSCONT_LINE_NO_SCENE_MEMORY = 1148;
constexpr int32_t VNMISSCONT_LINE_NO_TERRAIN = 1149;
constexpr int32_t VNMISSCONT_LINE_NO_PATHS = 1150;
// The start-up's boxes, each its text and then its caption: the installation is broken; no
// usable driver file; the driver file does not load; the driver cannot draw terrain. These words
// serve a game whose locale file is gone.
constexpr int32_t VNMAIN_LINE_REINSTALL = 1151;
constexpr int32_t VNMAIN_LINE_REINSTALL_CAPTION = 1152;
constexpr int32_t VNMAIN_LINE_NO_DRIVER = 1153;
constexpr int32_t VNMAIN_LINE_DRIVER_NOT_LOADED = 1155;
constexpr int32_t VNMAIN_LINE_NO_TERRAIN_DRAWING = 1157;
// The HUD's portrait tool tip: the line a specialist's ends with, engineer, medic, sniper,
// psychic.
constexpr int32_t VNHUD_LINE_SPECIALIST0 = 1160;
// Ctrl+Insert: a platoon leader's saying, "%s" his name and then his line; the lines, one for
// each name the user input knows, in its order.
constexpr int32_t VNUI_LINE_SPEAKER = 1164;
constexpr int32_t VNUI_LINE_SPEAKER0 = 1165;
// What the system refused the start, each a text and then its caption: the engine's memory ("%s"
// the bytes); a part of the engine, which the log names; the window ("%s" the system's words);
// the driver file ("%s" the file, "%s" the loader's words); the display ("%s" the driver's words).
constexpr int32_t VNMAIN_LINE_NO_MEMORY = 1184;
constexpr int32_t VNMAIN_LINE_ENGINE_FAILED = 1186;
constexpr int32_t VNMAIN_LINE_NO_WINDOW = 1188;
constexpr int32_t VNMAIN_LINE_LIBRARY_NOT_LOADED = 1190;
constexpr int32_t VNMAIN_LINE_NO_DISPLAY = 1192;

struct VNLOCALE_OWNLINE {
  int32_t nLine;
  const char* pszWords;
};

// Every own line and its English words, by number.
inline constexpr VNLOCALE_OWNLINE VN_LOCALE_OWN_LINES[] = {
    {VNLETTERBOX_LINE_REFUSED, "Orders given during the scene were not taken: give them again"},
    {VNDEBRIEF_LINE_RETRIES_USED, "Retries used, Lieutenant: %d"},
    {VNDEBRIEF_LINE_TALLY, "XP +%d   Kills: %d"},
    {VNFE_LINE_NONE_MANDATORY, "Any strike team may go"},
    {VNFE_LINE_MISSION_ABSENT, "Mission %s cannot be played: it is not in the game's data."},
    {VNFE_LINE_EMPTY_POSITION, "Empty position"},
    {VNFE_LINE_TRAINING_TITLE, "Training"},
    {VNFE_LINE_TRAINING_CHOOSE, "Choose a course"},
    {VNFE_LINE_TRAINING_PASSED, "Course passed. Choose the next course"},
    {VNINGAME_LINE_VOLUME0, "SFX"},
    {VNINGAME_LINE_VOLUME0 + 1, "MUSIC"},
    {VNINGAME_LINE_VOLUME0 + 2, "DIALOGUE"},
    {VNFE_LINE_NEW_PLATOON_TITLE, "NEW PLATOON FOR LIEUTENANT %s"},
    {VNFE_LINE_NEW_PLATOON_LABEL0, "PLATOON"},
    {VNFE_LINE_NEW_PLATOON_LABEL0 + 1, "INSIGNIA"},
    {VNFE_LINE_NEW_PLATOON_LABEL0 + 2, "LIEUTENANT"},
    {VNFE_LINE_NEW_PLATOON_LABEL0 + 3, "FACE"},
    {VNFE_LINE_STATS_TITLE, "Unit Stats"},
    {VNUI_LINE_NO_GROUND, "No ground to walk on there."},
    {VNUI_LINE_CLOSED, "The way there is closed."},
    {VNUI_LINE_TOO_ROUGH, "The team cannot cross that ground."},
    {VNUI_LINE_CUT_OFF, "No way leads there from where the team stands."},
    {VNUI_LINE_PADS_ONLY, "Only the teleporter pads lead there: walk onto a pad and click its pole."},
    {VNUI_LINE_NOBODY, "Nobody is selected to take the order."},
    {VNUI_LINE_OPEN_GROUND, "%s Open ground %d m %s."},
    {VNUI_LINE_COMPASS, "east"},
    {VNUI_LINE_COMPASS + 1, "north-east"},
    {VNUI_LINE_COMPASS + 2, "north"},
    {VNUI_LINE_COMPASS + 3, "north-west"},
    {VNUI_LINE_COMPASS + 4, "west"},
    {VNUI_LINE_COMPASS + 5, "south-west"},
    {VNUI_LINE_COMPASS + 6, "south"},
    {VNUI_LINE_COMPASS + 7, "south-east"},
    {VNHUD_LINE_NO_SHELLS, "Artillery refused: the launchers are out of shells."},
    {VNC3M2_LINE_LEFT_BEHIND, "Left behind by the pad: %s."},
    {VNC3M2_LINE_BOAT_WAITS, "The boat waits for: %s."},
    {VNC3M2_LINE_ISLAND, "%s (island %d)"},
    {VNC3M2_LINE_NAMELESS, "a soldier"},
    {VNC3M2_LINE_LIST, "%s, %s"},
    {VNC3M2_LINE_GONGS_LEFT, "Gongs to ring: %s."},
    {VNC3M2_LINE_ISLANDS_LEFT, "Islands to clear: %s."},
    {VNFE_LINE_OPTIONS_TITLE, "Options"},
    {VNFE_LINE_OPTIONS_SOUND_TITLE, "Sound"},
    {VNFE_LINE_OPTIONS_QUALITY0, "Texture detail"},
    {VNFE_LINE_OPTIONS_QUALITY0 + 1, "Terrain detail"},
    {VNFE_LINE_OPTIONS_QUALITY0 + 2, "Effects detail"},
    {VNFE_LINE_OPTIONS_QUALITY0 + 3, "Terrain noise"},
    {VNFE_LINE_OPTIONS_QUALITY0 + 4, "Sound quality"},
    {VNFE_LINE_OPTIONS_COLOUR_DEPTH, "Colour depth"},
    {VNFE_LINE_OPTIONS_TEXTURE_DEPTH, "Texture depth"},
    {VNFE_LINE_OPTIONS_HARDWARE_SOUND, "Hardware sound"},
    {VNFE_LINE_OPTIONS_VOLUME0, "Effects volume"},
    {VNFE_LINE_OPTIONS_VOLUME0 + 1, "Music volume"},
    {VNFE_LINE_OPTIONS_VOLUME0 + 2, "Speech volume"},
    {VNFE_LINE_OPTIONS_BITS, "%d Bit"},
    {VNFE_LINE_OPTIONS_SOUND_OFF, "Off"},
    {VNFE_LINE_OPTIONS_SOUND_OFF + 1, "On"},
    {VNFE_LINE_OPTIONS_LEVEL0, "low"},
    {VNFE_LINE_OPTIONS_LEVEL0 + 1, "med"},
    {VNFE_LINE_OPTIONS_LEVEL0 + 2, "Hi"},
    {VNFE_LINE_STATS_LABEL0, "Rank"},
    {VNFE_LINE_STATS_LABEL0 + 1, "Level"},
    {VNFE_LINE_STATS_LABEL0 + 2, "Kills"},
    {VNFE_LINE_STATS_LABEL0 + 3, "Missions"},
    {VNFE_LINE_STATS_LABEL0 + 4, "Experience"},
    {VNFE_LINE_STATS_LABEL0 + 5, "Health"},
    {VNFE_LINE_STATS_LABEL0 + 6, "Accuracy"},
    {VNFE_LINE_STATS_LABEL0 + 7, "Range"},
    {VNFE_LINE_STATS_LABEL0 + 8, "Speed"},
    {VNFE_LINE_STATS_LABEL0 + 9, "Armour"},
    {VNFE_LINE_STATS_LABEL0 + 10, "Reflex"},
    {VNFE_LINE_STATS_LABEL0 + 11, "Courage"},
    {VNFE_LINE_FILES_EMPTY_NAME, "EMPTY SLOT"},
    {VNFE_LINE_FILES_EMPTY_TEXT, "NO PLATOON IS SAVED HERE"},
    {VNFE_LINE_FILES_SAVED, "PLATOON SAVED"},
    {VNFE_LINE_FILES_LOAD_TITLE, "LOAD PLATOON"},
    {VNFE_LINE_FILES_SAVE_TITLE, "SAVE PLATOON"},
    {VNFE_LINE_FILES_LOAD_PROMPT, "CHOOSE A PLATOON"},
    {VNFE_LINE_FILES_SAVE_PROMPT, "CHOOSE A SLOT"},
    {VNFE_LINE_FILES_DESCRIPTION, "LT %s, %s: %s"},
    {VNMISSION_LINE_TITLE0, "Training I"},
    {VNMISSION_LINE_TITLE0 + 1, "Training IV"},
    {VNMISSION_LINE_TITLE0 + 2, "Training II"},
    {VNMISSION_LINE_TITLE0 + 3, "Training III"},
    {VNMISSION_LINE_TITLE0 + 4, "First Landing"},
    {VNMISSION_LINE_TITLE0 + 5, "Night Watch"},
    {VNMISSION_LINE_TITLE0 + 6, "Homestead"},
    {VNMISSION_LINE_TITLE0 + 7, "Dry Wells"},
    {VNMISSION_LINE_TITLE0 + 8, "Sand Wall"},
    {VNMISSION_LINE_TITLE0 + 9, "Below"},
    {VNMISSION_LINE_TITLE0 + 10, "White Out"},
    {VNMISSION_LINE_TITLE0 + 11, "Red Dust"},
    {VNMISSION_LINE_TITLE0 + 12, "Canopy"},
    {VNMISSION_LINE_TITLE0 + 13, "Harvest"},
    {VNMISSION_LINE_TITLE0 + 14, "Glacier"},
    {VNMISSION_LINE_TITLE0 + 15, "Pickup"},
    {VNMISSION_LINE_TITLE0 + 16, "Green Hell"},
    {VNMISSION_LINE_TITLE0 + 17, "Tunnels"},
    {VNMISSION_LINE_TITLE0 + 18, "Cold Front"},
    {VNMISSION_LINE_TITLE0 + 19, "Deep Green"},
    {VNMISSION_LINE_TITLE0 + 20, "Hive Road"},
    {VNMISSION_LINE_TITLE0 + 21, "Blue Hour"},
    {VNMISSION_LINE_TITLE0 + 22, "Last Ridge"},
    {VNMISSION_LINE_TITLE0 + 23, "The Pit"},
    {VNMISSION_LINE_TITLE0 + 24, "Aftermath"},
    {VNMISSCONT_LINE_NO_PLATOON, "The platoon file cannot be read."},
    {VNMISSCONT_LINE_UNKNOWN_MISSION, "Mission %s is unknown."},
    {VNMISSCONT_LINE_NO_MEMORY, "There is no memory for the mission."},
    {VNMISSCONT_LINE_NO_SCENE_MEMORY, "There is no memory for the mission's scene."},
    {VNMISSCONT_LINE_NO_TERRAIN, "Mission %s cannot be played: its terrain did not load."},
    {VNMISSCONT_LINE_NO_PATHS, "Mission %s cannot be played: its path network did not load."},
    {VNMAIN_LINE_REINSTALL, "Please uninstall and then reinstall Vantoria"},
    {VNMAIN_LINE_REINSTALL_CAPTION, "Reinstall Required"},
    {VNMAIN_LINE_NO_DRIVER, "Unable to find the Korrath GFXDRV driver!"},
    {VNMAIN_LINE_NO_DRIVER + 1, "GFXDRV Driver not found"},
    {VNMAIN_LINE_DRIVER_NOT_LOADED, "There was an error loading driver file! Please check file permissions."},
    {VNMAIN_LINE_DRIVER_NOT_LOADED + 1, "Driver File Load Error"},
    {VNMAIN_LINE_NO_TERRAIN_DRAWING, "This driver does not support terrains rendering! Please re-install this package."},
    {VNMAIN_LINE_NO_TERRAIN_DRAWING + 1, "Fatal Setup Error"},
    {VNHUD_LINE_SPECIALIST0, "COMBAT ENGINEER"},
    {VNHUD_LINE_SPECIALIST0 + 1, "MEDIC"},
    {VNHUD_LINE_SPECIALIST0 + 2, "SNIPER"},
    {VNHUD_LINE_SPECIALIST0 + 3, "PSYCHIC"},
    {VNUI_LINE_SPEAKER, "%s: %s"},
    {VNUI_LINE_SPEAKER0, "Stay sharp, the ground is moving."},
    {VNUI_LINE_SPEAKER0 + 1, "Squads, check your spacing."},
    {VNUI_LINE_SPEAKER0 + 2, "Hold the line until I say otherwise."},
    {VNUI_LINE_SPEAKER0 + 3, "Nobody gets left out here."},
    {VNUI_LINE_SPEAKER0 + 4, "Eyes up. They come from below."},
    {VNUI_LINE_SPEAKER0 + 5, "Short bursts, people. Make them count."},
    {VNUI_LINE_SPEAKER0 + 6, "Medic to the front, now."},
    {VNUI_LINE_SPEAKER0 + 7, "Quiet. Listen to the ridge."},
    {VNUI_LINE_SPEAKER0 + 8, "We dig in at the next rise."},
    {VNUI_LINE_SPEAKER0 + 9, "Ammunition check, sound off."},
    {VNUI_LINE_SPEAKER0 + 10, "Keep moving, do not bunch up."},
    {VNUI_LINE_SPEAKER0 + 11, "The retrieval boat will not wait."},
    {VNUI_LINE_SPEAKER0 + 12, "Mark the holes and burn them."},
    {VNUI_LINE_SPEAKER0 + 13, "Flank left, I have the right."},
    {VNUI_LINE_SPEAKER0 + 14, "Steady. Let them come to us."},
    {VNUI_LINE_SPEAKER0 + 15, "Every soldier home tonight."},
    {VNUI_LINE_SPEAKER0 + 16, "Signal is weak, stay close."},
    {VNUI_LINE_SPEAKER0 + 17, "Tag it, bag it, move on."},
    {VNUI_LINE_SPEAKER0 + 18, "Good work. Now do it again."},
    {VNMAIN_LINE_NO_MEMORY, "Vantoria cannot start: the system refused the %s bytes of memory it needs."},
    {VNMAIN_LINE_NO_MEMORY + 1, "Not Enough Memory"},
    {VNMAIN_LINE_ENGINE_FAILED, "Vantoria's engine did not start; its log names the part that failed."},
    {VNMAIN_LINE_ENGINE_FAILED + 1, "Engine Start Error"},
    {VNMAIN_LINE_NO_WINDOW, "Vantoria cannot open its window: %s"},
    {VNMAIN_LINE_NO_WINDOW + 1, "Window Error"},
    {VNMAIN_LINE_LIBRARY_NOT_LOADED, "The library %s cannot be loaded: %s"},
    {VNMAIN_LINE_LIBRARY_NOT_LOADED + 1, "Library Load Error"},
    {VNMAIN_LINE_NO_DISPLAY, "Vantoria cannot make its display: %s"},
    {VNMAIN_LINE_NO_DISPLAY + 1, "Display Error"},
};

// Rows in rising order, so that a number is given once and found by halves; every one past the
// original table and inside the file's reach, and with words.
constexpr bool vnLOCALE_OwnLinesInOrder() {
  int32_t last = VN_LOCALE_FIRST_OWN_LINE - 1;
  for (const VNLOCALE_OWNLINE& row : VN_LOCALE_OWN_LINES) {
    if (row.nLine <= last || row.nLine >= VN_LOCALE_NUM_LINES || !row.pszWords || !row.pszWords[0]) return false;
    last = row.nLine;
  }
  return true;
}
static_assert(vnLOCALE_OwnLinesInOrder(), "own lines out of order, given twice, out of reach or without words");

// The own line's words; none for a number that is no own line.
constexpr const char* vnLOCALE_OwnWords(int32_t line) {
  const auto* end = std::end(VN_LOCALE_OWN_LINES);
  const auto* row = std::lower_bound(std::begin(VN_LOCALE_OWN_LINES), end, line,
                                     [](const VNLOCALE_OWNLINE& r, int32_t n) { return r.nLine < n; });
  return row != end && row->nLine == line ? row->pszWords : nullptr;
}
