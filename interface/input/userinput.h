#pragma once
// The user-input task: during a mission it turns the mouse and the keyboard into hover
// information, selections, picked targets, move orders, camera moves and game keys. The HUD arms
// a command by writing iCommand and iPickState here; this task's clicks fill in the target and
// move the pick state on; the HUD's step then turns the pair into orders. The mission makes one;
// it enters itself as the mission's user-input task (vnMISSCONT_GetUserInputTask) while it lives.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "shell/ownlines.h"

struct KOINPUT_DEVICE;
struct SPW_DISPLAYCB;
struct SPW_DOBJECT;
struct SPW_FEATUREINST;
struct VNUNIT;

// dwUIFlags.
constexpr uint32_t VNUI_COMPUTER_VIEW = 0x2;   // the camera shows the computer's side
constexpr uint32_t VNUI_KEYPAD_MINUS = 0x80;   // keypad minus held
constexpr uint32_t VNUI_KEYPAD_PLUS = 0x100;   // keypad plus held
constexpr uint32_t VNUI_ESCAPE_ONLY = 0x200;   // only Escape is handled

// dwPointerFlags.
constexpr uint32_t VNUI_PF_HOLD = 0x1;             // a hold was detected
constexpr uint32_t VNUI_PF_PRESS_PENDING = 0x2;    // a left press waits to become a hold or box
constexpr uint32_t VNUI_PF_WATCH_RIGHT = 0x4;      // the right button is down during a watch
constexpr uint32_t VNUI_PF_WATCH = 0x8;            // the pointer watch is on
constexpr uint32_t VNUI_PF_WATCH_MOVED = 0x10;     // moved more than 8 px in the watch's last frame
constexpr uint32_t VNUI_PF_LOCKED = 0x40;          // input locked
constexpr uint32_t VNUI_PF_RESEND_SHAPE = 0x80;    // the next pointer shape is sent whatever it is
constexpr uint32_t VNUI_PF_HOOK_ACTIVE = 0x100;    // the mission hook is active
constexpr uint32_t VNUI_PF_RIGHT_HELD = 0x200;     // the right button is held (camera drag)
constexpr uint32_t VNUI_PF_RESTORE_TIMER = 0x400;  // after the sniper view: the timer-only bar
constexpr uint32_t VNUI_PF_RESTORE_SMALL = 0x800;  // ... the full small map
constexpr uint32_t VNUI_PF_RESTORE_BIG = 0x1000;   // ... the big map
constexpr uint32_t VNUI_PF_BOX_AT_POINTER = 0x10000;  // Shift with the right button held

// Pick states: what the next click means, then what it found.
constexpr int32_t VNUI_PICK_NONE = 0;
constexpr int32_t VNUI_PICK_OWN_UNIT = 1;
constexpr int32_t VNUI_PICK_TARGET = 2;
constexpr int32_t VNUI_PICK_ANY_UNIT = 3;
constexpr int32_t VNUI_PICK_GROUND = 4;
constexpr int32_t VNUI_PICK_WAYPOINTS = 5;
constexpr int32_t VNUI_PICK_TECH_TARGET = 6;
constexpr int32_t VNUI_PICKED_OWN_UNIT = 8;
constexpr int32_t VNUI_PICKED_TARGET = 9;
constexpr int32_t VNUI_PICKED_ANY_UNIT = 10;
constexpr int32_t VNUI_PICKED_GROUND = 11;
constexpr int32_t VNUI_WAYPOINTS_FULL = 12;
constexpr int32_t VNUI_PICKED_TECH_TARGET = 13;
constexpr int32_t VNUI_SNIPER_VIEW = 15;
constexpr int32_t VNUI_SPY_VIEW = 16;

// Commands (iCommand); 0 is none.
constexpr int32_t VNUI_CMD_NONE = 0;
constexpr int32_t VNUI_CMD_MOVE = 1;
constexpr int32_t VNUI_CMD_BOUNCE = 2;
constexpr int32_t VNUI_CMD_GOTO_RZONE = 3;
constexpr int32_t VNUI_CMD_FREEZE = 4;
constexpr int32_t VNUI_CMD_ATTACK = 5;
constexpr int32_t VNUI_CMD_TECH_TARGET = 6;
constexpr int32_t VNUI_CMD_GUARD = 8;
constexpr int32_t VNUI_CMD_HEAL = 9;
constexpr int32_t VNUI_CMD_REPAIR = 10;
constexpr int32_t VNUI_CMD_SENSE_BUG = 11;
constexpr int32_t VNUI_CMD_CONTROL_MIND = 12;
constexpr int32_t VNUI_CMD_FORCE_SHIELD = 13;
constexpr int32_t VNUI_CMD_PSYCHIC_SHADOW = 14;
constexpr int32_t VNUI_CMD_FORMATION = 15;
constexpr int32_t VNUI_CMD_LAY_MINES = 16;
constexpr int32_t VNUI_CMD_MEDEVAC = 17;
constexpr int32_t VNUI_CMD_SNIPE = 18;
constexpr int32_t VNUI_CMD_DETONATE = 19;
constexpr int32_t VNUI_CMD_CLOAK = 20;
constexpr int32_t VNUI_CMD_POWER_SHIELD = 21;
constexpr int32_t VNUI_CMD_SEARCH_LIGHT = 23;
constexpr int32_t VNUI_CMD_ASSIGN_WAYPOINTS = 24;
constexpr int32_t VNUI_CMD_PATROL_WAYPOINTS = 25;
constexpr int32_t VNUI_CMD_GOTO_WAYPOINTS = 26;
constexpr int32_t VNUI_CMD_CALL_RETRIEVAL = 27;
constexpr int32_t VNUI_CMD_AIRSTRIKE = 28;
constexpr int32_t VNUI_CMD_PICKUP_BUG = 29;
constexpr int32_t VNUI_CMD_SPY_CAMERA = 30;
constexpr int32_t VNUI_CMD_MICRO_ROCKET = 31;
constexpr int32_t VNUI_CMD_ARTILLERY = 32;
constexpr int32_t VNUI_CMD_TECH_POINT = 33;
constexpr int32_t VNUI_NUM_COMMANDS = 34;

// Hover (iHoverSide, iHoverGround).
constexpr int32_t VNUI_SIDE_NONE = 0;
constexpr int32_t VNUI_SIDE_HUMAN = 1;
constexpr int32_t VNUI_SIDE_OTHER = 2;
constexpr int32_t VNUI_GROUND_NONE = 0;
constexpr int32_t VNUI_GROUND_REACHABLE = 1;
constexpr int32_t VNUI_GROUND_UNREACHABLE = 2;

// The refusals' lines are own lines (VNUI_LINE_*, shell/ownlines.h): why an order to a point is
// refused, and where the team can go instead, one of eight ways from VNUI_LINE_COMPASS.
constexpr int32_t VNUI_COMPASS_WAYS = 8;
static_assert(vnLOCALE_OwnWords(VNUI_LINE_COMPASS + VNUI_COMPASS_WAYS - 1), "a way without words");

// Pick kinds: a unit's answer to SGM_UNIT_GET_CLASS, for the pointer and for clicks.
constexpr int32_t VNUI_KIND_NONE = 0;
constexpr int32_t VNUI_KIND_SELECTABLE = 1;  // 1, 2 and 4 select; 3 and 4 take 559 when clicked
constexpr int32_t VNUI_KIND_SELECTABLE2 = 2;
constexpr int32_t VNUI_KIND_CLICK = 3;
constexpr int32_t VNUI_KIND_SELECTABLE_CLICK = 4;
constexpr int32_t VNUI_KIND_OBJECT_CLICK = 5;  // takes 557 with the hovered object
constexpr int32_t VNUI_KIND_WALK_TO = 6;
constexpr int32_t VNUI_KIND_BOARD = 7;
constexpr int32_t VNUI_KIND_MISSION_HOOK = 8;

constexpr int32_t VNUI_MAX_WAYPOINTS = 8;
// A left press moves less than this on either axis to stay a press, and becomes a hold after
// VNUI_HOLD_TIME seconds; a box up to VNUI_CLICK_AREA square pixels is still a click.
constexpr int32_t VNUI_DRAG_PIXELS = 8;
constexpr float VNUI_HOLD_TIME = 0.4f;
constexpr float VNUI_CLICK_AREA = 16.0f;
// Press time that makes a press a hold at once (Move, Bounce, Alt).
constexpr float VNUI_PRESS_AT_ONCE = 1.4f;
constexpr int32_t VNUI_MAX_BOX_UNITS = 50;
// The selection box's colours: a faint red fill, a red outline.
constexpr uint32_t VNUI_BOX_FILL = 0x19960000;
constexpr uint32_t VNUI_BOX_OUTLINE = 0xFFFF0000;

// The instance record of the task (zeroed at creation).
struct VNUI_DATA {
  uint32_t dwUIFlags;
  SGE_TIMER* pTimer;
  KOINPUT_DEVICE* pPointer;
  SGE_TASK* pCameraState;
  float fBox[4];           // start x, y, end x, y (screen pixels)
  int32_t dwBoxCorner;     // quadrant of the end from the start: 1 right-above .. 4 right-below
  int32_t bBoxActive;
  int32_t iPointerX, iPointerY;
  int32_t iPickState;
  int32_t iLastPickState;  // as the HUD's last step left it
  uint32_t dwPointerFlags;
  float fPressTime;        // seconds since the left press
  float fWatchTime;        // seconds of pointer watch
  int32_t iCommand;
  int32_t dwPickedUnit;    // unit id
  int32_t iWaypointCount;
  SPW_VECTOR vWaypoints[VNUI_MAX_WAYPOINTS];  // the first also holds a picked ground point
  SPW_DOBJECT* pWaypointMarker[VNUI_MAX_WAYPOINTS];
  VNUNIT* pHoverUnit;
  SPW_VECTOR vHoverPoint;
  int32_t iHoverSide;
  int32_t iHoverGround;
  int32_t iHoverKind;      // the hovered unit's pick kind (SGM_UNIT_GET_CLASS)
  SPW_DOBJECT* pHoverObject;
  SPW_FEATUREINST* pHoverItem;  // the scenery item whose unit is hovered, when that is the way
  SPW_VECTOR vPressPoint;
  float fWatchX, fWatchY;  // where the current press or watch began
  SPW_VECTOR vFacing;      // of the last dragged move
  float fSpread;
  int32_t nMapBarCountdown;  // frames until the timer bar comes back, held while maps are hidden
  SPW_DISPLAYCB* pBoxDraw;   // the box's drawing on the mission's view
  SGE_DATAREF* pBoxRef;      // this record, for that drawing
};

// A selection box as four planes through the eye and the rays of its corners: a point p is
// inside when n[i]·p + d[i] >= 0 for all four.
struct VNUI_BOXPLANES {
  SPW_VECTOR n[4];
  float d[4];
};
// The planes of the screen box (x0, y0, x1, y1) in the mission's view; 0 without a view.
int32_t vnUI_BoxPlanes(const float box[4], VNUI_BOXPLANES* out);
inline bool vnUI_InBox(const VNUI_BOXPLANES& planes, const SPW_VECTOR& p) {
  for (int32_t i = 0; i < 4; ++i)
    if (planes.n[i].x * p.x + planes.n[i].y * p.y + planes.n[i].z * p.z + planes.d[i] < 0.0f)
      return false;
  return true;
}
// Box selection over the units inside the record's box (the box's end, or a click when it is
// 16 square pixels or less).
void vnUI_BoxSelect(VNUI_DATA* ui, const VNUI_BOXPLANES& planes, int32_t ctrl);

// Registers the task type (VNTT_USERINPUT).
int32_t vnUI_Register();
SGE_RESULT vn_UserInput(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                        SGE_PARAM p2);

// The running mission's record, or null.
VNUI_DATA* vnUI_Get();
// The game keys of one keyboard event; what the last send returned.
SGE_PARAM vnUI_DispatchKey(VNUI_DATA* ui, KOINPUT_DEVICE* keyboard);
// Leaves a sniper or spy view, then drops the armed command and the waypoints.
void vnUI_CancelCommand(VNUI_DATA* ui);
void vnUI_LeaveSniperView(VNUI_DATA* ui);
void vnUI_HideWaypointMarkers();
// 1 locks: no box, no map-bar key; 0 unlocks.
void vnUI_SetInputLock(int32_t lock);
// Non-zero starts watching the pointer, 0 stops.
void vnUI_SetPointerWatch(int32_t on);
// 1 and the watch time while the watch is on and the pointer moved more than 8 pixels in its
// last frame with the right button held, else 0.
int32_t vnUI_GetPointerWatch(float* time);
// The least speed value among the human player's selected units; 10010.0 when none.
float vnUI_GetSelectionSpeed();
// The ground under (x, y): a ray from 500 straight down over 1000 through the mission's scene;
// (x, y, 500) when it meets nothing. 1 when the point lies in a region of the path network.
int32_t vnUI_DropToGround(float x, float y, SPW_VECTOR* out);
// The unit direction, in world space, of the mission camera's ray through the screen point;
// 0 without a mission view.
int32_t vnUI_ScreenToViewRay(float x, float y, SPW_VECTOR* direction);
// The first thing of the mission's scene the camera's ray through the screen point meets within
// `distance`: 1 and the point, else 0.
int32_t vnUI_PickWorldPoint(float x, float y, float distance, SPW_VECTOR* out);
// A click on the big map: the point goes to the pending order as a click on that ground would.
void vnUI_ClickMapPoint(VNUI_DATA* ui, const SPW_VECTOR* point);
