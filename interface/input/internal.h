#pragma once
// What the parts of the user-input task share: the mouse, the picks, the keys and the frame.
#include <cstddef>
#include <cstdint>

#include "interface/input/userinput.h"
#include "world/mission/missionevents.h"

struct KOINPUT_DEVICE;
struct VNUNIT;

// Messages to the hovered or clicked object, whichever class it is.
constexpr int32_t VNUI_MSG_OBJECT_CLICK = 557;    // p1 the hovered object
constexpr int32_t VNUI_MSG_OBJECT_HOVER = 558;    // p1 the hovered object
constexpr int32_t VNUI_MSG_CLICKED = 559;
// Bits of the acknowledgement order (SGM_TERUNIT_VOICE_EVENT).
constexpr SGE_PARAM VNUI_ACK_SELECTED = 1;
constexpr SGE_PARAM VNUI_ACK_MOVE = 2;
constexpr SGE_PARAM VNUI_ACK_ENEMY_NEAR_A = 32;
constexpr SGE_PARAM VNUI_ACK_ENEMY_NEAR_B = 256;
constexpr SGE_PARAM VNUI_ACK_NO_TARGET = 4096;

// Mission events to the controller.
constexpr int32_t VNUI_MSG_SKIP_REQUEST = SGM_VN_MISSCONT_EVENT_SKIP;
constexpr int32_t VNUI_MSG_OPEN_SETTINGS = SGM_VN_MISSCONT_OPEN_SETTINGS;

// A speed value above this means "no limit" and is not sent.
constexpr float VNUI_SPEED_NONE = 10000.0f;
constexpr float VNUI_SPEED_UNSELECTED = 10010.0f;
constexpr float VNUI_ENEMY_ACK_RANGE = 200.0f;
constexpr float VNUI_RZONE_RANGE = 10.0f;

// mouse.cpp
// A box from the point; its end follows the pointer.
void vnUI_OpenBox(VNUI_DATA* ui, float x, float y);
void vnUI_StretchBox(VNUI_DATA* ui);
void vnUI_OnMouse(VNUI_DATA* ui, const KOINPUT_DEVICE* mouse);
// The modifiers of the keyboard now.
bool vnUI_Shift();
bool vnUI_Ctrl();
bool vnUI_Alt();
// The object under the pointer as 557 and 558 carry it: the scenery item when the hover went
// by one, else the dynamic object.
SGE_PARAM vnUI_HoverObjectParam(const VNUI_DATA* ui);
// The HUD's current unit, or null.
VNUNIT* vnUI_CurrentUnit();
int32_t vnUI_HasSelection();
// The human player's selected units, at most capacity; their count.
int32_t vnUI_ListSelected(VNUNIT** out, int32_t capacity);
// VNUI_GROUND_REACHABLE when a selected unit may walk to the point, else unreachable.
int32_t vnUI_GroundAt(const SPW_VECTOR* point);
// The pointer ray into the world: the eye and the direction through the pixel; 0 without a view.
int32_t vnUI_PointerRay(float x, float y, SPW_VECTOR* eye, SPW_VECTOR* direction);

// pick.cpp
// A left press ended: its box or its click.
void vnUI_EndBox(VNUI_DATA* ui);
void vnUI_FinishHold(VNUI_DATA* ui);
// The move preview or final move from the press point with the dragged facing and spread.
void vnUI_DragMove(VNUI_DATA* ui, int32_t msg, int32_t final, int32_t keepOrder);
void vnUI_SendSpeed();
// A fallen strike-team soldier not yet recovered by medevac nor lost.
bool vnUI_Recoverable(const VNUNIT* u);

// refusal.cpp
// Why none of the selected units will walk to a point, as the path search finds it: no region
// of the path network holds it, the region's ways are all closed, none of them admits the team,
// no way leads there from where the team stands, or only a teleporter's pads do; nobody is
// selected.
enum class VNUI_REFUSAL { None, NoGround, Closed, TooRough, CutOff, PadsOnly, Nobody };
VNUI_REFUSAL vnUI_RefusalAt(const SPW_VECTOR* point);
constexpr size_t VNUI_REFUSAL_LINE_SIZE = 160;
// The line for an order to the point refused for that reason: why, and how far and which way
// from there the nearest ground lies that the team can reach from where it stands. Its length;
// 0 and an empty line for an order that is not refused.
int32_t vnUI_RefusalLine(VNUI_REFUSAL why, const SPW_VECTOR* point, char* out, size_t size);
// An order to the point that is refused says so on the HUD's line, and in the trace.
void vnUI_SayRefused(const SPW_VECTOR* point);

// frame.cpp
void vnUI_Frame(VNUI_DATA* ui);

// boxdraw.cpp
// The box is drawn while it is open, input is not locked, and it spans more than 16 square
// pixels.
bool vnUI_BoxShown(const VNUI_DATA* ui);
// The box's drawing on the mission's view, from the task's creation to its end.
void vnUI_StartBoxDrawing(VNUI_DATA* ui);
void vnUI_StopBoxDrawing(VNUI_DATA* ui);

// mapbar.cpp
// F10: none -> timer bar -> big map -> full small map -> timer bar.
void vnUI_CycleMapBar(VNUI_DATA* ui);
// The frame's part: the timer bar back a few frames after the maps stopped being held hidden.
void vnUI_MapBarReturn(VNUI_DATA* ui);
// The map panel noted before the sniper view, back; the note cleared.
void vnUI_RestoreMapPanel(VNUI_DATA* ui);
