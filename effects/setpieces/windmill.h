#pragma once
// Windmills (VNTT_WINDMILL): a windmill model that the mission places on each windmill shaft,
// turned into the wind and spinning with the wind's speed; its sound plays at every turn.
#include <cstdint>

#include "engine/kernel/kernel.h"

struct SPW_DOBJECT;

constexpr char VNWINDMILL_MODEL[] = "Export/Pows/windmill.pow";

struct VNWINDMILL {
  SPW_DOBJECT* pObject;  // stays in the scene when the task ends
  SGE_TIMER* pTimer;
};

// Registers VNTT_WINDMILL under "Windmill". Created with p1 = its position (SPW_VECTOR).
int32_t vnWINDMILL_Register();
SGE_RESULT vnWINDMILL_Handler(SGE_TASK* task, SGE_DATAREF* data, int32_t msg, SGE_PARAM p1,
                              SGE_PARAM p2);
