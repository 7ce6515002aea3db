#pragma once
// The second campaign's shield dome: the platoon lands with Major Dravik, finds the central base
// "SS2", the depot "SS3" and the power station "SS4", where a trooper switches the power on
// behind the power gate. A volunteer walks from "SS5" to the shield button "SS6" and the dome
// flickers away; Dravik goes through the second gate ("SS7", "SS7B") and a 120-second timer
// runs, then a second one while a chain of explosions wrecks the depot. Won once the platoon is
// out and the boat has left; lost when Dravik dies. A volunteer's death only sends the mission
// back to wait for another.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "effects/setpieces/flameset.h"
#include "engine/math/vecmath.h"
#include "missions/scripts/frame.h"

struct SPW_DOBJECT;
struct SPW_LIGHT;
struct SPW_SPRITESET;
struct VNJET;
struct VNPLATOON_UNIT;
struct VNSHOCKWAVE;
struct VNUNIT;

// One-shot steps (the step word); bits 0 and 1 are the frame's talking bits.
enum VNC2M3_STEP : uint32_t {
  SGF_C2M3_SS1B = 0x4,
  SGF_C2M3_SS1C_WAITS = 0x8,  // set at the start, cleared by "SS1b"
  SGF_C2M3_SS1C = 0x10,
  SGF_C2M3_SS2 = 0x20,
  SGF_C2M3_POWER_ON = 0x40,           // "SS4" reached
  SGF_C2M3_POWER_GATE_CLOSED = 0x80,  // behind the power unit
  SGF_C2M3_POWER_SOUNDS = 0x100,
  SGF_C2M3_D = 0x200,
  SGF_C2M3_SS4B = 0x400,
  SGF_C2M3_SS7 = 0x800,
  SGF_C2M3_TIMER_WARNING = 0x1000,
  SGF_C2M3_SS7A = 0x2000,
  SGF_C2M3_SS7C = 0x4000,
  SGF_C2M3_FIRST_TIMER_OUT = 0x8000,
  SGF_C2M3_BOAT_LANDED = 0x10000,
  SGF_C2M3_LANDED = 0x20000,  // the drop ship's sequence ended
};

// Phases.
constexpr int32_t VN_C2M3_LANDING = 0;
constexpr int32_t VN_C2M3_FIND_BASE = 2;
constexpr int32_t VN_C2M3_FIND_DEPOT = 3;
constexpr int32_t VN_C2M3_FIND_POWER = 4;
constexpr int32_t VN_C2M3_POWERING = 5;
constexpr int32_t VN_C2M3_VOLUNTEER = 6;
constexpr int32_t VN_C2M3_TO_BUTTON = 7;
constexpr int32_t VN_C2M3_SHIELD_DOWN = 8;
constexpr int32_t VN_C2M3_FIRST_TIMER = 9;
constexpr int32_t VN_C2M3_EVACUATE = 10;
constexpr int32_t VN_C2M3_EVACUATED = 13;
constexpr int32_t VN_C2M3_LOST = 14;

// The outcome word: what the frame sends.
constexpr int32_t VNC2M3_OUTCOME_NONE = 0;
constexpr int32_t VNC2M3_OUTCOME_LANDED = 1;
constexpr int32_t VNC2M3_OUTCOME_QUIET = 2;
constexpr int32_t VNC2M3_OUTCOME_LOST = 14;

// Sequence slots.
enum VNC2M3_SEQUENCE : int32_t {
  VNC2M3_SEQ_INIT,
  VNC2M3_SEQ_DROPSHIP,
  VNC2M3_SEQ_SS2,
  VNC2M3_SEQ_SS4,
  VNC2M3_SEQ_SS5,
  VNC2M3_SEQ_RET_OUT,
  VNC2M3_SEQ_RET_IN,
  VNC2M3_SEQUENCES,
};

// Sound channel slots of the head.
constexpr int32_t VNC2M3_CH_HUM = 0;     // the dome's
constexpr int32_t VNC2M3_CH_ALARM = 1;
constexpr int32_t VNC2M3_CH_FAILING = 2;  // the dome going down; its end takes the dome away
constexpr int32_t VNC2M3_CH_POWER = 3;    // three

// Icon slots of the head: the first area's and the current objective's; the objective's pointer
// is pointer slot 0.
constexpr int32_t VNC2M3_ICON_SS1B = 0;
constexpr int32_t VNC2M3_ICON_GOAL = 1;
constexpr int32_t VNC2M3_POINTER_GOAL = 0;

constexpr int32_t VNC2M3_MAX_HOLES = 4;  // of group 2, the ones the first timer wakes
constexpr int32_t VNC2M3_SHOCKWAVES = 31;
constexpr int32_t VNC2M3_LIGHTS = 5;
constexpr int32_t VNC2M3_FLAME_SITES = 6;
constexpr int32_t VNC2M3_FLAMES = 22;  // a site
constexpr int32_t VNC2M3_SPRITE_SETS = 3;  // mushstart, smoky, airexplode

// The dome's opacity: steady between 0.25 and 0.85 about a two-second pulse, failing at random
// in [0, 0.85].
constexpr float VNC2M3_DOME_MOST = 0.85f;
constexpr float VNC2M3_DOME_LEAST = 0.25f;
float vnC2M3_DomeOpacity(float clock, bool failing);

// The destruction's steps, by the countdown's value below which each goes off.
constexpr int32_t VNC2M3_DESTRUCTION_STEPS = 6;
constexpr float VNC2M3_COUNTDOWN = 20.0f;

struct VNC2M3_STATE : VNMISSION_HEAD {
  float fClock;  // accumulated only
  int32_t nOutcome;
  const BSTAR_Node* pRZone;
  uint32_t dwVolunteer;   // the unit id of who went to "SS5"
  VNUNIT* pPowerUnit;     // who entered "SS4"
  // The dome.
  SPW_DOBJECT* pDome;
  int32_t bDomeFailing;
  float fDomeClock;
  // Major Dravik.
  uint32_t dwDravik;
  VNPLATOON_UNIT* pDravikSoldier;
  int32_t bJoined;  // his soldier is the platoon's
  // The group-2 bug holes.
  uint32_t adwHoles[VNC2M3_MAX_HOLES];
  int32_t nHoles;
  // The alarm lights.
  SPW_LIGHT* apLights[VNC2M3_LIGHTS];
  float afLightRadius[VNC2M3_LIGHTS];
  float afLightGrow[VNC2M3_LIGHTS];  // -1 shrinking, +1 growing
  // The gates: A the power gate, B the second; the gate reports of kind 0 seen.
  uint32_t dwGateA, dwGateB;
  int32_t nGateReports;
  // The destruction.
  VNSHOCKWAVE* pShockwaves;
  SPW_SPRITESET* apSets[VNC2M3_SPRITE_SETS];
  float fCountdown;
  uint32_t dwDestructionSteps;  // 1 << step once it went off
  int32_t bDestruction;
  VNFLAMESET aFlames[VNC2M3_FLAME_SITES];
  VNJET* apColumns[VNC2M3_FLAME_SITES * 2];
  int32_t nColumns;
  float fDomeAlpha;  // the dome type's own alpha
};

// Locale lines of the HUD and the failure.
constexpr int32_t VNC2M3_LINE_LANDED = 745;
constexpr int32_t VNC2M3_LINE_SS2 = 746;
constexpr int32_t VNC2M3_LINE_SS3 = 747;
constexpr int32_t VNC2M3_LINE_POWER_ON = 749;
constexpr int32_t VNC2M3_LINE_SS5 = 750;
constexpr int32_t VNC2M3_LINE_SS6 = 751;
constexpr int32_t VNC2M3_LINE_TIMER = 758;
constexpr int32_t VNC2M3_LINE_EVACUATE = 759;
constexpr int32_t VNC2M3_LINE_FAILED = 793;

extern const VNMISSION_ROW VNMISSION_C2M3;
