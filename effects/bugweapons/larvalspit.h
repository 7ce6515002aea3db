#pragma once
// The larval bug's spit: a gob that runs along a strip from the bug's mouth to where its target
// stood when it spat, and hits at the end. One gob at a time: the bug cannot spit again until
// its gob has landed.
#include <cstdint>

#include "engine/math/vecmath.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;
struct VNFX_ATTACHNODE;

// The gob runs through 28 frames at 56 a second and hits on the last.
constexpr float VNLARVALSPIT_FRAME_RATE = 56.0f;
constexpr float VNLARVALSPIT_HIT_AT = 27.0f;
constexpr float VNLARVALSPIT_FRAMES_PER_CELL = 4.0f;
constexpr float VNLARVALSPIT_CELL_V = 17.0f / 256.0f;
constexpr float VNLARVALSPIT_HALF_WIDTH = 0.25f;
constexpr const char* VNLARVALSPIT_TEXTURE = "sprites/effects/larval_phlegm.ppm";
// The holder's mouth: the node of its model the gob leaves from.
constexpr int32_t VNLARVALSPIT_MOUTH_NODE = 10;
constexpr int32_t VNLARVALSPIT_NODE_VALUE = 1;
constexpr int32_t VNLARVALSPIT_IMPACT_CLASS = 26;
// A target whose flag word has this bit sounds hit as armour does.
constexpr uint32_t VNLARVALSPIT_ARMOURED = 0x4;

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
