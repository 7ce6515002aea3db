#pragma once
// The first campaign's third training mission as the HUD asks it: which soldiers bugs have
// tagged. Bugs that touch a trooper tag him; he waits at a mark in the line-up until another
// trooper walks up to it, which frees him.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecmath.h"
#include "missions/scripts/frame.h"

struct BSTAR_Node;
struct SPW_DOBJECT;
struct VNSS_DEF;
struct VNSS_RUNNER;

constexpr int32_t VNC1M1C_LINEUP = 18;
constexpr int32_t VNC1M1C_TAGS = 18;
constexpr int32_t VNC1M1C_DOORS = 5;

// A tagged trooper: his dog-tag icon, the mark he waits at, his unit, and whether he was freed
// (or died).
struct VNC1M1C_TAG {
  int32_t nIcon;
  SPW_VECTOR vMark;
  uint32_t dwUnitId;
  int32_t bFreed;
  int32_t nSpare;
};

// The mission task's state.
struct VNC1M1C_STATE {
  uint32_t dwSteps;
  VNSS_DEF* apSequences[2];  // the second: the retrieval
  VNSS_RUNNER* pRetrieval;
  SPW_VECTOR vLandingZone, vRetrievalZone, vStart;
  SPW_VECTOR avLineup[VNC1M1C_LINEUP];
  int32_t nLineup;  // the next line-up point
  SGE_TIMER* pTimer;
  float fPhaseTime;
  int32_t nEventIcon;   // -1 none
  int32_t nMapPointer;  // -1 none
  float fCoolDown;
  int32_t nSound;  // -1 none
  uint32_t dwCadet;
  int32_t nTaunt;
  int32_t nPhase;
  int32_t nCadetTouches;
  VNC1M1C_TAG aTags[VNC1M1C_TAGS];
  int32_t nTags;
  SPW_DOBJECT* apDoors[VNC1M1C_DOORS];
  BSTAR_Node* pRetrievalNode;
};

// How the HUD shows the unit's button, by what the running mission's tag table says of him.
constexpr int32_t VNC1M1C_BUTTON_PLAIN = 1;   // no such mission, or he was never tagged
constexpr int32_t VNC1M1C_BUTTON_TAGGED = 2;
constexpr int32_t VNC1M1C_BUTTON_FREED = 4;
int32_t vnC1M1C_GetButtonState(uint32_t unitId);

extern const VNMISSION_ROW VNMISSION_C1M1C;
