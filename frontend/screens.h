#pragma once
// The front end's screens as rows over one frame: each screen is a row (its type, its set of
// the interface screen, where its panel sits, its own steps) and one handler runs them all:
// the display node, the frame timer, the set's controls taken from the root and given back,
// the pointer, tool tips and the fade that ends a screen with its result. A screen with state of
// its own (the debriefing, the unit stats, the outfitting view) holds a record that begins with
// the frame's (VNFE_SCREEN) and names its size in its row.
#include <cstdint>

#include "engine/display/display.h"
#include "engine/gui/gui.h"
#include "engine/kernel/kernel.h"
#include "frontend/frontend.h"
#include "frontend/hub.h"
#include "frontend/interface.h"
#include "frontend/missioninterface.h"
#include "frontend/options.h"
#include "frontend/positions.h"
#include "frontend/speech.h"
#include "world/platoon/platman.h"

struct VNFE_SCREEN;

enum class VNFE_PLACE : int32_t {
  kCorner,  // the panel in the bottom-right corner of the 640 x 480 screen
  kCentre,  // the panel centred
  kBottom,  // the panel along the bottom edge, from the left
  kTopRight,  // the panel in the top-right corner
  kTopLeft,   // the panel in the top-left corner
  kRight,     // the panel at the right edge, half way down
};

// A page the mission screen makes and ends: it leaves the focus, the pointer's looks and the fade
// as they are, and the pointer's input unless it also takes that.
constexpr uint32_t VNFE_KIND_PAGE = 0x1;
constexpr uint32_t VNFE_KIND_TAKES_INPUT = 0x2;

struct VNFE_SCREEN_KIND {
  int32_t nType;
  int32_t nSet;  // -1: none; the row takes what it shows in its own steps
  VNFE_PLACE place;
  void (*pfnOpen)(VNFE_SCREEN* screen, SGE_PARAM p2) = nullptr;
  void (*pfnFrame)(VNFE_SCREEN* screen) = nullptr;
  // The result a control ends the screen with, -1 when it stays.
  int32_t (*pfnControl)(VNFE_SCREEN* screen, int32_t id) = nullptr;
  // A text field confirmed (SGM_EDIT_ACCEPT) or cancelled (SGM_EDIT_CANCEL).
  void (*pfnField)(VNFE_SCREEN* screen, int32_t msg, GUI_CONTROL* field) = nullptr;
  // The tool tip of a control; none: the locale's line for its id.
  const char* (*pfnToolTip)(const VNFE_SCREEN* screen, int32_t id) = nullptr;
  // Makes the screen's text fields, at its opening and again when the interface screen was
  // loaded anew; none without fields.
  void (*pfnFields)(VNFE_SCREEN* screen) = nullptr;
  void (*pfnDraw)(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node) = nullptr;
  void (*pfnClose)(VNFE_SCREEN* screen, int32_t result) = nullptr;
  // A message of the screen's own; none: the screen has none.
  SGE_RESULT (*pfnMessage)(VNFE_SCREEN* screen, int32_t msg, SGE_PARAM p1, SGE_PARAM p2) = nullptr;
  // Once the screen's node and controls are gone; none: nothing more to do.
  void (*pfnGone)(VNFE_SCREEN* screen) = nullptr;
  uint32_t dwFlags = 0;  // VNFE_KIND_*
  // The bytes of the screen's record, which begins with the frame's; 0: the frame's alone.
  int32_t nBytes = 0;
  // The pointer's input (SGM_TASK_INPUT, p2 the device); none: the screen reads none.
  void (*pfnInput)(VNFE_SCREEN* screen, SGE_PARAM device) = nullptr;
};

struct SPW_B2DFILE;
struct VNMISSION_DEF;
struct VNMISSION_TEXT;
struct VNFE_BRIEF_PAGE;

// The hub's pages: none, the briefing, the debriefing, the reserve with the unit stats, the
// reserve with the outfitting view.
constexpr int32_t VNFE_PAGES = 5;
// What the campaign map and the mission screen hold.
constexpr int32_t VNFE_MANDATORY_LINES = 32;

constexpr int32_t VNFE_ABSENT_SIZE = 128;

struct VNFE_HUB {
  const VNMISSION_DEF* pDef;  // of the platoon's CurrentLevel; none: nothing to launch
  SPW_B2DFILE* pPlanets;
  const SPW_B2DSET* pPlanet;  // the set named like the mission's world; none drawn without it
  VNMISSION_TEXT* pText;
  // Whether the mission cannot be chosen (it is not in the game's data), and the locale's words
  // for why: a locale file without them still keeps the mission from being launched.
  int32_t bAbsent;
  char szAbsent[VNFE_ABSENT_SIZE];
  int32_t nPage;
  int32_t nSelected;  // roster id, -1 none
  SGE_TASK* pStrikeTeam;
  SGE_TASK* apPage[2];  // a page's tasks
  SGE_DLLNODE* pDebriefPanel;  // the mission screen's panel on the debriefing page
  VNFE_BRIEF_PAGE* pBrief;  // the briefing page's map and markers
  VNFE_SPEECH speech;       // the briefing's
  // The mandatory lines as the last refresh counted them: every change to the strike team
  // refreshes the screen, and the frames between draw the same lines.
  VNFEMISSION_LINE aMandatory[VNFE_MANDATORY_LINES];
  int32_t nMandatory;
};

constexpr int32_t VNFE_SLOT_NAME_SIZE = 64;
constexpr int32_t VNFE_SLOT_TEXT_SIZE = 512;

struct VNFE_SCREEN : VNFE_SURFACE {
  VNFE_ROOT_DATA* pRoot;
  SGE_TASK* pTask;
  float fElapsed;
  SGE_TASK* pPrevTarget;
  SGE_DLLNODE* pControls;  // the set's controls in the root's screen; none without it
  const SPW_B2DSET* pSet;
  float fX, fY;  // the panel's top-left on the 640 x 480 screen
  const VNFE_SCREEN_KIND* pKind;
  int32_t bEnding;
  int32_t bClosed;  // its controls given back: it takes none again
  int32_t nHighlighted;  // the id of the control under the pointer, -1 for none
  // The start screen's: the platoon in play, and the greeting naming its lieutenant, written
  // when the screen opens rather than in every frame.
  VNPLATOON* pPlatoon;
  char szGreeting[256];
  // The new-platoon screen's.
  VNFE_NEWPLATOON_REQUEST request;
  GUI_CONTROL* pPlatoonField;
  GUI_CONTROL* pLtField;
  // The platoon files screen's.
  GUI_CONTROL* pNameField;
  int32_t nSelected;  // -1 none
  int32_t nMode;      // 0 load, 1 save; the training screen's: 1 after a won course
  int32_t nSaved;     // -1 none
  char aszNames[VNFE_FILES_SLOTS][VNFE_SLOT_NAME_SIZE];
  char aszTexts[VNFE_FILES_SLOTS][VNFE_SLOT_TEXT_SIZE];
  // The campaign map's and the mission screen's.
  VNFE_HUB hub;
  // The strike team's and the reserve's positions.
  VNFE_POSITIONS positions;
  // The options screen's.
  VNFE_OPTIONS_EDIT options;
  // The locale line of a save the disk refused, drawn over the screen; 0 none.
  int32_t nRefusalLine;
};

extern const VNFE_SCREEN_KIND VNFE_START_KIND;
extern const VNFE_SCREEN_KIND VNFE_NEWPLATOON_KIND;
extern const VNFE_SCREEN_KIND VNFE_FILES_KIND;
extern const VNFE_SCREEN_KIND VNFE_TRAINING_KIND;
extern const VNFE_SCREEN_KIND VNFE_OPTIONS_KIND;

// The training course (0-3) whose control is under the pointer, -1 for none.
int32_t vnFETRAINING_HighlightedCourse(const VNFE_SCREEN* screen);
// The training screen's open parameter after a won course, and its second title line, which
// then says the course was passed.
constexpr SGE_PARAM VNFE_TRAINING_AFTER_WIN = 1;
const char* vnFETRAINING_Subtitle(const VNFE_SCREEN* screen);
extern const VNFE_SCREEN_KIND VNFE_CAMPAIGN_KIND;
extern const VNFE_SCREEN_KIND VNFE_MISSION_KIND;
extern const VNFE_SCREEN_KIND VNFE_STRIKETEAM_KIND;
extern const VNFE_SCREEN_KIND VNFE_BRIEFING_KIND;
extern const VNFE_SCREEN_KIND VNFE_RESERVE_KIND;
// The mission screen's pages with records of their own (debrief.h, statspanel.h, outfitview.h).
extern const VNFE_SCREEN_KIND VNFE_DEBRIEF_KIND;
extern const VNFE_SCREEN_KIND VNFE_STATS_KIND;
extern const VNFE_SCREEN_KIND VNFE_OUTFIT_KIND;

// What the screens draw with.
constexpr uint32_t VNFE_TEXT_COLOUR = 0xFFCFE1FFu;
constexpr uint32_t VNFE_LABEL_COLOUR = 0xFFA1C3FFu;
constexpr uint32_t VNFE_EMPTY_COLOUR = 0xFFCF7D9Bu;
constexpr uint32_t VNFE_SAVED_COLOUR = 0xFFFF0000u;
constexpr float VNFE_BACK_DEPTH = 2.0f;
constexpr float VNFE_PANEL_DEPTH = 1.5f;
constexpr float VNFE_TEXT_DEPTH = 1.2f;
constexpr int32_t VNFE_LABEL_FONT = 9;  // "BigItalicFont"
// The reason a launched mission could not be built: red, centred near the map's top edge.
constexpr uint32_t VNFE_LOAD_FAILURE_COLOUR = 0xFFFF4040u;
constexpr float VNFE_LOAD_FAILURE_X = 320.0f, VNFE_LOAD_FAILURE_Y = 12.0f;

// The control of the screen's set with the id, or none.
GUI_CONTROL* vnFESCREEN_Control(const VNFE_SCREEN* screen, int32_t id);
// A frame of a set of the root's interface screen by id; none when it lacks it.
const SPW_B2DFRAME* vnFESCREEN_Frame(const VNFE_SCREEN* screen, int32_t set, int32_t id);
// Text centred on a frame of the screen's own set, the panel's top-left added; or on a frame
// of set 0 at its own place.
void vnFESCREEN_TextOnFrame(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node,
                            const SPW_B2DFRAME* frame, bool onPanel, const SPW_FONT* font,
                            const char* text, uint32_t colour);
// Text laid out in a frame as in a box, from its given laid-out line on: wrapped to the frame's
// width and cut at its height. The frame is of the screen's own set, the panel's top-left
// added; or of another set, at its own place.
void vnFESCREEN_TextInFrame(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node,
                            const SPW_B2DFRAME* frame, bool onPanel, const char* text, int32_t line,
                            uint32_t colour);
// Set 0 with its title line, and the screen's set at the panel's place with its controls.
void vnFESCREEN_DrawBack(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node, const char* title);
void vnFESCREEN_DrawPanel(const VNFE_SCREEN* screen, SPW_DISPLAYNODE* node);
// A save the disk refused: the locale line across the top of the screen, in red.
constexpr uint32_t VNFE_REFUSAL_COLOUR = 0xFFFF0000u;
constexpr float VNFE_REFUSAL_Y = 4.0f;
// Nearer than anything a screen draws, whose cells write depth even where they are clear: the
// controls lie at 1.0 and the strike team's positions put their rank and selection marks up to
// two steps in front of theirs, which would hide the line's end.
constexpr float VNFE_REFUSAL_DEPTH = 1.0f - 3 * GUI_DRAW_DEPTH_STEP;
void vnFESCREEN_DrawRefusal(SPW_DISPLAYNODE* node, int32_t line);
// The looks of a list's buttons as they stand now; nothing for no list.
void vnFESCREEN_DrawControls(SPW_DISPLAYNODE* node, SGE_DLLNODE* list);
// A text field of the pointer over a frame of the screen's set, active, owned by the screen.
GUI_CONTROL* vnFESCREEN_AddField(VNFE_SCREEN* screen, int32_t id, int32_t frameId, int32_t maxLength,
                                 const char* text);
// The field's text into the buffer, without double quotes, which a platoon file cannot hold.
void vnFESCREEN_ReadField(GUI_CONTROL* field, char* out, int32_t size);
void vnFESCREEN_SetFieldText(GUI_CONTROL* field, const char* text);
// A text of the locale or the fonts with every "%s" filled by the name and "%%" as one percent
// sign; any other percent sign stands as it is. Cut to the size.
void vnFESCREEN_FormatName(char* out, int32_t size, const char* format, const char* name);

// Registers a screen of the rows above by its type.
int32_t vnFESCREEN_Register(int32_t type);
SGE_RESULT vnFESCREEN_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2);

