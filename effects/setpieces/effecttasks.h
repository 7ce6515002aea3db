#pragma once
// The registration of the effect task types that missions and sequences create by type or by
// name: the set-piece explosion, plasma and nuke effects, then the particle jets and flares.
#include <cstdint>

// 1, or 0 as soon as one registration fails.
int32_t vnEFFECT_RegisterTaskTypes();
