/*
 * Owns the single mission record; clearing assigns a value-initialised record over it.
 */
#include "world/mission/context.h"

namespace {

VNMISSION_CONTEXT g_context{};

}  // namespace

VNMISSION_CONTEXT& vnMISSION_Context() { return g_context; }

void vnMISSION_ClearContext() { g_context = {}; }
