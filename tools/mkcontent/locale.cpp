#include "tools/mkcontent/locale.h"

#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "frontend/debrief.h"
#include "frontend/ingame.h"
#include "frontend/interface.h"
#include "frontend/letterbox.h"
#include "interface/hud/hudtask.h"
#include "interface/input/userinput.h"
#include "missions/control/controller/controller.h"
#include "missions/control/endgame/endseq.h"
#include "shell/app.h"
#include "shell/discover.h"
#include "tools/mkcontent/missionrow.h"
#include "tools/writers/locale_writer.h"
#include "world/mission/missiondef.h"
#include "world/unittype/unittype.h"

namespace {

// A few lines per language; the rest of the table reads as empty lines.
const std::map<int, std::string> kLines[4] = {
    {{0, "Vantoria"}, {1, "Loading..."}, {2, "Mission complete"}, {3, "Mission failed"}},
    {{0, "Vantoria"}, {1, "Laden..."}, {2, "Einsatz erfuellt"}, {3, "Einsatz gescheitert"}},
    {{0, "Vantoria"}, {1, "Cargando..."}, {2, "Mision cumplida"}, {3, "Mision fallida"}},
    {{0, "Vantoria"}, {1, "Chargement..."}, {2, "Mission accomplie"}, {3, "Mission echouee"}},
};

// A table as the game reads it: its heading line at the base, entry i on base + i + 1.
void Table(std::map<int, std::string>* lines, int base, const std::vector<std::string>& entries) {
  (*lines)[base] = "";
  for (size_t i = 0; i < entries.size(); ++i) (*lines)[base + 1 + static_cast<int>(i)] = entries[i];
}

// The HUD's English names: ranks (423), its controls (515), the standard commands (575, 586)
// and the special ones (590), and the weapons its portraits show (unit type names, 0).
void HudLines(std::map<int, std::string>* lines) {
  // Rank 4 is the lieutenant's: the one soldier of a platoon that may hold it.
  Table(lines, 423, {"Private", "Corporal", "Sergeant", "Staff Sergeant", "Lieutenant", "Captain",
                     "Major", "Colonel", "General"});
  std::vector<std::string> controls(59);
  controls[21] = "Squad 1";
  controls[22] = "Squad 2";
  controls[23] = "Squad 3";
  controls[24] = "Formations";
  const char* aggression[] = {"Fire at will", "Return fire", "Hold fire", "Stealth"};
  for (int i = 0; i < 4; ++i) controls[46 + static_cast<size_t>(i)] = aggression[i];
  const char* formations[] = {"Arrow head", "Single file", "Extended line", "Spearhead",
                              "Twin file", "Circle", "Semicircle", "Scatter"};
  for (int i = 0; i < 8; ++i) controls[50 + static_cast<size_t>(i)] = formations[i];
  controls[58] = "Portraits";
  Table(lines, 515, controls);
  Table(lines, 575, {"Move", "Freeze", "Attack", "Hold Ground", "Guard unit", "Search light",
                     "Assign/Cancel waypoints", "Go to waypoints", "Patrol waypoints",
                     "Go to the retrieval zone, into the boat once it is down"});
  Table(lines, 586, {"Bounce", "Pick up bug", "Mission"});
  Table(lines, 590, {"Heal", "Repair", "Sense bug", "Control mind", "Force shield",
                     "Psychic shadow", "Lay mines", "Medevac", "Snipe", "Detonate mines", "Cloak",
                     "Power shield", "Call the retrieval boat: lieutenant beside the zone, nobody in it",
                     "Airstrike", "Spy camera", "Micro Rocket",
                     "Artillery"});
  // Weapon names only: the low lines of table 0 carry the loading screen's texts. Each names one
  // item: the mission screen adds an "s" where a mission asks for other than one of a type.
  (*lines)[1 + VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0] = "Smart rifle";
  (*lines)[1 + VN_UNIT_TYPE_WEAPON_SMARTRIFLE_1] = "Smart rifle II";
  (*lines)[1 + VN_UNIT_TYPE_WEAPON_REVOLVER] = "Revolver";
  (*lines)[1 + VN_UNIT_TYPE_WEAPON_SNIPER] = "Sniper rifle";
  // And the outfitting view's lists.
  (*lines)[1 + VN_UNIT_TYPE_WEAPON_CHAINCANNON_0] = "Chain cannon";
  (*lines)[1 + VN_UNIT_TYPE_WEAPON_FLAME_0] = "Flamer";
  (*lines)[1 + VN_UNIT_TYPE_WEAPON_GRENADE_0] = "Grenade launcher";
  (*lines)[1 + VN_UNIT_TYPE_WEAPON_SHOTGUN_0] = "Shotgun";
  (*lines)[1 + VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0] = "Light rifle";
  (*lines)[1 + VN_UNIT_TYPE_TECH_COMBAT_HARNESS] = "Combat harness";
  (*lines)[1 + VN_UNIT_TYPE_TECH_COMBAT_BOOSTER_1] = "Combat booster";
  // And the rest of the upgrade shop's rows.
  (*lines)[1 + VN_UNIT_TYPE_WEAPON_LIGHTCANNON_0] = "Light cannon";
  (*lines)[1 + VN_UNIT_TYPE_WEAPON_MISSILE_0] = "Missile launcher";
  (*lines)[1 + VN_UNIT_TYPE_WEAPON_NUKEMISSILE_0] = "Nuke launcher";
  (*lines)[1 + VN_UNIT_TYPE_WEAPON_PLASMACANNON_0] = "Plasma cannon";
  (*lines)[1 + VN_UNIT_TYPE_WEAPON_PLASMAGUN_0] = "Plasma gun";
  (*lines)[1 + VN_UNIT_TYPE_TECH_FIELD_BINOCULARS_1] = "Field binoculars";
}

// The hub's unit names: the types the demo missions ask for, and the bugs the briefing shows
// as "name:description".
void HubLines(std::map<int, std::string>* lines) {
  (*lines)[1 + VN_UNIT_TYPE_TERRAN_MEDIC] = "Medic";
  (*lines)[1 + VN_UNIT_TYPE_TERRAN_MEDIC_FEM] = "Medic";
  (*lines)[1 + VN_UNIT_TYPE_TECH_TARGETING_SYSTEM_1] = "Targeting system";
  (*lines)[1 + VN_UNIT_TYPE_BUG_WARRIOR] = "Warrior:The swarm's foot soldier, quick and many.";
  (*lines)[1 + VN_UNIT_TYPE_BUG_HOPPER] = "Hopper:It leaps the ridges and strikes from above.";
}

// The tactical maps' tool tips by button index: the small map's (505), the big map's (511).
void MapLines(std::map<int, std::string>* lines) {
  Table(lines, 505, {"Pan", "Timer only", "Big map", "Small map", "Big map"});
  Table(lines, 511, {"Map", "Hide the map", "Small map"});
}

// The in-game panels' English texts: the mission-failed panel's titles and bodies, and the
// table of the panels' button names (their labels and tool tips, by button id).
void PanelLines(std::map<int, std::string>* lines) {
  (*lines)[464] = "Lieutenant killed";
  (*lines)[465] = "Mission failed";
  (*lines)[466] = "Retries left: %d";
  (*lines)[467] = "The lieutenant has fallen. Without him the platoon cannot go on.";
  (*lines)[468] = "The mission's objectives were not met.";
  Table(lines, 492, {"Resume", "Quit", "Restart", "SFX down", "SFX up", "Music down", "Music up",
                     "Dialogue down", "Dialogue up", "Restart", "Retry", "Accept"});
}

// The retrieval zone's messages on the HUD, by its state: closed, the lieutenant near with
// soldiers inside or without, locked, its door open. Each says what the player does next: the
// boat is called with the lieutenant beside the green zone and nobody in it, and boarded by
// walking in once it is down.
void RetrievalLines(std::map<int, std::string>* lines) {
  (*lines)[476] = "Bring the lieutenant beside the green retrieval zone";
  (*lines)[477] = "Clear the green zone: the boat lands only when nobody stands in it";
  (*lines)[478] = "Call the retrieval boat: CR or Ctrl+R";
  (*lines)[479] = "The boat is coming: keep out of the green zone";
  (*lines)[480] = "The boat is down: walk everyone into the green zone, or press R";
}

// The front end's English texts: the tool tips of its controls (line 217 plus the control's
// id), the insignias' platoon names and the start screen's greetings.
void FrontEndLines(std::map<int, std::string>* lines) {
  std::vector<std::string> tips(VNFE_OPTIONS_BACK + 1);
  const char* start[] = {"Continue the campaign", "Name a new platoon", "Load or save a platoon",
                         "Options", "Leave the game", "Training"};
  for (size_t i = 0; i < 6; ++i) tips[i] = start[i];
  const char* platoon[] = {"Previous insignia", "Next insignia", "Previous face", "Next face",
                           "Accept the platoon", "Back to the menu", "The platoon's name",
                           "The lieutenant's name"};
  for (size_t i = 0; i < 8; ++i) tips[VNFE_NEWPLATOON_PREV_INSIGNIA + i] = platoon[i];
  for (int32_t i = 0; i < VNFE_FILES_SLOTS; ++i)
    tips[static_cast<size_t>(VNFE_FILES_SLOT0 + i)] = "Slot " + std::to_string(i);
  tips[VNFE_FILES_LOAD] = "Load the platoon";
  tips[VNFE_FILES_LOAD_BACK] = "Back";
  tips[VNFE_FILES_SAVE] = "Save the platoon";
  tips[VNFE_FILES_SAVE_BACK] = "Back";
  tips[VNFE_TRAINING_BACK] = "Back to the menu";
  for (int32_t i = 0; i < VNFE_OPTIONS_LISTED; ++i)
    tips[static_cast<size_t>(VNFE_OPTIONS_MODE0 + i)] = "Missions run in this display mode";
  const char* options[] = {"Earlier display modes", "Later display modes", "Less texture detail",
                           "More texture detail", "16-bit textures", "32-bit textures",
                           "16-bit colour", "32-bit colour", "Less terrain detail",
                           "More terrain detail", "Fewer effects", "More effects",
                           "Less terrain noise", "More terrain noise", "Sound by software",
                           "Sound by the sound card", "Lower sound quality", "Higher sound quality",
                           "Quieter effects", "Louder effects", "Quieter music", "Louder music",
                           "Quieter speech", "Louder speech", "Keep these options",
                           "Keep these options and go back"};
  for (size_t i = 0; i < std::size(options); ++i) tips[VNFE_OPTIONS_MODES_UP + i] = options[i];
  tips[VNFE_STATS_PREV_MEDALS] = "Previous medals";
  tips[VNFE_STATS_NEXT_MEDALS] = "More medals";
  tips[VNFE_OUTFIT_ITEMS_UP] = tips[VNFE_OUTFIT_TECH_UP] = "Scroll up";
  tips[VNFE_OUTFIT_ITEMS_DOWN] = tips[VNFE_OUTFIT_TECH_DOWN] = "Scroll down";
  const char* campaign[] = {"Save the platoon to a file", "On to the mission", "Back to the menu"};
  for (size_t i = 0; i < 3; ++i) tips[VNFE_CAMPAIGN_FILES + i] = campaign[i];
  const char* mission[] = {"The mission's briefing", "The reserve and the soldier's record",
                           "The reserve and the soldier's outfit", "Launch the mission",
                           "Back to the campaign map"};
  for (size_t i = 0; i < 5; ++i) tips[VNFE_MISSION_BRIEFING_ID + i] = mission[i];
  tips[VNFE_MISSION_BACK2] = "On to the campaign map";  // also the debriefing's continue
  tips[VNFE_BRIEF_TEXT_PAGE] = "The briefing's text";
  tips[VNFE_BRIEF_BUG_PAGE] = "The mission's bugs";
  tips[VNFE_BRIEF_PREV_BUG] = "Previous bug";
  tips[VNFE_BRIEF_NEXT_BUG] = "Next bug";
  tips[VNFE_BRIEF_BUGS_UP] = tips[VNFE_BRIEF_TEXT_UP] = tips[VNFE_DEBRIEF_UP] = "Scroll up";
  tips[VNFE_BRIEF_BUGS_DOWN] = tips[VNFE_BRIEF_TEXT_DOWN] = tips[VNFE_DEBRIEF_DOWN] = "Scroll down";
  for (int32_t i = 0; i < VNFE_DEBRIEF_SHOP_ROWS; ++i)
    tips[static_cast<size_t>(VNFE_DEBRIEF_SHOP_ROW0 + i)] = "Buy this upgrade, or sell it back";
  tips[VNFE_STRIKE_VIEWMODE_ID] = "Show the soldiers or their equipment";
  tips[VNFE_STRIKE_AUTOSELECT_ID] = "Fill the strike team with the best soldiers for the mission";
  for (int32_t i = 0; i < VNFE_STRIKE_SPECIALISTS; ++i) {
    tips[static_cast<size_t>(VNFE_STRIKE_PREV_SPECIALIST0 + i)] = "Previous specialist type";
    tips[static_cast<size_t>(VNFE_STRIKE_NEXT_SPECIALIST0 + i)] = "Next specialist type";
  }
  tips[VNFE_OUTFIT_DEFAULT_ITEMS] = "His default items";
  tips[VNFE_OUTFIT_DEFAULT_TECH] = "His default tech";
  const char* courses[] = {"Movement course", "Weapons course", "Squad tactics course", "Specialists course"};
  for (int32_t i = 0; i < VNFE_TRAINING_COURSES; ++i) tips[static_cast<size_t>(VNFE_TRAINING_COURSE0 + i)] = courses[i];
  Table(lines, VNFE_TOOLTIP_TABLE, tips);
  Table(lines, VNFE_LINE_INSIGNIA0 - 1, {"Ironjacks", "Night Wardens", "Red Talons", "Stormcrows",
                                         "Grey Lancers", "Iron Moths", "Black Adders", "Sun Hawks",
                                         "Deep Rangers"});
  // The unit stats panel's rank titles and level line.
  Table(lines, 433, {"Private", "Corporal", "Sergeant", "Staff Sergeant", "Lieutenant", "Captain",
                     "Major", "Colonel", "General", "Level %d"});
  (*lines)[VNFE_LINE_PLATOON_NOT_SAVED] = "The platoon was not saved: the disk refused it";
  (*lines)[VNFE_LINE_OPTIONS_NOT_SAVED] = "The options were not saved: the disk refused them";
  (*lines)[VNFE_LINE_PLATOON_DAMAGED] = "The platoon in play is damaged and cannot be continued";
  (*lines)[VNFE_LINE_PLATOON_GONE] = "The platoon in play is gone: its file was removed";
  (*lines)[VNFE_LINE_WON_MISSION_LOST] = "The won mission is not saved: leave again and it is lost";
  (*lines)[VNFE_LINE_GREETING] = "Welcome, recruit";
  (*lines)[VNFE_LINE_GREETING_LT] = "Welcome, Lieutenant %s";
  Table(lines, VNFE_LINE_COURSE0 - 1, {"Movement", "Weapons", "Squad Tactics", "Specialists"});
  // The debriefing's upgrade shop: its title with the platoon's name, headers, no retries.
  Table(lines, VNDEBRIEF_LINE_SHOP_TITLE - 1, {"Upgrades for %s", "Upgrade", "Cost", "No retries used"});
  // The medals, by medal word: the campaign badges, many kills, many missions, earned in play.
  Table(lines, 454, {"First Campaign Badge", "Second Campaign Badge", "Third Campaign Badge",
                     "Marksman's Cross", "Veteran's Star", "Lieutenant's Valour", "Rescue Medal",
                     "Field Honour"});
}

// The game's own lines for orders refused, 1020 to 1049, above the original table's:
// - 1020-1025, why no selected soldier walks to the ground clicked: none there; every way there
//   closed; no way there the team may take; no way from where it stands; only the teleporter
//   pads lead there; nobody selected to go;
// - 1026, such a reason followed by the way to the nearest ground the team reaches: each "%s" or
//   "%d" takes the next of the reason, the metres and the way, in that order;
// - 1027-1034, the eight ways, from east counter-clockwise;
// - 1035, an artillery order refused, the selection's launchers out of shells.
void OrderLines(std::map<int, std::string>* lines) {
  (*lines)[VNUI_LINE_NO_GROUND] = "No ground to walk on there.";
  (*lines)[VNUI_LINE_CLOSED] = "The way there is closed.";
  (*lines)[VNUI_LINE_TOO_ROUGH] = "The team cannot cross that ground.";
  (*lines)[VNUI_LINE_CUT_OFF] = "No way leads there from where the team stands.";
  (*lines)[VNUI_LINE_PADS_ONLY] = "Only the teleporter pads lead there: walk onto a pad and click its pole.";
  (*lines)[VNUI_LINE_NOBODY] = "Nobody is selected to take the order.";
  (*lines)[VNUI_LINE_OPEN_GROUND] = "%s Open ground %d m %s.";
  const char* ways[VNUI_COMPASS_WAYS] = {"east", "north-east", "north", "north-west",
                                         "west", "south-west", "south", "south-east"};
  for (int32_t i = 0; i < VNUI_COMPASS_WAYS; ++i) (*lines)[VNUI_LINE_COMPASS + i] = ways[i];
  (*lines)[VNHUD_LINE_NO_SHELLS] = "Artillery refused: the launchers are out of shells.";
}

// The credits' headings: who made the game (942 to 953) and, scrolling faster, whom it thanks
// (954 to 1000); then the closing line (1001).
void CreditLines(std::map<int, std::string>* lines) {
  const char* makers[] = {"Direction",       "Game Design",    "Engine Programming",
                          "Game Programming", "Tools",          "Art",
                          "Animation",        "Sound",          "Music",
                          "Writing",          "Quality",        "Production"};
  int line = VNENDSEQ_FAST_HEADING - static_cast<int>(std::size(makers)) + 1;
  for (const char* heading : makers) (*lines)[line++] = heading;
  const char* thanks[] = {"Thanks", "Playtesters", "Friends", "Families", "Patience",
                          "Coffee", "Night Shift", "Support"};
  for (int i = 0; line < VNENDSEQ_CLOSING_LINE; ++i, ++line)
    (*lines)[line] = thanks[static_cast<size_t>(i) % std::size(thanks)];
  (*lines)[VNENDSEQ_CLOSING_LINE] = "The war is over. Thank you for playing.";
}

// Lines in a row from the first, with no heading.
void Run(std::map<int, std::string>* lines, int first, const std::vector<std::string>& entries) {
  for (size_t i = 0; i < entries.size(); ++i) (*lines)[first + static_cast<int>(i)] = entries[i];
}

// The lines the game shows that the original table has no number for, from 1002 on. Each reads
// right whatever the number put into it.
void OwnLines(std::map<int, std::string>* lines) {
  // The HUD's line after a cut-scene in which the player pressed keys or clicked.
  (*lines)[VNLETTERBOX_LINE_REFUSED] = "Orders given during the scene were not taken: give them again";
  // The debriefing's shop: the retries used ("%d"), in red; a soldier's tally as it counts up,
  // the experience he earned, then his kills.
  (*lines)[VNDEBRIEF_LINE_RETRIES_USED] = "Retries used, Lieutenant: %d";
  (*lines)[VNDEBRIEF_LINE_TALLY] = "XP +%d   Kills: %d";
  // The mission screen's panel when the mission makes no type mandatory.
  (*lines)[VNFE_LINE_NONE_MANDATORY] = "Any strike team may go";
  // The campaign map's reason for a mission the demo tree lacks ("%s" its name).
  (*lines)[VNFE_LINE_MISSION_ABSENT] = "Mission %s cannot be played: it is not in the game's data.";
  // The tool tip of a strike-team position nobody holds.
  (*lines)[VNFE_LINE_EMPTY_POSITION] = "Empty position";
  // The training screen's title, and its second line before and after a course was passed.
  (*lines)[VNFE_LINE_TRAINING_TITLE] = "Training";
  (*lines)[VNFE_LINE_TRAINING_CHOOSE] = "Choose a course";
  (*lines)[VNFE_LINE_TRAINING_PASSED] = "Course passed. Choose the next course";
  // The settings panel's volume labels: effects, music, speech.
  (*lines)[VNINGAME_LINE_VOLUME0] = "SFX";
  (*lines)[VNINGAME_LINE_VOLUME0 + 1] = "MUSIC";
  (*lines)[VNINGAME_LINE_VOLUME0 + 2] = "DIALOGUE";
  // The new platoon screen's title ("%s" the lieutenant's name as typed) and its labels.
  (*lines)[VNFE_LINE_NEW_PLATOON_TITLE] = "NEW PLATOON FOR LIEUTENANT %s";
  const char* labels[] = {"PLATOON", "INSIGNIA", "LIEUTENANT", "FACE"};
  for (int i = 0; i < 4; ++i) (*lines)[VNFE_LINE_NEW_PLATOON_LABEL0 + i] = labels[i];
  // The unit stats panel's title, drawn down its side.
  (*lines)[VNFE_LINE_STATS_TITLE] = "Unit Stats";
  // The options screen: its title and sound title; its labels; a depth ("%d" its bits); hardware
  // sound off and on; the three quality names, lowest first.
  (*lines)[VNFE_LINE_OPTIONS_TITLE] = "Options";
  (*lines)[VNFE_LINE_OPTIONS_SOUND_TITLE] = "Sound";
  Run(lines, VNFE_LINE_OPTIONS_QUALITY0,
        {"Texture detail", "Terrain detail", "Effects detail", "Terrain noise", "Sound quality"});
  (*lines)[VNFE_LINE_OPTIONS_COLOUR_DEPTH] = "Colour depth";
  (*lines)[VNFE_LINE_OPTIONS_TEXTURE_DEPTH] = "Texture depth";
  (*lines)[VNFE_LINE_OPTIONS_HARDWARE_SOUND] = "Hardware sound";
  Run(lines, VNFE_LINE_OPTIONS_VOLUME0, {"Effects volume", "Music volume", "Speech volume"});
  (*lines)[VNFE_LINE_OPTIONS_BITS] = "%d Bit";
  Run(lines, VNFE_LINE_OPTIONS_SOUND_OFF, {"Off", "On"});
  Run(lines, VNFE_LINE_OPTIONS_LEVEL0, {"low", "med", "Hi"});
  // The unit stats panel's labels, in the panel's order.
  Run(lines, VNFE_LINE_STATS_LABEL0,
        {"Rank", "Level", "Kills", "Missions", "Experience", "Health", "Accuracy", "Range", "Speed", "Armour",
         "Reflex", "Courage"});
  // The platoon files screen: an empty slot's name and tool tip; a saved slot's word; the titles
  // and prompts of load and save; a slot's tool tip ("%s" the lieutenant, the platoon, the title
  // of its next mission).
  (*lines)[VNFE_LINE_FILES_EMPTY_NAME] = "EMPTY SLOT";
  (*lines)[VNFE_LINE_FILES_EMPTY_TEXT] = "NO PLATOON IS SAVED HERE";
  (*lines)[VNFE_LINE_FILES_SAVED] = "PLATOON SAVED";
  (*lines)[VNFE_LINE_FILES_LOAD_TITLE] = "LOAD PLATOON";
  (*lines)[VNFE_LINE_FILES_SAVE_TITLE] = "SAVE PLATOON";
  (*lines)[VNFE_LINE_FILES_LOAD_PROMPT] = "CHOOSE A PLATOON";
  (*lines)[VNFE_LINE_FILES_SAVE_PROMPT] = "CHOOSE A SLOT";
  (*lines)[VNFE_LINE_FILES_DESCRIPTION] = "LT %s, %s: %s";
  // The missions' titles, in the mission table's order: the loading screen, the campaign map,
  // the mission screen and the platoon files' tool tips show them.
  Run(lines, VNMISSION_LINE_TITLE0,
        {"Training I", "Training IV", "Training II", "Training III", "First Landing", "Night Watch",
         "Homestead", "Dry Wells", "Sand Wall", "Below", "White Out", "Red Dust", "Canopy", "Harvest",
         "Glacier", "Pickup", "Green Hell", "Tunnels", "Cold Front", "Deep Green", "Hive Road",
         "Blue Hour", "Last Ridge", "The Pit", "Aftermath"});
  // Why a mission could not be built, on the campaign map: the platoon file does not read; the
  // next mission is not in the table ("%s" its name); no memory for it, or for its scene; its
  // terrain, or its path network, did not load ("%s" its name).
  (*lines)[VNMISSCONT_LINE_NO_PLATOON] = "The platoon file cannot be read.";
  (*lines)[VNMISSCONT_LINE_UNKNOWN_MISSION] = "Mission %s is unknown.";
  (*lines)[VNMISSCONT_LINE_NO_MEMORY] = "There is no memory for the mission.";
  (*lines)[VNMISSCONT_LINE_NO_SCENE_MEMORY] = "There is no memory for the mission's scene.";
  (*lines)[VNMISSCONT_LINE_NO_TERRAIN] = "Mission %s cannot be played: its terrain did not load.";
  (*lines)[VNMISSCONT_LINE_NO_PATHS] = "Mission %s cannot be played: its path network did not load.";
  // The start-up's boxes, each its text, then its caption: the installation is broken; no usable
  // driver file; the driver file does not load; the driver cannot draw terrain. The game keeps
  // these words for a locale file it cannot read.
  Run(lines, VNMAIN_LINE_REINSTALL, {"Please uninstall and then reinstall Vantoria", "Reinstall Required"});
  Run(lines, VNMAIN_LINE_NO_DRIVER, {"Unable to find the Korrath GFXDRV driver!", "GFXDRV Driver not found"});
  Run(lines, VNMAIN_LINE_DRIVER_NOT_LOADED,
        {"There was an error loading driver file! Please check file permissions.", "Driver File Load Error"});
  Run(lines, VNMAIN_LINE_NO_TERRAIN_DRAWING,
        {"This driver does not support terrains rendering! Please re-install this package.", "Fatal Setup Error"});
  // What the system refused the start: the engine's memory ("%s" the bytes), a part of the
  // engine, the window ("%s" the system's words), the driver file ("%s" the file, "%s" the
  // loader's words), the display ("%s" the driver's words).
  Run(lines, VNMAIN_LINE_NO_MEMORY,
      {"Vantoria cannot start: the system refused the %s bytes of memory it needs.", "Not Enough Memory"});
  Run(lines, VNMAIN_LINE_ENGINE_FAILED,
      {"Vantoria's engine did not start; its log names the part that failed.", "Engine Start Error"});
  Run(lines, VNMAIN_LINE_NO_WINDOW, {"Vantoria cannot open its window: %s", "Window Error"});
  Run(lines, VNMAIN_LINE_LIBRARY_NOT_LOADED, {"The library %s cannot be loaded: %s", "Library Load Error"});
  Run(lines, VNMAIN_LINE_NO_DISPLAY, {"Vantoria cannot make its display: %s", "Display Error"});
}

// The English table: the game's own lines, then the lines each mission's script shows.
std::map<int, std::string> EnglishLines() {
  std::map<int, std::string> lines = kLines[0];
  HudLines(&lines);
  PanelLines(&lines);
  MapLines(&lines);
  HubLines(&lines);
  RetrievalLines(&lines);
  FrontEndLines(&lines);
  CreditLines(&lines);
  OwnLines(&lines);
  OrderLines(&lines);
  for (const VNMKCONTENT_MISSIONROW* row : vnMKCONTENT_MissionRows())
    for (const VNMKCONTENT_LINE& line : row->lines) lines[line.number] = line.text;
  return lines;
}

}  // namespace

bool vnMKCONTENT_Locale(const std::string& root) {
  for (int i = 0; i < 4; ++i) {
    const std::map<int, std::string> lines = i == 0 ? EnglishLines() : kLines[i];
    if (!vnWRITE_LocaleFileKeys(root, VNWRITE_LOCALE_CODES[i], lines)) return false;
  }
  return true;
}
