#pragma once
// Mission C1M6: the fort and its captured chariot. The platoon lands, reaches its areas, may
// capture a live chariot bug, escorts the colonel into the fort "SS3", holds while the bug holes
// wake and is taken off by the boat. A machine of twenty states driven by areas, sequence ends,
// millisecond timers and dialogues, with a one-deep dialogue queue: a dialogue asked for while
// another plays waits until two seconds after that one ends, and a later one takes its place.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "missions/scripts/frame.h"

struct BSTAR_Node;
struct VNPLATOON;
struct VNTH_DEF;

// The states.
enum : int32_t {
  VN_C1M6_STATE_DROP = 1,
  VN_C1M6_STATE_DROPPING,
  VN_C1M6_STATE_LANDED,
  VN_C1M6_STATE_BRIEFED,     // 15 s after "SS1"
  VN_C1M6_STATE_CAPTURE,
  VN_C1M6_STATE_CAPTURED,
  VN_C1M6_STATE_TO_SS9,      // the capture skipped by "SS2"
  VN_C1M6_STATE_TO_FORT,
  VN_C1M6_STATE_FORT,        // sequence s3 plays
  VN_C1M6_STATE_FORT_HELD,   // 9 s, then the fort's alarm
  VN_C1M6_STATE_TO_SS4,
  VN_C1M6_STATE_COLONEL,     // sequence s4 plays
  VN_C1M6_STATE_COLONEL_OUT, // 23.3 s, then list A wakes
  VN_C1M6_STATE_ESCORT,
  VN_C1M6_STATE_ESCORT_WAIT, // 45 s for the colonel in the fort
  VN_C1M6_STATE_HOLD,        // 120 s
  VN_C1M6_STATE_RETRIEVAL,   // 20 s, then "RZone" empty
  VN_C1M6_STATE_BOARDING,
  VN_C1M6_STATE_LEAVING,
  VN_C1M6_STATE_WON,
};
constexpr int32_t VN_C1M6_STATES = VN_C1M6_STATE_WON;

// Bits of dwFlags (the dialogue bits are the head's talking bits).
constexpr uint32_t VNC1M6_F_DROP_ENDED = 0x1;
constexpr uint32_t VNC1M6_F_SS1 = 0x2;
constexpr uint32_t VNC1M6_F_CAPTURED = 0x4;
constexpr uint32_t VNC1M6_F_SS2 = 0x8;
constexpr uint32_t VNC1M6_F_SS9 = 0x10;
constexpr uint32_t VNC1M6_F_SS3 = 0x20;
constexpr uint32_t VNC1M6_F_S3_ENDED = 0x40;
constexpr uint32_t VNC1M6_F_SS4 = 0x80;
constexpr uint32_t VNC1M6_F_S4_ENDED = 0x100;
constexpr uint32_t VNC1M6_F_COLONEL_IN_FORT = 0x200;
constexpr uint32_t VNC1M6_F_SS4_BOTH = 0x480;  // "SS4" sets both
constexpr uint32_t VNC1M6_F_RET_IN_ENDED = 0x1000;
constexpr uint32_t VNC1M6_F_FIELD_EMPTY = 0x2000;
constexpr uint32_t VNC1M6_F_RET_OUT_ENDED = 0x4000;
constexpr uint32_t VNC1M6_F_TIMER_FIRED = 0x8000;
constexpr uint32_t VNC1M6_F_COLONEL_KILLED = 0x10000;
constexpr uint32_t VNC1M6_F_RESULT_SENT = 0x200000;
constexpr uint32_t VNC1M6_F_CAPTURE_OVER = 0x400000;

// Sequence slots (slot 2 unused).
constexpr int32_t VNC1M6_SEQ_INIT = 0;
constexpr int32_t VNC1M6_SEQ_DROP = 1;
constexpr int32_t VNC1M6_SEQ_S3 = 3;
constexpr int32_t VNC1M6_SEQ_S4 = 4;
constexpr int32_t VNC1M6_SEQ_RET_IN = 5;
constexpr int32_t VNC1M6_SEQ_RET_OUT = 6;
constexpr int32_t VNC1M6_SEQUENCES = 7;

// Bug holes by their answer to SGM_BUGHOLE_GET_WAVE.
constexpr int32_t VNC1M6_MAX_HOLES_A = 5;
constexpr int32_t VNC1M6_MAX_HOLES_B = 15;
constexpr int32_t VNC1M6_MAX_HOLES_C = 1;
// The units the sequences register (2365): the pod, the fort door, the colonel.
constexpr int32_t VNC1M6_UNITS = 3;
constexpr int32_t VNC1M6_COLONEL = 2;

// Head slots.
constexpr int32_t VNC1M6_CH_ALARM = 0;       // sound 158
constexpr int32_t VNC1M6_ICON_SS3 = 0;
constexpr int32_t VNC1M6_POINTER_SS3 = 0;    // hidden until shown
constexpr int32_t VNC1M6_POINTER_START = 1;  // at (166, 461), shown

// Locale lines.
constexpr int32_t VNC1M6_LINE_STATE = 689;  // vnLOCALE_GetString(689, state): 5, 6, 10, 13, 17
constexpr int32_t VNC1M6_LINE_START = 691;
constexpr int32_t VNC1M6_LINE_TO_FORT = 697;

// Millisecond waits of the states that have one.
constexpr uint32_t VNC1M6_BRIEFED_MS = 15000;
constexpr uint32_t VNC1M6_FORT_HELD_MS = 9000;
constexpr uint32_t VNC1M6_COLONEL_OUT_MS = 23300;
constexpr uint32_t VNC1M6_HOLD_MS = 120000;
constexpr uint32_t VNC1M6_RETRIEVAL_MS = 20000;
constexpr float VNC1M6_ESCORT_SECONDS = 45.0f;
constexpr float VNC1M6_WIN_SECONDS = 22.0f;

struct VNC1M6_STATE : VNMISSION_HEAD {  // nPhase is the state
  uint32_t dwFlags;
  SGE_TIMER* pMsTimer;  // the state's millisecond timer, null when none runs
  int32_t idHolesA[VNC1M6_MAX_HOLES_A], nHolesA;
  int32_t idHolesB[VNC1M6_MAX_HOLES_B], nHolesB;
  int32_t idHolesC[VNC1M6_MAX_HOLES_C], nHolesC;
  int32_t idUnit[VNC1M6_UNITS];  // -1 until registered
  float fClock;
  SPW_VECTOR vTarget;
  uint32_t dwSS3Unit, dwSS4Unit;  // who entered "SS3" first, and "SS4"
  const VNTH_DEF* pQueuedDialogue;
  const BSTAR_Node* pRZone;
};

// The dialogues; their addresses are what ends come back with.
extern const VNTH_DEF C1M6_D1[2];
extern const VNTH_DEF C1M6_D2[2];
extern const VNTH_DEF C1M6_D5[2];
extern const VNTH_DEF C1M6_D6[2];
extern const VNTH_DEF C1M6_D7[2];

// Says the dialogue, or queues it (replacing any queued one) while one plays.
void vnC1M6_SayDialogue(VNC1M6_STATE* s, const VNTH_DEF* dialogue);
// The state entered: traced, the timer bit cleared, its step run at once, its HUD line shown.
void vnC1M6_SetState(VNC1M6_STATE* s, int32_t state);

extern const VNMISSION_ROW VNMISSION_C1M6;
