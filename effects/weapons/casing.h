#pragma once
// Shell casings: a rapid-fire gun keeps five spent cases in its own instance and throws one out
// sideways at each shot; a case flies 0.7 s under gravity, tumbling, and is hidden again. The
// pool has no task: its gun drives it from its own messages.
#include <cstdint>

#include "engine/math/vecmath.h"

struct SPW_DOBJECT;

constexpr int32_t VNSHELL_POOL_SIZE = 5;
constexpr float VNSHELL_LIFE = 0.7f;  // seconds of flight; a case does not bounce
constexpr const char VNSHELL_MODEL[] = "Export/Pows/shell.pow";

struct VNSHELLCASING {
  int32_t bActive;       // 1 while the case flies
  SPW_DOBJECT* pObject;  // made once, hidden while idle
  SPW_VECTOR vStart;     // the ejection point
  SPW_VECTOR vPos;
  SPW_VECTOR vVel;
  float fSpin;  // the tumble angle
  float fLife;
  float fAge;   // seconds since the ejection
};

// What a gun asks of the pool at a shot: words 3 to 5 the ejection point, 6 and 7 the firing
// direction's x and y.
struct VNSHELL_EJECT {
  int32_t anReserved[3];
  SPW_VECTOR vAt;
  float fDirX, fDirY;
};

// Every slot idle with its hidden object at the origin of the mission scene; 0 as soon as one
// object cannot be made (the ones made are kept for vnShell_FreePool), else 1.
int32_t vnShell_InitPool(VNSHELLCASING* pool);
// Starts the first idle slot; 0 when all five fly (the case is dropped) or the slot has no object.
int32_t vnShell_Eject(VNSHELLCASING* pool, const VNSHELL_EJECT* request);
// Moves each flying case by the frame delta; a case past its life stops and hides. The cases
// still flying.
int32_t vnShell_UpdatePool(VNSHELLCASING* pool);
// Destroys the five objects.
void vnShell_FreePool(VNSHELLCASING* pool);
