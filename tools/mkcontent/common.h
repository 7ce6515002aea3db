#pragma once
// The interface's shared pictures: "common/common.b2d" (the tool tip's box, the unit-type,
// rank, misc, insignia, talking-head and medal icons), the soldiers' portraits, the mission's
// own screen "Game/Game.b2d" and the greyout texture.
#include <string>

bool vnMKCONTENT_Common(const std::string& root);

// The in-game panels of "Game/Game.b2d", in pixels from a panel's top-left: their sizes and the
// places of the buttons that the tests press.
struct VNMKCONTENT_RECT {
  int x, y, w, h;
};
constexpr VNMKCONTENT_RECT VNMKCONTENT_SETTINGS_PANEL = {0, 0, 320, 250};
constexpr VNMKCONTENT_RECT VNMKCONTENT_SETTINGS_QUIT = {60, 92, 200, 28};
constexpr VNMKCONTENT_RECT VNMKCONTENT_FAILED_PANEL = {0, 0, 400, 260};
constexpr VNMKCONTENT_RECT VNMKCONTENT_FAILED_RETRY = {144, 218, 112, 28};
// The panels' steel ground, in steps of 17 that 16-bit textures keep.
constexpr unsigned char VNMKCONTENT_PANEL_GROUND[3] = {34, 51, 68};
// The front end's buttons lit, inside their rim.
constexpr unsigned char VNMKCONTENT_BUTTON_LIT[3] = {95, 125, 175};

// The front end's screen "Interface/Interface.b2d", in pixels of the 640 x 480 screen or of a
// panel's top-left: the panels' sizes and the places of the controls the tests press.
constexpr VNMKCONTENT_RECT VNMKCONTENT_START_PANEL = {0, 0, 220, 250};  // in the corner
constexpr int VNMKCONTENT_START_FIRST_Y = 10, VNMKCONTENT_START_STEP = 40;
constexpr VNMKCONTENT_RECT VNMKCONTENT_FILES_PANEL = {0, 0, 400, 420};  // centred
constexpr int VNMKCONTENT_FILES_FIRST_Y = 12, VNMKCONTENT_FILES_STEP = 30;
constexpr int VNMKCONTENT_FILES_ACTION_Y = 380;
constexpr VNMKCONTENT_RECT VNMKCONTENT_NEWPLATOON_PANEL = {0, 0, 400, 300};  // centred
constexpr int VNMKCONTENT_NEWPLATOON_ACTION_Y = 250;
// The campaign map's panel in the corner: its title, then save, the mission and back one under
// the other.
constexpr VNMKCONTENT_RECT VNMKCONTENT_CAMPAIGN_PANEL = {0, 0, 220, 170};
constexpr int VNMKCONTENT_CAMPAIGN_FIRST_Y = 50, VNMKCONTENT_CAMPAIGN_STEP = 40;
// The mission screen's panel along the bottom: its title, the mandatory lines from the left, and
// the briefing, reserve and outfitting pages, launch and back along its foot.
constexpr VNMKCONTENT_RECT VNMKCONTENT_MISSION_PANEL = {0, 0, 640, 120};
constexpr int VNMKCONTENT_MISSION_BUTTON_Y = 86, VNMKCONTENT_MISSION_FIRST_X = 8;
constexpr int VNMKCONTENT_MISSION_STEP_X = 105, VNMKCONTENT_MISSION_BUTTON_W = 100;
// The strike team's panel in the top-right corner: a row of positions per strike squad, the
// specialists' positions in a column beside them with their types' step buttons, and the view
// mode and auto-select along its foot.
constexpr VNMKCONTENT_RECT VNMKCONTENT_STRIKE_PANEL = {0, 0, 220, 120};
constexpr int VNMKCONTENT_STRIKE_FIRST_X = 4, VNMKCONTENT_STRIKE_FIRST_Y = 4;
constexpr int VNMKCONTENT_STRIKE_STEP = 24, VNMKCONTENT_STRIKE_SIDE = 22;
constexpr int VNMKCONTENT_STRIKE_SPECIALIST_X = 152, VNMKCONTENT_STRIKE_BUTTONS_Y = 92;
// The briefing's panel in the top-left corner: the briefing's text over the tactical map, both
// inside the box its picture shows, a sixteenth of its size in from each edge.
constexpr VNMKCONTENT_RECT VNMKCONTENT_BRIEF_PANEL = {0, 0, 420, 340};
constexpr VNMKCONTENT_RECT VNMKCONTENT_BRIEF_TEXT = {34, 28, 352, 134};
constexpr VNMKCONTENT_RECT VNMKCONTENT_BRIEF_MAP = {34, 170, 128, 128};
// The unit stats panel in the top-left corner: the name field, the title's column, the pictures,
// the medal places with their page buttons, and twelve lines of a label and a value.
constexpr VNMKCONTENT_RECT VNMKCONTENT_STATS_PANEL = {0, 0, 300, 350};
constexpr VNMKCONTENT_RECT VNMKCONTENT_STATS_FIELD = {40, 10, 250, 22};
constexpr int VNMKCONTENT_STATS_FIRST_LINE_Y = 160, VNMKCONTENT_STATS_LINE_STEP = 15;
constexpr int VNMKCONTENT_STATS_LABEL_X = 40, VNMKCONTENT_STATS_VALUE_X = 160;
// The outfitting view in the top-left corner: the soldier's 3D view with his name under it and
// the defaults below, the suits, the equipment words, and the item and tech lists.
constexpr VNMKCONTENT_RECT VNMKCONTENT_OUTFIT_PANEL = {0, 0, 410, 355};
constexpr VNMKCONTENT_RECT VNMKCONTENT_OUTFIT_VIEW = {10, 10, 180, 220};
constexpr VNMKCONTENT_RECT VNMKCONTENT_OUTFIT_FIELD = {10, 236, 180, 20};
constexpr int VNMKCONTENT_OUTFIT_DEFAULTS_Y = 262;
constexpr int VNMKCONTENT_OUTFIT_SUITS_X = 200, VNMKCONTENT_OUTFIT_LISTS_X = 305;
constexpr int VNMKCONTENT_OUTFIT_ROW_H = 22, VNMKCONTENT_OUTFIT_ROW_STEP = 24;
constexpr int VNMKCONTENT_OUTFIT_WORDS_Y = 190, VNMKCONTENT_OUTFIT_TECH_Y = 120;
// Its bug page: the bug's icon, its name beside it and its description below; the pages' and
// the scroll buttons along the panel's foot.
constexpr VNMKCONTENT_RECT VNMKCONTENT_BRIEF_BUG_ICON = {10, 10, 64, 64};
constexpr VNMKCONTENT_RECT VNMKCONTENT_BRIEF_BUG_NAME = {84, 10, 326, 24};
constexpr VNMKCONTENT_RECT VNMKCONTENT_BRIEF_BUG_TEXT = {84, 40, 326, 250};
constexpr int VNMKCONTENT_BRIEF_BUTTON_Y = 304;
// The debriefing: the mission screen's panel along the bottom with continue at its right; the
// debriefing text's box with its scroll buttons beside it; the shop's rows at the right edge,
// one under the other, over the shop's texts.
constexpr VNMKCONTENT_RECT VNMKCONTENT_DEBRIEF_PANEL = {0, 0, 640, 50};
constexpr VNMKCONTENT_RECT VNMKCONTENT_DEBRIEF_CONTINUE = {520, 12, 110, 28};
constexpr VNMKCONTENT_RECT VNMKCONTENT_DEBRIEF_TEXT = {40, 160, 320, 200};
constexpr VNMKCONTENT_RECT VNMKCONTENT_SHOP_PANEL = {0, 0, 240, 430};
// Under the strike team's panel, whose corner the shop shares: its title and headers over the
// first row, the retries and the points left under the last, all above the debriefing's panel.
constexpr int VNMKCONTENT_SHOP_FIRST_Y = VNMKCONTENT_STRIKE_PANEL.h + 44, VNMKCONTENT_SHOP_STEP = 16;
// The reserve roster panel at the right edge between the strike team's panel and the mission
// screen's: the platoon's name over six rows of six positions, a reserve squad a row.
constexpr VNMKCONTENT_RECT VNMKCONTENT_RESERVE_PANEL = {0, 0, 220, 240};
constexpr int VNMKCONTENT_RESERVE_FIRST_X = 9, VNMKCONTENT_RESERVE_FIRST_Y = 30;
constexpr int VNMKCONTENT_RESERVE_STEP = 34, VNMKCONTENT_RESERVE_SIDE = 32;
// The ground behind the menus and the logo band over it.
constexpr unsigned char VNMKCONTENT_FRONTEND_BACK[3] = {17, 34, 51};
constexpr unsigned char VNMKCONTENT_FRONTEND_LOGO[3] = {136, 68, 34};
constexpr VNMKCONTENT_RECT VNMKCONTENT_FRONTEND_LOGO_RECT = {40, 120, 300, 60};
// The movies' size, and the surface they play on, in the middle of the screen.
constexpr int VNMKCONTENT_MOVIE_W = 160, VNMKCONTENT_MOVIE_H = 120;
// The training screen's panel (centred), its course buttons' row and step, and back.
constexpr VNMKCONTENT_RECT VNMKCONTENT_TRAINING_PANEL = {0, 0, 400, 300};
constexpr int VNMKCONTENT_TRAINING_FIRST_X = 15, VNMKCONTENT_TRAINING_STEP = 95;
constexpr int VNMKCONTENT_TRAINING_COURSE_Y = 130, VNMKCONTENT_TRAINING_BACK_Y = 250;
// The options screen's panel (centred): the mode list down the left, each setting a row of
// label, minus, value and plus on the right, the sound's rows under their heading; the last
// row (speech) ends above Done and Back.
constexpr VNMKCONTENT_RECT VNMKCONTENT_OPTIONS_PANEL = {0, 0, 600, 440};
constexpr int VNMKCONTENT_OPTIONS_FIRST_Y = 44, VNMKCONTENT_OPTIONS_MODE_STEP = 31;
constexpr int VNMKCONTENT_OPTIONS_ROW_STEP = 30, VNMKCONTENT_OPTIONS_SOUND_Y = 222;
constexpr int VNMKCONTENT_OPTIONS_ACTION_Y = 406;
// The loading screen: its three pictures in flat colours (default, lieutenant dead, mission
// failed), the bar's place in them and its colour, and where the two captions are centred.
constexpr unsigned char VNMKCONTENT_LOAD_PICTURES[3][3] = {{17, 34, 68}, {85, 17, 17}, {68, 51, 17}};
constexpr unsigned char VNMKCONTENT_LOAD_BAR_RGB[3] = {221, 204, 119};
constexpr VNMKCONTENT_RECT VNMKCONTENT_LOAD_BAR = {120, 420, 400, 8};
constexpr VNMKCONTENT_RECT VNMKCONTENT_LOAD_CAPTION = {0, 380, 640, 28};
constexpr VNMKCONTENT_RECT VNMKCONTENT_LOAD_CAPTION2 = {0, 440, 640, 28};
// The bug icons' frames, named by the unit types they show.
constexpr const char* VNMKCONTENT_BUG_ICONS[] = {
    "VN_UNIT_TYPE_BUG_WARRIOR", "VN_UNIT_TYPE_BUG_HOPPER", "VN_UNIT_TYPE_BUG_CORTEX",
    "VN_UNIT_TYPE_BUG_TANKER",  "VN_UNIT_TYPE_BUG_PLASMA", "VN_UNIT_TYPE_BUG_BLISTERBOMBER"};
