#pragma once
// Mission C2M1: the frozen outpost. The row holds the outpost's destruction: once the
// evacuation's timer runs out, a countdown levels the base in waves of explosions, fires and
// blasts, its buildings swapped for their wrecks, and fire columns rise over the ruins.
#include <cstdint>

#include "engine/math/vecmath.h"
#include "missions/scripts/frame.h"

struct SPW_SPRITESET;
struct VNJET;
struct VNSHOCKWAVE;

// Phases.
constexpr int32_t VN_C2M1_LANDED = 0;
constexpr int32_t VN_C2M1_EVACUATION = 5;  // the 60 s timer, the bridges, the destruction
constexpr int32_t VN_C2M1_LOST = 7;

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

extern const VNMISSION_ROW VNMISSION_C2M1;
