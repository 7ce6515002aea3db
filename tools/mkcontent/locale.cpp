#include "tools/mkcontent/locale.h"

#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "frontend/debrief.h"
#include "frontend/interface.h"
#include "missions/control/endgame/endseq.h"
#include "platform/trace.h"
#include "shell/ownlines.h"
#include "tools/mkcontent/missionrow.h"
#include "tools/writers/locale_writer.h"
#include "world/unittype/unittype.h"

namespace {

// The English table as it is gathered, each line given once and within the file's reach: a line
// given again, or out of reach, is traced and refuses the table; the first text stays.
struct VNMKCONTENT_LOCALE {
  std::map<int, std::string> lines;
  bool bRefused = false;

  void Put(int line, std::string text) {
    if (line < 0 || line >= VN_LOCALE_NUM_LINES) {
      PLAT_Trace("mkcontent: locale line %d is past the file's %d lines: \"%s\"\n", line, VN_LOCALE_NUM_LINES,
                 text.c_str());
      bRefused = true;
      return;
    }
    const auto [at, fresh] = lines.try_emplace(line, std::move(text));
    if (fresh) return;
    PLAT_Trace("mkcontent: locale line %d given twice: \"%s\" and \"%s\"\n", line, at->second.c_str(), text.c_str());
    bRefused = true;
  }
};

// Every line of the file's reach, empty where the table gives none: a file that lacks lines is
// said to be damaged as the game loads it.
std::vector<std::string> EveryLine(const std::map<int, std::string>& lines) {
  std::vector<std::string> every(VN_LOCALE_NUM_LINES);
  for (const auto& [line, text] : lines) every[static_cast<size_t>(line)] = text;
  return every;
}

// A few lines per language; the rest of the table is empty lines.
const std::map<int, std::string> kLines[4] = {
    {{0, "Vantoria"}, {1, "Loading..."}, {2, "Mission complete"}, {3, "Mission failed"}},
    {{0, "Vantoria"}, {1, "Laden..."}, {2, "Einsatz erfuellt"}, {3, "Einsatz gescheitert"}},
    {{0, "Vantoria"}, {1, "Cargando..."}, {2, "Mision cumplida"}, {3, "Mision fallida"}},
    {{0, "Vantoria"}, {1, "Chargement..."}, {2, "Mission accomplie"}, {3, "Mission echouee"}},
};

// A table as the game reads it: its heading line at the base, entry i on base + i + 1.
void Table(VNMKCONTENT_LOCALE* lines, int base, const std::vector<std::string>& entries) {
  lines->Put(base, "");
  for (size_t i = 0; i < entries.size(); ++i) lines->Put(base + 1 + static_cast<int>(i), entries[i]);
}

// The HUD's English names: ranks (423), its controls (515), the standard commands (575, 586)
// and the special ones (590), and the weapons its portraits show (unit type names, 0).
void HudLines(VNMKCONTENT_LOCALE* lines) {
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
  lines->Put(1 + VN_UNIT_TYPE_WEAPON_SMARTRIFLE_0, "Smart rifle");
  lines->Put(1 + VN_UNIT_TYPE_WEAPON_SMARTRIFLE_1, "Smart rifle II");
  lines->Put(1 + VN_UNIT_TYPE_WEAPON_REVOLVER, "Revolver");
  lines->Put(1 + VN_UNIT_TYPE_WEAPON_SNIPER, "Sniper rifle");
  // And the outfitting view's lists.
  lines->Put(1 + VN_UNIT_TYPE_WEAPON_CHAINCANNON_0, "Chain cannon");
  lines->Put(1 + VN_UNIT_TYPE_WEAPON_FLAME_0, "Flamer");
  lines->Put(1 + VN_UNIT_TYPE_WEAPON_GRENADE_0, "Grenade launcher");
  lines->Put(1 + VN_UNIT_TYPE_WEAPON_SHOTGUN_0, "Shotgun");
  lines->Put(1 + VN_UNIT_TYPE_WEAPON_LIGHTRIFLE_0, "Light rifle");
  lines->Put(1 + VN_UNIT_TYPE_TECH_COMBAT_HARNESS, "Combat harness");
  lines->Put(1 + VN_UNIT_TYPE_TECH_COMBAT_BOOSTER_1, "Combat booster");
  // And the rest of the upgrade shop's rows.
  lines->Put(1 + VN_UNIT_TYPE_WEAPON_LIGHTCANNON_0, "Light cannon");
  lines->Put(1 + VN_UNIT_TYPE_WEAPON_MISSILE_0, "Missile launcher");
  lines->Put(1 + VN_UNIT_TYPE_WEAPON_NUKEMISSILE_0, "Nuke launcher");
  lines->Put(1 + VN_UNIT_TYPE_WEAPON_PLASMACANNON_0, "Plasma cannon");
  lines->Put(1 + VN_UNIT_TYPE_WEAPON_PLASMAGUN_0, "Plasma gun");
  lines->Put(1 + VN_UNIT_TYPE_TECH_FIELD_BINOCULARS_1, "Field binoculars");
}

// The hub's unit names: the types the demo missions ask for, and the bugs the briefing shows
// as "name:description".
void HubLines(VNMKCONTENT_LOCALE* lines) {
  lines->Put(1 + VN_UNIT_TYPE_TERRAN_MEDIC, "Medic");
  lines->Put(1 + VN_UNIT_TYPE_TERRAN_MEDIC_FEM, "Medic");
  lines->Put(1 + VN_UNIT_TYPE_TECH_TARGETING_SYSTEM_1, "Targeting system");
  lines->Put(1 + VN_UNIT_TYPE_BUG_WARRIOR, "Warrior:The swarm's foot soldier, quick and many.");
  lines->Put(1 + VN_UNIT_TYPE_BUG_HOPPER, "Hopper:It leaps the ridges and strikes from above.");
}

// The tactical maps' tool tips by button index: the small map's (505), the big map's (511).
void MapLines(VNMKCONTENT_LOCALE* lines) {
  Table(lines, 505, {"Pan", "Timer only", "Big map", "Small map", "Big map"});
  Table(lines, 511, {"Map", "Hide the map", "Small map"});
}

// The in-game panels' English texts: the mission-failed panel's titles and bodies, and the
// table of the panels' button names (their labels and tool tips, by button id).
void PanelLines(VNMKCONTENT_LOCALE* lines) {
  lines->Put(464, "Lieutenant killed");
  lines->Put(465, "Mission failed");
  lines->Put(466, "Retries left: %d");
  lines->Put(467, "The lieutenant has fallen. Without him the platoon cannot go on.");
  lines->Put(468, "The mission's objectives were not met.");
  Table(lines, 492, {"Resume", "Quit", "Restart", "SFX down", "SFX up", "Music down", "Music up",
                     "Dialogue down", "Dialogue up", "Restart", "Retry", "Accept"});
}

// The retrieval zone's messages on the HUD, by its state: closed, the lieutenant near with
// soldiers inside or without, locked, its door open. Each says what the player does next: the
// boat is called with the lieutenant beside the green zone and nobody in it, and boarded by
// walking in once it is down.
void RetrievalLines(VNMKCONTENT_LOCALE* lines) {
  lines->Put(476, "Bring the lieutenant beside the green retrieval zone");
  lines->Put(477, "Clear the green zone: the boat lands only when nobody stands in it");
  lines->Put(478, "Call the retrieval boat: CR or Ctrl+R");
  lines->Put(479, "The boat is coming: keep out of the green zone");
  lines->Put(480, "The boat is down: walk everyone into the green zone, or press R");
}

// The front end's English texts: the tool tips of its controls (line 217 plus the control's
// id), the insignias' platoon names and the start screen's greetings.
void FrontEndLines(VNMKCONTENT_LOCALE* lines) {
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
  lines->Put(VNFE_LINE_PLATOON_NOT_SAVED, "The platoon was not saved: the disk refused it");
  lines->Put(VNFE_LINE_OPTIONS_NOT_SAVED, "The options were not saved: the disk refused them");
  lines->Put(VNFE_LINE_PLATOON_DAMAGED, "The platoon in play is damaged and cannot be continued");
  lines->Put(VNFE_LINE_PLATOON_GONE, "The platoon in play is gone: its file was removed");
  lines->Put(VNFE_LINE_WON_MISSION_LOST, "The won mission is not saved: leave again and it is lost");
  lines->Put(VNFE_LINE_GREETING, "Welcome, recruit");
  lines->Put(VNFE_LINE_GREETING_LT, "Welcome, Lieutenant %s");
  Table(lines, VNFE_LINE_COURSE0 - 1, {"Movement", "Weapons", "Squad Tactics", "Specialists"});
  // The debriefing's upgrade shop: its title with the platoon's name, headers, no retries.
  Table(lines, VNDEBRIEF_LINE_SHOP_TITLE - 1, {"Upgrades for %s", "Upgrade", "Cost", "No retries used"});
  // The medals, by medal word: the campaign badges, many kills, many missions, earned in play.
  Table(lines, 454, {"First Campaign Badge", "Second Campaign Badge", "Third Campaign Badge",
                     "Marksman's Cross", "Veteran's Star", "Lieutenant's Valour", "Rescue Medal",
                     "Field Honour"});
}

// The credits' headings: who made the game (942 to 953) and, scrolling faster, whom it thanks
// (954 to 1000); then the closing line (1001).
void CreditLines(VNMKCONTENT_LOCALE* lines) {
  const char* makers[] = {"Direction",       "Game Design",    "Engine Programming",
                          "Game Programming", "Tools",          "Art",
                          "Animation",        "Sound",          "Music",
                          "Writing",          "Quality",        "Production"};
  int line = VNENDSEQ_FAST_HEADING - static_cast<int>(std::size(makers)) + 1;
  for (const char* heading : makers) lines->Put(line++, heading);
  const char* thanks[] = {"Thanks", "Playtesters", "Friends", "Families", "Patience",
                          "Coffee", "Night Shift", "Support"};
  for (int i = 0; line < VNENDSEQ_CLOSING_LINE; ++i, ++line)
    lines->Put(line, thanks[static_cast<size_t>(i) % std::size(thanks)]);
  lines->Put(VNENDSEQ_CLOSING_LINE, "The war is over. Thank you for playing.");
}

}  // namespace

bool vnMKCONTENT_EnglishLines(std::span<const VNMKCONTENT_MISSIONROW* const> rows,
                              std::map<int, std::string>* out) {
  VNMKCONTENT_LOCALE english;
  for (const auto& [line, text] : kLines[0]) english.Put(line, text);
  HudLines(&english);
  PanelLines(&english);
  MapLines(&english);
  HubLines(&english);
  RetrievalLines(&english);
  FrontEndLines(&english);
  CreditLines(&english);
  for (const VNLOCALE_OWNLINE& own : VN_LOCALE_OWN_LINES) english.Put(own.nLine, own.pszWords);
  for (const VNMKCONTENT_MISSIONROW* row : rows)
    for (const VNMKCONTENT_LINE& line : row->lines) english.Put(line.number, line.text);
  *out = std::move(english.lines);
  return !english.bRefused;
}

bool vnMKCONTENT_Locale(const std::string& root) {
  std::map<int, std::string> english;
  if (!vnMKCONTENT_EnglishLines(vnMKCONTENT_MissionRows(), &english)) return false;
  for (int i = 0; i < 4; ++i)
    if (!vnWRITE_LocaleFile(root, VNWRITE_LOCALE_CODES[i], EveryLine(i == 0 ? english : kLines[i]))) return false;
  return true;
}
