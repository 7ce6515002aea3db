#pragma once
// The AI network editor: whether its display is on, kept in the mission record
// (world/mission/context.h), its file cache (world/mission/filedata.h), both of which the world
// reads, and its task, which the mission opens and closes (world/mission/editortask.h).
#include <cstdint>

#include "world/mission/context.h"
#include "world/mission/editortask.h"

int32_t vnAIEDIT_IsDisplayOn();
// The old setting.
int32_t vnAIEDIT_SetDisplayOn(int32_t on);
// Registers the editor's task type (210); 1 when the kernel took it.
int32_t vnAIEDIT_Register();
