// The running mission's smoke-trail task.
#include "world/mission/smoketrail.h"

#include "world/mission/context.h"
#include "world/mission/misscont.h"

// Returns whatever the setter last stored in the shared mission context.
SGE_TASK* vnMISSCONT_GetSmokeTrailTask() { return vnMISSION_Context().pSmokeTrail; }

void vnMISSCONT_SetSmokeTrailTask(SGE_TASK* task) { vnMISSION_Context().pSmokeTrail = task; }
