#pragma once
// The first campaign's night rescue: the squad lands, finds six wounded soldiers lying round a
// camp fire (each wakes and joins the strike team when reached), hunts the plasma bugs that shell
// the area and is retrieved against a countdown. Plasma fire and distant blasts fall while plasma
// bugs live; the fires flicker.
#include <cstdint>

#include "engine/math/vecmath.h"
#include "missions/scripts/frame.h"

struct BSTAR_Node;
struct SPW_LIGHT;
struct VNPLATOON_UNIT;
struct VNTH_DEF;

// Steps (the step word); bits 0 and 1 are the frame's talking bits.
enum VNC1M3_STEP : uint32_t {
  SGF_C1M3_BRIEFING = 0x4,          // _SS1A at the camp fire
  SGF_C1M3_ALL_FOUND = 0x8,         // the last wounded soldier woke (_SS1B)
  SGF_C1M3_FIRST_BUG = 0x10,        // _SS3
  SGF_C1M3_SECOND_BUG = 0x20,       // _SS4
  SGF_C1M3_BUGS_DEAD = 0x40,
  SGF_C1M3_CLEARED = 0x80,          // _SS2: cleared for retrieval
  SGF_C1M3_COUNTDOWN = 0x100,
  SGF_C1M3_RET_IN = 0x200,
  SGF_C1M3_DOOR_OPEN = 0x400,
  SGF_C1M3_RET_OUT = 0x800,
  SGF_C1M3_WON = 0x1000,
};

// Phases.
enum VNC1M3_PHASE : int32_t {
  VN_C1M3_BEGIN,
  VN_C1M3_FIND_WOUNDED,
  VN_C1M3_HUNT,
  VN_C1M3_CLEARED,
  VN_C1M3_RETRIEVAL,
  VN_C1M3_ENDED,
};

// Locale lines: phase k's objective on 662 + k (661 the table's heading), the counted thing, the
// failure text.
constexpr int32_t VNC1M3_LINE_OBJECTIVE = 661;
constexpr int32_t VNC1M3_LINE_COUNTED = 668;
constexpr int32_t VNC1M3_LINE_TIME_OUT = 669;

// Sequence slots.
enum VNC1M3_SEQUENCE : int32_t {
  VNC1M3_SEQ_CAMP,
  VNC1M3_SEQ_RET_IN,
  VNC1M3_SEQ_RET_OUT,
  VNC1M3_SEQUENCES,
};
extern const char* const VNC1M3_SSE_FILES[VNC1M3_SEQUENCES];

constexpr int32_t VNC1M3_WOUNDED = 6;
constexpr int32_t C1M3_MAX_PLASMA_BUGS = 3;  // with a map pointer each
constexpr int32_t VNC1M3_FIRES = 4;
constexpr int32_t VNC1M3_TROOPERS = 18;  // the camp scene's places "Trooper01" to "Trooper18"
// The head's map pointers: one per plasma bug, then the camp's; its icons: one per wounded.
constexpr int32_t VNC1M3_CAMP_POINTER = C1M3_MAX_PLASMA_BUGS;
constexpr int32_t VNC1M3_ICON_WOUNDED = 0;
static_assert(VNC1M3_ICON_WOUNDED + VNC1M3_WOUNDED <= VNMISSION_ICONS);

// The retrieval countdown, and the least a retry gives.
constexpr float VNC1M3_COUNTDOWN = 210.0f;
constexpr float VNC1M3_RETRY_LEAST = 52.5f;
constexpr float VNC1M3_WIN_DELAY = 24.0f;  // from the boat's leaving

struct VNC1M3_STATE : VNMISSION_HEAD {
  uint32_t dwFound;  // bit i: wounded soldier i woke and joined
  SPW_VECTOR vLanding, vLandingDir, vRZone;
  float fFlickerTime;
  float fKeptTimer;  // the countdown's value at a halt
  uint32_t adwWounded[VNC1M3_WOUNDED];
  VNPLATOON_UNIT* apWounded[VNC1M3_WOUNDED];  // freed at the end unless he joined
  int32_t nWoundedLeft;
  int32_t nPlasmaBugs;  // all of them, also those beyond the pointers
  uint32_t adwPlasmaBugs[C1M3_MAX_PLASMA_BUGS];
  float fBombInterval, fBombTime;
  SGE_TASK* pPlasmaFire;
  uint32_t adwEmitters[VNC1M3_FIRES];
  SPW_LIGHT* apLights[VNC1M3_FIRES];
  float afLightRadius[VNC1M3_FIRES];
  BSTAR_Node* apFireNodes[2];
  const BSTAR_Node* pRZone;
};

// The dialogues; their addresses are what their ends come back with.
extern const VNTH_DEF C1M3_Dialogue_SS2[2];

// The countdown a retry restarts from: what was kept, but never less than 52.5 s.
float vnC1M3_RetryCountdown(float kept);

extern const VNMISSION_ROW VNMISSION_C1M3;
