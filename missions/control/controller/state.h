#pragma once
// The mission controller's own bookkeeping: one static record that the controller zeroes when it
// is created and at its end, and that the mission services of this folder read and change. The
// running mission's tasks and world objects are in the mission record (world/mission/context.h),
// into which the controller's child tables point.
#include <array>
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "missions/control/services/striketeam.h"
#include "missions/control/services/teamreport.h"
#include "world/mission/missiondef.h"
#include "world/platoon/platman.h"
#include "world/unitman/unitman.h"

struct SPW_DISPLAYCB;
struct VNFX_ATTACHNODE;

// The mission view's display callbacks, by the order of their slots in the record. Each slot's
// priority is in VNMISSCONT_CALLBACK_PRIORITY.
enum VNMISSCONT_CALLBACK : int32_t {
  VNMISSCONT_CB_WORLD,           // 400
  VNMISSCONT_CB_TERRAIN_RENDER,  // 450
  VNMISSCONT_CB_TERRAIN_SETUP,   // 420
  VNMISSCONT_CB_460,
  VNMISSCONT_CB_480,
  VNMISSCONT_CB_NETWORK,         // 500, the path network's editor overlay
  VNMISSCONT_CB_440,
  VNMISSCONT_CB_540,
  VNMISSCONT_CB_NOISE_OVERLAY,   // 416, only with the terrain-noise overlay on
  VNMISSCONT_CALLBACKS
};
constexpr uint32_t VNMISSCONT_CALLBACK_PRIORITY[VNMISSCONT_CALLBACKS] = {
    400, 450, 420, 460, 480, 500, 440, 540, 416};

// Captured-type tables: two of this many unit types.
constexpr int32_t VNMISSCONT_CAPTURED_TYPES = 15;
// The selection kept across a scripted moment: at most the strike team.
constexpr int32_t VNMISSCONT_SAVED_SELECTION = 21;
// Bug-hole waves counted live, 1 to 8.
constexpr int32_t VNMISSCONT_BUGHOLE_WAVES = 8;

struct VNMISSCONT_WIND {
  SPW_VECTOR vDirection;  // (cos angle, sin angle, 0)
  float fSpeed;
  float fAngle;        // radians, 0..2 pi
  int32_t nAngleMode;  // 0..2: the angle grows, shrinks or wanders
  int32_t nSpeedMode;  // 0..2: the same for the speed
};

struct VNMISSCONT_BUGHOLES {
  int32_t nCount;  // bug holes in the table
  int32_t nLive;   // of them still standing
  int32_t anLive[VNMISSCONT_BUGHOLE_WAVES];  // standing, by wave 1..8
  VNUNITMAN_BUGHOLE aHoles[VNUNITMAN_MAX_BUGHOLES];
};

// Camera-control flags.
constexpr uint32_t VNMISSCONT_CAMCTL_ACTIVE = 0x1;
constexpr uint32_t VNMISSCONT_CAMCTL_LIST = 0x2;      // show a list of units
constexpr uint32_t VNMISSCONT_CAMCTL_FLY = 0x4;
constexpr uint32_t VNMISSCONT_CAMCTL_FLYING = 0x8;    // a flight is under way
constexpr uint32_t VNMISSCONT_CAMCTL_REFRESH = 0x10;  // keep the view refreshed
constexpr uint32_t VNMISSCONT_CAMCTL_ZOOM = 0x20;     // zoom to the recorded level
constexpr uint32_t VNMISSCONT_CAMCTL_REPORT = 0x40;   // report the end to the mission script
constexpr uint32_t VNMISSCONT_CAMCTL_STAY = 0x80;     // stay in control after the flight

// Scripts fill the first words (flags, pan rates, zoom level, unit list) before they apply it.
struct VNMISSCONT_CAMCONTROL {
  uint32_t dwFlags;
  float afPanRate[2];
  float fZoomLevel;
  const uint32_t* pUnits;  // unit ids, the caller's
  int32_t nUnits;
  SPW_VECTOR vStart;
  SPW_QUAT qStart;
  SPW_VECTOR vEnd;
  SPW_QUAT qEnd;
  SPW_VECTOR vDirection;  // from start to end, normalised
  float fLength;
  float fElapsed;
  float fDuration;
  int32_t nReportValue;  // p1 of the end event to the mission script
};

struct VNMISSCONT_SELECTIONTIMER {
  float fDuration;  // seconds
  float fElapsed;
  int32_t bActive;
};

struct VNMISSCONT_STATE {
  SGE_TIMER* pFrameTimer;
  SPW_DISPLAYCB* apCallbacks[VNMISSCONT_CALLBACKS];
  float fGravity;
  float fInvGravity;
  float fElapsed;  // mission time, seconds
  float fFadeOut;  // seconds the closing fade takes
  VNMISSION_DEF def;  // the running mission's own copy
  VNMISSCONT_WIND wind;
  int32_t nSpawnedBugs;  // alive
  int32_t nSpawnedBugCap;
  VNMISSCONT_BUGHOLES bugHoles;
  uint32_t adwSavedSelection[VNMISSCONT_SAVED_SELECTION];
  int32_t nSavedSelection;
  int32_t nAllowanceUsed;
  int32_t anCaptured[2][VNMISSCONT_CAPTURED_TYPES];
  VNMISSCONT_CAMCONTROL cameraControl;
  int32_t nRetriesLeft;
  char* pszFailureText;  // a copy on the level memory, or null
  int32_t nMusicFlag;
  VNMISSCONT_SELECTIONTIMER selectionTimer;
  SGE_TIMER* pTenthTimer;  // every 100 ms
  VNFX_ATTACHNODE* pAttachNode;
  int32_t bResultTaken;  // the first result was accepted
  int32_t bLieutenantDown;
  int32_t nAlarmChannel;  // the retrieval-zone alarm's sound channel, -1 for none
  int32_t bDefaultRZoneOpen;  // what opening the default retrieval zone gave
  std::array<VNMISSCONT_KILLRECORD, VNPLATOON_SLOTS> kills;  // by platoon slot
  VNMISSCONT_TEAMREPORT report;
};

// The record; zero outside a mission. For the modules of the mission controller.
VNMISSCONT_STATE& vnMISSCONT_State();
// The same record for the rest of the game, or null while no mission runs.
VNMISSCONT_STATE* vnMISSCONT_GetStateRecord();
