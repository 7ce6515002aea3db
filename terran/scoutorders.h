#pragma once
// The scout suit's camera orders: throw out, recall, turn and move its scout camera. The scout
// keeps the camera's unit id; the camera is looked up by it every time.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "terran/terunit.h"

// Messages to a scout suit soldier.
constexpr int32_t SGM_TERUNIT_SCOUTCAM_TOGGLE = 598;  // p1 1: keep one out, p2 1: toggle; 1 or 0
constexpr int32_t SGM_TERUNIT_SCOUTCAM_TURN = 599;    // p1 horizontal, p2 vertical pointer movement
constexpr int32_t SGM_TERUNIT_SCOUTCAM_MOVE = 600;    // p1 the camera's move bits

// No camera out.
constexpr int32_t VNSCOUT_NO_CAMERA = -1;

// What 598 came to: an answer of the soldier's own, or on to the common handler.
struct VNSCOUT_TOGGLE {
  bool passOn;
  SGE_RESULT answer;
};

// 598: refused (0) while possessed or in a jump; then p2 non-zero toggles, and with p2 zero p1
// non-zero keeps a camera out (throwing one when none is) and p1 zero recalls one.
VNSCOUT_TOGGLE vnSCOUT_ToggleCamera(VNTERUNIT* s, int32_t* cameraId, SGE_PARAM p1, SGE_PARAM p2);
// A camera unit thrown from the soldier, facing as it faces; 1, or 0 when none could be made.
int32_t vnSCOUT_ThrowCamera(VNTERUNIT* s, int32_t* cameraId);
// The camera ends (when it still exists) and the soldier has none out; 1.
int32_t vnSCOUT_RecallCamera(VNTERUNIT* s, int32_t* cameraId);
// 599 and 600: the pointer movement and the move bits passed on to the camera, when it exists.
void vnSCOUT_TurnCamera(int32_t cameraId, SGE_PARAM horizontal, SGE_PARAM vertical);
void vnSCOUT_MoveCamera(int32_t cameraId, SGE_PARAM bits, SGE_PARAM p2);
