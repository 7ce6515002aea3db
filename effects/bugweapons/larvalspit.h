#pragma once
// The larval bug's spit: a gob that runs along a strip from the bug's mouth to where its target
// stood when it spat, and hits at the end. One gob at a time: the bug cannot spit again until
// its gob has landed.
#include <cstdint>

#include "engine/math/vecmath.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;
struct VNFX_ATTACHNODE;

constexpr const char* VNLARVALSPIT_TEXTURE = "sprites/effects/larval_phlegm.ppm";

struct VNLARVALSPIT {
  VNUNIT* pUnit;
  uint32_t dwTargetId;  // looked up again when the gob lands
  int32_t nTexture;
  SPW_VECTOR vStart, vEnd;
  float fProgress;  // frames of the gob's run
  VNFX_ATTACHNODE* pAttach;
  int32_t bFlying;  // a gob is on its way
};

SGE_RESULT vnLARVALSPIT_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                SGE_PARAM p2);
inline constexpr VNUNIT_CLASSROW VNLARVALSPIT_CLASSROW{VNTT_WEAPON_LARVALSPIT, vnLARVALSPIT_Handler,
                                                       sizeof(VNLARVALSPIT), "LarvalSpit"};
