#pragma once
// The spit globule: a lump of acid lobbed by the spitting bug. It flies a ballistic arc trailing
// droplets and bursts where its step meets the ground or an object, or where it is after 10 s,
// splashing every unit within its range.
#include <cstdint>

#include "engine/math/vecmath.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;
struct SPW_SPRITE;

// The globule falls slower than thrown things; its droplets fall as they do.
constexpr float VNBUGSPIT_GRAVITY = 9.0f;
constexpr float VNBUGSPIT_DROP_GRAVITY = 9.8f;
constexpr int32_t VNBUGSPIT_DROPS = 8;
constexpr uint32_t VNBUGSPIT_LIFE_MS = 10000;

struct VNBUGSPIT {
  VNUNIT* pUnit;
  int32_t bBurst;
  int32_t bStarted;  // the first move has been made
  SPW_VECTOR vVel;
  SPW_VECTOR vPrev;  // the position before the last move
  float fStep;       // the mean frame time of the last move
  int32_t nZero;
  SPW_SPRITE* pGlob;
  SGE_TIMER* pLife;
  int32_t dwDrop;  // the last droplet, 0-7; 8 before the first
  SPW_VECTOR vDropVel[VNBUGSPIT_DROPS];  // the droplets' launch velocities
  SPW_VECTOR vNext;  // what the last move answered
  int32_t bRemovalPosted;
};

SGE_RESULT vnBUGSPIT_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                             SGE_PARAM p2);
inline constexpr VNUNIT_CLASSROW VNBUGSPIT_CLASSROW{VNTT_PROJECTILE_BUGSPIT, vnBUGSPIT_Handler,
                                                    sizeof(VNBUGSPIT), "BugSpit"};

// A droplet carries its own velocity, so that it flies on after the globule is gone: across in
// the sprite's two spare values, up in its user word. The droplet's per-frame step: it falls,
// moves by its velocity over the mean frame time and shrinks.
SPW_VECTOR vnBUGSPIT_DropVelocity(const SPW_SPRITE* drop);
int32_t vnBUGSPIT_StepDrop(SPW_SPRITE* drop, void* user);
