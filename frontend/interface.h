#pragma once
// The front end's GUI screen, "Interface/Interface.b2d": its forty sets in the order the screens
// take them by index, the ids and layout names of the screens' controls, and the frames that
// give the screens their places.
#include <cstdint>

#include "shell/ownlines.h"

constexpr char VNFE_INTERFACE_FILE[] = "Interface/Interface.b2d";

constexpr int32_t VNFE_INTERFACE_SETS = 40;
// The set entries of the screen: name and the two values the GUI loader takes.
struct VNFE_INTERFACE_SET {
  const char* pszName;
  int32_t nDragType;
  uint32_t dwDropMask;
};
// The names keep their file's spelling.
constexpr VNFE_INTERFACE_SET VNFE_INTERFACE_SET_TABLE[VNFE_INTERFACE_SETS] = {
    {"VexnetLink", 0, 0},
    {"SelectOption", 0, 0},
    {"Options", 0, 0},
    {"LoadSaveCapaign", 0, 0},
    {"CampaignGame", 0, 0},
    {"TerranSpacePanel", 0, 0},
    {"VantoriaBackground", 0, 0},
    {"NewPlatoon", 0, 0},
    {"MissionMap", 0, 0},
    {"XenograpH", 0, 0},
    {"BugIcon", 0, 0},
    {"UnitDescription", 0, 0},
    {"PlatoonManagerControlPanel", 0, 0},
    {"PlatoonManagerControlPanelDebrief", 0, 0},
    {"PlatoonManagerDialogue", 0, 0},
    {"LoadingMissionFailed", 0, 0},
    {"LoadingDead", 0, 0},
    {"StrikeTeam", 0, 3},
    {"PlatoonSetup", 1, 3},
    {"MissionBrief", 0, 0},
    {"MissionDebrief", 0, 0},
    {"WeaponLock", 0, 0},
    {"UnitEquip", 0, 0},
    {"UnitEquipFront", 0, 0},
    {"UnitEquipSuit", 0, 0},
    {"UnitEquipWeapon", 2, 0},
    {"UnitEquipTech", 3, 0},
    {"UnitEquipWeaponInventory", 4, 4},
    {"UnitEquipTechInventory", 5, 8},
    {"MissionResults", 0, 0},
    {"DBOverlays", 0, 0},
    {"Upgrades", 0, 0},
    {"TrainingSelect", 0, 0},
    {"TrainingSelectIcons", 0, 0},
    {"suitupgrade1_2", 0, 0},
    {"suitupgrade2_3", 0, 0},
    {"StrikeTeam_b", 0, 0},
    {"PlatoonSetup_b", 0, 0},
    {"UnitEquipFront_l", 0, 0},
    {"UnitEquipFront_r", 0, 0},
};

constexpr int32_t VNFE_SET_VEXNETLINK = 0;
constexpr int32_t VNFE_SET_SELECTOPTION = 1;
constexpr int32_t VNFE_SET_OPTIONS = 2;
constexpr int32_t VNFE_SET_LOADSAVE = 3;
constexpr int32_t VNFE_SET_BACKGROUND = 6;
constexpr int32_t VNFE_SET_NEWPLATOON = 7;
constexpr int32_t VNFE_SET_CAMPAIGNGAME = 4;
constexpr int32_t VNFE_SET_TERRANSPACE = 5;  // the campaign map's panel
constexpr int32_t VNFE_SET_BUGICON = 10;
constexpr int32_t VNFE_SET_TRAININGSELECT = 32;
constexpr int32_t VNFE_SET_TRAININGICONS = 33;
constexpr int32_t VNFE_SET_CONTROLPANEL = 12;  // the mission screen's panel
constexpr int32_t VNFE_SET_DEBRIEFPANEL = 13;
constexpr int32_t VNFE_SET_STRIKETEAM = 17;
constexpr int32_t VNFE_SET_PLATOONSETUP = 18;  // the reserve roster panel
constexpr int32_t VNFE_SET_MISSIONBRIEF = 19;
constexpr int32_t VNFE_SET_UNITDESCRIPTION = 11;  // the unit stats panel
// The outfitting view's seven sets, from its panel to the tech words.
constexpr int32_t VNFE_SET_UNITEQUIP = 22;
constexpr int32_t VNFE_SET_UNITEQUIP_SUIT = 24;
constexpr int32_t VNFE_SET_UNITEQUIP_WEAPON = 25;
constexpr int32_t VNFE_SET_UNITEQUIP_TECH = 26;
constexpr int32_t VNFE_SET_UNITEQUIP_WORDS = 27;
constexpr int32_t VNFE_SET_UNITEQUIP_TECHWORDS = 28;
constexpr int32_t VNFE_OUTFIT_SETS = 7;
constexpr int32_t VNFE_SET_MISSIONDEBRIEF = 20;
constexpr int32_t VNFE_SET_UPGRADES = 31;

// The set the start-up movies are shown on, in the same file.
constexpr char VNFE_MOVIE_SET[] = "movieplayer";
constexpr char VNFE_BUGICON_SET[] = "BugIcon";

// Start screen (set 1): its result is the id of the control chosen.
constexpr int32_t VNFE_START_CONTINUE = 0;
constexpr int32_t VNFE_START_NEWPLATOON = 1;
constexpr int32_t VNFE_START_FILES = 2;
constexpr int32_t VNFE_START_OPTIONS = 3;
constexpr int32_t VNFE_START_QUIT = 4;
constexpr int32_t VNFE_START_TRAINING = 5;
// New platoon (set 7).
constexpr int32_t VNFE_NEWPLATOON_PREV_INSIGNIA = 18;
constexpr int32_t VNFE_NEWPLATOON_NEXT_INSIGNIA = 19;
constexpr int32_t VNFE_NEWPLATOON_PREV_FACE = 20;
constexpr int32_t VNFE_NEWPLATOON_NEXT_FACE = 21;
constexpr int32_t VNFE_NEWPLATOON_ACCEPT = 22;
constexpr int32_t VNFE_NEWPLATOON_CANCEL = 23;
constexpr int32_t VNFE_NEWPLATOON_PLATOON_FIELD = 24;
constexpr int32_t VNFE_NEWPLATOON_LT_FIELD = 25;
// Platoon files (set 3): the slot buttons, then load, back, save, back.
constexpr int32_t VNFE_FILES_SLOTS = 11;
constexpr int32_t VNFE_FILES_SLOT0 = 153;
constexpr int32_t VNFE_FILES_LOAD = 164;
constexpr int32_t VNFE_FILES_LOAD_BACK = 165;
constexpr int32_t VNFE_FILES_SAVE = 166;
constexpr int32_t VNFE_FILES_SAVE_BACK = 167;
constexpr int32_t VNFE_FILES_NAME_FIELD = 168;

// Options (set 2): the eleven listed modes, paging, the settings' minus and plus, the two
// ends (both store the edits; 204 re-applies the stored sound first).
constexpr int32_t VNFE_OPTIONS_MODE0 = 168;  // 168-178
constexpr int32_t VNFE_OPTIONS_LISTED = 11;
constexpr int32_t VNFE_OPTIONS_MODES_UP = 179;
constexpr int32_t VNFE_OPTIONS_MODES_DOWN = 180;
constexpr int32_t VNFE_OPTIONS_TEXTURE_DETAIL_DOWN = 181;
constexpr int32_t VNFE_OPTIONS_TEXTURE_DETAIL_UP = 182;
constexpr int32_t VNFE_OPTIONS_TBPP16 = 183;
constexpr int32_t VNFE_OPTIONS_TBPP32 = 184;
constexpr int32_t VNFE_OPTIONS_BPP16 = 185;
constexpr int32_t VNFE_OPTIONS_BPP32 = 186;
constexpr int32_t VNFE_OPTIONS_TERRAIN_LOD_DOWN = 187;
constexpr int32_t VNFE_OPTIONS_TERRAIN_LOD_UP = 188;
constexpr int32_t VNFE_OPTIONS_EFFECTS_DOWN = 189;
constexpr int32_t VNFE_OPTIONS_EFFECTS_UP = 190;
constexpr int32_t VNFE_OPTIONS_NOISE_DOWN = 191;
constexpr int32_t VNFE_OPTIONS_NOISE_UP = 192;
constexpr int32_t VNFE_OPTIONS_SOFTWARE_SOUND = 193;
constexpr int32_t VNFE_OPTIONS_HARDWARE_SOUND = 194;
constexpr int32_t VNFE_OPTIONS_SOUND_QUALITY_DOWN = 195;
constexpr int32_t VNFE_OPTIONS_SOUND_QUALITY_UP = 196;
constexpr int32_t VNFE_OPTIONS_SFX_DOWN = 197;
constexpr int32_t VNFE_OPTIONS_SFX_UP = 198;
constexpr int32_t VNFE_OPTIONS_MUSIC_DOWN = 199;
constexpr int32_t VNFE_OPTIONS_MUSIC_UP = 200;
constexpr int32_t VNFE_OPTIONS_DIALOGUE_DOWN = 201;
constexpr int32_t VNFE_OPTIONS_DIALOGUE_UP = 202;
constexpr int32_t VNFE_OPTIONS_DONE = 203;
constexpr int32_t VNFE_OPTIONS_BACK = 204;

// Frames of set 2: 20 the title, 40 the sound heading (both in the large font); each setting's
// label and the value right of it (21/22 texture detail, 23/24 colour depth, 25/26 texture
// depth, 27/28 terrain detail, 29/30 effects, 31/32 terrain noise, 41/42 hardware sound, 43/44
// sound quality, 45/46 SFX, 47/48 music, 49/50 dialogue).
constexpr int32_t VNFE_OPTIONS_FRAME_TITLE = 20;
constexpr int32_t VNFE_OPTIONS_FRAME_SOUND_TITLE = 40;

// Training (set 32): back, and the four courses; the screen ends with the id.
constexpr int32_t VNFE_TRAINING_BACK = 146;
constexpr int32_t VNFE_TRAINING_COURSE0 = 147;  // 147-150
// Campaign map (set 5): save, go to the mission, back; its ids are its results.
constexpr int32_t VNFE_CAMPAIGN_FILES = 26;
constexpr int32_t VNFE_CAMPAIGN_MISSION = 27;
constexpr int32_t VNFE_CAMPAIGN_BACK = 28;
// Mission screen (set 12): the pages, launch and the two ways back.
constexpr int32_t VNFE_MISSION_BRIEFING_ID = 6;
constexpr int32_t VNFE_MISSION_STATS_ID = 7;
constexpr int32_t VNFE_MISSION_OUTFIT_ID = 8;
constexpr int32_t VNFE_MISSION_START = 9;  // launch
constexpr int32_t VNFE_MISSION_BACK = 10;
constexpr int32_t VNFE_MISSION_BACK2 = 17;
// Strike team (set 17): the view mode, auto-select, the previous and the next specialist type
// of each specialist position, and a position per strike slot, id = slot + 22 (58 the
// lieutenant's, 76-78 the specialists').
constexpr int32_t VNFE_STRIKE_VIEWMODE_ID = 47;
constexpr int32_t VNFE_STRIKE_AUTOSELECT_ID = 51;
constexpr int32_t VNFE_STRIKE_PREV_SPECIALIST0 = 52;  // 52-54
constexpr int32_t VNFE_STRIKE_NEXT_SPECIALIST0 = 55;  // 55-57
constexpr int32_t VNFE_STRIKE_SPECIALISTS = 3;
constexpr int32_t VNFE_STRIKE_POSITION0 = 58;
constexpr int32_t VNFE_STRIKE_POSITIONS = 21;
// Unit stats (set 11): the medal pages.
constexpr int32_t VNFE_STATS_PREV_MEDALS = 121;
constexpr int32_t VNFE_STATS_NEXT_MEDALS = 122;
// Outfitting (sets 22-28): the lists' scroll buttons, the defaults, the seven suits, three items,
// three tech items and the four equipment words.
constexpr int32_t VNFE_OUTFIT_ITEMS_UP = 123;
constexpr int32_t VNFE_OUTFIT_ITEMS_DOWN = 124;
constexpr int32_t VNFE_OUTFIT_TECH_UP = 125;
constexpr int32_t VNFE_OUTFIT_TECH_DOWN = 126;
constexpr int32_t VNFE_OUTFIT_DEFAULT_ITEMS = 127;
constexpr int32_t VNFE_OUTFIT_DEFAULT_TECH = 128;
constexpr int32_t VNFE_OUTFIT_SUIT0 = 129;  // 129-135
constexpr int32_t VNFE_OUTFIT_SUITS = 7;
constexpr int32_t VNFE_OUTFIT_ITEM0 = 136;  // 136-138
constexpr int32_t VNFE_OUTFIT_TECH0 = 139;  // 139-141
constexpr int32_t VNFE_OUTFIT_LIST_ROWS = 3;
constexpr int32_t VNFE_OUTFIT_WORD0 = 142;  // 142-145
// Briefing (set 19): the text and map page, the bug page, the previous and next bug, the bug
// description down and up, the text up and down.
constexpr int32_t VNFE_BRIEF_TEXT_PAGE = 11;
constexpr int32_t VNFE_BRIEF_BUG_PAGE = 12;
constexpr int32_t VNFE_BRIEF_PREV_BUG = 13;
constexpr int32_t VNFE_BRIEF_NEXT_BUG = 14;
constexpr int32_t VNFE_BRIEF_BUGS_DOWN = 15;
constexpr int32_t VNFE_BRIEF_BUGS_UP = 16;
constexpr int32_t VNFE_BRIEF_TEXT_UP = 29;
constexpr int32_t VNFE_BRIEF_TEXT_DOWN = 30;
// Debriefing: continue on its panel (set 13), which ends the mission screen as its second way
// back does; the text's scroll buttons (set 20); the shop's rows (set 31), one an upgrade.
constexpr int32_t VNFE_DEBRIEF_CONTINUE = VNFE_MISSION_BACK2;
constexpr int32_t VNFE_DEBRIEF_UP = 31;
constexpr int32_t VNFE_DEBRIEF_DOWN = 32;
constexpr int32_t VNFE_DEBRIEF_SHOP_ROW0 = 33;  // 33-46
constexpr int32_t VNFE_DEBRIEF_SHOP_ROWS = 14;
// Reserve roster panel (set 18): a position per reserve slot, id = slot + 85.
constexpr int32_t VNFE_RESERVE_POSITION0 = 85;
constexpr int32_t VNFE_RESERVE_POSITIONS = 36;

// The push buttons' names in the layout, with their ids; a null name ends the table.
struct VNFE_CONTROL_NAME {
  const char* pszName;
  int32_t nId;
};
constexpr VNFE_CONTROL_NAME VNFE_CONTROL_NAMES[] = {
    {"Continue", VNFE_START_CONTINUE},
    {"NewPlatoon", VNFE_START_NEWPLATOON},
    {"PlatoonFiles", VNFE_START_FILES},
    {"Options", VNFE_START_OPTIONS},
    {"Quit", VNFE_START_QUIT},
    {"Training", VNFE_START_TRAINING},
    {"PrevInsignia", VNFE_NEWPLATOON_PREV_INSIGNIA},
    {"NextInsignia", VNFE_NEWPLATOON_NEXT_INSIGNIA},
    {"PrevFace", VNFE_NEWPLATOON_PREV_FACE},
    {"NextFace", VNFE_NEWPLATOON_NEXT_FACE},
    {"Accept", VNFE_NEWPLATOON_ACCEPT},
    {"Cancel", VNFE_NEWPLATOON_CANCEL},
    {"Slot0", VNFE_FILES_SLOT0 + 0},
    {"Slot1", VNFE_FILES_SLOT0 + 1},
    {"Slot2", VNFE_FILES_SLOT0 + 2},
    {"Slot3", VNFE_FILES_SLOT0 + 3},
    {"Slot4", VNFE_FILES_SLOT0 + 4},
    {"Slot5", VNFE_FILES_SLOT0 + 5},
    {"Slot6", VNFE_FILES_SLOT0 + 6},
    {"Slot7", VNFE_FILES_SLOT0 + 7},
    {"Slot8", VNFE_FILES_SLOT0 + 8},
    {"Slot9", VNFE_FILES_SLOT0 + 9},
    {"Slot10", VNFE_FILES_SLOT0 + 10},
    {"Load", VNFE_FILES_LOAD},
    {"LoadBack", VNFE_FILES_LOAD_BACK},
    {"Save", VNFE_FILES_SAVE},
    {"SaveBack", VNFE_FILES_SAVE_BACK},
    {"Mode0", VNFE_OPTIONS_MODE0 + 0},
    {"Mode1", VNFE_OPTIONS_MODE0 + 1},
    {"Mode2", VNFE_OPTIONS_MODE0 + 2},
    {"Mode3", VNFE_OPTIONS_MODE0 + 3},
    {"Mode4", VNFE_OPTIONS_MODE0 + 4},
    {"Mode5", VNFE_OPTIONS_MODE0 + 5},
    {"Mode6", VNFE_OPTIONS_MODE0 + 6},
    {"Mode7", VNFE_OPTIONS_MODE0 + 7},
    {"Mode8", VNFE_OPTIONS_MODE0 + 8},
    {"Mode9", VNFE_OPTIONS_MODE0 + 9},
    {"Mode10", VNFE_OPTIONS_MODE0 + 10},
    {"ModesUp", VNFE_OPTIONS_MODES_UP},
    {"ModesDown", VNFE_OPTIONS_MODES_DOWN},
    {"TextureDetailDown", VNFE_OPTIONS_TEXTURE_DETAIL_DOWN},
    {"TextureDetailUp", VNFE_OPTIONS_TEXTURE_DETAIL_UP},
    {"TextureDepth16", VNFE_OPTIONS_TBPP16},
    {"TextureDepth32", VNFE_OPTIONS_TBPP32},
    {"ColourDepth16", VNFE_OPTIONS_BPP16},
    {"ColourDepth32", VNFE_OPTIONS_BPP32},
    {"TerrainDetailDown", VNFE_OPTIONS_TERRAIN_LOD_DOWN},
    {"TerrainDetailUp", VNFE_OPTIONS_TERRAIN_LOD_UP},
    {"EffectsDown", VNFE_OPTIONS_EFFECTS_DOWN},
    {"EffectsUp", VNFE_OPTIONS_EFFECTS_UP},
    {"NoiseDown", VNFE_OPTIONS_NOISE_DOWN},
    {"NoiseUp", VNFE_OPTIONS_NOISE_UP},
    {"SoftwareSound", VNFE_OPTIONS_SOFTWARE_SOUND},
    {"HardwareSound", VNFE_OPTIONS_HARDWARE_SOUND},
    {"SoundQualityDown", VNFE_OPTIONS_SOUND_QUALITY_DOWN},
    {"SoundQualityUp", VNFE_OPTIONS_SOUND_QUALITY_UP},
    {"SfxDown", VNFE_OPTIONS_SFX_DOWN},
    {"SfxUp", VNFE_OPTIONS_SFX_UP},
    {"MusicDown", VNFE_OPTIONS_MUSIC_DOWN},
    {"MusicUp", VNFE_OPTIONS_MUSIC_UP},
    {"DialogueDown", VNFE_OPTIONS_DIALOGUE_DOWN},
    {"DialogueUp", VNFE_OPTIONS_DIALOGUE_UP},
    {"OptionsDone", VNFE_OPTIONS_DONE},
    {"OptionsBack", VNFE_OPTIONS_BACK},
    {"TrainingBack", VNFE_TRAINING_BACK},
    {"Course0", VNFE_TRAINING_COURSE0 + 0},
    {"Course1", VNFE_TRAINING_COURSE0 + 1},
    {"Course2", VNFE_TRAINING_COURSE0 + 2},
    {"Course3", VNFE_TRAINING_COURSE0 + 3},
    {"SaveCampaign", VNFE_CAMPAIGN_FILES},
    {"GoToMission", VNFE_CAMPAIGN_MISSION},
    {"CampaignBack", VNFE_CAMPAIGN_BACK},
    {"Briefing", VNFE_MISSION_BRIEFING_ID},
    {"ReserveStats", VNFE_MISSION_STATS_ID},
    {"ReserveOutfit", VNFE_MISSION_OUTFIT_ID},
    {"Launch", VNFE_MISSION_START},
    {"MissionBack", VNFE_MISSION_BACK},
    {"MissionBack2", VNFE_MISSION_BACK2},
    {"ViewMode", VNFE_STRIKE_VIEWMODE_ID},
    {"AutoSelect", VNFE_STRIKE_AUTOSELECT_ID},
    {"PrevSpecialist0", VNFE_STRIKE_PREV_SPECIALIST0 + 0},
    {"PrevSpecialist1", VNFE_STRIKE_PREV_SPECIALIST0 + 1},
    {"PrevSpecialist2", VNFE_STRIKE_PREV_SPECIALIST0 + 2},
    {"NextSpecialist0", VNFE_STRIKE_NEXT_SPECIALIST0 + 0},
    {"NextSpecialist1", VNFE_STRIKE_NEXT_SPECIALIST0 + 1},
    {"NextSpecialist2", VNFE_STRIKE_NEXT_SPECIALIST0 + 2},
    {"Strike0", VNFE_STRIKE_POSITION0 + 0}, {"Strike1", VNFE_STRIKE_POSITION0 + 1},
    {"Strike2", VNFE_STRIKE_POSITION0 + 2}, {"Strike3", VNFE_STRIKE_POSITION0 + 3},
    {"Strike4", VNFE_STRIKE_POSITION0 + 4}, {"Strike5", VNFE_STRIKE_POSITION0 + 5},
    {"Strike6", VNFE_STRIKE_POSITION0 + 6}, {"Strike7", VNFE_STRIKE_POSITION0 + 7},
    {"Strike8", VNFE_STRIKE_POSITION0 + 8}, {"Strike9", VNFE_STRIKE_POSITION0 + 9},
    {"Strike10", VNFE_STRIKE_POSITION0 + 10}, {"Strike11", VNFE_STRIKE_POSITION0 + 11},
    {"Strike12", VNFE_STRIKE_POSITION0 + 12}, {"Strike13", VNFE_STRIKE_POSITION0 + 13},
    {"Strike14", VNFE_STRIKE_POSITION0 + 14}, {"Strike15", VNFE_STRIKE_POSITION0 + 15},
    {"Strike16", VNFE_STRIKE_POSITION0 + 16}, {"Strike17", VNFE_STRIKE_POSITION0 + 17},
    {"Strike18", VNFE_STRIKE_POSITION0 + 18}, {"Strike19", VNFE_STRIKE_POSITION0 + 19},
    {"Strike20", VNFE_STRIKE_POSITION0 + 20},
    {"PrevMedals", VNFE_STATS_PREV_MEDALS},
    {"NextMedals", VNFE_STATS_NEXT_MEDALS},
    {"ItemsUp", VNFE_OUTFIT_ITEMS_UP},
    {"ItemsDown", VNFE_OUTFIT_ITEMS_DOWN},
    {"TechUp", VNFE_OUTFIT_TECH_UP},
    {"TechDown", VNFE_OUTFIT_TECH_DOWN},
    {"DefaultItems", VNFE_OUTFIT_DEFAULT_ITEMS},
    {"DefaultTech", VNFE_OUTFIT_DEFAULT_TECH},
    {"Suit0", VNFE_OUTFIT_SUIT0 + 0},
    {"Suit1", VNFE_OUTFIT_SUIT0 + 1},
    {"Suit2", VNFE_OUTFIT_SUIT0 + 2},
    {"Suit3", VNFE_OUTFIT_SUIT0 + 3},
    {"Suit4", VNFE_OUTFIT_SUIT0 + 4},
    {"Suit5", VNFE_OUTFIT_SUIT0 + 5},
    {"Suit6", VNFE_OUTFIT_SUIT0 + 6},
    {"Item0", VNFE_OUTFIT_ITEM0 + 0},
    {"Item1", VNFE_OUTFIT_ITEM0 + 1},
    {"Item2", VNFE_OUTFIT_ITEM0 + 2},
    {"Tech0", VNFE_OUTFIT_TECH0 + 0},
    {"Tech1", VNFE_OUTFIT_TECH0 + 1},
    {"Tech2", VNFE_OUTFIT_TECH0 + 2},
    {"Word0", VNFE_OUTFIT_WORD0 + 0},
    {"Word1", VNFE_OUTFIT_WORD0 + 1},
    {"Word2", VNFE_OUTFIT_WORD0 + 2},
    {"Word3", VNFE_OUTFIT_WORD0 + 3},
    {"TextPage", VNFE_BRIEF_TEXT_PAGE},
    {"BugPage", VNFE_BRIEF_BUG_PAGE},
    {"PrevBug", VNFE_BRIEF_PREV_BUG},
    {"NextBug", VNFE_BRIEF_NEXT_BUG},
    {"BugsDown", VNFE_BRIEF_BUGS_DOWN},
    {"BugsUp", VNFE_BRIEF_BUGS_UP},
    {"TextUp", VNFE_BRIEF_TEXT_UP},
    {"TextDown", VNFE_BRIEF_TEXT_DOWN},
    {"DebriefContinue", VNFE_DEBRIEF_CONTINUE},
    {"DebriefUp", VNFE_DEBRIEF_UP},
    {"DebriefDown", VNFE_DEBRIEF_DOWN},
    {"Upgrade0", VNFE_DEBRIEF_SHOP_ROW0 + 0}, {"Upgrade1", VNFE_DEBRIEF_SHOP_ROW0 + 1},
    {"Upgrade2", VNFE_DEBRIEF_SHOP_ROW0 + 2}, {"Upgrade3", VNFE_DEBRIEF_SHOP_ROW0 + 3},
    {"Upgrade4", VNFE_DEBRIEF_SHOP_ROW0 + 4}, {"Upgrade5", VNFE_DEBRIEF_SHOP_ROW0 + 5},
    {"Upgrade6", VNFE_DEBRIEF_SHOP_ROW0 + 6}, {"Upgrade7", VNFE_DEBRIEF_SHOP_ROW0 + 7},
    {"Upgrade8", VNFE_DEBRIEF_SHOP_ROW0 + 8}, {"Upgrade9", VNFE_DEBRIEF_SHOP_ROW0 + 9},
    {"Upgrade10", VNFE_DEBRIEF_SHOP_ROW0 + 10}, {"Upgrade11", VNFE_DEBRIEF_SHOP_ROW0 + 11},
    {"Upgrade12", VNFE_DEBRIEF_SHOP_ROW0 + 12}, {"Upgrade13", VNFE_DEBRIEF_SHOP_ROW0 + 13},
    {"Reserve0", VNFE_RESERVE_POSITION0 + 0}, {"Reserve1", VNFE_RESERVE_POSITION0 + 1},
    {"Reserve2", VNFE_RESERVE_POSITION0 + 2}, {"Reserve3", VNFE_RESERVE_POSITION0 + 3},
    {"Reserve4", VNFE_RESERVE_POSITION0 + 4}, {"Reserve5", VNFE_RESERVE_POSITION0 + 5},
    {"Reserve6", VNFE_RESERVE_POSITION0 + 6}, {"Reserve7", VNFE_RESERVE_POSITION0 + 7},
    {"Reserve8", VNFE_RESERVE_POSITION0 + 8}, {"Reserve9", VNFE_RESERVE_POSITION0 + 9},
    {"Reserve10", VNFE_RESERVE_POSITION0 + 10}, {"Reserve11", VNFE_RESERVE_POSITION0 + 11},
    {"Reserve12", VNFE_RESERVE_POSITION0 + 12}, {"Reserve13", VNFE_RESERVE_POSITION0 + 13},
    {"Reserve14", VNFE_RESERVE_POSITION0 + 14}, {"Reserve15", VNFE_RESERVE_POSITION0 + 15},
    {"Reserve16", VNFE_RESERVE_POSITION0 + 16}, {"Reserve17", VNFE_RESERVE_POSITION0 + 17},
    {"Reserve18", VNFE_RESERVE_POSITION0 + 18}, {"Reserve19", VNFE_RESERVE_POSITION0 + 19},
    {"Reserve20", VNFE_RESERVE_POSITION0 + 20}, {"Reserve21", VNFE_RESERVE_POSITION0 + 21},
    {"Reserve22", VNFE_RESERVE_POSITION0 + 22}, {"Reserve23", VNFE_RESERVE_POSITION0 + 23},
    {"Reserve24", VNFE_RESERVE_POSITION0 + 24}, {"Reserve25", VNFE_RESERVE_POSITION0 + 25},
    {"Reserve26", VNFE_RESERVE_POSITION0 + 26}, {"Reserve27", VNFE_RESERVE_POSITION0 + 27},
    {"Reserve28", VNFE_RESERVE_POSITION0 + 28}, {"Reserve29", VNFE_RESERVE_POSITION0 + 29},
    {"Reserve30", VNFE_RESERVE_POSITION0 + 30}, {"Reserve31", VNFE_RESERVE_POSITION0 + 31},
    {"Reserve32", VNFE_RESERVE_POSITION0 + 32}, {"Reserve33", VNFE_RESERVE_POSITION0 + 33},
    {"Reserve34", VNFE_RESERVE_POSITION0 + 34}, {"Reserve35", VNFE_RESERVE_POSITION0 + 35},
    {nullptr, 0},
};

// Frames that give places. Set 0: 0 the picture, 1 the title or greeting line. Set 7: 0 the
// panel, 1 the insignia, 2 the portrait, 3 and 4 the platoon's and the lieutenant's name fields,
// 100, 101, 200 and 201 the labels. Set 3: 0 the panel, 2 the name field, 10-20 the slot
// numbers.
constexpr int32_t VNFE_FRAME_PANEL = 0;
constexpr int32_t VNFE_FRAME_TITLE = 1;
constexpr int32_t VNFE_FRAME_INSIGNIA = 1;
constexpr int32_t VNFE_FRAME_PORTRAIT = 2;
constexpr int32_t VNFE_FRAME_PLATOON_FIELD = 3;
constexpr int32_t VNFE_FRAME_LT_FIELD = 4;
constexpr int32_t VNFE_FRAME_LABELS[4] = {100, 101, 200, 201};
constexpr int32_t VNFE_FRAME_NAME_FIELD = 2;
constexpr int32_t VNFE_FRAME_SLOT_NUMBER0 = 10;
// Set 5: 1 the mission's title. Set 12: 1 the title, 2 the first mandatory line. A planet set:
// 1 the story's box.
constexpr int32_t VNFE_FRAME_MISSION_TITLE = 1;
constexpr int32_t VNFE_FRAME_MANDATORY = 2;
constexpr int32_t VNFE_FRAME_STORY = 1;
constexpr char VNFE_PLANETS_FILE[] = "Interface/planets.b2d";
// Set 19: 1 the briefing text's box, 2 the tactical map's place.
constexpr int32_t VNFE_FRAME_BRIEF_TEXT = 1;
constexpr int32_t VNFE_FRAME_BRIEF_MAP = 2;

// Set 11: 1 the name field, 2 the title's place, 3 the portrait, 4 the insignia, 5 the main item,
// 6 the suit, 7-9 the medals, then a label and a value place for each of the twelve lines (the
// rank title, level, kills, missions, experience and the seven stats).
constexpr int32_t VNFE_STATS_REFS = 33;
constexpr int32_t VNFE_FRAME_STATS_FIELD = 1;
constexpr int32_t VNFE_STATS_LINES = 12;
// Set 22: 1 the name field, 400 the 3D view's place.
constexpr int32_t VNFE_FRAME_OUTFIT_FIELD = 1;
constexpr int32_t VNFE_FRAME_OUTFIT_VIEW = 400;

// Locale lines: a control's tool tip is line 217 plus its id (string table 216); the insignia
// names start at 445; the greetings without and with a platoon.
constexpr int32_t VNFE_TOOLTIP_TABLE = 216;
constexpr int32_t VNFE_LINE_INSIGNIA0 = 445;
constexpr int32_t VNFE_LINE_GREETING = 469;
constexpr int32_t VNFE_LINE_GREETING_LT = 470;
// A save the disk refused, said on the screen that saved: the platoon's, the options'.
constexpr int32_t VNFE_LINE_PLATOON_NOT_SAVED = 481;
constexpr int32_t VNFE_LINE_OPTIONS_NOT_SAVED = 482;
// The platoon in play does not read: said on the start screen whose Continue it greys.
constexpr int32_t VNFE_LINE_PLATOON_DAMAGED = 483;
// A won platoon the disk refused, on the campaign map: what leaving it loses.
constexpr int32_t VNFE_LINE_WON_MISSION_LOST = 484;
// The platoon file in play went while the game ran: said on the start screen too.
constexpr int32_t VNFE_LINE_PLATOON_GONE = 485;
// The training courses' names, one line each.
constexpr int32_t VNFE_LINE_COURSE0 = 472;
// The front end's own lines (VNFE_LINE_NONE_MANDATORY and the rest of VNFE_LINE_*) are in
// shell/ownlines.h with their words.
static_assert(vnLOCALE_OwnWords(VNFE_LINE_STATS_LABEL0 + VNFE_STATS_LINES - 1), "a stats label without words");
// Training (set 32): frames 1, 3, 5, 7 the courses' icons (frames 1-4 of set 33), 2, 4, 6, 8
// their names, 9 the second title line.
constexpr int32_t VNFE_TRAINING_COURSES = 4;
constexpr int32_t VNFE_FRAME_COURSE_ICON0 = 1;  // then every second frame
constexpr int32_t VNFE_FRAME_COURSE_NAME0 = 2;
constexpr int32_t VNFE_FRAME_TRAINING_TITLE = 9;
