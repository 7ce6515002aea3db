#pragma once
// The most units a manager takes. Each unit's tasks live in the kernel's task memory, which keeps
// room for VNUNITMAN_MAX_UNITS of them; the game's managers take no more. A program that gives
// the task memory room for more units (a benchmark of a larger battle) raises the cap before it
// starts its manager.
#include <cstdint>

// Sets the cap (a count of 0 or less restores VNUNITMAN_MAX_UNITS); the previous cap.
int32_t vnUNITMAN_SetUnitCap(int32_t units);
