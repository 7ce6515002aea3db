#pragma once
// The mission camera. One camera state task keeps the modes (free, free look, follow behind,
// frozen for scripted control, automatic zoom), the zoom, the player whose selected units it
// follows, and the shakes. It sorts the selected units into groups that lie close together and
// keeps one camera motion task per group; the current one writes the pose of the mission's
// camera object, the others keep following their groups so that a switch is immediate. Every
// other module talks to the camera only by messages to the state task, which enters itself as
// the mission's camera task (vnMISSCONT_GetCameraTask) while it lives.
//
// A motion task orbits its target point: position = target + zoom x (-sin yaw cos pitch,
// cos yaw cos pitch, sin pitch), z up; pitch 0 is level, pi/2 straight down.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"
#include "engine/memory/lists.h"
#include "world/mission/cammsg.h"

struct VNPLAYER;
struct VNUNIT;
struct SGE_MEMBLOCK;

// State flags.
constexpr uint32_t VNCAMERA_FREE = 0x01;
constexpr uint32_t VNCAMERA_NO_CLEARANCE = 0x02;
constexpr uint32_t VNCAMERA_AUTO_ZOOM = 0x04;
constexpr uint32_t VNCAMERA_FREE_LOOK = 0x08;
constexpr uint32_t VNCAMERA_FOLLOW_BEHIND = 0x10;
constexpr uint32_t VNCAMERA_FROZEN = 0x20;
constexpr uint32_t VNCAMERA_HAS_CURRENT = 0x80;

// Motion flags.
constexpr uint32_t VNCAMMOTION_TRANSITION = 0x01;

// The zoom's range and its three levels.
constexpr float VNCAMERA_ZOOM_MIN = 15.0f;
constexpr float VNCAMERA_ZOOM_MID = 32.5f;
constexpr float VNCAMERA_ZOOM_MAX = 50.0f;
// Where 1580 leaves the zoom out of free mode: below the range, so the next zoom input clamps it.
constexpr float VNCAMERA_ZOOM_AFTER_FREE = 7.5f;
// Selected units nearer than this to a group's first unit share its camera.
constexpr float VNCAMERA_GROUP_RADIUS = 20.0f;
// The camera's target point stands this far above its group's mean, and the camera this far
// above the ground at least.
constexpr float VNCAMERA_TARGET_LIFT = 2.0f;
constexpr float VNCAMERA_CLEARANCE = 2.0f;
// A blend back to following lasts at most this long, seconds.
constexpr float VNCAMERA_BLEND_SECONDS = 3.0f;

struct VNCAMERA_SHAKE {
  SGE_DLLNODE link;
  VNCAMERA_SHAKE_REQUEST req;
  // The frame clock's milliseconds at the start: whole milliseconds count the same whenever the
  // game started, where seconds of an absolute float clock round by the clock's reading.
  uint32_t dwStartMs;
};

// A node of the camera list.
struct VNCAMERA_NODE {
  SGE_DLLNODE link;
  SGE_TASK* pMotion;
};

// A selected unit and the camera its group was given (null until grouped). The unit's id is
// kept so that a unit gone back to the pool is not taken for the one that was selected.
struct VNCAMERA_TARGET {
  SGE_DLLNODE link;
  VNUNIT* pUnit;
  uint32_t dwUnitId;
  SGE_TASK* pMotion;
};

// A unit of the current camera's group.
struct VNCAMERA_MEMBER {
  SGE_DLLNODE link;
  VNUNIT* pUnit;
  uint32_t dwUnitId;
};

struct VNCAMERA_STATE {
  SGE_TASK* pTask;
  SGE_TIMER* pTimer;
  uint32_t dwFlags;
  SGE_MEMBLOCK* pBlock;  // the unit manager's: every node and shake comes from it
  VNPLAYER* pPlayer;
  SGE_DLLNODE cameras;   // VNCAMERA_NODE
  SGE_DLLNODE targets;   // VNCAMERA_TARGET, highest ordering value first
  SGE_DLLNODE group;     // VNCAMERA_MEMBER
  SGE_DLLNODE shakes;    // VNCAMERA_SHAKE
  uint32_t dwCount;      // motion tasks
  VNCAMERA_NODE* pCurrent;
  float fZoom;
};

// The instance of a motion task, and (field by field, see vnCAMERA_MotionToBytes) the value
// stored under "CameraState".
struct VNCAMERA_MOTION {
  int32_t nReserved;
  SGE_TASK* pTask;
  VNCAMERA_STATE* pState;
  uint32_t dwFlags;
  SPW_VECTOR vTarget;
  float fYaw;
  float fPitch;
  float fFitDistance;
  SPW_VECTOR vPos;
  SPW_VECTOR vAngles;  // applied: about x, y, z
  float fRestPitch;
  SPW_VECTOR vWanted;  // the angles the applied ones approach
  float fClock;        // seconds into a transition
};

// What the tactical maps get for each camera.
struct VNCAMERA_VIEW {
  SPW_VECTOR vPos;
  SPW_VECTOR vAngles;
  float fOne;
  int32_t bValid;
  int32_t bCurrent;
};
constexpr int32_t VNCAMERA_VIEWS = 3;

// The answer record of SGM_CAMMOTION_GET_POSE.
struct VNCAMERA_POSE {
  SPW_VECTOR vPos;
  SPW_QUAT qRot;  // of the wanted angles
  float fOne;
};

// "CameraState": 21 little-endian words, the pointer words 0.
constexpr const char* VNCAMERA_STATE_VALUE = "CameraState";
constexpr uint32_t VNCAMERA_STATE_BYTES = 84;
void vnCAMERA_MotionToBytes(const VNCAMERA_MOTION& motion, uint8_t out[VNCAMERA_STATE_BYTES]);
// The pose words (target to applied angles) of a stored value into the record; 0 when one of them
// is not a finite number, and then the record is left alone.
int32_t vnCAMERA_PoseFromBytes(const uint8_t in[VNCAMERA_STATE_BYTES], VNCAMERA_MOTION* motion);

// Registers the state task type and the motion task type; 1 when both are.
int32_t vnCAMERA_Register();
// The live shakes of the mission camera's state; 0 without one.
int32_t vnCAMERA_CountShakes();
