#pragma once
// The flame manager: one unit per flame weapon, made by its flame stream, that keeps up to ten
// fire spots burning on the ground, burns the units standing in them every frame, and removes
// itself once it has gone 60 s without a spot. A spot given a negative lifetime (the scripts'
// camp fires and fire rings) burns until the manager goes.
#include <cstdint>

#include "effects/weapons/firespot.h"
#include "engine/math/vecmath.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;
struct SPW_SPRITE;

constexpr int32_t VNFLAMEMAN_SPOTS = 10;
constexpr float VNFLAMEMAN_IDLE_LIMIT = 60.0f;  // seconds without a spot
constexpr uint32_t VNFLAMEMAN_BURNING = 0x2;    // a spot's flag bit
constexpr int32_t VNFLAMEMAN_SPOT_CLASS = 16;   // the effect class of a spot's flames

struct VNFLAMEMAN_SPOT {
  SPW_VECTOR vPos;
  float fSize;  // burn radius and sprite size
  float fLeft;  // seconds still to burn; below 0 it burns until the manager goes
  float afKeep[2];
  uint32_t dwFlags;  // VNFLAMEMAN_BURNING
  SPW_SPRITE* pSprite;
  uint32_t dwSpare;
};

struct VNFLAMEMAN {
  VNUNIT* pUnit;
  int32_t nZero;
  VNFLAMEMAN_SPOT aSpots[VNFLAMEMAN_SPOTS];
  int32_t dwSpots;  // burning
  SPW_VECTOR vCentre;
  float fReach;  // the radius about the centre that holds every burning spot
  float fIdle;   // seconds without a spot
  int32_t bRemovalPosted;
};

SGE_RESULT vnFLAMEMAN_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2);
inline constexpr VNUNIT_CLASSROW VNFLAMEMAN_CLASSROW{VNTT_PROJECTILE_FLAME_MANAGER, vnFLAMEMAN_Handler,
                                                     sizeof(VNFLAMEMAN), "FlameManager"};
