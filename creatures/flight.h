#pragma once
// The flight model of the winged bugs: pitch and yaw under rate limits, wandering, look-ahead
// rays around obstacles, pursuit and attack runs at a target unit, and one integration of lift,
// thrust, drag and gravity a frame. Ground contact and bounces go to the owner's controller.
#include <cstdint>

#include "engine/math/vecmath.h"

struct VNUNIT;
struct SPW_FEATUREINST;

// What the flight tells its owner's controller.
constexpr int32_t SGM_FLIGHT_STRIKE = 539;       // the attack run's blow lands now
constexpr int32_t SGM_FLIGHT_RUN_OVER = 44;      // the run ended, the flier is clear again
constexpr int32_t SGM_FLIGHT_LANDED = 864;       // on the ground
constexpr int32_t SGM_FLIGHT_BOUNCED = 865;      // hit something it cannot land on
// What it asks the target's controller: non-zero means the run may start at once; 1 means the
// flier lunges (it is airborne itself).
constexpr int32_t SGM_FLIGHT_ASK_TARGET = 541;

// `flags`. The bits of VNBUG_FLIGHT_F_STEP_BITS are cleared at the start of every step.
constexpr uint32_t VNBUG_FLIGHT_F_FROZEN = 0x01;  // the step only resets demands and targets
constexpr uint32_t VNBUG_FLIGHT_F_CLIMB = 0x02;
constexpr uint32_t VNBUG_FLIGHT_F_STEADY = 0x04;  // steady thrust
constexpr uint32_t VNBUG_FLIGHT_F_LOCKED_PITCH = 0x08;
constexpr uint32_t VNBUG_FLIGHT_F_ATTACK_RUN = 0x10;
constexpr uint32_t VNBUG_FLIGHT_F_CLOSE = 0x20;   // within VNBUG_FLIGHT_CLOSE of the target
constexpr uint32_t VNBUG_FLIGHT_F_WANDER_UP = 0x40;
constexpr uint32_t VNBUG_FLIGHT_F_STRUCK = 0x80;  // the run's strike was sent
constexpr uint32_t VNBUG_FLIGHT_F_NO_POWER = 0x100;  // no lift and no thrust
constexpr uint32_t VNBUG_FLIGHT_F_DIVING = 0x200;
constexpr uint32_t VNBUG_FLIGHT_F_NO_AVOID = 0x400;
constexpr uint32_t VNBUG_FLIGHT_F_LUNGE = 0x800;  // thrust 72, no drag
constexpr uint32_t VNBUG_FLIGHT_F_STEP_BITS = 0xF00;

// `mode`.
constexpr int32_t VNBUG_FLIGHT_WANDER = 0;
constexpr int32_t VNBUG_FLIGHT_FREE = 1;
constexpr int32_t VNBUG_FLIGHT_PURSUE = 2;
constexpr int32_t VNBUG_FLIGHT_GLIDE = 3;
constexpr int32_t VNBUG_FLIGHT_UNPOWERED = 4;
constexpr int32_t VNBUG_FLIGHT_TURN_LEFT = 5;
constexpr int32_t VNBUG_FLIGHT_TURN_RIGHT = 6;
constexpr int32_t VNBUG_FLIGHT_GOTO = 7;
constexpr int32_t VNBUG_FLIGHT_DIVE_TURN = 8;

constexpr float VNBUG_FLIGHT_MAX_SPEED = 35.0f;
constexpr float VNBUG_FLIGHT_GRAVITY = 9.8f;
constexpr float VNBUG_FLIGHT_FULL_LIFT = 8.8f;  // below gravity: a fast flier still sinks
constexpr float VNBUG_FLIGHT_CLOSE = 8.0f;
constexpr float VNBUG_FLIGHT_RUN_CLEAR = 15.0f;  // the run ends this far from the target
constexpr float VNBUG_FLIGHT_MAX_RATE = 1.2f;
constexpr float VNBUG_FLIGHT_LOOK_AHEAD = 10.0f;
constexpr float VNBUG_FLIGHT_RUN_LOOK_AHEAD = 2.0f;
// More bounces than this in a row and the next hit is a landing, whatever the surface.
constexpr int32_t VNBUG_FLIGHT_MAX_BOUNCES = 4;
constexpr float VNBUG_FLIGHT_NO_DISTANCE = 10000.0f;

struct VNBUG_FLIGHT {
  uint32_t flags;
  SPW_VECTOR accel;
  SPW_VECTOR velocity;
  float speed;
  SPW_VECTOR pos;
  SPW_VECTOR prevPos;
  float pitchRate, yawRate;  // radians a second
  float pitchRateDemand, yawRateDemand;
  float pitch, yaw;  // radians in -pi..pi; yaw 0 faces -y, pitch up is positive
  float targetPitch, targetYaw;
  SPW_QUAT orientation;
  SPW_VECTOR up, forward, side;  // side points left of the flight
  uint32_t targetUnitId;
  SPW_VECTOR targetPoint;
  float lastDistance;
  VNUNIT* owner;  // its controller hears the flight's messages
  float liftBlend;  // 0 powered flight .. 1 gliding with turn lift
  float wanderOffset;
  float maxYawRate, maxPitchRate;
  float lookAhead;
  int32_t bounces;
  int32_t mode;
};

// Take-off from the model's rotation at the owner's position, in wander mode.
void vnFlight_Start(VNBUG_FLIGHT* flight, VNUNIT* owner, const SPW_QUAT* rotation,
                    const SPW_VECTOR* position);
// One frame of flight; the steering values are a selected flier's, else 0 and 0.
void vnFlight_Step(VNBUG_FLIGHT* flight, float pitchSteer, float yawSteer);
// Pursue a point (mode 2 with no target unit left to follow).
void vnFlight_SetTargetPoint(VNBUG_FLIGHT* flight, const SPW_VECTOR* point);
// Pursue a unit; 0 pursues the target point only.
void vnFlight_SetTargetUnit(VNBUG_FLIGHT* flight, uint32_t unitId);
// Landing: clears the frozen flag, so a held flier flies again after its next take-off.
void vnFlight_Stop(VNBUG_FLIGHT* flight);

// Whether a hit ends the flight: more than VNBUG_FLIGHT_MAX_BOUNCES bounces before it, or a
// surface that faces up enough and is the terrain or a scene object one can stand on.
bool vnFlight_HitLands(int32_t bounces, const SPW_VECTOR* normal, const SPW_FEATUREINST* object);

// Angle helpers of the flight, also used by its callers.
float vnFlight_Wrap(float angle);  // into -pi..pi
// The yaw that faces from one point to another in the ground plane; the yaw given when the
// other point lies straight above or below.
float vnFlight_YawTowards(const SPW_VECTOR* from, const SPW_VECTOR* to, float yaw);
