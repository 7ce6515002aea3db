#pragma once
// Mission C3M6: the outpost under the storm. The squad has ten minutes to kill every plasma and
// Cortex bug while plasma fire falls about the camera and lightning strikes; then it leads the
// outpost's twelve soldiers out. The outpost's shield dome flickers, and fails when the time runs
// out with no retry left.
#include <cstdint>

#include "effects/setpieces/ambient.h"
#include "effects/setpieces/lightning.h"
#include "missions/scripts/frame.h"

struct SPW_DOBJECT;

extern const VNMISSION_ROW VNMISSION_C3M6;

// Phases: before the landing, landed, in play, then the frame's halt.
constexpr int32_t VN_C3M6_BEFORE = 0, VN_C3M6_LANDED = 1, VN_C3M6_PLAY = 2, VN_C3M6_ENDED = 6;
constexpr int32_t VN_C3M6_KILL = 1, VN_C3M6_EVACUATE = 2, VN_C3M6_DONE = 3;  // stages

constexpr int32_t VNC3M6_SEQ_DROP = 0, VNC3M6_SEQ_SS1 = 1, VNC3M6_SEQ_SS2 = 2, VNC3M6_SEQ_SS3 = 3,
                  VNC3M6_SEQ_SS5 = 4, VNC3M6_SEQUENCES = 5;
constexpr uint32_t VNC3M6_SOUND_GROUP = 0x1000000;
constexpr int32_t VNC3M6_HUM_SOUND = 208, VNC3M6_FAIL_SOUND = 209;
constexpr int32_t VNC3M6_OUTPOST = 12;
constexpr float VNC3M6_TIMER = 600.0f;

constexpr int32_t VNC3M6_LINE_LANDED = 875, VNC3M6_LINE_CLEARED = 876;
constexpr int32_t VNC3M6_LINE_PLASMA_ENDING = 881, VNC3M6_LINE_TIME_RETRY = 882,
                  VNC3M6_LINE_ENDING = 883;

// The shield's flicker: pulsing, or at random.
constexpr int32_t VNC3M6_FLICKER_PULSE = 0, VNC3M6_FLICKER_RANDOM = 1, VNC3M6_FLICKER_OFF = -1;

struct VNC3M6_STATE : VNMISSION_HEAD {
  float fElapsed;
  int32_t nStage;
  int32_t bTimeOut, bContinue, bEvacuating;
  int32_t nPlasma, nCortex, nTankers, nHoles;
  SGE_TIMER* pDelay;
  uint32_t adwOutpost[VNC3M6_OUTPOST];
  SPW_DOBJECT* pDome;
  float fDomeAlpha;  // its type's alpha, which the flicker scales
  int32_t nFlicker;
  float fFlickerTime;
  float fBombInterval, fBombTime;
  SGE_TASK* pPlasmaFire;
  VNEFFECT_AMBIENT ambient;
  VNLIGHTNING lightning;
  float fStrikeStop, fStrikeTime, fNextStrike;
};

// The dome's level after `delta` more seconds of the flicker (its timer moves on): pulsing it
// swings between 0.25 and 0.85 every two seconds, at random it is r x 0.85.
float vnC3M6_ShieldLevel(int32_t mode, float* timer, float delta, float r);
