#pragma once
// The AI network editor: whether its display is on, and the text files it keeps for the AI (bug
// hole files). Both live in the mission record (world/mission/context.h), which the world reads.
#include <cstdint>

#include "world/mission/context.h"

int32_t vnAIEDIT_IsDisplayOn();
// The old setting.
int32_t vnAIEDIT_SetDisplayOn(int32_t on);
