#pragma once
// The HUD task: the in-mission control panel as units, missions and scripts ask it. It counts
// the strike team's selected soldiers, knows the platoon leader, shows or hides its command
// panel, marks tech items spent and swaps a suit for its pilot. The mission makes it; it enters
// itself in the mission's context while it lives.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "shell/ownlines.h"
#include "world/mission/missionevents.h"

constexpr int32_t SGM_VN_HUD_SHOW_PANEL = 1811;
constexpr int32_t SGM_VN_HUD_HIDE_PANEL = 1812;
constexpr int32_t SGM_VN_HUD_TOGGLE_PANEL = 1813;
constexpr int32_t SGM_VN_HUD_PANEL_SHOWN = 1814;
constexpr int32_t SGM_VN_HUD_SELECT_GROUP = 1818;    // p1 group 1-9
constexpr int32_t SGM_VN_HUD_ADD_GROUP = 1819;       // p1 group 1-9
constexpr int32_t SGM_VN_HUD_STORE_GROUP = 1820;     // p1 group 1-9
constexpr int32_t SGM_VN_HUD_LEADER_ID = 1821;        // the platoon leader's unit id, 0 none
constexpr int32_t SGM_VN_HUD_LEADER_SELECTED = 1822;  // 1 when his unit is selected
constexpr int32_t SGM_VN_HUD_LEADER_FLAG2 = 1823;     // bit 0x2 of his unit's flags
constexpr int32_t SGM_VN_HUD_REBUILD_PORTRAITS = 1824;
constexpr int32_t SGM_VN_HUD_REMOVE_ICON = 1825;      // p1 unit id
constexpr int32_t SGM_VN_HUD_REBUILD = 1827;
constexpr int32_t SGM_VN_HUD_SELECT_ALL = 1829;
constexpr int32_t SGM_VN_HUD_CLEAR_SELECTION = 1830;
constexpr int32_t SGM_VN_HUD_PRESS_COMMAND = 1831;    // p1 1 standard / 0 special, p2 bit
constexpr int32_t SGM_VN_HUD_AGGRESSION = 1832;       // p1 0-3
constexpr int32_t SGM_VN_HUD_SHOW_COMPASS = 1833;
constexpr int32_t SGM_VN_HUD_HIDE_COMPASS = 1834;
constexpr int32_t SGM_VN_HUD_MESSAGE = 1835;          // p1 text, p2 flash
constexpr int32_t SGM_VN_HUD_TOGGLE_MESSAGE_LINE = 1836;
constexpr int32_t SGM_VN_HUD_TIMED_MESSAGE = 1837;    // p1 text, p2 whole seconds
constexpr int32_t SGM_VN_HUD_END_SNIPE = 1838;
constexpr int32_t SGM_VN_HUD_END_SPY = 1839;
constexpr int32_t SGM_VN_HUD_GET_SQUADID = 1840;      // p1 unit id: squad 1-3, 0 none
constexpr int32_t SGM_VN_HUD_SET_FORMATION = 1841;    // p1 0-7
constexpr int32_t SGM_VN_HUD_EXTENDED_PANEL = 1842;   // p2 1 toggles, else p1 sets
constexpr int32_t SGM_VN_HUD_INITIAL_FORMATION = 1843;  // p1 VNHUD_FORMATION_INIT
constexpr int32_t SGM_VN_HUD_PORTRAIT_MODE = 1844;
constexpr int32_t SGM_VN_HUD_FORGET_COMMAND = 1845;   // the clicked command is dropped
constexpr int32_t SGM_VN_HUD_SELECTED_COUNT = 1846;
constexpr int32_t SGM_VN_HUD_ENABLE_MEDEVAC = 1847;   // p1 1 enables
constexpr int32_t SGM_VN_HUD_ENABLE_AIRSTRIKE = 1848;
constexpr int32_t SGM_VN_HUD_ENABLE_PICK_UP_BUG = 1849;
constexpr int32_t SGM_VN_HUD_SET_LOCK8000 = 1850;     // p1 1 sets
constexpr int32_t SGM_VN_HUD_ENABLE_BOUNCE = 1851;
constexpr int32_t SGM_VN_HUD_TECH_USED = 1852;        // p1 unit id, p2 tech item type
constexpr int32_t SGM_VN_HUD_SWAP_WEAPONS = 1854;
// The mission's result as the controller reports it (p1 its exit code; 1 won).
constexpr int32_t SGM_VN_HUD_MISSION_RESULT = SGM_VN_MISSCONT_RESULT;

// Bit of a unit's flags that 1823 reports.
constexpr uint32_t VNHUD_LEADER_FLAG = 0x2;

// dwLockFlags.
constexpr uint32_t VNHUD_LOCK_HOVER_ALIVE = 0x1;
constexpr uint32_t VNHUD_LOCK_SPECIAL_PICKER = 0x4;     // a unit of type 122 or 123 is selected
constexpr uint32_t VNHUD_LOCK_SELECTION_CHANGED = 0x8;
constexpr uint32_t VNHUD_LOCK_HOVER_DEAD = 0x10;
constexpr uint32_t VNHUD_LOCK_TAGS_COLLECTED = 0x20;
constexpr uint32_t VNHUD_LOCK_FORMATION_APPLIED = 0x40;
constexpr uint32_t VNHUD_LOCK_NO_RETRIEVAL_ZONE = 0x80;
constexpr uint32_t VNHUD_LOCK_NO_CALL_RETRIEVAL = 0x100;
constexpr uint32_t VNHUD_LOCK_SOLDIER_PORTRAITS = 0x200;
constexpr uint32_t VNHUD_LOCK_NO_MEDEVAC = 0x400;
constexpr uint32_t VNHUD_LOCK_NO_AIRSTRIKE = 0x800;
constexpr uint32_t VNHUD_LOCK_FORMATIONS_ACTIVE = 0x1000;
constexpr uint32_t VNHUD_LOCK_NO_PICK_UP_BUG = 0x4000;
constexpr uint32_t VNHUD_LOCK_PICK_SPECIAL_TYPES = 0x8000;
constexpr uint32_t VNHUD_LOCK_NO_BOUNCE = 0x10000;
constexpr uint32_t VNHUD_LOCK_HIDDEN = 0x40000;
constexpr uint32_t VNHUD_LOCK_MESSAGE_HIDDEN = 0x100000;
constexpr uint32_t VNHUD_LOCK_MAGAZINE = 0x400000;
constexpr uint32_t VNHUD_LOCK_ROCKETS = 0x800000;
constexpr uint32_t VNHUD_LOCK_ARTILLERY = 0x1000000;
constexpr uint32_t VNHUD_LOCK_ARTILLERY_AMMO = 0x2000000;
constexpr uint32_t VNHUD_LOCK_HOVER_CURRENT = 0x4000000;
// Retrieval zone and call retrieval start disabled; portraits show soldiers.
constexpr uint32_t VNHUD_LOCK_AT_CREATION = 0x380;

// dwDisplayFlags.
constexpr uint32_t VNHUD_SHOW_EXTENDED = 0x8;
constexpr uint32_t VNHUD_SHOW_COMPASS = 0x40;
constexpr uint32_t VNHUD_SHOW_AIRSTRIKES = 0x200;
constexpr uint32_t VNHUD_SHOW_BOATS = 0x400;
constexpr uint32_t VNHUD_SHOW_ROCKETS = 0x800;
constexpr uint32_t VNHUD_SHOW_MINES = 0x1000;

// Words that frame the record; a refresh that finds them broken does nothing.
constexpr uint32_t VNHUD_GUARD1 = 0xababcdcd;
constexpr uint32_t VNHUD_GUARD2 = 0xefefdead;

// Controls of the HUD screen.
constexpr int32_t VNHUD_CTRL_PORTRAITS = 0;      // 0-20
constexpr int32_t VNHUD_CTRL_SQUADS = 21;        // 21-23
constexpr int32_t VNHUD_CTRL_EXTEND = 24;
constexpr int32_t VNHUD_CTRL_STANDARD = 25;      // 25-37
constexpr int32_t VNHUD_CTRL_SPECIAL = 38;       // 38-41
constexpr int32_t VNHUD_CTRL_WEAPONS = 42;       // 42-43
constexpr int32_t VNHUD_CTRL_TECH = 44;          // 44-45
constexpr int32_t VNHUD_CTRL_AGGRESSION = 46;    // 46-49
constexpr int32_t VNHUD_CTRL_FORMATIONS = 50;    // 50-57
constexpr int32_t VNHUD_CTRL_PORTRAIT_KIND = 58;
constexpr int32_t VNHUD_CONTROLS = 59;

constexpr int32_t VNHUD_SLOTS = 21;
constexpr int32_t VNHUD_SQUAD_SIZE = 6;
constexpr int32_t VNHUD_FIRST_SPECIALIST = 18;
constexpr int32_t VNHUD_MESSAGE_SIZE = 256;
// Seconds a message flashes.
constexpr float VNHUD_FLASH_SECONDS = 1.0f;

// Flags of a strike-team member's platoon record that the HUD reads and sets.
constexpr uint32_t VNHUD_SLOT_RETRIEVED = 0x1;   // taken off the field by retrieval
constexpr uint32_t VNHUD_SLOT_FALLEN = 0x2;
constexpr uint32_t VNHUD_SLOT_RECOVERED = 0x8;
constexpr uint32_t VNHUD_SLOT_TAGS = 0x10;       // his tags were collected
constexpr uint32_t VNHUD_SLOT_LOST = 0x20;
constexpr uint32_t VNHUD_SLOT_WAITING = 0x40;    // fallen, waiting for a medevac

// A strike-team slot: its command masks as last computed and what the HUD notes of it.
constexpr uint32_t VNHUD_SLOT_LIGHT = 0x400;  // may carry a search light (the squad leaders)
// The leader frame flag: set on the rank and file's portraits, clear on the squad leaders' and
// the specialists', whose edge the HUD rings with the leaders' frame.
constexpr uint32_t VNHUD_SLOT_RANK_AND_FILE = 0x800;
struct VNHUD_SLOT {
  uint32_t dwStandard;
  uint32_t dwSpecial;
  uint32_t dwFlags;
};

// A command button: the command bit it carries (-1 none) and whether it can be pressed.
struct VNHUD_BUTTON {
  int32_t iBit;
  int32_t bEnabled;
};

// The record of SGM_VN_HUD_INITIAL_FORMATION; the HUD uses none of its values.
struct VNHUD_FORMATION_INIT {
  uint32_t dwFlags;  // 1 position, 2 direction, 4 scale
  float vPosition[3];
  float vDirection[3];
  const float* pScale;
  int32_t iFormation;
};

using VNHUD_CALLBACK = void (*)(int32_t);

// dwHookState: the mission hook is on; the portraits show the opening mission's states.
constexpr uint32_t VNHUD_HOOK_ON = 0x1;
constexpr uint32_t VNHUD_HOOK_OPENING_STATES = 0x4;

// Its own locale lines, VNHUD_LINE_NO_SHELLS and the specialists' from VNHUD_LINE_SPECIALIST0, are
// in shell/ownlines.h.

// Aggression levels, from holding fire to attacking at will; a button each.
constexpr int32_t VNHUD_AGGRESSION_LEVELS = 4;

// Drawing: the display layer, the drag type of the portraits, the colours.
constexpr int32_t VNHUD_LAYER = 3;
constexpr int32_t VNHUD_PORTRAIT_DRAG = 1;
constexpr uint32_t VNHUD_COLOUR_HEALTH = 0xFFD40000;
constexpr uint32_t VNHUD_COLOUR_ARMOUR = 0xFFFFFF00;
constexpr uint32_t VNHUD_COLOUR_MAGAZINE = 0xFF79BAFD;
constexpr uint32_t VNHUD_COLOUR_SELECTED = 0xFFFFA800;
constexpr uint32_t VNHUD_COLOUR_CURRENT = 0xFFFFED52;
constexpr uint32_t VNHUD_COLOUR_MESSAGE = 0xFFCFE1FF;
constexpr uint32_t VNHUD_COLOUR_PRESSED = 0xFFFF0000;  // the clicked command, the waiting item
constexpr uint32_t VNHUD_COLOUR_MARK = 0xFFFFFFFF;
// The ring along the edge of the leaders' and specialists' portraits.
constexpr uint32_t VNHUD_COLOUR_LEADER = 0xFF8CA0B4;
// The colour of a psychic's energy bar at the fraction r (0-1) of his energy.
uint32_t vnHUD_PsiColour(float r);
// Fonts of the root task's table: the message line's and the counters'.
constexpr int32_t VNHUD_MESSAGE_FONT = 2;
constexpr int32_t VNHUD_COUNTER_FONT = 0;
// The compass is drawn at full size from this display width, at half size below it.
constexpr float VNHUD_COMPASS_FULL_WIDTH = 1024.0f;

// The greyout: a texture and a sprite set of one frame over it, kept while the HUD lives.
constexpr const char* VNHUD_GREYOUT_TEXTURE = "sprites/effects/greyout.ppm";
constexpr uint32_t VNHUD_GREYOUT_SET = 0x27072707;

struct GUI_CONTROL;
struct GUI_SCREEN;
struct SPW_SPRITESET;
struct VNCOMMON_ICONS;
struct SPW_DISPLAYNODE;
struct SPPD_VIEWPORT;
struct SPW_DISPLAYCB;

struct VNHUD_DATA {
  SGE_TASK* pTask;
  SPW_DISPLAYNODE* pNode;  // over the whole display; none without a display
  SPW_DISPLAYCB* pRenderCB;
  SGE_DATAREF* pDataRef;   // this record, for the render callback
  SGE_TIMER* pTimer;
  GUI_SCREEN* pScreen;     // "hud/hud.b2d"; none without a display or the file
  GUI_CONTROL* apControls[VNHUD_CONTROLS];  // by id, none when the screen lacks it
  float fPanelDX;          // how far the controls moved to the display's right edge
  float fPanelDY;          // and to its bottom edge
  VNCOMMON_ICONS* pIcons;  // ranks and misc marks over the portraits; none without the file
  int32_t nRetrieved;      // members taken off by retrieval when last drawn
  float fTime;           // seconds since it started
  int32_t bPanelShown;
  uint32_t dwDisplayFlags;
  uint32_t dwGuard1;
  uint32_t dwLockFlags;
  uint32_t dwGuard2;
  uint32_t dwCurrentUnit;  // the current strike-team soldier's unit id, 0 none
  int32_t iCurrentSlot;    // -1 none
  int32_t iSelectedCount;  // selected strike-team soldiers
  VNHUD_SLOT aSlots[VNHUD_SLOTS];
  VNHUD_BUTTON aStandard[13];
  VNHUD_BUTTON aSpecial[4];
  uint32_t dwBaseStandard;
  uint32_t dwBaseSpecial;
  int32_t iHoverSlot;      // the portrait under the pointer, -1 none
  int32_t iPressedControl;  // the clicked command control, -1 none
  int32_t iPressedCode;    // its code: 0-12 standard, 13-29 special bit + 13; -1 none
  int32_t iPressedBit;
  int32_t iPendingTech;    // the tech button whose item waits for a target, -1 none
  uint32_t dwPendingTechOwner;
  uint32_t dwRememberedSpecials;  // VNHUD_SHOW_* of the specials shown with counters
  int32_t nRockets, nMines;       // largest over the selected units
  char szMessage[VNHUD_MESSAGE_SIZE];
  float fMessageTime;
  char szTimedMessage[VNHUD_MESSAGE_SIZE];
  float fFlashTime;
  uint32_t dwFormationsUsed;  // bits 0-7 formations, 8-16 groups 1-9 stored
  VNHUD_CALLBACK pFreezeCB;
  VNHUD_CALLBACK pMoveCB;
  uint32_t dwHookState;  // bit 0 hook on, bit 2 portraits show the opening mission's states
  int32_t bMissionWon;
  uint32_t dwMedic;      // the medic remembered by medevac
  SPW_SPRITESET* pGreyout;  // none without a display
  int32_t nRebuilds;
};

// Registers the HUD task type (VNTT_HUD).
int32_t vnHUD_Register();
SGE_RESULT vnHUD_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                         SGE_PARAM p2);

// Draws the HUD on its node (the render callback's work).
void vnHUD_Draw(VNHUD_DATA* self, SPW_DISPLAYNODE* node);
// A node's display callback: the HUD's veil over the whole node, as the HUD lays it behind its
// panel; scripts hang it under overlays of their own. Nothing without the HUD's pictures.
int32_t vnHUD_DrawBox(SPW_DISPLAYNODE* node, SPPD_VIEWPORT* viewport, SGE_DATAREF* data);

// The HUD task of the running mission, or null. The functions below do nothing (0) without one.
SGE_TASK* vnHUD_GetObject();
// The number of selected strike-team soldiers.
int32_t vnHUD_GetState1846();
void vnHUD_ShowPanel();
void vnHUD_HidePanel();
// The suit's unit gives way to its pilot's in the HUD and the strike team.
void vnHUD_ReplaceUnit(uint32_t oldId, uint32_t newId);
