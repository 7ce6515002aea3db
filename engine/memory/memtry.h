#pragma once
// Allocation for callers that meet a full block every frame and say so themselves, once.
#include <cstdint>

#include "engine/memory/memblock.h"

// As SGE_MemAlloc, but a block without room gives none without a trace.
void* SGE_MemTryAlloc(SGE_MEMBLOCK* block, uint32_t size);
