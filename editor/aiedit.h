#pragma once
// The AI network editor: whether its display is on, kept in the mission record
// (world/mission/context.h), its file cache (world/mission/filedata.h), both of which the world
// reads, and its task, which the mission opens and closes (world/mission/editortask.h). With
// its display on it prints its status lines each frame, and once subscribed to the keyboard and
// mouse it edits the mission's path network.
#include <cstdint>

#include "engine/math/vecmath.h"
#include "world/mission/context.h"
#include "world/mission/editortask.h"

struct BSTAR_Node;
struct BSTAR_Link;
struct BSTAR_Network;
struct KOINPUT_SUBSCRIBER;

// Edit modes: the kind new regions get.
constexpr int32_t VNAIEDIT_MODE_RED = 0, VNAIEDIT_MODE_GREEN = 1, VNAIEDIT_MODE_BLUE = 2,
                  VNAIEDIT_MODE_USER = 3;
constexpr int32_t VNAIEDIT_MAX_USER_KIND = 252;
constexpr int32_t VNAIEDIT_SWITCHES = 5;  // the display switches F4 to F8
constexpr int32_t VNAIEDIT_LABEL_SIZE = 256;
// The text panel's lines the status takes besides the appended mode line.
constexpr int32_t VNAIEDIT_LINE_BINDINGS = 7, VNAIEDIT_LINE_LINKTYPE = 8,
                  VNAIEDIT_LINE_SWITCHES = 9;
// Camera modes: editing, or the mouse drives the camera (Space turns it, T moves it, Z raises
// and lowers it).
constexpr int32_t VNAIEDIT_CAMERA_EDIT = 0, VNAIEDIT_CAMERA_TURN = 1, VNAIEDIT_CAMERA_MOVE = 2,
                  VNAIEDIT_CAMERA_RAISE = 3;
// A free region placed with A carries this flag besides its kind.
constexpr uint32_t VNAIEDIT_NODE_FREE = 0x8;
// How near a gate's line the pointer's ground point must be for the gate to be under it.
constexpr float VNAIEDIT_GATE_REACH = 1.0f;
// How far the pointer's ray looks into the scene.
constexpr float VNAIEDIT_PICK_DISTANCE = 10000.0f;

// The pending mouse operation, chosen by the letter held as the left button goes down.
enum class VNAIEDIT_Op : uint8_t { None, Drag, Place, Merge, Delete, Radius, Feature };

// The editor's state, one for the program; what the network's drawing reads.
struct VNAIEDIT_STATE {
  int32_t nEditMode;  // VNAIEDIT_MODE_*
  int32_t nUserKind;  // 0 to VNAIEDIT_MAX_USER_KIND
  int32_t nLinkType;  // 0 to 4
  int32_t abSwitches[VNAIEDIT_SWITCHES];
  int32_t abBindings[2];  // cycled by K; the second shows "+Bindings shown"
  float fDrawScale;       // 1.0 or 0.2
  int32_t nDrawCounter;
  int32_t bLayerOff;      // the render layer M switches
  int32_t nCameraMode;    // VNAIEDIT_CAMERA_*
  // The pointer: its place, the world point under it and what it is over.
  int32_t nX, nY;
  int32_t bHasPoint;
  SPW_VECTOR vPoint;
  BSTAR_Node* pHighlight;
  BSTAR_Link* pGate;
  VNAIEDIT_Op op;
  BSTAR_Node* pDragged;  // the region the operation started on
  SPW_VECTOR vPressPoint;
  float fDragRadius;
  uint32_t dwNextId;  // the running region counter
  char szPosLabel[VNAIEDIT_LABEL_SIZE];
};

const VNAIEDIT_STATE& vnAIEDIT_GetState();

int32_t vnAIEDIT_IsDisplayOn();
// Stores the switch and enables the mission's network drawing with it (1 on, anything else
// off); the old setting.
int32_t vnAIEDIT_SetDisplay(int32_t on);
// Subscribes the editor's task to the keyboard and mouse (for a designer's build); 0 when there
// is no editor task or no room.
int32_t vnAIEDIT_SubscribeInput();
// Registers the editor's task type (210); 1 when the kernel took it.
int32_t vnAIEDIT_Register();
// The editor's deletion of a region and its merge of `from` into `into` (from's gates moved over,
// from deleted): 1 when done. A run-time node is its holder's to free, so an edit touching one is
// refused with a trace.
int32_t vnAIEDIT_DeleteRegion(BSTAR_Network* network, BSTAR_Node* node);
int32_t vnAIEDIT_MergeRegion(BSTAR_Network* network, BSTAR_Node* from, BSTAR_Node* into);
