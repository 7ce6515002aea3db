#pragma once
// Set-piece blasts of missions and scripted sequences. The explosion effect puts up explosion
// sprites on its named sequence messages or on a mission script's direct requests; the plasma
// burst keeps a column of shrinking plasma puffs going; the plasma fire flies a bolt from a
// start to an end point and strikes there; the nuke effect smokes until "Explode" starts its
// two shockwaves. The sequence-bound ones end when their sequence does.
#include <cstdint>

#include "effects/services/shockwave.h"
#include "engine/kernel/kernel.h"
#include "engine/math/vecmath.h"

struct SPW_LIGHT;
struct SPW_SPRITESET;
struct VNSS_DEF;
struct VNSS_COMPONENT;

// Direct requests of a mission script to the explosion effect, p1 a VNEXPLOSIONFX_REQUEST.
constexpr int32_t SGM_EXPLOSIONFX_A = 6419;         // set A at the position
constexpr int32_t SGM_EXPLOSIONFX_A_OFFSET = 6420;  // set A at the position moved by the offset
constexpr int32_t SGM_EXPLOSIONFX_B = 6421;         // set B at the position
constexpr int32_t SGM_EXPLOSIONFX_B_OFFSET = 6422;  // set B at the position moved by the offset

// Eight words.
struct VNEXPLOSIONFX_REQUEST {
  SPW_VECTOR vPos;
  SPW_VECTOR vOffset;
  float fSize;   // width and height of the sprite
  float fValue;  // the sprite's value
};
static_assert(sizeof(VNEXPLOSIONFX_REQUEST) == 32);

constexpr int32_t VNEXPLOSIONFX_SETS = 2;
constexpr int32_t VNPLASMAFIRE_SETS = 4;
constexpr int32_t VNNUKEFX_SETS = 3;
constexpr int32_t VNNUKEFX_SHOCKWAVES = 10;
// Ends this long after impact.
constexpr float VNPLASMAFIRE_AFTERMATH = 2.0f;

struct VNEXPLOSIONFX {
  VNSS_DEF* pDef;
  VNSS_COMPONENT* pComponent;
  SPW_SPRITESET* apSets[VNEXPLOSIONFX_SETS];
};

struct VNPLASMABURST {
  SGE_TIMER* pTimer;
  VNSS_DEF* pDef;
  VNSS_COMPONENT* pComponent;
  float fSize;
  float fRate;      // of the puffs' shrinking
  float fTimer;
  float fInterval;  // seconds between puffs
  int32_t bActive;
};

struct VNPLASMAFIRE {
  SGE_TIMER* pTimer;
  SPW_SPRITESET* apSets[VNPLASMAFIRE_SETS];
  float fTimer, fInterval;
  float fSize, fRate;
  float fElapsed;
  float fFlightTime;
  SPW_VECTOR vStart, vEnd;
  SPW_VECTOR vPos, vVelocity;
  int32_t bApproachPlayed;
  int32_t bActive;
  int32_t bImpact;
  uint32_t dwFlameManagerId;  // 0 without one
  SPW_LIGHT* pLight;
};

struct VNNUKEFX {
  SGE_TIMER* pTimer;
  VNSS_DEF* pDef;
  VNSS_COMPONENT* pComponent;
  float fSmokeTimer;
  int32_t nPoolSize;
  VNSHOCKWAVE* pPool;
  int32_t bExploded;
  SPW_SPRITESET* apSets[VNNUKEFX_SETS];
};

// Registration under "ExplosionEffect", "PlasmaBurstEffect", "PlasmaFireEffect" and
// "NukeWeaponEffect"; 1, or 0 when the kernel refuses.
int32_t vnEXPLOSIONFX_Register();
int32_t vnPLASMABURST_Register();
int32_t vnPLASMAFIRE_Register();
int32_t vnNUKEFX_Register();
