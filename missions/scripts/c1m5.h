#pragma once
// Mission C1M5: the engineers, the family and a captured hopper. The platoon lands, reaches the
// first waypoint, finds three combat engineers, sees a flare, finds a mother and her child,
// captures a hopper, and everyone leaves through two retrieval zones. Lost when nobody left can
// capture.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "missions/scripts/frame.h"

struct BSTAR_Node;

// Objective phases (the head's phase).
enum VNC1M5_PHASE : int32_t {
  VN_C1M5_LANDING,
  VN_C1M5_WAYPOINT,
  VN_C1M5_ENGINEERS,
  VN_C1M5_FAMILY_AREA,
  VN_C1M5_CAPTURE,
  VN_C1M5_CAPTURED,
  VN_C1M5_RETRIEVAL,
  VN_C1M5_BOATS,
};

// End phases.
constexpr int32_t VNC1M5_END_NONE = 0;
constexpr int32_t VNC1M5_END_LANDED = 1;
constexpr int32_t VNC1M5_END_IDLE = 2;
constexpr int32_t VNC1M5_END_SECOND_ZONE = 6;
constexpr int32_t VNC1M5_END_WAITING = 7;
constexpr int32_t VNC1M5_END_RETRIEVAL = 10;
constexpr int32_t VNC1M5_END_LOSING = 11;
constexpr int32_t VNC1M5_END_WINNING = 12;
constexpr float VNC1M5_LANDED_DELAY = 8.0f;
constexpr float VNC1M5_SECOND_ZONE_DELAY = 60.0f;
constexpr float VNC1M5_LOSE_DELAY = 5.0f;
constexpr float VNC1M5_WIN_DELAY = 10.0f;
constexpr int32_t VNC1M5_WIN_FADE = 5;
constexpr float VNC1M5_CAPTURE_DONE_DELAY = 10.0f;
constexpr float VNC1M5_ENGINEER_DELAY = 15.0f;

// The step word of the mission.
constexpr uint32_t VNC1M5_PICKED_UP = 0x1;
constexpr uint32_t VNC1M5_NO_CAPTOR = 0x2;
constexpr uint32_t VNC1M5_SECOND_ZONE_CLOSED = 0x4;
constexpr uint32_t VNC1M5_ENGINEERS_ENDED = 0x8;
constexpr uint32_t VNC1M5_ENGINEER_TIME = 0x10;
// The head's steps: the boat has come in (bits 0 and 1 are the frame's talking bits).
constexpr uint32_t SGF_C1M5_BOAT_IN = 0x4;

// Sequences by slot.
enum VNC1M5_SEQUENCE : int32_t {
  VNC1M5_SSE_INIT,
  VNC1M5_SSE_DROPSHIP,
  VNC1M5_SSE_ENGINEERS,
  VNC1M5_SSE_FLARE,
  VNC1M5_SSE_FAMILY,
  VNC1M5_SSE_RET_IN,
  VNC1M5_SSE_RET_OUT,
  VNC1M5_SEQUENCES,
};
extern const char* const VNC1M5_SSE_FILES[VNC1M5_SEQUENCES];

constexpr int32_t VNC1M5_ENGINEER_COUNT = 3;
constexpr int32_t VNC1M5_AMBIENTS = 5;
constexpr float VNC1M5_AMBIENT_PERIOD = 0.47f;
constexpr int32_t VNC1M5_CAPTORS = 6;  // strike-team slots looked at for a capture gun

// Slots of the head's marks: waypoint, engineers, family (icon and pointer), and the capture
// pointer.
constexpr int32_t VNC1M5_MARK_WAYPOINT = 0;
constexpr int32_t VNC1M5_MARK_ENGINEERS = 1;
constexpr int32_t VNC1M5_MARK_FAMILY = 2;
constexpr int32_t VNC1M5_POINTER_CAPTURE = 3;

// Locale lines: 679 + objective phase; the failure.
constexpr int32_t VNC1M5_LINE_OBJECTIVE = 679;
constexpr int32_t VNC1M5_LINE_FAILED = 688;

// Fixed points.
constexpr SPW_VECTOR VNC1M5_WAYPOINT_AT{167.5f, 307.0f, 34.7f};
constexpr SPW_VECTOR VNC1M5_ENGINEERS_AT{209.5f, 775.0f, 25.7f};
constexpr SPW_VECTOR VNC1M5_CAPTURE_AT{189.5f, 476.0f, 51.7f};
constexpr SPW_VECTOR VNC1M5_HOPPER_AT{192.0f, 484.0f, 250.0f};
extern const SPW_VECTOR VNC1M5_AMBIENT_AT[VNC1M5_AMBIENTS];

struct VNC1M5_STATE : VNMISSION_HEAD {
  float fPhaseTime, fDeltaSum, fEngineerTime;
  int32_t nEnd;
  int32_t bWaypoint, bEngineersFound, bFlareSeen, bFamilyFound, bRetrievalCalled, bRetOut;
  int32_t bSequenceRunning, bFlareRunning, bFamilyArea;
  uint32_t dwFlags;  // VNC1M5_PICKED_UP ...
  uint32_t adwEngineers[VNC1M5_ENGINEER_COUNT];
  uint32_t adwCivilians[2];  // the woman, the child
  uint32_t dwCapsule;
  SPW_VECTOR vSS4;
  float fFlareTime;
  int32_t nAmbients;
  int32_t nAmbientState;
  BSTAR_Node* pMainZone;
  BSTAR_Node* pSecondZone;
  uint32_t dwLastKilled;
  // What the loss interrupted, taken up again by the retry: the family's wait by the second zone.
  int32_t nEndBeforeLoss;
  float fPhaseTimeBeforeLoss;
};

// Whether a living fielded soldier of the first strike-team slots but the one given carries a
// capture gun.
bool vnC1M5_CaptorLeft(uint32_t deadId);

extern const VNMISSION_ROW VNMISSION_C1M5;
