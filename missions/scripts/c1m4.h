#pragma once
// Mission C1M4: the convoy. The platoon lands, reaches "SS1", and fifteen seconds after the radio
// three transport trucks set off along their sequence; the player starts and stops them with the
// HUD's mission-hook button. The third truck must get through: the convoy's sequence task stops
// the trucks at their two zones, the cargo ships land and take them away, and the platoon goes
// home by the retrieval boat, won eighteen seconds after it is aboard.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "missions/scripts/frame.h"

struct BSTAR_Node;
struct SPW_SPRITESET;
struct VNFX_ATTACHNODE;

// Phases.
enum VNC1M4_PHASE : int32_t {
  VN_C1M4_LANDING,
  VN_C1M4_CONVOY,       // the player drives the trucks
  VN_C1M4_TRUCK_ZONES,  // the trucks wait at their zones
  VN_C1M4_RETRIEVAL,
  VN_C1M4_BOAT_LANDED,
  VN_C1M4_LEAVING,
};

// The convoy's speed modes.
constexpr int32_t VNC1M4_ACCELERATING = 1;
constexpr int32_t VNC1M4_BRAKING = 2;
constexpr int32_t VNC1M4_STOPPED = 4;
constexpr int32_t VNC1M4_CRUISING = 8;
// The speed grows or falls each frame by the step timer times the ramp, up to the cruise.
constexpr float VNC1M4_RAMP = 0.0002f;
constexpr float VNC1M4_CRUISE = 0.8f;

// End states: the result follows after its delay on the step timer.
constexpr int32_t VNC1M4_END_STARTED = 0;
constexpr int32_t VNC1M4_END_RUNNING = 1;
constexpr int32_t VNC1M4_END_LOSING = 3;
constexpr int32_t VNC1M4_END_WINNING = 4;
constexpr float VNC1M4_LOSE_DELAY = 5.0f;
constexpr float VNC1M4_WIN_DELAY = 18.0f;

// Flags.
constexpr uint32_t VNC1M4_TRUCKS_STARTED = 0x10;
constexpr uint32_t VNC1M4_ZONES_LOCKED = 0x20;
constexpr uint32_t VNC1M4_TRUCKS_REMOVED = 0x40;

// Step bits: the boat has come in (bits 0 and 1 are the frame's talking bits).
constexpr uint32_t SGF_C1M4_BOAT_IN = 0x4;

// Sequences by slot.
enum VNC1M4_SEQUENCE : int32_t {
  VNC1M4_SSE_DROPSHIP,
  VNC1M4_SSE_INIT,
  VNC1M4_SSE_TRANSPORTS,
  VNC1M4_SSE_RET_IN,
  VNC1M4_SSE_RET_OUT,
  VNC1M4_SEQUENCES,
};
extern const char* const VNC1M4_SSE_FILES[VNC1M4_SEQUENCES];

// The trucks, by the components of the init and transports sequences they follow; the last
// must survive.
constexpr int32_t VNC1M4_TRUCKS = 3;
constexpr int32_t VNC1M4_LAST_TRUCK = VNC1M4_TRUCKS - 1;
extern const char* const VNC1M4_TRUCK_COMPONENTS[VNC1M4_TRUCKS];

// Delays: the first runs after "SS1" until the trucks start; a lost truck's runs with its index
// + 1 while its dialogue plays.
constexpr int32_t VNC1M4_DELAYS = 6;
constexpr int32_t VNC1M4_DELAY_SS1 = 0;
constexpr float VNC1M4_SS1_DELAY = 15.0f;
constexpr float VNC1M4_LOSS_DELAY = 5.0f;

// Retrieval zones.
constexpr int32_t VNC1M4_ZONE_MAIN = 0;
constexpr int32_t VNC1M4_ZONE_TRUCK1 = 1;
constexpr int32_t VNC1M4_ZONE_TRUCK2 = 2;
constexpr int32_t VNC1M4_ZONES = 3;

// Slots of the head: the "SS1" icon and pointer, the second truck zone's pointer, the engine.
constexpr int32_t VNC1M4_ICON_SS1 = 0;
constexpr int32_t VNC1M4_POINTER_SS1 = 0;
constexpr int32_t VNC1M4_POINTER_ZONE = 1;
constexpr int32_t VNC1M4_CH_ENGINE = 0;

// Locale lines: the objective of phase p is 671 + p.
constexpr int32_t VNC1M4_LINE_OBJECTIVE = 670;
constexpr int32_t VNC1M4_LINE_FAILED = 677;

// The truck marker's sprite sets.
constexpr uint32_t VNC1M4_SET_MOVE = 27071;
constexpr uint32_t VNC1M4_SET_STOP = 27072;
extern const char* const VNC1M4_MARKER_TEXTURES[2];
constexpr float VNC1M4_MARKER_LIFT = 10.0f;
constexpr float VNC1M4_MARKER_WIDTH = 16.0f, VNC1M4_MARKER_HEIGHT = 12.0f;  // pixels

struct VNC1M4_STATE : VNMISSION_HEAD {
  int32_t anDelay[VNC1M4_DELAYS];  // 1 while waiting to run
  int32_t nDelay;                  // the one that runs, -1 none
  float fDelay;                    // its countdown, seconds
  uint32_t adwTrucks[VNC1M4_TRUCKS];
  int32_t nTrucksLeft;
  float fSpeed;
  int32_t nSpeedMode;
  int32_t nEnd;
  VNFX_ATTACHNODE* pAttach;
  SPW_SPRITESET* apMarker[2];  // move, stop; null when its texture did not load
  int32_t bDraw;
  uint32_t dwFlags;  // VNC1M4_TRUCKS_STARTED ...
  BSTAR_Node* apZones[VNC1M4_ZONES];
};

// One frame of the convoy's ramp: the speed and mode move on by the step timer; true with the
// rate the transports sequence takes when this frame sets one.
struct VNC1M4_DRIVE {
  float fSpeed;
  int32_t nMode;
};
bool vnC1M4_Ramp(VNC1M4_DRIVE* drive, float stepTime, float* rate);

// Loads the two marker textures as sprite sets; 1, or 0 after a trace naming the file (the
// second is not tried when the first fails).
int32_t vnC1M4_SetupTruckSprite(VNC1M4_STATE* s);

extern const VNMISSION_ROW VNMISSION_C1M4;
