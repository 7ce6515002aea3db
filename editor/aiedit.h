#pragma once
// The AI network editor: whether its display is on, kept in the mission record
// (world/mission/context.h), and its file cache (world/mission/filedata.h), both of which the
// world reads.
#include <cstdint>

#include "world/mission/context.h"

int32_t vnAIEDIT_IsDisplayOn();
// The old setting.
int32_t vnAIEDIT_SetDisplayOn(int32_t on);
