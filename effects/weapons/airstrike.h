#pragma once
// The airstrike: a weapon unit that a trooper calls in on a point. Five fighters fly over the
// point in a V, each trailing two vapour trails, and each drops a salvo of five bombs shortly
// before it gets there; each bomb falls straight down and bursts on the ground, hurting every
// unit in the airstrike's range. Once the run is flown and the last bomb has burst the unit
// removes itself.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecmath.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;
struct VNSHADOW;
struct VNSMOKETRAIL;
struct SPW_DOBJECT;

constexpr const char* VNAIRSTRIKE_PLANE_MODEL = "Export/Pows/tacfighter.pow";
constexpr const char* VNAIRSTRIKE_BOMB_MODEL = "Export/Pows/grenade.pow";
constexpr int32_t VNAIRSTRIKE_PLANES = 5;
constexpr int32_t VNAIRSTRIKE_BOMBS_EACH = 5;
constexpr int32_t VNAIRSTRIKE_BOMBS = VNAIRSTRIKE_PLANES * VNAIRSTRIKE_BOMBS_EACH;
constexpr float VNAIRSTRIKE_SPEED = 160.0f;      // of the planes, units a second
constexpr float VNAIRSTRIKE_HEIGHT = 40.0f;      // above the target, and above the ground ahead
constexpr float VNAIRSTRIKE_DROP_TIME = 13.75f;  // the lead plane is over the target then
constexpr float VNAIRSTRIKE_RUN_TIME = 19.375f;
constexpr float VNAIRSTRIKE_DROP_INTERVAL = 0.05f;

struct VNAIRSTRIKE {
  VNUNIT* pUnit;
  int32_t dwPlaneType, dwBombType;  // object type slots, -1 when the model did not load
  uint32_t dwCaller;
  SPW_VECTOR vTarget;
  SPW_VECTOR vDir;  // of the flight, level
  float fCruise;    // the planes climb while below it
  int32_t bActive;
  int32_t bRemoved;
  float fTime;      // since the strike was called
  float fRunTime;
  float fDropTime;
  int32_t bFinished;
  VNSMOKETRAIL* pTrail[VNAIRSTRIKE_PLANES][2];
  float fTrailTimer;
  SPW_VECTOR vEngine[VNAIRSTRIKE_PLANES];      // first trail's offset from the plane
  SPW_VECTOR vEngineStep[VNAIRSTRIKE_PLANES];  // from the first trail to the second
  int32_t bDropping;
  float fDropTimer;
  uint32_t dwLiveBombs;  // dropped and not yet burst
  SPW_DOBJECT* pPlane[VNAIRSTRIKE_PLANES];
  VNSHADOW* pShadow[VNAIRSTRIKE_PLANES];
  SPW_VECTOR vPlanePos[VNAIRSTRIKE_PLANES];
  SPW_VECTOR vPlaneVel[VNAIRSTRIKE_PLANES];
  uint32_t dwDropped[VNAIRSTRIKE_PLANES];
  int32_t dwEngineSound[VNAIRSTRIKE_PLANES];  // channel slot, negative: none
  SPW_DOBJECT* pBomb[VNAIRSTRIKE_BOMBS];
  SPW_VECTOR vBombPos[VNAIRSTRIKE_BOMBS];
  SPW_VECTOR vBombVel[VNAIRSTRIKE_BOMBS];
  float fBombGround[VNAIRSTRIKE_BOMBS];
  int32_t bBombDone[VNAIRSTRIKE_BOMBS];  // 1: not falling
};

SGE_RESULT vnAIRSTRIKE_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                               SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNAIRSTRIKE_CLASSROW{VNTT_WEAPON_AIRSTRIKE, vnAIRSTRIKE_Handler,
                                                      sizeof(VNAIRSTRIKE)};
static_assert(sizeof(VNAIRSTRIKE) <= VNUNIT_MAX_CONTROLLER_BYTES);

// Registers the airstrike class; 1, or 0 after a trace.
int32_t vnAirstrike_RegisterClass();
