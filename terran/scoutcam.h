#pragma once
// The scout camera: a small flying unit a scout-suit soldier throws out. While it exists it owns
// the game view: the player turns it and moves it forwards or backwards, the HUD command panel
// and tool tips are off, the view is wide and a readout is drawn over it. It runs on a battery
// (its health) that drains faster while it moves; an empty battery recalls it through its owner.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"

struct VNUNIT;
struct SPW_DOBJECT;
struct VNFX_ATTACHNODE;

// Messages to the camera (the scout suit sends them).
constexpr int32_t SGM_SCOUTCAM_TURN = 7188;  // p1 -> 3 floats added to the view angles
constexpr int32_t SGM_SCOUTCAM_MOVE = 7189;  // p1 VNSCOUTCAM_MOVE_* bits
constexpr int32_t SGM_SCOUTCAM_END = 7190;   // give the view back and remove the camera

// SGM_SCOUTCAM_MOVE bits: backwards wins over forwards.
constexpr uint32_t VNSCOUTCAM_MOVE_BACK = 0x100;
constexpr uint32_t VNSCOUTCAM_MOVE_FORWARD = 0x4;

// VNSCOUTCAM::flags.
constexpr uint32_t VNSCOUTCAM_F_MOVED = 0x1;     // moved since the last battery step
constexpr uint32_t VNSCOUTCAM_F_FOV_SAVED = 0x2; // the view's angles were saved at create
constexpr uint32_t VNSCOUTCAM_F_ENDED = 0x4;     // the view is given back; removal is posted

// The attachment node's draw pass for the readout.
constexpr int32_t VNSCOUTCAM_DRAW_PASS = 3;

// The model starts this far above the thrower; the step stays this far above the floor.
constexpr float VNSCOUTCAM_START_LIFT = 10.0f;
constexpr float VNSCOUTCAM_FLOOR_CLEARANCE = 5.0f;
// The wide view's vertical angle, radians.
constexpr float VNSCOUTCAM_FOV_Y = 1.553343f;

struct VNSCOUTCAM {
  VNUNIT* unit;
  SPW_DOBJECT* model;
  uint32_t flags;           // VNSCOUTCAM_F_*
  int32_t ownerId;          // the scout's unit id
  SPW_VECTOR angles;        // radians: pitch, roll, heading
  VNFX_ATTACHNODE* drawNode;
  float box[4];             // minimum x, minimum y, maximum x, maximum y
  int32_t circleTexture;
  int32_t soundChannel;     // -1 none
  float drainMoving;        // battery units a second
  float drainIdle;
  float ceiling;
  float savedFov[2];        // the view's horizontal and vertical angles before the camera
};

// Registers the task type (VNTT_SCOUT_CAM) with an empty name; 1 when the kernel took it.
int32_t vnTERUNIT_RegisterScoutCam();
SGE_RESULT vnTERUNIT_ScoutCamHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                     SGE_PARAM p2);

// The battery drain rates of a camera thrown by a soldier of the owner type.
struct VNSCOUTCAM_DRAIN {
  float moving;
  float idle;
};
VNSCOUTCAM_DRAIN vnSCOUTCAM_Drain(int32_t ownerType);

// The box and the ceiling for a mission border: the terrain's corners when there is one.
void vnSCOUTCAM_SetBox(VNSCOUTCAM* self, float border, const SPW_VECTOR* terrainMin,
                       const SPW_VECTOR* terrainMax);
// 1 when a step of length L along the unit direction d from p is blocked.
int32_t vnSCOUTCAM_TestStep(const VNSCOUTCAM* self, float length, const SPW_VECTOR* d,
                            const SPW_VECTOR* p);
// Keeps the position in the box, above the floor and under the ceiling.
void vnSCOUTCAM_ClampPosition(const VNSCOUTCAM* self, SPW_VECTOR* pos);
// One step along the move bits: moves the model, clamps it, marks the camera moved.
void vnSCOUTCAM_Step(VNSCOUTCAM* self, uint32_t bits);

// The battery's share of the camera type's full health, 0 to 1; 0 for a type without health.
float vnSCOUTCAM_BatteryFraction(const VNUNIT* unit);
// The filled bar's colour for the share: red when empty, green when full.
uint32_t vnSCOUTCAM_BarColour(float fraction);
// The first readout line's text (angle 0, angle 0 + angle 1, angle 2).
void vnSCOUTCAM_AngleLine(const SPW_VECTOR& angles, char* out, int32_t size);
// Draws the readout through the driver of the view the node hangs on.
void vnSCOUTCAM_DrawReadout(const VNSCOUTCAM* self, const VNFX_ATTACHNODE* node);
