#pragma once
// What every mission script shares. A mission is a row (VNMISSION_ROW): its type, its state's
// size, its sound group, its sequences and objects, and its tables of area, dialogue-end,
// sequence-end and step rows, with optional create, frame, destroy, own-message and halt steps.
// One handler runs every row: it zeroes the state and makes the common head (VNMISSION_HEAD) the
// state begins with, owns the frame timer, the step and cool-down timers, the talking-head pacing
// and the results sent after a delay, dispatches the mission events through the rows and takes
// down the head at the end.
// Every verb the steps use (results, flights, sequences, boats, HUD lines, and what they find
// or make in the level: nodes, characters, bugs, blasts) is in frameverbs.h.
//
//   struct VNC9M9_STATE : VNMISSION_HEAD { int32_t nHoles; };   // s->nPhase, s->dwSteps ...
//   const VNMISSION_AREA kAreas[] = {{"SS2", SGF_C9M9_SS2}};     // the area fires the step
//   const VNMISSION_STEP kSteps[] = {{SGF_C9M9_SS2, SaySS2}};
//   const VNMISSION_ROW VNMISSION_C9M9 = {.nTypeId = VNTT_C9M9, .nStateBytes = sizeof(VNC9M9_STATE),
//       .pszCode = "C9M9", .fCoolDown = 2.0f, .areas = kAreas, .steps = kSteps, .frame = Frame};
// and its pointer in VNMISSION_ROWS (rows.cpp). The steps reach their state with static_cast.
#include <cstdint>
#include <span>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "interface/talkhead/talkhead.h"
#include "missions/control/sequences/sequences.h"

struct BSTAR_Node;  // what a mission's state keeps of its network
struct SPW_DISPLAYCB;
struct SPW_DISPLAYNODE;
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
// The handler's, each frame: the head's due result sent once its delay has passed.
void vnMISSION_SendDueResult(VNMISSION_HEAD* h, float delta);
