// The running mission's small services.
#include "missions/control/services.h"

#include "missions/control/misscont.h"

void vnMISSCONT_SetLetterbox(int32_t value) {
  if (SGE_TASK* controller = vnMISSCONT_GetTask())
    SGE_Send(controller, SGM_VN_MISSCONT_LETTERBOX, value, 0);
}
