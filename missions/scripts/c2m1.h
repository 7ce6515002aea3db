#pragma once
// Mission C2M1: the frozen outpost. The platoon lands with Dravik, burns the ice off one of three
// power gates, takes him into the base through it while bug holes send waves at the gates, holds
// the base for three minutes, and has sixty seconds to reach the boat before a countdown levels
// the base in waves of explosions, fires and blasts, its buildings swapped for their wrecks, and
// fire columns rise over the ruins. Won once no soldier is left in play and the boat has gone;
// lost when Dravik dies.
#include <cstdint>

#include "engine/math/vecmath.h"
#include "missions/scripts/frame.h"

struct SPW_DOBJECT;
struct SPW_FEATUREINST;
struct SPW_SPRITESET;
struct VNJET;
struct VNPLATOON_UNIT;
struct VNSHOCKWAVE;
struct VNUNIT;

// Phases.
enum VNC2M1_PHASE : int32_t {
  VN_C2M1_LANDED,
  VN_C2M1_GATE_AREA,   // a gate area reached
  VN_C2M1_GATE_OPEN,   // a gate opened
  VN_C2M1_INSIDE,      // Dravik inside, the base gate closed behind him
  VN_C2M1_HOLD,        // the 180 s timer
  VN_C2M1_EVACUATION,  // the 60 s timer, the bridges, the destruction
  VN_C2M1_LEAVING,     // the boat takes the last of them away
  VN_C2M1_LOST,
};

// One-shot steps (the step word); bits 0 and 1 are the frame's talking bits.
enum VNC2M1_STEP : uint32_t {
  SGF_C2M1_LANDED = 0x4,        // the drop ship's sequence ended
  SGF_C2M1_STARTED = 0x8,       // the start-up delay is over
  SGF_C2M1_SS2 = 0x10,
  SGF_C2M1_SECOND_WAVE = 0x20,  // the first gate area entered
  SGF_C2M1_SS3_IN = 0x40,       // Dravik at "SS3" with a gate open
  SGF_C2M1_BASE = 0x80,
  SGF_C2M1_SS3_OUT = 0x100,     // Dravik back at "SS3" in the hold
  SGF_C2M1_GATE_ORDER = 0x200,  // the base gate opened after the hold
  SGF_C2M1_SS11_AGAIN = 0x400,
  SGF_C2M1_BOAT_LANDED = 0x800,
  SGF_C2M1_STB1 = 0x1000,
  SGF_C2M1_STB2 = 0x2000,
  SGF_C2M1_HOLD = 0x4000,
  SGF_C2M1_EVACUATE = 0x8000,   // asked for by the base gate closing in the hold
  SGF_C2M1_HOLD_OVER = 0x10000,  // the hold's timer ran out
  SGF_C2M1_B1_CLOSED = 0x20000,
  SGF_C2M1_BRIDGE1 = 0x40000,
  SGF_C2M1_B2_CLOSED = 0x80000,
  SGF_C2M1_BRIDGE2 = 0x100000,
  SGF_C2M1_DISEMBARKED = 0x200000,  // the platoon is out: Dravik walks off
};

// The wave and outcome step: what the frame does after the phase's work.
constexpr int32_t VNC2M1_STEP_NONE = 0;
constexpr int32_t VNC2M1_STEP_LANDED = 2;       // 25 s, then waits
constexpr int32_t VNC2M1_STEP_WAITS = 3;
constexpr int32_t VNC2M1_STEP_SECOND_WAVE = 5;  // 90 s, then holes 1 and 2 sleep
constexpr int32_t VNC2M1_STEP_THIRD_WAVE = 6;   // 165 s, then the warriors go to "SS3"
constexpr int32_t VNC2M1_STEP_SWEEP = 7;        // the bugs about "SS3" go home
constexpr int32_t VNC2M1_STEP_LOST = 12;        // the loss, until the next frame
constexpr int32_t VNC2M1_STEP_WON = 13;         // the win: no wave's step after it

// Sequence slots.
enum VNC2M1_SEQUENCE : int32_t {
  VNC2M1_SEQ_INIT,
  VNC2M1_SEQ_DROPSHIP,
  VNC2M1_SEQ_SS3,
  VNC2M1_SEQ_SS3B,
  VNC2M1_SEQ_RET_IN,
  VNC2M1_SEQ_RET_OUT,
  VNC2M1_SEQUENCES,
};

// Icon and pointer slots of the head.
constexpr int32_t VNC2M1_MARK_SS2 = 0;
constexpr int32_t VNC2M1_MARK_ICE = 1;
constexpr int32_t VNC2M1_MARK_SS3 = 2;
constexpr int32_t VNC2M1_MARK_RZONE = 3;  // a pointer only
constexpr int32_t VNC2M1_CH_ALARM = 0;

// The gates the initialise sequence reports: the base gate, then gates 1 to 3.
constexpr int32_t VNC2M1_BASE_GATE = 0;
constexpr int32_t VNC2M1_GATES = 4;
constexpr int32_t VNC2M1_WALLS = 3;  // one behind each of gates 1 to 3
// Bug holes by the id each reports: 1-4 the wave holes, 5-9 the fourth wave's, 10-12 the third's.
constexpr int32_t VNC2M1_HOLE_IDS = 13;
constexpr int32_t VNC2M1_MAX_TWIN80 = 10;
constexpr int32_t VNC2M1_MOUNDS = 9;
constexpr int32_t VNC2M1_ICE_POINTS = 3;
constexpr float VNC2M1_ICE_REACH = 5.0f;    // a kill this near an ice point thaws its gate
constexpr float VNC2M1_MELT_REACH = 15.0f;  // a kill this near a mound melts it
constexpr float VNC2M1_MOUND_FLOOR = 20.0f;
constexpr float VNC2M1_HOLD_SECONDS = 180.0f;
constexpr float VNC2M1_EVACUATION_SECONDS = 60.0f;
constexpr int32_t VNC2M1_BRIDGES = 2;
// Dravik made, and the place he walks to off the drop ship.
constexpr SPW_VECTOR VNC2M1_DRAVIK_MADE_AT{983.984f, 103.46f, 7.8f};
constexpr SPW_VECTOR VNC2M1_DRAVIK_PLACE{975.5f, 133.0f, 8.2f};
// The seconds after the disembark when the mission starts.
constexpr float VNC2M1_START_DELAY = 6.0f;

// Locale lines of the HUD and the failure.
constexpr int32_t VNC2M1_LINE_LANDED = 723;
constexpr int32_t VNC2M1_LINE_BURN_ICE = 724;
constexpr int32_t VNC2M1_LINE_ICE_GONE = 725;
constexpr int32_t VNC2M1_LINE_NO_FLAMES = 726;
constexpr int32_t VNC2M1_LINE_GATE_OPEN = 727;
constexpr int32_t VNC2M1_LINE_HOLD = 728;
constexpr int32_t VNC2M1_LINE_FAILED = 793;

// The destruction's steps, by the countdown's thresholds; each fires once, in this order also
// when one long frame passes several thresholds.
constexpr uint32_t VNC2M1_DESTROY_WAVE0 = 0x1;
constexpr uint32_t VNC2M1_DESTROY_WAVE1 = 0x2;
constexpr uint32_t VNC2M1_DESTROY_WAVE2 = 0x4;
constexpr uint32_t VNC2M1_DESTROY_COLUMNS = 0x8;
constexpr uint32_t VNC2M1_DESTROY_WAVE3 = 0x10;
constexpr uint32_t VNC2M1_DESTROY_WAVE4 = 0x20;
constexpr int32_t VNC2M1_DESTRUCTION_STEPS = 6;
constexpr float VNC2M1_DESTRUCTION_SECONDS = 15.0f;

constexpr int32_t VNC2M1_SHOCKWAVES = 5;
constexpr int32_t VNC2M1_COLUMN_PAIRS = 7;
constexpr int32_t VNC2M1_COLUMNS = 2 * VNC2M1_COLUMN_PAIRS;
constexpr uint32_t VNC2M1_SOUND_GROUP = 0x1000;

// The sprite sets of the explosions: two share an id, so each is freed by its pointer.
enum VNC2M1_SET : int32_t { VNC2M1_MUSHSTART, VNC2M1_SMOKY, VNC2M1_SMOKE, VNC2M1_SETS };

struct VNC2M1_STATE : VNMISSION_HEAD {
  float fClock;  // accumulated only
  float fDisembarkedAt;  // the clock when the platoon was out of the drop ship
  int32_t nStep;  // VNC2M1_STEP_*
  int32_t bWaveArmed;  // a wave step waits
  const BSTAR_Node* pRZone;
  const BSTAR_Node* pWaveTarget;    // where the holes' warriors go
  const BSTAR_Node* pSecondTarget;  // where hole 2's go
  // Dravik.
  uint32_t dwDravik;
  VNPLATOON_UNIT* pDravikSoldier;
  int32_t bJoined;  // his soldier is the platoon's
  int32_t bDravikGone;  // his unit's loss traced
  // The gates, the walls behind gates 1 to 3, the gate area first entered.
  uint32_t adwGates[VNC2M1_GATES];
  uint32_t adwWalls[VNC2M1_WALLS];
  int32_t bBaseGateWaits;  // its close waits for the soldiers still behind it
  int32_t nGateIndex;
  SPW_VECTOR vGateEntry;
  uint32_t adwHoles[VNC2M1_HOLE_IDS];
  uint32_t adwTwin80[VNC2M1_MAX_TWIN80];
  int32_t nTwin80;
  // The ice: the mounds by the gates, the kills at the ice points.
  SPW_DOBJECT* apMounds[VNC2M1_MOUNDS];
  int32_t abMelting[VNC2M1_MOUNDS];
  int32_t nIceKills;
  // Where the drop ship let the platoon out (what the disembark's end reports).
  SGE_PARAM disembarkAt, disembarkDir;
  // The bridges: their clocks, the bugs that hold them up, the intact and the damaged item, and
  // the melting bridge made where the initialise sequence placed it, shown while it melts.
  float afBridgeClock[VNC2M1_BRIDGES];
  uint32_t adwBridgeBugs[VNC2M1_BRIDGES];
  SPW_FEATUREINST* apBridges[VNC2M1_BRIDGES];
  SPW_FEATUREINST* apBridgesDamaged[VNC2M1_BRIDGES];
  SPW_TRANSFORM aBridgePlaces[VNC2M1_BRIDGES];
  SPW_DOBJECT* apMelting[VNC2M1_BRIDGES];
  int32_t abBridgeMelting[VNC2M1_BRIDGES];  // its melting animation plays
  float fCountdown;       // the destruction's, from 15 s
  int32_t bDestruction;   // the evacuation's timer ran out
  uint32_t dwDestroyed;   // VNC2M1_DESTROY_*
  VNSHOCKWAVE* pShockwaves;
  SPW_SPRITESET* apSets[VNC2M1_SETS];
  VNJET* apColumns[VNC2M1_COLUMNS];
  int32_t nColumns;
};

// One step of the destruction: below this many seconds left, once.
struct VNC2M1_DESTRUCTION_STEP {
  float fBelow;
  uint32_t dwBit;
  void (*act)(VNC2M1_STATE* s);
};
extern const VNC2M1_DESTRUCTION_STEP VNC2M1_DESTRUCTION[VNC2M1_DESTRUCTION_STEPS];

// The explosion centres (A) and fire centres (B) of the waves, and the fire-column pairs.
extern const SPW_VECTOR VNC2M1_EXPLOSIONS[5];
extern const SPW_VECTOR VNC2M1_FIRES[7];
extern const SPW_VECTOR VNC2M1_COLUMN_PAIRS_AT[VNC2M1_COLUMN_PAIRS][2];

// The countdown runs down by the frame's time and fires the steps it passed.
void vnC2M1_Destruction(VNC2M1_STATE* s, float delta);

// The ice points (a kill within VNC2M1_ICE_REACH of point k thaws gate k + 1) and the fort walls.
extern const SPW_VECTOR VNC2M1_ICE_POINTS_AT[VNC2M1_ICE_POINTS];
extern const SPW_VECTOR VNC2M1_WALLS_AT[VNC2M1_WALLS];
// The bug hole's id as the table keeps it: -1 for an id the table has no slot for.
int32_t vnC2M1_HoleSlot(SGE_RESULT id);

extern const VNMISSION_ROW VNMISSION_C2M1;
