#pragma once
// The mine: thrown by the combat engineer's mine weapon onto a point, it lands, blinks every
// 2 s and blows up when a unit comes within half its range, or shortly after its thrower sends
// the detonation message.
#include "engine/math/vecmath.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;
struct SPW_DOBJECT;
struct SPW_SPRITESET;

// Messages of the mine.
constexpr int32_t SGM_MINE_THROW = 1062;        // p1 the landing point, p2 the thrower's unit id
constexpr int32_t SGM_MINE_DETONATE = 1063;     // p1 a unit id: only the thrower's arms it
constexpr int32_t SGM_MINE_GET_THROWER = 1064;  // the thrower's unit id

// The ids of the two sprite sets each mine makes for itself.
constexpr uint32_t VNMINE_BURST_SET = 1639, VNMINE_BLINK_SET = 1638;

struct VNMINE {
  VNUNIT* pUnit;
  SPW_DOBJECT* pObject;
  uint32_t dwFirer;  // the thrower's unit id
  VNUNIT* pFirer;    // its unit at the throw
  int32_t bFused, bArmed;  // armed: the fuse has been lit
  float fFlight, fPlanned;
  SPW_VECTOR vStart, vVel, vPos;
  int32_t bLanded;
  SPW_SPRITESET *pBurstSet, *pBlinkSet;
  float fBlink;  // seconds since the last blink
  SGE_TIMER* pFuse;
  int32_t bRemovalPosted;
};

SGE_RESULT vnMINE_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                          SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNMINE_CLASSROW{VNTT_PROJECTILE_MINE, vnMINE_Handler, sizeof(VNMINE)};
