#pragma once
// The tanker bug's flame: a flame stream of sprites sprayed from the point and along the
// direction its holder gives.
#include <cstdint>

#include "effects/weapons/flamestream.h"
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/unitman/unitclass.h"

struct VNTANKERFLAME {
  VNFLAME flame;
};

SGE_RESULT vnTANKERFLAME_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                                 SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNTANKERFLAME_CLASSROW{VNTT_WEAPON_TANKERFLAME, vnTANKERFLAME_Handler,
                                                        sizeof(VNTANKERFLAME)};
