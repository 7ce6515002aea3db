#pragma once
// The running mission's small services to the game and its scripts: the letterbox, the wind,
// the captured creature types, the allowance of the HUD's limited command, the music, the
// retries, the failure text, spinning objects and the scripted camera. They read and change the
// mission's state record and are for a running mission only.
#include <cstdint>

#include "engine/math/vecmath.h"
#include "missions/control/controller/controller.h"

// Asks the controller to show the letterbox bars, or with VNMISSCONT_LETTERBOX_OFF to take
// them away (message SGM_VN_MISSCONT_LETTERBOX, p1 the value).
void vnMISSCONT_SetLetterbox(int32_t value);
constexpr int32_t VNMISSCONT_LETTERBOX_ON = 0;
constexpr int32_t VNMISSCONT_LETTERBOX_OFF = 1;
// Asks the controller to give the player's interface back and let every unit go on, as the bars
// going do, whether or not any were shown (SGM_VN_MISSCONT_LETTERBOX with this p1).
constexpr int32_t VNMISSCONT_INTERFACE_BACK = 2;
void vnMISSCONT_GiveInterfaceBack();

// At load: everything here back to its start, the wind drawn from the definition's range.
void vnMISSCONT_InitServices();
// Every tenth of a second: the wind drifts by the frame time.
void vnMISSCONT_WindStep(float frameTime);
// The wind's direction and speed; its angle (radians) and speed.
void vnMISSCONT_GetWind(SPW_VECTOR* direction, float* speed);
void vnMISSCONT_GetWindAngle(float* angle, float* speed);

// 1 unless the type is a creature the mission may capture and has not: a type of 0 or below,
// one that is no capture target, or one captured already.
int32_t vnMISSCONT_BugTypeCaptured(int32_t type);
// Enters a capture target not yet captured into the last free place of the second table; 1
// when entered.
int32_t vnMISSCONT_RecordCapturedBugType(int32_t type);

// The HUD's limited command: 1 while uses are left; the uses left (never below 0); one use.
int32_t vnMISSCONT_HasAllowance();
int32_t vnMISSCONT_GetAllowanceLeft();
void vnMISSCONT_UseAllowance();

void vnMISSCONT_SetMusicFlag(int32_t flag);
// With the flag at 1: the definition's first music instead of what plays.
void vnMISSCONT_PlayPendingMusic();
void vnMISSCONT_PlayMissionMusic();
void vnMISSCONT_PlayEndgameMusic();

// The retries the failure dialog shows and lowers; load gives VNMISSCONT_RETRIES.
constexpr int32_t VNMISSCONT_RETRIES = 2;
int32_t vnMISSCONT_GetRetriesLeft();
int32_t vnMISSCONT_SetRetriesLeft(int32_t count);
// The retries the player took in the mission: 0 at load, one more at each retry, read after
// the mission's end as well.
int32_t vnMISSCONT_GetRetriesUsed();
int32_t vnMISSCONT_SetRetriesUsed(int32_t count);

// Keeps a copy of the text (null: none) in place of the last; the copy.
const char* vnMISSCONT_SetFailureText(const char* text);
const char* vnMISSCONT_GetFailureText();

struct SPW_DOBJECT;
// An object that spins about an axis: each call turns it by rate x frame time.
struct VNMISSCONT_SPINNER {
  SPW_DOBJECT* pObject;  // null: only the record turns
  SPW_VECTOR vAxis;
  SPW_QUAT qRotation;    // the object's own, then the last turn
  float fAngle;
};
void vnMISSCONT_RotateObject(VNMISSCONT_SPINNER* spinner, float rate);

struct VNMISSCONT_CAMCONTROL;
// Scripted camera. Begin flies from the start view to the end view (null: the start's) over
// the duration; Apply takes control as the record says (a list of units to watch, a flight);
// Update runs it each frame; End gives the camera back.
VNMISSCONT_CAMCONTROL* vnMISSCONT_GetCameraControl();
void vnMISSCONT_CameraControlBegin(float duration, const SPW_VECTOR* startPos,
                                   const SPW_QUAT* startRot, const SPW_VECTOR* endPos,
                                   const SPW_QUAT* endRot);
void vnMISSCONT_CameraControlApply();
void vnMISSCONT_CameraControlUpdate(float delta);
void vnMISSCONT_CameraControlEnd();
