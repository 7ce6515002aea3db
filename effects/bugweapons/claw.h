#pragma once
// The bugs' claws: a blow that lands at once on a unit within the claw's reach, its damage dealt
// through the damage model. No round, no model of its own.
#include "engine/kernel/kernel.h"
#include "engine/kernel/tasktypes.h"
#include "world/unitman/unitclass.h"

struct VNUNIT;

struct VNCLAW {
  VNUNIT* pUnit;
};

SGE_RESULT vnCLAW_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                          SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNCLAW_CLASSROW{VNTT_WEAPON_BUG_CLAW, vnCLAW_Handler,
                                                 sizeof(VNCLAW), "BugClaw"};

// Whether a blow at the target clanks on armour: suits, combat engineers and fort walls.
bool vnCLAW_IsArmoured(int32_t targetType);
