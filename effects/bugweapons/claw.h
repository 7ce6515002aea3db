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

// Hit sounds: armoured targets clank, the rest are torn.
constexpr int32_t VNCLAW_SOUND_ARMOURED = 517;
constexpr int32_t VNCLAW_SOUNDS_ARMOURED = 20;
constexpr int32_t VNCLAW_SOUND_FLESH = 491;
constexpr int32_t VNCLAW_SOUNDS_FLESH = 26;
// The reach test's aiming cone (10 degrees), measured on the ground plane.
constexpr float VNCLAW_CONE_COSINE = 0.98481f;

SGE_RESULT vnCLAW_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                          SGE_PARAM p2);

inline constexpr VNUNIT_CLASSROW VNCLAW_CLASSROW{VNTT_WEAPON_BUG_CLAW, vnCLAW_Handler,
                                                 sizeof(VNCLAW), "BugClaw"};

// Whether a blow at the target clanks on armour: suits, combat engineers and fort walls.
bool vnCLAW_IsArmoured(int32_t targetType);
