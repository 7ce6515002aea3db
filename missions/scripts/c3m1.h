#pragma once
// Mission C3M1: the nova blast and the zombies. The opening plays; a nova bomb set off by "SS1"
// blows the way open past the hill and wrecks the armed bug holes; the sergeant at "SgtDun" is
// found, and his sequence turns the infected soldiers of the area against the player; every
// zombie is put down and its spot reached; the team gets out under flares.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "missions/scripts/frame.h"

struct BSTAR_Node;
struct SPW_DOBJECT;
struct SPW_LIGHT;
struct SPW_SPRITESET;
struct SPW_SPRITE;
struct VNTH_DEF;

constexpr int32_t VNC3M1_PHASES = 12;
// The weather's black cover over the opening: seconds to come, held, and to lift.
constexpr float VNC3M1_COVER_IN = 0.5f, VNC3M1_COVER_HOLD = 4.0f, VNC3M1_COVER_OUT = 4.0f;
constexpr int32_t VNC3M1_HALTED = VNC3M1_PHASES + 1;  // after a loss: no work until the retry

// The event word.
constexpr uint32_t VNC3M1_E_OPENING_ENDED = 0x01;
constexpr uint32_t VNC3M1_E_BLAST = 0x02;
constexpr uint32_t VNC3M1_E_BUGHOLE = 0x04;
constexpr uint32_t VNC3M1_E_SERGEANT_FOUND = 0x10;
constexpr uint32_t VNC3M1_E_SERGEANT_JOINED = 0x20;
constexpr uint32_t VNC3M1_E_ZOMBIES_DONE = 0x40;
constexpr uint32_t VNC3M1_E_NO_UNITS = 0x80;

// The phase word.
constexpr uint32_t VNC3M1_P_DELAY = 0x1;       // a phase waits to become current
constexpr uint32_t VNC3M1_P_SS3_SAID = 0x100;  // the "SS3" dialogue played in this phase
constexpr uint32_t VNC3M1_P_SGT_DEAD = 0x200;

// Sequence slots.
constexpr int32_t VNC3M1_SEQ_OPENING = 0;
constexpr int32_t VNC3M1_SEQ_SERGEANT = 1;

// What a zombie spot and a zombie pointer table hold; a kill or a pointer beyond is traced and
// left out.
constexpr int32_t VNC3M1_SPOTS = 20;
constexpr int32_t VNC3M1_POINTERS = 20;
// The head's slots: the icons of the blast site, the sergeant and the spots; the pointers of the
// sergeant and the zombies.
constexpr int32_t VNC3M1_ICON_BLAST = 0, VNC3M1_ICON_SERGEANT = 1, VNC3M1_ICON_SPOT = 2;
constexpr int32_t VNC3M1_POINTER_SERGEANT = 0, VNC3M1_POINTER_ZOMBIE = 1;
static_assert(VNC3M1_ICON_SPOT + VNC3M1_SPOTS <= VNMISSION_ICONS);
static_assert(VNC3M1_POINTER_ZOMBIE + VNC3M1_POINTERS <= VNMISSION_POINTERS);
constexpr int32_t VNC3M1_FLARES = 2;
constexpr float VNC3M1_BLAST_REACH = 30.0f;  // a nova bomb this far or more from "SS1" fails
constexpr float VNC3M1_SPOT_REACH = 3.0f;
constexpr float VNC3M1_LOSS_SECONDS = 10.0f;

struct VNC3M1_SPOT {
  SPW_VECTOR vPos;  // the largest float once closed; its icon is the spot's slot
};

struct VNC3M1_STATE : VNMISSION_HEAD {
  int32_t nTarget;     // the phase a delay leads to
  float fDelay;        // seconds the delay still waits
  float fLossTime;     // seconds since the loss timer started, -1 not running
  uint32_t dwPhaseWord;  // VNC3M1_P_*
  uint32_t dwEvents;     // VNC3M1_E_*
  int32_t nLiveUnits;    // -1 until first counted
  SPW_VECTOR vLZ, vSS1;
  int32_t bLossFired;
  float fTimer, fBlink;
  char szTally[256];
  uint32_t dwSergeant;  // 0 until his sequence made him
  uint32_t dwFinder;    // the soldier who entered his area
  SPW_SPRITESET* pSmoke;
  SPW_SPRITESET* pAlphaSmoke;
  SPW_SPRITESET* pFlareSet;
  int32_t nZombiesLeft;
  int32_t bPointersShown;
  int32_t nPointers;  // the zombie pointers up
  VNC3M1_SPOT aSpots[VNC3M1_SPOTS];
  int32_t nSpots;
  const BSTAR_Node* pRZone;
  SPW_LIGHT* apFlareLights[VNC3M1_FLARES];
  SPW_DOBJECT* apFlares[VNC3M1_FLARES];
  float afFlareRadius[VNC3M1_FLARES];   // the lights' flicker
  SPW_SPRITE* apFlareSmoke[VNC3M1_FLARES];  // over each lit flare; the smoke's set frees them
};

// Entering a phase: its delay (ms), its phase word and its HUD line (0 none).
struct VNC3M1_PHASE {
  int32_t nDelayMs;
  uint32_t dwWord;
  int32_t nLine;
};
extern const VNC3M1_PHASE VNC3M1_PHASE_TABLE[VNC3M1_PHASES + 1];

extern const VNTH_DEF C3M1_Dialogue_C[2];

// The phase at once, or after its delay.
void vnC3M1_GotoPhase(VNC3M1_STATE* s, int32_t phase);
// Steps the phases while one moves on.
void vnC3M1_RunPhases(VNC3M1_STATE* s);
// A zombie's kill: a spot with its icon while the table has room; true when kept.
bool vnC3M1_AddZombieSpot(VNC3M1_STATE* s, const SPW_VECTOR& at);
// A map pointer in the table while it has room; true when kept.
bool vnC3M1_AddPointer(VNC3M1_STATE* s, const SPW_VECTOR& at);
// Each soldier within reach of an open spot closes it and counts the zombie off.
void vnC3M1_AccountZombies(VNC3M1_STATE* s);
// The glow spheres' placement: raised 20 sin(0.1 t) from where the sphere began (its user word
// holds that height's bits), turning about the up axis.
int32_t vnC3M1_BlastPath(SGE_TASK* task, float t, SPW_TRANSFORM* out, SGE_PARAM user);

extern const VNMISSION_ROW VNMISSION_C3M1;
