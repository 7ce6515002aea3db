#pragma once
// What the bug core's files share among themselves.
#include <cstdint>

#include "creatures/bugai.h"

// Cortex and Graven bugs command others and keep no ageing noise.
bool vnBug_IsCortexType(int32_t type);
// Dying or dead: the AI no longer runs.
bool vnBug_IsDying(const VNBUG_AI* ai);
// The 200 ms tick: the three-second commander check, the one-second check and the damage shift.
void vnBug_Tick(VNBUG_AI* ai);
// The body's marks while it leaves its ground path (set) or takes it again (clear).
void vnBug_MarkBody(VNBUG_AI* ai, bool mark);
// The unit's mover, or null.
SGE_TASK* vnBug_Mover(const VNBUG_AI* ai);
