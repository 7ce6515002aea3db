#pragma once
// The micro-rocket salvo: a launcher unit that fires up to ten small rockets at once. Each rocket
// is a sprite flying its own cubic curve from one of two launch points to the target, trailing
// smoke; it bursts where it meets the ground or an obstacle, and the rockets still in the air
// when the salvo's time is up burst at the target together. Every burst hurts the units around
// it. Once the last rocket has burst the unit removes itself.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "engine/math/vecmath.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;
struct VNSMOKETRAIL;
struct SPW_SPRITE;

constexpr int32_t VNMICROROCKET_MAX = 10;
// The curve parameter per second of a salvo fired at its own launch point.
constexpr float VNMICROROCKET_INSTANT_RATE = 1000.0f;

// The record of SGM_WEAPON_FIRE (p1) to the launcher: twenty words, of which the launcher reads
// the credited unit, the split flag, the target and the two launch points.
struct VNMICROROCKET_SALVO {
  uint32_t dwCredit;      // the unit id credited with the kills
  int32_t bSplit;         // the upper half of the rockets leaves from the second point
  SPW_VECTOR vTarget;
  SPW_VECTOR vLaunchA;
  SPW_VECTOR vDirection;  // the sender's: from the first launch point to the aim point
  uint32_t adwSpare[6];
  SPW_VECTOR vLaunchB;
};
static_assert(sizeof(VNMICROROCKET_SALVO) == 80);

struct VNMICROROCKET {
  VNUNIT* pUnit;
  uint32_t dwCredit;
  SPW_VECTOR vLaunchA, vLaunchB;
  SPW_VECTOR vTarget;
  int32_t dwSide[VNMICROROCKET_MAX];  // 0 from A, 1 from B
  SPW_VECTOR vCtrl1[VNMICROROCKET_MAX];
  SPW_VECTOR vCtrl2[VNMICROROCKET_MAX];
  SPW_VECTOR vRocket[VNMICROROCKET_MAX];
  SPW_VECTOR vRocketPrev[VNMICROROCKET_MAX];  // at the last trail step
  VNSMOKETRAIL* pTrail[VNMICROROCKET_MAX];
  float fTrailTimer;
  int32_t bFirstTrail;
  float fT;     // the curve parameter of the whole salvo
  float fRate;  // per second
  int32_t dwUnused;
  SPW_SPRITE* pSprite[VNMICROROCKET_MAX];  // null when burst, not fired or not made
  int32_t bDone;
  int32_t bRemoved;
  int32_t dwRockets;  // still flying
  // A rocket flies whether or not its sprite could be made.
  int32_t bFlying[VNMICROROCKET_MAX];
};

SGE_RESULT vnMICROROCKET_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                 SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNMICROROCKET_CLASSROW{VNTT_WEAPON_MICROROCKETS, vnMICROROCKET_Handler,
                                                        sizeof(VNMICROROCKET)};
static_assert(sizeof(VNMICROROCKET) <= VNUNIT_MAX_CONTROLLER_BYTES);

// Registers the micro-rocket class; 1, or 0 after a trace.
int32_t vnWEAPON_RegisterMicroRockets();
