#pragma once
// What every mission script shares. A mission is a row (VNMISSION_ROW): its type, its state's
// size, its sound group, its sequences and objects, and its tables of area, dialogue-end,
// sequence-end and step rows, with optional create, frame, destroy, own-message and halt steps.
// One handler runs every row: it zeroes the state and makes the common head (VNMISSION_HEAD) the
// state begins with, owns the frame timer, the step and cool-down timers, the talking-head pacing
// and the results sent after a delay, dispatches the mission events through the rows and takes
// down the head at the end.
//
//   struct VNC9M9_STATE : VNMISSION_HEAD { int32_t nHoles; };   // s->nPhase, s->dwSteps ...
//   const VNMISSION_AREA kAreas[] = {{"SS2", SGF_C9M9_SS2}};     // the area fires the step
//   const VNMISSION_STEP kSteps[] = {{SGF_C9M9_SS2, SaySS2}};
//   const VNMISSION_ROW VNMISSION_C9M9 = {.nTypeId = VNTT_C9M9, .nStateBytes = sizeof(VNC9M9_STATE),
//       .pszCode = "C9M9", .fCoolDown = 2.0f, .areas = kAreas, .steps = kSteps, .frame = Frame};
// and its pointer in VNMISSION_ROWS (rows.cpp). The steps reach their state with static_cast.
//
// This header holds, in order: the head, the row and its tables, the rows' registration and the
// handler; then every verb the steps share, written once over the head: steps and phases,
// dialogue, the result and the halt, the camera, sequences and the opening, the retrieval boat,
// marks and pictures, HUD lines and random fractions; then the level by name (nodes, areas,
// links), units by id, the characters and bugs a script makes, and the blasts and jets it sets
// off. A mission writes none of these itself.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/sequences/sequences.h"

struct BSTAR_Link;
struct BSTAR_Network;
struct BSTAR_Node;
struct SPW_DISPLAYCB;
struct SPW_DISPLAYNODE;
struct SPW_SPRITE;
struct SPW_SPRITESET;
struct VNFX_ATTACHNODE;
struct VNJET;
struct VNMISSCONT_NEWUNIT;
struct VNPLATOON_UNIT;
struct VNPLAYER;
struct VNUNIT;

// The step word's first two bits; a mission's own SGF_ names may alias them.
constexpr uint32_t VNMISSION_STEP_TALKING = 0x1;   // a dialogue plays
constexpr uint32_t VNMISSION_STEP_TALK_END = 0x2;  // a dialogue has just ended: cool-down

// The head's slots.
constexpr int32_t VNMISSION_SEQUENCES = 16;
constexpr int32_t VNMISSION_CHANNELS = 8;
// Marks: enough for the most a mission holds at once (a range's twenty targets, a graveyard's
// twenty spots besides its two places).
constexpr int32_t VNMISSION_ICONS = 24;
constexpr int32_t VNMISSION_POINTERS = 24;

struct VNMISSION_ROW;

// The front of every mission's state.
struct VNMISSION_HEAD {
  uint32_t dwSteps;        // VNMISSION_STEP_*, then the mission's own steps
  int32_t nPhase;
  float fStepTime;         // seconds since the last step or phase change
  float fCoolDown;         // seconds since a dialogue ended, while VNMISSION_STEP_TALK_END
  SGE_TIMER* pTimer;       // the repeating frame timer
  int32_t nSavedPhase;     // kept at a halt or a fall, for a retry
  float fSavedStepTime;
  SGE_TASK* pTask;
  const VNMISSION_ROW* pRow;
  VNSS_DEF* apSequences[VNMISSION_SEQUENCES];  // the row's files, null when not loaded
  VNSS_HANDLE aRunners[VNMISSION_SEQUENCES];   // held across frames: a runner ends on its own
  int32_t anChannels[VNMISSION_CHANNELS];      // sound channels, -1 none; stopped at the end
  int32_t anIcons[VNMISSION_ICONS];            // event icons, -1 none; removed at the end
  int32_t anPointers[VNMISSION_POINTERS];      // map pointers, -1 none; removed at the end
  SPW_DISPLAYNODE* pOverlay;                   // VNMISSION_SETUP_OVERLAY's node and its drawing
  SPW_DISPLAYCB* pOverlayDraw;
  int32_t nOpeningSlot;  // the opening's sequence while it plays, VNMISSION_NO_OPENING after
  int32_t bOpeningLost;  // the opening did not play: the next frame ends it
  uint32_t dwShipHeard;  // the drop ship's events the script has heard, a bit each
  // The result the frame sends once its delay has passed (0: none); a halt drops it unless held.
  int32_t nDueResult;
  int32_t bDueHeld;  // sent every frame until the end
  int32_t nDueFade;
  float fDueDelay;
  float fDueTime;
};
constexpr int32_t VNMISSION_NO_OPENING = -1;

// A dialogue's table: its lines {portrait, sound, subtitle}, then its end, which hands the
// mission nothing (VNMISSION_END) or a sound (vnMISSION_EndOf) with the dialogue's finish.
constexpr VNTH_DEF VNMISSION_END{VNTH_END_LINE, VNTH_END_LINE, 0};
constexpr VNTH_DEF vnMISSION_EndOf(int32_t sound) { return {VNTH_END_LINE, sound, 0}; }

// An event's row fires its step once (0: none), then acts (null: nothing more).
// A named area of the path network (any case); the unit is the human player's soldier that
// entered, or with bAnyUnit whatever unit entered (a bug, a civilian).
struct VNMISSION_AREA {
  const char* pszNode;
  uint32_t dwStep = 0;
  void (*act)(VNMISSION_HEAD* h, const VNUNIT* unit) = nullptr;
  bool bAnyUnit = false;
  bool bExactCase = false;  // the name compares in its own case
};
// One of the mission's dialogues: its end, after which the pacing frees the talking head. A row
// of any dialogue, last, takes the end of every other one, also of a dialogue not the mission's.
constexpr const VNTH_DEF* VNMISSION_ANY_DIALOGUE = nullptr;
struct VNMISSION_DIALOGUE {
  const VNTH_DEF* pDialogue;
  uint32_t dwStep = 0;
  void (*act)(VNMISSION_HEAD* h) = nullptr;
};
// The dialogues of a row that waits on no line: every end frees the talking head.
inline constexpr VNMISSION_DIALOGUE VNMISSION_EVERY_END_FREES[] = {{VNMISSION_ANY_DIALOGUE}};
// The end of the sequence of a slot (or of any sequence); the slot's runner is forgotten before.
constexpr int32_t VNMISSION_ANY_SEQUENCE = -1;
struct VNMISSION_SEQEND {
  int32_t nSlot;
  uint32_t dwStep = 0;
  void (*act)(VNMISSION_HEAD* h) = nullptr;
};
// A step: its bit of the step word and its action. Firing sets the bit, acts and resets the
// step timer, unless the step keeps the time.
struct VNMISSION_STEP {
  uint32_t dwBit;
  void (*act)(VNMISSION_HEAD* h);
  bool bKeepsTime = false;
};
constexpr bool VNMISSION_KEEPS_TIME = true;  // a step row's bKeepsTime, by name

// What the handler sets up after the row's create step.
constexpr uint32_t VNMISSION_SETUP_MUSIC_LATER = 0x1;  // the music flag: the mission starts it
constexpr uint32_t VNMISSION_SETUP_MUSIC = 0x2;        // the mission's music plays at once
constexpr uint32_t VNMISSION_SETUP_HUD_LOCKS = 0x4;    // the HUD's five mission commands locked
// A full-screen overlay on display layer 4 that draws the HUD's box, for the mission's life.
constexpr uint32_t VNMISSION_SETUP_OVERLAY = 0x8;

struct VNMISSION_ROW {
  int32_t nTypeId;
  int32_t nStateBytes;  // at least sizeof(VNMISSION_HEAD) unless the row is frame-only
  const char* pszName = "";  // the task name, "" for none
  const char* pszCode = "";  // the mission's code, in traces
  uint32_t dwSoundGroup = 0;
  // Seconds after a dialogue ends before the next may start; 0 frees the talking head at once.
  float fCoolDown = 0.0f;
  int32_t nEndPhase = 0;  // what a halt sets; its frame work is nothing
  uint32_t dwSetup = 0;   // VNMISSION_SETUP_*
  std::span<const char* const> sequences = {};  // by slot, null for none, under "Export/SSE"
  std::span<const char* const> preload = {};    // objects loaded so that craft appear at once
  std::span<const VNMISSION_AREA> areas = {};
  std::span<const VNMISSION_DIALOGUE> dialogues = {};
  std::span<const VNMISSION_SEQEND> sequenceEnds = {};
  std::span<const VNMISSION_STEP> steps = {};
  void (*create)(VNMISSION_HEAD* h) = nullptr;
  void (*frame)(VNMISSION_HEAD* h) = nullptr;   // after the timers and the pacing
  void (*destroy)(VNMISSION_HEAD* h) = nullptr;  // before the head is taken down
  // Any other message; true when the step answered (in *answer).
  bool (*own)(VNMISSION_HEAD* h, int32_t msg, SGE_PARAM p1, SGE_PARAM p2,
              SGE_RESULT* answer) = nullptr;
  // At every halt (a loss's too), before the phase is kept: what else a retry needs kept.
  void (*halt)(VNMISSION_HEAD* h) = nullptr;
};

// The row table and the one handler.
constexpr int32_t VNMISSION_SCRIPTS = 24;
// In the order of registration (rows.cpp).
extern const VNMISSION_ROW* const VNMISSION_ROWS[VNMISSION_SCRIPTS];
// Registers the rows in order; 0 at the first the kernel refuses (the rows after it are not
// registered), else 1. The rows must outlive the missions. RegisterScripts: all of
// VNMISSION_ROWS.
int32_t vnMISSION_RegisterRows(const VNMISSION_ROW* const* rows, int32_t count);
int32_t vnMISSION_RegisterScripts();
// The registered row of that type, or null; 1 (true) when it has no steps at all, so that the
// handler only zeroes its state.
const VNMISSION_ROW* vnMISSION_RowOf(int32_t typeId);
int32_t vnMISSION_IsFrameOnly(int32_t typeId);
bool vnMISSION_IsFrameOnlyRow(const VNMISSION_ROW& row);
// The one handler of every row.
SGE_RESULT vnMISSION_FrameHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                  SGE_PARAM p2);
// The head of a script that runs on the frame's handler, or null for any other task.
VNMISSION_HEAD* vnMISSION_HeadOf(SGE_TASK* task);
// The running mission's head when it runs that row, else null: what callbacks of units and bug
// holes, which are given no state, reach their script by.
VNMISSION_HEAD* vnMISSION_RunningHead(const VNMISSION_ROW& row);
// The handler's, each frame: the head's due result sent once its delay has passed.
void vnMISSION_SendDueResult(VNMISSION_HEAD* h, float delta);

// Steps. A step fires once: callers that fire it from several places use FireOnce.
bool vnMISSION_Done(const VNMISSION_HEAD* h, uint32_t step);
// Sets the bit, does the row's action for it (a bit without a row only sets) and resets the step
// timer unless the step keeps the time. The bit is set before the action: a send inside it can
// bring the script the same event again.
void vnMISSION_Fire(VNMISSION_HEAD* h, uint32_t step);
// Fires the step when its bit is clear; true when it fired.
bool vnMISSION_FireOnce(VNMISSION_HEAD* h, uint32_t step);
// The phase, the step timer from 0.
void vnMISSION_SetPhase(VNMISSION_HEAD* h, int32_t phase);

// Dialogue: the talking head plays it and the mission is talking until its end (and the row's
// cool-down) frees it.
void vnMISSION_Say(VNMISSION_HEAD* h, const VNTH_DEF* dialogue);
bool vnMISSION_Talking(const VNMISSION_HEAD* h);

// The result to the mission controller: won (p2 the closing fade's seconds, 0 keeps the
// controller's), or lost with its failure text, after which the mission halts.
void vnMISSION_Win(const VNMISSION_HEAD* h, int32_t fadeSeconds = 0);
void vnMISSION_Lose(VNMISSION_HEAD* h, const char* failureText);
// The same result sent by the frame once the seconds have passed (0: on the next frame), in the
// frame before the row's frame step; a later one replaces it and a halt drops it. A loss neither
// halts nor waits for its failure text, which is set (and the loss traced) at once.
void vnMISSION_WinAfter(VNMISSION_HEAD* h, float seconds, int32_t fadeSeconds = 0);
void vnMISSION_LoseAfter(VNMISSION_HEAD* h, float seconds, const char* failureText);
// Won at once and again on every frame until the end, through halts: after a retry (the
// lieutenant fell after the win), the controller takes the win that it could not before.
void vnMISSION_HoldWin(VNMISSION_HEAD* h);
// Keeps the phase and the step timer for a retry; Halt also runs the row's halt step, drops a
// result not yet sent and sets the row's end phase, whose frame work is nothing. Resume brings
// back what was kept.
void vnMISSION_Keep(VNMISSION_HEAD* h);
void vnMISSION_Halt(VNMISSION_HEAD* h);
void vnMISSION_Resume(VNMISSION_HEAD* h);

// The camera: where its object stands (the origin without one), a flight that reports its tag
// (SGM_VN_MISSCONT_EVENT_CAMERA_CONTROL_END) and keeps the camera until the script gives it back,
// and a shake about the camera of that many seconds. A shake at a point has its strength
// (hundredths of a radian) and reach, half as strong at the reach's edge; it runs down after its
// seconds.
SPW_VECTOR vnMISSION_CameraAt();
void vnMISSION_Flight(int32_t tag, const SPW_VECTOR& from, const SPW_QUAT& fromRot,
                      const SPW_VECTOR& to, const SPW_QUAT& toRot, float seconds);
// A fixed shot: the camera still at the point, turned by the rotation, for the seconds; it
// reports nothing and stays until the script gives it back.
void vnMISSION_HoldShot(const SPW_VECTOR& at, const SPW_QUAT& rot, float seconds);
void vnMISSION_Shake(float seconds);
void vnMISSION_ShakeAt(const SPW_VECTOR& at, float strength, float seconds, float reach);
// The player's camera turned to the yaw (radians); nothing without a camera.
void vnMISSION_SetCameraYaw(float yaw);

// Sequences. Starts the slot's loaded sequence with the runner's two values and holds its runner;
// null after a trace naming the file when it is not loaded or does not start.
SGE_TASK* vnMISSION_StartSequence(VNMISSION_HEAD* h, int32_t slot, SGE_PARAM user1 = 0,
                                  SGE_PARAM user2 = 0);
// The slot's runner while it plays, else null.
SGE_TASK* vnMISSION_Runner(const VNMISSION_HEAD* h, int32_t slot);
// The mission's opening, which every script starts here: the slot's sequence brings the strike
// team in. When the sequence is missing or damaged and does not start, the team stands at the
// landing area (or the network's first named area) instead, after one trace naming the file,
// and on the next frame the opening ends as a played one does: the row's sequence-end rows of
// the slot (and of any sequence) run. At the end, played or not, each fielded soldier still off
// the path network (its craft had no model and never let him out, or he was made after the
// landing) stands at the landing area. Before the rows, an opening that did not play, or that
// leaves soldiers off the network, brings the script the drop ship's events it has not heard,
// in the ship's order, after one trace: the doors (both at the landing area, facing north, and
// no ship), the troops out (unless a disembark still lets them out) and the landing (at the
// landing area, facing north). True when the sequence started.
bool vnMISSION_Open(VNMISSION_HEAD* h, int32_t slot);
// The node a script lands the team at. When the network lacks it, the team stands at the landing
// area instead, after one trace naming the node, and that area's node stands in for it (null
// only when the network has no region).
BSTAR_Node* vnMISSION_LandingNode(const VNMISSION_HEAD* h, const char* name);
// The opening's sequence ended: each fielded soldier still off the network stands at the
// landing area.
void vnMISSION_OpeningEnded(VNMISSION_HEAD* h, int32_t slot);
// The craft of the slot's sequence lets its troops out (event 2348: the doors, the ship's task):
// a drop-leave task under the script while that runner plays; true when one was made. The
// troops are the platoon's, or the units of those ids. A craft that none of the mission's
// sequences flies (VNMISSION_NO_SEQUENCE) lets them out all the same.
constexpr int32_t VNMISSION_NO_SEQUENCE = -1;
bool vnMISSION_Disembark(VNMISSION_HEAD* h, int32_t slot, SGE_PARAM doors, SGE_PARAM ship,
                         std::span<const int32_t> ids = {});

// The retrieval boat of the slot, one a call (event 2344): none while a boat flies or once the
// retrieval's step is done.
enum class VNMISSION_BOAT { STARTED, REFUSED, FAILED };
VNMISSION_BOAT vnMISSION_CallBoat(VNMISSION_HEAD* h, int32_t slot, uint32_t doneStep);
// The boat's way out: the slot's sequence takes it off with the team, and the closing music
// plays.
void vnMISSION_RetrievalOut(VNMISSION_HEAD* h, int32_t slot);

// Marks: the event icon and the map pointer of a place, held in their slots of the head and
// taken down at the end. Put up in the slot (the one there taken down first), shown or not; the
// id, -1 for a slot out of range. An icon's picture may start at an origin of its texture. The
// zone pointer is the retrieval zone's: a pulsing ring, shown. Flashed together (the pointer's
// blip shown and ringed), dimmed (the icon hidden, the pointer's ring off and its blip left) or
// stopped (both hidden), or taken down; a slot that holds none (or -1) is skipped.
int32_t vnMISSION_PutIcon(VNMISSION_HEAD* h, int32_t slot, uint32_t kind, const SPW_VECTOR& at,
                          bool shown, const float* origin = nullptr);
int32_t vnMISSION_PutPointer(VNMISSION_HEAD* h, int32_t slot, const SPW_VECTOR& at, int32_t kind,
                             uint32_t flags, uint32_t colour, bool shown);
int32_t vnMISSION_PutZonePointer(VNMISSION_HEAD* h, int32_t slot, const SPW_VECTOR& at);
void vnMISSION_FlashMark(const VNMISSION_HEAD* h, int32_t iconSlot, int32_t pointerSlot);
void vnMISSION_DimMark(const VNMISSION_HEAD* h, int32_t iconSlot, int32_t pointerSlot);
void vnMISSION_StopMark(const VNMISSION_HEAD* h, int32_t iconSlot, int32_t pointerSlot);
void vnMISSION_Unmark(VNMISSION_HEAD* h, int32_t iconSlot, int32_t pointerSlot);
// How a script marks its places: the icon's kind and its height above the place, the pointer's
// kind, flags and colour, and whether both show at once.
struct VNMISSION_MARK {
  uint32_t dwIconKind;
  float fIconRaise;
  int32_t nPointerKind;
  uint32_t dwPointerFlags;
  uint32_t dwPointerColour;
  bool bShown;
};
// Puts up what the slots lack of the place's mark (a slot -1: that half not wanted); a slot
// that holds a mark keeps it. MarkNode marks the named node's centre; the node, or null after
// one trace naming it.
void vnMISSION_Mark(VNMISSION_HEAD* h, int32_t iconSlot, int32_t pointerSlot,
                    const SPW_VECTOR& at, const VNMISSION_MARK& look);
const BSTAR_Node* vnMISSION_MarkNode(VNMISSION_HEAD* h, int32_t iconSlot, int32_t pointerSlot,
                                     const char* node, const VNMISSION_MARK& look);
// The pointer of the mark on the unit, following it wherever it goes, in the slot (the one
// there taken down first); the id, or -1 without a unit or for a slot out of range. The maps
// draw it in place of the unit's own blip.
int32_t vnMISSION_MarkUnit(VNMISSION_HEAD* h, int32_t pointerSlot, const VNUNIT* unit,
                           const VNMISSION_MARK& look);
// The slots' mark moves to the named node: what they held comes down, even when the node is
// missing; the node, or null.
const BSTAR_Node* vnMISSION_MoveMark(VNMISSION_HEAD* h, int32_t iconSlot, int32_t pointerSlot,
                                     const char* node, const VNMISSION_MARK& look);

// Pictures drawn over a unit (a truck's go and stop signs). Loaded from whole textures into
// sprite sets of the ids, one a texture; false after one trace naming the first that failed,
// the sets before it made. Drawn on the attach node's view, the set's picture that many pixels
// wide and high, lifted above the unit; nothing without a node, a set or a unit.
bool vnMISSION_LoadPictures(const VNMISSION_HEAD* h, std::span<const char* const> textures,
                            std::span<const uint32_t> ids, SPW_SPRITESET** sets);
void vnMISSION_DrawPictureOver(const VNFX_ATTACHNODE* node, const SPW_SPRITESET* set,
                               const VNUNIT* unit, float lift, float width, float height);

// HUD lines, traced with the mission's code: a line in the same frame as another is gone before
// the HUD draws it. The timed line covers the message line for its seconds.
void vnMISSION_HudLine(const VNMISSION_HEAD* h, const char* text);
// The locale's line of that number as the HUD line.
void vnMISSION_HudLocaleLine(const VNMISSION_HEAD* h, int32_t line);
void vnMISSION_TimedHudLine(const VNMISSION_HEAD* h, const char* text, float seconds);
// A count line "<line> <count> <tail>" built into the buffer and shown.
void vnMISSION_HudCount(const VNMISSION_HEAD* h, char* buffer, size_t size, int32_t line,
                        int32_t count, int32_t tailLine);
// The objective of the phase: the locale line after base + phase; with a count of what is left,
// "<objective> (<count> <what>)".
void vnMISSION_Objective(const VNMISSION_HEAD* h, int32_t base);
void vnMISSION_ObjectiveCount(const VNMISSION_HEAD* h, int32_t base, int32_t count,
                              int32_t whatLine);

// A uniform fraction in [0, 1] from the platform's generator; a sign + or - at even odds.
float vnMISSION_Rand01();
float vnMISSION_RandSign();

// The level by name. Names of level data compare in any case.
bool vnMISSION_EqualName(const char* a, const char* b);
// An area event's unit when the script acts on it: a unit of the human player with
// VNUNIT_F_SOLDIER; else null.
const VNUNIT* vnMISSION_AreaUnit(SGE_PARAM unit);
// The named node of the mission's network, or null after one trace line naming it.
BSTAR_Node* vnMISSION_FindNode(const char* script, const char* name);
// Every link of the named node enabled or disabled; a missing node is traced and skipped.
void vnMISSION_SetNodeLinksEnabled(const char* script, const char* name, int32_t enable);

// The retrieval zone ("RZone") linked to the named door node, or null after one trace naming
// the door when none is (a missing door is traced as FindNode traces it).
BSTAR_Node* vnMISSION_ZoneBeside(const char* script, const char* door);
// The mission's retrieval zone ("RZone") made one of the controller's zones, active or not and
// marked by an event icon or not; the node, or null after one trace naming it.
BSTAR_Node* vnMISSION_AddRetrievalZone(const char* script, int32_t active = 1, int32_t marker = 0);
// Every link of the node (a zone, a gate) set to the ability, its door walls left alone;
// nothing without a node or a network.
void vnMISSION_SetNodeAbility(const BSTAR_Node* node, int32_t ability);

// Link callbacks for BSTAR_ForEachNodeLink (network, other node, link, user data); each returns
// 1 to go on, 0 to stop.
// Sets the link's type to *(int32_t*)user unless the other node is a door wall ("RWall").
int32_t vnMISSION_SetLinkAbilityUnlessWall(BSTAR_Network* network, BSTAR_Node* other,
                                           BSTAR_Link* link, void* user);
// user: a BSTAR_Node** that takes the first "RZone" neighbour; the walk stops there.
int32_t vnMISSION_FindRZoneNeighbour(BSTAR_Network* network, BSTAR_Node* other, BSTAR_Link* link,
                                     void* user);
int32_t vnMISSION_EnableLinkCallback(BSTAR_Network* network, BSTAR_Node* other, BSTAR_Link* link,
                                     void* user);
// Enables the link by the 32-bit value user points to.
int32_t vnMISSION_SetLinkEnabledFromArgs(BSTAR_Network* network, BSTAR_Node* other,
                                         BSTAR_Link* link, void* user);
// Enables the link by user itself as the value (0 or 1).
int32_t vnMISSION_SetLinkEnabledCallback(BSTAR_Network* network, BSTAR_Node* other,
                                         BSTAR_Link* link, void* user);

// Units by id (0 none): the unit, or null; a message to its controller or its mover, the answer
// or 0 when it has none.
VNUNIT* vnMISSION_Unit(uint32_t id);
SGE_RESULT vnMISSION_ToUnit(const VNUNIT* unit, int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0);
SGE_RESULT vnMISSION_ToUnit(uint32_t id, int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0);
SGE_RESULT vnMISSION_ToMover(const VNUNIT* unit, int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0);
SGE_RESULT vnMISSION_ToMover(uint32_t id, int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0);
// A message to every unit of the type of the computer's side.
void vnMISSION_ToComputerType(int32_t type, int32_t msg, SGE_PARAM p1 = 0, SGE_PARAM p2 = 0);
// How many units of the type stand in the world.
int32_t vnMISSION_CountType(int32_t type);
// The platoon leader's unit as the HUD knows him, 0 for none.
uint32_t vnMISSION_LeaderId();
// The unit joins the selection of its side; a null unit is passed by.
void vnMISSION_Select(VNUNIT* unit);
// The squared length of the unit's velocity as its mover keeps it; 0 for none or no mover.
// A unit below VNMISSION_STANDING stands still.
constexpr float VNMISSION_STANDING = 0.125f;
float vnMISSION_SpeedSquared(const VNUNIT* unit);
// A unit of the type made for the player at the point, facing the direction, bound as every
// unit a script makes; null when the unit manager makes none.
VNUNIT* vnMISSION_MakeUnit(int32_t type, uint32_t player, const SPW_VECTOR& at,
                           const SPW_VECTOR& dir);

// Characters. The id of the human player's scripted unit whose label is the name (any case), or
// 0 after one trace line naming it.
uint32_t vnMISSION_FindCharacter(const char* script, const char* name);
// A character made for the mission: his unit id, or 0 after a trace naming him, and his
// platoon record in *soldier. A recruit is a soldier of the human player in the world, made by
// his type, profile, rank and name (C2M3's Dravik), who joins the strike team: *joined is 1 when
// the platoon took him, else the record is the script's to free. A character is made by the
// controller's new-unit request and labelled (a special character in the world); the record
// (null when none was made) is the caller's to free unless it hands it to the strike team.
uint32_t vnMISSION_MakeRecruit(const VNMISSION_HEAD* h, int32_t type, int32_t profile,
                               int32_t rank, const char* name, VNPLATOON_UNIT** soldier,
                               int32_t* joined);
uint32_t vnMISSION_MakeCharacter(const VNMISSION_HEAD* h, const VNMISSCONT_NEWUNIT& create,
                                 const char* label, VNPLATOON_UNIT** soldier);
// A story character as the scripts make him: his type, portrait profile and rank, his full name
// (null: a random one) and the label his steps find him by (null: none). PlaceCharacter makes him
// in the world at the point, facing the direction, as MakeCharacter does.
struct VNMISSION_CHARACTER {
  int32_t nType, nProfile, nRank;
  const char* pszName;
  const char* pszLabel;
};
uint32_t vnMISSION_PlaceCharacter(const VNMISSION_HEAD* h, const VNMISSION_CHARACTER& who,
                                  const SPW_VECTOR& at, const SPW_VECTOR& dir,
                                  VNPLATOON_UNIT** soldier);
// The same character with no label, for a mission whose steps keep him by his id alone.
constexpr VNMISSION_CHARACTER vnMISSION_Unlabelled(VNMISSION_CHARACTER who) {
  who.pszLabel = nullptr;
  return who;
}
// A character of a mission's table: who he is, where he stands and which way he faces.
// PlaceCharacters places every one of the table in order, his unit id (0: none) into ids and his
// record into soldiers, each as long as the table.
struct VNMISSION_PLACED {
  VNMISSION_CHARACTER who;
  SPW_VECTOR vPos, vDir;
};
uint32_t vnMISSION_PlaceCharacter(const VNMISSION_HEAD* h, const VNMISSION_PLACED& placed,
                                  VNPLATOON_UNIT** soldier);
void vnMISSION_PlaceCharacters(const VNMISSION_HEAD* h, std::span<const VNMISSION_PLACED> table,
                               uint32_t* ids, VNPLATOON_UNIT** soldiers);

// Bugs. Where a bug walking its bug path stood, which way it faced, and its path's current and
// last nodes; kept once set.
struct VNMISSION_BUGPLACE {
  SPW_VECTOR vPos, vDir;
  BSTAR_Node* pNode;
  BSTAR_Node* pLast;
  int32_t bKept;
};
// Keeps the bug's place; a missing bug leaves the place as it was.
void vnMISSION_KeepBugPlace(const VNUNIT* bug, VNMISSION_BUGPLACE* place);
// What is left of the old bug destroyed, and a bug of the type made for the computer at the kept
// place, or at the point facing the direction when none was kept; its id, 0 after a trace.
uint32_t vnMISSION_RemakeBug(const VNMISSION_HEAD* h, uint32_t old, int32_t type,
                             const VNMISSION_BUGPLACE& place, const SPW_VECTOR& at,
                             const SPW_VECTOR& dir);
// The computer's side, by its name in the unit manager; null without one.
VNPLAYER* vnMISSION_ComputerPlayer();
// A bug that reached the end of its path (bit 0 of flags) is roused and the mission hears of it
// (2362).
void vnMISSION_RouseBugCallback(VNUNIT* bug, int32_t flags);

// Blasts and jets. A unit hurt and thrown away from a blast's centre, the blow falling to nothing
// at VNMISSION_BLAST_REACH units; a unit further off is left alone. 1 (go on), a null unit skipped.
constexpr float VNMISSION_BLAST_REACH = 150.0f;
int32_t vnMISSION_BlastPushCallback(void* context, VNUNIT* unit, const SPW_VECTOR* centre);
// A plume: a particle jet's kind (VNJET_F_*), its particles' speed and size, each with its
// variance, their frames, rate, life, wind drag and growth; they leave within a tenth of pi of
// the direction and spin at up to 4 either way.
struct VNMISSION_PLUME {
  uint32_t dwKind;
  float fSpeed, fSpeedVar;
  float fSize, fSizeVar;
  int32_t nFrames;
  float fRate, fLife, fWindDrag, fGrowth;
};
// The plume of the set's sprites from the point along the direction, upwards unless given; the
// jet, or null without the mission's jet task or a set.
VNJET* vnMISSION_Plume(const VNMISSION_PLUME& plume, SPW_SPRITESET* set, const SPW_VECTOR& at,
                       const SPW_VECTOR& dir = {0.0f, 0.0f, 1.0f});
// Fire columns (C2M1's ruins, C2M2's wells, C2M3's flames): a plume of the set's smoke rising
// fast from the point, growing as it goes.
VNJET* vnMISSION_FireColumn(const SPW_VECTOR& at, SPW_SPRITESET* set);
// A flare's jet of sparks (living, blown by the wind, spinning, growing and fading) of the set's
// sprites from `at` along `dir`; the missions' flares differ only in the sparks' speed. Traced
// under the mission's name, and no jet, when the set or a vector is missing.
void vnMISSION_FlareJet(const char* mission, SPW_SPRITESET* set, const SPW_VECTOR* at,
                        const SPW_VECTOR* dir, float speed, float speedVar);
// The glow over a burning flare (C1M7's glow, C3M1's smoke): a sprite of the set 1.25 above it,
// 0.7 + 0.5 r wide for a fresh r, as bright as the flicker's share of the light's full radius;
// made once into *glow, then moved and coloured at each call. Nothing without a scene or a set.
constexpr float VNMISSION_GLOW_RAISE = 1.25f;
float vnMISSION_GlowSize(float r);
uint32_t vnMISSION_GlowAlpha(float radius);
void vnMISSION_FlareGlow(SPW_SPRITESET* set, const SPW_VECTOR& at, float radius, SPW_SPRITE** glow);
