#pragma once
// The first campaign's opening drill course: one cadet obeys the drill instructor's spoken
// orders, walking through the stations, freezing on command and switching to the aggression each
// code word names while pop-up targets rise; at the end a worker bug leaves its cage and must be
// killed. Each missed order is a warning; the third loses the mission.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "missions/scripts/frame.h"

struct SPW_DOBJECT;
struct VNTH_DEF;

// Steps (the step word), above the frame's two talking bits.
enum : uint32_t {
  SGF_C1M1A_INTRO = 0x4,
  SGF_C1M1A_STATION2 = 0x8,
  SGF_C1M1A_STEALTH_WORD = 0x10,
  SGF_C1M1A_AGGRESSIVE_WORD = 0x20,
  SGF_C1M1A_WELCOMED = 0x40,  // the welcome has ended; the opening flight may still fly
  SGF_C1M1A_BERSERK_WORD = 0x80,
  SGF_C1M1A_PASSED = 0x100,
  SGF_C1M1A_PRAISE = 0x200,
  SGF_C1M1A_PRAISE2 = 0x400,
  SGF_C1M1A_WARNING1 = 0x800,
  SGF_C1M1A_WARNING2 = 0x1000,
  SGF_C1M1A_WARNING3 = 0x2000,
  SGF_C1M1A_BUG_KILLED = 0x4000,
  SGF_C1M1A_LOOK_CHECK = 0x8000,
  SGF_C1M1A_FREEZE_LIVE = 0x10000,
  SGF_C1M1A_FREEZE1 = 0x20000,
  SGF_C1M1A_FREEZE2 = 0x40000,
  SGF_C1M1A_FREEZE3 = 0x100000,
  SGF_C1M1A_STEALTH_REACHED = 0x200000,
  SGF_C1M1A_AGGRESSIVE_REACHED = 0x400000,
  SGF_C1M1A_BERSERK_REACHED = 0x800000,
  SGF_C1M1A_STEALTH_LEFT = 0x1000000,
  SGF_C1M1A_AGGRESSIVE_LEFT = 0x2000000,
  SGF_C1M1A_STEALTH_OUT = 0x4000000,     // left stealth early: warning due
  SGF_C1M1A_AGGRESSIVE_OUT = 0x8000000,  // left aggressive early: warning due
  SGF_C1M1A_DRILL_ON = 0x10000000,       // the order's dialogue has ended
  SGF_C1M1A_MET = 0x40000000,            // the cadet did as ordered
  SGF_C1M1A_WON = 0x80000000,
};

// Objectives.
constexpr uint32_t VNC1M1A_OBJ_STEALTH = 0x1;
constexpr uint32_t VNC1M1A_OBJ_AGGRESSIVE = 0x2;
constexpr uint32_t VNC1M1A_OBJ_BERSERK = 0x4;
constexpr uint32_t VNC1M1A_OBJ_FINAL = 0x8;

// Phases.
enum VNC1M1A_PHASE : int32_t {
  VN_C1M1A_BEGIN,
  VN_C1M1A_INTRO,
  VN_C1M1A_WALK,
  VN_C1M1A_FREEZE1,
  VN_C1M1A_STEALTH,
  VN_C1M1A_FREEZE2,
  VN_C1M1A_AGGRESSIVE,
  VN_C1M1A_FREEZE3,
  VN_C1M1A_BERSERK,
  VN_C1M1A_FINAL,
  VN_C1M1A_ENDED,
  VN_C1M1A_WARNING,
  VN_C1M1A_RESTART1,
  VN_C1M1A_RESTART2,
  VN_C1M1A_RESTART3,
};

// Locale lines of the HUD. The start's shows again after every restart, whatever its point.
constexpr int32_t VNC1M1A_LINE_START = 611;
constexpr int32_t VNC1M1A_LINE_FREEZE[3] = {613, 615, 617};
constexpr int32_t VNC1M1A_LINE_PHASE = 610;  // plus the phase

// The aggression settings the code words name, as a soldier answers them.
constexpr int32_t VNC1M1A_STEALTH = 0;
constexpr int32_t VNC1M1A_AGGRESSIVE = 2;
constexpr int32_t VNC1M1A_BERSERK = 3;

// The head's icon slot of the destination marker at the first station.
constexpr int32_t VNC1M1A_ICON_SS1 = 0;

struct VNC1M1A_STATE : VNMISSION_HEAD {
  uint32_t dwObjectives;
  float fDrillTime;
  int32_t nFailedPhase;
  uint32_t dwKasden;
  uint32_t dwCadet;
  uint32_t dwWorker;
  int32_t nDrill;     // the next code word: 0, 1, 2
  int32_t nWarnings;  // 0-3
  SPW_DOBJECT* pCage;
  int32_t nCageOpen, nCageClose;  // its animations
  int32_t nRed, nGreen, nBlue;    // pop-up targets
  SPW_VECTOR vRZone;
};

// The dialogues, by the sound each says; their addresses are what ends come back with.
extern const VNTH_DEF C1M1A_Dialogue_SS1[2];
extern const VNTH_DEF C1M1A_Dialogue_SS2[2];
extern const VNTH_DEF C1M1A_Dialogue_SS3[2];
extern const VNTH_DEF C1M1A_Dialogue_SS4[2];
extern const VNTH_DEF C1M1A_Dialogue_SS5[2];
extern const VNTH_DEF C1M1A_Dialogue_SS7[2];
extern const VNTH_DEF C1M1A_Dialogue_SS8[2];
extern const VNTH_DEF C1M1A_Dialogue_SS9[2];
extern const VNTH_DEF C1M1A_Dialogue_SS10[2];
extern const VNTH_DEF C1M1A_Dialogue_SS11[2];
extern const VNTH_DEF C1M1A_Dialogue_SS12[2];
extern const VNTH_DEF C1M1A_Dialogue_SS13[2];
extern const VNTH_DEF C1M1A_Dialogue_SS14[2];

extern const VNMISSION_ROW VNMISSION_C1M1A;
