#pragma once
// The combat engineer's shock projector: a lightning arc from the holder's emitter to its target
// that needs no round but drains a charge, which refills by itself. Worker bugs take the arc as
// damage; every other target is dazed by it.
#include <cstdint>

#include "engine/math/vecmath.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;
struct VNFX_ATTACHNODE;

// The holder's answer to the emitter query: where the arc leaves and the way the emitter points
// (a holder that gives no way leaves it zero, and the arc's own direction stands in).
constexpr int32_t SGM_ENGSHOCK_EMITTER = 1062;  // to the holder; p1 a VNENGSHOCK_EMITTER out
struct VNENGSHOCK_EMITTER {
  SPW_VECTOR vPos;
  SPW_VECTOR vAxis;
};

// The arc's texture: eight frames down the sheet, each 16 of its 128 rows, repeated along the
// arc once every five metres.
constexpr const char* VNENGSHOCK_TEXTURE = "sprites/effects/Cons_lightning.ppm";

struct VNENGSHOCK {
  VNUNIT* pUnit;
  int32_t dwRoundType;  // VNWEAPON_NO_ROUND: it takes none
  SPW_VECTOR vStart, vEnd;
  float fLength;
  float fOnTarget;  // seconds
  VNFX_ATTACHNODE* pAttach;  // held from a shot to the next draw
  int32_t nTexture;
  float fCharge;  // 0 to 1
  int32_t nChannel;  // of the arc's sound, -1 none
  int32_t nFrame;    // of the arc's sheet
};

SGE_RESULT vnENGSHOCK_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2);
inline constexpr VNUNIT_CLASSROW VNENGSHOCK_CLASSROW{VNTT_WEAPON_ENGSHOCK, vnENGSHOCK_Handler,
                                                     sizeof(VNENGSHOCK), "EngShock"};
// Registers the projector's class on its own (the class table registers it with the rest); 1 or 0.
int32_t vnWEAPON_RegisterEngShock();

// The arc as a strip from start to end, in the sheet's current frame; 0 when not drawn.
int32_t vnENGSHOCK_DrawArc(VNENGSHOCK* self, const VNFX_ATTACHNODE* node);
