#pragma once
// The rhino bug's charge: while the rhino runs, every unit it meets in the band ahead of it, as
// wide as the rhino, within the charge's range is struck once. A unit struck stays on the hit
// list for 3 s, so that running through it again does not strike it twice.
#include <cstdint>

#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;

constexpr int32_t VNRHINOCHARGE_HITS = 15;
constexpr float VNRHINOCHARGE_MEMORY = 3.0f;  // seconds a struck unit is spared

struct VNRHINOCHARGE {
  VNUNIT* pUnit;
  uint32_t adwHit[VNRHINOCHARGE_HITS];  // unit ids, oldest first
  float afAge[VNRHINOCHARGE_HITS];
  int32_t nHits;
};

SGE_RESULT vnRHINOCHARGE_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                 SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNRHINOCHARGE_CLASSROW{
    VNTT_WEAPON_BUG_RHINOCHARGE, vnRHINOCHARGE_Handler, sizeof(VNRHINOCHARGE), "BugRhinoCharge"};
