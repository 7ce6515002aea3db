#pragma once
// The plasma bug's weapon and its bolt: the weapon launches a bolt unit toward a point; the bolt
// flies straight on at its speed, drawn as a streak from the mission's effect list, until it
// climbs above 250 or has flown 100 s, and then removes itself.
#include "engine/math/vecmath.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;
struct VNFX_ATTACHNODE;

struct VNBUGPLASMA_BOLT {
  VNUNIT* pUnit;
  int32_t dwTexture;          // 0 when the texture did not load
  VNFX_ATTACHNODE* pAttach;   // on the mission's effect list, or null
  float fFrame;               // 0 up to below 15
  SPW_VECTOR vDir;            // unit launch direction
  SPW_VECTOR vNext;           // the position the last move answered
  SGE_TIMER* pTimer;          // its life
  int32_t bDone;
  int32_t bRemovalPosted;
};

// The bolt is done above this height, or once its life has run out.
constexpr float VNBUGPLASMA_CEILING = 250.0f;
constexpr uint32_t VNBUGPLASMA_LIFE_MS = 100000;
// Its streak's texture: 15 frames in 3 columns of 5 rows.
constexpr const char* VNBUGPLASMA_TEXTURE = "sprites/effects/bugplasma.ppm";

// The weapon launches a bolt from the point along the direction of SGM_WEAPON_FIRE_AT_POINT.
struct VNBUGPLASMA_WEAPON {
  VNUNIT* pUnit;
};
SGE_RESULT vnBUGPLASMA_WeaponHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg,
                                     SGE_PARAM p1, SGE_PARAM p2);
inline constexpr VNUNIT_CLASSROW VNBUGPLASMA_WEAPON_CLASSROW{
    VNTT_WEAPON_BUGPLASMA, vnBUGPLASMA_WeaponHandler, sizeof(VNBUGPLASMA_WEAPON)};

SGE_RESULT vnBUGPLASMA_BoltHandler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                   SGE_PARAM p2);
inline constexpr VNUNIT_CLASSROW VNBUGPLASMA_BOLT_CLASSROW{
    VNTT_PROJECTILE_BUGPLASMA, vnBUGPLASMA_BoltHandler, sizeof(VNBUGPLASMA_BOLT)};
