#pragma once
// Hints for passes over thousands of tasks.
#include "engine/kernel/kernel.h"

// Asks the caches for what a message to the task will read first (its record and the entry that
// says it is live) while the caller works on something else; reads nothing itself.
void SGE_PrefetchTask(const SGE_TASK* task);
